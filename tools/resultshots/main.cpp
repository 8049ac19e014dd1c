// Renders the lens result page for an outfit, an edit, a capsule and the
// palette, and the compact outfit surface inside a chat-card-sized frame,
// in light and dark. Runs with test-mode paths and a store in a temporary
// folder, so it never reads the user's settings, store or photos.
#include "app/apppages.h"
#include "model/imagestore.h"
#include "model/lens.h"
#include "model/lensrun.h"
#include "model/storecontext.h"
#include "shotsupport.h"
#include "stylist/palettecount.h"
#include "stylist/stylistservice.h"
#include "views/results/resultsurface.h"
#include "views/shared/theme.h"
#include "views/shell/contentview.h"
#include "views/shell/navigator.h"

#include <QApplication>
#include <QDir>
#include <QImage>
#include <QKeyEvent>
#include <QPainter>
#include <QScrollArea>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QVBoxLayout>

namespace {

// A flat-laid piece of one colour on a light cloth, as a stored photo.
QString photo(const ImageStore &images, QColor colour, bool trousers)
{
    // Draws the flat lay, stores it as PNG bytes through the image store and returns the name kept
    // both on the piece and in the cleanup list.
    return images.saveData(shots::pngData(shots::flatLay(colour, trousers)));
}

// Inserts a ready piece with no brand and returns it, so its id can be placed in the hand-built
// results below. The day argument is the day of the month of its creation time at 10:00 UTC.
GarmentPtr add(StoreContext &store, const QString &name, GarmentCategory category, const QString &colour,
               int day, const QString &material = QStringLiteral("Cotton"),
               std::optional<QString> photoName = std::nullopt)
{
    auto piece = std::make_shared<Garment>(name, material, QString(), category, QStringList{colour},
                                           QStringList(), QStringList(), std::nullopt,
                                           QDateTime(QDate(2026, 11, day), QTime(10, 0), Qt::UTC),
                                           QStringLiteral("ready"), QString(), photoName);
    store.insert(piece);
    return piece;
}

// Builds one alternate or capsule look. Leaving the note out gives no note, while passing an empty
// string gives a note that is present but empty.
LookRef look(const QString &title, const QList<QUuid> &pieces, std::optional<QString> note = std::nullopt)
{
    LookRef l;
    l.title = title;
    l.note = note;
    l.pieces = pieces;
    return l;
}

// The chat card's frame around the compact surface: a raised card at most
// 600 points wide on the page background.
class CardFrame : public QWidget
{
public:
    // The outer margins of 24 on each side are why main sizes the frame to 600 + 48 wide, leaving
    // 600 for the card. The trailing stretch keeps the card at the top at its own height, and the
    // inner margins of 18 pad the surface inside it.
    CardFrame()
    {
        auto *outer = new QVBoxLayout(this);
        outer->setContentsMargins(24, 24, 24, 24);
        m_card = new QWidget(this);
        outer->addWidget(m_card);
        outer->addStretch(1);
        m_inner = new QVBoxLayout(m_card);
        m_inner->setContentsMargins(18, 18, 18, 18);
    }
    // The inner layout reparents the surface to the card, which then owns it.
    void setSurface(QWidget *surface) { m_inner->addWidget(surface); }

protected:
    // Fills the whole frame with the page background, then paints the raised card shape at the
    // card widget's geometry, so the shape shows around the surface.
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        p.fillRect(rect(), Theme::background().color());
        p.setRenderHint(QPainter::Antialiasing);
        Theme::paintRaisedSurface(p, QRectF(m_card->geometry()), Theme::surface(), Theme::Radius::card);
    }

private:
    QWidget *m_card;
    QVBoxLayout *m_inner;
};

} // namespace

int main(int argc, char *argv[])
{
    // Set before the application and image store exist, so their standard paths point at test
    // locations.
    QStandardPaths::setTestModeEnabled(true);
    QApplication app(argc, argv);
    const QString out = shots::outputFolder(argc, argv, "threadwell_resultshots");
    if (out.isEmpty())
        return 2;
    Theme::setReducedMotion(true);
    // Declared before the store, so the store is destroyed first while its folder still exists.
    QTemporaryDir work;
    std::unique_ptr<StoreContext> store = StoreContext::open(QDir(work.path()).filePath("Threadwell.store"));
    if (!store)
        return 1;
    const ImageStore images;
    QStringList photos;

    using C = GarmentCategory;
    photos << photo(images, QColor(0x6f, 0x8a, 0x4e), false);
    const GarmentPtr crew = add(*store, QStringLiteral("Olive wool crewneck"), C::Tops,
                                QStringLiteral("#6f8a4e"), 20, QStringLiteral("Wool"), photos.last());
    photos << photo(images, QColor(0x3f, 0x5c, 0x78), true);
    const GarmentPtr denim = add(*store, QStringLiteral("Wide-leg denim"), C::Bottoms,
                                 QStringLiteral("#3f5c78"), 19, QStringLiteral("Denim"), photos.last());
    const GarmentPtr linen = add(*store, QStringLiteral("Cream linen trousers"), C::Bottoms,
                                 QStringLiteral("#e8dbbf"), 18, QStringLiteral("Linen"));
    const GarmentPtr slip = add(*store, QStringLiteral("Peach slip dress"), C::Dresses,
                                QStringLiteral("#e8a88b"), 17, QStringLiteral("Silk"));
    const GarmentPtr coat = add(*store, QStringLiteral("Charcoal wool coat with a long name that wraps"),
                                C::Outer, QStringLiteral("#2a2620"), 16, QStringLiteral("Wool"));
    photos << photo(images, QColor(0xe8, 0xb6, 0x58), false);
    const GarmentPtr cardigan = add(*store, QStringLiteral("Honey cardigan"), C::Tops,
                                    QStringLiteral("#e8b658"), 15, QStringLiteral("Knit"), photos.last());
    const GarmentPtr chinos =
        add(*store, QStringLiteral("Sage chinos"), C::Bottoms, QStringLiteral("#aec088"), 14);
    const GarmentPtr jacket = add(*store, QStringLiteral("Herb rain jacket"), C::Outer,
                                  QStringLiteral("#4f6340"), 13, QStringLiteral("Synthetic"));
    const GarmentPtr tee = add(*store, QStringLiteral("Butter tee"), C::Tops, QStringLiteral("#f4d98a"), 12);
    const GarmentPtr turtle = add(*store, QStringLiteral("Ink turtleneck"), C::Tops,
                                  QStringLiteral("#2a2620"), 11, QStringLiteral("Wool"));
    const GarmentPtr skirt =
        add(*store, QStringLiteral("Clay midi skirt"), C::Bottoms, QStringLiteral("#e8a88b"), 10);
    const GarmentPtr shirtDress = add(*store, QStringLiteral("Denim shirt dress"), C::Dresses,
                                      QStringLiteral("#6a8bab"), 9, QStringLiteral("Denim"));
    if (!store->save())
        return 1;

    // Indexed by position below: 0 for the outfit and the runaway run, 1 for the edit, 2 for the
    // capsule and 4 for the palette.
    const QList<Lens> &lenses = Lens::builtIns();
    LensResult outfit;
    outfit.kind = ResultKind::Outfit;
    outfit.title = QStringLiteral("Warm olive over cool denim");
    outfit.note =
        QStringLiteral("The olive crewneck and the honey cardigan sit side by side on the colour wheel, "
                       "and the wide-leg denim cools them down. Cream keeps it light.");
    outfit.occasion = QStringLiteral("Saturday market");
    // Four pieces in the main look, plus two alternates: one with a note and one without.
    outfit.pieces = {crew->id(), denim->id(), cardigan->id(), linen->id()};
    outfit.alternates = {look(QStringLiteral("Tonal ink"), {turtle->id(), coat->id(), denim->id()},
                              QStringLiteral("One dark family, head to toe.")),
                         look(QStringLiteral("Peach and clay"), {slip->id(), skirt->id()})};
    // Matches the twelve pieces added above.
    outfit.scope = QStringLiteral("All 12 pieces");

    LensResult edit;
    edit.kind = ResultKind::Edit;
    edit.title = QStringLiteral("Three to let go");
    edit.note = QStringLiteral("Two near-twins and one piece that never found a partner.");
    // Four items, each an id, a reason and a flag, with one item for each flag used here. The
    // shirt dress's long reason gives the page a reason that wraps.
    edit.items = {
        {turtle->id(), QStringLiteral("Nearly the same as the charcoal coat's colour, and worn less."),
         EditFlag::Duplicate},
        {tee->id(), QStringLiteral("Butter sits outside your sage and denim."), EditFlag::Offpalette},
        {jacket->id(), QStringLiteral("Not worn since spring."), EditFlag::Dormant},
        {shirtDress->id(),
         QStringLiteral("Hard to layer: most of your tops fight its collar, and it wants its own shoes "
                        "and a belt you do not own."),
         EditFlag::Orphan}};

    LensResult capsule;
    capsule.kind = ResultKind::Capsule;
    capsule.title = QStringLiteral("A cool-weather eight");
    capsule.note = QStringLiteral("Neutral grounds, two layers and a pop of honey.");
    // The eighth id is freshly made and matches no stored piece, so the capsule is shown with one
    // id the closet cannot resolve.
    capsule.pieces = {crew->id(),     denim->id(),  linen->id(),  coat->id(),
                      cardigan->id(), chinos->id(), turtle->id(), QUuid::createUuid()};
    // Weekend passes an empty note and Office none, so both shapes of a missing note are drawn.
    capsule.looks = {look(QStringLiteral("Office"), {turtle->id(), linen->id(), coat->id()}),
                     look(QStringLiteral("Weekend"), {crew->id(), denim->id()}, QString()),
                     look(QStringLiteral("Dinner"), {cardigan->id(), chinos->id()},
                          QStringLiteral("Honey lifts the sage."))};

    // Unlike the others, the palette is counted from the stored closet pieces rather than written
    // by hand.
    const LensResult palette = palettecount::result(store->closetLists().closetPieces);

    // A run an older version stored with a runaway answer: a megabyte of
    // title without a space, and a long note.
    LensResult runaway = outfit;
    // 1 << 20 is 1,048,576 characters. The note's sentence is 32 characters, so 200 repeats make
    // 6,400.
    runaway.title = QString(1 << 20, QLatin1Char('w'));
    runaway.note = QStringLiteral("One more sentence that goes on. ").repeated(200);
    // Stored as a run of lens 0 with the result as JSON bytes, so the loop below reads it back
    // through the same path as a saved run.
    store->insert(
        std::make_shared<LensRun>(lenses.at(0).id, QDateTime::currentDateTimeUtc(), runaway.toJsonBytes()));
    if (!store->save())
        return 1;

    for (const auto &[appearance, suffix] : {std::pair{AppAppearance::Light, QStringLiteral("light")},
                                             std::pair{AppAppearance::Dark, QStringLiteral("dark")}}) {
        Theme::setAppearance(appearance);
        ContentView content(AppPages::instance(), store.get(), nullptr, &StylistService::shared());
        content.resize(1280, 800);
        content.show();
        // Lens and result pairs, held by reference; the file names sit in the parallel array below
        // at the same index.
        const std::pair<const Lens &, const LensResult &> pages[] = {
            {lenses.at(0), outfit}, {lenses.at(1), edit}, {lenses.at(2), capsule}, {lenses.at(4), palette}};
        const QString names[] = {QStringLiteral("outfit"), QStringLiteral("edit"), QStringLiteral("capsule"),
                                 QStringLiteral("palette")};
        for (int i = 0; i < 4; ++i) {
            // Replaces the whole path with one result route, so each page takes the place of the
            // one before.
            content.navigator()->setPath({Route::result(pages[i].first, pages[i].second)});
            if (!shots::shoot(*content.window(),
                              QDir(out).filePath(QStringLiteral("result-%1-%2.png").arg(names[i], suffix)),
                              500))
                return 1;
            // The whole page, below the fold too.
            if (auto *scroll = content.findChild<QScrollArea *>(QStringLiteral("resultScroll"))) {
                // Grabs the scroll area's content widget, which has the page's full height, not
                // just the visible viewport.
                if (!shots::shoot(
                        *scroll->widget(),
                        QDir(out).filePath(QStringLiteral("result-%1-full-%2.png").arg(names[i], suffix)),
                        300))
                    return 1;
            }
        }

        // The runaway run, opened from the store as the lens page opens it.
        for (const LensRunPtr &run : store->lensRuns()) {
            // The store holds only the runaway run added above, so this writes one file per
            // appearance. A run whose stored JSON does not read back ends the tool with 1.
            const std::optional<LensResult> stored = run->result();
            if (!stored)
                return 1;
            content.navigator()->setPath({Route::result(lenses.at(0), *stored)});
            if (!shots::shoot(*content.window(),
                              QDir(out).filePath(QStringLiteral("result-runaway-title-%1.png").arg(suffix)),
                              500))
                return 1;
        }

        // The keyboard on the outfit's second piece.
        content.navigator()->setPath({Route::result(lenses.at(0), outfit)});
        shots::settle(200);
        if (auto *flow = content.findChild<QWidget *>(QStringLiteral("outfitPieces"))) {
            content.activateWindow();
            // Waits up to 20 × 50 ms, one second in all, for the window to become active so focus
            // can show. The shot goes ahead even if it never does.
            for (int i = 0; i < 20 && !content.isActiveWindow(); ++i)
                shots::settle(50);
            // Tab focus, as if reached from the keyboard, then one Right key press sent straight
            // to the flow.
            flow->setFocus(Qt::TabFocusReason);
            QKeyEvent right(QEvent::KeyPress, Qt::Key_Right, Qt::NoModifier);
            QCoreApplication::sendEvent(flow, &right);
            if (!shots::shoot(*content.window(),
                              QDir(out).filePath(QStringLiteral("result-outfit-keyboard-%1.png").arg(suffix)),
                              300))
                return 1;
        }

        // Built after the appearance is set, and destroyed at the end of each pass together with
        // the surface it now owns.
        CardFrame frame;
        frame.setSurface(
            new ResultSurface(outfit, store->closetLists().closetPieces, lenses.at(0).tone, true));
        // 600 for the card plus the 24-point outer margin on each side. The card's height is its
        // content's, and the rest is page background.
        frame.resize(600 + 48, 560);
        frame.show();
        if (!shots::shoot(
                frame, QDir(out).filePath(QStringLiteral("result-compact-outfit-%1.png").arg(suffix)), 500))
            return 1;
    }
    // Removes the stored photos from the default image store by the names collected above.
    for (const QString &name : std::as_const(photos))
        images.remove(name);
    return 0;
}
