/*
 * Exercises the ColourSlots row through child widgets found by object name: colourSlotN,
 * colourSlotAdd, colourSlotRemoveN, and inside the picker colourSwatch_ plus a hex, colourMakeMain
 * and colourWheelUse. Each case clicks or keys one of these. It then reads colors(), a
 * colorsChanged spy, model().open() and picker() to see what changed and whether the picker is
 * still up. Reduced motion is set once for the whole run. The appearance case restores the light
 * theme with a scope guard, so later cases start from the same look.
 */
#include "views/shared/colourslots.h"
#include "views/shared/swatchbutton.h"
#include "views/shared/theme.h"

#include <QAbstractButton>
#include <QApplication>
#include <QFrame>
#include <QImage>
#include <QPointer>
#include <QScopeGuard>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QTest>

namespace {

// A null parent, as when picker() has already closed, gives null instead of a crash, so callers
// can simply test the result.
QAbstractButton *button(QWidget *in, const QString &name)
{
    return in ? in->findChild<QAbstractButton *>(name) : nullptr;
}

// The swatches the open picker shows ringed.
QStringList ringed(ColourSlots &slots)
{
    QStringList out;
    if (!slots.picker())
        return out;
    // Only children named colourSwatch_ count, which leaves out Make main and Use it; a ringed
    // swatch is a checked one, reported by its accessible name such as Olive.
    for (QAbstractButton *b : slots.picker()->findChildren<QAbstractButton *>()) {
        if (b->objectName().startsWith(QLatin1String("colourSwatch_")) && b->isChecked())
            out << b->accessibleName();
    }
    return out;
}

QString pickerTitle(ColourSlots &slots)
{
    // The picker's accessible name serves as its title, e.g. Main colour or Accent colour, and is
    // empty when no picker is open.
    return slots.picker() ? slots.picker()->accessibleName() : QString();
}

} // namespace

class TestColourSlots : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void addingTheMainColourOpensItsPicker();
    void addingAnAccentOpensItsPicker();
    void pickerOpensUnderItsSlotWithAnEdge_data();
    void pickerOpensUnderItsSlotWithAnEdge();
    void threeColoursHaveNoAddAndEachARemove();
    void removingTheMainColourPromotesTheAccent();
    void choosingASwatchWritesItAndCloses();
    void makeMainIsOnlyForAccents();
    void useItWritesTheWheelInLowerCase();
    void closingThePickerChangesNothing();
    void escapeTakesBackTheColourItsOpeningAdded_data();
    void escapeTakesBackTheColourItsOpeningAdded();
    void callersListComesInWithoutEcho();
    void slotOpensFromTheKeyboard();
};

void TestColourSlots::initTestCase()
{
    QStandardPaths::setTestModeEnabled(true);
    Theme::setReducedMotion(true);
}

void TestColourSlots::addingTheMainColourOpensItsPicker()
{
    // On an empty list the add button stands where the main slot would be; clicking it adds
    // #6f8a4e, emits one colorsChanged with the whole list, and opens a picker of 16 swatches with
    // Olive ringed.
    ColourSlots slots;
    slots.show();
    QVERIFY(QTest::qWaitForWindowExposed(&slots));
    QSignalSpy changed(&slots, &ColourSlots::colorsChanged);
    // No colourSlot0 yet: an empty list shows only the add capsule.
    QVERIFY(!button(&slots, QStringLiteral("colourSlot0")));
    QAbstractButton *add = button(&slots, QStringLiteral("colourSlotAdd"));
    QVERIFY(add);
    QCOMPARE(add->accessibleName(), QStringLiteral("Main colour"));

    QTest::mouseClick(add, Qt::LeftButton);
    QCOMPARE(changed.count(), 1);
    QCOMPARE(changed.first().first().toStringList(), QStringList{QStringLiteral("#6f8a4e")});
    QVERIFY(slots.picker());
    QVERIFY(slots.picker()->isVisible());
    QCOMPARE(pickerTitle(slots), QStringLiteral("Main colour"));
    QCOMPARE(ringed(slots), QStringList{QStringLiteral("Olive")});
    QCOMPARE(slots.picker()->findChildren<QAbstractButton *>(QRegularExpression("^colourSwatch_")).size(),
             16);
}

void TestColourSlots::addingAnAccentOpensItsPicker()
{
    ColourSlots slots({QStringLiteral("#6f8a4e")});
    slots.show();
    QVERIFY(QTest::qWaitForWindowExposed(&slots));
    QVERIFY(button(&slots, QStringLiteral("colourSlot0")));
    // A lone colour has no remove cross, so the row can never be emptied from its last slot.
    QVERIFY(!button(&slots, QStringLiteral("colourSlotRemove0")));
    QAbstractButton *add = button(&slots, QStringLiteral("colourSlotAdd"));
    QCOMPARE(add->accessibleName(), QStringLiteral("Add an accent"));

    // Adding to one colour makes an accent whose default is #e8dbbf, the Cream swatch, and the
    // accent's picker offers Make main.
    QTest::mouseClick(add, Qt::LeftButton);
    QCOMPARE(slots.colors(), (QStringList{QStringLiteral("#6f8a4e"), QStringLiteral("#e8dbbf")}));
    QCOMPARE(pickerTitle(slots), QStringLiteral("Accent colour"));
    QCOMPARE(ringed(slots), QStringList{QStringLiteral("Cream")});
    QVERIFY(button(slots.picker(), QStringLiteral("colourMakeMain")));
}

void TestColourSlots::pickerOpensUnderItsSlotWithAnEdge_data()
{
    QTest::addColumn<bool>("dark");
    QTest::newRow("light") << false;
    QTest::newRow("dark") << true;
}

void TestColourSlots::pickerOpensUnderItsSlotWithAnEdge()
{
    QFETCH(bool, dark);
    Theme::setAppearance(dark ? AppAppearance::Dark : AppAppearance::Light);
    auto reset = qScopeGuard([] { Theme::setAppearance(AppAppearance::Light); });
    ColourSlots slots({QStringLiteral("#6f8a4e")});
    // The row is made wide enough that the new slot lays out to the right of the first, which the
    // x() > 0 check below depends on.
    slots.resize(600, slots.sizeHint().height());
    slots.show();
    QVERIFY(QTest::qWaitForWindowExposed(&slots));
    // The first opening, on a slot the add has just made.
    QTest::mouseClick(button(&slots, QStringLiteral("colourSlotAdd")), Qt::LeftButton);
    QFrame *picker = slots.picker();
    QVERIFY(picker);
    QAbstractButton *accent = button(&slots, QStringLiteral("colourSlot1"));
    QVERIFY(accent);
    // Once the row has settled, the picker is still under the slot it is for.
    QTRY_VERIFY(accent->isVisible());
    // Posted layout requests are flushed so the slot has its final geometry before it is measured;
    // x() > 0 then shows it has left the row's left edge, where the first slot sits.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
    QCoreApplication::processEvents();
    QVERIFY(accent->x() > 0);
    // Under the new slot, not the first one (a window's frame may shift it a
    // pixel or two).
    const int slotLeft = accent->mapToGlobal(QPoint(0, 0)).x();
    // picker->x() is compared with a global position, so the picker is placed in screen
    // coordinates; 4 pixels of slack absorb window frames.
    QVERIFY2(qAbs(picker->x() - slotLeft) <= 4,
             qPrintable(QStringLiteral("picker at %1, slot at %2").arg(picker->x()).arg(slotLeft)));
    // Its top is at or below the slot's bottom edge, so it opens beneath the slot rather than over
    // it.
    QVERIFY(picker->y() >= accent->mapToGlobal(QPoint(0, accent->height())).y());

    // Its edge stands apart from the surface it is filled with.
    const QImage face = picker->grab().toImage();
    const QColor fill = Theme::surface().color();
    // Two pixels in from the corner must be the theme surface exactly, while the middle of each of
    // the four sides must differ, so the border shows in both light and dark.
    QCOMPARE(face.pixelColor(2, 2).rgb(), fill.rgb());
    for (const QPoint edge :
         {QPoint(0, face.height() / 2), QPoint(face.width() / 2, 0),
          QPoint(face.width() - 1, face.height() / 2), QPoint(face.width() / 2, face.height() - 1)})
        QVERIFY2(face.pixelColor(edge).rgb() != fill.rgb(),
                 qPrintable(QStringLiteral("edge at %1,%2").arg(edge.x()).arg(edge.y())));
}

void TestColourSlots::threeColoursHaveNoAddAndEachARemove()
{
    // Four colours in but three slots out: a full row has no add, every shown slot has a cross,
    // and the fourth colour gets no slot.
    ColourSlots slots({QStringLiteral("#111111"), QStringLiteral("#222222"), QStringLiteral("#333333"),
                       QStringLiteral("#444444")});
    slots.show();
    QVERIFY(QTest::qWaitForWindowExposed(&slots));
    QVERIFY(!button(&slots, QStringLiteral("colourSlotAdd")));
    for (int i = 0; i < 3; ++i)
        QVERIFY(button(&slots, QStringLiteral("colourSlotRemove%1").arg(i)));
    // A fourth colour gets no slot.
    QVERIFY(!button(&slots, QStringLiteral("colourSlot3")));
}

void TestColourSlots::removingTheMainColourPromotesTheAccent()
{
    ColourSlots slots({QStringLiteral("#2a2620"), QStringLiteral("#E8DBBF")});
    slots.show();
    QVERIFY(QTest::qWaitForWindowExposed(&slots));
    // Each cross is heard by the colour it takes out.
    QCOMPARE(button(&slots, QStringLiteral("colourSlotRemove1"))->accessibleName(),
             QStringLiteral("Remove Cream"));
    QSignalSpy changed(&slots, &ColourSlots::colorsChanged);
    // Removing slot 0 of two leaves the accent as the only, main colour, keeping its upper case,
    // emits one change and opens no picker.
    QTest::mouseClick(button(&slots, QStringLiteral("colourSlotRemove0")), Qt::LeftButton);
    QCOMPARE(changed.count(), 1);
    QCOMPARE(slots.colors(), QStringList{QStringLiteral("#E8DBBF")});
    QVERIFY(!slots.picker());

    // Events run before the new buttons are looked up, since the rebuilt slots may only appear
    // once the loop turns.
    QApplication::processEvents();
    QAbstractButton *main = button(&slots, QStringLiteral("colourSlot0"));
    QVERIFY(main);
    QCOMPARE(main->accessibleName(), QStringLiteral("Main: Cream"));
    QVERIFY(!button(&slots, QStringLiteral("colourSlotRemove0")));
    QVERIFY(!button(&slots, QStringLiteral("colourSlot1")));
}

void TestColourSlots::choosingASwatchWritesItAndCloses()
{
    ColourSlots slots({QStringLiteral("#6F8A4E")});
    slots.show();
    QVERIFY(QTest::qWaitForWindowExposed(&slots));
    QTest::mouseClick(button(&slots, QStringLiteral("colourSlot0")), Qt::LeftButton);
    QCOMPARE(ringed(slots), QStringList{QStringLiteral("Olive")});

    // The swatch button's name carries its hex in lower case; clicking it writes that text over
    // the slot, closes the picker and clears the model's open slot.
    QTest::mouseClick(button(slots.picker(), QStringLiteral("colourSwatch_3f5c78")), Qt::LeftButton);
    QCOMPARE(slots.colors(), QStringList{QStringLiteral("#3f5c78")});
    QVERIFY(!slots.picker());
    QVERIFY(!slots.model().open());
}

void TestColourSlots::makeMainIsOnlyForAccents()
{
    ColourSlots slots({QStringLiteral("#111111"), QStringLiteral("#222222"), QStringLiteral("#333333")});
    slots.show();
    QVERIFY(QTest::qWaitForWindowExposed(&slots));
    QTest::mouseClick(button(&slots, QStringLiteral("colourSlot0")), Qt::LeftButton);
    QVERIFY(slots.picker());
    // The main colour's picker has no Make main, and #111111 matches no swatch, so nothing is
    // ringed.
    QVERIFY(!button(slots.picker(), QStringLiteral("colourMakeMain")));
    QVERIFY(ringed(slots).isEmpty());

    // Escape closes the first picker before the third slot is opened.
    QTest::keyClick(slots.picker(), Qt::Key_Escape);
    QTest::mouseClick(button(&slots, QStringLiteral("colourSlot2")), Qt::LeftButton);
    QCOMPARE(pickerTitle(slots), QStringLiteral("Accent colour"));
    QTest::mouseClick(button(slots.picker(), QStringLiteral("colourMakeMain")), Qt::LeftButton);
    // Make main swaps slot 2 with slot 0 and leaves the middle colour in place, so 1, 2, 3 becomes
    // 3, 2, 1.
    QCOMPARE(slots.colors(),
             (QStringList{QStringLiteral("#333333"), QStringLiteral("#222222"), QStringLiteral("#111111")}));
    QVERIFY(!slots.picker());
}

void TestColourSlots::useItWritesTheWheelInLowerCase()
{
    ColourSlots slots({QStringLiteral("#6F8A4E"), QStringLiteral("#ABCDEF")});
    slots.show();
    QVERIFY(QTest::qWaitForWindowExposed(&slots));
    QSignalSpy changed(&slots, &ColourSlots::colorsChanged);

    QTest::mouseClick(button(&slots, QStringLiteral("colourSlot1")), Qt::LeftButton);
    // Unmoved, the wheel holds the slot's own colour, so Use it writes #ABCDEF back as #abcdef.
    QTest::mouseClick(button(slots.picker(), QStringLiteral("colourWheelUse")), Qt::LeftButton);
    QCOMPARE(slots.colors(), (QStringList{QStringLiteral("#6F8A4E"), QStringLiteral("#abcdef")}));
    QVERIFY(!slots.picker());

    QTest::mouseClick(button(&slots, QStringLiteral("colourSlot0")), Qt::LeftButton);
    // Moving the wheel by hand makes Use it write #123456; both writes count as changes, hence two
    // signals.
    slots.setWheel(QColor(0x12, 0x34, 0x56));
    QTest::mouseClick(button(slots.picker(), QStringLiteral("colourWheelUse")), Qt::LeftButton);
    QCOMPARE(slots.colors(), (QStringList{QStringLiteral("#123456"), QStringLiteral("#abcdef")}));
    QCOMPARE(changed.count(), 2);
}

void TestColourSlots::closingThePickerChangesNothing()
{
    ColourSlots slots({QStringLiteral("#6f8a4e"), QStringLiteral("#e8dbbf")});
    slots.show();
    QVERIFY(QTest::qWaitForWindowExposed(&slots));
    QSignalSpy changed(&slots, &ColourSlots::colorsChanged);
    QTest::mouseClick(button(&slots, QStringLiteral("colourSlot1")), Qt::LeftButton);
    // open() holds the index of the slot whose picker is showing, here the accent at 1.
    QCOMPARE(slots.model().open(), std::optional<int>(1));

    QTest::keyClick(slots.picker(), Qt::Key_Escape);
    // After Escape, picker() may already be null or merely hidden, so either passes.
    QVERIFY(!slots.picker() || !slots.picker()->isVisible());
    QVERIFY(!slots.model().open());
    QCOMPARE(changed.count(), 0);
    QCOMPARE(slots.colors(), (QStringList{QStringLiteral("#6f8a4e"), QStringLiteral("#e8dbbf")}));
}

void TestColourSlots::escapeTakesBackTheColourItsOpeningAdded_data()
{
    // The rows cover add on an empty list, add on one colour, and an added colour confirmed by
    // picking it before the picker is reopened and left.
    QTest::addColumn<QStringList>("before");
    QTest::addColumn<bool>("pickFirst"); // Cream picked on purpose before the picker is left
    QTest::newRow("main colour") << QStringList{} << false;
    QTest::newRow("accent") << QStringList{QStringLiteral("#6f8a4e")} << false;
    QTest::newRow("accent picked as it came") << QStringList{QStringLiteral("#6f8a4e")} << true;
}

void TestColourSlots::escapeTakesBackTheColourItsOpeningAdded()
{
    QFETCH(QStringList, before);
    QFETCH(bool, pickFirst);
    ColourSlots slots(before);
    slots.show();
    QVERIFY(QTest::qWaitForWindowExposed(&slots));
    QTest::mouseClick(button(&slots, QStringLiteral("colourSlotAdd")), Qt::LeftButton);
    QCOMPARE(slots.colors().size(), before.size() + 1);
    QVERIFY(slots.picker());
    QSignalSpy changed(&slots, &ColourSlots::colorsChanged);
    const QString added = slots.colors().last();
    if (pickFirst) {
        // Choosing the colour the picker came with keeps it.
        QTest::mouseClick(button(slots.picker(), QStringLiteral("colourSwatch_e8dbbf")), Qt::LeftButton);
        QTRY_VERIFY(!slots.picker());
        // The slot the add created sits at the old length, e.g. 1 after one colour, and opening it
        // again is no longer an opening that added a colour.
        QTest::mouseClick(button(&slots, QStringLiteral("colourSlot%1").arg(before.size())), Qt::LeftButton);
        QVERIFY(slots.picker());
    }

    QTest::keyClick(slots.picker(), Qt::Key_Escape);
    QVERIFY(!slots.picker() || !slots.picker()->isVisible());
    QVERIFY(!slots.model().open());
    // A colour confirmed by picking survives Escape with no signal; otherwise Escape removes the
    // colour the opening added, emits one change carrying the old list, and the add button
    // returns.
    if (pickFirst) {
        QCOMPARE(slots.colors(), before + QStringList{added});
        QCOMPARE(changed.count(), 0);
    } else {
        QCOMPARE(slots.colors(), before);
        QCOMPARE(changed.count(), 1);
        QCOMPARE(changed.last().first().toStringList(), before);
        QVERIFY(button(&slots, QStringLiteral("colourSlotAdd")));
    }
}

void TestColourSlots::callersListComesInWithoutEcho()
{
    ColourSlots slots;
    QSignalSpy changed(&slots, &ColourSlots::colorsChanged);
    // setColors takes the caller's list without a colorsChanged echo, yet rebuilds the slots at
    // once; #6a8bab's slot reads as Accent: Denim.
    slots.setColors({QStringLiteral("#b16a4a"), QStringLiteral("#6a8bab")});
    QCOMPARE(changed.count(), 0);
    QVERIFY(button(&slots, QStringLiteral("colourSlot1")));
    QCOMPARE(button(&slots, QStringLiteral("colourSlot1"))->accessibleName(),
             QStringLiteral("Accent: Denim"));
}

void TestColourSlots::slotOpensFromTheKeyboard()
{
    ColourSlots slots({QStringLiteral("#6f8a4e"), QStringLiteral("#e8dbbf")});
    slots.show();
    QVERIFY(QTest::qWaitForWindowExposed(&slots));
    // setFocus only makes a widget the application's focus widget when its window is active, so
    // the window is activated first.
    QApplication::setActiveWindow(&slots);
    QSignalSpy changed(&slots, &ColourSlots::colorsChanged);
    QAbstractButton *slot = button(&slots, QStringLiteral("colourSlot1"));
    slot->setFocus(Qt::TabFocusReason);
    QTest::keyClick(slot, Qt::Key_Space);
    // QPointer turns null if the picker is deleted, so the checks below never touch a freed
    // widget.
    QPointer<Popover> picker = slots.picker();
    QVERIFY(picker && picker->isVisible());
    // The picker takes the keyboard on itself, not on a swatch: Space
    // pressed again by habit picks nothing.
    QCOMPARE(QApplication::focusWidget(), picker.data());
    QTest::keyClick(picker, Qt::Key_Space);
    QVERIFY(picker && picker->isVisible());
    QCOMPARE(changed.count(), 0);

    // The arrows go in, and a swatch is chosen with the keyboard.
    QTest::keyClick(picker, Qt::Key_Down);
    QWidget *first = QApplication::focusWidget();
    QVERIFY(first && picker->isAncestorOf(first));
    QTest::keyClick(first, Qt::Key_Right);
    QWidget *second = QApplication::focusWidget();
    QVERIFY(second && second != first && picker->isAncestorOf(second));
    // The second swatch's hex is read from the button itself, so the expected list does not hang
    // on palette order.
    const QString hex = static_cast<SwatchButton *>(second)->hex().toLower();
    QTest::keyClick(second, Qt::Key_Space);
    // The chosen hex lands in slot 1 in lower case, and choosing it closes the picker.
    QCOMPARE(slots.colors(), (QStringList{QStringLiteral("#6f8a4e"), hex}));
    QVERIFY(!slots.picker());
    // The slot it opened from, made anew with the new colour, has the focus back.
    QCOMPARE(QApplication::focusWidget(), button(&slots, QStringLiteral("colourSlot1")));
}

QTEST_MAIN(TestColourSlots)
#include "tst_colourslots.moc"
