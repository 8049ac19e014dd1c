#include "views/shared/focusring.h"

#include "views/shared/keyrule.h"

#include <QApplication>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QStyleOption>
#include <QWidget>

namespace focusring {

namespace {

// Nothing typed yet: a window that just opened shows no ring.
bool g_keyboardLast = false;
// The last widget to take the focus took it by a click.
bool g_pointerFocus = false;
// How far outside a control a ring round it may be drawn.
constexpr int ringReach = 12;

void setKeyboardLast(bool keyboard)
{
    if (g_keyboardLast == keyboard)
        return;
    g_keyboardLast = keyboard;
    // The focused control draws or drops its ring now, not at its next
    // repaint, and so does whatever draws a ring round it (a list round a
    // message's text).
    if (QWidget *focused = QApplication::focusWidget()) {
        focused->update();
        QWidget *top = focused->window();
        top->update(QRect(focused->mapTo(top, QPoint(0, 0)), focused->size())
                        .adjusted(-ringReach, -ringReach, ringReach, ringReach));
    }
}

class InputWatch : public QObject
{
public:
    using QObject::QObject;

    bool eventFilter(QObject *watched, QEvent *event) override
    {
        switch (event->type()) {
        // A key bound to a shortcut reaches the focused widget only as the
        // shortcut's override question.
        case QEvent::KeyPress:
        case QEvent::ShortcutOverride:
            // A modifier held for a click (Shift, Control) is not the keyboard in use.
            if (!keyrule::isModifierKey(static_cast<QKeyEvent *>(event)->key()))
                setKeyboardLast(true);
            break;
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonDblClick:
        case QEvent::TabletPress:
        case QEvent::TouchBegin:
            setKeyboardLast(false);
            break;
        case QEvent::FocusIn:
            if (watched->isWidgetType()) {
                const Qt::FocusReason reason = static_cast<QFocusEvent *>(event)->reason();
                // Coming back to the window, or from a popup, keeps what was.
                if (reason != Qt::ActiveWindowFocusReason && reason != Qt::PopupFocusReason)
                    g_pointerFocus = reason == Qt::MouseFocusReason;
            }
            break;
        default:
            break;
        }
        return false;
    }
};

} // namespace

// Watches from the first painting on, long before the first key.
void watch()
{
    static InputWatch *watcher = nullptr;
    if (!watcher && qApp) {
        watcher = new InputWatch(qApp);
        qApp->installEventFilter(watcher);
    }
}

bool shows(const QWidget *widget)
{
    watch();
    return widget && g_keyboardLast && widget->hasFocus();
}

bool showsItem(const QStyleOptionViewItem &option)
{
    return option.state.testFlag(QStyle::State_HasFocus) && shows(option.widget);
}

bool byPointer()
{
    watch();
    return g_pointerFocus;
}

} // namespace focusring
