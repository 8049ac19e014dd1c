#pragma once

#include "model/chatcard.h"

#include <QWidget>

// A web search: the engine's name and the query, then the hits, numbered
// and ruled apart; each hit opens its page in the browser (an address that
// is no web page opens the search engine's home page instead).
class SearchCard : public QWidget
{
    Q_OBJECT
public:
    explicit SearchCard(const ChatCard::Search &search, QWidget *parent = nullptr);

protected:
    void paintEvent(QPaintEvent *event) override;
};
