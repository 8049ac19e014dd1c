#include "views/chat/resultcard.h"

#include "views/chat/cardparts.h"
#include "views/chat/cardtexts.h"
#include "views/shared/textblock.h"
#include "views/shell/pagehost.h"

#include <QPainter>
#include <QVBoxLayout>

namespace {
constexpr int inset = 18;
constexpr qreal radius = 28;
} // namespace

ResultCard::ResultCard(const ChatCard::Result &result, PageHost &, QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("resultCard"));
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    setAccessibleName(result.result.title);
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(inset, inset, inset, inset + cardparts::shadowRoom);
    column->addWidget(cardparts::text(result.result.title, 15, QFont::Bold, Theme::text(), this));
    column->addWidget(cardparts::paragraph(result.result.note, 12.5, Theme::textMuted(), 2, 0, this));
}

void ResultCard::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    cardparts::paintRaised(p, cardparts::surfaceRect(*this), Theme::background(), radius);
}
