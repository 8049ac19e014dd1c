#pragma once

#include "model/chatcard.h"

#include <QWidget>

// Something that went wrong in a turn (a page that could not be read),
// told in a title and a line of detail. No action.
class ProblemCard : public QWidget
{
    Q_OBJECT
public:
    explicit ProblemCard(const ChatCard::Problem &problem, QWidget *parent = nullptr);

protected:
    void paintEvent(QPaintEvent *event) override;
};
