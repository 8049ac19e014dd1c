#pragma once

#include "model/chatmessage.h"
#include "model/proposaldraft.h"
#include "views/chat/workingpill.h"
#include "views/shared/theme.h"

#include <QList>
#include <QPointer>
#include <QWidget>

class ChatCardView;
class ChatEngine;
class PageHost;
class PhotoThumbnails;
class MessagePhotos;
class MessageText;

// One message of the chat. The assistant's, at the left: its cards, then its
// text or, under the newest message while a reply is worked out, the
// working pill. The user's, at the right: the photos, then the text in an
// ink bubble. Texts are plain and selectable. The row keeps no state of its
// own: the list makes it anew when its message changes, and asks it to
// refresh its text while the answer streams and its cards when they change.
class MessageRow : public QWidget
{
    Q_OBJECT
public:
    static constexpr int assistantTextWidth = 560;
    static constexpr int bubbleWidth = 520;

    MessageRow(const ChatMessagePtr &message, ChatEngine &engine, PageHost &host, PhotoThumbnails &thumbnails,
               bool isLast, QWidget *parent = nullptr);

    const ChatMessagePtr &message() const { return m_message; }
    bool isLast() const { return m_isLast; }
    void setIsLast(bool last);
    // Reads the message's text and the engine's working state again.
    void refreshTail();
    // Reads the message's cards again: a card still there keeps its view
    // (which redraws itself when its card changed), so only a new card is
    // made and measured; a card gone loses its view. Whether a view was made.
    bool refreshCards();

    QList<ChatCardView *> cards() const { return m_cards; }
    // The text shown, or null when there is none.
    MessageText *textView() const { return m_text; }
    WorkingPill *workingPill() const { return m_pill; }
    MessagePhotos *photos() const { return m_photos; }

    // Lays the parts out at this width; gives the height they take.
    int arrange(int width);
    // Wraps the paragraphs of a long text that lie between heights `top`
    // and `bottom` of the row laid out at `width` (the list passes what is
    // in or near sight). Gives how much the part above `anchor` grew;
    // `changed` tells whether the row's height moved at all.
    int settleText(int width, int top, int bottom, int anchor, bool &changed);
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;
    // Where the ring of the text's keyboard focus goes, in the row's
    // coordinates: round the bubble, or round the text with room to spare;
    // it reaches past the row, so the list draws it. Empty with no text.
    QRect textOutline() const;
    static constexpr qreal textOutlineRadius = Theme::Radius::small;
    QSize sizeHint() const override;

Q_SIGNALS:
    void editProposalRequested(const ProposalDraft &draft);
    // The row's height at its width may have changed.
    void heightChanged();

protected:
    bool event(QEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    int layoutParts(int width, bool apply) const;
    // The text's height changed at the width it has: measured again, laid out again.
    void textHeightMoved(int width);
    int textHeight(int width) const;
    void applyTheme();

    ChatCardView *makeCard(const ChatCard &card);

    ChatMessagePtr m_message;
    ChatEngine &m_engine;
    PageHost &m_host;
    bool m_isLast;
    bool m_assistant;
    QList<ChatCardView *> m_cards;
    MessagePhotos *m_photos = nullptr;
    MessageText *m_text = nullptr;
    QPointer<WorkingPill> m_pill;
    mutable int m_textHeightWidth = -1;
    mutable qsizetype m_textHeightLength = -1;
    mutable int m_textHeight = 0;
};
