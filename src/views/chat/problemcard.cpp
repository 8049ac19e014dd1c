/*
 * Builds a card for a turn's problem: a link badge symbol at the top left, then a bold title over
 * a muted, spaced paragraph of detail, painted on a flat peach surface with a peach edge. It takes
 * its accessible name from the title and keeps no state after construction.
 */
#include "views/chat/problemcard.h"

#include "views/chat/cardparts.h"
#include "views/shared/plaintext.h"
#include "views/shared/symbolview.h"
#include "views/shared/textblock.h"

#include <QHBoxLayout>
#include <QPainter>
#include <QVBoxLayout>

namespace {
constexpr int inset = Theme::Space::mPlus;
constexpr int gap = Theme::Space::sPlus;
constexpr int columnGap = Theme::Space::xs;
constexpr qreal radius = Theme::Radius::control;
constexpr qreal detailLineSpacing = Theme::Space::xxs;
} // namespace

ProblemCard::ProblemCard(const ChatCard::Problem &problem, QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("problemCard"));
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    setAccessibleName(accessibleText(problem.title));

    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(inset, inset, inset, inset);
    row->setSpacing(gap);
    // Aligned to the top, so the symbol stays beside the title when the detail wraps to several
    // lines.
    row->addWidget(new SymbolView(QStringLiteral("link.badge.plus"), 13, Theme::peachStrong(), this), 0,
                   Qt::AlignTop);
    auto *column = new QVBoxLayout;
    column->setSpacing(columnGap);
    auto *title = cardparts::text(problem.title, Theme::Text::body, QFont::Bold, Theme::text(), this);
    title->setObjectName(QStringLiteral("problemTitle"));
    column->addWidget(title);
    auto *detail = cardparts::paragraph(problem.detail, Theme::Text::body, Theme::textMuted(),
                                        detailLineSpacing, 0, this);
    detail->setObjectName(QStringLiteral("problemDetail"));
    column->addWidget(detail);
    // Stretch 1 gives the text column all the width the symbol leaves.
    row->addLayout(column, 1);
}

void ProblemCard::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    cardparts::paintFlat(p, QRectF(rect()), Theme::peachWash(), radius, Theme::peachLine());
}
