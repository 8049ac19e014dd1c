#include "base/clock.h"
#include "storeoperations.h"

#include <QElapsedTimer>
#include <QProcess>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>

using testsupport::StoreOperations;

// Every change a user can make, run in a child process that is killed at a
// random moment around its save: the store opened afterwards holds the whole
// change or none of it, and every photo a record names is there. A proposal
// card's "Add" pressed after the restart never makes a second piece.
class TestStoreKills : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void killedChangeIsWholeOrNone_data();
    void killedChangeIsWholeOrNone();
};

namespace {

constexpr int trials = 5;

// Starts the child on the folder and waits until its store is open.
bool startChild(QProcess &child, const QString &folder, const QString &operation)
{
    child.start(QStringLiteral(THREADWELL_STOREOPCHILD), {folder, operation});
    if (!child.waitForStarted(30'000))
        return false;
    while (!child.canReadLine())
        if (!child.waitForReadyRead(30'000))
            return false;
    return child.readLine().trimmed() == "ready";
}

// The fixture in a new folder, with `moreRows` more pieces and messages.
bool makeFixture(const QString &folder, int moreRows)
{
    StoreOperations ops(folder);
    return ops.open() && ops.writeFixture(moreRows);
}

} // namespace

void TestStoreKills::killedChangeIsWholeOrNone_data()
{
    QTest::addColumn<QString>("operation");
    QTest::addColumn<int>("moreRows");
    for (const QString &name : StoreOperations::names())
        QTest::newRow(qPrintable(name)) << name << 0;
    QTest::newRow("new chat") << QStringLiteral("new chat") << 0;
    // The changes that touch every row, over a large store.
    QTest::newRow("clear everything, 20,000 pieces") << QStringLiteral("clear everything") << 20'000;
    QTest::newRow("new chat, 20,000 messages") << QStringLiteral("new chat") << 20'000;
}

void TestStoreKills::killedChangeIsWholeOrNone()
{
    QFETCH(QString, operation);
    QFETCH(int, moreRows);
    ManualClock clock;
    ScopedClock scoped(&clock);
    const bool proposal = operation.contains(QLatin1String("proposal"));

    // What none and the whole of the change look like, and how long the
    // change takes in a child left to finish.
    QTemporaryDir reference;
    QVERIFY(makeFixture(reference.path(), moreRows));
    QStringList none, whole;
    {
        StoreOperations ops(reference.path());
        QVERIFY(ops.open());
        none = ops.records();
    }
    qint64 spanNs = 0;
    {
        QProcess child;
        QVERIFY(startChild(child, reference.path(), operation));
        QElapsedTimer timer;
        timer.start();
        child.write("go\n");
        QVERIFY(child.waitForReadyRead(30'000));
        spanNs = timer.nsecsElapsed();
        QCOMPARE(child.readLine().trimmed(), QByteArray("saved"));
        child.write("end\n");
        QVERIFY(child.waitForFinished(30'000));
        StoreOperations ops(reference.path());
        QVERIFY(ops.open());
        whole = ops.records();
    }
    QVERIFY(whole != none);

    int wholeSeen = 0, noneSeen = 0;
    for (int trial = 0; trial < trials; ++trial) {
        QTemporaryDir dir;
        QVERIFY(makeFixture(dir.path(), moreRows));
        QProcess child;
        QVERIFY(startChild(child, dir.path(), operation));
        // Anywhere from before the change starts to a little after the
        // answer came back: the first trial before it (killed while it waits
        // to be told: a kill right after telling it can come after a quick
        // change on a busy machine), the last after it.
        const qint64 delayNs =
            trial == 0 ? 0 : qint64(QRandomGenerator::global()->bounded(double(spanNs) * 1.5));
        if (trial > 0) {
            child.write("go\n");
            child.waitForBytesWritten(1'000);
            if (trial == trials - 1)
                child.waitForReadyRead(30'000);
            else
                QThread::usleep(quint64(delayNs / 1000));
        }
        child.kill();
        QVERIFY(child.waitForFinished(30'000));

        StoreOperations ops(dir.path());
        QVERIFY(ops.open());
        const QStringList after = ops.records();
        if (after == whole)
            ++wholeSeen;
        else if (after == none)
            ++noneSeen;
        else
            QFAIL(qPrintable(QStringLiteral("trial %1 (%2 µs): neither none nor the whole change:\n%3")
                                 .arg(trial)
                                 .arg(delayNs / 1000)
                                 .arg(after.join(u'\n'))));
        QCOMPARE(ops.missingPhotos(), QStringList());
        if (proposal) {
            // The user restarts and presses the card's button.
            const qsizetype pieces = ops.pieceCount();
            ops.pressAddOnProposal();
            QVERIFY(ops.open());
            QCOMPARE(ops.pieceCount(), after == whole ? pieces : pieces + 1);
        }
    }
    qInfo("%s: span %lld us, %d whole, %d none", qPrintable(operation), spanNs / 1000, wholeSeen, noneSeen);
    QVERIFY(wholeSeen > 0);
    QVERIFY(noneSeen > 0);
}

QTEST_GUILESS_MAIN(TestStoreKills)
#include "tst_storekills.moc"
