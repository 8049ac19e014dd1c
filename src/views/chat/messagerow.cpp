#include "views/chat/messagerow.h"

#include "chat/chatengine.h"
#include "views/chat/chatcardview.h"
#include "views/chat/messagephotos.h"
#include "views/chat/messagetext.h"
#include "views/chat/workingpill.h"
#include "views/shared/theme.h"

#include <QEvent>
#include <QPainter>
#include <QPainterPath>
#include <algorithm>

namespace {

constexpr int assistantGap = Theme::Space::sPlus;
constexpr int userGap = Theme::Space::s;
constexpr int bubblePadAcross = Theme::Space::l;
constexpr int bubblePadUpDown = Theme::Space::m;
constexpr qreal bubbleRadius = Theme::Radius::card;
constexpr qreal bubbleTailRadius = Theme::Radius::tiny;

// The height a part takes at a width.
int heightAt(const QWidget *widget, int width)
{
    if (widget->hasHeightForWidth())
        return qMax(0, widget->heightForWidth(width));
    return widget->sizeHint().height();
}

// The bubble's outline: round corners, the bottom right one tucked in.
QPainterPath bubblePath(const QRectF &r)
{
    QPainterPath path;
    const qreal big = bubbleRadius;
    const qreal small = bubbleTailRadius;
    path.moveTo(r.left() + big, r.top());
    path.lineTo(r.right() - big, r.top());
    path.arcTo(QRectF(r.right() - 2 * big, r.top(), 2 * big, 2 * big), 90, -90);
    path.lineTo(r.right(), r.bottom() - small);
    path.arcTo(QRectF(r.right() - 2 * small, r.bottom() - 2 * small, 2 * small, 2 * small), 0, -90);
    path.lineTo(r.left() + big, r.bottom());
    path.arcTo(QRectF(r.left(), r.bottom() - 2 * big, 2 * big, 2 * big), 270, -90);
    path.lineTo(r.left(), r.top() + big);
    path.arcTo(QRectF(r.left(), r.top(), 2 * big, 2 * big), 180, -90);
    path.closeSubpath();
    return path;
}

} // namespace

MessageRow::MessageRow(const ChatMessagePtr &message, ChatEngine &engine, PageHost &host,
                       PhotoThumbnails &thumbnails, bool isLast, QWidget *parent)
    : QWidget(parent), m_message(message), m_engine(engine), m_host(host), m_isLast(isLast),
      m_assistant(message->isAssistant())
{
    setObjectName(m_assistant ? QStringLiteral("assistantRow") : QStringLiteral("userRow"));
    if (m_assistant) {
        for (const ChatCard &card : message->cards())
            m_cards.append(makeCard(card));
    } else if (!message->imageNames().isEmpty()) {
        m_photos = new MessagePhotos(message->imageNames(), thumbnails, this);
    }
    connect(&Theme::instance(), &Theme::changed, this, &MessageRow::applyTheme);
    refreshTail();
}

ChatCardView *MessageRow::makeCard(const ChatCard &card)
{
    auto *view = new ChatCardView(card, m_message, m_engine, m_host, this);
    connect(view, &ChatCardView::editProposalRequested, this, &MessageRow::editProposalRequested);
    return view;
}

bool MessageRow::refreshCards()
{
    if (!m_assistant)
        return false;
    QList<ChatCardView *> old = m_cards;
    QList<ChatCardView *> views;
    bool made = false;
    for (const ChatCard &card : m_message->cards()) {
        const auto same = std::find_if(old.begin(), old.end(), [&](const ChatCardView *view) {
            return view->card().id() == card.id() && view->card().kind() == card.kind();
        });
        if (same != old.end()) {
            views.append(*same);
            old.erase(same);
            continue;
        }
        ChatCardView *view = makeCard(card);
        // Sized before it shows, so showing asks for no size of its own.
        view->resize(0, 0);
        view->show();
        views.append(view);
        made = true;
    }
    m_cards = views;
    qDeleteAll(old);
    if (testAttribute(Qt::WA_Resized))
        arrange(width());
    return made;
}

void MessageRow::setIsLast(bool last)
{
    if (m_isLast == last)
        return;
    m_isLast = last;
    refreshTail();
}

void MessageRow::refreshTail()
{
    const QString text = m_message->text();
    if (!text.isEmpty()) {
        delete m_pill;
        if (!m_text) {
            m_text = new MessageText(this);
            m_text->setObjectName(QStringLiteral("messageText"));
            // A long answer wraps as it comes into sight; the list says when.
            m_text->setWrapsOnDemand(true);
            connect(m_text, &MessageText::heightChanged, this, [this] {
                textHeightMoved(width());
                Q_EMIT heightChanged();
            });
            m_text->setFont(Theme::font(Theme::Text::callout));
            applyTheme();
            // Sized before it shows, so showing asks for no size of its own;
            // the row gives it its place below.
            m_text->resize(0, 0);
            m_text->show();
        }
        if (m_text->text() != text) {
            m_text->setText(text);
            m_textHeightWidth = -1;
            m_text->setAccessibleName(text);
        }
    } else {
        delete m_text;
        m_text = nullptr;
        const bool working = m_assistant && m_isLast && m_engine.isWorking();
        if (working && !m_pill) {
            m_pill = new WorkingPill(m_engine.liveThought(), m_engine.liveIsReasoning(), this,
                                     m_engine.liveThoughtStart());
            m_pill->resize(0, 0);
            m_pill->show();
        } else if (working) {
            m_pill->setThought(m_engine.liveThought(), m_engine.liveIsReasoning(),
                               m_engine.liveThoughtStart());
        } else {
            delete m_pill;
        }
    }
    // A row not given its width yet is laid out when it gets one; laying a
    // long text out at a made-up width first would be wasted.
    if (testAttribute(Qt::WA_Resized))
        arrange(width());
    update();
    Q_EMIT heightChanged();
}

void MessageRow::applyTheme()
{
    if (!m_text)
        return;
    QPalette palette = m_text->palette();
    const QColor color = m_assistant ? Theme::textSecondary().color() : Theme::paper().color();
    palette.setColor(QPalette::WindowText, color);
    palette.setColor(QPalette::Text, color);
    // A selection is the theme's, on the page and on the ink bubble alike:
    // the accent stands out from both.
    const QPalette theme = Theme::palette(Theme::isDark());
    palette.setColor(QPalette::Highlight, theme.color(QPalette::Highlight));
    palette.setColor(QPalette::HighlightedText, theme.color(QPalette::HighlightedText));
    m_text->setPalette(palette);
}

int MessageRow::layoutParts(int width, bool apply) const
{
    width = qMax(width, 1);
    int y = 0;
    const auto step = [&y](int height, int gap) {
        if (height <= 0)
            return;
        if (y > 0)
            y += gap;
        y += height;
    };
    if (m_assistant) {
        for (ChatCardView *card : m_cards) {
            // A card asks for the width it wants; the column gives it up to its own.
            const int wanted = card->sizeHint().width();
            const int cardWidth = wanted > 0 ? qMin(width, wanted) : width;
            const int height = heightAt(card, cardWidth);
            if (apply)
                card->setGeometry(0, y > 0 ? y + assistantGap : 0, cardWidth, height);
            step(height, assistantGap);
        }
        if (m_text) {
            const int w = m_text->naturalWidth(qMin(width, assistantTextWidth));
            const int height = textHeight(w);
            if (apply)
                m_text->setGeometry(0, y > 0 ? y + assistantGap : 0, w, height);
            step(height, assistantGap);
        } else if (m_pill) {
            const int height = m_pill->heightForWidth(width);
            if (apply)
                m_pill->setGeometry(0, y > 0 ? y + assistantGap : 0, width, height);
            step(height, assistantGap);
        }
        return y;
    }
    if (m_photos) {
        const QSize size = m_photos->sizeHint();
        if (apply)
            m_photos->setGeometry(qMax(0, width - size.width()), 0, qMin(width, size.width()), size.height());
        step(size.height(), userGap);
    }
    if (m_text) {
        const int inner = m_text->naturalWidth(qMin(width, bubbleWidth) - 2 * bubblePadAcross);
        const int height = textHeight(inner);
        const int top = y > 0 ? y + userGap : 0;
        if (apply) {
            m_text->setGeometry(width - bubblePadAcross - inner, top + bubblePadUpDown, inner, height);
        }
        step(height + 2 * bubblePadUpDown, userGap);
    }
    return y;
}

QRect MessageRow::textOutline() const
{
    if (!m_text)
        return {};
    const QRect text = m_text->geometry();
    if (m_assistant)
        return text.adjusted(-Theme::Space::s, -Theme::Space::xs, Theme::Space::s, Theme::Space::xs);
    return text.adjusted(-bubblePadAcross - Theme::Space::xs, -bubblePadUpDown - Theme::Space::xs,
                         bubblePadAcross + Theme::Space::xs, bubblePadUpDown + Theme::Space::xs);
}

int MessageRow::textHeight(int width) const
{
    // Laying a long text out is the costly part of a row; once per text and width.
    if (width != m_textHeightWidth || m_text->text().size() != m_textHeightLength) {
        m_textHeightWidth = width;
        m_textHeightLength = m_text->text().size();
        m_textHeight = m_text->heightForWidth(width);
    }
    return m_textHeight;
}

int MessageRow::arrange(int width)
{
    return layoutParts(width, true);
}

int MessageRow::settleText(int width, int top, int bottom, int anchor, bool &changed)
{
    changed = false;
    if (!m_text)
        return 0;
    // The text is settled where it will stand: a row the list has just
    // measured at a new width, or made while the list is hidden, has not
    // been given that width yet.
    if (width != this->width() || m_text->width() <= 0)
        arrange(width);
    const int y = m_text->y();
    int grew = 0;
    const int above = m_text->settle(top - y, bottom - y, anchor - y, grew);
    if (grew != 0) {
        textHeightMoved(width);
        changed = true;
    }
    return above;
}

void MessageRow::textHeightMoved(int width)
{
    m_textHeightWidth = -1;
    if (testAttribute(Qt::WA_Resized))
        arrange(width);
}

int MessageRow::heightForWidth(int width) const
{
    return layoutParts(width, false);
}

QSize MessageRow::sizeHint() const
{
    return QSize(assistantTextWidth, heightForWidth(qMax(width(), assistantTextWidth)));
}

bool MessageRow::event(QEvent *event)
{
    // A card drawn afresh in place (its piece gone from the closet, a line
    // saying why an action failed) may be taller or shorter than before: the
    // row lays its parts out again and tells the list, or the card would be
    // squeezed into its old height.
    if (event->type() == QEvent::LayoutRequest && testAttribute(Qt::WA_Resized)) {
        arrange(width());
        Q_EMIT heightChanged();
    }
    return QWidget::event(event);
}

void MessageRow::resizeEvent(QResizeEvent *)
{
    arrange(width());
}

void MessageRow::paintEvent(QPaintEvent *)
{
    if (m_assistant || !m_text)
        return;
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QRect text = m_text->geometry();
    const QRectF bubble =
        QRectF(text).adjusted(-bubblePadAcross, -bubblePadUpDown, bubblePadAcross, bubblePadUpDown);
    p.fillPath(bubblePath(bubble), Theme::ink().color());
}
