// Where the photo chooser opens: the user's Pictures folder, or home when
// there is none, never the folder the process happened to start in.
#include "views/shared/photochooser.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <memory>

class TestPhotoChooser : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void cleanupTestCase();

    void opensInPicturesElseHome_data();
    void opensInPicturesElseHome();

private:
    QTemporaryDir m_dir;
    QByteArray m_home;
    QByteArray m_configHome;
    QString m_workingFolder;
};

void TestPhotoChooser::initTestCase()
{
    QVERIFY(m_dir.isValid());
    m_home = qgetenv("HOME");
    m_configHome = qgetenv("XDG_CONFIG_HOME");
    m_workingFolder = QDir::currentPath();
    // The process runs in a folder of its own, neither home nor Pictures,
    // as an app started from a launcher or a terminal does.
    QVERIFY(QDir(m_dir.path()).mkpath(QStringLiteral("started-here")));
    QVERIFY(QDir::setCurrent(m_dir.filePath(QStringLiteral("started-here"))));
}

void TestPhotoChooser::cleanupTestCase()
{
    QDir::setCurrent(m_workingFolder);
    qputenv("HOME", m_home);
    if (m_configHome.isNull())
        qunsetenv("XDG_CONFIG_HOME");
    else
        qputenv("XDG_CONFIG_HOME", m_configHome);
}

void TestPhotoChooser::opensInPicturesElseHome_data()
{
    // The XDG pictures folder as the user's folders file names it (empty:
    // the file names none, so ~/Pictures), whether it exists, and where the
    // chooser opens, relative to the home folder ("" is home itself).
    QTest::addColumn<QString>("named");
    QTest::addColumn<bool>("exists");
    QTest::addColumn<QString>("opensIn");
    QTest::newRow("named folder that exists") << "$HOME/Photos here" << true << "Photos here";
    QTest::newRow("named folder that is gone") << "$HOME/Photos here" << false << "";
    QTest::newRow("~/Pictures that exists") << "" << true << "Pictures";
    QTest::newRow("no ~/Pictures") << "" << false << "";
    QTest::newRow("pictures set to home") << "$HOME/" << true << "";
}

void TestPhotoChooser::opensInPicturesElseHome()
{
    QFETCH(QString, named);
    QFETCH(bool, exists);
    QFETCH(QString, opensIn);
    static int run = 0;
    const QString home = m_dir.filePath(QStringLiteral("home%1").arg(++run));
    const QString config = home + QStringLiteral("/.config");
    QVERIFY(QDir().mkpath(config));
    qputenv("HOME", QFile::encodeName(home));
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(config));
    if (!named.isEmpty()) {
        QFile dirs(config + QStringLiteral("/user-dirs.dirs"));
        QVERIFY(dirs.open(QIODevice::WriteOnly));
        dirs.write("XDG_PICTURES_DIR=\"" + named.toUtf8() + "\"\n");
    }
    const QString pictures = QStandardPaths::writableLocation(QStandardPaths::PicturesLocation);
    QVERIFY2(pictures.startsWith(home), qPrintable(pictures));
    if (exists)
        QVERIFY(QDir().mkpath(pictures));
    const QString expected = QDir(home).filePath(opensIn);

    QCOMPARE(QDir(photochooser::startFolder()), QDir(expected));
    std::unique_ptr<QFileDialog> dialog(photochooser::make(nullptr, QStringLiteral("Choose a photo"), false));
    QCOMPARE(dialog->directory(), QDir(expected));
    QCOMPARE(QDir(photochooser::startFolder(pictures, home)), QDir(expected));
}

QTEST_MAIN(TestPhotoChooser)
#include "tst_photochooser.moc"
