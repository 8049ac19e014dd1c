// Every paste key pastes into the focused editor of the real window, and a
// photo pasted into the add form goes to the piece, wherever the focus is.
#include "app/mainwindow.h"
#include "chat/chatengine.h"
#include "scriptedmodelserver.h"
#include "views/closet/addedititemview.h"
#include "views/shell/contentview.h"
#include "windowtestbed.h"

#include <QApplication>
#include <QClipboard>
#include <QDialog>
#include <QImage>
#include <QMimeData>
#include <QPlainTextEdit>
#include <QSignalSpy>
#include <QTest>

using testsupport::WindowTestBed;

namespace {

// A plain 64 by 48 image of one colour; only its being an image matters.
QImage photo()
{
    QImage image(64, 48, QImage::Format_RGB32);
    image.fill(QColor(0x6f, 0x8a, 0x4e));
    return image;
}

// Any key text other than "Ctrl+V" is sent as Shift+Insert.
void pressPaste(QWidget *to, const QString &key)
{
    if (key == QStringLiteral("Ctrl+V"))
        QTest::keyClick(to, Qt::Key_V, Qt::ControlModifier);
    else
        QTest::keyClick(to, Qt::Key_Insert, Qt::ShiftModifier);
}

} // namespace

class TestPasteKeys : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void cleanup();
    void everyPasteKeyPastesIntoTheFocusedChatEditor_data();
    void everyPasteKeyPastesIntoTheFocusedChatEditor();
    void photoPastedAnywhereInTheAddFormGoesToThePiece_data();
    void photoPastedAnywhereInTheAddFormGoesToThePiece();
};

void TestPasteKeys::cleanup()
{
    // The clipboard is shared with the whole system, so it is emptied after each row.
    QGuiApplication::clipboard()->clear();
}

// Eight rows: two editors, two paste keys, text or a photo.
void TestPasteKeys::everyPasteKeyPastesIntoTheFocusedChatEditor_data()
{
    QTest::addColumn<QString>("editor");
    QTest::addColumn<QString>("key");
    QTest::addColumn<bool>("image");
    for (const QString &editor : {QStringLiteral("message box"), QStringLiteral("instructions")}) {
        for (const QString &key : {QStringLiteral("Ctrl+V"), QStringLiteral("Shift+Insert")}) {
            for (const bool image : {false, true})
                QTest::addRow("%s, %s, %s", qPrintable(editor), qPrintable(key), image ? "a photo" : "text")
                    << editor << key << image;
        }
    }
}

void TestPasteKeys::everyPasteKeyPastesIntoTheFocusedChatEditor()
{
    QFETCH(QString, editor);
    QFETCH(QString, key);
    QFETCH(bool, image);
    WindowTestBed bed;
    QVERIFY(bed.isValid());
    ScriptedModelServer server;
    QVERIFY(bed.useLocalModel(server, {QStringLiteral("completion"), QStringLiteral("vision")}));
    QVERIFY(bed.openWindow());
    ContentView *content = bed.content();
    content->setSection(AppSection::Chat);
    QPlainTextEdit *field = bed.find<QPlainTextEdit>(QStringLiteral("composerField"));
    QVERIFY(field);
    // The instructions editor is in its own top-level window opened by the prompt button, so it is
    // looked for across all top-level widgets.
    if (editor == QStringLiteral("instructions")) {
        QVERIFY(bed.click(QStringLiteral("chatPromptButton")));
        field = nullptr;
        for (QWidget *top : QApplication::topLevelWidgets()) {
            if (auto *prompt = top->findChild<QPlainTextEdit *>(QStringLiteral("promptEditor")))
                field = prompt;
        }
        QVERIFY(field);
        QTRY_VERIFY(field->isVisible());
    }
    field->setFocus(Qt::OtherFocusReason);
    QTRY_VERIFY(field->hasFocus());
    // The cursor goes to the end so pasted text is appended and the result is exactly before plus
    // the text.
    field->moveCursor(QTextCursor::End);
    const QString before = field->toPlainText();
    ChatEngine *engine = content->chatEngine();
    QVERIFY(engine);
    // No photos wait at the start, so a count of 1 later is this paste's.
    QVERIFY(engine->pendingImages().isEmpty());

    if (image)
        QGuiApplication::clipboard()->setImage(photo());
    else
        QGuiApplication::clipboard()->setText(QStringLiteral(" bright scarf"));
    pressPaste(field, key);
    // The paste must not move the focus out of the editor.
    QVERIFY(field->hasFocus());
    if (!image) {
        QCOMPARE(field->toPlainText(), before + QStringLiteral(" bright scarf"));
        QVERIFY(engine->pendingImages().isEmpty());
    } else if (editor == QStringLiteral("message box")) {
        // The message box takes photos: they wait to go with the message.
        QTRY_COMPARE(engine->pendingImages().size(), 1);
        QCOMPARE(field->toPlainText(), before);
    } else {
        // The instructions take text only; the photo goes nowhere else.
        QCoreApplication::processEvents();
        QCOMPARE(field->toPlainText(), before);
        QVERIFY(engine->pendingImages().isEmpty());
    }
}

// Eight rows: four controls of the add form, two paste keys.
void TestPasteKeys::photoPastedAnywhereInTheAddFormGoesToThePiece_data()
{
    QTest::addColumn<QString>("focus");
    QTest::addColumn<QString>("key");
    for (const QString &focus : {QStringLiteral("nameField"), QStringLiteral("notesField"),
                                 QStringLiteral("costField"), QStringLiteral("cancelButton")}) {
        for (const QString &key : {QStringLiteral("Ctrl+V"), QStringLiteral("Shift+Insert")})
            QTest::addRow("%s, %s", qPrintable(focus), qPrintable(key)) << focus << key;
    }
}

void TestPasteKeys::photoPastedAnywhereInTheAddFormGoesToThePiece()
{
    QFETCH(QString, focus);
    QFETCH(QString, key);
    WindowTestBed bed;
    QVERIFY(bed.isValid());
    QVERIFY(bed.openWindow());
    QGuiApplication::clipboard()->setImage(photo());
    // Right after Ctrl+N the focus is in the name.
    QTest::keySequence(bed.window(), QKeySequence(Qt::CTRL | Qt::Key_N));
    auto *sheet = qobject_cast<AddEditItemView *>(bed.content()->sheet());
    QVERIFY(sheet);
    QSignalSpy read(sheet, &AddEditItemView::scanFinished);
    auto *target = sheet->findChild<QWidget *>(focus);
    QVERIFY(target);
    // The name field has the focus after Ctrl+N already; only the other controls need it set.
    if (focus != QStringLiteral("nameField"))
        target->setFocus(Qt::TabFocusReason);
    QTRY_COMPARE(QApplication::focusWidget(), target);

    // The photo is stored and read, as one chosen from the files would be.
    pressPaste(target, key);
    // Passes if scanFinished was already emitted during the paste; otherwise waits, five seconds
    // by default, for it.
    QVERIFY(read.size() == 1 || read.wait());
    // The same form is still up, even with the focus on Cancel: the paste neither closed nor
    // replaced it.
    QCOMPARE(bed.content()->sheet(), sheet);
}

QTEST_MAIN(TestPasteKeys)
#include "tst_pastekeys.moc"
