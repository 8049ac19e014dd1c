#include "views/lens/piecepickerview.h"

#include "views/lens/piecepickerdelegate.h"
#include "views/lens/piecepickermodel.h"
#include "views/shared/accessibleregistry.h"
#include "views/shared/itemlistaccessible.h"
#include "views/shared/keyrule.h"

#include <QKeyEvent>
#include <QScrollBar>
#include <QStyle>

PiecePickerView::PiecePickerView(PiecePickerModel *model, PiecePickerDelegate *delegate, QWidget *parent)
    : QListView(parent), m_delegate(delegate)
{
    // The tiles are heard as a list's items, each named by its piece; the
    // current tile reports the focus only while the grid has it.
    accessibleregistry::add<PiecePickerView, ItemListAccessible>();
    setObjectName(QStringLiteral("piecePickerGrid"));
    setAccessibleName(QStringLiteral("Pieces"));
    setModel(model);
    setItemDelegate(delegate);
    setViewMode(QListView::ListMode);
    setFlow(QListView::LeftToRight);
    setWrapping(true);
    setResizeMode(QListView::Adjust);
    setUniformItemSizes(true);
    setSelectionMode(QAbstractItemView::NoSelection);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setFrameShape(QFrame::NoFrame);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    setMouseTracking(true);
    viewport()->setAutoFillBackground(false);
    setAutoFillBackground(false);
    setViewportMargins(margin - columnSpacing / 2, margin - rowSpacing / 2, margin - columnSpacing / 2,
                       margin - rowSpacing / 2);
    connect(this, &QAbstractItemView::clicked, this, [this](const QModelIndex &index) {
        if (index.isValid())
            Q_EMIT toggled(index.row());
    });
    relayout();
}

void PiecePickerView::resizeEvent(QResizeEvent *event)
{
    QListView::resizeEvent(event);
    relayout();
}

void PiecePickerView::relayout()
{
    // Each cell carries half the spacing on every side. The list lays a
    // wrapping row out in the room left beside a scroll bar, shown or not:
    // the same room whatever the count, so the columns never change with it.
    // A row ends at the room's last pixel, which a cell may not cross.
    const int width = maximumViewportSize().width() -
                      style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, verticalScrollBar()) - 1;
    const int columns = qMax(1, width / (minColumn + columnSpacing));
    const QSize cell(width / columns, PiecePickerDelegate::tileHeight() + rowSpacing);
    if (columns == m_columns && cell == m_delegate->sizeHint({}, {}))
        return;
    m_columns = columns;
    m_delegate->setCellSize(cell);
    doItemsLayout();
}

void PiecePickerView::keyPressEvent(QKeyEvent *event)
{
    // Space toggles the tile; Return is the sheet's Done.
    if (m_keys.press(event, currentIndex().row()))
        return;
    if (keyrule::isReturnKey(event->key())) {
        event->ignore();
        return;
    }
    QListView::keyPressEvent(event);
}

void PiecePickerView::keyReleaseEvent(QKeyEvent *event)
{
    if (const int row = m_keys.release(event, currentIndex().row()); row >= 0)
        Q_EMIT toggled(row);
    else if (!event->isAccepted())
        QListView::keyReleaseEvent(event);
}

void PiecePickerView::focusOutEvent(QFocusEvent *event)
{
    m_keys.cancel();
    QListView::focusOutEvent(event);
}
