#include "views/closet/closetgridview.h"

#include "views/closet/closetgridmodel.h"
#include "views/closet/closettiledelegate.h"
#include "views/shared/accessibleregistry.h"
#include "views/shared/garmenttile.h"
#include "views/shared/itemlistaccessible.h"
#include "views/shared/keptplace.h"
#include "views/shared/photothumbnails.h"
#include "views/shared/theme.h"

#include <QKeyEvent>
#include <QPainter>
#include <QScopedValueRollback>
#include <QScrollArea>
#include <QScrollBar>
#include <algorithm>

ClosetGridView::ClosetGridView(QWidget *parent, PhotoThumbnails *thumbnails)
    : QListView(parent), m_model(new ClosetGridModel(this)),
      m_thumbnails(thumbnails ? thumbnails : &PhotoThumbnails::shared())
{
    // The grid's tiles are heard as a list's items, each named by its
    // piece; the current tile reports the focus only while the grid has it.
    accessibleregistry::add<ClosetGridView, ItemListAccessible>();
    setObjectName(QStringLiteral("closetGrid"));
    setAccessibleName(tr("Your closet"));
    m_delegate = new ClosetTileDelegate(m_model, m_thumbnails, this);
    setModel(m_model);
    setItemDelegate(m_delegate);

    setViewMode(QListView::ListMode);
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
    m_delegate->setMotion(&m_motion);
    m_motionAnimation.setStartValue(0.0);
    m_motionAnimation.setEndValue(1.0);
    connect(&m_motionAnimation, &QVariantAnimation::valueChanged, this, [this](const QVariant &value) {
        m_motion.progress = value.toReal();
        viewport()->update();
    });
    connect(&m_motionAnimation, &QVariantAnimation::finished, this, &ClosetGridView::stopMotion);
    setDensity(m_density);
}

void ClosetGridView::setPieces(const QList<GarmentPtr> &pieces)
{
    const bool sameIds = m_model->hasSameIds(pieces);
    if (!sameIds && !Theme::reducedMotion() && isVisible())
        startMotion(pieces);
    else if (!sameIds)
        stopMotion();
    // The current tile outlives a new list: its piece where it is now, else
    // (it went) the tile that takes its place, so the keyboard goes on from
    // there and not from the first tile at the grid's top.
    const int currentRow = currentIndex().row();
    const GarmentPtr current = sameIds ? nullptr : m_model->pieceAt(currentRow);
    m_model->setPieces(pieces);
    // The same pieces in the same order keep their cells: laying out every
    // cell again would cost a pass over a large closet for nothing.
    if (!sameIds)
        relayout();
    const qsizetype row =
        !current ? -1 : keptplace::after(pieces, currentRow, [&current](const GarmentPtr &p) {
            return p->id() == current->id();
        });
    if (row >= 0) {
        // Kept, not moved to: the page stays where it was scrolled.
        const QScopedValueRollback keeping(m_keepingCurrent, true);
        setCurrentIndex(m_model->index(int(row)));
    }
    if (m_motion.isPlaying())
        m_motionAnimation.start();
}

void ClosetGridView::applySteps(const ListSteps<GarmentPtr> &steps)
{
    if (m_model->replaceInPlace(steps))
        return;
    QList<GarmentPtr> next = m_model->pieces();
    ::applySteps(next, steps);
    setPieces(next);
}

QList<GarmentPtr> ClosetGridView::leavingPieces() const
{
    QList<GarmentPtr> out;
    for (const Leaving &l : m_leaving)
        out.append(l.piece);
    return out;
}

void ClosetGridView::startMotion(const QList<GarmentPtr> &next)
{
    m_motionAnimation.stop();
    m_motion.from.clear();
    m_leaving.clear();
    // Only the tiles in view matter: the grid is as tall as all its rows and
    // the page's scroll area shows a part of it.
    const QRect visible = viewport()->visibleRegion().boundingRect();
    const int rowHeight = gridSize().height();
    const int count = int(m_model->rowCount());
    if (!visible.isEmpty() && rowHeight > 0 && count > 0) {
        const int first = qMax(0, visible.top() / rowHeight) * m_columns;
        const int last = qMin(count - 1, (visible.bottom() / rowHeight + 1) * m_columns - 1);
        QHash<QUuid, GarmentPtr> shownBefore;
        for (int row = first; row <= last; ++row) {
            const QRect cell = visualRect(m_model->index(row));
            if (!cell.intersects(visible))
                continue;
            const GarmentPtr piece = m_model->pieceAt(row);
            m_motion.from.insert(piece->id(), cell);
            shownBefore.insert(piece->id(), piece);
        }
        for (const GarmentPtr &piece : next) {
            if (shownBefore.isEmpty())
                break;
            shownBefore.remove(piece->id());
        }
        for (const GarmentPtr &piece : std::as_const(shownBefore))
            m_leaving.append({piece, m_motion.from.value(piece->id())});
    }
    const Theme::Motion motion = Theme::motion();
    m_motionAnimation.setDuration(motion.durationMs);
    m_motionAnimation.setEasingCurve(motion.curve);
    m_motion.progress = 0;
    m_motion.playing = true;
}

void ClosetGridView::stopMotion()
{
    m_motionAnimation.stop();
    m_motion.playing = false;
    m_motion.progress = 1;
    m_motion.from.clear();
    m_leaving.clear();
    viewport()->update();
}

void ClosetGridView::paintEvent(QPaintEvent *event)
{
    QListView::paintEvent(event);
    if (!m_motion.isPlaying() || m_leaving.isEmpty())
        return;
    // The tiles that left fade out where they were.
    QPainter painter(viewport());
    const qreal fade = 1 - qBound<qreal>(0, m_motion.progress, 1);
    for (const Leaving &l : std::as_const(m_leaving))
        m_delegate->paintTile(&painter, l.cell, *l.piece, false, false, fade);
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
    // The cells are placed once before they are shown, painted or looked
    // up, however many sizes and pieces come before: a start sets the
    // pieces, the density and two sizes, and each pass is over every piece.
    scheduleDelayedItemsLayout();
}

void ClosetGridView::resizeEvent(QResizeEvent *event)
{
    QListView::resizeEvent(event);
    relayout();
}

void ClosetGridView::keyPressEvent(QKeyEvent *event)
{
    const int current = m_model->pieceAt(currentIndex().row()) ? currentIndex().row() : -1;
    if (!m_keys.press(event, current))
        QListView::keyPressEvent(event);
}

void ClosetGridView::keyReleaseEvent(QKeyEvent *event)
{
    if (const int row = m_keys.release(event, currentIndex().row()); row >= 0) {
        if (const GarmentPtr piece = m_model->pieceAt(row))
            Q_EMIT pieceOpened(piece->id());
    } else if (!event->isAccepted()) {
        QListView::keyReleaseEvent(event);
    }
}

void ClosetGridView::focusInEvent(QFocusEvent *event)
{
    // The keyboard lands on the first tile when none is current yet.
    if (!currentIndex().isValid() && m_model->rowCount() > 0)
        setCurrentIndex(m_model->index(0));
    QListView::focusInEvent(event);
}

void ClosetGridView::focusOutEvent(QFocusEvent *event)
{
    m_keys.cancel();
    QListView::focusOutEvent(event);
}

void ClosetGridView::dataChanged(const QModelIndex &topLeft, const QModelIndex &bottomRight,
                                 const QList<int> &roles)
{
    // Every cell has the grid's size whatever its piece holds, and the grid
    // has no editors: changed pieces are only repainted. The list view would
    // lay every cell out again, and the item view would work out the place
    // of every changed cell, a pass over a large closet after each edit.
    if (topLeft == bottomRight) {
        QAbstractItemView::dataChanged(topLeft, bottomRight, roles);
        return;
    }
    viewport()->update();
    if (QAccessible::isActive()) {
        QAccessibleTableModelChangeEvent event(this, QAccessibleTableModelChangeEvent::DataChanged);
        event.setFirstRow(topLeft.row());
        event.setFirstColumn(topLeft.column());
        event.setLastRow(bottomRight.row());
        event.setLastColumn(bottomRight.column());
        QAccessible::updateAccessibility(&event);
    }
}

void ClosetGridView::currentChanged(const QModelIndex &current, const QModelIndex &previous)
{
    QListView::currentChanged(current, previous);
    // The view itself never scrolls; bring the keyboard's tile into the
    // page's view instead.
    if (!current.isValid() || m_keepingCurrent)
        return;
    for (QWidget *w = parentWidget(); w; w = w->parentWidget()) {
        if (auto *area = qobject_cast<QScrollArea *>(w)) {
            const QRect r = visualRect(current);
            const QPoint inArea = mapTo(area->widget(), r.center());
            area->ensureVisible(inArea.x(), inArea.y(), r.width() / 2 + Theme::Space::s,
                                r.height() / 2 + Theme::Space::s);
            break;
        }
    }
}
