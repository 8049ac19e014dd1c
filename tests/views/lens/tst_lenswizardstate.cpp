// The lens wizard's steps and the values its fields leave for the record.
#include "views/lens/lenswizardstate.h"

#include <QtTest>

// Registering both enums lets them serve as QTest data columns and as QTEST values, as in
// toolbar_data and newLensFields_data.
Q_DECLARE_METATYPE(WizardStep)
Q_DECLARE_METATYPE(ResultKind)

namespace {
// The default reading gives a Capsule kind, a suggested name and a tagline. Several tests expect
// exactly these strings back when empty fields are filled in, so changing them here changes those
// expectations.
LensAnalysis reading(ResultKind kind = ResultKind::Capsule)
{
    LensAnalysis a;
    a.criteria = {QStringLiteral("Match pieces to the right season")};
    a.kind = kind;
    a.suggestedName = QStringLiteral("Summer ease");
    a.tagline = QStringLiteral("Match pieces to the right season");
    return a;
}

// A wizard on the review step of a summer description.
LensWizardState atReview()
{
    LensWizardState s;
    s.prompt = QStringLiteral("A lean summer capsule\n");
    // The review step can only be reached through beginAnalysis then finishAnalysis. qFatal stops
    // the whole run if either is refused, so a broken start shows up as a crash and not as a wrong
    // comparison later.
    if (!s.beginAnalysis() || !s.finishAnalysis(reading()))
        qFatal("could not reach the review step");
    return s;
}
} // namespace

class TestLensWizardState : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void startsOnDescribe();
    void walksEveryStep();
    void backFromNameKeepsAllFields();
    void toolbar_data();
    void toolbar();
    void analyzeNeedsMoreThanSpaces_data();
    void analyzeNeedsMoreThanSpaces();
    void lateReadingIsIgnored();
    void looksGoodFillsOnlyEmptyFields_data();
    void looksGoodFillsOnlyEmptyFields();
    void revisedReadingKeepsNameAndTagline();
    void newLensFields_data();
    void newLensFields();
};

void TestLensWizardState::startsOnDescribe()
{
    const LensWizardState s;
    QCOMPARE(s.step, WizardStep::Describe);
    QCOMPARE(s.tone, Tone::Sage);
    QCOMPARE(s.icon, QStringLiteral("sparkles"));
    QVERIFY(s.showFields);
    QVERIFY(!s.analysis && !s.saved);
    QCOMPARE(lenswizard::icons().size(), 10);
    QCOMPARE(lenswizard::icons().first(), QStringLiteral("sparkles"));
    QCOMPARE(lenswizard::icons().last(), QStringLiteral("camera.macro"));
}

void TestLensWizardState::walksEveryStep()
{
    LensWizardState s;
    s.prompt = QStringLiteral("  Office knits  ");
    QVERIFY(s.beginAnalysis());
    QCOMPARE(s.step, WizardStep::Analyzing);
    // While analysing, the header is at position 1. In toolbar_data, Review shares 1, Name and
    // Done share 2, and Describe is 0.
    QCOMPARE(LensWizardState::headerPosition(s.step), 1);
    QVERIFY(!s.beginAnalysis()); // one analysis at a time

    QVERIFY(s.finishAnalysis(reading()));
    QCOMPARE(s.step, WizardStep::Review);
    QCOMPARE(s.analysis, reading());

    // revise returns from Review to Describe and leaves the prompt exactly as typed, surrounding
    // spaces included.
    s.revise();
    QCOMPARE(s.step, WizardStep::Describe);
    QCOMPARE(s.prompt, QStringLiteral("  Office knits  "));
    QCOMPARE(s.analysis, reading()); // kept until the next reading replaces it

    QVERIFY(s.beginAnalysis());
    // A second reading replaces the first one completely, as the changed kind shows.
    QVERIFY(s.finishAnalysis(reading(ResultKind::Edit)));
    QCOMPARE(s.analysis->kind, ResultKind::Edit);

    s.looksGood();
    QCOMPARE(s.step, WizardStep::Name);
    QCOMPARE(LensWizardState::headerPosition(s.step), 2);

    Lens lens;
    lens.name = QStringLiteral("Summer ease");
    s.markSaved(lens);
    QCOMPARE(s.step, WizardStep::Done);
    // The Done step is the only step here where showsHeader is checked, and there it is false.
    QVERIFY(!s.showsHeader());
    QCOMPARE(s.saved, lens);
}

void TestLensWizardState::backFromNameKeepsAllFields()
{
    // Every field typed on the name step must survive a round trip Name → Review → Name.
    LensWizardState s = atReview();
    s.looksGood();
    s.name = QStringLiteral("Typed name");
    s.tagline = QStringLiteral("Typed line");
    s.tone = Tone::Honey;
    s.icon = QStringLiteral("leaf");

    QCOMPARE(s.toolbarLabel(), QStringLiteral("Back"));
    // On the name step, Back returns Stay and moves one step back to Review. It does not close the
    // wizard.
    QCOMPARE(s.toolbarAction(), LensWizardState::Exit::Stay);
    QCOMPARE(s.step, WizardStep::Review);
    // Review also shows Back, so the same button keeps working as Back after the first press.
    QCOMPARE(s.toolbarLabel(), QStringLiteral("Back"));
    s.looksGood();
    QCOMPARE(s.step, WizardStep::Name);
    QCOMPARE(s.name, QStringLiteral("Typed name"));
    QCOMPARE(s.tagline, QStringLiteral("Typed line"));
    QCOMPARE(s.tone, Tone::Honey);
    QCOMPARE(s.icon, QStringLiteral("leaf"));

    // Back twice reaches the description as it was typed.
    s.toolbarAction();
    // The first press (on the line above) goes from Name to Review, this one from Review to
    // Describe. The prompt keeps its trailing newline because nothing trims it on the way.
    s.toolbarAction();
    QCOMPARE(s.step, WizardStep::Describe);
    QCOMPARE(s.prompt, QStringLiteral("A lean summer capsule\n"));
}

void TestLensWizardState::toolbar_data()
{
    QTest::addColumn<WizardStep>("step");
    QTest::addColumn<QString>("label");
    // The exit column is stored as an int so it can be compared with int(toolbarAction()).
    QTest::addColumn<int>("exit");
    QTest::addColumn<WizardStep>("after");
    QTest::addColumn<int>("position");
    using Exit = LensWizardState::Exit;
    QTest::newRow("describe") << WizardStep::Describe << QStringLiteral("Cancel") << int(Exit::Close)
                              << WizardStep::Describe << 0;
    QTest::newRow("analyzing") << WizardStep::Analyzing << QStringLiteral("Cancel") << int(Exit::Close)
                               << WizardStep::Analyzing << 1;
    QTest::newRow("review") << WizardStep::Review << QStringLiteral("Back") << int(Exit::Stay)
                            << WizardStep::Describe << 1;
    QTest::newRow("name") << WizardStep::Name << QStringLiteral("Back") << int(Exit::Stay)
                          << WizardStep::Review << 2;
    // Close on the done step reports the saved lens, not to be opened.
    QTest::newRow("done") << WizardStep::Done << QStringLiteral("Close") << int(Exit::Finish)
                          << WizardStep::Done << 2;
}

void TestLensWizardState::toolbar()
{
    QFETCH(WizardStep, step);
    LensWizardState s;
    // Setting the step directly skips the normal transitions, so each step's toolbar can be
    // checked from a fresh state with no analysis.
    s.step = step;
    // Label and position are read before toolbarAction, because the action can move the step, for
    // example Review → Describe.
    QTEST(s.toolbarLabel(), "label");
    QTEST(LensWizardState::headerPosition(step), "position");
    QTEST(int(s.toolbarAction()), "exit");
    // For Describe, Analyzing and Done the step stays put. Only Back, on Review and Name, moves
    // it.
    QTEST(s.step, "after");
}

void TestLensWizardState::analyzeNeedsMoreThanSpaces_data()
{
    QTest::addColumn<QString>("prompt");
    QTest::addColumn<bool>("enabled");
    QTest::newRow("empty") << QString() << false;
    QTest::newRow("one space") << QStringLiteral(" ") << false;
    QTest::newRow("spaces and tabs") << QStringLiteral(" \t \t") << false;
    // Only spaces and tabs count as blank. Two newlines are enough to allow analysis, which
    // separates this rule from a plain trimmed-empty check.
    QTest::newRow("line breaks") << QStringLiteral("\n\n") << true;
    QTest::newRow("a word") << QStringLiteral("  knits ") << true;
}

void TestLensWizardState::analyzeNeedsMoreThanSpaces()
{
    QFETCH(QString, prompt);
    QFETCH(bool, enabled);
    LensWizardState s;
    s.prompt = prompt;
    QCOMPARE(s.canAnalyze(), enabled);
    // beginAnalysis is refused exactly when canAnalyze is false, and then the step stays on
    // Describe.
    QCOMPARE(s.beginAnalysis(), enabled);
    QCOMPARE(s.step, enabled ? WizardStep::Analyzing : WizardStep::Describe);
    // The same rule offers Save on the name step.
    s.name = prompt;
    QCOMPARE(s.canSave(), enabled);
}

void TestLensWizardState::lateReadingIsIgnored()
{
    LensWizardState s;
    s.prompt = QStringLiteral("knits");
    // A reading that arrives while no analysis is running is refused. It neither moves the step
    // nor stores the analysis.
    QVERIFY(!s.finishAnalysis(reading()));
    QCOMPARE(s.step, WizardStep::Describe);
    QVERIFY(!s.analysis);
}

void TestLensWizardState::looksGoodFillsOnlyEmptyFields_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("tagline");
    QTest::addColumn<QString>("expectedName");
    QTest::addColumn<QString>("expectedTagline");
    QTest::newRow("both empty") << QString() << QString() << QStringLiteral("Summer ease")
                                << QStringLiteral("Match pieces to the right season");
    QTest::newRow("name typed") << QStringLiteral("Mine") << QString() << QStringLiteral("Mine")
                                << QStringLiteral("Match pieces to the right season");
    // Spaces count as filled.
    QTest::newRow("only spaces") << QStringLiteral("  ") << QStringLiteral(" ") << QStringLiteral("  ")
                                 << QStringLiteral(" ");
}

void TestLensWizardState::looksGoodFillsOnlyEmptyFields()
{
    // The wizard starts from the review step with the reading from reading(), so the suggested
    // name and tagline are the fill-in source.
    LensWizardState s = atReview();
    QFETCH(QString, name);
    QFETCH(QString, tagline);
    s.name = name;
    s.tagline = tagline;
    // looksGood copies the suggestion only into a field that is an empty string. Any typed text,
    // even spaces, is left alone.
    s.looksGood();
    QTEST(s.name, "expectedName");
    QTEST(s.tagline, "expectedTagline");
}

void TestLensWizardState::revisedReadingKeepsNameAndTagline()
{
    LensWizardState s = atReview();
    s.looksGood();
    // The first call returns from Name to Review, then revise goes back to Describe. The name and
    // tagline filled in by looksGood are still set.
    s.toolbarAction();
    s.revise();
    LensAnalysis other = reading();
    other.suggestedName = QStringLiteral("Other");
    other.tagline = QStringLiteral("Other line");
    QVERIFY(s.beginAnalysis());
    QVERIFY(s.finishAnalysis(other));
    s.looksGood();
    // The name and tagline filled from the first reading count as filled, so the second reading's
    // suggestions are not applied.
    QCOMPARE(s.name, QStringLiteral("Summer ease"));
    QCOMPARE(s.tagline, QStringLiteral("Match pieces to the right season"));

    // Without any reading the defaults fill in.
    LensWizardState bare;
    // With no analysis at all, looksGood falls back to the fixed defaults below.
    bare.step = WizardStep::Review;
    bare.looksGood();
    QCOMPARE(bare.name, QStringLiteral("My lens"));
    QCOMPARE(bare.tagline, QStringLiteral("A lens of your own"));
}

void TestLensWizardState::newLensFields_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("tagline");
    QTest::addColumn<bool>("analysed");
    QTest::addColumn<QString>("storedName");
    QTest::addColumn<QString>("storedTagline");
    QTest::addColumn<ResultKind>("kind");
    // Spaces and tabs are trimmed from the stored name: "  Office lines \t" becomes "Office
    // lines".
    QTest::newRow("trimmed name") << QStringLiteral("  Office lines \t") << QStringLiteral("Neat") << true
                                  << QStringLiteral("Office lines") << QStringLiteral("Neat")
                                  << ResultKind::Capsule;
    // A tagline of only spaces and tabs is stored as the default "A lens of your own".
    QTest::newRow("blank tagline") << QStringLiteral("A") << QStringLiteral(" \t ") << true
                                   << QStringLiteral("A") << QStringLiteral("A lens of your own")
                                   << ResultKind::Capsule;
    // A tagline that is not blank is stored untouched, inner and outer spaces included.
    QTest::newRow("tagline as typed")
        << QStringLiteral("A") << QStringLiteral("  cool  days ") << true << QStringLiteral("A")
        << QStringLiteral("  cool  days ") << ResultKind::Capsule;
    // Line breaks are not trimmed from the name.
    QTest::newRow("line break kept") << QStringLiteral("A\n") << QStringLiteral("x") << true
                                     << QStringLiteral("A\n") << QStringLiteral("x") << ResultKind::Capsule;
    // Without an analysis, the stored kind is Outfit.
    QTest::newRow("no reading") << QStringLiteral("A") << QStringLiteral("x") << false << QStringLiteral("A")
                                << QStringLiteral("x") << ResultKind::Outfit;
}

void TestLensWizardState::newLensFields()
{
    QFETCH(QString, name);
    QFETCH(QString, tagline);
    QFETCH(bool, analysed);
    LensWizardState s;
    s.prompt = QStringLiteral(" summer capsule\n");
    // The analysis is assigned directly here, with no steps, so newLensFields is tested apart from
    // the wizard's flow.
    if (analysed)
        s.analysis = reading();
    s.name = name;
    s.tagline = tagline;
    s.tone = Tone::Honey;
    s.icon = QStringLiteral("leaf");
    const NewLensFields f = s.newLensFields();
    QTEST(f.name, "storedName");
    QTEST(f.tagline, "storedTagline");
    QTEST(f.kind, "kind");
    // The prompt is stored exactly as typed, leading space and trailing newline included.
    QCOMPARE(f.prompt, QStringLiteral(" summer capsule\n"));
    QCOMPARE(f.tone, Tone::Honey);
    QCOMPARE(f.icon, QStringLiteral("leaf"));
}

// The wizard state is plain data and runs under a GUI-less test main.
QTEST_GUILESS_MAIN(TestLensWizardState)
#include "tst_lenswizardstate.moc"
