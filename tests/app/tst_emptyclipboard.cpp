// A paste or drop of data with no format in it (the X clipboard after a
// reboot, or once the program that copied has quit) reaches every text field
// of the real window by every way in: the window lives and the text stays,
// a selected text included, and nothing is saved.
#include "app/mainwindow.h"
#include "scriptedmodelserver.h"
#include "views/closet/draftrow.h"
#include "views/closet/inboxview.h"
#include "views/shared/glassbutton.h"
#include "views/shared/textblock.h"
#include "views/shared/twlineedit.h"
#include "views/shell/contentview.h"
#include "views/shell/navigator.h"
#include "views/shell/route.h"
#include "windowtestbed.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QDialog>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QLineEdit>
#include <QMenu>
#include <QMimeData>
#include <QPlainTextEdit>
#include <QPointer>
#include <QTest>

using testsupport::WindowTestBed;

// Data-driven Qt test. Each test function builds a fresh WindowTestBed into m_bed for its data
// row, and cleanup() tears it down before the next row, so no window, store or clipboard state
// carries from one row to the next.
class TestEmptyClipboard : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    // Runs after every data row: it destroys the bed first, then clears the clipboard, so the next
    // row starts with no window and an empty clipboard.
    void cleanup();

    void pasteOfNothingLeavesEveryFieldAsItWas_data();
    void pasteOfNothingLeavesEveryFieldAsItWas();
    void pasteOfNothingKeepsTheSelectedText_data();
    void pasteOfNothingKeepsTheSelectedText();

private:
    // Opens the screen that holds the field and gives the field back.
    QWidget *openField(const QString &field);

    // Owns the window under test. It is null between rows and is created inside each test
    // function, never in init().
    std::unique_ptr<WindowTestBed> m_bed;
};

namespace {

// Precondition: the field is a QPlainTextEdit or a QLineEdit. Any other widget makes the second
// cast null.
QString textOf(const QWidget *field)
{
    if (auto *edit = qobject_cast<const QPlainTextEdit *>(field))
        return edit->toPlainText();
    return qobject_cast<const QLineEdit *>(field)->text();
}

// Where a drop lands: a multi-line field takes it on its viewport.
QWidget *dropTarget(QWidget *field)
{
    if (auto *edit = qobject_cast<QPlainTextEdit *>(field))
        return edit->viewport();
    return field;
}

// The caller owns the returned menu; pasteNothing holds it in a unique_ptr. One-line fields are
// expected to be TWLineEdit, whose createContextMenu supplies the menu.
QMenu *contextMenu(QWidget *field)
{
    if (auto *edit = qobject_cast<QPlainTextEdit *>(field))
        return edit->createStandardContextMenu();
    return qobject_cast<TWLineEdit *>(field)->createContextMenu();
}

// Pastes nothing into the focused field by one way in: a paste key, the
// context menu's Paste or a drop.
void pasteNothing(QWidget *editor, const QString &way)
{
    QClipboard *clipboard = QGuiApplication::clipboard();
    // Order matters here: the clipboard holds text while the menu is built, so Paste is created
    // enabled and passes the check below. Only then is the clipboard emptied and Paste triggered.
    if (way == QStringLiteral("context menu")) {
        // The menu was opened while the clipboard held text; the program
        // that copied it quit before Paste was chosen.
        clipboard->setText(QStringLiteral("copied"));
        std::unique_ptr<QMenu> menu(contextMenu(editor));
        QAction *paste = nullptr;
        // Matches by object name or by visible text with the mnemonic ampersand removed, so
        // "&Paste\tCtrl+V" becomes "Paste\tCtrl+V" and matches. If several actions match, the last
        // one wins.
        for (QAction *action : menu->actions()) {
            if (action->objectName() == QStringLiteral("edit-paste") ||
                action->text().remove(u'&').startsWith(QStringLiteral("Paste")))
                paste = action;
        }
        QVERIFY(paste);
        QVERIFY(paste->isEnabled());
        // Qt's clipboard takes ownership of the new QMimeData, so it is not deleted here.
        clipboard->setMimeData(new QMimeData);
        paste->trigger();
        return;
    }
    // The key and drop ways all start from a clipboard whose data has no formats at all, checked
    // on the next line.
    clipboard->setMimeData(new QMimeData);
    QVERIFY(clipboard->mimeData()->formats().isEmpty());
    if (way == QStringLiteral("Ctrl+V")) {
        QTest::keyClick(editor, Qt::Key_V, Qt::ControlModifier);
    } else if (way == QStringLiteral("Shift+Insert")) {
        QTest::keyClick(editor, Qt::Key_Insert, Qt::ShiftModifier);
    } else {
        // The drop way never touches the clipboard. It sends enter, move and drop in the order a
        // real drag would, each carrying the same empty mime data at the target's centre.
        // sendEvent is synchronous, so the stack objects outlive every delivery.
        QMimeData nothing;
        QWidget *target = dropTarget(editor);
        const QPoint at = target->rect().center();
        QDragEnterEvent enter(at, Qt::CopyAction, &nothing, Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(target, &enter);
        QDragMoveEvent move(at, Qt::CopyAction, &nothing, Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(target, &move);
        QDropEvent drop(at, Qt::CopyAction, &nothing, Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(target, &drop);
    }
}

} // namespace

void TestEmptyClipboard::cleanup()
{
    m_bed.reset();
    QGuiApplication::clipboard()->clear();
}

// Returns null when the screen or the field cannot be reached, and the test reports that with the
// field's name. root starts as the window and is narrowed to a sheet where the field lives in one.
QWidget *TestEmptyClipboard::openField(const QString &field)
{
    MainWindow *window = m_bed->window();
    ContentView *content = m_bed->content();
    QWidget *root = window;
    // Sends a shortcut to the window, then returns whatever sheet the content view shows
    // afterwards, or null if none.
    const auto sheet = [&](const QKeySequence &keys) -> QWidget * {
        QTest::keySequence(window, keys);
        return content->sheet();
    };
    if (field == QStringLiteral("message box") || field == QStringLiteral("instructions")) {
        content->setSection(AppSection::Chat);
        if (field == QStringLiteral("instructions")) {
            if (!m_bed->click(QStringLiteral("chatPromptButton")))
                return nullptr;
            // Searches every top-level widget, not just the main window, and returns the first
            // promptEditor found, but only while it is visible.
            for (QWidget *top : QApplication::topLevelWidgets()) {
                if (auto *editor = top->findChild<QPlainTextEdit *>(QStringLiteral("promptEditor")))
                    return editor->isVisible() ? editor : nullptr;
            }
            return nullptr;
        }
        return root->findChild<QPlainTextEdit *>(QStringLiteral("composerField"));
    }
    if (field == QStringLiteral("lens description") || field == QStringLiteral("lens name")) {
        content->setSection(AppSection::Lenses);
        if (!m_bed->click(QStringLiteral("createLensCard")))
            return nullptr;
        root = content->sheet();
        return root ? root->findChild<QWidget *>(field == QStringLiteral("lens name")
                                                     ? QStringLiteral("lensWizardNameField")
                                                     : QStringLiteral("lensWizardPrompt"))
                    : nullptr;
    }
    if (field == QStringLiteral("piece notes") || field == QStringLiteral("piece name")) {
        // Ctrl+N opens the sheet that holds both the piece name and the notes field.
        root = sheet(QKeySequence(Qt::CTRL | Qt::Key_N));
        return root ? root->findChild<QWidget *>(field == QStringLiteral("piece notes")
                                                     ? QStringLiteral("notesField")
                                                     : QStringLiteral("nameField"))
                    : nullptr;
    }
    if (field == QStringLiteral("closet search")) {
        content->setSection(AppSection::Closet);
        return root->findChild<QLineEdit *>(QStringLiteral("closetSearch"));
    }
    return nullptr;
}

// 7 fields times 4 ways gives 28 rows, each named "field, way", for example "message box, drop".
void TestEmptyClipboard::pasteOfNothingLeavesEveryFieldAsItWas_data()
{
    QTest::addColumn<QString>("field");
    QTest::addColumn<QString>("way");
    const QStringList fields = {// the multi-line fields
                                QStringLiteral("message box"), QStringLiteral("instructions"),
                                QStringLiteral("lens description"), QStringLiteral("piece notes"),
                                // and one-line fields, for the same ways in
                                QStringLiteral("piece name"), QStringLiteral("lens name"),
                                QStringLiteral("closet search")};
    const QStringList ways = {QStringLiteral("Ctrl+V"), QStringLiteral("Shift+Insert"),
                              QStringLiteral("context menu"), QStringLiteral("drop")};
    for (const QString &field : fields) {
        for (const QString &way : ways)
            QTest::addRow("%s, %s", qPrintable(field), qPrintable(way)) << field << way;
    }
}

void TestEmptyClipboard::pasteOfNothingLeavesEveryFieldAsItWas()
{
    QFETCH(QString, field);
    QFETCH(QString, way);
    // A fresh bed for every row, so one row's typed text or open sheet cannot leak into the next.
    m_bed = std::make_unique<WindowTestBed>();
    QVERIFY(m_bed->isValid());
    // The closet shows its search field once it holds a piece.
    QVERIFY(m_bed->addPiece(WindowTestBed::pieceRow(QStringLiteral("Linen shirt"))));
    QVERIFY(m_bed->openWindow());
    // QPointer turns null if the field is deleted, so the check after the paste catches a field
    // destroyed by it.
    QPointer<QWidget> editor = openField(field);
    QVERIFY2(editor, qPrintable(field));
    editor->setFocus(Qt::OtherFocusReason);
    // QTRY_VERIFY polls because focus may arrive only after queued events are processed.
    QTRY_VERIFY(editor->hasFocus());
    QTest::keyClicks(editor, QStringLiteral("Typed draft"));
    const QString before = textOf(editor);
    // Uses contains rather than equality, so a field that already held text before typing still
    // passes; the exact text is then pinned in before.
    QVERIFY(before.contains(QStringLiteral("Typed draft")));

    pasteNothing(editor, way);
    QVERIFY(editor);
    QCOMPARE(textOf(editor), before);
    // Guards against the paste closing or hiding the window itself.
    QVERIFY(m_bed->window()->isVisible());
}

// 3 fields times 3 ways gives 9 rows. Drop is left out of this set.
void TestEmptyClipboard::pasteOfNothingKeepsTheSelectedText_data()
{
    QTest::addColumn<QString>("field");
    QTest::addColumn<QString>("way");
    // Fields that open with their text selected, and where they save it.
    const QStringList fields = {QStringLiteral("edit form's name"), QStringLiteral("inbox draft's name"),
                                QStringLiteral("server address")};
    const QStringList ways = {QStringLiteral("Ctrl+V"), QStringLiteral("Shift+Insert"),
                              QStringLiteral("context menu")};
    for (const QString &field : fields) {
        for (const QString &way : ways)
            QTest::addRow("%s, %s", qPrintable(field), qPrintable(way)) << field << way;
    }
}

void TestEmptyClipboard::pasteOfNothingKeepsTheSelectedText()
{
    QFETCH(QString, field);
    QFETCH(QString, way);
    m_bed = std::make_unique<WindowTestBed>();
    QVERIFY(m_bed->isValid());
    // One piece to edit, plus three drafts added with "review" as their last pieceRow argument.
    // The inbox label check below expects exactly three drafts: "Add all 3 to closet".
    const GarmentPtr piece = m_bed->addPiece(WindowTestBed::pieceRow(QStringLiteral("Linen shirt")));
    QVERIFY(piece);
    const QStringList drafts = {QStringLiteral("Olive coat"), QStringLiteral("Rust scarf"),
                                QStringLiteral("Denim skirt")};
    for (int i = 0; i < drafts.size(); ++i)
        QVERIFY(m_bed->addPiece(WindowTestBed::pieceRow(drafts[i], GarmentCategory::Outer, {}, 10 + i,
                                                        QStringLiteral("review"))));
    // The settings page checks this server as it opens; its URL is stored as the base URL so the
    // page has a reachable address and the field starts non-empty.
    ScriptedModelServer server; // what the settings page checks as it opens
    m_bed->settings().setBackend(StylistBackend::Local);
    m_bed->settings().setBaseURL(server.baseURL());
    QVERIFY(m_bed->openWindow());
    ContentView *content = m_bed->content();

    QPointer<QLineEdit> editor;
    if (field == QStringLiteral("edit form's name")) {
        content->navigator()->push(Route::garment(piece->id()));
        QVERIFY(m_bed->click(QStringLiteral("editButton")));
        QVERIFY(content->sheet());
        editor = content->sheet()->findChild<QLineEdit *>(QStringLiteral("nameField"));
    } else if (field == QStringLiteral("inbox draft's name")) {
        // Ctrl+Shift+N opens the inbox sheet. The field under test is whichever line edit holds
        // focus once it opens, which is a draft's name.
        QTest::keySequence(m_bed->window(), QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_N));
        auto *inbox = qobject_cast<InboxView *>(content->sheet());
        QVERIFY(inbox);
        QCOMPARE(inbox->findChild<GlassButton *>(QStringLiteral("inboxAddAll"))->label(),
                 QStringLiteral("Add all 3 to closet"));
        editor = qobject_cast<QLineEdit *>(QApplication::focusWidget());
    } else {
        content->setSection(AppSection::Settings);
        editor = m_bed->find<QLineEdit>(QStringLiteral("serverAddress"));
        QVERIFY(editor);
        // The settings field is focused by hand with a Tab reason; the other two paths rely on
        // their sheet having focused a field.
        editor->setFocus(Qt::TabFocusReason);
    }
    QVERIFY(editor);
    QTRY_VERIFY(editor->hasFocus());
    // Every row pastes over a selection, even when the field did not open with one.
    if (!editor->hasSelectedText())
        editor->selectAll();
    const QString before = editor->text();
    // A non-empty text guarantees the selectAll above selected something for the paste to replace.
    QVERIFY(!before.isEmpty());

    pasteNothing(editor, way);
    QVERIFY(editor);
    QCOMPARE(editor->text(), before);
    // Each field is checked where its value would be saved or shown: the edit form's title, the
    // store's garment names with the unchanged inbox count, or the stored base URL.
    if (field == QStringLiteral("edit form's name")) {
        QCOMPARE(content->sheet()->findChild<TextBlock *>(QStringLiteral("formTitle"))->text(), before);
    } else if (field == QStringLiteral("inbox draft's name")) {
        QStringList names;
        for (const GarmentPtr &garment : m_bed->store().garments())
            names << garment->name();
        for (const QString &draft : drafts)
            QVERIFY2(names.contains(draft), qPrintable(draft));
        QCOMPARE(content->sheet()->findChild<GlassButton *>(QStringLiteral("inboxAddAll"))->label(),
                 QStringLiteral("Add all 3 to closet"));
    } else {
        QCOMPARE(m_bed->settings().baseURL(), server.baseURL());
    }
}

// QTEST_MAIN supplies main(): it creates the application and runs each private slot for each of
// its data rows.
QTEST_MAIN(TestEmptyClipboard)
#include "tst_emptyclipboard.moc"
