#include "views/chat/activitycard.h"

#include "views/chat/cardparts.h"
#include "views/shared/plaintext.h"
#include "views/shared/symbolview.h"
#include "views/shared/textblock.h"

#include <QHBoxLayout>
#include <QPainter>

namespace {
constexpr int insetAcross = Theme::Space::m;
constexpr int insetUpDown = Theme::Space::xsPlus;
constexpr int gap = Theme::Space::s;
} // namespace

// Builds a fixed-size capsule holding a tick symbol and a single-line muted label in one
// horizontal row, and paints its glass background itself. The accessible name comes from the same
// activity text.
ActivityCard::ActivityCard(const ChatCard::Activity &activity, QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("activityCard"));
    // With a fixed policy the widget keeps its layout's size hint, so the capsule is only as wide
    // as the tick, gap, text and insets.
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(insetAcross, insetUpDown, insetAcross, insetUpDown);
    row->setSpacing(gap);
    row->addWidget(new SymbolView(QStringLiteral("checkmark"), 11, Theme::sageStrong(), this), 0,
                   Qt::AlignVCenter);
    auto *label =
        cardparts::text(activity.text, Theme::Text::label, QFont::DemiBold, Theme::textMuted(), this);
    label->setObjectName(QStringLiteral("activityText"));
    label->setSingleLine(true);
    row->addWidget(label, 0, Qt::AlignVCenter);
    setAccessibleName(accessibleText(activity.text));
}

void ActivityCard::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    const QRectF r(rect());
    // A radius of half the height makes both ends fully round.
    Theme::paintGlass(p, r, r.height() / 2);
}
