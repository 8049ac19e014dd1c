#include "views/chat/chatpopover.h"

#include "views/shared/focusrule.h"
#include "views/shared/textblock.h"

#include <QPainter>
#include <QVBoxLayout>

namespace {
constexpr int panelInset = Theme::Space::l;
} // namespace

namespace chatpopover {

TextBlock *text(const QString &value, const QFont &font, const ThemeColor &color, QWidget *parent,
                qreal lineSpacing)
{
    auto *block = new TextBlock(value, font, color, parent);
    block->setExtraLineSpacing(lineSpacing);
    return block;
}

QFont serifTitle()
{
    return Theme::font(Theme::Text::headline);
}

} // namespace chatpopover

ChatPopover::ChatPopover(QWidget *content, int width, QWidget *parent) : QFrame(parent, Qt::Popup)
{
    // Opaque to its edges, as the palette is: without a compositor the
    // see-through corners of a rounded popup window show black.
    setAttribute(Qt::WA_DeleteOnClose);
    setFrameShape(QFrame::NoFrame);
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(panelInset, panelInset, panelInset, panelInset);
    column->addWidget(content);
    content->setParent(this);
    setFixedWidth(width);
}

void ChatPopover::popUp(QWidget *anchor)
{
    m_anchor = anchor;
    // Wrapped texts need the height for the panel's fixed width.
    resize(width(), layout()->totalHeightForWidth(width()));
    const QPoint below = anchor->mapToGlobal(QPoint(anchor->width() / 2, anchor->height() + 4));
    QRect frame(QPoint(below.x() - width() / 2, below.y()), size());
    const QWidget *window = anchor->window();
    const QRect bounds(window->mapToGlobal(QPoint(0, 0)), window->size());
    frame.moveRight(qMin(frame.right(), bounds.right() - 8));
    frame.moveLeft(qMax(frame.left(), bounds.left() + 8));
    move(frame.topLeft());
    show();
    // What is typed next goes to the popover, not to its button behind.
    focusrule::enterPopover(this, anchor);
}

bool ChatPopover::focusNextPrevChild(bool next)
{
    if (QWidget *to = focusrule::nextStop(this, focusWidget(), next); to && to != focusWidget()) {
        to->setFocus(next ? Qt::TabFocusReason : Qt::BacktabFocusReason);
        return true;
    }
    // The focused control is the only one (the instructions editor while
    // Reset is off): Tab leaves rather than reaching it again, which would
    // let the editor take the key as a tab character.
    const QPointer<QWidget> anchor = m_anchor;
    close();
    if (anchor)
        anchor->setFocus(next ? Qt::TabFocusReason : Qt::BacktabFocusReason);
    return true;
}

void ChatPopover::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.fillRect(rect(), Theme::surface().color());
    Theme::strokeInside(p, QRectF(rect()), 0, Theme::hairlineStrong());
}
