/*
 * Implements the lens wizard's step machine and its fixed lists. Each transition checks the
 * current step first and does nothing, or returns false, when called out of turn, so the sheet can
 * forward every click without guards of its own. The forward order is beginAnalysis,
 * finishAnalysis, looksGood and markSaved, with revise and toolbarAction stepping back. The
 * lenswizard functions return static lists built on first call; icons() and iconName() both read
 * one table, so every offered symbol has a spoken name.
 */
#include "views/lens/lenswizardstate.h"

#include "base/trimming.h"

int LensWizardState::headerPosition(WizardStep step)
{
    switch (step) {
    case WizardStep::Describe:
        return 0;
    case WizardStep::Analyzing:
    case WizardStep::Review:
        return 1;
    case WizardStep::Name:
    case WizardStep::Done:
        return 2;
    }
    // Reached only for a value outside the enumerators; it falls back to the first marker.
    return 0;
}

QString LensWizardState::toolbarLabel() const
{
    switch (step) {
    case WizardStep::Review:
    case WizardStep::Name:
        return QStringLiteral("Back");
    case WizardStep::Done:
        // The lens is saved: nothing is left to cancel, the sheet only closes.
        return QStringLiteral("Close");
    case WizardStep::Describe:
    case WizardStep::Analyzing:
        break;
    }
    return QStringLiteral("Cancel");
}

// Changes step itself for the two back moves and then reports Stay. Analyzing has no earlier step
// here, so the button closes the sheet, as it does on Describe.
LensWizardState::Exit LensWizardState::toolbarAction()
{
    switch (step) {
    case WizardStep::Describe:
    case WizardStep::Analyzing:
        return Exit::Close;
    case WizardStep::Review:
        // Back from review skips Analyzing; the reading stays in analysis until a new one replaces
        // it.
        step = WizardStep::Describe;
        return Exit::Stay;
    case WizardStep::Name:
        step = WizardStep::Review;
        return Exit::Stay;
    case WizardStep::Done:
        return Exit::Finish;
    }
    return Exit::Close;
}

bool LensWizardState::canAnalyze() const
{
    return lenswizard::hasTextBeyondSpaces(prompt);
}

bool LensWizardState::beginAnalysis()
{
    // Guards against a second Analyze press or a blank description: a prompt of three spaces fails
    // canAnalyze and the step stays Describe.
    if (step != WizardStep::Describe || !canAnalyze())
        return false;
    step = WizardStep::Analyzing;
    return true;
}

bool LensWizardState::finishAnalysis(const LensAnalysis &reading)
{
    // A reading that arrives once the step has left Analyzing, such as a second one, is dropped
    // and false is returned.
    if (step != WizardStep::Analyzing)
        return false;
    // Replaces any reading kept from an earlier round through revise.
    analysis = reading;
    step = WizardStep::Review;
    return true;
}

void LensWizardState::revise()
{
    if (step == WizardStep::Review)
        step = WizardStep::Describe;
}

void LensWizardState::looksGood()
{
    if (step != WizardStep::Review)
        return;
    // Only an empty field is filled, so a name typed on an earlier visit to Name survives revise
    // and a second looksGood. A name of only spaces is not empty and is kept.
    if (name.isEmpty())
        name = analysis ? analysis->suggestedName : defaultName();
    if (tagline.isEmpty())
        tagline = analysis ? analysis->tagline : defaultTagline();
    step = WizardStep::Name;
}

bool LensWizardState::canSave() const
{
    return lenswizard::hasTextBeyondSpaces(name);
}

NewLensFields LensWizardState::newLensFields() const
{
    NewLensFields f;
    // Example: a name of "  Coats\t" is stored as "Coats", while the prompt keeps its spaces.
    f.name = trimSpacesAndTabs(name);
    // Unlike looksGood, which fills only a truly empty tagline, a tagline of only spaces and tabs
    // is swapped for the default here.
    f.tagline = lenswizard::hasTextBeyondSpaces(tagline) ? tagline : defaultTagline();
    f.prompt = prompt;
    f.tone = tone;
    f.icon = icon;
    // Without a reading the kind is Outfit, the same as NewLensFields' own default.
    f.kind = analysis ? analysis->kind : ResultKind::Outfit;
    return f;
}

void LensWizardState::markSaved(const Lens &lens)
{
    // No step check is made: whatever the current step, it moves to Done.
    saved = lens;
    step = WizardStep::Done;
}

namespace lenswizard {

const QStringList &examples()
{
    // A function-local static, built on first call and returned by reference for the rest of the
    // program.
    static const QStringList list = {
        QStringLiteral("Monochrome office fits, mostly neutral and structured"),
        QStringLiteral("A lean summer capsule from my breeziest pieces"),
        QStringLiteral("Cottage-core weekends — earthy, soft, layered"),
        QStringLiteral("Pull my most-worn pieces into one go-to look"),
    };
    return list;
}

namespace {
// Each symbol offered with the plain words it is heard by: a screen reader
// would otherwise spell out the symbol's id ("cup.and.saucer").
struct IconChoice
{
    QString symbol;
    QString name;
};

const QList<IconChoice> &iconChoices()
{
    static const QList<IconChoice> list = {
        {QStringLiteral("sparkles"), QStringLiteral("Sparkles")},
        {QStringLiteral("heart"), QStringLiteral("Heart")},
        {QStringLiteral("moon.stars"), QStringLiteral("Moon and stars")},
        {QStringLiteral("sun.horizon"), QStringLiteral("Sun on the horizon")},
        {QStringLiteral("leaf"), QStringLiteral("Leaf")},
        {QStringLiteral("cup.and.saucer"), QStringLiteral("Cup and saucer")},
        {QStringLiteral("briefcase"), QStringLiteral("Briefcase")},
        {QStringLiteral("mountain.2"), QStringLiteral("Mountains")},
        {QStringLiteral("crown"), QStringLiteral("Crown")},
        {QStringLiteral("camera.macro"), QStringLiteral("Flower")},
    };
    return list;
}
} // namespace

const QStringList &icons()
{
    // Built once from iconChoices, so its order and contents always follow that table.
    static const QStringList list = [] {
        QStringList symbols;
        for (const IconChoice &choice : iconChoices())
            symbols << choice.symbol;
        return symbols;
    }();
    return list;
}

QString iconName(const QString &symbol)
{
    for (const IconChoice &choice : iconChoices()) {
        if (choice.symbol == symbol)
            return choice.name;
    }
    return symbol;
}

QString toneName(Tone tone)
{
    switch (tone) {
    case Tone::Sage:
        return QStringLiteral("Sage");
    case Tone::Peach:
        return QStringLiteral("Peach");
    case Tone::Denim:
        return QStringLiteral("Denim");
    case Tone::Honey:
        return QStringLiteral("Honey");
    case Tone::Ink:
        return QStringLiteral("Ink");
    }
    // Fallback for a value outside the enumerators.
    return QStringLiteral("Sage");
}

const QStringList &cannotRead()
{
    static const QStringList list = {
        QStringLiteral("How often you wear things"),    QStringLiteral("When you last wore a piece"),
        QStringLiteral("Your outfit history"),          QStringLiteral("Fit, size or measurements"),
        QStringLiteral("Your calendar or the weather"),
    };
    return list;
}

namespace {
bool isSpaceOrTab(QChar c)
{
    // Only space and tab count as blank; line breaks and other Unicode whitespace count as text.
    return c == u' ' || c == u'\t';
}
} // namespace

bool hasTextBeyondSpaces(QStringView text)
{
    // Stops at the first non-blank character; an empty text gives false.
    for (QChar c : text) {
        if (!isSpaceOrTab(c))
            return true;
    }
    return false;
}

QString shapeLabel(ResultKind kind)
{
    switch (kind) {
    case ResultKind::Outfit:
        return QStringLiteral("A look");
    case ResultKind::Edit:
        return QStringLiteral("An edit");
    case ResultKind::Capsule:
    case ResultKind::Palette:
        break;
    }
    // Capsule, Palette and any value outside the enumerators share the capsule label.
    return QStringLiteral("A capsule");
}

} // namespace lenswizard
