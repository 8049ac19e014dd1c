// Return in the add form, in the real window: on a field it is the form's
// default action (save); on a focused button or choice it does that
// control's own action, so Cancel never saves, "+ Add" adds its tag and a
// category tile or season chip is chosen, and a drop-down opens its list.
#include "app/mainwindow.h"
#include "model/storecontext.h"
#include "views/shell/contentview.h"
#include "windowtestbed.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QPointer>
#include <QTest>

using testsupport::WindowTestBed;

class TestAddFormReturn : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void returnOnEachControl_data();
    void returnOnEachControl();
};

void TestAddFormReturn::returnOnEachControl_data()
{
    QTest::addColumn<QString>("control");
    // "saved", "cancelled", "tag <name>" (added, nothing saved), "chosen"
    // (the control checked, nothing saved), "list" (the drop-down's list
    // open, nothing saved) or "picker" (the colour picker open, nothing
    // saved).
    QTest::addColumn<QString>("outcome");
    QTest::newRow("name field") << "nameField"
                                << "saved";
    QTest::newRow("category tile") << "categoryTile_outer"
                                   << "chosen";
    QTest::newRow("material menu") << "materialMenu"
                                   << "list";
    QTest::newRow("season chip") << "season_Winter"
                                 << "chosen";
    QTest::newRow("cost field") << "costField"
                                << "saved";
    QTest::newRow("Add to closet") << "saveButton"
                                   << "saved";
    QTest::newRow("Cancel") << "cancelButton"
                            << "cancelled";
    QTest::newRow("+ Add beside the typed tag") << "addTagButton"
                                                << "tag office";
    QTest::newRow("a tag idea") << "idea_everyday"
                                << "tag everyday";
    QTest::newRow("main colour slot") << "colourSlot0"
                                      << "picker";
}

void TestAddFormReturn::returnOnEachControl()
{
    QFETCH(QString, control);
    QFETCH(QString, outcome);
    WindowTestBed bed;
    QVERIFY(bed.isValid());
    QVERIFY(bed.openWindow());
    QTest::keySequence(bed.window(), QKeySequence(Qt::CTRL | Qt::Key_N));
    QPointer<QDialog> sheet = bed.content()->sheet();
    QVERIFY(sheet);
    auto *name = sheet->findChild<QWidget *>(QStringLiteral("nameField"));
    QVERIFY(name);
    QTest::keyClicks(name, QStringLiteral("Olive coat"));
    QTest::keyClicks(sheet->findChild<QWidget *>(QStringLiteral("tagField")), QStringLiteral("office"));
    auto *target = sheet->findChild<QWidget *>(control);
    QVERIFY(target);
    target->setFocus(Qt::TabFocusReason);
    QCOMPARE(QApplication::focusWidget(), target);

    QTest::keyClick(target, Qt::Key_Return);
    if (outcome == QStringLiteral("saved") || outcome == QStringLiteral("cancelled")) {
        QTRY_VERIFY(!sheet);
        QCOMPARE(bed.store().garments().size(), outcome == QStringLiteral("saved") ? 1 : 0);
        return;
    }
    QVERIFY(sheet);
    QVERIFY(bed.store().garments().isEmpty());
    if (outcome == QStringLiteral("chosen")) {
        auto *choice = qobject_cast<QAbstractButton *>(target);
        QVERIFY(choice);
        QTRY_VERIFY(choice->isChecked());
        return;
    }
    if (outcome == QStringLiteral("list")) {
        auto *menu = qobject_cast<QComboBox *>(target);
        QVERIFY(menu);
        QTRY_VERIFY(menu->view()->isVisible());
        QTest::keyClick(menu->view(), Qt::Key_Escape);
        QTRY_VERIFY(!menu->view()->isVisible());
        QVERIFY(sheet);
        QVERIFY(bed.store().garments().isEmpty());
        return;
    }
    if (outcome.startsWith(QStringLiteral("tag "))) {
        QTRY_VERIFY(sheet->findChild<QWidget *>(QStringLiteral("tag_") + outcome.mid(4)));
        return;
    }
    QWidget *picker = nullptr;
    for (QWidget *top : QApplication::topLevelWidgets()) {
        if (top->objectName() == QStringLiteral("colourPicker") && top->isVisible())
            picker = top;
    }
    QVERIFY(picker);
    picker->close();
}

QTEST_MAIN(TestAddFormReturn)
#include "tst_addformreturn.moc"
