#pragma once

#include "model/closetlists.h"
#include "model/garment.h"
#include "views/closet/closetgrid.h"
#include "views/closet/closettiledelegate.h"
#include "views/shared/itemkeypress.h"

#include <QListView>
#include <QVariantAnimation>

class ClosetGridModel;
class ClosetTileDelegate;
class PhotoThumbnails;

// The closet's grid of tiles: a list view wrapping left to right on the
// grid's cells, with a model and a painting delegate, so thousands of pieces
// cost no widget each and only the tiles in view are painted. List mode lays
// the cells out as positions along rows; icon mode would make an item for
// every piece first.
//
// Columns are as many as fit at the density's minimum width with its spacing
// between them, sharing the width. The view does not scroll by itself: it is
// as tall as its rows and lives in the page's scroll area, which keeps its
// place when the pieces are read again.
class ClosetGridView : public QListView
{
    Q_OBJECT
public:
    // `thumbnails` defaults to the application's photo cache.
    explicit ClosetGridView(QWidget *parent = nullptr, PhotoThumbnails *thumbnails = nullptr);

    void setPieces(const QList<GarmentPtr> &pieces);
    // Follows a change of the pieces given by its steps (see ListStep): a
    // piece that keeps its place is only repainted; one that moves, comes
    // or goes changes the pieces as setPieces would.
    void applySteps(const ListSteps<GarmentPtr> &steps);
    ClosetGridModel *gridModel() const { return m_model; }
    ClosetTileDelegate *tileDelegate() const { return m_delegate; }

    Density density() const { return m_density; }
    void setDensity(Density density);

    // The narrowest a column may be; 0 (the default) takes the density's.
    void setColumnMinimum(int points);

    int columnCount() const { return m_columns; }
    // The change motion under way (progress 1 when none).
    const ClosetGridMotion &motion() const { return m_motion; }
    QVariantAnimation *motionAnimation() { return &m_motionAnimation; }
    // The pieces that left the view and fade out while the motion plays.
    QList<GarmentPtr> leavingPieces() const;
    // The width of a tile as drawn (a column without the spacing).
    int columnWidth() const;
    // The height the view needs for its rows at a given width.
    int heightFor(int width) const;

Q_SIGNALS:
    // A tile was clicked, or Return or Space pressed and let go on the
    // current one (the kit's key rule: a held key opens it once).
    void pieceOpened(const QUuid &id);

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void keyReleaseEvent(QKeyEvent *event) override;
    void focusInEvent(QFocusEvent *event) override;
    void focusOutEvent(QFocusEvent *event) override;
    void currentChanged(const QModelIndex &current, const QModelIndex &previous) override;
    void dataChanged(const QModelIndex &topLeft, const QModelIndex &bottomRight,
                     const QList<int> &roles = QList<int>()) override;

private:
    void relayout();
    // Notes the cells of the tiles now in view before `next` replaces them.
    void startMotion(const QList<GarmentPtr> &next);
    void stopMotion();
    int columnsFor(int width) const;

    ClosetGridModel *m_model;
    ClosetTileDelegate *m_delegate;
    PhotoThumbnails *m_thumbnails;
    Density m_density = Density::Comfortable;
    int m_columns = 1;
    int m_columnMinimum = 0;
    ClosetGridMotion m_motion;
    QVariantAnimation m_motionAnimation;
    struct Leaving
    {
        GarmentPtr piece;
        QRect cell;
    };
    QList<Leaving> m_leaving;
    ItemKeyPress m_keys{ItemKeyPress::Item::Link};
    // The current tile is being kept over a new list, not moved to.
    bool m_keepingCurrent = false;
};
