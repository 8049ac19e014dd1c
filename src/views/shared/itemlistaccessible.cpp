/*
 * The file gives an item view's rows to QAccessible as a list whose children are small row
 * interfaces, fetched from m_rows with a factory that builds one for a row number. A row keeps
 * only the view and its number, and it looks up its model index again on every query. A row whose
 * number is past the model's end therefore reports itself invalid. The list answers hit tests,
 * focus and selection by mapping back to that same row number, and rows ask the list for their
 * selected state.
 */
#include "views/shared/itemlistaccessible.h"

#include "views/shared/plaintext.h"

#include <QAbstractItemView>
#include <QListView>
#include <QPointer>

namespace {

// One row of the list, by its number.
class ItemRowAccessible : public QAccessibleInterface
{
public:
    // No model index is stored, so after a reset or a move the row describes whatever now sits at
    // its number.
    ItemRowAccessible(QAbstractItemView *list, int row) : m_list(list), m_row(row) {}

    int row() const { return m_row; }
    const QAbstractItemView *list() const { return m_list; }

    // The index is found on each call against the root index, in a QListView's model column, else
    // in column 0. It comes back empty once the view is gone (the QPointer is null) or has no
    // model.
    QModelIndex index() const
    {
        if (!m_list || !m_list->model())
            return {};
        const auto *rows = qobject_cast<const QListView *>(m_list.data());
        return m_list->model()->index(m_row, rows ? rows->modelColumn() : 0, m_list->rootIndex());
    }

    bool isValid() const override { return index().isValid(); }
    QObject *object() const override { return nullptr; }
    QWindow *window() const override
    {
        // A row has no widget of its own, so it reports the list's window.
        QAccessibleInterface *list = parent();
        return list ? list->window() : nullptr;
    }
    QAccessibleInterface *parent() const override { return QAccessible::queryAccessibleInterface(m_list); }
    QAccessibleInterface *child(int) const override { return nullptr; }
    int childCount() const override { return 0; }
    int indexOfChild(const QAccessibleInterface *) const override { return -1; }
    QAccessibleInterface *childAt(int, int) const override { return nullptr; }
    QAccessibleInterface *focusChild() const override { return nullptr; }

    QString text(QAccessible::Text t) const override
    {
        // A tile shows its name cut.
        if (t == QAccessible::Description)
            return accessibleText(index().data(Qt::AccessibleDescriptionRole).toString());
        if (t != QAccessible::Name)
            return {};
        return accessibleText(index().data(Qt::DisplayRole).toString());
    }
    void setText(QAccessible::Text, const QString &) override {}

    QRect rect() const override
    {
        const QModelIndex at = index();
        if (!at.isValid())
            return {};
        // visualRect is in viewport coordinates, so its corner is mapped to the screen through the
        // viewport and not the view. The size is kept as it is.
        const QRect shown = m_list->visualRect(at);
        return QRect(m_list->viewport()->mapToGlobal(shown.topLeft()), shown.size());
    }

    QAccessible::Role role() const override { return QAccessible::ListItem; }

    QAccessible::State state() const override
    {
        QAccessible::State state;
        const QModelIndex at = index();
        if (!at.isValid()) {
            state.invalid = true;
            return state;
        }
        const Qt::ItemFlags flags = at.flags();
        state.disabled = !flags.testFlag(Qt::ItemIsEnabled);
        // A disabled row is never selectable or focusable, even when its flags say it is
        // selectable.
        if (flags.testFlag(Qt::ItemIsSelectable) && !state.disabled) {
            state.selectable = true;
            state.focusable = true;
        }
        // When the parent is an ItemListAccessible, which a subclass may override, the selected
        // state comes from it. Otherwise the row asks the selection model directly.
        const auto *owner = dynamic_cast<const ItemListAccessible *>(parent());
        state.selected = owner ? owner->isRowSelected(m_row)
                               : m_list->selectionModel() && m_list->selectionModel()->isSelected(at);
        state.focused = m_list->hasFocus() && m_list->currentIndex() == at;
        // A row in a hidden view, or one scrolled out of the viewport, is both invisible and
        // offscreen. For example, a visualRect of (0,400,100,20) does not meet a 100x300 viewport.
        if (!m_list->isVisible() || !m_list->viewport()->rect().intersects(m_list->visualRect(at))) {
            state.invisible = true;
            state.offscreen = true;
        }
        return state;
    }

private:
    QPointer<QAbstractItemView> m_list;
    int m_row;
};

} // namespace

ItemListAccessible::ItemListAccessible(QAbstractItemView *list) : QAccessibleWidget(list, QAccessible::List)
{}

QAbstractItemView *ItemListAccessible::list() const
{
    // widget() is the view given to the constructor, so the cast restores its type.
    return static_cast<QAbstractItemView *>(widget());
}

int ItemListAccessible::childCount() const
{
    const QAbstractItemView *view = list();
    // Only the root index's rows count, and a view with no model has none.
    return view->model() ? view->model()->rowCount(view->rootIndex()) : 0;
}

QAccessibleInterface *ItemListAccessible::child(int index) const
{
    // The range is checked before the table is asked, so no interface is made for a number past
    // the model's end.
    if (index < 0 || index >= childCount())
        return nullptr;
    return m_rows.child(index, [this](int at) { return new ItemRowAccessible(list(), at); });
}

int ItemListAccessible::indexOfChild(const QAccessibleInterface *child) const
{
    const auto *row = dynamic_cast<const ItemRowAccessible *>(child);
    // A row counts here only if it was made for this very view and its number is still in range. A
    // row of another list, or one left past a shrink, gives -1.
    return row && row->list() == list() && row->row() < childCount() ? row->row() : -1;
}

QAccessibleInterface *ItemListAccessible::childAt(int x, int y) const
{
    const QAbstractItemView *view = list();
    // The screen point is mapped into the viewport, which is where indexAt works.
    const QModelIndex at = view->indexAt(view->viewport()->mapFromGlobal(QPoint(x, y)));
    return at.isValid() ? child(at.row()) : nullptr;
}

bool ItemListAccessible::isRowSelected(int row) const
{
    const QAbstractItemView *view = list();
    const QItemSelectionModel *selection = view->selectionModel();
    if (!selection || !view->model())
        return false;
    const auto *rows = qobject_cast<const QListView *>(view);
    // This uses the same column rule as a row's index(), so it checks the same cell the row
    // reports on.
    return selection->isSelected(
        view->model()->index(row, rows ? rows->modelColumn() : 0, view->rootIndex()));
}

QAccessibleInterface *ItemListAccessible::focusChild() const
{
    const QAbstractItemView *view = list();
    // There is no focused child while the view lacks focus, even when it has a current index.
    return view->hasFocus() && view->currentIndex().isValid() ? child(view->currentIndex().row()) : nullptr;
}
