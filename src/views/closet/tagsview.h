#pragma once

#include "model/garment.h"
#include "views/closet/tagbrowse.h"
#include "views/shell/shellpage.h"

#include <QList>
#include <QSet>

class ClosetGridView;
class PageHost;
class EmptyState;
class FilterChip;
class FlowLayout;
class GlassButton;
class MatchPicker;
class PageTitle;
class PhotoThumbnails;
class QHBoxLayout;
class QLabel;
class QScrollArea;
class QVBoxLayout;

// The tags section's page: every tag of the closet with how many pieces
// carry it, and beside it the pieces that carry all (or any) of the chosen
// tags. A tile opens the piece's page. The page only reads pieces.
//
// Selection and match mode are the page's own: kept while a piece's page is
// pushed over it, fresh when the page is made anew. A chosen tag stays chosen
// when no piece carries it any more, until "Clear".
class TagsView : public ShellPage
{
    Q_OBJECT
public:
    // `thumbnails` defaults to the application's photo cache.
    explicit TagsView(PageHost &host, QWidget *parent = nullptr, PhotoThumbnails *thumbnails = nullptr);

    QSet<QString> selected() const { return m_selected; }
    bool matchAll() const { return m_matchAll; }
    void toggle(const QString &tag);
    void clear();
    void setMatchAll(bool matchAll);

    // The pieces the grid shows, in order.
    QList<GarmentPtr> shownPieces() const { return m_shown; }
    ClosetGridView *grid() const { return m_grid; }

    // The grid of pieces: the tags beside it are choices, which Space would
    // change.
    QWidget *openingControl() const override;

private:
    void buildHeader();
    void addEmptyStates(QVBoxLayout *page);
    QWidget *buildMain(PhotoThumbnails *thumbnails);
    QScrollArea *buildTagColumn();
    QScrollArea *buildPiecesColumn(PhotoThumbnails *thumbnails);
    QHBoxLayout *buildSummaryRow(QWidget *pieceColumn, int cellSide);
    void syncPieces();
    void syncSelection();
    void rebuildTagChips();

    PageHost &m_host;
    QList<GarmentPtr> m_pieces;
    QList<tagbrowse::TagCount> m_tags;
    QList<GarmentPtr> m_shown;
    QSet<QString> m_selected;
    bool m_matchAll = true;

    MatchPicker *m_match = nullptr;
    QWidget *m_clearSpacer = nullptr;
    GlassButton *m_clear = nullptr;
    EmptyState *m_noPieces = nullptr;
    EmptyState *m_noTags = nullptr;
    QWidget *m_main = nullptr;
    QLabel *m_tagTotal = nullptr;
    QWidget *m_chipBox = nullptr;
    FlowLayout *m_chipFlow = nullptr;
    QList<FilterChip *> m_chips;
    QLabel *m_summary = nullptr;
    QLabel *m_matchWords = nullptr;
    QHBoxLayout *m_selectionChips = nullptr;
    ClosetGridView *m_grid = nullptr;
    EmptyState *m_noMatch = nullptr;
};
