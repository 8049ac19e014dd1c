/*
 * Provides what the benchmarks share: a scratch folder that lasts the whole process, photos made
 * from a seed, closet store files and a reporter that records each benchmark's time per iteration.
 * photoData returns encoded PNG bytes, while detailedPhoto returns a raw image full of fine
 * detail. closetStore builds its file inside scratch(). runBenchmarks feeds every finished run
 * into RatioReporter::ReportRuns, so time, cpuTime and printRatio only return real values once
 * that call has returned. Before that they read 0, and nothing is printed.
 */
#include "benchsupport.h"

#include "model/storecontext.h"

#include <QBuffer>
#include <QColor>
#include <QDateTime>
#include <QFileInfo>
#include <QImage>
#include <QPainter>
#include <QRandomGenerator>
#include <cstdio>

namespace benchsupport {

QTemporaryDir &scratch()
{
    // The static folder is made on the first call and is shared by every later call, so all store
    // files from one run land in the same place.
    static QTemporaryDir dir;
    return dir;
}

QImage detailedPhoto(int seed, QSize size)
{
    QImage image(size, QImage::Format_RGB32);
    // The generator is seeded with `seed`, so the same seed always gives the same pixels. Red
    // comes from column bands shifted by the seed: x=16 with seed=1 gives (2+40)%256=42.
    QRandomGenerator rng(seed);
    for (int y = 0; y < image.height(); ++y) {
        auto *line = reinterpret_cast<QRgb *>(image.scanLine(y));
        for (int x = 0; x < image.width(); ++x)
            line[x] =
                qRgb((x / 8 + seed * 40) % 256, (y / 6) % 256, int(rng.bounded(64)) + ((x + y) / 32) % 192);
    }
    return image;
}

QByteArray photoData(int seed, QSize size)
{
    QImage photo(size, QImage::Format_RGB32);
    photo.fill(QColor::fromHsv((seed * 37) % 360, 120, 200));
    QPainter p(&photo);
    // The block's left edge moves with seed%64. With seed 70 the hue is 2590%360=70 and the block
    // moves 6 pixels right.
    p.fillRect(QRect(size.width() / 8 + seed % 64, size.height() / 8, size.width() / 2, size.height() / 2),
               QColor::fromHsv((seed * 53) % 360, 90, 120));
    p.end();
    QByteArray data;
    QBuffer buffer(&data);
    buffer.open(QIODevice::WriteOnly);
    photo.save(&buffer, "PNG");
    return data;
}

QString closetStore(const QString &fileName, int pieces, const QStringList &photos)
{
    const QString file = scratch().filePath(fileName);
    // An existing file is returned as it is, whatever `pieces` and `photos` are now. A different
    // count needs a different file name.
    if (QFileInfo::exists(file))
        return file;
    auto store = StoreContext::open(file);
    if (!store) {
        std::fprintf(stderr, "could not open the bench store %s\n", qPrintable(file));
        return file;
    }
    // The fixed seed makes the random colours, tags and brands repeat from run to run.
    QRandomGenerator rng(11);
    const QStringList swatches{"#6f8a4e", "#aec088", "#efc46f", "#e8a88b", "#6a8bab", "#e8dbbf", "#2a2620"};
    const QDateTime start = QDateTime::currentDateTimeUtc().addYears(-5);
    for (int i = 0; i < pieces; ++i) {
        const QString main = i % 3
                                 ? swatches[i % swatches.size()]
                                 : QStringLiteral("#%1").arg(rng.bounded(0x1000000), 6, 16, QLatin1Char('0'));
        QStringList tags;
        for (int t = 0; t < 3; ++t)
            tags.append(QStringLiteral("tag%1").arg(rng.bounded(40)));
        // Pieces with i%5==0 have no brand and those with i%3==0 have no cost. Every fiftieth
        // piece is marked "review". Pieces are dated one hour apart, starting five years ago.
        auto piece = std::make_shared<Garment>(
            QStringLiteral("Piece %1").arg(i), QStringLiteral("Cotton"),
            i % 5 ? QStringLiteral("Brand %1").arg(rng.bounded(300)) : QString(), GarmentCategory(i % 4),
            QStringList{main, QStringLiteral("#e7dcc6")}, QStringList{QStringLiteral("Spring")}, tags,
            i % 3 ? std::optional<double>(i * 1.5) : std::nullopt, start.addSecs(i * 3600LL),
            i % 50 ? QStringLiteral("ready") : QStringLiteral("review"), QStringLiteral("Some notes."),
            photos.isEmpty() ? std::nullopt : std::optional<QString>(photos.at(i % photos.size())));
        store->insert(piece);
    }
    if (!store->save())
        std::fprintf(stderr, "could not build the bench store: %s\n", qPrintable(store->lastError()));
    return file;
}

void RatioReporter::ReportRuns(const std::vector<Run> &runs)
{
    for (const Run &run : runs) {
        // Aggregate rows such as mean or median are skipped, and so are failed runs, so only
        // measured iterations are stored.
        if (run.run_type == Run::RT_Iteration && run.iterations > 0 && !run.error_occurred) {
            const std::string name = run.benchmark_name();
            // The name is cut at its first '/', so "BM_Open/1/real_time" is stored as "BM_Open".
            const std::string key = name.substr(0, name.find('/'));
            // Seconds are turned into nanoseconds per iteration: 0.5 s over 1000 iterations gives
            // 500000.
            m_times[key] = run.real_accumulated_time * 1e9 / double(run.iterations);
            m_cpuTimes[key] = run.cpu_accumulated_time * 1e9 / double(run.iterations);
            // With its argument too ("BM_Open/1"), for a benchmark run at several.
            if (key.size() < name.size()) {
                const std::size_t argEnd = name.find('/', key.size() + 1);
                // This takes the part between the first and second '/', for example "1". A
                // non-number such as "real_time" is not stored under its own name.
                const std::string arg = name.substr(key.size() + 1, argEnd - key.size() - 1);
                if (!arg.empty() && arg.find_first_not_of("0123456789") == std::string::npos) {
                    m_times[name.substr(0, argEnd)] = m_times[key];
                    m_cpuTimes[name.substr(0, argEnd)] = m_cpuTimes[key];
                }
            }
        }
    }
    // Passing the runs on keeps the usual console table.
    ConsoleReporter::ReportRuns(runs);
}

double RatioReporter::time(const std::string &name) const
{
    const auto it = m_times.find(name);
    // A name that is not found gives 0, and printTimes treats 0 as "did not run".
    return it == m_times.end() ? 0.0 : it->second;
}

double RatioReporter::cpuTime(const std::string &name) const
{
    const auto it = m_cpuTimes.find(name);
    return it == m_cpuTimes.end() ? 0.0 : it->second;
}

namespace {

void printTimes(const char *label, double ta, double tb, const char *goal)
{
    // If either side is 0 the line is skipped, which also avoids dividing by zero.
    if (ta <= 0 || tb <= 0)
        return;
    if (goal)
        std::printf("%-72s %7.3f (goal: %s)\n", label, ta / tb, goal);
    else
        std::printf("%-72s %7.3f\n", label, ta / tb);
}

} // namespace

void RatioReporter::printRatio(const char *label, const char *a, const char *b, const char *goal) const
{
    printTimes(label, time(a), time(b), goal);
}

void RatioReporter::printCpuRatio(const char *label, const char *a, const char *b, const char *goal) const
{
    printTimes(label, cpuTime(a), cpuTime(b), goal);
}

double cpuClockNs(clockid_t clock)
{
    timespec now{};
    clock_gettime(clock, &now);
    return double(now.tv_sec) * 1e9 + double(now.tv_nsec);
}

std::map<std::string, double> &measured()
{
    static std::map<std::string, double> values;
    return values;
}

void runBenchmarks(int &argc, char **argv, RatioReporter &reporter)
{
    // Initialize takes its own flags out of argc and argv, which is why argc is passed by
    // reference.
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
}

} // namespace benchsupport
