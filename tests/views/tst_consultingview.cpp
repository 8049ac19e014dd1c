/*
 * Drives the ConsultingView waiting panel with a ManualClock installed through ScopedClock, so the
 * steps move only when a test moves the clock and calls tick. The tests check that the ring spins
 * once the panel is shown, that the step label follows the clock and stays on the last step, and
 * that a thought replaces the step label in a box whose eyebrow names the phase. A Cancel button
 * and the Escape key reach the callback only when a callback is given. Reduced motion is set once
 * for all the tests.
 */
#include "base/clock.h"
#include "views/shared/consultingview.h"
#include "views/shared/eyebrow.h"
#include "views/shared/theme.h"
#include "views/shared/thoughtlines.h"

#include <QAbstractButton>
#include <QLabel>
#include <QTest>

// The waiting panel: its steps on the clock, the ring, the thought box that
// takes the step text's place, and Cancel only when cancelling is offered.
class TestConsultingView : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void initTestCase() { Theme::setReducedMotion(true); }
    void stepsFollowTheClock_data();
    void stepsFollowTheClock();
    void thoughtTakesTheStepTextsPlace();
    void emptyStepListShowsNoStep();
    void cancel_data();
    void cancel();
};

namespace {
// The three step texts shared by the tests below.
const QStringList threeSteps{"Looking at the piece…", "Reading its colours…", "Naming it…"};

QLabel *label(const QWidget &panel, const char *name)
{
    // Finds the label by object name anywhere under the panel; the callers dereference the result,
    // so each name they ask for must exist.
    return panel.findChild<QLabel *>(QLatin1String(name));
}
} // namespace

void TestConsultingView::stepsFollowTheClock_data()
{
    // The clock moves by each amount in turn; the step text after each move.
    QTest::addColumn<QStringList>("steps");
    QTest::addColumn<QList<qint64>>("moves");
    QTest::addColumn<QStringList>("texts");
    QTest::newRow("one step stays") << QStringList{"Analyzing your brief…"}
                                    << QList<qint64>{1400, 1400, 60000}
                                    << QStringList{"Analyzing your brief…", "Analyzing your brief…",
                                                   "Analyzing your brief…"};
    // 1399 ms stops one short of the interval, 1 ms more reaches 1400 and shows step 1, 1400 more
    // shows step 2, and a minute later step 2 still shows.
    QTest::newRow("three steps, the last stays")
        << threeSteps << QList<qint64>{1399, 1, 1400, 60000}
        << QStringList{threeSteps[0], threeSteps[1], threeSteps[2], threeSteps[2]};
}

void TestConsultingView::stepsFollowTheClock()
{
    QFETCH(QStringList, steps);
    QFETCH(QList<qint64>, moves);
    QFETCH(QStringList, texts);
    ManualClock clock;
    // Declared before the panel, so the manual clock stays installed until the panel has been
    // destroyed.
    ScopedClock scoped(&clock);
    ConsultingView panel("Reading your photo", steps, Tone::Peach, "camera.viewfinder");
    // The ring does not spin from construction, only once the panel is shown.
    QVERIFY(!panel.isSpinning());
    panel.show();
    QVERIFY(panel.isSpinning());
    QCOMPARE(label(panel, "consultingTitle")->text(), QStringLiteral("Reading your photo"));
    // Before any tick the step label shows the first text.
    QCOMPARE(label(panel, "consultingStep")->text(), steps.first());
    for (qsizetype i = 0; i < moves.size(); ++i) {
        clock.advance(moves.at(i));
        // Each move of the clock is followed by tick, which makes the panel read the moved clock.
        panel.tick();
        QCOMPARE(label(panel, "consultingStep")->text(), texts.at(i));
        QCOMPARE(panel.stepText(), texts.at(i));
    }
    QVERIFY(panel.isSpinning());
}

void TestConsultingView::thoughtTakesTheStepTextsPlace()
{
    ManualClock clock;
    ScopedClock scoped(&clock);
    ConsultingView panel("Running The Colorist", threeSteps, Tone::Sage, "sparkles");
    panel.resize(900, 600);
    panel.show();
    QLabel *step = label(panel, "consultingStep");
    QWidget *box = panel.findChild<QWidget *>("consultingThoughtBox");
    QVERIFY(box);
    // Before any thought the box is hidden and no thought-lines widget exists.
    QVERIFY(!box->isVisible());
    QVERIFY(!panel.thoughtLines());

    clock.advance(1400);
    panel.tick();
    QCOMPARE(step->text(), threeSteps[1]);

    // With true the last line is still arriving: only the complete first line is shown and the
    // unfinished "then" is held back.
    panel.setThought("Looking at the warm colours first\nthen", true);
    QVERIFY(panel.showsThought());
    QVERIFY(!step->isVisible());
    QVERIFY(box->isVisible());
    QCOMPARE(panel.findChild<Eyebrow *>("consultingEyebrow")->text(), QStringLiteral("THINKING"));
    QVERIFY(panel.thoughtLines());
    // The eyebrow switches to THINKING and a thought-lines widget now exists.
    QCOMPARE(panel.thoughtLines()->shownLines(), QStringList{"Looking at the warm colours first"});

    // The steps go on counting behind the box.
    clock.advance(1400);
    panel.tick();
    QVERIFY(!step->isVisible());
    // While the box covers the step label, stepText returns an empty string.
    QCOMPARE(panel.stepText(), QString());

    // Passing false changes the eyebrow to WRITING IT UP and shows the whole text, with nothing
    // held back.
    panel.setThought("Here is an outfit", false);
    QCOMPARE(panel.findChild<Eyebrow *>("consultingEyebrow")->text(), QStringLiteral("WRITING IT UP"));
    QCOMPARE(panel.thoughtLines()->text(), QStringLiteral("Here is an outfit"));

    // Cleared: the step text comes back at the step reached meanwhile.
    panel.setThought("", false);
    QVERIFY(!box->isVisible());
    QVERIFY(step->isVisible());
    // Two moves of 1400 ms have passed in all, so the label returns on the third text.
    QCOMPARE(step->text(), threeSteps[2]);
    // An empty thought removes the thought-lines widget as well as hiding the box.
    QVERIFY(!panel.thoughtLines());

    // A new stream starts on a fresh column.
    panel.setThought("Second stream\n", true);
    // Only the new stream's line shows; nothing of the earlier thought is carried over.
    QCOMPARE(panel.thoughtLines()->shownLines(), QStringList{"Second stream"});
}

void TestConsultingView::emptyStepListShowsNoStep()
{
    ManualClock clock;
    ScopedClock scoped(&clock);
    // With an empty step list the step label stays hidden even after five seconds and a tick,
    // while the ring keeps spinning.
    ConsultingView panel("Analyzing", {}, Tone::Sage, "wand.and.stars");
    panel.show();
    clock.advance(5000);
    panel.tick();
    QVERIFY(!label(panel, "consultingStep")->isVisible());
    QCOMPARE(panel.stepText(), QString());
    QVERIFY(panel.isSpinning());
}

void TestConsultingView::cancel_data()
{
    QTest::addColumn<bool>("offered");
    QTest::newRow("lens page: cancelling offered") << true;
    QTest::newRow("photo reading: no cancel") << false;
}

void TestConsultingView::cancel()
{
    QFETCH(bool, offered);
    int cancels = 0;
    std::function<void()> onCancel;
    // Leaving onCancel empty builds the panel with no cancelling offered.
    if (offered)
        onCancel = [&cancels] { ++cancels; };
    // The empty braces and false fill the arguments ahead of the cancel callback, which is the
    // only one this test varies.
    ConsultingView panel("Running The Colorist", threeSteps, Tone::Sage, "sparkles", {}, false, onCancel);
    panel.show();
    panel.activateWindow();
    // The window has to be active before the Escape click below is sent to the panel.
    QVERIFY(QTest::qWaitForWindowActive(&panel));
    QCOMPARE(panel.offersCancel(), offered);

    auto *button = panel.findChild<QAbstractButton *>("consultingCancel");
    // The Cancel button exists only when a callback was given.
    QCOMPARE(button != nullptr, offered);
    if (button) {
        QCOMPARE(button->text(), QStringLiteral("Cancel"));
        // The button must carry an accessible name.
        QVERIFY(!button->accessibleName().isEmpty());
        QTest::mouseClick(button, Qt::LeftButton);
        QCOMPARE(cancels, 1);
    }
    QTest::keyClick(&panel, Qt::Key_Escape);
    // Escape counts as a second cancel when cancelling is offered and does nothing otherwise.
    QCOMPARE(cancels, offered ? 2 : 0);
}

QTEST_MAIN(TestConsultingView)
#include "tst_consultingview.moc"
