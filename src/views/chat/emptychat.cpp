/*
 * Keeps the empty chat's suggestion box sized to the page. Every resize fits the box again, and a
 * height-for-width query runs the same fit first, so the layout's answer includes the box's new
 * height.
 */
#include "views/chat/emptychat.h"

#include "views/chat/chatview.h"
#include "views/shared/flowlayout.h"

#include <QLayout>

namespace {
constexpr int suggestionsWidth = 560;
} // namespace

void EmptyChat::setSuggestions(QWidget *box, FlowLayout *flow)
{
    m_box = box;
    m_flow = flow;
    fit(width());
}

void EmptyChat::fit(int width)
{
    if (!m_box)
        return;
    // The width less both page insets, capped at 560 and never below 1; if pageInset were 24, a
    // 400-wide page would give 352.
    const int boxWidth = qMax(1, qMin(suggestionsWidth, width - 2 * ChatView::pageInset));
    m_box->setFixedSize(boxWidth, m_flow->heightForWidth(boxWidth));
}

int EmptyChat::heightForWidth(int width) const
{
    const_cast<EmptyChat *>(this)->fit(width);
    return layout()->totalHeightForWidth(width);
}

void EmptyChat::resizeEvent(QResizeEvent *event)
{
    fit(width());
    QWidget::resizeEvent(event);
}
