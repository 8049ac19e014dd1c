// The chat page. Prints, from one run:
//   - opening the chat page on 2,000 stored messages with cards against
//     opening it on 20 (goal: at most 2): the list makes rows only near what
//     is shown, so the length of the chat hardly counts;
//   - a 200 KB answer streamed from the scripted model server with the page
//     shown against the same answer through the engine alone (goal: at most
//     1.3): each flush redraws the one row it wrote. Both answer again and
//     again after New chat, the page in one window kept open.
#include "app/apppages.h"
#include "benchsupport.h"
#include "chat/chatengine.h"
#include "memorysecretstore.h"
#include "model/chatcard.h"
#include "model/modelsettings.h"
#include "model/storecontext.h"
#include "scriptedmodelserver.h"
#include "ssescript.h"
#include "stylist/ondeviceengine.h"
#include "stylist/stylistservice.h"
#include "views/chat/chatview.h"
#include "views/shared/theme.h"
#include "views/shell/contentview.h"

#include <QApplication>
#include <QSettings>
#include <QSignalSpy>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QStandardPaths>
#include <QTest>
#include <benchmark/benchmark.h>

using benchsupport::scratch;

namespace {

// A store of `count` messages, every other one the assistant's with two cards.
QString chatStore(int count)
{
    const QString path = scratch().filePath(QStringLiteral("chat-%1.store").arg(count));
    if (QFile::exists(path))
        return path;
    auto store = StoreContext::open(path);
    for (int i = 0; i < count; ++i) {
        const bool assistant = i % 2 == 1;
        auto message = std::make_shared<ChatMessage>(
            assistant ? QStringLiteral("assistant") : QStringLiteral("user"),
            assistant ? QStringLiteral("Here is what I found for message %1. The olive crewneck would pair "
                                       "well with the cream trousers you already have.")
                            .arg(i)
                      : QStringLiteral("Message %1: do I have something for a dinner out?").arg(i),
            QStringList(), QStringList());
        message->setCreatedAt(QDateTime(QDate(2026, 1, 1), QTime(0, 0), Qt::UTC).addSecs(60 * i));
        if (assistant) {
            ProposalDraft draft;
            draft.id = QStringLiteral("p%1").arg(i);
            draft.name = QStringLiteral("Olive crewneck %1").arg(i);
            draft.colors = {QStringLiteral("#6f8a4e")};
            draft.origin = QStringLiteral("conversation");
            message->setCards(
                {ChatCard::Activity{QStringLiteral("a%1").arg(i), QStringLiteral("Searched the closet"),
                                    QStringLiteral("find_garments")},
                 ChatCard::Proposal{draft, {}}});
        }
        store->insert(message);
    }
    store->save();
    return path;
}

struct Setup
{
    explicit Setup(const QString &name)
        : settings(std::make_unique<QSettings>(scratch().filePath(name + QStringLiteral(".ini")),
                                               QSettings::IniFormat),
                   std::make_shared<MemorySecretStore>()),
          stylist(settings, OnDeviceEngine::systemDefault())
    {
        settings.setInternetAccess(false);
    }
    ModelSettings settings;
    StylistService stylist;
};

void openChat(benchmark::State &state, int count)
{
    const QString path = chatStore(count);
    Setup setup(QStringLiteral("open-%1").arg(count));
    auto store = StoreContext::open(path);
    for (auto _ : state) {
        auto content =
            std::make_unique<ContentView>(AppPages::instance(), store.get(), nullptr, &setup.stylist);
        content->resize(1280, 800);
        content->show();
        content->setSection(AppSection::Chat);
        QCoreApplication::processEvents();
        if (!qobject_cast<ChatView *>(content->rootPage()))
            state.SkipWithError("the chat page did not open");
        state.PauseTiming();
        content.reset();
        QCoreApplication::processEvents();
        state.ResumeTiming();
    }
}

void BM_OpenChatTwenty(benchmark::State &state)
{
    openChat(state, 20);
}
BENCHMARK(BM_OpenChatTwenty)->Unit(benchmark::kMillisecond)->Iterations(10)->UseRealTime();

void BM_OpenChatTwoThousand(benchmark::State &state)
{
    openChat(state, 2000);
}
BENCHMARK(BM_OpenChatTwoThousand)->Unit(benchmark::kMillisecond)->Iterations(10)->UseRealTime();

// 200 KB of answer in 2,000 pieces, in paragraphs of about 500 characters
// as a long answer is written.
SseScript longAnswer()
{
    SseScript script;
    const QString piece =
        QStringLiteral("The olive crewneck goes with cream linen and a charcoal coat. ").repeated(2).left(99);
    for (int i = 0; i < 2000; ++i)
        script.content(piece + (i % 5 == 4 ? QStringLiteral("\n") : QStringLiteral(" ")));
    return script.done();
}

// Folds the store's write-ahead log back into its file, so every answer is
// written into an empty log: SQLite otherwise does this on its own once the
// log has grown, in whichever answer that happens to be.
void checkpoint(const QString &storePath)
{
    const QString name = QStringLiteral("checkpoint");
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name);
        db.setDatabaseName(storePath);
        QSqlQuery query(db);
        if (!db.open() || !query.exec(QStringLiteral("PRAGMA wal_checkpoint(TRUNCATE)")))
            qFatal("the store's log could not be folded back");
    }
    QSqlDatabase::removeDatabase(name);
}

// One window (or one engine) answers every time, as in a user's session:
// New chat between answers, the store kept. Building a whole window before
// each answer instead slows the answer that follows by about a millisecond
// even when the window shows another page, which is no cost of showing the
// answer.
void streamAnswer(benchmark::State &state, bool withPage)
{
    const QString name = withPage ? QStringLiteral("stream-page") : QStringLiteral("stream-alone");
    ScriptedModelServer server;
    Setup setup(name);
    setup.settings.setBackend(StylistBackend::Local);
    setup.settings.setBaseURL(server.baseURL());
    setup.settings.setModel(QStringLiteral("qwen"));
    const QString storePath = scratch().filePath(name + QStringLiteral(".store"));
    QFile::remove(storePath);
    auto store = StoreContext::open(storePath);
    std::unique_ptr<ContentView> content;
    std::unique_ptr<ChatEngine> alone;
    ChatEngine *engine = nullptr;
    if (withPage) {
        content = std::make_unique<ContentView>(AppPages::instance(), store.get(), nullptr, &setup.stylist);
        content->resize(1280, 800);
        content->show();
        content->setSection(AppSection::Chat);
        if (!QTest::qWaitForWindowExposed(content.get()))
            state.SkipWithError("the window did not show");
        engine = content->chatEngine();
    } else {
        alone = std::make_unique<ChatEngine>(*store, setup.settings, setup.stylist);
        engine = alone.get();
    }
    for (auto _ : state) {
        state.PauseTiming();
        engine->clear();
        checkpoint(storePath);
        server.queueStream(longAnswer());
        // The empty chat is drawn before the answer starts.
        QTest::qWait(50);
        QSignalSpy ended(engine, &ChatEngine::turnTaskEnded);
        state.ResumeTiming();

        engine->send(QStringLiteral("Tell me everything"));
        if (!ended.wait(120'000) || engine->error())
            state.SkipWithError("the answer did not arrive");

        state.PauseTiming();
        if (engine->messages().size() != 2 || engine->messages().last()->text().size() < 190'000)
            state.SkipWithError("the answer is not whole");
        state.ResumeTiming();
    }
}

void BM_StreamAnswerEngineAlone(benchmark::State &state)
{
    streamAnswer(state, false);
}
BENCHMARK(BM_StreamAnswerEngineAlone)->Unit(benchmark::kMillisecond)->Iterations(30)->UseRealTime();

void BM_StreamAnswerWithPage(benchmark::State &state)
{
    streamAnswer(state, true);
}
BENCHMARK(BM_StreamAnswerWithPage)->Unit(benchmark::kMillisecond)->Iterations(30)->UseRealTime();

} // namespace

int main(int argc, char **argv)
{
    QStandardPaths::setTestModeEnabled(true);
    QApplication app(argc, argv);
    Theme::setReducedMotion(true);
    benchmark::Initialize(&argc, argv);
    benchsupport::RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    std::printf("\n");
    reporter.printRatio("chat page: open on 2,000 messages / on 20", "BM_OpenChatTwoThousand",
                        "BM_OpenChatTwenty", "at most 2");
    reporter.printRatio("chat: 200 KB answer streamed with the page / engine alone",
                        "BM_StreamAnswerWithPage", "BM_StreamAnswerEngineAlone", "at most 1.3");
    return 0;
}
