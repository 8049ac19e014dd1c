#pragma once

#include "model/lens.h"
#include "model/tone.h"
#include "views/lens/lensanalysis.h"

#include <QString>
#include <QStringList>
#include <optional>

// The five steps of the lens wizard, in order.
enum class WizardStep { Describe, Analyzing, Review, Name, Done };

// What the new lens's record will hold, worked out from the wizard's fields.
struct NewLensFields
{
    QString name;
    QString tagline;
    QString prompt;
    Tone tone = Tone::Sage;
    QString icon;
    ResultKind kind = ResultKind::Outfit;

    bool operator==(const NewLensFields &) const = default;
};

// Everything the lens wizard holds while its sheet is open, and the moves
// between its steps. No widget: the sheet shows this state and forwards the
// user's actions to it, so every transition is tested without a screen.
struct LensWizardState
{
    // How the sheet goes on after the leading toolbar button (Back, Cancel
    // or Close, also Escape).
    enum class Exit {
        Stay,   // the step changed; the sheet stays open
        Close,  // close without a lens
        Finish, // report the saved lens (not to be opened) and close
    };

    WizardStep step = WizardStep::Describe;
    QString prompt;
    std::optional<LensAnalysis> analysis;
    QString name;
    QString tagline;
    Tone tone = Tone::Sage;
    QString icon = QStringLiteral("sparkles");
    std::optional<Lens> saved;
    bool showFields = true;

    // The step header's marker for a step: describe 0, analyzing and review
    // 1, name and done 2. The header is hidden on the done step.
    static int headerPosition(WizardStep step);
    bool showsHeader() const { return step != WizardStep::Done; }
    // "Back" on review and name, "Close" once the lens is saved, "Cancel"
    // before.
    QString toolbarLabel() const;
    Exit toolbarAction();

    // Analyze is offered while the description holds more than spaces and
    // tabs (a line break counts as text).
    bool canAnalyze() const;
    // Describe to analyzing; false (nothing changes) when not possible.
    bool beginAnalysis();
    // Analyzing to review with the reading; ignored on any other step.
    bool finishAnalysis(const LensAnalysis &reading);
    // Review to describe; the description and the reading stay.
    void revise();
    // Fills an empty name and tagline (empty meaning no characters at all)
    // from the reading, then review to name.
    void looksGood();
    // Save is offered while the name holds more than spaces and tabs.
    bool canSave() const;
    // The record's values: the name trimmed of spaces and tabs, the tagline
    // as typed unless it is blank, the description as typed, the kind read.
    NewLensFields newLensFields() const;
    // Name to done once the lens is stored.
    void markSaved(const Lens &lens);

    static QString defaultTagline() { return QStringLiteral("A lens of your own"); }
    static QString defaultName() { return QStringLiteral("My lens"); }
};

// The wizard's fixed lists.
namespace lenswizard {
// The four example descriptions offered on the describe step.
const QStringList &examples();
// The ten symbols offered for a lens's icon, in order.
const QStringList &icons();
// The plain words an icon of icons() is heard and shown by ("Cup and
// saucer"); a symbol not offered is its own name.
QString iconName(const QString &symbol);
// The plain word a colour swatch is heard and shown by ("Sage"), never its
// stored raw text.
QString toneName(Tone tone);
// The five things the app cannot read about a piece.
const QStringList &cannotRead();
// Whether a text holds anything but spaces and tabs.
bool hasTextBeyondSpaces(QStringView text);
// The chip text of a result shape: "A look", "An edit", else "A capsule".
QString shapeLabel(ResultKind kind);
} // namespace lenswizard
