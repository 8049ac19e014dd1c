/*
 * Checks ModelState as a plain value type. The data-driven pair feeds one row per factory into a
 * single check of statusText() and isReady(). A separate test pins down what equality compares. Of
 * the rows, only localReady and available report ready.
 */
#include "stylist/modelstate.h"

#include <QTest>

class TestModelState : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void textsAndReadiness_data();
    void textsAndReadiness();
    void equalityComparesCarriedText();
};

// One row per state: the state, the exact status line it should show, and whether it counts as
// ready.
void TestModelState::textsAndReadiness_data()
{
    QTest::addColumn<ModelState>("state");
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("ready");
    // A default-built state reads as checking and is not ready; the equality test shows it equals
    // unknown() carrying the same ellipsis text.
    QTest::newRow("initial") << ModelState() << QString::fromUtf8("Checking\u2026") << false;
    QTest::newRow("unknown") << ModelState::unknown("The on-device model isn't available right now.")
                             << "The on-device model isn't available right now." << false;
    // The model name follows a middle dot, so "qwen3:8b" gives "Local model ready · qwen3:8b".
    QTest::newRow("local ready") << ModelState::localReady("qwen3:8b")
                                 << QString::fromUtf8("Local model ready \u00b7 qwen3:8b") << true;
    QTest::newRow("local offline") << ModelState::localOffline("Couldn't reach it") << "Couldn't reach it"
                                   << false;
    QTest::newRow("available") << ModelState::available() << "On-device model ready" << true;
    QTest::newRow("not eligible") << ModelState::notEligible()
                                  << "This computer can't run an on-device model." << false;
    QTest::newRow("intelligence off")
        << ModelState::intelligenceOff() << "Turn on Apple Intelligence in System Settings to run lenses."
        << false;
    QTest::newRow("not ready") << ModelState::notReady()
                               << "The on-device model is still downloading. Try again later." << false;
    QTest::newRow("checking") << ModelState::localChecking()
                              << QString::fromUtf8("Checking your local model\u2026") << false;
    QTest::newRow("unconfigured") << ModelState::localUnconfigured()
                                  << "Enter a server address and a model name in Settings." << false;
}

// Runs once per row of the table above and fetches each column by the name it was added under.
void TestModelState::textsAndReadiness()
{
    QFETCH(ModelState, state);
    QFETCH(QString, text);
    QFETCH(bool, ready);
    QCOMPARE(state.statusText(), text);
    QCOMPARE(state.isReady(), ready);
}

void TestModelState::equalityComparesCarriedText()
{
    QCOMPARE(ModelState::localReady("a"), ModelState::localReady("a"));
    QVERIFY(ModelState::localReady("a") != ModelState::localReady("b"));
    // The carried text is the same but the factories differ, and the states still compare unequal,
    // so equality looks at the kind as well as the text.
    QVERIFY(ModelState::localOffline("a") != ModelState::unknown("a"));
    // Default construction and unknown() with the checking text are interchangeable.
    QCOMPARE(ModelState(), ModelState::unknown(QString::fromUtf8("Checking\u2026")));
    QCOMPARE(ModelState::available(), ModelState::available());
}

QTEST_GUILESS_MAIN(TestModelState)
#include "tst_modelstate.moc"
