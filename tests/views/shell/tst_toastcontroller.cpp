/*
 * Tests ToastController's timing against a ManualClock installed as the current Clock, so a
 * toast's life is measured in exact milliseconds. The cases pin down a 2600 ms display time, that
 * a newer text restarts the wait, that showing the same text again neither notifies nor extends
 * the first wait, and that a pending expiry hides whatever equal text is showing when it ends.
 */
#include "base/clock.h"
#include "views/shell/toastcontroller.h"

#include <QSignalSpy>
#include <QTest>

// Every case runs on a hand-moved clock; expireDue() stands in for the timer.
class TestToastController : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void init()
    {
        m_clock = std::make_unique<ManualClock>();
        Clock::setCurrent(m_clock.get());
        m_toast = std::make_unique<ToastController>();
    }
    void cleanup()
    {
        m_toast.reset();
        // The controller goes first, then the global clock is cleared so nothing keeps reading
        // this test's ManualClock after it is replaced or freed.
        Clock::setCurrent(nullptr);
    }

    void oneToastGoesAfterItsTime();
    void newerTextReplacesAndOutlivesTheOlderWait();
    void sameTextTwiceGoesAfterTheFirstShowing();
    void olderWaitHidesAnEqualTextShownAgainLater();

private:
    void advance(qint64 ms)
    {
        m_clock->advance(ms);
        m_toast->expireDue();
    }
    std::unique_ptr<ManualClock> m_clock;
    std::unique_ptr<ToastController> m_toast;
};

void TestToastController::oneToastGoesAfterItsTime()
{
    QSignalSpy spy(m_toast.get(), &ToastController::textChanged);
    m_toast->show(QStringLiteral("Added."));
    QCOMPARE(m_toast->text(), std::optional<QString>(QStringLiteral("Added.")));
    // At 2599 ms the toast is still up; one more millisecond reaches 2600 ms and hides it, so
    // textChanged fires twice, once to show and once to hide.
    advance(2599);
    QVERIFY(m_toast->text());
    advance(1);
    QVERIFY(!m_toast->text());
    QCOMPARE(spy.count(), 2);
}

void TestToastController::newerTextReplacesAndOutlivesTheOlderWait()
{
    m_toast->show(QStringLiteral("A"));
    advance(1000);
    m_toast->show(QStringLiteral("B"));
    QCOMPARE(*m_toast->text(), QStringLiteral("B"));
    advance(1600); // A's wait ends and finds B
    QCOMPARE(m_toast->text(), std::optional<QString>(QStringLiteral("B")));
    advance(999);
    QVERIFY(m_toast->text());
    advance(1); // 2.6 s after B
    QVERIFY(!m_toast->text());
}

void TestToastController::sameTextTwiceGoesAfterTheFirstShowing()
{
    QSignalSpy spy(m_toast.get(), &ToastController::textChanged);
    m_toast->show(QStringLiteral("Saved."));
    advance(1000);
    // The repeat at 1000 ms changes nothing, and at 2600 ms after the first showing the text is
    // gone, though the second showing is only 1600 ms old.
    m_toast->show(QStringLiteral("Saved."));
    QCOMPARE(spy.count(), 1); // no change to announce
    advance(1600);
    QVERIFY(!m_toast->text());
    advance(1000); // the second wait finds nothing to hide
    QVERIFY(!m_toast->text());
    QCOMPARE(spy.count(), 2);
}

void TestToastController::olderWaitHidesAnEqualTextShownAgainLater()
{
    // Equality of text, not identity of the showing, decides.
    m_toast->show(QStringLiteral("A"));
    advance(500);
    m_toast->show(QStringLiteral("B"));
    advance(500);
    // A is shown again at 1000 ms, yet the first A's wait ends at 2600 ms and hides it; B's wait
    // would only end at 3100 ms.
    m_toast->show(QStringLiteral("A"));
    advance(1600);
    QVERIFY(!m_toast->text());
}

QTEST_GUILESS_MAIN(TestToastController)
#include "tst_toastcontroller.moc"
