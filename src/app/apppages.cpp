#include "app/apppages.h"

#include "chat/chatengine.h"
#include "model/imagestore.h"
#include "model/storecontext.h"
#include "stylist/stylistservice.h"
#include "views/chat/chatview.h"
#include "views/closet/addedititemview.h"
#include "views/closet/closetview.h"
#include "views/closet/inboxview.h"
#include "views/closet/itemdetailview.h"
#include "views/closet/tagsview.h"
#include "views/lens/lensesview.h"
#include "views/lens/lensintroview.h"
#include "views/lens/resultview.h"
#include "views/settings/settingsview.h"
#include "views/settings/welcomeview.h"
#include "views/shared/emptystate.h"
#include "views/shell/contentview.h"
#include "views/shell/pagehost.h"
#include "views/shell/shellpage.h"

#include <QDialog>
#include <QPointer>
#include <QVBoxLayout>

// Plugging a page in: replace the section's or route's one line below with
// the page's own constructor, e.g.
//     case AppSection::Tags:
//         return new TagsView(host);
// The page derives from ShellPage, takes what it needs from `host` (lists,
// navigator, stylist, inbox, toasts, sheets) and sets its own title.

namespace {

// The empty state's title and message, for a route whose record is gone.
ShellPage *makeNoticePage(const QString &pageTitle, const QString &title, const QString &message,
                          const QString &objectName)
{
    auto *page = new ShellPage(pageTitle);
    page->setObjectName(objectName);
    auto *column = new QVBoxLayout(page);
    column->setContentsMargins(0, 0, 0, 0);
    column->addWidget(new EmptyState(title, message, std::nullopt, {}, page));
    return page;
}

// The page of a piece, drafts included: a route may name a piece still in
// the photo inbox.
ShellPage *makePiecePage(const QUuid &id, PageHost &host)
{
    for (const GarmentPtr &piece : host.allPieces()) {
        if (piece->id() == id)
            return new ItemDetailView(host, piece, nullptr, &host.thumbnails(), host.images());
    }
    return makeNoticePage(QString(), ItemDetailView::goneTitle(), ItemDetailView::goneMessage(),
                          QStringLiteral("pieceGonePage"));
}

// The engine is made on the first visit and kept for the window's life.
ShellPage *makeChatPlaceholder(PageHost &host)
{
    host.chatEngine();
    return PageFactory::makeEmptyPage(QStringLiteral("Chat"), QStringLiteral("chatPage"));
}

} // namespace

const AppPages &AppPages::instance()
{
    static const AppPages pages;
    return pages;
}

ShellPage *AppPages::makeSectionPage(std::optional<AppSection> section, PageHost &host) const
{
    if (!section)
        return new WelcomeView(host);

    // One line per section.
    switch (*section) {
    case AppSection::Closet:
        return new ClosetView(host, nullptr, &host.thumbnails());
    case AppSection::Tags:
        return new TagsView(host, nullptr, &host.thumbnails());
    case AppSection::Lenses:
        return new LensesView(host);
    case AppSection::Chat:
        return host.chatEngine() ? static_cast<ShellPage *>(new ChatView(host, *host.chatEngine()))
                                 : makeChatPlaceholder(host);
    case AppSection::Settings:
        return new SettingsView(host, nullptr, host.images());
    }
    return makeEmptyPage(QString(), QStringLiteral("emptyPage"));
}

ShellPage *AppPages::makeRoutePage(const Route &route, PageHost &host) const
{
    // One line per route.
    if (const Route::Garment *g = route.asGarment())
        return makePiecePage(g->id, host);
    if (const Route::LensIntro *l = route.asLensIntro())
        return new LensIntroView(host, l->lens, l->autoRun);
    if (const Route::Result *r = route.asResult())
        return new ResultView(host, r->lens, r->result, nullptr, &host.thumbnails());
    return makeEmptyPage(QString(), QStringLiteral("emptyPage"));
}

Sheet *AppPages::makeAddSheet(PageHost &host) const
{
    QPointer<PageHost> shell(&host);
    auto *sheet = new AddEditItemView(
        AddEditMode::add(), host.knownBrands(), host.store(), host.stylist(),
        [shell](const GarmentPtr &saved) {
            if (!shell)
                return;
            // The closet may already hold the saved piece: count the others.
            qsizetype others = 0;
            for (const GarmentPtr &piece : shell->closetPieces()) {
                if (piece->id() != saved->id())
                    ++others;
            }
            shell->showToast(ContentView::addedToastText(others));
        },
        nullptr, host.images());
    sheet->setObjectName(QStringLiteral("addSheet"));
    return sheet;
}

Sheet *AppPages::makeInboxSheet(PageHost &host) const
{
    QPointer<PageHost> shell(&host);
    auto *sheet = new InboxView(
        *host.inbox(), host.knownBrands(),
        [shell](const QString &text) {
            if (shell)
                shell->showToast(text);
        },
        nullptr, &host.thumbnails());
    sheet->setSheetOpener([shell](Sheet *form) { return shell && shell->openSheet(form); });
    sheet->setDrafts(host.inboxDrafts());
    QObject::connect(&host, &PageHost::piecesChanged, sheet,
                     [sheet, shell] { sheet->setDrafts(shell->inboxDrafts()); });
    return sheet;
}

Sheet *AppPages::makeProposalSheet(const ProposalDraft &draft, PageHost::ProposalCommit commit,
                                   PageHost &host) const
{
    auto *sheet = new AddEditItemView(AddEditMode::fromProposal(draft), host.knownBrands(), host.store(),
                                      host.stylist(), nullptr, nullptr, host.images());
    sheet->setCommit([commit = std::move(commit)](const GarmentPtr &piece, const GarmentSnapshot &) {
        return commit(piece);
    });
    sheet->setObjectName(QStringLiteral("proposalSheet"));
    return sheet;
}

ChatEngine *AppPages::makeChatEngine(StoreContext &store, StylistService &stylist, QObject *parent) const
{
    auto *engine = new ChatEngine(store, stylist.settings(), stylist, parent);
    // The chat's photos live with the store's, as every page's do.
    engine->setImageStore(ImageStore::besideStore(store.filePath()));
    return engine;
}
