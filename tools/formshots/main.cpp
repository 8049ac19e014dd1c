// Renders the add form to PNG files: empty, with a photo dragged over it,
// after a generated photo was read, opened on a chat proposal with a cost
// (and the colour picker of an accent added to it),
// and as Ctrl+N opens it over the window
// with the keyboard in the name field; then, with long texts (a 300-character
// tag, material and brand, and drafts with long materials), the edit sheet,
// the add form with its brand suggestions open and the photo inbox, each in
// light and dark. Runs with
// test-mode paths, so it never reads the user's settings or store.
#include "app/apppages.h"
#include "model/garment.h"
#include "model/imagestore.h"
#include "model/modelsettings.h"
#include "model/storecontext.h"
#include "readers/photoinbox.h"
#include "shotsupport.h"
#include "stylist/stylistservice.h"
#include "views/closet/addedititemview.h"
#include "views/shared/theme.h"
#include "views/shell/contentview.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDir>
#include <QDragEnterEvent>
#include <QEventLoop>
#include <QImage>
#include <QLineEdit>
#include <QMimeData>
#include <QPainter>
#include <QScreen>
#include <QScrollArea>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTimer>
#include <cstdio>

namespace {} // namespace

int main(int argc, char *argv[])
{
    QStandardPaths::setTestModeEnabled(true);
    QApplication app(argc, argv);
    const QString out = shots::outputFolder(argc, argv, "threadwell_formshots");
    if (out.isEmpty())
        return 2;
    Theme::setReducedMotion(true);
    QTemporaryDir work;
    const QString photo = shots::jumperPhoto(work.path());

    for (const auto &[appearance, suffix] : {std::pair{AppAppearance::Light, QStringLiteral("light")},
                                             std::pair{AppAppearance::Dark, QStringLiteral("dark")}}) {
        Theme::setAppearance(appearance);
        AddEditItemView form(AddEditMode::add(), {QStringLiteral("Larkfield")}, nullptr,
                             &StylistService::shared(), {}, nullptr,
                             ImageStore(QDir(work.path()).filePath(QStringLiteral("images"))));
        form.show();
        if (!shots::shoot(form, QDir(out).filePath(QStringLiteral("form-empty-%1.png").arg(suffix))))
            return 1;
        {
            // The photo dragged over the form, then taken away again.
            QMimeData mime;
            mime.setUrls({QUrl::fromLocalFile(photo)});
            QDragEnterEvent enter(form.rect().center(), Qt::CopyAction, &mime, Qt::LeftButton,
                                  Qt::NoModifier);
            QApplication::sendEvent(&form, &enter);
            if (!shots::shoot(form, QDir(out).filePath(QStringLiteral("form-drop-%1.png").arg(suffix))))
                return 1;
            QDragLeaveEvent leave;
            QApplication::sendEvent(&form, &leave);
            // The form lays itself out again before the photo comes.
            shots::settle(200);
        }
        QEventLoop loop;
        QObject::connect(&form, &AddEditItemView::scanFinished, &loop, &QEventLoop::quit);
        QTimer::singleShot(0, &form, [&form, photo] { form.scanPhoto(photo); });
        loop.exec();
        if (!shots::shoot(form, QDir(out).filePath(QStringLiteral("form-scanned-%1.png").arg(suffix))))
            return 1;
        form.reject();

        // A chat proposal opened in the form: its cost as the card shows it
        // ($59.50), whole in the field.
        {
            ProposalDraft draft;
            draft.id = QStringLiteral("p1");
            draft.name = QStringLiteral("Striped Breton tee");
            draft.category = GarmentCategory::Tops;
            draft.colors = {QStringLiteral("#e8dbbf"), QStringLiteral("#3f5c78")};
            draft.brand = QStringLiteral("Armor-Lux");
            draft.cost = 59.5;
            draft.origin = QStringLiteral("link");
            AddEditItemView sheet(AddEditMode::fromProposal(draft), {QStringLiteral("Larkfield")}, nullptr,
                                  &StylistService::shared(), {}, nullptr,
                                  ImageStore(QDir(work.path()).filePath(QStringLiteral("images"))));
            sheet.show();
            if (!shots::shoot(sheet,
                              QDir(out).filePath(QStringLiteral("form-proposal-cost-%1.png").arg(suffix))))
                return 1;
            // A new accent's colour picker as it first opens, under the new
            // slot, from the screen: the picker is a window of its own.
            if (auto *slot = sheet.findChild<QAbstractButton *>(QStringLiteral("colourSlotAdd"))) {
                slot->click();
                shots::settle(300);
                const QPoint at = sheet.mapToGlobal(QPoint());
                const QImage screen =
                    sheet.screen()->grabWindow(0, at.x(), at.y(), sheet.width(), sheet.height()).toImage();
                if (!shots::save(screen,
                                 QDir(out).filePath(QStringLiteral("form-colour-picker-%1.png").arg(suffix))))
                    return 1;
                if (QWidget *popup = QApplication::activePopupWidget())
                    popup->close();
            }
            sheet.reject();
        }

        // Just opened in the window, as by Ctrl+N.
        auto store = StoreContext::open(QDir(work.path()).filePath(QStringLiteral("Threadwell.store")));
        if (!store)
            return 1;
        ContentView content(AppPages::instance(), store.get());
        content.resize(1280, 800);
        content.show();
        content.activateWindow();
        shots::settle(300);
        content.showAdd();
        if (!content.sheet() ||
            !shots::shoot(content, QDir(out).filePath(QStringLiteral("form-opened-%1.png").arg(suffix)), 300))
            return 1;
        content.sheet()->reject();
        shots::settle(50);

        // Long texts, as a model may write them or a user may paste them.
        {
            QString longText = QStringLiteral("Merino");
            while (longText.size() < 300)
                longText += QStringLiteral(" wool and recycled polyester blend");
            longText.truncate(300);
            auto longStore =
                StoreContext::open(QDir(work.path()).filePath(QStringLiteral("long-%1.store").arg(suffix)));
            if (!longStore)
                return 1;
            const QDateTime at = QDateTime::currentDateTimeUtc();
            auto piece = std::make_shared<Garment>(
                QStringLiteral("Sage merino jumper"), longText, longText, GarmentCategory::Tops,
                QStringList{QStringLiteral("#6f8a4e")}, QStringList{QStringLiteral("Autumn")},
                QStringList{QStringLiteral("cozy"), longText.toLower(), QStringLiteral("office")},
                std::nullopt, at, QStringLiteral("ready"), QString());
            longStore->insert(piece);
            for (const QString &material :
                 {QStringLiteral("Organic cotton and recycled polyester blend with elastane"), longText})
                longStore->insert(std::make_shared<Garment>(
                    QStringLiteral("Striped tee"), material, QString(), GarmentCategory::Tops,
                    QStringList{QStringLiteral("#3f5c78")}, QStringList(), QStringList(), std::nullopt, at,
                    QStringLiteral("review"), QString()));
            longStore->save();
            ContentView longContent(AppPages::instance(), longStore.get());
            longContent.resize(1400, 900);
            longContent.show();
            longContent.activateWindow();
            shots::settle(300);

            AddEditItemView edit(AddEditMode::edit(piece), {longText}, nullptr, &StylistService::shared(), {},
                                 nullptr, ImageStore(QDir(work.path()).filePath(QStringLiteral("images"))));
            edit.show();
            if (!shots::shoot(edit, QDir(out).filePath(QStringLiteral("form-long-edit-%1.png").arg(suffix))))
                return 1;
            // Scrolled down to its tags.
            auto *scroll = edit.findChild<QScrollArea *>(QStringLiteral("addEditScroll"));
            auto *tags = edit.findChild<QWidget *>(QStringLiteral("tagChips"));
            if (scroll && tags)
                scroll->ensureWidgetVisible(tags);
            if (!shots::shoot(edit,
                              QDir(out).filePath(QStringLiteral("form-long-edit-tags-%1.png").arg(suffix))))
                return 1;
            edit.reject();

            longContent.showAdd();
            shots::settle(200);
            auto *brand = longContent.sheet()
                              ? longContent.sheet()->findChild<QLineEdit *>(QStringLiteral("brandField"))
                              : nullptr;
            if (!brand)
                return 1;
            brand->setFocus(Qt::TabFocusReason);
            brand->insert(QStringLiteral("meri"));
            if (!shots::shoot(longContent,
                              QDir(out).filePath(QStringLiteral("form-long-brand-%1.png").arg(suffix)), 300))
                return 1;
            longContent.sheet()->reject();
            shots::settle(100);

            for (int i = 0; i < 50 && !longContent.inbox()->context(); ++i)
                shots::settle(100);
            longContent.showInbox();
            if (!longContent.sheet() ||
                !shots::shoot(longContent,
                              QDir(out).filePath(QStringLiteral("form-long-inbox-%1.png").arg(suffix)), 400))
                return 1;
            longContent.sheet()->reject();
            shots::settle(100);
        }
    }
    return 0;
}
