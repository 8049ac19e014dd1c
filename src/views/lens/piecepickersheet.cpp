/*
 * Builds the picker sheet: a header with the count line and the two bulk buttons, a search field,
 * a stack showing either the tile grid or a no-match state, and a footer with a note and Done. The
 * sheet keeps the full piece list, the excluded set and the shown subset. refilter narrows the
 * shown list from the search and loads it into the model. Every change to the excluded set goes
 * through setExcluded, which updates the model, the count line and the button states, then emits
 * excludedChanged.
 */
#include "views/lens/piecepickersheet.h"

#include "views/lens/piecepicker.h"
#include "views/lens/piecepickerdelegate.h"
#include "views/lens/piecepickermodel.h"
#include "views/lens/piecepickerview.h"
#include "views/shared/emptystate.h"
#include "views/shared/glassbutton.h"
#include "views/shared/hairline.h"
#include "views/shared/photothumbnails.h"
#include "views/shared/searchfield.h"
#include "views/shared/textblock.h"
#include "views/shared/theme.h"
#include "views/shared/tonecolours.h"
#include "views/shared/twlineedit.h"

#include <QHBoxLayout>
#include <QStackedWidget>
#include <QVBoxLayout>

namespace {} // namespace

PiecePickerSheet::PiecePickerSheet(QList<GarmentPtr> pieces, QSet<QUuid> excluded, Tone tone, QWidget *parent,
                                   PhotoThumbnails *thumbnails)
    : Sheet(parent), m_pieces(std::move(pieces)), m_excluded(std::move(excluded)), m_shown(m_pieces)
{
    setObjectName(QStringLiteral("piecePicker"));
    setWindowTitle(QStringLiteral("Choose pieces"));
    setAccessibleName(QStringLiteral("Choose pieces"));
    resize(idealWidth, idealHeight);

    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);

    auto *header = new QHBoxLayout;
    header->setContentsMargins(Theme::Space::xl, Theme::Space::xl, Theme::Space::xl, Theme::Space::mPlus);
    header->setSpacing(Theme::Space::m);
    auto *titles = new QVBoxLayout;
    titles->setSpacing(Theme::Space::xs);
    auto *title =
        new TextBlock(QStringLiteral("Choose pieces"), Theme::font(Theme::Text::title), Theme::text(), this);
    title->setSingleLine(true);
    titles->addWidget(title);
    m_count =
        new TextBlock(QString(), Theme::font(Theme::Text::body, Theme::noteWeight), Theme::textMuted(), this);
    m_count->setObjectName(QStringLiteral("pickerCount"));
    m_count->setSingleLine(true);
    titles->addWidget(m_count);
    header->addLayout(titles, 1);
    m_leaveAll = new GlassButton(QStringLiteral("Leave all out"), this);
    m_leaveAll->setObjectName(QStringLiteral("leaveAllOutButton"));
    // Both bulk buttons act on m_shown, so the current search bounds what they change.
    connect(m_leaveAll, &QAbstractButton::clicked, this, &PiecePickerSheet::leaveAllOut);
    m_putBack = new GlassButton(QStringLiteral("Put all back"), this);
    m_putBack->setObjectName(QStringLiteral("putAllBackButton"));
    connect(m_putBack, &QAbstractButton::clicked, this, &PiecePickerSheet::putAllBack);
    header->addWidget(m_leaveAll, 0, Qt::AlignBottom);
    header->addWidget(m_putBack, 0, Qt::AlignBottom);
    column->addLayout(header);

    auto *fieldRow = new QHBoxLayout;
    fieldRow->setContentsMargins(Theme::Space::xl, 0, Theme::Space::xl, 0);
    m_field = new TWLineEdit(QStringLiteral("Search by name, brand, fabric, category or tag"), this);
    m_field->setObjectName(QStringLiteral("pickerSearch"));
    m_field->setAccessibleName(QStringLiteral("Search pieces"));
    searchfield::mark(m_field);
    connect(m_field, &QLineEdit::textChanged, this, &PiecePickerSheet::setSearch);
    fieldRow->addWidget(m_field);
    column->addLayout(fieldRow);

    m_stack = new QStackedWidget(this);
    m_model = new PiecePickerModel(this);
    m_delegate = new PiecePickerDelegate(m_model, tone, thumbnails, this);
    // The grid lives in the stack, which switches between it and the no-match holder.
    m_view = new PiecePickerView(m_model, m_delegate, m_stack);
    // A photo decoded for a tile in view shows at once; the others paint
    // from the cache as they scroll in.
    connect(thumbnails ? thumbnails : &PhotoThumbnails::shared(), &PhotoThumbnails::ready, m_view->viewport(),
            qOverload<>(&QWidget::update));
    // The view reports only a row. It is mapped to an id through the model, so a row with no piece
    // is ignored.
    connect(m_view, &PiecePickerView::toggled, this, [this](int row) {
        if (const GarmentPtr piece = m_model->pieceAt(row))
            toggle(piece->id());
    });
    m_stack->addWidget(m_view);
    m_emptyHolder = new QWidget(m_stack);
    auto *emptyColumn = new QVBoxLayout(m_emptyHolder);
    emptyColumn->setContentsMargins(Theme::Space::xl, Theme::Space::xl, Theme::Space::xl, Theme::Space::xl);
    // Placeholder with no message. refilter replaces it whenever nothing matches.
    m_empty = new EmptyState(QStringLiteral("No match"), QString(), std::nullopt, {}, m_emptyHolder);
    m_empty->setObjectName(QStringLiteral("pickerNoMatch"));
    emptyColumn->addWidget(m_empty);
    m_stack->addWidget(m_emptyHolder);
    column->addWidget(m_stack, 1);

    column->addWidget(new Hairline(this));
    auto *footer = new QHBoxLayout;
    footer->setContentsMargins(Theme::Space::lPlus, Theme::Space::mPlus, Theme::Space::lPlus,
                               Theme::Space::mPlus);
    m_note = new TextBlock(QString(), Theme::font(Theme::Text::caption, Theme::noteWeight),
                           Theme::textFaint(), this);
    m_note->setObjectName(QStringLiteral("pickerNote"));
    m_note->setSingleLine(true);
    footer->addWidget(m_note, 1, Qt::AlignVCenter);
    auto *done = new GlassButton(QStringLiteral("Done"), tone::mark(tone), this);
    done->setObjectName(QStringLiteral("pickerDone"));
    connect(done, &QAbstractButton::clicked, this, &QDialog::accept);
    footer->addWidget(done, 0, Qt::AlignVCenter);
    column->addLayout(footer);

    // The model has no pieces yet, so this only stores the set and emits nothing. refilter then
    // loads the pieces, picks the stack page and fills the count line and button states.
    m_model->setExcluded(m_excluded);
    refilter();
}

QWidget *PiecePickerSheet::openingControl() const
{
    return m_field;
}

void PiecePickerSheet::setSearch(const QString &text)
{
    // Breaks the loop: setText below emits textChanged, which calls back here with the same text
    // and returns at once.
    if (text == m_search)
        return;
    m_search = text;
    // When called from outside, the field is brought in line. When called from the field, its text
    // already matches.
    if (m_field->text() != text)
        m_field->setText(text);
    refilter();
}

void PiecePickerSheet::refilter()
{
    m_shown = piecepicker::shown(m_pieces, piecepicker::query(m_search));
    m_model->setPieces(m_shown);
    if (m_shown.isEmpty()) {
        // The message names the search, so the empty state is made afresh.
        delete m_empty;
        m_empty = new EmptyState(QStringLiteral("No match"), piecepicker::noMatchMessage(m_search),
                                 std::nullopt, {}, m_emptyHolder);
        m_empty->setObjectName(QStringLiteral("pickerNoMatch"));
        m_emptyHolder->layout()->addWidget(m_empty);
        m_stack->setCurrentWidget(m_emptyHolder);
    } else {
        m_stack->setCurrentWidget(m_view);
    }
    // The note depends on both the search and the number of pieces it leaves.
    m_note->setText(piecepicker::footerNote(m_search, m_shown.size()));
    syncCounts();
}

void PiecePickerSheet::toggle(const QUuid &id)
{
    // piecepicker::toggled returns a new set; setExcluded decides whether anything changed.
    setExcluded(piecepicker::toggled(m_excluded, id));
}

void PiecePickerSheet::leaveAllOut()
{
    setExcluded(piecepicker::leaveAllOut(m_excluded, m_shown));
}

void PiecePickerSheet::putAllBack()
{
    setExcluded(piecepicker::putAllBack(m_excluded, m_shown));
}

void PiecePickerSheet::setExcluded(QSet<QUuid> excluded)
{
    // An equal set means no repaint, no count update and no signal to the lens page.
    if (excluded == m_excluded)
        return;
    m_excluded = std::move(excluded);
    m_model->setExcluded(m_excluded);
    syncCounts();
    // Emitted last, so listeners see a model and count line that already match.
    Q_EMIT excludedChanged(m_excluded);
}

void PiecePickerSheet::syncCounts()
{
    // The count is taken over all pieces, not the shown ones, so searching does not change it. The
    // button states are taken over the shown pieces only.
    m_count->setText(
        piecepicker::countLine(piecepicker::includedCount(m_pieces, m_excluded), m_pieces.size()));
    m_leaveAll->setEnabled(piecepicker::canLeaveAllOut(m_shown, m_excluded));
    m_putBack->setEnabled(piecepicker::canPutAllBack(m_shown, m_excluded));
}
