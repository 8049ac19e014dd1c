/*
 * Builds the photo inbox sheet and keeps it in step with a PhotoInbox. The constructor lays out
 * the scrolling page and the bottom bar, then subscribes to the inbox's signals, so each later
 * change lands in one of three refreshers: refreshRowStates (active row and failures),
 * refreshThought (the active row's live text) or refreshSummary (counts, notices, add-all). The
 * window pushes drafts in through setDrafts, which runs syncRows to create, reuse, reorder or
 * animate out one DraftRow per draft id, keyed in m_rows and ordered by m_order. Row requests go
 * to the inbox through a lookup by id, and any refused save ends in showFailure.
 */
#include "views/closet/inboxview.h"

#include "readers/photoinbox.h"
#include "stylist/stylistservice.h"
#include "views/closet/addedititemview.h"
#include "views/closet/draftrow.h"
#include "views/closet/inboxsheettext.h"
#include "views/closet/rowmotion.h"
#include "views/closet/sourcespanel.h"
#include "views/closet/tipdot.h"
#include "views/shared/camerabutton.h"
#include "views/shared/eyebrow.h"
#include "views/shared/focusrule.h"
#include "views/shared/glassbutton.h"
#include "views/shared/photochooser.h"
#include "views/shared/photodropoverlay.h"
#include "views/shared/photothumbnails.h"
#include "views/shared/spinner.h"
#include "views/shared/symbolview.h"
#include "views/shared/taborder.h"
#include "views/shared/textblock.h"
#include "views/shared/theme.h"
#include "views/shared/themedlabel.h"

#include <QCoro/QCoroTask>
#include <QFileDialog>
#include <QHBoxLayout>
#include <QScrollArea>
#include <QVBoxLayout>
#include <QVariantAnimation>

namespace {

constexpr int headerGap = Theme::Space::xsPlus;
constexpr int listGap = Theme::Space::sPlus;
constexpr int tipsGap = Theme::Space::s;
constexpr int tipsTop = Theme::Space::xs;
constexpr int sourcesPadding = Theme::Space::l;
constexpr int sourcesGap = Theme::Space::sPlus;
constexpr int copyingPad = Theme::Space::xsPlus;
constexpr int noticeIconGap = Theme::Space::xsPlus;

} // namespace

// A null `thumbnails` falls back to the shared cache, so every row gets a non-null thumbnail
// source.
InboxView::InboxView(PhotoInbox &inbox, QStringList existingBrands, OnToast onToast, QWidget *parent,
                     PhotoThumbnails *thumbnails)
    : Sheet(parent), m_inbox(inbox), m_existingBrands(std::move(existingBrands)),
      m_onToast(std::move(onToast)), m_thumbnails(thumbnails ? thumbnails : &PhotoThumbnails::shared())
{
    setObjectName(QStringLiteral("inboxSheet"));
    setWindowTitle(QStringLiteral("Add from photos"));
    resize(sheetWidth, sheetHeight);
    setAcceptDrops(true);

    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->setSpacing(0);
    outer->addWidget(buildScroll(), 1);
    outer->addWidget(buildBar());

    // Over the list while files are dragged over the sheet.
    m_overlay =
        new PhotoDropOverlay(this, QStringLiteral("Drop photos to add them"), PhotoDropOverlay::Label::Bare,
                             {{},
                              [this] { return m_scroll->rect(); },
                              [this](const QList<QUrl> &urls) { return dropFiles(urls); }},
                             m_scroll);
    // The overlay tracks the scroll area's rect and accepts a drop only when dropFiles keeps at
    // least one image.
    m_overlay->setObjectName(QStringLiteral("inboxDropOverlay"));

    // A change of the active draft moves both the highlight and the live thought, since only the
    // active row shows a thought.
    connect(&m_inbox, &PhotoInbox::activeIDChanged, this, [this] {
        refreshRowStates();
        refreshThought();
    });
    connect(&m_inbox, &PhotoInbox::failuresChanged, this, &InboxView::refreshRowStates);
    // The window hands the inbox its store when it is first shown.
    connect(&m_inbox, &PhotoInbox::contextChanged, this, [this] {
        for (DraftRow *row : std::as_const(m_rows))
            row->setStore(m_inbox.context());
    });
    connect(&m_inbox, &PhotoInbox::loadingChanged, this, &InboxView::refreshSummary);
    connect(&m_inbox, &PhotoInbox::skippedChanged, this, &InboxView::refreshSummary);
    // The live-thought signal is connected only when the inbox has a stylist at construction; with
    // none, refreshThought just clears the rows.
    if (StylistService *stylist = m_inbox.stylist())
        connect(stylist, &StylistService::liveThoughtChanged, this, &InboxView::refreshThought);

    // Runs once before any drafts arrive: with nothing listed or loading, the tips show, the list
    // hides and add-all reads for zero and is disabled.
    refreshSummary();
}

InboxView::~InboxView() = default;

// The scrolling page: the header, the ways in, the skipped notice, the
// draft list and the tips.
QScrollArea *InboxView::buildScroll()
{
    m_scroll = new QScrollArea(this);
    m_scroll->setObjectName(QStringLiteral("inboxScroll"));
    m_scroll->setWidgetResizable(true);
    m_scroll->setFrameShape(QFrame::NoFrame);
    m_scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_scroll->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    m_scroll->viewport()->setAutoFillBackground(false);
    // No stop of its own: it draws no focus, and a control that takes the
    // focus scrolls itself into view.
    m_scroll->setFocusPolicy(Qt::NoFocus);
    auto *page = new QWidget(m_scroll);
    page->setObjectName(QStringLiteral("inboxPage"));
    auto *column = new QVBoxLayout(page);
    column->setContentsMargins(pagePadding, pagePadding, pagePadding, pagePadding);
    column->setSpacing(regionSpacing);

    column->addLayout(buildHeader(page));
    column->addWidget(buildSources(page));
    column->addWidget(buildNotice(page));
    column->addWidget(buildList(page));
    // Kept so refreshSummary can swap the tips for the list once anything is listed.
    m_tips = buildTips(page);
    column->addWidget(m_tips);
    // The stretch keeps the regions packed at the top when the page is taller than its content.
    column->addStretch(1);
    m_scroll->setWidget(page);
    // The sheet's surface shows through, the window's or the sheet layer's.
    page->setAutoFillBackground(false);
    return m_scroll;
}

QVBoxLayout *InboxView::buildHeader(QWidget *page)
{
    auto *header = new QVBoxLayout;
    header->setSpacing(headerGap);
    QFont titleFont = Theme::font(Theme::Text::display);
    titleFont.setLetterSpacing(QFont::AbsoluteSpacing, titleKerning);
    auto *title = new ThemedLabel(QStringLiteral("Add from photos"), titleFont, Theme::text(), page);
    title->setObjectName(QStringLiteral("inboxTitle"));
    header->addWidget(title);
    auto *intro =
        new TextBlock(QStringLiteral("Photograph each piece on its own. Add the photos here, and the app "
                                     "makes a draft from each one for you to check."),
                      Theme::font(Theme::Text::callout), Theme::textMuted(), page);
    intro->setExtraLineSpacing(introLineSpacing);
    header->addWidget(intro);
    return header;
}

QWidget *InboxView::buildNotice(QWidget *page)
{
    // Starts empty; refreshSummary fills it and hides it whenever the skipped notice is empty.
    m_notice = new QWidget(page);
    m_notice->setObjectName(QStringLiteral("inboxSkipped"));
    auto *noticeRow = new QHBoxLayout(m_notice);
    noticeRow->setContentsMargins(0, 0, 0, 0);
    noticeRow->setSpacing(noticeIconGap);
    noticeRow->addWidget(new SymbolView(QStringLiteral("exclamationmark.triangle"), Theme::Text::label.points,
                                        Theme::peachDeep(), m_notice),
                         0, Qt::AlignVCenter);
    m_noticeText = new ThemedLabel(QString(), Theme::font(Theme::Text::label, QFont::Normal),
                                   Theme::peachDeep(), m_notice);
    m_noticeText->setObjectName(QStringLiteral("inboxSkippedText"));
    noticeRow->addWidget(m_noticeText, 1, Qt::AlignVCenter);
    return m_notice;
}

// The draft list: the counts, one row per draft, the photos copying in.
QWidget *InboxView::buildList(QWidget *page)
{
    m_list = new QWidget(page);
    m_list->setObjectName(QStringLiteral("inboxList"));
    auto *list = new QVBoxLayout(m_list);
    list->setContentsMargins(0, 0, 0, 0);
    list->setSpacing(listGap);
    m_counts = new Eyebrow(QString(), Theme::textMuted(), m_list);
    m_counts->setObjectName(QStringLiteral("inboxCounts"));
    list->addWidget(m_counts);
    // Only rows live in this inner column, so syncRows can clear and refill it without touching
    // the counts line above or the copying row below.
    m_rowColumn = new QVBoxLayout;
    m_rowColumn->setSpacing(listGap);
    list->addLayout(m_rowColumn);
    m_copying = new QWidget(m_list);
    m_copying->setObjectName(QStringLiteral("inboxCopying"));
    auto *copyingRow = new QHBoxLayout(m_copying);
    copyingRow->setContentsMargins(0, copyingPad, 0, copyingPad);
    copyingRow->setSpacing(listGap);
    copyingRow->addWidget(new Spinner(m_copying), 0, Qt::AlignVCenter);
    m_copyingText = new ThemedLabel(QString(), Theme::font(Theme::Text::body), Theme::textMuted(), m_copying);
    m_copyingText->setObjectName(QStringLiteral("inboxCopyingText"));
    copyingRow->addWidget(m_copyingText, 1, Qt::AlignVCenter);
    list->addWidget(m_copying);
    return m_list;
}

// The way out and the confirming button.
QWidget *InboxView::buildBar()
{
    auto *bar = new QWidget(this);
    bar->setObjectName(QStringLiteral("inboxBar"));
    auto *barRow = new QHBoxLayout(bar);
    barRow->setContentsMargins(pagePadding, Theme::Space::m, pagePadding, Theme::Space::m);
    barRow->setSpacing(Theme::Space::m);
    m_failure =
        new TextBlock(QString(), Theme::font(Theme::Text::label, QFont::Normal), Theme::danger(), bar);
    m_failure->setObjectName(QStringLiteral("inboxError"));
    m_failure->setAlert(true);
    // Hidden until showFailure gets a non-empty text.
    m_failure->hide();
    barRow->addWidget(m_failure, 1);
    barRow->addStretch(0);
    m_done = new GlassButton(QStringLiteral("Done"), bar);
    m_done->setObjectName(QStringLiteral("inboxDone"));
    // Done rejects the dialog; only a successful add-all that empties the inbox accepts it.
    connect(m_done, &QAbstractButton::clicked, this, &QDialog::reject);
    // A placeholder label; refreshSummary replaces it with the real addable count.
    m_addAll = new GlassButton(inboxsheet::addAllLabel(0), Theme::accent(), bar);
    m_addAll->setObjectName(QStringLiteral("inboxAddAll"));
    connect(m_addAll, &QAbstractButton::clicked, this, &InboxView::addAll);
    barRow->addWidget(m_done);
    barRow->addWidget(m_addAll);
    return bar;
}

QWidget *InboxView::buildSources(QWidget *parent)
{
    auto *panel = new SourcesPanel(parent);
    auto *row = new QHBoxLayout(panel);
    row->setContentsMargins(sourcesPadding, sourcesPadding, sourcesPadding, sourcesPadding);
    row->setSpacing(sourcesGap);
    auto *pictures = new GlassButton(QStringLiteral("Choose from Pictures"), Theme::terracotta(), panel);
    pictures->setSymbol(QStringLiteral("photo.on.rectangle.angled"));
    pictures->setObjectName(QStringLiteral("inboxChoosePhotos"));
    // Kept as openingControl's fallback when no draft is ready to check.
    m_pictures = pictures;
    connect(pictures, &QAbstractButton::clicked, this, [this] { choosePhotos(true); });
    auto *files = new GlassButton(QStringLiteral("Choose files"), panel);
    files->setSymbol(QStringLiteral("folder"));
    files->setObjectName(QStringLiteral("inboxChooseFiles"));
    connect(files, &QAbstractButton::clicked, this, [this] { choosePhotos(false); });
    // The inbox, not the sheet, receives the photo: it may arrive after the
    // sheet has closed.
    QPointer<PhotoInbox> inbox(&m_inbox);
    auto *camera = new CameraButton(
        QStringLiteral("Take with camera"), QStringLiteral("camera"),
        [inbox](const QString &path) {
            if (!inbox)
                return;
            // The returned task is dropped on purpose, and the QPointer check above skips the
            // import if the inbox is already gone.
            auto importing = inbox->importFiles({path});
            Q_UNUSED(importing); // runs on; the inbox owns the outcome
        },
        panel);
    camera->setObjectName(QStringLiteral("inboxCamera"));
    camera->setAccessibleName(QStringLiteral("Take with camera"));
    row->addWidget(pictures, 0, Qt::AlignVCenter);
    row->addWidget(files, 0, Qt::AlignVCenter);
    row->addWidget(camera, 0, Qt::AlignVCenter);
    row->addStretch(1);
    return panel;
}

QWidget *InboxView::buildTips(QWidget *parent)
{
    auto *tips = new QWidget(parent);
    tips->setObjectName(QStringLiteral("inboxTips"));
    auto *column = new QVBoxLayout(tips);
    column->setContentsMargins(0, tipsTop, 0, 0);
    column->setSpacing(tipsGap);
    column->addWidget(new Eyebrow(QStringLiteral("For accurate results"), Theme::textMuted(), tips));
    const QFont font = Theme::font(Theme::Text::body);
    // Each tip gets a dot aligned to the top of its text, so tips that wrap keep the dot on the
    // first line.
    for (const QString &tip :
         {QStringLiteral("One piece per photo, laid flat or on a hanger."),
          QStringLiteral("Use a plain wall, door or bedspread behind it so the colours are read accurately."),
          QStringLiteral(
              "Photos taken on a phone or camera can be chosen once they are copied into your Pictures "
              "folder.")}) {
        auto *row = new QHBoxLayout;
        row->setSpacing(tipsGap);
        row->addWidget(new TipDot(font, tips), 0, Qt::AlignTop);
        auto *text = new TextBlock(tip, font, Theme::textSecondary(), tips);
        text->setObjectName(QStringLiteral("inboxTip"));
        row->addWidget(text, 1);
        column->addLayout(row);
    }
    return tips;
}

void InboxView::setDrafts(const QList<GarmentPtr> &drafts)
{
    // syncRows must run before refreshSummary: the summary reads typed names from m_rows, which
    // syncRows has just brought up to date.
    m_drafts = drafts;
    syncRows();
    refreshSummary();
}

QWidget *InboxView::openingControl() const
{
    // The first draft ready to check: its name is the first thing to correct.
    for (const QUuid &id : m_order) {
        // Walks m_order rather than m_rows, because the hash has no order and the first row shown
        // must win.
        DraftRow *row = m_rows.value(id);
        if (row && row->form() == draftrow::Form::Review)
            return row->nameField();
    }
    // Nothing to check yet: photos to bring in.
    return m_pictures;
}

void InboxView::focusRowAfterEdit(const QUuid &id, const QList<QUuid> &order)
{
    // The draft's row when it is still listed (the form was left); else the
    // row that took its place, else the one before it.
    QList<QUuid> candidates{id};
    // Candidates are the draft itself, then the rows after it, then the rows before it, nearest
    // first. With order [A, B, C] and id B, that is [B, C, A]: if B was added to the closet, C
    // takes the focus, and if C is gone too, A does.
    const qsizetype at = order.indexOf(id);
    if (at >= 0) {
        candidates += order.mid(at + 1);
        for (qsizetype i = at - 1; i >= 0; --i)
            candidates.append(order.at(i));
    }
    QWidget *starter = nullptr;
    for (qsizetype i = 0; i < candidates.size() && !starter; ++i) {
        DraftRow *row = m_rows.value(candidates.at(i));
        starter = row ? row->returnControl() : nullptr;
    }
    // With no row left, the inbox's opening control.
    focusrule::settle(starter, this);
    // Scrolls only when settle really gave the row the focus, so a refused focus doesn't move the
    // page.
    if (starter && starter->hasFocus())
        m_scroll->ensureWidgetVisible(starter);
}

QList<DraftRow *> InboxView::rows() const
{
    QList<DraftRow *> rows;
    for (const QUuid &id : m_order)
        rows.append(m_rows.value(id));
    return rows;
}

void InboxView::syncRows()
{
    // Decided once per sync, so one change is either fully animated or fully immediate.
    const bool moving = isVisible() && !Theme::reducedMotion();
    QList<QUuid> order;
    order.reserve(m_drafts.size());
    for (const GarmentPtr &draft : m_drafts) {
        order.append(draft->id());
        // A known id keeps its row and only takes the new record, which keeps typed text and focus
        // across updates.
        if (DraftRow *row = m_rows.value(draft->id())) {
            row->setGarment(draft);
            continue;
        }
        auto *row = new DraftRow(draft, m_inbox.context(), m_thumbnails, m_list);
        const QUuid id = draft->id();
        // Each request finds its draft afresh: the row may outlive the record.
        auto current = [this, id]() -> GarmentPtr {
            DraftRow *r = m_rows.value(id);
            return r ? r->garment() : nullptr;
        };
        // A refused save leaves the draft as it is on disk, and says so.
        connect(row, &DraftRow::addRequested, this, [this, current] {
            showFailure(m_inbox.addToCloset(current()) ? QString() : inboxsheet::addFailedText());
        });
        connect(row, &DraftRow::editRequested, this, [this, current] { editDraft(current()); });
        connect(row, &DraftRow::retryRequested, this, [this, current] { m_inbox.retry(current()); });
        connect(row, &DraftRow::discardRequested, this, [this, current] {
            showFailure(m_inbox.discard(current()) ? QString() : inboxsheet::discardFailedText());
        });
        connect(row, &DraftRow::saveFailed, this, [this] { showFailure(inboxsheet::saveFailedText()); });
        // Typing a name can change how many drafts add-all takes, so the button is recounted on
        // each edit.
        connect(row, &DraftRow::nameEdited, this, &InboxView::refreshSummary);
        m_rows.insert(id, row);
        if (moving)
            RowMotion::of(row)->enter();
    }
    // Rows are erased from m_rows before leave or dropRow, so later lookups by id, the staying-row
    // positions and add-all never see a departing row.
    for (auto it = m_rows.begin(); it != m_rows.end();) {
        if (order.contains(it.key())) {
            ++it;
            continue;
        }
        DraftRow *row = it.value();
        it = m_rows.erase(it);
        if (moving)
            leave(row);
        else
            dropRow(row);
    }
    if (order != m_order) {
        // Where the rows that stay stood, to move them from there.
        QHash<DraftRow *, int> before;
        // Only rows still in m_rows are measured, so leaving rows are never given a slide.
        if (moving)
            for (const QUuid &id : std::as_const(m_order))
                if (DraftRow *row = m_rows.value(id))
                    before.insert(row, row->y());
        // Fast path when the new list only extends the old one: with m_order [A, B] and order [A,
        // B, C], only C is appended. The size check comes first, so first() is never asked for
        // more items than the list holds.
        if (order.size() > m_order.size() && order.first(m_order.size()) == m_order) {
            // New drafts at the end, the usual case while a batch comes in.
            for (qsizetype i = m_order.size(); i < order.size(); ++i)
                m_rowColumn->addWidget(m_rows.value(order.at(i)));
        } else {
            // Leaving rows keep their place in the column until they are gone.
            QList<QPair<qsizetype, DraftRow *>> leaving;
            // Records each leaving row's present slot, so the rebuild puts it back where it is
            // fading instead of jumping.
            for (int i = 0; i < m_rowColumn->count(); ++i)
                if (auto *row = qobject_cast<DraftRow *>(m_rowColumn->itemAt(i)->widget());
                    row && m_leaving.contains(row))
                    leaving.append({i, row});
            QList<DraftRow *> column;
            for (const QUuid &id : order)
                column.append(m_rows.value(id));
            for (const auto &[index, row] : std::as_const(leaving))
                column.insert(qMin(index, column.size()), row);
            // Deleting the taken layout items frees only the items; the row widgets stay alive and
            // are re-added below.
            while (m_rowColumn->count() > 0)
                delete m_rowColumn->takeAt(0);
            for (DraftRow *row : std::as_const(column))
                m_rowColumn->addWidget(row);
        }
        m_order = order;
        if (!before.isEmpty()) {
            // Forces the layout to place the rows now, so y() reads the new position. A row that
            // was at 200 and is now at 120 gets a shift of 80 and slides up from 80 pixels below.
            m_list->layout()->activate();
            for (auto it = before.cbegin(); it != before.cend(); ++it)
                if (const int shift = it.value() - it.key()->y())
                    RowMotion::of(it.key())->moveFrom(QPointF(0, shift));
        }
    }
    // New rows need the current active flag, failure and thought, which the refreshers only push
    // to rows already in m_rows.
    refreshRowStates();
    refreshThought();
    // Rows come in after the bar is made; Tab reads them before it.
    taborder::refollow(this);
}

void InboxView::leave(DraftRow *row)
{
    // Its draft is gone: nothing on the row may act any more.
    disconnect(row, nullptr, this, nullptr);
    row->setEnabled(false);
    row->setAttribute(Qt::WA_TransparentForMouseEvents);
    // The row stays in m_leaving until its leave motion ends, so syncRows can keep its slot and
    // leavingRows reports it.
    m_leaving.append(row);
    RowMotion::of(row)->leave([this, row] {
        m_leaving.removeOne(row);
        dropRow(row);
    });
}

void InboxView::dropRow(DraftRow *row)
{
    // Taken out of the column first so the space closes at once, then hidden.
    m_rowColumn->removeWidget(row);
    row->hide();
    // Deletion waits for the event loop, since this can run from the row's own leave-motion
    // callback.
    row->deleteLater();
}

QList<QVariantAnimation *> InboxView::rowAnimations() const
{
    QList<QVariantAnimation *> running;
    // Walks the list widget's children rather than m_rows, so rows still leaving are included;
    // find() only looks up a motion and never creates one.
    for (QObject *child : m_list->children())
        if (auto *row = qobject_cast<DraftRow *>(child))
            if (RowMotion *motion = RowMotion::find(row))
                running += motion->animations();
    return running;
}

void InboxView::refreshRowStates()
{
    const QUuid active = m_inbox.activeID();
    const QHash<QUuid, QString> failures = m_inbox.failures();
    for (auto it = m_rows.cbegin(); it != m_rows.cend(); ++it) {
        // A null active id marks no row, even though no row key is null.
        it.value()->setActive(!active.isNull() && it.key() == active);
        const auto failure = failures.constFind(it.key());
        // Each row gets its failure text, or nullopt to clear a failure that has since gone.
        it.value()->setFailure(failure == failures.cend() ? std::nullopt : std::optional(*failure));
    }
}

void InboxView::refreshThought()
{
    const QUuid active = m_inbox.activeID();
    // With no stylist every row gets an empty thought.
    const QString thought = m_inbox.stylist() ? m_inbox.stylist()->liveThought() : QString();
    for (auto it = m_rows.cbegin(); it != m_rows.cend(); ++it)
        it.value()->setThought(it.key() == active ? thought : QString());
}

void InboxView::refreshSummary()
{
    const int loading = m_inbox.loading();
    QHash<QUuid, QString> typed;
    for (auto it = m_rows.cbegin(); it != m_rows.cend(); ++it)
        typed.insert(it.key(), it.value()->shownName());
    const inboxsheet::Counts counts = inboxsheet::Counts::of(m_drafts, loading, typed);

    const QString notice = inboxsheet::skippedNotice(m_inbox.skipped());
    m_noticeText->setText(notice);
    m_notice->setAccessibleName(notice);
    m_notice->setVisible(!notice.isEmpty());

    // The list shows as soon as a photo is copying in, even before its draft exists; otherwise the
    // tips take its place.
    const bool listed = !m_drafts.isEmpty() || loading != 0;
    m_list->setVisible(listed);
    m_tips->setVisible(!listed);
    m_counts->setEyebrowText(inboxsheet::countsLine(counts));
    m_copying->setVisible(loading > 0);
    // Set even while hidden, so the text is right whenever loading turns positive.
    m_copyingText->setText(inboxsheet::copyingInText(loading));

    m_addAll->setLabel(inboxsheet::addAllLabel(counts.addable));
    // Disabled at zero, which also stops Return through defaultAction from looking active; addAll
    // itself returns early when nothing is addable.
    m_addAll->setEnabled(counts.addable > 0);
}

void InboxView::importFiles(const QStringList &paths)
{
    // An empty selection or drop sends nothing to the inbox.
    if (paths.isEmpty())
        return;
    auto importing = m_inbox.importFiles(paths);
    Q_UNUSED(importing); // runs on in the inbox, also after the sheet closes
}

bool InboxView::isDropTargeted() const
{
    return m_overlay->isTargeted();
}

bool InboxView::dropFiles(const QList<QUrl> &urls)
{
    const QStringList kept = inboxsheet::imageFiles(urls);
    // Returning false tells the overlay the drop was refused.
    if (kept.isEmpty())
        return false;
    importFiles(kept);
    return true;
}

void InboxView::addAll()
{
    // A name typed and not saved yet is saved first, so it is the one added;
    // a row whose name the store refused says so itself.
    for (DraftRow *row : std::as_const(m_rows))
        if (!row->saveTypedName())
            return;
    const QList<GarmentPtr> addable = inboxsheet::addableDrafts(m_drafts);
    if (addable.isEmpty())
        return;
    // Counted from the records alone, now that typed names are saved; with 3 ready drafts and 1
    // unnamed, 2 are added and the toast mentions the 1 left.
    const int unnamed = inboxsheet::Counts::of(m_drafts, 0).unnamed();
    const QList<GarmentPtr> drafts = m_drafts;
    // On refusal the failure line shows and the sheet stays open with every draft where it was.
    if (!m_inbox.addAllToCloset(addable)) {
        showFailure(inboxsheet::addAllFailedText());
        return;
    }
    // Clears any earlier failure line after a successful batch.
    showFailure(QString());
    if (m_onToast)
        m_onToast(inboxsheet::addedToast(int(addable.size()), unnamed));
    // The records changed in place, so the list taken before tells what is left.
    if (inboxsheet::closesAfterAddAll(drafts, m_inbox.loading()))
        accept();
}

void InboxView::editDraft(const GarmentPtr &draft)
{
    // Only one edit form at a time; m_editor turns null on its own once the form is destroyed.
    if (!draft || m_editor)
        return;
    // The callbacks hold QPointers, so a form that outlives the sheet or the inbox does nothing
    // instead of touching a dead object.
    QPointer<PhotoInbox> inbox(&m_inbox);
    QPointer<InboxView> self(this);
    auto *form = new AddEditItemView(
        AddEditMode::edit(draft), m_existingBrands, m_inbox.context(), m_inbox.stylist(),
        [self](const GarmentPtr &) {
            if (self)
                self->showFailure(QString());
        },
        this, m_inbox.images());
    // The checked fields and the move to the closet are saved together.
    form->setCommit(
        [inbox](const GarmentPtr &piece, const GarmentSnapshot &fields) -> std::optional<QString> {
            // The form's fields and the move to the closet go through one inbox call; a refusal
            // returns the form's failure sentence for it to show.
            if (inbox && inbox->addToCloset(piece, fields))
                return std::nullopt;
            return AddEditItemView::saveFailedText();
        });
    m_editor = form;
    // Once it closes the keyboard is back on the draft's row.
    connect(form, &QDialog::finished, this,
            [this, id = draft->id(), order = m_order] { focusRowAfterEdit(id, order); });
    // A sheet over this one, in the window's sheet layer; shown alone, the
    // sheet opens it as a window of its own.
    if (m_openSheet) {
        // The host shows and owns the form here; its boolean result isn't checked.
        m_openSheet(form);
        return;
    }
    // Shown alone, the form deletes itself on close, which nulls m_editor and lets the next edit
    // open.
    form->setAttribute(Qt::WA_DeleteOnClose);
    form->setWindowModality(Qt::WindowModal);
    form->open();
}

void InboxView::choosePhotos(bool picturesFolder)
{
    QFileDialog *dialog = photochooser::make(
        this, picturesFolder ? QStringLiteral("Choose from Pictures") : QStringLiteral("Choose files"), true);
    dialog->setObjectName(picturesFolder ? QStringLiteral("inboxPicturesChooser")
                                         : QStringLiteral("inboxFilesChooser"));
    // Every photo picked comes in, however many.
    connect(dialog, &QFileDialog::filesSelected, this,
            [this](const QStringList &paths) { importFiles(paths); });
    dialog->open();
}

void InboxView::showFailure(const QString &text)
{
    m_failure->setText(text);
    // An empty text hides the line, so callers clear a failure by passing an empty string.
    m_failure->setVisible(!text.isEmpty());
}

QString InboxView::failureText() const
{
    // A hidden line reads as no failure, even if old text is still set on it.
    return m_failure->isVisible() ? m_failure->text() : QString();
}
