// Renders a piece's page (one with a photo, one with its glyph), its remove
// question over the dimmed page, the tags page with one and two tags picked,
// the photo inbox over the closet and the add form with its material menu
// open to PNG files, in light and dark, from a closet made up here. The open
// menu is a window of its own, so that picture is taken from the screen:
// run it under a real X server (Xvfb). Runs with test-mode paths and a store in a temporary folder, so
// it never reads the user's settings, store or photos.
#include "app/apppages.h"
#include "model/imagestore.h"
#include "model/storecontext.h"
#include "shotsupport.h"
#include "stylist/stylistservice.h"
#include "views/closet/addedititemview.h"
#include "views/closet/itemdetailview.h"
#include "views/closet/tagsview.h"
#include "views/shared/photothumbnails.h"
#include "views/shared/theme.h"
#include "views/shared/themedpicker.h"
#include "views/shell/contentview.h"
#include "views/shell/navigator.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QImage>
#include <QLineEdit>
#include <QPainter>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <cstdio>

namespace {
GarmentPtr add(StoreContext &store, const QString &name, GarmentCategory category, QStringList colours,
               QStringList tags, QStringList seasons, int day, QString brand = {},
               QString material = QStringLiteral("Cotton"), std::optional<double> cost = std::nullopt,
               QString notes = {}, std::optional<QString> photo = std::nullopt)
{
    auto piece = std::make_shared<Garment>(name, material, brand, category, colours, seasons, tags, cost,
                                           QDateTime(QDate(2026, 11, day), QTime(10, 0), Qt::UTC),
                                           QStringLiteral("ready"), notes, photo);
    store.insert(piece);
    return piece;
}

// The window as the screen shows it, menus and popups included.
bool shootScreen(QWidget &window, const QString &path)
{
    shots::settle(400);
    const QRect area(window.mapToGlobal(QPoint(0, 0)), window.size());
    const QPixmap shot = window.screen()->grabWindow(0, area.x(), area.y(), area.width(), area.height());
    return !shot.isNull() && shots::save(shot.toImage(), path);
}

} // namespace

int main(int argc, char *argv[])
{
    QStandardPaths::setTestModeEnabled(true);
    QApplication app(argc, argv);
    const QString out = shots::outputFolder(argc, argv, "threadwell_closetshots");
    if (out.isEmpty())
        return 2;
    Theme::setReducedMotion(true);
    QTemporaryDir work;
    std::unique_ptr<StoreContext> store = StoreContext::open(QDir(work.path()).filePath("Threadwell.store"));
    if (!store)
        return 1;
    // The page reads photos from the default photo store (test-mode paths).
    const ImageStore images;
    const QString photo = images.saveFile(shots::jumperPhoto(work.path()));

    using C = GarmentCategory;
    const GarmentPtr jumper =
        add(*store, QStringLiteral("Olive wool crewneck"), C::Tops, {"#6f8a4e", "#e8dbbf"},
            {"everyday", "cozy", "office"}, {"autumn", "winter"}, 12, QStringLiteral("Larkfield"),
            QStringLiteral("Wool"), 120.0,
            QStringLiteral("Hand wash cold, dry flat.\nThe sleeves run a little long."), photo);
    add(*store, QStringLiteral("Wide-leg denim"), C::Bottoms, {"#3f5c78"}, {"everyday", "office"}, {"autumn"},
        10, QStringLiteral("Arket"), QStringLiteral("Denim"), 89.0);
    add(*store, QStringLiteral("Cream linen trousers"), C::Bottoms, {"#e8dbbf"}, {"office"}, {"summer"}, 9,
        {}, QStringLiteral("Linen"));
    add(*store, QStringLiteral("Peach slip dress"), C::Dresses, {"#e8a88b"}, {"summer"}, {"summer"}, 8, {},
        QStringLiteral("Silk"));
    add(*store, QStringLiteral("Charcoal wool coat"), C::Outer, {"#2a2620"}, {"cozy", "office"}, {"winter"},
        7, QStringLiteral("Norrow"), QStringLiteral("Wool"), 240.0);
    const GarmentPtr cardigan =
        add(*store, QStringLiteral("Honey cardigan"), C::Tops, {"#e8b658"}, {"cozy"}, {}, 6);
    add(*store, QStringLiteral("Sage chinos"), C::Bottoms, {"#aec088"}, {"everyday", "Cozy"}, {"spring"}, 5);
    if (!store->save())
        return 1;

    for (const auto &[appearance, suffix] : {std::pair{AppAppearance::Light, QStringLiteral("light")},
                                             std::pair{AppAppearance::Dark, QStringLiteral("dark")}}) {
        Theme::setAppearance(appearance);
        ContentView content(AppPages::instance(), store.get(), nullptr, &StylistService::shared());
        content.resize(1280, 800);
        content.show();

        content.navigator()->push(Route::garment(jumper->id()));
        if (!shots::shoot(content, QDir(out).filePath(QStringLiteral("detail-photo-%1.png").arg(suffix)),
                          400))
            return 1;
        // The lower half: the tag field open with a word typed, the pairs and
        // the notes.
        if (auto *page = qobject_cast<ItemDetailView *>(content.currentPage())) {
            page->startAddingTag();
            if (auto *field = page->findChild<QLineEdit *>(QStringLiteral("tagField")))
                field->setText(QStringLiteral("weekend"));
            shots::settle(100);
            if (auto *scroll = page->findChild<QScrollArea *>(QStringLiteral("pieceDetailScroll")))
                scroll->verticalScrollBar()->setValue(scroll->verticalScrollBar()->maximum());
        }
        if (!shots::shoot(content, QDir(out).filePath(QStringLiteral("detail-lower-%1.png").arg(suffix)),
                          400))
            return 1;
        // The remove question over the dimmed page.
        if (auto *page = qobject_cast<ItemDetailView *>(content.currentPage())) {
            page->confirmRemove();
            shots::settle(100);
            if (QDialog *alert = content.sheet()) {
                if (!shots::shoot(content,
                                  QDir(out).filePath(QStringLiteral("remove-alert-%1.png").arg(suffix)), 400))
                    return 1;
                alert->reject();
                shots::settle(100);
            }
        }
        content.navigator()->setPath({Route::garment(cardigan->id())});
        if (!shots::shoot(content, QDir(out).filePath(QStringLiteral("detail-glyph-%1.png").arg(suffix)),
                          400))
            return 1;

        content.setSection(AppSection::Tags);
        auto *tags = qobject_cast<TagsView *>(content.rootPage());
        if (!tags)
            return 1;
        tags->setMatchAll(false);
        tags->toggle(QStringLiteral("office"));
        if (!shots::shoot(content, QDir(out).filePath(QStringLiteral("tags-one-%1.png").arg(suffix)), 400))
            return 1;
        tags->toggle(QStringLiteral("cozy"));
        if (!shots::shoot(content, QDir(out).filePath(QStringLiteral("tags-two-%1.png").arg(suffix)), 400))
            return 1;

        // The photo inbox over the closet, with its edge.
        content.setSection(AppSection::Closet);
        content.showInbox();
        if (!shots::shoot(content, QDir(out).filePath(QStringLiteral("inbox-sheet-%1.png").arg(suffix)), 400))
            return 1;
        content.sheet()->reject();
        shots::settle(100);

        // The add form with its material menu open.
        content.showAdd();
        shots::settle(200);
        if (auto *material = content.sheet()
                                 ? content.sheet()->findChild<ThemedPicker *>(QStringLiteral("materialMenu"))
                                 : nullptr) {
            // The menu opens where its field shows.
            if (auto *scroll = content.sheet()->findChild<QScrollArea *>(QStringLiteral("addEditScroll")))
                scroll->ensureWidgetVisible(material, 0, 160);
            shots::settle(100);
            material->showPopup();
            if (!shootScreen(content, QDir(out).filePath(QStringLiteral("add-material-%1.png").arg(suffix))))
                return 1;
            material->hidePopup();
        }
        content.sheet()->reject();
        shots::settle(100);
    }
    images.remove(photo);
    return 0;
}
