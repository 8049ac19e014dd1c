/*
 * Tests StylistService, which turns ModelSettings plus either a scripted local server or a
 * scripted on-device engine into a ModelState. Each test writes fresh settings to an INI file in a
 * temporary folder, with an in-memory secret store, picks the backend, address and model, and then
 * makes a service. A service on the local backend starts a check by itself on a later event-loop
 * turn. A check lists the models, sends an /api/show probe only when no vision report came with
 * the list, and records vision support per model; photo refusals are keyed by address and stored
 * model name. Other tests cover requireReady, overlapping and cancelled checks, and notifying only
 * on change.
 */
#include "awaittask.h"
#include "memorysecretstore.h"
#include "model/stylisterror.h"
#include "scriptedmodelserver.h"
#include "scriptedondeviceengine.h"
#include "stylist/stylistservice.h"

#include <QJsonArray>
#include <QSettings>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QTcpServer>
#include <QTemporaryDir>
#include <QTest>

using testsupport::awaitTask;

// Failure messages show the state's text.
char *toString(const ModelState &state)
{
    return QTest::toString(state.statusText());
}

// Needed so OnDeviceAvailability can be a QTest data column and go through QFETCH.
Q_DECLARE_METATYPE(OnDeviceAvailability)

// The model state, the local server check, the readiness check and the
// bookkeeping of image support, against the scripted server and engine.
class TestStylistService : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    // Test mode points QStandardPaths at test locations for the whole run.
    void initTestCase() { QStandardPaths::setTestModeEnabled(true); }
    void init();
    void cleanup();

    void notSetUpMakesNoRequest();
    void refreshChecksOnTheNextTurn();
    void unreachableServerIsOfflineWithTheClientsText();
    void noModelChosenCountsTheListed_data();
    void noModelChosenCountsTheListed();
    void unlistedNameIsClearedFromTheSettings();
    void emptyListKeepsTheNameAndProbes();
    void readyAfterTheProbe_data();
    void readyAfterTheProbe();
    void reportedModelIsNotProbed();
    void typedNameIsTrimmedButKeptInTheSettings();
    void firstReportOfADuplicateWins();
    void requireReadyWhenReadyMakesNoRequest();
    void requireReadyChecksWhenNotReady();
    void requireReadyThrowsTheStateText();
    void olderCheckEndingLateLeavesTheNewerState();
    void cancelledCheckPutsBackTheStateBefore_data();
    void cancelledCheckPutsBackTheStateBefore();
    void stateNotifiesOnlyOnChange();
    void checkWaitsForTheKeyFromTheKeyring();

    void onDeviceAvailability_data();
    void onDeviceAvailability();
    void linuxEngineIsNotEligible();
    void requireReadyOnDeviceReadsAvailabilityAgain();

    void refusalIsKeyedByAddressAndModel();
    void serverReportOutweighsARefusal();
    void onDeviceBackendNeverSeesPhotos();

private:
    std::unique_ptr<ModelSettings> makeSettings();
    std::unique_ptr<StylistService> makeService();
    void setLocal(const QString &baseURL, const QString &model);

    // Holds the INI file, so unlistedNameIsClearedFromTheSettings can reopen it from disk.
    std::unique_ptr<QTemporaryDir> m_dir;
    // Shared with every settings object made in a test, so settings rebuilt in
    // checkWaitsForTheKeyFromTheKeyring read the key stored earlier.
    std::shared_ptr<MemorySecretStore> m_secrets;
    std::unique_ptr<ModelSettings> m_settings;
    // Shared with each service, so setAvailability after construction is seen by later
    // refreshState and requireReady calls.
    std::shared_ptr<ScriptedOnDeviceEngine> m_engine;
    std::unique_ptr<ScriptedModelServer> m_server;
};

namespace {
quint16 closedPort()
{
    // Listens on a port the system picks and closes it when probe goes out of scope, so the number
    // returned very likely has no server behind it.
    QTcpServer probe;
    probe.listen(QHostAddress::LocalHost, 0);
    return probe.serverPort();
}

const QString offlineText =
    QString::fromUtf8("Couldn't reach your local model \u2014 no server is running at that address.");
} // namespace

void TestStylistService::init()
{
    m_dir = std::make_unique<QTemporaryDir>();
    m_secrets = std::make_shared<MemorySecretStore>();
    m_settings = makeSettings();
    m_engine = std::make_shared<ScriptedOnDeviceEngine>();
    m_server = std::make_unique<ScriptedModelServer>();
    QVERIFY(m_server->isListening());
}

void TestStylistService::cleanup()
{
    // The server goes first and then the settings; each test's service is already gone by now, and
    // the folder and secrets are replaced in the next init.
    m_server.reset();
    m_settings.reset();
}

std::unique_ptr<ModelSettings> TestStylistService::makeSettings()
{
    return std::make_unique<ModelSettings>(
        std::make_unique<QSettings>(m_dir->filePath("settings.ini"), QSettings::IniFormat), m_secrets);
}

std::unique_ptr<StylistService> TestStylistService::makeService()
{
    // The service keeps a reference to *m_settings, which must outlive it; tests change settings
    // after construction and the service reads the new values.
    return std::make_unique<StylistService>(*m_settings, m_engine);
}

void TestStylistService::setLocal(const QString &baseURL, const QString &model)
{
    m_settings->setBackend(StylistBackend::Local);
    m_settings->setBaseURL(baseURL);
    m_settings->setModel(model);
}

void TestStylistService::notSetUpMakesNoRequest()
{
    // An empty model name means the service is not set up, so the constructor sends nothing; an
    // explicit check still lists the models.
    setLocal(m_server->baseURL(), QString());
    auto service = makeService();
    QCOMPARE(service->state(), ModelState::localUnconfigured());
    QTest::qWait(50);
    QVERIFY(m_server->requests().isEmpty());

    // The connection test with the same settings lists the models.
    m_server->setModels({"a", "b"});
    QCOMPARE(awaitTask(service->checkLocalServer()).statusText(),
             QString::fromUtf8("Online \u00b7 2 models \u2014 pick one to use."));
}

void TestStylistService::refreshChecksOnTheNextTurn()
{
    m_server->setModels({"qwen"});
    m_server->setCapabilities({"completion"});
    setLocal(m_server->baseURL(), "qwen");
    auto service = makeService();
    // Right after construction the state is still the default, because the check runs on a later
    // turn, so QTRY waits for Ready.
    QCOMPARE(service->state(), ModelState());
    QTRY_COMPARE(service->state(), ModelState::localReady("qwen"));
    QCOMPARE(service->localModels(), QStringList{"qwen"});
}

void TestStylistService::unreachableServerIsOfflineWithTheClientsText()
{
    m_server->setModelEntries(QJsonArray{QJsonObject{{"id", "llava"}, {"vision", true}}});
    setLocal(m_server->baseURL(), "llava");
    auto service = makeService();
    QCOMPARE(awaitTask(service->checkLocalServer()), ModelState::localReady("llava"));
    QCOMPARE(service->reportedVision().value("llava"), true);

    // After switching to a closed port, the state is offline with the client's text and the model
    // list and vision reports are cleared, while the stored model name is kept.
    m_settings->setBaseURL(QStringLiteral("http://127.0.0.1:%1/v1").arg(closedPort()));
    QCOMPARE(awaitTask(service->checkLocalServer()), ModelState::localOffline(offlineText));
    QVERIFY(service->localModels().isEmpty());
    QVERIFY(service->reportedVision().isEmpty());
    QCOMPARE(m_settings->model(), QStringLiteral("llava"));
}

void TestStylistService::noModelChosenCountsTheListed_data()
{
    QTest::addColumn<QStringList>("listed");
    QTest::addColumn<QString>("text");
    // Rows check the count and its singular form: "0 models", "1 model", "3 models".
    QTest::newRow("none") << QStringList()
                          << QString::fromUtf8("Online \u00b7 0 models \u2014 pick one to use.");
    QTest::newRow("one") << QStringList{"a"}
                         << QString::fromUtf8("Online \u00b7 1 model \u2014 pick one to use.");
    QTest::newRow("three") << QStringList{"a", "b", "c"}
                           << QString::fromUtf8("Online \u00b7 3 models \u2014 pick one to use.");
}

void TestStylistService::noModelChosenCountsTheListed()
{
    QFETCH(QStringList, listed);
    QFETCH(QString, text);
    m_server->setModels(listed);
    // A name made only of whitespace counts as no model: the state is offline with the count text,
    // and no probe is sent.
    setLocal(m_server->baseURL(), QStringLiteral(" \t"));
    auto service = makeService();
    const ModelState state = awaitTask(service->checkLocalServer());
    QCOMPARE(state, ModelState::localOffline(text));
    QCOMPARE(service->state(), state);
    QVERIFY(m_server->requestsTo("/api/show").isEmpty());
}

void TestStylistService::unlistedNameIsClearedFromTheSettings()
{
    m_server->setModels({"llama", "qwen"});
    setLocal(m_server->baseURL(), "mistral");
    auto service = makeService();
    QCOMPARE(awaitTask(service->checkLocalServer()).statusText(),
             QString::fromUtf8("Online \u00b7 2 models \u2014 pick one to use."));
    // A name missing from a non-empty list is cleared from the settings, and the list is still
    // offered.
    QCOMPARE(m_settings->model(), QString());
    // Stored, not just held: a new settings object reads it back empty.
    m_settings->userDefaults().sync();
    QCOMPARE(
        QSettings(m_dir->filePath("settings.ini"), QSettings::IniFormat).value("tw.local.model").toString(),
        QString());
    QCOMPARE(service->localModels(), (QStringList{"llama", "qwen"}));
}

void TestStylistService::emptyListKeepsTheNameAndProbes()
{
    // An empty list is not taken as proof the name is wrong: the name is kept, probed once, and
    // the "vision" capability gives true.
    m_server->setModels({});
    m_server->setCapabilities({"completion", "vision"});
    setLocal(m_server->baseURL(), "custom");
    auto service = makeService();
    QCOMPARE(awaitTask(service->checkLocalServer()), ModelState::localReady("custom"));
    QCOMPARE(m_settings->model(), QStringLiteral("custom"));
    QCOMPARE(m_server->requestsTo("/api/show").size(), 1);
    QCOMPARE(service->visionSupport(), std::optional<bool>(true));
}

void TestStylistService::readyAfterTheProbe_data()
{
    // When probeAnswers is false no capabilities are set, so no vision entry is recorded and
    // visionSupport stays empty.
    QTest::addColumn<bool>("probeAnswers");
    QTest::addColumn<bool>("vision");
    QTest::newRow("probe says vision") << true << true;
    QTest::newRow("probe says text only") << true << false;
    QTest::newRow("probe has no answer") << false << false;
}

void TestStylistService::readyAfterTheProbe()
{
    QFETCH(bool, probeAnswers);
    QFETCH(bool, vision);
    m_server->setModels({"qwen"});
    if (probeAnswers)
        m_server->setCapabilities(vision ? QStringList{"completion", "vision"} : QStringList{"completion"});
    setLocal(m_server->baseURL(), "qwen");
    auto service = makeService();
    QSignalSpy states(service.get(), &StylistService::stateChanged);
    QList<ModelState> seen;
    // Records the state at each signal; exactly two emissions are expected, Checking and then
    // Ready.
    connect(service.get(), &StylistService::stateChanged, this, [&] { seen << service->state(); });

    QCOMPARE(awaitTask(service->checkLocalServer()), ModelState::localReady("qwen"));
    QCOMPARE(seen, (QList<ModelState>{ModelState::localChecking(), ModelState::localReady("qwen")}));
    QCOMPARE(service->state().statusText(), QString::fromUtf8("Local model ready \u00b7 qwen"));
    QCOMPARE(m_server->requestsTo("/api/show").size(), 1);
    QCOMPARE(service->reportedVision().contains("qwen"), probeAnswers);
    QCOMPARE(service->visionSupport(), probeAnswers ? std::optional<bool>(vision) : std::nullopt);
}

void TestStylistService::reportedModelIsNotProbed()
{
    m_server->setModelEntries(QJsonArray{QJsonObject{{"id", "qwen"}, {"vision", false}}});
    setLocal(m_server->baseURL(), "qwen");
    auto service = makeService();
    QCOMPARE(awaitTask(service->checkLocalServer()), ModelState::localReady("qwen"));
    QVERIFY(m_server->requestsTo("/api/show").isEmpty());
    QCOMPARE(service->visionSupport(), std::optional<bool>(false));
    QVERIFY(!service->canSeePhotos());
}

void TestStylistService::typedNameIsTrimmedButKeptInTheSettings()
{
    m_server->setModels({"qwen"});
    // The name is trimmed to match the list, but the settings keep it as typed, and photoKey joins
    // the base URL, "|" and the untrimmed name.
    setLocal(m_server->baseURL(), " qwen ");
    auto service = makeService();
    QCOMPARE(awaitTask(service->checkLocalServer()), ModelState::localReady("qwen"));
    QCOMPARE(m_settings->model(), QStringLiteral(" qwen "));
    QCOMPARE(service->photoKey(), m_server->baseURL() + QStringLiteral("| qwen "));
}

void TestStylistService::firstReportOfADuplicateWins()
{
    // Two entries share an id; the first report, true, is the one recorded.
    m_server->setModelEntries(
        QJsonArray{QJsonObject{{"id", "m"}, {"vision", true}}, QJsonObject{{"id", "m"}, {"vision", false}}});
    setLocal(m_server->baseURL(), "m");
    auto service = makeService();
    awaitTask(service->checkLocalServer());
    QCOMPARE(service->reportedVision().value("m"), true);
}

void TestStylistService::requireReadyWhenReadyMakesNoRequest()
{
    m_server->setModels({"qwen"});
    setLocal(m_server->baseURL(), "qwen");
    auto service = makeService();
    QTRY_COMPARE(service->state(), ModelState::localReady("qwen"));
    // When the service is already Ready, requireReady returns without a request; the short wait
    // gives any stray request time to arrive.
    m_server->clearRequests();
    awaitTask(service->requireReady());
    QTest::qWait(20);
    QVERIFY(m_server->requests().isEmpty());
}

void TestStylistService::requireReadyChecksWhenNotReady()
{
    // A 503 on the list leaves the service offline; once models are served, requireReady runs a
    // new check instead of throwing the old state.
    m_server->setModelsReply(ScriptedModelServer::errorReply(503, QStringLiteral("loading")));
    setLocal(m_server->baseURL(), "qwen");
    auto service = makeService();
    QTRY_COMPARE(service->state().kind(), ModelState::Kind::LocalOffline);

    m_server->setModels({"qwen"});
    awaitTask(service->requireReady());
    QCOMPARE(service->state(), ModelState::localReady("qwen"));
}

void TestStylistService::requireReadyThrowsTheStateText()
{
    // An ftp address counts as not set up, so the message asks for an address and a model; later
    // an HTTP 500 with an empty body gives the status text. Neither error counts as a refusal.
    setLocal(QStringLiteral("ftp://example"), "qwen");
    auto service = makeService();
    try {
        awaitTask(service->requireReady());
        QFAIL("no error");
    } catch (const StylistError &e) {
        QCOMPARE(e.message(), QStringLiteral("Enter a server address and a model name in Settings."));
        QVERIFY(!e.refused());
    }

    m_settings->setBaseURL(m_server->baseURL());
    m_server->setModelsReply(ScriptedModelServer::errorReply(500, QString()));
    try {
        awaitTask(service->requireReady());
        QFAIL("no error");
    } catch (const StylistError &e) {
        QCOMPARE(e.message(), QStringLiteral("Your local model answered with HTTP 500."));
        QVERIFY(!e.refused());
    }
}

// A check against a slow old address must not overwrite the result of a
// newer check against the address the user has since typed.
void TestStylistService::olderCheckEndingLateLeavesTheNewerState()
{
    ScriptedModelServer slow;
    // The old server answers 503 only after a 400 ms delay, so its check is still running when the
    // newer one ends.
    slow.setModelsReply(
        ScriptedModelServer::errorReply(503, QStringLiteral("old server")).withFirstByteDelay(400));
    m_server->setModels({"qwen"});
    setLocal(slow.baseURL(), "qwen");
    // Switching to Apple for construction and back to Local afterwards means only the two explicit
    // checks reach a server.
    m_settings->setBackend(StylistBackend::Apple); // no check from the constructor
    auto service = makeService();
    m_settings->setBackend(StylistBackend::Local);

    auto older = service->checkLocalServer();
    // Waiting until the slow server has the request makes sure the older check has started before
    // the address changes.
    QVERIFY(slow.waitForRequests(1));
    m_settings->setBaseURL(m_server->baseURL());
    QCOMPARE(awaitTask(service->checkLocalServer()), ModelState::localReady("qwen"));
    awaitTask(std::move(older));
    QCOMPARE(service->state(), ModelState::localReady("qwen"));
    QCOMPARE(service->localModels(), QStringList{"qwen"});
}

void TestStylistService::cancelledCheckPutsBackTheStateBefore_data()
{
    QTest::addColumn<bool>("overlapping");
    QTest::newRow("alone") << false;
    // The cancelled check started while an older one showed "Checking…";
    // the older one, overtaken, no longer writes the state.
    QTest::newRow("overlapping an older check") << true;
}

void TestStylistService::cancelledCheckPutsBackTheStateBefore()
{
    QFETCH(bool, overlapping);
    m_server->setModels({"qwen"});
    setLocal(m_server->baseURL(), "qwen");
    auto service = makeService();
    QTRY_COMPARE(service->state(), ModelState::localReady("qwen"));
    m_server->clearRequests();
    m_server->setModelsReply(
        ScriptedModelServer::errorReply(503, QStringLiteral("slow")).withFirstByteDelay(300));

    // Set only in the overlapping row, holding a check that is still waiting on the delayed 503.
    std::optional<QCoro::Task<ModelState>> older;
    if (overlapping) {
        older = service->checkLocalServer();
        QVERIFY(m_server->waitForRequests(1));
    }
    CancelSource source;
    auto newer = service->checkLocalServer(source.token());
    QVERIFY(m_server->waitForRequests(overlapping ? 2 : 1));
    // While the newer check is pending, the state shows Checking.
    QCOMPARE(service->state(), ModelState::localChecking());
    source.cancel();
    QVERIFY_THROWS_EXCEPTION(Cancelled, awaitTask(std::move(newer)));
    // The cancelled check puts back Ready from before it started, not the Checking left by the
    // older one.
    QCOMPARE(service->state(), ModelState::localReady("qwen"));
    if (older) {
        // The server answers this check with 503, yet as an overtaken check it yields Ready, the
        // state it left in place.
        QCOMPARE(awaitTask(std::move(*older)), ModelState::localReady("qwen"));
        QCOMPARE(service->state(), ModelState::localReady("qwen"));
    }
}

void TestStylistService::stateNotifiesOnlyOnChange()
{
    // refreshState and onDeviceAvailability with unchanged availability emit nothing; the switch
    // to Available emits exactly once.
    m_engine->setAvailability(OnDeviceAvailability::ModelNotReady);
    m_settings->setBackend(StylistBackend::Apple);
    auto service = makeService();
    QSignalSpy spy(service.get(), &StylistService::stateChanged);
    service->refreshState();
    service->onDeviceAvailability();
    QCOMPARE(spy.count(), 0);
    m_engine->setAvailability(OnDeviceAvailability::Available);
    service->refreshState();
    QCOMPARE(spy.count(), 1);
}

void TestStylistService::checkWaitsForTheKeyFromTheKeyring()
{
    // The key is stored before the settings are rebuilt; the new settings load it on a later turn,
    // and each /models request must still carry the bearer header, so the check waits for the key.
    m_secrets->put(QString::fromLatin1(ModelSettings::ApiKeyKey), QStringLiteral("sk-local"));
    m_server->setModels({"qwen"});
    setLocal(m_server->baseURL(), "qwen");
    m_settings = makeSettings(); // reads the key from the keyring on a later turn
    QVERIFY(!m_settings->isApiKeyLoaded());
    auto service = makeService();
    QCOMPARE(awaitTask(service->checkLocalServer()), ModelState::localReady("qwen"));
    const auto lists = m_server->requestsTo("/models");
    QVERIFY(!lists.isEmpty());
    for (const auto &request : lists)
        QCOMPARE(request.header("Authorization"), QByteArray("Bearer sk-local"));
}

void TestStylistService::onDeviceAvailability_data()
{
    QTest::addColumn<OnDeviceAvailability>("availability");
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("ready");
    // Each availability maps to its status text, and only Available counts as ready.
    QTest::newRow("available") << OnDeviceAvailability::Available << "On-device model ready" << true;
    QTest::newRow("not eligible") << OnDeviceAvailability::DeviceNotEligible
                                  << "This computer can't run an on-device model." << false;
    QTest::newRow("assistant off") << OnDeviceAvailability::IntelligenceNotEnabled
                                   << "Turn on Apple Intelligence in System Settings to run lenses." << false;
    QTest::newRow("downloading") << OnDeviceAvailability::ModelNotReady
                                 << "The on-device model is still downloading. Try again later." << false;
    QTest::newRow("other") << OnDeviceAvailability::Other << "The on-device model isn't available right now."
                           << false;
}

void TestStylistService::onDeviceAvailability()
{
    QFETCH(OnDeviceAvailability, availability);
    QFETCH(QString, text);
    QFETCH(bool, ready);
    m_engine->setAvailability(availability);
    setLocal(m_server->baseURL(), "qwen");
    // A local address is set but the backend is Apple, so the server must see no request at all.
    m_settings->setBackend(StylistBackend::Apple);
    // A fresh service shows it right after it is made, without asking the local server.
    auto service = makeService();
    QCOMPARE(service->state().statusText(), text);
    QCOMPARE(service->state().isReady(), ready);
    QTest::qWait(20);
    QVERIFY(m_server->requests().isEmpty());
}

void TestStylistService::linuxEngineIsNotEligible()
{
    m_settings->setBackend(StylistBackend::Apple);
    // The system default engine is expected to report not eligible here, so requireReady throws.
    StylistService service(*m_settings, OnDeviceEngine::systemDefault());
    QCOMPARE(service.state(), ModelState::notEligible());
    QVERIFY_THROWS_EXCEPTION(StylistError, awaitTask(service.requireReady()));
}

void TestStylistService::requireReadyOnDeviceReadsAvailabilityAgain()
{
    // requireReady reads availability again instead of reusing the state from construction, so it
    // fails first and then succeeds after the switch.
    m_engine->setAvailability(OnDeviceAvailability::ModelNotReady);
    m_settings->setBackend(StylistBackend::Apple);
    auto service = makeService();
    try {
        awaitTask(service->requireReady());
        QFAIL("no error");
    } catch (const StylistError &e) {
        QCOMPARE(e.message(), QStringLiteral("The on-device model is still downloading. Try again later."));
    }
    m_engine->setAvailability(OnDeviceAvailability::Available);
    awaitTask(service->requireReady());
    QCOMPARE(service->state(), ModelState::available());
}

void TestStylistService::refusalIsKeyedByAddressAndModel()
{
    // Port 1 is never contacted, because the service is built under Apple and switched to Local
    // afterwards, so no vision report exists yet.
    setLocal(QStringLiteral("http://127.0.0.1:1/v1"), "llava");
    m_settings->setBackend(StylistBackend::Apple);
    auto service = makeService();
    m_settings->setBackend(StylistBackend::Local);
    QCOMPARE(service->visionSupport(), std::nullopt);
    QVERIFY(service->canSeePhotos()); // no answer counts as yes

    QSignalSpy refused(service.get(), &StylistService::refusedPhotosChanged);
    // The refusal is recorded for the current address and model; each call emits
    // refusedPhotosChanged, even when it repeats.
    service->markPhotoRefused();
    QCOMPARE(service->visionSupport(), std::optional<bool>(false));
    QVERIFY(!service->canSeePhotos());
    service->markPhotoRefused(); // an insertion always notifies
    QCOMPARE(refused.count(), 2);

    // The refusal follows the exact stored name and address: another name, a trailing space or
    // another port each have no refusal.
    m_settings->setModel(QStringLiteral("qwen"));
    QVERIFY(service->canSeePhotos());
    m_settings->setModel(QStringLiteral("llava "));
    QVERIFY(service->canSeePhotos()); // the key takes the name exactly as stored
    m_settings->setModel(QStringLiteral("llava"));
    QVERIFY(!service->canSeePhotos());
    m_settings->setBaseURL(QStringLiteral("http://127.0.0.1:2/v1"));
    QVERIFY(service->canSeePhotos());
}

void TestStylistService::serverReportOutweighsARefusal()
{
    m_server->setModelEntries(QJsonArray{QJsonObject{{"id", "llava"}, {"vision", true}}});
    setLocal(m_server->baseURL(), "llava");
    auto service = makeService();
    QTRY_COMPARE(service->state(), ModelState::localReady("llava"));
    // A refusal does not override a vision report from the server, so visionSupport stays true.
    service->markPhotoRefused();
    QCOMPARE(service->visionSupport(), std::optional<bool>(true));
    QVERIFY(service->canSeePhotos());
}

void TestStylistService::onDeviceBackendNeverSeesPhotos()
{
    m_server->setModelEntries(QJsonArray{QJsonObject{{"id", "llava"}, {"vision", true}}});
    setLocal(m_server->baseURL(), "llava");
    auto service = makeService();
    QTRY_COMPARE(service->state(), ModelState::localReady("llava"));
    QVERIFY(service->canSeePhotos());
    // Under the Apple backend canSeePhotos is false, whatever the local server reported.
    m_settings->setBackend(StylistBackend::Apple);
    QVERIFY(!service->canSeePhotos());
}

QTEST_GUILESS_MAIN(TestStylistService)
#include "tst_stylistservice.moc"
