#include "views/shell/contentview.h"

#include "base/countphrase.h"
#include "model/appnotifications.h"
#include "model/storecontext.h"
#include "readers/photoinbox.h"
#include "stylist/stylistservice.h"
#include "views/shared/focusrule.h"
#include "views/shared/photothumbnails.h"
#include "views/shared/searchfield.h"
#include "views/shared/sheet.h"
#include "views/shared/sheetlayer.h"
#include "views/shared/theme.h"
#include "views/shell/contenthost.h"
#include "views/shell/navigator.h"
#include "views/shell/pagefactory.h"
#include "views/shell/pageframe.h"
#include "views/shell/pagehost.h"
#include "views/shell/shellpage.h"
#include "views/shell/sidebar.h"
#include "views/shell/toastcontroller.h"
#include "views/shell/toastoverlay.h"

#include <QAbstractScrollArea>
#include <QApplication>
#include <QDialog>
#include <QDir>
#include <QHBoxLayout>
#include <QKeySequence>
#include <QScopedValueRollback>
#include <QScrollBar>
#include <QShortcut>
#include <QSplitter>
#include <QStackedWidget>
#include <QTimer>

ContentView::ContentView(const PageFactory &pages, StoreContext *store, QWidget *parent,
                         StylistService *stylist)
    : QWidget(parent), m_pages(pages), m_store(store),
      m_stylist(stylist ? stylist : &StylistService::shared()),
      m_images(store ? ImageStore::besideStore(store->filePath()) : ImageStore())
{
    setObjectName(QStringLiteral("contentView"));
    // The application's store keeps its photos in the default folder, which
    // the shared thumbnails draw; a store elsewhere gets thumbnails of its own.
    if (QDir::cleanPath(m_images.directory()) ==
        QDir::cleanPath(PhotoThumbnails::shared().store().directory())) {
        m_thumbnails = &PhotoThumbnails::shared();
    } else {
        m_ownThumbnails = std::make_unique<PhotoThumbnails>(m_images);
        m_thumbnails = m_ownThumbnails.get();
    }
    m_nav = new Navigator(this);
    m_inbox = new PhotoInbox(m_stylist, m_images, this);
    m_toasts = new ToastController(this);
    m_host = new ContentHost(*this, m_pages);

    if (m_store)
        connect(m_store, &StoreContext::changed, this, &ContentView::reloadPieces);

    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);
    m_split = new QSplitter(Qt::Horizontal, this);
    m_split->setObjectName(QStringLiteral("contentSplit"));
    m_split->setChildrenCollapsible(false);
    m_split->setHandleWidth(1);
    m_sidebar = new Sidebar(*m_host, m_split);
    m_stack = new QStackedWidget(m_split);
    m_stack->setObjectName(QStringLiteral("pageStack"));
    m_split->addWidget(m_sidebar);
    m_split->addWidget(m_stack);
    m_split->setStretchFactor(0, 0);
    m_split->setStretchFactor(1, 1);
    m_split->setSizes({Sidebar::idealWidth, 1280 - Sidebar::idealWidth});
    row->addWidget(m_split);

    m_sheetLayer = new SheetLayer(this);
    m_toastOverlay = new ToastOverlay(m_toasts, this);

    rebuildRoot();
    connect(m_nav, &Navigator::pathChanged, this, &ContentView::syncStack);

    auto *back = new QShortcut(QKeySequence::Back, this);
    back->setObjectName(QStringLiteral("backShortcut"));
    connect(back, &QShortcut::activated, this, [this] {
        if (sheet())
            return;
        // A key opens the page under, wherever the focus was.
        const QScopedValueRollback opening(m_opening, true);
        m_nav->pop();
    });
    // The caret into the search field of the sheet that is up, else of the
    // page on show; with none, nothing happens.
    auto *find = new QShortcut(QKeySequence::Find, this);
    find->setObjectName(QStringLiteral("findShortcut"));
    connect(find, &QShortcut::activated, this, [this] {
        // The page's frame: a page's header controls sit in it.
        if (QDialog *top = m_sheetLayer->topSheet())
            searchfield::focus(top);
        else
            searchfield::focus(m_stack->currentWidget());
    });

    // Connections end with this widget, so a closed window observes nothing.
    AppNotifications &center = AppNotifications::instance();
    connect(&center, &AppNotifications::addPiece, this, [this] {
        Q_EMIT addPieceRequested();
        showAdd();
    });
    connect(&center, &AppNotifications::addFromPhotos, this, [this] {
        Q_EMIT addFromPhotosRequested();
        showInbox();
    });
    connect(&center, &AppNotifications::openSettings, this, [this] {
        Q_EMIT openSettingsRequested();
        if (sheet()) {
            raiseSheet();
            return;
        }
        setSection(AppSection::Settings);
        // A shortcut opens the page on its opening control wherever the
        // focus was: on a section, or in Settings already open.
        focusrule::settle(nullptr, currentPage());
    });
}

ContentView::~ContentView()
{
    // Pages may still point at the services below while they go.
    delete m_stack;
    m_stack = nullptr;
}

ChatEngine *ContentView::chatEngine()
{
    if (!m_chat && m_store)
        m_chat = m_pages.makeChatEngine(*m_store, *m_stylist, this);
    return m_chat;
}

const ClosetLists &ContentView::closetLists() const
{
    static const ClosetLists none = ClosetLists::of({});
    return m_store ? m_store->closetLists() : none;
}

void ContentView::reloadPieces()
{
    // The store is the lists' one owner: a copy held here would make the
    // store copy every list a change moves a piece in.
    Q_EMIT piecesChanged();
}

void ContentView::setSection(std::optional<AppSection> section)
{
    if (section == m_section)
        return;
    m_section = section;
    // The old section's pages all go: none of them takes the focus on the
    // way out. A click on a section leaves it there; from a page (a
    // shortcut), the new section's page takes it.
    QWidget *focus = QApplication::focusWidget();
    const bool pageHeld = !focus || m_stack->isAncestorOf(focus);
    {
        const QScopedValueRollback changing(m_changingSection, true);
        m_nav->setPath({});
    }
    rebuildRoot();
    if (pageHeld && !m_sheetLayer->topSheet())
        focusrule::settle(nullptr, currentPage());
    Q_EMIT sectionChanged();
}

void ContentView::showWelcome()
{
    if (m_section) {
        setSection(std::nullopt);
        return;
    }
    m_nav->setPath({});
}

ShellPage *ContentView::rootPage() const
{
    auto *frame = qobject_cast<PageFrame *>(m_stack->widget(0));
    return frame ? frame->page() : nullptr;
}

ShellPage *ContentView::currentPage() const
{
    auto *frame = qobject_cast<PageFrame *>(m_stack->currentWidget());
    return frame ? frame->page() : nullptr;
}

QWidget *ContentView::openingControl() const
{
    return focusrule::home(currentPage());
}

PageFrame *ContentView::makeFrame(ShellPage *page, bool pushed)
{
    auto *frame = new PageFrame(page, pushed, m_stack);
    connect(frame, &PageFrame::backRequested, m_nav, &Navigator::pop);
    return frame;
}

void ContentView::rebuildRoot()
{
    m_shownRoutes.clear();
    while (m_stack->count() > 0) {
        QWidget *w = m_stack->widget(m_stack->count() - 1);
        m_stack->removeWidget(w);
        delete w;
    }
    m_stack->addWidget(makeFrame(m_pages.makeSectionPage(m_section, *m_host), false));
    m_stack->setCurrentIndex(0);
}

void ContentView::syncStack()
{
    // Frames 1.. stand for the routes of the path, in order. Keep the frames
    // whose routes are still in place; make the rest anew.
    const Navigator::Path path = m_nav->path();
    QPointer<PageFrame> left = qobject_cast<PageFrame *>(m_stack->currentWidget());
    QWidget *focus = QApplication::focusWidget();
    // With a sheet up the focus is the sheet's: it settles when that goes.
    // Otherwise the page on show takes it from the page that was shown (or
    // a popup over it), or from nowhere; and a page pushed takes it from
    // wherever it was (a click on a lens left it on its section's row). Not
    // from the sidebar when a click on a section emptied the path, unless a
    // key asked for the page.
    const bool sheetHolds = focus && m_sheetLayer->isAncestorOf(focus);
    const bool pushed = path.size() > m_shownRoutes.size();
    const bool pageHeld =
        !focus || focus->window() != window() || m_stack->isAncestorOf(focus) || m_opening || pushed;
    if (left && focus && left->isAncestorOf(focus))
        left->setFocusBefore(focus);
    qsizetype keep = 0;
    while (keep < m_shownRoutes.size() && keep < path.size() && m_shownRoutes[keep] == path[keep])
        ++keep;
    // The frames past the kept ones go, but only once the page on show has
    // the focus: a frame hidden with the focus in it would have Qt pass the
    // focus on to the window's next control (the sidebar's mark, which a
    // screen reader would announce) before it lands.
    QList<QWidget *> going;
    for (int i = m_stack->count() - 1; i > keep; --i)
        going.append(m_stack->widget(i));
    m_shownRoutes.resize(keep);
    for (qsizetype i = keep; i < path.size(); ++i) {
        m_stack->addWidget(makeFrame(m_pages.makeRoutePage(path[i], *m_host), true));
        m_shownRoutes.append(path[i]);
    }
    auto *shown =
        qobject_cast<PageFrame *>(m_stack->widget(path.size() > keep ? m_stack->count() - 1 : int(keep)));
    // A page pushed over another takes the focus; the one under a page that
    // went gets it back where it was (the tile the piece was opened from).
    if (!sheetHolds && pageHeld && !m_changingSection && shown && shown != left) {
        // Shown where it goes before the focus moves in, then made current.
        shown->setGeometry(m_stack->contentsRect());
        shown->raise();
        shown->show();
        focusrule::settle(shown->focusBefore(), shown->page());
    }
    // A page pushed opens at its top, its title in sight, wherever its
    // opening control lies: the focus scrolls a control into view as it
    // lands, and a lens page whose Run was disabled opened on a control
    // further down, scrolled past its icon and title.
    if (path.size() > keep && shown) {
        for (QAbstractScrollArea *area : shown->findChildren<QAbstractScrollArea *>())
            area->verticalScrollBar()->setValue(area->verticalScrollBar()->minimum());
    }
    m_stack->setCurrentWidget(shown);
    for (QWidget *w : std::as_const(going)) {
        m_stack->removeWidget(w);
        delete w;
    }
}

void ContentView::showToast(const QString &text)
{
    m_toasts->show(text);
}

void ContentView::showFailure(const QString &text)
{
    m_toasts->show(text, ToastKind::Failure);
}

QString ContentView::addedToastText(qsizetype closetBefore)
{
    return QStringLiteral("Added. You now have ") +
           countPhrase(closetBefore + 1, QStringLiteral("piece"), QStringLiteral("pieces")) +
           QLatin1Char('.');
}

void ContentView::pieceAdded()
{
    showToast(addedToastText(closetPieces().size()));
}

QDialog *ContentView::sheet() const
{
    return m_sheetLayer->sheets().value(0, nullptr);
}

bool ContentView::openSheet(Sheet *sheet, QWidget *starter)
{
    if (!sheet)
        return false;
    // One sheet at a time, but for one the sheet on top made to open over it.
    if (QDialog *top = m_sheetLayer->topSheet(); top && sheet->parentWidget() != top) {
        raiseSheet();
        delete sheet;
        return false;
    }
    sheet->setAttribute(Qt::WA_DeleteOnClose);
    // The layer lets go of a closed sheet at once; it goes after.
    connect(sheet, &QDialog::finished, sheet, &QObject::deleteLater);
    m_sheetLayer->present(sheet, starter);
    return true;
}

void ContentView::raiseSheet()
{
    // The one on top: a sheet opened over the window's own stays over it.
    if (QDialog *top = m_sheetLayer->topSheet()) {
        top->raise();
        top->activateWindow();
    }
}

void ContentView::showAdd()
{
    if (sheet()) {
        raiseSheet();
        return;
    }
    openSheet(m_pages.makeAddSheet(*m_host));
}

void ContentView::showInbox()
{
    if (sheet()) {
        raiseSheet();
        return;
    }
    openSheet(m_pages.makeInboxSheet(*m_host));
}

void ContentView::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    if (m_started)
        return;
    m_started = true;
    // The start opens the first page as any opening does: on its opening
    // control (the closet's grid). Without a focus widget Qt would hand the
    // first Tab stop, the sidebar's mark, the focus on activation.
    if (ShellPage *page = currentPage())
        focusrule::settle(nullptr, page);
    // The inbox takes the store once and queues again the drafts that were
    // still being read when the application last stopped.
    if (m_store)
        QTimer::singleShot(0, m_inbox, [inbox = m_inbox, store = m_store] { inbox->attach(store); });
}

void ContentView::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    m_sheetLayer->setGeometry(rect());
    m_toastOverlay->place();
    m_toastOverlay->raise();
}
