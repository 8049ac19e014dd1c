#pragma once

#include "model/chatcard.h"

#include <QUuid>
#include <QWidget>

class ChatEngine;

// A removal the chat asks the user to confirm: "Remove it" or "Keep it"
// while unanswered, then the answer in their place.
class ConfirmCard : public QWidget
{
    Q_OBJECT
public:
    // `message` is the message the card is drawn in.
    ConfirmCard(const ChatCard::Confirm &confirm, const QUuid &message, ChatEngine &engine,
                QWidget *parent = nullptr);

Q_SIGNALS:
    // The engine could not save the answer; its one sentence.
    void failed(const QString &text);

protected:
    void paintEvent(QPaintEvent *event) override;
};
