// Reading a page or a results page must grow with the page, not with its
// square: hostile shapes (tag starts that never close) against an ordinary
// page of the same size. Compare the fitted complexities and the times at
// equal sizes in one run. The BM_Hostile… rows time a hostile shape and an
// ordinary input of the same size in turns and print their ratio
// ("vs_ordinary").
#include "readers/linkfinder.h"
#include "readers/linkreader.h"
#include "readers/websearch.h"

#include <benchmark/benchmark.h>
#include <chrono>
#include <functional>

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

BENCHMARK_MAIN();
