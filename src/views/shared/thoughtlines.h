#pragma once

#include "views/shared/theme.h"
#include "views/shared/thoughtlinesfeed.h"

#include <QTimer>
#include <QVariantAnimation>
#include <QWidget>

// Text a language model is still streaming, shown as a short column of
// monospaced lines that move up one at a time: the newest line sits on the
// bottom row at full strength, older ones fade as they rise. The caller hands
// in the whole text received so far, again and again as it grows.
//
// The reveal runs while the widget is on screen, on Clock::current(): its
// own timer calls tick(); tests with a ManualClock call it themselves.
// The column's height is fixed, so incoming lines never move the layout.
class ThoughtLines : public QWidget
{
    Q_OBJECT
public:
    static constexpr qreal rowSpacing = Theme::Space::xs;
    static constexpr qreal rowHeightFactor = 1.5;
    static constexpr int enterMs = 280;
    static constexpr int leaveMs = 80;

    ThoughtLines(const QString &text, int rows, qreal fontSize, int maxChars, QWidget *parent = nullptr,
                 qsizetype start = 0);

    // Queues the newly complete lines of the grown text; a text that does
    // not continue the last one starts afresh. A long stream may be handed
    // in by its end alone, `start` code units into the whole
    // (ThoughtLinesFeed::absorb).
    void setText(const QString &text, qsizetype start = 0);
    QString text() const { return m_feed.lastText(); }

    // Runs the reveal passes due by now and re-arms the timer.
    void tick();

    const ThoughtLinesFeed &feed() const { return m_feed; }
    // The lines on screen, oldest first.
    QStringList shownLines() const;

    // rows × fontSize × 1.5 plus the gaps between rows.
    qreal columnHeight() const;
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;

private:
    void arm();

    ThoughtLinesFeed m_feed;
    QTimer m_timer;
    QVariantAnimation m_enter;
    QVariantAnimation m_leave;
    // Lines that left the top with the last reveal, fading out where they were.
    QList<ThoughtLinesFeed::Line> m_leaving;
};
