#include "views/shell/shellpages.h"

#include "chat/chatengine.h"
#include "views/chat/chatview.h"
#include "views/closet/addedititemview.h"
#include "views/closet/closetview.h"
#include "views/closet/inboxview.h"
#include "views/closet/itemdetailview.h"
#include "views/closet/tagsview.h"
#include "views/shared/emptystate.h"
#include "views/shared/theme.h"
#include "views/shell/contentview.h"
#include "views/shell/settingsview.h"
#include "views/shell/shellpage.h"
#include "views/shell/themedlabel.h"
#include "views/shell/welcomeview.h"

#include <QDialog>
#include <QPointer>
#include <QVBoxLayout>

// Plugging a page in: replace the section's or route's line below with the
// page's own constructor, e.g.
//     case AppSection::Tags:
//         return new TagsView(content);
// The page derives from ShellPage, takes what it needs from `content`
// (lists, navigator, stylist, inbox, toasts, sheets) and sets its own title.

namespace shellpages {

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

} // namespace

ShellPage *makeEmptyPage(const QString &title, const QString &objectName)
{
    auto *page = new ShellPage(title);
    page->setObjectName(objectName);
    return page;
}

ShellPage *makeSectionPage(std::optional<AppSection> section, ContentView &content)
{
    if (!section)
        return new WelcomeView(content);

    switch (*section) {
    case AppSection::Closet:
        return new ClosetView(content);

    case AppSection::Tags:
        return new TagsView(content);

    case AppSection::Lenses:
        return makeEmptyPage(QStringLiteral("Lenses"), QStringLiteral("lensesPage"));

    case AppSection::Chat:
        // The engine is made on the first visit and kept for the window's life.
        if (ChatEngine *engine = content.chatEngine())
            return new ChatView(content.host(), *engine);
        return makeEmptyPage(QStringLiteral("Chat"), QStringLiteral("chatPage"));

    case AppSection::Settings:
        return new SettingsView(content);
    }
    return makeEmptyPage(QString(), QStringLiteral("emptyPage"));
}

ShellPage *makeRoutePage(const Route &route, ContentView &content)
{
    if (const Route::Garment *g = route.asGarment()) {
        // Drafts too: a route may name a piece still in the photo inbox.
        for (const GarmentPtr &piece : content.allPieces()) {
            if (piece->id() == g->id)
                return new ItemDetailView(content, piece);
        }
        return makeNoticePage(QString(), ItemDetailView::goneTitle(), ItemDetailView::goneMessage(),
                              QStringLiteral("pieceGonePage"));
    }

    if (const Route::LensIntro *l = route.asLensIntro())
        return makeEmptyPage(l->lens.name, QStringLiteral("lensPage"));

    if (const Route::Result *r = route.asResult())
        return makeEmptyPage(r->result.title, QStringLiteral("resultPage"));

    return makeEmptyPage(QString(), QStringLiteral("emptyPage"));
}

QDialog *makeAddSheet(ContentView &content)
{
    QPointer<ContentView> shell(&content);
    auto *sheet = new AddEditItemView(AddEditMode::add(), content.knownBrands(), content.store(),
                                      content.stylist(), [shell](const GarmentPtr &saved) {
                                          if (!shell)
                                              return;
                                          // The closet may already hold the saved piece: count the others.
                                          qsizetype others = 0;
                                          for (const GarmentPtr &piece : shell->closetPieces()) {
                                              if (piece->id() != saved->id())
                                                  ++others;
                                          }
                                          shell->showToast(ContentView::addedToastText(others));
                                      });
    sheet->setObjectName(QStringLiteral("addSheet"));
    return sheet;
}

QDialog *makeInboxSheet(ContentView &content)
{
    QPointer<ContentView> shell(&content);
    auto *sheet = new InboxView(*content.inbox(), content.knownBrands(), [shell](const QString &text) {
        if (shell)
            shell->showToast(text);
    });
    sheet->setDrafts(content.inboxDrafts());
    QObject::connect(&content, &ContentView::piecesChanged, sheet,
                     [sheet, shell] { sheet->setDrafts(shell->inboxDrafts()); });
    return sheet;
}

} // namespace shellpages
