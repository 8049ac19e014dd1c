#pragma once

#include "model/closetlists.h"
#include "model/garment.h"
#include "views/shell/appsection.h"

#include <QList>
#include <QObject>
#include <QStringList>
#include <functional>
#include <optional>

class ChatEngine;
class Navigator;
class ImageStore;
class PhotoInbox;
class PhotoThumbnails;
class QDialog;
class Sheet;
class StoreContext;
class StylistService;
struct ProposalDraft;

// What a page may ask of the window it sits in. Pages (closet, lenses, chat)
// take this, never the content view itself, so the shell knows no page and
// a page knows no other page. Everything here runs on the GUI thread.
//
//   - open a piece, a lens page or a result: navigator()->push(Route::…);
//     go back: navigator()->pop();
//   - confirm something briefly: showToast(text); report briefly that
//     something failed: showFailure(text), which a screen reader hears as
//     an alert;
//   - a sheet: openSheet(sheet), which shows it inside the window over the
//     dimmed, disabled page and deletes it when it closes; while one is
//     open no other sheet opens, except one the open sheet makes (its
//     child), which opens over it; a sheet of another page's room is made
//     here (makeProposalSheet);
//   - the lists: closetPieces(), inboxDrafts(), allPieces(), knownBrands(),
//     with piecesChanged() after every save.
class PageHost : public QObject
{
    Q_OBJECT
public:
    using QObject::QObject;

    // Null only for a window without a store (a bare test window).
    virtual StoreContext *store() const = 0;
    virtual StylistService *stylist() const = 0;
    virtual Navigator *navigator() const = 0;
    virtual PhotoInbox *inbox() const = 0;
    // The photos of the store shown, in the images folder beside its file,
    // and their thumbnails: what every page saves and draws its photos with.
    virtual const ImageStore &images() const = 0;
    virtual PhotoThumbnails &thumbnails() const = 0;
    // The window's chat engine, made on the first call and kept; null
    // without a store.
    virtual ChatEngine *chatEngine() = 0;

    // Every piece, drafts included, newest first.
    virtual const QList<GarmentPtr> &allPieces() const = 0;
    virtual const QList<GarmentPtr> &closetPieces() const = 0;
    virtual const QList<GarmentPtr> &inboxDrafts() const = 0;
    // The palette of the closet pieces.
    virtual const ClosetPalette &closetPalette() const = 0;
    // All of the above as the store keeps them, with how they last changed,
    // for a page that follows a change instead of reading them again.
    virtual const ClosetLists &closetLists() const = 0;
    QStringList knownBrands() const { return ::knownBrands(closetPieces()); }

    // None is the welcome page. Choosing another section empties the path.
    virtual std::optional<AppSection> section() const = 0;
    virtual void setSection(std::optional<AppSection> section) = 0;
    virtual void showWelcome() = 0;

    virtual void showToast(const QString &text) = 0;
    virtual void showFailure(const QString &text) = 0;
    // Shows the sheet inside the window over the dimmed page, with the focus
    // on its opening control, and deletes it once it is closed. While
    // another sheet is open that one is raised instead, the new one is
    // deleted and false is returned; a sheet whose parent is the open
    // sheet opens over it. When it goes the focus goes back to `starter`,
    // else to the control that opened it (pressed by key or by click).
    virtual bool openSheet(Sheet *sheet, QWidget *starter = nullptr) = 0;
    // The sheet opened from the page, null while none is up.
    virtual QDialog *sheet() const = 0;
    // The add form and the photo inbox, as the menu commands open them.
    virtual void showAdd() = 0;
    virtual void showInbox() = 0;
    // The add form filled from a piece the chat proposes, for the caller to
    // open: `commit` stores the piece and answers the failure's sentence, or
    // none when it was saved.
    using ProposalCommit = std::function<std::optional<QString>(const GarmentPtr &piece)>;
    virtual Sheet *makeProposalSheet(const ProposalDraft &draft, ProposalCommit commit) = 0;

Q_SIGNALS:
    // The pieces changed, after a save.
    void piecesChanged();
    void sectionChanged();
};
