/*
 * Builds the name step of the lens wizard: a live preview card, name and tagline fields, a row of
 * colour swatches, a flow of icon cells and a Save footer. The widget holds a reference to the
 * shared LensWizardState. Each edit writes straight into that state and then calls refreshLook,
 * which redraws everything that depends on it. sync pushes the state into the widgets when it has
 * changed elsewhere, such as a name filled in by looksGood. Save only emits saveRequested, and the
 * outcome comes back through showSaveFailure.
 */
#include "views/lens/namestep.h"

#include "views/lens/iconcell.h"
#include "views/lens/toneswatch.h"
#include "views/lens/wizardbox.h"
#include "views/lens/wizardpage.h"
#include "views/shared/choicegroup.h"
#include "views/shared/fieldlabel.h"
#include "views/shared/flowlayout.h"
#include "views/shared/glassbutton.h"
#include "views/shared/lensglyphtile.h"
#include "views/shared/textblock.h"
#include "views/shared/theme.h"
#include "views/shared/tonecolours.h"
#include "views/shared/twlineedit.h"

#include <QHBoxLayout>
#include <QVBoxLayout>

namespace {
// Spacing of the preview card: padding round its row, the gap between tile and text, and the gap
// between the two text lines.
constexpr int previewPad = Theme::Space::l;
constexpr int previewGap = Theme::Space::mPlus;
constexpr int previewLineGap = Theme::Space::xs;
constexpr int swatchGap = Theme::Space::sPlus;
} // namespace

using namespace wizardpage;

NameStep::NameStep(LensWizardState &state, QWidget *parent) : QWidget(parent), m_state(state)
{
    setObjectName(QStringLiteral("lensWizardName"));
    const PageParts page = makePage(this, pageGap, Qt::Vertical);
    QWidget *content = page.content;
    page.column->addWidget(text(QStringLiteral("Name your lens"),
                                titleFont(Theme::Text::title, stepTitleKerning), Theme::text(), content));
    page.column->addWidget(buildPreview(content));

    QVBoxLayout *nameGroup = group(page.column);
    nameGroup->addWidget(new FieldLabel(QStringLiteral("Name"), std::nullopt, content));
    nameGroup->addWidget(buildNameField(content));

    QVBoxLayout *taglineGroup = group(page.column);
    taglineGroup->addWidget(new FieldLabel(QStringLiteral("Tagline"), std::nullopt, content));
    taglineGroup->addWidget(buildTaglineField(content));

    QVBoxLayout *colourGroup = group(page.column);
    auto *colourLabel = new FieldLabel(QStringLiteral("Colour"), std::nullopt, content);
    colourGroup->addWidget(colourLabel);
    QWidget *tones = buildTones(content);
    // Colour and icon are groups of buttons rather than one input, so each label is tied to the
    // whole group.
    colourLabel->setBuddy(tones);
    colourGroup->addWidget(tones);

    QVBoxLayout *iconGroup = group(page.column);
    auto *iconLabel = new FieldLabel(QStringLiteral("Icon"), std::nullopt, content);
    iconGroup->addWidget(iconLabel);
    QWidget *icons = buildIcons(content);
    iconLabel->setBuddy(icons);
    iconGroup->addWidget(icons);
    // The stretch takes any spare height, so the groups stay packed at the top of the column.
    page.column->addStretch(1);

    // The footer goes into page.footer, apart from the column that holds the fields.
    buildFooter(page.footer);
}

// The lens as the list will show it: its tile beside its name and tagline.
QWidget *NameStep::buildPreview(QWidget *content)
{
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
    // Both preview lines start empty; refreshLook fills them, showing "Your lens" and the default
    // tagline while the fields are empty.
    m_previewName = text(QString(), titleFont(Theme::Text::headline, 0), Theme::text(), preview);
    m_previewName->setObjectName(QStringLiteral("lensWizardPreviewName"));
    m_previewName->setSingleLine(true);
    m_previewTagline =
        text(QString(), Theme::font(Theme::Text::body, Theme::noteWeight), Theme::textMuted(), preview);
    m_previewTagline->setObjectName(QStringLiteral("lensWizardPreviewTagline"));
    m_previewTagline->setSingleLine(true);
    previewLines->addWidget(m_previewName);
    previewLines->addWidget(m_previewTagline);
    previewRow->addLayout(previewLines, 1);
    return preview;
}

TWLineEdit *NameStep::buildNameField(QWidget *content)
{
    m_name = new TWLineEdit(QStringLiteral("Name this lens"), content);
    m_name->setObjectName(QStringLiteral("lensWizardNameField"));
    m_name->setAccessibleName(QStringLiteral("Name"));
    // Runs on every keystroke and also on setText from sync, copying the text into the state and
    // refreshing the preview and Save.
    connect(m_name, &QLineEdit::textChanged, this, [this](const QString &value) {
        m_state.name = value;
        refreshLook();
    });
    return m_name;
}

TWLineEdit *NameStep::buildTaglineField(QWidget *content)
{
    m_tagline = new TWLineEdit(QStringLiteral("One line on what it does"), content);
    m_tagline->setObjectName(QStringLiteral("lensWizardTaglineField"));
    m_tagline->setAccessibleName(QStringLiteral("Tagline"));
    connect(m_tagline, &QLineEdit::textChanged, this, [this](const QString &value) {
        m_state.tagline = value;
        refreshLook();
    });
    return m_tagline;
}

// A swatch for each tone, in a row.
QWidget *NameStep::buildTones(QWidget *content)
{
    auto *swatches = new ChoiceGroup(content);
    swatches->setObjectName(QStringLiteral("lensWizardTones"));
    swatches->setAccessibleName(QStringLiteral("Colour"));
    auto *swatchRow = new QHBoxLayout(swatches);
    swatchRow->setContentsMargins(0, 0, 0, 0);
    swatchRow->setSpacing(swatchGap);
    // One swatch per tone, in the order of tone::all(). A click only sets the state; refreshLook
    // then rechecks every swatch, so only the one matching the state shows as checked.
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
    return swatches;
}

// A cell for each icon to choose from, flowing over as many rows as it takes.
QWidget *NameStep::buildIcons(QWidget *content)
{
    auto *icons = new ChoiceGroup(content);
    icons->setObjectName(QStringLiteral("lensWizardIcons"));
    icons->setAccessibleName(QStringLiteral("Icon"));
    auto *iconFlow = new FlowLayout(icons, groupGap);
    for (const QString &symbol : lenswizard::icons()) {
        auto *cell = new IconCell(symbol, icons);
        cell->setObjectName(QStringLiteral("lensWizardIcon_") + symbol);
        // The symbol is captured by value, so each cell keeps its own. refreshLook also retints
        // every cell, because the cells follow the chosen tone.
        connect(cell, &QAbstractButton::clicked, this, [this, symbol] {
            m_state.icon = symbol;
            refreshLook();
        });
        iconFlow->addWidget(cell);
        m_icons << cell;
    }
    return icons;
}

void NameStep::buildFooter(QBoxLayout *footer)
{
    // The failure line has its room kept, so Save never moves.
    m_failure = text(QString(), Theme::font(Theme::Text::body), Theme::danger(), this);
    m_failure->setObjectName(QStringLiteral("lensWizardSaveError"));
    m_failure->setAlert(true);
    m_failure->setSingleLine(true);
    m_failure->setAlignment(Qt::AlignHCenter);
    m_failure->setMinimumHeight(QFontMetrics(Theme::font(Theme::Text::body)).height());
    footer->addWidget(m_failure);
    // Tinted Sage when built; refreshLook retints it to the chosen tone.
    m_save =
        wideButton(QStringLiteral("Save lens"), QStringLiteral("checkmark"), tone::mark(Tone::Sage), this);
    m_save->setObjectName(QStringLiteral("lensWizardSave"));
    // Save can only be clicked while the button is enabled, and refreshLook enables it only while
    // canSave holds.
    connect(m_save, &QAbstractButton::clicked, this, &NameStep::saveRequested);
    footer->addWidget(m_save);
}

void NameStep::sync()
{
    // Comparing first avoids a needless setText, which would move the cursor to the end and run
    // the textChanged handler again in the middle of typing.
    if (m_name->text() != m_state.name)
        m_name->setText(m_state.name);
    if (m_tagline->text() != m_state.tagline)
        m_tagline->setText(m_state.tagline);
    // Still called when neither text changed, since the tone or the icon may have.
    refreshLook();
}

// Recomputes every view that depends on the state in one place, so each handler only sets a field
// and calls this.
void NameStep::refreshLook()
{
    m_tile->setLook(m_state.tone, m_state.icon);
    // Empty means no characters at all: a name of only spaces previews as typed while Save stays
    // disabled.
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
    // Example: a name of "\t" leaves Save disabled, and "Work" enables it.
    m_save->setEnabled(m_state.canSave());
}

void NameStep::showSaveFailure(bool failed)
{
    // False clears the line. Its reserved height keeps Save in place either way.
    m_failure->setText(failed ? QStringLiteral("Couldn't save the lens. Try again.") : QString());
}
