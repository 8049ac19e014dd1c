/*
 * Drives AddEditItemView through its widgets, keys, mouse and synthetic drag events, on a
 * temporary store from WindowTestBed. Photos are real files read by ImageClassifier from a tiny
 * model written once in initTestCase. Tests that need a ready model get chat replies from a
 * ScriptedModelServer made ready with useLocalModel. Some tests open the main window and reach the
 * form as its sheet through Ctrl+N; others build a standalone form with makeForm, whose save
 * callback appends each saved piece to m_saved. Widgets are found by object name through child,
 * which logs a warning for any name it cannot find.
 */
#include "app/mainwindow.h"
#include "model/colourname.h"
#include "model/storecontext.h"
#include "readers/imageclassifier.h"
#include "scriptedmodelserver.h"
#include "tinyclassifier.h"
#include "views/closet/addedititemview.h"
#include "views/closet/photocard.h"
#include "views/shared/camerabutton.h"
#include "views/shared/fieldframe.h"
#include "views/shared/fieldlabel.h"
#include "views/shared/photodropoverlay.h"
#include "views/shared/sheetlayer.h"
#include "views/shared/textblock.h"
#include "views/shared/theme.h"
#include "views/shared/themedpicker.h"
#include "views/shell/contentview.h"
#include "views/shell/toastcontroller.h"
#include "windowtestbed.h"

#include <QAbstractButton>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFileDialog>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QMimeData>
#include <QPlainTextEdit>
#include <QPointer>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

// The add form on a real temporary store, driven through its widgets and
// keys; photos are real files read by the real photo reader, the model
// answers from the scripted local server.
class TestAddEditItemView : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void init();
    void cleanup();

    void addSheetFromCtrlNSavesAReadyPiece();
    void escapeOnAFreshFormWritesNothing();
    void failedSaveKeepsTheSheetAndWhatWasTyped();
    void failedEditSaveLeavesThePieceAsStored();
    void returnFollowsTheFocusedField();
    void editKeepsWhatTheFormDoesNotShow();

    void modelNotReadyFillsAnEmptyName();
    void failingReadyModelShowsItsText();
    void colourHintsSayWhoReadThePhoto_data();
    void colourHintsSayWhoReadThePhoto();
    void twoPhotosThenCancelLeaveNoFile();
    void twoPhotosThenSaveKeepTheSecond();
    void closingWhileReadingDeletesThePhoto();

    void cameraShotAfterAStateChangeStillStartsAScan();
    void thirdOfFiveBrandSuggestionsIsTakenAndTheMaterialKeepsItsWidth();
    void fileChooserListsImagesFirstAndOpensInPictures();
    void sheetOnASmallWindowKeepsSaveOnScreen();
    void materialAndNotesWearTheSharedLook();
    void titleFollowsTheAppearance();
    void draggedFilesShowTheOverlayAndTheFirstPhotoIsRead();

private:
    void openWindow();
    QString makePhoto(const QString &name, QRgb colour);
    std::unique_ptr<AddEditItemView> makeForm(AddEditMode mode = AddEditMode::add());
    void scan(AddEditItemView &form, const QString &path);
    // Drags files in over the form: whether the drag is taken, and whether
    // then the drop is.
    struct Dropped
    {
        bool entered = false;
        bool dropped = false;
    };
    Dropped drop(AddEditItemView &form, const QStringList &paths);
    QStringList storedPhotos() const { return m_bed->storedPhotos(); }
    void setLocal() { QVERIFY(m_bed->useLocalModel(*m_server)); }
    MainWindow *window() const { return m_bed->window(); }
    StoreContext &store() const { return m_bed->store(); }
    // Returns null, with a warning naming the object, when no child of that type and name exists;
    // most callers wrap the result in QVERIFY.
    template <typename T> T *child(QWidget *root, const QString &name)
    {
        auto *w = root->findChild<T *>(name);
        if (!w)
            qWarning("missing %s", qPrintable(name));
        return w;
    }

    // Holds the classifier model files for the whole run. setModelDirectory points at it, so it
    // must outlive every test.
    QTemporaryDir m_models;
    // The scripted server and the bed are rebuilt for each test: init makes the server first, and
    // cleanup destroys them in the reverse order.
    std::unique_ptr<ScriptedModelServer> m_server;
    std::unique_ptr<testsupport::WindowTestBed> m_bed;
    // Pieces handed to the save callback of forms from makeForm; cleared in init so each test
    // counts only its own saves.
    QList<GarmentPtr> m_saved;
};

namespace {
// The labels the tiny classifier is built from; the name and scan note checks expect the first of
// them, "cardigan".
const QStringList labels{"cardigan", "wool", "jersey", "sweatshirt"};
}

void TestAddEditItemView::initTestCase()
{
    // Test mode moves QStandardPaths locations, the Pictures folder used by the file chooser test
    // among them, away from the user's own folders.
    QStandardPaths::setTestModeEnabled(true);
    QVERIFY(m_models.isValid());
    QVERIFY(testsupport::TinyClassifier::uniform(labels).writeTo(m_models.path()));
    // Must run before any form is built, so that every photo reading loads the model written just
    // above.
    ImageClassifier::setModelDirectory(m_models.path());
}

void TestAddEditItemView::init()
{
    m_server = std::make_unique<ScriptedModelServer>();
    QVERIFY(m_server->isListening());
    m_bed = std::make_unique<testsupport::WindowTestBed>();
    QVERIFY(m_bed->isValid());
    // Clears the pieces recorded by the previous test's forms.
    m_saved.clear();
}

void TestAddEditItemView::cleanup()
{
    m_bed.reset();
    m_server.reset();
}

void TestAddEditItemView::openWindow()
{
    QVERIFY(m_bed->openWindow());
}

QString TestAddEditItemView::makePhoto(const QString &name, QRgb colour)
{
    const QString path = m_bed->filePath(name);
    // A 120x80 solid image, larger than the controller test's photo, so the reader has real pixels
    // to measure colours from.
    QImage image(120, 80, QImage::Format_RGB32);
    image.fill(colour);
    image.save(path);
    return path;
}

std::unique_ptr<AddEditItemView> TestAddEditItemView::makeForm(AddEditMode mode)
{
    // The form gets no brand suggestions, the bed's store and stylist, a save callback that
    // records the piece, null for the sixth argument, and the bed's image store.
    auto form = std::make_unique<AddEditItemView>(
        std::move(mode), QStringList(), &m_bed->store(), &m_bed->stylist(),
        [this](const GarmentPtr &piece) { m_saved.append(piece); }, nullptr, m_bed->images());
    form->show();
    return form;
}

void TestAddEditItemView::scan(AddEditItemView &form, const QString &path)
{
    QSignalSpy finished(&form, &AddEditItemView::scanFinished);
    form.scanPhoto(path);
    // With no ready model the reading can finish before scanPhoto returns, so an existing emission
    // counts; otherwise it waits up to ten seconds.
    QVERIFY(finished.count() == 1 || finished.wait(10000));
}

// Both events go to the form's centre. The drop is sent only when the enter event was accepted, so
// a refused drag reports both flags false.
TestAddEditItemView::Dropped TestAddEditItemView::drop(AddEditItemView &form, const QStringList &paths)
{
    QMimeData mime;
    QList<QUrl> urls;
    for (const QString &path : paths)
        urls.append(QUrl::fromLocalFile(path));
    mime.setUrls(urls);
    const QPoint at = form.rect().center();
    Dropped result;
    QDragEnterEvent enter(at, Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(&form, &enter);
    result.entered = enter.isAccepted();
    if (!result.entered)
        return result;
    QDropEvent dropped(QPointF(at), Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(&form, &dropped);
    result.dropped = dropped.isAccepted();
    return result;
}

void TestAddEditItemView::addSheetFromCtrlNSavesAReadyPiece()
{
    openWindow();
    // The shortcut is sent to the main window, which opens the add form as its sheet; a QPointer
    // to the sheet turns null once the sheet is destroyed.
    QTest::keySequence(window(), QKeySequence(Qt::CTRL | Qt::Key_N));
    QPointer<QDialog> sheet = window()->content()->sheet();
    QVERIFY(sheet);
    auto *save = child<QAbstractButton>(sheet, "saveButton");
    QVERIFY(save);
    // Save stays disabled until the name has text.
    QVERIFY(!save->isEnabled());

    auto *name = child<QLineEdit>(sheet, "nameField");
    QTest::keyClicks(name, "Olive coat");
    QVERIFY(save->isEnabled());
    QTest::mouseClick(child<QAbstractButton>(sheet, "categoryTile_outer"), Qt::LeftButton);
    auto *tag = child<QLineEdit>(sheet, "tagField");
    // Typed where the focus is, as a user types.
    tag->setFocus(Qt::TabFocusReason);
    QTest::keyClicks(tag, "  Office ");
    // Return in the tag field trims and lowercases "  Office " into a tag named "office" and
    // clears the field, without saving.
    QTest::keyClick(tag, Qt::Key_Return);
    // The QPointer is still set, so the sheet did not close on that Return.
    QVERIFY(sheet); // Return in the tag field only adds the tag
    QVERIFY(tag->text().isEmpty());
    QVERIFY(child<QAbstractButton>(sheet, "tag_office"));
    QVERIFY(store().garments().isEmpty());

    auto *cost = child<QLineEdit>(sheet, "costField");
    cost->setFocus(Qt::TabFocusReason);
    // Return in the cost field saves: "$1,234.50" must parse to 1234.5, with the dollar sign and
    // comma dropped.
    QTest::keyClicks(cost, "$1,234.50");
    QTest::keyClick(cost, Qt::Key_Return);

    // The sheet is deleted through the event loop, so its pointer is polled until it turns null.
    QTRY_VERIFY(!sheet);
    QCOMPARE(store().garments().size(), 1);
    const GarmentPtr piece = store().garments().first();
    QVERIFY(!store().hasChanges());
    QCOMPARE(piece->name(), "Olive coat");
    QCOMPARE(piece->statusRaw(), "ready");
    QCOMPARE(piece->categoryRaw(), "outer");
    QCOMPARE(piece->cost(), std::optional<double>(1234.5));
    QCOMPARE(piece->tags(), QStringList{"office"});
    QCOMPARE(window()->content()->toasts()->text(), std::optional<QString>("Added. You now have 1 piece."));
}

void TestAddEditItemView::escapeOnAFreshFormWritesNothing()
{
    openWindow();
    QTest::keySequence(window(), QKeySequence(Qt::CTRL | Qt::Key_N));
    QPointer<QDialog> sheet = window()->content()->sheet();
    QVERIFY(sheet);
    // Escape on an untouched form closes it without writing to the store and without a toast.
    QTest::keyClick(sheet, Qt::Key_Escape);
    QTRY_VERIFY(!sheet);
    QVERIFY(store().garments().isEmpty());
    QVERIFY(!store().hasChanges());
    QVERIFY(!window()->content()->toasts()->text());
}

void TestAddEditItemView::failedSaveKeepsTheSheetAndWhatWasTyped()
{
    openWindow();
    QTest::keySequence(window(), QKeySequence(Qt::CTRL | Qt::Key_N));
    QPointer<QDialog> sheet = window()->content()->sheet();
    QVERIFY(sheet);
    auto *form = qobject_cast<AddEditItemView *>(sheet.data());
    QVERIFY(form);
    // A photo is read first, so the check after the failed save can show the stored photo is kept.
    scan(*form, makePhoto("red.png", qRgb(200, 40, 40)));
    const QString photo = *form->form().photoName;
    auto *name = child<QLineEdit>(sheet, "nameField");
    // The reading may have filled the name, so the typed name replaces it rather than being
    // appended.
    name->selectAll();
    QTest::keyClicks(name, "Olive coat");
    auto *tag = child<QLineEdit>(sheet, "tagField");
    tag->setFocus(Qt::TabFocusReason);
    QTest::keyClicks(tag, "office");
    QTest::keyClick(tag, Qt::Key_Return);
    auto *cost = child<QLineEdit>(sheet, "costField");
    QTest::keyClicks(cost, "12.50");

    QVERIFY(m_bed->setSavesRefused(true));
    // The refused save logs a "store save failed" warning; it must be declared before the click,
    // or it would count as an unexpected message.
    QTest::ignoreMessage(QtWarningMsg, QRegularExpression("store save failed"));
    QTest::mouseClick(child<QAbstractButton>(sheet, "saveButton"), Qt::LeftButton);
    QVERIFY(sheet && sheet->isVisible());
    auto *error = child<TextBlock>(sheet, "saveError");
    QVERIFY(error && error->isVisible());
    // The sheet stays open with the error shown, and every typed value, the tag included, is still
    // in place.
    QCOMPARE(error->text(), "Couldn't save that. Try again.");
    QCOMPARE(name->text(), "Olive coat");
    QCOMPARE(cost->text(), "12.50");
    QVERIFY(child<QAbstractButton>(sheet, "tag_office"));
    QVERIFY(!window()->content()->toasts()->text());
    QVERIFY(store().garments().isEmpty());
    QVERIFY(!store().hasChanges());
    // The photo still belongs to the open form (the window's sheet keeps
    // photos beside the window's store).
    QVERIFY(QFileInfo::exists(*m_bed->images().pathFor(photo)));

    // Once the store takes writes again the same sheet saves what was typed.
    QVERIFY(m_bed->setSavesRefused(false));
    // The same sheet is saved again once writes are allowed; the piece must carry the typed values
    // and the photo read earlier.
    QTest::mouseClick(child<QAbstractButton>(sheet, "saveButton"), Qt::LeftButton);
    QTRY_VERIFY(!sheet);
    QCOMPARE(store().garments().size(), 1);
    const GarmentPtr piece = store().garments().first();
    QCOMPARE(piece->name(), "Olive coat");
    QCOMPARE(piece->cost(), std::optional<double>(12.5));
    QCOMPARE(piece->tags(), QStringList{"office"});
    QCOMPARE(piece->imagePath(), std::optional(photo));
    QVERIFY(QFileInfo::exists(*m_bed->images().pathFor(photo)));
    QCOMPARE(window()->content()->toasts()->text(), std::optional<QString>("Added. You now have 1 piece."));
}

void TestAddEditItemView::failedEditSaveLeavesThePieceAsStored()
{
    // A stored coat with a cost and a tag; the edit below changes its name, category and cost,
    // then meets a refused save.
    Garment::Row row = testsupport::WindowTestBed::pieceRow("Coat", GarmentCategory::Outer, {"#112233"});
    row.cost = 40;
    row.tags = QStringList{"warm"};
    const GarmentPtr piece = m_bed->addPiece(row);
    QVERIFY(piece);
    auto form = makeForm(AddEditMode::edit(piece));
    auto *name = child<QLineEdit>(form.get(), "nameField");
    QTest::keyClick(name, Qt::Key_End);
    QTest::keyClicks(name, " long");
    QTest::mouseClick(child<QAbstractButton>(form.get(), "categoryTile_tops"), Qt::LeftButton);
    auto *cost = child<QLineEdit>(form.get(), "costField");
    // Emptying the cost field would clear the cost if the save went through.
    cost->clear();

    QVERIFY(m_bed->setSavesRefused(true));
    QTest::ignoreMessage(QtWarningMsg, QRegularExpression("store save failed"));
    QTest::mouseClick(child<QAbstractButton>(form.get(), "saveButton"), Qt::LeftButton);
    QVERIFY(form->isVisible());
    QVERIFY(m_saved.isEmpty());
    QVERIFY(child<TextBlock>(form.get(), "saveError")->isVisible());
    QCOMPARE(name->text(), "Coat long");
    // The piece the window shows keeps what is stored.
    QCOMPARE(piece->row(), row);
}

void TestAddEditItemView::returnFollowsTheFocusedField()
{
    auto form = makeForm();
    auto *name = child<QLineEdit>(form.get(), "nameField");
    // Blanks only: Return does nothing.
    QTest::keyClicks(name, "  ");
    QTest::keyClick(name, Qt::Key_Return);
    QVERIFY(form->isVisible());
    QVERIFY(m_saved.isEmpty());

    QTest::keyClicks(name, "Scarf");
    auto *notes = child<QPlainTextEdit>(form.get(), "notesField");
    notes->setFocus();
    QTest::keyClicks(notes, "soft");
    // Return in the notes field inserts a line break instead of saving.
    QTest::keyClick(notes, Qt::Key_Return);
    QTest::keyClicks(notes, "warm");
    QVERIFY(form->isVisible());
    QCOMPARE(form->form().notes, "soft\nwarm");

    // The key goes straight to the name field; Return there saves and closes the form, and the
    // note keeps its line break.
    QTest::keyClick(name, Qt::Key_Return);
    QVERIFY(!form->isVisible());
    QCOMPARE(m_saved.size(), 1);
    QCOMPARE(m_saved.first()->name(), "Scarf");
    QCOMPARE(m_saved.first()->notes(), "soft\nwarm");
}

void TestAddEditItemView::editKeepsWhatTheFormDoesNotShow()
{
    // Built directly as a ready piece with a cost, a material, a photo name and a source URL, then
    // committed, so the edit starts from a stored piece that has a photo.
    auto piece = std::make_shared<Garment>(
        QStringLiteral("Coat"), QStringLiteral("Cashmere"), QString(), GarmentCategory::Outer,
        QStringList{"#112233"}, QStringList(), QStringList(), 12.99,
        QDateTime(QDate(2025, 1, 2), QTime(3, 4), Qt::UTC), QStringLiteral("ready"), QString(),
        QStringLiteral("AAAAAAAA-0000-0000-0000-000000000001.jpg"),
        QStringLiteral("https://example.invalid/coat"));
    store().insert(piece);
    QVERIFY(store().save());
    auto form = makeForm(AddEditMode::edit(piece));
    // An edit form shows no photo card, and its title follows the name as it is typed.
    QVERIFY(!form->findChild<QWidget *>("photoCard"));
    QCOMPARE(child<TextBlock>(form.get(), "formTitle")->text(), "Coat");
    QCOMPARE(child<QLineEdit>(form.get(), "costField")->text(), "12.99");
    auto *name = child<QLineEdit>(form.get(), "nameField");
    QTest::keyClick(name, Qt::Key_End);
    QTest::keyClicks(name, " long");
    QCOMPARE(child<TextBlock>(form.get(), "formTitle")->text(), "Coat long");
    QTest::mouseClick(child<QAbstractButton>(form.get(), "saveButton"), Qt::LeftButton);
    QCOMPARE(m_saved.size(), 1);
    QCOMPARE(m_saved.first().get(), piece.get());
    QVERIFY(!store().hasChanges());
    QCOMPARE(piece->name(), "Coat long");
    // Saving an edit that touched only the name keeps the cost, material and photo exactly, and
    // adds no second piece.
    QCOMPARE(piece->cost(), std::optional<double>(12.99));
    QCOMPARE(piece->material(), "Cashmere");
    QCOMPARE(piece->imagePath(), std::optional<QString>("AAAAAAAA-0000-0000-0000-000000000001.jpg"));
    QCOMPARE(store().garments().size(), 1);
}

void TestAddEditItemView::modelNotReadyFillsAnEmptyName()
{
    // The stylist is not ready here, so only the on-device reader looks at the photo.
    QVERIFY(!m_bed->stylist().state().isReady());
    auto form = makeForm();
    scan(*form, makePhoto("red.png", qRgb(200, 40, 40)));
    const AddEditForm &state = form->form();
    QCOMPARE(state.scanState.kind, ScanState::Kind::Done);
    QVERIFY(!state.colors.isEmpty());
    // An empty name is filled with the name of the first measured colour followed by the first
    // label, and the field shows it.
    QCOMPARE(state.name, colourName(state.colors.first()) + " cardigan");
    QCOMPARE(child<QLineEdit>(form.get(), "nameField")->text(), state.name);
    QCOMPARE(state.material, "Cotton");
    QVERIFY(state.scanNote->startsWith("Saw: cardigan"));
    QCOMPARE(child<TextBlock>(form.get(), "scanNote")->text(), *state.scanNote);
    // The only stored photo is the one the form holds.
    QCOMPARE(storedPhotos(), QStringList{*state.photoName});
}

void TestAddEditItemView::failingReadyModelShowsItsText()
{
    // Makes a local model ready, then scripts its chat reply as a server error carrying a text of
    // its own.
    setLocal();
    m_server->setChatReply(ScriptedModelServer::errorReply(500, QStringLiteral("the model fell over")));
    auto form = makeForm();
    QTest::keyClicks(child<QLineEdit>(form.get(), "nameField"), "Mine");
    scan(*form, makePhoto("red.png", qRgb(200, 40, 40)));
    const AddEditForm &state = form->form();
    QCOMPARE(state.scanState.kind, ScanState::Kind::Failed);
    // The failure shows the server's text, both in the form state and in the scanError block.
    QVERIFY2(state.scanState.error.contains("the model fell over"), qPrintable(state.scanState.error));
    QCOMPARE(child<QLabel>(form.get(), "scanHeading")->text(), "Couldn't read that one");
    QCOMPARE(child<TextBlock>(form.get(), "scanError")->text(), state.scanState.error);
    // The name typed before the scan is not replaced when the reading fails.
    QCOMPARE(state.name, "Mine");
    QCOMPARE(state.colors, QStringList{"#6f8a4e"});
    // The stored photo stays the form's.
    QCOMPARE(storedPhotos(), QStringList{*state.photoName});
}

void TestAddEditItemView::colourHintsSayWhoReadThePhoto_data()
{
    QTest::addColumn<QString>("model");
    QTest::addColumn<QString>("label");
    QTest::addColumn<QString>("cardHint");
    // The idle card's hint for every setup except a ready local model.
    const QString needsModel =
        "The app can read the colours, but it needs a model to name the piece. Check Settings.";
    QTest::newRow("on-device, not available") << "on-device"
                                              << "measured from the pixels" << needsModel;
    // A local server not set up yet could see photos once it is, but no
    // model read this one.
    QTest::newRow("local, not set up") << "local, not set up"
                                       << "measured from the pixels" << needsModel;
    QTest::newRow("local model ready") << "local, ready"
                                       << "read from the photo"
                                       << "Your local model will look at the photo itself.";
}

void TestAddEditItemView::colourHintsSayWhoReadThePhoto()
{
    QFETCH(QString, model);
    QFETCH(QString, label);
    QFETCH(QString, cardHint);
    // Only the on-device row keeps the default backend. The ready row makes its model ready only
    // after the scan, so the hints must follow the model's current state, not the one at reading
    // time.
    if (model != "on-device")
        m_bed->settings().setBackend(StylistBackend::Local);
    auto form = makeForm();
    scan(*form, makePhoto("red.png", qRgb(200, 40, 40)));
    QCOMPARE(form->form().scanState.kind, ScanState::Kind::Done);
    // The hints follow the model as it is now, as the idle card's hint does.
    if (model == "local, ready")
        QVERIFY(m_bed->useLocalModel(*m_server, {"completion", "vision"}));
    QCOMPARE(child<FieldLabel>(form.get(), "coloursLabel")->hint(), std::optional(label));
    // The colours hint sentence goes with the label: read by the model, or measured from the
    // pixels.
    const QString sentence = label == "read from the photo"
                                 ? "Your model read these from the photo. Correct any that are wrong."
                                 : "Measured from the photo's pixels, which can include the background. "
                                   "Correct any that are wrong.";
    QCOMPARE(child<TextBlock>(form.get(), "coloursHint")->text(), sentence);

    // A new form shows the idle photo card, whose hint reports the current model setup.
    auto fresh = makeForm();
    QCOMPARE(child<TextBlock>(fresh.get(), "photoCardHint")->text(), cardHint);
}

void TestAddEditItemView::twoPhotosThenCancelLeaveNoFile()
{
    auto form = makeForm();
    scan(*form, makePhoto("one.png", qRgb(200, 40, 40)));
    // A second photo replaces the first, and the first file is removed from the image store.
    scan(*form, makePhoto("two.png", qRgb(40, 40, 200)));
    QCOMPARE(storedPhotos().size(), 1);
    // Cancelling an add form deletes its photo and stores no piece.
    QTest::mouseClick(child<QAbstractButton>(form.get(), "cancelButton"), Qt::LeftButton);
    QVERIFY(!form->isVisible());
    QVERIFY(storedPhotos().isEmpty());
    QVERIFY(store().garments().isEmpty());
}

void TestAddEditItemView::twoPhotosThenSaveKeepTheSecond()
{
    auto form = makeForm();
    scan(*form, makePhoto("one.png", qRgb(200, 40, 40)));
    const QString first = *form->form().photoName;
    scan(*form, makePhoto("two.png", qRgb(40, 40, 200)));
    const QString second = *form->form().photoName;
    QVERIFY(first != second);
    // Saving keeps only the second photo, and the new piece points at it.
    form->savePiece();
    QCOMPARE(storedPhotos(), QStringList{second});
    QCOMPARE(store().garments().size(), 1);
    QCOMPARE(store().garments().first()->imagePath(), std::optional(second));
}

void TestAddEditItemView::closingWhileReadingDeletesThePhoto()
{
    // A ready model answers over the network, so the reading is still out
    // when the form closes.
    setLocal();
    // The error reply still comes over the network, so the reading is pending when the form is
    // rejected.
    m_server->setChatReply(ScriptedModelServer::errorReply(500, QStringLiteral("late")));
    auto form = makeForm();
    QSignalSpy finished(form.get(), &AddEditItemView::scanFinished);
    form->scanPhoto(makePhoto("red.png", qRgb(200, 40, 40)));
    QCOMPARE(form->form().scanState.kind, ScanState::Kind::Scanning);
    QVERIFY(form->findChild<QWidget *>("scanWaiting"));
    QCOMPARE(storedPhotos().size(), 1);
    // Rejecting the form deletes the stored photo at once, before the reading finishes.
    form->reject();
    QVERIFY(storedPhotos().isEmpty());
    QVERIFY(finished.wait(10000));
    // The late reading changed nothing.
    QCOMPARE(form->form().scanState.kind, ScanState::Kind::Scanning);
    QVERIFY(form->form().name.isEmpty());
    QVERIFY(storedPhotos().isEmpty());
    QVERIFY(store().garments().isEmpty());
}

void TestAddEditItemView::cameraShotAfterAStateChangeStillStartsAScan()
{
    auto form = makeForm();
    QVERIFY(QTest::qWaitForWindowExposed(form.get()));
    // Guarded pointer: the test needs the same camera button to still exist after the model's
    // state changes.
    QPointer<CameraButton> camera = form->findChild<CameraButton *>(QStringLiteral("cameraButton"));
    QVERIFY(camera);
    const QString hintBefore = form->photoCard()->shownHint();
    // The model gets ready and sees photos: the idle card says something else.
    QVERIFY(m_bed->useLocalModel(*m_server, {QStringLiteral("completion"), QStringLiteral("vision")}));
    QVERIFY(form->photoCard()->shownHint() != hintBefore);
    // The capture window hands its shot to the very button that opened it.
    QVERIFY(camera);
    QSignalSpy finished(form.get(), &AddEditItemView::scanFinished);
    QImage shot(64, 48, QImage::Format_RGB32);
    shot.fill(qRgb(30, 60, 200));
    // deliver hands the shot to the button as the capture window would; its result must not be
    // empty, and a scan must then start and finish with a photo stored.
    QVERIFY(!camera->deliver(shot).isEmpty());
    QVERIFY(finished.wait(10000));
    QVERIFY(form->form().photoName.has_value());
}

void TestAddEditItemView::thirdOfFiveBrandSuggestionsIsTakenAndTheMaterialKeepsItsWidth()
{
    // All five brands begin with "Un", so typing "un" must show each of them as a suggestion.
    const QStringList brands{QStringLiteral("Uniqlo"), QStringLiteral("Unis"),
                             QStringLiteral("Universal Works"), QStringLiteral("Unif"),
                             QStringLiteral("Unity Knits")};
    // A form built on the stack with these brands and an empty save callback; it is shown and made
    // active so that typing reaches the brand field.
    AddEditItemView form(AddEditMode::add(), brands, &m_bed->store(), &m_bed->stylist(), {}, nullptr,
                         m_bed->images());
    form.show();
    QVERIFY(QTest::qWaitForWindowActive(&form));
    auto *material = child<QWidget>(&form, "materialMenu");
    auto *brand = child<QLineEdit>(&form, "brandField");
    QVERIFY(material && brand);
    const int width = material->width();

    brand->setFocus();
    QTest::keyClicks(brand, QStringLiteral("un"));
    auto *row = child<QWidget>(&form, "brandSuggestions");
    QTRY_VERIFY(row->isVisible());
    QList<QAbstractButton *> picks;
    // findChildren can also return hidden suggestion buttons, so only the visible ones are
    // counted.
    for (QAbstractButton *pick : row->findChildren<QAbstractButton *>(QStringLiteral("brandSuggestion")))
        if (pick->isVisible())
            picks << pick;
    QCOMPARE(picks.size(), 5);
    // Showing the suggestion row must not change the material menu's width; the comparison is
    // polled while the layout settles.
    QTRY_COMPARE(material->width(), width);

    // The third pick fills both the brand field and the form's brand, and the material menu keeps
    // its width.
    QTest::mouseClick(picks[2], Qt::LeftButton);
    QTRY_COMPARE(brand->text(), QStringLiteral("Universal Works"));
    QCOMPARE(form.form().brand, QStringLiteral("Universal Works"));
    QCOMPARE(material->width(), width);
}

void TestAddEditItemView::fileChooserListsImagesFirstAndOpensInPictures()
{
    auto form = makeForm();
    QVERIFY(QTest::qWaitForWindowExposed(form.get()));
    QTest::mouseClick(child<QAbstractButton>(form.get(), "choosePhotoButton"), Qt::LeftButton);
    auto *dialog = form->findChild<QFileDialog *>(QStringLiteral("photoFileDialog"));
    QVERIFY(dialog);
    // The first name filter must be the images one, with jpg, jpeg and png together, and already
    // selected.
    const QString first = dialog->nameFilters().value(0);
    QVERIFY2(first.startsWith(QStringLiteral("Images (")), qPrintable(first));
    // JPEG and PNG files show together, so both can be picked.
    QVERIFY(first.contains(QStringLiteral("*.jpg")) && first.contains(QStringLiteral("*.jpeg")) &&
            first.contains(QStringLiteral("*.png")));
    QCOMPARE(dialog->selectedNameFilter(), first);
    const QString pictures = QStandardPaths::writableLocation(QStandardPaths::PicturesLocation);
    // The Pictures folder is compared only when it exists; canonical paths hide symbolic links and
    // path spelling.
    if (QFileInfo(pictures).isDir())
        QCOMPARE(QFileInfo(dialog->directory().absolutePath()).canonicalFilePath(),
                 QFileInfo(pictures).canonicalFilePath());
    // Rejected so that the dialog does not stay open after the test.
    dialog->reject();
}

void TestAddEditItemView::sheetOnASmallWindowKeepsSaveOnScreen()
{
    openWindow();
    // On a 640-high window the sheet must fit within the content area minus a margin on each side,
    // and the save button must stay inside the window.
    window()->resize(1024, 640);
    QTRY_COMPARE(window()->size(), QSize(1024, 640));
    QTest::keySequence(window(), QKeySequence(Qt::CTRL | Qt::Key_N));
    QPointer<QDialog> sheet = window()->content()->sheet();
    QVERIFY(sheet);
    auto *save = child<QWidget>(sheet, "saveButton");
    QVERIFY(save);
    QTRY_VERIFY(save->isVisible());
    const QRect windowArea(window()->mapToGlobal(QPoint(0, 0)), window()->size());
    const QRect saveArea(save->mapToGlobal(QPoint(0, 0)), save->size());
    QVERIFY2(windowArea.contains(saveArea), qPrintable(QStringLiteral("save at %1,%2 in a window %3 high")
                                                           .arg(saveArea.x())
                                                           .arg(saveArea.y())
                                                           .arg(windowArea.height())));
    QVERIFY(sheet->height() <= window()->content()->height() - 2 * SheetLayer::margin);
    // The fields scroll under the bar.
    QTest::keyClicks(child<QLineEdit>(sheet, "nameField"), QStringLiteral("Grey coat"));
    // Typing a name and clicking the save button in that small window still stores one piece.
    QTest::mouseClick(save, Qt::LeftButton);
    QTRY_VERIFY(!sheet);
    QCOMPARE(store().garments().size(), 1);
}

void TestAddEditItemView::materialAndNotesWearTheSharedLook()
{
    auto form = makeForm();
    auto *material = qobject_cast<ThemedPicker *>(child<QWidget>(form.get(), "materialMenu"));
    QVERIFY(material);
    QVERIFY(material->count() > 1);
    // setCurrentIndex does not emit activated, so the test emits it by hand as a user's choice
    // would, and the form must take the picked text as its material.
    material->setCurrentIndex(1);
    Q_EMIT material->activated(1);
    QCOMPARE(form->form().material, material->itemText(1));
    auto *notes = child<QPlainTextEdit>(form.get(), "notesField");
    // The notes editor sits inside a FieldFrame and draws no frame of its own.
    QVERIFY(qobject_cast<FieldFrame *>(notes->parentWidget()));
    QCOMPARE(notes->frameShape(), QFrame::NoFrame);
}

void TestAddEditItemView::titleFollowsTheAppearance()
{
    Theme::setAppearance(AppAppearance::Light);
    auto form = makeForm();
    auto *title = child<TextBlock>(form.get(), "formTitle");
    QVERIFY(title);
    // The title's strokes are drawn in the appearance's text colour.
    const auto drawsIn = [title](const QColor &ink) {
        const QImage drawn = title->grab().toImage();
        for (int y = 0; y < drawn.height(); ++y)
            for (int x = 0; x < drawn.width(); ++x)
                if (drawn.pixelColor(x, y).rgb() == ink.rgb())
                    return true;
        return false;
    };
    const QColor light = Theme::text().color();
    QVERIFY(drawsIn(light));
    // Switching appearance must repaint the title in the new text colour, and switching back must
    // restore the light one.
    Theme::setAppearance(AppAppearance::Dark);
    const QColor dark = Theme::text().color();
    QVERIFY(dark != light);
    QVERIFY(drawsIn(dark));
    // Set back to Light so later tests start from the appearance this one began with.
    Theme::setAppearance(AppAppearance::Light);
    QVERIFY(drawsIn(light));
}

void TestAddEditItemView::draggedFilesShowTheOverlayAndTheFirstPhotoIsRead()
{
    // A text file that is not an image, to check that drops are filtered by content type.
    const QString notes = m_bed->filePath(QStringLiteral("notes.txt"));
    QFile text(notes);
    QVERIFY(text.open(QIODevice::WriteOnly));
    text.write("not a photo\n");
    text.close();

    auto form = makeForm();
    auto *overlay = child<PhotoDropOverlay>(form.get(), "addEditDropOverlay");
    QVERIFY(overlay);
    QVERIFY(!overlay->isVisible());

    // While files are over the form the overlay covers it; it goes as they leave.
    QMimeData mime;
    mime.setUrls({QUrl::fromLocalFile(notes)});
    QDragEnterEvent enter(form->rect().center(), Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(form.get(), &enter);
    // Any dragged files are accepted on entry and show the overlay over exactly the scroll area;
    // the overlay hides when the drag leaves.
    QVERIFY(enter.isAccepted());
    QVERIFY(overlay->isVisible() && overlay->isTargeted());
    auto *scroll = child<QWidget>(form.get(), "addEditScroll");
    QCOMPARE(overlay->geometry(), scroll->geometry());
    QDragLeaveEvent leave;
    QApplication::sendEvent(form.get(), &leave);
    QVERIFY(!overlay->isVisible());

    // No image among the files: the drop is refused and nothing is stored.
    QCOMPARE(drop(*form, {notes}).dropped, false);
    QVERIFY(!overlay->isVisible());
    QVERIFY(storedPhotos().isEmpty());
    QVERIFY(!form->form().photoName.has_value());

    // The first image among them is read.
    QSignalSpy finished(form.get(), &AddEditItemView::scanFinished);
    // The text file comes first, yet the image after it is the one read and stored.
    const Dropped photo = drop(*form, {notes, makePhoto("red.png", qRgb(200, 40, 40))});
    QVERIFY(photo.entered && photo.dropped);
    QVERIFY(!overlay->isVisible());
    QVERIFY(finished.count() == 1 || finished.wait(10000));
    QVERIFY(form->form().photoName.has_value());
    QCOMPARE(storedPhotos().size(), 1);

    // A piece being edited takes no files.
    Garment::Row row = testsupport::WindowTestBed::pieceRow("Coat", GarmentCategory::Outer, {"#112233"});
    const GarmentPtr piece = m_bed->addPiece(row);
    QVERIFY(piece);
    auto edit = makeForm(AddEditMode::edit(piece));
    // An edit form has no drop overlay and refuses the drag at entry.
    QVERIFY(!edit->findChild<PhotoDropOverlay *>());
    QCOMPARE(drop(*edit, {makePhoto("blue.png", qRgb(40, 40, 200))}).entered, false);
}

QTEST_MAIN(TestAddEditItemView)
#include "tst_addedititemview.moc"
