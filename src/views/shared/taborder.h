#pragma once

class QWidget;

namespace taborder {

// The one way the views order their Tab chains: puts the controls inside
// `container` into the chain where the container itself sits, in reading
// order as its layouts show them: a column top to bottom, a row left to
// right, a grid row by row, a flow as it wraps. Children no layout places
// come after the placed ones, in the order they were made. Qt adds a widget
// to the end of its window's chain when it is made or moved into the
// window, so controls a page or sheet makes later (chips, slots, rows)
// would otherwise come after its last button.
//
// Pages are followed in their frame (with the header's controls) and
// sheets when they show.
void follow(QWidget *container);

// After a part of a page or sheet made controls: follows the page or sheet
// that holds the part (its nearest FocusScope), else the part itself. A
// part is not followed alone: a control it made comes to the chain's end,
// and the part's first control need not be the first of the chain.
void refollow(QWidget *part);

} // namespace taborder
