/*
 * Checks how a photo description is built. First comes a scan of a real image file: the measured
 * colour, the classifier labels and a category guess. When the stylist service is ready, the
 * model's answer is laid over that scan. init() makes a fresh red photo, settings and service for
 * each test. The test then picks a backend with setLocal or setOnDevice, scripts the model's reply
 * and calls describe(), which awaits PhotoDescription::make. The classifier directory is a static
 * setting made once in initTestCase, so any test that swaps it must put it back.
 */
#include "awaittask.h"
#include "memorysecretstore.h"
#include "model/colourname.h"
#include "model/modelsettings.h"
#include "model/stylisterror.h"
#include "readers/imageclassifier.h"
#include "readers/photodescription.h"
#include "scriptedmodelserver.h"
#include "scriptedondeviceengine.h"
#include "stylist/genphotoread.h"
#include "stylist/stylistservice.h"
#include "tinyclassifier.h"

#include <QJsonDocument>
#include <QSettings>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

using testsupport::awaitTask;

// Photos are real files read by the real photo reader (with a tiny
// classifier for labels); the model answers through the real stylist
// service, from the scripted on-device engine or the scripted local server.
class TestPhotoDescription : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void init();
    void cleanup();

    void modelNotReadyGivesTheScanAlone();
    void photoWithNothingToSee();
    void noteNeverShowsAnEmptyReading_data();
    void noteNeverShowsAnEmptyReading();
    void modelAnswerIsLaidOverTheScan_data();
    void modelAnswerIsLaidOverTheScan();
    void categoryThatIsNoCategoryKeepsTheGuess();
    void repeatedColoursAndTagsAreKeptOnce();
    void tagLongerThanATagIsDropped();
    void refusalDuringTheReadingCountsAsTextOnly();
    void modelFailure_data();
    void modelFailure();
    void unreadablePhotoFailsWithoutAskingTheModel_data();
    void unreadablePhotoFailsWithoutAskingTheModel();
    void cancellationReachesTheCaller();
    void suggestedName_data();
    void suggestedName();

private:
    void setLocal(bool vision);
    void setOnDevice(OnDeviceAvailability availability = OnDeviceAvailability::Available);
    PhotoDescription describe(bool fallbackToScan = true, CancelToken token = {});

    // Holds the tiny classifier for the whole run, unlike m_dir, which init() replaces for every
    // test.
    QTemporaryDir m_models;
    QString m_photo;
    std::unique_ptr<QTemporaryDir> m_dir;
    std::unique_ptr<ModelSettings> m_settings;
    std::shared_ptr<ScriptedOnDeviceEngine> m_engine;
    std::unique_ptr<ScriptedModelServer> m_server;
    std::unique_ptr<StylistService> m_service;
    // Requests that reached either model.
    qsizetype modelRequests() const
    {
        // Adds the engine's requests to the server's chat-completion requests, so a zero here
        // proves that neither backend was asked.
        return m_engine->requests().size() + m_server->requestsTo(QStringLiteral("/chat/completions")).size();
    }
};

namespace {
// Six labels of equal confidence: the classifier gives all six in order.
const QStringList sixLabels{"cardigan", "wool", "jersey", "sweatshirt", "stole", "poncho"};
// The hex the reader should report for init()'s solid qRgb(200, 40, 40) photo: 200 is c8 and 40 is
// 28.
const QString measured = QStringLiteral("#c82828");
// The fields are, in order, name, colours, category, material and tags. The colours mix a colour
// word and a hex, so tests can see which of them survive.
const GenPhotoRead answer{QStringLiteral("Red cardigan"),
                          {QStringLiteral("olive"), QStringLiteral("#112233")},
                          QStringLiteral("tops"),
                          QStringLiteral("Wool"),
                          {QStringLiteral("cozy"), QStringLiteral("winter")}};

// Gives the compact JSON text that the scripted local server streams back as the model's content.
QByteArray json(const GenPhotoRead &read)
{
    return QJsonDocument(read.generatedContent()).toJson(QJsonDocument::Compact);
}

// Lists only the first four of sixLabels.
const QString sawNote = QStringLiteral("Saw: cardigan, wool, jersey, sweatshirt");
} // namespace

// Test mode keeps standard paths away from the user's real folders. The uniform classifier gives
// all six labels, with "cardigan" first, which drives the Outer guess.
void TestPhotoDescription::initTestCase()
{
    QStandardPaths::setTestModeEnabled(true);
    QVERIFY(m_models.isValid());
    QVERIFY(testsupport::TinyClassifier::uniform(sixLabels).writeTo(m_models.path()));
    ImageClassifier::setModelDirectory(m_models.path());
}

// The photo is a solid 120x80 red picture, so its measured colour is always the single value in
// measured.
void TestPhotoDescription::init()
{
    m_dir = std::make_unique<QTemporaryDir>();
    m_photo = m_dir->filePath(QStringLiteral("red.png"));
    QImage image(120, 80, QImage::Format_RGB32);
    image.fill(qRgb(200, 40, 40));
    QVERIFY(image.save(m_photo));

    m_settings = std::make_unique<ModelSettings>(
        std::make_unique<QSettings>(m_dir->filePath("settings.ini"), QSettings::IniFormat),
        std::make_shared<MemorySecretStore>());
    // With the Apple backend and an engine that is not eligible, the service starts out not ready.
    // Tests that want a model must call setLocal or setOnDevice.
    m_settings->setBackend(StylistBackend::Apple);
    m_engine = std::make_shared<ScriptedOnDeviceEngine>();
    m_engine->setAvailability(OnDeviceAvailability::DeviceNotEligible);
    m_server = std::make_unique<ScriptedModelServer>();
    QVERIFY(m_server->isListening());
    m_service = std::make_unique<StylistService>(*m_settings, m_engine);
}

// The service goes first because it was built over the settings and engine. The temp dir goes last
// because the settings ini lives inside it.
void TestPhotoDescription::cleanup()
{
    m_service.reset();
    m_server.reset();
    m_settings.reset();
    m_dir.reset();
}

// Points the service at the scripted server with one model, "qwen". Passing vision adds the
// "vision" capability, which is what makes the service send the photo. The check must report
// ready, or the tests would only ever see the scan.
void TestPhotoDescription::setLocal(bool vision)
{
    m_settings->setBackend(StylistBackend::Local);
    m_settings->setBaseURL(m_server->baseURL());
    m_settings->setModel(QStringLiteral("qwen"));
    m_server->setModels({QStringLiteral("qwen")});
    m_server->setCapabilities(vision ? QStringList{"completion", "vision"} : QStringList{"completion"});
    QVERIFY(awaitTask(m_service->checkLocalServer()).isReady());
}

void TestPhotoDescription::setOnDevice(OnDeviceAvailability availability)
{
    m_engine->setAvailability(availability);
    m_settings->setBackend(StylistBackend::Apple);
    // Without refreshState the service keeps the state it read at construction, which was not
    // ready.
    m_service->refreshState();
}

// With fallbackToScan, a model failure yields the scan-based guess; without it, the StylistError
// reaches the caller, as modelFailure shows.
PhotoDescription TestPhotoDescription::describe(bool fallbackToScan, CancelToken token)
{
    return awaitTask(PhotoDescription::make(m_photo, m_service.get(), fallbackToScan, token));
}

void TestPhotoDescription::modelNotReadyGivesTheScanAlone()
{
    // Relies on init()'s not-eligible engine.
    QVERIFY(!m_service->state().isReady());
    const PhotoDescription d = describe();
    QCOMPARE(modelRequests(), 0);
    QCOMPARE(d.name, std::nullopt);
    // The label "cardigan" becomes the guess Outer.
    QCOMPARE(d.category, std::optional(GarmentCategory::Outer)); // "cardigan"
    QCOMPARE(d.colours, QStringList{measured});
    QCOMPARE(d.material, std::nullopt);
    QVERIFY(d.tags.isEmpty());
    // The note names four labels; the description keeps all six.
    QCOMPARE(d.labels, sixLabels);
    QCOMPARE(d.note, sawNote);
}

void TestPhotoDescription::photoWithNothingToSee()
{
    // No classifier and a fully transparent photo: nothing at all.
    QTemporaryDir noModel;
    ImageClassifier::setModelDirectory(noModel.path());
    QImage clear(40, 40, QImage::Format_ARGB32);
    clear.fill(Qt::transparent);
    QVERIFY(clear.save(m_photo));
    const PhotoDescription d = describe();
    // Restored before the checks, because a failing QCOMPARE returns at once and would leave later
    // tests with no classifier.
    ImageClassifier::setModelDirectory(m_models.path());

    QCOMPARE(d.name, std::nullopt);
    QCOMPARE(d.category, std::nullopt);
    QVERIFY(d.colours.isEmpty());
    QVERIFY(d.tags.isEmpty());
    QVERIFY(d.labels.isEmpty());
    QCOMPARE(d.note, QString()); // nothing seen, nothing to say
}

// An empty scan has no "Saw:" part, so each reader's phrase stands alone and starts with a
// capital. With labels, modelFailure shows the same phrase in lower case after " · ".
void TestPhotoDescription::noteNeverShowsAnEmptyReading_data()
{
    QTest::addColumn<QString>("how");
    QTest::addColumn<QString>("note");
    QTest::newRow("scan alone") << "scan" << QString();
    QTest::newRow("model did not answer") << "guess"
                                          << "The model didn't answer, so these details are a guess";
    QTest::newRow("local text-only") << "local"
                                     << "Named by your local model";
    QTest::newRow("on-device") << "on-device"
                               << "Named by the on-device model";
    QTest::newRow("local seeing") << "seeing"
                                  << "Your local model read the colours from the photo";
}

void TestPhotoDescription::noteNeverShowsAnEmptyReading()
{
    QFETCH(QString, how);
    QFETCH(QString, note);
    const PhotoScan nothing; // no labels
    PhotoDescription d;
    if (how == "scan")
        d = PhotoDescription::fromScan(nothing);
    else if (how == "guess")
        d = PhotoDescription::guessFromScan(nothing);
    else
        d = PhotoDescription::fromReading(nothing, answer,
                                          how == "local"       ? PhotoDescription::Reader::LocalTextOnly
                                          : how == "on-device" ? PhotoDescription::Reader::OnDevice
                                                               : PhotoDescription::Reader::LocalWithPhoto);
    QCOMPARE(d.note, note);
}

// On-device and local text-only never see the photo, so they keep the measured colour and add
// their phrase to sawNote. A seeing model's colours replace the scan's: "olive" maps to "#6f8a4e"
// and the hex stays as given. Colour words with no hex, such as "sparkly", are dropped, and the
// measured colour comes back.
void TestPhotoDescription::modelAnswerIsLaidOverTheScan_data()
{
    QTest::addColumn<QString>("backend");
    QTest::addColumn<QStringList>("modelColours");
    QTest::addColumn<QStringList>("colours");
    QTest::addColumn<QString>("note");
    QTest::addColumn<bool>("photoSent");

    const QStringList two{"olive", "#112233"};
    QTest::newRow("on-device") << "on-device" << two << QStringList{measured}
                               << sawNote + " · named by the on-device model" << false;
    QTest::newRow("local text-only") << "local text-only" << two << QStringList{measured}
                                     << sawNote + " · named by your local model" << false;
    QTest::newRow("local seeing") << "local seeing" << two << QStringList{"#6f8a4e", "#112233"}
                                  << "Your local model read the colours from the photo" << true;
    QTest::newRow("local seeing, unreadable colours")
        << "local seeing" << QStringList{"sparkly", "see-through"} << QStringList{measured}
        << "Your local model read the colours from the photo" << true;
}

void TestPhotoDescription::modelAnswerIsLaidOverTheScan()
{
    QFETCH(QString, backend);
    QFETCH(QStringList, modelColours);
    QFETCH(QStringList, colours);
    QFETCH(QString, note);
    QFETCH(bool, photoSent);

    GenPhotoRead read = answer;
    read.colours = modelColours;
    if (backend == "on-device") {
        setOnDevice();
        m_engine->answerContent(read.generatedContent());
    } else {
        // Only the "local seeing" row reports vision.
        setLocal(backend == "local seeing");
        // Streams the answer as a single SSE content event and then ends the stream.
        m_server->queueStream(SseScript().content(QString::fromUtf8(json(read))).done());
    }

    // No fallback here, so a failed request would throw instead of quietly passing as a guess.
    const PhotoDescription d = describe(false);
    QCOMPARE(modelRequests(), 1);
    QCOMPARE(d.name, std::optional(answer.name));
    QCOMPARE(d.category, std::optional(GarmentCategory::Tops)); // the model's, over the guess
    QCOMPARE(d.colours, colours);
    QCOMPARE(d.material, std::optional(answer.material));
    QCOMPARE(d.tags, answer.tags);
    QCOMPARE(d.labels, sixLabels);
    QCOMPARE(d.note, note);
    if (backend != "on-device")
        QCOMPARE(QJsonDocument(m_server->lastChatBody()).toJson().contains("image_url"), photoSent);
}

// Matching ignores case, so "olive", "Olive" and "olive" give one "#6f8a4e". Tags keep the first
// spelling seen, in first-seen order, so four spellings of "sage" become one "sage" before
// "linen".
void TestPhotoDescription::repeatedColoursAndTagsAreKeptOnce()
{
    GenPhotoRead read = answer;
    read.colours = {"olive", "Olive", "olive", "#112233"};
    read.tags = {"sage", "Sage", "linen", "sage", "SAGE"};
    const PhotoDescription d =
        PhotoDescription::fromReading(PhotoScan{}, read, PhotoDescription::Reader::LocalWithPhoto);
    QCOMPARE(d.colours, (QStringList{"#6f8a4e", "#112233"}));
    QCOMPARE(d.tags, (QStringList{"sage", "linen"}));
}

void TestPhotoDescription::tagLongerThanATagIsDropped()
{
    // A model may write a sentence as a tag (the answer keeps 300
    // characters): no piece keeps a tag past 64, however it is made.
    GenPhotoRead read = answer;
    // The limit counts characters: an emoji is one, however many code units.
    const QString emoji = QString::fromUcs4(U"\U0001F9E3", 1);
    // Expected results, item by item: 300 x is dropped; 64 y is kept; 65 copies of one non-ASCII
    // character are dropped; 62 z plus two emoji is 64 characters but 66 code units, and is kept;
    // 63 z plus two emoji is 65 characters, and is dropped.
    read.tags = {QString(300, u'x'),
                 "linen",
                 QString(64, u'y'),
                 QString(65, QChar(0x7F8A)),
                 QString(62, u'z') + emoji + emoji,
                 QString(63, u'z') + emoji + emoji};
    const PhotoDescription d =
        PhotoDescription::fromReading(PhotoScan{}, read, PhotoDescription::Reader::LocalWithPhoto);
    QCOMPARE(d.tags, (QStringList{"linen", QString(64, u'y'), QString(62, u'z') + emoji + emoji}));
}

void TestPhotoDescription::categoryThatIsNoCategoryKeepsTheGuess()
{
    setOnDevice();
    GenPhotoRead read = answer;
    // Not one of the garment categories.
    read.category = QStringLiteral("knitwear");
    read.name = QString(); // an empty name is still the model's name
    m_engine->answerContent(read.generatedContent());
    const PhotoDescription d = describe();
    // Unknown category text leaves the scan's "cardigan" guess in place.
    QCOMPARE(d.category, std::optional(GarmentCategory::Outer));
    // Present but empty, not nullopt: the model did answer.
    QCOMPARE(d.name, std::optional(QString()));
}

void TestPhotoDescription::refusalDuringTheReadingCountsAsTextOnly()
{
    // A model whose image support nobody reported gets the photo, turns it
    // down and answers without it: it did not see the photo, so its colours
    // are not used.
    setLocal(false);
    // The model "unprobed" gets a 404 from the show route, so its capabilities stay unknown. Even
    // so, the service still reports that it can see photos.
    m_settings->setModel(QStringLiteral("unprobed"));
    m_server->setModels({QStringLiteral("unprobed")});
    m_server->setShowReply(ScriptedModelServer::errorReply(404, QStringLiteral("no such route")));
    QVERIFY(awaitTask(m_service->checkLocalServer()).isReady());
    QVERIFY(m_service->canSeePhotos());

    // The first request, which carries the photo, is refused with a 500. The streamed answer then
    // serves the retry, which is sent without the image.
    m_server->queueChat(ScriptedModelServer::errorReply(500, QStringLiteral("image input is not supported")));
    m_server->queueStream(SseScript().content(QString::fromUtf8(json(answer))).done());
    const PhotoDescription d = describe(false);
    const QList<QJsonObject> bodies = m_server->chatBodies();
    QCOMPARE(bodies.size(), 2);
    QVERIFY(QJsonDocument(bodies.at(0)).toJson().contains("image_url"));
    QVERIFY(!QJsonDocument(bodies.at(1)).toJson().contains("image_url"));
    // The refusal turns photo sending off for this model.
    QVERIFY(!m_service->canSeePhotos());
    // Because the answer came without the photo, the measured colour stays and the note is the
    // text-only one.
    QCOMPARE(d.colours, QStringList{measured});
    QCOMPARE(d.note, sawNote + " · named by your local model");
    QCOMPARE(d.name, std::optional(answer.name));
}

void TestPhotoDescription::modelFailure_data()
{
    QTest::addColumn<QString>("backend");
    QTest::newRow("local server error") << "local";
    QTest::newRow("on-device error") << "on-device";
}

void TestPhotoDescription::modelFailure()
{
    QFETCH(QString, backend);
    // Queues one failure on the active backend. It is called again before the second describe so
    // that each call meets a failure.
    auto script = [&] {
        if (backend == "local")
            m_server->queueChat(ScriptedModelServer::errorReply(500, QStringLiteral("model crashed")));
        else
            m_engine->fail(OnDeviceGenerationError::Kind::GuardrailViolation);
    };
    if (backend == "local")
        setLocal(false);
    else
        setOnDevice();

    // With the fallback: the scan's facts and the guess note.
    script();
    const PhotoDescription d = describe(true);
    QCOMPARE(d.name, std::nullopt);
    QCOMPARE(d.material, std::nullopt);
    QVERIFY(d.tags.isEmpty());
    QCOMPARE(d.colours, QStringList{measured});
    QCOMPARE(d.category, std::optional(GarmentCategory::Outer));
    // The fallback keeps the scan's facts and adds the guess phrase after sawNote.
    QCOMPARE(d.note, sawNote + " · the model didn't answer, so these details are a guess");

    // Without it: the model's error reaches the caller.
    script();
    try {
        describe(false);
        QFAIL("the description succeeded");
    } catch (const StylistError &e) {
        QVERIFY(!e.message().isEmpty());
        // Only the local server's error text is scripted, so only that one is checked for.
        if (backend == "local")
            QVERIFY2(e.message().contains("model crashed"), qPrintable(e.message()));
    }
}

void TestPhotoDescription::unreadablePhotoFailsWithoutAskingTheModel_data()
{
    QTest::addColumn<bool>("fallbackToScan");
    QTest::newRow("with fallback") << true;
    QTest::newRow("without fallback") << false;
}

void TestPhotoDescription::unreadablePhotoFailsWithoutAskingTheModel()
{
    QFETCH(bool, fallbackToScan);
    setOnDevice();
    QFile file(m_photo);
    // Overwrites the photo with bytes that are no image.
    QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write("not a photo");
    file.close();
    try {
        describe(fallbackToScan);
        QFAIL("the description succeeded");
    } catch (const StylistError &e) {
        // The same message comes with or without the fallback; a photo that cannot be read is
        // never covered by the guess path.
        QCOMPARE(e.message(), QStringLiteral("Couldn't open that image."));
    }
    QCOMPARE(modelRequests(), 0);
    QCOMPARE(m_engine->requests().size(), 0);
}

void TestPhotoDescription::cancellationReachesTheCaller()
{
    setOnDevice();
    // A 10-second delay that the test must not have to wait out.
    m_engine->setDelay(10'000);
    m_engine->answerContent(answer.generatedContent());
    CancelSource source;
    // Cancelled while the model is on its answer.
    m_engine->setOnRequest([source] { QTimer::singleShot(0, [source]() mutable { source.cancel(); }); });
    QElapsedTimer timer;
    timer.start();
    // Even with the fallback, cancellation is no model failure.
    QVERIFY_THROWS_EXCEPTION(Cancelled, describe(true, source.token()));
    // Half the engine delay, which proves that the wait was cut short.
    QVERIFY(timer.elapsed() < 5000);
}

// The name is built from the first colour's name and the first label. Matching ignores case, so
// "#6F8A4E" gives "Olive" and the second colour is ignored. With no colours the name starts with
// "New"; with no labels it ends with the category's raw word.
void TestPhotoDescription::suggestedName_data()
{
    QTest::addColumn<QStringList>("colours");
    QTest::addColumn<QStringList>("labels");
    QTest::addColumn<GarmentCategory>("category");
    QTest::addColumn<QString>("expected");

    QTest::newRow("colour and label") << QStringList{"#6F8A4E", "#2a2620"} << QStringList{"cardigan", "wool"}
                                      << GarmentCategory::Tops << "Olive cardigan";
    QTest::newRow("family name for an unnamed colour")
        << QStringList{measured} << QStringList{"jersey"} << GarmentCategory::Tops
        << colourName(measured) + " jersey";
    QTest::newRow("neither") << QStringList{} << QStringList{} << GarmentCategory::Tops << "New tops";
    QTest::newRow("no labels: the category")
        << QStringList{"#2a2620"} << QStringList{} << GarmentCategory::Bottoms << "Ink bottoms";
    QTest::newRow("no colours: New") << QStringList{} << QStringList{"trench coat"} << GarmentCategory::Outer
                                     << "New trench coat";
}

void TestPhotoDescription::suggestedName()
{
    QFETCH(QStringList, colours);
    QFETCH(QStringList, labels);
    QFETCH(GarmentCategory, category);
    QFETCH(QString, expected);
    PhotoDescription d;
    d.colours = colours;
    d.labels = labels;
    QCOMPARE(d.suggestedName(category), expected);
}

// The image work here needs no GUI, so a core application is enough.
QTEST_GUILESS_MAIN(TestPhotoDescription)
#include "tst_photodescription.moc"
