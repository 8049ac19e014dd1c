#pragma once

#include "model/chatcard.h"

#include <QWidget>

// A line on what a tool did: a tick and the text on a glass capsule, as wide
// as its text. No action.
class ActivityCard : public QWidget
{
    Q_OBJECT
public:
    explicit ActivityCard(const ChatCard::Activity &activity, QWidget *parent = nullptr);

protected:
    void paintEvent(QPaintEvent *event) override;
};
