#include "views/shared/twlineedit.h"

#include "views/shared/theme.h"

#include <QPainter>

namespace {
constexpr qreal padAcross = 14;
constexpr qreal padUpDown = 10;
constexpr qreal textPoints = 14;
// QLineEdit keeps this many pixels of its own inside the text margins.
constexpr int lineEditInnerMargin = 2;
} // namespace

TWLineEdit::TWLineEdit(QWidget *parent) : TWLineEdit(QString(), parent) {}

TWLineEdit::TWLineEdit(const QString &placeholder, QWidget *parent) : QLineEdit(parent)
{
    setObjectName(QStringLiteral("twLineEdit"));
    setFrame(false);
    setFont(Theme::font(textPoints));
    const int across = int(padAcross) - lineEditInnerMargin;
    setTextMargins(across, int(padUpDown), across, int(padUpDown));
    setPlaceholderText(placeholder);
    setAccessibleName(placeholder);
    setAttribute(Qt::WA_MacShowFocusRect, false);
    applyTheme();
    connect(&Theme::instance(), &Theme::changed, this, &TWLineEdit::applyTheme);
}

void TWLineEdit::applyTheme()
{
    QPalette pal = palette();
    // The field paints its own fill; Qt's panel stays see-through.
    pal.setColor(QPalette::Base, Qt::transparent);
    pal.setColor(QPalette::Text, Theme::text());
    pal.setColor(QPalette::PlaceholderText, Theme::textMuted());
    pal.setColor(QPalette::Highlight, Theme::accentTint());
    pal.setColor(QPalette::HighlightedText, Theme::text());
    setPalette(pal);
    update();
}

QSize TWLineEdit::sizeHint() const
{
    const QFontMetrics fm(font());
    return QSize(QLineEdit::sizeHint().width(), fm.height() + 2 * int(padUpDown));
}

QSize TWLineEdit::minimumSizeHint() const
{
    return QSize(QLineEdit::minimumSizeHint().width(), sizeHint().height());
}

void TWLineEdit::paintEvent(QPaintEvent *event)
{
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        if (!isEnabled())
            p.setOpacity(Theme::disabledOpacity);
        const QRectF r = rect();
        p.setPen(Qt::NoPen);
        p.setBrush(Theme::surface().color());
        p.drawPath(Theme::roundedRect(r, Theme::Radius::small));
        if (hasFocus())
            Theme::strokeInside(p, r, Theme::Radius::small, Theme::accent(), Theme::focusRingWidth);
        else
            Theme::strokeInside(p, r, Theme::Radius::small, Theme::hairlineStrong());
    }
    QLineEdit::paintEvent(event);
}
