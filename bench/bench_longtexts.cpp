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
//
// Then, in a window over a store of one piece and one lens of the user's
// own whose every text is 30,000 CJK characters, against the same with
// short texts (the cost should be what shows, so about the same):
// - a visit to the Lenses page (made anew and drawn);
// - the piece's page pushed and drawn, and its edit sheet opened from Edit
//   and drawn;
// - with a screen reader listening, the time that edit sheet spends
//   painting while idle, one flash of the desktop's caret in each of its
//   text fields (each takes the focus in turn).
#include "app/apppages.h"
#include "benchsupport.h"
#include "model/customlens.h"
#include "model/storecontext.h"
#include "views/closet/tagchip.h"
#include "views/shared/chip.h"
#include "views/shared/filterchip.h"
#include "views/shared/theme.h"
#include "views/shared/themedpicker.h"
#include "views/shared/twlineedit.h"
#include "views/shared/twtextedit.h"
#include "views/shell/contentview.h"
#include "views/shell/navigator.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QAccessible>
#include <QApplication>
#include <QDialog>
#include <QElapsedTimer>
#include <QStandardPaths>
#include <QStyleHints>
#include <QTest>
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

// A window at 1400 x 900 over a store of one piece and one lens of the
// user's own, every text of both 30,000 CJK characters (`longTexts`) or a
// few words. `piece` is null, and there is no window, when they were not
// stored.
struct LongWindow
{
    explicit LongWindow(bool longTexts)
    {
        const QString stem = longTexts ? QStringLiteral("long") : QStringLiteral("short");
        store = StoreContext::open(benchsupport::scratch().filePath(stem + QStringLiteral("-texts.store")));
        const auto text = [&](const char *few) {
            return longTexts ? longText(30000, true) : QString::fromLatin1(few);
        };
        auto made = std::make_shared<Garment>(
            text("Striped tee"), text("Organic cotton"), text("Sunday Studio"), GarmentCategory::Tops,
            QStringList{QStringLiteral("#6f8a4e")}, QStringList{QStringLiteral("Summer")},
            QStringList{QStringLiteral("cozy"), text("weekend")}, 24.0, QDateTime::currentDateTimeUtc(),
            QStringLiteral("ready"), text("Runs a little small; wash cold."));
        auto lens = std::make_shared<CustomLens>(text("Rainy commute"), text("Dry and smart on the bus"),
                                                 text("Pick what keeps me dry on a rainy commute."),
                                                 Tone::Sage, QStringLiteral("umbrella"), ResultKind::Outfit);
        if (!store || !store->insert(made) || !store->insert(lens) || !store->save())
            return;
        content = std::make_unique<ContentView>(AppPages::instance(), store.get());
        content->resize(1400, 900);
        content->show();
        if (QTest::qWaitForWindowExposed(content.get()))
            piece = made;
    }
    ~LongWindow()
    {
        content.reset();
        store.reset();
    }

    std::unique_ptr<StoreContext> store;
    std::unique_ptr<ContentView> content;
    GarmentPtr piece;
};

// The visible Edit button of the piece's page, once pushed.
QAbstractButton *editButton(ContentView &content)
{
    for (auto *button : content.findChildren<QAbstractButton *>(QStringLiteral("editButton")))
        if (button->isVisible())
            return button;
    return nullptr;
}

// A visit to the Lenses page from the closet: the page is made anew.
void BM_LensesPageVisit(benchmark::State &state)
{
    LongWindow window(state.range(0) == 1);
    if (!window.piece) {
        state.SkipWithError("the store or the window did not open");
        return;
    }
    ContentView &content = *window.content;
    for (auto _ : state) {
        state.PauseTiming();
        content.setSection(AppSection::Closet);
        QCoreApplication::processEvents();
        state.ResumeTiming();
        content.setSection(AppSection::Lenses);
        QCoreApplication::sendPostedEvents();
        benchmark::DoNotOptimize(content.grab());
    }
}
BENCHMARK(BM_LensesPageVisit)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->Iterations(5)->UseRealTime();

// The piece's page pushed and drawn.
void BM_PiecePageOpens(benchmark::State &state)
{
    LongWindow window(state.range(0) == 1);
    if (!window.piece) {
        state.SkipWithError("the store or the window did not open");
        return;
    }
    ContentView &content = *window.content;
    for (auto _ : state) {
        content.navigator()->push(Route::garment(window.piece->id()));
        QCoreApplication::sendPostedEvents();
        benchmark::DoNotOptimize(content.grab());
        state.PauseTiming();
        if (!editButton(content))
            state.SkipWithError("the piece page did not open");
        content.navigator()->pop();
        QCoreApplication::processEvents();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_PiecePageOpens)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->Iterations(5)->UseRealTime();

// The piece's edit sheet opened from its page's Edit and drawn.
void BM_EditSheetOpens(benchmark::State &state)
{
    LongWindow window(state.range(0) == 1);
    if (!window.piece) {
        state.SkipWithError("the store or the window did not open");
        return;
    }
    ContentView &content = *window.content;
    content.navigator()->push(Route::garment(window.piece->id()));
    QCoreApplication::processEvents();
    QAbstractButton *edit = editButton(content);
    if (!edit) {
        state.SkipWithError("the piece page has no Edit button");
        return;
    }
    for (auto _ : state) {
        edit->click();
        QDialog *sheet = content.sheet();
        if (!sheet) {
            state.SkipWithError("the edit sheet did not open");
            break;
        }
        QCoreApplication::sendPostedEvents();
        benchmark::DoNotOptimize(sheet->grab());
        state.PauseTiming();
        sheet->reject();
        if (!QTest::qWaitFor([&] { return content.sheet() == nullptr; }, 5000))
            state.SkipWithError("the edit sheet did not close");
        state.ResumeTiming();
    }
}
BENCHMARK(BM_EditSheetOpens)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->Iterations(5)->UseRealTime();

// What a screen reader asks of what it is told about.
void readerListening(QAccessibleEvent *event)
{
    QAccessibleInterface *heard = event->accessibleInterface();
    if (!heard || !heard->isValid())
        return;
    benchmark::DoNotOptimize(heard->role());
    benchmark::DoNotOptimize(heard->text(QAccessible::Name));
    benchmark::DoNotOptimize(heard->text(QAccessible::Value));
}

// The time the application spends painting while it is counted.
class PaintTimedApplication : public QApplication
{
public:
    using QApplication::QApplication;
    bool counting = false;
    qint64 paintingNs = 0;

    bool notify(QObject *receiver, QEvent *event) override
    {
        if (!counting || event->type() != QEvent::Paint)
            return QApplication::notify(receiver, event);
        QElapsedTimer painting;
        painting.start();
        const bool handled = QApplication::notify(receiver, event);
        paintingNs += painting.nsecsElapsed();
        return handled;
    }
};

// With a screen reader listening, the edit sheet open and idle: each of its
// text fields in turn has the focus for one flash of the desktop's caret
// (two blinks), and the time is what the window spends painting meanwhile.
void BM_EditSheetBlinkHeard(benchmark::State &state)
{
    auto *app = static_cast<PaintTimedApplication *>(qApp);
    LongWindow window(state.range(0) == 1);
    if (!window.piece) {
        state.SkipWithError("the store or the window did not open");
        return;
    }
    ContentView &content = *window.content;
    // The desktop's blink, as the caret has it before the reader starts.
    const int flash = QGuiApplication::styleHints()->cursorFlashTime();
    QAccessible::installUpdateHandler(readerListening);
    QAccessible::setActive(true);
    content.navigator()->push(Route::garment(window.piece->id()));
    QCoreApplication::processEvents();
    if (QAbstractButton *edit = editButton(content))
        edit->click();
    QDialog *sheet = content.sheet();
    if (!sheet) {
        state.SkipWithError("the edit sheet did not open");
    } else {
        QCoreApplication::processEvents();
        const QList<QWidget *> fields = sheet->findChildren<QWidget *>();
        QList<QWidget *> texts;
        for (QWidget *w : fields)
            if ((qobject_cast<TWLineEdit *>(w) || qobject_cast<TWTextEdit *>(w)) && w->isVisible())
                texts.append(w);
        for (auto _ : state) {
            qint64 paintingNs = 0;
            for (QWidget *field : std::as_const(texts)) {
                field->setFocus(Qt::OtherFocusReason);
                // What the focus itself draws is not idle.
                QTest::qWait(50);
                app->paintingNs = 0;
                app->counting = true;
                QTest::qWait(flash);
                app->counting = false;
                paintingNs += app->paintingNs;
            }
            state.SetIterationTime(double(paintingNs) / 1e9);
        }
        state.counters["fields"] = double(texts.size());
    }
    QAccessible::setActive(false);
    QAccessible::installUpdateHandler(nullptr);
}
BENCHMARK(BM_EditSheetBlinkHeard)
    ->Arg(0)
    ->Arg(1)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(3)
    ->UseManualTime();

} // namespace

int main(int argc, char **argv)
{
    PaintTimedApplication app(argc, argv);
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
    reporter.printRatio("Lenses page visited, a lens of 30,000-CJK texts / of short texts",
                        "BM_LensesPageVisit/1", "BM_LensesPageVisit/0");
    reporter.printRatio("piece page opened, every field 30,000 CJK / short", "BM_PiecePageOpens/1",
                        "BM_PiecePageOpens/0");
    reporter.printRatio("its edit sheet opened, every field 30,000 CJK / short", "BM_EditSheetOpens/1",
                        "BM_EditSheetOpens/0");
    reporter.printRatio("idle sheet painting, a caret flash per field, reader on, 30,000 CJK / short",
                        "BM_EditSheetBlinkHeard/1", "BM_EditSheetBlinkHeard/0");
    for (const char *name : {"BM_LensesPageVisit/1", "BM_PiecePageOpens/1", "BM_EditSheetOpens/1"})
        std::printf("%-40s %8.2f ms (goal: under 250)\n", name, reporter.time(name) / 1e6);
    std::printf("%-40s %8.2f ms (goal: under 50)\n", "BM_EditSheetBlinkHeard/1",
                reporter.time("BM_EditSheetBlinkHeard/1") / 1e6);
    for (const char *name :
         {"BM_ModelPickerLongId", "BM_ModelPickerLongCjkId", "BM_ChipsLongTag", "BM_ChipsLongCjkTag"})
        std::printf("%-40s %8.2f ms (goal: under 100)\n", name, reporter.time(name) / 1e6);
    return 0;
}
