// Renders the closet page to PNG files (the roomy grid with its palette strip
// and the photo inbox banner, and the dense grid) and the welcome page with
// pieces, in light and dark. Runs
// with test-mode paths and a store in a temporary folder, so it never reads
// the user's settings, store or photos.
#include "app/apppages.h"
#include "model/imagestore.h"
#include "model/storecontext.h"
#include "shotsupport.h"
#include "stylist/stylistservice.h"
#include "views/closet/closetview.h"
#include "views/shared/theme.h"
#include "views/shell/contentview.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QImage>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <cstdio>

namespace {

// A flat-laid piece of one colour on a light cloth, as a stored photo.
QString photo(const ImageStore &images, QColor colour, bool trousers)
{
    // Draws the flat lay, encodes it as PNG bytes and hands them to the image store; the returned
    // name is what a piece keeps as its photo and what main later passes to remove.
    return images.saveData(shots::pngData(shots::flatLay(colour, trousers)));
}

// Inserts one piece with fixed defaults: no brand, cotton, no photo and status "ready". The day
// argument is the day of the month in its creation time at 10:00 UTC, so each piece gets its own
// timestamp. The drafts below pass "processing" and "review" instead of "ready".
void add(StoreContext &store, const QString &name, GarmentCategory category, const QString &colour, int day,
         const QString &brand = {}, const QString &material = QStringLiteral("Cotton"),
         std::optional<QString> photoName = std::nullopt, const QString &status = QStringLiteral("ready"))
{
    // Held only in memory until save is called further down.
    store.insert(std::make_shared<Garment>(
        name, material, brand, category, QStringList{colour}, QStringList(), QStringList(), std::nullopt,
        QDateTime(QDate(2026, 11, day), QTime(10, 0), Qt::UTC), status, QString(), photoName));
}

} // namespace

int main(int argc, char *argv[])
{
    // Set before the application and any image store exist, so every standard path they look up
    // points at test locations instead of the user's.
    QStandardPaths::setTestModeEnabled(true);
    QApplication app(argc, argv);
    const QString out = shots::outputFolder(argc, argv, "threadwell_pageshots");
    // A run with no output folder ends with 2, kept apart from the 1 that every later failure
    // returns.
    if (out.isEmpty())
        return 2;
    Theme::setReducedMotion(true);
    // Declared before the store, so the store is destroyed first while its file's folder still
    // exists; the folder goes when main returns.
    QTemporaryDir work;
    std::unique_ptr<StoreContext> store = StoreContext::open(QDir(work.path()).filePath("Threadwell.store"));
    if (!store)
        return 1;
    // The page reads photos from the default photo store (test-mode paths).
    const ImageStore images;
    // Names of every photo stored below. These land in the default image store rather than the
    // temporary folder, so they are removed at the end.
    QStringList photos;

    using C = GarmentCategory;
    photos << photo(images, QColor(0x6f, 0x8a, 0x4e), false);
    add(*store, QStringLiteral("Olive wool crewneck"), C::Tops, QStringLiteral("#6f8a4e"), 20,
        QStringLiteral("Larkfield"), QStringLiteral("Wool"), photos.last());
    // Passes true for trousers, used here for the denim.
    photos << photo(images, QColor(0x3f, 0x5c, 0x78), true);
    add(*store, QStringLiteral("Wide-leg denim"), C::Bottoms, QStringLiteral("#3f5c78"), 19,
        QStringLiteral("Arket"), QStringLiteral("Denim"), photos.last());
    add(*store, QStringLiteral("Cream linen trousers"), C::Bottoms, QStringLiteral("#e8dbbf"), 18, {},
        QStringLiteral("Linen"));
    add(*store, QStringLiteral("Peach slip dress"), C::Dresses, QStringLiteral("#e8a88b"), 17, {},
        QStringLiteral("Silk"));
    add(*store, QStringLiteral("Charcoal wool coat with a long name that wraps"), C::Outer,
        QStringLiteral("#2a2620"), 16, QStringLiteral("Norrow"), QStringLiteral("Wool"));
    photos << photo(images, QColor(0xe8, 0xb6, 0x58), false);
    add(*store, QStringLiteral("Honey cardigan"), C::Tops, QStringLiteral("#e8b658"), 15, {},
        QStringLiteral("Knit"), photos.last());
    add(*store, QStringLiteral("Sage chinos"), C::Bottoms, QStringLiteral("#aec088"), 14);
    add(*store, QStringLiteral("Herb rain jacket"), C::Outer, QStringLiteral("#4f6340"), 13,
        QStringLiteral("Field & Co"), QStringLiteral("Synthetic"));
    add(*store, QStringLiteral("Butter tee"), C::Tops, QStringLiteral("#f4d98a"), 12);
    add(*store, QStringLiteral("Ink turtleneck"), C::Tops, QStringLiteral("#2a2620"), 11, {},
        QStringLiteral("Wool"));
    add(*store, QStringLiteral("Clay midi skirt"), C::Bottoms, QStringLiteral("#e8a88b"), 10);
    add(*store, QStringLiteral("Denim shirt dress"), C::Dresses, QStringLiteral("#6a8bab"), 9, {},
        QStringLiteral("Denim"));
    // Two drafts in the photo inbox: one being read, one ready to check.
    add(*store, QStringLiteral("New piece"), C::Tops, QStringLiteral("#6f8a4e"), 21, {},
        QStringLiteral("Cotton"), std::nullopt, QStringLiteral("processing"));
    photos << photo(images, QColor(0xe8, 0xa8, 0x8b), false);
    add(*store, QStringLiteral("Peach jumper"), C::Tops, QStringLiteral("#e8a88b"), 22, {},
        QStringLiteral("Knit"), photos.last(), QStringLiteral("review"));
    // Writes every inserted piece; the page is built from the store only after this succeeds.
    if (!store->save())
        return 1;

    for (const auto &[appearance, suffix] : {std::pair{AppAppearance::Light, QStringLiteral("light")},
                                             std::pair{AppAppearance::Dark, QStringLiteral("dark")}}) {
        Theme::setAppearance(appearance);
        // Built afresh inside the loop, after the appearance is set, and destroyed at the end of
        // each pass.
        ContentView content(AppPages::instance(), store.get(), nullptr, &StylistService::shared());
        content.resize(1280, 800);
        content.show();
        if (!shots::shoot(*content.window(),
                          QDir(out).filePath(QStringLiteral("closet-roomy-%1.png").arg(suffix)), 500))
            return 1;
        // If the button is not found, nothing is clicked and the dense file shows the roomy grid.
        if (auto *dense = content.findChild<QAbstractButton *>(QStringLiteral("densityDense")))
            dense->click();
        if (!shots::shoot(*content.window(),
                          QDir(out).filePath(QStringLiteral("closet-dense-%1.png").arg(suffix)), 500))
            return 1;
        content.showWelcome();
        if (!shots::shoot(*content.window(), QDir(out).filePath(QStringLiteral("welcome-%1.png").arg(suffix)),
                          500))
            return 1;
    }
    // Removes the stored photos from the default image store by the names collected above.
    for (const QString &name : std::as_const(photos))
        images.remove(name);
    return 0;
}
