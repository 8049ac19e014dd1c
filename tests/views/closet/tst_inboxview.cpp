/*
 * Drives the photo inbox sheet end to end in the real main window, with a fresh temporary store
 * for each test. Photos are written as real JPEG files and then dropped on the sheet or chosen in
 * a file dialog. The window's inbox reads them and sends one chat-completions request per photo to
 * a ScriptedModelServer, which answers with a canned stream built from modelAnswer(). Tests wait
 * for the drafts to reach "review", act through named child widgets, keys and synthesized
 * drag-and-drop events, and then check the store, the rows, the counts text, toasts and whether
 * the sheet closes. The motion tests step the row animations by hand instead of waiting on them.
 */
#include "app/mainwindow.h"
#include "model/imagestore.h"
#include "readers/imageclassifier.h"
#include "readers/photoinbox.h"
#include "scriptedmodelserver.h"
#include "ssescript.h"
#include "stylist/genphotoread.h"
#include "views/closet/addedititemview.h"
#include "views/closet/draftrow.h"
#include "views/closet/inboxview.h"
#include "views/shared/colourslots.h"
#include "views/shared/glassbutton.h"
#include "views/shared/sheetlayer.h"
#include "views/shared/slidefadeeffect.h"
#include "views/shared/textblock.h"
#include "views/shared/theme.h"
#include "views/shared/themedpicker.h"
#include "views/shell/contentview.h"
#include "views/shell/toastcontroller.h"
#include "windowtestbed.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QJsonDocument>
#include <QLabel>
#include <QLayout>
#include <QLineEdit>
#include <QMimeData>
#include <QPointer>
#include <QScopeGuard>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <QVariantAnimation>
#include <algorithm>

using testsupport::WindowTestBed;

// The photo inbox sheet in the real window on a temporary store: photos are
// real files copied in and read by the window's photo inbox, the model
// answers from the scripted local server, and the sheet is driven through
// its widgets, drops and keys.
class TestInboxView : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void init();
    void cleanup();

    void dropImportsImagesAndIgnoresTheRest();
    void dropOfOnlyAPdfIsRefused();
    void fileThatIsNoImageIsReportedSkipped();
    void addAllAddsEveryDraftAndCloses();
    void addAllLeavesUnnamedAndFailedDraftsOpen();
    void addAllTakesANameStillBeingTyped();
    void activeRowShowsTheThoughtAndTheNextWaits();
    void fillInOpensTheEditFormAndSaveAddsTheDraft();
    void fillInSaysWhySaveIsOffAndKeepsATitle();
    void fillInIsASheetOverTheInboxThatGivesTheRowBackTheKeys_data();
    void fillInIsASheetOverTheInboxThatGivesTheRowBackTheKeys();
    void discardDeletesTheRecordAndItsPhoto();
    void discardedRowLeavesAndTheListSettles_data();
    void discardedRowLeavesAndTheListSettles();
    void reorderedRowsSlideToTheirPlaces_data();
    void reorderedRowsSlideToTheirPlaces();
    void rowEditsAreSavedAtOnce();
    void aTypedNameIsStoredWithoutTheBlanksRoundIt_data();
    void aTypedNameIsStoredWithoutTheBlanksRoundIt();
    void draftCategoryShowsItsNamesWhole();
    void rowAddNeedsANameAndShowsNoToast();
    void retryReadsAFailedDraftAgain();
    void closingStopsNothingAndTheBannerOpensItAgain();

    void choosersListImagesFirstAndOpenInPictures_data();
    void choosersListImagesFirstAndOpenInPictures();
    void everyChosenPhotoComesIn();

private:
    InboxView *openSheet();
    QString jpeg(const QString &name, QRgb colour);
    QString textFile(const QString &name);
    bool drop(InboxView *sheet, const QStringList &paths);
    QList<GarmentPtr> drafts() const;
    bool waitAllInReview(int count);
    GarmentPtr addDraft(const QString &name, const QString &status, int minutes);
    DraftRow *row(InboxView *sheet, const GarmentPtr &draft);

    // Empty directory handed to the image classifier as its model directory; it lives for the
    // whole run.
    QTemporaryDir m_models;
    // Window, store and image folder, created anew in init and destroyed in cleanup.
    std::unique_ptr<WindowTestBed> m_bed;
    // Local model server, also created per test; each test starts with the same default reply.
    std::unique_ptr<ScriptedModelServer> m_server;
    // Photos the window's inbox stored, removed again after each test.
};

namespace {

// The one reading the server gives. Its first string, "Olive wool cardigan", is the name rows show
// once a photo has been read.
GenPhotoRead modelAnswer()
{
    return {QStringLiteral("Olive wool cardigan"),
            {QStringLiteral("olive")},
            QStringLiteral("tops"),
            QStringLiteral("Wool"),
            {QStringLiteral("cozy")}};
}

HttpTestServer::Response answerStream()
{
    // Serialized compactly and sent as a single content event followed by done.
    const QByteArray json = QJsonDocument(modelAnswer().generatedContent()).toJson(QJsonDocument::Compact);
    return SseScript().content(QString::fromUtf8(json)).done().toResponse();
}

template <typename T> T *named(QWidget *root, const QString &name)
{
    // Returns null for a null root instead of searching.
    return root ? root->findChild<T *>(name) : nullptr;
}

} // namespace

void TestInboxView::initTestCase()
{
    QVERIFY(m_models.isValid());
    // No classifier: the photos give colours and no labels.
    ImageClassifier::setModelDirectory(m_models.path());
}

void TestInboxView::init()
{
    m_bed = std::make_unique<WindowTestBed>();
    QVERIFY(m_bed->isValid());
    m_server = std::make_unique<ScriptedModelServer>();
    QVERIFY(m_server->isListening());
    QVERIFY(m_bed->useLocalModel(*m_server));
    m_server->setChatReply(answerStream());
}

void TestInboxView::cleanup()
{
    m_bed.reset();
    m_server.reset();
}

InboxView *TestInboxView::openSheet()
{
    // Returns null if the window fails to open; Ctrl+Shift+N opens the inbox sheet.
    if (!m_bed->openWindow())
        return nullptr;
    QTest::keySequence(m_bed->window(), QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_N));
    auto *sheet = qobject_cast<InboxView *>(m_bed->content()->sheet());
    // Null unless the content view's current sheet is an InboxView and that sheet got exposed on
    // screen.
    return sheet && QTest::qWaitForWindowExposed(sheet) ? sheet : nullptr;
}

QString TestInboxView::jpeg(const QString &name, QRgb colour)
{
    // A 160×120 image of one flat colour, saved into the test bed's folder so the inbox can copy
    // it in.
    QImage image(160, 120, QImage::Format_RGB32);
    image.fill(colour);
    const QString path = m_bed->filePath(name);
    image.save(path, "JPG");
    return path;
}

QString TestInboxView::textFile(const QString &name)
{
    // Text content under any name. Tests use it for a file that cannot be decoded even with a .jpg
    // name, or rename it to .pdf.
    const QString path = m_bed->filePath(name);
    QFile f(path);
    if (f.open(QIODevice::WriteOnly))
        f.write("not a photo at all\n");
    return path;
}

bool TestInboxView::drop(InboxView *sheet, const QStringList &paths)
{
    QMimeData mime;
    QList<QUrl> urls;
    for (const QString &p : paths)
        urls.append(QUrl::fromLocalFile(p));
    mime.setUrls(urls);
    // Both events are aimed at the sheet's centre, and mime outlives both of them.
    const QPoint at = sheet->rect().center();
    QDragEnterEvent enter(at, Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(sheet, &enter);
    // A refused enter, or an enter that leaves the sheet without its drop-target state, counts as
    // a refused drop.
    if (!enter.isAccepted() || !sheet->isDropTargeted())
        return false;
    QDropEvent dropped(QPointF(at), Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(sheet, &dropped);
    // A finished drop must be accepted and must clear the drop-target state.
    return dropped.isAccepted() && !sheet->isDropTargeted();
}

QList<GarmentPtr> TestInboxView::drafts() const
{
    // Empty when the window has no content view.
    return m_bed->content() ? m_bed->content()->inboxDrafts() : QList<GarmentPtr>();
}

bool TestInboxView::waitAllInReview(int count)
{
    // Polls for up to 20 s until there are exactly count drafts, the inbox is idle and every draft
    // is in "review". A different count keeps it waiting until the timeout.
    return QTest::qWaitFor(
        [&] {
            const QList<GarmentPtr> list = drafts();
            if (list.size() != count || m_bed->content()->inbox()->isWorking())
                return false;
            for (const GarmentPtr &d : list)
                if (d->statusRaw() != QLatin1String("review"))
                    return false;
            return true;
        },
        20'000);
}

GarmentPtr TestInboxView::addDraft(const QString &name, const QString &status, int minutes)
{
    // Stores a draft directly, so it is already there when the sheet opens. Its single colour is
    // fixed.
    return m_bed->addPiece(
        WindowTestBed::pieceRow(name, GarmentCategory::Tops, {QStringLiteral("#6f8a4e")}, minutes, status));
}

DraftRow *TestInboxView::row(InboxView *sheet, const GarmentPtr &draft)
{
    // Null when the sheet or the draft is null; otherwise the sheet's row for the draft's id.
    return sheet && draft ? sheet->rowFor(draft->id()) : nullptr;
}

void TestInboxView::dropImportsImagesAndIgnoresTheRest()
{
    InboxView *sheet = openSheet();
    QVERIFY(sheet);
    // With the inbox empty, tips show and Add all is off.
    QVERIFY(named<QWidget>(sheet, "inboxTips")->isVisible());
    QVERIFY(!named<GlassButton>(sheet, "inboxAddAll")->isEnabled());

    const QString pdf = m_bed->filePath(QStringLiteral("receipt.pdf"));
    // Renaming a text file gives a non-image with a .pdf name.
    QFile(textFile(QStringLiteral("receipt.txt"))).rename(pdf);
    QVERIFY(drop(sheet, {jpeg(QStringLiteral("shirt.jpg"), 0xff6f8a4e), pdf,
                         jpeg(QStringLiteral("skirt.jpeg"), 0xff33475c)}));
    QVERIFY(waitAllInReview(2));

    QCOMPARE(sheet->rows().size(), 2);
    QVERIFY(!named<QWidget>(sheet, "inboxTips")->isVisible());
    // The PDF is filtered out by its name before any reading, so it does not count as a skipped
    // photo.
    QVERIFY(!named<QWidget>(sheet, "inboxSkipped")->isVisible()); // the PDF is not counted
    // The counts block shows the counts line in capitals.
    QCOMPARE(named<TextBlock>(sheet, "inboxCounts")->text(), QStringLiteral("2 TO CHECK"));
    for (DraftRow *r : sheet->rows()) {
        QCOMPARE(r->form(), draftrow::Form::Review);
        QCOMPARE(named<QLineEdit>(r, "draftName")->text(), QStringLiteral("Olive wool cardigan"));
    }
    // Both read by the model, one request each.
    QCOMPARE(m_server->requestsTo(QStringLiteral("/chat/completions")).size(), 2);
}

void TestInboxView::dropOfOnlyAPdfIsRefused()
{
    InboxView *sheet = openSheet();
    QVERIFY(sheet);
    const QString pdf = m_bed->filePath(QStringLiteral("receipt.pdf"));
    QFile(textFile(QStringLiteral("receipt.txt"))).rename(pdf);
    // The drop is refused at drag enter, so nothing loads and nothing is stored.
    QVERIFY(!drop(sheet, {pdf}));
    QVERIFY(!sheet->isDropTargeted());
    QCOMPARE(m_bed->content()->inbox()->loading(), 0);
    QVERIFY(m_bed->store().garments().isEmpty());
}

void TestInboxView::fileThatIsNoImageIsReportedSkipped()
{
    InboxView *sheet = openSheet();
    QVERIFY(sheet);
    // A .jpg name gets past the file filter, but the content cannot be decoded, so it is reported
    // as skipped instead of becoming a draft.
    QVERIFY(drop(sheet, {textFile(QStringLiteral("broken.jpg"))}));
    auto *notice = named<QLabel>(sheet, "inboxSkippedText");
    QTRY_COMPARE(notice->text(), QStringLiteral("1 photo couldn't be opened and was left out."));
    QVERIFY(named<QWidget>(sheet, "inboxSkipped")->isVisible());
    QVERIFY(m_bed->store().garments().isEmpty());

    // The notice stays across closing and opening, until the next batch.
    QVERIFY(m_bed->click(QStringLiteral("inboxDone")));
    QTRY_VERIFY(!m_bed->content()->sheet());
    // The window is made active again so the shortcut reaches it after the sheet has closed.
    m_bed->window()->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(m_bed->window()));
    QTest::keySequence(m_bed->window(), QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_N));
    sheet = qobject_cast<InboxView *>(m_bed->content()->sheet());
    QVERIFY(sheet);
    QCOMPARE(named<QLabel>(sheet, "inboxSkippedText")->text(),
             QStringLiteral("1 photo couldn't be opened and was left out."));
    QVERIFY(drop(sheet, {jpeg(QStringLiteral("a.jpg"), 0xffaa3322)}));
    QVERIFY(waitAllInReview(1));
    // Dropping the next batch clears the old notice.
    QVERIFY(!named<QWidget>(sheet, "inboxSkipped")->isVisible());
}

void TestInboxView::addAllAddsEveryDraftAndCloses()
{
    InboxView *sheet = openSheet();
    QVERIFY(sheet);
    QVERIFY(
        drop(sheet, {jpeg(QStringLiteral("a.jpg"), 0xff6f8a4e), jpeg(QStringLiteral("b.jpg"), 0xff33475c)}));
    QVERIFY(waitAllInReview(2));
    const QList<GarmentPtr> read = drafts();

    auto *addAll = named<GlassButton>(sheet, "inboxAddAll");
    QCOMPARE(addAll->label(), QStringLiteral("Add all 2 to closet"));
    QVERIFY(addAll->isEnabled());
    // A guard that goes null once the sheet is deleted after closing.
    QPointer<InboxView> guard(sheet);
    QVERIFY(m_bed->click(QStringLiteral("inboxAddAll")));

    for (const GarmentPtr &piece : read)
        QCOMPARE(piece->statusRaw(), QStringLiteral("ready"));
    // The added pieces were written to disk at once, so the store holds no unsaved changes.
    QVERIFY(!m_bed->store().hasChanges());
    QCOMPARE(m_bed->content()->closetPieces().size(), 2);
    QCOMPARE(m_bed->content()->toasts()->text(),
             std::optional(QStringLiteral("Added 2 pieces to your closet.")));
    // The close runs after the click returns, so this waits.
    QTRY_VERIFY(!guard);
    QVERIFY(!m_bed->content()->sheet());
}

void TestInboxView::addAllLeavesUnnamedAndFailedDraftsOpen()
{
    const GarmentPtr named1 = addDraft(QStringLiteral("Linen shirt"), QStringLiteral("review"), 1);
    const GarmentPtr unnamed = addDraft(QStringLiteral("  "), QStringLiteral("review"), 2);
    const GarmentPtr named2 = addDraft(QStringLiteral("Denim skirt"), QStringLiteral("review"), 3);
    const GarmentPtr failed = addDraft(QStringLiteral("New piece"), QStringLiteral("error"), 4);
    InboxView *sheet = openSheet();
    QVERIFY(sheet);
    // Three to check: the two named drafts and the blank one. Add all counts only the two named
    // ones.
    QCOMPARE(named<TextBlock>(sheet, "inboxCounts")->text(),
             QStringLiteral("3 TO CHECK · 1 COULDN'T BE READ"));
    QCOMPARE(named<GlassButton>(sheet, "inboxAddAll")->label(), QStringLiteral("Add all 2 to closet"));

    QVERIFY(m_bed->click(QStringLiteral("inboxAddAll")));
    QCOMPARE(named1->statusRaw(), QStringLiteral("ready"));
    QCOMPARE(named2->statusRaw(), QStringLiteral("ready"));
    // The blank review draft and the failed draft stay as they were.
    QCOMPARE(unnamed->statusRaw(), QStringLiteral("review"));
    QCOMPARE(failed->statusRaw(), QStringLiteral("error"));
    QCOMPARE(m_bed->content()->toasts()->text(),
             std::optional(
                 QStringLiteral("Added 2 pieces to your closet. 1 piece without a name was left to check.")));
    // Drafts remain, so the sheet stays open, now with only those two rows.
    QCOMPARE(m_bed->content()->sheet(), sheet);
    QVERIFY(sheet->isVisible());
    QCOMPARE(sheet->rows().size(), 2);
    QCOMPARE(named<TextBlock>(sheet, "inboxCounts")->text(),
             QStringLiteral("1 TO CHECK · 1 COULDN'T BE READ"));
    // No named review draft is left, so Add all turns off.
    QVERIFY(!named<GlassButton>(sheet, "inboxAddAll")->isEnabled());
}

void TestInboxView::addAllTakesANameStillBeingTyped()
{
    const GarmentPtr unnamed = addDraft(QStringLiteral(""), QStringLiteral("review"), 1);
    InboxView *sheet = openSheet();
    QVERIFY(sheet);
    auto *addAll = named<GlassButton>(sheet, "inboxAddAll");
    QVERIFY(!addAll->isEnabled());
    auto *name = named<QLineEdit>(row(sheet, unnamed), "draftName");
    name->setFocus();
    QTest::keyClicks(name, QStringLiteral("Wool scarf"));
    // Counted as typed, before anything is saved.
    QCOMPARE(addAll->label(), QStringLiteral("Add to closet"));
    QVERIFY(addAll->isEnabled());
    QVERIFY(m_bed->click(QStringLiteral("inboxAddAll")));
    // Add all stores the name typed in the row, even though focus never left the field.
    QCOMPARE(unnamed->name(), QStringLiteral("Wool scarf"));
    QCOMPARE(unnamed->statusRaw(), QStringLiteral("ready"));
    QVERIFY(!m_bed->store().hasChanges());
}

void TestInboxView::activeRowShowsTheThoughtAndTheNextWaits()
{
    // The first reading thinks aloud and then waits; the second waits behind it.
    const QByteArray json = QJsonDocument(modelAnswer().generatedContent()).toJson(QJsonDocument::Compact);
    // Reasoning first, then a 5 s pause before the answer, which keeps the first reading in
    // progress long enough to inspect. The second photo gets the default reply.
    m_server->queueStream(SseScript()
                              .reasoning(QStringLiteral("A knitted front,\nribbed cuffs"))
                              .pause(5000)
                              .content(QString::fromUtf8(json))
                              .done());
    InboxView *sheet = openSheet();
    QVERIFY(sheet);
    QVERIFY(
        drop(sheet, {jpeg(QStringLiteral("a.jpg"), 0xff6f8a4e), jpeg(QStringLiteral("b.jpg"), 0xff33475c)}));
    QTRY_COMPARE(drafts().size(), 2);
    DraftRow *first = row(sheet, drafts().at(0));
    DraftRow *second = row(sheet, drafts().at(1));
    QVERIFY(first && second);

    auto *thought = named<QWidget>(first, "draftThought");
    QTRY_VERIFY_WITH_TIMEOUT(thought->isVisible(), 10'000);
    // The thought is shown flattened, with its line break turned into a space.
    QCOMPARE(thought->accessibleName(), QStringLiteral("A knitted front, ribbed cuffs"));
    QVERIFY(first->isActive());
    QCOMPARE(named<QLabel>(first, "draftStatus")->text(), QStringLiteral("Reading this one…"));
    QVERIFY(named<QWidget>(first, "draftProgress")->isVisible());

    QCOMPARE(second->form(), draftrow::Form::Processing);
    QVERIFY(!second->isActive());
    QCOMPARE(named<QLabel>(second, "draftStatus")->text(), QStringLiteral("Waiting"));
    QVERIFY(!named<QWidget>(second, "draftProgress")->isVisible());
    QVERIFY(!named<QWidget>(second, "draftThought")->isVisible());
    // The active draft and the waiting one both count as still being read.
    QCOMPARE(named<TextBlock>(sheet, "inboxCounts")->text(), QStringLiteral("2 STILL BEING READ"));

    QVERIFY(waitAllInReview(2));
    // The thought hides once the reading has finished.
    QVERIFY(!named<QWidget>(first, "draftThought")->isVisible());
}

void TestInboxView::fillInOpensTheEditFormAndSaveAddsTheDraft()
{
    const GarmentPtr failed = addDraft(QStringLiteral("New piece"), QStringLiteral("error"), 1);
    InboxView *sheet = openSheet();
    QVERIFY(sheet);
    DraftRow *r = row(sheet, failed);
    QVERIFY(r);
    QCOMPARE(r->form(), draftrow::Form::Error);
    // No failure text kept (as after a restart): the fixed hint.
    QCOMPARE(named<TextBlock>(r, "draftFailure")->text(),
             QStringLiteral("Try again, or fill it in yourself."));

    // Fill in opens the edit form on the same garment, in Edit mode.
    QTest::mouseClick(named<GlassButton>(r, "draftFillIn"), Qt::LeftButton);
    AddEditItemView *form = sheet->editor();
    QVERIFY(form);
    QCOMPARE(form->mode().kind, AddEditMode::Kind::Edit);
    QCOMPARE(form->mode().garment, failed);
    QVERIFY(QTest::qWaitForWindowExposed(form));
    auto *name = named<QLineEdit>(form, "nameField");
    // Selecting all makes the typed text replace the old name.
    name->selectAll();
    QTest::keyClicks(name, QStringLiteral("Rust corduroy trousers"));
    QTest::mouseClick(named<QAbstractButton>(form, "saveButton"), Qt::LeftButton);

    QCOMPARE(failed->name(), QStringLiteral("Rust corduroy trousers"));
    QCOMPARE(failed->statusRaw(), QStringLiteral("ready"));
    QVERIFY(!m_bed->store().hasChanges());
    // The form closes after the save, and the saved draft leaves the inbox for the closet.
    QTRY_VERIFY(!sheet->editor());
    QVERIFY(sheet->rows().isEmpty());
    QCOMPARE(m_bed->content()->closetPieces(), QList<GarmentPtr>{failed});
    // Saving one draft from the form never closes the sheet.
    QCOMPARE(m_bed->content()->sheet(), sheet);
}

void TestInboxView::fillInSaysWhySaveIsOffAndKeepsATitle()
{
    // A draft nothing could be read from: no name, no colour.
    const GarmentPtr unread = m_bed->addPiece(
        WindowTestBed::pieceRow(QString(), GarmentCategory::Tops, {}, 1, QStringLiteral("error")));
    InboxView *sheet = openSheet();
    QVERIFY(sheet);
    DraftRow *r = row(sheet, unread);
    QVERIFY(r);
    QTest::mouseClick(named<GlassButton>(r, "draftFillIn"), Qt::LeftButton);
    AddEditItemView *form = sheet->editor();
    QVERIFY(form);
    QVERIFY(QTest::qWaitForWindowExposed(form));
    auto *title = named<TextBlock>(form, "formTitle");
    auto *save = named<QAbstractButton>(form, "saveButton");
    auto *why = named<TextBlock>(form, "saveBlocked");
    QVERIFY(title && save && why);

    // With no name, the title falls back to "Edit piece", and the reason names both missing
    // things.
    QCOMPARE(title->text(), QStringLiteral("Edit piece"));
    QVERIFY(!save->isEnabled());
    QVERIFY(why->isVisible());
    QCOMPARE(why->text(), QStringLiteral("Add a description and a main colour to save."));

    QTest::keyClicks(named<QLineEdit>(form, "nameField"), QStringLiteral("Rust trousers"));
    // The title follows the typed name, and the reason narrows to the missing colour.
    QCOMPARE(title->text(), QStringLiteral("Rust trousers"));
    QVERIFY(!save->isEnabled());
    QCOMPARE(why->text(), QStringLiteral("Pick a main colour to save."));
    QVERIFY(why->isVisible());

    auto *colours = named<ColourSlots>(form, "colourSlots");
    // The colour slots' add button opens a picker, and its swatch buttons are named after their
    // hex value.
    QTest::mouseClick(named<QAbstractButton>(colours, "colourSlotAdd"), Qt::LeftButton);
    QVERIFY(colours->picker());
    QTest::mouseClick(named<QAbstractButton>(colours->picker(), "colourSwatch_b16a4a"), Qt::LeftButton);
    QVERIFY(save->isEnabled());
    QVERIFY(!why->isVisible());
    QTest::mouseClick(save, Qt::LeftButton);
    QCOMPARE(unread->name(), QStringLiteral("Rust trousers"));
    QCOMPARE(unread->colors(), QStringList{QStringLiteral("#b16a4a")});
    QCOMPARE(unread->statusRaw(), QStringLiteral("ready"));
}

void TestInboxView::fillInIsASheetOverTheInboxThatGivesTheRowBackTheKeys_data()
{
    QTest::addColumn<QString>("close");
    QTest::addColumn<bool>("saved");
    QTest::newRow("Escape") << "escape" << false;
    QTest::newRow("Cancel") << "cancel" << false;
    QTest::newRow("Ctrl+W") << "ctrl+w" << false;
    QTest::newRow("saved by Return") << "return" << true;
}

void TestInboxView::fillInIsASheetOverTheInboxThatGivesTheRowBackTheKeys()
{
    QFETCH(QString, close);
    QFETCH(bool, saved);
    const GarmentPtr first = addDraft(QStringLiteral("New piece"), QStringLiteral("error"), 1);
    const GarmentPtr second = addDraft(QStringLiteral("New piece"), QStringLiteral("error"), 2);
    InboxView *sheet = openSheet();
    QVERIFY(sheet);
    ContentView *content = m_bed->content();
    SheetLayer *layer = content->sheetLayer();
    QVERIFY(row(sheet, first) && row(sheet, second));
    auto *fillIn = named<GlassButton>(row(sheet, first), "draftFillIn");
    fillIn->setFocus(Qt::TabFocusReason);
    // Space on the focused Fill in button opens the form from the keyboard.
    QTest::keyClick(fillIn, Qt::Key_Space);

    // A sheet over the inbox, inside the window, not a window of its own.
    QPointer<AddEditItemView> form = sheet->editor();
    QVERIFY(form);
    QVERIFY(!form->isWindow());
    QCOMPARE(form->window(), m_bed->window());
    QCOMPARE(form->parentWidget(), layer);
    // The layer stacks the form above the inbox, while the content view still reports the inbox as
    // its sheet.
    QCOMPARE(layer->sheets(), (QList<QDialog *>{sheet, form.data()}));
    QCOMPARE(content->sheet(), sheet);
    QVERIFY(form->isVisible() && sheet->isVisible());
    // Placed where the layer puts sheets, and fully inside the layer.
    QCOMPARE(form->geometry(), layer->sheetRect(form));
    QVERIFY(layer->rect().contains(form->geometry()));
    // Held in a guard so the test can wait for the backdrop to be deleted.
    QPointer<QWidget> backdrop = layer->findChild<QWidget *>(QStringLiteral("sheetBackdrop"));
    QVERIFY(backdrop && backdrop->isVisible());
    // The form opens with the keyboard on its name field.
    QCOMPARE(QApplication::focusWidget(), named<QLineEdit>(form, "nameField"));

    if (close == QLatin1String("escape")) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
    } else if (close == QLatin1String("cancel")) {
        QTest::mouseClick(named<QAbstractButton>(form, "cancelButton"), Qt::LeftButton);
    } else if (close == QLatin1String("ctrl+w")) {
        QTest::keySequence(QApplication::focusWidget(), QKeySequence(Qt::CTRL | Qt::Key_W));
    } else {
        // Typing and Return save the form, which sends the first draft to the closet.
        QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("Rust corduroy trousers"));
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    }
    // Every way of closing deletes the form and then its backdrop.
    QTRY_VERIFY(!form);
    QTRY_VERIFY(!backdrop);
    // The inbox is back with the keyboard on the draft's row, or once the
    // draft went to the closet, on the row that took its place.
    QCOMPARE(content->sheet(), sheet);
    QCOMPARE(layer->topSheet(), sheet);
    QCOMPARE(first->statusRaw(), saved ? QStringLiteral("ready") : QStringLiteral("error"));
    // After a save, the first draft's row is gone, so focus goes to the second row.
    DraftRow *back = row(sheet, saved ? second : first);
    QVERIFY(back);
    QCOMPARE(QApplication::focusWidget(), named<GlassButton>(back, "draftFillIn"));
    // Escape now closes the inbox.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
    QTRY_VERIFY(!content->sheet());
}

void TestInboxView::discardDeletesTheRecordAndItsPhoto()
{
    InboxView *sheet = openSheet();
    QVERIFY(sheet);
    QVERIFY(drop(sheet, {jpeg(QStringLiteral("a.jpg"), 0xff6f8a4e)}));
    QVERIFY(waitAllInReview(1));
    const GarmentPtr draft = drafts().at(0);
    QVERIFY(draft->imagePath());
    // The image store turns the draft's stored image name into a file path on disk.
    const std::optional<QString> photo = m_bed->images().pathFor(*draft->imagePath());
    QVERIFY(photo && QFile::exists(*photo));

    QTest::mouseClick(named<GlassButton>(row(sheet, draft), "draftDiscard"), Qt::LeftButton);
    QVERIFY(m_bed->store().garments().isEmpty());
    // Discard removes the record and deletes its photo file at once.
    QVERIFY(!QFile::exists(*photo));
    QTRY_VERIFY(sheet->rows().isEmpty());
    QVERIFY(named<QWidget>(sheet, "inboxTips")->isVisible());
}

namespace {

// Plays every row motion of the sheet to a point in its run.
void stepRowMotions(InboxView *sheet, qreal fraction)
{
    // Sets each running row animation to that fraction of its duration: 0 is the start and 1 is
    // the end. Tests can then inspect one frame without waiting.
    for (QVariantAnimation *animation : sheet->rowAnimations())
        animation->setCurrentTime(int(animation->duration() * fraction));
}

const SlideFadeEffect *drawnThrough(const QWidget *row)
{
    // Null when the row has no effect or a different kind; tests read null as a row drawn plainly.
    return dynamic_cast<const SlideFadeEffect *>(row->graphicsEffect());
}

void relayout(InboxView *sheet)
{
    // Activating the list's layout applies new positions at once, so y() can be read without
    // running the event loop.
    named<QWidget>(sheet, QStringLiteral("inboxList"))->layout()->activate();
}

} // namespace

void TestInboxView::discardedRowLeavesAndTheListSettles_data()
{
    QTest::addColumn<bool>("reduced");
    QTest::newRow("with motion") << false;
    QTest::newRow("reduced motion") << true;
}

void TestInboxView::discardedRowLeavesAndTheListSettles()
{
    QFETCH(bool, reduced);
    const bool wasReduced = Theme::reducedMotion();
    // Reduced motion is a global setting, so the guard puts it back even when a check returns
    // early.
    const auto restore = qScopeGuard([wasReduced] { Theme::setReducedMotion(wasReduced); });
    Theme::setReducedMotion(reduced);
    addDraft(QStringLiteral("Shirt"), QStringLiteral("review"), 2);
    addDraft(QStringLiteral("Scarf"), QStringLiteral("review"), 1);
    InboxView *sheet = openSheet();
    QVERIFY(sheet);
    // Ends any motion the rows start with, so the positions read next are settled.
    stepRowMotions(sheet, 1);
    QCOMPARE(sheet->rows().size(), 2);
    QPointer<DraftRow> gone = sheet->rows().at(0);
    DraftRow *staying = sheet->rows().at(1);
    const GarmentPtr kept = staying->garment();
    const int goneTop = gone->y();
    const int fullHeight = gone->height();
    QVERIFY(staying->y() > goneTop);

    QTest::mouseClick(named<GlassButton>(gone, "draftDiscard"), Qt::LeftButton);
    QCOMPARE(m_bed->store().garments().size(), 1);
    QCOMPARE(sheet->rows(), QList<DraftRow *>{staying});

    // With reduced motion, the row goes at once, and no animation or leaving row remains.
    if (reduced) {
        QVERIFY(sheet->leavingRows().isEmpty());
        QVERIFY(sheet->rowAnimations().isEmpty());
        QVERIFY(!gone || gone->isHidden());
    } else {
        QCOMPARE(sheet->leavingRows(), QList<DraftRow *>{gone.data()});
        // The discarded draft's row takes no more input while it leaves.
        QVERIFY(!gone->isEnabled());
        QVERIFY(!named<GlassButton>(gone, "draftAdd")->isEnabled());
        // Signals sent straight from the leaving row change nothing: the store still has one piece
        // and the other draft is not added.
        Q_EMIT gone->addRequested();
        Q_EMIT gone->discardRequested();
        QCOMPARE(m_bed->store().garments().size(), 1);
        QCOMPARE(kept->statusRaw(), QStringLiteral("review"));

        // Halfway through, the leaving row is faded and shorter, and the row below has not yet
        // moved up.
        stepRowMotions(sheet, 0.5);
        relayout(sheet);
        QVERIFY(drawnThrough(gone));
        QVERIFY(drawnThrough(gone)->opacity() < 1);
        QVERIFY(gone->height() < fullHeight);
        QVERIFY(staying->y() > goneTop); // still closing up
        QVERIFY(!gone->isHidden());

        stepRowMotions(sheet, 1);
        QVERIFY(sheet->leavingRows().isEmpty());
        QVERIFY(sheet->rowAnimations().isEmpty());
        QVERIFY(!gone || gone->isHidden());
    }
    // The rest of the list takes the gone row's place.
    QTRY_COMPARE(staying->y(), goneTop);
    QVERIFY(!drawnThrough(staying));
    QTRY_VERIFY(!gone);
}

void TestInboxView::reorderedRowsSlideToTheirPlaces_data()
{
    QTest::addColumn<bool>("reduced");
    QTest::newRow("with motion") << false;
    QTest::newRow("reduced motion") << true;
}

void TestInboxView::reorderedRowsSlideToTheirPlaces()
{
    QFETCH(bool, reduced);
    const bool wasReduced = Theme::reducedMotion();
    const auto restore = qScopeGuard([wasReduced] { Theme::setReducedMotion(wasReduced); });
    Theme::setReducedMotion(reduced);
    addDraft(QStringLiteral("Shirt"), QStringLiteral("review"), 2);
    addDraft(QStringLiteral("Scarf"), QStringLiteral("review"), 1);
    InboxView *sheet = openSheet();
    QVERIFY(sheet);
    stepRowMotions(sheet, 1);
    DraftRow *first = sheet->rows().at(0);
    DraftRow *second = sheet->rows().at(1);
    const int firstTop = first->y();
    const int secondTop = second->y();

    QList<GarmentPtr> reversed = sheet->drafts();
    std::reverse(reversed.begin(), reversed.end());
    // The same row widgets are reused in the new order.
    sheet->setDrafts(reversed);
    QCOMPARE(sheet->rows(), (QList<DraftRow *>{second, first}));
    relayout(sheet);
    // The layout already puts each row at its new place; only the drawing is offset.
    QCOMPARE(second->y(), firstTop);

    if (reduced) {
        QVERIFY(sheet->rowAnimations().isEmpty());
        QVERIFY(!drawnThrough(first) && !drawnThrough(second));
        return;
    }
    // Each row is first drawn where it stood, then slides to its new place.
    stepRowMotions(sheet, 0);
    QVERIFY(drawnThrough(first) && drawnThrough(second));
    // At the start, position plus offset equals each row's old top, so nothing seems to jump.
    QCOMPARE(second->y() + drawnThrough(second)->offset().y(), secondTop);
    QCOMPARE(first->y() + drawnThrough(first)->offset().y(), firstTop);
    // A move keeps full opacity; only leaving rows fade.
    QCOMPARE(drawnThrough(first)->opacity(), 1.0);

    stepRowMotions(sheet, 0.5);
    const qreal halfway = second->y() + drawnThrough(second)->offset().y();
    // Halfway, the drawn position lies between the old top and the new one.
    QVERIFY(halfway != secondTop && halfway != firstTop);

    stepRowMotions(sheet, 1);
    QVERIFY(sheet->rowAnimations().isEmpty());
    // At the end, every animation and effect is removed.
    QVERIFY(!drawnThrough(first) && !drawnThrough(second));
}

void TestInboxView::rowEditsAreSavedAtOnce()
{
    const GarmentPtr draft = addDraft(QStringLiteral("Shirt"), QStringLiteral("review"), 1);
    InboxView *sheet = openSheet();
    QVERIFY(sheet);
    DraftRow *r = row(sheet, draft);
    QVERIFY(r);

    auto *name = named<QLineEdit>(r, "draftName");
    name->setFocus();
    name->selectAll();
    QTest::keyClicks(name, QStringLiteral("Linen shirt"));
    QCOMPARE(draft->name(), QStringLiteral("Shirt")); // the field's own until saved
    // Leaving the field finishes the edit (Return would add all).
    QTest::keyClick(name, Qt::Key_Tab);
    QCOMPARE(draft->name(), QStringLiteral("Linen shirt"));
    QVERIFY(!m_bed->store().hasChanges());

    auto *category = named<QComboBox>(r, "draftCategory");
    QCOMPARE(category->currentText(), QStringLiteral("Tops"));
    category->setFocus();
    // Two steps down the list lead from Tops to Outer; the stored value is the lower-case raw
    // name.
    QTest::keyClick(category, Qt::Key_Down);
    QTest::keyClick(category, Qt::Key_Down);
    QCOMPARE(category->currentText(), QStringLiteral("Outer"));
    QCOMPARE(draft->categoryRaw(), QStringLiteral("outer"));
    QVERIFY(!m_bed->store().hasChanges());

    // On disk, as another reader of the file sees it.
    const auto second = StoreContext::open(m_bed->store().filePath());
    QVERIFY(second);
    const GarmentPtr stored = second->garment(draft->id());
    QVERIFY(stored);
    QCOMPARE(stored->name(), QStringLiteral("Linen shirt"));
    QCOMPARE(stored->categoryRaw(), QStringLiteral("outer"));
}

void TestInboxView::aTypedNameIsStoredWithoutTheBlanksRoundIt_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("stored");
    QTest::newRow("blanks round a new name") << "  Linen shirt  "
                                             << "Linen shirt";
    // A Space pressed after the name it had changes nothing stored.
    QTest::newRow("a blank after its name") << "Shirt "
                                            << "Shirt";
}

void TestInboxView::aTypedNameIsStoredWithoutTheBlanksRoundIt()
{
    QFETCH(QString, typed);
    QFETCH(QString, stored);
    const GarmentPtr draft = addDraft(QStringLiteral("Shirt"), QStringLiteral("review"), 1);
    InboxView *sheet = openSheet();
    QVERIFY(sheet);
    DraftRow *r = row(sheet, draft);
    QVERIFY(r);
    const Garment::Row before = draft->row();

    auto *name = named<QLineEdit>(r, "draftName");
    name->setFocus();
    name->selectAll();
    QTest::keyClicks(name, typed);
    QTest::keyClick(name, Qt::Key_Tab);
    QCOMPARE(draft->name(), stored);
    // When trimming gives back the old name, the whole stored row must compare equal, so nothing
    // at all changed.
    if (stored == before.name)
        QVERIFY(draft->row() == before);
    QVERIFY(!m_bed->store().hasChanges());
}

void TestInboxView::draftCategoryShowsItsNamesWhole()
{
    const GarmentPtr draft = addDraft(QStringLiteral("Shirt"), QStringLiteral("review"), 1);
    InboxView *sheet = openSheet();
    QVERIFY(sheet);
    DraftRow *r = row(sheet, draft);
    QVERIFY(r);
    auto *category = named<ThemedPicker>(r, "draftCategory");
    relayout(sheet);
    // Where the box draws its text: inside its padding, before the chevron.
    const ThemedPicker::Metrics metrics = category->metrics();
    // The text area is the width minus the padding on both sides, one small space and the scaled
    // chevron. Every category name must fit in it without an ellipsis.
    const qreal textWidth = category->width() - 2 * metrics.padAcross - Theme::Space::s -
                            ThemedPicker::chevronPoints * Theme::iconScale;
    const QFontMetrics fm(category->font());
    for (int i = 0; i < category->count(); ++i) {
        const QString name = category->itemText(i);
        QCOMPARE(fm.elidedText(name, Qt::ElideRight, int(textWidth)), name);
    }
    // The open list is as wide as its widest row.
    category->showPopup();
    QTRY_VERIFY(category->view()->isVisible());
    // The open list must be at least as wide as its widest entry needs.
    QVERIFY2(category->view()->viewport()->width() >= category->view()->sizeHintForColumn(0),
             qPrintable(QStringLiteral("%1 < %2")
                            .arg(category->view()->viewport()->width())
                            .arg(category->view()->sizeHintForColumn(0))));
    category->hidePopup();
}

void TestInboxView::rowAddNeedsANameAndShowsNoToast()
{
    const GarmentPtr blank = addDraft(QStringLiteral("   "), QStringLiteral("review"), 1);
    const GarmentPtr other = addDraft(QStringLiteral("Wool coat"), QStringLiteral("review"), 2);
    InboxView *sheet = openSheet();
    QVERIFY(sheet);
    DraftRow *r = row(sheet, blank);
    auto *add = named<GlassButton>(r, "draftAdd");
    QVERIFY(!add->isEnabled());
    // Clicking the turned-off button changes nothing.
    QTest::mouseClick(add, Qt::LeftButton);
    QCOMPARE(blank->statusRaw(), QStringLiteral("review"));

    auto *name = named<QLineEdit>(r, "draftName");
    name->setFocus();
    // Moves the cursor to the end without selecting, so the x is added after the blanks and the
    // name becomes "   x".
    name->end(false);
    QTest::keyClicks(name, QStringLiteral("x"));
    QVERIFY(add->isEnabled());
    QTest::mouseClick(add, Qt::LeftButton);
    QCOMPARE(blank->statusRaw(), QStringLiteral("ready"));
    // Stored without the blanks round it, as the add form stores a name.
    QCOMPARE(blank->name(), QStringLiteral("x"));
    QVERIFY(!m_bed->store().hasChanges());
    QVERIFY(!m_bed->content()->toasts()->text());
    // Adding one row shows no toast and keeps the sheet open, and only the other draft's row is
    // left.
    QCOMPARE(m_bed->content()->sheet(), sheet);
    QTRY_COMPARE(sheet->rows().size(), 1);
    QCOMPARE(sheet->rows().at(0)->garment(), other);
}

void TestInboxView::retryReadsAFailedDraftAgain()
{
    // A stored photo that is no image fails its reading with the reader's text.
    InboxView *sheet = openSheet();
    QVERIFY(sheet);
    // A new upper-case name ending in .jpg; the image store gives its path.
    const QString name =
        QUuid::createUuid().toString(QUuid::WithoutBraces).toUpper() + QStringLiteral(".jpg");
    const std::optional<QString> path = m_bed->images().pathFor(name);
    QVERIFY(path);
    {
        QFile f(*path);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write("garbage");
    }
    Garment::Row draftRow = WindowTestBed::pieceRow(QStringLiteral("New piece"), GarmentCategory::Tops, {}, 1,
                                                    QStringLiteral("error"));
    // The seeded failed draft points at the garbage file as its photo.
    draftRow.imagePath = name;
    const GarmentPtr draft = m_bed->addPiece(draftRow);
    QVERIFY(draft);
    DraftRow *r = row(sheet, draft);
    QVERIFY(r);
    QTest::mouseClick(named<GlassButton>(r, "draftRetry"), Qt::LeftButton);
    // Retry reads again, fails again, and shows the reader's own failure text in place of the
    // fixed hint.
    QTRY_COMPARE(draft->statusRaw(), QStringLiteral("error"));
    QTRY_COMPARE(named<TextBlock>(r, "draftFailure")->text(), QStringLiteral("Couldn't open that image."));

    // A good photo in its place reads.
    QVERIFY(QFile::remove(*path));
    // A real JPEG is made in the bed's folder, loaded and saved at the stored path, so the same
    // draft now points at a readable photo.
    QVERIFY(QImage(jpeg(QStringLiteral("good.jpg"), 0xff6f8a4e)).save(*path, "JPG"));
    QTest::mouseClick(named<GlassButton>(r, "draftRetry"), Qt::LeftButton);
    QVERIFY(waitAllInReview(1));
    QCOMPARE(r->form(), draftrow::Form::Review);
    QCOMPARE(draft->name(), QStringLiteral("Olive wool cardigan"));
}

void TestInboxView::closingStopsNothingAndTheBannerOpensItAgain()
{
    const QByteArray json = QJsonDocument(modelAnswer().generatedContent()).toJson(QJsonDocument::Compact);
    // A 1 s pause keeps the inbox working when Escape closes the sheet.
    m_server->queueStream(SseScript().pause(1000).content(QString::fromUtf8(json)).done());
    InboxView *sheet = openSheet();
    QVERIFY(sheet);
    QVERIFY(
        drop(sheet, {jpeg(QStringLiteral("a.jpg"), 0xff6f8a4e), jpeg(QStringLiteral("b.jpg"), 0xff33475c)}));
    QTRY_COMPARE(drafts().size(), 2);
    QVERIFY(m_bed->content()->inbox()->isWorking());
    QTest::keyClick(sheet, Qt::Key_Escape);
    QTRY_VERIFY(!m_bed->content()->sheet());

    // The drafts are still read, and the closet's banner offers them.
    QTRY_VERIFY(m_bed->find(QStringLiteral("inboxBanner")) &&
                m_bed->find(QStringLiteral("inboxBanner"))->isVisible());
    // The banner's review button opens the sheet again, with both drafts as rows.
    QVERIFY(m_bed->click(QStringLiteral("inboxBannerReview")));
    sheet = qobject_cast<InboxView *>(m_bed->content()->sheet());
    QVERIFY(sheet);
    QCOMPARE(sheet->rows().size(), 2);
    QVERIFY(waitAllInReview(2));
    QCOMPARE(named<GlassButton>(sheet, "inboxAddAll")->label(), QStringLiteral("Add all 2 to closet"));
}

void TestInboxView::choosersListImagesFirstAndOpenInPictures_data()
{
    QTest::addColumn<QString>("button");
    QTest::addColumn<QString>("chooser");
    QTest::newRow("choose from Pictures") << "inboxChoosePhotos"
                                          << "inboxPicturesChooser";
    QTest::newRow("choose files") << "inboxChooseFiles"
                                  << "inboxFilesChooser";
}

void TestInboxView::choosersListImagesFirstAndOpenInPictures()
{
    QFETCH(QString, button);
    QFETCH(QString, chooser);
    InboxView *sheet = openSheet();
    QVERIFY(sheet);
    QTest::mouseClick(named<QAbstractButton>(sheet, button), Qt::LeftButton);
    // Each dialog is found as a named child of the sheet, not as a native window.
    auto *dialog = named<QFileDialog>(sheet, chooser);
    QVERIFY(dialog);
    const QString first = dialog->nameFilters().value(0);
    QVERIFY2(first.startsWith(QStringLiteral("Images (")), qPrintable(first));
    QVERIFY(first.contains(QStringLiteral("*.jpg")) && first.contains(QStringLiteral("*.png")));
    // The images filter comes first, is selected, and the dialog takes several existing files.
    QCOMPARE(dialog->selectedNameFilter(), first);
    QCOMPARE(dialog->fileMode(), QFileDialog::ExistingFiles);
    const QString pictures = QStandardPaths::writableLocation(QStandardPaths::PicturesLocation);
    // The Pictures folder is checked only where it exists. Canonical paths make links and trailing
    // separators compare equal.
    if (QFileInfo(pictures).isDir())
        QCOMPARE(QFileInfo(dialog->directory().absolutePath()).canonicalFilePath(),
                 QFileInfo(pictures).canonicalFilePath());
    // The dialog is rejected so nothing is imported.
    dialog->reject();
}

void TestInboxView::everyChosenPhotoComesIn()
{
    InboxView *sheet = openSheet();
    QVERIFY(sheet);
    QStringList paths;
    // 61 photos, each with its own colour.
    for (int i = 0; i < 61; ++i)
        paths << jpeg(QStringLiteral("photo-%1.jpg").arg(i), qRgb(10 + i, 80, 120));
    QTest::mouseClick(named<QAbstractButton>(sheet, "inboxChoosePhotos"), Qt::LeftButton);
    auto *dialog = named<QFileDialog>(sheet, "inboxPicturesChooser");
    QVERIFY(dialog);
    // Emitting the dialog's signal stands in for choosing files in it.
    Q_EMIT dialog->filesSelected(paths);
    // Every photo ends up as a draft or as skipped; the 61 is cast to qsizetype to match the sum's
    // type.
    QTRY_COMPARE_WITH_TIMEOUT(drafts().size() + m_bed->content()->inbox()->skipped(), qsizetype(61), 20000);
    QCOMPARE(m_bed->content()->inbox()->skipped(), 0);
    dialog->reject();
}

// A full QApplication, which the window and its widgets need.
QTEST_MAIN(TestInboxView)
#include "tst_inboxview.moc"
