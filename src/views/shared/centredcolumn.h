#pragma once

#include <QMargins>

class QScrollArea;
class QWidget;

// The body of a reading page: a frameless scroll area (no horizontal bar)
// over the page's paper, holding a column of at most `maxWidth` that sits
// in the middle of the page with `padding` around it. The page lays its
// rows out in `column` and adds `scroll` to its own layout.
struct CentredColumn
{
    QScrollArea *scroll = nullptr;
    QWidget *column = nullptr;
};

CentredColumn makeCentredColumn(QWidget *page, int maxWidth, QMargins padding);
