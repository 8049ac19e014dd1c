// Photos that promise more than they hold, through every path a photo from
// outside takes: each is refused or read within a bounded memory, measured in
// a process of its own.
#include "photobombs.h"

#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

// Each row writes one photo to a file in the shared folder and passes one path name and that file
// to a child program. The child prints its peak memory growth and whether it read or refused the
// photo.
class TestPhotoBombs : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Builds one row for each path and bomb, four paths times five bombs, so twenty rows. Only the
    // ordinary 12 MP JPEG is expected to be read.
    void everyPhotoPathStaysBounded_data();
    void everyPhotoPathStaysBounded();

private:
    // Shared by all rows and removed along with the test object.
    QTemporaryDir m_dir;
};

void TestPhotoBombs::everyPhotoPathStaysBounded_data()
{
    QTest::addColumn<QString>("path");
    QTest::addColumn<QByteArray>("photo");
    QTest::addColumn<bool>("readable");

    struct Bomb
    {
        const char *name;
        QByteArray bytes;
        bool readable;
    };
    const QList<Bomb> bombs{
        {"progressive JPEG declaring 8000 x 8000", photobombs::progressiveJpeg(QSize(8000, 8000)), false},
        {"progressive JPEG declaring 30000 x 30000", photobombs::progressiveJpeg(QSize(30000, 30000)), false},
        {"PNG text chunk declaring 620 MB", photobombs::pngWithHugeText(), false},
        {"12 MP JPEG cut in half", photobombs::truncatedJpeg(QSize(4000, 3000)), false},
        {"12 MP JPEG", photobombs::ordinaryJpeg(QSize(4000, 3000)), true},
    };
    for (const char *path : {"store", "bytes", "reader", "upload"}) {
        for (const Bomb &bomb : bombs)
            QTest::addRow("%s: %s", path, bomb.name)
                << QString::fromLatin1(path) << bomb.bytes << bomb.readable;
    }
}

void TestPhotoBombs::everyPhotoPathStaysBounded()
{
    QFETCH(QString, path);
    QFETCH(QByteArray, photo);
    QFETCH(bool, readable);
    QVERIFY(!photo.isEmpty());

    // Files are named by the hash of their bytes, so the same bomb under another path reuses the
    // name and is written again with identical content.
    const QString file = m_dir.filePath(QString::number(qHash(photo)) + QStringLiteral(".img"));
    {
        QFile out(file);
        QVERIFY(out.open(QIODevice::WriteOnly));
        out.write(photo);
    }
    QProcess child;
    // The child's error output goes straight to the test's own, leaving standard output for the
    // two-word answer.
    child.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    child.start(QStringLiteral(THREADWELL_PHOTOCHILD), {path, file});
    // Each row may take up to two minutes.
    QVERIFY(child.waitForFinished(120'000));
    QCOMPARE(child.exitCode(), 0);
    // Exactly two fields are expected: the growth in bytes, then "read" or "refused".
    const QList<QByteArray> out = child.readAllStandardOutput().trimmed().split(' ');
    QCOMPARE(out.size(), 2);
    const qint64 growth = out[0].toLongLong();
    QCOMPARE(out[1], readable ? QByteArray("read") : QByteArray("refused"));
    // The limit is 256 MB; growth >> 20 turns bytes into whole MB for the message.
    QVERIFY2(growth < 256LL * 1024 * 1024, qPrintable(QStringLiteral("peak growth %1 MB").arg(growth >> 20)));
}

QTEST_GUILESS_MAIN(TestPhotoBombs)
#include "tst_photobombs.moc"
