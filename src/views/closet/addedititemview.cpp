#include "views/closet/addedititemview.h"

#include "base/cancel.h"
#include "base/clock.h"
#include "model/answerlimits.h"
#include "model/incomingphotos.h"
#include "model/storecontext.h"
#include "model/stylisterror.h"
#include "model/tagtext.h"
#include "readers/photodescription.h"
#include "stylist/stylistservice.h"
#include "views/closet/categorytile.h"
#include "views/closet/formcapsulebutton.h"
#include "views/closet/photocard.h"
#include "views/closet/taglengthvalidator.h"
#include "views/shared/camerabutton.h"
#include "views/shared/colourslots.h"
#include "views/shared/fieldframe.h"
#include "views/shared/fieldlabel.h"
#include "views/shared/filterchip.h"
#include "views/shared/flowlayout.h"
#include "views/shared/hint.h"
#include "views/shared/linewrapper.h"
#include "views/shared/pasterule.h"
#include "views/shared/photochooser.h"
#include "views/shared/photodropoverlay.h"
#include "views/shared/plaintext.h"
#include "views/shared/sheetlayer.h"
#include "views/shared/taborder.h"
#include "views/shared/textblock.h"
#include "views/shared/theme.h"
#include "views/shared/themedlabel.h"
#include "views/shared/themedpicker.h"
#include "views/shared/twbutton.h"
#include "views/shared/twlineedit.h"
#include "views/shared/twtextedit.h"

#include <QApplication>
#include <QBuffer>
#include <QClipboard>
#include <QCoro/QCoroTask>
#include <QFileDialog>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QImageReader>
#include <QKeyEvent>
#include <QLabel>
#include <QMimeData>
#include <QPainter>
#include <QScrollArea>
#include <QShowEvent>
#include <QTimer>
#include <QVBoxLayout>

namespace {

constexpr int regionSpacing = Theme::Space::xl;
constexpr int pagePadding = Theme::Space::xlPlus;
constexpr int groupSpacing = Theme::Space::s;
constexpr int rowSpacing = Theme::Space::mPlus;
// The letters the material menu asks room for, as "Cotton blend" needs.
constexpr int materialShownLetters = 12;

QWidget *group(FieldLabel *label, const QList<QWidget *> &parts, QWidget *parent)
{
    auto *box = new QWidget(parent);
    auto *column = new QVBoxLayout(box);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(groupSpacing);
    column->addWidget(label);
    for (QWidget *part : parts)
        column->addWidget(part);
    return box;
}

void clearLayout(QLayout *layout)
{
    while (QLayoutItem *item = layout->takeAt(0)) {
        if (QWidget *w = item->widget())
            delete w;
        else if (QLayout *inner = item->layout())
            clearLayout(inner);
        delete item;
    }
}

bool looksLikeImage(const QString &path)
{
    return !QImageReader::imageFormat(path).isEmpty();
}

} // namespace

AddEditItemView::AddEditItemView(AddEditMode mode, QStringList existingBrands, StoreContext *store,
                                 StylistService *stylist, OnSaved onSaved, QWidget *parent, ImageStore images)
    : Sheet(parent), m_mode(std::move(mode)), m_existingBrands(std::move(existingBrands)), m_stylist(stylist),
      m_onSaved(std::move(onSaved)), m_images(std::move(images)), m_ctl(m_mode, store, m_images),
      m_form(m_ctl.form())
{
    setObjectName(QStringLiteral("addEditSheet"));
    setWindowTitle(m_mode.kind == AddEditMode::Kind::Edit ? QStringLiteral("Edit piece")
                                                          : QStringLiteral("Add a piece"));
    resize(sheetWidth, sheetHeight);
    setAcceptDrops(m_mode.kind == AddEditMode::Kind::Add);
    build();
    refreshDerived();
    if (m_stylist) {
        // The colour hints and the idle card's hint speak of the model as it is now.
        const auto follow = [this] {
            if (m_closed)
                return;
            if (m_card && m_form.scanState.kind == ScanState::Kind::Idle &&
                idleCardHint() != m_card->shownHint())
                rebuildPhotoCard();
            refreshDerived();
        };
        connect(m_stylist, &StylistService::stateChanged, this, follow);
        connect(m_stylist, &StylistService::reportedVisionChanged, this, follow);
        connect(m_stylist, &StylistService::refusedPhotosChanged, this, follow);
    }
}

AddEditItemView::~AddEditItemView()
{
    // Taken away by its opener without closing: the photo still goes.
    if (!m_closed) {
        m_closed = true;
        m_ctl.discardUnsavedPhoto();
    }
}

void AddEditItemView::build()
{
    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->setSpacing(0);
    QScrollArea *scroll = buildScroll();
    outer->addWidget(scroll, 1);
    outer->addWidget(buildBar());

    if (m_mode.kind == AddEditMode::Kind::Add) {
        // Over the form while files are dragged onto the sheet, veiling it:
        // its buttons would compete with the label, and a row at the
        // viewport's foot would show uncovered below the dashed edge.
        auto *overlay = new PhotoDropOverlay(
            this, QStringLiteral("Drop a photo to read it"), PhotoDropOverlay::Label::OnVeil,
            {{},
             [scroll] { return scroll->geometry(); },
             [this](const QList<QUrl> &urls) { return scanFirstPhoto(urls); }},
            this);
        overlay->setObjectName(QStringLiteral("addEditDropOverlay"));
    }
}

QWidget *AddEditItemView::openingControl() const
{
    return m_name;
}

// The scrolling form: the header, the photo card (when adding), then the
// fields.
QScrollArea *AddEditItemView::buildScroll()
{
    auto *scroll = new QScrollArea(this);
    m_scroll = scroll;
    scroll->setObjectName(QStringLiteral("addEditScroll"));
    // The scroll area is no Tab stop, and a click on a part of the form that
    // takes no focus (a brand suggestion) leaves the focus where it was.
    scroll->setFocusPolicy(Qt::NoFocus);
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll->viewport()->setAutoFillBackground(false);
    auto *page = new QWidget(scroll);
    page->setObjectName(QStringLiteral("addEditPage"));
    m_column = new QVBoxLayout(page);
    m_column->setContentsMargins(pagePadding, pagePadding, pagePadding, pagePadding);
    m_column->setSpacing(regionSpacing);

    m_column->addWidget(buildHeader());
    if (m_mode.kind == AddEditMode::Kind::Add)
        addPhotoCard(page);
    m_column->addWidget(buildDescription(page));
    m_column->addWidget(buildCategory());
    m_column->addWidget(buildColours());
    m_column->addWidget(buildMaterialAndBrand());
    m_column->addWidget(buildSeasonsAndCost());
    m_column->addWidget(buildTags());
    m_column->addWidget(buildNotes());
    m_column->addStretch(1);
    scroll->setWidget(page);
    // The sheet's surface shows through, the window's or the sheet layer's.
    page->setAutoFillBackground(false);
    return scroll;
}

void AddEditItemView::addPhotoCard(QWidget *page)
{
    // The camera's shot arrives through the card's one camera button,
    // whatever the card shows by then.
    auto onPhoto = [self = QPointer<AddEditItemView>(this)](const QString &path) {
        if (self)
            self->scanPhoto(path);
    };
    m_card = new PhotoCard(m_stylist, m_images, onPhoto, page);
    connect(m_card, &PhotoCard::chooseRequested, this, &AddEditItemView::chooseFile);
    m_column->addWidget(m_card);
    rebuildPhotoCard();
}

QWidget *AddEditItemView::buildDescription(QWidget *page)
{
    m_name = new TWLineEdit(QStringLiteral("e.g. Olive crewneck with ribbed hem"), page);
    m_name->setObjectName(QStringLiteral("nameField"));
    m_name->setAccessibleName(QStringLiteral("Description"));
    m_name->setLongText(m_form.name);
    // Every change of the text is the form's, however it came: keys, a
    // paste, a drop, an input method or a screen reader's edit (which sets
    // the text and presses no key).
    connect(m_name, &QLineEdit::textChanged, this, [this](const QString &text) {
        m_form.name = text;
        refreshDerived();
    });
    return group(new FieldLabel(QStringLiteral("Description")),
                 {m_name, new Hint(QStringLiteral("How you'll recognise it at a glance."))}, page);
}

// The bar with the way out and the confirming button.
QWidget *AddEditItemView::buildBar()
{
    auto *bar = new QWidget(this);
    bar->setObjectName(QStringLiteral("addEditBar"));
    auto *barRow = new QHBoxLayout(bar);
    barRow->setContentsMargins(pagePadding, Theme::Space::m, pagePadding, Theme::Space::m);
    barRow->setSpacing(Theme::Space::m);
    m_error = new TextBlock(QString(), Theme::font(Theme::Text::label, QFont::Normal), Theme::danger(), bar);
    m_error->setObjectName(QStringLiteral("saveError"));
    m_error->setAlert(true);
    m_error->hide();
    barRow->addWidget(m_error, 1);
    // Where the error would stand, the reason Save is off.
    m_saveBlocked = new Hint(QString(), bar);
    m_saveBlocked->setObjectName(QStringLiteral("saveBlocked"));
    m_saveBlocked->hide();
    barRow->addWidget(m_saveBlocked, 1, Qt::AlignVCenter);
    barRow->addStretch(0);
    m_cancel = new TWButton(QStringLiteral("Cancel"), TWButtonVariant::Secondary, cardTextPoints, false, bar);
    m_cancel->setObjectName(QStringLiteral("cancelButton"));
    m_cancel->setAccessibleName(QStringLiteral("Cancel"));
    connect(m_cancel, &QAbstractButton::clicked, this, &QDialog::reject);
    m_saveButton = new TWButton(m_mode.kind == AddEditMode::Kind::Edit ? QStringLiteral("Save")
                                                                       : QStringLiteral("Add to closet"),
                                TWButtonVariant::Primary, cardTextPoints, false, bar);
    m_saveButton->setObjectName(QStringLiteral("saveButton"));
    m_saveButton->setAccessibleName(m_saveButton->label());
    connect(m_saveButton, &QAbstractButton::clicked, this, &AddEditItemView::savePiece);
    barRow->addWidget(m_cancel);
    barRow->addWidget(m_saveButton);
    return bar;
}

QWidget *AddEditItemView::buildHeader()
{
    auto *box = new QWidget;
    auto *column = new QVBoxLayout(box);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(smallGap);
    const bool editing = m_mode.kind == AddEditMode::Kind::Edit;
    QFont titleFont = Theme::font(Theme::Text::display);
    titleFont.setLetterSpacing(QFont::AbsoluteSpacing, -0.4);
    m_title = new TextBlock(editing ? m_form.editTitle() : QStringLiteral("What are we adding?"), titleFont,
                            Theme::text(), box);
    m_title->setObjectName(QStringLiteral("formTitle"));
    // A piece's name wraps onto a second line and is cut there: however long
    // it is, the title never widens the form past the sheet, and only the
    // lines shown are laid out.
    m_title->setMaximumLines(titleLines);
    // Heard by the title it shows when the focus rests on the sheet.
    setAccessibleName(accessibleText(m_title->text()));
    auto *subtitle =
        new TextBlock(editing ? QStringLiteral("Change any detail, then click Save.")
                              : QStringLiteral("Start from a photo and we'll read most of this, or "
                                               "fill it in yourself."),
                      Theme::font(Theme::Text::callout, Theme::noteWeight), Theme::textMuted(), box);
    subtitle->setObjectName(QStringLiteral("formSubtitle"));
    column->addWidget(m_title);
    column->addWidget(subtitle);
    return box;
}

QWidget *AddEditItemView::buildCategory()
{
    auto *row = new QWidget;
    auto *layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(Theme::Space::s);
    for (GarmentCategory category : garmentcategory::all()) {
        auto *tile = new CategoryTile(category, row);
        connect(tile, &QAbstractButton::clicked, this, [this, category] {
            m_form.category = category;
            refreshDerived();
        });
        layout->addWidget(tile, 1);
        m_tiles.append(tile);
    }
    return group(new FieldLabel(QStringLiteral("Category")), {row}, nullptr);
}

QWidget *AddEditItemView::buildColours()
{
    m_coloursLabel = new FieldLabel(QStringLiteral("Colours"), QStringLiteral("main colour first"));
    m_coloursLabel->setObjectName(QStringLiteral("coloursLabel"));
    m_colourSlots = new ColourSlots(m_form.colors);
    m_colourSlots->setObjectName(QStringLiteral("colourSlots"));
    connect(m_colourSlots, &ColourSlots::colorsChanged, this, [this](const QStringList &colors) {
        m_form.colors = colors;
        refreshDerived();
    });
    m_coloursHint = new Hint(QStringLiteral("Pick the main colour, then up to two accents."));
    m_coloursHint->setObjectName(QStringLiteral("coloursHint"));
    return group(m_coloursLabel, {m_colourSlots, m_coloursHint}, nullptr);
}

QWidget *AddEditItemView::buildMaterialAndBrand()
{
    auto *row = new QWidget;
    auto *layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(rowSpacing);
    layout->setAlignment(Qt::AlignTop);

    m_material = new ThemedPicker(
        ThemedPicker::Metrics{cardTextPoints, Theme::Space::mPlus, Theme::Space::sPlus}, nullptr);
    m_material->setObjectName(QStringLiteral("materialMenu"));
    m_material->setAccessibleName(QStringLiteral("Material"));
    m_material->setFixedHeight(materialHeight);
    // Its half of the row, whatever a model named the material: a long one
    // is cut with an ellipsis rather than widening the form.
    m_material->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    m_material->setMinimumContentsLength(materialShownLetters);
    connect(m_material, &QComboBox::activated, this, [this](int index) {
        m_form.material = m_material->itemText(index);
        refreshMaterial();
    });
    refreshMaterial();
    auto *materialLabel = new FieldLabel(QStringLiteral("Material"));
    // The picker is heard by its choice, and labelled by this.
    materialLabel->setBuddy(m_material);
    auto *materialGroup = group(materialLabel, {m_material}, row);

    m_brand = new TWLineEdit(QStringLiteral("Type or pick"));
    m_brand->setObjectName(QStringLiteral("brandField"));
    m_brand->setAccessibleName(QStringLiteral("Brand"));
    m_brand->setLongText(m_form.brand);
    connect(m_brand, &QLineEdit::textChanged, this, [this](const QString &text) {
        m_form.brand = text;
        refreshBrandSuggestions();
    });
    // The suggestions wrap under the field, so the field and the material
    // menu beside it keep their widths whatever is offered.
    m_brandRow = new QWidget;
    m_brandRow->setObjectName(QStringLiteral("brandSuggestions"));
    new FlowLayout(m_brandRow, smallGap);
    m_brandRow->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    m_brandRow->hide();
    m_brandHint = new Hint(QStringLiteral("The app suggests brands you have used before."));
    m_brandHint->setObjectName(QStringLiteral("brandHint"));
    auto *brandGroup =
        group(new FieldLabel(QStringLiteral("Brand")), {m_brand, m_brandRow, m_brandHint}, row);
    connect(qApp, &QApplication::focusChanged, this, [this] { refreshBrandSuggestions(); });

    layout->addWidget(materialGroup, 1, Qt::AlignTop);
    layout->addWidget(brandGroup, 1, Qt::AlignTop);
    return row;
}

QWidget *AddEditItemView::buildSeasonsAndCost()
{
    auto *row = new QWidget;
    auto *layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(rowSpacing);

    auto *chips = new QWidget(row);
    auto *chipRow = new QHBoxLayout(chips);
    chipRow->setContentsMargins(0, 0, 0, 0);
    chipRow->setSpacing(smallGap);
    for (const QString &season : addedit::seasonOptions()) {
        auto *chip = new FilterChip(season, m_form.seasons.contains(season), chips);
        chip->setObjectName(QStringLiteral("season_") + season);
        chip->setAccessibleName(season);
        connect(chip, &QAbstractButton::clicked, this, [this, season] {
            m_form.toggleSeason(season);
            refreshDerived();
        });
        chipRow->addWidget(chip);
        m_seasonChips.append(chip);
    }
    chipRow->addStretch(1);

    m_cost = new TWLineEdit(QStringLiteral("$"));
    m_cost->setObjectName(QStringLiteral("costField"));
    m_cost->setAccessibleName(QStringLiteral("What it cost"));
    m_cost->setFixedWidth(costWidth);
    m_cost->setText(m_form.costText);
    connect(m_cost, &QLineEdit::textChanged, this, [this](const QString &text) { m_form.costText = text; });

    layout->addWidget(group(new FieldLabel(QStringLiteral("Seasons")), {chips}, row), 1, Qt::AlignTop);
    layout->addWidget(
        group(new FieldLabel(QStringLiteral("What it cost"), QStringLiteral("optional")), {m_cost}, row), 0,
        Qt::AlignTop);
    return row;
}

QWidget *AddEditItemView::buildTags()
{
    m_tagChips = new QWidget;
    m_tagChips->setObjectName(QStringLiteral("tagChips"));
    new FlowLayout(m_tagChips, smallGap);

    auto *entry = new QWidget;
    auto *entryRow = new QHBoxLayout(entry);
    entryRow->setContentsMargins(0, 0, 0, 0);
    entryRow->setSpacing(Theme::Space::s);
    m_tagInput = new TWLineEdit(QStringLiteral("e.g. cottage-core, office, summer"), entry);
    m_tagInput->setObjectName(QStringLiteral("tagField"));
    m_tagInput->setAccessibleName(QStringLiteral("New tag"));
    // What is typed or pasted past a tag's length is cut as it comes in.
    m_tagInput->setValidator(new TagLengthValidator(m_tagInput));
    connect(m_tagInput, &QLineEdit::textChanged, this, [this](const QString &text) {
        m_form.tagInput = text;
        // The sentence refusing a long tag goes once the tag is worked.
        if (m_error->text() == tagtext::tooLongText())
            m_error->hide();
    });
    auto *add =
        new TWButton(QStringLiteral("+ Add"), TWButtonVariant::Secondary, failurePoints, false, entry);
    add->setObjectName(QStringLiteral("addTagButton"));
    add->setAccessibleName(QStringLiteral("Add tag"));
    connect(add, &QAbstractButton::clicked, this, [this] { addTypedTag(); });
    entryRow->addWidget(m_tagInput, 1);
    entryRow->addWidget(add);

    m_ideas = new QWidget;
    m_ideas->setObjectName(QStringLiteral("tagIdeas"));
    auto *ideasRow = new QHBoxLayout(m_ideas);
    ideasRow->setContentsMargins(0, 0, 0, 0);
    ideasRow->setSpacing(smallGap);

    auto *box =
        group(new FieldLabel(QStringLiteral("Tags · your own")), {m_tagChips, entry, m_ideas}, nullptr);
    refreshTags();
    return box;
}

QWidget *AddEditItemView::buildNotes()
{
    m_notes = new TWTextEdit;
    m_notes->setObjectName(QStringLiteral("notesField"));
    m_notes->setAccessibleName(QStringLiteral("Notes"));
    m_notes->setPlaceholderText(QStringLiteral("Anything worth remembering"));
    m_notes->setFont(Theme::font(Theme::Text::body));
    auto *notesFrame = new FieldFrame(m_notes);
    // Long notes are held cut until the field is worked: laid out whole,
    // they cost a pause at each width the sheet takes as it opens.
    m_notes->setLongText(m_form.notes);
    auto fit = [this] {
        // Grows from two to four lines, then scrolls. Notes wider on one
        // line than four widths of the sheet take four lines whatever they
        // wrap to; counting their lines would lay out every line of them
        // at the width the field has as it is made, then again at its own.
        const qreal fourLines = 4.0 * sheetWidth;
        const int lines = lineAdvance(m_form.notes, m_notes->font(), fourLines) > fourLines
                              ? 4
                              : std::clamp(int(m_notes->document()->lineCount()), 2, 4);
        const int line = QFontMetrics(m_notes->font()).lineSpacing();
        m_notes->setFixedHeight(lines * line + 2 * FieldFrame::padUpDown);
    };
    connect(m_notes, &QPlainTextEdit::textChanged, this, [this, fit] {
        m_form.notes = m_notes->wholeText();
        fit();
    });
    fit();
    return group(new FieldLabel(QStringLiteral("Notes"), QStringLiteral("optional")), {notesFrame}, nullptr);
}

void AddEditItemView::rebuildPhotoCard()
{
    if (m_card)
        m_card->showState(m_form, idleCardHint());
}

QString AddEditItemView::idleCardHint() const
{
    if (!m_stylist)
        return {};
    if (!m_stylist->state().isReady())
        return QStringLiteral("The app can read the colours, but it needs a model to name the piece. "
                              "Check Settings.");
    if (m_stylist->canSeePhotos())
        return QStringLiteral("Your local model will look at the photo itself.");
    return {};
}

bool AddEditItemView::modelSeesPhotos() const
{
    return m_stylist && m_stylist->state().isReady() && m_stylist->canSeePhotos();
}

void AddEditItemView::refreshDerived()
{
    if (m_mode.kind == AddEditMode::Kind::Edit && m_title->text() != m_form.editTitle()) {
        m_title->setText(m_form.editTitle());
        setAccessibleName(accessibleText(m_title->text()));
    }
    for (CategoryTile *tile : std::as_const(m_tiles))
        tile->setChosen(tile->category() == m_form.category, m_form.colors);
    for (FilterChip *chip : std::as_const(m_seasonChips))
        chip->setSelected(m_form.seasons.contains(chip->label()));
    const addedit::ColourHints hints = m_form.colourHints(modelSeesPhotos());
    m_coloursLabel->setHint(hints.label);
    m_coloursHint->setText(hints.hint);
    m_saveButton->setEnabled(m_form.canSave());
    const std::optional<QString> blocked = m_form.saveBlockedText();
    if (blocked) {
        m_saveBlocked->setText(*blocked);
        m_error->hide();
    }
    m_saveBlocked->setVisible(blocked.has_value());
}

void AddEditItemView::refreshBrandSuggestions()
{
    if (!m_brandRow)
        return;
    const QStringList suggestions = m_form.brandSuggestions(m_existingBrands);
    const bool show = m_brand->hasFocus() && !m_form.brand.isEmpty() && !suggestions.isEmpty();
    if (show && suggestions != m_shownBrands) {
        m_shownBrands = suggestions;
        // Later: this may run inside a suggestion's own click.
        while (QLayoutItem *item = m_brandRow->layout()->takeAt(0)) {
            if (QWidget *w = item->widget()) {
                w->hide();
                w->deleteLater();
            }
            delete item;
        }
        auto *lead = new ThemedLabel(QStringLiteral("FROM YOUR CLOSET"), Theme::font(Theme::Text::mono),
                                     Theme::textMuted(), m_brandRow);
        m_brandRow->layout()->addWidget(lead);
        for (const QString &known : suggestions) {
            auto *pick = new FormCapsuleButton(known, FormCapsuleButton::Look::Link, m_brandRow);
            pick->setObjectName(QStringLiteral("brandSuggestion"));
            // Picking must not take the focus from the field first, or the row goes.
            pick->setFocusPolicy(Qt::TabFocus);
            connect(pick, &QAbstractButton::clicked, this, [this, known] { m_brand->setText(known); });
            m_brandRow->layout()->addWidget(pick);
            pick->show();
        }
        taborder::refollow(m_brandRow);
    }
    const bool appears = show && !m_brandRow->isVisible();
    m_brandRow->setVisible(show);
    m_brandHint->setVisible(!show);
    if (appears) {
        // The suggestions open under the field, which may stand at the foot
        // of what shows: the form scrolls to show them.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
        m_scroll->ensureWidgetVisible(m_brandRow, 0, Theme::Space::m);
    }
}

void AddEditItemView::refreshTags()
{
    clearLayout(m_tagChips->layout());
    for (const QString &tag : std::as_const(m_form.tags)) {
        if (m_tagChips->findChild<FormCapsuleButton *>(QStringLiteral("tag_") + tag))
            continue; // a repeat that arrived with the piece shows once
        auto *chip = new FormCapsuleButton(tag, FormCapsuleButton::Look::TagChip, m_tagChips);
        chip->setObjectName(QStringLiteral("tag_") + tag);
        connect(chip, &QAbstractButton::clicked, this, [this, tag] {
            m_form.removeTag(tag);
            QTimer::singleShot(0, this, &AddEditItemView::refreshTags);
        });
        m_tagChips->layout()->addWidget(chip);
        // Made while the form is up, a control shows only when told to.
        chip->show();
    }
    m_tagChips->setVisible(!m_form.tags.isEmpty());

    clearLayout(m_ideas->layout());
    auto *tryLabel = new ThemedLabel(QStringLiteral("Try:"), Theme::font(Theme::Text::caption),
                                     Theme::textMuted(), m_ideas);
    m_ideas->layout()->addWidget(tryLabel);
    tryLabel->show();
    for (const QString &idea : m_form.visibleTagIdeas()) {
        auto *button =
            new FormCapsuleButton(QStringLiteral("+ ") + idea, FormCapsuleButton::Look::Idea, m_ideas);
        button->setObjectName(QStringLiteral("idea_") + idea);
        button->setAccessibleName(QStringLiteral("Add tag %1").arg(idea));
        connect(button, &QAbstractButton::clicked, this, [this, idea] {
            m_form.tags.append(idea);
            QTimer::singleShot(0, this, &AddEditItemView::refreshTags);
        });
        m_ideas->layout()->addWidget(button);
        button->show();
    }
    static_cast<QHBoxLayout *>(m_ideas->layout())->addStretch(1);
    taborder::refollow(this);
}

void AddEditItemView::refreshMaterial()
{
    const QSignalBlocker block(m_material);
    m_material->clear();
    m_material->addItems(m_form.materialChoices());
    m_material->setCurrentText(m_form.material);
}

void AddEditItemView::chooseFile()
{
    if (m_form.scanState.kind == ScanState::Kind::Scanning)
        return;
    QFileDialog *dialog = photochooser::make(this, QStringLiteral("Choose a photo"), false);
    dialog->setObjectName(QStringLiteral("photoFileDialog"));
    connect(dialog, &QFileDialog::fileSelected, this, [this](const QString &path) {
        if (!path.isEmpty())
            scanPhoto(path);
    });
    dialog->open();
}

void AddEditItemView::pasteImage()
{
    const QMimeData *data = QApplication::clipboard()->mimeData();
    if (!data)
        return;
    if (data->hasUrls() && scanFirstPhoto(data->urls()))
        return;
    if (data->hasImage()) {
        const QImage image = qvariant_cast<QImage>(data->imageData());
        QByteArray bytes;
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::WriteOnly);
        if (!image.isNull() && image.save(&buffer, "PNG"))
            scanPhotoData(bytes);
    }
}

bool AddEditItemView::scanFirstPhoto(const QList<QUrl> &urls)
{
    for (const QUrl &url : urls) {
        if (url.isLocalFile() && looksLikeImage(url.toLocalFile())) {
            scanPhoto(url.toLocalFile());
            return true;
        }
    }
    return false;
}

void AddEditItemView::scanPhoto(const QString &path)
{
    startScan([path](const ImageStore &images) {
        const QString name = images.saveFile(path);
        // A camera photo waits in the private incoming folder; once copied it goes.
        if (IncomingPhotos::isIncoming(path))
            QFile::remove(path);
        return name;
    });
}

void AddEditItemView::scanPhotoData(const QByteArray &data)
{
    startScan([data](const ImageStore &images) { return images.saveData(data); });
}

namespace {

QCoro::Task<void>
readInto(QPointer<AddEditItemView> view, QString storedPath, QPointer<StylistService> stylist,
         std::function<void(std::optional<PhotoDescription>, AddEditController::ScanEnd, QString)> finish)
{
    std::optional<PhotoDescription> reading;
    AddEditController::ScanEnd end = AddEditController::ScanEnd::Read;
    QString failure;
    try {
        QCoro::Task<PhotoDescription> making = PhotoDescription::make(storedPath, stylist.data(), false);
        reading = co_await std::move(making);
    } catch (const StylistError &error) {
        end = AddEditController::ScanEnd::Failed;
        failure = error.message();
    } catch (const Cancelled &) {
        end = AddEditController::ScanEnd::Cancelled;
    } catch (const std::exception &error) {
        end = AddEditController::ScanEnd::Failed;
        failure = QString::fromUtf8(error.what());
    }
    if (!view)
        co_return;
    finish(std::move(reading), end, failure);
}

} // namespace

void AddEditItemView::startScan(std::function<QString(const ImageStore &)> store)
{
    if (m_closed || m_ctl.isScanning())
        return;
    const std::optional<QString> storedPath = m_ctl.beginScan(store);
    rebuildPhotoCard();
    refreshDerived();
    if (!storedPath) {
        Q_EMIT scanFinished();
        return;
    }

    auto finish = [this](std::optional<PhotoDescription> reading, AddEditController::ScanEnd end,
                         const QString &failure) {
        // A reading that ends after the form closed touches nothing.
        if (m_closed) {
            Q_EMIT scanFinished();
            return;
        }
        m_ctl.endScan(reading, end, failure);
        if (m_form.scanState.kind == ScanState::Kind::Done) {
            {
                // The form's own name, not an edit.
                const QSignalBlocker quiet(m_name);
                m_name->setLongText(m_form.name);
            }
            m_colourSlots->setColors(m_form.colors);
            refreshMaterial();
            refreshTags();
        }
        rebuildPhotoCard();
        refreshDerived();
        Q_EMIT scanFinished();
    };
    auto task = readInto(QPointer<AddEditItemView>(this), *storedPath, m_stylist, finish);
    Q_UNUSED(task); // runs on; it drops its result when the form has closed
}

void AddEditItemView::showSaveError(const QString &text)
{
    m_error->setText(text);
    m_error->show();
}

void AddEditItemView::savePiece()
{
    if (!m_form.canSave() || m_closed)
        return;
    const AddEditController::SaveResult result = m_ctl.save(Clock::current().now());
    if (result.kind != AddEditController::SaveResult::Kind::Saved) {
        // The sheet stays with what was typed, and says why in one sentence.
        showSaveError(result.text);
        return;
    }
    if (m_onSaved)
        m_onSaved(result.piece);
    accept();
}

void AddEditItemView::showEvent(QShowEvent *event)
{
    Sheet::showEvent(event);
    // As its own window (over an inbox shown alone) it still fits the main window.
    if (isWindow() && parentWidget() && !event->spontaneous()) {
        const int room = parentWidget()->window()->height() - 2 * SheetLayer::margin;
        resize(sheetWidth, std::max(std::min(sheetHeight, room), sheetHeight / 2));
    }
}

void AddEditItemView::done(int result)
{
    if (!m_closed) {
        m_closed = true;
        m_ctl.discardUnsavedPhoto();
    }
    Sheet::done(result);
}

void AddEditItemView::addTypedTag()
{
    if (!m_form.addTag()) {
        // Too long once lower-cased: the text stays to be shortened.
        showSaveError(tagtext::tooLongText());
        return;
    }
    m_tagInput->clear();
    refreshTags();
}

void AddEditItemView::defaultAction()
{
    if (m_tagInput->hasFocus()) {
        addTypedTag();
        return;
    }
    savePiece();
}

void AddEditItemView::keyPressEvent(QKeyEvent *event)
{
    // A paste key reaches the form when the focused control took nothing
    // from it (a field takes only text): a photo in it is the piece's.
    if (m_mode.kind == AddEditMode::Kind::Add && pasterule::isPasteKey(event)) {
        pasteImage();
        return;
    }
    Sheet::keyPressEvent(event);
}
