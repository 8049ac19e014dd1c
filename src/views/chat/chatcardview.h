#pragma once

#include "model/chatcard.h"
#include "model/chatmessage.h"
#include "model/garment.h"
#include "model/proposaldraft.h"

#include <QByteArray>
#include <QPointer>
#include <QVarLengthArray>
#include <QWidget>

class ChatEngine;
class PageHost;
class TextBlock;

// One card of a chat message, painted from the theme. Its buttons act
// through the engine (add, undo, remove, keep); opening a piece or a result
// goes through the host's navigator. The message row makes one per card.
//
// The card keeps no state of its own: it draws the card as stored in its
// message, and draws it afresh when the engine's reload changed it or when
// what it looks up (is the piece still in the closet?) changed. Each kind is
// its own widget, the card view's one child ("activityCard", "linkCard",
// "proposalCard", "doneCard", "garmentsCard", "confirmCard", "problemCard",
// "resultCard", "searchCard"). Cards but the activity line take the width
// offered up to their kind's maximum.
class ChatCardView : public QWidget
{
    Q_OBJECT
public:
    ChatCardView(const ChatCard &card, const ChatMessagePtr &message, ChatEngine &engine, PageHost &host,
                 QWidget *parent = nullptr);

    const ChatCard &card() const { return m_card; }
    // The widget of the card's kind.
    QWidget *body() const { return m_body; }
    // The controls the keyboard reaches in the card now, in their order.
    QList<QWidget *> controls() const;
    // The sentence under the card after an action failed; empty otherwise.
    QString failure() const;

    // The widest a card of this kind is drawn; none for the activity line,
    // which is as wide as its text.
    static std::optional<int> maximumWidth(ChatCard::Kind kind);

    // A card asks for its kind's maximum width (the layout gives it what the
    // column has, up to that) and is as tall as its content at the width it
    // gets.
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;
    bool hasHeightForWidth() const override;
    int heightForWidth(int width) const override;

Q_SIGNALS:
    // The proposal card's Edit: the chat page opens its edit sheet.
    void editProposalRequested(const ProposalDraft &draft);

protected:
    void resizeEvent(QResizeEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    // The width the card's content is laid out at, for a width on offer.
    int contentWidth(int offered) const;
    // Reads the card again from the message and redraws when anything shown
    // changed.
    void refresh();
    void rebuild();
    // What the card shows beyond its own fields: the pieces it looks up.
    QByteArray lookups() const;
    // The closet pieces a result card shows: those its ids name, found one
    // by one, or every closet piece for a palette.
    QList<GarmentPtr> resultPieces(const ChatCard::Result &result) const;
    // Shows why an action did not happen, under the card, until the card
    // is drawn afresh.
    void showFailure(const QString &text);
    QUuid messageID() const;

    ChatCard m_card;
    ChatMessagePtr m_message;
    ChatEngine &m_engine;
    PageHost &m_host;
    QPointer<QWidget> m_body;
    TextBlock *m_failure = nullptr;
    QByteArray m_lookups;
    // The heights measured at the last widths asked (a card is asked at its
    // kind's maximum and at the width it gets), until its content changes.
    mutable QVarLengthArray<std::pair<int, int>, 2> m_heights;
};
