/*
 * Presents a PieceLinks widget to screen readers as a list whose children are its links.
 * PieceLinksAccessible answers for the widget itself and hands out a PieceLinkAccessible item for
 * each index. Each item holds only a guarded widget pointer and its index, and reads its name,
 * rectangle, state and press action back through the widget's virtual methods. install registers
 * the factory under the PieceLinks class name, so every subclass is answered by it.
 */
#include "views/results/piecelinksaccessible.h"

#include "views/results/piecelinks.h"
#include "views/shared/accessibleregistry.h"

#include <QPointer>

namespace {

// One link, by its number.
class PieceLinkAccessible : public QAccessibleInterface, public QAccessibleActionInterface
{
public:
    PieceLinkAccessible(PieceLinks *links, int index) : m_links(links), m_index(index) {}

    int index() const { return m_index; }
    const PieceLinks *links() const { return m_links; }

    // The item becomes invalid when the widget is destroyed, because the QPointer turns null, or
    // when the list shrinks below its index.
    bool isValid() const override { return m_links && m_index < m_links->linkCount(); }
    // A link has no QObject of its own; its window and parent come from the widget's interface.
    QObject *object() const override { return nullptr; }
    QWindow *window() const override
    {
        QAccessibleInterface *owner = parent();
        return owner ? owner->window() : nullptr;
    }
    QAccessibleInterface *parent() const override { return QAccessible::queryAccessibleInterface(m_links); }
    QAccessibleInterface *child(int) const override { return nullptr; }
    int childCount() const override { return 0; }
    int indexOfChild(const QAccessibleInterface *) const override { return -1; }
    QAccessibleInterface *childAt(int, int) const override { return nullptr; }
    QAccessibleInterface *focusChild() const override { return nullptr; }

    QString text(QAccessible::Text t) const override
    {
        // Only the name is answered; every other text is empty.
        if (t != QAccessible::Name || !isValid())
            return {};
        return m_links->linkName(m_index);
    }
    void setText(QAccessible::Text, const QString &) override {}

    QRect rect() const override
    {
        if (!isValid())
            return {};
        const QRect shown = m_links->linkRect(m_index);
        // Assistive tools expect screen coordinates, so the link's rectangle is moved to global
        // coordinates by its top left.
        return QRect(m_links->mapToGlobal(shown.topLeft()), shown.size());
    }

    QAccessible::Role role() const override { return QAccessible::ListItem; }

    QAccessible::State state() const override
    {
        QAccessible::State state;
        if (!isValid()) {
            state.invalid = true;
            return state;
        }
        state.focusable = true;
        // An item counts as focused only while the widget has focus and this is its current link,
        // which matches the item announced by syncAccessibleText.
        state.focused = m_links->hasFocus() && m_links->currentIndex() == m_index;
        // A link outside the widget's visible region, for example one scrolled out of a scroll
        // area, is reported as invisible and offscreen.
        if (!m_links->isVisible() ||
            m_links->visibleRegion().intersected(m_links->linkRect(m_index)).isEmpty()) {
            state.invisible = true;
            state.offscreen = true;
        }
        return state;
    }

    void *interface_cast(QAccessible::InterfaceType type) override
    {
        // The action interface is the only extra interface an item offers.
        return type == QAccessible::ActionInterface ? static_cast<QAccessibleActionInterface *>(this)
                                                    : nullptr;
    }

    QStringList actionNames() const override
    {
        return isValid() ? QStringList{pressAction()} : QStringList();
    }
    void doAction(const QString &actionName) override
    {
        if (actionName == pressAction() && isValid())
            m_links->activate(m_index);
    }
    QStringList keyBindingsForAction(const QString &actionName) const override
    {
        // Return and Space are the keys whose release activates the current link.
        if (actionName == pressAction())
            return {QStringLiteral("Return"), QStringLiteral("Space")};
        return {};
    }

private:
    QPointer<PieceLinks> m_links;
    int m_index;
};

QAccessibleInterface *make(QObject *object)
{
    auto *links = qobject_cast<PieceLinks *>(object);
    // Objects that are not PieceLinks get no interface from this factory.
    return links ? new PieceLinksAccessible(links) : nullptr;
}

} // namespace

PieceLinksAccessible::PieceLinksAccessible(PieceLinks *links) : QAccessibleWidget(links, QAccessible::List) {}

void PieceLinksAccessible::install()
{
    // At the base class: every kind of links answers here, before Qt's
    // QWidget interface.
    accessibleregistry::add(PieceLinks::staticMetaObject.className(), make);
}

PieceLinks *PieceLinksAccessible::links() const
{
    return static_cast<PieceLinks *>(widget());
}

int PieceLinksAccessible::childCount() const
{
    return links()->linkCount();
}

QAccessibleInterface *PieceLinksAccessible::child(int index) const
{
    if (index < 0 || index >= childCount())
        return nullptr;
    // Each child is made through m_links with a factory that builds an item for that index on this
    // widget.
    return m_links.child(index, [this](int at) { return new PieceLinkAccessible(links(), at); });
}

int PieceLinksAccessible::indexOfChild(const QAccessibleInterface *child) const
{
    const auto *link = dynamic_cast<const PieceLinkAccessible *>(child);
    // Only an item belonging to this same widget, with an index still in range, is recognised; any
    // other yields -1.
    return link && link->links() == links() && link->index() < childCount() ? link->index() : -1;
}

QAccessibleInterface *PieceLinksAccessible::childAt(int x, int y) const
{
    // The screen point is mapped into the widget so the widget's own hit test decides the link.
    const int at = links()->linkAt(links()->mapFromGlobal(QPoint(x, y)));
    return at >= 0 ? child(at) : nullptr;
}

QAccessibleInterface *PieceLinksAccessible::focusChild() const
{
    const PieceLinks *view = links();
    // There is a focus child only while the widget has focus and has a current link.
    return view->hasFocus() && view->currentIndex() >= 0 ? child(view->currentIndex()) : nullptr;
}
