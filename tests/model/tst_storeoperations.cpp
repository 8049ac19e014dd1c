#include "base/clock.h"
#include "model/lenschanges.h"
#include "storefaults.h"
#include "storeoperations.h"

#include <QTemporaryDir>
#include <QTest>

using testsupport::StoreOperations;

// Every change a user can make, against a store that refuses to save: each
// says it failed and leaves the file, the live records and the photo folder
// exactly as they were; and the same change on a store that saves writes
// something, so the refusal is what kept it out.
class TestStoreOperations : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void refusedSaveLeavesEverythingAsItWas_data();
    void refusedSaveLeavesEverythingAsItWas();
    void runOfADeletedLensWritesNothing();
};

void TestStoreOperations::refusedSaveLeavesEverythingAsItWas_data()
{
    QTest::addColumn<QString>("operation");
    for (const QString &name : StoreOperations::names())
        QTest::newRow(qPrintable(name)) << name;
    // New chat answers nothing itself: its run is true when no message is
    // left, live or pending.
    QTest::newRow("new chat") << QStringLiteral("new chat");
}

void TestStoreOperations::refusedSaveLeavesEverythingAsItWas()
{
    QFETCH(QString, operation);
    ManualClock clock;
    ScopedClock scoped(&clock);
    QTemporaryDir dir;
    StoreOperations ops(dir.path());
    QVERIFY(ops.open());
    QVERIFY(ops.writeFixture());
    const QStringList live = ops.records();
    const QStringList photos = ops.photoFiles();
    StoreOperations reader(dir.path());
    QVERIFY(reader.open());
    QCOMPARE(reader.records(), live);
    reader.close();

    QVERIFY(testsupport::setSavesRefused(ops.storePath(), true));
    QVERIFY(!ops.run(operation));
    QCOMPARE(ops.records(), live);
    QCOMPARE(ops.photoFiles(), photos);
    QVERIFY(reader.open()); // the file, as a second store reads it
    QCOMPARE(reader.records(), live);
    reader.close();

    // Once the store takes writes again the same change goes through whole.
    QVERIFY(testsupport::setSavesRefused(ops.storePath(), false));
    QVERIFY(ops.run(operation));
    QVERIFY(ops.records() != live);
    QVERIFY(reader.open());
    QCOMPARE(reader.records(), ops.records());
    QVERIFY(reader.missingPhotos().isEmpty());
}

void TestStoreOperations::runOfADeletedLensWritesNothing()
{
    QTemporaryDir dir;
    StoreOperations ops(dir.path());
    QVERIFY(ops.open());
    QVERIFY(ops.writeFixture());
    const CustomLensPtr record = ops.store().customLenses().value(0);
    QVERIFY(record);
    const Lens lens = record->lens();
    QVERIFY(ops.run(QStringLiteral("delete a lens with its runs")));
    const QStringList before = ops.records();

    LensResult result;
    result.title = QStringLiteral("Late");
    QVERIFY(!lenschanges::storeLensRun(ops.store(), lens, result));
    QVERIFY(!lenschanges::lensExists(ops.store(), lens));
    QVERIFY(!ops.store().hasChanges());
    QCOMPARE(ops.records(), before);
    QVERIFY(ops.open());
    QVERIFY(ops.store().lensRuns().isEmpty());

    // A built-in lens is always there to keep its run.
    const Lens builtIn = Lens::builtIns().first();
    QVERIFY(lenschanges::storeLensRun(ops.store(), builtIn, result));
    QVERIFY(ops.open());
    QCOMPARE(ops.store().lensRuns().size(), 1);
}

QTEST_GUILESS_MAIN(TestStoreOperations)
#include "tst_storeoperations.moc"
