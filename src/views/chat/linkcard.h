#pragma once

#include "model/chatcard.h"
#include "views/chat/rowbutton.h"

#include <QUrl>

// A product page that was read: its photo, host, title and a line of
// detail; the whole card opens the page in the browser (an address that is
// no web page opens the example placeholder instead).
class LinkCard : public cardparts::RowButton
{
    Q_OBJECT
public:
    explicit LinkCard(const ChatCard::Link &link, QWidget *parent = nullptr);
    // Where a click goes.
    QUrl destination() const { return m_destination; }

protected:
    void paintFace(QPainter &painter) override;

private:
    QUrl m_destination;
};
