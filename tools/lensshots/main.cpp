// Renders the lens pages to PNG files, in light and dark: the lens list with
// built-in and custom tiles and the model banner, a lens page with an
// occasion and chosen tag and category chips, the waiting panel with live
// thought lines from the tests' scripted local server, the piece picker
// just opened and under a search, and two runaway answers (an outfit of
// 100,000 piece numbers, a capsule of 100,000 looks) while they stream and
// once read. Runs with test-mode paths and a store and settings in a
// temporary folder, so it never reads or writes the user's own.
#include "app/apppages.h"
#include "memorysecretstore.h"
#include "model/customlens.h"
#include "model/lensrun.h"
#include "model/modelsettings.h"
#include "model/storecontext.h"
#include "scriptedmodelserver.h"
#include "shotsupport.h"
#include "ssescript.h"
#include "stylist/ondeviceengine.h"
#include "stylist/stylistservice.h"
#include "views/lens/lensintroview.h"
#include "views/lens/piecepickersheet.h"
#include "views/shared/theme.h"
#include "views/shell/contentview.h"
#include "views/shell/navigator.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QPointer>
#include <QScrollArea>
#include <QScrollBar>
#include <QSettings>
#include <QStandardPaths>
#include <QTemporaryDir>

namespace {

// Adds a ready garment with one colour and the given tags, created at 10:00 UTC on the given day
// of one fixed month. Material defaults to Cotton.
void add(StoreContext &store, const QString &name, GarmentCategory category, const QString &colour, int day,
         QStringList tags, const QString &material = QStringLiteral("Cotton"))
{
    store.insert(std::make_shared<Garment>(name, material, QString(), category, QStringList{colour},
                                           QStringList(), std::move(tags), std::nullopt,
                                           QDateTime(QDate(2026, 11, day), QTime(10, 0), Qt::UTC),
                                           QStringLiteral("ready"), QString()));
}

// Runs the event loop in slices of up to 20 ms until the condition holds or the time limit passes.
// It checks once more at the end, so a late success still counts.
bool waitFor(const std::function<bool()> &done, int ms = 5000)
{
    QElapsedTimer waited;
    waited.start();
    while (!done() && waited.elapsed() < ms)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    return done();
}

// An answer streamed in pieces of 80 bytes, as a model streams its tokens,
// with a pause halfway so that the waiting panel can be seen mid-stream.
SseScript streamedWithPause(const QByteArray &json)
{
    // The pause goes before the chunk at half the size, rounded down to a multiple of 80. For
    // 1,000 bytes: 1000 / 2 = 500, 500 / 80 = 6, 6 × 80 = 480, so chunks 0 to 400 arrive, a 2.5
    // second pause, then 480 onward. Under 160 bytes the pause comes first.
    SseScript script;
    const qsizetype halfway = json.size() / 2 / 80 * 80;
    for (qsizetype at = 0; at < json.size(); at += 80) {
        if (at == halfway)
            script.pause(2500);
        script.content(QString::fromUtf8(json.mid(at, 80)));
    }
    // The script ends with its done marker after the last chunk.
    return script.done();
}

// An outfit whose pieces list holds every number from 1 to 100,000, joined by commas with none
// leading. It is followed by one ordinary alternate.
QByteArray runawayOutfit()
{
    QByteArray numbers;
    for (int i = 1; i <= 100'000; ++i)
        numbers += (i > 1 ? "," : "") + QByteArray::number(i);
    return R"({"title":"Charcoal and cream for the office","note":"The coat and turtleneck make one )"
           R"(dark column; the linen trousers lighten it.","pieces":[)" +
           numbers +
           R"(],"alternates":[{"title":"Softer","note":"The cardigan instead of the coat.","pieces":[6,3]}]})";
}

// A capsule of 100,000 looks, numbered from 1. Look i uses pieces i % 12 + 1 and (i + 5) % 12 + 1,
// so i = 0 gives 1 and 6, and i = 11 gives 12 and 5. Every number stays from 1 to 12, matching the
// twelve pieces added in main.
QByteArray runawayCapsule()
{
    QByteArray looks;
    for (int i = 0; i < 100'000; ++i) {
        looks += (i > 0 ? "," : "") + QByteArrayLiteral(R"({"title":"Look )") + QByteArray::number(i + 1) +
                 R"(","note":"Wool over linen, again and again.","pieces":[)" +
                 QByteArray::number(i % 12 + 1) + "," + QByteArray::number((i + 5) % 12 + 1) + "]}";
    }
    return R"({"title":"A core for short trips","note":"Everything here goes with everything else.",)"
           R"("pieces":[1,2,3,5,6,7,9,11],"looks":[)" +
           looks + "]}";
}

} // namespace

int main(int argc, char *argv[])
{
    QStandardPaths::setTestModeEnabled(true);
    QApplication app(argc, argv);
    const QString out = shots::outputFolder(argc, argv, "threadwell_lensshots");
    if (out.isEmpty())
        return 2;
    Theme::setReducedMotion(true);
    QTemporaryDir work;
    // The store lives in the temporary folder; a failed open ends the run with 1.
    std::unique_ptr<StoreContext> store = StoreContext::open(QDir(work.path()).filePath("Threadwell.store"));
    if (!store)
        return 1;
    using C = GarmentCategory;
    // Twelve pieces are added on days 20 down to 9, so their dates run from the first added to the
    // last.
    add(*store, QStringLiteral("Olive wool crewneck"), C::Tops, QStringLiteral("#6f8a4e"), 20,
        {"work", "cozy", "winter"}, QStringLiteral("Wool"));
    add(*store, QStringLiteral("Wide-leg denim"), C::Bottoms, QStringLiteral("#3f5c78"), 19,
        {"weekend", "everyday"}, QStringLiteral("Denim"));
    add(*store, QStringLiteral("Cream linen trousers"), C::Bottoms, QStringLiteral("#e8dbbf"), 18,
        {"work", "summer", "linen-blend"}, QStringLiteral("Linen"));
    add(*store, QStringLiteral("Peach slip dress"), C::Dresses, QStringLiteral("#e8a88b"), 17,
        {"evening", "summer"}, QStringLiteral("Silk"));
    add(*store, QStringLiteral("Charcoal wool coat"), C::Outer, QStringLiteral("#2a2620"), 16,
        {"work", "winter"}, QStringLiteral("Wool"));
    add(*store, QStringLiteral("Honey cardigan"), C::Tops, QStringLiteral("#e8b658"), 15, {"cozy"},
        QStringLiteral("Knit"));
    add(*store, QStringLiteral("Sage chinos"), C::Bottoms, QStringLiteral("#aec088"), 14,
        {"work", "everyday"});
    add(*store, QStringLiteral("Herb rain jacket"), C::Outer, QStringLiteral("#4f6340"), 13,
        {"rain", "travel"}, QStringLiteral("Synthetic"));
    add(*store, QStringLiteral("Butter linen tee"), C::Tops, QStringLiteral("#f4d98a"), 12,
        {"summer", "weekend"}, QStringLiteral("Linen"));
    add(*store, QStringLiteral("Ink turtleneck"), C::Tops, QStringLiteral("#2a2620"), 11, {"work", "evening"},
        QStringLiteral("Wool"));
    add(*store, QStringLiteral("Clay midi skirt"), C::Bottoms, QStringLiteral("#e8a88b"), 10,
        {"office", "gallery"});
    add(*store, QStringLiteral("Denim shirt dress"), C::Dresses, QStringLiteral("#6a8bab"), 9, {"weekend"},
        QStringLiteral("Denim"));
    // Two custom lenses, one giving an outfit and one a capsule, fill the user's own part of the
    // list.
    store->insert(std::make_shared<CustomLens>(QStringLiteral("Rainy commute"),
                                               QStringLiteral("Dry and put-together on the way in"),
                                               QStringLiteral("Pick layers for a wet walk to the office."),
                                               Tone::Denim, QStringLiteral("cloud.sun"), ResultKind::Outfit));
    store->insert(
        std::make_shared<CustomLens>(QStringLiteral("Pack light"), QStringLiteral("Five days, one bag"),
                                     QStringLiteral("A small capsule for a short trip."), Tone::Honey,
                                     QStringLiteral("briefcase"), ResultKind::Capsule));
    // One past run is stored: an Edit result with only a title, saved as JSON bytes under the
    // built-in id given.
    LensResult result;
    result.kind = ResultKind::Edit;
    result.title = QStringLiteral("Three to let go");
    store->insert(std::make_shared<LensRun>(
        QStringLiteral("minimalist"), QDateTime(QDate(2026, 12, 6), QTime(17, 5)), result.toJsonBytes()));
    if (!store->save())
        return 1;

    ModelSettings settings(
        std::make_unique<QSettings>(QDir(work.path()).filePath("Threadwell.conf"), QSettings::IniFormat),
        std::make_shared<MemorySecretStore>());
    // The server starts with nothing queued. Each pass of the loop below queues its own replies
    // just before the run that takes them.
    ScriptedModelServer server;
    server.setModels({QStringLiteral("qwen")});
    server.setCapabilities({QStringLiteral("completion")});

    // The whole sequence runs once per appearance, with new views and a new stylist on each pass.
    for (const auto &[appearance, suffix] : {std::pair{AppAppearance::Light, QStringLiteral("light")},
                                             std::pair{AppAppearance::Dark, QStringLiteral("dark")}}) {
        Theme::setAppearance(appearance);
        // The list while no model is set up: its banner shows.
        settings.setBackend(StylistBackend::Local);
        settings.setBaseURL(QString());
        settings.setModel(QString());
        {
            // This stylist and window live only inside the block, so they are gone before the
            // ready stylist below is made over the same settings.
            StylistService stylist(settings, OnDeviceEngine::systemDefault());
            ContentView content(AppPages::instance(), store.get(), nullptr, &stylist);
            content.resize(1280, 860);
            content.setSection(AppSection::Lenses);
            content.show();
            if (!shots::shoot(*content.window(),
                              QDir(out).filePath(QStringLiteral("lens-list-%1.png").arg(suffix)), 400))
                return 1;
            // Scrolled to the user's own lenses and the create tile.
            if (auto *scroll = content.findChild<QScrollArea *>(QStringLiteral("lensesScroll")))
                scroll->verticalScrollBar()->setValue(scroll->verticalScrollBar()->maximum());
            if (!shots::shoot(*content.window(),
                              QDir(out).filePath(QStringLiteral("lens-list-custom-%1.png").arg(suffix)), 200))
                return 1;
        }

        // The settings now point at the scripted server; a new stylist is made over them and must
        // turn ready within five seconds.
        settings.setBaseURL(server.baseURL());
        settings.setModel(QStringLiteral("qwen"));
        StylistService stylist(settings, OnDeviceEngine::systemDefault());
        if (!waitFor([&] { return stylist.state().isReady(); }))
            return 1;
        ContentView content(AppPages::instance(), store.get(), nullptr, &stylist);
        content.resize(1280, 860);
        content.setSection(AppSection::Lenses);
        content.show();
        // Opens the intro of built-in lens 3. The page must be a LensIntroView, or the run stops
        // with 1.
        content.navigator()->push(Route::lensIntro(Lens::builtIns().at(3), false));
        auto *page = qobject_cast<LensIntroView *>(content.currentPage());
        if (!page)
            return 1;
        page->toggleTag(QStringLiteral("work"));
        page->toggleCategory(GarmentCategory::Tops);
        if (auto *occasion = page->findChild<QLineEdit *>(QStringLiteral("occasionField")))
            occasion->setText(QStringLiteral("A day of meetings, then dinner out"));
        if (!shots::shoot(*content.window(),
                          QDir(out).filePath(QStringLiteral("lens-page-%1.png").arg(suffix)), 400))
            return 1;

        // The picker just opened, the keyboard in its search; then searched
        // for linen.
        page->resetScope();
        content.activateWindow();
        page->choosePieces();
        // If no picker sheet appears, its two shots are skipped.
        if (auto *sheet = qobject_cast<PiecePickerSheet *>(content.sheet())) {
            if (!shots::shoot(*content.window(),
                              QDir(out).filePath(QStringLiteral("picker-opened-%1.png").arg(suffix)), 400))
                return 1;
            sheet->setSearch(QStringLiteral("lin"));
            // After the search, the first shown piece is ticked, so the shot shows a selection
            // under the filter.
            sheet->toggle(sheet->shownPieces().first()->id());
            shots::settle(400);
            // The sheet is drawn in the window, over the dimmed page.
            if (!shots::shoot(*content.window(),
                              QDir(out).filePath(QStringLiteral("picker-%1.png").arg(suffix))))
                return 1;
            sheet->close();
            shots::settle(100);
        }

        // The waiting panel while the model thinks aloud, slowly.
        server.queueStream(
            SseScript()
                .reasoning(QStringLiteral("The occasion is a long day of meetings and then a dinner. "))
                .pause(150)
                .reasoning(QStringLiteral("The charcoal coat and the ink turtleneck read as one "
                                          "column; the cream linen trousers lighten it. "))
                .pause(150)
                .reasoning(QStringLiteral("For dinner the clay skirt could swap in for the trousers."))
                .pause(20000)
                .done());
        // The run takes the stream queued just above. Its 20-second final pause keeps the panel
        // waiting while the shot is taken.
        page->startRun();
        // More than 150 characters of thought means more than the first reasoning piece has
        // arrived. The result is not checked, and the shot is taken either way.
        waitFor([&] { return stylist.liveThought().size() > 150; });
        if (!shots::shoot(*content.window(),
                          QDir(out).filePath(QStringLiteral("lens-waiting-%1.png").arg(suffix)), 600))
            return 1;
        // Cancelling ends the run before its long pause runs out.
        page->cancelRun();
        shots::settle(100);

        // Run disabled: The Planner without an occasion says why beside Run.
        page->resetScope();
        if (auto *occasion = page->findChild<QLineEdit *>(QStringLiteral("occasionField")))
            occasion->clear();
        if (!shots::shoot(*content.window(),
                          QDir(out).filePath(QStringLiteral("lens-disabled-%1.png").arg(suffix)), 300))
            return 1;

        // A failed run: the server's words right above Run.
        content.navigator()->setPath({});
        content.navigator()->push(Route::lensIntro(Lens::builtIns().at(2), false));
        auto *curator = qobject_cast<LensIntroView *>(content.currentPage());
        if (!curator)
            return 1;
        // A 503 error reply is queued as a chat answer. The run ends once the page stops running,
        // and its failure text is then shot.
        server.queueChat(ScriptedModelServer::errorReply(
            503, QStringLiteral("Model qwen is still loading on this server (42 of 64 layers on the GPU). "
                                "Try again in a minute.")));
        curator->startRun();
        if (!waitFor([&] { return !curator->isRunning(); }))
            return 1;
        if (!shots::shoot(*content.window(),
                          QDir(out).filePath(QStringLiteral("lens-failed-%1.png").arg(suffix)), 300))
            return 1;

        // Runaway answers: the waiting panel while one streams, and the
        // result it gives.
        const std::pair<int, QByteArray> runaways[] = {{0, runawayOutfit()}, {2, runawayCapsule()}};
        const QString names[] = {QStringLiteral("outfit-100000-pieces"),
                                 QStringLiteral("capsule-100000-looks")};
        for (int r = 0; r < 2; ++r) {
            // The answer is queued before the page is opened and run, so the run's request takes
            // it.
            server.queueStream(streamedWithPause(runaways[r].second));
            content.navigator()->setPath({});
            content.navigator()->push(Route::lensIntro(Lens::builtIns().at(runaways[r].first), false));
            // A QPointer is used because the lens page may be destroyed when the result replaces
            // it. Its data() then reads null, which still differs from the current page.
            QPointer<LensIntroView> running = qobject_cast<LensIntroView *>(content.currentPage());
            if (!running)
                return 1;
            running->startRun();
            // Up to 30 seconds for 40 characters of live thought. The stream's halfway pause holds
            // the panel on screen for the waiting shot.
            waitFor([&] { return stylist.liveThought().size() > 40; }, 30'000);
            if (!shots::shoot(
                    *content.window(),
                    QDir(out).filePath(QStringLiteral("runaway-%1-waiting-%2.png").arg(names[r], suffix)),
                    600))
                return 1;
            // Read: the result page takes the lens page's place.
            if (!waitFor([&] { return content.currentPage() != running.data(); }, 60'000))
                return 1;
            if (!shots::shoot(
                    *content.window(),
                    QDir(out).filePath(QStringLiteral("runaway-%1-result-%2.png").arg(names[r], suffix)),
                    600))
                return 1;
        }

        // A name of 72 characters: the header cuts it, the frame stays.
        auto longName = std::make_shared<CustomLens>(
            QStringLiteral("Warm wool and waxed cotton for windswept Wednesdays, walks, museum trips"),
            QStringLiteral("Dry, warm and put-together from the first meeting to the last"),
            QStringLiteral("Pick layers for a long wet day."), Tone::Peach, QStringLiteral("cloud.sun"),
            ResultKind::Outfit);
        content.navigator()->setPath({});
        content.navigator()->push(Route::lensIntro(longName->lens(), false));
        if (!shots::shoot(*content.window(),
                          QDir(out).filePath(QStringLiteral("lens-long-name-%1.png").arg(suffix)), 300))
            return 1;
    }
    // Reached only when every shot in both appearances was saved.
    return 0;
}
