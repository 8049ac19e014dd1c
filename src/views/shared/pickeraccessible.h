#pragma once

#include <QAccessibleWidget>
#include <QHash>

class QAbstractItemView;

// What assistive technology hears of a ThemedPicker's open list: a list of
// items, each named by its text, selected while chosen and focused while
// current. A row that is not enabled (the "Choose…" placeholder) is heard
// as disabled, as Qt's combo box treats it; Qt's own list interface reports
// every row of the list enabled.
//
// Rows are interfaces of their own, registered with QAccessible the first
// time they are asked for and kept by row number while the list lives; an
// item view's focus event names the current row's number, as Qt's does.
class PickerListAccessible : public QAccessibleWidget
{
public:
    explicit PickerListAccessible(QAbstractItemView *list);
    ~PickerListAccessible() override;

    // Installs the factory that gives the open list of every ThemedPicker
    // this interface; once, on the first picker made.
    static void install();

    QAbstractItemView *list() const;

    int childCount() const override;
    QAccessibleInterface *child(int index) const override;
    int indexOfChild(const QAccessibleInterface *child) const override;
    QAccessibleInterface *childAt(int x, int y) const override;
    QAccessibleInterface *focusChild() const override;

private:
    mutable QHash<int, QAccessible::Id> m_rows;
};
