#pragma once

#include "model/garment.h"
#include "model/imagestore.h"
#include "views/shell/shellpage.h"

#include <QList>
#include <QPointer>

class PageHost;
class EmptyState;
class FlowLayout;
class GarmentArt;
class GlassButton;
class QHBoxLayout;
class QLabel;
class QScrollArea;
class PhotoThumbnails;
class TextBlock;

namespace itemdetailparts {
class AddTagButton;
class ColourChips;
class DetailsCard;
class TagField;
} // namespace itemdetailparts

// One piece in full: its picture, name and colours, a card of details, its
// tags (added and taken off in place), up to four pieces that go with it and
// its notes. The header's "Edit" opens the edit form as a sheet; "Remove"
// asks first, then deletes the piece and, once nothing names it, its photo.
//
// The page follows the piece through the window's lists, which are read
// again after every save, so changes made anywhere show at once. Tag changes
// are saved as they are made: nothing waits for a later save that a quit or
// a crash could lose. A piece deleted elsewhere (another page of the same
// piece, the photo inbox) leaves the page saying so, as a route to a missing
// piece does; the page stays where it is in the path.
class ItemDetailView : public ShellPage
{
    Q_OBJECT
public:
    // `thumbnails` defaults to the application's photo cache, `images` to
    // the photo store beside the store file.
    ItemDetailView(PageHost &host, GarmentPtr garment, QWidget *parent = nullptr,
                   PhotoThumbnails *thumbnails = nullptr, ImageStore images = ImageStore());

    GarmentPtr garment() const { return m_garment; }
    // The pieces suggested under "Pairs well with", best first.
    QList<GarmentPtr> pairings() const { return m_pairings; }
    bool isAddingTag() const { return m_addingTag; }
    // The piece was deleted: the page shows that instead of the piece.
    bool isGone() const;

    // Opens the tag field in place of "Add tag", with the keyboard in it.
    void startAddingTag();
    // Adds the typed tag (trimmed, lower-cased) unless blank or already
    // there, saves, and closes the field either way.
    void addTag();
    // Closes the tag field and forgets what was typed.
    void cancelTag();
    void removeTag(const QString &tag);
    // The edit sheet and the remove question.
    void showEdit();
    void confirmRemove();
    // Deletes the piece, saves, then deletes its photo if nothing else names
    // it, confirms and leaves the page. A failed save keeps the piece and the
    // page and says so.
    void remove();

    // Edit: the page opens on it, never on a tag's remove cross.
    QWidget *openingControl() const override;

    static QString savedText() { return QStringLiteral("Saved to your closet."); }
    static QString removedText() { return QStringLiteral("Removed from your closet."); }
    static QString removeFailedText() { return QStringLiteral("Couldn't remove that piece. Try again."); }
    static QString tagFailedText() { return QStringLiteral("Couldn't save that tag. Try again."); }
    static QString goneTitle() { return QStringLiteral("That piece is gone"); }
    static QString goneMessage() { return QStringLiteral("It was removed from your closet."); }

private:
    void refresh();
    void refreshTags();
    void refreshPairs();
    void buildToolbar();
    QWidget *buildHeader(QWidget *parent);
    QWidget *buildTags(QWidget *parent);
    QWidget *buildPairs(QWidget *column);
    QWidget *buildNotes(QWidget *column);
    QWidget *section(const QString &eyebrow, QWidget *body, QWidget *parent, QWidget *trailing = nullptr);

    PageHost &m_host;
    GarmentPtr m_garment;
    PhotoThumbnails *m_thumbnails;
    ImageStore m_images;
    QList<GarmentPtr> m_pairings;
    bool m_addingTag = false;

    GlassButton *m_remove = nullptr;
    QWidget *m_toolbarSpacer = nullptr;
    GlassButton *m_edit = nullptr;
    EmptyState *m_gone = nullptr;
    QScrollArea *m_scroll = nullptr;
    GarmentArt *m_art = nullptr;
    TextBlock *m_headerLine = nullptr;
    TextBlock *m_name = nullptr;
    itemdetailparts::ColourChips *m_colours = nullptr;
    itemdetailparts::DetailsCard *m_details = nullptr;
    QLabel *m_tagCount = nullptr;
    QWidget *m_tagBox = nullptr;
    FlowLayout *m_tagFlow = nullptr;
    itemdetailparts::AddTagButton *m_addTag = nullptr;
    itemdetailparts::TagField *m_tagField = nullptr;
    QWidget *m_pairsSection = nullptr;
    QHBoxLayout *m_pairRow = nullptr;
    QWidget *m_notesSection = nullptr;
    TextBlock *m_notes = nullptr;
};
