// The application's start. Prints, from one run:
// - the whole start as a user waits for it: the application started as a
//   process of its own on a store of 1,000, 10,000 and 100,000 pieces, until
//   its event loop runs and it has quit again, against the same on an empty
//   store (goal: 10,000 at most 1.5; 100,000 printed beside it);
// - one piece changed and saved with the closet page shown, until the page
//   has followed (what a user waits for after an edit), 100,000 pieces
//   against 1,000 (goal: at most 3);
// - the window's first frame on a store that is open already, 10,000 pieces
//   against an empty store (target: at most 1.5). It leaves out opening the
//   store, which is half of a real start: the start lines are the ones that
//   count.
#include "app/mainwindow.h"
#include "benchsupport.h"
#include "memorysecretstore.h"
#include "model/modelsettings.h"
#include "model/storecontext.h"
#include "scriptedondeviceengine.h"
#include "stylist/stylistservice.h"
#include "views/shell/appsection.h"
#include "views/shell/contentview.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QPixmap>
#include <QProcess>
#include <QSettings>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <algorithm>
#include <benchmark/benchmark.h>
#include <cstdio>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace {

constexpr int LargePieces = 10000;

QTemporaryDir &scratch()
{
    static QTemporaryDir dir;
    return dir;
}

GarmentPtr makePiece(int i)
{
    // One in fifty waits in the photo inbox, so both lists have work.
    return std::make_shared<Garment>(
        QStringLiteral("Piece %1").arg(i), QStringLiteral("Cotton"), QStringLiteral("Brand %1").arg(i % 40),
        GarmentCategory(i % 4), QStringList{QStringLiteral("#6f8a4e"), QStringLiteral("#e7dcc6")},
        QStringList{QStringLiteral("spring")}, QStringList{QStringLiteral("work")}, std::nullopt,
        QDateTime(QDate(2025, 1, 1), QTime(0, 0), Qt::UTC).addSecs(qint64(i) * 97 % 500000),
        i % 50 ? QStringLiteral("ready") : QStringLiteral("review"), QString());
}

std::unique_ptr<StoreContext> openStore(int pieces)
{
    const QString path = scratch().filePath(QStringLiteral("shell-%1.store").arg(pieces));
    auto store = StoreContext::open(path);
    if (store->garments().isEmpty() && pieces > 0) {
        for (int i = 0; i < pieces; ++i)
            store->insert(makePiece(i));
        if (!store->save())
            std::fprintf(stderr, "could not build the bench store: %s\n", qPrintable(store->lastError()));
    }
    return store;
}

struct Services
{
    ModelSettings settings{
        std::make_unique<QSettings>(scratch().filePath(QStringLiteral("bench.conf")), QSettings::IniFormat),
        std::make_shared<MemorySecretStore>()};
    std::shared_ptr<ScriptedOnDeviceEngine> engine = std::make_shared<ScriptedOnDeviceEngine>();
    std::unique_ptr<StylistService> stylist;
    Services()
    {
        settings.setBackend(StylistBackend::Apple);
        stylist = std::make_unique<StylistService>(settings, engine);
    }
};

void firstFrame(benchmark::State &state, int pieces)
{
    auto store = openStore(pieces);
    Services services;
    for (auto _ : state) {
        auto window =
            std::make_unique<MainWindow>(store.get(), services.settings, nullptr, services.stylist.get());
        window->show();
        // The first frame: the whole window rendered once.
        QPixmap frame = window->grab();
        benchmark::DoNotOptimize(frame.cacheKey());
        // Closing and tearing the window down is no part of its first frame.
        state.PauseTiming();
        window->close();
        QApplication::processEvents();
        window.reset();
        frame = QPixmap();
        state.ResumeTiming();
    }
}

void BM_FirstFrameEmptyStore(benchmark::State &state)
{
    firstFrame(state, 0);
}
BENCHMARK(BM_FirstFrameEmptyStore)->Unit(benchmark::kMillisecond);

void BM_FirstFrameLargeStore(benchmark::State &state)
{
    firstFrame(state, LargePieces);
}
BENCHMARK(BM_FirstFrameLargeStore)->Unit(benchmark::kMillisecond);

// The start's medians (ns) by the number of pieces, for the ratios.
std::map<int, double> startMedians;

// A home folder whose store holds `pieces` pieces, made once.
QString homeWith(int pieces)
{
    const QString home = benchsupport::scratch().filePath(QStringLiteral("home-%1").arg(pieces));
    const QString store = QStringLiteral("home-%1/data/Threadwell/Threadwell.store").arg(pieces);
    if (pieces > 0)
        benchsupport::closetStore(store, pieces);
    else
        StoreContext::open(benchsupport::scratch().filePath(store));
    return home;
}

// Starts the application on the home folder and waits until it has quit.
bool startAndQuit(const QString &home)
{
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("HOME"), home);
    env.insert(QStringLiteral("XDG_DATA_HOME"), QDir(home).filePath(QStringLiteral("data")));
    env.insert(QStringLiteral("XDG_CONFIG_HOME"), QDir(home).filePath(QStringLiteral("config")));
    env.insert(QStringLiteral("XDG_CACHE_HOME"), QDir(home).filePath(QStringLiteral("cache")));
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    // Keeps away from the real keyring.
    env.insert(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"), QStringLiteral("unix:path=/nonexistent/bus"));
    env.insert(QStringLiteral("THREADWELL_QUIT_AFTER_START"), QStringLiteral("1"));
    env.remove(QStringLiteral("DISPLAY"));
    QProcess p;
    p.setProcessEnvironment(env);
    p.start(QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("../threadwell")), {});
    return p.waitForFinished(60000) && p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0;
}

void BM_StartToReady(benchmark::State &state)
{
    const int pieces = int(state.range(0));
    const QString home = homeWith(pieces);
    startAndQuit(home); // warms the file cache
    std::vector<double> times;
    for (auto _ : state) {
        QElapsedTimer clock;
        clock.start();
        if (!startAndQuit(home)) {
            state.SkipWithError("the application did not start and quit");
            return;
        }
        const double ns = double(clock.nsecsElapsed());
        state.SetIterationTime(ns / 1e9);
        times.push_back(ns);
    }
    std::sort(times.begin(), times.end());
    startMedians[pieces] = times[times.size() / 2];
}
BENCHMARK(BM_StartToReady)
    ->Arg(0)
    ->Arg(1000)
    ->Arg(10000)
    ->Arg(100000)
    ->Iterations(5)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

// The store file inside homeWith(pieces).
QString storeIn(const QString &home)
{
    return QDir(home).filePath(QStringLiteral("data/Threadwell/Threadwell.store"));
}

// One piece changed and saved with the closet page shown, until the page
// has followed: the save, the store's lists and the page's update.
void changeOnePiece(benchmark::State &state, int pieces)
{
    auto store = StoreContext::open(storeIn(homeWith(pieces)));
    Services services;
    MainWindow window(store.get(), services.settings, nullptr, services.stylist.get());
    window.content()->setSection(AppSection::Closet);
    window.show();
    QApplication::processEvents();
    const QList<GarmentPtr> closet = store->closetLists().closetPieces;
    const GarmentPtr piece = closet.at(closet.size() / 2);
    int n = 0;
    for (auto _ : state) {
        piece->setName(QStringLiteral("Piece renamed %1").arg(++n));
        if (!store->save()) {
            state.SkipWithError("the save failed");
            break;
        }
        QApplication::processEvents();
    }
}

void BM_ChangeOnePieceSmall(benchmark::State &state)
{
    changeOnePiece(state, 1000);
}
BENCHMARK(BM_ChangeOnePieceSmall)->Unit(benchmark::kMillisecond);

void BM_ChangeOnePieceLarge(benchmark::State &state)
{
    changeOnePiece(state, 100000);
}
BENCHMARK(BM_ChangeOnePieceLarge)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char **argv)
{
    QStandardPaths::setTestModeEnabled(true);
    QApplication app(argc, argv);
    benchsupport::RatioReporter reporter;
    benchsupport::runBenchmarks(argc, argv, reporter);

    std::printf("\n");
    // Medians of the starts: one slow start on a busy machine moves a mean.
    for (const auto &[pieces, median] : startMedians)
        reporter.setTime("BM_StartToReady" + std::to_string(pieces), median);
    reporter.printRatio("start to ready: 1,000 pieces / empty store", "BM_StartToReady1000",
                        "BM_StartToReady0");
    reporter.printRatio("start to ready: 10,000 pieces / empty store", "BM_StartToReady10000",
                        "BM_StartToReady0", "at most 1.5");
    reporter.printRatio("start to ready: 100,000 pieces / empty store", "BM_StartToReady100000",
                        "BM_StartToReady0");
    reporter.printRatio("one piece changed with the closet page shown: 100,000 pieces / 1,000",
                        "BM_ChangeOnePieceLarge", "BM_ChangeOnePieceSmall", "at most 3");
    reporter.printRatio("first frame, store already open: 10,000-piece store / empty store",
                        "BM_FirstFrameLargeStore", "BM_FirstFrameEmptyStore", "at most 1.5");
    return 0;
}
