#include "views/closet/closetgridview.h"

#include "views/closet/closetgridmodel.h"
#include "views/closet/closettiledelegate.h"
#include "views/shared/garmenttileview.h"
#include "views/shared/photothumbnails.h"

#include <QKeyEvent>
#include <QScrollArea>
#include <QScrollBar>

ClosetGridView::ClosetGridView(QWidget *parent, PhotoThumbnails *thumbnails)
    : QListView(parent), m_model(new ClosetGridModel(this)),
      m_thumbnails(thumbnails ? thumbnails : &PhotoThumbnails::shared())
{
    setObjectName(QStringLiteral("closetGrid"));
    setAccessibleName(tr("Your closet"));
    m_delegate = new ClosetTileDelegate(m_model, m_thumbnails, this);
    setModel(m_model);
    setItemDelegate(m_delegate);

    setViewMode(QListView::IconMode);
    setMovement(QListView::Static);
    setFlow(QListView::LeftToRight);
    setWrapping(true);
    setResizeMode(QListView::Adjust);
    setUniformItemSizes(true);
    setSpacing(0);
    setSelectionMode(QAbstractItemView::NoSelection);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setDragEnabled(false);
    setFrameShape(QFrame::NoFrame);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    setMouseTracking(true);
    viewport()->setAttribute(Qt::WA_Hover);
    viewport()->setAutoFillBackground(false);
    setAutoFillBackground(false);
    QPalette pal = palette();
    pal.setColor(QPalette::Base, Qt::transparent);
    setPalette(pal);

    connect(this, &QAbstractItemView::clicked, this, [this](const QModelIndex &index) {
        if (const GarmentPtr piece = m_model->pieceAt(index.row()))
            Q_EMIT pieceOpened(piece->id());
    });
    // A decoded photo repaints the tiles in view; the rest paint from the
    // cache when they scroll in.
    connect(m_thumbnails, &PhotoThumbnails::ready, viewport(), qOverload<>(&QWidget::update));
    setDensity(m_density);
}

void ClosetGridView::setPieces(const QList<GarmentPtr> &pieces)
{
    m_model->setPieces(pieces);
    relayout();
}

void ClosetGridView::setDensity(Density density)
{
    m_density = density;
    m_delegate->setCompact(density == Density::Compact);
    m_delegate->setSpacing(density::spacing(density));
    relayout();
    viewport()->update();
}

void ClosetGridView::setColumnMinimum(int points)
{
    m_columnMinimum = points;
    relayout();
}

int ClosetGridView::columnsFor(int width) const
{
    const int minimum = m_columnMinimum > 0 ? m_columnMinimum : density::columnMinimum(m_density);
    const int cell = minimum + density::spacing(m_density);
    return qMax(1, width / cell);
}

int ClosetGridView::columnWidth() const
{
    return gridSize().width() - density::spacing(m_density);
}

int ClosetGridView::heightFor(int width) const
{
    const int rows = int((m_model->rowCount() + columnsFor(width) - 1) / columnsFor(width));
    const int rowHeight =
        qCeil(garmenttile::height(m_density == Density::Compact)) + density::spacing(m_density);
    return rows * rowHeight;
}

void ClosetGridView::relayout()
{
    const int w = width();
    m_columns = columnsFor(w);
    // Every cell holds a card and the spacing beside it, so the cards of a
    // row fill the width. One pixel is kept free: the view wraps a row whose
    // last cell reaches its edge.
    const int cellWidth = qMax(1, (w - 1) / m_columns);
    const int rowHeight =
        qCeil(garmenttile::height(m_density == Density::Compact)) + density::spacing(m_density);
    m_delegate->setCellSize(QSize(cellWidth, rowHeight));
    setGridSize(QSize(cellWidth, rowHeight));
    const int h = heightFor(w);
    if (height() != h)
        setFixedHeight(h);
    doItemsLayout();
}

void ClosetGridView::resizeEvent(QResizeEvent *event)
{
    QListView::resizeEvent(event);
    relayout();
}

void ClosetGridView::keyPressEvent(QKeyEvent *event)
{
    switch (event->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
    case Qt::Key_Space:
        if (const GarmentPtr piece = m_model->pieceAt(currentIndex().row())) {
            Q_EMIT pieceOpened(piece->id());
            return;
        }
        break;
    default:
        break;
    }
    QListView::keyPressEvent(event);
}

void ClosetGridView::focusInEvent(QFocusEvent *event)
{
    // The keyboard lands on the first tile when none is current yet.
    if (!currentIndex().isValid() && m_model->rowCount() > 0)
        setCurrentIndex(m_model->index(0));
    QListView::focusInEvent(event);
}

void ClosetGridView::currentChanged(const QModelIndex &current, const QModelIndex &previous)
{
    QListView::currentChanged(current, previous);
    // The view itself never scrolls; bring the keyboard's tile into the
    // page's view instead.
    if (!current.isValid())
        return;
    for (QWidget *w = parentWidget(); w; w = w->parentWidget()) {
        if (auto *area = qobject_cast<QScrollArea *>(w)) {
            const QRect r = visualRect(current);
            const QPoint inArea = mapTo(area->widget(), r.center());
            area->ensureVisible(inArea.x(), inArea.y(), r.width() / 2 + 8, r.height() / 2 + 8);
            break;
        }
    }
}
