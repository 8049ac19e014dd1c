#pragma once

#include <QList>
#include <QObject>
#include <QString>
#include <QTimer>
#include <optional>

// Which confirmation the window shows at its bottom edge, and for how long.
// A new text replaces the one on screen at once. Each showing starts its own
// 2.6 s wait; when a wait ends it hides the toast only if the text on screen
// still equals the text it was started for. So a newer, different text is
// left alone by the older wait, and the same text shown twice goes 2.6 s
// after the first showing.
//
// A toast either confirms what was done or reports that something failed
// (ToastKind::Failure); the overlay has a screen reader hear a failure as
// an alert.
//
// Time is read from Clock::current(); the controller's own timer calls
// expireDue(), and tests with a ManualClock call it themselves.
enum class ToastKind { Confirmation, Failure };

class ToastController : public QObject
{
    Q_OBJECT
public:
    static constexpr qint64 durationMs = 2600;

    explicit ToastController(QObject *parent = nullptr);

    std::optional<QString> text() const { return m_text; }
    // What the text on screen is; a confirmation while none is.
    ToastKind kind() const { return m_kind; }

    void show(const QString &text, ToastKind kind = ToastKind::Confirmation);
    // Ends every wait whose time has come, oldest first.
    void expireDue();

Q_SIGNALS:
    // The toast appeared, changed its text or went away, or a failure was
    // reported (again).
    void textChanged();

private:
    struct Wait
    {
        QString text;
        qint64 dueMs;
    };
    void armTimer(qint64 nowMs);

    std::optional<QString> m_text;
    ToastKind m_kind = ToastKind::Confirmation;
    QList<Wait> m_waits; // in the order they were started, so also by due time
    QTimer m_timer;
};
