#include "views/shared/keyrule.h"

#include <QApplication>
#include <QHash>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QTextEdit>
#include <QWidget>
#include <QWindow>

namespace keyrule {

namespace {

// Whether the key types text in the widget, so its repeats are the user's:
// Space in an editable field, Return in an editable multi-line editor whose
// Return makes a new line, and Shift+Return, which breaks the line in any.
// Ctrl, Alt and the like make it a command.
bool typesText(const QObject *receiver, const QKeyEvent *key)
{
    if ((key->modifiers() & ~(Qt::ShiftModifier | Qt::KeypadModifier)) != Qt::NoModifier)
        return false;
    if (const auto *line = qobject_cast<const QLineEdit *>(receiver))
        return key->key() == Qt::Key_Space && !line->isReadOnly();
    bool editable = false;
    if (const auto *plain = qobject_cast<const QPlainTextEdit *>(receiver))
        editable = !plain->isReadOnly();
    else if (const auto *rich = qobject_cast<const QTextEdit *>(receiver))
        editable = !rich->isReadOnly();
    if (!editable || key->key() == Qt::Key_Space || key->modifiers().testFlag(Qt::ShiftModifier))
        return editable;
    const auto enter = Qt::EnterKeyType(
        static_cast<const QWidget *>(receiver)->inputMethodQuery(Qt::ImEnterKeyType).toInt());
    return enter == Qt::EnterKeyDefault || enter == Qt::EnterKeyReturn;
}

// The widget the window hands a key to, as Qt picks it: a keyboard grabber,
// else the open popup's focused control, else the focused control, else the
// active window. Each control the key is passed on to after it (a parent
// that takes what its child left) is past the rule.
QWidget *keyReceiver()
{
    if (QWidget *grabber = QWidget::keyboardGrabber())
        return grabber;
    if (QWidget *popup = QApplication::activePopupWidget())
        return popup->focusWidget() ? popup->focusWidget() : popup;
    if (QWidget *focus = QApplication::focusWidget())
        return focus;
    return QApplication::activeWindow();
}

class KeyFilter : public QObject
{
public:
    explicit KeyFilter(QObject *parent) : QObject(parent)
    {
        // The window that had the keyboard lost it (to another of ours, or
        // to another application): a key down in it comes up elsewhere, and
        // what was noted of it would judge a later press by a key that
        // ended out of sight.
        connect(qApp, &QGuiApplication::focusWindowChanged, this, &KeyFilter::forget);
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        const QEvent::Type type = event->type();
        if (type != QEvent::KeyPress && type != QEvent::KeyRelease && type != QEvent::ShortcutOverride)
            return false;
        auto *key = static_cast<QKeyEvent *>(event);
        if (!isPressKey(key->key()) || watched != keyReceiver())
            return false;
        switch (type) {
        case QEvent::ShortcutOverride:
            // Taken by the control, a repeat runs no shortcut; the press
            // that follows is dropped below.
            return isRepeat(key) && !typesHere(watched, key) && drop(key);
        case QEvent::KeyPress:
            if (isRepeat(key)) {
                // Still down where it went down, though Qt handed on the
                // release before this press as a key of its own.
                if (!m_down.contains(key->key())) {
                    const Release last = m_released.value(key->key());
                    m_down.insert(key->key(), last.at == key->timestamp() ? last.on : nullptr);
                }
                return !typesHere(watched, key) && drop(key);
            }
            m_down.insert(key->key(), watched);
            return false;
        default: {
            // A release at the moment of the next press is a repeat too;
            // which it is shows only when that press comes.
            QPointer<QObject> on = m_down.value(key->key());
            m_released.insert(key->key(), {key->timestamp(), on});
            if (key->isAutoRepeat())
                return !typesHere(watched, key) && drop(key);
            m_down.remove(key->key());
            return on != watched && drop(key);
        }
        }
    }

private:
    void forget()
    {
        m_down.clear();
        m_released.clear();
    }

    // The last release of a key: its time and the control it went down on.
    struct Release
    {
        quint64 at = 0;
        QPointer<QObject> on;
    };

    // A repeat by its mark, or by its time: a press stamped with the very
    // moment of its key's last release (a held key repeats as such a pair,
    // which Qt marks only when it has read the press by the time it hands
    // the release on). Each press is judged by its own time, so the real
    // press that heads a batch read after a stall is never taken for one
    // of the repeats behind it. A key without a time says nothing.
    bool isRepeat(const QKeyEvent *key) const
    {
        if (key->isAutoRepeat())
            return true;
        const auto last = m_released.constFind(key->key());
        return key->timestamp() != 0 && last != m_released.cend() && last->at == key->timestamp();
    }

    // Whether a repeat goes on: only in the control the key went down on,
    // where it types text. Once the press acted and the focus moved, the
    // repeats type nowhere until the key is released.
    bool typesHere(const QObject *watched, const QKeyEvent *key) const
    {
        const QPointer<QObject> on = m_down.value(key->key());
        return on && on == watched && typesText(watched, key);
    }

    // Taken here: the control and its parents never see it.
    static bool drop(QKeyEvent *key)
    {
        key->accept();
        return true;
    }

    // The control each key went down on, while it is down.
    QHash<int, QPointer<QObject>> m_down;
    QHash<int, Release> m_released;
};

// Runs a scope's default action for Return or Enter that reaches it.
class DefaultActionKeys : public QObject
{
public:
    DefaultActionKeys(QWidget *scope, std::function<void()> action)
        : QObject(scope), m_action(std::move(action))
    {
        scope->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (watched != parent() || event->type() != QEvent::KeyPress)
            return false;
        auto *key = static_cast<QKeyEvent *>(event);
        if (!isPlainReturn(key))
            return false;
        key->accept();
        // Last: the action may close the scope and this with it.
        m_action();
        return true;
    }

private:
    std::function<void()> m_action;
};

} // namespace

bool isPressKey(int key)
{
    return key == Qt::Key_Space || isReturnKey(key);
}

bool isReturnKey(int key)
{
    return key == Qt::Key_Return || key == Qt::Key_Enter;
}

bool isModifierKey(int key)
{
    switch (key) {
    case Qt::Key_Shift:
    case Qt::Key_Control:
    case Qt::Key_Meta:
    case Qt::Key_Alt:
    case Qt::Key_AltGr:
    case Qt::Key_Super_L:
    case Qt::Key_Super_R:
    case Qt::Key_Hyper_L:
    case Qt::Key_Hyper_R:
        return true;
    default:
        return false;
    }
}

bool isPlainReturn(const QKeyEvent *key)
{
    return isReturnKey(key->key()) && (key->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier;
}

QKeyEvent asSpace(const QKeyEvent *key)
{
    return QKeyEvent(key->type(), Qt::Key_Space, Qt::NoModifier, QStringLiteral(" "), key->isAutoRepeat(),
                     ushort(key->count()));
}

void install()
{
    static QPointer<KeyFilter> filter;
    if (!filter && qApp) {
        filter = new KeyFilter(qApp);
        qApp->installEventFilter(filter);
    }
}

void takeDefaultAction(QWidget *scope, std::function<void()> action)
{
    if (scope && action)
        new DefaultActionKeys(scope, std::move(action));
}

} // namespace keyrule
