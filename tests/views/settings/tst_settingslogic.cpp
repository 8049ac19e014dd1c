/*
 * Tests the settings page's rules that need no widget. These are the status indicator for each
 * model state and testing flag, the fixed address presets and the exact-match test for the current
 * one, the vision note text for each support value, and the ConnectionTest guard that lets only
 * one check run at a time. LocalStylist builds settings in a temporary folder and a StylistService
 * pointed at a scripted server. The two ConnectionTest cases count /models requests and signals to
 * show how many checks really ran.
 */
#include "memorysecretstore.h"
#include "model/modelsettings.h"
#include "scriptedmodelserver.h"
#include "scriptedondeviceengine.h"
#include "stylist/stylistservice.h"
#include "views/settings/connectiontest.h"
#include "views/settings/settingstexts.h"

#include <QSettings>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

// Registering Indicator lets it serve as a QTest data column and a QFETCH type.
Q_DECLARE_METATYPE(settingspage::Indicator)

namespace {

// A stylist set to the local model "qwen" at `baseURL`, with its settings in
// a temporary folder.
struct LocalStylist
{
    // Members are built in declaration order and destroyed in reverse. The folder therefore exists
    // before the settings file inside it and is removed only after it.
    QTemporaryDir dir;
    // Settings read and write an INI file in the temporary folder, with secrets going to a
    // MemorySecretStore.
    ModelSettings settings{
        std::make_unique<QSettings>(dir.filePath(QStringLiteral("t.conf")), QSettings::IniFormat),
        std::make_shared<MemorySecretStore>()};
    // Held by pointer so it can be built in the constructor after the backend is set, and
    // destroyed before settings and dir.
    std::unique_ptr<StylistService> stylist;

    explicit LocalStylist(const QString &baseURL)
    {
        // The backend is set before the service is made.
        settings.setBackend(StylistBackend::Local);
        // Made before the address is set: no start-up check of its own.
        stylist = std::make_unique<StylistService>(settings, std::make_shared<ScriptedOnDeviceEngine>());
        settings.setBaseURL(baseURL);
        settings.setModel(QStringLiteral("qwen"));
    }
};

} // namespace

// The settings page's decisions that need no widget: the status indicator,
// the address presets, the vision note, and the one-at-a-time connection test.
class TestSettingsLogic : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();

    void indicatorFollowsStateAndTesting_data();
    void indicatorFollowsStateAndTesting();
    void presetsAreLoopbackAddressesWithV1();
    void presetIsCurrentOnlyForTheExactAddress_data();
    void presetIsCurrentOnlyForTheExactAddress();
    void visionNoteFollowsSupport_data();
    void visionNoteFollowsSupport();
    void connectionTestRunsOneCheckAtATime();
    void connectionTestOutlivedByItsCheck();
};

void TestSettingsLogic::initTestCase()
{
    // Test mode points QStandardPaths at test locations, so no user files are read or written.
    QStandardPaths::setTestModeEnabled(true);
}

void TestSettingsLogic::indicatorFollowsStateAndTesting_data()
{
    using I = settingspage::Indicator;
    QTest::addColumn<ModelState>("state");
    QTest::addColumn<bool>("testing");
    QTest::addColumn<I>("expected");
    QTest::newRow("checking") << ModelState::localChecking() << false << I::Progress;
    QTest::newRow("testing, ready") << ModelState::localReady("qwen") << true << I::Progress;
    QTest::newRow("testing, offline") << ModelState::localOffline("down") << true << I::Progress;
    QTest::newRow("on-device ready") << ModelState::available() << false << I::Ready;
    QTest::newRow("local ready") << ModelState::localReady("qwen") << false << I::Ready;
    QTest::newRow("unknown") << ModelState() << false << I::Attention;
    QTest::newRow("offline") << ModelState::localOffline("down") << false << I::Attention;
    QTest::newRow("not eligible") << ModelState::notEligible() << false << I::Attention;
    QTest::newRow("intelligence off") << ModelState::intelligenceOff() << false << I::Attention;
    QTest::newRow("not ready") << ModelState::notReady() << false << I::Attention;
    QTest::newRow("unconfigured") << ModelState::localUnconfigured() << false << I::Attention;
}

void TestSettingsLogic::indicatorFollowsStateAndTesting()
{
    QFETCH(ModelState, state);
    QFETCH(bool, testing);
    QFETCH(settingspage::Indicator, expected);
    QCOMPARE(settingspage::indicator(state, testing), expected);
}

void TestSettingsLogic::presetsAreLoopbackAddressesWithV1()
{
    const auto &presets = settingspage::addressPresets();
    QStringList labels, addresses;
    for (const auto &p : presets) {
        labels << p.label;
        addresses << p.address;
    }
    // Labels and addresses come back in a fixed order, and the indices in
    // presetIsCurrentOnlyForTheExactAddress_data refer to that order.
    QCOMPARE(labels, (QStringList{"LM Studio", "Ollama", "llama.cpp", "vLLM / MLX server", "Ripple"}));
    QCOMPARE(addresses,
             (QStringList{"http://localhost:1234/v1", "http://localhost:11434/v1", "http://localhost:8080/v1",
                          "http://localhost:8000/v1", "http://127.0.0.1:8000/v1"}));
    // The placeholder is the first preset's address.
    QCOMPARE(settingspage::addressPlaceholder(), QStringLiteral("http://localhost:1234/v1"));
    QVERIFY(settingspage::addressHelpText().contains(QStringLiteral("http://\u2060localhost and a port")));
}

void TestSettingsLogic::presetIsCurrentOnlyForTheExactAddress_data()
{
    QTest::addColumn<QString>("baseURL");
    QTest::addColumn<int>("current"); // index of the current preset, -1 for none
    QTest::newRow("exact") << "http://localhost:11434/v1" << 1;
    QTest::newRow("numeric host") << "http://127.0.0.1:8000/v1" << 4;
    QTest::newRow("same port, other host") << "http://localhost:8000/v1" << 3;
    QTest::newRow("trailing slash") << "http://localhost:1234/v1/" << -1;
    QTest::newRow("leading space") << " http://localhost:1234/v1" << -1;
    QTest::newRow("other case") << "http://LOCALHOST:1234/v1" << -1;
    QTest::newRow("empty") << "" << -1;
}

void TestSettingsLogic::presetIsCurrentOnlyForTheExactAddress()
{
    QFETCH(QString, baseURL);
    QFETCH(int, current);
    const auto &presets = settingspage::addressPresets();
    for (int i = 0; i < presets.size(); ++i)
        QCOMPARE(settingspage::isCurrent(presets[i], baseURL), i == current);
}

void TestSettingsLogic::visionNoteFollowsSupport_data()
{
    // No value means the server did not say. True or false is what it reported.
    QTest::addColumn<std::optional<bool>>("support");
    QTest::addColumn<QString>("title");
    QTest::addColumn<QString>("text");
    QTest::newRow("unknown") << std::optional<bool>() << "Photos go to this model"
                             << "If the model can't look at photos, the image classifier on this computer "
                                "reads them instead, and the model only sees the labels and colours.";
    QTest::newRow("yes")
        << std::optional<bool>(true) << "This model can look at photos"
        << "When you add a piece from a photo, the picture goes to this model and it fills in "
           "the name, category, fabric and tags.";
    QTest::newRow("no") << std::optional<bool>(false) << "This model can't look at photos"
                        << "Photos are read by the image classifier on this computer and the model only sees "
                           "the labels and colours.";
}

void TestSettingsLogic::visionNoteFollowsSupport()
{
    QFETCH(std::optional<bool>, support);
    QFETCH(QString, title);
    QFETCH(QString, text);
    const auto note = settingspage::visionNote(support);
    QCOMPARE(note.title, title);
    QCOMPARE(note.text, text);
}

void TestSettingsLogic::connectionTestRunsOneCheckAtATime()
{
    ScriptedModelServer server;
    QVERIFY(server.isListening());
    server.setModels({QStringLiteral("qwen")});
    server.setCapabilities({QStringLiteral("completion")});
    LocalStylist local(server.baseURL());
    StylistService &stylist = *local.stylist;

    ConnectionTest test(&stylist);
    // The spy counts testingChanged, one for starting and one for ending a check.
    QSignalSpy testing(&test, &ConnectionTest::testingChanged);
    // run() returns true only when it starts a check. While one is running, it returns false and
    // starts nothing.
    QVERIFY(test.run());
    QVERIFY(test.isTesting());
    // Return, the refresh button, a preset: all while the first runs.
    QVERIFY(!test.run());
    QVERIFY(!test.run());
    QTRY_VERIFY(!test.isTesting());
    // Two signals: one start and one end. The rejected runs emitted nothing.
    QCOMPARE(testing.count(), 2);
    QCOMPARE(server.requestsTo(QStringLiteral("/models")).size(), 1);
    // The server lists "qwen", the model set in LocalStylist, so the check ends ready.
    QCOMPARE(stylist.state(), ModelState::localReady(QStringLiteral("qwen")));

    // Once it ended, the next one runs.
    QVERIFY(test.run());
    QTRY_VERIFY(!test.isTesting());
    QCOMPARE(server.requestsTo(QStringLiteral("/models")).size(), 2);
}

void TestSettingsLogic::connectionTestOutlivedByItsCheck()
{
    ScriptedModelServer server;
    server.setModels({QStringLiteral("qwen")});
    LocalStylist local(server.baseURL());
    StylistService &stylist = *local.stylist;

    // The test is held in a unique_ptr so it can be destroyed while its check is still running.
    auto test = std::make_unique<ConnectionTest>(&stylist);
    // The spy watches the service, not the test, because the test will be gone before the check
    // settles.
    QSignalSpy settled(&stylist, &StylistService::localCheckSettled);
    QVERIFY(test->run());
    test.reset(); // the page went away while its check runs
    // The check still settles after its ConnectionTest is destroyed. wait() allows five seconds by
    // default.
    QVERIFY(settled.wait());
    QCOMPARE(stylist.state().kind(), ModelState::Kind::LocalReady);
}

QTEST_MAIN(TestSettingsLogic)
#include "tst_settingslogic.moc"
