/*
 * Builds the card for a change the chat made to the closet: a symbol, the change's text on one
 * line, then either an "Undone" caption, or an optional Open link and an Undo button. The look is
 * worked out once, in the initializer, from the card and from whether the engine still holds the
 * piece. Both the layout and paintEvent read it. Open pushes the piece's route through the host's
 * navigator; Undo sends a copy of the card to the engine and passes any failure on through failed.
 */
#include "views/chat/donecard.h"

#include "chat/chatengine.h"
#include "views/chat/cardparts.h"
#include "views/chat/textlinkbutton.h"
#include "views/shared/glassbutton.h"
#include "views/shared/plaintext.h"
#include "views/shared/symbolview.h"
#include "views/shared/textblock.h"
#include "views/shell/navigator.h"
#include "views/shell/pagehost.h"

#include <QHBoxLayout>
#include <QPainter>
#include <QPointer>

namespace {
constexpr int insetAcross = Theme::Space::m;
constexpr int insetUpDown = Theme::Space::sPlus;
constexpr int gap = Theme::Space::sPlus;
constexpr qreal radius = Theme::Radius::control;
constexpr qreal liveBorder = 0.18;
constexpr qreal undoneBorder = 0.06;
} // namespace

DoneCard::DoneCard(const ChatCard::Done &done, const QUuid &message, ChatEngine &engine, PageHost &host,
                   QWidget *parent)
    : QWidget(parent),
      m_look(cardtexts::doneLook(done, done.garmentID && engine.garment(*done.garmentID) != nullptr))
{
    setObjectName(QStringLiteral("doneCard"));
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    setAccessibleName(accessibleText(done.text));

    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(insetAcross, insetUpDown, insetAcross, insetUpDown);
    row->setSpacing(gap);
    // Undone cards turn faint in the symbol, the text and the fill, and get a lighter border.
    auto *symbol =
        new SymbolView(m_look.symbol, 12, m_look.undone ? Theme::textFaint() : Theme::sageDeep(), this);
    symbol->setObjectName(QStringLiteral("doneSymbol"));
    row->addWidget(symbol, 0, Qt::AlignVCenter);

    QFont font = Theme::font(Theme::Text::body, QFont::Bold);
    font.setStrikeOut(m_look.undone);
    auto *text = new TextBlock(done.text, font, m_look.undone ? Theme::textFaint() : Theme::text(), this);
    text->setObjectName(QStringLiteral("doneText"));
    text->setSingleLine(true);
    row->addWidget(text, 1, Qt::AlignVCenter);

    // An undone card returns after the caption, so it offers neither Open nor Undo.
    if (m_look.undone) {
        auto *undone = cardparts::text(QStringLiteral("Undone"), Theme::Text::caption, QFont::DemiBold,
                                       Theme::textFaint(), this);
        undone->setObjectName(QStringLiteral("doneUndone"));
        undone->setSingleLine(true);
        row->addWidget(undone, 0, Qt::AlignVCenter);
        return;
    }
    if (m_look.showsOpen) {
        auto *open = new cardparts::TextLinkButton(QStringLiteral("Open"), Theme::Text::label,
                                                   Theme::sageDeep(), this);
        open->setObjectName(QStringLiteral("doneOpen"));
        open->setAccessibleDescription(accessibleText(done.text));
        const QUuid id = *done.garmentID;
        // A guarded pointer to the host: the click checks it and its navigator before pushing, so
        // Open does nothing once the host is gone or has no navigator.
        QPointer<PageHost> where(&host);
        connect(open, &QAbstractButton::clicked, this, [where, id] {
            if (where && where->navigator())
                where->navigator()->push(Route::garment(id));
        });
        row->addWidget(open, 0, Qt::AlignVCenter);
    }
    auto *undo = new GlassButton(QStringLiteral("Undo"), this);
    undo->setObjectName(QStringLiteral("doneUndo"));
    undo->setSmall(true);
    undo->setAccessibleDescription(accessibleText(done.text));
    // The card as drawn goes to the engine, which rewrites the stored one; the
    // engine's reload may replace this widget, so only a guarded pointer is
    // used after it.
    connect(undo, &QAbstractButton::clicked, this, [this, &engine, card = ChatCard(done), message] {
        QPointer<DoneCard> self(this);
        const ChatEngine::ActionResult result = engine.undo(card, message);
        // failed is emitted only when the engine reports a failure and this card still exists
        // after the call.
        if (self && result.failure)
            Q_EMIT self->failed(*result.failure);
    });
    row->addWidget(undo, 0, Qt::AlignVCenter);
}

void DoneCard::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    const QColor fill = m_look.undone ? Theme::inkTint().color() : Theme::sageTint().color();
    // sageDeep at 0.18 while live and at 0.06 once undone, so an undone card's border fades along
    // with its fill.
    const QColor border = Theme::sageDeep().at(m_look.undone ? undoneBorder : liveBorder);
    cardparts::paintFlat(p, QRectF(rect()), fill, radius, border);
}
