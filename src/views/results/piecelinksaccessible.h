#pragma once

#include "views/shared/accessiblechildtable.h"

#include <QAccessibleWidget>

class PieceLinks;

// What assistive technology hears of a widget of piece links (the outfit,
// the looks, the edit grid): a list of items, each named by its link
// (PieceLinks::linkName), with the press action that opens its piece, and
// focused only while it is the current link of a widget that has the focus,
// as the closet grid's tiles are (ItemListAccessible). Its focus events name
// the current link.
class PieceLinksAccessible : public QAccessibleWidget
{
public:
    explicit PieceLinksAccessible(PieceLinks *links);

    // Adds this to the kit's accessibility registry; on the first widget made.
    static void install();

    PieceLinks *links() const;

    int childCount() const override;
    QAccessibleInterface *child(int index) const override;
    int indexOfChild(const QAccessibleInterface *child) const override;
    QAccessibleInterface *childAt(int x, int y) const override;
    QAccessibleInterface *focusChild() const override;

private:
    mutable AccessibleChildTable m_links;
};
