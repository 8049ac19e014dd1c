/*
 * Implements PageHost by forwarding each call to the ContentView. The exception is
 * makeProposalSheet, which goes to the PageFactory with this host passed in. Both are held by
 * reference, so both must outlive the host. The view's piecesChanged and sectionChanged signals
 * are re-emitted as the host's own.
 */
#include "views/shell/contenthost.h"

#include "views/shell/contentview.h"
#include "views/shell/pagefactory.h"

ContentHost::ContentHost(ContentView &view, const PageFactory &pages)
    : PageHost(&view), m_view(view), m_pages(pages)
{
    // Signal-to-signal connections: every emission by the view re-emits the matching PageHost
    // signal with the same arguments, so pages can listen to the host alone.
    connect(&view, &ContentView::piecesChanged, this, &PageHost::piecesChanged);
    connect(&view, &ContentView::sectionChanged, this, &PageHost::sectionChanged);
}

std::optional<AppSection> ContentHost::section() const
{
    return m_view.section();
}

void ContentHost::setSection(std::optional<AppSection> section)
{
    m_view.setSection(section);
}

void ContentHost::showWelcome()
{
    m_view.showWelcome();
}

void ContentHost::showToast(const QString &text)
{
    m_view.showToast(text);
}

void ContentHost::showFailure(const QString &text)
{
    m_view.showFailure(text);
}

bool ContentHost::openSheet(Sheet *sheet, QWidget *starter)
{
    return m_view.openSheet(sheet, starter);
}

void ContentHost::showAdd()
{
    m_view.showAdd();
}

void ContentHost::showInbox()
{
    m_view.showInbox();
}

Sheet *ContentHost::makeProposalSheet(const ProposalDraft &draft, ProposalCommit commit)
{
    // The commit callback is moved into the factory. Passing *this gives the new sheet the same
    // forwarding host that the calling page uses.
    return m_pages.makeProposalSheet(draft, std::move(commit), *this);
}

StoreContext *ContentHost::store() const
{
    return m_view.store();
}

StylistService *ContentHost::stylist() const
{
    return m_view.stylist();
}

Navigator *ContentHost::navigator() const
{
    return m_view.navigator();
}

PhotoInbox *ContentHost::inbox() const
{
    return m_view.inbox();
}

const ImageStore &ContentHost::images() const
{
    return m_view.images();
}

PhotoThumbnails &ContentHost::thumbnails() const
{
    return m_view.thumbnails();
}

ChatEngine *ContentHost::chatEngine()
{
    return m_view.chatEngine();
}

// The view's list is passed on by reference as the view returns it, so the host copies nothing.
const QList<GarmentPtr> &ContentHost::allPieces() const
{
    return m_view.allPieces();
}

const QList<GarmentPtr> &ContentHost::closetPieces() const
{
    return m_view.closetPieces();
}

const QList<GarmentPtr> &ContentHost::inboxDrafts() const
{
    return m_view.inboxDrafts();
}

const ClosetPalette &ContentHost::closetPalette() const
{
    return m_view.closetPalette();
}

const ClosetLists &ContentHost::closetLists() const
{
    return m_view.closetLists();
}

// This is the view's current sheet as the view reports it; the host keeps none of its own.
QDialog *ContentHost::sheet() const
{
    return m_view.sheet();
}
