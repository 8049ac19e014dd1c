// A description pasted into the lens wizard can be as long as the user
// likes; a megabyte must read as quickly as the plainest look at the same
// text: lower-casing it and searching it once for one word. The keyword
// analysis finds all of its ~150 keywords, the kind and the name in one
// pass. A text of many keywords and one of none are both timed.
#include "views/lens/lensanalysis.h"

#include <benchmark/benchmark.h>
#include <benchsupport.h>

namespace {
constexpr qsizetype megabyte = 1024 * 1024;

// Prose full of near misses: words that start like keywords and many that are.
const QString &wordyDescription()
{
    static const QString text = [] {
        const QString unit = QStringLiteral(
            "Soft WOOL knits and linen shirts for slow weekends; colours muted, mostly neutral, "
            "never too much — a capsule to mix and match, tonal and structured, for the office. ");
        return unit.repeated(megabyte / unit.size() + 1).left(megabyte);
    }();
    return text;
}

// Text in which no keyword occurs at all.
const QString &plainDescription()
{
    static const QString text = [] {
        const QString unit = QStringLiteral("xyzzy qqq jjj vvv zzz bbb ");
        return unit.repeated(megabyte / unit.size() + 1).left(megabyte);
    }();
    return text;
}

void BM_PlainScanWordy(benchmark::State &state)
{
    for (auto _ : state) {
        const QString lowered = wordyDescription().toLower();
        benchmark::DoNotOptimize(lowered.indexOf(QStringLiteral("gathering dust")));
    }
}

void BM_KeywordAnalysisWordy(benchmark::State &state)
{
    for (auto _ : state)
        benchmark::DoNotOptimize(lensanalysis::localAnalysis(wordyDescription()));
}

void BM_PlainScanPlain(benchmark::State &state)
{
    for (auto _ : state) {
        const QString lowered = plainDescription().toLower();
        benchmark::DoNotOptimize(lowered.indexOf(QStringLiteral("gathering dust")));
    }
}

void BM_KeywordAnalysisPlain(benchmark::State &state)
{
    for (auto _ : state)
        benchmark::DoNotOptimize(lensanalysis::localAnalysis(plainDescription()));
}
} // namespace

BENCHMARK(BM_PlainScanWordy)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_KeywordAnalysisWordy)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PlainScanPlain)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_KeywordAnalysisPlain)->Unit(benchmark::kMillisecond);

int main(int argc, char **argv)
{
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchsupport::RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();

    std::printf("\n");
    reporter.printRatio("keyword analysis of a 1 MB description / lower-casing it and one search",
                        "BM_KeywordAnalysisWordy", "BM_PlainScanWordy", "at most 3");
    reporter.printRatio("  the same, a text without keywords", "BM_KeywordAnalysisPlain", "BM_PlainScanPlain",
                        "at most 3");
    return 0;
}
