#include "views/chat/chatcardview.h"

ChatCardView::ChatCardView(const ChatCard &card, const ChatMessagePtr &, ChatEngine &, PageHost &,
                           QWidget *parent)
    : QWidget(parent), m_card(card)
{
    setObjectName(QStringLiteral("chatCard"));
}
