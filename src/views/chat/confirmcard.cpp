/*
 * Builds the card for a removal awaiting the user's answer: a row with a symbol and the title, a
 * muted detail paragraph, then either the recorded answer or a Remove and a Keep button. Both
 * buttons call one shared lambda, which hands a copy of the card and the id of its message to the
 * engine's resolveRemoval and passes any failure on through failed. The card paints itself as a
 * flat peach panel with a line around it.
 */
#include "views/chat/confirmcard.h"

#include "chat/chatengine.h"
#include "views/chat/cardparts.h"
#include "views/chat/cardtexts.h"
#include "views/shared/glassbutton.h"
#include "views/shared/plaintext.h"
#include "views/shared/symbolview.h"
#include "views/shared/textblock.h"

#include <QHBoxLayout>
#include <QPainter>
#include <QPointer>
#include <QVBoxLayout>

namespace {
constexpr int inset = Theme::Space::mPlus;
constexpr int gap = Theme::Space::sPlus;
constexpr int buttonGap = Theme::Space::s;
constexpr qreal radius = Theme::Radius::control;
constexpr qreal detailLineSpacing = Theme::Space::xxs;
constexpr int titleLines = 3;
} // namespace

ConfirmCard::ConfirmCard(const ChatCard::Confirm &confirm, const QUuid &message, ChatEngine &engine,
                         QWidget *parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("confirmCard"));
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    setAccessibleName(accessibleText(confirm.title));

    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(inset, inset, inset, inset);
    column->setSpacing(gap);

    auto *head = new QHBoxLayout;
    head->setSpacing(gap);
    // The symbol depends on confirm.resolved, so an answered card looks different from one still
    // waiting.
    auto *symbol = new SymbolView(cardtexts::confirmSymbol(confirm.resolved), 13, Theme::peachStrong(), this);
    symbol->setObjectName(QStringLiteral("confirmSymbol"));
    head->addWidget(symbol, 0, Qt::AlignVCenter);
    auto *title = cardparts::text(confirm.title, Theme::Text::body, QFont::Bold, Theme::text(), this);
    title->setObjectName(QStringLiteral("confirmTitle"));
    // It names the piece: a long name ends in an ellipsis (the whole title
    // is the card's accessible name).
    title->setMaximumLines(titleLines);
    head->addWidget(title, 1, Qt::AlignVCenter);
    column->addLayout(head);

    auto *detail = cardparts::paragraph(confirm.detail, Theme::Text::body, Theme::textMuted(),
                                        detailLineSpacing, 0, this);
    detail->setObjectName(QStringLiteral("confirmDetail"));
    column->addWidget(detail);

    // An answered card shows only its answer line and returns before any button exists, so it
    // cannot be answered a second time.
    if (confirm.resolved) {
        auto *answer = cardparts::text(cardtexts::confirmAnswer(confirm.resolved), Theme::Text::label,
                                       QFont::Bold, Theme::textSecondary(), this);
        answer->setObjectName(QStringLiteral("confirmAnswer"));
        answer->setSingleLine(true);
        column->addWidget(answer);
        return;
    }
    auto *buttons = new QHBoxLayout;
    buttons->setSpacing(buttonGap);
    auto *remove = new GlassButton(QStringLiteral("Remove it"), this);
    remove->setObjectName(QStringLiteral("confirmRemove"));
    remove->setDestructive(true);
    // Both buttons carry the title as their description, so assistive tools say which piece each
    // one acts on.
    remove->setAccessibleDescription(accessibleText(confirm.title));
    auto *keep = new GlassButton(QStringLiteral("Keep it"), this);
    keep->setObjectName(QStringLiteral("confirmKeep"));
    keep->setAccessibleDescription(accessibleText(confirm.title));
    // The engine's reload may replace this widget: only a guarded pointer is
    // used after the call.
    const ChatCard card(confirm);
    const auto answer = [this, &engine, card, message](bool removeIt) {
        QPointer<ConfirmCard> self(this);
        const ChatEngine::ActionResult result = engine.resolveRemoval(card, removeIt, message);
        if (self && result.failure)
            Q_EMIT self->failed(*result.failure);
    };
    // true asks the engine to remove the piece; Keep passes false.
    connect(remove, &QAbstractButton::clicked, this, [answer] { answer(true); });
    connect(keep, &QAbstractButton::clicked, this, [answer] { answer(false); });
    buttons->addWidget(remove);
    buttons->addWidget(keep);
    // The stretch keeps both buttons at their natural width on the left.
    buttons->addStretch(1);
    column->addLayout(buttons);
}

void ConfirmCard::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    // The bounds are the whole widget; its margins keep the contents inside the rounded outline.
    cardparts::paintFlat(p, QRectF(rect()), Theme::peachWash(), radius, Theme::peachLine());
}
