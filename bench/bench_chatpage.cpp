// The chat page. Prints, from one run:
//   - opening the chat page on 2,000 stored messages with cards against
//     opening it on 20 (goal: at most 2): the list makes rows only near what
//     is shown, so the length of the chat hardly counts;
//   - opening it on 400 messages, and going back to it from the closet on 48
//     messages (48 cards), while a screen reader listens against the same
//     with none listening (goal: at most 1.5, and under 100 ms as
//     without): while a reader listens, Qt makes an interface for every
//     object an event names and the bridge asks the parent where each new
//     child sits. Qt turns this on only over the desktop's accessibility
//     bus, so the line is printed only when run under it:
//       dbus-run-session -- sh -c '/usr/libexec/at-spi-bus-launcher
//         --launch-immediately & sleep 1;
//         QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1 QT_QPA_PLATFORM=xcb bench_chatpage'
//     (under an X server); the side with none listening then has Qt's
//     bridge on with no client registered for events. Run with a screen
//     reader up on that bus (orca), that side is the bridge with the reader
//     registered and asking about each event, as a user of one has it.
//   - the time the page adds to a 200 KB answer streamed from the scripted
//     model server against the time it adds to a 2 KB answer (goal: at
//     most 2): what the page costs must not grow with the answer. What the
//     page adds is the answer with the page shown less the same answer
//     through the engine alone, taken answer by answer: both answer again
//     and again after New chat, the page in one window kept open, the two
//     sides taking turns;
//   - a flush of a flood of reasoning of 16 Mi units against one of 1 Mi
//     (goal: at most 1.5), the working pill on screen: the live thought
//     keeps only its end, so a flush costs what the pill shows;
//   - the window's longest pause over whole turns on a closet of 100,000
//     pieces, the chat page on screen: an ordinary turn, a reply of 16
//     find_garments calls whose query is "e " 32,000 times, one of 16 whose
//     tags are "tag7" 5,400 times (a tag about 7,000 of the pieces carry),
//     replies of 16 show_outfit, show_capsule or show_edit calls of a few
//     pieces each (by handle, and the outfits by name too), whose cards all
//     stay on the one message, and 8.3 M units of reasoning in events of
//     16 KiB (goal: under 100 ms);
//   - a table of every list argument of every chat tool filled to the
//     arguments' limit, once with one entry again and again and once with
//     different entries: the window's longest pause while the call runs,
//     over the same closet, the page on screen (goal: under 100 ms).
#include "app/apppages.h"
#include "awaittask.h"
#include "base/clock.h"
#include "benchsupport.h"
#include "chat/chatengine.h"
#include "chat/chattools.h"
#include "chat/localchatbackend.h"
#include "memorysecretstore.h"
#include "model/answerlimits.h"
#include "model/chatcard.h"
#include "model/modelsettings.h"
#include "model/storecontext.h"
#include "modelserverthread.h"
#include "scriptedmodelserver.h"
#include "ssescript.h"
#include "stylist/ondeviceengine.h"
#include "stylist/stylistservice.h"
#include "stylist/thoughtbuffer.h"
#include "views/chat/chatview.h"
#include "views/shared/theme.h"
#include "views/shell/contentview.h"

#include <QAccessible>
#include <QApplication>
#include <QElapsedTimer>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSettings>
#include <QSignalSpy>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QStandardPaths>
#include <QTest>
#include <QTimer>
#include <algorithm>
#include <benchmark/benchmark.h>
#include <cstring>
#include <ctime>
#include <functional>
#include <map>
#include <vector>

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
    const auto open = [&] {
        auto content =
            std::make_unique<ContentView>(AppPages::instance(), store.get(), nullptr, &setup.stylist);
        content->resize(1280, 800);
        content->show();
        content->setSection(AppSection::Chat);
        QCoreApplication::processEvents();
        return content;
    };
    // Opened once untimed: whichever size runs first would otherwise pay
    // for the first window of the process (fonts, styles, the theme).
    open().reset();
    QCoreApplication::processEvents();
    for (auto _ : state) {
        auto content = open();
        if (!qobject_cast<ChatView *>(content->rootPage()))
            state.SkipWithError("the chat page did not open");
        state.PauseTiming();
        content.reset();
        QCoreApplication::processEvents();
        state.ResumeTiming();
    }
}

// Listens as the desktop's bridge does while a screen reader is registered
// for events: it makes the interface of every object an event names, reads
// what it reports of it, and places a new or moved object in its parent.
void readerListening(QAccessibleEvent *event)
{
    QAccessibleInterface *heard = event->accessibleInterface();
    if (!heard || !heard->isValid())
        return;
    switch (event->type()) {
    case QAccessible::ObjectCreated:
    case QAccessible::ParentChanged:
    case QAccessible::ObjectShow:
        if (QAccessibleInterface *parent = heard->parent())
            benchmark::DoNotOptimize(parent->indexOfChild(heard));
        break;
    default:
        break;
    }
    benchmark::DoNotOptimize(heard->role());
    benchmark::DoNotOptimize(heard->state());
    benchmark::DoNotOptimize(heard->text(QAccessible::Name));
}

// Listens as a screen reader would from here on; false (the run skipped)
// without the accessibility bus.
bool startListening(benchmark::State &state)
{
    // Qt turns its accessibility on once the desktop's bus says a reader is
    // there (run under the accessibility bus, with
    // QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1).
    if (!QTest::qWaitFor([] { return QAccessible::isActive(); }, 2000)) {
        state.SkipWithError("no accessibility bus: run under dbus-run-session and at-spi-bus-launcher");
        return false;
    }
    QAccessible::installUpdateHandler(readerListening);
    return true;
}

// Opening on 400 messages with a screen reader listening, or with none.
void openChatHeard(benchmark::State &state, bool listening)
{
    if (listening && !startListening(state))
        return;
    openChat(state, 400);
    if (listening)
        QAccessible::installUpdateHandler(nullptr);
}

// Back to a chat of 48 messages (48 cards) from the closet, with a screen
// reader listening or with none: the sidebar makes the chat page anew.
void returnToChatHeard(benchmark::State &state, bool listening)
{
    const QString path = chatStore(48);
    Setup setup(QStringLiteral("return"));
    auto store = StoreContext::open(path);
    auto content = std::make_unique<ContentView>(AppPages::instance(), store.get(), nullptr, &setup.stylist);
    content->resize(1280, 800);
    content->show();
    content->setSection(AppSection::Chat);
    QCoreApplication::processEvents();
    if (listening && !startListening(state))
        return;
    for (auto _ : state) {
        state.PauseTiming();
        content->setSection(AppSection::Closet);
        QCoreApplication::processEvents();
        state.ResumeTiming();
        content->setSection(AppSection::Chat);
        QCoreApplication::processEvents();
        if (!qobject_cast<ChatView *>(content->rootPage()))
            state.SkipWithError("the chat page did not open");
    }
    if (listening)
        QAccessible::installUpdateHandler(nullptr);
}

void BM_OpenChatFourHundred(benchmark::State &state)
{
    openChatHeard(state, false);
}
BENCHMARK(BM_OpenChatFourHundred)->Unit(benchmark::kMillisecond)->Iterations(10)->UseRealTime();

void BM_OpenChatFourHundredReaderListening(benchmark::State &state)
{
    openChatHeard(state, true);
}
BENCHMARK(BM_OpenChatFourHundredReaderListening)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(10)
    ->UseRealTime();

void BM_ReturnToChatFortyEightCards(benchmark::State &state)
{
    returnToChatHeard(state, false);
}
BENCHMARK(BM_ReturnToChatFortyEightCards)->Unit(benchmark::kMillisecond)->Iterations(10)->UseRealTime();

void BM_ReturnToChatFortyEightCardsReaderListening(benchmark::State &state)
{
    returnToChatHeard(state, true);
}
BENCHMARK(BM_ReturnToChatFortyEightCardsReaderListening)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(10)
    ->UseRealTime();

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

// An answer of `pieces` pieces of 100 characters (2,000 make 200 KB), in
// paragraphs of about 500 characters as a long answer is written. The
// message keeps only its bounded start of a long one; the whole streams.
constexpr int LongPieces = 2000;
constexpr int ShortPieces = 20;

SseScript answerOf(int pieces)
{
    SseScript script;
    const QString piece =
        QStringLiteral("The olive crewneck goes with cream linen and a charcoal coat. ").repeated(2).left(99);
    for (int i = 0; i < pieces; ++i)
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

// The CPU time of the whole process so far, in nanoseconds.
double processCpuTime()
{
    return benchsupport::cpuClockNs(CLOCK_PROCESS_CPUTIME_ID);
}

// One side of the streamed-answer comparison: one window (or one engine
// alone) answers every time, as in a user's session, New chat between
// answers and the store kept. Building a whole window before each answer
// instead slows the answer that follows by about a millisecond even when
// the window shows another page, which is no cost of showing the answer.
class AnsweringSide
{
public:
    AnsweringSide(const QString &name, const QString &server, bool withPage)
        : m_setup(name), m_storePath(scratch().filePath(name + QStringLiteral(".store")))
    {
        m_setup.settings.setBackend(StylistBackend::Local);
        m_setup.settings.setBaseURL(server);
        m_setup.settings.setModel(QStringLiteral("qwen"));
        QFile::remove(m_storePath);
        m_store = StoreContext::open(m_storePath);
        if (withPage) {
            m_content =
                std::make_unique<ContentView>(AppPages::instance(), m_store.get(), nullptr, &m_setup.stylist);
            m_content->resize(1280, 800);
            m_content->show();
            m_content->setSection(AppSection::Chat);
            m_ready = QTest::qWaitForWindowExposed(m_content.get());
            m_engine = m_content->chatEngine();
        } else {
            m_alone = std::make_unique<ChatEngine>(*m_store, m_setup.settings, m_setup.stylist);
            m_engine = m_alone.get();
            m_ready = true;
        }
    }

    bool isReady() const { return m_ready && m_engine; }

    // Untimed: New chat, the store's log folded back, an answer of `pieces`
    // queued and the empty chat drawn.
    void prepare(ScriptedModelServer &server, int pieces)
    {
        m_engine->clear();
        checkpoint(m_storePath);
        server.queueStream(answerOf(pieces));
        QTest::qWait(50);
    }

    // The times of one answer, in nanoseconds: to the end of the turn, and
    // to the last of what the turn left waiting (the page's repaint of the
    // whole answer) handled; and the CPU time every thread of the process
    // spent over the latter, which waits on the disk and other processes
    // on the machine don't add to.
    struct Took
    {
        double ended = -1; // negative when the answer did not arrive whole
        double drawn = -1;
        double cpu = -1;
    };

    // Sends the question and waits for the whole answer of `pieces`.
    Took answer(int pieces)
    {
        QSignalSpy ended(m_engine, &ChatEngine::turnTaskEnded);
        QElapsedTimer timer;
        const double cpuAtStart = processCpuTime();
        timer.start();
        m_engine->send(QStringLiteral("Tell me everything"));
        const bool arrived = ended.wait(120'000) && !m_engine->error();
        Took took;
        took.ended = double(timer.nsecsElapsed());
        QCoreApplication::processEvents();
        took.drawn = double(timer.nsecsElapsed());
        took.cpu = processCpuTime() - cpuAtStart;
        if (!arrived || m_engine->messages().size() != 2 ||
            m_engine->messages().last()->text().size() <
                qMin(qsizetype(pieces) * 95, LocalChatBackend::maxReplyLength - 1))
            took.ended = -1;
        return took;
    }

private:
    Setup m_setup;
    QString m_storePath;
    std::unique_ptr<StoreContext> m_store;
    std::unique_ptr<ContentView> m_content;
    std::unique_ptr<ChatEngine> m_alone;
    ChatEngine *m_engine = nullptr;
    bool m_ready = false;
};

using benchsupport::measured;

double median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    const size_t n = values.size();
    return n == 0 ? 0 : n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

// The same answer through the page and through the engine alone, the two
// taking turns answer by answer (which goes first changes every time), so
// a change in the machine's load falls on both. What the page adds is read
// off the median of each pair's difference: the goal off the process's CPU
// time, which other processes on a busy machine leave alone; beside it the
// same timed to the end of the turn (what the page costs the stream while
// it comes in, the redraws of each flush included) and to the page's
// drawing of the whole answer once the turn has ended. Medians, as the
// store writes every answer to disk and a rare stall of the disk in one
// answer would otherwise decide the figure. The benchmark's own time is
// both answers, drawn.
void streamAnswers(benchmark::State &state, int pieces, const std::string &size)
{
    ScriptedModelServer server;
    AnsweringSide page(QStringLiteral("stream-page-%1").arg(pieces), server.baseURL(), true);
    AnsweringSide alone(QStringLiteral("stream-alone-%1").arg(pieces), server.baseURL(), false);
    if (!page.isReady() || !alone.isReady()) {
        state.SkipWithError("the window did not show");
        return;
    }
    std::vector<AnsweringSide::Took> withPage;
    std::vector<AnsweringSide::Took> engineAlone;
    bool failed = false;
    for (auto _ : state) {
        const bool pageFirst = withPage.size() % 2 == 1;
        for (int turn = 0; turn < 2 && !failed; ++turn) {
            const bool onPage = (turn == 0) == pageFirst;
            AnsweringSide &side = onPage ? page : alone;
            state.PauseTiming();
            side.prepare(server, pieces);
            state.ResumeTiming();
            const AnsweringSide::Took took = side.answer(pieces);
            state.PauseTiming();
            failed = took.ended < 0;
            (onPage ? withPage : engineAlone).push_back(took);
            state.ResumeTiming();
        }
        if (failed) {
            state.SkipWithError("the answer did not arrive whole");
            break;
        }
    }
    if (failed)
        return;
    const auto added = [&](double AnsweringSide::Took::*time) {
        std::vector<double> differences;
        for (size_t i = 0; i < withPage.size() && i < engineAlone.size(); ++i)
            differences.push_back(withPage[i].*time - engineAlone[i].*time);
        return median(differences);
    };
    const auto medianOf = [](const std::vector<AnsweringSide::Took> &took,
                             double AnsweringSide::Took::*time) {
        std::vector<double> times;
        for (const AnsweringSide::Took &t : took)
            times.push_back(t.*time);
        return median(times);
    };
    measured()["added_cpu_" + size] = added(&AnsweringSide::Took::cpu);
    measured()["added_ended_" + size] = added(&AnsweringSide::Took::ended);
    measured()["added_drawn_" + size] = added(&AnsweringSide::Took::drawn);
    state.counters["page_ms"] = medianOf(withPage, &AnsweringSide::Took::ended) / 1e6;
    state.counters["alone_ms"] = medianOf(engineAlone, &AnsweringSide::Took::ended) / 1e6;
    state.counters["added_ms"] = measured()["added_ended_" + size] / 1e6;
    state.counters["added_cpu_ms"] = measured()["added_cpu_" + size] / 1e6;
}

void BM_StreamLongAnswer(benchmark::State &state)
{
    streamAnswers(state, LongPieces, "long");
}
BENCHMARK(BM_StreamLongAnswer)->Unit(benchmark::kMillisecond)->Iterations(40)->UseRealTime();

void BM_StreamShortAnswer(benchmark::State &state)
{
    streamAnswers(state, ShortPieces, "short");
}
BENCHMARK(BM_StreamShortAnswer)->Unit(benchmark::kMillisecond)->Iterations(40)->UseRealTime();

// A flood of reasoning on the chat page: the turn's live thought, held as the
// local turn's thought buffer holds it, published at each flush to the
// engine, whose working pill shows its last lines. `total` units arrive in
// events of 16 KiB, `perFlush` of them between two flushes; the time of a
// flush (the publish and the pill taking the text) is what holds the
// window, and it must not grow with the flood.
void reasoningFlood(benchmark::State &state, const std::string &name, qsizetype total, qsizetype perFlush)
{
    static QString event = [] {
        QString text;
        for (int line = 0; text.size() < 16 * 1024; ++line)
            text += QStringLiteral("Weighing the olive against the rust, step %1 of many.\n").arg(line);
        return text.left(16 * 1024);
    }();
    Setup setup(QStringLiteral("flood"));
    auto store = StoreContext::open(chatStore(20));
    auto content = std::make_unique<ContentView>(AppPages::instance(), store.get(), nullptr, &setup.stylist);
    content->resize(1280, 800);
    content->show();
    content->setSection(AppSection::Chat);
    QCoreApplication::processEvents();
    ChatEngine &engine = *content->chatEngine();
    ManualClock clock;
    ScopedClock scope(&clock);
    std::vector<double> flushes;
    for (auto _ : state) {
        state.PauseTiming();
        auto user = std::make_shared<ChatMessage>(QStringLiteral("user"), QStringLiteral("Which?"),
                                                  QStringList(), QStringList());
        auto assistant = std::make_shared<ChatMessage>(QStringLiteral("assistant"), QString(), QStringList(),
                                                       QStringList());
        store->insert(user);
        store->insert(assistant);
        store->save();
        engine.reload();
        engine.setCurrentAssistant(assistant);
        engine.setIsWorking(true);
        engine.setLiveIsReasoning(true);
        QCoreApplication::processEvents();
        ThoughtBuffer buffer(
            [&engine](const QString &text, qsizetype start, bool) { engine.setLiveThought(text, start); },
            LocalChatBackend::liveThoughtKeep);
        state.ResumeTiming();
        double spent = 0;
        for (qsizetype arrived = 0; arrived < total;) {
            state.PauseTiming();
            for (qsizetype units = 0; units < perFlush; units += event.size())
                buffer.append(event, true);
            arrived += perFlush;
            clock.advance(ThoughtBuffer::intervalMs);
            state.ResumeTiming();
            QElapsedTimer timer;
            timer.start();
            buffer.flushIfDue();
            const double ns = double(timer.nsecsElapsed());
            spent += ns;
            flushes.push_back(ns);
        }
        state.PauseTiming();
        buffer.end();
        engine.setIsWorking(false);
        engine.setLiveThought(QString());
        engine.setCurrentAssistant(nullptr);
        store->remove(user);
        store->remove(assistant);
        store->save();
        engine.reload();
        QCoreApplication::processEvents();
        state.ResumeTiming();
        benchmark::DoNotOptimize(spent);
    }
    std::sort(flushes.begin(), flushes.end());
    measured()[name] = flushes[flushes.size() / 2];
    measured()[name + "Max"] = flushes.back();
    state.counters["flush_ms"] = flushes[flushes.size() / 2] / 1e6;
}

// 1 Mi units of reasoning, 64 Ki a flush, against 16 Mi units, 1 Mi a flush:
// a flood sixteen times as large that arrives sixteen times as fast.
void BM_ReasoningFloodSmall(benchmark::State &state)
{
    reasoningFlood(state, "flood_small", 1 << 20, 64 * 1024);
}
BENCHMARK(BM_ReasoningFloodSmall)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();

void BM_ReasoningFloodLarge(benchmark::State &state)
{
    reasoningFlood(state, "flood_large", 16 << 20, 1 << 20);
}
BENCHMARK(BM_ReasoningFloodLarge)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();

// The chat page on screen over a copy of the 100,000-piece closet, named
// `name`; its model is the server at `server` where one is given.
struct LargeClosetChat
{
    explicit LargeClosetChat(const QString &name, const QString &server = QString()) : setup(name)
    {
        static const QString closet =
            benchsupport::closetStore(QStringLiteral("closet-100000.store"), 100'000);
        const QString path = scratch().filePath(name + QStringLiteral(".store"));
        QFile::remove(path);
        QFile::copy(closet, path);
        if (!server.isEmpty()) {
            setup.settings.setBackend(StylistBackend::Local);
            setup.settings.setBaseURL(server);
            setup.settings.setModel(QStringLiteral("qwen"));
        }
        store = StoreContext::open(path);
        content = std::make_unique<ContentView>(AppPages::instance(), store.get(), nullptr, &setup.stylist);
        content->resize(1400, 900);
        content->show();
        content->setSection(AppSection::Chat);
        shown = QTest::qWaitForWindowExposed(content.get());
    }

    Setup setup;
    std::unique_ptr<StoreContext> store;
    std::unique_ptr<ContentView> content;
    bool shown = false;
};

// Hostile replies in the real window, the chat page on screen over a closet
// of 100,000 pieces: the longest gap of a 16 ms heartbeat over the whole
// turn, served by a model server on a thread of its own. The reply's first
// request is answered with what `reply` writes for the window's engine (the
// handles of its pieces), the next one with a short answer.
void hostileTurn(benchmark::State &state, const std::string &name,
                 const std::function<SseScript(const ChatEngine &)> &reply)
{
    ModelServerThread server;
    const LargeClosetChat window(QStringLiteral("hostile"), server.baseURL());
    if (!window.shown) {
        state.SkipWithError("the window was not shown");
        return;
    }
    ChatEngine &engine = *window.content->chatEngine();
    const SseScript script = reply(engine);
    std::vector<double> pauses;
    for (auto _ : state) {
        engine.clear();
        server.run([&](ScriptedModelServer &s) {
            s.queueStream(script);
            s.queueStream(SseScript().content(QStringLiteral("Here is what I found.")).done());
        });
        QCoreApplication::processEvents();
        QElapsedTimer beat;
        beat.start();
        qint64 longest = 0;
        QTimer heartbeat;
        heartbeat.setTimerType(Qt::PreciseTimer);
        QObject::connect(&heartbeat, &QTimer::timeout, [&] { longest = std::max(longest, beat.restart()); });
        heartbeat.start(16);
        QSignalSpy ended(&engine, &ChatEngine::turnTaskEnded);
        engine.send(QStringLiteral("Do I have something like this?"));
        if (!ended.wait(300'000) || engine.error())
            state.SkipWithError("the turn did not end well");
        QCoreApplication::processEvents();
        heartbeat.stop();
        pauses.push_back(double(std::max(longest, beat.elapsed())));
    }
    std::sort(pauses.begin(), pauses.end());
    measured()[name] = pauses[pauses.size() / 2];
    measured()[name + "Max"] = pauses.back();
    state.counters["pause_ms"] = pauses[pauses.size() / 2];
}

void hostileTurn(benchmark::State &state, const std::string &name, const SseScript &reply)
{
    hostileTurn(state, name, [&](const ChatEngine &) { return reply; });
}

// What any turn costs the window over such a closet, for the lines below.
void BM_WindowOrdinaryTurn(benchmark::State &state)
{
    hostileTurn(state, "window_ordinary", SseScript().content(QStringLiteral("The olive.")).done());
}
BENCHMARK(BM_WindowOrdinaryTurn)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();

void BM_WindowSixteenRepeatedWordSearches(benchmark::State &state)
{
    SseScript script;
    const QString arguments = QStringLiteral(R"({"query":"%1"})").arg(QStringLiteral("e ").repeated(32'000));
    for (int i = 0; i < 16; ++i)
        script.toolCall(i, QStringLiteral("call_%1").arg(i), QStringLiteral("find_garments"), arguments);
    hostileTurn(state, "window_find", script.done());
}
BENCHMARK(BM_WindowSixteenRepeatedWordSearches)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();

void BM_WindowSixteenRepeatedTagSearches(benchmark::State &state)
{
    SseScript script;
    QStringList tags;
    for (int i = 0; i < 5'400; ++i)
        tags.append(QStringLiteral("\"tag7\""));
    const QString arguments = QStringLiteral(R"({"tags":[%1]})").arg(tags.join(QLatin1Char(',')));
    for (int i = 0; i < 16; ++i)
        script.toolCall(i, QStringLiteral("call_%1").arg(i), QStringLiteral("find_garments"), arguments);
    hostileTurn(state, "window_find_tags", script.done());
}
BENCHMARK(BM_WindowSixteenRepeatedTagSearches)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();

// A reply of sixteen calls of a layout tool, each naming pieces of the
// closet as a model does: `arguments(n, piece)` writes the n-th call, with
// piece(k) the k-th piece's reference (its handle, or its name when
// `byName`). Every card stays on the message, so the sixteenth is laid out
// beside fifteen.
void layoutTurn(benchmark::State &state, const std::string &name, const char *tool, bool byName,
                const std::function<QJsonObject(int n, const std::function<QString(int)> &piece)> &arguments)
{
    hostileTurn(state, name, [=](const ChatEngine &engine) {
        const QList<GarmentPtr> pieces = engine.allGarments();
        const auto piece = [&](int k) {
            const Garment &g = *pieces.at((k * 997) % pieces.size());
            return byName ? g.name() : engine.shortID(g);
        };
        SseScript script;
        for (int n = 0; n < 16; ++n)
            script.toolCall(
                n, QStringLiteral("call_%1").arg(n), QLatin1String(tool),
                QString::fromUtf8(QJsonDocument(arguments(n, piece)).toJson(QJsonDocument::Compact)));
        return script.done();
    });
}

// An outfit of three pieces with two alternates of two.
QJsonObject outfitArguments(int n, const std::function<QString(int)> &piece)
{
    const int k = n * 7;
    return QJsonObject{
        {QStringLiteral("title"), QStringLiteral("Look %1").arg(n)},
        {QStringLiteral("note"), QStringLiteral("Easy for a dinner out.")},
        {QStringLiteral("pieces"), QJsonArray{piece(k), piece(k + 1), piece(k + 2)}},
        {QStringLiteral("alternates"),
         QJsonArray{QJsonObject{{QStringLiteral("title"), QStringLiteral("Warmer")},
                                {QStringLiteral("pieces"), QJsonArray{piece(k + 3), piece(k + 4)}}},
                    QJsonObject{{QStringLiteral("title"), QStringLiteral("Brighter")},
                                {QStringLiteral("pieces"), QJsonArray{piece(k + 5), piece(k + 6)}}}}}};
}

void BM_WindowSixteenOutfits(benchmark::State &state)
{
    layoutTurn(state, "window_show_outfit", "show_outfit", false, outfitArguments);
}
BENCHMARK(BM_WindowSixteenOutfits)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();

void BM_WindowSixteenOutfitsByName(benchmark::State &state)
{
    layoutTurn(state, "window_show_outfit_names", "show_outfit", true, outfitArguments);
}
BENCHMARK(BM_WindowSixteenOutfitsByName)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();

// A capsule of eight pieces and four looks of three.
void BM_WindowSixteenCapsules(benchmark::State &state)
{
    layoutTurn(state, "window_show_capsule", "show_capsule", false,
               [](int n, const std::function<QString(int)> &piece) {
                   const int k = n * 20;
                   QJsonArray set, looks;
                   for (int i = 0; i < 8; ++i)
                       set.append(piece(k + i));
                   for (int l = 0; l < 4; ++l)
                       looks.append(QJsonObject{
                           {QStringLiteral("title"), QStringLiteral("Look %1").arg(l + 1)},
                           {QStringLiteral("pieces"),
                            QJsonArray{piece(k + 8 + 3 * l), piece(k + 9 + 3 * l), piece(k + 10 + 3 * l)}}});
                   return QJsonObject{{QStringLiteral("title"), QStringLiteral("Capsule %1").arg(n)},
                                      {QStringLiteral("pieces"), set},
                                      {QStringLiteral("looks"), looks}};
               });
}
BENCHMARK(BM_WindowSixteenCapsules)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();

// An edit of twelve pieces, each with its reason.
void BM_WindowSixteenEdits(benchmark::State &state)
{
    layoutTurn(
        state, "window_show_edit", "show_edit", false, [](int n, const std::function<QString(int)> &piece) {
            QJsonArray items;
            for (int i = 0; i < 12; ++i)
                items.append(QJsonObject{{QStringLiteral("piece"), piece(n * 12 + i)},
                                         {QStringLiteral("reason"), QStringLiteral("Not worn this year")},
                                         {QStringLiteral("flag"), QStringLiteral("dormant")}});
            return QJsonObject{{QStringLiteral("title"), QStringLiteral("Edit %1").arg(n)},
                               {QStringLiteral("items"), items}};
        });
}
BENCHMARK(BM_WindowSixteenEdits)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();

void BM_WindowReasoningFlood(benchmark::State &state)
{
    SseScript script;
    const QString event =
        QStringLiteral("Weighing the olive against the rust, again. ").repeated(400).left(16 * 1024);
    for (qsizetype units = 0; units < 8'300'000; units += event.size())
        script.reasoning(event);
    hostileTurn(state, "window_flood", script.content(QStringLiteral("The olive.")).done());
}
BENCHMARK(BM_WindowReasoningFlood)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();

// One list argument of a chat tool: the call's other arguments, and the
// entry the list is filled with (`n` makes the n-th different one).
struct ListArgument
{
    const char *tool;
    const char *key;
    QJsonObject others;
    std::function<QJsonValue(int n)> entry;
};

// The list filled with entries (all entry(0), or entry(0), entry(1) …) up to
// the arguments' limit.
QJsonObject filledTo(const ListArgument &list, bool different)
{
    QJsonObject arguments = list.others;
    const qsizetype around =
        QJsonDocument(arguments).toJson(QJsonDocument::Compact).size() + qsizetype(std::strlen(list.key)) + 8;
    QJsonArray entries;
    qsizetype size = around;
    for (int n = 0;; ++n) {
        const QJsonValue entry = list.entry(different ? n : 0);
        const qsizetype added =
            (entry.isString() ? entry.toString().size() + 2
                              : QJsonDocument(entry.toObject()).toJson(QJsonDocument::Compact).size()) +
            1;
        if (size + added > answerlimits::toolArgumentsLength)
            break;
        size += added;
        entries.append(entry);
    }
    arguments.insert(QLatin1String(list.key), entries);
    return arguments;
}

// Every list argument of every chat tool at the arguments' limit, each call
// run by the tools of the window's own engine over 100,000 pieces, the chat
// page on screen: the longest gap of a 16 ms heartbeat while the call runs.
void BM_ToolListArgumentsAtTheLimit(benchmark::State &state)
{
    const LargeClosetChat window(QStringLiteral("lists"));
    if (!window.shown) {
        state.SkipWithError("the window was not shown");
        return;
    }
    ChatEngine &engine = *window.content->chatEngine();
    const QList<GarmentPtr> pieces = engine.allGarments();
    QStringList handles;
    for (int i = 0; i < 200; ++i)
        handles.append(engine.shortID(*pieces.at(i)));
    const auto handle = [handles](int n) { return QJsonValue(handles.at(n % handles.size())); };
    const auto numbered = [](const QString &text) {
        return [text](int n) { return QJsonValue(n == 0 ? text : text + QString::number(n)); };
    };
    const auto look = [handles](int n) {
        return QJsonValue(QJsonObject{
            {QStringLiteral("title"), QStringLiteral("Look %1").arg(n)},
            {QStringLiteral("pieces"), QJsonArray{handles.at(n % 200), handles.at((n + 1) % 200)}}});
    };
    const auto item = [handles](int n) {
        return QJsonValue(QJsonObject{{QStringLiteral("piece"), handles.at(n % 200)},
                                      {QStringLiteral("reason"), QStringLiteral("Rarely worn %1").arg(n)},
                                      {QStringLiteral("flag"), QStringLiteral("dormant")}});
    };
    const QJsonObject piece{{QStringLiteral("garment_id"), handles.first()}};
    const QJsonObject threePieces{
        {QStringLiteral("title"), QStringLiteral("Core")},
        {QStringLiteral("pieces"), QJsonArray{handles.at(0), handles.at(1), handles.at(2)}}};
    const QList<ListArgument> lists{
        {"propose_garment", "colours", {}, numbered(QStringLiteral("olive"))},
        {"propose_garment", "seasons", {}, numbered(QStringLiteral("Summer"))},
        {"propose_garment", "tags", {}, numbered(QStringLiteral("everyday"))},
        {"update_garment", "colours", piece, numbered(QStringLiteral("olive"))},
        {"update_garment", "seasons", piece, numbered(QStringLiteral("Summer"))},
        {"update_garment", "add_tags", piece, numbered(QStringLiteral("everyday"))},
        {"update_garment", "remove_tags", piece, numbered(QStringLiteral("everyday"))},
        {"find_garments", "tags", {}, numbered(QStringLiteral("tag7"))},
        {"show_outfit", "pieces", {}, handle},
        {"show_outfit", "alternates", threePieces, look},
        {"show_capsule", "pieces", {}, handle},
        {"show_capsule", "looks", threePieces, look},
        {"show_edit", "items", {}, item},
    };
    auto turn =
        std::make_shared<ChatMessage>(QStringLiteral("assistant"), QString(), QStringList(), QStringList());
    window.store->insert(turn);
    window.store->save();
    engine.reload();
    engine.setCurrentAssistant(turn);
    ChatTools tools(engine);
    for (auto _ : state) {
        for (const ListArgument &list : lists) {
            for (const bool different : {false, true}) {
                const QJsonObject arguments = filledTo(list, different);
                turn->setCardsData(QByteArrayLiteral("[]"));
                QCoreApplication::processEvents();
                QElapsedTimer beat;
                beat.start();
                qint64 longest = 0;
                QTimer heartbeat;
                heartbeat.setTimerType(Qt::PreciseTimer);
                QObject::connect(&heartbeat, &QTimer::timeout,
                                 [&] { longest = std::max(longest, beat.restart()); });
                heartbeat.start(16);
                QString text = testsupport::awaitTask(tools.runTool(QLatin1String(list.tool), arguments));
                QCoreApplication::processEvents();
                heartbeat.stop();
                longest = std::max(longest, beat.elapsed());
                benchmark::DoNotOptimize(text);
                const std::string name = std::string("list ") + list.tool + " " + list.key +
                                         (different ? " different" : " repeated");
                measured()[name] = std::max(measured()[name], double(longest));
            }
        }
    }
    engine.setCurrentAssistant(nullptr);
}
BENCHMARK(BM_ToolListArgumentsAtTheLimit)->Unit(benchmark::kMillisecond)->Iterations(1)->UseRealTime();

} // namespace

int main(int argc, char **argv)
{
    QStandardPaths::setTestModeEnabled(true);
    QApplication app(argc, argv);
    // The page as the application shows it: its style, palette and font.
    Theme::setAppearance(AppAppearance::Light);
    Theme::setReducedMotion(true);
    benchsupport::RatioReporter reporter;
    benchsupport::runBenchmarks(argc, argv, reporter);
    std::printf("\n");
    reporter.printRatio("chat page: open on 2,000 messages / on 20", "BM_OpenChatTwoThousand",
                        "BM_OpenChatTwenty", "at most 2");
    reporter.printRatio("chat page: open on 400 messages with a screen reader listening / with none",
                        "BM_OpenChatFourHundredReaderListening", "BM_OpenChatFourHundred", "at most 1.5");
    reporter.printRatio("chat page: back to 48 cards with a screen reader listening / with none",
                        "BM_ReturnToChatFortyEightCardsReaderListening", "BM_ReturnToChatFortyEightCards",
                        "at most 1.5");
    for (const auto &[name, time] : measured())
        reporter.setTime(name, time);
    reporter.printRatio("chat: time the page adds to a 200 KB answer / to a 2 KB answer (CPU)",
                        "added_cpu_long", "added_cpu_short", "at most 2");
    reporter.printRatio("chat: the same, real time to the end of the turn", "added_ended_long",
                        "added_ended_short");
    reporter.printRatio("chat: the same, real time to the whole answer drawn", "added_drawn_long",
                        "added_drawn_short");
    reporter.printRatio("chat: a flush of a 16 Mi-unit flood of reasoning / of a 1 Mi-unit one (median)",
                        "flood_large", "flood_small", "at most 1.5");
    for (const auto &[key, label] :
         {std::pair<std::string, const char *>{"window_ordinary", "an ordinary turn"},
          std::pair<std::string, const char *>{"window_find", "16 find_garments of \"e \" x 32,000"},
          std::pair<std::string, const char *>{"window_find_tags",
                                               "16 find_garments of tags \"tag7\" x 5,400"},
          std::pair<std::string, const char *>{"window_show_outfit", "16 show_outfit (7 handles)"},
          std::pair<std::string, const char *>{"window_show_outfit_names", "16 show_outfit (7 names)"},
          std::pair<std::string, const char *>{"window_show_capsule", "16 show_capsule (20 handles)"},
          std::pair<std::string, const char *>{"window_show_edit", "16 show_edit (12 handles)"},
          {"window_flood", "8.3 M units of reasoning, then an answer"}})
        if (measured().count(key))
            std::printf("%-72s %7.1f ms (longest %.1f ms; goal: under 100 ms)\n",
                        (std::string("window over 100,000 pieces, longest pause: ") + label).c_str(),
                        measured()[key], measured()[key + "Max"]);
    bool listsHeading = false;
    for (const auto &[name, pause] : measured()) {
        if (name.rfind("list ", 0) != 0 || name.size() < 9 ||
            name.compare(name.size() - 9, 9, " repeated") != 0)
            continue;
        const std::string list = name.substr(5, name.size() - 5 - 9);
        if (!listsHeading)
            std::printf("%-44s %10s %10s   (longest pause; goal: under 100 ms)\n",
                        "a tool's list argument at the limit (100,000 pieces)", "repeated", "different");
        listsHeading = true;
        std::printf("  %-42s %7.1f ms %7.1f ms\n", list.c_str(), pause,
                    measured()["list " + list + " different"]);
    }
    if (measured().count("flood_large"))
        std::printf("%-72s %7.2f ms (longest %.2f ms; goal: under 100 ms)\n",
                    "chat: a flush of the 16 Mi-unit flood", measured()["flood_large"] / 1e6,
                    measured()["flood_largeMax"] / 1e6);
    return 0;
}
