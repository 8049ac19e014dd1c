#include "views/chat/toggleswitch.h"
#include "views/closet/pickersegment.h"
#include "views/lens/toneswatch.h"
#include "views/shared/filterchip.h"
#include "views/shared/glasschip.h"
#include "views/shared/plaintext.h"
#include "views/shared/theme.h"
#include "views/shell/sidebarrow.h"

#include <QAccessible>
#include <QHBoxLayout>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QTest>

// What assistive technology hears of each kind of kit button, and what its
// accessible actions do: the same as a click, the page's signals included,
// with the check state left to whoever keeps it.
class TestButtonAccessible : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void roleStateAndActions_data();
    void roleStateAndActions();
    void nameFallsBackOnTheLabel();
    void descriptionIsHeardOnlyWhenItAddsToTheName_data();
    void descriptionIsHeardOnlyWhenItAddsToTheName();
    void aDisabledButtonDoesNothing();
};

namespace {

// A button of the kind the row names, in a row of three of its kind (the
// first checked where it keeps a check state).
QAbstractButton *make(const QString &kind, QWidget *row)
{
    auto *layout = new QHBoxLayout(row);
    QList<QAbstractButton *> made;
    for (int i = 0; i < 3; ++i) {
        QAbstractButton *button = nullptr;
        if (kind == QLatin1String("action")) {
            button = new GlassChip(QStringLiteral("Act"), row);
        } else if (kind == QLatin1String("switch")) {
            button = new ToggleSwitch(row);
            button->setAccessibleName(QStringLiteral("Switch"));
        } else if (kind == QLatin1String("filter chip")) {
            button = new FilterChip(QStringLiteral("Tops"), i == 0, row);
        } else if (kind == QLatin1String("segment")) {
            button = new PickerSegment(QStringLiteral("Dense"), QString(), row);
            button->setChecked(i == 0);
        } else if (kind == QLatin1String("swatch")) {
            button = new ToneSwatch(Tone::Sage, row);
            button->setChecked(i == 0);
        } else if (kind == QLatin1String("section")) {
            auto *section = new SidebarRow(AppSection::Closet, row);
            section->setSelected(i == 0);
            button = section;
        }
        layout->addWidget(button);
        made.append(button);
    }
    // The second: unchecked where there is a check state.
    return made.at(1);
}

} // namespace

void TestButtonAccessible::initTestCase()
{
    QStandardPaths::setTestModeEnabled(true);
    Theme::setReducedMotion(true);
}

void TestButtonAccessible::roleStateAndActions_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<int>("role");
    QTest::addColumn<QString>("action");
    // Checked after the action, as after a click: a switch flips itself, a
    // segment and a swatch check themselves (their picker then keeps its
    // own choice); a filter chip and a section leave their state to the
    // page, which heard the click.
    QTest::addColumn<bool>("checkedAfter");
    const QString press = QAccessibleActionInterface::pressAction();
    const QString toggle = QAccessibleActionInterface::toggleAction();
    QTest::newRow("action") << "action" << int(QAccessible::Button) << press << false;
    QTest::newRow("switch") << "switch" << int(QAccessible::CheckBox) << toggle << true;
    QTest::newRow("filter chip") << "filter chip" << int(QAccessible::CheckBox) << toggle << false;
    QTest::newRow("segment, toggled") << "segment" << int(QAccessible::RadioButton) << toggle << true;
    QTest::newRow("segment, pressed") << "segment" << int(QAccessible::RadioButton) << press << true;
    QTest::newRow("auto-exclusive swatch") << "swatch" << int(QAccessible::RadioButton) << toggle << true;
    QTest::newRow("sidebar section, toggled") << "section" << int(QAccessible::PageTab) << toggle << false;
    QTest::newRow("sidebar section, pressed") << "section" << int(QAccessible::PageTab) << press << false;
}

void TestButtonAccessible::roleStateAndActions()
{
    QFETCH(QString, kind);
    QFETCH(int, role);
    QFETCH(QString, action);
    QFETCH(bool, checkedAfter);
    QWidget row;
    QAbstractButton *button = make(kind, &row);
    row.show();
    QVERIFY(QTest::qWaitForWindowExposed(&row));

    QAccessibleInterface *iface = QAccessible::queryAccessibleInterface(button);
    QVERIFY(iface);
    QCOMPARE(int(iface->role()), role);
    QCOMPARE(bool(iface->state().checkable), button->isCheckable());
    QCOMPARE(bool(iface->state().checked), button->isChecked());
    if (role == QAccessible::PageTab)
        QCOMPARE(bool(iface->state().selected), button->isChecked());

    QAccessibleActionInterface *actions = iface->actionInterface();
    QVERIFY(actions);
    QVERIFY2(actions->actionNames().contains(action),
             qPrintable(actions->actionNames().join(QStringLiteral(", "))));
    QSignalSpy clicked(button, &QAbstractButton::clicked);
    QSignalSpy pressed(button, &QAbstractButton::pressed);
    actions->doAction(action);
    // At once, as a click: nothing waits for a timer.
    QCOMPARE(clicked.size(), 1);
    QCOMPARE(pressed.size(), 1);
    QCOMPARE(button->isChecked(), checkedAfter);
    QCOMPARE(bool(iface->state().checked), checkedAfter);
}

void TestButtonAccessible::nameFallsBackOnTheLabel()
{
    // The label shows one ampersand; so does the name heard.
    GlassChip chip(QStringLiteral("Peach && clay"));
    chip.setAccessibleName(QString());
    QAccessibleInterface *iface = QAccessible::queryAccessibleInterface(&chip);
    QVERIFY(iface);
    QCOMPARE(iface->text(QAccessible::Name), QStringLiteral("Peach & clay"));
    chip.setAccessibleName(QStringLiteral("Clay"));
    QCOMPARE(iface->text(QAccessible::Name), QStringLiteral("Clay"));
}

void TestButtonAccessible::descriptionIsHeardOnlyWhenItAddsToTheName_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("toolTip");
    QTest::addColumn<QString>("description");
    QTest::addColumn<QString>("heard");
    // Qt hears a button's tooltip as its description when it has none.
    QTest::newRow("tip repeats the name") << "Sage"
                                          << "Sage" << QString() << QString();
    QTest::newRow("tip of a name that looks like markup")
        << "<b>Bold</b> & co" << plainToolTip(QStringLiteral("<b>Bold</b> & co")) << QString() << QString();
    QTest::newRow("description repeats the name") << "Sage" << QString() << "Sage" << QString();
    QTest::newRow("tip adds to the name") << "Edit"
                                          << "Edit this piece" << QString() << "Edit this piece";
    QTest::newRow("description adds to the name") << "Sage"
                                                  << "Sage"
                                                  << "A soft green"
                                                  << "A soft green";
}

void TestButtonAccessible::descriptionIsHeardOnlyWhenItAddsToTheName()
{
    QFETCH(QString, name);
    QFETCH(QString, toolTip);
    QFETCH(QString, description);
    QFETCH(QString, heard);
    GlassChip chip(QStringLiteral("Act"));
    chip.setAccessibleName(name);
    chip.setToolTip(toolTip);
    chip.setAccessibleDescription(description);
    QAccessibleInterface *iface = QAccessible::queryAccessibleInterface(&chip);
    QVERIFY(iface);
    QCOMPARE(iface->text(QAccessible::Name), name);
    QCOMPARE(iface->text(QAccessible::Description), heard);
}

void TestButtonAccessible::aDisabledButtonDoesNothing()
{
    ToggleSwitch toggle;
    toggle.setEnabled(false);
    QSignalSpy clicked(&toggle, &QAbstractButton::clicked);
    QAccessibleInterface *iface = QAccessible::queryAccessibleInterface(&toggle);
    QVERIFY(iface && iface->actionInterface());
    iface->actionInterface()->doAction(QAccessibleActionInterface::toggleAction());
    QVERIFY(!toggle.isChecked());
    QCOMPARE(clicked.size(), 0);
}

QTEST_MAIN(TestButtonAccessible)
#include "tst_buttonaccessible.moc"
