#include "views/chat/searchcard.h"

#include "views/chat/cardtexts.h"
#include "views/shared/hairline.h"
#include "views/shared/symbolview.h"
#include "views/shared/textblock.h"

#include <QHBoxLayout>
#include <QPainter>
#include <QTextDocument>
#include <QVBoxLayout>

namespace {
constexpr int inset = Theme::Space::mPlus;
constexpr int gap = Theme::Space::sPlus;
constexpr int headerGap = Theme::Space::s;
constexpr int hitGap = Theme::Space::sPlus;
constexpr int hitColumnGap = Theme::Space::xxs;
constexpr int numberWidth = 14;
constexpr qreal radius = Theme::Radius::medium;
constexpr qreal hitRadius = Theme::Radius::small;

} // namespace

SearchHitRow::SearchHitRow(const SearchHit &hit, int number, QWidget *parent)
    : RowButton(parent), m_destination(cardtexts::webDestination(hit.url, cardtexts::searchHome()))
{
    setObjectName(QStringLiteral("searchHit%1").arg(number));
    setOutlineRadius(hitRadius);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    setToolTip(Qt::convertFromPlainText(hit.url));
    setAccessibleName(hit.title);
    setAccessibleDescription(hit.host);

    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(hitGap);
    QFont numberFont = Theme::font(Theme::Text::mono, QFont::Bold);
    auto *numberText = new TextBlock(QString::number(number), numberFont, Theme::textFaint(), this);
    numberText->setObjectName(QStringLiteral("searchHitNumber"));
    numberText->setSingleLine(true);
    numberText->setAlignment(Qt::AlignRight);
    numberText->setFixedWidth(numberWidth);
    row->addWidget(numberText, 0, Qt::AlignTop);

    auto *column = new QVBoxLayout;
    column->setSpacing(hitColumnGap);
    auto *title = cardparts::text(hit.title, Theme::Text::body, QFont::Bold, Theme::text(), this);
    title->setObjectName(QStringLiteral("searchHitTitle"));
    title->setSingleLine(true);
    column->addWidget(title);
    auto *host =
        cardparts::capsLine(hit.host, Theme::Text::mono, QFont::Normal, 0.4, Theme::textMuted(), this);
    host->setObjectName(QStringLiteral("searchHitHost"));
    column->addWidget(host);
    if (!hit.snippet.isEmpty()) {
        auto *snippet = cardparts::paragraph(hit.snippet, Theme::Text::label, Theme::textMuted(), 0, 2, this);
        snippet->setObjectName(QStringLiteral("searchHitSnippet"));
        column->addWidget(snippet);
    }
    row->addLayout(column, 1);
    row->addWidget(new SymbolView(QStringLiteral("arrow.up.right"), 11, Theme::textFaint(), this), 0,
                   Qt::AlignTop);

    for (QWidget *child : findChildren<QWidget *>(Qt::FindDirectChildrenOnly))
        adopt(child);
    connect(this, &QAbstractButton::clicked, this, [this] { openLink(m_destination); });
}

SearchCard::SearchCard(const ChatCard::Search &search, QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("searchCard"));
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    const QString header = cardtexts::searchHeader(search.query);
    setAccessibleName(header);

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

    if (search.hits.isEmpty()) {
        auto *none = cardparts::text(QStringLiteral("No results."), Theme::Text::body, QFont::Normal,
                                     Theme::textMuted(), this);
        none->setObjectName(QStringLiteral("searchNoResults"));
        column->addWidget(none);
        return;
    }
    for (int i = 0; i < search.hits.size(); ++i) {
        if (i > 0) {
            auto *rule = new Hairline(this);
            rule->setObjectName(QStringLiteral("searchRule"));
            column->addWidget(rule);
        }
        column->addWidget(new SearchHitRow(search.hits.at(i), i + 1, this));
    }
}

void SearchCard::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    cardparts::paintRaised(p, cardparts::surfaceRect(*this), Theme::surface(), radius);
}
