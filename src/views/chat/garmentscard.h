#pragma once

#include "model/chatcard.h"
#include "model/garment.h"

#include <QList>
#include <QWidget>

class PageHost;

// Pieces the chat found, as small pictures under a title. Each opens its
// piece; an id whose piece is not among the closet pieces is left out.
class GarmentsCard : public QWidget
{
    Q_OBJECT
public:
    GarmentsCard(const ChatCard::Garments &garments, PageHost &host, QWidget *parent = nullptr);

    // The pieces shown, in the order of the card's ids.
    static QList<GarmentPtr> shownPieces(const QList<QUuid> &ids, const QList<GarmentPtr> &closet);

protected:
    void paintEvent(QPaintEvent *event) override;
};
