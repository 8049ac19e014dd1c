#include "views/shell/sidebarmark.h"

#include "views/shared/logomark.h"
#include "views/shared/theme.h"

#include <QPainter>

namespace {
constexpr qreal markLogo = 28;
constexpr int markGap = Theme::Space::sPlus;
// Room around the mark inside its focus ring; after the name, more, so the
// ring never touches its last letter.
constexpr int inset = 2;
constexpr int roomAfterName = Theme::Space::s;
} // namespace

SidebarMark::SidebarMark(QWidget *parent) : TWAbstractButton(parent)
{
    setObjectName(QStringLiteral("sidebarMark"));
    setToolTip(tr("Welcome"));
    setAccessibleName(tr("Threadwell, welcome page"));
    setCursor(Qt::PointingHandCursor);
    // A click leaves the focus here, as on a sidebar row: the page it held
    // goes, and the focus goes nowhere else.
    setFocusPolicy(Qt::StrongFocus);
}

QSize SidebarMark::sizeHint() const
{
    const QFontMetrics fm(Theme::font(Theme::Text::headline));
    return QSize(inset + int(markLogo) + markGap + fm.horizontalAdvance(QStringLiteral("Threadwell")) +
                     roomAfterName,
                 std::max(int(markLogo), fm.height()) + Theme::Space::xs);
}

void SidebarMark::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF r = QRectF(rect()).adjusted(inset, inset, -roomAfterName, -inset);
    LogoMark::paint(p, QRectF(r.left(), r.center().y() - markLogo / 2, markLogo, markLogo));
    p.setFont(Theme::font(Theme::Text::headline));
    p.setPen(Theme::text().color());
    p.drawText(r.adjusted(markLogo + markGap, 0, 0, 0), Qt::AlignVCenter | Qt::AlignLeft,
               QStringLiteral("Threadwell"));
    if (showsFocusRing())
        Theme::strokeInside(p, QRectF(rect()), Theme::Radius::small, Theme::focusRing().color(),
                            Theme::focusRingWidth);
}
