// Reading a garment photo through the model, on both backends: who gets the
// photo, the texts each one reads, and the text-only retry after a refusal.
#include "awaittask.h"
#include "base/cancel.h"
#include "memorysecretstore.h"
#include "model/modelsettings.h"
#include "model/stylisterror.h"
#include "scriptedmodelserver.h"
#include "scriptedondeviceengine.h"
#include "ssescript.h"
#include "stylist/genphotoread.h"
#include "stylist/localmodelerror.h"
#include "stylist/photoreadprompt.h"
#include "stylist/stylistservice.h"

#include <QImage>
#include <QJsonArray>
#include <QJsonDocument>
#include <QSettings>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

using testsupport::awaitTask;

namespace {

// A complete reading, used both as the scripted answer and as the value the service should return,
// so comparing the two checks the whole decode.
GenPhotoRead sampleRead()
{
    GenPhotoRead r;
    r.name = QStringLiteral("Olive crewneck");
    r.colours = {QStringLiteral("olive")};
    r.category = QStringLiteral("tops");
    r.material = QStringLiteral("Cotton");
    r.tags = {QStringLiteral("everyday")};
    return r;
}

// One local-backend setup per test: a scripted server, settings in a temporary ini file, the
// service under test and a small JPEG on disk. dir is declared first, so it is built before, and
// removed after, everything that writes into it.
struct LocalRig
{
    QTemporaryDir dir;
    ScriptedModelServer server;
    std::unique_ptr<ModelSettings> settings;
    std::unique_ptr<StylistService> service;
    QString photo;

    // `vision`: what the server's model list says about image support.
    explicit LocalRig(std::optional<bool> vision = std::nullopt, bool ready = true)
    {
        // Without a vision value the entry carries only the id, which is the case where the server
        // says nothing about images.
        QJsonObject entry{{QStringLiteral("id"), QStringLiteral("qwen")}};
        if (vision)
            entry.insert(QStringLiteral("vision"), *vision);
        server.setModelEntries(QJsonArray{entry});
        settings = std::make_unique<ModelSettings>(
            std::make_unique<QSettings>(dir.filePath(QStringLiteral("settings.ini")), QSettings::IniFormat),
            std::make_shared<MemorySecretStore>());
        settings->setBackend(StylistBackend::Local);
        settings->setBaseURL(server.baseURL());
        // An empty model name leaves the local backend unconfigured, which the not-ready test
        // relies on.
        settings->setModel(ready ? QStringLiteral("qwen") : QString());
        // The on-device engine gets no steps; every request in these tests should reach the
        // scripted server.
        service = std::make_unique<StylistService>(*settings, std::make_shared<ScriptedOnDeviceEngine>());

        photo = dir.filePath(QStringLiteral("photo.jpg"));
        // A 32×24 image filled with one colour, saved as JPEG so the service has a real file to
        // attach.
        QImage image(32, 24, QImage::Format_RGB32);
        image.fill(QColor(0x6f, 0x8a, 0x4e));
        image.save(photo, "JPEG");
    }

    void answer(const GenPhotoRead &read)
    {
        // The reading is streamed back as a single content chunk holding its JSON, followed by the
        // end of the stream.
        server.queueStream(
            SseScript().content(QString::fromUtf8(QJsonDocument(read.generatedContent()).toJson())).done());
    }
    void refuse(int status, const QString &message)
    {
        // Queues an HTTP error with the given status and message for the next chat request.
        server.queueChat(ScriptedModelServer::errorReply(status, message));
    }
    // The bodies of every chat request the server received, in order.
    QList<QJsonObject> chats() const { return server.chatBodies(); }
    // The system message with the appended JSON-answer instruction cut off; if that marker is
    // absent, indexOf gives -1 and left(-1) returns the whole text.
    static QString system(const QJsonObject &body)
    {
        const QString s =
            body[QStringLiteral("messages")].toArray().at(0)[QStringLiteral("content")].toString();
        return s.left(s.indexOf(QStringLiteral("\n\nAnswer with a single JSON object")));
    }
    // The second message, the user turn: a plain string for text-only requests, or an array of
    // parts when a photo goes along.
    static QJsonValue user(const QJsonObject &body)
    {
        return body[QStringLiteral("messages")].toArray().at(1)[QStringLiteral("content")];
    }
    // True only when the user turn is an array whose first image_url part carries a base64 JPEG
    // data URL; the loop returns at that first image part.
    static bool hasImage(const QJsonObject &body)
    {
        const QJsonValue content = user(body);
        if (!content.isArray())
            return false;
        for (const QJsonValue &part : content.toArray())
            if (part[QStringLiteral("type")].toString() == QStringLiteral("image_url"))
                return part[QStringLiteral("image_url")][QStringLiteral("url")].toString().startsWith(
                    QStringLiteral("data:image/jpeg;base64,"));
        return false;
    }
    // The text of the first part when the user turn is an array, otherwise the string itself.
    static QString userText(const QJsonObject &body)
    {
        const QJsonValue content = user(body);
        return content.isArray() ? content.toArray().at(0)[QStringLiteral("text")].toString()
                                 : content.toString();
    }
};

// Labels appear only in the text-only prompt; the photo prompt leaves them out.
const QStringList labels{QStringLiteral("sweater"), QStringLiteral("jersey")};
// A swatch in capitals and an off-palette colour: names come out lower-cased.
const QStringList colours{QStringLiteral("#6F8A4E"), QStringLiteral("#c0704a")};
// Expected prompt when the photo is attached; the measured hex values arrive as family names.
const QString photoPrompt = QStringLiteral(
    "Here is the photo. A rough pixel measurement found these dominant colours, but it may include the "
    "background: olive, peach & clay. Trust your eyes over it.\nPropose a closet entry.");
// Expected text-only prompt, sent whenever the photo is withheld or the on-device backend answers.
const QString scanPrompt =
    QStringLiteral("Vision labels (most confident first): sweater, jersey.\nDominant colours measured from "
                   "the pixels, primary "
                   "first: olive, peach & clay \u2014 use these as the colours.\nPropose a closet entry.");

// Runs fn and returns the StylistError it threw, or nothing if it finished; any other exception
// passes through.
template <typename Fn> std::optional<StylistError> stylistError(Fn fn)
{
    try {
        fn();
    } catch (const StylistError &e) {
        return e;
    }
    return std::nullopt;
}

} // namespace

class TestPhotoRead : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    // Keeps standard paths away from the user's real locations during the run.
    void initTestCase() { QStandardPaths::setTestModeEnabled(true); }
    void onDeviceReadsTheScanOnly();
    void localModelGetsThePhoto();
    void withheldPhotoReadsTheScan_data();
    void withheldPhotoReadsTheScan();
    void refusedPhotoIsRetriedWithoutIt();
    void aPassingFailureDoesNotMarkTheModel();
    void saysNoImages_data();
    void saysNoImages();
    void failedRetryReportsTheRefusal();
    void otherFailuresAreNotRetried();
    void notReadyAsksNoModel();
    void onDeviceErrorGetsFriendlyText();
    void cancelledRetryMarksNothing();
};

// The on-device backend never gets the photo: it reads the scan prompt with the text-only
// instructions at temperature 0.3.
void TestPhotoRead::onDeviceReadsTheScanOnly()
{
    QTemporaryDir dir;
    auto engine = std::make_shared<ScriptedOnDeviceEngine>();
    ModelSettings settings(
        std::make_unique<QSettings>(dir.filePath(QStringLiteral("settings.ini")), QSettings::IniFormat),
        std::make_shared<MemorySecretStore>());
    settings.setBackend(StylistBackend::Apple);
    StylistService service(settings, engine);
    engine->answerContent(sampleRead().generatedContent());

    // The path names a file that was never written; the request is text-only regardless.
    const GenPhotoRead read =
        awaitTask(service.readPhoto(labels, colours, dir.filePath(QStringLiteral("photo.jpg"))));
    QCOMPARE(read, sampleRead());
    QCOMPARE(engine->requests().size(), 1);
    const OnDeviceRequest &request = engine->requests().first();
    QCOMPARE(
        request.instructions.value_or(QString()),
        StylistService::persona() +
            QStringLiteral("\n\nYou turn a computer-vision scan of a garment photo into a closet entry."));
    QCOMPARE(request.transcript.last().text, scanPrompt);
    QCOMPARE(request.options.temperature, std::optional<double>(0.3));
}

void TestPhotoRead::localModelGetsThePhoto()
{
    // The server says nothing about image support: the photo goes.
    LocalRig rig;
    rig.answer(sampleRead());
    QCOMPARE(awaitTask(rig.service->readPhoto(labels, colours, rig.photo)), sampleRead());
    QCOMPARE(rig.chats().size(), 1);
    const QJsonObject body = rig.chats().first();
    QVERIFY(LocalRig::hasImage(body));
    QCOMPARE(LocalRig::system(body), photoreadprompt::instructions(true));
    QVERIFY(LocalRig::system(body).endsWith(
        QStringLiteral("the background, a table, skin, a hanger or other clothes don't count.")));
    QCOMPARE(LocalRig::userText(body), photoPrompt);
    QCOMPARE(body[QStringLiteral("temperature")].toDouble(), 0.3);
    // No refusal is recorded, since the photo went through.
    QVERIFY(rig.service->refusedPhotos().isEmpty());
}

// Two ways the photo is held back: either the model list marks the model as lacking vision, or no
// path is given even though the model can see.
void TestPhotoRead::withheldPhotoReadsTheScan_data()
{
    QTest::addColumn<std::optional<bool>>("vision");
    QTest::addColumn<bool>("givePhoto");
    QTest::newRow("server says no images") << std::optional<bool>(false) << true;
    QTest::newRow("no photo given") << std::optional<bool>(true) << false;
}

void TestPhotoRead::withheldPhotoReadsTheScan()
{
    QFETCH(std::optional<bool>, vision);
    QFETCH(bool, givePhoto);
    LocalRig rig(vision);
    rig.answer(sampleRead());
    const std::optional<QString> photo = givePhoto ? std::optional<QString>(rig.photo) : std::nullopt;
    QCOMPARE(awaitTask(rig.service->readPhoto(labels, colours, photo)), sampleRead());
    QCOMPARE(rig.chats().size(), 1);
    const QJsonObject body = rig.chats().first();
    // Either way the request is text-only, with the scan instructions and scanPrompt as a plain
    // string.
    QVERIFY(!LocalRig::hasImage(body));
    QCOMPARE(LocalRig::system(body), photoreadprompt::instructions(false));
    QCOMPARE(LocalRig::user(body).toString(), scanPrompt);
}

// The first request, carrying the photo, gets an error saying images aren't supported, and the
// service retries once without the photo.
void TestPhotoRead::refusedPhotoIsRetriedWithoutIt()
{
    LocalRig rig;
    rig.refuse(500, QStringLiteral("image input is not supported"));
    rig.answer(sampleRead());
    // Before any refusal, the service expects the model to take photos.
    QVERIFY(rig.service->canSeePhotos());

    QCOMPARE(awaitTask(rig.service->readPhoto(labels, colours, rig.photo)), sampleRead());
    QCOMPARE(rig.chats().size(), 2);
    QVERIFY(LocalRig::hasImage(rig.chats().at(0)));
    QVERIFY(!LocalRig::hasImage(rig.chats().at(1)));
    QCOMPARE(LocalRig::user(rig.chats().at(1)).toString(), scanPrompt);
    // The model is now known to refuse photos; the next reading starts text-only.
    QVERIFY(rig.service->refusedPhotos().contains(rig.service->photoKey()));
    QVERIFY(!rig.service->canSeePhotos());
    rig.answer(sampleRead());
    awaitTask(rig.service->readPhoto(labels, colours, rig.photo));
    // The third request went without the photo from the start, because of the recorded refusal.
    QCOMPARE(rig.chats().size(), 3);
    QVERIFY(!LocalRig::hasImage(rig.chats().at(2)));
}

// A failure whose message doesn't say images are unsupported is still retried without the photo,
// but it is not recorded against the model.
void TestPhotoRead::aPassingFailureDoesNotMarkTheModel()
{
    LocalRig rig;
    rig.refuse(500, QStringLiteral("out of memory"));
    rig.answer(sampleRead());
    QCOMPARE(awaitTask(rig.service->readPhoto(labels, colours, rig.photo)), sampleRead());
    QCOMPARE(rig.chats().size(), 2);
    QVERIFY(rig.service->refusedPhotos().isEmpty());
    // The next reading sends the photo again.
    QVERIFY(rig.service->canSeePhotos());
    rig.answer(sampleRead());
    awaitTask(rig.service->readPhoto(labels, colours, rig.photo));
    QVERIFY(LocalRig::hasImage(rig.chats().at(2)));
}

// Which error texts count as the model rejecting images: only HTTP messages saying images, vision
// or multimodal input are unsupported, and not other failures or an empty message.
void TestPhotoRead::saysNoImages_data()
{
    QTest::addColumn<int>("status");
    QTest::addColumn<QString>("message");
    QTest::addColumn<bool>("noImages");
    QTest::newRow("llama.cpp") << 500 << "image input is not supported by this model" << true;
    QTest::newRow("unsupported") << 400 << "Images are unsupported for this model." << true;
    QTest::newRow("does not support vision") << 400 << "model does not support vision" << true;
    QTest::newRow("not multimodal") << 400 << "qwen2.5 is not a multimodal model" << true;
    QTest::newRow("out of memory") << 500 << "out of memory" << false;
    QTest::newRow("a broken photo") << 400 << "failed to load image" << false;
    QTest::newRow("no message") << 500 << "" << false;
}

void TestPhotoRead::saysNoImages()
{
    QFETCH(int, status);
    QFETCH(QString, message);
    QFETCH(bool, noImages);
    QCOMPARE(LocalModelError::http(status, message).saysNoImages(), noImages);
    // An offline error never counts as an image refusal, whatever its message.
    QVERIFY(!LocalModelError::offline(message).saysNoImages());
}

// The photo is refused, and then the text-only retry fails as well.
void TestPhotoRead::failedRetryReportsTheRefusal()
{
    LocalRig rig;
    rig.refuse(500, QStringLiteral("image input is not supported"));
    rig.refuse(500, QStringLiteral("out of memory"));
    const auto error = stylistError([&] { awaitTask(rig.service->readPhoto(labels, colours, rig.photo)); });
    QVERIFY(error);
    // The caller sees the first error, the image refusal, rather than the retry's error, and it is
    // flagged as refused.
    QVERIFY(error->refused());
    QVERIFY2(error->message().contains(QStringLiteral("image input is not supported")),
             qPrintable(error->message()));
    QVERIFY(!error->message().contains(QStringLiteral("out of memory")));
    QCOMPARE(rig.chats().size(), 2);
    // Because the retry didn't succeed, the model isn't marked as refusing photos.
    QVERIFY(rig.service->refusedPhotos().isEmpty());
    QVERIFY(rig.service->canSeePhotos());
}

// The server answers with text that isn't a JSON reading; that is a decode failure rather than a
// refusal, so no retry follows.
void TestPhotoRead::otherFailuresAreNotRetried()
{
    LocalRig rig;
    rig.server.queueStream(SseScript().content(QStringLiteral("I can't describe that.")).done());
    const auto error = stylistError([&] { awaitTask(rig.service->readPhoto(labels, colours, rig.photo)); });
    QVERIFY(error);
    QVERIFY(!error->refused());
    QCOMPARE(rig.chats().size(), 1);
    QVERIFY(rig.service->refusedPhotos().isEmpty());
}

// With no model name set, readPhoto fails before sending any request, and it uses the state's
// status text as its message.
void TestPhotoRead::notReadyAsksNoModel()
{
    LocalRig rig(std::nullopt, /*ready=*/false);
    const auto error = stylistError([&] { awaitTask(rig.service->readPhoto(labels, colours, rig.photo)); });
    QVERIFY(error);
    QCOMPARE(error->message(), rig.service->state().statusText());
    QVERIFY(!error->refused());
    QVERIFY(rig.chats().isEmpty());
}

// Generation errors from the on-device engine reach the caller as a StylistError with a readable
// message, not flagged as refused.
void TestPhotoRead::onDeviceErrorGetsFriendlyText()
{
    QTemporaryDir dir;
    auto engine = std::make_shared<ScriptedOnDeviceEngine>();
    ModelSettings settings(
        std::make_unique<QSettings>(dir.filePath(QStringLiteral("settings.ini")), QSettings::IniFormat),
        std::make_shared<MemorySecretStore>());
    settings.setBackend(StylistBackend::Apple);
    StylistService service(settings, engine);
    engine->fail(OnDeviceGenerationError::Kind::UnsupportedLanguageOrLocale);
    const auto error = stylistError([&] { awaitTask(service.readPhoto(labels, colours, std::nullopt)); });
    QVERIFY(error);
    QCOMPARE(error->message(), QStringLiteral("The on-device model doesn't support this language yet."));
    QVERIFY(!error->refused());
}

// The photo request is refused and the retry's stream pauses for 5000 ms; the timer polls every 20
// ms and cancels once the retry has arrived, so the cancellation lands mid-retry.
void TestPhotoRead::cancelledRetryMarksNothing()
{
    LocalRig rig;
    rig.refuse(500, QStringLiteral("no images"));
    rig.server.queueStream(SseScript().pause(5000).content(QStringLiteral("{}")).done());
    CancelSource source;
    bool cancelled = false;
    QTimer timer;
    QObject::connect(&timer, &QTimer::timeout, [&] {
        if (rig.chats().size() == 2)
            source.cancel();
    });
    timer.start(20);
    try {
        awaitTask(rig.service->readPhoto(labels, colours, rig.photo, source.token()));
    } catch (const Cancelled &) {
        cancelled = true;
    }
    QVERIFY(cancelled);
    // A cancelled retry leaves no refusal recorded.
    QVERIFY(rig.service->refusedPhotos().isEmpty());
}

QTEST_GUILESS_MAIN(TestPhotoRead)
#include "tst_photoread.moc"
