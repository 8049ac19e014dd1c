#include "views/shared/focusrule.h"

#include "views/shared/keyrule.h"
#include "views/shared/theme.h"
#include "views/shared/twabstractbutton.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QDialog>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPointer>
#include <QScrollArea>
#include <QTimer>
#include <QWidget>

namespace focusrule {

bool takesFocus(const QWidget *widget)
{
    return widget && widget->isVisible() && widget->isEnabled() && widget->focusPolicy() != Qt::NoFocus;
}

bool isDestructive(const QWidget *widget)
{
    const auto *button = qobject_cast<const TWAbstractButton *>(widget);
    return button && button->isDestructive();
}

bool opensOn(const QWidget *widget)
{
    if (!takesFocus(widget) || isDestructive(widget))
        return false;
    if (const auto *button = qobject_cast<const TWAbstractButton *>(widget); button && button->isChoice())
        return false;
    const auto *button = qobject_cast<const QAbstractButton *>(widget);
    return !button || !button->isCheckable();
}

namespace {

// The one walk of the Tab stops inside a scope, in the order of its
// window's chain, until `take` says it has what it wants. From the window
// round its whole chain: a scope's own place in it is where it was made,
// which its controls need not follow.
template <typename Take> void walkStops(const QWidget *scope, Stops which, Take take)
{
    if (!scope)
        return;
    QWidget *window = scope->window();
    QWidget *w = window;
    do {
        if (w != scope && scope->isAncestorOf(w) && (w->focusPolicy() & Qt::TabFocus) &&
            (which == Stops::All || (w->isEnabled() && w->isVisibleTo(scope))) && take(w))
            return;
        w = w->nextInFocusChain();
    } while (w && w != window);
}

// The first reachable Tab stop inside `scope` that `fits`.
template <typename Fits> QWidget *firstStopThat(const QWidget *scope, Fits fits)
{
    QWidget *found = nullptr;
    walkStops(scope, Stops::Reachable, [&](QWidget *w) {
        found = fits(w) ? w : nullptr;
        return found != nullptr;
    });
    return found;
}

} // namespace

QList<QWidget *> tabStops(const QWidget *scope, Stops which)
{
    QList<QWidget *> stops;
    walkStops(scope, which, [&stops](QWidget *w) {
        stops.append(w);
        return false;
    });
    return stops;
}

QWidget *nextStop(const QWidget *scope, QWidget *from, bool next)
{
    const QList<QWidget *> stops = tabStops(scope);
    if (stops.isEmpty())
        return nullptr;
    const qsizetype at = stops.indexOf(from);
    if (at < 0)
        return next ? stops.first() : stops.last();
    return stops.at((at + (next ? 1 : stops.size() - 1)) % stops.size());
}

QWidget *firstStop(QWidget *scope)
{
    return firstStopThat(scope, opensOn);
}

QWidget *home(QWidget *scope)
{
    if (const auto *named = dynamic_cast<const FocusScope *>(scope)) {
        if (QWidget *opening = named->openingControl(); opensOn(opening))
            return opening;
    }
    return firstStop(scope);
}

QWidget *scopeOf(QWidget *widget)
{
    for (QWidget *w = widget; w; w = w->isWindow() ? nullptr : w->parentWidget()) {
        if (dynamic_cast<FocusScope *>(w))
            return w;
    }
    return nullptr;
}

void openOn(QWidget *control, Qt::FocusReason reason)
{
    if (!control)
        return;
    control->setFocus(reason);
    // Qt selects a line edit's text on a focus by Tab or a shortcut.
    if (auto *field = qobject_cast<QLineEdit *>(control)) {
        field->deselect();
        field->end(false);
    }
}

void settle(QWidget *starter, QWidget *scope, Qt::FocusReason reason)
{
    if (takesFocus(starter))
        starter->setFocus(reason);
    else if (QWidget *to = home(scope))
        openOn(to, reason);
    else if (scope && scope->isVisible() && scope->isEnabled())
        scope->setFocus(reason);
}

namespace {

// The first or last Tab stop inside a popover, choices included.
QWidget *edgeStop(QWidget *popover, bool first)
{
    const QList<QWidget *> stops = tabStops(popover);
    if (stops.isEmpty())
        return nullptr;
    return first ? stops.first() : stops.last();
}

// While a popover shows: the arrows take the focus from the popover itself
// to its first or last control, as Tab and Shift+Tab do; as it hides, the
// focus goes back to its starter, after Qt gave it back to the window's
// focus widget (which a click on the starter did not move).
class PopoverFocus : public QObject
{
public:
    PopoverFocus(QWidget *popover, QWidget *starter) : QObject(popover), m_starter(starter)
    {
        popover->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        auto *popover = static_cast<QWidget *>(parent());
        if (watched != popover)
            return QObject::eventFilter(watched, event);
        if (event->type() == QEvent::Hide && takesFocus(m_starter))
            m_starter->setFocus(Qt::PopupFocusReason);
        if (event->type() == QEvent::KeyPress && popover->hasFocus()) {
            const auto *key = static_cast<QKeyEvent *>(event);
            const bool forward = key->key() == Qt::Key_Down || key->key() == Qt::Key_Right;
            const bool back = key->key() == Qt::Key_Up || key->key() == Qt::Key_Left;
            if (QWidget *to = forward || back ? edgeStop(popover, forward) : nullptr) {
                to->setFocus(forward ? Qt::TabFocusReason : Qt::BacktabFocusReason);
                return true;
            }
        }
        return QObject::eventFilter(watched, event);
    }

private:
    QPointer<QWidget> m_starter;
};

} // namespace

void enterPopover(QWidget *popover, QWidget *starter)
{
    if (!popover)
        return;
    new PopoverFocus(popover, starter);
    QWidget *to = nullptr;
    if (const auto *named = dynamic_cast<const FocusScope *>(popover);
        named && opensOn(named->openingControl()))
        to = named->openingControl();
    // A popover is small: the focus opens on its first control when Space
    // changes nothing there, and never skips past its choices to a button
    // below them; else the popover itself holds it.
    if (QWidget *first = to ? nullptr : edgeStop(popover, true); first && opensOn(first))
        to = first;
    // Holding the focus itself, it is a named focusable object, and a Tab
    // stop of its own round, so the focus can come back to where it opened.
    if (!to)
        popover->setFocusPolicy(Qt::StrongFocus);
    openOn(to ? to : popover, Qt::PopupFocusReason);
}

namespace {

// The part of a focused control the user looks at, in its own coordinates:
// an item view's current item (brought into the view's own viewport first),
// else the whole control. A grid taller than the page would otherwise be
// scrolled to as a whole, which leaves its current tile anywhere.
QRect focusedPart(QWidget *control)
{
    auto *view = qobject_cast<QAbstractItemView *>(control);
    if (!view || !view->currentIndex().isValid())
        return control->rect();
    view->scrollTo(view->currentIndex());
    const QRect item = view->visualRect(view->currentIndex());
    return QRect(view->viewport()->mapTo(view, item.topLeft()), item.size()) & view->rect();
}

// Watches the application's focus: settles it when the focused control goes
// without a word, keeps it waiting for a busy control, and scrolls the
// control that takes it into view.
class Watcher : public QObject
{
public:
    explicit Watcher(QObject *parent) : QObject(parent)
    {
        connect(qApp, &QApplication::focusChanged, this, &Watcher::changed);
    }

    bool wait(QWidget *control)
    {
        // The page or sheet that holds the control, not the control itself.
        QWidget *scope = focusrule::scopeOf(control->parentWidget());
        if (!scope || !scope->isVisible() || !scope->isEnabled())
            return false;
        stopWaiting();
        m_busy = control;
        m_waitingOn = scope;
        control->installEventFilter(this);
        scope->installEventFilter(this);
        connect(control, &QObject::destroyed, this, &Watcher::busyGone);
        scope->setFocus(Qt::OtherFocusReason);
        return true;
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (watched == m_disabled && event->type() == QEvent::EnabledChange && m_disabled->isEnabled()) {
            // The page is enabled again: the focus it lost comes back, to
            // the same control when it can take it, unless it went elsewhere.
            QWidget *scope = m_disabled;
            QWidget *control = m_lost;
            stopWaitingForEnabled();
            if (!QApplication::focusWidget() && scope->isVisible())
                settle(control, scope);
        } else if (watched == m_busy && event->type() == QEvent::Hide) {
            busyGone();
        } else if (watched == m_busy && event->type() == QEvent::EnabledChange && m_busy->isEnabled()) {
            // Enabled again: the focus goes back to it, as it waited for it.
            QWidget *busy = m_busy;
            const bool waiting = m_waitingOn && QApplication::focusWidget() == m_waitingOn;
            stopWaiting();
            if (waiting && takesFocus(busy))
                busy->setFocus(Qt::OtherFocusReason);
        } else if (watched == m_waitingOn && QApplication::focusWidget() == m_waitingOn &&
                   (event->type() == QEvent::KeyPress || event->type() == QEvent::KeyRelease) &&
                   pressesWhileWaiting(static_cast<QKeyEvent *>(event), m_waitingOn)) {
            // The page waits: Space and Return press nothing, nor run its default action.
            event->accept();
            return true;
        }
        return QObject::eventFilter(watched, event);
    }

private:
    // The keys that would press or run something on the page: every press
    // key, but Return and Enter in a sheet, whose default action they run
    // from any of its controls that leaves them unhandled.
    static bool pressesWhileWaiting(const QKeyEvent *key, const QWidget *scope)
    {
        return keyrule::isPressKey(key->key()) &&
               !(keyrule::isReturnKey(key->key()) && qobject_cast<const QDialog *>(scope));
    }

    // The busy control went (its work done, its card made anew) while the
    // focus waited for it: the focus settles in the page as for any control
    // that goes, unless the code that took it away puts it somewhere first.
    void busyGone()
    {
        QWidget *scope = m_waitingOn;
        const bool waiting = scope && QApplication::focusWidget() == scope;
        stopWaiting();
        if (!waiting)
            return;
        m_pending = true;
        m_scope = scope;
        m_left = nullptr;
        m_landed = scope;
        QTimer::singleShot(0, this, &Watcher::settlePending);
    }

    void stopWaiting()
    {
        if (m_busy) {
            m_busy->removeEventFilter(this);
            disconnect(m_busy, &QObject::destroyed, this, &Watcher::busyGone);
        }
        if (m_waitingOn)
            m_waitingOn->removeEventFilter(this);
        m_busy = nullptr;
        m_waitingOn = nullptr;
    }

    // The page or sheet that held the focus is disabled as a whole (Qt then
    // clears the focus without asking anyone): the focus goes back to the
    // control it left once the page is enabled again.
    void waitForEnabled(QWidget *scope, QWidget *control)
    {
        stopWaitingForEnabled();
        m_disabled = scope;
        m_lost = control;
        scope->installEventFilter(this);
    }

    void stopWaitingForEnabled()
    {
        if (m_disabled)
            m_disabled->removeEventFilter(this);
        m_disabled = nullptr;
        m_lost = nullptr;
    }

    void changed(QWidget *old, QWidget *now)
    {
        // Any later move is someone's choice, which stands.
        m_pending = false;
        if (now)
            stopWaitingForEnabled();
        if (m_waitingOn && now == m_waitingOn && old == m_busy)
            return; // the busy control handed it over to wait
        if (m_waitingOn && now != m_waitingOn)
            stopWaiting(); // the user took the focus elsewhere
        if (now)
            scrollIntoView(now);
        if (!old || (now && old->isVisible() && old->isEnabled()))
            return;
        // Focus leaving a window that is no longer active goes nowhere on purpose.
        QWidget *window = old->window();
        if (!window || QApplication::activeWindow() != window)
            return;
        // The control itself may be on its way out: only its holders are asked.
        QWidget *scope = focusrule::scopeOf(old->parentWidget());
        if (!scope)
            return;
        m_pending = true;
        m_scope = scope;
        m_left = old;
        m_landed = now;
        QTimer::singleShot(0, this, &Watcher::settlePending);
    }

    // Each scroll area round the control, the innermost first, scrolls its
    // focused part into its viewport. A click lands on what shows already.
    static void scrollIntoView(QWidget *control)
    {
        if (QApplication::mouseButtons() != Qt::NoButton)
            return;
        const QRect part = focusedPart(control);
        for (QWidget *w = control->parentWidget(); w; w = w->parentWidget()) {
            auto *area = qobject_cast<QScrollArea *>(w);
            if (!area || !area->widget() || !area->widget()->isAncestorOf(control))
                continue;
            // The whole part, not ensureWidgetVisible()'s caret of a text
            // field, which leaves the field cut at the viewport's edge.
            const QRect r(control->mapTo(area->widget(), part.topLeft()), part.size());
            area->ensureVisible(r.center().x(), r.center().y(), r.width() / 2 + margin,
                                r.height() / 2 + margin);
        }
    }
    static constexpr int margin = Theme::Space::s;

    void settlePending()
    {
        if (!m_pending)
            return;
        m_pending = false;
        if (QApplication::focusWidget() != m_landed || !m_scope || !m_scope->isVisible())
            return;
        if (m_landed && m_scope->isAncestorOf(m_landed) && m_landed == home(m_scope))
            return;
        if (!m_landed && !m_scope->isEnabled()) {
            waitForEnabled(m_scope, m_left);
            return;
        }
        settle(nullptr, m_scope);
    }

    bool m_pending = false;
    QPointer<QWidget> m_scope;
    QPointer<QWidget> m_left;
    QPointer<QWidget> m_landed;
    // A page or sheet disabled with the focus in it, and the control that
    // had the focus.
    QPointer<QWidget> m_disabled;
    QPointer<QWidget> m_lost;
    // A busy control that disabled itself with the focus, and the page or
    // sheet the focus waits on for it.
    QPointer<QWidget> m_busy;
    QPointer<QWidget> m_waitingOn;
};

QPointer<Watcher> &watcher()
{
    static QPointer<Watcher> one;
    return one;
}

} // namespace

void handOver(QWidget *control)
{
    if (control && QApplication::focusWidget() == control)
        settle(nullptr, scopeOf(control->parentWidget()));
}

bool wait(QWidget *control)
{
    return watcher() && control && watcher()->wait(control);
}

void install()
{
    if (!watcher())
        watcher() = new Watcher(qApp);
}

} // namespace focusrule
