/*
 * Runs clearEverything against a real store file in a temporary folder, with an ImageStore photo
 * folder beside it. Each test inserts garments, lenses, lens runs and chat messages, then saves
 * and clears. Most tests then drop the store and reopen the file to see what was actually written.
 * Photos are checked on disk: a garment's photo goes unless a chat message still names it, whether
 * as a sent image or on a link card. execOnFile reaches the file through a second SQLite
 * connection. It adds triggers that make saves fail, or rows the store has not read.
 */
#include "model/chatcard.h"
#include "model/chatmessage.h"
#include "model/closetclear.h"
#include "model/customlens.h"
#include "model/garment.h"
#include "model/imagestore.h"
#include "model/lensrun.h"
#include "model/storecontext.h"
#include "testsupport.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <QSignalSpy>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <QUuid>

// Clearing the closet on a real store file and photo folder.
class TestClosetClear : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    // Puts QStandardPaths in test mode so that standard locations point away from the user's own
    // folders.
    void initTestCase();
    // Every test gets its own temporary folder, a store file opened there and an empty images
    // folder, so no state carries over between tests.
    void init();
    // The store and image store are released before the folder, because resetting m_dir deletes
    // the folder with everything in it.
    void cleanup();

    void removesPiecesDraftsLensesAndRunsButKeepsTheChat();
    void removesOnlyPhotosNoChatStillNames();
    void manyPhotosAllGoButOneTheChatNames();
    void failedSaveKeepsEveryRecordAndPhoto();
    void clearKeepsOnlyRowsTheStoreDoesNotKnowOf_data();
    void clearKeepsOnlyRowsTheStoreDoesNotKnowOf();

private:
    // Saves an 8x8 solid PNG through the image store and gives the name it was stored under.
    QString photo();
    // Inserts a garment with the given status and optional photo name; it reaches the file only at
    // the next save().
    GarmentPtr piece(const QString &name, const QString &status, std::optional<QString> photo = std::nullopt);
    // A custom lens, a lens run and a chat message, inserted; gives the message.
    ChatMessagePtr lensRunAndMessage();
    // Changes the store file through a second connection named "side", so the store does not see
    // the change until it saves or reopens.
    void execOnFile(const QString &sql);
    QString path() const { return m_dir->filePath(QStringLiteral("Threadwell.store")); }

    // Owns the folder holding both the store file and the images folder.
    std::unique_ptr<QTemporaryDir> m_dir;
    std::unique_ptr<StoreContext> m_store;
    std::unique_ptr<ImageStore> m_images;
};

void TestClosetClear::initTestCase()
{
    QStandardPaths::setTestModeEnabled(true);
}

void TestClosetClear::init()
{
    m_dir = std::make_unique<QTemporaryDir>();
    QVERIFY(m_dir->isValid());
    m_store = StoreContext::open(path());
    QVERIFY(m_store);
    m_images = std::make_unique<ImageStore>(m_dir->filePath(QStringLiteral("images")));
}

void TestClosetClear::cleanup()
{
    m_store.reset();
    m_images.reset();
    m_dir.reset();
}

QString TestClosetClear::photo()
{
    return m_images->saveData(testsupport::solidPng(QSize(8, 8), Qt::darkGreen));
}

GarmentPtr TestClosetClear::piece(const QString &name, const QString &status, std::optional<QString> photo)
{
    auto p = std::make_shared<Garment>(name, QStringLiteral("Wool"), QString(), GarmentCategory::Tops,
                                       QStringList{QStringLiteral("#6f8a4e")}, QStringList(), QStringList(),
                                       std::nullopt, QDateTime::currentDateTimeUtc(), status, QString(),
                                       std::move(photo));
    m_store->insert(p);
    return p;
}

ChatMessagePtr TestClosetClear::lensRunAndMessage()
{
    m_store->insert(std::make_shared<CustomLens>(QStringLiteral("Mine"), QString(), QString(), Tone::Sage,
                                                 QStringLiteral("star"), ResultKind::Outfit));
    m_store->insert(std::make_shared<LensRun>(QStringLiteral("colorist"), QDateTime::currentDateTimeUtc(),
                                              QByteArray("{}")));
    auto message = std::make_shared<ChatMessage>(QStringLiteral("user"), QStringLiteral("Hello"),
                                                 QStringList(), QStringList());
    m_store->insert(message);
    return message;
}

void TestClosetClear::execOnFile(const QString &sql)
{
    {
        // The inner block destroys db and q before removeDatabase, which Qt expects once no handle
        // to the connection is left.
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("side"));
        db.setDatabaseName(path());
        QVERIFY(db.open());
        QSqlQuery q(db);
        QVERIFY2(q.exec(sql), qPrintable(q.lastError().text()));
    }
    QSqlDatabase::removeDatabase(QStringLiteral("side"));
}

void TestClosetClear::removesPiecesDraftsLensesAndRunsButKeepsTheChat()
{
    // One piece per status, including an unknown one, so the clear cannot depend on status.
    for (const QString status : {"ready", "processing", "review", "error", "something else"})
        piece(QStringLiteral("Piece ") + status, status);
    ChatMessagePtr message = lensRunAndMessage();
    QVERIFY(m_store->save());

    // The clear signals changed exactly once for the whole batch, not once per removed row.
    QSignalSpy changed(m_store.get(), &StoreContext::changed);
    QVERIFY(clearEverything(*m_store, *m_images));
    QCOMPARE(changed.count(), 1);
    // No changes are left pending, so the clear saved its own deletions.
    QVERIFY(!m_store->hasChanges());

    // What the file holds, read afresh.
    m_store.reset();
    auto reopened = StoreContext::open(path());
    QVERIFY(reopened);
    QVERIFY(reopened->garments().isEmpty());
    QVERIFY(reopened->customLenses().isEmpty());
    QVERIFY(reopened->lensRuns().isEmpty());
    QCOMPARE(reopened->chatMessages().size(), 1);
    QCOMPARE(reopened->chatMessages().first()->id(), message->id());
}

void TestClosetClear::removesOnlyPhotosNoChatStillNames()
{
    // The first two photos belong only to pieces; the next two are also named by the chat, one as
    // a sent image and one on a link card; chatOnly is named by the chat and by no piece.
    const QString own = photo();
    const QString draftOwn = photo();
    const QString sentInChat = photo();
    const QString onALinkCard = photo();
    const QString chatOnly = photo();
    piece(QStringLiteral("Coat"), QStringLiteral("ready"), own);
    piece(QStringLiteral("Draft"), QStringLiteral("review"), draftOwn);
    piece(QStringLiteral("From chat"), QStringLiteral("ready"), sentInChat);
    piece(QStringLiteral("From a page"), QStringLiteral("ready"), onALinkCard);
    // Two pieces sharing one photo: removed once, no trouble.
    piece(QStringLiteral("Twin"), QStringLiteral("ready"), own);

    auto user = std::make_shared<ChatMessage>(QStringLiteral("user"), QStringLiteral("this one"),
                                              QStringList{sentInChat, chatOnly}, QStringList());
    auto reply =
        std::make_shared<ChatMessage>(QStringLiteral("assistant"), QString(), QStringList(), QStringList());
    // onALinkCard is named only through this link card, which must be enough to keep the photo.
    QVERIFY(reply->setCards(
        {ChatCard::Link{QStringLiteral("l1"), QStringLiteral("https://shop.example/coat"),
                        QStringLiteral("shop.example"), QStringLiteral("Coat"), QString(), onALinkCard}}));
    m_store->insert(user);
    m_store->insert(reply);
    QVERIFY(m_store->save());

    QVERIFY(clearEverything(*m_store, *m_images));

    // pathFor may give no path, so that is checked before the file is looked for.
    const auto exists = [this](const QString &name) {
        return m_images->pathFor(name).has_value() && QFile::exists(*m_images->pathFor(name));
    };
    // Photos used only by pieces are removed; every photo the chat names stays, whether or not a
    // piece used it too.
    QVERIFY(!exists(own));
    QVERIFY(!exists(draftOwn));
    QVERIFY(exists(sentInChat));
    QVERIFY(exists(onALinkCard));
    QVERIFY(exists(chatOnly));
}

void TestClosetClear::manyPhotosAllGoButOneTheChatNames()
{
    // More photos than are removed while the window waits: they go on the
    // thread pool, every one but the photo the chat still names.
    const QString first = photo();
    // Reads the first photo's bytes so that the other files are copies of a real image.
    const QByteArray bytes = [&] {
        QFile file(*m_images->pathFor(first));
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }();
    QVERIFY(!bytes.isEmpty());
    QStringList names{first};
    // 1500 more files are written straight into the folder with upper-case UUID names, without
    // going through saveData; together with the first, 1501 pieces each own one photo.
    for (int i = 0; i < 1'500; ++i) {
        const QString name =
            QUuid::createUuid().toString(QUuid::WithoutBraces).toUpper() + QStringLiteral(".jpg");
        QFile file(m_images->directory() + QLatin1Char('/') + name);
        QVERIFY(file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size());
        names.append(name);
    }
    for (const QString &name : std::as_const(names))
        piece(QStringLiteral("Piece"), QStringLiteral("ready"), name);
    // The chat names one photo from the middle of the list, and it alone must survive.
    const QString sentInChat = names.at(700);
    m_store->insert(std::make_shared<ChatMessage>(QStringLiteral("user"), QStringLiteral("this one"),
                                                  QStringList{sentInChat}, QStringList()));
    QVERIFY(m_store->save());

    QVERIFY(clearEverything(*m_store, *m_images));

    const QDir folder(m_images->directory());
    // Deletion goes on after clearEverything returns, so the folder is polled for up to 20 seconds
    // until only one file is left.
    QTRY_COMPARE_WITH_TIMEOUT(folder.entryList(QDir::Files).size(), 1, 20'000);
    QCOMPARE(folder.entryList(QDir::Files), QStringList{sentInChat});
}

void TestClosetClear::failedSaveKeepsEveryRecordAndPhoto()
{
    const QString own = photo();
    const QString file = *m_images->pathFor(own);
    const GarmentPtr coat = piece(QStringLiteral("Coat"), QStringLiteral("ready"), own);
    const GarmentPtr draft = piece(QStringLiteral("Draft"), QStringLiteral("review"));
    auto lens = std::make_shared<CustomLens>(QStringLiteral("Mine"), QString(), QString(), Tone::Sage,
                                             QStringLiteral("star"), ResultKind::Outfit);
    m_store->insert(lens);
    auto run = std::make_shared<LensRun>(QStringLiteral("colorist"), QDateTime::currentDateTimeUtc(),
                                         QByteArray("{}"));
    m_store->insert(run);
    QVERIFY(m_store->save());

    // A trigger makes every DELETE on Garment abort, so the clear's save fails inside SQLite.
    execOnFile(QStringLiteral("CREATE TRIGGER refuse BEFORE DELETE ON Garment "
                              "BEGIN SELECT RAISE(ABORT, 'refused by test'); END"));
    // The failure is expected as a warning that carries SQLite's message.
    QTest::ignoreMessage(QtWarningMsg,
                         QRegularExpression(QStringLiteral("store save failed.*refused by test")));
    QVERIFY(!clearEverything(*m_store, *m_images));
    // Everything is as the file holds it: live, writable, with its photo.
    QCOMPARE(m_store->garments(), (QList<GarmentPtr>{coat, draft}));
    QCOMPARE(m_store->customLenses(), QList<CustomLensPtr>{lens});
    QCOMPARE(m_store->lensRuns(), QList<LensRunPtr>{run});
    // The coat is not left marked as deleted, so a later save does not remove it.
    QVERIFY(!coat->isDeleted());
    // The photo is deleted only after a successful save, so it is still on disk.
    QVERIFY(QFile::exists(file));

    // The next save that works (a tag, the quit) deletes nothing after all.
    execOnFile(QStringLiteral("DROP TRIGGER refuse"));
    // A tag change gives the next save something to write; that save must not carry out the
    // clear's deletions.
    coat->setTags({QStringLiteral("winter")});
    QVERIFY(m_store->save());
    QVERIFY(QFile::exists(file));
    m_store.reset();
    auto reopened = StoreContext::open(path());
    QVERIFY(reopened);
    // Both pieces, the lens and the run are still in the file, and the tag was written.
    QCOMPARE(reopened->garments().size(), 2);
    QCOMPARE(reopened->garment(coat->id())->tags(), QStringList{QStringLiteral("winter")});
    QCOMPARE(reopened->customLenses().size(), 1);
    QCOMPARE(reopened->lensRuns().size(), 1);
}

void TestClosetClear::clearKeepsOnlyRowsTheStoreDoesNotKnowOf_data()
{
    QTest::addColumn<QString>("otherRow");
    QTest::addColumn<bool>("refused");
    // A piece's twin (its id in lower case) is left out at open, but it is
    // the same piece and goes with it.
    QTest::newRow("a piece's case twin") << "twin" << false;
    // A lens another program wrote after the store was read is not the
    // store's to delete.
    QTest::newRow("a lens written since the store was read") << "stranger" << false;
    // The same, and then the save is refused: the file keeps everything.
    QTest::newRow("a lens written since, then a refused save") << "stranger" << true;
}

// A table is emptied in one statement only when it holds nothing but the
// rows the store read: a row it does not know of keeps the table from being
// emptied, and the rows then go one by one in the same transaction.
void TestClosetClear::clearKeepsOnlyRowsTheStoreDoesNotKnowOf()
{
    QFETCH(QString, otherRow);
    QFETCH(bool, refused);
    QList<GarmentPtr> pieces;
    for (int i = 0; i < 30; ++i)
        pieces.append(piece(QStringLiteral("Piece %1").arg(i), QStringLiteral("ready")));
    ChatMessagePtr message = lensRunAndMessage();
    QVERIFY(m_store->save());

    // The stranger's id is upper-case, the form in which lens ids are compared at the end.
    const QString strangerId = QUuid::createUuid().toString(QUuid::WithoutBraces).toUpper();
    if (otherRow == QLatin1String("twin")) {
        // The test needs a piece whose id has a letter in it: for an id made only of digits,
        // lower(id) is the same string, and there would be no case twin.
        const auto withLetter = std::find_if(pieces.cbegin(), pieces.cend(), [](const GarmentPtr &p) {
            const QString id = p->id().toString(QUuid::WithoutBraces).toUpper();
            return id != id.toLower();
        });
        QVERIFY(withLetter != pieces.cend());
        // Every column but id, copied unchanged from the original row into the twin.
        const QString columns =
            QStringLiteral("name, material, brand, categoryRaw, colors, seasons, tags, cost, addedAt, "
                           "statusRaw, notes, imagePath, sourceURL");
        execOnFile(
            QStringLiteral("INSERT INTO Garment (id, %1) SELECT lower(id), %1 FROM Garment WHERE id = '%2'")
                .arg(columns, (*withLetter)->id().toString(QUuid::WithoutBraces).toUpper()));
        pieces.clear();
        m_store.reset();
        // Reopening warns that the twin repeats another row's id and leaves it out, so the store
        // still holds 30 pieces.
        QTest::ignoreMessage(QtWarningMsg,
                             QRegularExpression(QStringLiteral("repeats the id of another row")));
        m_store = StoreContext::open(path());
        QVERIFY(m_store);
        QCOMPARE(m_store->garments().size(), 30);
        // The old message pointer belonged to the dropped store, so the message is fetched again
        // from the reopened one.
        message = m_store->chatMessages().value(0);
    } else {
        // A lens row the store has never read, written after the store was opened.
        execOnFile(
            QStringLiteral("INSERT INTO CustomLens (id, name, tagline, prompt, toneRaw, icon, kindRaw, "
                           "createdAt) VALUES ('%1', 'Other', '', '', 'sage', 'leaf', 'outfit', 0)")
                .arg(strangerId));
    }
    if (refused) {
        // A change the clear's save carries along is refused, after every
        // table was emptied or its rows deleted.
        execOnFile(QStringLiteral("CREATE TRIGGER refuse BEFORE UPDATE ON ChatMessage "
                                  "BEGIN SELECT RAISE(ABORT, 'refused by test'); END"));
        // This makes the message a pending change, so the clear's save includes an UPDATE on
        // ChatMessage, which the trigger aborts after the deletions.
        QVERIFY(message->setCards(
            {ChatCard::Link{QStringLiteral("l1"), QStringLiteral("https://shop.example/a"),
                            QStringLiteral("shop.example"), QStringLiteral("A"), QString(), std::nullopt}}));
        QTest::ignoreMessage(QtWarningMsg,
                             QRegularExpression(QStringLiteral("store save failed.*refused by test")));
    }
    // Kept to check that the pieces in memory are restored when the save is refused.
    const QList<GarmentPtr> before = m_store->garments();

    // The clear succeeds exactly when no save is refused.
    QCOMPARE(clearEverything(*m_store, *m_images), !refused);
    if (refused)
        QCOMPARE(m_store->garments(), before);
    m_store.reset();
    auto reopened = StoreContext::open(path());
    QVERIFY(reopened);
    // The single chat message survives in every row.
    QCOMPARE(reopened->chatMessages().size(), 1);
    QStringList lenses;
    for (const CustomLensPtr &lens : reopened->customLenses())
        lenses.append(lens->id().toString(QUuid::WithoutBraces).toUpper());
    if (refused) {
        // Nothing of the clear reached the file.
        QCOMPARE(reopened->garments().size(), 30);
        // The original lens and the stranger are both still in the file, along with all 30 pieces
        // and the run.
        QCOMPARE(lenses.size(), 2);
        QCOMPARE(reopened->lensRuns().size(), 1);
        return;
    }
    // The twin is gone too, so it does not come back at this open.
    QVERIFY(reopened->garments().isEmpty());
    QVERIFY(reopened->lensRuns().isEmpty());
    // After a stranger row only that lens remains; after a twin row no lens is left.
    QCOMPARE(lenses, otherRow == QLatin1String("stranger") ? QStringList{strangerId} : QStringList());
}

QTEST_GUILESS_MAIN(TestClosetClear)
#include "tst_closetclear.moc"
