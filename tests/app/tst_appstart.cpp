// Starts the real application binary with an empty home folder.
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QLockFile>
#include <QProcess>
#include <QScopeGuard>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QTest>

// Each test launches the built application as a separate process against its own throwaway home,
// then judges the run by its exit code, its standard error and what it left on disk.
class TestAppStart : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void init();
    void freshStartCreatesTheStore();
    void unreadableStoreEndsTheStartWithoutAWindow();
    void secondStartBringsTheFirstForwardAndEnds();
    void secondStartThatCannotReachTheFirstEndsWithASentence();

private:
    // Runs threadwell; quitAtOnce asks it to quit as soon as its event loop runs.
    bool run(bool quitAtOnce, int *exitCode, QByteArray *stderrText);
    QString binary() const;
    QProcessEnvironment environment(bool quitAtOnce) const;
    QString storePath() const { return m_home->filePath(QStringLiteral("data/Threadwell/Threadwell.store")); }

    // A new temporary directory for every test, so no store, lock or settings carry over from one
    // test to the next.
    std::unique_ptr<QTemporaryDir> m_home;
};

void TestAppStart::init()
{
    // Replacing the pointer destroys the previous QTemporaryDir, which removes that directory and
    // its contents.
    m_home = std::make_unique<QTemporaryDir>();
    QVERIFY(m_home->isValid());
}

QString TestAppStart::binary() const
{
    // The tests live in build/tests, the application in build.
    return QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("../threadwell"));
}

QProcessEnvironment TestAppStart::environment(bool quitAtOnce) const
{
    // The system environment is copied so the binary still finds its libraries, while the XDG
    // folders below send every file it writes into the temporary home.
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("HOME"), m_home->path());
    env.insert(QStringLiteral("XDG_DATA_HOME"), m_home->filePath(QStringLiteral("data")));
    env.insert(QStringLiteral("XDG_CONFIG_HOME"), m_home->filePath(QStringLiteral("config")));
    env.insert(QStringLiteral("XDG_CACHE_HOME"), m_home->filePath(QStringLiteral("cache")));
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    // Turns on the info messages that tests search for in standard error, such as "another start
    // asked for the window".
    env.insert(QStringLiteral("QT_LOGGING_RULES"), QStringLiteral("threadwell.app.info=true"));
    // Keep away from the user's real keyring.
    env.insert(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"), QStringLiteral("unix:path=/nonexistent/bus"));
    env.remove(QStringLiteral("DISPLAY"));
    // Removing the variable matters too: a value inherited from the shell running the tests would
    // otherwise make every start quit early.
    if (quitAtOnce)
        env.insert(QStringLiteral("THREADWELL_QUIT_AFTER_START"), QStringLiteral("1"));
    else
        env.remove(QStringLiteral("THREADWELL_QUIT_AFTER_START"));
    return env;
}

bool TestAppStart::run(bool quitAtOnce, int *exitCode, QByteArray *stderrText)
{
    if (!QFile::exists(binary())) {
        qWarning() << "no application binary at" << binary();
        return false;
    }
    QProcess p;
    p.setProcessEnvironment(environment(quitAtOnce));
    p.start(binary(), {});
    // Twenty seconds; a process still running is killed and waited for, so it is reaped before the
    // QProcess goes out of scope.
    if (!p.waitForFinished(20000)) {
        p.kill();
        p.waitForFinished();
        qWarning() << "threadwell did not end";
        return false;
    }
    *exitCode = p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
    *stderrText = p.readAllStandardError();
    return true;
}

void TestAppStart::freshStartCreatesTheStore()
{
    int exitCode = -1;
    QByteArray err;
    QVERIFY(run(true, &exitCode, &err));
    QVERIFY2(exitCode == 0, err.constData());
    QVERIFY(QFile::exists(storePath()));
    {
        // A named connection, opened inside a block so the database and query handles are gone
        // before removeDatabase runs; otherwise Qt reports the connection as still in use.
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("check"));
        db.setDatabaseName(storePath());
        QVERIFY(db.open());
        QSqlQuery q(db);
        QVERIFY(q.exec(QStringLiteral("SELECT value FROM Meta WHERE key = 'schemaVersion'")) && q.next());
        QCOMPARE(q.value(0).toString(), QStringLiteral("1.0.0"));
        // count(*) only proves each table exists; an empty store is expected.
        for (const char *table : {"Garment", "CustomLens", "LensRun", "ChatMessage"})
            QVERIFY2(q.exec(QStringLiteral("SELECT count(*) FROM %1").arg(QLatin1String(table))), table);
    }
    QSqlDatabase::removeDatabase(QStringLiteral("check"));

    // A second start opens the same store.
    QVERIFY(run(true, &exitCode, &err));
    QVERIFY2(exitCode == 0, err.constData());
}

void TestAppStart::unreadableStoreEndsTheStartWithoutAWindow()
{
    QVERIFY(QDir().mkpath(QFileInfo(storePath()).absolutePath()));
    QFile garbage(storePath());
    QVERIFY(garbage.open(QIODevice::WriteOnly));
    // 8192 copies of one byte, which is not a database file, so opening it must fail.
    garbage.write(QByteArray(8192, '\x5a'));
    garbage.close();

    // Not asked to quit: only a start that never opens its window can end.
    int exitCode = 0;
    QByteArray err;
    // If the application wrongly opened its window it would never end, run() would time out and
    // the test fails there.
    QVERIFY(run(false, &exitCode, &err));
    QVERIFY(exitCode != 0);
    QVERIFY2(err.contains("Couldn't open the local closet store: file is not a database"), err.constData());
}

void TestAppStart::secondStartBringsTheFirstForwardAndEnds()
{
    QProcess first;
    first.setProcessEnvironment(environment(false));
    first.start(binary(), {});
    QVERIFY(first.waitForStarted());
    // The guard kills the first copy on every way out, including a failed QVERIFY that returns
    // early.
    const auto stop = qScopeGuard([&] {
        first.kill();
        first.waitForFinished();
    });
    // Running once its store is open.
    QVERIFY(QTest::qWaitFor([&] { return QFile::exists(storePath()); }, 20000));

    // Not asked to quit: a second copy that opened the store would run on.
    int exitCode = -1;
    QByteArray err;
    QVERIFY(run(false, &exitCode, &err));
    QVERIFY2(exitCode == 0, err.constData());
    QCOMPARE(first.state(), QProcess::Running);
    QByteArray firstErr;
    QVERIFY(QTest::qWaitFor(
        [&] {
            // Each read drains the buffer, so the output is gathered until the line appears.
            firstErr += first.readAllStandardError();
            return firstErr.contains("another start asked for the window");
        },
        10000));
}

void TestAppStart::secondStartThatCannotReachTheFirstEndsWithASentence()
{
    // A live process (this test) holds the folder's lock but answers nothing.
    QVERIFY(QDir().mkpath(QFileInfo(storePath()).absolutePath()));
    // The lock sits beside the store, and this still-running test holds it, so the application
    // cannot treat it as stale.
    QLockFile lock(QFileInfo(storePath()).absoluteDir().filePath(QStringLiteral("Threadwell.lock")));
    QVERIFY(lock.tryLock(0));

    int exitCode = 0;
    QByteArray err;
    QVERIFY(run(false, &exitCode, &err));
    QVERIFY(exitCode != 0);
    QVERIFY2(err.contains("Threadwell is already running with this data folder"), err.constData());
    // A refused start must not create the store.
    QVERIFY(!QFile::exists(storePath()));
}

QTEST_GUILESS_MAIN(TestAppStart)
#include "tst_appstart.moc"
