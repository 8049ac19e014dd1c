// Photos that promise more than they hold against an ordinary 12 MP photo,
// on each path a photo from outside takes. Goal: the worst of them costs at
// most twice the ordinary photo on the same path.
#include "benchsupport.h"
#include "model/imagestore.h"
#include "model/stylisterror.h"
#include "photobombs.h"
#include "readers/photoreader.h"
#include "stylist/localmodelclient.h"

#include <QFile>
#include <QGuiApplication>
#include <QStandardPaths>
#include <algorithm>

namespace {

// Indexed by the kind that each benchmark gets as its argument, so the order must match the cases
// in photo(); entry 0 is the ordinary photo that main divides every other kind by.
const char *const kinds[] = {"Ordinary", "Progressive8000", "Progressive30000", "PngText", "Truncated"};

// Any kind above 3 falls to the default, so kind 4 and anything beyond it give the same truncated
// JPEG.
QByteArray photo(int kind)
{
    switch (kind) {
    case 0:
        return photobombs::ordinaryJpeg(QSize(4000, 3000));
    case 1:
        return photobombs::progressiveJpeg(QSize(8000, 8000));
    case 2:
        return photobombs::progressiveJpeg(QSize(30000, 30000));
    case 3:
        return photobombs::pngWithHugeText();
    default:
        return photobombs::truncatedJpeg(QSize(4000, 3000));
    }
}

// Each kind is written to the scratch folder on its first request only, so making the file stays
// outside every timed loop; kind 2, for example, becomes bomb-2.img.
QString photoFile(int kind)
{
    static std::map<int, QString> files;
    if (!files.count(kind)) {
        const QString path = benchsupport::scratch().filePath(QStringLiteral("bomb-%1.img").arg(kind));
        QFile out(path);
        out.open(QIODevice::WriteOnly);
        out.write(photo(kind));
        files[kind] = path;
    }
    return files[kind];
}

// Each round saves the photo into the store and then removes what saveFile returned; a
// StylistError from either call is swallowed, so a rejected photo is timed up to the point where
// it fails.
void BM_Store(benchmark::State &state)
{
    const QString path = photoFile(int(state.range(0)));
    const ImageStore store(benchsupport::scratch().filePath(QStringLiteral("bomb-store")));
    for (auto _ : state) {
        try {
            store.remove(store.saveFile(path));
        } catch (const StylistError &) {
        }
    }
}

// A read that throws StylistError is counted like one that returns, so the time is how long the
// reader takes to finish or to give up.
void BM_Reader(benchmark::State &state)
{
    const QString path = photoFile(int(state.range(0)));
    for (auto _ : state) {
        try {
            benchmark::DoNotOptimize(PhotoReader::read(path));
        } catch (const StylistError &) {
        }
    }
}

void BM_Upload(benchmark::State &state)
{
    const QString path = photoFile(int(state.range(0)));
    for (auto _ : state)
        benchmark::DoNotOptimize(LocalModelClient::imageDataURL(path, 1024));
}

} // namespace

int main(int argc, char **argv)
{
    QGuiApplication app(argc, argv);
    QStandardPaths::setTestModeEnabled(true);
    benchmark::Initialize(&argc, argv);
    // One name per path and photo: the reporter keys its times by name.
    const std::pair<const char *, void (*)(benchmark::State &)> paths[] = {
        {"BM_Store", BM_Store}, {"BM_Reader", BM_Reader}, {"BM_Upload", BM_Upload}};
    // Three paths times five kinds make fifteen benchmarks, such as BM_Reader_Truncated with
    // argument 4.
    for (const auto &[name, fn] : paths) {
        for (int kind = 0; kind < 5; ++kind)
            benchmark::RegisterBenchmark((std::string(name) + "_" + kinds[kind]).c_str(), fn)
                ->Arg(kind)
                ->Unit(benchmark::kMillisecond);
    }
    benchsupport::RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();

    std::printf("\n");
    for (const char *path : {"BM_Store", "BM_Reader", "BM_Upload"}) {
        const double ordinary = reporter.time(std::string(path) + "_" + kinds[0]);
        double worst = 0;
        // Starts at 1 so that the ordinary photo is left out of the worst.
        for (int kind = 1; kind < 5; ++kind)
            worst = std::max(worst, reporter.time(std::string(path) + "_" + kinds[kind]));
        // A path whose ordinary time is not above zero prints no ratio, and path + 3 drops the
        // "BM_" prefix, so BM_Upload is labelled Upload.
        if (ordinary > 0)
            std::printf("%-72s %7.3f   (goal: at most 2)\n",
                        (std::string(path + 3) + ": worst photo bomb / ordinary 12 MP photo").c_str(),
                        worst / ordinary);
    }
    return 0;
}
