/*
 * Builds a card that lists closet pieces by id: a title line, then a wrapping grid of small
 * garment tiles, each a button that opens its piece. shownPieces matches the card's ids against
 * the host's closet, drops the ones it cannot find and keeps the card's order. When no piece is
 * found, the card shows its title alone. The card paints a raised panel within the area
 * surfaceRect gives.
 */
#include "views/chat/garmentscard.h"

#include "views/chat/cardparts.h"
#include "views/chat/rowbutton.h"
#include "views/shared/flowlayout.h"
#include "views/shared/garmentmini.h"
#include "views/shared/plaintext.h"
#include "views/shared/textblock.h"
#include "views/shell/navigator.h"
#include "views/shell/pagehost.h"

#include <QHash>
#include <QPainter>
#include <QPointer>
#include <QTextDocument>
#include <QVBoxLayout>

namespace {
constexpr int inset = Theme::Space::mPlus;
constexpr int gap = Theme::Space::sPlus;
constexpr int tileSpacing = Theme::Space::m;
constexpr qreal tileSide = 64;
constexpr qreal radius = Theme::Radius::card;
constexpr qreal tileRadius = Theme::Radius::small;
} // namespace

QList<GarmentPtr> GarmentsCard::shownPieces(const QList<QUuid> &ids, const QList<GarmentPtr> &closet)
{
    // One pass over the closet looking up its few ids: a table of the whole
    // closet would cost every card a large closet's worth of inserts. The
    // first piece with an id wins, as a lookup in list order would.
    QHash<QUuid, GarmentPtr> byID;
    for (const QUuid &id : ids)
        byID.insert(id, nullptr);
    // The number of distinct ids, so the closet scan can stop as soon as each one is found.
    qsizetype left = byID.size();
    for (auto it = closet.cbegin(); it != closet.cend() && left > 0; ++it) {
        const auto found = byID.find((*it)->id());
        // Only an empty slot is filled, so a later closet entry with the same id leaves the first
        // in place.
        if (found != byID.end() && !*found) {
            *found = *it;
            --left;
        }
    }
    QList<GarmentPtr> out;
    // The output follows the ids, not the closet: ids [b, x, a, b] against a closet of [a, b] give
    // [b, a, b], and x, missing from the closet, gives nothing.
    for (const QUuid &id : ids)
        if (const GarmentPtr piece = byID.value(id))
            out << piece;
    return out;
}

GarmentsCard::GarmentsCard(const ChatCard::Garments &garments, PageHost &host, QWidget *parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("garmentsCard"));
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    setAccessibleName(accessibleText(garments.title));

    auto *column = new QVBoxLayout(this);
    // The bottom inset is larger by shadowRoom, leaving room below the content.
    column->setContentsMargins(inset, inset, inset, inset + cardparts::shadowRoom);
    column->setSpacing(gap);
    auto *title =
        cardparts::capsLine(garments.title, Theme::Text::mono, QFont::Bold, 0.5, Theme::textMuted(), this);
    title->setObjectName(QStringLiteral("garmentsTitle"));
    column->addWidget(title);

    const QList<GarmentPtr> pieces = shownPieces(garments.ids, host.closetPieces());
    // With no piece found, no tile grid is made and the card is the title alone.
    if (pieces.isEmpty())
        return;
    auto *tiles = new QWidget(this);
    tiles->setObjectName(QStringLiteral("garmentsTiles"));
    auto *flow = new FlowLayout(tiles, tileSpacing);
    flow->setContentsMargins(0, 0, 0, 0);
    // One guarded pointer shared by every tile's click: once the host is gone, or it has no
    // navigator, a click does nothing.
    QPointer<PageHost> where(&host);
    for (const GarmentPtr &piece : pieces) {
        auto *tile = new cardparts::RowButton(tiles);
        tile->setObjectName(QStringLiteral("garmentsPiece"));
        tile->setOutlineRadius(tileRadius);
        tile->setAccessibleName(accessibleText(piece->name()));
        tile->setToolTip(plainToolTip(piece->name()));
        auto *inner = new QVBoxLayout(tile);
        inner->setContentsMargins(0, 0, 0, 0);
        auto *mini = new GarmentMini(piece, tileSide, tile);
        inner->addWidget(mini);
        tile->adopt(mini);
        const QUuid id = piece->id();
        connect(tile, &QAbstractButton::clicked, this, [where, id] {
            if (where && where->navigator())
                where->navigator()->push(Route::garment(id));
        });
        flow->addWidget(tile);
    }
    column->addWidget(tiles);
}

void GarmentsCard::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    cardparts::paintRaised(p, cardparts::surfaceRect(*this), Theme::background(), radius);
}
