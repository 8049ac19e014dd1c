/*
 * Runs whole chat turns through the chat engine and checks each step. A turn stores the user's
 * message and photos, reads the photos with a tiny classifier, and reads links from a loopback
 * fixture server. It then hands notes to a scripted backend and leaves cards on the assistant
 * message. Each test gets a fresh folder, test bed, fixture server and backend from init, and
 * cleanup tears them down. A spy on turnTaskEnded tells a test when a turn's background task has
 * finished. Gates hold the backend script at a chosen wait so tests can stop, clear or send again
 * at that moment.
 */
#include "chattestbed.h"
#include "model/colourname.h"
#include "model/imagestore.h"
#include "model/incomingphotos.h"
#include "model/modelsettings.h"
#include "model/storecontext.h"
#include "model/stylisterror.h"
#include "readers/imageclassifier.h"
#include "readers/photoreader.h"
#include "scriptedchatbackend.h"
#include "stylist/localmodelerror.h"
#include "stylist/stylistservice.h"
#include "tinyclassifier.h"
#include "webfixtureserver.h"

#include <QDir>
#include <QFile>
#include <QSemaphore>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QTcpServer>
#include <QTemporaryDir>
#include <QTest>
#include <QThreadPool>
#include <QtConcurrent>

// Registers std::exception_ptr so failingBackend_data can carry a thrown error in a QTest column;
// QFETCH needs the type known to the meta-type system.
Q_DECLARE_METATYPE(std::exception_ptr)

// The chat turn on a real store file and photo folder, with the real photo
// reader (a tiny classifier) and page reader against a loopback fixture
// server; the model side is a scripted backend.
class TestChatTurn : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void init();
    void cleanup();

    void turnStoresReadsAndHandsOver_data();
    void turnStoresReadsAndHandsOver();
    void internetOffGivesOneNoteAndNoCards();
    void sendThatDoesNothing_data();
    void sendThatDoesNothing();
    void incomingPhotosAreRemovedOnceStored();
    void stopDuringEachWait_data();
    void stopDuringEachWait();
    void stopThenSendAtOnce();
    void newChatDuringASlowLinkRead();
    void failingBackend_data();
    void failingBackend();
    void engineGoneDuringALinkRead();

private:
    QString photo(const QString &name, QRgb colour);
    QString productPage(const QString &path);
    // Runs the event loop until a turn's task has ended.
    bool waitTurnEnded(int count = 1);
    QList<ChatCard> assistantCards() const;
    // Waits until the turn has stored its messages.
    bool waitForMessages(int count);

    // Holds the tiny classifier files for the whole test case, since the model directory is set
    // once in initTestCase.
    QTemporaryDir m_models;
    std::unique_ptr<QTemporaryDir> m_dir; // the user's photos and the photo store
    std::unique_ptr<testsupport::ChatTestBed> m_bed;
    // These three point into m_bed and are valid only between init and cleanup.
    ModelSettings *m_settings = nullptr;
    StoreContext *m_store = nullptr;
    ChatEngine *m_engine = nullptr;
    std::unique_ptr<WebFixtureServer> m_web;
    std::shared_ptr<ScriptedChatBackend> m_backend;
    // Counts finished turn tasks across a whole test function; it is never cleared, so a second
    // turn is awaited with a count of 2.
    std::unique_ptr<QSignalSpy> m_ended;
    // Rooted in the per-test temporary folder and reassigned in each init.
    ImageStore m_images;
};

void TestChatTurn::initTestCase()
{
    // Test mode sends QStandardPaths locations to test-specific folders rather than the user's
    // own.
    QStandardPaths::setTestModeEnabled(true);
    // A fixed English (US) locale makes prices format as "1,299" and "€1,299", as the expected
    // notes and cards spell them.
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    QVERIFY(m_models.isValid());
    // Every test's photo notes say "looks like: cardigan, wool" because the classifier is uniform
    // over exactly these two labels.
    QVERIFY(testsupport::TinyClassifier::uniform({"cardigan", "wool"}).writeTo(m_models.path()));
    ImageClassifier::setModelDirectory(m_models.path());
}

void TestChatTurn::init()
{
    // A new folder per test keeps photos and stored copies from one test out of the next.
    m_dir = std::make_unique<QTemporaryDir>();
    m_bed = std::make_unique<testsupport::ChatTestBed>();
    QVERIFY(m_bed->isValid());
    m_settings = &m_bed->settings();
    // Internet access is on by default; internetOffGivesOneNoteAndNoCards turns it off for its own
    // run.
    m_settings->setInternetAccess(true);
    m_store = &m_bed->store();
    m_images = ImageStore(m_dir->filePath("images"));
    m_web = std::make_unique<WebFixtureServer>();
    QVERIFY(m_web->isListening());
    m_backend = std::make_shared<ScriptedChatBackend>();
    m_engine = &m_bed->engine();
    m_engine->setImageStore(m_images);
    m_engine->setSearchEndpoint(m_web->searchEndpoint());
    // The same scripted backend serves both backend kinds, so a data row picking either one runs
    // the same script and records into the same turns() list.
    m_engine->setBackend(StylistBackend::Local, m_backend);
    m_engine->setBackend(StylistBackend::Apple, m_backend);
    // The spy is made after the engine is set up, so it sees only this test's turns.
    m_ended = std::make_unique<QSignalSpy>(m_engine, &ChatEngine::turnTaskEnded);
}

void TestChatTurn::cleanup()
{
    // The spy is dropped first because it watches the bed's engine. The bed goes next, before the
    // backend, server and folder it was using.
    m_ended.reset();
    m_bed.reset();
    m_backend.reset();
    m_web.reset();
    m_dir.reset();
}

QString TestChatTurn::photo(const QString &name, QRgb colour)
{
    const QString path = m_dir->filePath(name);
    // A solid fill gives PhotoReader a single known colour to measure. A failed save only warns,
    // and the path is returned either way.
    QImage image(400, 300, QImage::Format_RGB32);
    image.fill(colour);
    if (!image.save(path, "PNG"))
        qWarning() << "cannot write" << path;
    return path;
}

QString TestChatTurn::productPage(const QString &path)
{
    // Serves a 300×400 photo beside the page and puts its URL in the page's JSON-LD image field.
    const QUrl image = m_web->photo(path + ".jpg", WebFixtureServer::photoBytes(QSize(300, 400)));
    // The description is 150 'a' plus 100 'b', 250 characters in all. The expected link note keeps
    // 150 'a' plus 50 'b', so the note cuts descriptions to 200 characters.
    const QString html =
        QStringLiteral(
            "<html><head><script type=\"application/ld+json\">{\"@type\":\"Product\",\"name\":\"Field "
            "Coat\",\"brand\":\"Norrland\",\"color\":\"Sage\",\"material\":\"Wool\",\"description\":\"%1\","
            "\"image\":\"%2\",\"offers\":{\"price\":\"1299\",\"priceCurrency\":\"EUR\"}}</script></"
            "head><body></body></html>")
            .arg(QString(150, u'a') + QString(100, u'b'), image.toString());
    // Returns the page's URL as text, ready to paste into a message.
    return m_web->page(path, html.toUtf8()).toString();
}

bool TestChatTurn::waitTurnEnded(int count)
{
    // qWaitFor keeps the event loop running until the spy reaches count or 20,000 ms pass.
    return QTest::qWaitFor([&] { return m_ended->size() >= count; }, 20'000);
}

bool TestChatTurn::waitForMessages(int count)
{
    return QTest::qWaitFor([&] { return m_engine->messages().size() >= count; }, 20'000);
}

QList<ChatCard> TestChatTurn::assistantCards() const
{
    const QList<ChatMessagePtr> messages = m_engine->messages();
    // After a finished turn the last message is the assistant's; with no messages an empty list is
    // returned.
    return messages.isEmpty() ? QList<ChatCard>() : messages.last()->cards();
}

void TestChatTurn::turnStoresReadsAndHandsOver_data()
{
    // The two rows differ only in how colours are worded in the photo notes and in the activity
    // card's line.
    QTest::addColumn<StylistBackend>("backend");
    QTest::addColumn<QString>("colourWords");
    QTest::addColumn<QString>("activity");
    QTest::newRow("local model sees photos")
        << StylistBackend::Local << "rough pixel colours (may include background) "
        << "Looked at 2 photos";
    QTest::newRow("on-device model gets measured colours") << StylistBackend::Apple << "colours "
                                                           << "Looked at 2 photos · measured colours";
}

void TestChatTurn::turnStoresReadsAndHandsOver()
{
    QFETCH(StylistBackend, backend);
    QFETCH(QString, colourWords);
    QFETCH(QString, activity);
    m_settings->setBackend(backend);

    const QString product = productPage("/p/coat");
    const QString missing = m_web->status("/p/gone", 404).toString();
    // Listening on a free port and closing it again gives a local address that refuses
    // connections.
    QTcpServer probe; // a port that no longer answers
    QVERIFY(probe.listen(QHostAddress::LocalHost));
    const QString refused = QStringLiteral("http://127.0.0.1:%1/p").arg(probe.serverPort());
    probe.close();

    // A text file among the pending images must be skipped, leaving two stored photos out of
    // three.
    const QString notAnImage = m_dir->filePath("notes.txt");
    {
        QFile f(notAnImage);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write("not a photo");
    }
    const QString red = photo("red.png", qRgb(200, 40, 40));
    const QString blue = photo("blue.png", qRgb(40, 60, 200));
    // Order matters: photo1 and photo2 in the notes map to red and blue, the two real images, in
    // that order.
    m_engine->setPendingImages({red, notAnImage, blue});
    m_backend->setScript([](ChatEngine &, ChatTurn turn) -> QCoro::Task<void> {
        turn.assistant->setText(QStringLiteral("Nice coat."));
        co_return;
    });

    // The surrounding spaces and newline check that the stored text is trimmed, and the links are
    // picked out in the order they appear.
    const QString text = "  Is this good? " + product + " and " + missing + " or " + refused + "\n";
    m_engine->send(text);
    // send returns at once with the turn running and the pending images already taken; the rest
    // happens on the event loop.
    QVERIFY(m_engine->isWorking());
    QVERIFY(m_engine->pendingImages().isEmpty());
    QVERIFY(waitTurnEnded());

    // The two messages, stored and reloaded.
    const QList<ChatMessagePtr> messages = m_engine->messages();
    QCOMPARE(messages.size(), 2);
    const ChatMessagePtr user = messages.first();
    const ChatMessagePtr assistant = messages.last();
    QCOMPARE(user->roleRaw(), QStringLiteral("user"));
    QCOMPARE(user->text(), text.trimmed());
    QCOMPARE(user->links(), (QStringList{product, missing, refused}));
    QCOMPARE(user->imageNames().size(), 2); // the text file is left out
    QCOMPARE(m_engine->turnPhotoNames(), user->imageNames());
    for (const QString &name : user->imageNames())
        QVERIFY(QFile::exists(*m_images.pathFor(name)));
    QVERIFY(QFile::exists(red)); // the user's own files stay
    QCOMPARE(assistant->roleRaw(), QStringLiteral("assistant"));
    QCOMPARE(assistant->text(), QStringLiteral("Nice coat."));
    // No unsaved changes means the turn wrote both messages to the store.
    QVERIFY(!m_store->hasChanges());

    // The notes the backend was given, joined with the user's text.
    QCOMPARE(m_backend->turns().size(), 1);
    const ChatTurn turn = m_backend->turns().first();
    QCOMPARE(turn.user, user);
    QCOMPARE(turn.assistant, assistant);
    // Expected colours come from PhotoReader on the stored copy, each "hex (name)", rather than
    // fixed hex values.
    auto colours = [&](const QString &name) {
        QStringList parts;
        for (const QString &hex : PhotoReader::read(*m_images.pathFor(name)).colours)
            parts << hex + " (" + colourName(hex).toLower() + ")";
        return parts.join(", ");
    };
    // Each link gets an optional stored image name, and an empty string stands for none.
    const QStringList linkImages = [&] {
        QStringList names;
        for (const auto &name : m_engine->turnLinkImages())
            names << name.value_or(QString());
        return names;
    }();
    QCOMPARE(m_engine->turnLinkURLs(), (QStringList{product, missing, refused}));
    QCOMPARE(linkImages.size(), 3);
    // Only the product page yields a stored photo; the 404 link and the refused link get none.
    QVERIFY(ImageStore::isValidName(linkImages.at(0)));
    QCOMPARE(linkImages.at(1), QString());
    QCOMPARE(linkImages.at(2), QString());
    // Photo notes come first, then one note per link numbered from 1. The product's description is
    // cut to 200 characters and followed by its photo's colours.
    const QStringList notes{
        "photo1: " + colourWords + colours(user->imageNames().at(0)) +
            "; looks like: cardigan, wool; likely outer",
        "photo2: " + colourWords + colours(user->imageNames().at(1)) +
            "; looks like: cardigan, wool; likely outer",
        "link1 (127.0.0.1, schema.org/Product): Field Coat; brand Norrland; colour named 'Sage'; material "
        "Wool; price 1,299 EUR; description: " +
            QString(150, u'a') + QString(50, u'b') + "; photo colours " + colours(linkImages.at(0)),
        "link2: couldn't be read — 127.0.0.1 answered with HTTP 404.",
        "link3: couldn't be read — The server refused the connection.",
    };
    QCOMPARE(turn.notes, notes);
    // attachmentText adds a blank line, the "Attachments, already read:" heading and the notes,
    // one per line.
    QCOMPARE(ChatEngine::attachmentText(user->text(), turn.notes),
             user->text() + "\n\nAttachments, already read:\n" + notes.join('\n'));

    // The cards, in the order they were left.
    const QString id = assistant->id().toString(QUuid::WithoutBraces).toUpper();
    const QList<ChatCard> cards = assistant->cards();
    // One activity card covers both photos, followed by one card per link in order; failed links
    // become Problem cards.
    QCOMPARE(cards.size(), 4);
    QCOMPARE(cards.at(0), ChatCard(ChatCard::Activity{"act-photo-" + id, activity, "read_photo ×2"}));
    QCOMPARE(cards.at(1),
             ChatCard(ChatCard::Link{"link-0-" + id, product, "127.0.0.1", "Field Coat",
                                     "Norrland · Wool · €1,299 · Colour: Sage", linkImages.at(0)}));
    QCOMPARE(cards.at(2),
             ChatCard(ChatCard::Problem{
                 "link-1-" + id, "Couldn't read that page",
                 "127.0.0.1 answered with HTTP 404. Drop a screenshot of it, or tell me about the piece."}));
    QCOMPARE(cards.at(3),
             ChatCard(ChatCard::Problem{
                 "link-2-" + id, "Couldn't read that page",
                 "The server refused the connection. Drop a screenshot of it, or tell me about the piece."}));

    // The turn is over.
    QVERIFY(!m_engine->isWorking());
    QCOMPARE(m_engine->currentAssistant(), nullptr);
    QCOMPARE(m_engine->liveThought(), QString());
    QCOMPARE(m_engine->error(), std::nullopt);
}

void TestChatTurn::internetOffGivesOneNoteAndNoCards()
{
    m_settings->setInternetAccess(false);
    const QString a = m_web->url("/a").toString();
    const QString b = m_web->url("/b").toString();
    // Three links, one of them not on the loopback server; with access off none of them is
    // fetched.
    m_engine->send("three " + a + " " + b + " https://shop.example/c");
    QVERIFY(waitTurnEnded());

    QCOMPARE(m_backend->turns().size(), 1);
    // A single note is given however many links were pasted.
    QCOMPARE(m_backend->turns().first().notes,
             QStringList{"The user pasted a link but Internet access is switched off in the chat; ask them "
                         "to describe the piece, or to switch it on under the message box."});
    // The links are still kept on the stored user message.
    QCOMPARE(m_engine->messages().first()->links(), (QStringList{a, b, "https://shop.example/c"}));
    QVERIFY(assistantCards().isEmpty());
    QVERIFY(m_engine->turnLinkURLs().isEmpty());
    QVERIFY(m_web->http().requests().isEmpty());
}

void TestChatTurn::sendThatDoesNothing_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("busy");
    // Whitespace-only text with nothing pending is ignored, and so is any send while a turn is
    // running.
    QTest::newRow("spaces and line breaks") << " \n\t \n" << false;
    QTest::newRow("while a turn runs") << "hello" << true;
}

void TestChatTurn::sendThatDoesNothing()
{
    QFETCH(QString, text);
    QFETCH(bool, busy);
    // The idle row keeps this old error; in the busy row the first send has already cleared it.
    m_engine->setError(QStringLiteral("old failure"));
    TestGate gate;
    // The gate holds the backend until opened, and the turn's cancel token lets a stop end the
    // wait.
    m_backend->setScript([&gate](ChatEngine &, ChatTurn turn) -> QCoro::Task<void> {
        auto waiting = gate.wait(turn.cancel);
        co_await std::move(waiting);
    });
    if (busy) {
        m_engine->send("first");
        QVERIFY(QTest::qWaitFor([&] { return m_backend->turns().size() == 1; }, 20'000));
        // A photo queued while the turn runs must survive the ignored send.
        m_engine->setPendingImages({photo("later.png", qRgb(1, 2, 3))});
    }
    const QList<ChatMessagePtr> before = m_engine->messages();
    const QStringList pending = m_engine->pendingImages();

    m_engine->send(text);
    QCOMPARE(m_engine->messages(), before);
    QCOMPARE(m_store->chatMessages().size(), before.size());
    QCOMPARE(m_engine->pendingImages(), pending);
    QCOMPARE(m_engine->isWorking(), busy);
    QCOMPARE(m_engine->error(), busy ? std::nullopt : std::optional<QString>("old failure"));

    // Opening the gate lets a busy turn finish; in the idle row the backend is never called.
    gate.open();
    if (busy)
        QVERIFY(waitTurnEnded());
    QCOMPARE(m_backend->turns().size(), busy ? 1 : 0);
}

void TestChatTurn::incomingPhotosAreRemovedOnceStored()
{
    const QString own = photo("own.png", qRgb(10, 200, 10));
    // Files under IncomingPhotos are removed once the turn has stored them, while the user's own
    // file stays.
    const QString pasted = IncomingPhotos::newFilePath(".png");
    QVERIFY(QImage(own).save(pasted, "PNG"));
    // An unreadable paste is not stored, which leaves two image names, yet it is still removed.
    const QString brokenPaste = IncomingPhotos::newFilePath(".png");
    {
        QFile f(brokenPaste);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write("half a paste");
    }
    // The incoming folder must be open to its owner only, with no group or other access.
    const QFile::Permissions access = QFileInfo(IncomingPhotos::directory()).permissions();
    QVERIFY(access.testFlags(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));
    QVERIFY(!(access & (QFile::ReadGroup | QFile::WriteGroup | QFile::ExeGroup | QFile::ReadOther |
                        QFile::WriteOther | QFile::ExeOther)));

    m_engine->setPendingImages({own, pasted, brokenPaste});
    // Empty text with photos still starts a turn, and the stored text is empty.
    m_engine->send(QString());
    QVERIFY(waitTurnEnded());

    QCOMPARE(m_engine->messages().first()->imageNames().size(), 2);
    QVERIFY(QFile::exists(own));
    QVERIFY(!QFile::exists(pasted));
    QVERIFY(!QFile::exists(brokenPaste));
    QCOMPARE(m_engine->messages().first()->text(), QString());
}

// Each value marks where the turn is waiting when the test stops it.
enum class Stage { StoringPhotos, ScanningPhoto, ReadingLink, Backend };
Q_DECLARE_METATYPE(Stage)

void TestChatTurn::stopDuringEachWait_data()
{
    QTest::addColumn<Stage>("stage");
    QTest::addColumn<bool>("withPhoto");
    QTest::addColumn<QString>("partial");
    QTest::addColumn<int>("messages");
    QTest::addColumn<QString>("reply");
    QTest::addColumn<int>("backendTurns");

    // Stopping while photos are stored leaves no messages. Later stops leave both messages. The
    // reply is "Stopped." when the assistant has neither text nor a card, and otherwise keeps what
    // it had.
    QTest::newRow("storing the photos") << Stage::StoringPhotos << true << "" << 0 << "" << 0;
    QTest::newRow("scanning a photo") << Stage::ScanningPhoto << true << "" << 2 << "Stopped." << 0;
    QTest::newRow("reading a link") << Stage::ReadingLink << false << "" << 2 << "Stopped." << 0;
    QTest::newRow("backend, nothing written") << Stage::Backend << false << "" << 2 << "Stopped." << 1;
    QTest::newRow("backend, after the photo card") << Stage::Backend << true << "" << 2 << "" << 1;
    QTest::newRow("backend, after some text") << Stage::Backend << false << "Half a" << 2 << "Half a" << 1;
}

void TestChatTurn::stopDuringEachWait()
{
    QFETCH(Stage, stage);
    QFETCH(bool, withPhoto);
    QFETCH(QString, partial);
    QFETCH(int, messages);
    QFETCH(QString, reply);
    QFETCH(int, backendTurns);

    TestGate gate;
    bool backendStopped = false;
    // The script writes any partial text and then waits. It catches Cancelled only to note that
    // the stop reached the backend, and rethrows so the turn still sees the cancel.
    m_backend->setScript([&](ChatEngine &, ChatTurn turn) -> QCoro::Task<void> {
        if (!partial.isEmpty())
            turn.assistant->setText(partial);
        try {
            auto waiting = gate.wait(turn.cancel);
            co_await std::move(waiting);
        } catch (const Cancelled &) {
            backendStopped = true;
            throw;
        }
    });
    if (withPhoto)
        m_engine->setPendingImages({photo("p.png", qRgb(90, 90, 90))});
    QString text = QStringLiteral("hi");
    // Only the link row pastes a link, so the turn waits on the link read there.
    if (stage == Stage::ReadingLink)
        text += " " + m_web->url("/slow").toString();
    // /slow never answers, so a link read there hangs until it is stopped.
    m_web->http().route("GET", "/slow", HttpTestServer::Response::silent());

    // Every thread of the pool busy: the scan waits in the queue until the
    // stop has happened.
    QSemaphore release;
    QList<QFuture<void>> blockers;
    if (stage == Stage::ScanningPhoto) {
        // Once both messages are stored, every pool thread is filled with a task blocked on the
        // semaphore, so the queued photo scan cannot start. The isEmpty check makes this happen
        // only once.
        connect(m_engine, &ChatEngine::messagesChanged, this, [&] {
            if (blockers.isEmpty() && m_engine->messages().size() == 2)
                for (int i = 0; i < QThreadPool::globalInstance()->maxThreadCount(); ++i)
                    blockers << QtConcurrent::run([&release] { release.acquire(); });
        });
    }

    m_engine->send(text);
    switch (stage) {
    case Stage::StoringPhotos:
        break;
    case Stage::ScanningPhoto:
        QVERIFY(QTest::qWaitFor([&] { return !blockers.isEmpty(); }, 20'000));
        break;
    case Stage::ReadingLink:
        QVERIFY(m_web->http().waitForRequests(1));
        break;
    case Stage::Backend:
        QVERIFY(QTest::qWaitFor([&] { return m_backend->turns().size() == 1; }, 20'000));
        break;
    }
    QVERIFY(m_engine->isWorking());
    // stop acts at once: working, live thought and current assistant are cleared before the turn's
    // task has ended.
    m_engine->stop();
    QVERIFY(!m_engine->isWorking());
    QCOMPARE(m_engine->liveThought(), QString());
    QCOMPARE(m_engine->currentAssistant(), nullptr);
    // One permit per blocker frees the pool, and the wait keeps the blockers from outliving this
    // test.
    release.release(int(blockers.size()));
    for (QFuture<void> &f : blockers)
        f.waitForFinished();

    // The stopped task still runs to its end and emits turnTaskEnded.
    QVERIFY(waitTurnEnded());
    QVERIFY(!m_engine->isWorking());
    QCOMPARE(m_engine->currentAssistant(), nullptr);
    QCOMPARE(m_engine->error(), std::nullopt);
    QCOMPARE(m_engine->messages().size(), messages);
    QCOMPARE(m_store->chatMessages().size(), messages);
    QCOMPARE(m_backend->turns().size(), backendTurns);
    // The backend sees the cancel exactly in the rows where it was called.
    QCOMPARE(backendStopped, backendTurns == 1);
    if (messages) {
        QCOMPARE(m_engine->messages().last()->text(), reply);
        // Nothing read after the stop leaves a card.
        const QList<ChatCard> cards = assistantCards();
        // Only the backend-with-photo row keeps a card, the photo activity card made before the
        // stop.
        QCOMPARE(cards.size(), stage == Stage::Backend && withPhoto ? 1 : 0);
    } else {
        // Stopped before the message was stored: its photo copies go too.
        QVERIFY(QDir(m_images.directory()).entryList(QDir::Files).isEmpty());
    }
    QVERIFY(!m_store->hasChanges());
}

void TestChatTurn::stopThenSendAtOnce()
{
    // The first turn's backend does not listen for the stop: it finishes
    // late, and with a failure, while the second turn runs.
    TestGate late, second;
    // Counts backend calls. The first call waits on a gate with no cancel token, so it ignores the
    // stop.
    int calls = 0;
    m_backend->setScript([&](ChatEngine &engine, ChatTurn turn) -> QCoro::Task<void> {
        if (++calls == 1) {
            auto waiting = late.wait();
            co_await std::move(waiting);
            throw StylistError(QStringLiteral("The first turn failed late."));
        }
        engine.setLiveThought(QStringLiteral("thinking about the second"));
        auto waiting = second.wait(turn.cancel);
        co_await std::move(waiting);
        turn.assistant->setText(QStringLiteral("Second reply."));
    });

    m_engine->send("first");
    QVERIFY(QTest::qWaitFor([&] { return m_backend->turns().size() == 1; }, 20'000));
    // Kept to check that the second turn gets a new assistant message and that this one ends as
    // "Stopped.".
    const ChatMessagePtr firstAssistant = m_engine->currentAssistant();
    m_engine->stop();
    // The second send comes right after stop, while the first task is still waiting on its late
    // gate.
    m_engine->send("second");
    QVERIFY(m_engine->isWorking());
    QVERIFY(QTest::qWaitFor([&] { return m_backend->turns().size() == 2; }, 20'000));
    const ChatMessagePtr secondAssistant = m_engine->currentAssistant();
    QVERIFY(secondAssistant && secondAssistant != firstAssistant);

    late.open();
    // The backend's own count shows the first script has ended, and the spy shows that first task
    // is over.
    QVERIFY(QTest::qWaitFor([&] { return m_backend->endedTurns() == 1; }, 20'000));
    QVERIFY(waitTurnEnded(1));
    // The first turn's ending left the second alone.
    QVERIFY(m_engine->isWorking());
    QCOMPARE(m_engine->currentAssistant(), secondAssistant);
    QCOMPARE(m_engine->liveThought(), QStringLiteral("thinking about the second"));
    QCOMPARE(m_engine->error(), std::nullopt);
    // The late StylistError set no error and did not replace the "Stopped." text.
    QCOMPARE(firstAssistant->text(), QStringLiteral("Stopped."));

    second.open();
    QVERIFY(waitTurnEnded(2));
    QVERIFY(!m_engine->isWorking());
    QCOMPARE(m_engine->currentAssistant(), nullptr);
    QCOMPARE(m_engine->liveThought(), QString());
    const QList<ChatMessagePtr> messages = m_engine->messages();
    // Order is user, "Stopped.", user, "Second reply.".
    QCOMPARE(messages.size(), 4);
    QCOMPARE(messages.at(1)->text(), QStringLiteral("Stopped."));
    QCOMPARE(messages.at(3)->text(), QStringLiteral("Second reply."));
}

void TestChatTurn::newChatDuringASlowLinkRead()
{
    m_web->http().route("GET", "/slow", HttpTestServer::Response::silent());
    const QString kept = photo("kept.png", qRgb(120, 30, 30));
    m_engine->setPendingImages({kept});
    m_engine->send("look " + m_web->url("/slow").toString());
    QVERIFY(m_web->http().waitForRequests(1));
    // Both messages are in the store before the link read begins.
    QCOMPARE(m_store->chatMessages().size(), 2);
    const QStringList stored = m_store->chatMessages().first()->imageNames();
    QCOMPARE(stored.size(), 1);

    // Photos queued again just before clear must still be pending after it.
    m_engine->setPendingImages({kept});
    // clear empties the chat and ends the working state at once, while the link read still hangs.
    m_engine->clear();
    QVERIFY(m_engine->messages().isEmpty());
    QVERIFY(!m_engine->isWorking());
    QCOMPARE(m_engine->pendingImages(), QStringList{kept});

    QVERIFY(waitTurnEnded());
    // One more pass of the event loop lets anything the ended task queued run before the checks.
    QCoreApplication::processEvents();
    QVERIFY(m_engine->messages().isEmpty());
    QVERIFY(m_store->chatMessages().isEmpty());
    QVERIFY(!m_store->hasChanges());
    QCOMPARE(m_backend->turns().size(), 0);
    // The store file holds no message either.
    m_ended.reset();
    // Reopening the bed reads the store file again, showing that no message reached it.
    QVERIFY(m_bed->reopen());
    QVERIFY(m_bed->store().chatMessages().isEmpty());
    // The message's photo stays in the photo store.
    QVERIFY(QFile::exists(*m_images.pathFor(stored.first())));
}

void TestChatTurn::failingBackend_data()
{
    QTest::addColumn<QString>("partial");
    QTest::addColumn<std::exception_ptr>("failure");
    QTest::addColumn<QString>("reply");
    QTest::addColumn<QString>("error");
    // With no text the reply is a generic retry line. Partial text gets an "incomplete" note
    // appended. A LocalModelError's error text is its errorDescription.
    QTest::newRow("nothing written") << "" << std::make_exception_ptr(StylistError("The server is asleep."))
                                     << "That didn't work. Try again."
                                     << "The server is asleep.";
    QTest::newRow("part of a reply")
        << "Here is" << std::make_exception_ptr(StylistError("Cut off."))
        << "Here is\n\n(This answer is incomplete: the turn failed before it ended.)"
        << "Cut off.";
    const LocalModelError http = LocalModelError::http(500, "boom");
    QTest::newRow("local model error")
        << "" << std::make_exception_ptr(http) << "That didn't work. Try again." << http.errorDescription();
}

void TestChatTurn::failingBackend()
{
    QFETCH(QString, partial);
    QFETCH(std::exception_ptr, failure);
    QFETCH(QString, reply);
    QFETCH(QString, error);
    m_backend->setScript([&](ChatEngine &, ChatTurn turn) -> QCoro::Task<void> {
        if (!partial.isEmpty())
            turn.assistant->setText(partial);
        // The failure is thrown from inside the coroutine after any partial text is set.
        std::rethrow_exception(failure);
        co_return;
    });
    m_engine->send("hello");
    QVERIFY(waitTurnEnded());
    QCOMPARE(m_engine->messages().last()->text(), reply);
    QCOMPARE(m_engine->error(), std::optional<QString>(error));
    QVERIFY(!m_engine->isWorking());
    QCOMPARE(m_engine->currentAssistant(), nullptr);
    QVERIFY(!m_store->hasChanges());

    // The next send clears the failure; a partial answer stays marked as cut.
    m_backend->setScript({});
    m_engine->send("again");
    // send clears the old error at once, before the new turn runs.
    QCOMPARE(m_engine->error(), std::nullopt);
    QVERIFY(waitTurnEnded(2));
    // The first assistant message keeps its text from the failed turn.
    QCOMPARE(m_engine->messages().at(1)->text(), reply);
}

void TestChatTurn::engineGoneDuringALinkRead()
{
    m_web->http().route("GET", "/slow", HttpTestServer::Response::silent());
    // A separate engine on the same store and settings can be destroyed mid-turn. m_ended does not
    // watch it, so the test waits with qWait instead.
    auto engine = std::make_unique<ChatEngine>(*m_store, *m_settings, m_bed->stylist());
    engine->setImageStore(m_images);
    engine->setBackend(StylistBackend::Local, m_backend);
    engine->send("look " + m_web->url("/slow").toString());
    QVERIFY(m_web->http().waitForRequests(1));
    // The engine is destroyed while its link read is still hanging.
    engine.reset();
    // The turn winds up without its engine: the read is aborted and nothing
    // is touched. (A short run of the event loop, not a timing.)
    QTest::qWait(100);
    // The two messages stored before the read remain, and no card was added.
    QCOMPARE(m_store->chatMessages().size(), 2);
    QVERIFY(m_store->chatMessages().last()->cards().isEmpty());
}

// Runs the tests under a QCoreApplication, without a GUI application.
QTEST_GUILESS_MAIN(TestChatTurn)
#include "tst_chatturn.moc"
