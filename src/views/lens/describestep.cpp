/*
 * Builds the wizard's first step: a title and intro, a fixed-height prompt editor, a row of
 * example chips, a panel that can be opened to list what can be read about each piece and what
 * cannot, and an Analyze button in the footer. The step shares the wizard's LensWizardState by
 * reference and keeps it in step both ways. Typing and example chips write the prompt into the
 * state, and the panel header flips showFields there. sync() pushes the state back into the
 * editor, the panel and the button. The step never analyses anything itself; it only emits
 * analyzeRequested, from the button or from Ctrl+Return, and only when the state allows it.
 */
#include "views/lens/describestep.h"

#include "views/lens/panelheaderbutton.h"
#include "views/lens/prompteditor.h"
#include "views/lens/wizardbox.h"
#include "views/lens/wizardpage.h"
#include "views/shared/eyebrow.h"
#include "views/shared/flowlayout.h"
#include "views/shared/glassbutton.h"
#include "views/shared/glasschip.h"
#include "views/shared/submitaction.h"
#include "views/shared/symbolview.h"
#include "views/shared/textblock.h"
#include "views/shared/theme.h"

#include <QAction>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QVBoxLayout>

namespace {
constexpr int describeGap = Theme::Space::l;
constexpr qreal describeTitleKerning = -0.4;
// The whole framed box is meant to be this tall, so the editor itself gets this minus the box's
// padding above and below.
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

// The three strings are UTF-8 literals, turned into QStrings with fromUtf8 so that characters such
// as the ellipsis survive.
struct FieldRow
{
    const char *symbol;
    const char *label;
    const char *detail;
};

// Eight entries laid two to a row, so the fields grid has four rows.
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

using namespace wizardpage;

DescribeStep::DescribeStep(LensWizardState &state, QWidget *parent) : QWidget(parent), m_state(state)
{
    setObjectName(QStringLiteral("lensWizardDescribe"));
    // makePage hands back the scrolling content column and the fixed footer below it; everything
    // but the Analyze button goes into the column.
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
    editorBox->setFramedField(m_editor);
    page.column->addWidget(editorBox);
    // The state's prompt is updated on every change, and Analyze is re-judged from it. m_analyze
    // is only created at the end of the constructor, so the null check keeps an early text change
    // from touching the button before it exists.
    connect(m_editor, &QPlainTextEdit::textChanged, this, [this] {
        m_state.prompt = m_editor->toPlainText();
        if (m_analyze)
            m_analyze->setEnabled(m_state.canAnalyze());
    });
    // Ctrl+Return in the editor asks for the analysis; Return makes a line break.
    connect(submitaction::make(m_editor), &QAction::triggered, this, [this] {
        // The shortcut fires even while Analyze is disabled, so the same test the button's enabled
        // state uses is repeated here.
        if (m_state.canAnalyze())
            Q_EMIT analyzeRequested();
    });

    auto *examples = new QVBoxLayout;
    examples->setSpacing(groupGap);
    examples->addWidget(new Eyebrow(QStringLiteral("Try one of these"), Theme::textMuted(), content));
    auto *chips = new QWidget(content);
    chips->setObjectName(QStringLiteral("lensWizardExamples"));
    auto *flow = new FlowLayout(chips, chipGap);
    // The loop runs by index so that each chip's object name carries its position, for example
    // lensWizardExample0 for the first. The text is copied into the lambda, so each chip keeps its
    // own example.
    for (int i = 0; i < lenswizard::examples().size(); ++i) {
        const QString example = lenswizard::examples()[i];
        auto *chip = new GlassChip(example, chips);
        chip->setObjectName(QStringLiteral("lensWizardExample%1").arg(i));
        connect(chip, &QAbstractButton::clicked, this, [this, example] {
            // The example replaces whatever was typed.
            m_editor->setPlainText(example);
            // setPlainText sets off textChanged, which stores the example as the prompt and
            // enables Analyze. Moving the cursor to the end lets further typing continue after the
            // example.
            m_editor->moveCursor(QTextCursor::End);
        });
        flow->addWidget(chip);
    }
    examples->addWidget(chips);
    page.column->addLayout(examples);
    page.column->addWidget(buildFieldsPanel(content));
    page.column->addStretch(1);

    // The button starts disabled and is enabled only through canAnalyze(), either on a text change
    // or in sync().
    m_analyze =
        wideButton(QStringLiteral("Analyze"), QStringLiteral("wand.and.stars"), Theme::accent(), this);
    m_analyze->setObjectName(QStringLiteral("lensWizardAnalyze"));
    m_analyze->setEnabled(false);
    connect(m_analyze, &QAbstractButton::clicked, this, &DescribeStep::analyzeRequested);
    page.footer->addWidget(m_analyze);
}

// The header toggles showFields in the shared state and calls sync(), which opens or closes the
// header and shows or hides the body. The body's visibility is not set here, so the first sync()
// decides whether the panel starts open.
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
    // There is no top margin because the header button sits directly above the body and supplies
    // that space.
    body->setContentsMargins(panelPad, 0, panelPad, panelPad);
    body->setSpacing(Theme::Space::m);
    auto *grid = new QGridLayout;
    grid->setHorizontalSpacing(cellGap);
    grid->setVerticalSpacing(cellGap);
    int index = 0;
    for (const FieldRow &row : fieldRows) {
        auto *cell = new WizardBox(Theme::surface(), Theme::hairline(), Theme::Radius::small, m_fieldsBody);
        cell->setObjectName(QStringLiteral("lensWizardField%1").arg(index));
        auto *line = new QHBoxLayout(cell);
        line->setContentsMargins(cellPad, cellPad, cellPad, cellPad);
        line->setSpacing(cellInnerGap);
        auto *symbolHolder = new QWidget(cell);
        // A fixed-width slot for the symbol keeps every label starting at the same x, whatever the
        // glyph's own width.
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
        label->setSingleLine(true);
        auto *detail =
            text(QString::fromUtf8(row.detail), Theme::font(Theme::Text::mono), Theme::textMuted(), cell);
        words->addWidget(label);
        words->addWidget(detail);
        line->addLayout(words, 1);
        // Cells fill the grid row by row. Index 5 ("Your tags") lands in row 2, column 1.
        grid->addWidget(cell, index / 2, index % 2);
        ++index;
    }
    // Equal stretch makes the two columns split the width evenly instead of following their
    // longest label.
    grid->setColumnStretch(0, 1);
    grid->setColumnStretch(1, 1);
    body->addLayout(grid);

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
    // Each item that cannot be read becomes a minus symbol next to its words. The items wrap in a
    // flow layout, so the note grows downward as the list grows.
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

// The editor is only rewritten when its text differs from the state. Rewriting it on every sync
// would move the cursor to the start, clear the editor's undo history and set off textChanged
// again.
void DescribeStep::sync()
{
    if (m_editor->toPlainText() != m_state.prompt)
        m_editor->setPlainText(m_state.prompt);
    m_fieldsHeader->setOpen(m_state.showFields);
    m_fieldsBody->setVisible(m_state.showFields);
    m_analyze->setEnabled(m_state.canAnalyze());
}
