/*
 * Drives the closet screens through a WindowTestBed whose store is made to refuse writes, with one
 * data row per kind of save. Each row stores two drafts in review, one with a saved photo, then
 * opens the window and performs the action. It then checks that the exact failure sentence shows
 * in the sheet or its editor and not as a toast, and that the sheet and draft row stay up.
 * Reopening the store file must show the draft unchanged with its photo still on disk. The
 * deleted-piece row instead removes a ready piece while its edit sheet is open.
 */
#include "app/mainwindow.h"
#include "model/imagestore.h"
#include "model/storecontext.h"
#include "views/closet/addedititemview.h"
#include "views/closet/draftrow.h"
#include "views/closet/inboxview.h"
#include "views/shared/textblock.h"
#include "views/shell/contentview.h"
#include "views/shell/navigator.h"
#include "views/shell/toastcontroller.h"
#include "windowtestbed.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QFileInfo>
#include <QLineEdit>
#include <QTest>

using testsupport::WindowTestBed;

// Every save of the closet screens against a store that refuses to write:
// none may read as success, nothing on disk may be lost, and one sentence
// says what happened.
class TestSaveFaults : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void init();
    void cleanup();

    void refusedSaveLosesNothingAndSaysSo_data();
    void refusedSaveLosesNothingAndSaysSo();

private:
    // A new test bed is built for every data row in init and destroyed in cleanup, so no row sees
    // another row's window, store or refusal setting.
    std::unique_ptr<WindowTestBed> m_bed;
};

namespace {

// Finds a child by object name; a null root gives null instead of a lookup.
template <typename T> T *named(QWidget *root, const QString &name)
{
    return root ? root->findChild<T *>(name) : nullptr;
}

// Returns an empty string when the block is missing or hidden, so hidden leftover text can never
// match the expected sentence.
QString visibleText(QWidget *root, const QString &name)
{
    auto *block = named<TextBlock>(root, name);
    return block && block->isVisible() ? block->text() : QString();
}

} // namespace

void TestSaveFaults::init()
{
    m_bed = std::make_unique<WindowTestBed>();
    QVERIFY(m_bed->isValid());
}

void TestSaveFaults::cleanup()
{
    m_bed.reset();
}

void TestSaveFaults::refusedSaveLosesNothingAndSaysSo_data()
{
    QTest::addColumn<QString>("action");
    QTest::addColumn<QString>("sentence");
    // Each action string is matched against the branches of the test below; the sentence is
    // compared exactly.
    QTest::newRow("discard") << "discard"
                             << "Couldn't discard that. Try again.";
    QTest::newRow("add") << "add"
                         << "Couldn't add that to your closet. Try again.";
    QTest::newRow("add all") << "add all"
                             << "Couldn't add those to your closet. Try again.";
    QTest::newRow("fill in") << "fill in"
                             << "Couldn't save that. Try again.";
    QTest::newRow("name edit") << "name"
                               << "Couldn't save that. Try again.";
    QTest::newRow("category edit") << "category"
                                   << "Couldn't save that. Try again.";
    QTest::newRow("edit of a deleted piece")
        << "edit deleted"
        << "This piece was removed from your closet, so there's nothing to save.";
}

void TestSaveFaults::refusedSaveLosesNothingAndSaysSo()
{
    QFETCH(QString, action);
    QFETCH(QString, sentence);

    // A draft waiting in review with its photo, and a second one.
    QImage image(40, 30, QImage::Format_RGB32);
    // Only a real image file is needed, so the stored copy has a file whose later existence can be
    // checked.
    image.fill(qRgb(110, 138, 78));
    const QString source = m_bed->filePath(QStringLiteral("shirt.png"));
    QVERIFY(image.save(source));
    // The stored reference becomes the draft's imagePath and is later resolved with pathFor to
    // confirm the file survived.
    const QString photo = m_bed->images().saveFile(source);
    Garment::Row row = WindowTestBed::pieceRow(QStringLiteral("Shirt"), GarmentCategory::Tops, {"#6f8a4e"}, 1,
                                               QStringLiteral("review"));
    row.imagePath = photo;
    const GarmentPtr draft = m_bed->addPiece(row);
    QVERIFY(draft);
    // A second draft sits in the inbox alongside the shirt, so "add all" acts on more than one
    // row.
    QVERIFY(m_bed->addPiece(WindowTestBed::pieceRow(QStringLiteral("Coat"), GarmentCategory::Outer,
                                                    {"#223344"}, 2, QStringLiteral("review"))));
    QVERIFY(m_bed->openWindow());
    ContentView *content = m_bed->content();

    // The piece is marked ready and saved so it can be opened on its garment route. Its removal is
    // saved before writes are refused, so the sheet's save targets a piece the file no longer
    // holds.
    if (action == QLatin1String("edit deleted")) {
        // The piece is in the closet; its edit sheet is up when it goes.
        draft->setStatusRaw(QStringLiteral("ready"));
        QVERIFY(m_bed->store().save());
        content->navigator()->push(Route::garment(draft->id()));
        QVERIFY(m_bed->click(QStringLiteral("editButton")));
        auto *sheet = qobject_cast<AddEditItemView *>(content->sheet());
        QVERIFY(sheet);
        m_bed->store().remove(draft);
        QVERIFY(m_bed->store().save());
        QVERIFY(m_bed->setSavesRefused(true));
        QTest::mouseClick(named<QAbstractButton>(sheet, "saveButton"), Qt::LeftButton);
        // The edit sheet must stay open with the sentence in its saveError block. No toast may
        // appear, and the file must still lack the piece.
        QVERIFY(content->sheet() == sheet);
        QCOMPARE(visibleText(sheet, "saveError"), sentence);
        QVERIFY(!content->toasts()->text());
        const auto reader = StoreContext::open(m_bed->store().filePath());
        QVERIFY(reader && !reader->garment(draft->id()));
        return;
    }

    // The shortcut opens the inbox as the content sheet, which the cast below confirms.
    QTest::keySequence(m_bed->window(), QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_N));
    auto *sheet = qobject_cast<InboxView *>(content->sheet());
    QVERIFY(sheet);
    DraftRow *draftRow = sheet->rowFor(draft->id());
    QVERIFY(draftRow);
    // Writes are refused only after setup, so both drafts are already on disk.
    QVERIFY(m_bed->setSavesRefused(true));

    // Inbox actions report through the sheet's failureText; "fill in" reports in the editor's
    // saveError block instead.
    QWidget *said = sheet; // where the sentence shows
    if (action == QLatin1String("discard")) {
        QTest::mouseClick(named<QAbstractButton>(draftRow, "draftDiscard"), Qt::LeftButton);
    } else if (action == QLatin1String("add")) {
        QTest::mouseClick(named<QAbstractButton>(draftRow, "draftAdd"), Qt::LeftButton);
    } else if (action == QLatin1String("add all")) {
        QTest::mouseClick(named<QAbstractButton>(sheet, "inboxAddAll"), Qt::LeftButton);
    } else if (action == QLatin1String("fill in")) {
        QTest::mouseClick(named<QAbstractButton>(draftRow, "draftFillIn"), Qt::LeftButton);
        QVERIFY(sheet->editor());
        said = sheet->editor();
        QTest::mouseClick(named<QAbstractButton>(said, "saveButton"), Qt::LeftButton);
        // After the refused save the editor is still there and visible rather than closed.
        QVERIFY(sheet->editor() && sheet->editor()->isVisible());
    } else if (action == QLatin1String("name")) {
        auto *name = named<QLineEdit>(draftRow, "draftName");
        name->setFocus();
        // Selecting all first makes the typed text replace "Shirt"; Return commits the edit.
        name->selectAll();
        QTest::keyClicks(name, QStringLiteral("Linen shirt"));
        QTest::keyClick(name, Qt::Key_Return);
    } else if (action == QLatin1String("category")) {
        auto *category = named<QComboBox>(draftRow, "draftCategory");
        category->setFocus();
        // Moving the selection down changes the category, which leads to the save being checked
        // below.
        QTest::keyClick(category, Qt::Key_Down);
    }

    QCOMPARE(said == sheet ? sheet->failureText() : visibleText(said, "saveError"), sentence);
    QVERIFY(!content->toasts()->text());
    QCOMPARE(content->sheet(), sheet);
    QVERIFY(sheet->rowFor(draft->id()));
    // The photo file must still exist, so a refused discard or add removed nothing on disk.
    QVERIFY(QFileInfo::exists(*m_bed->images().pathFor(photo)));
    // On disk, as another reader of the file sees it: still the same draft.
    const auto reader = StoreContext::open(m_bed->store().filePath());
    QVERIFY(reader);
    const GarmentPtr stored = reader->garment(draft->id());
    QVERIFY(stored);
    QCOMPARE(stored->statusRaw(), QStringLiteral("review"));
    QCOMPARE(stored->name(), QStringLiteral("Shirt"));
    QCOMPARE(stored->categoryRaw(), QStringLiteral("tops"));
    QCOMPARE(stored->imagePath(), std::optional(photo));
    // And here: the draft as stored, so no later save carries the refused
    // change out behind the user's back.
    QCOMPARE(draft->row(), stored->row());
    QVERIFY(!draft->isDeleted());
    // The typed name stays in its field for another try.
    if (action == QLatin1String("name"))
        QCOMPARE(named<QLineEdit>(draftRow, "draftName")->text(), QStringLiteral("Linen shirt"));
}

QTEST_MAIN(TestSaveFaults)
#include "tst_savefaults.moc"
