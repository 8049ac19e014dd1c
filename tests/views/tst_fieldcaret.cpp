#include "views/shared/focusrule.h"
#include "views/shared/theme.h"
#include "views/shared/twlineedit.h"
#include "views/shared/twtextedit.h"

#include <QApplication>
#include <QTest>
#include <QVBoxLayout>

// Where the caret of a kit text field stands as the focus comes to it, and
// that a field the window opens on holds no selection a key would erase.
class TestFieldCaret : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void multiLineCaretMovesToTheEndOnceAfterTheTextWasSet_data();
    void multiLineCaretMovesToTheEndOnceAfterTheTextWasSet();
    void openingOnAFieldSelectsNothing_data();
    void openingOnAFieldSelectsNothing();
};

namespace {

const QString notes = QStringLiteral("Dry clean only.\nA button is loose.");

// A window with a one-line field before a multi-line one, as in the forms.
struct Form
{
    QWidget window;
    TWLineEdit *line = nullptr;
    TWTextEdit *text = nullptr;

    Form()
    {
        auto *column = new QVBoxLayout(&window);
        line = new TWLineEdit(QStringLiteral("Name"), &window);
        text = new TWTextEdit(&window);
        column->addWidget(line);
        column->addWidget(text);
        window.resize(400, 300);
    }

    bool show()
    {
        window.show();
        window.activateWindow();
        return QTest::qWaitForWindowActive(&window);
    }
};

} // namespace

void TestFieldCaret::initTestCase()
{
    Theme::setReducedMotion(true);
}

void TestFieldCaret::multiLineCaretMovesToTheEndOnceAfterTheTextWasSet_data()
{
    // Steps, each on the multi-line field once its text was set while it had
    // no focus: "tab", "backtab", "shortcut", "opened" (a page or popover
    // opening on it), "click", "window" (the window activated again, the
    // focus back where it was), "activated" (the window activated with the
    // field as its focus widget),
    // "leave" (the focus to the field before it), "ctrl+home", "set" (the
    // program sets the text again).
    QTest::addColumn<QStringList>("steps");
    QTest::addColumn<bool>("atEnd"); // else at the start
    const auto row = [](const char *name, const char *steps, bool atEnd) {
        QTest::newRow(name) << QString::fromLatin1(steps).split(QLatin1Char(' ')) << atEnd;
    };
    row("reached by Tab", "tab", true);
    row("reached by Backtab", "backtab", true);
    row("reached by a shortcut", "shortcut", true);
    row("a page opening on it", "opened", true);
    row("the window activated on it before the user came to it", "activated tab", true);
    row("Ctrl+Home, then Tab away and back", "tab ctrl+home leave backtab", false);
    row("Ctrl+Home, then the window activated again", "tab ctrl+home window", false);
    row("Ctrl+Home, then a page opening on it again", "tab ctrl+home leave opened", false);
    row("a click at its start, then Tab away and back", "click leave backtab", false);
    row("text set again after Ctrl+Home", "tab ctrl+home leave set tab", true);
}

void TestFieldCaret::multiLineCaretMovesToTheEndOnceAfterTheTextWasSet()
{
    QFETCH(QStringList, steps);
    QFETCH(bool, atEnd);
    Form form;
    form.text->setPlainText(notes);
    QVERIFY(form.show());
    form.line->setFocus(Qt::OtherFocusReason);
    for (const QString &step : std::as_const(steps)) {
        if (step == QLatin1String("tab")) {
            form.line->setFocus(Qt::OtherFocusReason);
            QTest::keyClick(form.line, Qt::Key_Tab);
        } else if (step == QLatin1String("backtab")) {
            form.text->clearFocus();
            form.text->setFocus(Qt::BacktabFocusReason);
        } else if (step == QLatin1String("shortcut")) {
            form.text->setFocus(Qt::ShortcutFocusReason);
        } else if (step == QLatin1String("opened")) {
            focusrule::openOn(form.text, Qt::OtherFocusReason);
        } else if (step == QLatin1String("click")) {
            QTest::mouseClick(form.text->viewport(), Qt::LeftButton, {}, QPoint(2, 2));
        } else if (step == QLatin1String("window")) {
            // Qt gives the window's focus widget the focus back this way.
            QWidget *had = QApplication::focusWidget();
            had->clearFocus();
            had->setFocus(Qt::ActiveWindowFocusReason);
        } else if (step == QLatin1String("activated")) {
            form.text->setFocus(Qt::ActiveWindowFocusReason);
            QCOMPARE(form.text->textCursor().position(), 0);
        } else if (step == QLatin1String("leave")) {
            form.line->setFocus(Qt::BacktabFocusReason);
        } else if (step == QLatin1String("ctrl+home")) {
            QTest::keyClick(form.text, Qt::Key_Home, Qt::ControlModifier);
        } else if (step == QLatin1String("set")) {
            form.text->setPlainText(notes);
        } else {
            QFAIL(qPrintable(QStringLiteral("no step ") + step));
        }
    }
    QVERIFY(form.text->hasFocus());
    QCOMPARE(form.text->textCursor().position(), atEnd ? int(notes.size()) : 0);
    QVERIFY(!form.text->textCursor().hasSelection());
}

void TestFieldCaret::openingOnAFieldSelectsNothing_data()
{
    QTest::addColumn<int>("reason");
    QTest::newRow("as a shortcut") << int(Qt::ShortcutFocusReason);
    QTest::newRow("as Tab") << int(Qt::TabFocusReason);
    QTest::newRow("as a popover") << int(Qt::PopupFocusReason);
    QTest::newRow("by the program") << int(Qt::OtherFocusReason);
}

void TestFieldCaret::openingOnAFieldSelectsNothing()
{
    QFETCH(int, reason);
    Form form;
    form.line->setText(QStringLiteral("Linen shirt"));
    form.line->setCursorPosition(0);
    QVERIFY(form.show());
    form.text->setFocus(Qt::OtherFocusReason);
    focusrule::openOn(form.line, Qt::FocusReason(reason));
    QVERIFY(form.line->hasFocus());
    QVERIFY2(!form.line->hasSelectedText(), qPrintable(form.line->selectedText()));
    // A key typed next adds to the name.
    QTest::keyClick(form.line, Qt::Key_Space);
    QCOMPARE(form.line->text(), QStringLiteral("Linen shirt "));
}

QTEST_MAIN(TestFieldCaret)
#include "tst_fieldcaret.moc"
