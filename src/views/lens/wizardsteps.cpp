/*
 * Builds the pages of a three-step lens wizard: a painted step header and the Describe, Review,
 * Name and Done pages. Every page holds a reference to one shared LensWizardState. Edits write
 * straight into that state, and each page's sync() reads the state back into its widgets, so the
 * owner should call sync() when it shows a page or changes the state from outside. Pages never
 * move between steps themselves; they emit request signals (analyze, revise, looks good, save,
 * finish) and the owner acts on them. Describe, Review and Name are built by makePage, a scrolling
 * column above a fixed footer, while Done centres its content between two stretches.
 */
#include "views/lens/wizardsteps.h"

#include "base/textcount.h"
#include "views/lens/examplechip.h"
#include "views/lens/iconcell.h"
#include "views/lens/lensglyphtile.h"
#include "views/lens/panelheaderbutton.h"
#include "views/lens/prompteditor.h"
#include "views/lens/toneswatch.h"
#include "views/lens/wizardbox.h"
#include "views/shared/chip.h"
#include "views/shared/eyebrow.h"
#include "views/shared/fieldlabel.h"
#include "views/shared/flowlayout.h"
#include "views/shared/glassbutton.h"
#include "views/shared/symbolview.h"
#include "views/shared/textblock.h"
#include "views/shared/theme.h"
#include "views/shared/tonecolours.h"
#include "views/shared/twlineedit.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QPainter>
#include <QScrollArea>
#include <QVBoxLayout>

namespace {
// Sizes of the wizard's pages, in points.
constexpr int pageInset = Theme::Space::xl;
constexpr int footerAcross = Theme::Space::lPlus;
constexpr int footerUpDown = Theme::Space::l;
constexpr int footerGap = Theme::Space::s;
constexpr int describeGap = Theme::Space::l;
constexpr int pageGap = Theme::Space::lPlus;
constexpr int groupGap = Theme::Space::s;
// Negative letter spacing tightens the large titles. titleFont applies it in absolute units, so
// the gap between characters shrinks by this amount at any point size.
constexpr qreal describeTitleKerning = -0.4;
constexpr qreal stepTitleKerning = -0.3;
constexpr qreal bodyLineSpacing = Theme::Space::xs;
// The whole prompt box is this tall. The editor inside gets this height minus the box's top and
// bottom padding.
constexpr int editorMinHeight = 130;
constexpr int editorPadAcross = Theme::Space::mPlus;
constexpr int editorPadUpDown = Theme::Space::m;
constexpr int chipGap = Theme::Space::sPlus;
constexpr int panelPad = Theme::Space::l;
constexpr int cellGap = Theme::Space::s;
constexpr int cellPad = Theme::Space::sPlus;
constexpr int cellInnerGap = Theme::Space::sPlus;
constexpr int cellSymbolWidth = 18;
constexpr qreal cellSymbolPoints = 14;
constexpr qreal notePoints = Theme::Text::caption.points;
constexpr int notePad = Theme::Space::m;
constexpr int noteGap = Theme::Space::xsPlus;
constexpr int promptPad = Theme::Space::mPlus;
constexpr int promptGap = Theme::Space::xsPlus;
constexpr qreal promptLabelKerning = 0.5;
constexpr int rowAcross = Theme::Space::mPlus;
constexpr int rowUpDown = Theme::Space::m;
constexpr int rowGap = Theme::Space::m;
constexpr qreal rowSymbolPoints = 17;
constexpr qreal rowSmallPoints = Theme::Text::body.points;
constexpr int rowLineGap = Theme::Space::xs;
constexpr int previewPad = Theme::Space::l;
constexpr int previewGap = Theme::Space::mPlus;
constexpr int previewLineGap = Theme::Space::xs;
constexpr int swatchGap = Theme::Space::sPlus;
constexpr int doneGap = Theme::Space::l;
// Caps the width of the Done page's note so it wraps into a short centred block instead of one
// long line.
constexpr qreal doneTextWidth = 300;
constexpr int markerGap = Theme::Space::xsPlus;
// Marker geometry shared by WizardStepHeader::sizeHint and paintEvent. Changing any of these
// values moves both the header's height and the centring sum.
constexpr int markerCircle = 20;
constexpr int connectorWidth = 14;
constexpr int connectorMargin = Theme::Space::xxs;
constexpr int headerPadUpDown = Theme::Space::sPlus;

// Copies the theme font for the style and adds absolute letter spacing. A kerning of 0 gives the
// plain theme font with spacing explicitly set to zero.
QFont titleFont(const Theme::TextStyle &style, qreal kerning)
{
    QFont f = Theme::font(style);
    f.setLetterSpacing(QFont::AbsoluteSpacing, kerning);
    return f;
}

// Shorthand for a TextBlock. The parent widget owns it, so callers never delete it.
TextBlock *text(const QString &value, const QFont &font, const ThemeColor &colour, QWidget *parent)
{
    return new TextBlock(value, font, colour, parent);
}

// A step page: a scrolling column above a footer that stays in sight.
struct PageParts
{
    // Parent for widgets placed in the scrolling column; it is the scroll area's widget.
    QWidget *content;
    QVBoxLayout *column;
    // Typed as the common base so one field can hold either a horizontal or a vertical footer, as
    // chosen by makePage's last argument.
    QBoxLayout *footer;
};

// Lays out the page as a scroll area with stretch 1 above a footer bar at its natural height, so
// extra height always goes to the scroll area and the footer stays at the bottom. The child object
// names are built from the page's own name, so callers set that name before calling this.
PageParts makePage(QWidget *page, int gap, Qt::Orientation footerDirection = Qt::Horizontal)
{
    auto *outer = new QVBoxLayout(page);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->setSpacing(0);
    auto *scroll = new QScrollArea(page);
    scroll->setObjectName(page->objectName() + QStringLiteral("Scroll"));
    // A resizable widget follows the viewport's width, so rows inside can wrap. With the
    // horizontal bar turned off, only vertical scrolling remains.
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // Keeps the scroll area out of the tab chain, so Tab moves between the page's controls.
    scroll->setFocusPolicy(Qt::NoFocus);
    auto *content = new QWidget(scroll);
    content->setObjectName(page->objectName() + QStringLiteral("Content"));
    auto *column = new QVBoxLayout(content);
    column->setContentsMargins(pageInset, pageInset, pageInset, pageInset);
    column->setSpacing(gap);
    scroll->setWidget(content);
    outer->addWidget(scroll, 1);

    auto *bar = new QWidget(page);
    bar->setObjectName(page->objectName() + QStringLiteral("Footer"));
    // The two branches of the conditional have different layout types. Casting one to QBoxLayout
    // gives the expression a common type.
    QBoxLayout *footer = footerDirection == Qt::Horizontal ? static_cast<QBoxLayout *>(new QHBoxLayout(bar))
                                                           : new QVBoxLayout(bar);
    footer->setContentsMargins(footerAcross, footerUpDown, footerAcross, footerUpDown);
    footer->setSpacing(footerGap);
    outer->addWidget(bar);
    return {content, column, footer};
}

// With no tint the button uses GlassButton's untinted constructor. An empty symbol skips
// setSymbol, so the button shows only its label. The expanding policy lets the button fill the
// footer's width.
GlassButton *wideButton(const QString &label, const QString &symbol, std::optional<ThemeColor> tint,
                        QWidget *parent)
{
    auto *button = tint ? new GlassButton(label, *tint, parent) : new GlassButton(label, parent);
    if (!symbol.isEmpty())
        button->setSymbol(symbol);
    button->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    return button;
}

// A column of a label over a control.
QVBoxLayout *group(QVBoxLayout *column)
{
    // The new layout has no parent until addLayout hands it to column, which then owns it. The
    // caller adds a label and a control to the returned layout.
    auto *g = new QVBoxLayout;
    g->setSpacing(groupGap);
    column->addLayout(g);
    return g;
}

struct FieldRow
{
    // The three strings are UTF-8 literals. They are converted with QString::fromUtf8 where used,
    // so the ellipsis in some details comes through intact.
    const char *symbol;
    const char *label;
    const char *detail;
};

// Eight entries, laid out by buildFieldsPanel in two columns, so they fill four grid rows.
const FieldRow fieldRows[] = {
    {"paintpalette", "Colour & family", "sage, denim, peach, honey, cream, ink"},
    {"square.grid.2x2", "Category", "tops, bottoms, outer, dresses"},
    {"scissors", "Fabric", "cotton, linen, wool, silk…"},
    {"sun.max", "Season", "spring, summer, fall, winter"},
    {"tag", "Brand", "the label it's from"},
    {"number", "Your tags", "everyday, statement, cozy…"},
    {"dollarsign.circle", "What it cost", "the price you noted"},
    {"calendar", "Date added", "when you added it"},
};
} // namespace

// --- WizardStepHeader ---

namespace {
// Built once on first use. The index matches the header's zero-based position, so 0 is Describe
// and 2 is Name.
const QStringList &markerLabels()
{
    static const QStringList labels = {QStringLiteral("Describe"), QStringLiteral("Review"),
                                       QStringLiteral("Name")};
    return labels;
}

// The same font is used to measure and to draw the labels in paintEvent, so the measured widths
// match the painted text.
QFont markerLabelFont()
{
    return Theme::font(Theme::Text::caption, QFont::DemiBold);
}
} // namespace

WizardStepHeader::WizardStepHeader(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("lensWizardHeader"));
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    // Matches position 0 until setPosition replaces it.
    setAccessibleName(QStringLiteral("Step 1 of 3: Describe"));
}

// Position is zero-based and shown one-based, so 1 reads "Step 2 of …: Review". QStringList::value
// returns an empty string for an index outside the list, so an out-of-range position gives a name
// with no label rather than a crash.
void WizardStepHeader::setPosition(int position)
{
    m_position = position;
    setAccessibleName(QStringLiteral("Step %1 of %2: %3")
                          .arg(position + 1)
                          .arg(markerCount)
                          .arg(markerLabels().value(position)));
    // Schedules a repaint so the filled markers follow the new position.
    update();
}

// Width 0 leaves the width to the layout under the Expanding policy. Height is the circle plus
// padding above and below, plus 1 for the hairline paintEvent draws along the bottom edge.
QSize WizardStepHeader::sizeHint() const
{
    return QSize(0, markerCircle + 2 * headerPadUpDown + 1);
}

// Paints in two passes over the markers. The first adds up the row's width, and the second draws
// from a start x that centres that width. Each advance in the drawing pass must match a term in
// the first sum, or the row drifts off centre.
void WizardStepHeader::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QFont labelFont = markerLabelFont();
    const QFontMetricsF fm(labelFont);
    const QFont numberFont = Theme::font(Theme::Text::mono, QFont::Bold);
    // The row's width, to centre it.
    qreal total = 0;
    for (int i = 0; i < markerCount; ++i) {
        // Each marker takes circle + gap + label width. Each connector between markers takes gap +
        // connector + 2 × margin + gap. The drawing loop adds the same amounts: after the circle,
        // after the label, and twice around the connector.
        total += markerCircle + markerGap + fm.horizontalAdvance(markerLabels()[i]);
        if (i < markerCount - 1)
            total += markerGap + connectorWidth + 2 * connectorMargin + markerGap;
    }
    // If the widget is narrower than the row, x goes negative, and the row overflows both edges by
    // the same amount.
    qreal x = (width() - total) / 2;
    // Vertical centre of the circles, just below the top padding. Labels and connectors are
    // centred on the same line.
    const qreal cy = headerPadUpDown + markerCircle / 2.0;
    for (int i = 0; i < markerCount; ++i) {
        // Markers up to and including the current one are filled with ink, and later ones are
        // tinted with a strong hairline. At position 1, markers 1 and 2 are filled and 3 is
        // outlined, while only "Review" gets the full text colour below.
        const bool reached = m_position >= i;
        const QRectF circle(x, cy - markerCircle / 2.0, markerCircle, markerCircle);
        p.setPen(
            QPen(reached ? Theme::ink().color() : Theme::hairlineStrong().color(), Theme::hairlineWidth));
        p.setBrush(reached ? Theme::ink().color() : Theme::inkTint().color());
        // Pulls the outline in by half a unit on each side so the stroke, which is centred on the
        // path, stays closer to the circle's bounds.
        p.drawEllipse(circle.adjusted(0.5, 0.5, -0.5, -0.5));
        p.setFont(numberFont);
        p.setPen(reached ? Theme::paper().color() : Theme::textFaint().color());
        p.drawText(circle, Qt::AlignCenter, QString::number(i + 1));
        x += markerCircle + markerGap;
        p.setFont(labelFont);
        p.setPen(i == m_position ? Theme::text().color() : Theme::textFaint().color());
        const qreal labelWidth = fm.horizontalAdvance(markerLabels()[i]);
        // The extra unit of width guards against rounding clipping the last glyph, since drawText
        // into a rectangle clips by default.
        p.drawText(QRectF(x, cy - fm.height() / 2, labelWidth + 1, fm.height()),
                   Qt::AlignLeft | Qt::AlignVCenter, markerLabels()[i]);
        x += labelWidth;
        if (i < markerCount - 1) {
            x += markerGap + connectorMargin;
            // A one-unit-high line centred on cy, with connectorMargin of space on each side.
            p.fillRect(QRectF(x, cy - 0.5, connectorWidth, 1), Theme::hairlineStrong().color());
            x += connectorWidth + connectorMargin + markerGap;
        }
    }
    // Bottom hairline, drawn in the extra unit that sizeHint reserves.
    p.fillRect(QRectF(0, height() - 1, width(), 1), Theme::hairline().color());
}

// --- DescribeStep ---

DescribeStep::DescribeStep(LensWizardState &state, QWidget *parent) : QWidget(parent), m_state(state)
{
    // Must be set before makePage, which names the scroll area, content and footer after the page.
    setObjectName(QStringLiteral("lensWizardDescribe"));
    const PageParts page = makePage(this, describeGap);
    QWidget *content = page.content;

    page.column->addWidget(text(QStringLiteral("Describe your lens"),
                                titleFont(Theme::Text::title, describeTitleKerning), Theme::text(), content));
    auto *intro = text(QStringLiteral("Describe what the lens should pick: a mood, a rule or an occasion. "
                                      "Write as much or as little as you like."),
                       Theme::font(Theme::Text::callout), Theme::textMuted(), content);
    intro->setExtraLineSpacing(bodyLineSpacing);
    page.column->addWidget(intro);

    auto *editorBox = new WizardBox(Theme::surface(), Theme::hairlineStrong(), Theme::Radius::card, content);
    editorBox->setObjectName(QStringLiteral("lensWizardPromptBox"));
    auto *editorLayout = new QVBoxLayout(editorBox);
    editorLayout->setContentsMargins(editorPadAcross, editorPadUpDown, editorPadAcross, editorPadUpDown);
    m_editor = new PromptEditor(QStringLiteral("e.g. Build mostly-neutral outfits for the office from my "
                                               "structured pieces, with one accent colour at most."),
                                editorBox);
    m_editor->setObjectName(QStringLiteral("lensWizardPrompt"));
    m_editor->setAccessibleName(QStringLiteral("Describe your lens"));
    m_editor->setFont(Theme::font(Theme::Text::callout));
    // Longer descriptions scroll inside the editor; the page below stays put.
    m_editor->setFixedHeight(editorMinHeight - 2 * editorPadUpDown);
    editorLayout->addWidget(m_editor);
    page.column->addWidget(editorBox);
    // Each keystroke copies the text into the shared state and re-checks the Analyze gate.
    // m_analyze is only assigned near the end of this constructor, so the check skips the button
    // until it exists.
    connect(m_editor, &QPlainTextEdit::textChanged, this, [this] {
        m_state.prompt = m_editor->toPlainText();
        if (m_analyze)
            m_analyze->setEnabled(m_state.canAnalyze());
    });
    // Submitting from the keyboard uses the same canAnalyze gate as the button, so an empty or
    // invalid prompt emits nothing.
    connect(m_editor, &PromptEditor::submitRequested, this, [this] {
        if (m_state.canAnalyze())
            Q_EMIT analyzeRequested();
    });

    auto *examples = new QVBoxLayout;
    examples->setSpacing(groupGap);
    examples->addWidget(new Eyebrow(QStringLiteral("Try one of these"), Theme::textMuted(), content));
    auto *chips = new QWidget(content);
    chips->setObjectName(QStringLiteral("lensWizardExamples"));
    auto *flow = new FlowLayout(chips, chipGap);
    // The loop index gives each chip a distinct object name, such as lensWizardExample0. Each
    // lambda captures its own copy of the example text.
    for (int i = 0; i < lenswizard::examples().size(); ++i) {
        const QString example = lenswizard::examples()[i];
        auto *chip = new ExampleChip(example, chips);
        chip->setObjectName(QStringLiteral("lensWizardExample%1").arg(i));
        connect(chip, &QAbstractButton::clicked, this, [this, example] {
            // The example replaces whatever was typed.
            m_editor->setPlainText(example);
            // Places the caret after the inserted example so typing continues it.
            m_editor->moveCursor(QTextCursor::End);
        });
        flow->addWidget(chip);
    }
    examples->addWidget(chips);
    page.column->addLayout(examples);
    // buildFieldsPanel also assigns m_fieldsHeader and m_fieldsBody, which sync() uses. Both exist
    // once the constructor returns.
    page.column->addWidget(buildFieldsPanel(content));
    // Short content stays at the top; spare height collects below it.
    page.column->addStretch(1);

    m_analyze =
        wideButton(QStringLiteral("Analyze"), QStringLiteral("wand.and.stars"), Theme::accent(), this);
    m_analyze->setObjectName(QStringLiteral("lensWizardAnalyze"));
    // Starts disabled. textChanged or sync() enables it once canAnalyze() allows it, so a prompt
    // already present in the state needs a sync() call.
    m_analyze->setEnabled(false);
    // Signal-to-signal connection: a click re-emits analyzeRequested for the owner.
    connect(m_analyze, &QAbstractButton::clicked, this, &DescribeStep::analyzeRequested);
    page.footer->addWidget(m_analyze);
}

// Builds a collapsible panel. The header button flips showFields in the shared state, and sync()
// applies the flag to both the header and the body. Nothing here sets the body's starting
// visibility; that waits for sync().
QWidget *DescribeStep::buildFieldsPanel(QWidget *parent)
{
    auto *panel = new WizardBox(Theme::background(), Theme::hairline(), Theme::Radius::card, parent);
    panel->setObjectName(QStringLiteral("lensWizardFieldsPanel"));
    panel->setRaised(true);
    auto *column = new QVBoxLayout(panel);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    m_fieldsHeader = new PanelHeaderButton(QStringLiteral("info.circle"),
                                           QStringLiteral("What I can read about each piece"), panel);
    m_fieldsHeader->setObjectName(QStringLiteral("lensWizardFieldsToggle"));
    connect(m_fieldsHeader, &QAbstractButton::clicked, this, [this] {
        m_state.showFields = !m_state.showFields;
        sync();
    });
    column->addWidget(m_fieldsHeader);

    m_fieldsBody = new QWidget(panel);
    m_fieldsBody->setObjectName(QStringLiteral("lensWizardFields"));
    auto *body = new QVBoxLayout(m_fieldsBody);
    body->setContentsMargins(panelPad, 0, panelPad, panelPad);
    body->setSpacing(Theme::Space::m);
    auto *grid = new QGridLayout;
    grid->setHorizontalSpacing(cellGap);
    grid->setVerticalSpacing(cellGap);
    int index = 0;
    // Cells go in reading order across two columns. Row is index / 2 and column is index % 2, so
    // the sixth entry (index 5) lands in row 2, column 1.
    for (const FieldRow &row : fieldRows) {
        auto *cell = new WizardBox(Theme::surface(), Theme::hairline(), Theme::Radius::small, m_fieldsBody);
        cell->setObjectName(QStringLiteral("lensWizardField%1").arg(index));
        auto *line = new QHBoxLayout(cell);
        line->setContentsMargins(cellPad, cellPad, cellPad, cellPad);
        line->setSpacing(cellInnerGap);
        auto *symbolHolder = new QWidget(cell);
        // A fixed-width slot keeps the labels in every cell starting at the same x, whatever the
        // symbol's drawn width.
        symbolHolder->setFixedWidth(cellSymbolWidth);
        auto *symbolSlot = new QHBoxLayout(symbolHolder);
        symbolSlot->setContentsMargins(0, 0, 0, 0);
        symbolSlot->addWidget(
            new SymbolView(QString::fromUtf8(row.symbol), cellSymbolPoints, Theme::sageDeep(), symbolHolder),
            0, Qt::AlignCenter);
        line->addWidget(symbolHolder);
        auto *words = new QVBoxLayout;
        words->setSpacing(Theme::Space::xs);
        auto *label = text(QString::fromUtf8(row.label), Theme::font(Theme::Text::body, QFont::Bold),
                           Theme::text(), cell);
        // The label stays on one line; the longer mono detail below it may wrap.
        label->setSingleLine(true);
        auto *detail =
            text(QString::fromUtf8(row.detail), Theme::font(Theme::Text::mono), Theme::textMuted(), cell);
        words->addWidget(label);
        words->addWidget(detail);
        line->addLayout(words, 1);
        grid->addWidget(cell, index / 2, index % 2);
        ++index;
    }
    // Equal stretch gives both columns the same share of the width.
    grid->setColumnStretch(0, 1);
    grid->setColumnStretch(1, 1);
    body->addLayout(grid);

    // Lists each item from lenswizard::cannotRead() as a minus symbol plus its name, wrapping in a
    // flow layout.
    auto *note = new WizardBox(Theme::honeyWash(), Theme::hairline(), Theme::Radius::small, m_fieldsBody);
    note->setObjectName(QStringLiteral("lensWizardCannotRead"));
    auto *noteColumn = new QVBoxLayout(note);
    noteColumn->setContentsMargins(notePad, notePad, notePad, notePad);
    noteColumn->setSpacing(noteGap);
    noteColumn->addWidget(
        text(QStringLiteral("Not available yet. If your brief asks for one of these, the next "
                            "screen lists it:"),
             Theme::font(Theme::Text::label, QFont::Bold), Theme::textSecondary(), note));
    auto *missing = new QWidget(note);
    auto *missingFlow = new FlowLayout(missing, chipGap);
    for (const QString &item : lenswizard::cannotRead()) {
        auto *entry = new QWidget(missing);
        auto *entryRow = new QHBoxLayout(entry);
        entryRow->setContentsMargins(0, 0, 0, 0);
        entryRow->setSpacing(Theme::Space::xs);
        entryRow->addWidget(
            new SymbolView(QStringLiteral("minus.circle"), notePoints, Theme::textMuted(), entry));
        auto *words =
            text(item, Theme::font(Theme::Text::caption, QFont::DemiBold), Theme::textMuted(), entry);
        words->setSingleLine(true);
        entryRow->addWidget(words);
        missingFlow->addWidget(entry);
    }
    noteColumn->addWidget(missing);
    body->addWidget(note);
    column->addWidget(m_fieldsBody);
    return panel;
}

void DescribeStep::sync()
{
    // Only writes when the text differs. setPlainText resets the caret and the undo history and
    // emits textChanged, which would disturb typing if sync() ran mid-edit.
    if (m_editor->toPlainText() != m_state.prompt)
        m_editor->setPlainText(m_state.prompt);
    // The header's open look and the body's visibility follow the same state flag, so they can't
    // disagree after sync().
    m_fieldsHeader->setOpen(m_state.showFields);
    m_fieldsBody->setVisible(m_state.showFields);
    m_analyze->setEnabled(m_state.canAnalyze());
}

// --- ReviewStep ---

ReviewStep::ReviewStep(LensWizardState &state, QWidget *parent) : QWidget(parent), m_state(state)
{
    setObjectName(QStringLiteral("lensWizardReview"));
    // Wider gaps than the Describe page; the reading sections also use pageGap between them.
    const PageParts page = makePage(this, pageGap);
    QWidget *content = page.content;
    page.column->addWidget(text(QStringLiteral("Here's how I read that"),
                                titleFont(Theme::Text::title, stepTitleKerning), Theme::text(), content));

    auto *box = new WizardBox(Theme::background(), Theme::hairline(), Theme::Radius::card, content);
    box->setObjectName(QStringLiteral("lensWizardPromptQuote"));
    box->setAccentBar(Theme::accent());
    auto *boxColumn = new QVBoxLayout(box);
    boxColumn->setContentsMargins(promptPad, promptPad, promptPad, promptPad);
    boxColumn->setSpacing(promptGap);
    QFont labelFont = Theme::font(Theme::Text::mono);
    labelFont.setLetterSpacing(QFont::AbsoluteSpacing, promptLabelKerning);
    boxColumn->addWidget(text(QStringLiteral("YOUR PROMPT"), labelFont, Theme::textFaint(), box));
    QFont quoteFont = Theme::font(Theme::Text::callout);
    quoteFont.setItalic(true);
    // Empty until sync() fills it with a shortened, quoted prompt.
    m_prompt = text(QString(), quoteFont, Theme::textSecondary(), box);
    m_prompt->setObjectName(QStringLiteral("lensWizardReviewPrompt"));
    m_prompt->setExtraLineSpacing(bodyLineSpacing);
    // Caps the quote's height even when the shortened text still runs long.
    m_prompt->setMaximumLines(shownPromptLines);
    boxColumn->addWidget(m_prompt);
    page.column->addWidget(box);

    // Container whose contents sync() throws away and rebuilds from the current analysis each
    // time.
    m_reading = new QWidget(content);
    m_reading->setObjectName(QStringLiteral("lensWizardReading"));
    m_readingColumn = new QVBoxLayout(m_reading);
    m_readingColumn->setContentsMargins(0, 0, 0, 0);
    m_readingColumn->setSpacing(pageGap);
    page.column->addWidget(m_reading);
    page.column->addStretch(1);

    auto *revise = new GlassButton(QStringLiteral("Revise"), this);
    revise->setSymbol(QStringLiteral("pencil"));
    revise->setObjectName(QStringLiteral("lensWizardRevise"));
    connect(revise, &QAbstractButton::clicked, this, &ReviewStep::reviseRequested);
    m_looksGood =
        wideButton(QStringLiteral("Looks good"), QStringLiteral("checkmark"), Theme::accent(), this);
    m_looksGood->setObjectName(QStringLiteral("lensWizardLooksGood"));
    connect(m_looksGood, &QAbstractButton::clicked, this, &ReviewStep::looksGoodRequested);
    page.footer->addWidget(revise);
    // Revise keeps its natural width; Looks good takes all the remaining footer width.
    page.footer->addWidget(m_looksGood, 1);
}

namespace {
// A row of a symbol beside a column of lines, on a rounded box.
QWidget *readingRow(const QString &symbol, const ThemeColor &symbolColour, const ThemeColor &fill,
                    const ThemeColor &border, int padUpDown, QWidget *parent, QVBoxLayout **lines)
{
    auto *row = new WizardBox(fill, border, Theme::Radius::small, parent);
    auto *h = new QHBoxLayout(row);
    h->setContentsMargins(rowAcross, padUpDown, rowAcross, padUpDown);
    h->setSpacing(rowGap);
    h->addWidget(new SymbolView(symbol, rowSymbolPoints, symbolColour, row), 0, Qt::AlignTop);
    *lines = new QVBoxLayout;
    (*lines)->setSpacing(rowLineGap);
    h->addLayout(*lines, 1);
    return row;
}
} // namespace

void ReviewStep::sync()
{
    // Whole characters only: a cut inside a pair would show a broken glyph.
    QString shown = leadingCharacters(m_state.prompt, shownPromptChars);
    // Sizes are in UTF-16 units. If leadingCharacters dropped anything, the shown text is shorter
    // than the prompt and gets a trailing ellipsis; a prompt that fits is shown whole.
    if (shown.size() < m_state.prompt.size())
        shown += QStringLiteral("…");
    // Wraps the text in curly quotes; an empty prompt shows just the two quote marks.
    m_prompt->setText(QStringLiteral("“") + shown + QStringLiteral("”"));

    // Empties the reading column from the front until takeAt returns null. Widgets are hidden at
    // once, so they vanish this frame, and deleteLater frees them when control returns to the
    // event loop. Only widgets are ever added here, so each item carries a widget.
    while (QLayoutItem *item = m_readingColumn->takeAt(0)) {
        if (QWidget *w = item->widget()) {
            w->hide();
            w->deleteLater();
        }
        delete item;
    }
    // With no analysis, only the quoted prompt stays on the page and the reading area is left
    // empty.
    if (!m_state.analysis)
        return;
    const LensAnalysis &a = *m_state.analysis;

    auto *can = new QWidget(m_reading);
    can->setObjectName(QStringLiteral("lensWizardCanDo"));
    auto *canColumn = new QVBoxLayout(can);
    canColumn->setContentsMargins(0, 0, 0, 0);
    canColumn->setSpacing(groupGap);
    canColumn->addWidget(new Eyebrow(QStringLiteral("I can do this"), Theme::sageDeep(), can));
    // One check row per criterion. The row's accessible name is the criterion text, so screen
    // readers announce it as a unit.
    for (const QString &criterion : a.criteria) {
        QVBoxLayout *lines = nullptr;
        QWidget *row = readingRow(QStringLiteral("checkmark.circle"), Theme::sageStrong(),
                                  Theme::background(), Theme::hairline(), rowUpDown, can, &lines);
        row->setObjectName(QStringLiteral("lensWizardCriterion"));
        auto *line = text(criterion, Theme::font(Theme::Text::callout, QFont::DemiBold), Theme::text(), row);
        row->setAccessibleName(criterion);
        lines->addWidget(line);
        canColumn->addWidget(row);
    }
    m_readingColumn->addWidget(can);

    // When nothing is blocked, a single all-clear line replaces the whole "can't do" section.
    if (a.blocked.isEmpty()) {
        auto *clear = new QWidget(m_reading);
        clear->setObjectName(QStringLiteral("lensWizardAllClear"));
        auto *h = new QHBoxLayout(clear);
        h->setContentsMargins(0, 0, 0, 0);
        h->setSpacing(Theme::Space::s);
        h->addWidget(new SymbolView(QStringLiteral("sparkles"), rowSmallPoints, Theme::textMuted(), clear));
        h->addWidget(text(QStringLiteral("The app holds the data for everything you asked for."),
                          Theme::font(Theme::Text::body), Theme::textMuted(), clear),
                     1);
        m_readingColumn->addWidget(clear);
    } else {
        auto *cannot = new QWidget(m_reading);
        cannot->setObjectName(QStringLiteral("lensWizardCannotDo"));
        auto *cannotColumn = new QVBoxLayout(cannot);
        cannotColumn->setContentsMargins(0, 0, 0, 0);
        cannotColumn->setSpacing(groupGap);
        cannotColumn->addWidget(
            new Eyebrow(QStringLiteral("I can't do this — yet"), Theme::peachDeep(), cannot));
        // Each blocked ask becomes three lines: the ask in bold, the reason, and the suggested fix
        // behind an arrow.
        for (const BlockedAsk &ask : a.blocked) {
            QVBoxLayout *lines = nullptr;
            QWidget *row = readingRow(QStringLiteral("exclamationmark.circle"), Theme::peachStrong(),
                                      Theme::peachWash(), Theme::peachLine(), rowAcross, cannot, &lines);
            row->setObjectName(QStringLiteral("lensWizardBlocked"));
            row->setAccessibleName(ask.ask);
            lines->addWidget(
                text(ask.ask, Theme::font(Theme::Text::callout, QFont::Bold), Theme::text(), row));
            lines->addWidget(text(ask.why, Theme::font(Theme::Text::body), Theme::textMuted(), row));
            auto *fix = new QHBoxLayout;
            fix->setSpacing(Theme::Space::xs);
            fix->addWidget(new SymbolView(QStringLiteral("arrow.turn.down.right"), rowSmallPoints,
                                          Theme::accentDeep(), row),
                           0, Qt::AlignTop);
            fix->addWidget(text(ask.fix, Theme::font(Theme::Text::body), Theme::accentDeep(), row), 1);
            lines->addLayout(fix);
            cannotColumn->addWidget(row);
        }
        m_readingColumn->addWidget(cannot);
    }

    auto *shape = new QWidget(m_reading);
    auto *shapeRow = new QHBoxLayout(shape);
    shapeRow->setContentsMargins(0, 0, 0, 0);
    shapeRow->setSpacing(groupGap);
    shapeRow->addWidget(text(QStringLiteral("Result shape"), Theme::font(Theme::Text::label, QFont::Normal),
                             Theme::textMuted(), shape),
                        0, Qt::AlignVCenter);
    // The chip shows the label lenswizard::shapeLabel gives for the analysis kind.
    auto *chip = new Chip(lenswizard::shapeLabel(a.kind), Tone::Denim, false, shape);
    chip->setObjectName(QStringLiteral("lensWizardShape"));
    shapeRow->addWidget(chip, 0, Qt::AlignVCenter);
    shapeRow->addStretch(1);
    m_readingColumn->addWidget(shape);
}

// --- NameStep ---

NameStep::NameStep(LensWizardState &state, QWidget *parent) : QWidget(parent), m_state(state)
{
    setObjectName(QStringLiteral("lensWizardName"));
    // A vertical footer stacks the save-failure line above a full-width Save button.
    const PageParts page = makePage(this, pageGap, Qt::Vertical);
    QWidget *content = page.content;
    page.column->addWidget(text(QStringLiteral("Name your lens"),
                                titleFont(Theme::Text::title, stepTitleKerning), Theme::text(), content));

    auto *preview = new WizardBox(Theme::background(), Theme::hairline(), Theme::Radius::card, content);
    preview->setObjectName(QStringLiteral("lensWizardPreview"));
    preview->setRaised(true);
    auto *previewRow = new QHBoxLayout(preview);
    previewRow->setContentsMargins(previewPad, previewPad, previewPad, previewPad);
    previewRow->setSpacing(previewGap);
    m_tile = new LensGlyphTile(46, Theme::Radius::small, 22, preview);
    m_tile->setObjectName(QStringLiteral("lensWizardPreviewTile"));
    previewRow->addWidget(m_tile, 0, Qt::AlignVCenter);
    auto *previewLines = new QVBoxLayout;
    previewLines->setSpacing(previewLineGap);
    // Text for the preview is set by refreshLook, which substitutes placeholders when the fields
    // are empty.
    m_previewName = text(QString(), titleFont(Theme::Text::headline, 0), Theme::text(), preview);
    m_previewName->setObjectName(QStringLiteral("lensWizardPreviewName"));
    m_previewName->setSingleLine(true);
    m_previewTagline = text(QString(), Theme::font(Theme::Text::body), Theme::textMuted(), preview);
    m_previewTagline->setObjectName(QStringLiteral("lensWizardPreviewTagline"));
    m_previewTagline->setSingleLine(true);
    previewLines->addWidget(m_previewName);
    previewLines->addWidget(m_previewTagline);
    previewRow->addLayout(previewLines, 1);
    page.column->addWidget(preview);

    QVBoxLayout *nameGroup = group(page.column);
    nameGroup->addWidget(new FieldLabel(QStringLiteral("Name"), std::nullopt, content));
    m_name = new TWLineEdit(QStringLiteral("Name this lens"), content);
    m_name->setObjectName(QStringLiteral("lensWizardNameField"));
    m_name->setAccessibleName(QStringLiteral("Name"));
    nameGroup->addWidget(m_name);
    // Every edit updates the state and the preview at once. setText from sync() also comes through
    // here.
    connect(m_name, &QLineEdit::textChanged, this, [this](const QString &value) {
        m_state.name = value;
        refreshLook();
    });

    QVBoxLayout *taglineGroup = group(page.column);
    taglineGroup->addWidget(new FieldLabel(QStringLiteral("Tagline"), std::nullopt, content));
    m_tagline = new TWLineEdit(QStringLiteral("One line on what it does"), content);
    m_tagline->setObjectName(QStringLiteral("lensWizardTaglineField"));
    m_tagline->setAccessibleName(QStringLiteral("Tagline"));
    taglineGroup->addWidget(m_tagline);
    connect(m_tagline, &QLineEdit::textChanged, this, [this](const QString &value) {
        m_state.tagline = value;
        refreshLook();
    });

    QVBoxLayout *colourGroup = group(page.column);
    colourGroup->addWidget(new FieldLabel(QStringLiteral("Colour"), std::nullopt, content));
    auto *swatches = new QWidget(content);
    swatches->setObjectName(QStringLiteral("lensWizardTones"));
    auto *swatchRow = new QHBoxLayout(swatches);
    swatchRow->setContentsMargins(0, 0, 0, 0);
    swatchRow->setSpacing(swatchGap);
    // One swatch per tone. A click stores the tone, and refreshLook then re-checks every swatch
    // against it, so only the matching swatch stays checked. m_swatches keeps the list for that
    // pass.
    for (Tone t : tone::all()) {
        auto *swatch = new ToneSwatch(t, swatches);
        swatch->setObjectName(QStringLiteral("lensWizardTone_") + tone::rawValue(t));
        connect(swatch, &QAbstractButton::clicked, this, [this, t] {
            m_state.tone = t;
            refreshLook();
        });
        swatchRow->addWidget(swatch);
        m_swatches << swatch;
    }
    swatchRow->addStretch(1);
    colourGroup->addWidget(swatches);

    QVBoxLayout *iconGroup = group(page.column);
    iconGroup->addWidget(new FieldLabel(QStringLiteral("Icon"), std::nullopt, content));
    auto *icons = new QWidget(content);
    icons->setObjectName(QStringLiteral("lensWizardIcons"));
    auto *iconFlow = new FlowLayout(icons, groupGap);
    // One cell per icon name, handled the same way as the swatches; m_icons is kept so refreshLook
    // can re-check and re-tint every cell.
    for (const QString &symbol : lenswizard::icons()) {
        auto *cell = new IconCell(symbol, icons);
        cell->setObjectName(QStringLiteral("lensWizardIcon_") + symbol);
        connect(cell, &QAbstractButton::clicked, this, [this, symbol] {
            m_state.icon = symbol;
            refreshLook();
        });
        iconFlow->addWidget(cell);
        m_icons << cell;
    }
    iconGroup->addWidget(icons);
    page.column->addStretch(1);

    // The failure line has its room kept, so Save never moves.
    m_failure = text(QString(), Theme::font(Theme::Text::body), Theme::danger(), this);
    m_failure->setObjectName(QStringLiteral("lensWizardSaveError"));
    m_failure->setSingleLine(true);
    m_failure->setAlignment(Qt::AlignHCenter);
    // Reserves one body line of height even while the text is empty.
    m_failure->setMinimumHeight(QFontMetrics(Theme::font(Theme::Text::body)).height());
    page.footer->addWidget(m_failure);
    m_save =
        wideButton(QStringLiteral("Save lens"), QStringLiteral("checkmark"), tone::mark(Tone::Sage), this);
    m_save->setObjectName(QStringLiteral("lensWizardSave"));
    connect(m_save, &QAbstractButton::clicked, this, &NameStep::saveRequested);
    page.footer->addWidget(m_save);
}

void NameStep::sync()
{
    // Compares first so an unchanged field keeps its caret. When setText does run, it emits
    // textChanged, which calls refreshLook through the handler.
    if (m_name->text() != m_state.name)
        m_name->setText(m_state.name);
    if (m_tagline->text() != m_state.tagline)
        m_tagline->setText(m_state.tagline);
    // Always runs, because tone and icon have no text field whose change would trigger it.
    refreshLook();
}

// Pushes the state into every visual. Empty name or tagline falls back to placeholder text.
// Swatches and icon cells are checked only where they match the state, and icon cells take the
// current tone. Save gets the tone's tint and is enabled only when canSave() allows it.
void NameStep::refreshLook()
{
    m_tile->setLook(m_state.tone, m_state.icon);
    m_previewName->setText(m_state.name.isEmpty() ? QStringLiteral("Your lens") : m_state.name);
    m_previewTagline->setText(m_state.tagline.isEmpty() ? LensWizardState::defaultTagline()
                                                        : m_state.tagline);
    for (ToneSwatch *swatch : std::as_const(m_swatches))
        swatch->setChecked(swatch->tone() == m_state.tone);
    for (IconCell *cell : std::as_const(m_icons)) {
        cell->setChecked(cell->symbol() == m_state.icon);
        cell->setTone(m_state.tone);
    }
    m_save->setTint(tone::mark(m_state.tone));
    m_save->setEnabled(m_state.canSave());
}

void NameStep::showSaveFailure(bool failed)
{
    // An empty string hides the message; the line's minimum height keeps the footer from shifting.
    m_failure->setText(failed ? QStringLiteral("Couldn't save the lens. Try again.") : QString());
}

// --- DoneStep ---

DoneStep::DoneStep(LensWizardState &state, QWidget *parent) : QWidget(parent), m_state(state)
{
    setObjectName(QStringLiteral("lensWizardDone"));
    // No scroll area here. Equal stretches above and below keep the middle block vertically
    // centred, and the footer sits below the lower stretch.
    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->setSpacing(0);
    outer->addStretch(1);
    auto *middle = new QVBoxLayout;
    middle->setContentsMargins(pageInset, pageInset, pageInset, pageInset);
    middle->setSpacing(doneGap);
    m_tile = new LensGlyphTile(78, Theme::Radius::large, 34, this);
    m_tile->setObjectName(QStringLiteral("lensWizardDoneTile"));
    middle->addWidget(m_tile, 0, Qt::AlignHCenter);
    m_title = text(QString(), titleFont(Theme::Text::title, 0), Theme::text(), this);
    m_title->setObjectName(QStringLiteral("lensWizardDoneTitle"));
    m_title->setAlignment(Qt::AlignHCenter);
    // Limits a long lens name to three lines of title.
    m_title->setMaximumLines(3);
    middle->addWidget(m_title);
    auto *note =
        text(QStringLiteral("It is saved under Your lenses. You can run it any time, or delete it from its "
                            "page."),
             Theme::font(Theme::Text::callout), Theme::textMuted(), this);
    note->setAlignment(Qt::AlignHCenter);
    note->setMaximumTextWidth(doneTextWidth);
    middle->addWidget(note);
    outer->addLayout(middle);
    outer->addStretch(1);

    auto *bar = new QWidget(this);
    bar->setObjectName(QStringLiteral("lensWizardDoneFooter"));
    auto *footer = new QVBoxLayout(bar);
    // Same margins and spacing as makePage's footer, so the buttons line up with the other pages.
    footer->setContentsMargins(footerAcross, footerUpDown, footerAcross, footerUpDown);
    footer->setSpacing(footerGap);
    m_tryIt =
        wideButton(QStringLiteral("Try it now"), QStringLiteral("sparkles"), tone::mark(Tone::Sage), bar);
    m_tryIt->setObjectName(QStringLiteral("lensWizardTryIt"));
    // true asks the owner to run the new lens now; the Back button below sends false.
    connect(m_tryIt, &QAbstractButton::clicked, this, [this] { Q_EMIT finishRequested(true); });
    auto *back = wideButton(QStringLiteral("Back to lenses"), QString(), std::nullopt, bar);
    back->setObjectName(QStringLiteral("lensWizardBackToLenses"));
    connect(back, &QAbstractButton::clicked, this, [this] { Q_EMIT finishRequested(false); });
    footer->addWidget(m_tryIt);
    footer->addWidget(back);
    outer->addWidget(bar);
}

// Refreshes the tile, title and button tint from the state saved on the Name page.
void DoneStep::sync()
{
    m_tile->setLook(m_state.tone, m_state.icon);
    m_title->setText(m_state.name + QStringLiteral(" is ready"));
    m_tryIt->setTint(tone::mark(m_state.tone));
}
