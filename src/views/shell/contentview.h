#pragma once

#include "model/closetlists.h"
#include "model/garment.h"
#include "model/imagestore.h"
#include "views/shared/focusrule.h"
#include "views/shell/appsection.h"
#include "views/shell/route.h"

#include <QDialog>
#include <QList>
#include <QPointer>
#include <QStringList>
#include <QWidget>
#include <memory>
#include <optional>

class ChatEngine;
class Navigator;
class PageFactory;
class PageHost;
class PageFrame;
class PhotoInbox;
class PhotoThumbnails;
class QSplitter;
class QStackedWidget;
class Sheet;
class SheetLayer;
class ShellPage;
class Sidebar;
class StoreContext;
class StylistService;
class ToastController;
class ToastOverlay;

// The whole content of the window: the sidebar beside a detail column that
// holds the chosen section's page with the pages of the navigation path
// pushed over it, the sheets over the dimmed page, and the toast at the
// bottom edge.
//
// It owns the window's navigator, photo inbox and, from the first visit to
// the chat section on, its chat engine. It hands the pages the store's
// closet pieces and inbox drafts, read where the store keeps them, and
// tells them after each save.
//
// How a page works with the window (everything here runs on the GUI thread):
//   - pages are made by the window's page factory, with the page host;
//   - open a piece, a lens page or a result: navigator()->push(Route::…);
//     go back: navigator()->pop() (the header's back button and Alt+Left do
//     the same);
//   - confirm something briefly: showToast(text); report briefly that
//     something failed: showFailure(text), heard as an alert;
//   - a sheet: openSheet(sheet), which shows it in the window over the
//     dimmed page (SheetLayer) and deletes it when it closes; while one is
//     open no other sheet opens, except one the open sheet made, which
//     opens over it; Escape and Ctrl+W close it (Sheet);
//   - Ctrl+F: the caret into the search field a page or sheet marked
//     (searchfield::mark);
//   - the lists: closetPieces(), inboxDrafts(), allPieces(), knownBrands(),
//     with piecesChanged() after every save.
class ContentView : public QWidget, public FocusScope
{
    Q_OBJECT
public:
    // `pages` makes every page and sheet and outlives the view; `stylist`
    // defaults to the shared stylist service.
    explicit ContentView(const PageFactory &pages, StoreContext *store = nullptr, QWidget *parent = nullptr,
                         StylistService *stylist = nullptr);
    ~ContentView() override;

    // What the pages get of this view: the same services, lists, toasts and
    // sheets, and its signals.
    PageHost &host() const { return *m_host; }

    StoreContext *store() const { return m_store; }
    Navigator *navigator() const { return m_nav; }
    StylistService *stylist() const { return m_stylist; }
    PhotoInbox *inbox() const { return m_inbox; }
    // The photos beside the store's file (the default folder without a
    // store) and their thumbnails, shared with every window on that folder.
    const ImageStore &images() const { return m_images; }
    PhotoThumbnails &thumbnails() const { return *m_thumbnails; }
    // The window's chat engine, made on the first call and kept; null
    // without a store.
    ChatEngine *chatEngine();
    bool hasChatEngine() const { return m_chat != nullptr; }

    // The store's lists, read where the store keeps them (empty without a
    // store).
    const ClosetLists &closetLists() const;
    // Every piece, drafts included, newest first.
    const QList<GarmentPtr> &allPieces() const { return closetLists().allPieces; }
    const QList<GarmentPtr> &closetPieces() const { return closetLists().closetPieces; }
    const QList<GarmentPtr> &inboxDrafts() const { return closetLists().inboxDrafts; }
    // The palette of the closet pieces.
    const ClosetPalette &closetPalette() const { return closetLists().palette; }
    QStringList knownBrands() const { return ::knownBrands(closetPieces()); }

    // None is the welcome page. Choosing another section empties the path;
    // choosing the shown one changes nothing.
    std::optional<AppSection> section() const { return m_section; }
    void setSection(std::optional<AppSection> section);
    // The sidebar's mark: the welcome page, with the path emptied even when
    // the welcome page is already shown.
    void showWelcome();

    void showToast(const QString &text);
    void showFailure(const QString &text);
    ToastController *toasts() const { return m_toasts; }
    // "Added. You now have N piece(s)." for a closet that held `closetBefore`.
    static QString addedToastText(qsizetype closetBefore);

    // Shows the sheet over the dimmed page, inside the window, and deletes it
    // once it is closed. While another sheet is open that one is raised
    // instead, the new one is deleted and false is returned; a sheet whose
    // parent is the open sheet on top opens over it. When it goes the focus
    // goes back to `starter`, else to the control that opened it.
    bool openSheet(Sheet *sheet, QWidget *starter = nullptr);
    // The sheet opened from the page, the lowest one; one it opened over
    // itself is the layer's top sheet.
    QDialog *sheet() const;
    SheetLayer *sheetLayer() const { return m_sheetLayer; }
    // The add form and the photo inbox, as the menu commands open them.
    void showAdd();
    void showInbox();
    // The add form reports a saved piece through this.
    void pieceAdded();

    // The page at the root of the detail column, and the page on top.
    ShellPage *rootPage() const;
    ShellPage *currentPage() const;
    // Where the focus settles when nothing better is known: the page on top's.
    QWidget *openingControl() const override;
    Sidebar *sidebar() const { return m_sidebar; }

Q_SIGNALS:
    // The menu commands as they arrive, before the sheet rule applies.
    void addPieceRequested();
    void addFromPhotosRequested();
    void openSettingsRequested();
    void sectionChanged();
    // The pieces changed, after a save.
    void piecesChanged();

protected:
    void showEvent(QShowEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    void reloadPieces();
    void rebuildRoot();
    void syncStack();
    void raiseSheet();
    PageFrame *makeFrame(ShellPage *page, bool pushed);

    const PageFactory &m_pages;
    StoreContext *m_store = nullptr;
    StylistService *m_stylist = nullptr;
    ImageStore m_images;
    PhotoThumbnails *m_thumbnails = nullptr;
    std::unique_ptr<PhotoThumbnails> m_ownThumbnails;
    Navigator *m_nav = nullptr;
    PhotoInbox *m_inbox = nullptr;
    ChatEngine *m_chat = nullptr;
    ToastController *m_toasts = nullptr;
    PageHost *m_host = nullptr;

    QList<Route> m_shownRoutes; // the routes of the pushed frames, in order

    std::optional<AppSection> m_section = AppSection::Closet;
    bool m_started = false;
    bool m_changingSection = false;
    // A key opens a page over the path (Alt+Left): it takes the focus from
    // wherever it was.
    bool m_opening = false;

    QSplitter *m_split = nullptr;
    Sidebar *m_sidebar = nullptr;
    QStackedWidget *m_stack = nullptr;
    ToastOverlay *m_toastOverlay = nullptr;
    SheetLayer *m_sheetLayer = nullptr;
};
