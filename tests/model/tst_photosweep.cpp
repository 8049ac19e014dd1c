// Photo files left over from earlier runs (a crash after a save, a new chat
// that kept its photos) go at start; everything else stays.
#include "model/chatmessage.h"
#include "model/garment.h"
#include "model/imagestore.h"
#include "model/photoreferences.h"
#include "model/storecontext.h"

#include <QDir>
#include <QFile>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <QUuid>

class TestPhotoSweep : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void initTestCase() { QStandardPaths::setTestModeEnabled(true); }
    void onlyUnnamedFilesOlderThanTheLastSaveGo();
};

namespace {
QString newName()
{
    // Upper-case UUID plus ".jpg" is the form the photo store gives its own files; the sweep
    // treats only names of this form as photos.
    return QUuid::createUuid().toString(QUuid::WithoutBraces).toUpper() + QStringLiteral(".jpg");
}

void writeFile(const QString &path, const QDateTime &modified)
{
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write("jpeg");
    file.flush(); // a write after the time is set would move it again
    QVERIFY(file.setFileTime(modified, QFileDevice::FileModificationTime));
}
} // namespace

void TestPhotoSweep::onlyUnnamedFilesOlderThanTheLastSaveGo()
{
    QTemporaryDir dir;
    // The image folder sits beside the store file in the temporary directory.
    const ImageStore images(dir.filePath(QStringLiteral("images")));
    const QString pieceName = newName(), messageName = newName(), orphan = newName(), fresh = newName();
    {
        // Scoped so this store closes after its save; the store reopened below reads lastSaved
        // back from the file.
        auto store = StoreContext::open(dir.filePath(QStringLiteral("Threadwell.store")));
        QVERIFY(store);
        store->insert(std::make_shared<Garment>(QStringLiteral("Shirt"), QStringLiteral("Linen"), QString(),
                                                GarmentCategory::Tops, QStringList{}, QStringList{},
                                                QStringList{}, std::nullopt, QDateTime::currentDateTimeUtc(),
                                                QStringLiteral("ready"), QString(), pieceName));
        store->insert(std::make_shared<ChatMessage>(QStringLiteral("user"), QStringLiteral("this one"),
                                                    QStringList{messageName}, QStringList{}));
        QVERIFY(store->save());
    }
    auto store = StoreContext::open(dir.filePath(QStringLiteral("Threadwell.store")));
    QVERIFY(store);
    const QDateTime saved = store->lastSaved();
    QVERIFY(saved.isValid());

    const QDir folder(images.directory());
    // Sixty seconds before the last save, old enough to be swept if nothing names it.
    const QDateTime older = saved.addSecs(-60);
    writeFile(folder.filePath(pieceName), older);
    writeFile(folder.filePath(messageName), older);
    writeFile(folder.filePath(orphan), older);
    writeFile(folder.filePath(fresh), saved.addSecs(60)); // written since: a photo on its way into a record
    writeFile(folder.filePath(QStringLiteral("notes.txt")), older); // not the photo store's own form

    // Of the photo-form files older than the save, only the orphan is named by no record. The
    // sweep removes that one file and returns a count of 1.
    QCOMPARE(sweepUnnamedPhotos(images, store->photoCounts(), saved), 1);
    QVERIFY(!QFile::exists(folder.filePath(orphan)));
    for (const QString &stays : {pieceName, messageName, fresh, QStringLiteral("notes.txt")})
        QVERIFY2(QFile::exists(folder.filePath(stays)), qPrintable(stays));
}

QTEST_GUILESS_MAIN(TestPhotoSweep)
#include "tst_photosweep.moc"
