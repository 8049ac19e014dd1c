// What a typed answer of 100,000 entries costs over an ordinary one: both
// stream from a loopback server (on a thread of its own) into the stylist
// service, whose live thought a waiting panel on screen shows, and are read
// as an outfit. Measured: the CPU time of the reading process less the
// server's thread, the peak memory added, and the longest pause of a 16 ms
// heartbeat on the window's event loop. The ratios are printed at the end.
#include "awaittask.h"
#include "benchsupport.h"
#include "memorysecretstore.h"
#include "model/answerlimits.h"
#include "model/modelsettings.h"
#include "modelserverthread.h"
#include "peakmemory.h"
#include "scriptedmodelserver.h"
#include "scriptedondeviceengine.h"
#include "stylist/genoutfit.h"
#include "stylist/stylistservice.h"
#include "views/shared/consultingview.h"
#include "views/shared/theme.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QSettings>
#include <QStandardPaths>
#include <QTimer>
#include <algorithm>
#include <benchmark/benchmark.h>
#include <cstdio>
#include <ctime>
#include <malloc.h>
#include <map>

namespace {

using benchsupport::measured;

QByteArray look(int i)
{
    return QByteArrayLiteral(R"({"title":"Look )") + QByteArray::number(i) +
           R"(","note":"Soft layers for a grey day","pieces":[1,2]})";
}

// An outfit with `alternates` looks, streamed in pieces of 80 bytes the
// way a model streams its tokens (a few at a time).
SseScript outfitAnswer(int alternates)
{
    QByteArray json = R"({"title":"Warm","note":"Sage over stone.","pieces":[1,2],"alternates":[)";
    for (int i = 0; i < alternates; ++i) {
        if (i > 0)
            json += ',';
        json += look(i);
    }
    json += "]}";
    SseScript script;
    for (qsizetype at = 0; at < json.size(); at += 80)
        script.content(QString::fromUtf8(json.mid(at, 80)));
    return script.done();
}

struct Bench
{
    ModelServerThread server;
    QTemporaryDir dir;
    std::unique_ptr<ModelSettings> settings;
    std::shared_ptr<ScriptedOnDeviceEngine> engine = std::make_shared<ScriptedOnDeviceEngine>();
    std::unique_ptr<StylistService> service;
    std::unique_ptr<ConsultingView> panel;
    SseScript ordinary = outfitAnswer(2);
    SseScript large = outfitAnswer(100'000);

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

// One answer read in full. Returns the alternates kept.
qsizetype readOnce(Bench &b, const SseScript &answer, double &cpu, double &pauseMs, double &grownBytes)
{
    b.server.run([&](ScriptedModelServer &s) { s.setChatReply(answer.toResponse()); });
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

    const double serverAtStart = b.serverCpu();
    const double processAtStart = benchsupport::cpuClockNs(CLOCK_PROCESS_CPUTIME_ID);
    const GenOutfit outfit = testsupport::awaitTask(
        b.service->generate<GenOutfit>(QStringLiteral("Dress me."),
                                       QStringLiteral("Closet: 1 shirt, 2 chinos"), {}, 0.2),
        120'000);
    const double processCpu = benchsupport::cpuClockNs(CLOCK_PROCESS_CPUTIME_ID) - processAtStart;
    cpu = processCpu - (b.serverCpu() - serverAtStart);
    heartbeat.stop();
    longest = std::max(longest, beat.elapsed());
    pauseMs = double(longest);
    grownBytes = double(peakmemory::statusBytes("VmHWM") - before);
    return outfit.alternates.size();
}

void measure(benchmark::State &state, bool large, const std::string &name)
{
    Bench &b = bench();
    std::vector<double> cpus;
    double pause = 0;
    double grown = 0;
    for (auto _ : state) {
        double cpu = 0;
        double pauseMs = 0;
        double bytes = 0;
        const qsizetype kept = readOnce(b, large ? b.large : b.ordinary, cpu, pauseMs, bytes);
        if (kept != (large ? answerlimits::alternates : 2))
            state.SkipWithError("the alternates were not cut as read");
        state.SetIterationTime(cpu / 1e9);
        cpus.push_back(cpu);
        pause = std::max(pause, pauseMs);
        grown = std::max(grown, bytes);
    }
    std::sort(cpus.begin(), cpus.end());
    measured()[name + "Cpu"] = cpus[cpus.size() / 2];
    measured()[name + "Peak"] = grown;
    measured()[name + "Pause"] = pause;
    state.counters["pause_ms"] = pause;
    state.counters["peak_added_MB"] = grown / double(1 << 20);
}

// The ordinary answer runs first, so the large one's memory is not taken
// from what the ordinary one left free.
void BM_OrdinaryAnswer(benchmark::State &state)
{
    measure(state, false, "Ordinary");
}
BENCHMARK(BM_OrdinaryAnswer)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(5);

void BM_AnswerOf100000Entries(benchmark::State &state)
{
    measure(state, true, "Large");
}
BENCHMARK(BM_AnswerOf100000Entries)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(5);

} // namespace

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    QStandardPaths::setTestModeEnabled(true);
    Theme::setAppearance(AppAppearance::Light);
    benchsupport::RatioReporter reporter;
    benchsupport::runBenchmarks(argc, argv, reporter);
    theBench.reset();

    std::printf("\n");
    for (const auto &[name, value] : measured())
        reporter.setTime(name, value);
    reporter.printRatio("typed answer of 100,000 entries / an ordinary answer (CPU)", "LargeCpu",
                        "OrdinaryCpu");
    reporter.printRatio("typed answer of 100,000 entries / an ordinary answer (peak memory added)",
                        "LargePeak", "OrdinaryPeak");
    const auto value = [](const char *name) {
        const auto it = measured().find(name);
        return it == measured().end() ? 0.0 : it->second;
    };
    std::printf("%-72s %7.1f ms / %.1f ms (goal: under 50 ms)\n", "longest pause, 100,000 entries / ordinary",
                value("LargePause"), value("OrdinaryPause"));
    std::printf("%-72s %7.1f MB / %.1f MB (goal: under 40 MB more)\n",
                "peak memory added, 100,000 entries / ordinary", value("LargePeak") / double(1 << 20),
                value("OrdinaryPeak") / double(1 << 20));
    return 0;
}
