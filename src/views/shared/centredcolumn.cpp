#include "views/shared/centredcolumn.h"

#include <QHBoxLayout>
#include <QScrollArea>
#include <QWidget>

CentredColumn makeCentredColumn(QWidget *page, int maxWidth, QMargins padding)
{
    auto *scroll = new QScrollArea(page);
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll->viewport()->setAutoFillBackground(false);
    // No stop of its own: it draws no focus, and a control that takes the
    // focus scrolls itself into view.
    scroll->setFocusPolicy(Qt::NoFocus);

    auto *canvas = new QWidget;
    canvas->setAutoFillBackground(false);
    auto *centring = new QHBoxLayout(canvas);
    centring->setContentsMargins(padding);
    centring->setSpacing(0);
    auto *column = new QWidget(canvas);
    column->setMaximumWidth(maxWidth);
    column->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    centring->addStretch(1);
    centring->addWidget(column, 1000, Qt::AlignTop);
    centring->addStretch(1);
    scroll->setWidget(canvas);
    return {scroll, column};
}
