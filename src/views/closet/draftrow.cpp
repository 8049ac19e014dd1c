/*
 * Shows one photo draft as a row: a thumbnail, a stacked content area whose three pages hold the
 * reading, failed and review forms, and the action buttons. Every setter stores its state and
 * calls refresh(). refresh() rederives the form from the draft's status and sets the page, texts,
 * visibility and accessible name in one pass. A typed name stays in its field, flagged by
 * m_nameEdited, until saveTypedName() writes it, while a category choice is written at once. Both
 * go through saveFields(), which edits the piece in the store and emits saveFailed() when the
 * store refuses.
 */
#include "views/closet/draftrow.h"

#include "base/trimming.h"
#include "model/closetchanges.h"
#include "model/storecontext.h"
#include "views/closet/draftthumb.h"
#include "views/closet/swatches.h"
#include "views/closet/tailline.h"
#include "views/shared/focusrule.h"
#include "views/shared/garmentart.h"
#include "views/shared/glassbutton.h"
#include "views/shared/photothumbnails.h"
#include "views/shared/plaintext.h"
#include "views/shared/spinner.h"
#include "views/shared/textblock.h"
#include "views/shared/theme.h"
#include "views/shared/themedlabel.h"
#include "views/shared/themedpicker.h"
#include "views/shared/twlineedit.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QSignalBlocker>
#include <QStackedWidget>
#include <QVBoxLayout>

namespace {

constexpr qreal materialKerning = 0.2;
constexpr int processingGap = Theme::Space::xsPlus;
constexpr int errorGap = Theme::Space::xs;
constexpr int reviewGap = Theme::Space::s;
constexpr int lineGap = Theme::Space::s;
constexpr int failureLines = 2;

// Makes a margin-free box whose vertical layout starts with a stretch, and hands the layout back
// through the reference. Each caller adds its widgets and then a closing stretch, so the content
// sits centred between the two stretches.
QWidget *column(QWidget *parent, int gap, QVBoxLayout *&layout)
{
    auto *box = new QWidget(parent);
    layout = new QVBoxLayout(box);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(gap);
    layout->addStretch(1);
    return box;
}

} // namespace

DraftRow::DraftRow(GarmentPtr garment, StoreContext *store, PhotoThumbnails *thumbnails, QWidget *parent)
    : Panel(Theme::surface(), std::nullopt, Theme::Radius::small, parent), m_garment(std::move(garment)),
      m_store(store)
{
    setRaised(true);
    setObjectName(QStringLiteral("draftRow"));
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(padding, padding, padding, padding + 1); // room for the shadow
    row->setSpacing(spacing);

    // Without a thumbnail cache of its own, the row uses the shared one.
    m_thumb = new DraftThumb(thumbnails ? thumbnails : &PhotoThumbnails::shared(), this);
    row->addWidget(m_thumb, 0, Qt::AlignVCenter);

    m_content = new QStackedWidget(this);
    // The pages must be added in the order of draftrow::Form's values, because refresh() chooses
    // the page with int(m_form).
    m_content->addWidget(buildProcessing());
    m_content->addWidget(buildError());
    m_content->addWidget(buildReview());
    row->addWidget(m_content, 1);

    m_retry = new GlassButton(QStringLiteral("Try again"), this);
    m_retry->setObjectName(QStringLiteral("draftRetry"));
    connect(m_retry, &QAbstractButton::clicked, this, &DraftRow::retryRequested);
    m_fillIn = new GlassButton(QStringLiteral("Fill in"), this);
    m_fillIn->setObjectName(QStringLiteral("draftFillIn"));
    connect(m_fillIn, &QAbstractButton::clicked, this, &DraftRow::editRequested);
    // The icon-only buttons have no text, so their accessible names and tooltips carry the words.
    m_check = new GlassButton(QString(), this);
    m_check->setSymbol(QStringLiteral("slider.horizontal.3"));
    m_check->setObjectName(QStringLiteral("draftCheck"));
    m_check->setAccessibleName(QStringLiteral("Check every detail"));
    m_check->setToolTip(QStringLiteral("Check every detail"));
    // Check and Fill in make the same request; refresh() shows Fill in only in the failed form and
    // Check only in review.
    connect(m_check, &QAbstractButton::clicked, this, &DraftRow::editRequested);
    m_discard = new GlassButton(QString(), this);
    m_discard->setSymbol(QStringLiteral("trash"));
    m_discard->setDestructive(true);
    m_discard->setObjectName(QStringLiteral("draftDiscard"));
    m_discard->setAccessibleName(QStringLiteral("Discard this photo"));
    m_discard->setToolTip(QStringLiteral("Discard this photo"));
    connect(m_discard, &QAbstractButton::clicked, this, &DraftRow::discardRequested);
    m_add = new GlassButton(QStringLiteral("Add"), Theme::accent(), this);
    m_add->setObjectName(QStringLiteral("draftAdd"));
    connect(m_add, &QAbstractButton::clicked, this, [this] {
        // canAdd() runs first, so a blank name saves nothing. A typed name is then saved, and when
        // the store refuses it no add is requested, so the draft is never added under a name it
        // does not hold.
        if (draftrow::canAdd(shownName()) && saveTypedName())
            Q_EMIT addRequested();
    });
    // Discard is added with the rest but never hidden by refresh(), so every form offers it.
    for (GlassButton *b : {m_retry, m_fillIn, m_check, m_discard, m_add})
        row->addWidget(b, 0, Qt::AlignVCenter);

    // Called last, because refresh() reaches every child built above.
    refresh();
}

QWidget *DraftRow::buildProcessing()
{
    QVBoxLayout *col = nullptr;
    QWidget *box = column(this, processingGap, col);
    box->setObjectName(QStringLiteral("draftProcessing"));
    auto *line = new QHBoxLayout;
    line->setSpacing(lineGap);
    m_spinner = new Spinner(box);
    m_spinner->setObjectName(QStringLiteral("draftProgress"));
    m_spinner->setAccessibleName(QStringLiteral("Reading"));
    // Its text and colour come from refresh(): "Reading this one…" while active, "Waiting"
    // otherwise.
    m_status =
        new ThemedLabel(QString(), Theme::font(Theme::Text::callout, QFont::DemiBold), Theme::text(), box);
    m_status->setObjectName(QStringLiteral("draftStatus"));
    line->addWidget(m_spinner, 0, Qt::AlignVCenter);
    line->addWidget(m_status, 1, Qt::AlignVCenter);
    col->addLayout(line);
    auto *thought = new TailLine(Theme::font(Theme::Text::mono), Theme::textFaint(), box);
    thought->setObjectName(QStringLiteral("draftThought"));
    m_thoughtLine = thought;
    col->addWidget(thought);
    col->addStretch(1);
    return box;
}

QWidget *DraftRow::buildError()
{
    QVBoxLayout *col = nullptr;
    QWidget *box = column(this, errorGap, col);
    box->setObjectName(QStringLiteral("draftError"));
    auto *title = new ThemedLabel(QStringLiteral("Couldn't read this one"),
                                  Theme::font(Theme::Text::callout, QFont::DemiBold), Theme::text(), box);
    title->setObjectName(QStringLiteral("draftErrorTitle"));
    col->addWidget(title);
    // The reader's or the server's own words: cut on its last line, a word
    // longer than the row broken, and only the lines shown laid out.
    m_failureText =
        new TextBlock(QString(), Theme::font(Theme::Text::label, QFont::Normal), Theme::textMuted(), box);
    m_failureText->setObjectName(QStringLiteral("draftFailure"));
    m_failureText->setMaximumLines(failureLines);
    col->addWidget(m_failureText);
    col->addStretch(1);
    return box;
}

QWidget *DraftRow::nameField() const
{
    return m_name;
}

QWidget *DraftRow::returnControl() const
{
    for (QWidget *control : {static_cast<QWidget *>(m_fillIn), static_cast<QWidget *>(m_check),
                             static_cast<QWidget *>(m_name)}) {
        // isVisibleTo(this) also rules out children of hidden stack pages. So the failed form
        // returns Fill in, review returns Check, and the name is chosen only when Check cannot
        // take the focus.
        if (control && control->isVisibleTo(this) && control->isEnabled())
            return control;
    }
    // Otherwise the row's first tab stop is used, or null when the row has none.
    return focusrule::tabStops(this).value(0, nullptr);
}

QWidget *DraftRow::buildReview()
{
    QVBoxLayout *col = nullptr;
    QWidget *box = column(this, reviewGap, col);
    box->setObjectName(QStringLiteral("draftReview"));
    m_name = new TWLineEdit(QStringLiteral("What is it?"), box);
    m_name->setObjectName(QStringLiteral("draftName"));
    m_name->setAccessibleName(QStringLiteral("Name"));
    // The typed name stays the field's own until it is saved. Any change of
    // the text but the row's own is an edit: keys, a paste, a drop, an input
    // method or a screen reader's (which sets the text and presses no key).
    connect(m_name, &QLineEdit::textChanged, this, [this](const QString &text) {
        // Signals are blocked while refresh() fills the field, so only real edits reach here and
        // set the flag.
        m_nameEdited = true;
        // Add follows the text as typed; canAdd() trims it before judging.
        m_add->setEnabled(draftrow::canAdd(text));
        Q_EMIT nameEdited();
    });
    // Leaving or confirming the field saves what was typed.
    connect(m_name, &QLineEdit::editingFinished, this, &DraftRow::saveTypedName);
    col->addWidget(m_name);

    auto *line = new QHBoxLayout;
    line->setSpacing(lineGap);
    m_category =
        new ThemedPicker(ThemedPicker::Metrics{failurePoints, Theme::Space::sPlus, Theme::Space::xs}, box);
    m_category->setObjectName(QStringLiteral("draftCategory"));
    m_category->setAccessibleName(QStringLiteral("Category"));
    m_category->setSizeAdjustPolicy(QComboBox::AdjustToContents);
    m_category->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    // Items follow garmentcategory::all(), and refresh() relies on that order to turn the stored
    // category into an index; each item carries the category's raw value.
    for (GarmentCategory c : garmentcategory::all())
        m_category->addItem(garmentcategory::label(c), garmentcategory::rawValue(c));
    // activated fires only on the user's choice, not on refresh()'s setCurrentIndex(), so showing
    // a draft never saves it.
    connect(m_category, &QComboBox::activated, this, [this](int index) {
        // The snapshot keeps every other stored field, so only the category changes; an unknown
        // raw value falls back to Tops.
        GarmentSnapshot fields = GarmentSnapshot::of(*m_garment);
        fields.category =
            garmentcategory::fromRaw(m_category->itemData(index).toString()).value_or(GarmentCategory::Tops);
        if (!saveFields(fields))
            refresh(); // back to the stored category
    });
    line->addWidget(m_category, 0, Qt::AlignVCenter);
    m_swatches = new Swatches(box);
    line->addWidget(m_swatches, 0, Qt::AlignVCenter);
    QFont materialFont = Theme::font(Theme::Text::mono);
    materialFont.setLetterSpacing(QFont::AbsoluteSpacing, materialKerning);
    // One line cut with an ellipsis: a model may name the material at
    // length, and the row's buttons stay where they are.
    m_material = new TextBlock(QString(), materialFont, Theme::textMuted(), box);
    m_material->setObjectName(QStringLiteral("draftMaterial"));
    m_material->setSingleLine(true);
    line->addWidget(m_material, 0, Qt::AlignVCenter);
    line->addStretch(1);
    col->addLayout(line);
    col->addStretch(1);
    return box;
}

void DraftRow::setGarment(GarmentPtr garment)
{
    if (!garment)
        return;
    // The same object is skipped only while its row still equals the last one shown. A reloaded
    // object, or one changed in place, is shown again.
    if (garment == m_garment && m_shown && *m_shown == m_garment->row())
        return;
    m_garment = std::move(garment);
    refresh();
}

void DraftRow::setActive(bool active)
{
    // Unchanged values return early, as in setFailure(), to spare a full refresh.
    if (active == m_active)
        return;
    m_active = active;
    refresh();
}

void DraftRow::setFailure(const std::optional<QString> &failure)
{
    if (failure == m_failure)
        return;
    m_failure = failure;
    refresh();
}

void DraftRow::setThought(const QString &thought)
{
    if (thought == m_thought)
        return;
    m_thought = thought;
    // Only the thought line depends on the thought, so the full refresh is skipped.
    refreshThought();
}

void DraftRow::refresh()
{
    // m_shown records the fields now shown, for setGarment()'s comparison.
    m_shown = m_garment->row();
    m_form = draftrow::formOf(*m_garment);
    // The picture is faded to 0.6 unless the draft is ready to check.
    static_cast<DraftThumb *>(m_thumb)->set(GarmentArt::Content::of(*m_garment),
                                            draftrow::thumbnailOpacity(m_form));
    const bool processing = m_form == draftrow::Form::Processing;
    const bool failed = m_form == draftrow::Form::Error;
    const bool review = m_form == draftrow::Form::Review;
    m_content->setCurrentIndex(int(m_form));

    // The spinner turns only for the active draft being read; a waiting draft shows just its
    // status.
    m_spinner->setVisible(processing && m_active);
    static_cast<ThemedLabel *>(m_status)->setColor(m_active ? Theme::text() : Theme::textMuted());
    m_status->setText(m_active ? QStringLiteral("Reading this one…") : QStringLiteral("Waiting"));
    // Called after m_form is set, since refreshThought() reads it.
    refreshThought();

    // Without a message from the reader, the row offers its own advice.
    m_failureText->setText(m_failure ? *m_failure : QStringLiteral("Try again, or fill it in yourself."));

    // The field keeps what is being typed until it is saved.
    if (!m_nameEdited) {
        // Blocked so this set is not taken for an edit by the textChanged handler.
        const QSignalBlocker quiet(m_name);
        m_name->setLongText(m_garment->name());
    }
    // indexOf() gives -1 for a category not in the list, which leaves the picker with no current
    // item.
    m_category->setCurrentIndex(int(garmentcategory::all().indexOf(m_garment->category())));
    static_cast<Swatches *>(m_swatches)->setColours(m_garment->colors());
    m_material->setText(m_garment->material().toUpper());
    // Judged on the shown name, so a typed name that is not yet saved keeps Add's state across
    // refreshes.
    m_add->setEnabled(draftrow::canAdd(shownName()));

    m_retry->setVisible(failed);
    m_fillIn->setVisible(failed);
    m_check->setVisible(review);
    m_add->setVisible(review);

    // Processing repeats the status, so the row reads as the name then "Waiting" or "Reading this
    // one…"; a draft under review reads as its name then "Ready to check".
    QString state;
    switch (m_form) {
    case draftrow::Form::Processing:
        state = m_status->text();
        break;
    case draftrow::Form::Error:
        state = QStringLiteral("Couldn't read this one");
        break;
    case draftrow::Form::Review:
        state = QStringLiteral("Ready to check");
        break;
    }
    setAccessibleName(accessibleText(m_garment->name()) + QStringLiteral(", ") + state);
}

void DraftRow::refreshThought()
{
    // Shown only while the draft is active, being read and has a thought; the line is emptied
    // whenever it is hidden.
    const bool shows = m_form == draftrow::Form::Processing && m_active && !m_thought.isEmpty();
    auto *line = static_cast<TailLine *>(m_thoughtLine);
    line->setText(shows ? draftrow::thoughtTail(m_thought) : QString());
    line->setVisible(shows);
}

QString DraftRow::shownName() const
{
    return m_nameEdited ? m_name->wholeText() : m_garment->name();
}

bool DraftRow::saveTypedName()
{
    // Nothing has been typed since the last save, so there is nothing to write and the name counts
    // as saved.
    if (!m_nameEdited)
        return true;
    // Trimmed as the add and edit form trims it: blanks typed round the name
    // alone store nothing.
    GarmentSnapshot fields = GarmentSnapshot::of(*m_garment);
    fields.name = trimSpacesAndTabs(m_name->wholeText());
    // A trimmed name equal to the stored one skips the store but still clears the flag: "  Coat"
    // plus a tab over a stored "Coat" writes nothing. On refusal the flag stays set, so the field
    // and shownName() keep the typed text.
    if (fields.name != m_garment->name() && !saveFields(fields))
        return false;
    // The field still holds the untrimmed text; the next refresh() replaces it with the stored
    // name.
    m_nameEdited = false;
    return true;
}

bool DraftRow::saveFields(const GarmentSnapshot &fields)
{
    // m_store is a QPointer, so a store never set, or since destroyed, reads as null and counts as
    // a refusal.
    if (m_store && closetchanges::editPiece(*m_store, m_garment, fields))
        return true;
    Q_EMIT saveFailed();
    return false;
}
