#pragma once

#include "model/chatcard.h"
#include "model/chatmessage.h"
#include "model/proposaldraft.h"

#include <QWidget>

class ChatEngine;
class PageHost;

// One card of a chat message, painted from the theme. Its buttons act
// through the engine (add, undo, remove, keep); opening a piece or a result
// goes through the host's navigator. The message row makes one per card.
class ChatCardView : public QWidget
{
    Q_OBJECT
public:
    ChatCardView(const ChatCard &card, const ChatMessagePtr &message, ChatEngine &engine, PageHost &host,
                 QWidget *parent = nullptr);

    const ChatCard &card() const { return m_card; }

Q_SIGNALS:
    // The proposal card's Edit: the chat page opens its edit sheet.
    void editProposalRequested(const ProposalDraft &draft);

private:
    ChatCard m_card;
};
