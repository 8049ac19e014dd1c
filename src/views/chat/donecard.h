#pragma once

#include "model/chatcard.h"
#include "views/chat/cardtexts.h"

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
    DoneCard(const ChatCard::Done &done, ChatEngine &engine, PageHost &host, QWidget *parent = nullptr);

    const cardtexts::DoneLook &look() const { return m_look; }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    cardtexts::DoneLook m_look;
};
