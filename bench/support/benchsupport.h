#pragma once

#include <QByteArray>
#include <QImage>
#include <QSize>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <ctime>
#include <map>
#include <string>
#include <vector>

// What the benchmarks share: a scratch folder, generated photos, a closet
// store of realistic size, and a reporter that prints goals as ratios of two
// benchmarks measured in the same run.
namespace benchsupport {

// A temporary folder that lives as long as the run.
QTemporaryDir &scratch();

// A PNG photo of `size`: a field and a block of another colour, both
// following `seed`, so photos made from different seeds differ.
QByteArray photoData(int seed, QSize size = QSize(800, 600));

// A photo with fine detail everywhere, so an encoder or decoder has real
// work to do (a phone photo's size, for instance).
QImage detailedPhoto(int seed, QSize size);

// A store file in scratch() named `fileName`, made on the first call, holding
// `pieces` pieces with the variety of a real closet: a few hundred brands, a
// few dozen tags, colours from the palette and from photos, one piece in
// fifty a draft. With `photos`, piece i names photos[i % photos.size()] as
// its photo; without, it has none.
QString closetStore(const QString &fileName, int pieces, const QStringList &photos = {});

// Keeps each benchmark's real and CPU time per iteration (ns), keyed by the
// function's name (without "/iterations:n", "/real_time" and the like), and
// for one run at an argument also by the name with it ("BM_Open/1").
class RatioReporter : public benchmark::ConsoleReporter
{
public:
    void ReportRuns(const std::vector<Run> &runs) override;
    // 0 when the benchmark did not run or failed.
    double time(const std::string &name) const;
    // The CPU time of the benchmark's thread, which waits on the disk don't add to.
    double cpuTime(const std::string &name) const;
    // Keeps a time (ns) a benchmark worked out itself, such as a median.
    void setTime(const std::string &name, double time) { m_times[name] = time; }
    // Prints the label and a / b, with the goal when one is given, when both ran.
    void printRatio(const char *label, const char *a, const char *b, const char *goal = nullptr) const;
    // The same with both sides in CPU time.
    void printCpuRatio(const char *label, const char *a, const char *b, const char *goal = nullptr) const;

private:
    std::map<std::string, double> m_times;
    std::map<std::string, double> m_cpuTimes;
};

// The CPU time `clock` (CLOCK_PROCESS_CPUTIME_ID, CLOCK_THREAD_CPUTIME_ID)
// reads now, in nanoseconds.
double cpuClockNs(clockid_t clock);

// Times and sizes worked out by a benchmark itself, for the ratios printed
// at the end.
std::map<std::string, double> &measured();

// Runs the benchmarks the command line names (all by default) into `reporter`.
void runBenchmarks(int &argc, char **argv, RatioReporter &reporter);

} // namespace benchsupport
