/*
 * Checks the photo inbox. Imported files are copied into the image store as draft garments. A
 * worker then reads the drafts one at a time through the photo reader and the stylist service.
 * Tests also cover the actions on drafts: adding to the closet, retrying and discarding. init()
 * gives each test a temp folder, a manual clock installed as the scoped clock, an on-device engine
 * that is not eligible unless the test makes it available, a store file and an inbox. m_reads
 * records every change of the active draft. Most tests attach the store, then add or import, wait
 * until idle and check statuses, the failures map and that the store has no unsaved changes.
 */
#include "awaittask.h"
#include "base/clock.h"
#include "memorysecretstore.h"
#include "model/chatcard.h"
#include "model/chatmessage.h"
#include "model/colourname.h"
#include "model/imagestore.h"
#include "model/incomingphotos.h"
#include "model/modelsettings.h"
#include "model/storecontext.h"
#include "readers/imageclassifier.h"
#include "readers/photoinbox.h"
#include "readers/photoreader.h"
#include "scriptedondeviceengine.h"
#include "stylist/genphotoread.h"
#include "stylist/stylistservice.h"
#include "tinyclassifier.h"

#include <QDir>
#include <QSettings>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

using testsupport::awaitTask;

// The inbox on a real store file and a real photo folder; drafts are read by
// the real photo reader (with a tiny classifier) and, when the model is
// ready, by the scripted on-device engine through the real stylist service.
class TestPhotoInbox : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void init();
    void cleanup();

    void newDraftHasTheStartingFields();
    void importMakesDraftsAndSkipsWhatIsNoImage();
    void importWithoutStoreKeepsNoPhoto();
    void cameraPhotoGoesOnceCopiedIn();
    void draftsAreReadOneAtATimeInOrder();
    void readDraftWaitsInReview_data();
    void readDraftWaitsInReview();
    void addAndAddAll();
    void unreadablePhotoWaitsInErrorAndRetryReadsItAgain();
    void retryWhileTheWorkerEndsIsStillRead();
    void draftWithoutPhotoIsAnError();
    void discardRemovesRecordAndPhoto();
    void discardKeepsAPhotoStillNamed_data();
    void discardKeepsAPhotoStillNamed();
    void discardWhileBeingReadDropsTheResult();
    void restartQueuesProcessingDraftsOldestFirst();
    void inboxGoneWhileReading();

private:
    // Writes a solid 200x150 image into m_dir and returns its path. A failed write only warns,
    // leaving the test's later checks to fail.
    QString photo(const QString &name, QRgb colour, const char *format = "PNG");
    void openStore();
    void makeInbox();
    // Polls isWorking while running the event loop. It returns false if the worker is still busy
    // at the timeout.
    bool waitIdle(int timeoutMs = 20'000);
    // The colours the reader measures in a stored photo.
    QStringList measured(const GarmentPtr &draft) const;
    // Records every draft the worker starts reading (and the final null).
    QList<QUuid> m_reads;

    // Written once in initTestCase and kept for every test.
    QTemporaryDir m_models;
    std::unique_ptr<QTemporaryDir> m_dir;
    // Installed through m_scopedClock, so each addedAt can be compared with m_clock->now() after
    // advance().
    std::unique_ptr<ManualClock> m_clock;
    std::unique_ptr<ScopedClock> m_scopedClock;
    std::unique_ptr<ModelSettings> m_settings;
    std::shared_ptr<ScriptedOnDeviceEngine> m_engine;
    std::unique_ptr<StylistService> m_service;
    std::unique_ptr<StoreContext> m_store;
    std::unique_ptr<PhotoInbox> m_inbox;
    // Reassigned in init() to an "images" folder inside the current temp dir.
    ImageStore m_images;
};

namespace {
// The raw status strings that the tests compare with statusRaw().
const QString processing = QStringLiteral("processing");
const QString review = QStringLiteral("review");
const QString error = QStringLiteral("error");
const QString ready = QStringLiteral("ready");

// The category "dresses" differs from the classifier's "outer" guess, and "olive" differs from the
// measured colour. This lets tests tell the model's fields from the scan's.
GenPhotoRead modelAnswer()
{
    return {QStringLiteral("Wool cardigan"),
            {QStringLiteral("olive")},
            QStringLiteral("dresses"),
            QStringLiteral("Wool"),
            {QStringLiteral("cozy")}};
}

// The name "Draft" lets a test see whether the worker rewrote a record. Pass nullopt for a draft
// with no photo.
GarmentPtr draftWith(const QString &status, const QDateTime &addedAt, std::optional<QString> photo)
{
    return std::make_shared<Garment>(QStringLiteral("Draft"), QStringLiteral("Cotton"), QString(),
                                     GarmentCategory::Tops, QStringList{QStringLiteral("#d2c8b2")},
                                     QStringList(), QStringList(), std::nullopt, addedAt, status, QString(),
                                     std::move(photo));
}
} // namespace

void TestPhotoInbox::initTestCase()
{
    QStandardPaths::setTestModeEnabled(true);
    QVERIFY(m_models.isValid());
    // "cardigan" comes first, so read drafts get the outer category and names ending in "
    // cardigan".
    QVERIFY(testsupport::TinyClassifier::uniform({"cardigan", "wool"}).writeTo(m_models.path()));
    ImageClassifier::setModelDirectory(m_models.path());
}

void TestPhotoInbox::init()
{
    m_dir = std::make_unique<QTemporaryDir>();
    m_clock = std::make_unique<ManualClock>();
    m_scopedClock = std::make_unique<ScopedClock>(m_clock.get());
    m_settings = std::make_unique<ModelSettings>(
        std::make_unique<QSettings>(m_dir->filePath("settings.ini"), QSettings::IniFormat),
        std::make_shared<MemorySecretStore>());
    // On-device and not eligible: the model is not ready unless a test says so.
    m_settings->setBackend(StylistBackend::Apple);
    m_engine = std::make_shared<ScriptedOnDeviceEngine>();
    m_engine->setAvailability(OnDeviceAvailability::DeviceNotEligible);
    m_service = std::make_unique<StylistService>(*m_settings, m_engine);
    m_images = ImageStore(m_dir->filePath("images"));
    // Cleared before makeInbox connects, so only this test's reads are recorded.
    m_reads.clear();
    openStore();
    makeInbox();
}

// The inbox goes first because it works over the store, service and image store. The scoped clock
// goes before the manual clock it points to, and the temp dir goes last.
void TestPhotoInbox::cleanup()
{
    m_inbox.reset();
    m_store.reset();
    m_service.reset();
    m_settings.reset();
    m_scopedClock.reset();
    m_clock.reset();
    m_dir.reset();
}

QString TestPhotoInbox::photo(const QString &name, QRgb colour, const char *format)
{
    const QString path = m_dir->filePath(name);
    QImage image(200, 150, QImage::Format_RGB32);
    image.fill(colour);
    if (!image.save(path, format))
        qWarning() << "cannot write" << path;
    return path;
}

void TestPhotoInbox::openStore()
{
    m_store = StoreContext::open(m_dir->filePath("Threadwell.store"));
    QVERIFY(m_store);
}

void TestPhotoInbox::makeInbox()
{
    m_inbox = std::make_unique<PhotoInbox>(m_service.get(), m_images);
    // When the worker goes idle, activeID becomes a null QUuid, so every full run of m_reads ends
    // with QUuid().
    connect(m_inbox.get(), &PhotoInbox::activeIDChanged, this,
            [this] { m_reads.append(m_inbox->activeID()); });
}

bool TestPhotoInbox::waitIdle(int timeoutMs)
{
    return QTest::qWaitFor([&] { return !m_inbox->isWorking(); }, timeoutMs);
}

QStringList TestPhotoInbox::measured(const GarmentPtr &draft) const
{
    // Reads the stored file directly with PhotoReader, giving the expected colours independently
    // of the inbox.
    return PhotoReader::read(*m_images.pathFor(*draft->imagePath())).colours;
}

void TestPhotoInbox::newDraftHasTheStartingFields()
{
    m_inbox->attach(m_store.get());
    const QString name = m_images.saveFile(photo("red.png", qRgb(200, 40, 40)));
    // Moves the clock so the check on addedAt shows it was taken at the moment of addDraft.
    m_clock->advance(5000);
    m_inbox->addDraft(name);

    // The worker has started on it but not finished: the fields are as made.
    const QList<GarmentPtr> drafts = m_store->garments();
    QCOMPARE(drafts.size(), 1);
    const GarmentPtr d = drafts.first();
    QCOMPARE(d->name(), QStringLiteral("New piece"));
    QCOMPARE(d->material(), QStringLiteral("Cotton"));
    QCOMPARE(d->brand(), QString());
    QCOMPARE(d->categoryRaw(), QStringLiteral("tops"));
    QCOMPARE(d->colors(), QStringList{"#d2c8b2"});
    QVERIFY(d->seasons().isEmpty());
    QVERIFY(d->tags().isEmpty());
    QCOMPARE(d->cost(), std::nullopt);
    QCOMPARE(d->addedAt(), m_clock->now());
    QCOMPARE(d->statusRaw(), processing);
    QCOMPARE(d->notes(), QString());
    QCOMPARE(d->imagePath(), std::optional(name));
    QCOMPARE(d->sourceURL(), std::nullopt);
    // addDraft saves at once, so the record is already on disk.
    QVERIFY(!m_store->hasChanges()); // saved at once
    QCOMPARE(m_inbox->activeID(), d->id());
    // Waits so the worker does not outlive this test's store.
    QVERIFY(waitIdle());
}

void TestPhotoInbox::importMakesDraftsAndSkipsWhatIsNoImage()
{
    m_inbox->attach(m_store.get());
    const QString notes = m_dir->filePath("notes.jpg");
    QFile file(notes);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write("not a photo");
    file.close();

    QSignalSpy loading(m_inbox.get(), &PhotoInbox::loadingChanged);
    awaitTask(m_inbox->importFiles(
        {photo("red.png", qRgb(200, 40, 40)), notes, photo("blue.png", qRgb(40, 40, 200))}));
    QCOMPARE(m_inbox->loading(), 0);
    QCOMPARE(m_inbox->skipped(), 1);
    // Three files count down once each after the first set, so four changes in all.
    QCOMPARE(loading.count(), 4); // 3, 2, 1, 0
    QVERIFY(waitIdle());

    const QList<GarmentPtr> drafts = m_store->garments();
    QCOMPARE(drafts.size(), 2);
    QCOMPARE(QDir(m_images.directory()).entryList(QDir::Files).size(), 2);
    // In the order given: red before blue.
    QVERIFY(drafts.at(0)->colors().first().startsWith("#c"));
    QVERIFY(drafts.at(1)->colors().first().endsWith("c8"));

    // The next import starts by clearing the count of skipped photos.
    auto next = m_inbox->importFiles({photo("green.png", qRgb(40, 160, 40))});
    QCOMPARE(m_inbox->skipped(), 0);
    QCOMPARE(m_inbox->loading(), 1);
    awaitTask(std::move(next));
    QVERIFY(waitIdle());
    QCOMPARE(m_store->garments().size(), 3);
}

void TestPhotoInbox::cameraPhotoGoesOnceCopiedIn()
{
    // A camera photo waits in the private incoming folder and belongs to the
    // app; a photo the user chose elsewhere is never deleted.
    m_inbox->attach(m_store.get());
    // The new path lies inside the app's private incoming folder.
    const QString camera = IncomingPhotos::newFilePath(QStringLiteral(".png"));
    QImage image(200, 150, QImage::Format_RGB32);
    image.fill(qRgb(120, 140, 80));
    QVERIFY(image.save(camera, "PNG"));
    const QString chosen = photo("chosen.png", qRgb(40, 40, 200));
    awaitTask(m_inbox->importFiles({camera, chosen}));
    QVERIFY(waitIdle());
    QCOMPARE(m_store->garments().size(), 2);
    // The camera file is removed once copied in. The user's own file stays.
    QVERIFY(!QFile::exists(camera));
    QVERIFY(QFile::exists(chosen));
}

void TestPhotoInbox::importWithoutStoreKeepsNoPhoto()
{
    // Never attached: the stored copy is removed again and counted skipped.
    awaitTask(m_inbox->importFiles({photo("red.png", qRgb(200, 40, 40))}));
    QCOMPARE(m_inbox->skipped(), 1);
    QCOMPARE(m_inbox->loading(), 0);
    // The copy made while importing is removed as well, so no file is left behind.
    QVERIFY(QDir(m_images.directory()).entryList(QDir::Files).isEmpty());
}

void TestPhotoInbox::draftsAreReadOneAtATimeInOrder()
{
    // Makes the model ready. The three queued answers are enough for the three drafts, one each.
    m_engine->setAvailability(OnDeviceAvailability::Available);
    m_service->refreshState();
    m_engine->setDelay(50);
    for (int i = 0; i < 3; ++i)
        m_engine->answerContent(modelAnswer().generatedContent());
    m_inbox->attach(m_store.get());

    awaitTask(
        m_inbox->importFiles({photo("red.png", qRgb(200, 40, 40)), photo("green.png", qRgb(40, 160, 40)),
                              photo("blue.png", qRgb(40, 40, 200))}));
    QVERIFY(waitIdle());
    const QList<GarmentPtr> drafts = m_store->garments();
    QCOMPARE(drafts.size(), 3);
    // The drafts are read in import order, one at a time, and each ID shows up once before idle.
    QCOMPARE(m_reads, (QList<QUuid>{drafts.at(0)->id(), drafts.at(1)->id(), drafts.at(2)->id(), QUuid()}));
    QCOMPARE(m_engine->requests().size(), 3);
    for (const GarmentPtr &d : drafts)
        QCOMPARE(d->statusRaw(), review);
}

void TestPhotoInbox::readDraftWaitsInReview_data()
{
    QTest::addColumn<QString>("model");
    QTest::addColumn<bool>("labels");
    QTest::newRow("model not ready") << "not ready" << true;
    QTest::newRow("model fails") << "fails" << true;
    QTest::newRow("model answers") << "answers" << true;
    QTest::newRow("no labels, model not ready") << "not ready" << false;
}

// The "no labels" row swaps in an empty classifier folder. It is restored right after the worker
// finishes, before any check can return early.
void TestPhotoInbox::readDraftWaitsInReview()
{
    QFETCH(QString, model);
    QFETCH(bool, labels);
    QTemporaryDir noModel;
    if (!labels)
        ImageClassifier::setModelDirectory(noModel.path());
    if (model != "not ready") {
        m_engine->setAvailability(OnDeviceAvailability::Available);
        m_service->refreshState();
        if (model == "fails")
            m_engine->fail(OnDeviceGenerationError::Kind::GuardrailViolation);
        else
            m_engine->answerContent(modelAnswer().generatedContent());
    }
    m_inbox->attach(m_store.get());
    // JPEG, so the reading does not depend on the PNG format used elsewhere.
    awaitTask(m_inbox->importFiles({photo("red.png", qRgb(200, 40, 40), "JPEG")}));
    QVERIFY(waitIdle());
    ImageClassifier::setModelDirectory(m_models.path());

    const GarmentPtr d = m_store->garments().value(0);
    QVERIFY(d);
    QCOMPARE(d->statusRaw(), review);
    QVERIFY(m_inbox->failures().isEmpty());
    // Status changes are saved as they happen, leaving nothing unsaved.
    QVERIFY(!m_store->hasChanges());
    const QStringList colours = measured(d);
    // A solid colour measures as a single colour.
    QCOMPARE(colours.size(), 1);
    if (model == "answers") {
        // The on-device model does not see the photo: measured colours stay.
        QCOMPARE(d->colors(), colours);
        QCOMPARE(d->categoryRaw(), QStringLiteral("dresses"));
        QCOMPARE(d->name(), QStringLiteral("Wool cardigan"));
        QCOMPARE(d->material(), QStringLiteral("Wool"));
        QCOMPARE(d->tags(), QStringList{"cozy"});
    } else if (labels) {
        QCOMPARE(d->colors(), colours);
        QCOMPARE(d->categoryRaw(), QStringLiteral("outer")); // "cardigan"
        QCOMPARE(d->name(), colourName(colours.first()) + " cardigan");
        QCOMPARE(d->material(), QStringLiteral("Cotton"));
        QVERIFY(d->tags().isEmpty());
    } else {
        // No category reading: the stored "tops" names the piece.
        QCOMPARE(d->categoryRaw(), QStringLiteral("tops"));
        QCOMPARE(d->name(), colourName(colours.first()) + " tops");
    }
}

// addAllToCloset moves only drafts in review to ready and stamps them with the current time.
// Drafts in error or still processing keep their status and their time.
void TestPhotoInbox::addAndAddAll()
{
    m_inbox->attach(m_store.get());
    const QDateTime start = m_clock->now();
    const GarmentPtr inReview = draftWith(review, start, std::nullopt);
    const GarmentPtr failed = draftWith(error, start, std::nullopt);
    const GarmentPtr reading = draftWith(processing, start, std::nullopt);
    for (const GarmentPtr &d : {inReview, failed, reading})
        QVERIFY(m_store->insert(d));
    QVERIFY(m_store->save());

    m_clock->advance(60'000);
    // The reading draft has no photo; it stays processing in the store.
    m_inbox->addAllToCloset({inReview, failed, reading});
    QCOMPARE(inReview->statusRaw(), ready);
    QCOMPARE(inReview->addedAt(), m_clock->now());
    QCOMPARE(failed->statusRaw(), error);
    QCOMPARE(failed->addedAt(), start);
    QCOMPARE(reading->statusRaw(), processing);
    QVERIFY(!m_store->hasChanges());

    // One at a time, whatever its status.
    m_clock->advance(60'000);
    // addToCloset accepts a failed draft too.
    m_inbox->addToCloset(failed);
    QCOMPARE(failed->statusRaw(), ready);
    QCOMPARE(failed->addedAt(), m_clock->now());
    QVERIFY(!m_store->hasChanges());
}

void TestPhotoInbox::unreadablePhotoWaitsInErrorAndRetryReadsItAgain()
{
    // A stored photo that went bad on disk.
    const QString badName = m_images.saveFile(photo("red.png", qRgb(200, 40, 40)));
    const QString badPath = *m_images.pathFor(badName);
    QFile bad(badPath);
    QVERIFY(bad.open(QIODevice::WriteOnly | QIODevice::Truncate));
    bad.write("broken");
    bad.close();

    m_inbox->attach(m_store.get());
    m_inbox->addDraft(badName);
    QVERIFY(waitIdle());
    const GarmentPtr failed = m_store->garments().value(0);
    QCOMPARE(failed->statusRaw(), error);
    // A photo that cannot be read puts its message in the failures map under the draft's ID.
    QCOMPARE(m_inbox->failures().value(failed->id()), QStringLiteral("Couldn't open that image."));
    QVERIFY(!m_store->hasChanges());

    // Keep the worker busy on another draft so the retried one waits in the
    // queue; retrying it twice queues it once.
    m_engine->setAvailability(OnDeviceAvailability::Available);
    m_service->refreshState();
    m_engine->setDelay(300);
    // Two answers: one for the blue draft and one for the retried draft.
    m_engine->answerContent(modelAnswer().generatedContent());
    m_engine->answerContent(modelAnswer().generatedContent());
    m_inbox->addDraft(m_images.saveFile(photo("blue.png", qRgb(40, 40, 200))));
    QVERIFY(m_inbox->isWorking());
    // QFile::copy will not overwrite an existing file, so the good bytes are copied to a side name
    // and renamed over the broken file.
    QVERIFY(QFile::copy(m_dir->filePath("blue.png"), badPath + ".png"));
    QVERIFY(QFile::remove(badPath));
    QVERIFY(QFile::rename(badPath + ".png", badPath)); // repaired

    QSignalSpy failures(m_inbox.get(), &PhotoInbox::failuresChanged);
    m_inbox->retry(failed);
    m_inbox->retry(failed);
    // The second retry finds the draft already queued, so it neither queues it again nor emits
    // again.
    QCOMPARE(failures.count(), 1);
    QVERIFY(m_inbox->failures().isEmpty());
    QCOMPARE(failed->statusRaw(), processing);
    QVERIFY(!m_store->hasChanges());
    // The retried draft waits behind the blue one, which is still being read.
    QCOMPARE(m_inbox->queue(), QList<QUuid>{failed->id()});

    QVERIFY(waitIdle());
    QCOMPARE(failed->statusRaw(), review);
    // The failed first read made no model request, so both requests are from this second round.
    QCOMPARE(m_engine->requests().size(), 2);
}

void TestPhotoInbox::retryWhileTheWorkerEndsIsStillRead()
{
    // A screen that retries a failed draft the moment the worker goes idle.
    const GarmentPtr failed =
        draftWith(error, m_clock->now(), m_images.saveFile(photo("a.png", qRgb(200, 40, 40))));
    QVERIFY(m_store->insert(failed));
    QVERIFY(m_store->save());
    m_inbox->attach(m_store.get());
    bool retried = false;
    // Retries at the exact moment the worker reports idle. The worker must still pick up a draft
    // queued at that moment.
    connect(m_inbox.get(), &PhotoInbox::activeIDChanged, this, [&] {
        if (m_inbox->activeID().isNull() && !retried) {
            retried = true;
            m_inbox->retry(failed);
        }
    });
    m_inbox->addDraft(m_images.saveFile(photo("b.png", qRgb(40, 40, 200))));
    QVERIFY(QTest::qWaitFor([&] { return retried; }, 20'000));
    QVERIFY(waitIdle());
    QCOMPARE(failed->statusRaw(), review);
    // Nothing is left in the queue once the retried draft is read.
    QVERIFY(m_inbox->queue().isEmpty());
}

void TestPhotoInbox::draftWithoutPhotoIsAnError()
{
    // A draft left without a photo (or with a name that is not the photo
    // store's own) cannot be read.
    const GarmentPtr none = draftWith(processing, m_clock->now(), std::nullopt);
    // A name that escapes the image folder must be refused just like a missing one.
    const GarmentPtr foreign = draftWith(processing, m_clock->now(), QStringLiteral("../settings.ini"));
    QVERIFY(m_store->insert(none));
    QVERIFY(m_store->insert(foreign));
    QVERIFY(m_store->save());
    m_inbox->attach(m_store.get());
    QVERIFY(waitIdle());
    QCOMPARE(none->statusRaw(), error);
    QCOMPARE(foreign->statusRaw(), error);
    // These drafts go to error without an entry in the failures map, unlike a photo that cannot be
    // read.
    QVERIFY(m_inbox->failures().isEmpty());
    // Saved at once, so the screens that follow the store see the failure.
    QVERIFY(!m_store->hasChanges());
}

void TestPhotoInbox::discardRemovesRecordAndPhoto()
{
    const QString badName = m_images.saveFile(photo("red.png", qRgb(200, 40, 40)));
    QFile bad(*m_images.pathFor(badName));
    QVERIFY(bad.open(QIODevice::WriteOnly | QIODevice::Truncate));
    // Truncated to zero bytes, so this draft ends in error.
    bad.close();
    m_inbox->attach(m_store.get());
    m_inbox->addDraft(badName);
    awaitTask(m_inbox->importFiles({photo("blue.png", qRgb(40, 40, 200))}));
    QVERIFY(waitIdle());
    const QList<GarmentPtr> drafts = m_store->garments();
    QCOMPARE(drafts.size(), 2);
    QCOMPARE(drafts.at(0)->statusRaw(), error);
    QCOMPARE(drafts.at(1)->statusRaw(), review);

    for (const GarmentPtr &d : drafts) {
        const QString file = *m_images.pathFor(*d->imagePath());
        QVERIFY(QFile::exists(file));
        // Discard removes both the record and its stored photo, whatever the draft's status.
        m_inbox->discard(d);
        QVERIFY(!QFile::exists(file));
        QVERIFY(!m_store->garment(d->id()));
    }
    QVERIFY(m_inbox->failures().isEmpty());
    QVERIFY(!m_store->hasChanges());

    // Gone from the file too.
    m_inbox.reset();
    openStore();
    QVERIFY(m_store->garments().isEmpty());
}

void TestPhotoInbox::discardKeepsAPhotoStillNamed_data()
{
    QTest::addColumn<QString>("namer");
    QTest::newRow("another piece") << "piece";
    QTest::newRow("a chat message") << "message";
    QTest::newRow("a link card") << "link";
    QTest::newRow("a proposal card") << "proposal";
}

// Another store record names the same image: a piece, a chat message's image list, a link card or
// a proposal card. Discarding the draft must keep the file while that name is in use.
void TestPhotoInbox::discardKeepsAPhotoStillNamed()
{
    QFETCH(QString, namer);
    const QString name = m_images.saveFile(photo("red.png", qRgb(200, 40, 40)));
    const QString file = *m_images.pathFor(name);
    m_inbox->attach(m_store.get());
    m_inbox->addDraft(name);
    QVERIFY(waitIdle());
    const GarmentPtr draft = m_store->garments().first();

    if (namer == "piece") {
        QVERIFY(m_store->insert(draftWith(ready, m_clock->now(), name)));
    } else {
        auto message = std::make_shared<ChatMessage>(
            QStringLiteral("assistant"), QStringLiteral("Here it is"),
            namer == "message" ? QStringList{name} : QStringList(), QStringList());
        if (namer == "link") {
            ChatCard::Link link;
            link.id = QStringLiteral("l1");
            link.imageName = name;
            QVERIFY(message->setCards({ChatCard(link)}));
        } else if (namer == "proposal") {
            ProposalDraft proposal;
            proposal.id = QStringLiteral("p1");
            proposal.imageName = name;
            QVERIFY(message->setCards({ChatCard(ChatCard::Proposal{proposal, std::nullopt})}));
        }
        QVERIFY(m_store->insert(message));
    }
    QVERIFY(m_store->save());

    m_inbox->discard(draft);
    QVERIFY(!m_store->garment(draft->id()));
    QVERIFY(QFile::exists(file));
}

void TestPhotoInbox::discardWhileBeingReadDropsTheResult()
{
    m_engine->setAvailability(OnDeviceAvailability::Available);
    m_service->refreshState();
    // A delay long enough that the discard lands while the first draft is still being read.
    m_engine->setDelay(400);
    m_engine->answerContent(modelAnswer().generatedContent());
    m_engine->answerContent(modelAnswer().generatedContent());
    m_inbox->attach(m_store.get());
    awaitTask(
        m_inbox->importFiles({photo("red.png", qRgb(200, 40, 40)), photo("blue.png", qRgb(40, 40, 200))}));
    const QList<GarmentPtr> drafts = m_store->garments();
    QCOMPARE(drafts.size(), 2);
    const GarmentPtr first = drafts.at(0);
    // Waiting for the first request makes sure the worker is inside its reading of the first
    // draft.
    QVERIFY(QTest::qWaitFor([&] { return m_engine->requests().size() == 1; }, 10'000));
    QCOMPARE(m_inbox->activeID(), first->id());

    const QString file = *m_images.pathFor(*first->imagePath());
    m_inbox->discard(first);
    QVERIFY(!m_store->garment(first->id()));
    QVERIFY(!QFile::exists(file));
    // The reading is not cut short by the discard; only its result is dropped.
    QCOMPARE(m_inbox->activeID(), first->id()); // still being read

    QVERIFY(waitIdle());
    QVERIFY(!m_store->garment(first->id()));
    // The finished reading does not bring the discarded record back.
    QCOMPARE(m_store->garments().size(), 1);
    QCOMPARE(drafts.at(1)->statusRaw(), review);
    QVERIFY(!m_store->hasChanges());
    QCOMPARE(m_reads, (QList<QUuid>{first->id(), drafts.at(1)->id(), QUuid()}));
}

void TestPhotoInbox::restartQueuesProcessingDraftsOldestFirst()
{
    const QDateTime t = m_clock->now();
    // Stored newest first, so the rows' order is not the reading order.
    const GarmentPtr newer =
        draftWith(processing, t.addSecs(10), m_images.saveFile(photo("a.png", qRgb(200, 40, 40))));
    const GarmentPtr older = draftWith(processing, t, m_images.saveFile(photo("b.png", qRgb(40, 40, 200))));
    const GarmentPtr waiting =
        draftWith(review, t.addSecs(-10), m_images.saveFile(photo("c.png", qRgb(40, 160, 40))));
    for (const GarmentPtr &d : {newer, older, waiting})
        QVERIFY(m_store->insert(d));
    QVERIFY(m_store->save());
    const QUuid newerID = newer->id(), olderID = older->id(), waitingID = waiting->id();

    // The application stops and starts again on the same store file.
    m_inbox.reset();
    m_store.reset();
    openStore();
    makeInbox();
    m_inbox->attach(m_store.get());
    QVERIFY(waitIdle());
    // After the restart, attach queues every processing draft, oldest addedAt first. The review
    // draft is not queued.
    QCOMPARE(m_reads, (QList<QUuid>{olderID, newerID, QUuid()}));
    QCOMPARE(m_store->garment(olderID)->statusRaw(), review);
    QCOMPARE(m_store->garment(newerID)->statusRaw(), review);
    // The review draft keeps its name "Draft", which shows it was never read again.
    QCOMPARE(m_store->garment(waitingID)->name(), QStringLiteral("Draft"));

    // A second attach changes nothing.
    openStore();
    m_inbox->attach(m_store.get());
    QVERIFY(!m_inbox->isWorking());
}

void TestPhotoInbox::inboxGoneWhileReading()
{
    m_engine->setAvailability(OnDeviceAvailability::Available);
    m_service->refreshState();
    // A delay long enough that the inbox is destroyed while the model is still answering.
    m_engine->setDelay(5000);
    m_engine->answerContent(modelAnswer().generatedContent());
    m_inbox->attach(m_store.get());
    awaitTask(m_inbox->importFiles({photo("red.png", qRgb(200, 40, 40))}));
    QVERIFY(QTest::qWaitFor([&] { return m_engine->requests().size() == 1; }, 10'000));
    const GarmentPtr draft = m_store->garments().value(0);
    m_inbox.reset(); // cancels the reading; nothing touches the dead inbox
    // Gives any late reply time to arrive.
    QTest::qWait(200);
    // No result is written after the inbox is gone, so the draft stays processing in the store.
    QCOMPARE(draft->statusRaw(), processing);
}

// No GUI is needed; QImage works under a core application.
QTEST_GUILESS_MAIN(TestPhotoInbox)
#include "tst_photoinbox.moc"
