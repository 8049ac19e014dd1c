#pragma once

#include "model/garment.h"
#include "views/closet/addedititemview.h"
#include "views/shared/sheet.h"
#include "views/shared/theme.h"

#include <QHash>
#include <QPointer>
#include <QUuid>
#include <functional>

class DraftRow;
class Eyebrow;
class GlassButton;
class PhotoDropOverlay;
class PhotoInbox;
class PhotoThumbnails;
class QFileDialog;
class QLabel;
class QScrollArea;
class QVBoxLayout;
class QVariantAnimation;
class TextBlock;

// The photo inbox sheet: where a batch of photos becomes pieces. Photos come
// from the Pictures folder, from files, from a drop or from the camera; each
// goes to the window's photo inbox, which copies it in, makes a draft and
// reads the drafts one at a time. The sheet lists the drafts with their
// state (one DraftRow each), lets each be corrected, retried, discarded or
// added, and adds every named draft ready to check at once.
//
// The inbox outlives the sheet: closing it stops nothing. The window hands
// the drafts in (oldest first) with setDrafts() whenever they change.
class InboxView : public Sheet
{
    Q_OBJECT
public:
    using OnToast = std::function<void(const QString &text)>;
    // Opens a sheet the inbox made over itself (the window's openSheet);
    // false when it did not.
    using OpenSheet = std::function<bool(Sheet *sheet)>;
    static constexpr int sheetWidth = 720;
    static constexpr int sheetHeight = 700;
    static constexpr int pagePadding = Theme::Space::xlPlus;
    static constexpr int regionSpacing = Theme::Space::lPlus;
    static constexpr qreal titleKerning = -0.4;
    static constexpr qreal introLineSpacing = Theme::Space::xs;

    InboxView(PhotoInbox &inbox, QStringList existingBrands, OnToast onToast, QWidget *parent = nullptr,
              PhotoThumbnails *thumbnails = nullptr);
    ~InboxView() override;

    // How the edit form opens; without an opener it opens as a window of
    // its own, over the sheet shown alone.
    void setSheetOpener(OpenSheet open) { m_openSheet = std::move(open); }
    // The inbox's drafts, oldest first.
    void setDrafts(const QList<GarmentPtr> &drafts);
    // The wished size; the window's sheet layer cuts it to the room there is.
    QSize sizeHint() const override { return QSize(sheetWidth, sheetHeight); }
    const QList<GarmentPtr> &drafts() const { return m_drafts; }

    // Hands the files to the inbox (the chooser's, a drop's, the camera's).
    void importFiles(const QStringList &paths);
    // Keeps the image files of a drop and imports them; false (the drop is
    // refused) when none is left.
    bool dropFiles(const QList<QUrl> &urls);
    // The add-all button's action; Return runs it too.
    void addAll();
    void defaultAction() override { addAll(); }
    // Where the sheet opens: the name of the first draft ready to check,
    // else "Choose from Pictures".
    QWidget *openingControl() const override;
    // Opens the edit form on a draft in a sheet over this one (through the
    // host's opener, which shows it in the window's sheet layer; the sheet
    // shown alone opens it as a window of its own); its save moves
    // the draft to the closet. When it closes, the focus is back on the
    // draft's row, or on the row that took its place.
    void editDraft(const GarmentPtr &draft);

    DraftRow *rowFor(const QUuid &id) const { return m_rows.value(id); }
    QList<DraftRow *> rows() const;
    // Rows of drafts that are gone, still fading out and closing up.
    const QList<DraftRow *> &leavingRows() const { return m_leaving; }
    // The row motions under way (entering, leaving, moving), for tests that
    // step them by hand.
    QList<QVariantAnimation *> rowAnimations() const;
    AddEditItemView *editor() const { return m_editor; }
    // The sentence that says a save was refused; empty while none was.
    QString failureText() const;
    bool isDropTargeted() const;

private:
    QScrollArea *buildScroll();
    QVBoxLayout *buildHeader(QWidget *page);
    QWidget *buildSources(QWidget *parent);
    QWidget *buildNotice(QWidget *page);
    QWidget *buildList(QWidget *page);
    QWidget *buildTips(QWidget *parent);
    QWidget *buildBar();
    void syncRows();
    // While the sheet is shown the list moves with the theme's motion when
    // the drafts change: new rows fade in, rows that stay slide to their new
    // place, and a gone draft's row fades out and closes up.
    void leave(DraftRow *row);
    void dropRow(DraftRow *row);
    void refreshRowStates();
    void refreshThought();
    void refreshSummary();
    void choosePhotos(bool picturesFolder);
    // After the edit form on draft `id` closed; `order` is the list as it
    // was when the form opened.
    void focusRowAfterEdit(const QUuid &id, const QList<QUuid> &order);
    // Says in the bar that the store refused a save; an empty text clears it.
    void showFailure(const QString &text);

    PhotoInbox &m_inbox;
    QStringList m_existingBrands;
    OnToast m_onToast;
    OpenSheet m_openSheet;
    PhotoThumbnails *m_thumbnails;
    QList<GarmentPtr> m_drafts;
    QHash<QUuid, DraftRow *> m_rows;
    QList<QUuid> m_order;
    QList<DraftRow *> m_leaving;
    QPointer<AddEditItemView> m_editor;

    QScrollArea *m_scroll = nullptr;
    QWidget *m_notice = nullptr;
    QLabel *m_noticeText = nullptr;
    QWidget *m_list = nullptr;
    Eyebrow *m_counts = nullptr;
    QVBoxLayout *m_rowColumn = nullptr;
    QWidget *m_copying = nullptr;
    QLabel *m_copyingText = nullptr;
    QWidget *m_tips = nullptr;
    PhotoDropOverlay *m_overlay = nullptr;
    TextBlock *m_failure = nullptr;
    GlassButton *m_pictures = nullptr;
    GlassButton *m_done = nullptr;
    GlassButton *m_addAll = nullptr;
};
