// Outside text at length in the kit's chips and pickers. Prints, from one
// run:
// - the Model picker listing a 60,001-character model id (its size hints,
//   the box painted, its list opened and painted) against the same with an
//   id of 1,000 characters, already wider than any screen (goal: at most
//   1.5: the cost is what shows, not the id's length; measuring the whole id
//   took 1.3-1.7 s a paint), and against a short id;
// - a tag chip, a filter chip and a chip of 30,000 pasted characters made,
//   sized and painted in a narrow box against the same with a tag of 1,000
//   characters (goal: at most 1.5), and against a short tag.
// Each is printed in letters and in CJK, with the longest pause in ms.
#include "benchsupport.h"
#include "views/closet/tagchip.h"
#include "views/shared/chip.h"
#include "views/shared/filterchip.h"
#include "views/shared/theme.h"
#include "views/shared/themedpicker.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QStandardPaths>
#include <QVBoxLayout>
#include <benchmark/benchmark.h>
#include <cstdio>

namespace {

QString longText(qsizetype length, bool cjk)
{
    QString text;
    text.reserve(length);
    for (qsizetype i = 0; text.size() < length; ++i)
        text += cjk ? QChar(0x7F8A + int(i % 7)) : QChar(u"merinocardigan"[i % 14]);
    return text;
}

// The settings page's picker with the model chosen: sized, painted, and its
// list opened and painted.
void pickModel(benchmark::State &state, const QString &id)
{
    QWidget box;
    auto *column = new QVBoxLayout(&box);
    auto *picker = new ThemedPicker(&box);
    picker->addPlaceholder(QStringLiteral("Choose\u2026"));
    picker->addItem(QStringLiteral("qwen2.5-vl-7b"));
    picker->addItem(id);
    picker->setCurrentIndex(2);
    column->addWidget(picker);
    box.resize(640, 80);
    box.show();
    for (auto _ : state) {
        picker->updateGeometry();
        benchmark::DoNotOptimize(picker->sizeHint());
        benchmark::DoNotOptimize(picker->minimumSizeHint());
        benchmark::DoNotOptimize(picker->grab());
        picker->showPopup();
        benchmark::DoNotOptimize(picker->view()->viewport()->grab());
        picker->hidePopup();
    }
}

void BM_ModelPickerLongId(benchmark::State &state)
{
    pickModel(state, longText(60001, false));
}
BENCHMARK(BM_ModelPickerLongId)->Unit(benchmark::kMillisecond);

void BM_ModelPickerLongCjkId(benchmark::State &state)
{
    pickModel(state, longText(60001, true));
}
BENCHMARK(BM_ModelPickerLongCjkId)->Unit(benchmark::kMillisecond);

void BM_ModelPickerThousandId(benchmark::State &state)
{
    pickModel(state, longText(1000, false));
}
BENCHMARK(BM_ModelPickerThousandId)->Unit(benchmark::kMillisecond);

void BM_ModelPickerThousandCjkId(benchmark::State &state)
{
    pickModel(state, longText(1000, true));
}
BENCHMARK(BM_ModelPickerThousandCjkId)->Unit(benchmark::kMillisecond);

void BM_ModelPickerShortId(benchmark::State &state)
{
    pickModel(state, QStringLiteral("llama-3.1-8b-instruct"));
}
BENCHMARK(BM_ModelPickerShortId)->Unit(benchmark::kMillisecond);

// The three chips of a tag, made in a box narrower than the tag, laid out
// and painted.
void showChips(benchmark::State &state, const QString &tag)
{
    for (auto _ : state) {
        QWidget box;
        auto *column = new QVBoxLayout(&box);
        column->addWidget(new itemdetailparts::TagChip(tag, &box));
        column->addWidget(new FilterChip(tag, false, &box));
        column->addWidget(new Chip(tag, Tone::Sage, false, &box));
        box.resize(320, 160);
        benchmark::DoNotOptimize(box.grab());
    }
}

void BM_ChipsLongTag(benchmark::State &state)
{
    showChips(state, longText(30000, false));
}
BENCHMARK(BM_ChipsLongTag)->Unit(benchmark::kMicrosecond);

void BM_ChipsLongCjkTag(benchmark::State &state)
{
    showChips(state, longText(30000, true));
}
BENCHMARK(BM_ChipsLongCjkTag)->Unit(benchmark::kMicrosecond);

void BM_ChipsThousandTag(benchmark::State &state)
{
    showChips(state, longText(1000, false));
}
BENCHMARK(BM_ChipsThousandTag)->Unit(benchmark::kMicrosecond);

void BM_ChipsThousandCjkTag(benchmark::State &state)
{
    showChips(state, longText(1000, true));
}
BENCHMARK(BM_ChipsThousandCjkTag)->Unit(benchmark::kMicrosecond);

void BM_ChipsShortTag(benchmark::State &state)
{
    showChips(state, QStringLiteral("breezy linen for the summer"));
}
BENCHMARK(BM_ChipsShortTag)->Unit(benchmark::kMicrosecond);

} // namespace

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    QStandardPaths::setTestModeEnabled(true);
    Theme::setAppearance(AppAppearance::Light);
    Theme::setReducedMotion(true);
    benchsupport::RatioReporter reporter;
    benchsupport::runBenchmarks(argc, argv, reporter);

    std::printf("\n");
    reporter.printRatio("Model picker sized, painted and opened, 60,001-letter id / 1,000-letter id",
                        "BM_ModelPickerLongId", "BM_ModelPickerThousandId", "at most 1.5");
    reporter.printRatio("Model picker sized, painted and opened, 60,001-CJK id / 1,000-CJK id",
                        "BM_ModelPickerLongCjkId", "BM_ModelPickerThousandCjkId", "at most 1.5");
    reporter.printRatio("Model picker, 60,001-letter id / short id", "BM_ModelPickerLongId",
                        "BM_ModelPickerShortId");
    reporter.printRatio("Model picker, 60,001-CJK id / short id", "BM_ModelPickerLongCjkId",
                        "BM_ModelPickerShortId");
    reporter.printRatio("three chips of a 30,000-letter tag / of a 1,000-letter tag", "BM_ChipsLongTag",
                        "BM_ChipsThousandTag", "at most 1.5");
    reporter.printRatio("three chips of a 30,000-CJK tag / of a 1,000-CJK tag", "BM_ChipsLongCjkTag",
                        "BM_ChipsThousandCjkTag", "at most 1.5");
    reporter.printRatio("three chips of a 30,000-CJK tag / of a short tag", "BM_ChipsLongCjkTag",
                        "BM_ChipsShortTag");
    for (const char *name :
         {"BM_ModelPickerLongId", "BM_ModelPickerLongCjkId", "BM_ChipsLongTag", "BM_ChipsLongCjkTag"})
        std::printf("%-40s %8.2f ms (goal: under 100)\n", name, reporter.time(name) / 1e6);
    return 0;
}
