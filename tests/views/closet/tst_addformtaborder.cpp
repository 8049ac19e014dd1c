// The add form's Tab order in the real window once the form has changed: the
// colour slots, tag chips and tag ideas it makes later keep their places in
// reading order, and the colour picker hands the focus back to the slot
// that opened it. The rings of the tag row stand out in either appearance.
#include "app/mainwindow.h"
#include "focusmarks.h"
#include "views/shared/theme.h"
#include "views/shell/contentview.h"
#include "windowtestbed.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDialog>
#include <QFrame>
#include <QPointer>
#include <QTest>

using testsupport::WindowTestBed;

class TestAddFormTabOrder : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void laterControlsComeBeforeSave();
    void pickerReturnsFocusToItsOpener_data();
    void pickerReturnsFocusToItsOpener();
    void tagRowRingsStandOut_data();
    void tagRowRingsStandOut();
    void cleanup();

private:
    static QFrame *openPicker();
    static QDialog *openAddForm(WindowTestBed &bed);
    static void pickSwatch(QDialog *sheet, const QString &hex);
};

QDialog *TestAddFormTabOrder::openAddForm(WindowTestBed &bed)
{
    QTest::keySequence(bed.window(), QKeySequence(Qt::CTRL | Qt::Key_N));
    return bed.content()->sheet();
}

// The colour picker on screen, or null.
QFrame *TestAddFormTabOrder::openPicker()
{
    for (QWidget *top : QApplication::topLevelWidgets()) {
        if (top->objectName() == QStringLiteral("colourPicker") && top->isVisible())
            return qobject_cast<QFrame *>(top);
    }
    return nullptr;
}

// Adds a colour in the next free slot: its picker opens, a swatch fills it.
void TestAddFormTabOrder::pickSwatch(QDialog *sheet, const QString &hex)
{
    auto *add = sheet->findChild<QWidget *>(QStringLiteral("colourSlotAdd"));
    QVERIFY(add);
    add->setFocus(Qt::TabFocusReason);
    QTest::keyClick(add, Qt::Key_Space);
    QFrame *picker = nullptr;
    QTRY_VERIFY((picker = openPicker()));
    auto *swatch = picker->findChild<QAbstractButton *>(QStringLiteral("colourSwatch_") + hex);
    QVERIFY(swatch);
    swatch->setFocus(Qt::TabFocusReason);
    QTest::keyClick(swatch, Qt::Key_Space);
    QTRY_VERIFY(!openPicker());
}

void TestAddFormTabOrder::laterControlsComeBeforeSave()
{
    WindowTestBed bed;
    QVERIFY(bed.isValid());
    QVERIFY(bed.openWindow());
    QPointer<QDialog> sheet = openAddForm(bed);
    QVERIFY(sheet);
    // Two accents and a tag, each making controls after the form was built.
    pickSwatch(sheet, QStringLiteral("6f8a4e"));
    if (QTest::currentTestFailed())
        return;
    pickSwatch(sheet, QStringLiteral("aec088"));
    if (QTest::currentTestFailed())
        return;
    auto *tagField = sheet->findChild<QWidget *>(QStringLiteral("tagField"));
    QVERIFY(tagField);
    tagField->setFocus(Qt::TabFocusReason);
    QTest::keyClicks(tagField, QStringLiteral("office"));
    QTest::keyClick(tagField, Qt::Key_Return);
    QTRY_VERIFY(sheet->findChild<QWidget *>(QStringLiteral("tag_office")));

    auto *name = sheet->findChild<QWidget *>(QStringLiteral("nameField"));
    QVERIFY(name);
    name->setFocus(Qt::TabFocusReason);
    QTest::keyClicks(name, QStringLiteral("Olive coat"));
    QStringList walk;
    for (int step = 0; step < 80; ++step) {
        QWidget *focused = QApplication::focusWidget();
        QVERIFY(focused);
        walk << focused->objectName();
        if (focused->objectName() == QStringLiteral("saveButton"))
            break;
        QTest::keyClick(focused, Qt::Key_Tab);
    }
    QVERIFY2(walk.contains(QStringLiteral("saveButton")), qPrintable(walk.join(u' ')));
    const qsizetype save = walk.indexOf(QStringLiteral("saveButton"));
    // Each control comes once, before "Add to closet", in reading order.
    const QStringList expected = {QStringLiteral("colourSlot0"), QStringLiteral("colourSlot1"),
                                  QStringLiteral("colourSlot2"), QStringLiteral("tag_office"),
                                  QStringLiteral("tagField"),    QStringLiteral("idea_everyday")};
    qsizetype last = -1;
    for (const QString &control : expected) {
        const qsizetype at = walk.indexOf(control);
        QVERIFY2(at >= 0 && at < save, qPrintable(control + QStringLiteral(": ") + walk.join(u' ')));
        QVERIFY2(at > last, qPrintable(control + QStringLiteral(" out of order: ") + walk.join(u' ')));
        last = at;
    }
}

void TestAddFormTabOrder::pickerReturnsFocusToItsOpener_data()
{
    QTest::addColumn<QString>("opener");
    QTest::addColumn<bool>("byEscape");
    QTest::newRow("an accent, Escape") << "colourSlot1" << true;
    QTest::newRow("an accent, click outside") << "colourSlot1" << false;
    QTest::newRow("new accent, Escape") << "colourSlotAdd" << true;
    QTest::newRow("new accent, click outside") << "colourSlotAdd" << false;
}

void TestAddFormTabOrder::pickerReturnsFocusToItsOpener()
{
    QFETCH(QString, opener);
    QFETCH(bool, byEscape);
    WindowTestBed bed;
    QVERIFY(bed.isValid());
    QVERIFY(bed.openWindow());
    QPointer<QDialog> sheet = openAddForm(bed);
    QVERIFY(sheet);
    pickSwatch(sheet, QStringLiteral("6f8a4e"));
    if (QTest::currentTestFailed())
        return;

    auto *start = sheet->findChild<QWidget *>(opener);
    QVERIFY(start);
    start->setFocus(Qt::TabFocusReason);
    QTest::keyClick(start, Qt::Key_Space);
    QPointer<QFrame> picker;
    QTRY_VERIFY((picker = openPicker()));
    QTRY_VERIFY(picker->isAncestorOf(QApplication::focusWidget()));

    if (byEscape) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
    } else {
        QTest::mouseClick(sheet, Qt::LeftButton, {}, QPoint(4, 4));
    }
    QTRY_VERIFY(!picker || !picker->isVisible());
    // Only one such control remains once the picker closes (an accent it added goes again).
    // The window's focus (offscreen, a click outside a popup may leave no window active).
    QWidget *window = sheet->window();
    QTRY_COMPARE(window->focusWidget() ? window->focusWidget()->objectName() : QString(), opener);
    QCOMPARE(bed.store().garments().size(), 0);
}

void TestAddFormTabOrder::cleanup()
{
    Theme::setAppearance(AppAppearance::Light);
}

void TestAddFormTabOrder::tagRowRingsStandOut_data()
{
    QTest::addColumn<AppAppearance>("appearance");
    QTest::addColumn<QString>("control");
    for (const auto &[name, appearance] :
         {std::pair("light", AppAppearance::Light), std::pair("dark", AppAppearance::Dark)}) {
        for (const char *control : {"tag_office", "idea_everyday", "addTagButton"})
            QTest::addRow("%s, %s", name, control) << appearance << QString::fromLatin1(control);
    }
}

// A ring is seen when it changes a line of pixels all round the control by
// 3:1 or more against how they look without the focus. The tag chips are
// outlined in the accent on the accent's tint: a ring in the accent only
// thickened that outline, which in dark hardly showed.
void TestAddFormTabOrder::tagRowRingsStandOut()
{
    QFETCH(AppAppearance, appearance);
    QFETCH(QString, control);
    WindowTestBed bed;
    QVERIFY(bed.isValid());
    QVERIFY(bed.openWindow());
    Theme::setAppearance(appearance);
    QPointer<QDialog> sheet = openAddForm(bed);
    QVERIFY(sheet);
    auto *tagField = sheet->findChild<QWidget *>(QStringLiteral("tagField"));
    QVERIFY(tagField);
    tagField->setFocus(Qt::TabFocusReason);
    QTest::keyClicks(tagField, QStringLiteral("office"));
    QTest::keyClick(tagField, Qt::Key_Return);
    QWidget *stop = nullptr;
    QTRY_VERIFY((stop = sheet->findChild<QWidget *>(control)) && stop->isVisible());
    stop->setFocus(Qt::TabFocusReason);
    // The keyboard last used: the ring shows.
    QTest::keyClick(stop, Qt::Key_F13);
    QCOMPARE(QApplication::focusWidget(), stop);
    const testsupport::FocusMark mark = testsupport::focusMark(stop);
    // One line of pixels round the control's outline, less its rounded corners.
    const int round = stop->width() + stop->height();
    QVERIFY2(mark.seen >= round, qPrintable(QStringLiteral("%1 of %2 pixels changed stand out, %3 wanted")
                                                .arg(mark.seen)
                                                .arg(mark.changed)
                                                .arg(round)));
}

QTEST_MAIN(TestAddFormTabOrder)
#include "tst_addformtaborder.moc"
