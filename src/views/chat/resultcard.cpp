/*
 * Wraps a chat result in a raised card. The result and its pieces are handed once to a compact
 * ResultSurface in the tone of the result's kind, and activating a piece there pushes that
 * garment's page through the host's navigator.
 */
#include "views/chat/resultcard.h"

#include "views/chat/cardparts.h"
#include "views/chat/cardtexts.h"
#include "views/results/resultsurface.h"
#include "views/shared/plaintext.h"
#include "views/shell/navigator.h"
#include "views/shell/pagehost.h"

#include <QPainter>
#include <QPointer>
#include <QVBoxLayout>

namespace {
constexpr int inset = Theme::Space::lPlus;
constexpr qreal radius = Theme::Radius::large;
} // namespace

ResultCard::ResultCard(const ChatCard::Result &result, QList<GarmentPtr> pieces, PageHost &host,
                       QWidget *parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("resultCard"));
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    // The result's title names the card for assistive tools.
    setAccessibleName(accessibleText(result.result.title));
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(inset, inset, inset, inset + cardparts::shadowRoom);
    // The card view draws the card afresh when the pieces it shows change,
    // so the surface is handed them once.
    m_surface = new ResultSurface(result.result, std::move(pieces), cardtexts::resultTone(result.result.kind),
                                  true, this);
    m_surface->setObjectName(QStringLiteral("resultSurface"));
    column->addWidget(m_surface);
    // Guarded because the host may be gone by the time a piece is activated; then, or without a
    // navigator, the click does nothing.
    QPointer<PageHost> where(&host);
    connect(m_surface, &ResultSurface::pieceActivated, this, [where](const QUuid &id) {
        if (where && where->navigator())
            where->navigator()->push(Route::garment(id));
    });
}

void ResultCard::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    cardparts::paintRaised(p, cardparts::surfaceRect(*this), Theme::background(), radius);
}
