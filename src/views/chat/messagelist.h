#pragma once

#include "model/chatmessage.h"
#include "model/proposaldraft.h"
#include "views/shared/theme.h"

#include <QAbstractScrollArea>
#include <QHash>
#include <QList>
#include <QPointer>
#include <QUuid>
#include <QVariantAnimation>
#include <optional>

class ChatEngine;
class MessageRow;
class PageHost;
class PhotoThumbnails;

// The conversation as a lazy column: a row widget is made only for the
// messages in or near the visible area and dropped again once it is far
// away, so a chat of thousands of messages opens as fast as a short one.
// Rows not made yet count with an estimated height, replaced by the real one
// when they are made, and so do the paragraphs of a long answer until they
// come near; what changes height above the visible area moves the scroll
// position with it, so nothing jumps.
//
// The column is at most 760 points wide and centred. After the engine
// reloads, only messages whose stored fields changed are made anew; one
// whose text or cards alone changed keeps its row, and the row keeps the
// cards it already shows, so a card added to a message is the only one
// measured. It scrolls to the end when a message is added or the newest
// message gains a card (animated) or text (at once). It opens at its end, on
// the newest message, as a chat shown again does.
//
// The list is a Tab stop: the arrows and PageUp/PageDown scroll it, Home
// goes to the first message and End to the last.
class MessageList : public QAbstractScrollArea
{
    Q_OBJECT
public:
    static constexpr int columnWidth = 760;
    static constexpr int sideInset = Theme::Space::xlPlus;
    static constexpr int topInset = Theme::Space::lPlus;
    static constexpr int bottomInset = Theme::Space::m;
    static constexpr int spacing = Theme::Space::xl;

    MessageList(ChatEngine &engine, PageHost &host, PhotoThumbnails &thumbnails, QWidget *parent = nullptr);

    // Shown in place of the rows while there are no messages; the list
    // takes it over.
    void setEmptyState(QWidget *widget);

    qsizetype count() const { return m_entries.size(); }
    // The row of a message while it is made, or null.
    MessageRow *rowAt(qsizetype index) const;
    MessageRow *rowFor(const QUuid &id) const;
    // The rows made now, in message order.
    QList<MessageRow *> madeRows() const;
    // Where a message's row starts in the content, and the content's height.
    int offsetOf(qsizetype index) const;
    int contentHeight() const;
    // Scrolls so the end of the column is in sight.
    void scrollToBottom(bool animated);
    bool isAtBottom() const;
    // Counts of rows made (tests and the benchmark see the list stay lazy).
    int rowsMade() const { return m_rowsMade; }

Q_SIGNALS:
    void editProposalRequested(const ProposalDraft &draft);
    // A card action taken from the keyboard left its card with no control
    // to go on to: the keyboard focus belongs in the message box.
    void cardFocusEnded();

protected:
    void resizeEvent(QResizeEvent *event) override;
    void scrollContentsBy(int dx, int dy) override;
    void paintEvent(QPaintEvent *event) override;
    void focusInEvent(QFocusEvent *event) override;
    void focusOutEvent(QFocusEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void showEvent(QShowEvent *event) override;

private:
    // Where the keyboard focus was among a card's controls.
    struct FocusSpot
    {
        QPointer<QWidget> widget;
        QUuid message;
        QString card;
        qsizetype control = -1;
    };

    struct Entry
    {
        ChatMessagePtr message;
        ChatMessage::Row seen; // the fields the row was made from
        int height = 0;        // estimated until the row is made
        MessageRow *row = nullptr;
    };

    void sync();
    void answerStreamed(const QUuid &id);
    void refreshLast();
    void relayout();
    void recomputeOffsets();
    int estimate(const Entry &entry) const;
    int rowWidth() const;
    int rowLeft() const;
    void make(qsizetype index);
    void drop(qsizetype index);
    // Tab goes through the rows in the conversation's order, whenever each was made.
    void orderForTab();
    // Brings a widget of a row that took the keyboard focus into sight.
    void showFocused(QWidget *now);
    std::optional<FocusSpot> focusSpot() const;
    // After the rows were made anew: the focus goes to the control at the
    // same place in the card (the one in its place when the used one is
    // gone, keptplace), or on to the message box when the card has none left.
    void restoreFocus(const FocusSpot &spot);
    void remeasure(qsizetype index);
    void updateRange();
    qsizetype firstAt(int y) const;

    ChatEngine &m_engine;
    PageHost &m_host;
    PhotoThumbnails &m_thumbnails;
    QList<Entry> m_entries;
    QList<int> m_offsets;
    QHash<QUuid, qsizetype> m_index;
    QPointer<QWidget> m_empty;
    int m_measuredWidth = -1;
    bool m_laying = false;
    bool m_synced = false;
    bool m_shownOnce = false;
    int m_rowsMade = 0;
    QVariantAnimation m_scroll;
    int m_scrollFrom = 0;
    QWidget *m_ring = nullptr; // the list's focus ring, over its rows
};
