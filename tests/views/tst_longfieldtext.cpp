#include "testsupport.h"
#include "views/shared/theme.h"
#include "views/shared/twlineedit.h"

#include <QAccessible>
#include <QApplication>
#include <QClipboard>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QSignalSpy>
#include <QTest>
#include <QVBoxLayout>

// A kit field given a long stored text holds it cut while nobody works it,
// and every key and mouse button acts on the whole text: what is typed,
// deleted, selected or copied, and what the field tells its form, is what
// the whole text would give. A field holds a text of any length.
class TestLongFieldText : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void keysActOnTheWholeText_data();
    void keysActOnTheWholeText();
    void copyTakesTheWholeText();
    void selectionOfTheCutIsOfTheWholeText();
    void leftUnchangedItIsHeldCutAgain();
    void shortTextIsHeldWhole();
    void aListeningReaderGetsTheWholeText();
    void mouseActsOnTheWholeText_data();
    void mouseActsOnTheWholeText();
    void fieldHoldsAnyLength_data();
    void fieldHoldsAnyLength();
};

namespace {

// Characters of two code units each (CJK Extension B).
QString astral(qsizetype characters)
{
    QString text;
    for (qsizetype i = 0; i < characters; ++i)
        text += QString::fromUcs4(U"\U00020000\U00020001" + i % 2, 1);
    return text;
}

// Numbered words, "w00000 w00001 …": a word picked anywhere says where it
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
    TWLineEdit *field = nullptr;
    TWLineEdit *other = nullptr;

    Form()
    {
        auto *column = new QVBoxLayout(&window);
        field = new TWLineEdit(QStringLiteral("Name"), &window);
        other = new TWLineEdit(QStringLiteral("Brand"), &window);
        column->addWidget(field);
        column->addWidget(other);
        window.resize(480, 200);
    }

    bool show()
    {
        window.show();
        window.activateWindow();
        return QTest::qWaitForWindowActive(&window);
    }
};

} // namespace

void TestLongFieldText::initTestCase()
{
    Theme::setReducedMotion(true);
}

void TestLongFieldText::keysActOnTheWholeText_data()
{
    QTest::addColumn<QString>("text");
    // Keys pressed in turn once the field has the focus, and the text after.
    QTest::addColumn<QList<QKeyCombination>>("keys");
    QTest::addColumn<QString>("expected");
    const QList<std::pair<const char *, QString>> texts{{"30,000 CJK", testsupport::cjkText(30000)},
                                                        {"257 CJK", testsupport::cjkText(257)},
                                                        {"15,000 two-unit characters", astral(15000)}};
    for (const auto &[label, text] : texts) {
        const auto row = [&](const char *keysLabel) -> QTestData & {
            return QTest::addRow("%s, %s", label, keysLabel);
        };
        row("a letter") << text << QList<QKeyCombination>{Qt::Key_X} << text + QLatin1Char('x');
        row("Home, a letter") << text << QList<QKeyCombination>{Qt::Key_Home, Qt::Key_X}
                              << QLatin1Char('x') + text;
        row("Backspace") << text << QList<QKeyCombination>{Qt::Key_Backspace}
                         << text.chopped(QStringView(text).last(1).front().isLowSurrogate() ? 2 : 1);
        row("Left, Left, a letter") << text << QList<QKeyCombination>{Qt::Key_Left, Qt::Key_Left, Qt::Key_X}
                                    << [&] {
                                           // Two characters back from the end.
                                           qsizetype at = text.size();
                                           for (int i = 0; i < 2; ++i)
                                               at -= text.at(at - 1).isLowSurrogate() ? 2 : 1;
                                           return text.left(at) + QLatin1Char('x') + text.mid(at);
                                       }();
        row("Shift+Home, a letter") << text << QList<QKeyCombination>{Qt::SHIFT | Qt::Key_Home, Qt::Key_X}
                                    << QStringLiteral("x");
        row("Ctrl+A, Delete") << text << QList<QKeyCombination>{Qt::CTRL | Qt::Key_A, Qt::Key_Delete}
                              << QString();
    }
}

void TestLongFieldText::keysActOnTheWholeText()
{
    QFETCH(QString, text);
    QFETCH(QList<QKeyCombination>, keys);
    QFETCH(QString, expected);
    Form form;
    QVERIFY(form.show());
    QSignalSpy changed(form.field, &QLineEdit::textChanged);
    form.field->setLongText(text);
    // The form is told of the whole text, once; the field holds only its
    // ends, never half a character, and shows its end as the whole would.
    QCOMPARE(changed.size(), 1);
    QCOMPARE(changed.takeFirst().at(0).toString(), text);
    QCOMPARE(form.field->wholeText(), text);
    QVERIFY(form.field->text().size() <= TWLineEdit::heldWhole + 1);
    QVERIFY(form.field->text().isValidUtf16());
    QCOMPARE(form.field->cursorPosition(), int(form.field->text().size()));
    QVERIFY(form.field->text().endsWith(text.right(100)));

    // The focus passing through changes nothing.
    form.field->setFocus(Qt::TabFocusReason);
    QTest::keyClick(form.field, Qt::Key_Tab);
    QVERIFY(form.other->hasFocus());
    QCOMPARE(form.field->wholeText(), text);
    QVERIFY(changed.isEmpty());

    form.field->setFocus(Qt::MouseFocusReason);
    form.field->deselect();
    for (const QKeyCombination key : std::as_const(keys))
        QTest::keyClick(form.field, key.key(), key.keyboardModifiers());
    QCOMPARE(form.field->text(), expected);
    QCOMPARE(form.field->wholeText(), expected);
    QVERIFY(!changed.isEmpty());
    QCOMPARE(changed.last().at(0).toString(), expected);
}

void TestLongFieldText::copyTakesTheWholeText()
{
    const QString text = testsupport::cjkText(30000);
    Form form;
    QVERIFY(form.show());
    form.field->setLongText(text);
    QSignalSpy changed(form.field, &QLineEdit::textChanged);
    form.field->setFocus(Qt::MouseFocusReason);
    QTest::keySequence(form.field, QKeySequence::SelectAll);
    QTest::keySequence(form.field, QKeySequence::Copy);
    QCOMPARE(QApplication::clipboard()->text(), text);
    // Nothing changed, and the form is told of nothing.
    QCOMPARE(form.field->text(), text);
    QVERIFY(changed.isEmpty());
}

void TestLongFieldText::selectionOfTheCutIsOfTheWholeText()
{
    // Reached by Tab, the field selects all it holds, which is the cut: a
    // letter typed then replaces the whole text.
    const QString text = testsupport::cjkText(30000);
    Form form;
    QVERIFY(form.show());
    form.field->setLongText(text);
    form.other->setFocus(Qt::OtherFocusReason);
    form.field->setFocus(Qt::TabFocusReason);
    QVERIFY(form.field->hasSelectedText());
    QTest::keyClick(form.field, Qt::Key_X);
    QCOMPARE(form.field->text(), QStringLiteral("x"));
}

void TestLongFieldText::leftUnchangedItIsHeldCutAgain()
{
    const QString text = testsupport::cjkText(30000);
    Form form;
    QVERIFY(form.show());
    form.field->setLongText(text);
    QSignalSpy changed(form.field, &QLineEdit::textChanged);
    // Home takes the whole text; Tab leaves it unchanged, and it is cut again.
    form.field->setFocus(Qt::MouseFocusReason);
    QTest::keyClick(form.field, Qt::Key_Home);
    QVERIFY(!form.field->holdsCut());
    QTest::keyClick(form.field, Qt::Key_Tab);
    QVERIFY(form.other->hasFocus());
    QVERIFY(form.field->holdsCut());
    QCOMPARE(form.field->wholeText(), text);
    QVERIFY(changed.isEmpty());
    // Typed in, it stays as typed.
    form.field->setFocus(Qt::MouseFocusReason);
    QTest::keyClick(form.field, Qt::Key_X);
    QTest::keyClick(form.field, Qt::Key_Tab);
    QVERIFY(!form.field->holdsCut());
    QCOMPARE(form.field->text(), text + QLatin1Char('x'));
}

void TestLongFieldText::shortTextIsHeldWhole()
{
    Form form;
    const QString text = testsupport::cjkText(TWLineEdit::heldWhole);
    form.field->setLongText(text);
    QCOMPARE(form.field->text(), text);
    QVERIFY(!form.field->holdsCut());
}

void TestLongFieldText::aListeningReaderGetsTheWholeText()
{
    // A screen reader starting while a field holds a cut: the field takes
    // its text whole, so what the reader reads and what it edits through
    // the accessible text interface (the field's text itself, not keys) is
    // the whole text.
    const QString text = testsupport::cjkText(30000);
    Form form;
    QVERIFY(form.show());
    form.field->setLongText(text);
    QVERIFY(form.field->holdsCut());
    QSignalSpy changed(form.field, &QLineEdit::textChanged);
    QAccessible::setActive(true);
    const auto quiet = qScopeGuard([] { QAccessible::setActive(false); });
    QVERIFY(!form.field->holdsCut());
    QCOMPARE(form.field->text(), text);
    QVERIFY(changed.isEmpty());

    QAccessibleInterface *iface = QAccessible::queryAccessibleInterface(form.field);
    QVERIFY(iface && iface->editableTextInterface());
    iface->editableTextInterface()->insertText(200, QStringLiteral("x"));
    QCOMPARE(form.field->wholeText(), text.left(200) + QLatin1Char('x') + text.mid(200));

    // Given a long text or left unchanged while it listens, a field holds
    // the text whole.
    form.other->setLongText(text);
    QVERIFY(!form.other->holdsCut());
    form.other->setFocus(Qt::MouseFocusReason);
    QTest::keyClick(form.other, Qt::Key_Home);
    QTest::keyClick(form.other, Qt::Key_Tab);
    QVERIFY(!form.other->holdsCut());
    QCOMPARE(form.other->text(), text);
}

void TestLongFieldText::mouseActsOnTheWholeText_data()
{
    // A gesture made where the field draws its ellipsis (scrolled there, as
    // a user may), and the selection it leaves in the whole text.
    QTest::addColumn<QString>("gesture");
    QTest::addColumn<QString>("selection");
    QTest::newRow("press") << "press"
                           << "";
    QTest::newRow("double-click") << "double-click"
                                  << "^w\\d{5}$";
    QTest::newRow("triple-click") << "triple-click"
                                  << "everything";
    QTest::newRow("drag to the left") << "drag"
                                      << "^[w\\d ]+$";
}

void TestLongFieldText::mouseActsOnTheWholeText()
{
    QFETCH(QString, gesture);
    QFETCH(QString, selection);
    const QString text = words(2000);
    Form form;
    QVERIFY(form.show());
    form.field->setLongText(text);
    QVERIFY(form.field->holdsCut());
    // The caret put on the ellipsis without a key scrolls the field to it.
    const int ellipsis = int(form.field->text().indexOf(QChar(0x2026)));
    QVERIFY(ellipsis > 0);
    form.field->setCursorPosition(ellipsis);
    form.field->repaint();
    const QPoint onEllipsis(form.field->inputMethodQuery(Qt::ImCursorRectangle).toRect().center().x() +
                                form.field->fontMetrics().horizontalAdvance(QChar(0x2026)) / 2,
                            form.field->height() / 2);
    const QPoint leftEdge(form.field->textMargins().left() + 4, onEllipsis.y());

    if (gesture == QLatin1String("press")) {
        QTest::mouseClick(form.field, Qt::LeftButton, {}, onEllipsis);
    } else if (gesture == QLatin1String("double-click")) {
        // QTest's double-click ends on the second press; a hand lets go.
        QTest::mouseDClick(form.field, Qt::LeftButton, {}, onEllipsis);
        QTest::mouseRelease(form.field, Qt::LeftButton, {}, onEllipsis);
    } else if (gesture == QLatin1String("triple-click")) {
        QTest::mouseDClick(form.field, Qt::LeftButton, {}, onEllipsis);
        QTest::mouseRelease(form.field, Qt::LeftButton, {}, onEllipsis);
        QTest::mouseClick(form.field, Qt::LeftButton, {}, onEllipsis);
    } else {
        QTest::mousePress(form.field, Qt::LeftButton, {}, onEllipsis);
        QTest::mouseMove(form.field, leftEdge);
        QTest::mouseRelease(form.field, Qt::LeftButton, {}, leftEdge);
    }

    // The field holds and shows the whole text: the press put the caret
    // between the characters under the pointer, and what is selected is
    // what shows there, in the X selection too where there is one.
    QVERIFY(!form.field->holdsCut());
    QCOMPARE(form.field->text(), text);
    const int start =
        form.field->hasSelectedText() ? form.field->selectionStart() : form.field->cursorPosition();
    const int end = form.field->hasSelectedText() ? form.field->selectionEnd() : start;
    const QString selected = form.field->selectedText();
    if (selection.isEmpty())
        QVERIFY(selected.isEmpty());
    else if (selection == QLatin1String("everything"))
        QCOMPARE(selected, text);
    else
        QVERIFY2(QRegularExpression(selection).match(selected).hasMatch(), qPrintable(selected));
    if (gesture == QLatin1String("press") || gesture == QLatin1String("drag")) {
        const int caretX = form.field->inputMethodQuery(Qt::ImCursorRectangle).toRect().center().x();
        const int pointerX = gesture == QLatin1String("drag") ? leftEdge.x() : onEllipsis.x();
        QVERIFY2(std::abs(caretX - pointerX) <= form.field->fontMetrics().maxWidth(),
                 qPrintable(QStringLiteral("caret at %1, pointer at %2").arg(caretX).arg(pointerX)));
    }
    QClipboard *clipboard = QApplication::clipboard();
    if (clipboard->supportsSelection() && !selected.isEmpty())
        QCOMPARE(clipboard->text(QClipboard::Selection), selected);

    // What is typed replaces what was selected, and nothing else.
    QSignalSpy changed(form.field, &QLineEdit::textChanged);
    QTest::keyClicks(form.field, QStringLiteral("Q"));
    const QString expected = text.left(start) + QLatin1Char('Q') + text.mid(end);
    QCOMPARE(form.field->text(), expected);
    QCOMPARE(changed.size(), 1);
    QCOMPARE(changed.at(0).at(0).toString(), expected);
}

void TestLongFieldText::fieldHoldsAnyLength_data()
{
    // A field is given a text past QLineEdit's default limit of 32,767 code
    // units (held cut by setLongText, or set whole as the settings do), then
    // worked by keys.
    QTest::addColumn<bool>("held");
    QTest::addColumn<QList<QKeyCombination>>("keys");
    QTest::addColumn<QString>("expected");
    const QString text = words(6000);
    QVERIFY(text.size() > 40000);
    for (const bool held : {true, false}) {
        const char *how = held ? "held" : "set whole";
        QTest::addRow("%s, End, a letter", how)
            << held << QList<QKeyCombination>{Qt::Key_End, Qt::Key_X} << text + QLatin1Char('x');
        QTest::addRow("%s, Backspace", how)
            << held << QList<QKeyCombination>{Qt::Key_Backspace} << text.chopped(1);
        QTest::addRow("%s, Backspace, undo", how)
            << held << QList<QKeyCombination>{Qt::Key_Backspace, Qt::CTRL | Qt::Key_Z} << text;
        QTest::addRow("%s, cut all, paste twice", how)
            << held
            << QList<QKeyCombination>{Qt::CTRL | Qt::Key_A, Qt::CTRL | Qt::Key_X, Qt::CTRL | Qt::Key_V,
                                      Qt::CTRL | Qt::Key_V}
            << text + text;
    }
}

void TestLongFieldText::fieldHoldsAnyLength()
{
    QFETCH(bool, held);
    QFETCH(QList<QKeyCombination>, keys);
    QFETCH(QString, expected);
    const QString text = words(6000);
    Form form;
    QVERIFY(form.show());
    if (held)
        form.field->setLongText(text);
    else
        form.field->setText(text);
    QCOMPARE(form.field->wholeText(), text);
    form.field->setFocus(Qt::MouseFocusReason);
    form.field->deselect();
    for (const QKeyCombination key : std::as_const(keys))
        QTest::keyClick(form.field, key.key(), key.keyboardModifiers());
    QCOMPARE(form.field->text().size(), expected.size());
    QCOMPARE(form.field->text(), expected);
}

QTEST_MAIN(TestLongFieldText)
#include "tst_longfieldtext.moc"
