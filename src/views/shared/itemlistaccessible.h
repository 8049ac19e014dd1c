#pragma once

#include "views/shared/accessiblechildtable.h"

#include <QAccessibleWidget>

class QAbstractItemView;

// What assistive technology hears of a list the kit shows (a picker's open
// list, the closet grid, the piece picker's grid): a list of items, each
// named by its text and described by its accessible description, selected
// while chosen, and focused only while it is the current row of a list that
// has the focus; Qt's item interfaces report the current row focused
// wherever the focus is, so a second object would claim it. A row that is
// not enabled (a picker's "Choose…" placeholder) is heard as disabled, as
// Qt's combo box treats it; Qt's own list interface reports every row of
// the list enabled.
//
// A row of a list that is not shown (a picker's closed list) is not
// showing, whatever its place.
//
// Rows are interfaces of their own, registered with QAccessible the first
// time they are asked for and kept by row number while the list lives; an
// item view's focus event names the current row's number, as Qt's does.
class ItemListAccessible : public QAccessibleWidget
{
public:
    explicit ItemListAccessible(QAbstractItemView *list);

    QAbstractItemView *list() const;

    int childCount() const override;
    QAccessibleInterface *child(int index) const override;
    int indexOfChild(const QAccessibleInterface *child) const override;
    QAccessibleInterface *childAt(int x, int y) const override;
    QAccessibleInterface *focusChild() const override;

    // Whether a row is heard selected: by the list's selection.
    virtual bool isRowSelected(int row) const;

private:
    mutable AccessibleChildTable m_rows;
};
