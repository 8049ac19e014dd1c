/*
 * A capsule-shaped checkable button that shows the Internet access setting held in ModelSettings
 * and flips it. A click writes the inverted setting and does not touch the check state. The
 * setting's change signal then calls sync, which sets the check state and tooltip and asks for a
 * repaint. Painting reads the setting directly and draws the glass capsule (tinted while on), the
 * symbol and the label in the on or off colour, then the focus ring.
 */
#include "views/chat/internetswitch.h"

#include "model/modelsettings.h"
#include "views/chat/composerrules.h"
#include "views/shared/icons.h"
#include "views/shared/plaintext.h"
#include "views/shared/theme.h"

#include <QPainter>

namespace {
constexpr qreal switchSymbolPoints = 12;
constexpr int switchPadAcross = Theme::Space::sPlus;
constexpr int switchPadUpDown = Theme::Space::xsPlus;
constexpr int switchGap = Theme::Space::xsPlus;
} // namespace

InternetSwitch::InternetSwitch(ModelSettings &settings, QWidget *parent)
    : TWAbstractButton(parent, Role::Choice), m_settings(settings)
{
    setObjectName(QStringLiteral("internetSwitch"));
    setAccessibleName(QStringLiteral("Internet access"));
    setCursor(Qt::PointingHandCursor);
    setCheckable(true);
    // The click inverts the stored setting, not the button. The checked look changes only when
    // internetAccessChanged comes back through sync, so the button and the setting cannot drift
    // apart.
    connect(this, &QAbstractButton::clicked, this,
            [this] { m_settings.setInternetAccess(!m_settings.internetAccess()); });
    connect(&settings, &ModelSettings::internetAccessChanged, this, &InternetSwitch::sync);
    // Run once here so the check state and tooltip match the setting before any change has been
    // signalled.
    sync();
}

bool InternetSwitch::isOn() const
{
    return m_settings.internetAccess();
}

void InternetSwitch::sync()
{
    const bool on = isOn();
    setChecked(on);
    setToolTip(plainToolTip(composerrules::internetHelp(on)));
    updateGeometry();
    update();
}

QSize InternetSwitch::sizeHint() const
{
    const QFontMetrics fm(Theme::font(Theme::Text::label, QFont::Bold));
    // Rounded up so the width saved for the symbol is never narrower than the scaled symbol
    // painted in paintEvent.
    const int symbol = qCeil(switchSymbolPoints * Theme::iconScale);
    // The wider of the two labels, so the capsule keeps its size when flipped.
    const int label = qMax(fm.horizontalAdvance(composerrules::internetLabel(true)),
                           fm.horizontalAdvance(composerrules::internetLabel(false)));
    // Width is the padding on both sides, plus the symbol, the gap and the widest label. Height is
    // the padding above and below plus the taller of one text line and the symbol.
    return QSize(2 * switchPadAcross + symbol + switchGap + label,
                 2 * switchPadUpDown + qMax(fm.height(), symbol));
}

void InternetSwitch::nextCheckState()
{
    // A click flips the setting; the check state follows it (sync).
}

void InternetSwitch::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    if (!isEnabled())
        p.setOpacity(Theme::disabledOpacity);
    const bool on = isOn();
    // Inset by half a pixel so a one-pixel edge drawn along the rectangle falls inside the widget
    // rather than being cut off at its border.
    const QRectF capsule = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    // A radius of half the height gives fully round ends. The last argument is 1 only while the
    // pointer is over an enabled switch.
    Theme::paintGlass(p, capsule, capsule.height() / 2, on ? Theme::accent().at(0.28) : QColor(),
                      underMouse() && isEnabled() ? 1 : 0);
    const QColor color = on ? Theme::accentDeep().color() : Theme::textFaint().color();
    const qreal symbol = switchSymbolPoints * Theme::iconScale;
    const QRectF symbolRect(switchPadAcross, (height() - symbol) / 2, symbol, symbol);
    Icons::paint(p, composerrules::internetSymbol(on), symbolRect, switchSymbolPoints, color);
    p.setFont(Theme::font(Theme::Text::label, QFont::Bold));
    p.setPen(color);
    // The text box starts after the symbol and the gap and is left aligned, so its extra width
    // past the capsule draws nothing.
    p.drawText(QRectF(symbolRect.right() + switchGap, 0, width(), height()), Qt::AlignLeft | Qt::AlignVCenter,
               composerrules::internetLabel(on));
    paintFocusRing(p, capsule, capsule.height() / 2);
}
