// Reading a page or a results page must grow with the page, not with its
// square: hostile shapes (tag starts that never close) against an ordinary
// page of the same size. Compare the fitted complexities and the times at
// equal sizes in one run.
#include "readers/linkreader.h"
#include "readers/websearch.h"

#include <benchmark/benchmark.h>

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

} // namespace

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
