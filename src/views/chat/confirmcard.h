#pragma once

#include "model/chatcard.h"

#include <QWidget>

class ChatEngine;

// A removal the chat asks the user to confirm: "Remove it" or "Keep it"
// while unanswered, then the answer in their place.
class ConfirmCard : public QWidget
{
    Q_OBJECT
public:
    ConfirmCard(const ChatCard::Confirm &confirm, ChatEngine &engine, QWidget *parent = nullptr);

protected:
    void paintEvent(QPaintEvent *event) override;
};
