#include "views/shared/focusring.h"

#include <QApplication>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QPointer>
#include <QWidget>

namespace focusring {

namespace {

// The widget that last took the focus from the keyboard. Coming back to the
// window, or from a popup, keeps what was.
QPointer<QWidget> g_keyboardFocus;
// A Tab or Shift+Tab is being handled. Qt also moves the focus "as by Tab"
// when the focused widget goes (a page change): that is no keyboard focus.
bool g_tabPressed = false;
// The last widget to take the focus took it by a click.
bool g_pointerFocus = false;

class FocusWatch : public QObject
{
public:
    using QObject::QObject;

    bool eventFilter(QObject *watched, QEvent *event) override
    {
        switch (event->type()) {
        case QEvent::KeyPress: {
            const int key = static_cast<QKeyEvent *>(event)->key();
            g_tabPressed = key == Qt::Key_Tab || key == Qt::Key_Backtab;
            return false;
        }
        case QEvent::KeyRelease:
        case QEvent::MouseButtonPress:
            g_tabPressed = false;
            return false;
        default:
            break;
        }
        if (event->type() == QEvent::FocusIn && watched->isWidgetType()) {
            const Qt::FocusReason reason = static_cast<QFocusEvent *>(event)->reason();
            if (reason != Qt::ActiveWindowFocusReason && reason != Qt::PopupFocusReason)
                g_pointerFocus = reason == Qt::MouseFocusReason;
            switch (reason) {
            case Qt::TabFocusReason:
            case Qt::BacktabFocusReason:
                g_keyboardFocus = g_tabPressed ? static_cast<QWidget *>(watched) : nullptr;
                break;
            case Qt::ShortcutFocusReason:
                g_keyboardFocus = static_cast<QWidget *>(watched);
                break;
            case Qt::ActiveWindowFocusReason:
            case Qt::PopupFocusReason:
                break;
            default:
                g_keyboardFocus = nullptr;
            }
        }
        return false;
    }
};

} // namespace

// Watches from the first painting on, long before the first key.
void watch()
{
    static FocusWatch *watcher = nullptr;
    if (!watcher && qApp) {
        watcher = new FocusWatch(qApp);
        qApp->installEventFilter(watcher);
    }
}

bool shows(const QWidget *widget)
{
    watch();
    return widget && widget->hasFocus() && g_keyboardFocus == widget;
}

bool byPointer()
{
    watch();
    return g_pointerFocus;
}

} // namespace focusring
