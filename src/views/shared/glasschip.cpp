#include "views/shared/glasschip.h"

#include "views/shared/theme.h"

#include <QPainter>

namespace {
constexpr int chipPadAcross = Theme::Space::m;
constexpr int chipPadUpDown = Theme::Space::s;
} // namespace

GlassChip::GlassChip(const QString &text, QWidget *parent) : TWAbstractButton(parent)
{
    setText(text);
    setAccessibleName(text);
    setFont(Theme::font(Theme::Text::body, QFont::DemiBold));
    setCursor(Qt::PointingHandCursor);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
}

QSize GlassChip::sizeHint() const
{
    const QFontMetrics fm(font());
    return QSize(fm.horizontalAdvance(text()) + 2 * chipPadAcross + 1, fm.height() + 2 * chipPadUpDown);
}

void GlassChip::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF capsule = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    const qreal radius = capsule.height() / 2;
    Theme::paintGlass(p, capsule, radius, isDown() ? Theme::inkTint().color() : QColor(),
                      underMouse() ? 1 : 0);
    p.setFont(font());
    p.setPen(Theme::textSecondary().color());
    p.drawText(capsule, Qt::AlignCenter, text());
    paintFocusRing(p, capsule, radius);
}
