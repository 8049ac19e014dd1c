#include "views/shared/focusrule.h"
#include "views/shared/theme.h"
#include "views/shared/twlineedit.h"
#include "views/shared/twtextedit.h"

#include <QApplication>
#include <QTest>
#include <QVBoxLayout>

// That a field the window opens on holds no selection a key would erase.
class TestFieldCaret : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void openingOnAFieldSelectsNothing_data();
    void openingOnAFieldSelectsNothing();
};

namespace {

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
