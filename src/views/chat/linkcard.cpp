/*
 * A raised, clickable card for a web page that was read. It lays out a row with a thumbnail photo,
 * a text column (host in capitals, a one-line title, a detail paragraph) and an arrow symbol. The
 * destination is worked out once, from the link's address with the link fallback, and kept in
 * m_destination. A click passes that stored value to openLink, and paintFace draws the raised
 * surface behind the children.
 */
#include "views/chat/linkcard.h"

#include "views/chat/cardparts.h"
#include "views/chat/cardphoto.h"
#include "views/chat/cardtexts.h"
#include "views/shared/plaintext.h"
#include "views/shared/symbolview.h"
#include "views/shared/textblock.h"

#include <QHBoxLayout>
#include <QVBoxLayout>

namespace {
constexpr int insetAcross = Theme::Space::m;
constexpr int insetUpDown = Theme::Space::sPlus;
constexpr int rowGap = Theme::Space::m;
constexpr int columnGap = Theme::Space::xs;
constexpr qreal radius = Theme::Radius::medium;
const QSize thumbSize(56, 68);
constexpr qreal thumbRadius = Theme::Radius::small;
} // namespace

LinkCard::LinkCard(const ChatCard::Link &link, QWidget *parent)
    : RowButton(parent), m_destination(cardtexts::webDestination(link.url, cardtexts::linkFallback()))
{
    setObjectName(QStringLiteral("linkCard"));
    setOutlineRadius(radius);
    setRaised(true);
    setAccessibleName(accessibleText(link.title));
    setAccessibleDescription(accessibleText(link.host));
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);

    auto *row = new QHBoxLayout(this);
    // The bottom margin adds cardparts::shadowRoom to the usual inset, so the content sits higher
    // than the bottom edge of the widget by that amount.
    row->setContentsMargins(insetAcross, insetUpDown, insetAcross, insetUpDown + cardparts::shadowRoom);
    row->setSpacing(rowGap);

    auto *thumb =
        new CardPhoto(link.imageName, thumbSize, thumbRadius, CardPhoto::Fallback::LinkPlaceholder, this);
    thumb->setObjectName(QStringLiteral("linkThumb"));
    row->addWidget(thumb, 0, Qt::AlignVCenter);

    // Centred beside the picture by stretches, not by alignment: an aligned
    // column would be given one line's height for its wrapped detail.
    auto *column = new QVBoxLayout;
    column->setSpacing(columnGap);
    column->addStretch(1);
    auto *host =
        cardparts::capsLine(link.host, Theme::Text::mono, QFont::Normal, 0.4, Theme::textMuted(), this);
    host->setObjectName(QStringLiteral("linkHost"));
    column->addWidget(host);
    auto *title = cardparts::text(link.title, Theme::Text::callout, QFont::Bold, Theme::text(), this);
    title->setObjectName(QStringLiteral("linkTitle"));
    title->setSingleLine(true);
    column->addWidget(title);
    auto *detail = cardparts::paragraph(link.detail, Theme::Text::label, Theme::textMuted(), 0, 2, this);
    detail->setObjectName(QStringLiteral("linkDetail"));
    column->addWidget(detail);
    column->addStretch(1);
    // Stretch factor 1 gives the text column all spare width, so the thumbnail and the arrow keep
    // their hinted sizes.
    row->addLayout(column, 1);

    row->addWidget(new SymbolView(QStringLiteral("arrow.up.right"), 11, Theme::textFaint(), this), 0,
                   Qt::AlignVCenter);

    // Runs after every child has been created, so the photo, the three texts and the arrow, each a
    // direct child through `this`, are all passed to adopt. A widget added after this loop would
    // not be.
    for (QWidget *child : findChildren<QWidget *>(Qt::FindDirectChildrenOnly))
        adopt(child);
    // The lambda reads the member at click time, not a copy of the address taken now.
    connect(this, &QAbstractButton::clicked, this, [this] { openLink(m_destination); });
}

void LinkCard::paintFace(QPainter &painter)
{
    cardparts::paintRaised(painter, faceRect(), Theme::surface(), radius);
}
