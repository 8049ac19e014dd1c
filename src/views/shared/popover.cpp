#include "views/shared/popover.h"

#include "views/shared/focusring.h"
#include "views/shared/focusrule.h"
#include "views/shared/theme.h"

#include <QPainter>
#include <QScreen>
#include <QWindow>

namespace {

// Every popover alive, in the order they were made.
QList<Popover *> &popovers()
{
    static QList<Popover *> all;
    return all;
}

} // namespace

Popover::Popover(QWidget *parent) : QFrame(parent, Qt::Popup)
{
    setAttribute(Qt::WA_DeleteOnClose);
    setFrameShape(QFrame::NoFrame);
    popovers().append(this);
}

Popover::~Popover()
{
    popovers().removeOne(this);
}

QRect Popover::placement(QSize size, const QRect &anchor, const QRect &area, int gap, Align align)
{
    const int left =
        align == Align::Centre ? anchor.left() + anchor.width() / 2 - size.width() / 2 : anchor.left();
    QRect frame(QPoint(left, anchor.bottom() + 1 + gap), size);
    if (frame.bottom() > area.bottom()) {
        // No room below: above the anchor, unless there is less room there.
        const int roomAbove = anchor.top() - gap - area.top();
        const int roomBelow = area.bottom() - anchor.bottom() - gap;
        if (roomAbove >= size.height() || roomAbove > roomBelow)
            frame.moveBottom(anchor.top() - 1 - gap);
    }
    // Inside the area, its top and left edges first when it is the larger.
    frame.moveRight(qMin(frame.right(), area.right()));
    frame.moveLeft(qMax(frame.left(), area.left()));
    frame.moveBottom(qMin(frame.bottom(), area.bottom()));
    frame.moveTop(qMax(frame.top(), area.top()));
    return frame;
}

QList<Popover *> Popover::shownOver(const QWidget *window)
{
    QList<Popover *> shown;
    for (Popover *popover : std::as_const(popovers())) {
        if (popover->isVisible() && popover->parentWidget() && popover->parentWidget()->window() == window)
            shown.append(popover);
    }
    return shown;
}

void Popover::popUp(QWidget *anchor, int gap, Align align)
{
    m_anchor = anchor;
    const QRect at(anchor->mapToGlobal(QPoint(0, 0)), anchor->size());
    const QRect area = anchor->screen()->availableGeometry();
    // A window's position is its frame's. A popup has none of its own, but
    // the window system may add one, known once the window shows.
    const auto place = [&] {
        const QMargins frame = windowHandle() ? windowHandle()->frameMargins() : QMargins();
        move(placement(size().grownBy(frame), at, area, gap, align).topLeft());
    };
    place();
    show();
    place();
    // What is typed next goes to the popover, not to its button behind.
    focusrule::enterPopover(this, anchor);
}

void Popover::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.fillRect(rect(), Theme::surface().color());
    Theme::strokeInside(p, QRectF(rect()), 0, Theme::hairlineStrong());
    paintFocusRing(p);
}

void Popover::paintFocusRing(QPainter &painter) const
{
    if (hasFocus() && focusring::shows(this))
        Theme::paintFocusRing(painter, QRectF(rect()), 0);
}

void Popover::focusInEvent(QFocusEvent *event)
{
    update();
    QFrame::focusInEvent(event);
}

void Popover::focusOutEvent(QFocusEvent *event)
{
    update();
    QFrame::focusOutEvent(event);
}
