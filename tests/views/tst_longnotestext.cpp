#include "testsupport.h"
#include "views/shared/theme.h"
#include "views/shared/twtextedit.h"

#include <QAccessible>
#include <QApplication>
#include <QClipboard>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QInputMethodEvent>
#include <QMimeData>
#include <QScopeGuard>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTest>
#include <QTextBlock>
#include <QVBoxLayout>

// A multi-line kit field given a long stored text holds only its start
// while nobody works it, and every way in acts on the whole text: what is
// typed, pasted, dropped, selected, copied or undone, and what the field
// tells its form, is what the whole text would give.
class TestLongNotesText : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void cleanup();
    void longTextIsHeldCutUntilWorked();
    void everyWayInActsOnTheWholeText_data();
    void everyWayInActsOnTheWholeText();
    void mouseSelectsInTheWholeText_data();
    void mouseSelectsInTheWholeText();
    void undoNeverBringsBackTheCut();
    void aListeningReaderGetsTheWholeText();
    void shortOrFocusedTextIsHeldWhole();
};

namespace {

// Numbered words, "w00000 w00001 …": a piece picked anywhere says where it
// came from.
QString words(int count)
{
    QStringList list;
    for (int i = 0; i < count; ++i)
        list << QStringLiteral("w%1").arg(i, 5, 10, QLatin1Char('0'));
    return list.join(QLatin1Char(' '));
}

struct Form
{
    QWidget window;
    TWTextEdit *field = nullptr;
    TWTextEdit *other = nullptr;

    Form()
    {
        auto *column = new QVBoxLayout(&window);
        field = new TWTextEdit(&window);
        other = new TWTextEdit(&window);
        field->setFixedHeight(96);
        column->addWidget(field);
        column->addWidget(other);
        window.resize(560, 260);
    }

    // Shown with the focus on the other field.
    bool show()
    {
        window.show();
        window.activateWindow();
        if (!QTest::qWaitForWindowActive(&window))
            return false;
        other->setFocus(Qt::OtherFocusReason);
        return other->hasFocus();
    }
};

// The text the field holds now, in its document.
QString held(const TWTextEdit *field)
{
    return field->toPlainText();
}

bool sendDrop(QWidget *target, const QString &text)
{
    QMimeData mime;
    mime.setText(text);
    const QPoint at(10, 10);
    QDragEnterEvent enter(at, Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(target, &enter);
    QDragMoveEvent move(at, Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(target, &move);
    QDropEvent drop(QPointF(at), Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(target, &drop);
    return drop.isAccepted();
}

} // namespace

void TestLongNotesText::initTestCase()
{
    Theme::setReducedMotion(true);
}

void TestLongNotesText::cleanup()
{
    QApplication::clipboard()->clear();
    if (QApplication::clipboard()->supportsSelection())
        QApplication::clipboard()->clear(QClipboard::Selection);
}

void TestLongNotesText::longTextIsHeldCutUntilWorked()
{
    const QString text = testsupport::cjkText(30000);
    Form form;
    QVERIFY(form.show());
    QSignalSpy changed(form.field, &QPlainTextEdit::textChanged);
    form.field->setLongText(text);
    // Its start fills what the field shows; the rest is never laid out.
    QVERIFY(form.field->holdsCut());
    QCOMPARE(form.field->wholeText(), text);
    QVERIFY(held(form.field).size() <= TWTextEdit::heldWhole + 1);
    QVERIFY(held(form.field).endsWith(QChar(0x2026)));
    QVERIFY(text.startsWith(held(form.field).chopped(1)));
    QCOMPARE(changed.size(), 1);
    form.window.grab();
    QVERIFY(form.field->holdsCut());
    // Set again to the same text, it stays held; set to another, it is that.
    form.field->setLongText(text);
    QVERIFY(form.field->holdsCut());
    form.field->setPlainText(QStringLiteral("short"));
    QVERIFY(!form.field->holdsCut());
    QCOMPARE(form.field->wholeText(), QStringLiteral("short"));
}

void TestLongNotesText::everyWayInActsOnTheWholeText_data()
{
    QTest::addColumn<QString>("way");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("expected");
    const QString added = QStringLiteral("QQ");
    for (const auto &[label, text] :
         {std::pair{"30,000 CJK", testsupport::cjkText(30000)}, {"words", words(3000)}}) {
        // Reached by Tab, the caret goes to the end of the whole text.
        QTest::addRow("%s, Tab and typed", label) << "tab" << text << text + added;
        QTest::addRow("%s, Tab and pasted", label) << "paste" << text << text + added;
        QTest::addRow("%s, Tab and an input method", label) << "input method" << text << text + added;
        QTest::addRow("%s, Tab, select all and typed", label) << "select all" << text << added;
        QTest::addRow("%s, Tab, select all and copied", label) << "copy" << text << text;
        // A click in the start it shows puts the caret there in the whole.
        QTest::addRow("%s, click and Ctrl+End", label) << "click" << text << text + added;
        QTest::addRow("%s, middle-click paste", label) << "middle-click" << text << "inserted";
        QTest::addRow("%s, dropped on", label) << "drop" << text << "inserted";
        QTest::addRow("%s, the wheel", label) << "wheel" << text << text;
        QTest::addRow("%s, the scroll bar", label) << "scroll bar" << text << text;
        QTest::addRow("%s, context menu", label) << "context menu" << text << text;
    }
}

void TestLongNotesText::everyWayInActsOnTheWholeText()
{
    QFETCH(QString, way);
    QFETCH(QString, text);
    QFETCH(QString, expected);
    const QString added = QStringLiteral("QQ");
    Form form;
    QVERIFY(form.show());
    form.field->setLongText(text);
    QVERIFY(form.field->holdsCut());
    QSignalSpy changed(form.field, &QPlainTextEdit::textChanged);
    QClipboard *clipboard = QApplication::clipboard();
    QWidget *viewport = form.field->viewport();

    if (way == QLatin1String("tab") || way == QLatin1String("paste") ||
        way == QLatin1String("input method") || way == QLatin1String("select all") ||
        way == QLatin1String("copy")) {
        form.other->setFocus(Qt::OtherFocusReason);
        QTest::keyClick(form.other, Qt::Key_Tab);
        QVERIFY(form.field->hasFocus());
        if (way == QLatin1String("select all") || way == QLatin1String("copy"))
            QTest::keySequence(form.field, QKeySequence::SelectAll);
        if (way == QLatin1String("copy")) {
            QTest::keySequence(form.field, QKeySequence::Copy);
            QCOMPARE(clipboard->text(), text);
        } else if (way == QLatin1String("paste")) {
            clipboard->setText(added);
            QTest::keySequence(form.field, QKeySequence::Paste);
        } else if (way == QLatin1String("input method")) {
            QInputMethodEvent composed(QString(), {});
            composed.setCommitString(added);
            QApplication::sendEvent(form.field, &composed);
        } else {
            QTest::keyClicks(form.field, added);
        }
    } else if (way == QLatin1String("click")) {
        QTest::mouseClick(viewport, Qt::LeftButton, {}, QPoint(30, 8));
        QVERIFY(form.field->hasFocus());
        QVERIFY(!form.field->holdsCut());
        // The click landed in the start, as shown.
        QVERIFY(form.field->textCursor().position() < 40);
        QTest::keyClick(form.field, Qt::Key_End, Qt::ControlModifier);
        QTest::keyClicks(form.field, added);
    } else if (way == QLatin1String("middle-click")) {
        if (!clipboard->supportsSelection())
            QSKIP("no X selection on this platform");
        clipboard->setText(added, QClipboard::Selection);
        QTest::mouseClick(viewport, Qt::MiddleButton, {}, QPoint(30, 8));
    } else if (way == QLatin1String("drop")) {
        QVERIFY(sendDrop(viewport, added));
    } else if (way == QLatin1String("wheel")) {
        QWheelEvent wheel(QPointF(30, 30), viewport->mapToGlobal(QPointF(30, 30)), QPoint(), QPoint(0, -120),
                          Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
        QApplication::sendEvent(viewport, &wheel);
        // It scrolls into the whole text, never onto the ellipsis.
        QVERIFY(form.field->verticalScrollBar()->value() > 0);
    } else if (way == QLatin1String("scroll bar")) {
        form.field->verticalScrollBar()->triggerAction(QAbstractSlider::SliderToMaximum);
    } else {
        QContextMenuEvent menu(QContextMenuEvent::Mouse, QPoint(30, 8), viewport->mapToGlobal(QPoint(30, 8)));
        QApplication::sendEvent(viewport, &menu);
        QWidget *popup = QApplication::activePopupWidget();
        QVERIFY(popup);
        popup->close();
    }

    QVERIFY(!form.field->holdsCut());
    const QString now = form.field->toPlainText();
    if (expected == QLatin1String("inserted")) {
        // Wherever it landed, the rest is the whole text.
        const qsizetype at = now.indexOf(added);
        QVERIFY(at >= 0);
        QCOMPARE(QString(now).remove(at, added.size()), text);
    } else {
        QCOMPARE(now, expected);
    }
    QCOMPARE(form.field->wholeText(), now);
    QVERIFY(!now.contains(QChar(0x2026)));
    // The form hears of an edit, and only of an edit.
    QCOMPARE(changed.isEmpty(), now == text);
}

void TestLongNotesText::mouseSelectsInTheWholeText_data()
{
    QTest::addColumn<QString>("gesture");
    QTest::newRow("double-click") << "double-click";
    QTest::newRow("triple-click") << "triple-click";
    QTest::newRow("drag") << "drag";
}

void TestLongNotesText::mouseSelectsInTheWholeText()
{
    // A selection made by the mouse is of the whole text, in the X selection
    // too, and what is typed over it replaces it and nothing else.
    QFETCH(QString, gesture);
    const QString text = words(3000);
    Form form;
    QVERIFY(form.show());
    form.field->setLongText(text);
    QVERIFY(form.field->holdsCut());
    QWidget *viewport = form.field->viewport();
    const QPoint at(30, 8);
    if (gesture == QLatin1String("double-click")) {
        QTest::mouseDClick(viewport, Qt::LeftButton, {}, at);
        QTest::mouseRelease(viewport, Qt::LeftButton, {}, at);
    } else if (gesture == QLatin1String("triple-click")) {
        QTest::mouseDClick(viewport, Qt::LeftButton, {}, at);
        QTest::mouseRelease(viewport, Qt::LeftButton, {}, at);
        QTest::mouseClick(viewport, Qt::LeftButton, {}, at);
    } else {
        QTest::mousePress(viewport, Qt::LeftButton, {}, at);
        QTest::mouseMove(viewport, QPoint(viewport->width() - 10, viewport->height() - 10));
        QTest::mouseRelease(viewport, Qt::LeftButton, {},
                            QPoint(viewport->width() - 10, viewport->height() - 10));
    }
    QVERIFY(!form.field->holdsCut());
    QCOMPARE(form.field->toPlainText(), text);
    const QTextCursor caret = form.field->textCursor();
    QVERIFY(caret.hasSelection());
    const int start = caret.selectionStart();
    const int end = caret.selectionEnd();
    const QString selected = caret.selectedText();
    QVERIFY(!selected.contains(QChar(0x2026)));
    QCOMPARE(selected, text.mid(start, end - start));
    if (gesture == QLatin1String("triple-click"))
        QCOMPARE(selected, text);
    QClipboard *clipboard = QApplication::clipboard();
    if (clipboard->supportsSelection())
        QCOMPARE(clipboard->text(QClipboard::Selection), selected);

    QTest::keyClicks(form.field, QStringLiteral("Q"));
    QCOMPARE(form.field->toPlainText(), text.left(start) + QLatin1Char('Q') + text.mid(end));
}

void TestLongNotesText::undoNeverBringsBackTheCut()
{
    const QString text = testsupport::cjkText(30000);
    Form form;
    QVERIFY(form.show());
    form.field->setLongText(text);
    form.field->setFocus(Qt::TabFocusReason);
    QTest::keyClick(form.field, Qt::Key_X);
    QCOMPARE(form.field->toPlainText(), text + QLatin1Char('x'));
    // Undone as often as asked, the text goes back to the whole one.
    for (int i = 0; i < 3; ++i)
        QTest::keySequence(form.field, QKeySequence::Undo);
    QCOMPARE(form.field->toPlainText(), text);
    QCOMPARE(form.field->wholeText(), text);
}

void TestLongNotesText::aListeningReaderGetsTheWholeText()
{
    // A screen reader starting while a field holds a cut: the field takes
    // its text whole, so what the reader reads and edits through the
    // accessible text interface is the whole text.
    const QString text = testsupport::cjkText(30000);
    Form form;
    QVERIFY(form.show());
    form.field->setLongText(text);
    QVERIFY(form.field->holdsCut());
    QSignalSpy changed(form.field, &QPlainTextEdit::textChanged);
    QAccessible::setActive(true);
    const auto quiet = qScopeGuard([] { QAccessible::setActive(false); });
    QVERIFY(!form.field->holdsCut());
    QCOMPARE(form.field->toPlainText(), text);
    QVERIFY(changed.isEmpty());

    QAccessibleInterface *iface = QAccessible::queryAccessibleInterface(form.field);
    QVERIFY(iface && iface->textInterface() && iface->editableTextInterface());
    QCOMPARE(iface->textInterface()->characterCount(), int(text.size()));
    iface->editableTextInterface()->insertText(200, QStringLiteral("x"));
    QCOMPARE(form.field->wholeText(), text.left(200) + QLatin1Char('x') + text.mid(200));
    QCOMPARE(changed.size(), 1);

    // Given a long text while it listens, a field holds it whole.
    form.other->setLongText(text);
    QVERIFY(!form.other->holdsCut());
    QCOMPARE(form.other->toPlainText(), text);
}

void TestLongNotesText::shortOrFocusedTextIsHeldWhole()
{
    Form form;
    QVERIFY(form.show());
    const QString text = testsupport::cjkText(TWTextEdit::heldWhole);
    form.field->setLongText(text);
    QVERIFY(!form.field->holdsCut());
    QCOMPARE(form.field->toPlainText(), text);
    // A field being worked is given the whole text.
    form.other->setFocus(Qt::OtherFocusReason);
    form.other->setLongText(testsupport::cjkText(30000));
    QVERIFY(!form.other->holdsCut());
    QCOMPARE(form.other->toPlainText(), testsupport::cjkText(30000));
}

QTEST_MAIN(TestLongNotesText)
#include "tst_longnotestext.moc"
