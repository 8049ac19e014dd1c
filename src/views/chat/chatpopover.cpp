#include "views/chat/chatpopover.h"

#include "views/shared/textblock.h"

#include <QVBoxLayout>

namespace {
constexpr int panelInset = Theme::Space::l;
constexpr int gapBelow = Theme::Space::xs;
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

ChatPopover::ChatPopover(QWidget *content, int width, QWidget *parent) : Popover(parent), m_content(content)
{
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(panelInset, panelInset, panelInset, panelInset);
    column->addWidget(content);
    content->setParent(this);
    setFixedWidth(width);
}

void ChatPopover::popUp(QWidget *anchor)
{
    // Wrapped texts need the height for the panel's fixed width.
    resize(width(), layout()->totalHeightForWidth(width()));
    Popover::popUp(anchor, gapBelow);
}

QWidget *ChatPopover::openingControl() const
{
    const auto *scope = dynamic_cast<const FocusScope *>(m_content);
    return scope ? scope->openingControl() : nullptr;
}

bool ChatPopover::focusNextPrevChild(bool next)
{
    // The popover itself is a stop of the round while it opened on itself:
    // the round passes through it between its last control and its first.
    const QList<QWidget *> stops = focusrule::tabStops(this);
    QWidget *from = focusWidget();
    QWidget *to = focusrule::nextStop(this, from, next);
    if ((focusPolicy() & Qt::TabFocus) && stops.contains(from) && to == (next ? stops.first() : stops.last()))
        to = this;
    if (to && to != from) {
        to->setFocus(next ? Qt::TabFocusReason : Qt::BacktabFocusReason);
        return true;
    }
    // The focused control is the only one (the instructions editor while
    // Reset is off): Tab leaves rather than reaching it again, which would
    // let the editor take the key as a tab character.
    const QPointer<QWidget> anchor = this->anchor();
    close();
    if (anchor)
        anchor->setFocus(next ? Qt::TabFocusReason : Qt::BacktabFocusReason);
    return true;
}
