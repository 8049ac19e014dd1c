/*
 * One hit of a search card, built as a single button: a right-aligned number, the title, the host,
 * an optional snippet and an arrow. All of its parts are adopted so clicks reach the row. The
 * row's link is worked out once from the hit's address, with the search home page as the fallback,
 * and a click hands it to openLink.
 */
#include "views/chat/searchhitrow.h"

#include "views/chat/cardparts.h"
#include "views/chat/cardtexts.h"
#include "views/shared/plaintext.h"
#include "views/shared/symbolview.h"
#include "views/shared/textblock.h"

#include <QHBoxLayout>
#include <QTextDocument>
#include <QVBoxLayout>

namespace {
constexpr int hitGap = Theme::Space::sPlus;
constexpr int hitColumnGap = Theme::Space::xxs;
constexpr int numberWidth = 14;
constexpr qreal hitRadius = Theme::Radius::small;
} // namespace

SearchHitRow::SearchHitRow(const SearchHit &hit, int number, QWidget *parent)
    : RowButton(parent), m_destination(cardtexts::webDestination(hit.url, cardtexts::searchHome()))
{
    setObjectName(QStringLiteral("searchHit%1").arg(number));
    setOutlineRadius(hitRadius);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    // The tooltip shows the hit's raw address, even when the row opens the fallback page.
    setToolTip(plainToolTip(hit.url));
    setAccessibleName(accessibleText(hit.title));
    setAccessibleDescription(accessibleText(hit.host));

    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(hitGap);
    QFont numberFont = Theme::font(Theme::Text::mono, QFont::Bold);
    auto *numberText = new TextBlock(QString::number(number), numberFont, Theme::textFaint(), this);
    numberText->setObjectName(QStringLiteral("searchHitNumber"));
    numberText->setSingleLine(true);
    // A fixed width with right alignment keeps the titles lined up from 1 to 9 and past.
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
    // The snippet paragraph is added only for a non-empty snippet; otherwise the column holds the
    // title and host alone.
    if (!hit.snippet.isEmpty()) {
        auto *snippet = cardparts::paragraph(hit.snippet, Theme::Text::label, Theme::textMuted(), 0, 2, this);
        snippet->setObjectName(QStringLiteral("searchHitSnippet"));
        column->addWidget(snippet);
    }
    row->addLayout(column, 1);
    row->addWidget(new SymbolView(QStringLiteral("arrow.up.right"), 11, Theme::textFaint(), this), 0,
                   Qt::AlignTop);

    // Runs after every part exists. adopt also covers grandchildren, so the direct children are
    // enough.
    for (QWidget *child : findChildren<QWidget *>(Qt::FindDirectChildrenOnly))
        adopt(child);
    // When the link cannot be opened, openLink emits linkNotOpened.
    connect(this, &QAbstractButton::clicked, this, [this] { openLink(m_destination); });
}
