/*
 * Builds the wizard's review step: a title, a quote box with the prompt cut to a set length, a
 * reading area that sync rebuilds, and a footer with Revise and Looks good, each re-emitted as
 * this step's own signal. sync reads the shared LensWizardState. It redraws the quote and empties
 * the reading area. When an analysis exists, it then adds the criteria the app can meet, either an
 * all-clear line or the blocked asks with their reason and remedy, and a chip naming the result
 * shape. The constructor leaves the quote and the reading area empty until sync runs.
 */
#include "views/lens/reviewstep.h"

#include "base/textcount.h"
#include "views/lens/wizardbox.h"
#include "views/lens/wizardpage.h"
#include "views/shared/chip.h"
#include "views/shared/eyebrow.h"
#include "views/shared/glassbutton.h"
#include "views/shared/plaintext.h"
#include "views/shared/symbolview.h"
#include "views/shared/textblock.h"
#include "views/shared/theme.h"

#include <QHBoxLayout>
#include <QVBoxLayout>

namespace {
constexpr int promptPad = Theme::Space::mPlus;
constexpr int promptGap = Theme::Space::xsPlus;
constexpr qreal promptLabelKerning = 0.5;
constexpr int rowAcross = Theme::Space::mPlus;
constexpr int rowUpDown = Theme::Space::m;
constexpr int rowGap = Theme::Space::m;
constexpr qreal rowSymbolPoints = 17;
// Small symbols take body text's point size, so they sit level with a line of body text.
constexpr qreal rowSmallPoints = Theme::Text::body.points;
constexpr int rowLineGap = Theme::Space::xs;

// A row of a symbol beside a column of lines, on a rounded box.
QWidget *readingRow(const QString &symbol, const ThemeColor &symbolColour, const ThemeColor &fill,
                    const ThemeColor &border, int padUpDown, QWidget *parent, QVBoxLayout **lines)
{
    auto *row = new WizardBox(fill, border, Theme::Radius::small, parent);
    auto *h = new QHBoxLayout(row);
    // The vertical padding comes from the caller: criterion rows pass rowUpDown, while blocked
    // rows pass rowAcross and so get the same padding on all four sides.
    h->setContentsMargins(rowAcross, padUpDown, rowAcross, padUpDown);
    h->setSpacing(rowGap);
    h->addWidget(new SymbolView(symbol, rowSymbolPoints, symbolColour, row), 0, Qt::AlignTop);
    *lines = new QVBoxLayout;
    (*lines)->setSpacing(rowLineGap);
    h->addLayout(*lines, 1);
    return row;
}
} // namespace

using namespace wizardpage;

ReviewStep::ReviewStep(LensWizardState &state, QWidget *parent) : QWidget(parent), m_state(state)
{
    setObjectName(QStringLiteral("lensWizardReview"));
    const PageParts page = makePage(this, pageGap);
    QWidget *content = page.content;
    page.column->addWidget(text(QStringLiteral("Here's how I read that"),
                                titleFont(Theme::Text::title, stepTitleKerning), Theme::text(), content));

    auto *box = new WizardBox(Theme::background(), Theme::hairline(), Theme::Radius::card, content);
    box->setObjectName(QStringLiteral("lensWizardPromptQuote"));
    // The accent bar marks the box as a quote of the user's own words.
    box->setAccentBar(Theme::accent());
    auto *boxColumn = new QVBoxLayout(box);
    boxColumn->setContentsMargins(promptPad, promptPad, promptPad, promptPad);
    boxColumn->setSpacing(promptGap);
    QFont labelFont = Theme::font(Theme::Text::mono);
    labelFont.setLetterSpacing(QFont::AbsoluteSpacing, promptLabelKerning);
    boxColumn->addWidget(text(QStringLiteral("YOUR PROMPT"), labelFont, Theme::textFaint(), box));
    QFont quoteFont = Theme::font(Theme::Text::callout);
    quoteFont.setItalic(true);
    m_prompt = text(QString(), quoteFont, Theme::textSecondary(), box);
    m_prompt->setObjectName(QStringLiteral("lensWizardReviewPrompt"));
    m_prompt->setExtraLineSpacing(bodyLineSpacing);
    // The line limit is a second cap: sync already cuts the prompt by characters, and this also
    // bounds its height when long words wrap.
    m_prompt->setMaximumLines(shownPromptLines);
    boxColumn->addWidget(m_prompt);
    page.column->addWidget(box);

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
    // Revise is only forwarded as a signal; the step itself changes nothing.
    connect(revise, &QAbstractButton::clicked, this, &ReviewStep::reviseRequested);
    m_looksGood =
        wideButton(QStringLiteral("Looks good"), QStringLiteral("checkmark"), Theme::accent(), this);
    m_looksGood->setObjectName(QStringLiteral("lensWizardLooksGood"));
    connect(m_looksGood, &QAbstractButton::clicked, this, &ReviewStep::looksGoodRequested);
    page.footer->addWidget(revise);
    page.footer->addWidget(m_looksGood, 1);
}

void ReviewStep::sync()
{
    // Whole characters only: a cut inside a pair would show a broken glyph.
    QString shown = leadingCharacters(m_state.prompt, shownPromptChars);
    // Both sides count UTF-16 units, so any cut at all adds the ellipsis, and a prompt that fits
    // is shown whole without one.
    if (shown.size() < m_state.prompt.size())
        shown += QStringLiteral("…");
    m_prompt->setText(QStringLiteral("“") + shown + QStringLiteral("”"));

    // Takes items off the front until the layout is empty. Each old widget is hidden at once, so
    // it leaves the screen now, and deleted later because deletion waits for the event loop. Each
    // layout item is freed here.
    while (QLayoutItem *item = m_readingColumn->takeAt(0)) {
        if (QWidget *w = item->widget()) {
            w->hide();
            w->deleteLater();
        }
        delete item;
    }
    // Without an analysis the reading area stays empty, leaving only the quote and the buttons.
    if (!m_state.analysis)
        return;
    const LensAnalysis &a = *m_state.analysis;

    auto *can = new QWidget(m_reading);
    can->setObjectName(QStringLiteral("lensWizardCanDo"));
    auto *canColumn = new QVBoxLayout(can);
    canColumn->setContentsMargins(0, 0, 0, 0);
    canColumn->setSpacing(groupGap);
    canColumn->addWidget(new Eyebrow(QStringLiteral("I can do this"), Theme::sageDeep(), can));
    // One row per criterion. With no criteria, the group shows only its eyebrow.
    for (const QString &criterion : a.criteria) {
        QVBoxLayout *lines = nullptr;
        QWidget *row = readingRow(QStringLiteral("checkmark.circle"), Theme::sageStrong(),
                                  Theme::background(), Theme::hairline(), rowUpDown, can, &lines);
        row->setObjectName(QStringLiteral("lensWizardCriterion"));
        auto *line = text(criterion, Theme::font(Theme::Text::callout, QFont::DemiBold), Theme::text(), row);
        // The row is named by the criterion's plain text, so the whole row is read as one item.
        row->setAccessibleName(accessibleText(criterion));
        lines->addWidget(line);
        canColumn->addWidget(row);
    }
    m_readingColumn->addWidget(can);

    // Exactly one of the two groups is added: the all-clear line when nothing is blocked,
    // otherwise the blocked asks.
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
        // Each blocked ask shows the ask in bold, why it cannot be done in muted text, and its
        // remedy on an arrow line in the accent colour.
        for (const BlockedAsk &ask : a.blocked) {
            QVBoxLayout *lines = nullptr;
            QWidget *row = readingRow(QStringLiteral("exclamationmark.circle"), Theme::peachStrong(),
                                      Theme::peachWash(), Theme::peachLine(), rowAcross, cannot, &lines);
            row->setObjectName(QStringLiteral("lensWizardBlocked"));
            row->setAccessibleName(accessibleText(ask.ask));
            lines->addWidget(
                text(ask.ask, Theme::font(Theme::Text::callout, QFont::Bold), Theme::text(), row));
            lines->addWidget(text(ask.why, Theme::font(Theme::Text::body), Theme::textMuted(), row));
            auto *fix = new QHBoxLayout;
            fix->setSpacing(Theme::Space::xs);
            fix->addWidget(new SymbolView(QStringLiteral("arrow.turn.down.right"), rowSmallPoints,
                                          Theme::accentDeep(), row),
                           0, Qt::AlignTop);
            // Stretch 1 gives the remedy the rest of the width beside its top-aligned arrow.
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
    // The shape chip always uses the Denim tone, whatever the lens's tone.
    auto *chip = new Chip(lenswizard::shapeLabel(a.kind), Tone::Denim, false, shape);
    chip->setObjectName(QStringLiteral("lensWizardShape"));
    shapeRow->addWidget(chip, 0, Qt::AlignVCenter);
    // The stretch keeps the label and chip together at the row's leading edge.
    shapeRow->addStretch(1);
    m_readingColumn->addWidget(shape);
}
