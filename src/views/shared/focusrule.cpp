#include "views/shared/focusrule.h"

#include "views/shared/theme.h"
#include "views/shared/twabstractbutton.h"

#include <QApplication>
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

QWidget *firstStop(QWidget *scope)
{
    if (!scope)
        return nullptr;
    for (QWidget *w = scope->nextInFocusChain(); w && w != scope; w = w->nextInFocusChain()) {
        if (scope->isAncestorOf(w) && (w->focusPolicy() & Qt::TabFocus) && opensOn(w))
            return w;
    }
    return nullptr;
}

QWidget *home(QWidget *scope)
{
    if (const auto *named = dynamic_cast<const FocusScope *>(scope)) {
        if (QWidget *opening = named->openingControl(); opensOn(opening))
            return opening;
    }
    return firstStop(scope);
}

void settle(QWidget *starter, QWidget *scope)
{
    QWidget *to = takesFocus(starter) ? starter : home(scope);
    if (to)
        to->setFocus(Qt::OtherFocusReason);
    else if (scope && scope->isVisible() && scope->isEnabled())
        scope->setFocus(Qt::OtherFocusReason);
}

namespace {

// Follows the application's focus for controls that go without a word.
class Watcher : public QObject
{
public:
    explicit Watcher(QObject *parent) : QObject(parent)
    {
        connect(qApp, &QApplication::focusChanged, this, &Watcher::changed);
    }

private:
    void changed(QWidget *old, QWidget *now)
    {
        // Any later move is someone's choice, which stands.
        m_pending = false;
        if (now)
            scrollIntoView(now);
        if (!old || (now && old->isVisible() && old->isEnabled()))
            return;
        // Focus leaving a window that is no longer active goes nowhere on purpose.
        QWidget *window = old->window();
        if (!window || QApplication::activeWindow() != window)
            return;
        QWidget *scope = nullptr;
        // The control itself may be on its way out: only its holders are asked.
        for (QWidget *w = old->parentWidget(); w && !scope; w = w->parentWidget()) {
            if (dynamic_cast<FocusScope *>(w))
                scope = w;
        }
        if (!scope)
            return;
        m_pending = true;
        m_scope = scope;
        m_landed = now;
        QTimer::singleShot(0, this, &Watcher::settlePending);
    }

    // Each scroll area round the control, the innermost first, scrolls it into
    // its viewport. A click lands on what shows already.
    static void scrollIntoView(QWidget *control)
    {
        if (QApplication::mouseButtons() != Qt::NoButton)
            return;
        for (QWidget *w = control->parentWidget(); w; w = w->parentWidget()) {
            auto *area = qobject_cast<QScrollArea *>(w);
            if (!area || !area->widget() || !area->widget()->isAncestorOf(control))
                continue;
            // The whole control, not ensureWidgetVisible()'s caret of a
            // text field, which leaves the field cut at the viewport's edge.
            const QRect r(control->mapTo(area->widget(), QPoint(0, 0)), control->size());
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
        settle(nullptr, m_scope);
    }

    bool m_pending = false;
    QPointer<QWidget> m_scope;
    QPointer<QWidget> m_landed;
};

} // namespace

void install()
{
    static QPointer<Watcher> watcher;
    if (!watcher)
        watcher = new Watcher(qApp);
}

} // namespace focusrule
