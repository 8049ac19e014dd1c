/*
 * Checks the step schedule behind the waiting panel against times given in milliseconds. start
 * puts the schedule on step 0 at a time, advance moves to the step due at a later time and reports
 * whether it changed, nextChangeMs gives when the next step is due, and stop freezes it until the
 * next start. Each data row feeds a list of clock times and the step expected after each one.
 * consultingStepText is checked on its own, picking the text shown for a step.
 */
#include "views/shared/consultingsteps.h"

#include <QTest>

// The waiting panel's step texts advance every 1.4 s and stop at the last.
class TestConsultingSteps : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void schedule_data();
    void schedule();
    void restartGoesBackToTheFirstStep();
    void stepText_data();
    void stepText();
};

void TestConsultingSteps::schedule_data()
{
    // The clock is moved to each time in turn, from a start at 1000 ms.
    QTest::addColumn<int>("count");
    QTest::addColumn<QList<qint64>>("times");
    QTest::addColumn<QList<int>>("steps");
    QTest::newRow("one step never changes")
        << 1 << QList<qint64>{1000, 2400, 3800, 100000} << QList<int>{0, 0, 0, 0};
    // From the start at 1000, 2399 is one millisecond short of the 1400 ms interval, so the step
    // stays 0; 2400 reaches step 1, 3799 stays there, and 3800 reaches step 2.
    QTest::newRow("three steps") << 3 << QList<qint64>{1000, 2399, 2400, 3799, 3800, 100000}
                                 << QList<int>{0, 0, 1, 1, 2, 2};
    // A single advance far past every change lands on the last step and goes no further.
    QTest::newRow("clock jumps past every step") << 3 << QList<qint64>{9000} << QList<int>{2};
    // With zero steps the step still reads 0 rather than going below it.
    QTest::newRow("no steps") << 0 << QList<qint64>{1000, 5000} << QList<int>{0, 0};
}

void TestConsultingSteps::schedule()
{
    QFETCH(int, count);
    QFETCH(QList<qint64>, times);
    QFETCH(QList<int>, steps);
    ConsultingSteps schedule(count);
    schedule.start(1000);
    QCOMPARE(schedule.step(), 0);
    for (qsizetype i = 0; i < times.size(); ++i) {
        const int before = schedule.step();
        const bool changed = schedule.advance(times.at(i));
        QCOMPARE(schedule.step(), steps.at(i));
        // advance must return true exactly when the step moved and false when it stayed.
        QCOMPARE(changed, steps.at(i) != before);
    }
    // Once the last step shows, nothing more is due.
    if (schedule.step() >= count - 1)
        QCOMPARE(schedule.nextChangeMs(), std::nullopt);
}

void TestConsultingSteps::restartGoesBackToTheFirstStep()
{
    ConsultingSteps schedule(3);
    schedule.start(0);
    // Started at 0, the first change is due at 0 + 1400; once on step 1 the next is due at 2800,
    // two intervals after the start.
    QCOMPARE(schedule.nextChangeMs(), std::optional<qint64>(1400));
    schedule.advance(1500);
    QCOMPARE(schedule.step(), 1);
    QCOMPARE(schedule.nextChangeMs(), std::optional<qint64>(2800));

    schedule.stop();
    // After stop, advance returns false and leaves the step where it was, even with the clock far
    // past the next change.
    QVERIFY(!schedule.advance(5000));
    QCOMPARE(schedule.step(), 1);

    // A new start goes back to step 0 and counts from the new start time, so the next step falls
    // due at 10000 + 1400.
    schedule.start(10000);
    QCOMPARE(schedule.step(), 0);
    QVERIFY(schedule.advance(11400));
    QCOMPARE(schedule.step(), 1);
}

void TestConsultingSteps::stepText_data()
{
    QTest::addColumn<QStringList>("steps");
    QTest::addColumn<int>("step");
    QTest::addColumn<QString>("text");
    const QStringList three{"Looking…", "Reading…", "Naming…"};
    QTest::newRow("first") << three << 0 << "Looking…";
    QTest::newRow("last") << three << 2 << "Naming…";
    // A step past the end of the list gives the last text; the empty list row expects no text.
    QTest::newRow("beyond a shorter list") << three << 5 << "Naming…";
    QTest::newRow("empty list") << QStringList{} << 0 << "";
}

void TestConsultingSteps::stepText()
{
    QFETCH(QStringList, steps);
    QFETCH(int, step);
    QFETCH(QString, text);
    QCOMPARE(consultingStepText(steps, step), text);
}

QTEST_GUILESS_MAIN(TestConsultingSteps)
#include "tst_consultingsteps.moc"
