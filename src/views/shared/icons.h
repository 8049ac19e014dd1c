#pragma once

#include <QColor>
#include <QIcon>
#include <QPainterPath>
#include <QString>
#include <QStringList>

class QPainter;

// The one registry of the symbols the screens name ("sparkles", "xmark",
// "photo.stack" …). Each name maps to a glyph of the Material Design Icons
// font or to a path drawn here; a name it does not know gets the fallback
// glyph, never nothing. Symbols are centred on their ink, so a row of
// symbols lines up whatever their outline.
class Icons
{
public:
    // Every name the registry knows, sorted.
    static QStringList names();
    static bool contains(const QString &name);

    // The symbol's outline in a 24 by 24 box centred on (12, 12).
    static QPainterPath path(const QString &name);

    // Paints the symbol centred in rect. `points` is the font size the symbol
    // stands beside; the glyph is drawn points × Theme::iconScale pixels high.
    static void paint(QPainter &painter, const QString &name, const QRectF &rect, qreal points,
                      const QColor &color);

    // The symbol as an icon for actions and tool buttons, sharp at the
    // device pixel ratio given.
    static QIcon icon(const QString &name, qreal points, const QColor &color, qreal devicePixelRatio = 1);

    static constexpr const char *FallbackName = "questionmark.square.dashed";
};
