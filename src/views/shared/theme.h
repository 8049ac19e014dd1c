#pragma once

#include "model/modelsettings.h"
#include "views/shared/themecolor.h"

#include <QColor>
#include <QEasingCurve>
#include <QFont>
#include <QLinearGradient>
#include <QObject>
#include <QPainterPath>
#include <QPalette>
#include <functional>

class QPainter;

// The visual vocabulary every widget paints with: colours (light and dark),
// gradients, motion, fonts, spacing and radii, and the raised card surface.
//
// Appearance: setAppearance() takes the saved setting; "system" follows the
// desktop palette's lightness as it was when the theme was first used. Each
// change of the effective appearance re-applies the style (Fusion with
// themed scroll bars, `ThreadwellStyle`) and a
// QPalette built from these tokens to the whole application (so Qt's own
// widgets match) and emits changed(); widgets repaint through the
// application palette change, and caches of painted pixmaps listen to
// changed().
//
// Tokens (keep the list short):
//   colours    the named constants below; aliases return the very same object
//   gradients  bannerGradient, glyphGradient (three colours, top-left to
//              bottom-right)
//   motion     motion (0.22 s) and motionQuick (0.12 s), one overshooting
//              curve; reducedMotion() asks widgets to show end states at once
//   type       Text::display 32, title 22, headline 17 (Serif, demibold),
//              callout 14, body 13, label 12 (demibold), caption 11
//              (Rounded), mono 10, monoSmall 9 (Mono); font(style) or
//              font(style, weight) when one line needs another weight;
//              noteWeight for small text that must be read
//   fonts      font(size, weight, design): Rounded (labels, body, buttons),
//              Default, Serif (page and empty-state titles), Mono (small
//              technical notes); 1 point = 1 pixel. Views take their sizes
//              from Text; the bare form is for Theme and the text styles.
//   spacing    Space::xxs 2, xs 4, xsPlus 6, s 8, sPlus 10, m 12, mPlus 14,
//              l 16, lPlus 20, xl 24, xlPlus 28, xxl 32, xxxl 40
//   radii      Radius::tiny 4, small 6, control 10, medium 12, card 14,
//              large 28
//   lines      hairlineWidth 1 (borders drawn inside the outline)
//   icons      iconScale: an icon "at N points" is drawn N × iconScale pixels
class Theme : public QObject
{
    Q_OBJECT
public:
    // The one instance; its changed() signal is the appearance change.
    static Theme &instance();

    // --- appearance ---
    static bool isDark();
    static AppAppearance appearance();
    // Resolves the setting and, when the effective appearance or the style
    // is not yet applied, applies style and palette and emits changed().
    static void setAppearance(AppAppearance appearance);
    // Pure rule: dark for Dark, light for Light, the desktop's for System.
    static bool resolveDark(AppAppearance appearance, bool desktopDark);
    // Whether the desktop palette was dark when the theme was first used.
    static bool desktopIsDark();
    // The application palette built from the tokens of one appearance.
    static QPalette palette(bool dark);

    static bool reducedMotion();
    static void setReducedMotion(bool reduced);

    // --- colours ---
    static const ThemeColor &sageTint();
    static const ThemeColor &tileSage();
    static const ThemeColor &sageMark();
    static const ThemeColor &sageStrong();
    static const ThemeColor &sageDeep();
    static const ThemeColor &honeyWash();
    static const ThemeColor &honeyTint();
    static const ThemeColor &honey();
    static const ThemeColor &honeyMark();
    static const ThemeColor &honeyDeep();
    static const ThemeColor &denimTint();
    static const ThemeColor &denim();
    static const ThemeColor &denimMark();
    static const ThemeColor &denimDeep();
    static const ThemeColor &peachWash();
    static const ThemeColor &peachTint();
    static const ThemeColor &peachLine();
    static const ThemeColor &rose();
    static const ThemeColor &clay();
    static const ThemeColor &peachMark();
    static const ThemeColor &peachStrong();
    static const ThemeColor &peachDeep();
    static const ThemeColor &paper();
    static const ThemeColor &paper2();
    static const ThemeColor &paper3();
    static const ThemeColor &paper4();
    static const ThemeColor &ink();
    static const ThemeColor &ink2();
    static const ThemeColor &ink3();
    static const ThemeColor &ink4();
    static const ThemeColor &ink5();
    static const ThemeColor &danger();
    static const ThemeColor &dangerTint();
    static const ThemeColor &onAccent();
    static const ThemeColor &logoThread();
    static const ThemeColor &logoTile();
    static const ThemeColor &glyphTile();
    static const ThemeColor &inkMark();
    static const ThemeColor &terracotta();
    static const ThemeColor &hairline();
    static const ThemeColor &hairlineStrong();
    static const ThemeColor &shadowInk();
    // The keyboard focus ring: the accent in light; in dark the accent's
    // lighter step, as the accent itself reads under 3:1 on the darker
    // fills a ring lies on (the sidebar, raised wells, the accent's tint).
    static const ThemeColor &focusRing();

    // Aliases: the same object as their source.
    static const ThemeColor &surface() { return paper(); }
    static const ThemeColor &background() { return paper2(); }
    static const ThemeColor &inkTint() { return paper3(); }
    static const ThemeColor &placeholder() { return paper4(); }
    static const ThemeColor &text() { return ink(); }
    static const ThemeColor &textSecondary() { return ink3(); }
    static const ThemeColor &textMuted() { return ink4(); }
    static const ThemeColor &textFaint() { return ink5(); }
    static const ThemeColor &accent() { return sageMark(); }
    static const ThemeColor &accentPressed() { return sageStrong(); }
    static const ThemeColor &accentTint() { return sageTint(); }
    static const ThemeColor &accentDeep() { return sageDeep(); }

    // --- gradients, over a rectangle, top-left to bottom-right ---
    static QLinearGradient bannerGradient(const QRectF &rect);
    static QLinearGradient glyphGradient(const QRectF &rect);

    // --- motion ---
    struct Motion
    {
        QEasingCurve curve;
        int durationMs;
    };
    static Motion motion();
    static Motion motionQuick();

    // --- fonts ---
    enum class Design { Rounded, Default, Serif, Mono };
    static QFont font(qreal points, QFont::Weight weight = QFont::Normal, Design design = Design::Rounded);

    // One step of the type scale: a size with its weight and design.
    struct TextStyle
    {
        qreal points;
        QFont::Weight weight;
        Design design;
    };
    // The type scale. A size between two steps is drawn at the nearer one
    // (half way rounds up), so the screens share a handful of sizes.
    struct Text
    {
        // Page headings.
        static constexpr TextStyle display{32, QFont::DemiBold, Design::Serif};
        // Sheet, card and page-frame titles.
        static constexpr TextStyle title{22, QFont::DemiBold, Design::Serif};
        // Section headings and the titles of small cards and alerts.
        static constexpr TextStyle headline{17, QFont::DemiBold, Design::Serif};
        // A line that stands above the body: row titles, large buttons.
        static constexpr TextStyle callout{14, QFont::Normal, Design::Rounded};
        // Running text, buttons and the text of fields.
        static constexpr TextStyle body{13, QFont::Normal, Design::Rounded};
        // Chips, small buttons and the names of fields.
        static constexpr TextStyle label{12, QFont::DemiBold, Design::Rounded};
        // Counts, hints and the notes under a line.
        static constexpr TextStyle caption{11, QFont::Normal, Design::Rounded};
        // Technical notes: file names, run logs, the model's thoughts.
        static constexpr TextStyle mono{10, QFont::Normal, Design::Mono};
        // The same below a line that is itself small (a compact tile's
        // material).
        static constexpr TextStyle monoSmall{9, QFont::Normal, Design::Mono};
    };
    // Small text in the muted, faint or secondary colours that must be
    // read (hints, notes, counts, subtitles) takes this weight at its
    // step: the regular strokes of the rounded and mono designs are
    // thinner than a pixel at these sizes and never draw their colour
    // whole, the medium ones do.
    static constexpr QFont::Weight noteWeight = QFont::Medium;
    static QFont font(const TextStyle &style) { return font(style.points, style.weight, style.design); }
    // The style at another weight (a bold body, a plain label).
    static QFont font(const TextStyle &style, QFont::Weight weight)
    {
        return font(style.points, weight, style.design);
    }

    // --- spacing, radii, lines ---
    // Margins, paddings and gaps. The "Plus" steps sit half way to the next
    // step; a spacing between two steps takes the nearer (half way rounds
    // up).
    struct Space
    {
        static constexpr int xxs = 2;
        static constexpr int xs = 4;
        static constexpr int xsPlus = 6;
        static constexpr int s = 8;
        static constexpr int sPlus = 10;
        static constexpr int m = 12;
        static constexpr int mPlus = 14;
        static constexpr int l = 16;
        static constexpr int lPlus = 20;
        static constexpr int xl = 24;
        static constexpr int xlPlus = 28;
        static constexpr int xxl = 32;
        static constexpr int xxxl = 40;
    };
    struct Radius
    {
        // Swatches and other small marks.
        static constexpr qreal tiny = 4;
        static constexpr qreal small = 6;
        // Rows, choices and small glass buttons.
        static constexpr qreal control = 10;
        static constexpr qreal medium = 12;
        static constexpr qreal card = 14;
        static constexpr qreal large = 28;
    };
    static constexpr qreal hairlineWidth = 1;
    static constexpr qreal iconScale = 1.2;
    // The keyboard focus ring, drawn inside a control's outline.
    static constexpr qreal focusRingWidth = 2;
    // Controls that cannot be used are drawn at this opacity.
    static constexpr qreal disabledOpacity = 0.45;

    // --- shapes and surfaces ---
    // The rounded rectangle every card, tile and chip uses.
    static QPainterPath roundedRect(const QRectF &rect, qreal radius);
    // The rounded rectangle filled with one colour.
    static void fillRounded(QPainter &painter, const QRectF &rect, qreal radius, const QColor &color);
    // A 1-point border inside the rounded rectangle's edge.
    static void strokeInside(QPainter &painter, const QRectF &rect, qreal radius, const QColor &color,
                             qreal width = hairlineWidth);
    // The faint shadow under a raised card (shadow ink at 0.06, 1 down).
    static void paintSoftShadow(QPainter &painter, const QRectF &rect, qreal radius);
    // Shadow, fill and hairline border of a raised card.
    static void paintRaisedSurface(QPainter &painter, const QRectF &rect, const QColor &fill,
                                   qreal cornerRadius);
    // The focus ring inside a shape's edge: the focus ring colour with a
    // thin surface line inside it, so it shows on any fill, the accent's own
    // included.
    static void paintFocusRing(QPainter &painter, const QRectF &rect, qreal radius);
    // The same ring in another colour, for a control whose fill or own
    // outline the ring colour does not stand out from (a selection's accent
    // border on the accent's tint: in dark the surface line all but vanishes
    // on that tint, and an accent ring would only thicken the outline), as
    // contrast::ringOn picks it.
    static void paintFocusRing(QPainter &painter, const QRectF &rect, qreal radius, const QColor &ring);
    // The glass material: a translucent surface with a hairline border. A
    // valid tint is laid over it; hover (0 to 1) makes it more opaque.
    static void paintGlass(QPainter &painter, const QRectF &rect, qreal radius, const QColor &tint = {},
                           qreal hover = 0);
    // Any shape in one colour kept as the shapes above are: `kind` names
    // everything but the rectangle's size and the colour that decides how
    // `paint` draws into the rectangle it is given (which can be moved
    // within a pixel). Up to two pixels around the rectangle are kept.
    static void paintKeptShape(QPainter &painter, const QRectF &rect, const QString &kind,
                               const QColor &color,
                               const std::function<void(QPainter &, const QRectF &)> &paint);
    // Draws a pixmap painted on the painter's own pixel grid. At one device
    // pixel per point it is copied pixel for pixel without the smoothing
    // hint, which makes Qt blend it in one pass rather than span by span
    // over its thread pool; the painter's hints are left as they were.
    static void drawPixelCopy(QPainter &painter, const QPointF &at, const QPixmap &pixmap);
    // The shapes above are kept as painted pixmaps where the painter copies
    // pixels one for one (on by default); off paints every one in place.
    static void setKeepsPaintedShapes(bool keep);

Q_SIGNALS:
    // The effective appearance changed (or was first applied).
    void changed();

private:
    Theme();
    void apply(bool dark);

    bool m_desktopDark = false;
    bool m_applied = false;
    AppAppearance m_appearance = AppAppearance::System;
};
