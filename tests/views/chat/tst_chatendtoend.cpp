/*
 * Runs two end-to-end tests of the chat page, each against a scripted local model server inside a
 * window test bed. The first drops a photo on the page, has the server stream a propose_garment
 * tool call and then a text reply, and checks the card in the reply row before clicking Add and
 * finding the piece in the closet grid. The second destroys the server mid-session, checks that
 * the composer's status shows the model offline after a failed turn, then restarts a server on the
 * same port and checks that the next good turn hides the status again.
 */
#include "chat/chatengine.h"
#include "model/chatcard.h"
#include "scriptedmodelserver.h"
#include "ssescript.h"
#include "views/chat/chatcardview.h"
#include "views/chat/chatcomposer.h"
#include "views/chat/chatview.h"
#include "views/chat/composerfield.h"
#include "views/chat/messagelist.h"
#include "views/chat/messagephotos.h"
#include "views/chat/messagerow.h"
#include "views/chat/messagetext.h"
#include "views/closet/closetgridmodel.h"
#include "views/closet/closetgridview.h"
#include "views/closet/closetview.h"
#include "views/shared/textblock.h"
#include "views/shared/theme.h"
#include "views/shell/contentview.h"
#include "windowtestbed.h"

#include <QAbstractButton>
#include <QImage>
#include <QLabel>
#include <QMimeData>
#include <QSignalSpy>
#include <QTest>

using testsupport::WindowTestBed;

// The whole way from a dropped photo to a piece in the closet: the real
// engine and page on the scripted model server, driven through the widgets.
class TestChatEndToEnd : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    // Set once before any test runs, so every page the tests open is built with reduced motion on.
    void initTestCase() { Theme::setReducedMotion(true); }
    void droppedPhotoBecomesAProposalAndThenAPiece();
    void modelStatusFollowsWhatTheTurnsShow();
};

void TestChatEndToEnd::droppedPhotoBecomesAProposalAndThenAPiece()
{
    WindowTestBed bed;
    QVERIFY(bed.isValid());
    ScriptedModelServer server;
    // The server is registered as the local model with both completion and vision capabilities,
    // since the turn sends an image.
    QVERIFY(bed.useLocalModel(server, {QStringLiteral("completion"), QStringLiteral("vision")}));
    bed.settings().setInternetAccess(false);
    QVERIFY(bed.openContent());
    bed.content()->setSection(AppSection::Chat);
    auto *page = qobject_cast<ChatView *>(bed.content()->rootPage());
    QVERIFY(page);
    ChatEngine &engine = page->engine();

    // The photo comes in by a drop.
    QImage jumper(300, 300, QImage::Format_RGB32);
    // This fill colour matches the colour the scripted tool call reports, so the proposal agrees
    // with the photo.
    jumper.fill(QColor(0x6f, 0x8a, 0x4e));
    const QString photo = bed.filePath(QStringLiteral("jumper.png"));
    QVERIFY(jumper.save(photo, "PNG"));
    QMimeData data;
    data.setUrls({QUrl::fromLocalFile(photo)});
    const QPoint at = page->list()->geometry().center();
    // The enter event goes first, as in a real drag, so the page can accept the drag before the
    // drop arrives.
    QDragEnterEvent enter(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(page, &enter);
    QDropEvent drop(QPointF(at), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(page, &drop);
    // A drop only queues the file as a pending image; nothing is sent until the composer submits.
    QCOMPARE(engine.pendingImages(), QStringList{photo});

    // The model proposes the piece from the photo, then says so.
    server.queueStream(
        SseScript()
            .toolCall(0, QStringLiteral("c1"), QStringLiteral("propose_garment"),
                      QStringLiteral(R"({"name":"Sage jumper","category":"tops",)"
                                     R"("colors":["#6f8a4e"],"material":"Wool","image_ref":"photo1"})"))
            .done());
    // The two queued streams answer two requests in turn: the tool call first, then the follow-up
    // text.
    server.queueStream(SseScript().content(QStringLiteral("Here it is as a card.")).done());

    // The spy is made before Return is pressed so it cannot miss the emission.
    QSignalSpy ended(&engine, &ChatEngine::turnTaskEnded);
    ComposerField *field = page->composer()->field();
    field->setFocus();
    QTest::keyClicks(field, QStringLiteral("Add this jumper"));
    QTest::keyClick(field, Qt::Key_Return);
    // Sending takes the pending images into the turn, so the queue is empty right after Return.
    QVERIFY(engine.pendingImages().isEmpty());
    QVERIFY(ended.wait(15'000));
    QVERIFY2(!engine.error(), qPrintable(engine.error().value_or(QString())));

    // The proposal card stands in the reply's row, above its text.
    MessageList *list = page->list();
    // The user's message and the model's reply make the two rows.
    QCOMPARE(list->count(), 2);
    MessageRow *reply = list->rowAt(1);
    QVERIFY(reply);
    QCOMPARE(reply->textView()->text(), QStringLiteral("Here it is as a card."));
    ChatCardView *proposal = nullptr;
    for (ChatCardView *card : reply->cards()) {
        if (card->card().kind() == ChatCard::Kind::Proposal)
            proposal = card;
    }
    QVERIFY(proposal);
    QCOMPARE(proposal->card().as<ChatCard::Proposal>()->draft.name, QStringLiteral("Sage jumper"));
    // The user's row, not the reply, carries the dropped photo.
    QVERIFY(list->rowAt(0)->photos());
    QCOMPARE(list->rowAt(0)->photos()->shownNames().size(), 1);

    auto *add = proposal->findChild<QAbstractButton *>(QStringLiteral("proposalAdd"));
    QVERIFY2(add, "the proposal card offers Add to closet");
    // Clicking the card's Add button is what puts the piece in the closet; the engine reply alone
    // does not.
    QTest::mouseClick(add, Qt::LeftButton);

    // The piece is in the closet grid.
    bed.content()->setSection(AppSection::Closet);
    auto *closet = qobject_cast<ClosetView *>(bed.content()->rootPage());
    QVERIFY(closet);
    QStringList names;
    for (const GarmentPtr &piece : closet->grid()->gridModel()->pieces())
        names << piece->name();
    QCOMPARE(names, QStringList{QStringLiteral("Sage jumper")});
}

void TestChatEndToEnd::modelStatusFollowsWhatTheTurnsShow()
{
    WindowTestBed bed;
    QVERIFY(bed.isValid());
    // The server is held by pointer so it can be destroyed mid-test, and its port is kept so a new
    // server can take the same address.
    auto server = std::make_unique<ScriptedModelServer>();
    QVERIFY(bed.useLocalModel(*server));
    const quint16 port = server->http().port();
    QVERIFY(bed.openContent());
    bed.content()->setSection(AppSection::Chat);
    auto *page = qobject_cast<ChatView *>(bed.content()->rootPage());
    QVERIFY(page);
    ChatEngine &engine = page->engine();
    TextBlock *status = page->composer()->statusLabel();
    QVERIFY(status->isHidden());

    // The server goes away: the turn that finds it gone says so at once.
    server.reset();
    QSignalSpy ended(&engine, &ChatEngine::turnTaskEnded);
    engine.send(QStringLiteral("Anyone there?"));
    // The same spy serves both turns; each wait returns on the next emission.
    QVERIFY(ended.wait(15'000));
    QVERIFY(engine.error());
    QVERIFY2(engine.error()->contains(QStringLiteral("no server is running")), qPrintable(*engine.error()));
    QVERIFY(!status->isHidden());
    QCOMPARE(status->text(), QStringLiteral("Local model offline"));

    // It comes back: the next turn that gets an answer makes it ready again.
    server = std::make_unique<ScriptedModelServer>(port);
    QVERIFY(server->isListening());
    server->setModels({QStringLiteral("qwen")});
    server->queueStream(SseScript().content(QStringLiteral("I'm here.")).done());
    engine.send(QStringLiteral("And now?"));
    QVERIFY(ended.wait(15'000));
    QVERIFY2(!engine.error(), qPrintable(engine.error().value_or(QString())));
    // A successful turn hides the offline status again.
    QVERIFY(status->isHidden());
}

QTEST_MAIN(TestChatEndToEnd)
#include "tst_chatendtoend.moc"
