/*
 * Tests how ModelSettings reads stored texts strictly, writes every assignment but signals only
 * real changes, applies the appearance through a static handler, and judges localReady from
 * address and model. They also cover keeping the API key in a secret store instead of the INI
 * file, and moving a plain key found in the file into the keyring only once the keyring accepts
 * it. init() gives each test a fresh temporary INI file and MemorySecretStore. make() builds a
 * ModelSettings over both, so two make() calls stand for two program starts sharing file and
 * keyring. writeRaw and onDisk open their own QSettings on the file to plant or inspect values
 * behind the object's back.
 */
#include "logcapture.h"
#include "memorysecretstore.h"
#include "model/modelsettings.h"

#include <QFile>
#include <QMetaProperty>
#include <QSettings>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

class TestModelSettings : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    // Test mode keeps QStandardPaths away from the user's real locations while these tests run.
    void initTestCase() { QStandardPaths::setTestModeEnabled(true); }
    void init();
    void cleanup();

    void emptyDefaultsGiveTheDefaults();
    void storedTextsReadStrictly_data();
    void storedTextsReadStrictly();
    void equalValueWritesTheKeyButDoesNotNotify_data();
    void equalValueWritesTheKeyButDoesNotNotify();
    void appearanceIsAppliedOnEveryAssignment();
    void apiKeyLivesInTheSecretStoreNeverInTheFile();
    void plainKeyLeavesTheFileOnlyOnceTheKeyringHoldsIt_data();
    void plainKeyLeavesTheFileOnlyOnceTheKeyringHoldsIt();
    void newKeyReplacesAPlainKeyWaitingForTheKeyring();
    void emptyPlainKeyDoesNotWipeTheStoredKey();
    void withoutKeyringTheKeyLastsForTheSession();
    void keyAssignedWhileTheKeyringIsAskedWins();
    void localReadyNeedsAddressAndModel_data();
    void localReadyNeedsAddressAndModel();

private:
    // Each call builds a new object over the same file and store, which is how the tests stand for
    // a restart.
    std::unique_ptr<ModelSettings> make();
    void writeRaw(const QString &key, const QString &value);
    // Returns "(absent)" for a missing key, so a test can tell a removed entry from one stored as
    // empty text.
    QString onDisk(const QString &key);
    QByteArray fileBytes();

    // Owns the temporary directory; resetting it deletes the INI file with it.
    std::unique_ptr<QTemporaryDir> m_dir;
    QString m_file;
    // Shared, so the store outlives each ModelSettings and a later make() sees the secrets an
    // earlier object wrote.
    std::shared_ptr<MemorySecretStore> m_secrets;
};

namespace {
// The value of a property as the text it is stored by.
QString reading(const ModelSettings &s, const char *property)
{
    // Enums go through their rawValue text and bools become "true"/"false", so tables can compare
    // against the exact text kept in the file.
    const QVariant v = s.property(property);
    if (v.metaType() == QMetaType::fromType<StylistBackend>())
        return stylistbackend::rawValue(v.value<StylistBackend>());
    if (v.metaType() == QMetaType::fromType<AppAppearance>())
        return appappearance::rawValue(v.value<AppAppearance>());
    if (v.metaType() == QMetaType::fromType<bool>())
        return v.toBool() ? QStringLiteral("true") : QStringLiteral("false");
    return v.toString();
}

// An unknown name gives index -1 and so an invalid QMetaProperty, whose write then fails the
// QVERIFY in the caller.
QMetaProperty metaProperty(const char *name)
{
    const QMetaObject &mo = ModelSettings::staticMetaObject;
    return mo.property(mo.indexOfProperty(name));
}
} // namespace

void TestModelSettings::init()
{
    // init runs before every data row as well, so no row sees a file left by the one before.
    m_dir = std::make_unique<QTemporaryDir>();
    QVERIFY(m_dir->isValid());
    m_file = m_dir->filePath(QStringLiteral("Threadwell.conf"));
    m_secrets = std::make_shared<MemorySecretStore>();
}

void TestModelSettings::cleanup()
{
    // The handler is static and outlives the object; a lambda capturing a test's local list must
    // not be called after that test returns.
    ModelSettings::setAppearanceHandler(nullptr);
    m_dir.reset();
}

std::unique_ptr<ModelSettings> TestModelSettings::make()
{
    return std::make_unique<ModelSettings>(std::make_unique<QSettings>(m_file, QSettings::IniFormat),
                                           m_secrets);
}

void TestModelSettings::writeRaw(const QString &key, const QString &value)
{
    // QSettings writes its changes when it is destroyed at the end of this scope, so the file is
    // complete before make() reads it.
    QSettings s(m_file, QSettings::IniFormat);
    s.setValue(key, value);
}

QString TestModelSettings::onDisk(const QString &key)
{
    QSettings s(m_file, QSettings::IniFormat);
    return s.contains(key) ? s.value(key).toString() : QStringLiteral("(absent)");
}

QByteArray TestModelSettings::fileBytes()
{
    QFile f(m_file);
    // A missing file reads as empty bytes; the API-key test checks the file is non-empty first, so
    // its "does not contain" checks have something to search.
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

void TestModelSettings::emptyDefaultsGiveTheDefaults()
{
    auto s = make();
    QCOMPARE(s->backend(), StylistBackend::Local);
    QCOMPARE(s->baseURL(), QString());
    QCOMPARE(s->apiKey(), QString());
    QCOMPARE(s->model(), QString());
    QCOMPARE(s->internetAccess(), true);
    QCOMPARE(s->appearance(), AppAppearance::System);
    QCOMPARE(s->chatPrompt(), QString());
    QVERIFY(!s->localReady());
    // The key load finishes asynchronously even with an empty store, hence the retrying check.
    QTRY_VERIFY(s->isApiKeyLoaded());
    QVERIFY(!s->apiKeySessionOnly());
    QVERIFY(!QFile::exists(m_file)); // reading writes nothing back
}

// Matching is case-sensitive for backend and appearance: "apple" gives apple but "Apple" falls
// back to local, and "Dark" to system. readLinks turns off only for the word false in any case;
// "0" or "off" leave it true. Address and model are kept verbatim, spaces and digits included.
void TestModelSettings::storedTextsReadStrictly_data()
{
    QTest::addColumn<QString>("key");
    QTest::addColumn<QString>("stored");
    QTest::addColumn<QByteArray>("property");
    QTest::addColumn<QString>("expected");
    QTest::newRow("backend local") << "tw.backend"
                                   << "local" << QByteArray("backend") << "local";
    QTest::newRow("backend apple honoured") << "tw.backend"
                                            << "apple" << QByteArray("backend") << "apple";
    QTest::newRow("backend Apple") << "tw.backend"
                                   << "Apple" << QByteArray("backend") << "local";
    QTest::newRow("backend Local") << "tw.backend"
                                   << "Local" << QByteArray("backend") << "local";
    QTest::newRow("backend other") << "tw.backend"
                                   << "openai" << QByteArray("backend") << "local";
    QTest::newRow("appearance dark") << "tw.appearance"
                                     << "dark" << QByteArray("appearance") << "dark";
    QTest::newRow("appearance light") << "tw.appearance"
                                      << "light" << QByteArray("appearance") << "light";
    QTest::newRow("appearance Dark") << "tw.appearance"
                                     << "Dark" << QByteArray("appearance") << "system";
    QTest::newRow("appearance empty") << "tw.appearance"
                                      << "" << QByteArray("appearance") << "system";
    QTest::newRow("readLinks false") << "tw.chat.readLinks"
                                     << "false" << QByteArray("internetAccess") << "false";
    QTest::newRow("readLinks FALSE") << "tw.chat.readLinks"
                                     << "FALSE" << QByteArray("internetAccess") << "false";
    QTest::newRow("readLinks True") << "tw.chat.readLinks"
                                    << "True" << QByteArray("internetAccess") << "true";
    QTest::newRow("readLinks 0") << "tw.chat.readLinks"
                                 << "0" << QByteArray("internetAccess") << "true";
    QTest::newRow("readLinks text") << "tw.chat.readLinks"
                                    << "off" << QByteArray("internetAccess") << "true";
    QTest::newRow("address") << "tw.local.baseURL"
                             << " http://x/ " << QByteArray("baseURL") << " http://x/ ";
    QTest::newRow("model number") << "tw.local.model"
                                  << "42" << QByteArray("model") << "42";
    QTest::newRow("prompt") << "tw.chat.prompt"
                            << "Be brief.\nNo emoji." << QByteArray("chatPrompt") << "Be brief.\nNo emoji.";
}

void TestModelSettings::storedTextsReadStrictly()
{
    QFETCH(QString, key);
    QFETCH(QString, stored);
    QFETCH(QByteArray, property);
    QFETCH(QString, expected);
    // Planted before make(), so the constructor is what reads it.
    writeRaw(key, stored);
    auto s = make();
    QCOMPARE(reading(*s, property.constData()), expected);
}

// Each row gives the property's default as "same" and a different value as "other".
void TestModelSettings::equalValueWritesTheKeyButDoesNotNotify_data()
{
    QTest::addColumn<QByteArray>("property");
    QTest::addColumn<QString>("key");
    QTest::addColumn<QVariant>("same");
    QTest::addColumn<QVariant>("other");
    QTest::newRow("backend") << QByteArray("backend") << "tw.backend"
                             << QVariant::fromValue(StylistBackend::Local)
                             << QVariant::fromValue(StylistBackend::Apple);
    QTest::newRow("address") << QByteArray("baseURL") << "tw.local.baseURL" << QVariant(QString())
                             << QVariant(QStringLiteral("http://127.0.0.1:8080/v1"));
    QTest::newRow("model") << QByteArray("model") << "tw.local.model" << QVariant(QString())
                           << QVariant(QStringLiteral("qwen"));
    QTest::newRow("internet") << QByteArray("internetAccess") << "tw.chat.readLinks" << QVariant(true)
                              << QVariant(false);
    QTest::newRow("appearance") << QByteArray("appearance") << "tw.appearance"
                                << QVariant::fromValue(AppAppearance::System)
                                << QVariant::fromValue(AppAppearance::Dark);
    QTest::newRow("prompt") << QByteArray("chatPrompt") << "tw.chat.prompt" << QVariant(QString())
                            << QVariant(QStringLiteral("Say less."));
}

void TestModelSettings::equalValueWritesTheKeyButDoesNotNotify()
{
    QFETCH(QByteArray, property);
    QFETCH(QString, key);
    QFETCH(QVariant, same);
    QFETCH(QVariant, other);
    auto s = make();
    const QMetaProperty p = metaProperty(property.constData());
    // The spy goes through the meta-object, so this one body checks every property's own notify
    // signal.
    QSignalSpy spy(s.get(), p.notifySignal());
    const QString before = reading(*s, property.constData());

    // Writing the default emits nothing, yet the key now exists on disk with the default's text,
    // e.g. "local" for backend.
    QVERIFY(p.write(s.get(), same));
    QCOMPARE(spy.count(), 0);
    QCOMPARE(onDisk(key), before); // written although unchanged

    QVERIFY(p.write(s.get(), other));
    // Exactly one signal for the real change, and the new text both reaches the file and survives
    // a fresh make().
    QCOMPARE(spy.count(), 1);
    const QString after = reading(*s, property.constData());
    QVERIFY(after != before);
    QCOMPARE(onDisk(key), after);
    QCOMPARE(reading(*make(), property.constData()), after); // survives a restart
}

void TestModelSettings::appearanceIsAppliedOnEveryAssignment()
{
    QList<AppAppearance> applied;
    // The handler records each call, so the list shows every time an appearance was applied.
    ModelSettings::setAppearanceHandler([&](AppAppearance a) { applied.append(a); });
    writeRaw(QStringLiteral("tw.appearance"), QStringLiteral("dark"));
    auto s = make();
    QVERIFY(applied.isEmpty()); // reading the settings applies nothing
    s->applyAppearance();       // what the window does when it is shown
    QCOMPARE(applied, QList<AppAppearance>{AppAppearance::Dark});

    QSignalSpy changed(s.get(), &ModelSettings::appearanceChanged);
    // Dark is already current: the handler still runs, but appearanceChanged does not fire. Only
    // the switch to System fires, giving the count of 1 below.
    s->setAppearance(AppAppearance::Dark);
    s->setAppearance(AppAppearance::System);
    QCOMPARE(applied,
             (QList<AppAppearance>{AppAppearance::Dark, AppAppearance::Dark, AppAppearance::System}));
    QCOMPARE(changed.count(), 1);
    QCOMPARE(onDisk(QStringLiteral("tw.appearance")), QStringLiteral("system"));

    ModelSettings::setAppearanceHandler(nullptr);
    // Runs with the handler cleared, so the list keeps its 3 entries.
    s->applyAppearance(); // no application: nothing happens
    QCOMPARE(applied.size(), 3);
}

void TestModelSettings::apiKeyLivesInTheSecretStoreNeverInTheFile()
{
    const QString secret = QStringLiteral("sk-test-7f3a9c");
    {
        auto s = make();
        QSignalSpy changed(s.get(), &ModelSettings::apiKeyChanged);
        s->setApiKey(secret);
        // Forces a write to the INI file, so the checks below inspect a real file rather than a
        // missing one.
        s->setModel(QStringLiteral("llama3")); // something else is written to the file
        QCOMPARE(s->apiKey(), secret);
        QCOMPARE(changed.count(), 1);
        // The store write happens asynchronously, so the check retries until the value arrives.
        QTRY_COMPARE(m_secrets->value(QStringLiteral("tw.local.apiKey")), secret);
    }
    QVERIFY(!fileBytes().isEmpty());
    QVERIFY(!fileBytes().contains(secret.toUtf8()));
    QVERIFY(!fileBytes().contains("apiKey"));

    // The next run reads it back from the secret store.
    auto s = make();
    QSignalSpy changed(s.get(), &ModelSettings::apiKeyChanged);
    QSignalSpy loaded(s.get(), &ModelSettings::apiKeyLoaded);
    // A fresh object has not loaded yet; when the asynchronous load answers, apiKeyChanged and
    // apiKeyLoaded each fire once.
    QVERIFY(!s->isApiKeyLoaded());
    QTRY_COMPARE(s->apiKey(), secret);
    QCOMPARE(changed.count(), 1);
    QCOMPARE(loaded.count(), 1);

    // Clearing the key leaves nothing in the keyring.
    s->setApiKey(QString());
    // Clearing the key removes the keyring entry instead of storing an empty value.
    QTRY_VERIFY(!m_secrets->contains(QStringLiteral("tw.local.apiKey")));
}

void TestModelSettings::plainKeyLeavesTheFileOnlyOnceTheKeyringHoldsIt_data()
{
    QTest::addColumn<bool>("keyring");
    QTest::newRow("keyring stores it") << true;
    QTest::newRow("no keyring answers") << false;
}

void TestModelSettings::plainKeyLeavesTheFileOnlyOnceTheKeyringHoldsIt()
{
    QFETCH(bool, keyring);
    // The row decides whether the memory keyring accepts writes.
    m_secrets->setAvailable(keyring);
    writeRaw(QStringLiteral("tw.local.apiKey"), QStringLiteral("sk-plain-123"));
    writeRaw(QStringLiteral("tw.local.model"), QStringLiteral("mistral"));
    LogCapture log;
    auto s = make();
    // A plain key in the file is usable and counts as loaded at once, without waiting for the
    // keyring.
    QCOMPARE(s->apiKey(), QStringLiteral("sk-plain-123"));
    QVERIFY(s->isApiKeyLoaded());
    // Nothing leaves the file before the keyring has answered.
    QCOMPARE(onDisk(QStringLiteral("tw.local.apiKey")), QStringLiteral("sk-plain-123"));
    // Two event-loop passes give the asynchronous keyring write and its reply a chance to be
    // handled.
    QCoreApplication::processEvents();
    QCoreApplication::processEvents();

    // The migration touches only the key entry; other settings stay in the file.
    QCOMPARE(onDisk(QStringLiteral("tw.local.model")), QStringLiteral("mistral"));
    QCOMPARE(s->apiKey(), QStringLiteral("sk-plain-123"));
    QVERIFY(!s->apiKeySessionOnly());
    if (keyring) {
        QCOMPARE(m_secrets->value(QStringLiteral("tw.local.apiKey")), QStringLiteral("sk-plain-123"));
        QVERIFY(!fileBytes().contains("sk-plain-123"));
        QVERIFY(log.lines().isEmpty());
    } else {
        QCOMPARE(onDisk(QStringLiteral("tw.local.apiKey")), QStringLiteral("sk-plain-123"));
        // A refused move logs exactly one line, and that line must not carry any part of the key.
        QCOMPARE(log.lines().size(), 1);
        QVERIFY(!log.messages().join(u' ').contains(QLatin1String("sk-plain")));
        // The next start still has the key.
        s.reset();
        auto again = make();
        QCOMPARE(again->apiKey(), QStringLiteral("sk-plain-123"));
    }
}

void TestModelSettings::newKeyReplacesAPlainKeyWaitingForTheKeyring()
{
    m_secrets->setAvailable(false);
    writeRaw(QStringLiteral("tw.local.apiKey"), QStringLiteral("sk-old-plain"));
    auto s = make();
    QCoreApplication::processEvents();
    // A typed key replaces the plain one still waiting for the keyring. The old entry leaves the
    // file and the new key is never written there, so it is session-only.
    s->setApiKey(QStringLiteral("sk-typed"));
    QCoreApplication::processEvents();
    // The old key must not come back at the next start; the new one lasts
    // for this session, as every key does without a keyring.
    QCOMPARE(onDisk(QStringLiteral("tw.local.apiKey")), QStringLiteral("(absent)"));
    QVERIFY(!fileBytes().contains("sk-typed"));
    QVERIFY(s->apiKeySessionOnly());
}

void TestModelSettings::emptyPlainKeyDoesNotWipeTheStoredKey()
{
    m_secrets->put(QStringLiteral("tw.local.apiKey"), QStringLiteral("sk-kept"));
    // An empty plain entry must not overwrite the keyring's value; the load keeps "sk-kept" and
    // the entry disappears from the file.
    writeRaw(QStringLiteral("tw.local.apiKey"), QString());
    auto s = make();
    QTRY_VERIFY(s->isApiKeyLoaded());
    QCOMPARE(s->apiKey(), QStringLiteral("sk-kept"));
    QCOMPARE(m_secrets->value(QStringLiteral("tw.local.apiKey")), QStringLiteral("sk-kept"));
    QVERIFY(!fileBytes().contains("tw.local.apiKey") && !fileBytes().contains("apiKey"));
}

void TestModelSettings::withoutKeyringTheKeyLastsForTheSession()
{
    m_secrets->setAvailable(false);
    auto s = make();
    // Counts only changes of the flag: it goes to true once when the load finds no keyring, and
    // the unstorable assignment after it leaves it true.
    QSignalSpy sessionOnly(s.get(), &ModelSettings::apiKeySessionOnlyChanged);
    QTRY_VERIFY(s->isApiKeyLoaded());
    QVERIFY(s->apiKeySessionOnly());
    s->setApiKey(QStringLiteral("sk-session"));
    QCoreApplication::processEvents();
    QCOMPARE(s->apiKey(), QStringLiteral("sk-session"));
    QVERIFY(s->apiKeySessionOnly());
    QCOMPARE(sessionOnly.count(), 1);
    QVERIFY(!fileBytes().contains("sk-session"));

    // A keyring that answers again clears the flag at the next assignment.
    m_secrets->setAvailable(true);
    // Assigning again, even the same text, retries the keyring; now it accepts, so the flag drops.
    s->setApiKey(QStringLiteral("sk-session"));
    QTRY_VERIFY(!s->apiKeySessionOnly());
    QCOMPARE(m_secrets->value(QStringLiteral("tw.local.apiKey")), QStringLiteral("sk-session"));
}

void TestModelSettings::keyAssignedWhileTheKeyringIsAskedWins()
{
    m_secrets->put(QStringLiteral("tw.local.apiKey"), QStringLiteral("sk-old"));
    auto s = make();
    // Assigned before the load answers; the stored "sk-old" must not overwrite it, and the keyring
    // ends up holding the new key.
    s->setApiKey(QStringLiteral("sk-new")); // before the read has answered
    QTRY_VERIFY(s->isApiKeyLoaded());
    QCOMPARE(s->apiKey(), QStringLiteral("sk-new"));
    QCOMPARE(m_secrets->value(QStringLiteral("tw.local.apiKey")), QStringLiteral("sk-new"));
}

// Both values are trimmed. The address needs an http or https scheme in any case, a host, and no
// inner space; trailing slashes are allowed. "localhost:11434" parses with "localhost" as its
// scheme, so it fails. The model must be non-blank after trimming.
void TestModelSettings::localReadyNeedsAddressAndModel_data()
{
    QTest::addColumn<QString>("address");
    QTest::addColumn<QString>("model");
    QTest::addColumn<bool>("ready");
    QTest::newRow("usable") << "http://127.0.0.1:11434/v1"
                            << "llama3" << true;
    QTest::newRow("padded, trailing slashes") << "  https://box.local/v1// "
                                              << "\tqwen " << true;
    QTest::newRow("scheme in capitals") << "HTTP://Host:8080"
                                        << "m" << true;
    QTest::newRow("model only spaces") << "http://127.0.0.1:11434/v1"
                                       << " \t " << false;
    QTest::newRow("model empty") << "http://127.0.0.1:11434/v1"
                                 << "" << false;
    QTest::newRow("address empty") << ""
                                   << "llama3" << false;
    QTest::newRow("no scheme") << "127.0.0.1:11434/v1"
                               << "llama3" << false;
    QTest::newRow("host as scheme") << "localhost:11434"
                                    << "llama3" << false;
    QTest::newRow("other scheme") << "ftp://127.0.0.1/v1"
                                  << "llama3" << false;
    QTest::newRow("file") << "file:///tmp/model"
                          << "llama3" << false;
    QTest::newRow("no host") << "http://"
                             << "llama3" << false;
    QTest::newRow("space inside") << "http://my host/v1"
                                  << "llama3" << false;
}

void TestModelSettings::localReadyNeedsAddressAndModel()
{
    QFETCH(QString, address);
    QFETCH(QString, model);
    QFETCH(bool, ready);
    auto s = make();
    s->setBaseURL(address);
    s->setModel(model);
    QCOMPARE(s->localReady(), ready);
}

QTEST_GUILESS_MAIN(TestModelSettings)
#include "tst_modelsettings.moc"
