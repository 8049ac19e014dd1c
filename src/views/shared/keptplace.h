#pragma once

#include <QList>
#include <QWidget>
#include <algorithm>

// Where the keyboard goes on in a list of items made anew (a row's slots, a
// piece's tag chips, a card's controls, a grid's current tile): the same
// item where it is now, else the one that took its place (the item now at
// its index, or the last when the list got shorter), and only when the list
// is empty nowhere in it. So the focus never jumps to the list's top, nor
// out of it while the list has an item to hold it.
//
// The list notes where the focus is before it makes its items anew and asks
// where it goes after:
//
//     const qsizetype was = keptplace::holding(chips, QApplication::focusWidget());
//     …make the chips anew…
//     if (QWidget *to = chips.value(keptplace::after(chips, was, sameTag)))
namespace keptplace {

// The index of the widget in `widgets` that is `focus` or holds it; -1 for
// none.
template <typename W> qsizetype holding(const QList<W *> &widgets, const QWidget *focus)
{
    if (!focus)
        return -1;
    const auto at = std::find_if(widgets.cbegin(), widgets.cend(),
                                 [focus](const W *w) { return w && (w == focus || w->isAncestorOf(focus)); });
    return at != widgets.cend() ? at - widgets.cbegin() : -1;
}

// The index the keyboard goes on at in a list of `count` items made anew,
// from the item at `was` in the old one, where the items have no lasting
// identity (slots, controls): the one in its place. -1 when `was` is, or the
// list is empty.
inline qsizetype after(qsizetype count, qsizetype was)
{
    return was < 0 || count <= 0 ? -1 : qMin(was, count - 1);
}

// The same in `now`, the list made anew, for items that keep an identity:
// the first item `isSame` says is the one at `was` in the old list, else
// the one in its place.
template <typename T, typename Same> qsizetype after(const QList<T> &now, qsizetype was, Same isSame)
{
    if (was < 0)
        return -1;
    const auto same = std::find_if(now.cbegin(), now.cend(), isSame);
    return same != now.cend() ? same - now.cbegin() : after(now.size(), was);
}

} // namespace keptplace
