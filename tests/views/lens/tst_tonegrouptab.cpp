// The lens's colours and icons are each one choice: Tab and Shift+Tab enter
// a group on its chosen swatch or cell, as they enter a group of radio
// buttons, and the arrow keys move the choice within it.
#include "views/lens/iconcell.h"
#include "views/lens/lenswizardstate.h"
#include "views/lens/namestep.h"
#include "views/lens/toneswatch.h"

#include <QApplication>
#include <QTest>

// Each slot builds a NameStep over its own LensWizardState, shows it and waits until it is the
// active window before sending keys, so that focus moves happen in an active window.
class TestToneGroupTab : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void entersOnTheChosenOne_data();
    void entersOnTheChosenOne();
    void arrowsMoveTheChoice();
};

// Each row gives the widget focused first, whether Shift+Tab (Key_Backtab) is sent instead of Tab,
// and the object name that should hold focus afterwards. The expected names assume the Denim tone
// and the leaf icon chosen in the test body.
void TestToneGroupTab::entersOnTheChosenOne_data()
{
    QTest::addColumn<QString>("from");
    QTest::addColumn<bool>("backwards");
    QTest::addColumn<QString>("expected");
    QTest::newRow("Tab from the tagline") << "lensWizardTaglineField" << false << "lensWizardTone_denim";
    QTest::newRow("Shift+Tab from the first icon")
        << "lensWizardIcon_sparkles" << true << "lensWizardTone_denim";
    QTest::newRow("Tab from the chosen colour") << "lensWizardTone_denim" << false << "lensWizardIcon_leaf";
}

void TestToneGroupTab::entersOnTheChosenOne()
{
    QFETCH(QString, from);
    QFETCH(bool, backwards);
    QFETCH(QString, expected);
    LensWizardState state;
    // These choices decide which swatch and which cell each group is entered on. Changing them
    // means changing the expected names in the data rows.
    state.tone = Tone::Denim;
    state.icon = QStringLiteral("leaf");
    NameStep step(state);
    step.sync();
    step.resize(720, 900);
    step.show();
    QApplication::setActiveWindow(&step);
    QVERIFY(QTest::qWaitForWindowActive(&step));
    // The expected widget must exist, so a renamed widget fails here rather than in the final
    // compare.
    QVERIFY(step.findChild<QWidget *>(expected));

    auto *start = step.findChild<QWidget *>(from);
    QVERIFY(start);
    start->setFocus(Qt::TabFocusReason);
    QCOMPARE(QApplication::focusWidget(), start);
    QTest::keyClick(start, backwards ? Qt::Key_Backtab : Qt::Key_Tab);
    // The null check keeps the compare from dereferencing a missing focus widget. No focus then
    // compares as an empty name, and the row fails.
    QCOMPARE(QApplication::focusWidget() ? QApplication::focusWidget()->objectName() : QString(), expected);
}

void TestToneGroupTab::arrowsMoveTheChoice()
{
    LensWizardState state;
    state.tone = Tone::Denim;
    NameStep step(state);
    step.sync();
    step.show();
    QApplication::setActiveWindow(&step);
    QVERIFY(QTest::qWaitForWindowActive(&step));
    auto *denim = step.findChild<ToneSwatch *>(QStringLiteral("lensWizardTone_denim"));
    QVERIFY(denim);
    denim->setFocus(Qt::TabFocusReason);
    // Right from Denim moves focus to Honey, checks it and writes Honey into the state the step
    // was built on. That state is read back below.
    QTest::keyClick(denim, Qt::Key_Right);
    auto *honey = step.findChild<ToneSwatch *>(QStringLiteral("lensWizardTone_honey"));
    QVERIFY(honey);
    QCOMPARE(QApplication::focusWidget(), honey);
    QVERIFY(honey->isChecked());
    QCOMPARE(state.tone, Tone::Honey);
    // Leaving and coming back lands on the new choice.
    QTest::keyClick(honey, Qt::Key_Tab);
    // Shift+Tab is sent to whatever widget Tab reached, so the check holds whichever widget
    // follows the group.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Backtab);
    QCOMPARE(QApplication::focusWidget(), honey);
}

QTEST_MAIN(TestToneGroupTab)
#include "tst_tonegrouptab.moc"
