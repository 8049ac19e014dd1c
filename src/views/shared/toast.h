#pragma once

#include <QTimer>
#include <QWidget>

class MotionValue;

// A short confirmation in a glass capsule at the bottom centre of its parent,
// 24 points above the edge. showText() puts a text up at once (replacing one
// already shown) and it goes away when its time is up, rising in and sinking
// out with a fade. Time is read from Clock::current(): the toast's own timer
// calls hideIfDue(), and tests with a ManualClock call it themselves.
class Toast : public QWidget
{
    Q_OBJECT
public:
    static constexpr qint64 defaultDurationMs = 2600;

    explicit Toast(QWidget *parent);

    void showText(const QString &text, qint64 durationMs = defaultDurationMs);
    // Takes the toast away when its time has come.
    void hideIfDue();

    QString text() const { return m_text; }
    // Whether a text is up (true from showText until it goes away, also
    // while the leaving motion runs it is false).
    bool isShowing() const { return m_showing; }

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void place();

    QString m_text;
    bool m_showing = false;
    qint64 m_dueMs = 0;
    QTimer m_timer;
    MotionValue *m_presence;
};
