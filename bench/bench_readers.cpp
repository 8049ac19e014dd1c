// Reading a page or a results page must grow with the page, not with its
// square: hostile shapes (tag starts that never close) against an ordinary
// page of the same size. Compare the fitted complexities and the times at
// equal sizes in one run. The BM_Hostile… rows time a hostile shape and an
// ordinary input of the same size in turns and print their ratio
// ("vs_ordinary"). Last, the peak memory a page's read adds, hostile JSON-LD
// just under the page cap against an ordinary page of the same size,
// printed as goal lines at the end.
#include "benchsupport.h"
#include "peakmemory.h"
#include "readers/linkfinder.h"
#include "readers/linkreader.h"
#include "readers/webfetch.h"
#include "readers/websearch.h"

#include <algorithm>
#include <benchmark/benchmark.h>
#include <chrono>
#include <cstdio>
#include <functional>
#include <malloc.h>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace {

QString ordinaryPage(qsizetype size)
{
    QString html =
        QStringLiteral(R"(<html><head><title>Coat</title><meta property="og:title" content="Wool coat">)"
                       R"(<script type="application/ld+json">{"@type":"Product","name":"Wool coat"}</script>)"
                       R"(</head><body>)");
    const QString para =
        QStringLiteral("<p class=\"copy\">Double-faced wool, <b>unlined</b>, made in Portugal.</p>\n");
    while (html.size() < size)
        html += para;
    return html + QStringLiteral("</body></html>");
}

QString repeatedTo(const QString &unit, qsizetype size)
{
    return unit.repeated(size / unit.size() + 1);
}

void parsePage(benchmark::State &state, const QString &html)
{
    const QUrl url(QStringLiteral("https://shop.example/p/1"));
    for (auto _ : state)
        benchmark::DoNotOptimize(LinkReader::parse(html, url));
    state.SetComplexityN(state.range(0));
}

void BM_ParseOrdinaryPage(benchmark::State &state)
{
    parsePage(state, ordinaryPage(state.range(0)));
}

void BM_ParseUnclosedMetaTags(benchmark::State &state)
{
    parsePage(state, repeatedTo(QStringLiteral("<meta content=\"x\" "), state.range(0)));
}

void BM_ParseUnclosedScriptBlocks(benchmark::State &state)
{
    parsePage(state, repeatedTo(QStringLiteral("<script type=\"application/ld+json\">{"), state.range(0)));
}

void BM_ResultsUnclosedLinks(benchmark::State &state)
{
    const QString html = QStringLiteral("<div class=\"result results_links\">") +
                         repeatedTo(QStringLiteral("<a class=\"result__a\" href=\"x\">t"), state.range(0));
    for (auto _ : state)
        benchmark::DoNotOptimize(WebSearch::parseResults(html));
    state.SetComplexityN(state.range(0));
}

// An ordinary page of about `size` characters with `units` copies of a tag
// or block spread through its head, the shapes that used to take seconds.
QString pageWith(const QString &unit, int units, qsizetype size)
{
    QString html = QStringLiteral("<html><head><title>Coat</title>") + unit.repeated(units);
    const QString para =
        QStringLiteral("<p class=\"copy\">Double-faced wool, <b>unlined</b>, made in Portugal.</p>\n");
    html += QStringLiteral("</head><body>");
    while (html.size() < size)
        html += para;
    return html + QStringLiteral("</body></html>");
}

QString ordinaryMessage(qsizetype size)
{
    const QString sentence = QStringLiteral(
        "Found this linen shirt at https://shop.example/p/linen-shirt?colour=sage, what do you think? ");
    return repeatedTo(sentence, size).left(size);
}

double secondsOf(const std::function<void()> &work)
{
    const auto start = std::chrono::steady_clock::now();
    work();
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// Times a hostile shape and an ordinary input of the same size in turns and
// reports the hostile time; "vs_ordinary" is the ratio of the two, which
// should stay at or under 2.
void compareWithOrdinary(benchmark::State &state, const std::function<void()> &hostile,
                         const std::function<void()> &ordinary)
{
    double hostileTotal = 0;
    double ordinaryTotal = 0;
    for (auto _ : state) {
        const double h = secondsOf(hostile);
        hostileTotal += h;
        ordinaryTotal += secondsOf(ordinary);
        state.SetIterationTime(h);
    }
    state.counters["vs_ordinary"] = ordinaryTotal > 0 ? hostileTotal / ordinaryTotal : 0;
}

void BM_HostileManyMetaTags(benchmark::State &state)
{
    const QUrl url(QStringLiteral("https://shop.example/p/1"));
    const QString hostile = pageWith(
        QStringLiteral("<meta name=\"viewport\" content=\"width=device-width\">"), 2000, state.range(0));
    const QString ordinary = ordinaryPage(hostile.size());
    compareWithOrdinary(
        state, [&] { benchmark::DoNotOptimize(LinkReader::parse(hostile, url)); },
        [&] { benchmark::DoNotOptimize(LinkReader::parse(ordinary, url)); });
}

void BM_HostileManyJsonLdBlocks(benchmark::State &state)
{
    const QUrl url(QStringLiteral("https://shop.example/p/1"));
    const QString hostile =
        pageWith(QStringLiteral("<script type=\"application/ld+json\">{\"@type\":\"Organization\"}</script>"),
                 2000, state.range(0));
    const QString ordinary = ordinaryPage(hostile.size());
    compareWithOrdinary(
        state, [&] { benchmark::DoNotOptimize(LinkReader::parse(hostile, url)); },
        [&] { benchmark::DoNotOptimize(LinkReader::parse(ordinary, url)); });
}

void BM_HostileFailedLinkStarts(benchmark::State &state)
{
    const QString hostile = repeatedTo(QStringLiteral("http://-"), state.range(0)).left(state.range(0));
    const QString ordinary = ordinaryMessage(state.range(0));
    compareWithOrdinary(
        state, [&] { benchmark::DoNotOptimize(LinkReader::links(hostile)); },
        [&] { benchmark::DoNotOptimize(LinkReader::links(ordinary)); });
}

// A page of nothing but meta tag starts that never close.
void BM_HostileUnclosedMetaTags(benchmark::State &state)
{
    const QUrl url(QStringLiteral("https://shop.example/p/1"));
    const QString hostile =
        repeatedTo(QStringLiteral("<meta content=\"x\" "), state.range(0)).left(state.range(0));
    const QString ordinary = ordinaryPage(hostile.size());
    compareWithOrdinary(
        state, [&] { benchmark::DoNotOptimize(LinkReader::parse(hostile, url)); },
        [&] { benchmark::DoNotOptimize(LinkReader::parse(ordinary, url)); });
}

// Pages just under the cap, each as the server sends it: an ordinary one,
// and product records whose JSON-LD is deep, wide or long.
QByteArray ordinaryBody()
{
    return ordinaryPage(WebFetch::pageCap - 64 * 1024).toUtf8();
}

QByteArray jsonLdBody(const QByteArray &junk)
{
    return R"(<html><head><title>Coat</title><script type="application/ld+json">{"@type":"Product",)"
           R"("name":"Wool coat","offers":{"price":120,"priceCurrency":"EUR"},"junk":)" +
           junk + "}</script></head><body></body></html>";
}

const std::vector<std::pair<std::string, std::pair<const char *, std::function<QByteArray()>>>> &peakPages()
{
    constexpr qsizetype room = WebFetch::pageCap - 64 * 1024;
    static const std::vector<std::pair<std::string, std::pair<const char *, std::function<QByteArray()>>>>
        pages{
            {"Ordinary", {"an ordinary page", ordinaryBody}},
            {"Deep",
             {"JSON-LD of 2,400 lists nested 1,000 deep",
              [] {
                  return jsonLdBody(
                      "[" + (QByteArray(1000, '[') + QByteArray(1000, ']') + ',').repeated(2400) + "1]");
              }}},
            {"Wide",
             {"JSON-LD of 600,000 small objects",
              [] { return jsonLdBody("[" + QByteArray(R"({"a":1},)").repeated(room / 8) + "1]"); }}},
            {"Long",
             {"JSON-LD with a 4.9 MB description",
              [] { return jsonLdBody('"' + QByteArray(room, 'x') + '"'); }}},
        };
    return pages;
}

// A page's read as it runs off the window's thread: its text decoded, its
// facts read. The peak resident memory it adds, the largest of the runs.
void BM_PagePeak(benchmark::State &state, const std::string &name)
{
    const auto &entry = *std::find_if(peakPages().begin(), peakPages().end(),
                                      [&](const auto &page) { return page.first == name; });
    const QByteArray body = entry.second.second();
    const QUrl url(QStringLiteral("https://shop.example/p/1"));
    double grown = 0;
    for (auto _ : state) {
        malloc_trim(0);
        const qint64 before = peakmemory::statusBytes("VmRSS");
        peakmemory::reset();
        const double start = benchsupport::cpuClockNs(CLOCK_PROCESS_CPUTIME_ID);
        {
            const std::optional<QString> text = LinkReader::pageText(body);
            benchmark::DoNotOptimize(LinkReader::parse(text.value_or(QString()), url));
        }
        state.SetIterationTime((benchsupport::cpuClockNs(CLOCK_PROCESS_CPUTIME_ID) - start) / 1e9);
        grown = std::max(grown, double(peakmemory::statusBytes("VmHWM") - before));
    }
    benchsupport::measured()["PagePeak" + name] = grown;
    state.counters["peak_added_MB"] = grown / double(1 << 20);
}

} // namespace

BENCHMARK(BM_HostileManyMetaTags)->Arg(1 << 20)->Arg(4 << 20)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_HostileManyJsonLdBlocks)
    ->Arg(1 << 20)
    ->Arg(4 << 20)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_HostileUnclosedMetaTags)
    ->Arg(64 << 10)
    ->Arg(1 << 20)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_HostileFailedLinkStarts)
    ->Arg(1 << 20)
    ->Arg(4 << 20)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

BENCHMARK(BM_ParseOrdinaryPage)
    ->RangeMultiplier(4)
    ->Range(64 << 10, 4 << 20)
    ->Unit(benchmark::kMillisecond)
    ->Complexity();
BENCHMARK(BM_ParseUnclosedMetaTags)
    ->RangeMultiplier(4)
    ->Range(64 << 10, 4 << 20)
    ->Unit(benchmark::kMillisecond)
    ->Complexity();
BENCHMARK(BM_ParseUnclosedScriptBlocks)
    ->RangeMultiplier(4)
    ->Range(64 << 10, 4 << 20)
    ->Unit(benchmark::kMillisecond)
    ->Complexity();
BENCHMARK(BM_ResultsUnclosedLinks)
    ->RangeMultiplier(4)
    ->Range(64 << 10, 2 << 20)
    ->Unit(benchmark::kMillisecond)
    ->Complexity();

int main(int argc, char **argv)
{
    // The ordinary page first, so the others' memory is not taken from what
    // it left free.
    for (const auto &[name, page] : peakPages()) {
        benchmark::RegisterBenchmark(("BM_PagePeak" + name).c_str(),
                                     [name = name](benchmark::State &state) { BM_PagePeak(state, name); })
            ->Unit(benchmark::kMillisecond)
            ->UseManualTime()
            ->Iterations(3);
    }
    benchsupport::RatioReporter reporter;
    benchsupport::runBenchmarks(argc, argv, reporter);

    const auto &measured = benchsupport::measured();
    const auto ordinary = measured.find("PagePeakOrdinary");
    if (ordinary == measured.end())
        return 0;
    constexpr double mib = 1 << 20;
    std::printf(
        "\nA page's read (text and facts) just under the %lld-byte cap. An ordinary page: peak %.1f MB "
        "added.\n",
        static_cast<long long>(WebFetch::pageCap), ordinary->second / mib);
    for (const auto &[name, page] : peakPages()) {
        const auto found = measured.find("PagePeak" + name);
        if (name == "Ordinary" || found == measured.end())
            continue;
        std::printf("%-60s %+7.1f MB (goal: under +40 MB)\n",
                    ("peak memory added over an ordinary page, " + std::string(page.first)).c_str(),
                    (found->second - ordinary->second) / mib);
    }
    return 0;
}
