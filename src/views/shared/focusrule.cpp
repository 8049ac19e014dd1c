#include "views/shared/focusrule.h"

#include "views/shared/theme.h"

#include <QAbstractItemView>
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

QWidget *firstStop(QWidget *scope)
{
    if (!scope)
        return nullptr;
    for (QWidget *w = scope->nextInFocusChain(); w && w != scope; w = w->nextInFocusChain()) {
        if (scope->isAncestorOf(w) && (w->focusPolicy() & Qt::TabFocus) && takesFocus(w))
            return w;
    }
    return nullptr;
}

QWidget *home(QWidget *scope)
{
    if (const auto *named = dynamic_cast<const FocusScope *>(scope)) {
        if (QWidget *opening = named->openingControl(); takesFocus(opening))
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
