#include "model/photoreferences.h"
#include "model/storecontext.h"

#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QSqlDatabase>
#include <QSqlDriver>
#include <QSqlError>
#include <QSqlQuery>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <algorithm>
#include <sqlite3.h>

class TestStoreContext : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void init();
    void cleanup();

    void newStoreRecordsSchemaVersionAndTables();
    void allFourTypesRoundTripThroughTheFile();
    void pendingChangesVisibleAtOnceAndDurableAfterSave();
    void identityMapGivesOneObjectPerRow();
    void deletedRecordIgnoresLaterWrites();
    void insertThenRemoveBeforeSaveWritesNothing();
    void removeThenInsertSameIdInOneSave();
    void saveWritesOnlyChangedRecords();
    void failedSaveKeepsEverythingPending();
    void changeToARowGoneFromTheFileIsNotASuccess();
    void restoreTakesBackAnUnwrittenRemoval();
    void secondRecordWithSameIdIsRefused();
    void rowsWhoseIdsDifferInCaseLoadAsOne_data();
    void rowsWhoseIdsDifferInCaseLoadAsOne();
    void insertCollidingWithAnotherProgramsRowDoesNotBlockLaterSaves();
    void changeWritesTheIdOnlyWhenItsTextIsNotTheStoresOwn();
    void deletionsSearchAnIndexAndScanNothing_data();
    void deletionsSearchAnIndexAndScanNothing();
    void largestKeyOnLoad();
    void photoNamesFollowEveryChange_data();
    void photoNamesFollowEveryChange();
    void filledLogIsCopiedIntoTheFileWithoutAnotherSave();
    void closetListsFollowEveryChangeOfThePieces();
    void closetListsAfterManyChangesEqualListsMadeAfresh();
    void listColumnsReadAsJson_data();
    void listColumnsReadAsJson();
    void unusableFileIsNotOpened_data();
    void unusableFileIsNotOpened();
    void textIsStoredInWholeCharacters_data();
    void textIsStoredInWholeCharacters();

private:
    std::unique_ptr<StoreContext> openStore();
    // Runs one statement on the file through a connection of its own.
    void execOnFile(const QString &sql);

    std::unique_ptr<QTemporaryDir> m_dir;
    QString m_path;
};

namespace {
Garment::Row sampleGarmentRow()
{
    Garment::Row r;
    r.id = QUuid::createUuid();
    r.name = QStringLiteral("Linen shirt — “sage”");
    r.material = QStringLiteral("Linen");
    r.brand = QString();                       // a null text is stored as empty
    r.categoryRaw = QStringLiteral("Bottoms"); // outside the four: kept as it is
    r.colors = {QStringLiteral("#6f8a4e"), QStringLiteral("not a colour"),
                QStringLiteral("\"quoted\", comma")};
    r.seasons = {};
    r.tags = {QStringLiteral("work"), QString()};
    r.cost = 49.5;
    r.addedAt = QDateTime(QDate(2025, 3, 14), QTime(9, 26, 53, 589), Qt::UTC);
    r.statusRaw = QStringLiteral("Review");
    r.notes = QStringLiteral("line one\nline two");
    r.imagePath = QStringLiteral(""); // present but empty stays present
    r.sourceURL = std::nullopt;
    return r;
}
} // namespace

void TestStoreContext::initTestCase()
{
    QStandardPaths::setTestModeEnabled(true);
}

void TestStoreContext::init()
{
    m_dir = std::make_unique<QTemporaryDir>();
    QVERIFY(m_dir->isValid());
    m_path = m_dir->filePath(QStringLiteral("sub/Threadwell.store"));
}

void TestStoreContext::cleanup()
{
    m_dir.reset();
}

std::unique_ptr<StoreContext> TestStoreContext::openStore()
{
    QString error;
    auto store = StoreContext::open(m_path, &error);
    if (!store)
        qWarning() << "open failed:" << error;
    return store;
}

void TestStoreContext::execOnFile(const QString &sql)
{
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("side"));
        db.setDatabaseName(m_path);
        QVERIFY(db.open());
        QSqlQuery q(db);
        QVERIFY2(q.exec(sql), qPrintable(q.lastError().text()));
    }
    QSqlDatabase::removeDatabase(QStringLiteral("side"));
}

void TestStoreContext::newStoreRecordsSchemaVersionAndTables()
{
    QVERIFY(openStore());
    QVERIFY(QFile::exists(m_path));
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("check"));
        db.setDatabaseName(m_path);
        QVERIFY(db.open());
        QSqlQuery q(db);
        QVERIFY(q.exec(QStringLiteral("SELECT value FROM Meta WHERE key = 'schemaVersion'")) && q.next());
        QCOMPARE(q.value(0).toString(), QStringLiteral("1.0.0"));
        QVERIFY(q.exec(QStringLiteral("PRAGMA journal_mode")) && q.next());
        QCOMPARE(q.value(0).toString(), QStringLiteral("wal"));
        QStringList tables;
        QVERIFY(q.exec(QStringLiteral("SELECT name FROM sqlite_master WHERE type = 'table' ORDER BY rowid")));
        while (q.next())
            tables << q.value(0).toString();
        QCOMPARE(tables, (QStringList{"Meta", "Garment", "CustomLens", "LensRun", "ChatMessage"}));
    }
    QSqlDatabase::removeDatabase(QStringLiteral("check"));
    // Opening it again finds the same version and opens.
    QVERIFY(openStore());
}

void TestStoreContext::allFourTypesRoundTripThroughTheFile()
{
    const Garment::Row full = sampleGarmentRow();
    Garment::Row bare;
    bare.id = QUuid::createUuid();
    bare.addedAt = QDateTime(QDate(2024, 12, 1), QTime(0, 0), Qt::UTC);

    CustomLens::Row lens{QUuid::createUuid(),
                         QStringLiteral("Rainy days"),
                         QStringLiteral("Dry and warm"),
                         QStringLiteral("Pick…"),
                         QStringLiteral("Peach"),
                         QStringLiteral("cloud.rain"),
                         QStringLiteral("moodboard"),
                         QDateTime(QDate(2025, 1, 2), QTime(3, 4, 5), Qt::UTC)};
    LensRun::Row run{QStringLiteral("colorist"), QDateTime(QDate(2025, 12, 7), QTime(17, 5), Qt::UTC),
                     QByteArray("{\"kind\":\"outfit\"}\0tail", 22)};
    LensRun::Row emptyRun{QStringLiteral(""), QDateTime(QDate(2025, 12, 8), QTime(1, 0), Qt::UTC),
                          QByteArray()};
    ChatMessage::Row message{QUuid::createUuid(),
                             QStringLiteral("Assistant"),
                             QDateTime(QDate(2025, 6, 1), QTime(8, 0), Qt::UTC),
                             QStringLiteral("Try the 🧥 with the denim"),
                             {QStringLiteral("A.jpg"), QStringLiteral("B.jpg")},
                             {QStringLiteral("https://example.com/a?b=c")},
                             QByteArray("[{\"note\":{}}]")};

    {
        auto store = openStore();
        QVERIFY(store);
        QVERIFY(store->insert(std::make_shared<Garment>(full)));
        QVERIFY(store->insert(std::make_shared<Garment>(bare)));
        QVERIFY(store->insert(std::make_shared<CustomLens>(lens)));
        QVERIFY(store->insert(std::make_shared<LensRun>(run)));
        QVERIFY(store->insert(std::make_shared<LensRun>(emptyRun)));
        QVERIFY(store->insert(std::make_shared<ChatMessage>(message)));
        QVERIFY(store->save());
    }
    auto store = openStore();
    QVERIFY(store);
    const auto garments = store->garments();
    QCOMPARE(garments.size(), 2);
    const Garment::Row &g = garments[0]->row();
    QCOMPARE(g.categoryRaw, QStringLiteral("Bottoms"));
    QCOMPARE(g.colors, full.colors);
    QCOMPARE(g.tags, (QStringList{"work", ""}));
    QCOMPARE(g.addedAt, full.addedAt);
    QCOMPARE(g.imagePath, std::optional<QString>(QStringLiteral("")));
    QCOMPARE(g.sourceURL, std::nullopt);
    QVERIFY(g == full);
    const Garment::Row &b = garments[1]->row();
    QCOMPARE(b.cost, std::nullopt);
    QCOMPARE(b.imagePath, std::nullopt);
    QVERIFY(b.colors.isEmpty());
    QVERIFY(b == bare);
    QCOMPARE(store->customLenses().size(), 1);
    QVERIFY(store->customLenses()[0]->row() == lens);
    QCOMPARE(store->lensRuns().size(), 2);
    QCOMPARE(store->lensRuns()[0]->resultJSON(), run.resultJSON);
    QVERIFY(store->lensRuns()[0]->row() == run);
    QVERIFY(store->lensRuns()[1]->resultJSON().isEmpty());
    QCOMPARE(store->chatMessages().size(), 1);
    QVERIFY(store->chatMessages()[0]->row() == message);
    QVERIFY(!store->hasChanges());
}

void TestStoreContext::pendingChangesVisibleAtOnceAndDurableAfterSave()
{
    auto store = openStore();
    QVERIFY(store);
    QSignalSpy changed(store.get(), &StoreContext::changed);
    auto piece = std::make_shared<Garment>(sampleGarmentRow());
    QVERIFY(store->insert(piece));
    QCOMPARE(store->garments().size(), 1);
    QVERIFY(store->hasChanges());
    QVERIFY(openStore()->garments().isEmpty()); // nothing on disk yet
    QVERIFY(store->save());
    QCOMPARE(changed.count(), 1);

    piece->setName(QStringLiteral("Renamed"));
    piece->setCost(std::nullopt);
    piece->setColors({});
    QCOMPARE(store->garments()[0]->name(), QStringLiteral("Renamed"));
    QVERIFY(store->hasChanges());
    QCOMPARE(openStore()->garments()[0]->name(), sampleGarmentRow().name);
    QVERIFY(store->save());
    QCOMPARE(changed.count(), 2);
    QVERIFY(store->save()); // nothing pending: no signal
    QCOMPARE(changed.count(), 2);

    auto reopened = openStore();
    QCOMPARE(reopened->garments().size(), 1);
    QVERIFY(reopened->garments()[0]->row() == piece->row());
}

void TestStoreContext::identityMapGivesOneObjectPerRow()
{
    const Garment::Row row = sampleGarmentRow();
    {
        auto store = openStore();
        store->insert(std::make_shared<Garment>(row));
        QVERIFY(store->save());
    }
    auto store = openStore();
    const GarmentPtr first = store->garments().at(0);
    QCOMPARE(store->garments().at(0).get(), first.get());
    QCOMPARE(store->garment(row.id).get(), first.get());
    QVERIFY(!store->garment(QUuid::createUuid()));
    // Inserting a live record again changes nothing.
    QVERIFY(store->insert(first));
    QCOMPARE(store->garments().size(), 1);
    QVERIFY(!store->hasChanges());
}

void TestStoreContext::deletedRecordIgnoresLaterWrites()
{
    auto store = openStore();
    auto keep = std::make_shared<ChatMessage>(QStringLiteral("user"), QStringLiteral("keep"), QStringList{},
                                              QStringList{});
    auto gone = std::make_shared<ChatMessage>(QStringLiteral("user"), QStringLiteral("gone"), QStringList{},
                                              QStringList{});
    store->insert(keep);
    store->insert(gone);
    QVERIFY(store->save());

    store->remove(gone);
    QVERIFY(gone->isDeleted());
    QCOMPARE(store->chatMessages().size(), 1); // hidden before the save
    QVERIFY(!store->chatMessage(gone->id()));
    gone->setText(QStringLiteral("written after delete"));
    QCOMPARE(gone->text(), QStringLiteral("gone"));
    QVERIFY(!store->insert(gone)); // a tombstone cannot come back
    QVERIFY(store->save());

    auto reopened = openStore();
    QCOMPARE(reopened->chatMessages().size(), 1);
    QCOMPARE(reopened->chatMessages()[0]->text(), QStringLiteral("keep"));
}

void TestStoreContext::insertThenRemoveBeforeSaveWritesNothing()
{
    auto store = openStore();
    auto run =
        std::make_shared<LensRun>(QStringLiteral("palette"), QDateTime::currentDateTimeUtc(), QByteArray());
    store->insert(run);
    run->setLensId(QStringLiteral("curator"));
    store->remove(run);
    QVERIFY(!store->hasChanges());
    QVERIFY(store->save());
    QVERIFY(openStore()->lensRuns().isEmpty());
}

void TestStoreContext::restoreTakesBackAnUnwrittenRemoval()
{
    // A screen that removes a piece and then fails to save puts it back: the
    // piece must be live again and survive the next save, edits included.
    auto store = openStore();
    auto kept = std::make_shared<Garment>(sampleGarmentRow());
    auto other = std::make_shared<Garment>(sampleGarmentRow());
    store->insert(kept);
    store->insert(other);
    QVERIFY(store->save());
    const QUuid id = kept->id();

    execOnFile(QStringLiteral("CREATE TRIGGER refuse BEFORE DELETE ON Garment "
                              "BEGIN SELECT RAISE(ABORT, 'refused by test'); END"));
    kept->setName(QStringLiteral("Renamed before"));
    store->remove(kept);
    QCOMPARE(store->garment(id), nullptr);
    QTest::ignoreMessage(QtWarningMsg,
                         QRegularExpression(QStringLiteral("store save failed.*refused by test")));
    QVERIFY(!store->save());

    QVERIFY(store->restore(kept));
    QVERIFY(!store->restore(kept));
    QCOMPARE(store->garment(id), kept);
    QCOMPARE(store->garments(), (QList<GarmentPtr>{kept, other}));
    QVERIFY(!kept->isDeleted());
    kept->setNotes(QStringLiteral("after"));
    QVERIFY(store->save());
    execOnFile(QStringLiteral("DROP TRIGGER refuse"));
    {
        auto onDisk = openStore();
        QCOMPARE(onDisk->garments().size(), 2);
        QCOMPARE(onDisk->garment(id)->name(), QStringLiteral("Renamed before"));
        QCOMPARE(onDisk->garment(id)->notes(), QStringLiteral("after"));
    }

    // Once a save has written the removal there is nothing to take back.
    store->remove(other);
    QVERIFY(store->save());
    QVERIFY(!store->restore(other));
    QCOMPARE(store->garments(), QList<GarmentPtr>{kept});

    // A record never written comes back as a pending insert.
    auto fresh = std::make_shared<Garment>(sampleGarmentRow());
    store->insert(fresh);
    store->remove(fresh);
    QVERIFY(store->restore(fresh));
    QVERIFY(store->save());
    QVERIFY(openStore()->garment(fresh->id()));
}

void TestStoreContext::removeThenInsertSameIdInOneSave()
{
    // Undoing a removal puts back a record with the same id before the next
    // save: the old row must go before the new one is written, or the unique
    // id refuses the save and every later one.
    Garment::Row row = sampleGarmentRow();
    auto store = openStore();
    auto old = std::make_shared<Garment>(row);
    store->insert(old);
    QVERIFY(store->save());

    store->remove(old);
    row.name = QStringLiteral("Put back");
    auto back = std::make_shared<Garment>(row);
    QVERIFY(store->insert(back));
    QCOMPARE(store->garment(row.id).get(), back.get());
    QVERIFY2(store->save(), qPrintable(store->lastError()));

    back->setNotes(QStringLiteral("changed after"));
    QVERIFY(store->save());
    auto reopened = openStore();
    QCOMPARE(reopened->garments().size(), 1);
    QVERIFY(reopened->garments()[0]->row() == back->row());
}

void TestStoreContext::saveWritesOnlyChangedRecords()
{
    auto a = std::make_shared<Garment>(sampleGarmentRow());
    Garment::Row rowB = sampleGarmentRow();
    rowB.id = QUuid::createUuid();
    auto b = std::make_shared<Garment>(rowB);
    auto store = openStore();
    store->insert(a);
    store->insert(b);
    QVERIFY(store->save());

    // Another writer changes b on disk; saving a change to a alone must not
    // write b's stale in-memory values over it.
    execOnFile(QStringLiteral("UPDATE Garment SET name = 'changed elsewhere' WHERE id = '%1'")
                   .arg(rowB.id.toString(QUuid::WithoutBraces).toUpper()));
    a->setNotes(QStringLiteral("new notes"));
    QVERIFY(store->save());

    auto reopened = openStore();
    QCOMPARE(reopened->garment(rowB.id)->name(), QStringLiteral("changed elsewhere"));
    QCOMPARE(reopened->garment(a->id())->notes(), QStringLiteral("new notes"));
}

void TestStoreContext::failedSaveKeepsEverythingPending()
{
    auto store = openStore();
    auto old = std::make_shared<CustomLens>(QStringLiteral("Old"), QString(), QString(), Tone::Sage,
                                            QStringLiteral("star"), ResultKind::Outfit);
    auto edited = std::make_shared<CustomLens>(QStringLiteral("Edited"), QString(), QString(), Tone::Ink,
                                               QStringLiteral("star"), ResultKind::Edit);
    store->insert(old);
    store->insert(edited);
    QVERIFY(store->save());

    execOnFile(QStringLiteral("CREATE TRIGGER refuse BEFORE INSERT ON CustomLens "
                              "BEGIN SELECT RAISE(ABORT, 'refused by test'); END"));
    auto fresh = std::make_shared<CustomLens>(QStringLiteral("Fresh"), QString(), QString(), Tone::Honey,
                                              QStringLiteral("sun"), ResultKind::Capsule);
    store->remove(old);
    edited->setName(QStringLiteral("Edited twice"));
    store->insert(fresh);

    QSignalSpy changed(store.get(), &StoreContext::changed);
    QTest::ignoreMessage(QtWarningMsg,
                         QRegularExpression(QStringLiteral("store save failed.*refused by test")));
    QVERIFY(!store->save());
    QVERIFY(store->lastError().contains(QStringLiteral("refused by test")));
    QCOMPARE(changed.count(), 0);
    QVERIFY(store->hasChanges());
    {
        // The transaction left the file exactly as it was.
        auto onDisk = openStore();
        QCOMPARE(onDisk->customLenses().size(), 2);
        QCOMPARE(onDisk->customLens(edited->id())->name(), QStringLiteral("Edited"));
    }

    execOnFile(QStringLiteral("DROP TRIGGER refuse"));
    QVERIFY(store->save());
    QCOMPARE(changed.count(), 1);
    auto reopened = openStore();
    QStringList names;
    for (const auto &l : reopened->customLenses())
        names << l->name();
    QCOMPARE(names, (QStringList{"Edited twice", "Fresh"}));

    // The new row got its key: a later change updates it instead of adding a row.
    fresh->setName(QStringLiteral("Fresh again"));
    QVERIFY(store->save());
    QCOMPARE(openStore()->customLens(fresh->id())->name(), QStringLiteral("Fresh again"));
    QCOMPARE(openStore()->customLenses().size(), 2);
}

// Another program on the same file deleted a row this context still holds:
// writing it changes no row, which is logged and fails the save rather than
// counting as written; the other pending change is kept for the next save.
void TestStoreContext::changeToARowGoneFromTheFileIsNotASuccess()
{
    auto store = openStore();
    auto doomed = std::make_shared<Garment>(sampleGarmentRow());
    auto kept = std::make_shared<Garment>(QStringLiteral("Kept"), QStringLiteral("Wool"), QString(),
                                          GarmentCategory::Tops, QStringList{}, QStringList{}, QStringList{},
                                          std::nullopt, QDateTime::currentDateTimeUtc(),
                                          QStringLiteral("ready"), QString());
    store->insert(doomed);
    store->insert(kept);
    QVERIFY(store->save());
    {
        auto other = openStore();
        other->remove(other->garment(doomed->id()));
        QVERIFY(other->save());
    }

    doomed->setName(QStringLiteral("Renamed after it was deleted"));
    kept->setName(QStringLiteral("Kept, renamed"));
    QSignalSpy changed(store.get(), &StoreContext::changed);
    QTest::ignoreMessage(QtWarningMsg,
                         QRegularExpression(QStringLiteral("row \\d+ of .* is no longer in the file")));
    QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("store save failed")));
    QVERIFY(!store->save());
    QCOMPARE(store->lastError(), QStringLiteral("a changed record is no longer in the store"));
    QCOMPARE(changed.count(), 0);
    {
        auto onDisk = openStore();
        QVERIFY(!onDisk->garment(doomed->id()));
        QCOMPARE(onDisk->garment(kept->id())->name(), QStringLiteral("Kept"));
    }

    QVERIFY(store->hasChanges());
    QVERIFY(store->save());
    auto reopened = openStore();
    QVERIFY(!reopened->garment(doomed->id()));
    QCOMPARE(reopened->garment(kept->id())->name(), QStringLiteral("Kept, renamed"));
}

void TestStoreContext::secondRecordWithSameIdIsRefused()
{
    const Garment::Row row = sampleGarmentRow();
    auto store = openStore();
    QVERIFY(store->insert(std::make_shared<Garment>(row)));
    QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("refused to insert")));
    QVERIFY(!store->insert(std::make_shared<Garment>(row)));
    QVERIFY(store->save()); // one bad insert must not block every later save
    QCOMPARE(openStore()->garments().size(), 1);
}

// Another program wrote the same piece twice, its ids differing only in letter
// case. The store's own upper-case row is kept (else the first), the other is
// left out, and changes to the kept piece save, then and later.
void TestStoreContext::rowsWhoseIdsDifferInCaseLoadAsOne_data()
{
    QTest::addColumn<QString>("firstCase");
    QTest::addColumn<QString>("secondCase");
    QTest::addColumn<QString>("keptName");
    QTest::newRow("upper-case row first") << "upper"
                                          << "lower"
                                          << "first";
    QTest::newRow("upper-case row second") << "lower"
                                           << "upper"
                                           << "second";
    QTest::newRow("neither upper case") << "lower"
                                        << "mixed"
                                        << "first";
}

void TestStoreContext::rowsWhoseIdsDifferInCaseLoadAsOne()
{
    QFETCH(QString, firstCase);
    QFETCH(QString, secondCase);
    QFETCH(QString, keptName);
    Garment::Row row = sampleGarmentRow();
    // Letters in both halves, so the mixed form differs from the upper and
    // the lower one (a random id can start with eight digits).
    row.id = QUuid(QStringLiteral("{a1b2c3d4-e5f6-4a7b-8c9d-0e1f2a3b4c5d}"));
    {
        auto store = openStore();
        store->insert(std::make_shared<Garment>(row));
        QVERIFY(store->save());
    }
    const QString upper = row.id.toString(QUuid::WithoutBraces).toUpper();
    auto idIn = [&](const QString &form) {
        if (form == QLatin1String("upper"))
            return upper;
        if (form == QLatin1String("lower"))
            return upper.toLower();
        return upper.left(8).toLower() + upper.mid(8);
    };
    const QString columns =
        QStringLiteral("material, brand, categoryRaw, colors, seasons, tags, cost, addedAt, "
                       "statusRaw, notes, imagePath, sourceURL");
    execOnFile(QStringLiteral("UPDATE Garment SET id = '%1', name = 'first'").arg(idIn(firstCase)));
    execOnFile(QStringLiteral("INSERT INTO Garment (id, name, %1) SELECT '%2', 'second', %1 FROM Garment")
                   .arg(columns, idIn(secondCase)));

    QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("repeats the id of another row")));
    auto store = openStore();
    QCOMPARE(store->garments().size(), 1);
    const GarmentPtr piece = store->garment(row.id);
    QVERIFY(piece);
    QCOMPARE(piece->name(), keptName);

    // Every write puts the id back in upper case; it must not collide.
    piece->setName(QStringLiteral("Renamed"));
    QVERIFY(store->save());
    piece->setNotes(QStringLiteral("A later, unrelated change"));
    QVERIFY(store->save());

    // Removing the piece removes its twin too, and nothing else: it does not
    // come back at the next open.
    const auto other = std::make_shared<Garment>(sampleGarmentRow());
    QVERIFY(store->insert(other));
    QVERIFY(store->save());
    store->remove(piece);
    QVERIFY(store->save());
    store.reset();
    const auto reopened = openStore();
    QCOMPARE(reopened->garments().size(), 1);
    QCOMPARE(reopened->garments().first()->id(), other->id());
}

// A change leaves the id of a row written in the store's own form alone, so
// changing many records never touches the id indexes (each write of an id
// moves its entry in two indexes of random UUIDs); a row whose id another
// program wrote in lower case has it put back in upper case once.
void TestStoreContext::changeWritesTheIdOnlyWhenItsTextIsNotTheStoresOwn()
{
    const Garment::Row own = sampleGarmentRow();
    Garment::Row other = sampleGarmentRow();
    other.id = QUuid::createUuid();
    const QString otherId = other.id.toString(QUuid::WithoutBraces).toUpper();
    {
        auto store = openStore();
        store->insert(std::make_shared<Garment>(own));
        store->insert(std::make_shared<Garment>(other));
        QVERIFY(store->save());
    }
    execOnFile(QStringLiteral("UPDATE Garment SET id = lower(id) WHERE id = '%1'").arg(otherId));
    execOnFile(QStringLiteral("CREATE TABLE IdWrites (id TEXT)"));
    execOnFile(QStringLiteral("CREATE TRIGGER idWritten AFTER UPDATE OF id ON Garment "
                              "BEGIN INSERT INTO IdWrites VALUES (new.id); END"));
    auto idWrites = [this] {
        QStringList ids;
        {
            QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("writes"));
            db.setDatabaseName(m_path);
            if (db.open()) {
                QSqlQuery q(QStringLiteral("SELECT id FROM IdWrites"), db);
                while (q.next())
                    ids.append(q.value(0).toString());
            }
        }
        QSqlDatabase::removeDatabase(QStringLiteral("writes"));
        return ids;
    };

    auto store = openStore();
    for (int round = 0; round < 2; ++round) {
        for (const GarmentPtr &piece : store->garments())
            piece->setNotes(QStringLiteral("Round %1").arg(round));
        QVERIFY(store->save());
        QCOMPARE(idWrites(), QStringList{otherId});
    }
    store.reset();
    const auto reopened = openStore();
    QCOMPARE(reopened->garments().size(), 2);
    QCOMPARE(reopened->garment(other.id)->notes(), QStringLiteral("Round 1"));
    QCOMPARE(reopened->garment(own.id)->notes(), QStringLiteral("Round 1"));
}

// A save that can never succeed (its new row repeats an id another program
// wrote meanwhile) fails once; the change is dropped and later saves work.
void TestStoreContext::insertCollidingWithAnotherProgramsRowDoesNotBlockLaterSaves()
{
    auto store = openStore();
    auto kept = std::make_shared<Garment>(QStringLiteral("Kept"), QStringLiteral("Wool"), QString(),
                                          GarmentCategory::Tops, QStringList{}, QStringList{}, QStringList{},
                                          std::nullopt, QDateTime::currentDateTimeUtc(),
                                          QStringLiteral("ready"), QString());
    store->insert(kept);
    QVERIFY(store->save());

    const Garment::Row row = sampleGarmentRow();
    store->insert(std::make_shared<Garment>(row));
    {
        auto other = openStore();
        other->insert(std::make_shared<Garment>(row));
        QVERIFY(other->save());
    }
    QTest::ignoreMessage(QtWarningMsg,
                         QRegularExpression(QStringLiteral("repeats the id of a row in the file")));
    QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("store save failed.*UNIQUE")));
    QVERIFY(!store->save());

    kept->setName(QStringLiteral("Kept, renamed"));
    QVERIFY(store->save());
    auto reopened = openStore();
    QCOMPARE(reopened->garment(kept->id())->name(), QStringLiteral("Kept, renamed"));
    QCOMPARE(reopened->garments().size(), 2);
}

namespace {

// A statement the store ran, with its values, and the steps SQLite's
// machine took for it (a count, the same on any machine).
struct RanStatement
{
    QString sql;
    int steps;
};

int noteStatement(unsigned type, void *ran, void *statement, void *)
{
    if (type == SQLITE_TRACE_PROFILE) {
        auto *st = static_cast<sqlite3_stmt *>(statement);
        char *sql = sqlite3_expanded_sql(st);
        static_cast<std::vector<RanStatement> *>(ran)->push_back(
            {QString::fromUtf8(sql), sqlite3_stmt_status(st, SQLITE_STMTSTATUS_VM_STEP, 1)});
        sqlite3_free(sql);
    }
    return 0;
}

// The SQLite handle of the store's own connection to the file.
sqlite3 *storeHandle(const QString &path)
{
    for (const QString &name : QSqlDatabase::connectionNames()) {
        const QSqlDatabase db = QSqlDatabase::database(name, false);
        if (QFileInfo(db.databaseName()) != QFileInfo(path))
            continue;
        const QVariant handle = db.driver()->handle();
        if (handle.isValid() && qstrcmp(handle.typeName(), "sqlite3*") == 0)
            return *static_cast<sqlite3 *const *>(handle.constData());
    }
    return nullptr;
}

} // namespace

void TestStoreContext::deletionsSearchAnIndexAndScanNothing_data()
{
    QTest::addColumn<QString>("id");
    QTest::addColumn<bool>("writtenWithoutIndex");
    // Ids are upper case: the case forms of one starting with a letter sort
    // around a large part of the others, those of one starting with a digit
    // around few.
    QTest::newRow("id starting with a letter") << "C3D4E5F6-0A1B-4C2D-8E3F-405162738495" << false;
    QTest::newRow("id starting with a digit") << "3D4E5F6C-0A1B-4C2D-8E3F-405162738495" << false;
    // A store written before its ids had the folded index gets it at open.
    QTest::newRow("store written without the index") << "C3D4E5F6-0A1B-4C2D-8E3F-405162738495" << true;
}

// Removing records costs what they are, not what the store holds: every
// deletion a save runs finds its rows through an index (the row by its key,
// its case twins by the folded id) and never reads a table or a range of an
// index; removing every record of a kind empties its table in one statement.
void TestStoreContext::deletionsSearchAnIndexAndScanNothing()
{
    QFETCH(QString, id);
    QFETCH(bool, writtenWithoutIndex);
    const QUuid uuid = QUuid::fromString(id);
    const QDateTime when(QDate(2026, 3, 1), QTime(9, 0), Qt::UTC);
    auto lensRow = [&](const QUuid &lensId) {
        return CustomLens::Row{lensId,
                               QStringLiteral("Sage"),
                               QStringLiteral("Calm"),
                               QStringLiteral("Pick calm outfits."),
                               QStringLiteral("sage"),
                               QStringLiteral("leaf"),
                               QStringLiteral("outfit"),
                               when};
    };
    auto addOneOfEach = [&](StoreContext &store, const QUuid &recordId) {
        Garment::Row piece = sampleGarmentRow();
        piece.id = recordId;
        const std::vector<std::shared_ptr<StoredRecord>> records{
            std::make_shared<Garment>(piece), std::make_shared<CustomLens>(lensRow(recordId)),
            std::make_shared<ChatMessage>(ChatMessage::Row{
                recordId, QStringLiteral("user"), when, QStringLiteral("Hello"), {}, {}, {}}),
            std::make_shared<LensRun>(
                LensRun::Row{recordId.toString(QUuid::WithoutBraces).toUpper(), when, QByteArray("{}")})};
        store.insert(std::static_pointer_cast<Garment>(records[0]));
        store.insert(std::static_pointer_cast<CustomLens>(records[1]));
        store.insert(std::static_pointer_cast<ChatMessage>(records[2]));
        store.insert(std::static_pointer_cast<LensRun>(records[3]));
        return records;
    };

    std::vector<RanStatement> ran;
    auto store = openStore();
    // Many records of every kind around the ones removed first, so a
    // deletion that reads more than its own rows shows.
    for (int i = 0; i < 400; ++i)
        addOneOfEach(*store, QUuid::createUuid());
    std::vector<std::shared_ptr<StoredRecord>> removedFirst = addOneOfEach(*store, uuid);
    QVERIFY(store->save());
    if (writtenWithoutIndex) {
        removedFirst.clear();
        store.reset();
        for (const char *table : {"Garment", "CustomLens", "ChatMessage"})
            execOnFile(QStringLiteral("DROP INDEX %1IdFolded").arg(QLatin1String(table)));
        store = openStore();
        QVERIFY(store);
        const QList<LensRunPtr> runs = store->lensRuns();
        const auto run =
            std::find_if(runs.cbegin(), runs.cend(), [&](const LensRunPtr &r) { return r->lensId() == id; });
        QVERIFY(run != runs.cend());
        removedFirst = {store->garment(uuid), store->customLens(uuid), store->chatMessage(uuid), *run};
    }

    sqlite3 *handle = storeHandle(m_path);
    QVERIFY(handle);
    sqlite3_trace_v2(handle, SQLITE_TRACE_PROFILE, noteStatement, &ran);
    const auto untrace = qScopeGuard([&] { sqlite3_trace_v2(handle, 0, nullptr, nullptr); });

    // One record of each kind, then every record of every kind. A lens
    // another program wrote meanwhile is no record of this store's and stays.
    for (const std::shared_ptr<StoredRecord> &record : removedFirst)
        store->remove(record);
    QVERIFY(store->save());
    const std::size_t eachKindOnce = ran.size();
    const QString strangerId = QUuid::createUuid().toString(QUuid::WithoutBraces).toUpper();
    execOnFile(QStringLiteral("INSERT INTO CustomLens (id, name, tagline, prompt, toneRaw, icon, kindRaw, "
                              "createdAt) VALUES ('%1', 'Other', '', '', 'sage', 'leaf', 'outfit', 0)")
                   .arg(strangerId));
    for (const GarmentPtr &g : store->garments())
        store->remove(g);
    for (const CustomLensPtr &l : store->customLenses())
        store->remove(l);
    for (const ChatMessagePtr &m : store->chatMessages())
        store->remove(m);
    for (const LensRunPtr &r : store->lensRuns())
        store->remove(r);
    QVERIFY(store->save());

    QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("plans"));
    const auto dropDb = qScopeGuard([&] {
        db = QSqlDatabase();
        QSqlDatabase::removeDatabase(QStringLiteral("plans"));
    });
    db.setDatabaseName(m_path);
    QVERIFY(db.open());
    QSqlQuery q(db);
    // Each kind's table: deleted from once per removed record, then emptied.
    const QStringList tables{"Garment", "CustomLens", "LensRun", "ChatMessage"};
    QMap<QString, int> searched, emptied;
    // A table found to hold a row this store does not know of was emptied
    // in a try the save took back; what it wrote ran after that.
    std::size_t written = eachKindOnce;
    for (std::size_t i = eachKindOnce; i < ran.size(); ++i)
        if (ran[i].sql == QLatin1String("ROLLBACK"))
            written = i + 1;
    static const QRegularExpression deletion(QStringLiteral("^(?:WITH .*)?DELETE FROM (\\w+)"));
    static const QRegularExpression equalities(QStringLiteral("\\((\\w+=\\?)( AND \\w+=\\?)*\\)$"));
    for (std::size_t i = 0; i < ran.size(); ++i) {
        const RanStatement &statement = ran[i];
        const QRegularExpressionMatch match = deletion.match(statement.sql);
        if (!match.hasMatch())
            continue;
        QVERIFY2(q.exec(QStringLiteral("EXPLAIN QUERY PLAN ") + statement.sql), qPrintable(statement.sql));
        QStringList plan;
        while (q.next())
            plan.append(q.value(3).toString());
        const QString shown = statement.sql + QStringLiteral("\n  ") + plan.join(QStringLiteral("\n  "));
        for (const QString &line : std::as_const(plan)) {
            QVERIFY2(!line.startsWith(QLatin1String("SCAN")), qPrintable(shown));
            if (line.startsWith(QLatin1String("SEARCH")))
                QVERIFY2(equalities.match(line).hasMatch(), qPrintable(shown));
        }
        const bool searches = std::any_of(plan.cbegin(), plan.cend(),
                                          [](const QString &line) { return line.startsWith("SEARCH"); });
        // A table emptied whole is no search: SQLite drops its pages.
        if (searches)
            ++searched[match.captured(1)];
        else if (i >= written)
            ++emptied[match.captured(1)];
        // The steps SQLite took stay a handful, whatever the table holds.
        QVERIFY2(statement.steps < 100,
                 qPrintable(QStringLiteral("%1 steps: %2").arg(statement.steps).arg(shown)));
    }
    for (const QString &table : tables)
        QVERIFY2(searched.value(table) >= 1, qPrintable(table));
    // The other program's lens keeps the lenses' table from being emptied.
    QCOMPARE(emptied.keys(), (QStringList{"ChatMessage", "Garment", "LensRun"}));

    const auto reopened = openStore();
    QVERIFY(reopened->garments().isEmpty());
    QVERIFY(reopened->chatMessages().isEmpty());
    QVERIFY(reopened->lensRuns().isEmpty());
    QCOMPARE(reopened->customLenses().size(), 1);
    QCOMPARE(reopened->customLenses().first()->id(), QUuid::fromString(strangerId));
}

// A save that fills the log has its pages copied into the store file in the
// background, without waiting for a later save or for the store to close:
// the file grows to hold them while the store stays open and idle, and the
// log does not go on growing.
void TestStoreContext::filledLogIsCopiedIntoTheFileWithoutAnotherSave()
{
    auto store = openStore();
    QVERIFY(store);
    // About 6 MB of rows: more pages than the log holds before they are copied.
    for (int i = 0; i < 1'500; ++i) {
        Garment::Row row = sampleGarmentRow();
        row.notes = QString(4'000, QLatin1Char('n'));
        QVERIFY(store->insert(std::make_shared<Garment>(row)));
    }
    QVERIFY(store->save());
    QTRY_VERIFY_WITH_TIMEOUT(QFileInfo(m_path).size() > 6'000'000, 20'000);

    // A clear of them all is copied in the same way, and the store reads
    // the same afterwards.
    for (const GarmentPtr &piece : store->garments())
        store->remove(piece);
    QVERIFY(store->save());
    store.reset();
    QVERIFY(openStore()->garments().isEmpty());
}

// The largest key SQLite allows, written by another program: reading it
// keeps the order without overflowing, and new rows still come last.
void TestStoreContext::largestKeyOnLoad()
{
    {
        auto store = openStore();
        store->insert(std::make_shared<Garment>(sampleGarmentRow()));
        QVERIFY(store->save());
    }
    execOnFile(QStringLiteral("UPDATE Garment SET pk = 9223372036854775807"));
    auto store = openStore();
    QCOMPARE(store->garments().size(), 1);
    auto later = std::make_shared<Garment>(QStringLiteral("Later"), QStringLiteral("Wool"), QString(),
                                           GarmentCategory::Tops, QStringList{}, QStringList{}, QStringList{},
                                           std::nullopt, QDateTime::currentDateTimeUtc(),
                                           QStringLiteral("ready"), QString());
    store->insert(later);
    QCOMPARE(store->garments().size(), 2);
    QCOMPARE(store->garments().last(), later);
    QVERIFY(store->save());
    QCOMPARE(openStore()->garments().size(), 2);
}

namespace {
// A closet piece named "Coat" with its photo, and a chat message, both saved.
struct PhotoScene
{
    StoreContext &store;
    GarmentPtr coat;
    ChatMessagePtr message;
};
using PhotoChange = std::function<void(PhotoScene &)>;

GarmentPtr pieceWithPhoto(const QString &name, std::optional<QString> photo)
{
    return std::make_shared<Garment>(name, QStringLiteral("Wool"), QString(), GarmentCategory::Outer,
                                     QStringList{QStringLiteral("#2a3b4c")}, QStringList(), QStringList(),
                                     std::nullopt, QDateTime::currentDateTimeUtc(), QStringLiteral("ready"),
                                     QString(), std::move(photo));
}

ChatCard proposalWithPhoto(const QString &id, const QString &photo)
{
    return ChatCard::Proposal{ProposalDraft(id, "Tee", GarmentCategory::Tops, {"#ffffff"}, std::nullopt,
                                            std::nullopt, {}, {}, std::nullopt, std::nullopt, photo,
                                            std::nullopt, "text"),
                              std::nullopt};
}

ChatCard linkWithPhoto(const QString &id, const QString &photo)
{
    return ChatCard::Link{id,
                          QStringLiteral("https://shop.example/coat"),
                          QStringLiteral("shop.example"),
                          QStringLiteral("Coat"),
                          QString(),
                          photo};
}

// The names every live record holds, gathered afresh.
QSet<QString> photosGatheredAfresh(const StoreContext &store)
{
    QSet<QString> names;
    for (const GarmentPtr &piece : store.garments())
        for (const QString &name : photoNames(*piece))
            names.insert(name);
    for (const ChatMessagePtr &message : store.chatMessages())
        for (const QString &name : photoNames(*message))
            names.insert(name);
    return names;
}
} // namespace

Q_DECLARE_METATYPE(PhotoChange)

void TestStoreContext::photoNamesFollowEveryChange_data()
{
    QTest::addColumn<PhotoChange>("change");
    QTest::addColumn<QStringList>("named");
    QTest::addColumn<QStringList>("notNamed");
    const QString coat = QStringLiteral("coat.jpg");
    const QString other = QStringLiteral("other.jpg");

    QTest::newRow("nothing changed") << PhotoChange([](PhotoScene &) {}) << QStringList{coat}
                                     << QStringList{};
    QTest::newRow("the photo replaced") << PhotoChange([=](PhotoScene &s) { s.coat->setImagePath(other); })
                                        << QStringList{other} << QStringList{coat};
    QTest::newRow("the photo taken away")
        << PhotoChange([](PhotoScene &s) { s.coat->setImagePath(std::nullopt); }) << QStringList{}
        << QStringList{coat};
    QTest::newRow("the photo replaced and saved") << PhotoChange([=](PhotoScene &s) {
        s.coat->setImagePath(other);
        QVERIFY(s.store.save());
    }) << QStringList{other} << QStringList{coat};
    QTest::newRow("the only piece removed")
        << PhotoChange([](PhotoScene &s) { s.store.remove(s.coat); }) << QStringList{} << QStringList{coat};
    QTest::newRow("the photo replaced, then the piece removed") << PhotoChange([=](PhotoScene &s) {
        s.coat->setImagePath(other);
        s.store.remove(s.coat);
    }) << QStringList{} << QStringList{coat, other};
    QTest::newRow("removed, then written to") << PhotoChange([=](PhotoScene &s) {
        s.store.remove(s.coat);
        s.coat->setImagePath(other);
    }) << QStringList{} << QStringList{coat, other};
    QTest::newRow("removed, then restored") << PhotoChange([](PhotoScene &s) {
        s.store.remove(s.coat);
        QVERIFY(s.store.restore(s.coat));
    }) << QStringList{coat} << QStringList{};
    QTest::newRow("a second piece names it, the first removed") << PhotoChange([=](PhotoScene &s) {
        QVERIFY(s.store.insert(pieceWithPhoto(QStringLiteral("Twin"), coat)));
        s.store.remove(s.coat);
    }) << QStringList{coat} << QStringList{};
    QTest::newRow("a new piece inserted, then removed before any save") << PhotoChange([=](PhotoScene &s) {
        const GarmentPtr scarf = pieceWithPhoto(QStringLiteral("Scarf"), other);
        QVERIFY(s.store.insert(scarf));
        s.store.remove(scarf);
    }) << QStringList{coat} << QStringList{other};
    QTest::newRow("a proposal names it, the piece removed") << PhotoChange([=](PhotoScene &s) {
        QVERIFY(s.message->setCards({proposalWithPhoto(QStringLiteral("p1"), coat)}));
        s.store.remove(s.coat);
    }) << QStringList{coat} << QStringList{};
    QTest::newRow("a link card added, then the cards emptied") << PhotoChange([=](PhotoScene &s) {
        QVERIFY(s.message->upsertCard(linkWithPhoto(QStringLiteral("l1"), other)));
        s.message->setCardsData(QByteArrayLiteral("[]"));
    }) << QStringList{coat} << QStringList{other};
    QTest::newRow("a card added to cards that name it") << PhotoChange([=](PhotoScene &s) {
        QVERIFY(s.message->setCards({linkWithPhoto(QStringLiteral("l1"), other)}));
        QVERIFY(s.message->upsertCard(proposalWithPhoto(QStringLiteral("p1"), other)));
        QVERIFY(s.message->setCards({proposalWithPhoto(QStringLiteral("p1"), other)}));
    }) << QStringList{coat, other} << QStringList{};
    QTest::newRow("a message sent with it, then both removed") << PhotoChange([=](PhotoScene &s) {
        auto sent = std::make_shared<ChatMessage>(QStringLiteral("user"), QStringLiteral("this"),
                                                  QStringList{coat}, QStringList());
        QVERIFY(s.store.insert(sent));
        s.store.remove(s.coat);
        QVERIFY(s.store.photoNamed(coat));
        s.store.remove(sent);
    }) << QStringList{} << QStringList{coat};
}

void TestStoreContext::photoNamesFollowEveryChange()
{
    QFETCH(PhotoChange, change);
    QFETCH(QStringList, named);
    QFETCH(QStringList, notNamed);

    auto store = openStore();
    QVERIFY(store);
    PhotoScene scene{*store, pieceWithPhoto(QStringLiteral("Coat"), QStringLiteral("coat.jpg")),
                     std::make_shared<ChatMessage>(QStringLiteral("assistant"), QStringLiteral("Hello"),
                                                   QStringList(), QStringList())};
    QVERIFY(store->insert(scene.coat));
    QVERIFY(store->insert(scene.message));
    QVERIFY(store->save());
    // Asked once before the change, so the names are counted and then kept.
    QVERIFY(store->photoNamed(QStringLiteral("coat.jpg")));

    change(scene);
    if (QTest::currentTestFailed())
        return;

    for (const QString &name : std::as_const(named))
        QVERIFY2(store->photoNamed(name), qPrintable(name));
    for (const QString &name : std::as_const(notNamed))
        QVERIFY2(!store->photoNamed(name), qPrintable(name));
    const QStringList counted = store->photoCounts().keys();
    QCOMPARE(QSet<QString>(counted.cbegin(), counted.cend()), photosGatheredAfresh(*store));
}

void TestStoreContext::closetListsFollowEveryChangeOfThePieces()
{
    // The lists are kept between reads; every kind of change to a piece,
    // saved or not, must show in the next read.
    auto store = openStore();
    const auto piece = [](const QString &name, int day, const QString &status, const QString &colour) {
        Garment::Row r = sampleGarmentRow();
        r.id = QUuid::createUuid();
        r.name = name;
        r.addedAt = QDateTime(QDate(2026, 1, day), QTime(9, 0), Qt::UTC);
        r.statusRaw = status;
        r.colors = {colour};
        return std::make_shared<Garment>(r);
    };
    const auto names = [](const QList<GarmentPtr> &pieces) {
        QStringList out;
        for (const GarmentPtr &p : pieces)
            out << p->name();
        return out;
    };
    const auto closet = [&] { return names(store->closetLists().closetPieces); };
    const auto drafts = [&] { return names(store->closetLists().inboxDrafts); };

    QVERIFY(store->closetLists().allPieces.isEmpty());
    QCOMPARE(store->closetLists().palette.word, QStringLiteral("mostly sage"));

    const GarmentPtr shirt =
        piece(QStringLiteral("shirt"), 1, QStringLiteral("ready"), QStringLiteral("#2a2620"));
    const GarmentPtr coat =
        piece(QStringLiteral("coat"), 3, QStringLiteral("ready"), QStringLiteral("#2a2620"));
    const GarmentPtr draft =
        piece(QStringLiteral("draft"), 2, QStringLiteral("review"), QStringLiteral("#e8dbbf"));
    store->insert(shirt);
    QCOMPARE(closet(), QStringList{"shirt"});
    QCOMPARE(store->garments().size(), 1);
    store->insert(coat);
    store->insert(draft);
    QCOMPARE(closet(), (QStringList{"coat", "shirt"}));
    QCOMPARE(drafts(), QStringList{"draft"});
    QCOMPARE(names(store->closetLists().allPieces), (QStringList{"coat", "draft", "shirt"}));
    QCOMPARE(store->garments().size(), 3);
    QCOMPARE(store->closetLists().palette.word, QStringLiteral("mostly ink"));

    // A pending insert's change, then a saved piece's change.
    shirt->setAddedAt(QDateTime(QDate(2026, 1, 9), QTime(9, 0), Qt::UTC));
    QCOMPARE(closet(), (QStringList{"shirt", "coat"}));
    QVERIFY(store->save());
    coat->setAddedAt(QDateTime(QDate(2026, 1, 10), QTime(9, 0), Qt::UTC));
    QCOMPARE(closet(), (QStringList{"coat", "shirt"}));

    // A draft accepted into the closet, and a main colour changed.
    draft->setStatusRaw(QStringLiteral("ready"));
    QCOMPARE(closet(), (QStringList{"coat", "shirt", "draft"}));
    QVERIFY(drafts().isEmpty());
    shirt->setColors({QStringLiteral("#e8dbbf")});
    coat->setColors({QStringLiteral("#e8dbbf")});
    QCOMPARE(store->closetLists().palette.word, QStringLiteral("mostly cream"));

    // Removed, then taken back.
    store->remove(coat);
    QCOMPARE(closet(), (QStringList{"shirt", "draft"}));
    QCOMPARE(store->garments().size(), 2);
    QVERIFY(store->restore(coat));
    QCOMPARE(closet(), (QStringList{"coat", "shirt", "draft"}));
    QCOMPARE(store->garments().size(), 3);

    // A list read earlier stays as it was.
    const QList<GarmentPtr> before = store->closetLists().closetPieces;
    store->remove(shirt);
    QCOMPARE(before.size(), 3);
    QCOMPARE(closet(), (QStringList{"coat", "draft"}));
}

// The lists move single pieces into place after a change; whatever the
// changes, they must read as lists worked out from scratch would.
void TestStoreContext::closetListsAfterManyChangesEqualListsMadeAfresh()
{
    auto store = openStore();
    QRandomGenerator rng(5);
    const QStringList statuses{"ready", "review", "processing", "error", "", "Ready"};
    const QStringList colours{"#6f8a4e", "#2a2620", "#e8dbbf", "#6a8bab"};
    // Few distinct days, so equal dates (kept in row order) are common.
    auto day = [&] {
        return rng.bounded(8) == 0 ? QDateTime()
                                   : QDateTime(QDate(2026, 1, 1 + rng.bounded(4)), QTime(9, 0), Qt::UTC);
    };
    auto newPiece = [&](const QString &name) {
        Garment::Row r = sampleGarmentRow();
        r.id = QUuid::createUuid();
        r.name = name;
        r.addedAt = day();
        r.statusRaw = statuses.at(rng.bounded(statuses.size()));
        return std::make_shared<Garment>(r);
    };
    QList<GarmentPtr> removed;
    for (int i = 0; i < 30; ++i)
        store->insert(newPiece(QStringLiteral("piece %1").arg(i)));
    QVERIFY(store->save());
    const auto names = [](const QList<GarmentPtr> &pieces) {
        QStringList out;
        for (const GarmentPtr &p : pieces)
            out << p->name();
        return out;
    };
    // A copy of the lists as last read, which follows each change by its
    // steps as the page's grid and palette strip do.
    QList<GarmentPtr> all, closet, drafts;
    QStringList strip;
    std::optional<quint64> revision;
    int followed = 0;
    for (int step = 0; step < 400; ++step) {
        const QList<GarmentPtr> pieces = store->garments();
        const GarmentPtr piece = pieces.at(rng.bounded(pieces.size()));
        switch (rng.bounded(7)) {
        case 0:
            piece->setAddedAt(day());
            break;
        case 1:
            piece->setStatusRaw(statuses.at(rng.bounded(statuses.size())));
            break;
        case 2:
            piece->setColors({colours.at(rng.bounded(colours.size()))});
            break;
        case 3:
            store->remove(piece);
            removed.append(piece);
            break;
        case 4:
            if (!removed.isEmpty() && store->restore(removed.last()))
                removed.removeLast();
            break;
        case 5:
            store->insert(newPiece(QStringLiteral("new %1").arg(step)));
            break;
        case 6:
            QVERIFY(store->save());
            removed.clear();
            break;
        }
        // Read after most steps, sometimes after a few at once.
        if (rng.bounded(3) == 0)
            continue;
        const ClosetLists &kept = store->closetLists();
        const ClosetLists fresh = ClosetLists::of(store->garments());
        QCOMPARE(names(kept.allPieces), names(fresh.allPieces));
        QCOMPARE(names(kept.closetPieces), names(fresh.closetPieces));
        QCOMPARE(names(kept.inboxDrafts), names(fresh.inboxDrafts));
        QCOMPARE(kept.palette.colours, fresh.palette.colours);
        QCOMPARE(kept.palette.word, fresh.palette.word);
        if (kept.followFrom(revision)) {
            applySteps(all, kept.steps->all);
            applySteps(closet, kept.steps->closet);
            applySteps(drafts, kept.steps->drafts);
            applySteps(strip, kept.steps->colours);
            QVERIFY(all == kept.allPieces);
            QVERIFY(closet == kept.closetPieces);
            QVERIFY(drafts == kept.inboxDrafts);
            QCOMPARE(strip, kept.palette.colours);
            ++followed;
        } else if (revision) {
            QVERIFY(kept.revision > *revision || (all == kept.allPieces && strip == kept.palette.colours));
        }
        all = kept.allPieces;
        closet = kept.closetPieces;
        drafts = kept.inboxDrafts;
        strip = kept.palette.colours;
        revision = kept.revision;
    }
    // Most reads follow single moves; the rest were worked out afresh.
    QVERIFY(followed > 100);
}

// List columns are JSON arrays of strings; rows written by other programs
// may space, escape or break them.
void TestStoreContext::listColumnsReadAsJson_data()
{
    QTest::addColumn<QString>("stored");
    QTest::addColumn<QStringList>("read");
    QTest::newRow("as written") << R"(["#6f8a4e","work"])" << QStringList{"#6f8a4e", "work"};
    QTest::newRow("empty") << "[]" << QStringList{};
    QTest::newRow("spaced") << " [ \"a\" ,\n\"b\" ] " << QStringList{"a", "b"};
    QTest::newRow("not ASCII") << R"(["linen · “sage”"])" << QStringList{"linen · “sage”"};
    QTest::newRow("escapes") << R"(["a\"b","\u00e9\\"])" << QStringList{"a\"b", "é\\"};
    QTest::newRow("not only strings") << R"([1,"x",null])" << QStringList{"", "x", ""};
    QTest::newRow("trailing comma") << R"(["a",])" << QStringList{};
    QTest::newRow("text after") << R"(["a"]x)" << QStringList{};
    QTest::newRow("unclosed") << R"(["a")" << QStringList{};
    QTest::newRow("an object") << R"({"a":"b"})" << QStringList{};
    QTest::newRow("not JSON") << "work, weekend" << QStringList{};
    QTest::newRow("empty text") << "" << QStringList{};
}

void TestStoreContext::listColumnsReadAsJson()
{
    QFETCH(QString, stored);
    QFETCH(QStringList, read);
    Garment::Row row = sampleGarmentRow();
    {
        auto store = openStore();
        store->insert(std::make_shared<Garment>(row));
        QVERIFY(store->save());
    }
    QString quoted = stored;
    quoted.replace(QLatin1Char('\''), QStringLiteral("''"));
    execOnFile(QStringLiteral("UPDATE Garment SET tags = '%1'").arg(quoted));
    auto store = openStore();
    QVERIFY(store);
    QCOMPARE(store->garment(row.id)->tags(), read);
    QCOMPARE(store->garment(row.id)->colors(), row.colors);
}

void TestStoreContext::unusableFileIsNotOpened_data()
{
    QTest::addColumn<QString>("setupSql");
    QTest::addColumn<QByteArray>("contents");
    QTest::addColumn<QString>("expected");
    QTest::newRow("garbage bytes") << QString() << QByteArray(4096, 'x') << QStringLiteral("not a database");
    QTest::newRow("another program's database") << QStringLiteral("CREATE TABLE notes (body TEXT)")
                                                << QByteArray() << QStringLiteral("isn't a Threadwell store");
    QTest::newRow("newer schema") << QStringLiteral("UPDATE Meta SET value = '2.0.0'") << QByteArray()
                                  << QStringLiteral("schema version 2.0.0");
}

void TestStoreContext::unusableFileIsNotOpened()
{
    QFETCH(QString, setupSql);
    QFETCH(QByteArray, contents);
    QFETCH(QString, expected);
    QDir().mkpath(QFileInfo(m_path).absolutePath());
    if (!contents.isEmpty()) {
        QFile f(m_path);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(contents);
    } else if (setupSql.startsWith(QLatin1String("UPDATE"))) {
        QVERIFY(openStore());
        execOnFile(setupSql);
    } else {
        execOnFile(setupSql);
    }
    QString error;
    QVERIFY(!StoreContext::open(m_path, &error));
    QVERIFY2(error.contains(expected), qPrintable(error));
}

// A lone surrogate in a text is stored as U+FFFD, and the characters
// beside it as they are: SQLite, reading the text as UTF-16, would pair the
// half with the unit after it, a letter or a quote it then swallows.
void TestStoreContext::textIsStoredInWholeCharacters_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("stored");
    const QChar high(0xd800);
    const QChar low(0xdc00);
    const QString fffd(QChar::ReplacementCharacter);
    QTest::newRow("a high half") << QStringLiteral("Blue") + high + QStringLiteral("Shirt")
                                 << QStringLiteral("Blue") + fffd + QStringLiteral("Shirt");
    QTest::newRow("a low half before a quote") << QStringLiteral("Red") + low + QStringLiteral("\"Coat")
                                               << QStringLiteral("Red") + fffd + QStringLiteral("\"Coat");
    QTest::newRow("a high half at the end") << QStringLiteral("Lone") + high << QStringLiteral("Lone") + fffd;
    QTest::newRow("halves out of order") << QString(low) + high + QStringLiteral(" ") << fffd + fffd + " ";
    QTest::newRow("a whole pair") << QStringLiteral("Sage \U0001F33F") << QStringLiteral("Sage \U0001F33F");
}

void TestStoreContext::textIsStoredInWholeCharacters()
{
    QFETCH(QString, text);
    QFETCH(QString, stored);
    Garment::Row row = sampleGarmentRow();
    row.name = text;
    row.notes = text;
    {
        auto store = openStore();
        store->insert(std::make_shared<Garment>(row));
        QVERIFY(store->save());
    }
    auto reopened = openStore();
    QCOMPARE(reopened->garments().size(), 1);
    QCOMPARE(reopened->garments()[0]->name(), stored);
    QCOMPARE(reopened->garments()[0]->notes(), stored);
}

QTEST_GUILESS_MAIN(TestStoreContext)
#include "tst_storecontext.moc"
