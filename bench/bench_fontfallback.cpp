// Names that mix many scripts, the first time they are shown. Prints, from
// one run:
// - a card title's line (elided at a card's width) of a 300-character name
//   that takes one letter from each script Unicode has, in turn, the first
//   time its font shows it, against a Latin name of the same length shown
//   the same way (no goal: the cost is Qt's, held as it is; see
//   docs/views.md);
// - the same mixed name shown again in the same font against the Latin one.
//
// The first time a font shows a script, Qt 6.4 asks fontconfig for that
// script's fallback families (FcFontSort), then matches one family after
// another (FcFontMatch) and loads its engine until one has the letter; a
// complex script that no installed font declares in its GSUB table (Thaana
// with fonts-noto-core) loads and drops every installed font. The engines and
// the matches are kept per thread and per font size, so each iteration takes
// a size no earlier one used: what a new card title costs on the window's
// thread with a cold cache.
#include "benchsupport.h"
#include "views/shared/linewrapper.h"
#include "views/shared/theme.h"

#include <QApplication>
#include <QFont>
#include <QSet>
#include <QStandardPaths>
#include <benchmark/benchmark.h>
#include <cstdio>

namespace {

constexpr qsizetype NameLength = 300;
constexpr qreal CardWidth = 320;

// One letter of each script (after Latin), in code point order, repeated to
// `length` UTF-16 code units.
QString mixedScripts(qsizetype length)
{
    QList<char32_t> letters;
    QSet<int> seen;
    for (char32_t c = 0x100; c < 0x30000; ++c) {
        const QChar::Script script = QChar::script(c);
        if (script <= QChar::Script_Latin || seen.contains(script))
            continue;
        const QChar::Category category = QChar::category(c);
        if (category != QChar::Letter_Other && category != QChar::Letter_Lowercase &&
            category != QChar::Letter_Uppercase)
            continue;
        seen.insert(script);
        letters.append(c);
    }
    QString text;
    for (qsizetype i = 0; text.size() < length; ++i)
        text += QString::fromUcs4(&letters[i % letters.size()], 1);
    text.truncate(length);
    // Never half a surrogate pair at the end.
    if (text.back().isHighSurrogate())
        text.chop(1);
    return text;
}

// The card title's font at a pixel size no earlier iteration used.
QFont freshFont()
{
    static int size = 9;
    QFont font = Theme::font(Theme::Text::headline);
    font.setPixelSize(++size);
    return font;
}

void showFirst(benchmark::State &state, const QString &name)
{
    for (auto _ : state) {
        const QFont font = freshFont();
        benchmark::DoNotOptimize(elidedLine(name, font, CardWidth));
    }
}

void BM_FirstShowMixedScripts(benchmark::State &state)
{
    showFirst(state, mixedScripts(NameLength));
}
BENCHMARK(BM_FirstShowMixedScripts)->Iterations(3)->Unit(benchmark::kMillisecond);

void BM_FirstShowLatin(benchmark::State &state)
{
    showFirst(state, QString(NameLength, QLatin1Char('n')));
}
BENCHMARK(BM_FirstShowLatin)->Iterations(3)->Unit(benchmark::kMillisecond);

void BM_LaterShowMixedScripts(benchmark::State &state)
{
    const QString name = mixedScripts(NameLength);
    const QFont font = Theme::font(Theme::Text::headline);
    elidedLine(name, font, CardWidth);
    for (auto _ : state)
        benchmark::DoNotOptimize(elidedLine(name, font, CardWidth));
}
BENCHMARK(BM_LaterShowMixedScripts)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    QStandardPaths::setTestModeEnabled(true);
    Theme::setAppearance(AppAppearance::Light);
    benchsupport::RatioReporter reporter;
    benchsupport::runBenchmarks(argc, argv, reporter);

    std::printf("\n");
    reporter.printRatio("a card title of 300 letters of many scripts, first shown / 300 Latin letters",
                        "BM_FirstShowMixedScripts", "BM_FirstShowLatin");
    reporter.printRatio("the same title shown again / 300 Latin letters first shown",
                        "BM_LaterShowMixedScripts", "BM_FirstShowLatin");
    return 0;
}
