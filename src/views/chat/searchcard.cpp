/*
 * Builds a search result card: a magnifier and the query header, then either "No results." or one
 * clickable row per hit, numbered from 1 with a hairline between rows. The card only arranges the
 * rows; each hit row opens its own link.
 */
#include "views/chat/searchcard.h"

#include "views/chat/cardparts.h"
#include "views/chat/cardtexts.h"
#include "views/chat/searchhitrow.h"
#include "views/shared/hairline.h"
#include "views/shared/plaintext.h"
#include "views/shared/symbolview.h"
#include "views/shared/textblock.h"

#include <QHBoxLayout>
#include <QPainter>
#include <QVBoxLayout>

namespace {
constexpr int inset = Theme::Space::mPlus;
constexpr int gap = Theme::Space::sPlus;
constexpr int headerGap = Theme::Space::s;
constexpr qreal radius = Theme::Radius::medium;
} // namespace

SearchCard::SearchCard(const ChatCard::Search &search, QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("searchCard"));
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    const QString header = cardtexts::searchHeader(search.query);
    // The same header text names the card for assistive tools.
    setAccessibleName(accessibleText(header));

    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(inset, inset, inset, inset + cardparts::shadowRoom);
    column->setSpacing(gap);

    auto *head = new QHBoxLayout;
    head->setSpacing(headerGap);
    head->addWidget(new SymbolView(QStringLiteral("magnifyingglass"), 11, Theme::denimDeep(), this), 0,
                    Qt::AlignVCenter);
    // Already in capitals; capsLine keeps it so.
    auto *headerText =
        cardparts::capsLine(header, Theme::Text::mono, QFont::Bold, 0.5, Theme::textMuted(), this);
    headerText->setObjectName(QStringLiteral("searchHeader"));
    head->addWidget(headerText, 1, Qt::AlignVCenter);
    column->addLayout(head);

    // With no hits, the card stops after the "No results." line, so it has no rules and no rows.
    if (search.hits.isEmpty()) {
        auto *none = cardparts::text(QStringLiteral("No results."), Theme::Text::body, QFont::Normal,
                                     Theme::textMuted(), this);
        none->setObjectName(QStringLiteral("searchNoResults"));
        column->addWidget(none);
        return;
    }
    for (int i = 0; i < search.hits.size(); ++i) {
        // A rule goes before every hit but the first, so three hits get two rules.
        if (i > 0) {
            auto *rule = new Hairline(this);
            rule->setObjectName(QStringLiteral("searchRule"));
            column->addWidget(rule);
        }
        // Numbers start at 1, which also gives the rows the object names searchHit1, searchHit2
        // and so on.
        column->addWidget(new SearchHitRow(search.hits.at(i), i + 1, this));
    }
}

void SearchCard::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    cardparts::paintRaised(p, cardparts::surfaceRect(*this), Theme::surface(), radius);
}
