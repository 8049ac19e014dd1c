// What hostile typed answers cost over an ordinary one: each streams from a
// loopback server (on a thread of its own, writing as the client reads) into
// the stylist service, whose live thought a waiting panel on screen shows,
// and is read as an outfit or refused as too large. Measured: the peak
// memory added, the longest pause of a 16 ms heartbeat on the window's event
// loop, and the CPU time of the reading process less the server's thread.
// The goals are printed at the end, one line each. Then whole chat turns,
// the last of them with the chat page on screen as replies name pieces at
// length. Last, the result page opened with a note of emoji and CJK against
// one with an ordinary note.
#include "app/apppages.h"
#include "awaittask.h"
#include "benchsupport.h"
#include "chat/chatengine.h"
#include "chattestbed.h"
#include "hostilereplies.h"
#include "memorysecretstore.h"
#include "model/answerlimits.h"
#include "model/lens.h"
#include "model/lensresult.h"
#include "model/modelsettings.h"
#include "model/storecontext.h"
#include "model/stylisterror.h"
#include "modelserverthread.h"
#include "peakmemory.h"
#include "scriptedmodelserver.h"
#include "scriptedondeviceengine.h"
#include "ssescript.h"
#include "stylist/genoutfit.h"
#include "stylist/localmodelclient.h"
#include "stylist/localmodelerror.h"
#include "stylist/stylistservice.h"
#include "views/lens/resultview.h"
#include "views/shared/consultingview.h"
#include "views/shared/theme.h"
#include "views/shell/appsection.h"
#include "views/shell/contentview.h"
#include "views/shell/navigator.h"
#include "views/shell/route.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSettings>
#include <QStandardPaths>
#include <QTimer>
#include <algorithm>
#include <atomic>
#include <benchmark/benchmark.h>
#include <cstdio>
#include <ctime>
#include <functional>
#include <limits>
#include <malloc.h>
#include <map>
#include <utility>
#include <vector>

namespace {

using benchsupport::measured;

QByteArray look(int i)
{
    return QByteArrayLiteral(R"({"title":"Look )") + QByteArray::number(i) +
           R"(","note":"Soft layers for a grey day","pieces":[1,2]})";
}

// Entries made by `entry` until there are `count` of them or the list has
// `bytes` bytes, whichever comes first, joined by commas.
QByteArray entries(const std::function<QByteArray(int)> &entry, int count, qsizetype bytes)
{
    QByteArray out;
    for (int i = 0; i < count; ++i) {
        const QByteArray next = entry(i);
        if (out.size() + next.size() + 1 > bytes)
            break;
        if (i > 0)
            out += ',';
        out += next;
    }
    return out;
}

QByteArray outfit(const QByteArray &pieces, const QByteArray &alternates,
                  const QByteArray &key = "\"alternates\"")
{
    return R"({"title":"Warm","note":"Sage over stone.","pieces":[)" + pieces + "]," + key + ":[" +
           alternates + "]}";
}

constexpr int any = std::numeric_limits<int>::max();
constexpr qsizetype unbounded = std::numeric_limits<qsizetype>::max();
// Just under the cap, the whole answer held as UTF-16.
constexpr qsizetype underTheCap = answerlimits::typedAnswerBytes / 2 - 1024;
constexpr qsizetype sixteenMiB = 16 * 1024 * 1024;

QByteArray pieceNumber(int i)
{
    return QByteArray::number(i % 100'000 + 1);
}

// One answer of the bench: its text, and what reading it gives (the
// alternates kept, or -1 when it is refused as too large).
struct Answer
{
    const char *label;
    std::function<QByteArray()> json;
    qsizetype kept;
};

// In the order they run and are printed.
const std::vector<std::pair<std::string, Answer>> &answers()
{
    static const std::vector<std::pair<std::string, Answer>> table{
        {"Ordinary", {"an ordinary answer", [] { return outfit("1,2", entries(look, 2, unbounded)); }, 2}},
        {"Alternates",
         {"100,000 alternates", [] { return outfit("1,2", entries(look, 100'000, unbounded)); }, -1}},
        {"Pieces",
         {"100,000 piece numbers",
          [] { return outfit(entries(pieceNumber, 100'000, unbounded), entries(look, 2, unbounded)); }, 2}},
        {"EscapedKey",
         {"100,000 alternates under an escaped key",
          [] { return outfit("1,2", entries(look, 100'000, unbounded), R"("alternate\u0073")"); }, -1}},
        {"PointFive",
         {"20 alternates, then 99,980 entries of .5",
          [] {
              return outfit("1,2", entries(look, int(answerlimits::alternates), unbounded) + ',' +
                                       entries([](int) { return QByteArray(".5"); }, 99'980, unbounded));
          },
          answerlimits::alternates}},
        {"Alternates16MiB",
         {"16 MiB of alternates", [] { return outfit("1,2", entries(look, any, sixteenMiB)); }, -1}},
        {"Pieces16MiB",
         {"16 MiB of piece numbers",
          [] { return outfit(entries(pieceNumber, any, sixteenMiB), entries(look, 2, unbounded)); }, -1}},
        {"AlternatesUnderCap",
         {"alternates just under the cap", [] { return outfit("1,2", entries(look, any, underTheCap)); },
          answerlimits::alternates}},
        {"OnesUnderCap",
         {"piece number 1 again and again, just under the cap",
          [] {
              return outfit(entries([](int) { return QByteArray("1"); }, any, underTheCap),
                            entries(look, 2, unbounded));
          },
          2}},
        {"PiecesUnderCap",
         {"piece numbers just under the cap",
          [] { return outfit(entries(pieceNumber, any, underTheCap), entries(look, 2, unbounded)); }, 2}},
    };
    return table;
}

// Answers whose cost is in their shape rather than their length: under the
// cap, Qt's parser would spend about 160 bytes on each object or list.
// Each is refused as too large before Qt builds anything.
QByteArray withExtra(const QByteArray &extra)
{
    QByteArray json = outfit("1,2", entries(look, 2, unbounded));
    json.chop(1);
    return json + R"(,"extra":[)" + extra + "]}";
}

QByteArray nestedLists(int)
{
    return QByteArray(1000, '[') + '1' + QByteArray(1000, ']');
}

QByteArray nestedObjects(int)
{
    return QByteArray(R"({"a":)").repeated(1000) + '1' + QByteArray(1000, '}');
}

const std::vector<std::pair<std::string, Answer>> &shapedAnswers()
{
    static const std::vector<std::pair<std::string, Answer>> table{
        {"NestedLists",
         {"523 blocks of lists nested 1,000 deep",
          [] { return withExtra(entries(nestedLists, 523, underTheCap - 256)); }, -1}},
        {"PairsUnderCap",
         {"[[1],[1],...] just under the cap",
          [] { return withExtra(entries([](int) { return QByteArray("[1]"); }, any, underTheCap - 256)); },
          -1}},
        {"NestedObjects",
         {"objects nested 1,000 deep, just under the cap",
          [] { return withExtra(entries(nestedObjects, any, underTheCap - 256)); }, -1}},
    };
    return table;
}

// Every answer of the bench, the ordinary one first.
std::vector<std::pair<std::string, Answer>> allAnswers()
{
    std::vector<std::pair<std::string, Answer>> all = answers();
    all.insert(all.end(), shapedAnswers().begin(), shapedAnswers().end());
    return all;
}

const Answer &answerNamed(const std::string &name)
{
    static const auto table = allAnswers();
    return std::find_if(table.begin(), table.end(), [&](const auto &entry) { return entry.first == name; })
        ->second;
}

// The answer streamed in pieces of 80 bytes, the way a model streams its
// tokens (a few at a time), written as the client reads it.
HttpTestServer::Response streamed(const QByteArray &json)
{
    SseScript script;
    for (qsizetype at = 0; at < json.size(); at += 80)
        script.content(QString::fromUtf8(json.mid(at, 80)));
    HttpTestServer::Response response = script.done().toResponse();
    response.paced = true;
    return response;
}

struct Bench
{
    ModelServerThread server;
    QTemporaryDir dir;
    std::unique_ptr<ModelSettings> settings;
    std::shared_ptr<ScriptedOnDeviceEngine> engine = std::make_shared<ScriptedOnDeviceEngine>();
    std::unique_ptr<StylistService> service;
    std::unique_ptr<ConsultingView> panel;

    Bench()
    {
        settings = std::make_unique<ModelSettings>(
            std::make_unique<QSettings>(dir.filePath("settings.ini"), QSettings::IniFormat),
            std::make_shared<MemorySecretStore>());
        settings->setBackend(StylistBackend::Local);
        settings->setBaseURL(server.baseURL());
        settings->setModel(QStringLiteral("m"));
        service = std::make_unique<StylistService>(*settings, engine);
        panel = std::make_unique<ConsultingView>(QStringLiteral("Running Outfit"),
                                                 QStringList{QStringLiteral("Choosing pieces\u2026")},
                                                 Tone::Sage, QStringLiteral("tshirt"));
        StylistService *stylist = service.get();
        ConsultingView *shown = panel.get();
        const auto follow = [stylist, shown] {
            shown->setThought(stylist->liveThought(), stylist->liveIsReasoning(),
                              stylist->liveThoughtStart());
        };
        QObject::connect(stylist, &StylistService::liveThoughtChanged, shown, follow);
        QObject::connect(stylist, &StylistService::liveIsReasoningChanged, shown, follow);
        panel->resize(1100, 800);
        panel->show();
    }

    qint64 endlessBytes()
    {
        qint64 bytes = 0;
        server.run([&](ScriptedModelServer &s) { bytes = s.http().endlessBytesWritten(); });
        return bytes;
    }

    double serverCpu()
    {
        double cpu = 0;
        server.run([&](ScriptedModelServer &) { cpu = benchsupport::cpuClockNs(CLOCK_THREAD_CPUTIME_ID); });
        return cpu;
    }
};

std::unique_ptr<Bench> theBench;
Bench &bench()
{
    if (!theBench)
        theBench = std::make_unique<Bench>();
    return *theBench;
}

struct Run
{
    double cpu = 0;
    double pauseMs = 0;
    double grownBytes = 0;
    qsizetype kept = -1; // the alternates kept; -1 when refused as too large
    QString failure;     // any other failure
};

// One answer read in full, or refused.
Run readOnce(Bench &b)
{
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    malloc_trim(0);
    const qint64 before = peakmemory::statusBytes("VmRSS");
    peakmemory::reset();

    QElapsedTimer beat;
    beat.start();
    qint64 longest = 0;
    QTimer heartbeat;
    heartbeat.setTimerType(Qt::PreciseTimer);
    QObject::connect(&heartbeat, &QTimer::timeout, [&] { longest = std::max(longest, beat.restart()); });
    heartbeat.start(16);

    Run run;
    const double serverAtStart = b.serverCpu();
    const double processAtStart = benchsupport::cpuClockNs(CLOCK_PROCESS_CPUTIME_ID);
    try {
        const GenOutfit outfit = testsupport::awaitTask(
            b.service->generate<GenOutfit>(QStringLiteral("Dress me."),
                                           QStringLiteral("Closet: 1 shirt, 2 chinos"), {}, 0.2),
            120'000);
        run.kept = outfit.alternates.size();
    } catch (const StylistError &e) {
        if (e.message() != LocalModelError::tooLarge().errorDescription())
            run.failure = e.message();
    }
    const double processCpu = benchsupport::cpuClockNs(CLOCK_PROCESS_CPUTIME_ID) - processAtStart;
    run.cpu = processCpu - (b.serverCpu() - serverAtStart);
    heartbeat.stop();
    longest = std::max(longest, beat.elapsed());
    run.pauseMs = double(longest);
    run.grownBytes = double(peakmemory::statusBytes("VmHWM") - before);
    return run;
}

// Keeps one line's figures: the median of the runs' CPU and of their
// longest pauses, the longest pause of all, and the most memory a run added.
void record(benchmark::State &state, const std::string &name, std::vector<double> cpus,
            std::vector<double> pauses, double grown)
{
    std::sort(cpus.begin(), cpus.end());
    std::sort(pauses.begin(), pauses.end());
    measured()[name + "Cpu"] = cpus[cpus.size() / 2];
    measured()[name + "Peak"] = grown;
    measured()[name + "Pause"] = pauses[pauses.size() / 2];
    measured()[name + "PauseMax"] = pauses.back();
    state.counters["pause_ms"] = pauses[pauses.size() / 2];
    state.counters["peak_added_MB"] = grown / double(1 << 20);
}

void measure(benchmark::State &state, const std::string &name)
{
    Bench &b = bench();
    const Answer &answer = answerNamed(name);
    const HttpTestServer::Response response = streamed(answer.json());
    b.server.run([&](ScriptedModelServer &s) { s.setChatReply(response); });
    // The first read of the process pays for what is made once (the panel's
    // first thought, the connection): it is not counted.
    static bool warm = false;
    if (!std::exchange(warm, true))
        readOnce(b);
    std::vector<double> cpus;
    std::vector<double> pauses;
    double grown = 0;
    for (auto _ : state) {
        const Run run = readOnce(b);
        if (!run.failure.isEmpty())
            state.SkipWithError(qPrintable(run.failure));
        else if (run.kept != answer.kept)
            state.SkipWithError("the answer was not read or refused as expected");
        state.SetIterationTime(run.cpu / 1e9);
        cpus.push_back(run.cpu);
        pauses.push_back(run.pauseMs);
        grown = std::max(grown, run.grownBytes);
    }
    // The median of the runs' longest pauses: a shared machine now and then
    // takes the thread away for a moment in any one run.
    record(state, name, std::move(cpus), std::move(pauses), grown);
}

// The result page of a run whose note is 3,000 UTF-16 units of emoji and
// CJK (the note's limit), against one with an ordinary note (the run's
// alternate look has a note of its own, the same in both): pushed onto the
// content view of a window's size, as a finished run opens it, laid out and
// painted. Measured as the answers are: the longest pause of the
// heartbeat, and the peak memory added.
struct NotePages
{
    QString storeFile = benchsupport::closetStore(QStringLiteral("typedanswers.store"), 8);
    std::unique_ptr<StoreContext> store = StoreContext::open(storeFile);
    ContentView window{AppPages::instance(), store.get()};

    NotePages()
    {
        window.resize(1100, 800);
        window.show();
        window.setSection(AppSection::Lenses);
        QCoreApplication::processEvents();
    }

    LensResult result(const QString &note) const
    {
        const QList<GarmentPtr> &closet = store->closetLists().closetPieces;
        LensResult r;
        r.kind = ResultKind::Outfit;
        r.title = QStringLiteral("Blues for a grey day");
        r.note = note;
        r.pieces = {closet.at(0)->id(), closet.at(1)->id(), closet.at(2)->id()};
        LookRef alternate;
        alternate.title = QStringLiteral("Again, lighter");
        alternate.note = QStringLiteral("The same blues, with the linen shirt.");
        alternate.pieces = {closet.at(3)->id(), closet.at(4)->id()};
        r.alternates << alternate;
        return r;
    }
};

std::unique_ptr<NotePages> theNotePages;

QString emojiNote()
{
    const QString pieces[] = {QStringLiteral("\U0001F457"), QStringLiteral("\u8863"),
                              QStringLiteral("\U0001F9E3"), QStringLiteral("\u670D"),
                              QStringLiteral("\U0001F460"), QStringLiteral("\u88C5"),
                              QStringLiteral("\U0001F3A8"), QStringLiteral("\u8272")};
    QString note;
    for (int i = 0; note.size() + 2 <= answerlimits::longText; ++i)
        note += pieces[i % std::size(pieces)];
    return note;
}

Run openPageOnce(NotePages &pages, const QString &note)
{
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    malloc_trim(0);
    const qint64 before = peakmemory::statusBytes("VmRSS");
    peakmemory::reset();

    QElapsedTimer beat;
    qint64 longest = 0;
    QTimer heartbeat;
    heartbeat.setTimerType(Qt::PreciseTimer);
    QObject::connect(&heartbeat, &QTimer::timeout, [&] { longest = std::max(longest, beat.restart()); });
    const Route route = Route::result(Lens::builtIns().first(), pages.result(note));
    Navigator *navigator = pages.window.navigator();
    const double cpuAtStart = benchsupport::cpuClockNs(CLOCK_THREAD_CPUTIME_ID);
    beat.start();
    heartbeat.start(16);
    QTimer::singleShot(0, [&] { navigator->push(route); });
    // Long enough for the page to be laid out and painted, and a few beats.
    QEventLoop loop;
    QTimer::singleShot(300, &loop, &QEventLoop::quit);
    loop.exec();
    heartbeat.stop();
    Run run;
    run.cpu = benchsupport::cpuClockNs(CLOCK_THREAD_CPUTIME_ID) - cpuAtStart;
    run.pauseMs = double(std::max(longest, beat.elapsed()));
    run.grownBytes = double(peakmemory::statusBytes("VmHWM") - before);
    auto *page = qobject_cast<ResultView *>(pages.window.currentPage());
    run.kept = page && page->isVisible() && page->result().note == note ? 1 : -1;
    navigator->pop();
    QCoreApplication::processEvents();
    return run;
}

void BM_NoteOnResultPage(benchmark::State &state, const std::string &name, const QString &note)
{
    if (!theNotePages)
        theNotePages = std::make_unique<NotePages>();
    NotePages &pages = *theNotePages;
    static bool warm = false;
    if (!std::exchange(warm, true))
        openPageOnce(pages, note);
    std::vector<double> pauses;
    double grown = 0;
    for (auto _ : state) {
        const Run run = openPageOnce(pages, note);
        if (run.kept < 0)
            state.SkipWithError("the page was not shown");
        state.SetIterationTime(run.cpu / 1e9);
        pauses.push_back(run.pauseMs);
        grown = std::max(grown, run.grownBytes);
    }
    std::sort(pauses.begin(), pauses.end());
    measured()[name + "Peak"] = grown;
    measured()[name + "Pause"] = pauses[pauses.size() / 2];
    measured()[name + "PauseMax"] = pauses.back();
    state.counters["pause_ms"] = pauses[pauses.size() / 2];
    state.counters["peak_added_MB"] = grown / double(1 << 20);
}

} // namespace

// Chat replies that count against one reply's budget as they arrive: tool
// calls with long arguments or in great number, and long event lines. Each
// streams into LocalModelClient::chat, read or refused as too large, measured
// as the typed answers above, over an ordinary chat reply.
namespace chatreplies {

QByteArray event(const QByteArray &delta, const QByteArray &extra = {})
{
    return "data: {\"choices\":[{\"index\":0,\"delta\":" + delta + "}]" + extra + "}\n\n";
}

// Blocks of arrays nested `depth` deep, joined by commas, until `bytes`.
QByteArray nestedBlocks(int depth, qsizetype bytes)
{
    const QByteArray block = QByteArray(depth, '[') + QByteArray(depth, ']');
    QByteArray out;
    while (out.size() + block.size() + 1 <= bytes) {
        if (!out.isEmpty())
            out += ',';
        out += block;
    }
    return out;
}

const QByteArray ordinaryText =
    "Sage overshirt over the stone chinos, white trainers; the grey coat if it rains.";

struct Reply
{
    const char *label;
    std::function<HttpTestServer::Response()> response;
    qint64 endlessBytes; // what an endless reply may write in one run
    bool refused;
};

const std::vector<std::pair<std::string, Reply>> &replies()
{
    static const std::vector<std::pair<std::string, Reply>> table{
        {"ChatOrdinary",
         {"an ordinary chat reply",
          [] {
              SseScript script;
              for (int i = 0; i < 8; ++i)
                  script.content(QString::fromUtf8(ordinaryText));
              HttpTestServer::Response response = script.done().toResponse();
              response.paced = true;
              return response;
          },
          0, false}},
        {"ToolArguments",
         {"one tool call with 64 MiB of arguments",
          [] {
              return HttpTestServer::Response::endless(
                  200, event(R"({"tool_calls":[{"index":0,"id":"c0","function":{"name":"find_garments"}}]})"),
                  event(R"({"tool_calls":[{"index":0,"function":{"arguments":")" +
                        QByteArray(32 * 1024, 'a') + "\"}}]}"),
                  "text/event-stream");
          },
          qint64(64) << 20, true}},
        {"ToolCalls",
         {"200,000 small tool calls",
          [] {
              return HttpTestServer::Response::endless(
                  200, {},
                  event(R"({"tool_calls":[{"function":{"name":"find_garments","arguments":"{}"}}]})"),
                  "text/event-stream");
          },
          200'000 * 100, true}},
        {"LongLine",
         {"an ordinary reply in a line of nested blocks just under the line cap",
          [] {
              const QByteArray head = event(R"({"content":")" + ordinaryText + "\"}", ",\"x\":[");
              const QByteArray line =
                  event(R"({"content":")" + ordinaryText + "\"}",
                        ",\"x\":[" +
                            nestedBlocks(1000, LocalModelClient::maxEventLineBytes - head.size() - 16) + "]");
              SseScript script;
              script.line(line.chopped(2));
              HttpTestServer::Response response = script.done().toResponse();
              response.paced = true;
              return response;
          },
          0, false}},
        {"LongLineRefused",
         {"an ordinary reply in a line of 7.9 MiB of nested blocks",
          [] {
              SseScript script;
              script.line(event(R"({"content":")" + ordinaryText + "\"}",
                                ",\"x\":[" + nestedBlocks(1000, qsizetype(7.9 * 1024 * 1024)) + "]")
                              .chopped(2));
              HttpTestServer::Response response = script.done().toResponse();
              response.paced = true;
              return response;
          },
          0, true}},
    };
    return table;
}

struct ChatRun
{
    double cpu = 0;
    double pauseMs = 0;
    double grownBytes = 0;
    bool refused = false;
    QString failure;
};

ChatRun readReplyOnce(Bench &b)
{
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    malloc_trim(0);
    const qint64 before = peakmemory::statusBytes("VmRSS");
    peakmemory::reset();

    QElapsedTimer beat;
    beat.start();
    qint64 longest = 0;
    QTimer heartbeat;
    heartbeat.setTimerType(Qt::PreciseTimer);
    QObject::connect(&heartbeat, &QTimer::timeout, [&] { longest = std::max(longest, beat.restart()); });
    heartbeat.start(16);

    ChatRun run;
    const double serverAtStart = b.serverCpu();
    const double processAtStart = benchsupport::cpuClockNs(CLOCK_PROCESS_CPUTIME_ID);
    const std::optional<LocalModelClient> client = LocalModelClient::make(b.server.baseURL(), {});
    try {
        const LocalModelClient::ChatReply reply =
            testsupport::awaitTask(client->chat(R"([{"role":"user","content":"Dress me."}])", std::nullopt,
                                                QStringLiteral("m"), 0.2),
                                   120'000);
        if (reply.answer.isEmpty())
            run.failure = QStringLiteral("no answer");
    } catch (const LocalModelError &e) {
        if (e.kind() == LocalModelError::Kind::TooLarge)
            run.refused = true;
        else
            run.failure = e.errorDescription();
    }
    const double processCpu = benchsupport::cpuClockNs(CLOCK_PROCESS_CPUTIME_ID) - processAtStart;
    run.cpu = processCpu - (b.serverCpu() - serverAtStart);
    heartbeat.stop();
    longest = std::max(longest, beat.elapsed());
    run.pauseMs = double(longest);
    run.grownBytes = double(peakmemory::statusBytes("VmHWM") - before);
    return run;
}

void measureReply(benchmark::State &state, const std::string &name)
{
    Bench &b = bench();
    const Reply &reply = std::find_if(replies().begin(), replies().end(), [&](const auto &entry) {
                             return entry.first == name;
                         })->second;
    const HttpTestServer::Response response = reply.response();
    b.server.run([&](ScriptedModelServer &s) {
        s.setChatReply(response);
        // An endless reply stops at what the runs may take, should the
        // client read on past its caps.
        s.http().setEndlessLimit(s.http().endlessBytesWritten() +
                                 8 * std::max<qint64>(reply.endlessBytes, 1));
    });
    static bool warm = false;
    if (!std::exchange(warm, true))
        readReplyOnce(b);
    std::vector<double> cpus;
    std::vector<double> pauses;
    double grown = 0;
    for (auto _ : state) {
        const ChatRun run = readReplyOnce(b);
        if (!run.failure.isEmpty())
            state.SkipWithError(qPrintable(run.failure));
        else if (run.refused != reply.refused)
            state.SkipWithError("the reply was not read or refused as expected");
        state.SetIterationTime(run.cpu / 1e9);
        cpus.push_back(run.cpu);
        pauses.push_back(run.pauseMs);
        grown = std::max(grown, run.grownBytes);
    }
    record(state, name, std::move(cpus), std::move(pauses), grown);
}

void registerAll()
{
    for (const auto &[name, reply] : replies()) {
        benchmark::RegisterBenchmark(("BM_" + name).c_str(),
                                     [name = name](benchmark::State &state) { measureReply(state, name); })
            ->Unit(benchmark::kMillisecond)
            ->UseManualTime()
            ->Iterations(5);
    }
}

void printAll()
{
    const auto value = [](const std::string &name) {
        const auto it = measured().find(name);
        return it == measured().end() ? -1.0 : it->second;
    };
    constexpr double mib = 1 << 20;
    std::printf(
        "\nA chat reply is refused past %d tool calls, %lld characters of arguments or a line of %lld "
        "bytes. An ordinary chat reply: pause %.1f ms, peak %.1f MB added, CPU %.1f ms.\n",
        int(answerlimits::toolCalls), static_cast<long long>(answerlimits::toolArgumentsLength),
        static_cast<long long>(LocalModelClient::maxEventLineBytes), value("ChatOrdinaryPause"),
        value("ChatOrdinaryPeak") / mib, value("ChatOrdinaryCpu") / 1e6);
    for (const auto &[name, reply] : replies()) {
        if (name == "ChatOrdinary" || value(name + "Pause") < 0)
            continue;
        const std::string outcome = reply.refused ? "refused" : "read";
        std::printf("%-60s %7.1f ms (goal: under 50 ms; longest of the runs %.1f ms)\n",
                    ("longest pause, " + std::string(reply.label) + " (" + outcome + ")").c_str(),
                    value(name + "Pause"), value(name + "PauseMax"));
        std::printf("%-60s %+7.1f MB (goal: under +40 MB)\n",
                    ("peak memory added over an ordinary chat reply, " + std::string(reply.label)).c_str(),
                    (value(name + "Peak") - value("ChatOrdinaryPeak")) / mib);
    }
}

} // namespace chatreplies

// Whole chat turns against a server that answers every request of the turn
// the same way (up to the eight requests a turn makes), so a reply that
// stays under every limit of one reply is paid again each round: measured
// through the chat engine and its local backend on a real store file,
// reporting the longest pause and the peak memory over an ordinary turn as
// above, and the largest request the turn sent against its first. The
// server keeps no request once it has measured it, so what the figures
// hold is the reading process's own.
namespace chatturns {

using Response = HttpTestServer::Response;

// What a turn's requests may grow by over its first.
constexpr qint64 requestGrowth = 2 * 1024 * 1024;

struct Turn
{
    const char *label;
    std::function<Response()> response;
    qint64 endlessBytes = 0; // what an endless reply writes before it drops the connection
    // The chat page shows the turn in a window, and only the turn's first
    // request is answered with `response`; the later ones close the turn
    // with an ordinary answer.
    bool shown = false;
};

// The pieces the shown turns rename: fixed ids, so their handles are known
// ("ga000", "ga001" …).
constexpr int shownPieces = 16;
QString shownPieceID(int i)
{
    return QStringLiteral("%1-0000-4000-8000-000000000001")
        .arg(0xa0000000u + (quint32(i) << 16), 8, 16)
        .toUpper();
}
QString shownPieceHandle(int i)
{
    return QStringLiteral("g") + shownPieceID(i).left(4).toLower();
}

// One reply naming pieces at length: `proposals` propose_garment calls whose
// names are `name` (a different last character each), then add_garment for
// `added` of them.
Response namingReply(int proposals, int added, const QString &name)
{
    SseScript script;
    int index = 0;
    for (int i = 0; i < proposals; ++i) {
        const QJsonObject arguments{{QStringLiteral("name"), name + QString::number(i % 10)},
                                    {QStringLiteral("category"), QStringLiteral("tops")}};
        script.toolCall(index, QStringLiteral("call_%1").arg(index), QStringLiteral("propose_garment"),
                        QString::fromUtf8(QJsonDocument(arguments).toJson(QJsonDocument::Compact)));
        ++index;
    }
    for (int i = 0; i < added; ++i) {
        script.toolCall(index, QStringLiteral("call_%1").arg(index), QStringLiteral("add_garment"),
                        QStringLiteral(R"({"proposal_id":"p%1"})").arg(i + 1));
        ++index;
    }
    return script.done().toPacedResponse();
}

Response renamingReply(int renames, const QString &name)
{
    SseScript script;
    for (int i = 0; i < renames; ++i) {
        const QJsonObject arguments{{QStringLiteral("garment_id"), shownPieceHandle(i % shownPieces)},
                                    {QStringLiteral("name"), name + QString::number(i % 10)}};
        script.toolCall(i, QStringLiteral("call_%1").arg(i), QStringLiteral("update_garment"),
                        QString::fromUtf8(QJsonDocument(arguments).toJson(QJsonDocument::Compact)));
    }
    return script.done().toPacedResponse();
}

Response ordinaryTurn()
{
    SseScript script;
    for (int i = 0; i < 8; ++i)
        script.content(QString::fromUtf8(chatreplies::ordinaryText));
    return script.done().toPacedResponse();
}

QString cjkName(qsizetype length)
{
    return QString(length - 1, QChar(0x670D));
}

const std::vector<std::pair<std::string, Turn>> &turns()
{
    static const std::vector<std::pair<std::string, Turn>> table{
        {"TurnOrdinary", {"an ordinary chat turn", ordinaryTurn}},
        {"TurnCallsAndText",
         {"16 calls x 64 Ki-unit arguments + 7 M units of text, each round",
          [] { return hostilereplies::callsWithLongArgumentsAndText().toPacedResponse(); }}},
        {"TurnCallAndText",
         {"1 call + 8 M units of text, each round",
          [] { return hostilereplies::oneCallAndLongText().toPacedResponse(); }}},
        {"TurnControlCharacters",
         {"16 calls of 64 Ki control characters, each round",
          [] { return hostilereplies::callsOfControlCharacters().toPacedResponse(); }}},
        {"TurnLongIds",
         {"16 call ids of 500,000 characters, each round",
          [] { return hostilereplies::longCallIds().toPacedResponse(); }}},
        {"TurnLongName",
         {"one tool name of 8.3 M units, each round",
          [] { return hostilereplies::longToolName().toPacedResponse(); }}},
        {"TurnLeadingSpace",
         {"8.3 M spaces, then an answer",
          [] {
              SseScript script;
              script.longContent(8'300'000, QLatin1Char(' '), 4 * 1024);
              return script.content(QStringLiteral("Linen over stone.")).done().toPacedResponse();
          }}},
        {"TurnIgnoredFlood",
         {"4,000 lines of 512 KB in a field the reader ignores",
          [] {
              const QByteArray line = R"(data: {"choices":[{"index":0,"delta":{}}],"padding":")" +
                                      QByteArray(512'000, 'x') + "\"}\n\n";
              return Response::endless(200, {}, line, "text/event-stream");
          },
          4'000 * 512'100}},
        // The chat page on screen from here on: a reply's cards and the
        // pieces they name are drawn as they come.
        {"TurnOrdinaryShown", {"an ordinary chat turn, the chat page shown", ordinaryTurn, 0, true}},
        {"TurnProposeAddLongNames",
         {"8 propose + 8 add, names of 60,000 CJK characters",
          [] { return namingReply(8, 8, cjkName(60'000)); }, 0, true}},
        {"TurnProposeLongNames",
         {"8 propose, names of 8,000 CJK characters", [] { return namingReply(8, 0, cjkName(8'000)); }, 0,
          true}},
        {"TurnProposeLatinNames",
         {"8 propose, names of 60,000 Latin letters (one word)",
          [] { return namingReply(8, 0, QString(60'000 - 1, QLatin1Char('m'))); }, 0, true}},
        {"TurnProposeLongName",
         {"1 propose, a name of 60,000 CJK characters", [] { return namingReply(1, 0, cjkName(60'000)); }, 0,
          true}},
        {"TurnRenameLongNames",
         {"16 update_garment renaming to 60,000 CJK characters",
          [] { return renamingReply(16, cjkName(60'000)); }, 0, true}},
    };
    return table;
}

// The chat on its own store, its local backend the bench's server; shown,
// the window's chat page on the same store draws the turn.
struct TurnBench
{
    ModelServerThread server;
    testsupport::ChatTestBed bed;
    std::unique_ptr<ContentView> window;
    // The requests of the turn under way, as the server measured them.
    std::atomic<qint64> first{-1};
    std::atomic<qint64> largest{0};
    std::atomic<int> requests{0};

    explicit TurnBench(bool shown)
    {
        bed.settings().setBaseURL(server.baseURL());
        bed.settings().setModel(QStringLiteral("m"));
        bed.settings().setInternetAccess(false);
        bed.addPiece(QStringLiteral("Sage shirt"), 1);
        bed.addPiece(QStringLiteral("Stone chinos"), 2);
        if (!shown)
            return;
        for (int i = 0; i < shownPieces; ++i)
            bed.addPiece(testsupport::ChatTestBed::pieceRow(QStringLiteral("Piece %1").arg(i), 3 + i,
                                                            shownPieceID(i)));
        window = std::make_unique<ContentView>(AppPages::instance(), &bed.store(), nullptr, &bed.stylist());
        window->resize(1400, 900);
        window->show();
        window->setSection(AppSection::Chat);
        QCoreApplication::processEvents();
    }

    ChatEngine &engine() { return window ? *window->chatEngine() : bed.engine(); }

    // The closet as it was before the turn: the pieces a shown turn added
    // go, and those it renamed take their names back.
    void restoreCloset()
    {
        if (!window)
            return;
        StoreContext &store = bed.store();
        for (const GarmentPtr &piece : store.garments()) {
            const QString id = piece->id().toString(QUuid::WithoutBraces).toUpper();
            bool fixed = false;
            for (int i = 0; i < shownPieces; ++i) {
                if (id == shownPieceID(i)) {
                    fixed = true;
                    if (piece->name() != QStringLiteral("Piece %1").arg(i))
                        piece->setName(QStringLiteral("Piece %1").arg(i));
                }
            }
            if (!fixed && piece->name() != QLatin1String("Sage shirt") &&
                piece->name() != QLatin1String("Stone chinos"))
                store.remove(piece);
        }
        store.save();
    }

    // Every request of a turn answered with `response`, or only its first
    // when the later ones are `later`.
    void answerWith(const Response &response, qint64 endlessBytes,
                    const std::optional<Response> &later = std::nullopt)
    {
        server.run([this, response, endlessBytes, later](ScriptedModelServer &s) {
            HttpTestServer &http = s.http();
            http.route("POST", QStringLiteral("/v1/chat/completions"),
                       [this, &http, response, endlessBytes, later](const HttpTestServer::Request &request) {
                           // An endless reply stops at what one turn may take,
                           // should the client read on past every cap.
                           http.setEndlessLimit(endlessBytes > 0 ? http.endlessBytesWritten() + endlessBytes
                                                                 : 0);
                           const qint64 size = request.body.size();
                           qint64 expected = -1;
                           first.compare_exchange_strong(expected, size);
                           largest = std::max(largest.load(), size);
                           const bool firstOfTurn = requests++ == 0;
                           http.clearRequests();
                           return later && !firstOfTurn ? *later : response;
                       });
        });
    }

    qint64 endlessBytes()
    {
        qint64 bytes = 0;
        server.run([&](ScriptedModelServer &s) { bytes = s.http().endlessBytesWritten(); });
        return bytes;
    }

    double serverCpu()
    {
        double cpu = 0;
        server.run([&](ScriptedModelServer &) { cpu = benchsupport::cpuClockNs(CLOCK_THREAD_CPUTIME_ID); });
        return cpu;
    }
};

// How each line's last turn ended, for the closing table.
std::map<std::string, QString> &outcomes()
{
    static std::map<std::string, QString> ended;
    return ended;
}

std::unique_ptr<TurnBench> theTurnBench;
std::unique_ptr<TurnBench> theShownTurnBench;

struct TurnRun
{
    double cpu = 0;
    double pauseMs = 0;
    double grownBytes = 0;
    qint64 growth = 0; // the largest request less the first
    int requests = 0;
    qint64 flooded = 0; // what an endless reply wrote
    QString outcome;
};

TurnRun turnOnce(TurnBench &b)
{
    ChatEngine &engine = b.engine();
    engine.clear();
    b.restoreCloset();
    b.first = -1;
    b.largest = 0;
    b.requests = 0;
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    malloc_trim(0);
    const qint64 before = peakmemory::statusBytes("VmRSS");
    peakmemory::reset();

    QElapsedTimer beat;
    beat.start();
    qint64 longest = 0;
    QTimer heartbeat;
    heartbeat.setTimerType(Qt::PreciseTimer);
    QObject::connect(&heartbeat, &QTimer::timeout, [&] { longest = std::max(longest, beat.restart()); });
    heartbeat.start(16);

    TurnRun run;
    const double serverCpuStart = b.serverCpu();
    const qint64 floodedAtStart = b.endlessBytes();
    const double processAtStart = benchsupport::cpuClockNs(CLOCK_PROCESS_CPUTIME_ID);
    QEventLoop loop;
    QObject::connect(&engine, &ChatEngine::turnTaskEnded, &loop, &QEventLoop::quit);
    QTimer watchdog;
    watchdog.setSingleShot(true);
    QObject::connect(&watchdog, &QTimer::timeout, &loop, &QEventLoop::quit);
    watchdog.start(600'000);
    engine.send(QStringLiteral("What goes with the sage shirt?"));
    if (engine.isWorking())
        loop.exec();
    if (engine.isWorking()) {
        engine.stop();
        run.outcome = QStringLiteral("still running after 10 minutes");
    }
    heartbeat.stop();
    longest = std::max(longest, beat.elapsed());
    run.cpu = benchsupport::cpuClockNs(CLOCK_PROCESS_CPUTIME_ID) - processAtStart -
              (b.serverCpu() - serverCpuStart);
    run.pauseMs = double(longest);
    run.grownBytes = double(peakmemory::statusBytes("VmHWM") - before);
    run.growth = b.largest - b.first;
    run.requests = b.requests;
    run.flooded = b.endlessBytes() - floodedAtStart;
    if (run.outcome.isEmpty()) {
        if (const std::optional<QString> error = engine.error())
            run.outcome =
                *error == LocalModelError::tooLarge().errorDescription() ? QStringLiteral("refused") : *error;
        else
            run.outcome = QStringLiteral("read: \"") + engine.messages().last()->text().left(40) + '"';
    }
    return run;
}

void measureTurn(benchmark::State &state, const std::string &name)
{
    const Turn &turn = std::find_if(turns().begin(), turns().end(), [&](const auto &entry) {
                           return entry.first == name;
                       })->second;
    std::unique_ptr<TurnBench> &bench = turn.shown ? theShownTurnBench : theTurnBench;
    if (!bench)
        bench = std::make_unique<TurnBench>(turn.shown);
    TurnBench &b = *bench;
    if (turn.shown)
        b.answerWith(turn.response(), turn.endlessBytes, ordinaryTurn());
    else
        b.answerWith(turn.response(), turn.endlessBytes);
    static bool warm = false;
    static bool shownWarm = false;
    if (!std::exchange(turn.shown ? shownWarm : warm, true))
        turnOnce(b);
    std::vector<double> cpus;
    std::vector<double> pauses;
    double grown = 0;
    qint64 growth = 0;
    TurnRun last;
    for (auto _ : state) {
        last = turnOnce(b);
        state.SetIterationTime(last.cpu / 1e9);
        cpus.push_back(last.cpu);
        pauses.push_back(last.pauseMs);
        grown = std::max(grown, last.grownBytes);
        growth = std::max(growth, last.growth);
    }
    record(state, name, std::move(cpus), std::move(pauses), grown);
    measured()[name + "Growth"] = double(growth);
    measured()[name + "Requests"] = last.requests;
    measured()[name + "Flooded"] = double(last.flooded);
    state.counters["requests"] = last.requests;
    state.SetLabel(last.outcome.toStdString());
    outcomes()[name] = last.outcome;
}

void registerAll()
{
    for (const auto &[name, turn] : turns()) {
        benchmark::RegisterBenchmark(("BM_" + name).c_str(),
                                     [name = name](benchmark::State &state) { measureTurn(state, name); })
            ->Unit(benchmark::kMillisecond)
            ->UseManualTime()
            ->Iterations(5);
    }
}

void printAll()
{
    const auto value = [](const std::string &name) {
        const auto it = measured().find(name);
        return it == measured().end() ? -1.0 : it->second;
    };
    constexpr double mib = 1 << 20;
    std::printf(
        "\nA chat turn whose every request is answered the same way. An ordinary turn: pause %.1f ms, "
        "peak %.1f MB added, CPU %.1f ms.\n",
        value("TurnOrdinaryPause"), value("TurnOrdinaryPeak") / mib, value("TurnOrdinaryCpu") / 1e6);
    for (const auto &[name, turn] : turns()) {
        if (name == "TurnOrdinary" || name == "TurnOrdinaryShown" || value(name + "Pause") < 0)
            continue;
        const std::string label = turn.label;
        // A shown turn's pause is held to what a window may take over a
        // frame; its memory to an ordinary turn shown the same way.
        const int pauseGoal = turn.shown ? 100 : 50;
        const std::string ordinary = turn.shown ? "TurnOrdinaryShown" : "TurnOrdinary";
        std::printf("%-60s %7.1f ms (goal: under %d ms; longest of the runs %.1f ms)\n",
                    ("longest pause, " + label).c_str(), value(name + "Pause"), pauseGoal,
                    value(name + "PauseMax"));
        std::printf("%-60s %+7.1f MB (goal: under +40 MB)\n",
                    ("peak memory added over an ordinary turn, " + label).c_str(),
                    (value(name + "Peak") - value(ordinary + "Peak")) / mib);
        std::printf("%-60s %+7.1f MB over the first (goal: at most +%.0f MB; %d requests; %s)\n",
                    ("largest request, " + label).c_str(), value(name + "Growth") / mib, requestGrowth / mib,
                    int(value(name + "Requests")), qPrintable(outcomes()[name]));
        if (turn.endlessBytes > 0)
            std::printf("%-60s %7.1f MB of %.1f MB (goal: refused well before the end)\n",
                        ("read before the turn ended, " + label).c_str(), value(name + "Flooded") / mib,
                        double(turn.endlessBytes) / mib);
    }
}

} // namespace chatturns

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    QStandardPaths::setTestModeEnabled(true);
    Theme::setAppearance(AppAppearance::Light);
    // The ordinary answer runs first, so the others' memory is not taken
    // from what the ordinary one left free.
    for (const auto &[name, answer] : allAnswers()) {
        benchmark::RegisterBenchmark(("BM_" + name).c_str(),
                                     [name = name](benchmark::State &state) { measure(state, name); })
            ->Unit(benchmark::kMillisecond)
            ->UseManualTime()
            ->Iterations(5);
    }
    chatreplies::registerAll();
    chatturns::registerAll();
    const std::pair<std::string, QString> notes[] = {
        {"OrdinaryNote",
         QStringLiteral("Denim and slate sit close on the wheel; the cream tee keeps the pair "
                        "from reading heavy.")},
        {"EmojiNote", emojiNote()}};
    for (const auto &[name, note] : notes) {
        benchmark::RegisterBenchmark(
            ("BM_" + name).c_str(),
            [name = name, note = note](benchmark::State &state) { BM_NoteOnResultPage(state, name, note); })
            ->Unit(benchmark::kMillisecond)
            ->UseManualTime()
            ->Iterations(5);
    }
    benchsupport::RatioReporter reporter;
    benchsupport::runBenchmarks(argc, argv, reporter);
    theBench.reset();
    chatturns::theTurnBench.reset();
    chatturns::theShownTurnBench.reset();
    theNotePages.reset();

    const auto value = [](const std::string &name) {
        const auto it = measured().find(name);
        return it == measured().end() ? -1.0 : it->second;
    };
    constexpr double mib = 1 << 20;
    std::printf("\nA typed answer is refused past %lld bytes (as UTF-16). An ordinary answer: pause %.1f ms, "
                "peak %.1f MB added, CPU %.1f ms. Pauses are the median of five runs' longest.\n",
                static_cast<long long>(answerlimits::typedAnswerBytes), value("OrdinaryPause"),
                value("OrdinaryPeak") / mib, value("OrdinaryCpu") / 1e6);
    for (const auto &[name, answer] : allAnswers()) {
        if (name == "Ordinary" || value(name + "Pause") < 0)
            continue;
        const std::string outcome = answer.kept < 0 ? "refused" : "read";
        std::printf("%-60s %7.1f ms (goal: under 50 ms; longest of the runs %.1f ms)\n",
                    ("longest pause, " + std::string(answer.label) + " (" + outcome + ")").c_str(),
                    value(name + "Pause"), value(name + "PauseMax"));
        std::printf("%-60s %+7.1f MB (goal: under +40 MB)\n",
                    ("peak memory added over an ordinary answer, " + std::string(answer.label)).c_str(),
                    (value(name + "Peak") - value("OrdinaryPeak")) / mib);
    }
    chatreplies::printAll();
    chatturns::printAll();
    if (value("EmojiNotePause") >= 0) {
        std::printf(
            "%-60s %7.1f ms (goal: under 50 ms; longest of the runs %.1f ms; an ordinary note %.1f ms)\n",
            "longest pause, result page with a note of 3,000 emoji and CJK", value("EmojiNotePause"),
            value("EmojiNotePauseMax"), value("OrdinaryNotePause"));
        std::printf("%-60s %+7.1f MB (goal: under +40 MB)\n",
                    "peak memory added over an ordinary note, emoji and CJK note",
                    (value("EmojiNotePeak") - value("OrdinaryNotePeak")) / mib);
    }
    return 0;
}
