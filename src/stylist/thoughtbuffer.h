#pragma once

#include <QObject>
#include <QString>
#include <QTimer>
#include <functional>

// Gathers the streamed pieces of one generation on the GUI thread and hands
// the whole text gathered so far, with its reasoning flag, to `publish` at
// most once every 0.16 s, however fast the pieces come. The first piece after
// a quiet spell is published 0.16 s after it arrived; the last pieces are
// always published. A switch between reasoning and answer text starts the
// text afresh.
//
// The buffer belongs to one generation. end() closes it: a waiting flush is
// dropped and later pieces are ignored, so text from a finished generation
// never reappears after its owner cleared the live text. A buffer destroyed
// without end() while a flush waits still publishes its last text when the
// flush is due, from the event loop.
//
// A buffer made with a `keep` holds only the text's end: once the text is
// twice that long, all but its last `keep` code units go, and `start` says
// where in the whole text what is published begins. So a runaway stream is
// never held twice: what shows of it is its end.
//
// Time is read from Clock::current(); the buffer's own timer calls
// flushIfDue(), and tests with a ManualClock call it themselves.
class ThoughtBuffer : public QObject
{
    Q_OBJECT
public:
    using Publish = std::function<void(const QString &text, bool reasoning)>;
    using PublishEnd = std::function<void(const QString &text, qsizetype start, bool reasoning)>;
    static constexpr qint64 intervalMs = 160;

    explicit ThoughtBuffer(Publish publish, QObject *parent = nullptr);
    ThoughtBuffer(PublishEnd publish, qsizetype keep, QObject *parent = nullptr);
    ~ThoughtBuffer() override;

    void append(const QString &piece, bool reasoning);
    // Ends the generation: nothing is published from now on.
    void end();

    // Publishes when a flush is waiting and its time has come.
    void flushIfDue();

    QString text() const { return m_text; }
    // Where text() begins in the whole text.
    qsizetype start() const { return m_start; }
    bool reasoning() const { return m_reasoning; }
    bool isScheduled() const { return m_scheduled; }
    bool hasEnded() const { return m_ended; }

private:
    void armTimer(qint64 nowMs);

    PublishEnd m_publish;
    qsizetype m_keep;
    QString m_text;
    qsizetype m_start = 0;
    bool m_reasoning = false;
    bool m_scheduled = false;
    bool m_ended = false;
    qint64 m_dueMs = 0;
    QTimer m_timer;
};
