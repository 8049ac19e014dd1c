// The chat page. Prints, from one run:
//   - opening the chat page on 2,000 stored messages with cards against
//     opening it on 20 (goal: at most 2): the list makes rows only near what
//     is shown, so the length of the chat hardly counts;
//   - opening it on 400 messages while a screen reader listens against the
//     same with none listening (goal: at most 1.5, and under 100 ms as
//     without): while a reader listens, Qt makes an interface for every
//     object an event names and the bridge asks the parent where each new
//     child sits. Qt turns this on only over the desktop's accessibility
//     bus, so the line is printed only when run under it:
//       dbus-run-session -- sh -c '/usr/libexec/at-spi-bus-launcher
//         --launch-immediately & sleep 1;
//         QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1 QT_QPA_PLATFORM=xcb bench_chatpage'
//     (under an X server); the side with none listening then has Qt's
//     bridge on with no client registered for events.
//   - the time the page adds to a 200 KB answer streamed from the scripted
//     model server against the time it adds to a 2 KB answer (goal: at
//     most 2): what the page costs must not grow with the answer. What the
//     page adds is the answer with the page shown less the same answer
//     through the engine alone, taken answer by answer: both answer again
//     and again after New chat, the page in one window kept open, the two
//     sides taking turns.
#include "app/apppages.h"
#include "benchsupport.h"
#include "chat/chatengine.h"
#include "chat/localchatbackend.h"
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

#include <QAccessible>
#include <QApplication>
#include <QElapsedTimer>
#include <QSettings>
#include <QSignalSpy>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QStandardPaths>
#include <QTest>
#include <algorithm>
#include <benchmark/benchmark.h>
#include <ctime>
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

// Opening on 400 messages with a screen reader listening, or with none.
void openChatHeard(benchmark::State &state, bool listening)
{
    if (listening) {
        // Qt turns its accessibility on once the desktop's bus says a reader
        // is there (run under the accessibility bus, with
        // QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1).
        if (!QTest::qWaitFor([] { return QAccessible::isActive(); }, 2000)) {
            state.SkipWithError("no accessibility bus: run under dbus-run-session and at-spi-bus-launcher");
            return;
        }
        QAccessible::installUpdateHandler(readerListening);
    }
    openChat(state, 400);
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
    for (const auto &[name, time] : measured())
        reporter.setTime(name, time);
    reporter.printRatio("chat: time the page adds to a 200 KB answer / to a 2 KB answer (CPU)",
                        "added_cpu_long", "added_cpu_short", "at most 2");
    reporter.printRatio("chat: the same, real time to the end of the turn", "added_ended_long",
                        "added_ended_short");
    reporter.printRatio("chat: the same, real time to the whole answer drawn", "added_drawn_long",
                        "added_drawn_short");
    return 0;
}
