#include "views/closet/itemdetailview.h"

#include "model/closetchanges.h"
#include "model/closetlists.h"
#include "model/storecontext.h"
#include "model/tagtext.h"
#include "views/closet/addedititemview.h"
#include "views/closet/addtagbutton.h"
#include "views/closet/colourchips.h"
#include "views/closet/detailscard.h"
#include "views/closet/itemdetail.h"
#include "views/closet/pairbutton.h"
#include "views/closet/pairing.h"
#include "views/closet/tagchip.h"
#include "views/closet/tagfield.h"
#include "views/shared/centredcolumn.h"
#include "views/shared/emptystate.h"
#include "views/shared/eyebrow.h"
#include "views/shared/flowlayout.h"
#include "views/shared/garmentart.h"
#include "views/shared/glassbutton.h"
#include "views/shared/hint.h"
#include "views/shared/keptplace.h"
#include "views/shared/taborder.h"
#include "views/shared/textblock.h"
#include "views/shared/theme.h"
#include "views/shared/themedalert.h"
#include "views/shared/themedlabel.h"
#include "views/shared/twbutton.h"
#include "views/shell/navigator.h"
#include "views/shell/pagehost.h"

#include <QAbstractButton>
#include <QApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QScrollArea>
#include <QVBoxLayout>
#include <algorithm>

using namespace itemdetailparts;

namespace {

constexpr int columnMaxWidth = 720;
constexpr int pagePadX = Theme::Space::xxxl;
constexpr int pagePadY = Theme::Space::xlPlus;
constexpr int sectionSpacing = Theme::Space::xlPlus;
constexpr int sectionInnerSpacing = Theme::Space::sPlus;
constexpr int headerSpacing = Theme::Space::xl;
constexpr int headerRowSpacing = Theme::Space::s;
constexpr qreal artSize = 150;
constexpr qreal artRadius = Theme::Radius::card;
constexpr int coloursTop = Theme::Space::xs;
// The most lines the piece's name wraps onto; a longer one is cut there.
constexpr int nameLines = 3;
constexpr int tagSpacing = Theme::Space::s;
constexpr int pairSpacing = Theme::Space::mPlus;
constexpr int toolbarSpacer = Theme::Space::s;
constexpr qreal notesLineSpacing = Theme::Space::xs;
// The most lines the notes take on the page, a screenful; longer notes are
// cut there (the edit sheet holds them whole). Laying out notes of tens of
// thousands of characters held the page back for a second as it opened.
constexpr int notesLines = 40;

QFont headerLineFont()
{
    QFont f = Theme::font(Theme::Text::mono);
    f.setLetterSpacing(QFont::AbsoluteSpacing, 0.4);
    return f;
}

QFont nameFont()
{
    QFont f = Theme::font(Theme::Text::display);
    f.setLetterSpacing(QFont::AbsoluteSpacing, -0.5);
    return f;
}

// Shows or hides `w` only when that changes: showing a part that shows
// already lays it out again at whatever size it has, and before the page is
// placed that is a size it never shows at (the notes were laid out at 100
// points wide, for nothing, as the page was made).
void showIf(QWidget *w, bool shown)
{
    if (w->isVisibleTo(w->parentWidget()) != shown)
        w->setVisible(shown);
}

} // namespace

ItemDetailView::ItemDetailView(PageHost &host, GarmentPtr garment, QWidget *parent,
                               PhotoThumbnails *thumbnails, ImageStore images)
    : ShellPage(garment->name(), parent), m_host(host), m_garment(std::move(garment)),
      m_thumbnails(thumbnails), m_images(std::move(images))
{
    setObjectName(QStringLiteral("pieceDetailPage"));
    buildToolbar();

    auto *page = new QVBoxLayout(this);
    page->setContentsMargins(0, 0, 0, 0);
    const CentredColumn body =
        makeCentredColumn(this, columnMaxWidth, QMargins(pagePadX, pagePadY, pagePadX, pagePadY));
    m_scroll = body.scroll;
    m_scroll->setObjectName(QStringLiteral("pieceDetailScroll"));
    QWidget *column = body.column;
    column->setObjectName(QStringLiteral("pieceDetailColumn"));
    auto *rows = new QVBoxLayout(column);
    rows->setContentsMargins(0, 0, 0, 0);
    rows->setSpacing(sectionSpacing);

    rows->addWidget(buildHeader(column));

    m_details = new DetailsCard(column);
    rows->addWidget(section(QStringLiteral("Details"), m_details, column));

    rows->addWidget(buildTags(column));

    rows->addWidget(buildPairs(column));

    rows->addWidget(buildNotes(column));
    rows->addStretch(1);

    page->addWidget(m_scroll);
    m_gone = new EmptyState(goneTitle(), goneMessage(), std::nullopt, {}, this);
    m_gone->setObjectName(QStringLiteral("pieceGone"));
    m_gone->hide();
    page->addWidget(m_gone);

    connect(&m_host, &PageHost::piecesChanged, this, &ItemDetailView::refresh);
    refresh();
}

// The header's "Remove" and "Edit".
void ItemDetailView::buildToolbar()
{
    m_remove = new GlassButton(QStringLiteral("Remove"), this);
    m_remove->setObjectName(QStringLiteral("removeButton"));
    m_remove->setSymbol(QStringLiteral("trash"));
    m_remove->setDestructive(true);
    m_remove->setToolTip(QStringLiteral("Remove from your closet"));
    connect(m_remove, &QAbstractButton::clicked, this, &ItemDetailView::confirmRemove);
    m_toolbarSpacer = new QWidget(this);
    m_toolbarSpacer->setObjectName(QStringLiteral("toolbarSpacer"));
    m_toolbarSpacer->setFixedWidth(toolbarSpacer);
    m_edit = new GlassButton(QStringLiteral("Edit"), Theme::accent(), this);
    m_edit->setObjectName(QStringLiteral("editButton"));
    m_edit->setSymbol(QStringLiteral("pencil"));
    m_edit->setToolTip(QStringLiteral("Edit this piece"));
    connect(m_edit, &QAbstractButton::clicked, this, &ItemDetailView::showEdit);
    addHeaderControl(m_remove);
    addHeaderControl(m_toolbarSpacer);
    addHeaderControl(m_edit);
}

// Up to four pieces that go with this one, and how they were picked.
QWidget *ItemDetailView::buildPairs(QWidget *column)
{
    auto *pairsBody = new QWidget(column);
    auto *pairsColumn = new QVBoxLayout(pairsBody);
    pairsColumn->setContentsMargins(0, 0, 0, 0);
    pairsColumn->setSpacing(sectionInnerSpacing);
    m_pairRow = new QHBoxLayout;
    m_pairRow->setSpacing(pairSpacing);
    m_pairRow->addStretch(1);
    pairsColumn->addLayout(m_pairRow);
    pairsColumn->addWidget(new Hint(
        QStringLiteral("Picked by shared colour family, complementary tones, tags and season."), pairsBody));
    m_pairsSection = section(QStringLiteral("Pairs well with"), pairsBody, column);
    m_pairsSection->setObjectName(QStringLiteral("pairsSection"));
    return m_pairsSection;
}

QWidget *ItemDetailView::buildNotes(QWidget *column)
{
    m_notes = new TextBlock(QString(), Theme::font(Theme::Text::callout), Theme::textSecondary(), column);
    m_notes->setObjectName(QStringLiteral("notesText"));
    m_notes->setExtraLineSpacing(notesLineSpacing);
    m_notes->setMaximumLines(notesLines);
    m_notes->setMaximumTextWidth(columnMaxWidth);
    m_notesSection = section(QStringLiteral("Notes"), m_notes, column);
    m_notesSection->setObjectName(QStringLiteral("notesSection"));
    return m_notesSection;
}

QWidget *ItemDetailView::section(const QString &eyebrow, QWidget *body, QWidget *parent, QWidget *trailing)
{
    auto *box = new QWidget(parent);
    auto *column = new QVBoxLayout(box);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(sectionInnerSpacing);
    auto *heading = new QHBoxLayout;
    heading->setContentsMargins(0, 0, 0, 0);
    heading->addWidget(new Eyebrow(eyebrow, Theme::textMuted(), box), 0, Qt::AlignBottom);
    heading->addStretch(1);
    if (trailing)
        heading->addWidget(trailing, 0, Qt::AlignBottom);
    column->addLayout(heading);
    column->addWidget(body);
    return box;
}

QWidget *ItemDetailView::buildHeader(QWidget *parent)
{
    auto *header = new QWidget(parent);
    header->setObjectName(QStringLiteral("pieceHeader"));
    auto *row = new QHBoxLayout(header);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(headerSpacing);
    m_art = new GarmentArt(*m_garment, artSize, artRadius, header);
    m_art->setObjectName(QStringLiteral("pieceArt"));
    if (m_thumbnails)
        m_art->setThumbnails(m_thumbnails);
    row->addWidget(m_art, 0, Qt::AlignTop);

    auto *text = new QVBoxLayout;
    text->setContentsMargins(0, 0, 0, 0);
    text->setSpacing(headerRowSpacing);
    // A brand, material or name from a record may be of any length: each
    // is cut at the lines it shows, so it never widens the page and only
    // those lines are laid out.
    m_headerLine = new TextBlock(QString(), headerLineFont(), Theme::textMuted(), header);
    m_headerLine->setObjectName(QStringLiteral("pieceHeaderLine"));
    m_headerLine->setSingleLine(true);
    m_name = new TextBlock(QString(), nameFont(), Theme::text(), header);
    m_name->setObjectName(QStringLiteral("pieceName"));
    m_name->setMaximumLines(nameLines);
    // No wider than the column gives it: a long name is never laid out at a
    // width it cannot show.
    m_name->setMaximumTextWidth(columnMaxWidth - artSize - headerSpacing);
    m_colours = new ColourChips(header);
    auto *colourRow = new QHBoxLayout;
    colourRow->setContentsMargins(0, coloursTop, 0, 0);
    colourRow->addWidget(m_colours);
    colourRow->addStretch(1);
    text->addWidget(m_headerLine);
    text->addWidget(m_name);
    text->addLayout(colourRow);
    text->addStretch(1);
    row->addLayout(text, 1);
    return header;
}

QWidget *ItemDetailView::buildTags(QWidget *parent)
{
    m_tagCount = new ThemedLabel(QString(), Theme::font(Theme::Text::mono, Theme::noteWeight),
                                 Theme::textFaint(), parent);
    m_tagCount->setObjectName(QStringLiteral("tagCount"));
    m_tagBox = new QWidget(parent);
    m_tagBox->setObjectName(QStringLiteral("pieceTags"));
    m_tagFlow = new FlowLayout(m_tagBox, tagSpacing);
    m_tagFlow->setContentsMargins(0, 0, 0, 0);
    m_addTag = new AddTagButton(m_tagBox);
    connect(m_addTag, &QAbstractButton::clicked, this, &ItemDetailView::startAddingTag);
    m_tagField = new TagField(m_tagBox);
    m_tagField->hide();
    connect(m_tagField, &QLineEdit::returnPressed, this, &ItemDetailView::addTag);
    connect(m_tagField, &TagField::cancelled, this, &ItemDetailView::cancelTag);
    auto *box = section(QStringLiteral("Tags"), m_tagBox, parent, m_tagCount);
    box->setObjectName(QStringLiteral("tagsSection"));
    return box;
}

bool ItemDetailView::isGone() const
{
    return m_garment->isDeleted();
}

void ItemDetailView::refresh()
{
    // Deleted elsewhere: nothing of it is shown or can be changed any more.
    const bool gone = isGone();
    showIf(m_gone, gone);
    for (QWidget *control : {static_cast<QWidget *>(m_scroll), static_cast<QWidget *>(m_remove),
                             m_toolbarSpacer, static_cast<QWidget *>(m_edit)})
        showIf(control, !gone);
    if (gone) {
        if (m_addingTag)
            cancelTag();
        setTitle(QString());
        setSubtitle(std::nullopt);
        return;
    }
    const Garment &g = *m_garment;
    setTitle(g.name());
    setSubtitle(itemdetail::subtitle(g));
    m_art->setContent(GarmentArt::Content::of(g));
    m_headerLine->setText(itemdetail::headerLine(g));
    m_name->setText(g.name());
    m_colours->setColours(g.colors());
    showIf(m_colours, !g.colors().isEmpty());
    m_details->setRows(itemdetail::detailRows(g));
    refreshTags();
    refreshPairs();
    // Notes of spaces alone are still notes.
    m_notes->setText(g.notes());
    showIf(m_notesSection, !g.notes().isEmpty());
}

void ItemDetailView::refreshTags()
{
    const QStringList tags = m_garment->tags();
    m_tagCount->setText(itemdetail::tagCount(tags.size()));
    while (QLayoutItem *item = m_tagFlow->takeAt(0)) {
        // Never runs inside a chip's own click: removal is queued.
        if (auto *chip = qobject_cast<TagChip *>(item->widget()))
            delete chip;
        delete item;
    }
    for (const QString &tag : tags) {
        auto *chip = new TagChip(tag, m_tagBox);
        chip->setMaximumWidth(columnMaxWidth);
        // Queued: the chip that was clicked goes with the redraw.
        connect(
            chip->removeButton(), &QAbstractButton::clicked, this, [this, tag] { removeTag(tag); },
            Qt::QueuedConnection);
        m_tagFlow->addWidget(chip);
        chip->show();
    }
    m_tagFlow->addWidget(m_addTag);
    m_tagFlow->addWidget(m_tagField);
    m_addTag->setVisible(!m_addingTag);
    m_tagField->setVisible(m_addingTag);
    // The new chips came to the chain's end.
    taborder::refollow(this);
}

void ItemDetailView::refreshPairs()
{
    m_pairings = pairing::pairings(*m_garment, m_host.allPieces());
    while (QLayoutItem *item = m_pairRow->takeAt(0)) {
        // A pair's click only pushes a page; it never redraws this one.
        delete item->widget();
        delete item;
    }
    for (const GarmentPtr &piece : m_pairings) {
        auto *button = new PairButton(piece, m_thumbnails, m_pairsSection);
        const QUuid id = piece->id();
        connect(button, &QAbstractButton::clicked, this,
                [this, id] { m_host.navigator()->push(Route::garment(id)); });
        m_pairRow->addWidget(button);
    }
    m_pairRow->addStretch(1);
    showIf(m_pairsSection, !m_pairings.isEmpty());
}

void ItemDetailView::startAddingTag()
{
    m_addingTag = true;
    m_addTag->hide();
    m_tagField->show();
    m_tagField->setFocus(Qt::OtherFocusReason);
}

void ItemDetailView::cancelTag()
{
    const bool hadFocus = m_tagField->hasFocus();
    m_tagField->clear();
    m_addingTag = false;
    m_tagField->hide();
    m_addTag->show();
    if (hadFocus)
        m_addTag->setFocus(Qt::OtherFocusReason);
}

void ItemDetailView::addTag()
{
    if (isGone()) {
        refresh();
        return;
    }
    if (!tagtext::fits(tagtext::kept(m_tagField->text()))) {
        // Too long once lower-cased: the field stays with the text to shorten.
        m_host.showFailure(tagtext::tooLongText());
        return;
    }
    const std::optional<QStringList> next = itemdetail::withTag(m_garment->tags(), m_tagField->text());
    cancelTag();
    if (!next)
        return;
    StoreContext *store = m_host.store();
    if (!store || !closetchanges::setTags(*store, m_garment, *next))
        m_host.showFailure(tagFailedText());
    refreshTags();
}

void ItemDetailView::removeTag(const QString &tag)
{
    if (isGone()) {
        refresh();
        return;
    }
    const QStringList before = m_garment->tags();
    const QStringList next = itemdetail::withoutTag(before, tag);
    if (next == before)
        return;
    // The chips are made anew: the keyboard on one of them stays on its tag,
    // or, when that tag went, on the one that took its place, else the one
    // before it, else on Add tag.
    const QList<TagChip *> chipsBefore = m_tagBox->findChildren<TagChip *>(Qt::FindDirectChildrenOnly);
    const qsizetype focusedAt = keptplace::holding(chipsBefore, QApplication::focusWidget());
    const QString focusedTag = focusedAt >= 0 ? chipsBefore.at(focusedAt)->tag() : QString();
    StoreContext *store = m_host.store();
    if (!store || !closetchanges::setTags(*store, m_garment, next))
        m_host.showFailure(tagFailedText());
    refreshTags();
    if (focusedAt < 0)
        return;
    const QList<TagChip *> chips = m_tagBox->findChildren<TagChip *>(Qt::FindDirectChildrenOnly);
    const qsizetype to = keptplace::after(
        chips, focusedAt, [&focusedTag](const TagChip *chip) { return chip->tag() == focusedTag; });
    if (to >= 0)
        chips.at(to)->removeButton()->setFocus(Qt::OtherFocusReason);
    else
        m_addTag->setFocus(Qt::OtherFocusReason);
}

QWidget *ItemDetailView::openingControl() const
{
    return m_edit;
}

void ItemDetailView::showEdit()
{
    QPointer<PageHost> shell(&m_host);
    auto *sheet = new AddEditItemView(
        AddEditMode::edit(m_garment), knownBrands(m_host.allPieces()), m_host.store(), m_host.stylist(),
        [shell](const GarmentPtr &) {
            // Called only after a save that worked.
            if (shell)
                shell->showToast(savedText());
        },
        nullptr, m_images);
    sheet->setObjectName(QStringLiteral("editSheet"));
    // Edit started the flow, by key, by click or from the menu: the focus
    // comes back to it when the sheet goes.
    m_host.openSheet(sheet, m_edit);
}

void ItemDetailView::confirmRemove()
{
    auto *alert = new ThemedAlert(itemdetail::removeTitle(*m_garment),
                                  QStringLiteral("The piece is deleted. You cannot undo this."),
                                  QStringLiteral("Remove"));
    alert->setObjectName(QStringLiteral("removeAlert"));
    alert->confirmButton()->setObjectName(QStringLiteral("alertRemove"));
    connect(alert, &ThemedAlert::confirmed, this, &ItemDetailView::remove);
    m_host.openSheet(alert);
}

void ItemDetailView::remove()
{
    StoreContext *store = m_host.store();
    if (!store || m_garment->isDeleted())
        return;
    if (!closetchanges::removePiece(*store, m_images, m_garment)) {
        // The row is still on disk: the piece stays, in the store and here.
        m_host.showFailure(removeFailedText());
        return;
    }
    m_host.showToast(removedText());
    // Leaving the page deletes it: nothing may follow.
    m_host.navigator()->pop();
}
