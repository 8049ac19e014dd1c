#include "views/shared/keyrule.h"

#include <QAbstractNativeEventFilter>
#include <QApplication>
#include <QHash>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QTextEdit>
#include <QWidget>
#include <xcb/xproto.h>

namespace keyrule {

namespace {

bool isPressKey(int key)
{
    return key == Qt::Key_Space || key == Qt::Key_Return || key == Qt::Key_Enter;
}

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

// The repeats X11 hands on unmarked. A held key repeats as a release and a
// press with one time stamp; Qt marks the pair only when it has read the
// press by the time it hands the release on, and otherwise delivers both
// as keys of their own. The raw events say it: a press at the time of its
// key's last release is a repeat. Qt hands the raw events of a batch on
// before the key events made from them, so a key event asks about the last
// press of its key code.
class X11Repeats : public QAbstractNativeEventFilter
{
public:
    bool nativeEventFilter(const QByteArray &eventType, void *message, qintptr *) override
    {
        if (eventType != "xcb_generic_event_t")
            return false;
        const auto *event = static_cast<const xcb_generic_event_t *>(message);
        const auto *key = reinterpret_cast<const xcb_key_press_event_t *>(event);
        switch (event->response_type & ~0x80) {
        case XCB_KEY_RELEASE:
            m_releasedAt.insert(key->detail, key->time);
            break;
        case XCB_KEY_PRESS:
            m_repeated.insert(key->detail, key->time != 0 && m_releasedAt.value(key->detail) == key->time);
            break;
        default:
            break;
        }
        return false;
    }

    // Whether the last press of this key code was a repeat.
    bool isRepeat(quint32 code) const { return m_repeated.value(code, false); }

private:
    QHash<quint32, xcb_timestamp_t> m_releasedAt;
    QHash<quint32, bool> m_repeated;
};

class KeyFilter : public QObject
{
public:
    explicit KeyFilter(QObject *parent) : QObject(parent)
    {
        QCoreApplication::instance()->installNativeEventFilter(&m_x11);
    }
    ~KeyFilter() override
    {
        if (QCoreApplication::instance())
            QCoreApplication::instance()->removeNativeEventFilter(&m_x11);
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
            return isRepeat(key) && !typesText(watched, key) && drop(key);
        case QEvent::KeyPress:
            if (isRepeat(key))
                return !typesText(watched, key) && drop(key);
            m_down.insert(key->key(), watched);
            return false;
        default:
            if (key->isAutoRepeat())
                return !typesText(watched, key) && drop(key);
            return m_down.take(key->key()) != watched && drop(key);
        }
    }

private:
    // A repeat by its mark, or by the raw events when they came unmarked.
    bool isRepeat(const QKeyEvent *key) const
    {
        return key->isAutoRepeat() || (key->nativeScanCode() != 0 && m_x11.isRepeat(key->nativeScanCode()));
    }

    // Taken here: the control and its parents never see it.
    static bool drop(QKeyEvent *key)
    {
        key->accept();
        return true;
    }

    X11Repeats m_x11;
    // The control each key went down on, while it is down.
    QHash<int, QPointer<QObject>> m_down;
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
        if ((key->key() != Qt::Key_Return && key->key() != Qt::Key_Enter) ||
            (key->modifiers() & ~Qt::KeypadModifier) != Qt::NoModifier)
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
