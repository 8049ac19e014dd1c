#include "views/chat/chatcardview.h"

#include "chat/chatengine.h"
#include "views/chat/activitycard.h"
#include "views/chat/cardparts.h"
#include "views/chat/confirmcard.h"
#include "views/chat/donecard.h"
#include "views/chat/garmentscard.h"
#include "views/chat/linkcard.h"
#include "views/chat/linkopener.h"
#include "views/chat/messagelist.h"
#include "views/chat/problemcard.h"
#include "views/chat/proposalcard.h"
#include "views/chat/proposaltexts.h"
#include "views/chat/resultcard.h"
#include "views/chat/rowbutton.h"
#include "views/chat/searchcard.h"
#include "views/shared/focusrule.h"
#include "views/shared/textblock.h"
#include "views/shell/pagehost.h"

#include <QApplication>
#include <QEvent>
#include <QJsonDocument>

ChatCardView::ChatCardView(const ChatCard &card, const ChatMessagePtr &message, ChatEngine &engine,
                           PageHost &host, QWidget *parent)
    : QWidget(parent), m_card(card), m_message(message), m_engine(engine), m_host(host)
{
    setObjectName(QStringLiteral("chatCard"));
    // No layout: a layout would be asked for its height at the column's
    // whole width, not at the narrower width the card is drawn at.
    QSizePolicy policy = maximumWidth(card.kind())
                             ? QSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred)
                             : QSizePolicy(QSizePolicy::Maximum, QSizePolicy::Preferred);
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
    m_lookups = lookups();
    rebuild();
    connect(&engine, &ChatEngine::messagesChanged, this, &ChatCardView::refresh);
    connect(&host, &PageHost::piecesChanged, this, &ChatCardView::refresh);
}

std::optional<int> ChatCardView::maximumWidth(ChatCard::Kind kind)
{
    switch (kind) {
    case ChatCard::Kind::Activity:
        return std::nullopt;
    case ChatCard::Kind::Proposal:
        return 440;
    case ChatCard::Kind::Link:
    case ChatCard::Kind::Done:
    case ChatCard::Kind::Confirm:
    case ChatCard::Kind::Problem:
        return 520;
    case ChatCard::Kind::Garments:
    case ChatCard::Kind::Search:
        return 560;
    case ChatCard::Kind::Result:
        return 600;
    }
    return std::nullopt;
}

namespace {
constexpr int failureGap = Theme::Space::xsPlus;
} // namespace

QUuid ChatCardView::messageID() const
{
    return m_message ? m_message->id() : QUuid();
}

QList<QWidget *> ChatCardView::controls() const
{
    return focusrule::tabStops(m_body);
}

QString ChatCardView::failure() const
{
    return m_failure && !m_failure->isHidden() ? m_failure->text() : QString();
}

void ChatCardView::showFailure(const QString &text)
{
    if (!m_failure) {
        m_failure = new TextBlock(QString(), Theme::font(Theme::Text::label), Theme::danger(), this);
        m_failure->setObjectName(QStringLiteral("cardFailure"));
        m_failure->setAlert(true);
    }
    m_failure->setText(text);
    m_failure->show();
    m_heights.clear();
    updateGeometry();
    resizeEvent(nullptr);
}

int ChatCardView::contentWidth(int offered) const
{
    if (const std::optional<int> widest = maximumWidth(m_card.kind()))
        return qMin(offered, *widest);
    return m_body ? qMin(offered, m_body->sizeHint().width()) : offered;
}

QSize ChatCardView::sizeHint() const
{
    if (!m_body)
        return QSize(0, 0);
    const int width = maximumWidth(m_card.kind()).value_or(m_body->sizeHint().width());
    return QSize(width, heightForWidth(width));
}

QSize ChatCardView::minimumSizeHint() const
{
    return m_body ? QSize(m_body->minimumSizeHint().width(), 0) : QSize(0, 0);
}

bool ChatCardView::hasHeightForWidth() const
{
    return true;
}

int ChatCardView::heightForWidth(int width) const
{
    if (!m_body)
        return 0;
    for (const auto &[measuredAt, measured] : std::as_const(m_heights))
        if (measuredAt == width)
            return measured;
    const int w = contentWidth(width);
    int height = m_body->hasHeightForWidth() ? m_body->heightForWidth(w) : m_body->sizeHint().height();
    if (m_failure && !m_failure->isHidden())
        height += failureGap + m_failure->heightForWidth(w);
    if (m_heights.size() == m_heights.capacity())
        m_heights.remove(0);
    m_heights.append({width, height});
    return height;
}

void ChatCardView::resizeEvent(QResizeEvent *event)
{
    if (event)
        QWidget::resizeEvent(event);
    if (!m_body)
        return;
    const int w = contentWidth(width());
    int bodyHeight = height();
    if (m_failure && !m_failure->isHidden()) {
        const int lines = m_failure->heightForWidth(w);
        bodyHeight = qMax(0, height() - lines - failureGap);
        m_failure->setGeometry(0, bodyHeight + failureGap, w, lines);
    }
    m_body->setGeometry(0, 0, w, bodyHeight);
}

bool ChatCardView::eventFilter(QObject *watched, QEvent *event)
{
    // The content's own layout changed its mind: so does the card.
    if (watched == m_body && event->type() == QEvent::LayoutRequest) {
        m_heights.clear();
        updateGeometry();
    }
    return QWidget::eventFilter(watched, event);
}

QByteArray ChatCardView::lookups() const
{
    QByteArray key;
    if (const auto *done = m_card.as<ChatCard::Done>()) {
        key = done->garmentID && m_engine.garment(*done->garmentID) ? "found" : "gone";
    } else if (const auto *proposal = m_card.as<ChatCard::Proposal>()) {
        // An added proposal shows its piece as saved: a change to it redraws the card.
        const GarmentPtr saved =
            proposal->addedGarmentID ? m_engine.garment(*proposal->addedGarmentID) : nullptr;
        key = "proposed";
        if (saved) {
            const ProposalDraft shown = proposaltexts::asSaved(proposal->draft, *saved);
            key = "added" +
                  QJsonDocument(shown.toJson().value_or(QJsonObject())).toJson(QJsonDocument::Compact);
        }
    } else if (const auto *garments = m_card.as<ChatCard::Garments>()) {
        // Which of its pieces are still in the closet: a key of the whole
        // closet would cost every such card a pass over it at each change.
        for (const QUuid &id : garments->ids)
            key += id.toRfc4122() + (m_engine.garment(id) ? '+' : '-');
    } else if (const auto *result = m_card.as<ChatCard::Result>()) {
        if (result->result.kind == ResultKind::Palette) {
            // A palette counts the whole closet.
            for (const GarmentPtr &piece : m_host.closetPieces())
                key += piece->id().toRfc4122();
        } else {
            // Which record each id it names finds, if any: the surface holds
            // the records it was handed. A key of the whole closet would cost
            // every such card a pass over it at each change.
            for (const GarmentPtr &piece : resultPieces(*result))
                key += piece->id().toRfc4122() + QByteArray::number(quintptr(piece.get()), 16) + ';';
        }
    }
    return key;
}

QList<GarmentPtr> ChatCardView::resultPieces(const ChatCard::Result &result) const
{
    if (result.result.kind == ResultKind::Palette)
        return m_host.closetPieces();
    QList<GarmentPtr> pieces;
    for (const QUuid &id : result.result.namedPieces())
        if (GarmentPtr piece = m_engine.garment(id))
            pieces.append(std::move(piece));
    return pieces;
}

void ChatCardView::refresh()
{
    ChatCard stored = m_card;
    if (m_message) {
        for (const ChatCard &card : m_message->cards()) {
            if (card.id() == m_card.id() && card.kind() == m_card.kind()) {
                stored = card;
                break;
            }
        }
    }
    const QByteArray now = lookups();
    if (stored == m_card && now == m_lookups) {
        // Pieces may have changed in place (a new name, a new photo).
        update();
        if (m_body)
            m_body->update();
        return;
    }
    m_card = stored;
    m_lookups = now;
    rebuild();
}

void ChatCardView::rebuild()
{
    // The old card may be the one whose button started this (an action's
    // reload): it goes once the click is over.
    std::optional<qsizetype> focused;
    if (m_body) {
        QWidget *focus = QApplication::focusWidget();
        if (focus && m_body->isAncestorOf(focus))
            focused = controls().indexOf(focus);
        m_body->removeEventFilter(this);
        m_body->hide();
        m_body->deleteLater();
    }

    if (m_failure)
        m_failure->hide();
    m_heights.clear();
    QWidget *body = nullptr;
    switch (m_card.kind()) {
    case ChatCard::Kind::Activity:
        body = new ActivityCard(*m_card.as<ChatCard::Activity>(), this);
        break;
    case ChatCard::Kind::Link:
        body = new LinkCard(*m_card.as<ChatCard::Link>(), this);
        break;
    case ChatCard::Kind::Proposal: {
        const auto *proposal = m_card.as<ChatCard::Proposal>();
        auto *card = new ProposalCard(proposal->draft, proposal->addedGarmentID, messageID(), m_engine, this);
        connect(card, &ProposalCard::editRequested, this, &ChatCardView::editProposalRequested);
        connect(card, &ProposalCard::failed, this, &ChatCardView::showFailure);
        body = card;
        break;
    }
    case ChatCard::Kind::Done: {
        auto *card = new DoneCard(*m_card.as<ChatCard::Done>(), messageID(), m_engine, m_host, this);
        connect(card, &DoneCard::failed, this, &ChatCardView::showFailure);
        body = card;
        break;
    }
    case ChatCard::Kind::Garments:
        body = new GarmentsCard(*m_card.as<ChatCard::Garments>(), m_host, this);
        break;
    case ChatCard::Kind::Confirm: {
        auto *card = new ConfirmCard(*m_card.as<ChatCard::Confirm>(), messageID(), m_engine, this);
        connect(card, &ConfirmCard::failed, this, &ChatCardView::showFailure);
        body = card;
        break;
    }
    case ChatCard::Kind::Problem:
        body = new ProblemCard(*m_card.as<ChatCard::Problem>(), this);
        break;
    case ChatCard::Kind::Result: {
        const auto *result = m_card.as<ChatCard::Result>();
        body = new ResultCard(*result, resultPieces(*result), m_host, this);
        break;
    }
    case ChatCard::Kind::Search:
        body = new SearchCard(*m_card.as<ChatCard::Search>(), this);
        break;
    }
    m_body = body;
    // A web address that no browser took is told, not dropped.
    QList<cardparts::RowButton *> links = body->findChildren<cardparts::RowButton *>();
    if (auto *whole = qobject_cast<cardparts::RowButton *>(body))
        links.append(whole);
    for (cardparts::RowButton *link : std::as_const(links))
        connect(link, &cardparts::RowButton::linkNotOpened, this,
                [this] { m_host.showFailure(linkopener::failureText()); });
    body->installEventFilter(this);
    body->setGeometry(0, 0, contentWidth(width()), heightForWidth(width()));
    body->show();
    updateGeometry();
    if (focused) {
        // Keyboard users go on from the same place: the control there now
        // (the next one when the one used is gone), else the card's first
        // control. A card in the chat left with no control at all hands the
        // focus on to the message box, as the list does for a card remade;
        // elsewhere the card itself takes it.
        MessageList *list = nullptr;
        for (QWidget *above = parentWidget(); above && !list; above = above->parentWidget())
            list = qobject_cast<MessageList *>(above);
        if (controls().isEmpty() && list)
            Q_EMIT list->cardFocusEnded();
        else
            focusrule::settle(controls().value(*focused), this);
    }
}
