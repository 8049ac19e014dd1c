// Renders the photo inbox sheet to PNG files, in light and dark: with a
// draft waiting, one being read with the model's thought, one whose reading
// failed and one ready to check; empty with its tips; and with files dragged
// over it; and, in the window, a draft's category menu open and the edit
// form that "Fill in" opens in a sheet over the inbox. The model is the tests' scripted local server on
// 127.0.0.1; the store and photos live in a temporary folder, with test-mode paths.
#include "app/apppages.h"
#include "awaittask.h"
#include "memorysecretstore.h"
#include "model/closetlists.h"
#include "model/imagestore.h"
#include "model/modelsettings.h"
#include "model/storecontext.h"
#include "readers/imageclassifier.h"
#include "readers/photoinbox.h"
#include "scriptedmodelserver.h"
#include "shotsupport.h"
#include "ssescript.h"
#include "stylist/ondeviceengine.h"
#include "stylist/stylistservice.h"
#include "views/closet/draftrow.h"
#include "views/closet/inboxview.h"
#include "views/shared/photothumbnails.h"
#include "views/shared/theme.h"
#include "views/shell/contentview.h"

#include <QAbstractButton>
#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QDragEnterEvent>
#include <QFile>
#include <QImage>
#include <QMimeData>
#include <QPainter>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QSettings>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <QUuid>
#include <cstdio>

namespace {

// A flat-laid jumper of one colour on a light cloth.
QString makePhoto(const QString &dir, const QString &name, const QColor &colour)
{
    QImage image(600, 600, QImage::Format_RGB32);
    image.fill(QColor(0xf2, 0xee, 0xe4));
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(colour);
    p.drawRoundedRect(QRectF(150, 140, 300, 340), 40, 40);
    p.drawRoundedRect(QRectF(70, 160, 110, 240), 40, 40);
    p.drawRoundedRect(QRectF(420, 160, 110, 240), 40, 40);
    p.end();
    const QString path = QDir(dir).filePath(name);
    image.save(path);
    return path;
}

void setDarkness(bool dark)
{
    Theme::setAppearance(dark ? AppAppearance::Dark : AppAppearance::Light);
    QCoreApplication::processEvents();
}

} // namespace

int main(int argc, char *argv[])
{
    // Test mode is switched on before the QApplication exists, so every standard path this run
    // touches points at test locations rather than the user's own folders.
    QStandardPaths::setTestModeEnabled(true);
    QApplication app(argc, argv);
    // An empty folder means no usable output place was given; the tool then stops with exit code
    // 2, kept apart from the code 1 used when a shot or a wait fails.
    const QString out = shots::outputFolder(argc, argv, "threadwell_inboxshots");
    if (out.isEmpty())
        return 2;
    Theme::setReducedMotion(true);
    Theme::setAppearance(AppAppearance::Light);

    QTemporaryDir work;
    // The classifier's model folder is a path inside the temporary folder that nothing here
    // creates.
    ImageClassifier::setModelDirectory(QDir(work.path()).filePath(QStringLiteral("no-model")));
    ScriptedModelServer server;
    // The scripted server lists one model and the completion capability, which is what the local
    // backend's readiness check below asks for.
    server.setModels({QStringLiteral("qwen")});
    server.setCapabilities({QStringLiteral("completion")});
    // The one reading that reaches the model thinks aloud and then waits.
    server.queueStream(SseScript()
                           .reasoning(QStringLiteral(
                               "The photo shows a knitted top laid flat on a pale cloth.\nThe ribbing at the "
                               "cuffs and hem suggests wool; the body is a muted sage green, so the main "
                               "colour is sage and the category is tops."))
                           .pause(120'000)
                           .done());
    // Settings go to an INI file in the temporary folder and secrets to a memory store, so nothing
    // here reaches the user's own settings or keychain.
    ModelSettings settings(std::make_unique<QSettings>(QDir(work.path()).filePath(QStringLiteral("s.ini")),
                                                       QSettings::IniFormat),
                           std::make_shared<MemorySecretStore>());
    settings.setBackend(StylistBackend::Local);
    settings.setBaseURL(server.baseURL());
    settings.setModel(QStringLiteral("qwen"));
    StylistService stylist(settings, OnDeviceEngine::systemDefault());
    // The check must report ready before any draft is read; otherwise the readings would fail for
    // the wrong reason, so the tool prints why and exits with 1.
    if (!testsupport::awaitTask(stylist.checkLocalServer()).isReady()) {
        std::fprintf(stderr, "the scripted model server is not ready\n");
        return 1;
    }

    auto store = StoreContext::open(QDir(work.path()).filePath(QStringLiteral("Threadwell.store")));
    const ImageStore images(QDir(work.path()).filePath(QStringLiteral("images")));
    // Drafts are dated from ten minutes back, one minute apart by their minute argument (minute 2
    // gives start plus 120 seconds), which fixes their order in the inbox.
    const QDateTime start = QDateTime::currentDateTimeUtc().addSecs(-600);
    // Builds a Tops garment with the given status, colours, material and optional stored photo
    // name, inserts it into the store and returns it so callers can keep it.
    auto draft = [&](const QString &name, const QString &status, const QStringList &colours,
                     const QString &material, std::optional<QString> photo, int minute) {
        auto piece = std::make_shared<Garment>(name, material, QString(), GarmentCategory::Tops, colours,
                                               QStringList(), QStringList(), std::nullopt,
                                               start.addSecs(60 * minute), status, QString(), photo);
        store->insert(piece);
        return piece;
    };
    // Ready to check.
    draft(QStringLiteral("Rust corduroy trousers"), QStringLiteral("review"),
          {QStringLiteral("#b16a4a"), QStringLiteral("#3a342c")}, QStringLiteral("Corduroy"),
          images.saveFile(makePhoto(work.path(), QStringLiteral("rust.png"), QColor(0xb1, 0x6a, 0x4a))), 0);
    // Its stored photo is no image, so its reading fails.
    const QString broken =
        QUuid::createUuid().toString(QUuid::WithoutBraces).toUpper() + QStringLiteral(".jpg");
    {
        // The bytes are written at the path the image store gives for a fresh UUID name. The draft
        // then refers to a stored photo that exists but cannot be decoded.
        QFile f(*images.pathFor(broken));
        f.open(QIODevice::WriteOnly);
        f.write("not a photo");
    }
    // Minute 1 places the broken draft between the ready one and the two that still wait for the
    // model.
    draft(QStringLiteral("New piece"), QStringLiteral("processing"), {QStringLiteral("#d2c8b2")},
          QStringLiteral("Cotton"), broken, 1);
    // Read by the model, then one waiting behind it.
    draft(QStringLiteral("New piece"), QStringLiteral("processing"), {QStringLiteral("#d2c8b2")},
          QStringLiteral("Cotton"),
          images.saveFile(makePhoto(work.path(), QStringLiteral("sage.png"), QColor(0x6f, 0x8a, 0x4e))), 2);
    // Minute 3 makes this the last draft, queued after the sage one that takes the single scripted
    // stream.
    draft(QStringLiteral("New piece"), QStringLiteral("processing"), {QStringLiteral("#d2c8b2")},
          QStringLiteral("Cotton"),
          images.saveFile(makePhoto(work.path(), QStringLiteral("denim.png"), QColor(0x6a, 0x8b, 0xab))), 3);
    // Saving writes all four drafts at once, after every insert.
    store->save();

    PhotoInbox inbox(&stylist, images);
    PhotoThumbnails thumbnails(images);
    int decoded = 0;
    // Each decoded thumbnail bumps the counter; the wait before the row shots reads it to know
    // when three photos are on screen.
    QObject::connect(&thumbnails, &PhotoThumbnails::ready, &thumbnails, [&decoded] { ++decoded; });
    InboxView sheet(inbox, {}, {}, nullptr, &thumbnails);
    // Keeps the sheet's rows equal to the store's current inbox drafts. It runs on every store
    // change and once at once, so the rows exist before the sheet is shown.
    auto follow = [&] { sheet.setDrafts(store->closetLists().inboxDrafts); };
    QObject::connect(store.get(), &StoreContext::changed, &sheet, follow);
    follow();

    // The empty sheet first, in both appearances.
    {
        // This inbox is given no store, so its sheet has no drafts and shows the empty state with
        // its tips.
        PhotoInbox emptyInbox(&stylist, images);
        InboxView empty(emptyInbox, {}, {});
        empty.show();
        if (!QTest::qWaitForWindowExposed(&empty))
            return 1;
        // Light first and then dark, each switch followed by event processing so the restyle is
        // drawn before the grab.
        for (bool dark : {false, true}) {
            setDarkness(dark);
            if (!shots::shoot(empty, QDir(out).filePath(dark ? QStringLiteral("inbox-empty-dark.png")
                                                             : QStringLiteral("inbox-empty-light.png"))))
                return 1;
        }
        // Files dragged over it.
        setDarkness(false);
        // The dragged URL names the rust photo file already written in the temporary folder, so
        // the drop view sees a real local file.
        QMimeData mime;
        mime.setUrls({QUrl::fromLocalFile(QDir(work.path()).filePath(QStringLiteral("rust.png")))});
        QDragEnterEvent enter(empty.rect().center(), Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
        // The enter event is sent straight to the widget, with no real drag. No leave event
        // follows, so the drop state is still showing when the shot is taken.
        QApplication::sendEvent(&empty, &enter);
        if (!shots::shoot(empty, QDir(out).filePath(QStringLiteral("inbox-drop-light.png"))))
            return 1;
    }

    sheet.show();
    if (!QTest::qWaitForWindowExposed(&sheet))
        return 1;
    // One photo of the next batch is no image: the skipped notice.
    const QString notPhoto = QDir(work.path()).filePath(QStringLiteral("broken.jpg"));
    {
        // A text file with a .jpg name, outside the image store, is imported so the inbox records
        // it as skipped.
        QFile f(notPhoto);
        f.open(QIODevice::WriteOnly);
        f.write("text");
    }
    // The import is awaited to its end before the store is attached.
    testsupport::awaitTask(inbox.importFiles({notPhoto}));
    inbox.attach(store.get());
    // Waits up to 20 seconds for three things together: an active draft, some live thought from
    // the stream and at least one failure. The stream's long pause keeps the thought live well
    // past this limit.
    const bool settled = QTest::qWaitFor(
        [&] {
            return !inbox.activeID().isNull() && !stylist.liveThought().isEmpty() &&
                   !inbox.failures().isEmpty();
        },
        20'000);
    if (!settled) {
        // On a time-out the tool prints each condition as 0 or 1, then every garment's name and
        // status and each request path the server received, and exits with 1.
        std::fprintf(stderr,
                     "the drafts did not reach the states to show (active %d, thought %d, failures %d)\n",
                     int(!inbox.activeID().isNull()), int(!stylist.liveThought().isEmpty()),
                     int(inbox.failures().size()));
        for (const GarmentPtr &g : store->garments())
            std::fprintf(stderr, "  %s %s\n", qPrintable(g->name()), qPrintable(g->statusRaw()));
        for (const auto &r : server.requests())
            std::fprintf(stderr, "  request %s\n", qPrintable(r.path()));
        return 1;
    }
    // The three photos that open (the failed draft's does not).
    if (!QTest::qWaitFor([&] { return decoded >= 3; }, 5000))
        std::fprintf(stderr, "the photos were not decoded in time\n");
    auto *scroll = sheet.findChild<QScrollArea *>(QStringLiteral("inboxScroll"));
    for (bool dark : {false, true}) {
        setDarkness(dark);
        const QString suffix = dark ? QStringLiteral("dark") : QStringLiteral("light");
        // Each appearance gets two shots: scrolled to the top, then to the scroll bar's maximum so
        // the last rows show.
        scroll->verticalScrollBar()->setValue(0);
        if (!shots::shoot(sheet, QDir(out).filePath(QStringLiteral("inbox-rows-%1.png").arg(suffix))))
            return 1;
        scroll->verticalScrollBar()->setValue(scroll->verticalScrollBar()->maximum());
        if (!shots::shoot(sheet, QDir(out).filePath(QStringLiteral("inbox-rows-end-%1.png").arg(suffix))))
            return 1;
    }

    // "Fill in" on a failed draft, in the window: the edit form in a sheet
    // over the inbox sheet.
    {
        // A second store is used for the window, so these two drafts do not mix with the four
        // above.
        auto filling = StoreContext::open(QDir(work.path()).filePath(QStringLiteral("Filling.store")));
        if (!filling)
            return 1;
        // Builds a Bottoms corduroy garment with no photo, inserts it into the second store and
        // returns it.
        auto add = [&](const QString &name, const QString &status, const QStringList &colours, int minute) {
            auto piece = std::make_shared<Garment>(
                name, QStringLiteral("Corduroy"), QString(), GarmentCategory::Bottoms, colours, QStringList(),
                QStringList(), std::nullopt, start.addSecs(60 * minute), status, QString());
            filling->insert(piece);
            return piece;
        };
        const GarmentPtr rust = add(QStringLiteral("Rust corduroy trousers"), QStringLiteral("review"),
                                    {QStringLiteral("#b16a4a"), QStringLiteral("#3a342c")}, 0);
        // The "error" status with no colours gives the row that offers "Fill in".
        const GarmentPtr failed = add(QStringLiteral("New piece"), QStringLiteral("error"), {}, 1);
        if (!filling->save())
            return 1;
        setDarkness(false);
        // The whole window is built over the second store with the same stylist, sized and
        // activated, then left to settle before the inbox sheet opens.
        ContentView content(AppPages::instance(), filling.get(), nullptr, &stylist);
        content.resize(1280, 800);
        content.show();
        content.activateWindow();
        shots::settle(300);
        content.showInbox();
        // The sheet may be absent or of another type; then the cast yields null, both row lookups
        // give null and the tool exits at the Fill in check.
        auto *inboxSheet = qobject_cast<InboxView *>(content.sheet());
        // A draft's category menu open, taken from the screen: the list is a
        // window of its own.
        DraftRow *ready = inboxSheet ? inboxSheet->rowFor(rust->id()) : nullptr;
        // Without the row or its category box, the menu shots are skipped and the tool goes on to
        // the edit form.
        if (auto *menu = ready ? ready->findChild<QComboBox *>(QStringLiteral("draftCategory")) : nullptr) {
            for (bool dark : {false, true}) {
                setDarkness(dark);
                shots::settle(200);
                menu->showPopup();
                shots::settle(300);
                // The window's top-left corner in screen coordinates. Grabbing that rectangle of
                // the whole screen also takes in the popup list, which a grab of the widget alone
                // would leave out.
                const QPoint at = content.mapToGlobal(QPoint());
                const QImage screen = content.screen()
                                          ->grabWindow(0, at.x(), at.y(), content.width(), content.height())
                                          .toImage();
                // The popup is hidden before saving, so the next appearance opens it afresh with
                // the new colours.
                menu->hidePopup();
                if (!shots::save(screen, QDir(out).filePath(QStringLiteral("inbox-category-menu-%1.png")
                                                                .arg(dark ? QStringLiteral("dark")
                                                                          : QStringLiteral("light")))))
                    return 1;
            }
            setDarkness(false);
        }
        DraftRow *row = inboxSheet ? inboxSheet->rowFor(failed->id()) : nullptr;
        auto *fillIn = row ? row->findChild<QAbstractButton *>(QStringLiteral("draftFillIn")) : nullptr;
        if (!fillIn)
            return 1;
        fillIn->click();
        // Clicking Fill in must leave an editor on the inbox sheet; if there is none, the tool
        // exits with 1.
        if (!inboxSheet->editor())
            return 1;
        for (bool dark : {false, true}) {
            setDarkness(dark);
            if (!shots::shoot(
                    content,
                    QDir(out).filePath(QStringLiteral("inbox-fill-in-%1.png")
                                           .arg(dark ? QStringLiteral("dark") : QStringLiteral("light"))),
                    300))
                return 1;
        }
        // The editor is closed before the inbox sheet that holds it, and a short settle lets both
        // close before the window goes away.
        inboxSheet->editor()->reject();
        inboxSheet->reject();
        shots::settle(50);
    }
    return 0;
}
