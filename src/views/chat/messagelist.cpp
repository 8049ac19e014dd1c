#include "views/chat/messagelist.h"

#include "chat/chatengine.h"
#include "views/chat/chatcardview.h"
#include "views/chat/messagerow.h"
#include "views/chat/messagetext.h"
#include "views/shared/accessibleregistry.h"
#include "views/shared/focusring.h"
#include "views/shared/focusrule.h"
#include "views/shared/keptplace.h"
#include "views/shared/taborder.h"
#include "views/shared/theme.h"

#include <QApplication>
#include <QKeyEvent>
#include <QPainter>
#include <QResizeEvent>
#include <QScrollBar>
#include <algorithm>
#include <utility>

namespace {

// Rough sizes for rows not made yet; the real height replaces them.
constexpr int estimatedCardHeight = 120;
constexpr int estimatedCardBytes = 400;
constexpr qreal estimatedCharWidth = 7.2;
constexpr int estimatedLineHeight = 20;
constexpr int userPhotoHeight = 112 + 8;
constexpr int bubblePadding = Theme::Space::xl;

int estimatedLines(const QString &text, int width)
{
    if (text.isEmpty())
        return 0;
    const int perLine = qMax(1, int(width / estimatedCharWidth));
    int lines = 0;
    qsizetype start = 0;
    while (start <= text.size()) {
        qsizetype end = text.indexOf(QLatin1Char('\n'), start);
        if (end < 0)
            end = text.size();
        lines += qMax<int>(1, int((end - start + perLine - 1) / perLine));
        start = end + 1;
    }
    return lines;
}

// The list's own focus ring, drawn over the rows and the empty state: they
// cover the viewport, so a ring painted there would be hidden.
class ListRing : public QWidget
{
public:
    explicit ListRing(QWidget *list) : QWidget(list)
    {
        setObjectName(QStringLiteral("chatListFocusRing"));
        setAttribute(Qt::WA_TransparentForMouseEvents);
        hide();
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        if (!focusring::shows(parentWidget()))
            return;
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        Theme::paintFocusRing(p, QRectF(rect()), Theme::Radius::small);
    }
};

} // namespace

MessageList::MessageList(ChatEngine &engine, PageHost &host, PhotoThumbnails &thumbnails, QWidget *parent)
    : QAbstractScrollArea(parent), m_engine(engine), m_host(host), m_thumbnails(thumbnails)
{
    // Assistive technology hears the conversation as a list of messages (Qt
    // reads a scroll area as a plain pane).
    accessibleregistry::addRole<MessageList, QAccessible::List>();
    setObjectName(QStringLiteral("chatMessageList"));
    m_ring = new ListRing(this);
    setAccessibleName(QStringLiteral("Messages"));
    setFrameShape(QFrame::NoFrame);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    verticalScrollBar()->setSingleStep(40);
    // The list fills its viewport itself (paintEvent), so the page under it
    // is not painted first.
    viewport()->setAutoFillBackground(false);
    viewport()->setAttribute(Qt::WA_OpaquePaintEvent);

    m_scroll.setStartValue(0.0);
    m_scroll.setEndValue(1.0);
    connect(&m_scroll, &QVariantAnimation::valueChanged, this, [this](const QVariant &value) {
        QScrollBar *bar = verticalScrollBar();
        const qreal t = value.toReal();
        bar->setValue(m_scrollFrom + qRound((bar->maximum() - m_scrollFrom) * t));
    });

    connect(&engine, &ChatEngine::messagesChanged, this, &MessageList::sync);
    connect(&engine, &ChatEngine::answerStreamed, this, &MessageList::answerStreamed);
    connect(&engine, &ChatEngine::isWorkingChanged, this, &MessageList::refreshLast);
    connect(&engine, &ChatEngine::liveThoughtChanged, this, &MessageList::refreshLast);
    connect(&engine, &ChatEngine::liveIsReasoningChanged, this, &MessageList::refreshLast);
    connect(&Theme::instance(), &Theme::changed, viewport(), qOverload<>(&QWidget::update));
    focusring::watch();
    connect(qApp, &QApplication::focusChanged, this, [this](QWidget *old, QWidget *now) {
        // A message's text gains or loses the ring the list draws round it.
        if (qobject_cast<MessageText *>(old) || qobject_cast<MessageText *>(now))
            viewport()->update();
        showFocused(now);
    });

    sync();
    // Opening on a stored chat shows its end once it is shown (showEvent);
    // the later changes scroll as they come.
    m_synced = true;
}

void MessageList::setEmptyState(QWidget *widget)
{
    m_empty = widget;
    widget->setParent(viewport());
    widget->setVisible(m_entries.isEmpty());
    relayout();
}

MessageRow *MessageList::rowAt(qsizetype index) const
{
    return index >= 0 && index < m_entries.size() ? m_entries.at(index).row : nullptr;
}

MessageRow *MessageList::rowFor(const QUuid &id) const
{
    return rowAt(m_index.value(id, -1));
}

QList<MessageRow *> MessageList::madeRows() const
{
    QList<MessageRow *> rows;
    for (const Entry &entry : m_entries) {
        if (entry.row)
            rows.append(entry.row);
    }
    return rows;
}

int MessageList::offsetOf(qsizetype index) const
{
    return index >= 0 && index < m_offsets.size() ? m_offsets.at(index) : 0;
}

int MessageList::contentHeight() const
{
    if (m_entries.isEmpty())
        return m_empty ? m_empty->heightForWidth(width()) : 0;
    return m_offsets.last() + m_entries.last().height + bottomInset + 1;
}

// The column is centred across the whole list, scroll bar included, as the
// message box under it is, so it does not move when the bar comes or goes;
// the side insets are wider than the bar.
int MessageList::rowWidth() const
{
    return qMax(1, qMin(columnWidth, width() - 2 * sideInset));
}

int MessageList::rowLeft() const
{
    return (width() - rowWidth()) / 2;
}

int MessageList::estimate(const Entry &entry) const
{
    const ChatMessage &message = *entry.message;
    const int width = rowWidth();
    if (message.isAssistant()) {
        const QByteArray &cards = message.row().cardsData;
        const int cardCount = cards.size() > 2 ? qMax(1, int(cards.size() / estimatedCardBytes)) : 0;
        const int lines = estimatedLines(message.text(), qMin(width, MessageRow::assistantTextWidth));
        return cardCount * (estimatedCardHeight + 10) + lines * estimatedLineHeight;
    }
    int height = message.imageNames().isEmpty() ? 0 : userPhotoHeight;
    const int lines = estimatedLines(message.text(), qMin(width, MessageRow::bubbleWidth) - 32);
    if (lines > 0)
        height += lines * estimatedLineHeight + bubblePadding;
    return height;
}

void MessageList::recomputeOffsets()
{
    m_offsets.resize(m_entries.size());
    int y = topInset;
    for (qsizetype i = 0; i < m_entries.size(); ++i) {
        m_offsets[i] = y;
        y += m_entries.at(i).height + spacing;
    }
}

void MessageList::updateRange()
{
    QScrollBar *bar = verticalScrollBar();
    const int viewHeight = viewport()->height();
    bar->setPageStep(viewHeight);
    bar->setRange(0, qMax(0, contentHeight() - viewHeight));
}

qsizetype MessageList::firstAt(int y) const
{
    // The last row starting at or above y.
    const auto it = std::upper_bound(m_offsets.cbegin(), m_offsets.cend(), y);
    return qMax<qsizetype>(0, (it - m_offsets.cbegin()) - 1);
}

void MessageList::make(qsizetype index)
{
    Entry &entry = m_entries[index];
    if (entry.row)
        return;
    auto *row = new MessageRow(entry.message, m_engine, m_host, m_thumbnails, index == m_entries.size() - 1,
                               viewport());
    ++m_rowsMade;
    entry.row = row;
    const QUuid id = entry.message->id();
    connect(row, &MessageRow::editProposalRequested, this, &MessageList::editProposalRequested);
    connect(row, &MessageRow::heightChanged, this, [this, id] {
        const qsizetype at = m_index.value(id, -1);
        if (at >= 0 && !m_laying)
            remeasure(at);
    });
    entry.height = row->heightForWidth(rowWidth());
    // Placed before it shows, so showing asks for no size of its own.
    row->setGeometry(rowLeft(), offsetOf(index) - verticalScrollBar()->value(), rowWidth(), entry.height);
    row->show();
}

void MessageList::orderForTab()
{
    // Rows are made as the list scrolls, so the window's focus chain holds
    // them in the order they were made. Their controls are put back in the
    // conversation's order, where the rows sit.
    taborder::refollow(this);
}

void MessageList::showFocused(QWidget *now)
{
    // What a click focuses is under the pointer: moving the list would put
    // the press, and the selection it starts, on other text.
    if (!now || now == viewport() || !viewport()->isAncestorOf(now) || focusring::byPointer())
        return;
    const QRect shown(now->mapTo(viewport(), QPoint(0, 0)), now->size());
    const int margin = 24;
    const int height = viewport()->height();
    QScrollBar *bar = verticalScrollBar();
    if (shown.top() < 0)
        bar->setValue(bar->value() + shown.top() - margin);
    else if (shown.bottom() > height)
        bar->setValue(bar->value() + qMin(shown.bottom() - height + margin, shown.top() - margin));
}

void MessageList::drop(qsizetype index)
{
    // Out of the list before it goes: a focused control that goes moves the
    // focus on, which walks the rows.
    delete std::exchange(m_entries[index].row, nullptr);
}

void MessageList::remeasure(qsizetype index)
{
    Entry &entry = m_entries[index];
    const int height = entry.row ? entry.row->heightForWidth(rowWidth()) : estimate(entry);
    if (height == entry.height)
        return;
    const int delta = height - entry.height;
    // The newest row growing under a list that shows its end (the working
    // pill's thought panel) keeps the end in sight.
    const bool followEnd = index == m_entries.size() - 1 && isAtBottom() && m_synced;
    entry.height = height;
    recomputeOffsets();
    updateRange();
    // A row above the visible area grows or shrinks without moving what is seen.
    QScrollBar *bar = verticalScrollBar();
    if (m_offsets.at(index) + qMax(height - delta, 0) <= bar->value() && bar->value() > 0) {
        m_laying = true;
        bar->setValue(bar->value() + delta);
        m_laying = false;
    }
    relayout();
    if (followEnd)
        scrollToBottom(false);
}

void MessageList::relayout()
{
    if (m_laying)
        return;
    m_laying = true;
    QScrollBar *bar = verticalScrollBar();
    const int width = rowWidth();
    if (width != m_measuredWidth) {
        m_measuredWidth = width;
        for (Entry &entry : m_entries)
            entry.height = entry.row ? entry.row->heightForWidth(width) : estimate(entry);
    }

    const int viewHeight = qMax(1, viewport()->height());
    bool made = false;
    for (int pass = 0; pass < 4; ++pass) {
        recomputeOffsets();
        updateRange();
        int value = bar->value();
        bool changed = false;
        const int low = value - viewHeight / 2;
        // How much the rows handled so far in this pass grew: the offsets
        // worked out before it are that much off for the rows after them.
        int shift = 0;
        for (qsizetype i = m_entries.isEmpty() ? 0 : firstAt(low); i < m_entries.size(); ++i) {
            const int top = m_offsets.at(i) + shift;
            if (top > value + viewHeight + viewHeight / 2)
                break;
            Entry &entry = m_entries[i];
            const int before = entry.height;
            if (!entry.row) {
                make(i);
                made = true;
                if (entry.height != before && top < value)
                    value += entry.height - before;
            }
            // A long text wraps what is in or near sight; what it grows
            // above the top of the view moves the view with it.
            bool grew = false;
            const int above =
                entry.row->settleText(width, value - viewHeight / 2 - top,
                                      value + viewHeight + viewHeight / 2 - top, value - top, grew);
            if (grew) {
                entry.height = entry.row->heightForWidth(width);
                value += above;
            }
            if (grew || entry.height != before)
                changed = true;
            shift += entry.height - before;
        }
        if (!changed)
            break;
        recomputeOffsets();
        updateRange();
        bar->setValue(value);
    }

    // Rows far from the visible area are let go; they are made again on return.
    const int value = bar->value();
    const int keepLow = value - 3 * viewHeight;
    const int keepHigh = value + 4 * viewHeight;
    const int left = rowLeft();
    for (qsizetype i = 0; i < m_entries.size(); ++i) {
        Entry &entry = m_entries[i];
        if (!entry.row)
            continue;
        const int top = m_offsets.at(i);
        if (top + entry.height < keepLow || top > keepHigh) {
            drop(i);
            continue;
        }
        entry.row->setGeometry(left, top - value, width, entry.height);
    }
    if (made)
        orderForTab();

    if (m_empty) {
        m_empty->setVisible(m_entries.isEmpty());
        if (m_entries.isEmpty()) {
            const int emptyWidth = QWidget::width();
            const int height = qMax(m_empty->heightForWidth(emptyWidth), viewport()->height());
            m_empty->setGeometry(0, -value, emptyWidth, qMax(height, m_empty->minimumSizeHint().height()));
        }
    }
    m_laying = false;
}

std::optional<MessageList::FocusSpot> MessageList::focusSpot() const
{
    // The window's focus widget: a popup over the card (its palette) may hold
    // the application's focus for the moment.
    QWidget *focus = window()->focusWidget();
    if (!focus || !viewport()->isAncestorOf(focus))
        return std::nullopt;
    for (const Entry &entry : m_entries) {
        if (!entry.row || !entry.row->isAncestorOf(focus))
            continue;
        for (ChatCardView *card : entry.row->cards()) {
            if (card->isAncestorOf(focus))
                return FocusSpot{focus, entry.message->id(), card->card().id(),
                                 card->controls().indexOf(focus)};
        }
    }
    return std::nullopt;
}

void MessageList::restoreFocus(const FocusSpot &spot)
{
    // The control is still there: its row was kept.
    if (spot.widget)
        return;
    if (MessageRow *row = rowFor(spot.message)) {
        for (ChatCardView *card : row->cards()) {
            if (card->card().id() != spot.card)
                continue;
            const QList<QWidget *> controls = card->controls();
            if (QWidget *control = controls.value(keptplace::after(controls.size(), spot.control))) {
                focusrule::settle(control, card);
                return;
            }
        }
    }
    Q_EMIT cardFocusEnded();
}

void MessageList::sync()
{
    // A card action remakes its message's row; the keyboard focus stays in it.
    const std::optional<FocusSpot> focused = focusSpot();
    const QList<ChatMessagePtr> messages = m_engine.messages();
    const qsizetype before = m_entries.size();
    const std::optional<ChatMessage::Row> lastBefore =
        m_entries.isEmpty() ? std::nullopt : std::optional(m_entries.last().seen);

    QHash<QUuid, qsizetype> oldIndex = m_index;
    QList<Entry> old = std::move(m_entries);
    m_entries.clear();
    m_entries.reserve(messages.size());
    m_index.clear();
    QList<qsizetype> retexted;
    QList<qsizetype> recarded;
    for (const ChatMessagePtr &message : messages) {
        Entry entry;
        const qsizetype at = oldIndex.value(message->id(), -1);
        if (at >= 0) {
            Entry &previous = old[at];
            const ChatMessage::Row &now = message->row();
            ChatMessage::Row withTextAndCards = previous.seen;
            withTextAndCards.text = now.text;
            withTextAndCards.cardsData = now.cardsData;
            if (previous.message == message && previous.seen == now) {
                entry = previous;
                previous.row = nullptr;
            } else if (previous.message == message && previous.row && withTextAndCards == now) {
                // Only the text moved on (the end of a streamed answer) or
                // the cards changed (a tool's card, a card's action): the row
                // takes them and keeps what it has laid out, so only what is
                // new is measured.
                entry = previous;
                if (now.text != previous.seen.text)
                    retexted.append(m_entries.size());
                if (now.cardsData != previous.seen.cardsData)
                    recarded.append(m_entries.size());
                entry.seen = now;
                previous.row = nullptr;
            }
        }
        if (!entry.message) {
            entry.message = message;
            entry.seen = message->row();
            entry.height = estimate(entry);
        }
        m_index.insert(message->id(), m_entries.size());
        m_entries.append(entry);
    }
    for (Entry &entry : old)
        delete entry.row;
    for (qsizetype i = 0; i < m_entries.size(); ++i) {
        if (m_entries.at(i).row)
            m_entries.at(i).row->setIsLast(i == m_entries.size() - 1);
    }
    m_laying = true;
    bool cardsMade = false;
    for (const qsizetype i : std::as_const(recarded))
        cardsMade = m_entries[i].row->refreshCards() || cardsMade;
    for (const qsizetype i : std::as_const(retexted))
        m_entries[i].row->refreshTail();
    for (const qsizetype i : retexted + recarded) {
        Entry &entry = m_entries[i];
        entry.height = entry.row->heightForWidth(rowWidth());
    }
    m_laying = false;
    relayout();
    if (cardsMade)
        orderForTab();
    if (focused)
        restoreFocus(*focused);

    if (!m_synced || (before == 0 && m_entries.isEmpty()))
        return;
    if (m_entries.size() != before) {
        scrollToBottom(true);
    } else if (lastBefore && !m_entries.isEmpty()) {
        const ChatMessage::Row &now = m_entries.last().seen;
        if (now.id == lastBefore->id && now.cardsData != lastBefore->cardsData)
            scrollToBottom(true);
        else if (now.id == lastBefore->id && now.text != lastBefore->text)
            scrollToBottom(false);
    }
}

void MessageList::answerStreamed(const QUuid &id)
{
    const qsizetype index = m_index.value(id, -1);
    if (index < 0)
        return;
    Entry &entry = m_entries[index];
    entry.seen.text = entry.message->text();
    if (entry.row)
        entry.row->refreshTail();
    remeasure(index);
    if (index == m_entries.size() - 1)
        scrollToBottom(false);
}

void MessageList::refreshLast()
{
    if (m_entries.isEmpty())
        return;
    if (MessageRow *row = m_entries.last().row)
        row->refreshTail();
    remeasure(m_entries.size() - 1);
}

void MessageList::scrollToBottom(bool animated)
{
    QScrollBar *bar = verticalScrollBar();
    m_scroll.stop();
    if (!animated || Theme::reducedMotion() || !isVisible()) {
        // The rows near the end are made (and measured) on the way there.
        for (int pass = 0; pass < 4 && bar->value() != bar->maximum(); ++pass)
            bar->setValue(bar->maximum());
        return;
    }
    m_scrollFrom = bar->value();
    const Theme::Motion motion = Theme::motion();
    m_scroll.setDuration(motion.durationMs * 2);
    m_scroll.setEasingCurve(QEasingCurve::OutCubic);
    m_scroll.start();
}

bool MessageList::isAtBottom() const
{
    return verticalScrollBar()->value() >= verticalScrollBar()->maximum();
}

void MessageList::resizeEvent(QResizeEvent *event)
{
    // A list that shows its end keeps it in sight when the foot under it
    // grows (the photo strip, more lines, a long error) or the window narrows.
    const bool keepEnd = m_synced && isVisible() && !m_entries.isEmpty() && isAtBottom();
    QAbstractScrollArea::resizeEvent(event);
    m_ring->setGeometry(rect());
    relayout();
    if (keepEnd && !isAtBottom())
        scrollToBottom(false);
}

void MessageList::focusInEvent(QFocusEvent *event)
{
    // The list is a stop of its own: the keys scroll the conversation.
    m_ring->setGeometry(rect());
    m_ring->raise();
    m_ring->show();
    QAbstractScrollArea::focusInEvent(event);
}

void MessageList::focusOutEvent(QFocusEvent *event)
{
    m_ring->hide();
    QAbstractScrollArea::focusOutEvent(event);
}

void MessageList::keyPressEvent(QKeyEvent *event)
{
    // Home and End (with or without Ctrl) go to the first and the last
    // message; the rows on the way are made (and measured) as they are
    // reached, as at the end.
    const bool home = event->key() == Qt::Key_Home;
    if ((home || event->key() == Qt::Key_End) && !(event->modifiers() & ~Qt::ControlModifier)) {
        if (home) {
            m_scroll.stop();
            QScrollBar *bar = verticalScrollBar();
            for (int pass = 0; pass < 4 && bar->value() != bar->minimum(); ++pass)
                bar->setValue(bar->minimum());
        } else {
            scrollToBottom(false);
        }
        event->accept();
        return;
    }
    QAbstractScrollArea::keyPressEvent(event);
}

void MessageList::showEvent(QShowEvent *event)
{
    QAbstractScrollArea::showEvent(event);
    // Laid out now: a chat opens on its newest message.
    if (!std::exchange(m_shownOnce, true) && !m_entries.isEmpty())
        scrollToBottom(false);
}

void MessageList::scrollContentsBy(int, int)
{
    relayout();
}

void MessageList::paintEvent(QPaintEvent *)
{
    QPainter p(viewport());
    p.fillRect(viewport()->rect(), Theme::background().color());
    // A message's text shows the keyboard's focus as a ring round it (round
    // its bubble), drawn here under the rows: it reaches past the row.
    auto *text = qobject_cast<MessageText *>(QApplication::focusWidget());
    auto *row = text ? qobject_cast<MessageRow *>(text->parentWidget()) : nullptr;
    if (row && row->parentWidget() == viewport() && focusring::shows(text)) {
        p.setRenderHint(QPainter::Antialiasing);
        Theme::paintFocusRing(p, QRectF(row->textOutline().translated(row->pos())),
                              MessageRow::textOutlineRadius);
    }
}
