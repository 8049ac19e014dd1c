#pragma once

#include "model/garment.h"
#include "views/closet/closetgrid.h"
#include "views/shell/shellpage.h"

#include <QList>
#include <optional>

class ClosetGridView;
class PageHost;
class DensityPicker;
class EmptyState;
class FilterChip;
class IconButton;
class InboxBanner;
class PaletteStrip;
class PhotoThumbnails;
class QBoxLayout;
class QHBoxLayout;
class QLabel;
class QScrollArea;
class SortMenuButton;
class TWLineEdit;

// The closet section's page: the closet pieces as a grid of tiles narrowed
// by category and search text, sorted three ways and shown roomy or dense;
// above the grid the heading, the photo inbox banner while drafts wait and
// the palette that sums up the closet's colours. A tile opens the piece's
// page on the window's navigation path; the header's buttons open the add
// form and the photo inbox. The page only reads pieces, and follows the
// store's lists after each save.
//
// Filter, sort, density and search are the page's own: kept while a piece's
// page is pushed over it, fresh when the page is made anew.
class ClosetView : public ShellPage
{
    Q_OBJECT
public:
    // `thumbnails` defaults to the application's photo cache.
    explicit ClosetView(PageHost &host, QWidget *parent = nullptr, PhotoThumbnails *thumbnails = nullptr);

    std::optional<GarmentCategory> filter() const { return m_filter; }
    void setFilter(std::optional<GarmentCategory> filter);
    ClosetSort sort() const { return m_sort; }
    void setSort(ClosetSort sort);
    Density density() const { return m_density; }
    void setDensity(Density density);
    QString search() const { return m_search; }

    ClosetGridView *grid() const { return m_grid; }
    InboxBanner *banner() const { return m_banner; }
    QScrollArea *scrollArea() const { return m_scroll; }

    // The grid, on its current tile: a key pressed by habit opens a piece at
    // most. Ctrl+F reaches the search field.
    QWidget *openingControl() const override;

private:
    void buildHeader();
    QWidget *buildEmptyPanel();
    QWidget *buildMainPanel(PhotoThumbnails *thumbnails);
    QHBoxLayout *buildChipRow();
    QWidget *buildColumn(PhotoThumbnails *thumbnails);
    void syncPieces();
    void syncShown();
    // Whether the grid shows the closet as it comes: nothing narrowed, the
    // recent order.
    bool showsAsGiven() const;
    void placeBanner(QBoxLayout *slot);
    // Scrolls the column back to the title.
    void showTop();

    PageHost &m_host;
    // The revisions of the store's lists the grid, and the banner and the
    // palette strip, show (none before the first).
    std::optional<quint64> m_gridRevision;
    std::optional<quint64> m_syncedRevision;
    std::optional<GarmentCategory> m_filter;
    ClosetSort m_sort = ClosetSort::Recent;
    Density m_density = Density::Comfortable;
    QString m_search;

    TWLineEdit *m_searchField = nullptr;
    SortMenuButton *m_sortPicker = nullptr;
    DensityPicker *m_densityPicker = nullptr;
    IconButton *m_addPhotos = nullptr;
    IconButton *m_addPiece = nullptr;

    QWidget *m_emptyPanel = nullptr;
    QBoxLayout *m_emptyBannerSlot = nullptr;
    QWidget *m_mainPanel = nullptr;
    FilterChip *m_allChip = nullptr;
    QList<FilterChip *> m_categoryChips;
    QScrollArea *m_scroll = nullptr;
    QBoxLayout *m_mainBannerSlot = nullptr;
    InboxBanner *m_banner = nullptr;
    QWidget *m_palette = nullptr;
    PaletteStrip *m_paletteStrip = nullptr;
    QLabel *m_paletteWord = nullptr;
    EmptyState *m_noMatch = nullptr;
    QBoxLayout *m_gridRow = nullptr;
    ClosetGridView *m_grid = nullptr;
};
