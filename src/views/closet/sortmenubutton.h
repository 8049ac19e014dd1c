#pragma once

#include "views/closet/closetgrid.h"
#include "views/shared/twabstractbutton.h"

#include <QList>

class QAction;
class QMenu;

// The "Sort" picker: a glass capsule showing the chosen order that opens a
// menu of the orders. The choice is the caller's: choosing an entry emits
// sortChosen() and the page sets it back.
class SortMenuButton : public TWAbstractButton
{
    Q_OBJECT
public:
    explicit SortMenuButton(QWidget *parent = nullptr);

    ClosetSort sort() const { return m_sort; }
    void setSort(ClosetSort sort);
    QMenu *menu() const { return m_menu; }
    QAction *action(ClosetSort sort) const;

    QSize sizeHint() const override;

Q_SIGNALS:
    void sortChosen(ClosetSort sort);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    ClosetSort m_sort = ClosetSort::Recent;
    QMenu *m_menu;
    QList<QAction *> m_actions;
};
