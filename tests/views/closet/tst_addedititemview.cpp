#include "app/mainwindow.h"
#include "awaittask.h"
#include "memorysecretstore.h"
#include "model/colourname.h"
#include "model/modelsettings.h"
#include "model/storecontext.h"
#include "readers/imageclassifier.h"
#include "scriptedmodelserver.h"
#include "scriptedondeviceengine.h"
#include "stylist/stylistservice.h"
#include "tinyclassifier.h"
#include "views/closet/addedititemview.h"
#include "views/shared/textblock.h"
#include "views/shell/contentview.h"
#include "views/shell/toastcontroller.h"

#include <QAbstractButton>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QSettings>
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
    void returnFollowsTheFocusedField();
    void editKeepsWhatTheFormDoesNotShow();

    void modelNotReadyFillsAnEmptyName();
    void failingReadyModelShowsItsText();
    void twoPhotosThenCancelLeaveNoFile();
    void twoPhotosThenSaveKeepTheSecond();
    void closingWhileReadingDeletesThePhoto();

private:
    void openWindow();
    QString makePhoto(const QString &name, QRgb colour);
    std::unique_ptr<AddEditItemView> makeForm(AddEditMode mode = AddEditMode::add());
    void scan(AddEditItemView &form, const QString &path);
    QStringList storedPhotos() const;
    void setLocal();
    template <typename T> T *child(QWidget *root, const QString &name)
    {
        auto *w = root->findChild<T *>(name);
        if (!w)
            qWarning("missing %s", qPrintable(name));
        return w;
    }

    QTemporaryDir m_models;
    std::unique_ptr<QTemporaryDir> m_dir;
    std::unique_ptr<StoreContext> m_store;
    std::unique_ptr<ModelSettings> m_settings;
    std::shared_ptr<ScriptedOnDeviceEngine> m_engine;
    std::unique_ptr<ScriptedModelServer> m_server;
    std::unique_ptr<StylistService> m_stylist;
    std::unique_ptr<MainWindow> m_window;
    QList<GarmentPtr> m_saved;
};

namespace {
const QStringList labels{"cardigan", "wool", "jersey", "sweatshirt"};
}

void TestAddEditItemView::initTestCase()
{
    QStandardPaths::setTestModeEnabled(true);
    QVERIFY(m_models.isValid());
    QVERIFY(testsupport::TinyClassifier::uniform(labels).writeTo(m_models.path()));
    ImageClassifier::setModelDirectory(m_models.path());
}

void TestAddEditItemView::init()
{
    m_dir = std::make_unique<QTemporaryDir>();
    QVERIFY(m_dir->isValid());
    m_store = StoreContext::open(m_dir->filePath(QStringLiteral("Threadwell.store")));
    QVERIFY(m_store);
    m_settings = std::make_unique<ModelSettings>(
        std::make_unique<QSettings>(m_dir->filePath(QStringLiteral("Threadwell.conf")), QSettings::IniFormat),
        std::make_shared<MemorySecretStore>());
    m_settings->setBackend(StylistBackend::Apple);
    m_engine = std::make_shared<ScriptedOnDeviceEngine>();
    m_engine->setAvailability(OnDeviceAvailability::DeviceNotEligible);
    m_server = std::make_unique<ScriptedModelServer>();
    QVERIFY(m_server->isListening());
    m_stylist = std::make_unique<StylistService>(*m_settings, m_engine);
    m_saved.clear();
}

void TestAddEditItemView::cleanup()
{
    m_window.reset();
    m_stylist.reset();
    m_server.reset();
    m_settings.reset();
    m_store.reset();
    m_dir.reset();
}

void TestAddEditItemView::openWindow()
{
    m_window = std::make_unique<MainWindow>(m_store.get(), *m_settings, nullptr, m_stylist.get());
    m_window->show();
    QVERIFY(QTest::qWaitForWindowActive(m_window.get()));
}

QString TestAddEditItemView::makePhoto(const QString &name, QRgb colour)
{
    const QString path = m_dir->filePath(name);
    QImage image(120, 80, QImage::Format_RGB32);
    image.fill(colour);
    image.save(path);
    return path;
}

std::unique_ptr<AddEditItemView> TestAddEditItemView::makeForm(AddEditMode mode)
{
    auto form = std::make_unique<AddEditItemView>(
        std::move(mode), QStringList(), m_store.get(), m_stylist.get(),
        [this](const GarmentPtr &piece) { m_saved.append(piece); }, nullptr,
        ImageStore(m_dir->filePath(QStringLiteral("images"))));
    form->show();
    return form;
}

void TestAddEditItemView::scan(AddEditItemView &form, const QString &path)
{
    QSignalSpy finished(&form, &AddEditItemView::scanFinished);
    form.scanPhoto(path);
    QVERIFY(finished.count() == 1 || finished.wait(10000));
}

QStringList TestAddEditItemView::storedPhotos() const
{
    return QDir(m_dir->filePath(QStringLiteral("images"))).entryList(QDir::Files);
}

void TestAddEditItemView::setLocal()
{
    m_settings->setBackend(StylistBackend::Local);
    m_settings->setBaseURL(m_server->baseURL());
    m_settings->setModel(QStringLiteral("qwen"));
    m_server->setModels({QStringLiteral("qwen")});
    m_server->setCapabilities({QStringLiteral("completion")});
    QVERIFY(testsupport::awaitTask(m_stylist->checkLocalServer()).isReady());
}

void TestAddEditItemView::addSheetFromCtrlNSavesAReadyPiece()
{
    openWindow();
    QTest::keySequence(m_window.get(), QKeySequence(Qt::CTRL | Qt::Key_N));
    QPointer<QDialog> sheet = m_window->content()->sheet();
    QVERIFY(sheet);
    auto *save = child<QAbstractButton>(sheet, "saveButton");
    QVERIFY(save);
    QVERIFY(!save->isEnabled());

    auto *name = child<QLineEdit>(sheet, "nameField");
    QTest::keyClicks(name, "Olive coat");
    QVERIFY(save->isEnabled());
    QTest::mouseClick(child<QAbstractButton>(sheet, "categoryTile_outer"), Qt::LeftButton);
    auto *tag = child<QLineEdit>(sheet, "tagField");
    QTest::keyClicks(tag, "  Office ");
    QTest::keyClick(tag, Qt::Key_Return);
    QVERIFY(sheet); // Return in the tag field only adds the tag
    QVERIFY(tag->text().isEmpty());
    QVERIFY(child<QAbstractButton>(sheet, "tag_office"));
    QVERIFY(m_store->garments().isEmpty());

    auto *cost = child<QLineEdit>(sheet, "costField");
    QTest::keyClicks(cost, "$1,234.50");
    QTest::keyClick(cost, Qt::Key_Return);

    QTRY_VERIFY(!sheet);
    QCOMPARE(m_store->garments().size(), 1);
    const GarmentPtr piece = m_store->garments().first();
    QVERIFY(!m_store->hasChanges());
    QCOMPARE(piece->name(), "Olive coat");
    QCOMPARE(piece->statusRaw(), "ready");
    QCOMPARE(piece->categoryRaw(), "outer");
    QCOMPARE(piece->cost(), std::optional<double>(1234.5));
    QCOMPARE(piece->tags(), QStringList{"office"});
    QCOMPARE(m_window->content()->toasts()->text(), std::optional<QString>("Added. You now have 1 piece."));
}

void TestAddEditItemView::escapeOnAFreshFormWritesNothing()
{
    openWindow();
    QTest::keySequence(m_window.get(), QKeySequence(Qt::CTRL | Qt::Key_N));
    QPointer<QDialog> sheet = m_window->content()->sheet();
    QVERIFY(sheet);
    QTest::keyClick(sheet, Qt::Key_Escape);
    QTRY_VERIFY(!sheet);
    QVERIFY(m_store->garments().isEmpty());
    QVERIFY(!m_store->hasChanges());
    QVERIFY(!m_window->content()->toasts()->text());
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
    QTest::keyClick(notes, Qt::Key_Return);
    QTest::keyClicks(notes, "warm");
    QVERIFY(form->isVisible());
    QCOMPARE(form->form().notes, "soft\nwarm");

    QTest::keyClick(name, Qt::Key_Return);
    QVERIFY(!form->isVisible());
    QCOMPARE(m_saved.size(), 1);
    QCOMPARE(m_saved.first()->name(), "Scarf");
    QCOMPARE(m_saved.first()->notes(), "soft\nwarm");
}

void TestAddEditItemView::editKeepsWhatTheFormDoesNotShow()
{
    auto piece = std::make_shared<Garment>(
        QStringLiteral("Coat"), QStringLiteral("Cashmere"), QString(), GarmentCategory::Outer,
        QStringList{"#112233"}, QStringList(), QStringList(), 12.99,
        QDateTime(QDate(2025, 1, 2), QTime(3, 4), Qt::UTC), QStringLiteral("ready"), QString(),
        QStringLiteral("AAAAAAAA-0000-0000-0000-000000000001.jpg"),
        QStringLiteral("https://example.invalid/coat"));
    m_store->insert(piece);
    QVERIFY(m_store->save());
    auto form = makeForm(AddEditMode::edit(piece));
    QVERIFY(!form->findChild<QWidget *>("photoCard"));
    QCOMPARE(child<QLabel>(form.get(), "formTitle")->text(), "Coat");
    QCOMPARE(child<QLineEdit>(form.get(), "costField")->text(), "12.99");
    auto *name = child<QLineEdit>(form.get(), "nameField");
    QTest::keyClick(name, Qt::Key_End);
    QTest::keyClicks(name, " long");
    QCOMPARE(child<QLabel>(form.get(), "formTitle")->text(), "Coat long");
    QTest::mouseClick(child<QAbstractButton>(form.get(), "saveButton"), Qt::LeftButton);
    QCOMPARE(m_saved.size(), 1);
    QCOMPARE(m_saved.first().get(), piece.get());
    QVERIFY(!m_store->hasChanges());
    QCOMPARE(piece->name(), "Coat long");
    QCOMPARE(piece->cost(), std::optional<double>(12.99));
    QCOMPARE(piece->material(), "Cashmere");
    QCOMPARE(piece->imagePath(), std::optional<QString>("AAAAAAAA-0000-0000-0000-000000000001.jpg"));
    QCOMPARE(m_store->garments().size(), 1);
}

void TestAddEditItemView::modelNotReadyFillsAnEmptyName()
{
    QVERIFY(!m_stylist->state().isReady());
    auto form = makeForm();
    scan(*form, makePhoto("red.png", qRgb(200, 40, 40)));
    const AddEditForm &state = form->form();
    QCOMPARE(state.scanState.kind, ScanState::Kind::Done);
    QVERIFY(!state.colors.isEmpty());
    QCOMPARE(state.name, colourName(state.colors.first()) + " cardigan");
    QCOMPARE(child<QLineEdit>(form.get(), "nameField")->text(), state.name);
    QCOMPARE(state.material, "Cotton");
    QVERIFY(state.scanNote->startsWith("Saw: cardigan"));
    QCOMPARE(child<TextBlock>(form.get(), "scanNote")->text(), *state.scanNote);
    QCOMPARE(storedPhotos(), QStringList{*state.photoName});
}

void TestAddEditItemView::failingReadyModelShowsItsText()
{
    setLocal();
    m_server->setChatReply(ScriptedModelServer::errorReply(500, QStringLiteral("the model fell over")));
    auto form = makeForm();
    QTest::keyClicks(child<QLineEdit>(form.get(), "nameField"), "Mine");
    scan(*form, makePhoto("red.png", qRgb(200, 40, 40)));
    const AddEditForm &state = form->form();
    QCOMPARE(state.scanState.kind, ScanState::Kind::Failed);
    QVERIFY2(state.scanState.error.contains("the model fell over"), qPrintable(state.scanState.error));
    QCOMPARE(child<QLabel>(form.get(), "scanHeading")->text(), "Couldn't read that one");
    QCOMPARE(child<TextBlock>(form.get(), "scanError")->text(), state.scanState.error);
    QCOMPARE(state.name, "Mine");
    QCOMPARE(state.colors, QStringList{"#6f8a4e"});
    // The stored photo stays the form's.
    QCOMPARE(storedPhotos(), QStringList{*state.photoName});
}

void TestAddEditItemView::twoPhotosThenCancelLeaveNoFile()
{
    auto form = makeForm();
    scan(*form, makePhoto("one.png", qRgb(200, 40, 40)));
    scan(*form, makePhoto("two.png", qRgb(40, 40, 200)));
    QCOMPARE(storedPhotos().size(), 1);
    QTest::mouseClick(child<QAbstractButton>(form.get(), "cancelButton"), Qt::LeftButton);
    QVERIFY(!form->isVisible());
    QVERIFY(storedPhotos().isEmpty());
    QVERIFY(m_store->garments().isEmpty());
}

void TestAddEditItemView::twoPhotosThenSaveKeepTheSecond()
{
    auto form = makeForm();
    scan(*form, makePhoto("one.png", qRgb(200, 40, 40)));
    const QString first = *form->form().photoName;
    scan(*form, makePhoto("two.png", qRgb(40, 40, 200)));
    const QString second = *form->form().photoName;
    QVERIFY(first != second);
    form->save();
    QCOMPARE(storedPhotos(), QStringList{second});
    QCOMPARE(m_store->garments().size(), 1);
    QCOMPARE(m_store->garments().first()->imagePath(), std::optional(second));
}

void TestAddEditItemView::closingWhileReadingDeletesThePhoto()
{
    // A ready model answers over the network, so the reading is still out
    // when the form closes.
    setLocal();
    m_server->setChatReply(ScriptedModelServer::errorReply(500, QStringLiteral("late")));
    auto form = makeForm();
    QSignalSpy finished(form.get(), &AddEditItemView::scanFinished);
    form->scanPhoto(makePhoto("red.png", qRgb(200, 40, 40)));
    QCOMPARE(form->form().scanState.kind, ScanState::Kind::Scanning);
    QVERIFY(form->findChild<QWidget *>("scanWaiting"));
    QCOMPARE(storedPhotos().size(), 1);
    form->reject();
    QVERIFY(storedPhotos().isEmpty());
    QVERIFY(finished.wait(10000));
    // The late reading changed nothing.
    QCOMPARE(form->form().scanState.kind, ScanState::Kind::Scanning);
    QVERIFY(form->form().name.isEmpty());
    QVERIFY(storedPhotos().isEmpty());
    QVERIFY(m_store->garments().isEmpty());
}

QTEST_MAIN(TestAddEditItemView)
#include "tst_addedititemview.moc"
