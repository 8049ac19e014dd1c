#pragma once

#include "views/shared/theme.h"

#include <QString>
#include <optional>

class GlassButton;
class QBoxLayout;
class QVBoxLayout;
class QWidget;
class TextBlock;

// What the lens wizard's step pages share. Each step shows the wizard's
// state and reports the user's actions; the sheet owns the state and moves
// between steps. Every page is a scrolling column above a footer that stays
// in sight.
namespace wizardpage {

// Sizes of the wizard's pages, in points.
constexpr int pageInset = Theme::Space::xl;
constexpr int footerAcross = Theme::Space::lPlus;
constexpr int footerUpDown = Theme::Space::l;
constexpr int footerGap = Theme::Space::s;
constexpr int pageGap = Theme::Space::lPlus;
constexpr int groupGap = Theme::Space::s;
constexpr qreal stepTitleKerning = -0.3;
constexpr qreal bodyLineSpacing = Theme::Space::xs;

QFont titleFont(const Theme::TextStyle &style, qreal kerning);
TextBlock *text(const QString &value, const QFont &font, const ThemeColor &colour, QWidget *parent);

// A step page: a scrolling column above a footer that stays in sight.
struct PageParts
{
    QWidget *content;
    QVBoxLayout *column;
    QBoxLayout *footer;
};

PageParts makePage(QWidget *page, int gap, Qt::Orientation footerDirection = Qt::Horizontal);
GlassButton *wideButton(const QString &label, const QString &symbol, std::optional<ThemeColor> tint,
                        QWidget *parent);
// A column of a label over a control.
QVBoxLayout *group(QVBoxLayout *column);

} // namespace wizardpage
