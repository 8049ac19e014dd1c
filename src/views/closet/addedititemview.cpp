#include "views/closet/addedititemview.h"

#include "base/cancel.h"
#include "base/clock.h"
#include "model/incomingphotos.h"
#include "model/photoreferences.h"
#include "model/storecontext.h"
#include "model/stylisterror.h"
#include "readers/photodescription.h"
#include "stylist/stylistservice.h"
#include "views/closet/addeditcontrols.h"
#include "views/shared/camerabutton.h"
#include "views/shared/colourslots.h"
#include "views/shared/consultingview.h"
#include "views/shared/fieldlabel.h"
#include "views/shared/filterchip.h"
#include "views/shared/flowlayout.h"
#include "views/shared/glassbutton.h"
#include "views/shared/hint.h"
#include "views/shared/icons.h"
#include "views/shared/textblock.h"
#include "views/shared/theme.h"
#include "views/shared/thoughtlines.h"
#include "views/shared/twbutton.h"
#include "views/shared/twlineedit.h"

#include <QApplication>
#include <QBuffer>
#include <QClipboard>
#include <QComboBox>
#include <QCoro/QCoroTask>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFileDialog>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QImageReader>
#include <QKeyEvent>
#include <QLabel>
#include <QMimeData>
#include <QPainter>
#include <QPlainTextEdit>
#include <QScrollArea>
#include <QShortcut>
#include <QTimer>
#include <QVBoxLayout>

namespace {

constexpr int regionSpacing = 22;
constexpr int pagePadding = 28;
constexpr int groupSpacing = Theme::Space::s;
constexpr int rowSpacing = 14;

QLabel *plainLabel(const QString &text, const QFont &font, const ThemeColor &colour, QWidget *parent)
{
    auto *label = new QLabel(parent);
    label->setTextFormat(Qt::PlainText);
    label->setText(text);
    label->setFont(font);
    QPalette pal = label->palette();
    pal.setColor(QPalette::WindowText, colour);
    label->setPalette(pal);
    return label;
}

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
    : QDialog(parent), m_mode(std::move(mode)), m_existingBrands(std::move(existingBrands)), m_store(store),
      m_stylist(stylist), m_onSaved(std::move(onSaved)), m_images(std::move(images))
{
    setObjectName(QStringLiteral("addEditSheet"));
    setWindowTitle(m_mode.kind == AddEditMode::Kind::Edit ? QStringLiteral("Edit piece")
                                                          : QStringLiteral("Add a piece"));
    setFixedSize(sheetWidth, sheetHeight);
    setAutoFillBackground(true);
    setBackgroundRole(QPalette::Window);
    setAcceptDrops(m_mode.kind == AddEditMode::Kind::Add);
    m_form.prefill(m_mode);
    build();
    refreshDerived();
    if (m_stylist) {
        // The colour hints and the idle card's hint speak of the model as it is now.
        const auto follow = [this] {
            if (m_closed)
                return;
            if (m_form.scanState.kind == ScanState::Kind::Idle && idleCardHint() != m_shownCardHint)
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
        discardUnsavedPhoto();
    }
}

void AddEditItemView::build()
{
    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->setSpacing(0);

    auto *scroll = new QScrollArea(this);
    scroll->setObjectName(QStringLiteral("addEditScroll"));
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    auto *page = new QWidget(scroll);
    page->setObjectName(QStringLiteral("addEditPage"));
    m_column = new QVBoxLayout(page);
    m_column->setContentsMargins(pagePadding, pagePadding, pagePadding, pagePadding);
    m_column->setSpacing(regionSpacing);

    m_column->addWidget(buildHeader());
    if (m_mode.kind == AddEditMode::Kind::Add) {
        m_card = new PhotoCardFrame(page);
        m_cardColumn = new QVBoxLayout(m_card);
        m_cardColumn->setSpacing(cardSpacing);
        m_cardColumn->setAlignment(Qt::AlignHCenter);
        m_column->addWidget(m_card);
        rebuildPhotoCard();
    }

    m_name = new TWLineEdit(QStringLiteral("e.g. Olive crewneck with ribbed hem"), page);
    m_name->setObjectName(QStringLiteral("nameField"));
    m_name->setAccessibleName(QStringLiteral("Description"));
    m_name->setText(m_form.name);
    connect(m_name, &QLineEdit::textEdited, this, [this](const QString &text) {
        m_form.name = text;
        refreshDerived();
    });
    m_column->addWidget(group(new FieldLabel(QStringLiteral("Description")),
                              {m_name, new Hint(QStringLiteral("How you'll recognise it at a glance."))},
                              page));
    m_column->addWidget(buildCategory());
    m_column->addWidget(buildColours());
    m_column->addWidget(buildMaterialAndBrand());
    m_column->addWidget(buildSeasonsAndCost());
    m_column->addWidget(buildTags());
    m_column->addWidget(buildNotes());
    m_column->addStretch(1);
    scroll->setWidget(page);
    outer->addWidget(scroll, 1);

    // The bar with the way out and the confirming button.
    auto *bar = new QWidget(this);
    bar->setObjectName(QStringLiteral("addEditBar"));
    auto *barRow = new QHBoxLayout(bar);
    barRow->setContentsMargins(pagePadding, Theme::Space::m, pagePadding, Theme::Space::m);
    barRow->setSpacing(Theme::Space::m);
    m_error = new TextBlock(QString(), Theme::font(failurePoints), Theme::danger(), bar);
    m_error->setObjectName(QStringLiteral("saveError"));
    m_error->hide();
    barRow->addWidget(m_error, 1);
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
    connect(m_saveButton, &QAbstractButton::clicked, this, &AddEditItemView::save);
    barRow->addWidget(m_cancel);
    barRow->addWidget(m_saveButton);
    outer->addWidget(bar);

    if (m_mode.kind == AddEditMode::Kind::Add) {
        auto *paste = new QShortcut(QKeySequence::Paste, this);
        paste->setContext(Qt::WidgetWithChildrenShortcut);
        connect(paste, &QShortcut::activated, this, &AddEditItemView::pasteImage);
    }
    m_name->setFocus();
}

QWidget *AddEditItemView::buildHeader()
{
    auto *box = new QWidget;
    auto *column = new QVBoxLayout(box);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(smallGap);
    const bool editing = m_mode.kind == AddEditMode::Kind::Edit;
    QFont titleFont = Theme::font(titlePoints, QFont::DemiBold, Theme::Design::Serif);
    titleFont.setLetterSpacing(QFont::AbsoluteSpacing, -0.4);
    m_title = plainLabel(editing ? m_form.name : QStringLiteral("What are we adding?"), titleFont,
                         Theme::text(), box);
    m_title->setObjectName(QStringLiteral("formTitle"));
    auto *subtitle =
        new TextBlock(editing ? QStringLiteral("Change any detail, then click Save.")
                              : QStringLiteral("Start from a photo and we'll read most of this, or "
                                               "fill it in yourself."),
                      Theme::font(subtitlePoints), Theme::textMuted(), box);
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

    m_material = new QComboBox;
    m_material->setObjectName(QStringLiteral("materialMenu"));
    m_material->setAccessibleName(QStringLiteral("Material"));
    m_material->setFixedHeight(materialHeight);
    m_material->setFont(Theme::font(cardTextPoints));
    connect(m_material, &QComboBox::activated, this, [this](int index) {
        m_form.material = m_material->itemText(index);
        refreshMaterial();
    });
    refreshMaterial();
    auto *materialGroup = group(new FieldLabel(QStringLiteral("Material")), {m_material}, row);

    m_brand = new TWLineEdit(QStringLiteral("Type or pick"));
    m_brand->setObjectName(QStringLiteral("brandField"));
    m_brand->setAccessibleName(QStringLiteral("Brand"));
    m_brand->setText(m_form.brand);
    connect(m_brand, &QLineEdit::textChanged, this, [this](const QString &text) {
        m_form.brand = text;
        refreshBrandSuggestions();
    });
    m_brandRow = new QWidget;
    m_brandRow->setObjectName(QStringLiteral("brandSuggestions"));
    auto *suggestions = new QHBoxLayout(m_brandRow);
    suggestions->setContentsMargins(0, 0, 0, 0);
    suggestions->setSpacing(smallGap);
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
    connect(m_tagInput, &QLineEdit::textChanged, this,
            [this](const QString &text) { m_form.tagInput = text; });
    m_tagInput->installEventFilter(this);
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
    m_notes = new QPlainTextEdit;
    m_notes->setObjectName(QStringLiteral("notesField"));
    m_notes->setAccessibleName(QStringLiteral("Notes"));
    m_notes->setPlaceholderText(QStringLiteral("Anything worth remembering"));
    m_notes->setFont(Theme::font(cardTextPoints));
    m_notes->setTabChangesFocus(true);
    m_notes->setPlainText(m_form.notes);
    auto fit = [this] {
        // Grows from two to four lines, then scrolls.
        const int lines = std::clamp(int(m_notes->document()->lineCount()), 2, 4);
        const int line = QFontMetrics(m_notes->font()).lineSpacing();
        m_notes->setFixedHeight(lines * line + 2 * Theme::Space::s + 2);
    };
    connect(m_notes, &QPlainTextEdit::textChanged, this, [this, fit] {
        m_form.notes = m_notes->toPlainText();
        fit();
    });
    fit();
    return group(new FieldLabel(QStringLiteral("Notes"), QStringLiteral("optional")), {m_notes}, nullptr);
}

void AddEditItemView::rebuildPhotoCard()
{
    if (!m_card)
        return;
    clearLayout(m_cardColumn);
    const ScanState::Kind kind = m_form.scanState.kind;
    m_card->setDashed(kind == ScanState::Kind::Idle);
    const int vertical = kind == ScanState::Kind::Idle ? cardPaddingIdle : cardPaddingRead;
    m_cardColumn->setContentsMargins(cardPaddingX, vertical, cardPaddingX, vertical);
    auto onPhoto = [self = QPointer<AddEditItemView>(this)](const QString &path) {
        if (self)
            self->scanPhoto(path);
    };

    switch (kind) {
    case ScanState::Kind::Idle: {
        auto *mark = new QLabel(m_card);
        mark->setObjectName(QStringLiteral("photoCardMark"));
        const int side = cardMarkSide;
        QPixmap pix(side * devicePixelRatio(), side * devicePixelRatio());
        pix.setDevicePixelRatio(devicePixelRatio());
        pix.fill(Qt::transparent);
        {
            QPainter p(&pix);
            p.setRenderHint(QPainter::Antialiasing);
            p.setPen(Qt::NoPen);
            p.setBrush(QColor(Theme::peachTint()));
            p.drawEllipse(QRectF(0, 0, side, side));
            Icons::paint(p, QStringLiteral("camera"), QRectF(0, 0, side, side),
                         cardMarkIconPixels / Theme::iconScale, Theme::peachDeep());
        }
        mark->setPixmap(pix);
        m_cardColumn->addWidget(mark, 0, Qt::AlignHCenter);
        auto *title = plainLabel(QStringLiteral("Start from a photo"),
                                 Theme::font(cardTitlePoints, QFont::DemiBold, Theme::Design::Serif),
                                 Theme::text(), m_card);
        m_cardColumn->addWidget(title, 0, Qt::AlignHCenter);
        auto *text =
            new TextBlock(QStringLiteral("Choose a photo of your piece, laid flat in good light — we'll "
                                         "read the colour, category and fabric for you to confirm. One "
                                         "item per photo works best."),
                          Theme::font(cardTextPoints), Theme::textMuted(), m_card);
        text->setAlignment(Qt::AlignHCenter);
        text->setExtraLineSpacing(cardLineSpacing);
        text->setMaximumTextWidth(cardTextWidth);
        m_cardColumn->addWidget(text);
        auto *buttons = new QHBoxLayout;
        buttons->setSpacing(cardSpacing);
        buttons->addStretch(1);
        auto *choose = new GlassButton(QStringLiteral("Add from a photo"), Theme::terracotta(), m_card);
        choose->setSymbol(QStringLiteral("photo"));
        choose->setObjectName(QStringLiteral("choosePhotoButton"));
        choose->setAccessibleName(choose->label());
        connect(choose, &QAbstractButton::clicked, this, &AddEditItemView::chooseFile);
        buttons->addWidget(choose);
        auto *camera =
            new CameraButton(QStringLiteral("Take a photo"), QStringLiteral("camera"), onPhoto, m_card);
        camera->setObjectName(QStringLiteral("cameraButton"));
        buttons->addWidget(camera);
        buttons->addStretch(1);
        m_cardColumn->addLayout(buttons);
        m_shownCardHint = idleCardHint();
        if (!m_shownCardHint.isEmpty()) {
            auto *h = new Hint(m_shownCardHint, m_card);
            h->setObjectName(QStringLiteral("photoCardHint"));
            h->setAlignment(Qt::AlignHCenter);
            m_cardColumn->addWidget(h);
        }
        break;
    }
    case ScanState::Kind::Scanning: {
        auto *waiting =
            new ConsultingView(QStringLiteral("Reading your photo"),
                               {QStringLiteral("Looking at the piece…"),
                                QStringLiteral("Reading its colours…"), QStringLiteral("Naming it…")},
                               Tone::Peach, QStringLiteral("camera.viewfinder"),
                               m_stylist ? m_stylist->liveThought() : QString(),
                               m_stylist ? m_stylist->liveIsReasoning() : false, {}, m_card);
        waiting->setObjectName(QStringLiteral("scanWaiting"));
        waiting->setMinimumHeight(waitingHeight);
        if (m_stylist) {
            auto follow = [waiting, stylist = m_stylist] {
                if (stylist)
                    waiting->setThought(stylist->liveThought(), stylist->liveIsReasoning());
            };
            connect(m_stylist, &StylistService::liveThoughtChanged, waiting, follow);
            connect(m_stylist, &StylistService::liveIsReasoningChanged, waiting, follow);
        }
        m_cardColumn->addWidget(waiting);
        break;
    }
    case ScanState::Kind::Done:
    case ScanState::Kind::Failed: {
        const bool done = kind == ScanState::Kind::Done;
        auto *row = new QHBoxLayout;
        row->setSpacing(Theme::Space::m);
        auto *picture = new QLabel(m_card);
        picture->setObjectName(done ? QStringLiteral("scanThumb") : QStringLiteral("scanFailedMark"));
        if (done) {
            const QImage image = m_images.load(m_form.photoName);
            QPixmap pix(thumbSize * devicePixelRatio(), thumbSize * devicePixelRatio());
            pix.setDevicePixelRatio(devicePixelRatio());
            pix.fill(Qt::transparent);
            QPainter p(&pix);
            p.setRenderHint(QPainter::Antialiasing);
            p.setRenderHint(QPainter::SmoothPixmapTransform);
            const QRectF box(0, 0, thumbSize, thumbSize);
            p.setClipPath(Theme::roundedRect(box, Theme::Radius::small));
            if (!image.isNull()) {
                const QImage scaled = image.scaled(QSize(thumbSize, thumbSize) * devicePixelRatio(),
                                                   Qt::KeepAspectRatioByExpanding, Qt::SmoothTransformation);
                QRectF source(0, 0, scaled.width(), scaled.height());
                const qreal s = std::min(source.width(), source.height());
                source = QRectF((source.width() - s) / 2, (source.height() - s) / 2, s, s);
                p.drawImage(box, scaled, source);
            } else {
                p.fillRect(box, QColor(Theme::inkTint()));
            }
            p.end();
            picture->setPixmap(pix);
        } else {
            const int side = qCeil(failureIconPoints * Theme::iconScale);
            QPixmap pix(side * devicePixelRatio(), side * devicePixelRatio());
            pix.setDevicePixelRatio(devicePixelRatio());
            pix.fill(Qt::transparent);
            QPainter p(&pix);
            p.setRenderHint(QPainter::Antialiasing);
            Icons::paint(p, QStringLiteral("exclamationmark.triangle"), QRectF(0, 0, side, side),
                         failureIconPoints, Theme::peachStrong());
            p.end();
            picture->setPixmap(pix);
        }
        row->addWidget(picture, 0, Qt::AlignVCenter);
        auto *texts = new QVBoxLayout;
        texts->setSpacing(int(cardLineSpacing));
        auto *heading = plainLabel(done ? QStringLiteral("Here's what we read — check it over")
                                        : QStringLiteral("Couldn't read that one"),
                                   Theme::font(doneTitlePoints, QFont::Bold), Theme::text(), m_card);
        heading->setObjectName(QStringLiteral("scanHeading"));
        texts->addWidget(heading);
        if (done && m_form.scanNote) {
            auto *note =
                new TextBlock(*m_form.scanNote, Theme::font(notePoints, QFont::Normal, Theme::Design::Mono),
                              Theme::textMuted(), m_card);
            note->setObjectName(QStringLiteral("scanNote"));
            texts->addWidget(note);
        } else if (!done) {
            auto *why =
                new TextBlock(m_form.scanState.error, Theme::font(failurePoints), Theme::textMuted(), m_card);
            why->setObjectName(QStringLiteral("scanError"));
            texts->addWidget(why);
        }
        row->addLayout(texts, 1);
        auto *again = new TWButton(done ? QStringLiteral("Try another photo") : QStringLiteral("Try again"),
                                   TWButtonVariant::Secondary, failurePoints, false, m_card);
        again->setObjectName(QStringLiteral("choosePhotoButton"));
        again->setAccessibleName(again->label());
        connect(again, &QAbstractButton::clicked, this, &AddEditItemView::chooseFile);
        row->addWidget(again, 0, Qt::AlignVCenter);
        auto *camera = new CameraButton(QString(), QStringLiteral("camera"), onPhoto, m_card);
        camera->setObjectName(QStringLiteral("cameraButton"));
        camera->setAccessibleName(QStringLiteral("Take a photo"));
        row->addWidget(camera, 0, Qt::AlignVCenter);
        m_cardColumn->addLayout(row);
        break;
    }
    }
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
    if (m_mode.kind == AddEditMode::Kind::Edit && m_title->text() != m_form.name)
        m_title->setText(m_form.name);
    for (CategoryTile *tile : std::as_const(m_tiles))
        tile->setChosen(tile->category() == m_form.category, m_form.colors);
    for (FilterChip *chip : std::as_const(m_seasonChips))
        chip->setSelected(m_form.seasons.contains(chip->label()));
    const addedit::ColourHints hints = m_form.colourHints(modelSeesPhotos());
    m_coloursLabel->setHint(hints.label);
    m_coloursHint->setText(hints.hint);
    m_saveButton->setEnabled(m_form.canSave());
}

void AddEditItemView::refreshBrandSuggestions()
{
    if (!m_brandRow)
        return;
    const QStringList suggestions = m_form.brandSuggestions(m_existingBrands);
    const bool show = m_brand->hasFocus() && !m_form.brand.isEmpty() && !suggestions.isEmpty();
    if (show) {
        clearLayout(m_brandRow->layout());
        auto *lead = plainLabel(QStringLiteral("FROM YOUR CLOSET"),
                                Theme::font(closetLeadPoints, QFont::Normal, Theme::Design::Mono),
                                Theme::textMuted(), m_brandRow);
        m_brandRow->layout()->addWidget(lead);
        for (const QString &known : suggestions) {
            auto *pick = new FormCapsuleButton(known, FormCapsuleButton::Look::Link, m_brandRow);
            pick->setObjectName(QStringLiteral("brandSuggestion"));
            // Picking must not take the focus from the field first, or the row goes.
            pick->setFocusPolicy(Qt::TabFocus);
            connect(pick, &QAbstractButton::clicked, this, [this, known] { m_brand->setText(known); });
            m_brandRow->layout()->addWidget(pick);
        }
        static_cast<QHBoxLayout *>(m_brandRow->layout())->addStretch(1);
    }
    m_brandRow->setVisible(show);
    m_brandHint->setVisible(!show);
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
    }
    m_tagChips->setVisible(!m_form.tags.isEmpty());

    clearLayout(m_ideas->layout());
    m_ideas->layout()->addWidget(plainLabel(
        QStringLiteral("Try:"), Theme::font(FormCapsuleButton::ideaPoints), Theme::textMuted(), m_ideas));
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
    }
    static_cast<QHBoxLayout *>(m_ideas->layout())->addStretch(1);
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
    auto *dialog = new QFileDialog(this, QStringLiteral("Choose a photo"));
    dialog->setObjectName(QStringLiteral("photoFileDialog"));
    dialog->setFileMode(QFileDialog::ExistingFile);
    dialog->setNameFilter(
        QStringLiteral("Images (*.jpg *.jpeg *.png *.heic *.heif *.webp *.tif *.tiff *.bmp *.gif)"));
    dialog->setAttribute(Qt::WA_DeleteOnClose);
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
    if (data->hasUrls()) {
        for (const QUrl &url : data->urls()) {
            if (url.isLocalFile() && looksLikeImage(url.toLocalFile())) {
                scanPhoto(url.toLocalFile());
                return;
            }
        }
    }
    if (data->hasImage()) {
        const QImage image = qvariant_cast<QImage>(data->imageData());
        QByteArray bytes;
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::WriteOnly);
        if (!image.isNull() && image.save(&buffer, "PNG"))
            scanPhotoData(bytes);
    }
}

void AddEditItemView::dragEnterEvent(QDragEnterEvent *event)
{
    if (m_mode.kind == AddEditMode::Kind::Add && event->mimeData()->hasUrls())
        event->acceptProposedAction();
}

void AddEditItemView::dropEvent(QDropEvent *event)
{
    for (const QUrl &url : event->mimeData()->urls()) {
        if (url.isLocalFile() && looksLikeImage(url.toLocalFile())) {
            event->acceptProposedAction();
            scanPhoto(url.toLocalFile());
            return;
        }
    }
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

QCoro::Task<void> readInto(QPointer<AddEditItemView> view, QString storedPath,
                           QPointer<StylistService> stylist,
                           std::function<void(std::optional<PhotoDescription>, QString)> finish)
{
    std::optional<PhotoDescription> reading;
    QString failure;
    try {
        QCoro::Task<PhotoDescription> making = PhotoDescription::make(storedPath, stylist.data(), false);
        reading = co_await std::move(making);
    } catch (const StylistError &error) {
        failure = error.message();
    } catch (const Cancelled &) {
        failure = QStringLiteral("Cancelled.");
    } catch (const std::exception &error) {
        failure = QString::fromUtf8(error.what());
    }
    if (!view)
        co_return;
    finish(std::move(reading), failure);
}

} // namespace

void AddEditItemView::startScan(std::function<QString(const ImageStore &)> store)
{
    if (m_closed || m_form.scanState.kind == ScanState::Kind::Scanning)
        return;
    m_form.scanState = ScanState{ScanState::Kind::Scanning, {}};
    rebuildPhotoCard();
    refreshDerived();

    QString name;
    try {
        name = store(m_images);
    } catch (const StylistError &error) {
        // The earlier photo stays the form's own.
        m_form.scanState = ScanState::failed(error.message());
        rebuildPhotoCard();
        refreshDerived();
        Q_EMIT scanFinished();
        return;
    }
    forgetPhoto(m_form.photoName);
    m_form.photoName = name;

    const QString storedPath = m_images.pathFor(name).value_or(QString());
    auto finish = [this](std::optional<PhotoDescription> reading, const QString &failure) {
        // A reading that ends after the form closed touches nothing.
        if (m_closed) {
            Q_EMIT scanFinished();
            return;
        }
        if (reading) {
            m_form.apply(*reading);
            m_form.scanNote = reading->note;
            m_form.scanState = ScanState{ScanState::Kind::Done, {}};
            m_name->setText(m_form.name);
            m_colourSlots->setColors(m_form.colors);
            refreshMaterial();
            refreshTags();
        } else {
            m_form.scanState = ScanState::failed(failure);
        }
        rebuildPhotoCard();
        refreshDerived();
        Q_EMIT scanFinished();
    };
    auto task = readInto(QPointer<AddEditItemView>(this), storedPath, m_stylist, finish);
    Q_UNUSED(task); // runs on; it drops its result when the form has closed
}

void AddEditItemView::forgetPhoto(const std::optional<QString> &name)
{
    if (!name || name->isEmpty())
        return;
    // A photo another record already names (never expected here) is not this form's to delete.
    if (m_store && photoStillNamed(*m_store, *name))
        return;
    m_images.remove(name);
}

void AddEditItemView::discardUnsavedPhoto()
{
    if (!m_form.didSave) {
        forgetPhoto(m_form.photoName);
        m_form.photoName.reset();
    }
}

void AddEditItemView::save()
{
    if (!m_form.canSave() || m_closed)
        return;
    if (!m_store) {
        m_error->setText(saveFailedText());
        m_error->show();
        return;
    }
    const std::optional<Garment::Row> before = m_mode.kind == AddEditMode::Kind::Edit && m_mode.garment
                                                   ? std::optional(m_mode.garment->row())
                                                   : std::nullopt;
    const GarmentPtr piece = m_form.build(m_mode, Clock::current().now());
    const bool inserted = m_mode.kind != AddEditMode::Kind::Edit;
    if (inserted)
        m_store->insert(piece);
    if (!m_store->save()) {
        // Nothing reaches the closet: the new piece leaves the context and an
        // edited one gets its stored values back; the sheet keeps what was typed.
        if (inserted) {
            m_store->remove(piece);
        } else if (before) {
            piece->setName(before->name);
            piece->setMaterial(before->material);
            piece->setBrand(before->brand);
            piece->setCategoryRaw(before->categoryRaw);
            piece->setColors(before->colors);
            piece->setSeasons(before->seasons);
            piece->setTags(before->tags);
            piece->setCost(before->cost);
            piece->setNotes(before->notes);
        }
        m_error->setText(saveFailedText());
        m_error->show();
        return;
    }
    m_form.didSave = true;
    if (m_onSaved)
        m_onSaved(piece);
    accept();
}

void AddEditItemView::done(int result)
{
    if (!m_closed) {
        m_closed = true;
        discardUnsavedPhoto();
    }
    QDialog::done(result);
}

void AddEditItemView::addTypedTag()
{
    m_form.addTag();
    m_tagInput->clear();
    refreshTags();
}

bool AddEditItemView::eventFilter(QObject *watched, QEvent *event)
{
    // Return in the tag field adds the tag and goes no further, so it never saves.
    if (watched == m_tagInput && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent *>(event)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            addTypedTag();
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

void AddEditItemView::keyPressEvent(QKeyEvent *event)
{
    const int key = event->key();
    if (key == Qt::Key_Escape) {
        reject();
        return;
    }
    // The notes field keeps its own Return (a line break); any other Return
    // that reaches the sheet saves when saving is allowed.
    if (key == Qt::Key_Return || key == Qt::Key_Enter) {
        save();
        return;
    }
    QDialog::keyPressEvent(event);
}
