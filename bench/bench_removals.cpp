// What the store's removals cost as it grows. Prints, from one run, each
// change at ten times the rows against the same change at a tenth of them
// (near 10 when a change costs what it touches, 100 when it grows with the
// square of the store):
// - one piece removed in a closet of 20,000 pieces / of 2,000 (near 1);
// - Clear everything over 20,000 pieces / over 2,000, and over 100,000
//   (with a photo each, and without, which leaves the store's own part);
// - New chat over 20,000 messages / over 2,000;
// - a lens deleted with 20,000 runs / with 2,000;
// - the inbox's "Add all" over 20,000 drafts / over 2,000.
// Each change runs on a fresh copy of a store made once; opening the copy
// is not timed.
#include "benchsupport.h"
#include "chattestbed.h"
#include "model/closetchanges.h"
#include "model/closetclear.h"
#include "model/lenschanges.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QStandardPaths>
#include <cstdio>
#include <memory>

namespace {

using testsupport::ChatTestBed;

// A photo name of the store's own form for piece i; no file is written, so
// removing it only looks.
QStringList photoNames(int count)
{
    QStringList names;
    names.reserve(count);
    for (int i = 0; i < count; ++i)
        names.append(QUuid::createUuid().toString(QUuid::WithoutBraces).toUpper() + QStringLiteral(".jpg"));
    return names;
}

// A closet of `pieces`, each with a photo of its own (named; no file is
// written, so removing it looks and finds nothing), or none.
QString closet(int pieces, bool withPhotos = true)
{
    return benchsupport::closetStore(
        QStringLiteral("removals-closet-%1%2.store").arg(pieces).arg(withPhotos ? "" : "-plain"), pieces,
        withPhotos ? photoNames(pieces) : QStringList());
}

// A store with a few pieces and `messages` chat messages.
QString chat(int messages)
{
    const QString file =
        benchsupport::scratch().filePath(QStringLiteral("removals-chat-%1.store").arg(messages));
    if (QFile::exists(file))
        return file;
    auto store = StoreContext::open(file);
    for (int i = 0; i < messages; ++i) {
        store->insert(std::make_shared<ChatMessage>(
            i % 2 ? QStringLiteral("assistant") : QStringLiteral("user"),
            QStringLiteral("A message of moderate length about what to wear. ").repeated(3), QStringList{},
            QStringList{}));
    }
    if (!store->save())
        std::fprintf(stderr, "could not build the bench store: %s\n", qPrintable(store->lastError()));
    return file;
}

// A custom lens with `runs` stored runs (an older build kept every run), and
// the lens's id.
QString lensWithRuns(int runs, QString *lensId)
{
    static const QUuid id = QUuid::createUuid();
    *lensId = id.toString(QUuid::WithoutBraces).toUpper();
    const QString file = benchsupport::scratch().filePath(QStringLiteral("removals-lens-%1.store").arg(runs));
    if (QFile::exists(file))
        return file;
    auto store = StoreContext::open(file);
    store->insert(std::make_shared<CustomLens>(
        CustomLens::Row{id, QStringLiteral("Sage"), QStringLiteral("Calm"),
                        QStringLiteral("Pick calm outfits."), QStringLiteral("sage"), QStringLiteral("leaf"),
                        QStringLiteral("outfit"), QDateTime::currentDateTimeUtc()}));
    for (int i = 0; i < runs; ++i)
        store->insert(std::make_shared<LensRun>(
            LensRun::Row{*lensId, QDateTime::currentDateTimeUtc(), QByteArray("{\"title\":\"Calm day\"}")}));
    if (!store->save())
        std::fprintf(stderr, "could not build the bench store: %s\n", qPrintable(store->lastError()));
    return file;
}

// A closet of `drafts` inbox drafts.
QString inbox(int drafts)
{
    const QString file =
        benchsupport::scratch().filePath(QStringLiteral("removals-inbox-%1.store").arg(drafts));
    if (QFile::exists(file))
        return file;
    auto store = StoreContext::open(file);
    for (int i = 0; i < drafts; ++i)
        store->insert(std::make_shared<Garment>(
            QStringLiteral("Draft %1").arg(i), QStringLiteral("Cotton"), QString(), GarmentCategory::Tops,
            QStringList{QStringLiteral("#6f8a4e")}, QStringList{}, QStringList{}, std::nullopt,
            QDateTime::currentDateTimeUtc().addSecs(i), QStringLiteral("review"), QString()));
    if (!store->save())
        std::fprintf(stderr, "could not build the bench store: %s\n", qPrintable(store->lastError()));
    return file;
}

// A fresh copy of a store in a folder of its own, opened as a test bed (the
// store loaded, the chat engine made), so every iteration starts alike.
struct StoreCopy
{
    std::unique_ptr<QTemporaryDir> folder; // outlives the bed
    std::unique_ptr<ChatTestBed> bed;
};

StoreCopy copyOf(const QString &original)
{
    StoreCopy copy;
    copy.folder =
        std::make_unique<QTemporaryDir>(benchsupport::scratch().filePath(QStringLiteral("copy-XXXXXX")));
    copy.bed = std::make_unique<ChatTestBed>(copy.folder->path());
    if (!QFile::copy(original, copy.bed->storePath()) || !copy.bed->reopen())
        copy.bed.reset();
    else
        copy.bed->engine();
    return copy;
}

template <typename Change>
void onCopies(benchmark::State &state, const QString &original, const Change &change)
{
    for (auto _ : state) {
        state.PauseTiming();
        StoreCopy copy = copyOf(original);
        if (!copy.bed) {
            state.SkipWithError("could not copy the store");
            break;
        }
        state.ResumeTiming();
        if (!change(*copy.bed))
            state.SkipWithError("the change failed");
        state.PauseTiming();
        copy.bed.reset();
        copy.folder.reset();
        state.ResumeTiming();
    }
}

// One piece whose id starts with a letter, removed with its photo, again and
// again in the same store.
void removeOnePiece(benchmark::State &state, int pieces)
{
    const StoreCopy copy = copyOf(closet(pieces));
    ChatTestBed *bed = copy.bed.get();
    if (!bed) {
        state.SkipWithError("could not copy the store");
        return;
    }
    QList<GarmentPtr> letters;
    for (const GarmentPtr &piece : bed->store().garments())
        if (piece->id().toString(QUuid::WithoutBraces).toUpper().at(0).isLetter())
            letters.append(piece);
    for (auto _ : state) {
        if (letters.isEmpty()) {
            state.SkipWithError("no piece left to remove");
            break;
        }
        if (!closetchanges::removePiece(bed->store(), bed->images(), letters.takeLast()))
            state.SkipWithError("the removal failed");
    }
}

// Each line at 2,000 and at 20,000 rows: the ratio shows how it grows.
void BM_RemoveOnePiece(benchmark::State &state)
{
    removeOnePiece(state, int(state.range(0)));
}
BENCHMARK(BM_RemoveOnePiece)->Arg(2'000)->Arg(20'000)->Iterations(200)->Unit(benchmark::kMicrosecond);

void clearEverythingOver(benchmark::State &state, int pieces, bool withPhotos = true)
{
    onCopies(state, closet(pieces, withPhotos),
             [](ChatTestBed &bed) { return clearEverything(bed.store(), bed.images()); });
}

void BM_ClearEverything(benchmark::State &state)
{
    clearEverythingOver(state, int(state.range(0)));
}
BENCHMARK(BM_ClearEverything)->Arg(2'000)->Arg(20'000)->Iterations(5)->Unit(benchmark::kMillisecond);

void BM_ClearEverything100k(benchmark::State &state)
{
    clearEverythingOver(state, 100'000);
}
BENCHMARK(BM_ClearEverything100k)->Iterations(3)->Unit(benchmark::kMillisecond);

// The store's own part: the same closet without photos to look for.
void BM_ClearEverything100kNoPhotos(benchmark::State &state)
{
    clearEverythingOver(state, 100'000, false);
}
BENCHMARK(BM_ClearEverything100kNoPhotos)->Iterations(3)->Unit(benchmark::kMillisecond);

void newChatOver(benchmark::State &state, int messages)
{
    onCopies(state, chat(messages), [](ChatTestBed &bed) {
        bed.engine().clear();
        return bed.store().chatMessages().isEmpty() && !bed.store().hasChanges();
    });
}

void BM_NewChat(benchmark::State &state)
{
    newChatOver(state, int(state.range(0)));
}
BENCHMARK(BM_NewChat)->Arg(2'000)->Arg(20'000)->Iterations(5)->Unit(benchmark::kMillisecond);

void deleteLensWith(benchmark::State &state, int runs)
{
    QString lensId;
    const QString file = lensWithRuns(runs, &lensId);
    onCopies(state, file, [&](ChatTestBed &bed) { return lenschanges::deleteLens(bed.store(), lensId); });
}

void BM_DeleteLensRuns(benchmark::State &state)
{
    deleteLensWith(state, int(state.range(0)));
}
BENCHMARK(BM_DeleteLensRuns)->Arg(2'000)->Arg(20'000)->Iterations(5)->Unit(benchmark::kMillisecond);

void addAllOf(benchmark::State &state, int drafts)
{
    onCopies(state, inbox(drafts), [](ChatTestBed &bed) {
        return closetchanges::moveDraftsToCloset(bed.store(), bed.store().closetLists().inboxDrafts,
                                                 QDateTime::currentDateTimeUtc());
    });
}

void BM_AddAllDrafts(benchmark::State &state)
{
    addAllOf(state, int(state.range(0)));
}
BENCHMARK(BM_AddAllDrafts)->Arg(2'000)->Arg(20'000)->Iterations(5)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    QStandardPaths::setTestModeEnabled(true);
    benchsupport::RatioReporter reporter;
    benchsupport::runBenchmarks(argc, argv, reporter);

    std::printf("\n");
    reporter.printRatio("remove one piece: 20,000-piece closet / 2,000-piece closet",
                        "BM_RemoveOnePiece/20000", "BM_RemoveOnePiece/2000", "at most 2");
    reporter.printRatio("Clear everything: 20,000 pieces / 2,000 pieces", "BM_ClearEverything/20000",
                        "BM_ClearEverything/2000", "at most 12");
    if (const double ns = reporter.time("BM_ClearEverything100k"); ns > 0)
        std::printf("%-72s %7.0f ms (goal: well under 1,000)\n", "Clear everything, 100,000 pieces",
                    ns / 1e6);
    if (const double ns = reporter.time("BM_ClearEverything100kNoPhotos"); ns > 0)
        std::printf("%-72s %7.0f ms\n", "Clear everything, 100,000 pieces without photos", ns / 1e6);
    reporter.printRatio("New chat: 20,000 messages / 2,000 messages", "BM_NewChat/20000", "BM_NewChat/2000",
                        "at most 12");
    reporter.printRatio("delete a lens: 20,000 runs / 2,000 runs", "BM_DeleteLensRuns/20000",
                        "BM_DeleteLensRuns/2000", "at most 12");
    reporter.printRatio("Add all: 20,000 drafts / 2,000 drafts", "BM_AddAllDrafts/20000",
                        "BM_AddAllDrafts/2000", "at most 12");
    return 0;
}
