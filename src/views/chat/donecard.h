#pragma once

#include "model/chatcard.h"
#include "views/chat/cardtexts.h"

#include <QUuid>
#include <QWidget>

class ChatEngine;
class PageHost;

// A change the chat made to the closet. While live it offers "Open" (when
// the piece is still in the closet) and "Undo"; once undone the text is
// struck through and "Undone" stands in place of both.
class DoneCard : public QWidget
{
    Q_OBJECT
public:
    // `message` is the message the card is drawn in.
    DoneCard(const ChatCard::Done &done, const QUuid &message, ChatEngine &engine, PageHost &host,
             QWidget *parent = nullptr);

    const cardtexts::DoneLook &look() const { return m_look; }

Q_SIGNALS:
    // The engine refused or could not save the action; its one sentence.
    void failed(const QString &text);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    cardtexts::DoneLook m_look;
};
