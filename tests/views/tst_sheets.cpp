#include "views/shared/focusrule.h"
#include "views/shared/sheet.h"
#include "views/shared/sheetlayer.h"
#include "views/shared/textblock.h"
#include "views/shared/theme.h"
#include "views/shared/themedalert.h"
#include "views/shared/themedpicker.h"
#include "views/shared/twbutton.h"
#include "views/shared/twlineedit.h"

#include <QAbstractItemView>
#include <QAccessible>
#include <QApplication>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QShortcut>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QTest>
#include <QVBoxLayout>
#include <cmath>

// The shared question, the shared picker and the sheet layer, driven as a
// user would: keys, clicks, Tab.
class TestSheets : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();

    void alertAnswers_data();
    void alertAnswers();
    void alertDrawsWithTheProjectsButtonsAndPlainText();

    void sheetFitsTheRoom_data();
    void sheetFitsTheRoom();
    void pageUnderASheetTakesNoClickAndTabStaysInTheSheet();
    void closedSheetHandsTheFocusBack();
    void closedSheetGoesBackToTheControlThatOpenedIt_data();
    void closedSheetGoesBackToTheControlThatOpenedIt();
    void closingSheetMovesTheFocusOnlyToItsStarter_data();
    void closingSheetMovesTheFocusOnlyToItsStarter();
    void nothingBehindASheetTakesTheKeyboard();
    void pageKeepsItsLookUnderTheDim_data();
    void pageKeepsItsLookUnderTheDim();
    void sheetIsHeardAsADialogByItsTitle();
    void sheetOpensOnTheControlItChose_data();
    void sheetOpensOnTheControlItChose();
    void sheetOverASheetTakesTheKeysAndGivesThemBack();
    void lowerSheetClosingTakesTheOneOverIt();
    void windowClosingWithStackedSheetsUp();

    void pickerListsItsChoicesAndReportsThePick();
    void pickerPlaceholderIsHeardAsDisabled();
};

namespace {

// A page with one button, and a sheet of two fields and a button.
struct Stage
{
    QWidget page;
    QPushButton *behind = nullptr;
    SheetLayer *layer = nullptr;

    Stage()
    {
        page.resize(800, 600);
        // At the top left, beside where any sheet sits.
        behind = new QPushButton(QStringLiteral("Behind"), &page);
        behind->setObjectName(QStringLiteral("behind"));
        behind->setGeometry(10, 10, 100, 30);
        layer = new SheetLayer(&page);
    }
    bool show()
    {
        page.show();
        if (!QTest::qWaitForWindowActive(&page))
            return false;
        behind->setFocus();
        return true;
    }
};

class SmallSheet : public Sheet
{
public:
    QSize wish{300, 200};
    QWidget *opening = nullptr;
    TWLineEdit *first;
    TWLineEdit *second;
    TWButton *save;
    SmallSheet()
    {
        auto *column = new QVBoxLayout(this);
        first = new TWLineEdit(QStringLiteral("First"), this);
        first->setObjectName(QStringLiteral("first"));
        second = new TWLineEdit(QStringLiteral("Second"), this);
        second->setObjectName(QStringLiteral("second"));
        save = new TWButton(QStringLiteral("Save"), TWButtonVariant::Primary, 13, false, this);
        save->setObjectName(QStringLiteral("save"));
        column->addWidget(first);
        column->addWidget(second);
        column->addWidget(save);
    }
    QSize sizeHint() const override { return wish; }
    QWidget *openingControl() const override { return opening; }
};

// The widgets that took the focus while it lives. Qt tells assistive
// technology of each (a focus event) as it does the application.
class FocusRecord : public QObject
{
public:
    FocusRecord()
    {
        connect(qApp, &QApplication::focusChanged, this, [this](QWidget *, QWidget *now) {
            if (now)
                taken.append(now);
        });
    }
    QList<QWidget *> taken;
};

// The colour of the page as it shows at a point, sheets and dimming included.
QColor shownAt(QWidget &page, QPoint at)
{
    return page.grab().toImage().pixelColor(at);
}

} // namespace

void TestSheets::initTestCase()
{
    QStandardPaths::setTestModeEnabled(true);
    Theme::setAppearance(AppAppearance::Light);
    // As the application does: the focus settles when its control lets go.
    focusrule::install();
}

void TestSheets::alertAnswers_data()
{
    QTest::addColumn<QString>("answer");
    QTest::addColumn<bool>("confirmed");
    // Return and Escape both keep: the safe answer is the default.
    QTest::newRow("return") << "return" << false;
    QTest::newRow("escape") << "escape" << false;
    QTest::newRow("keep it") << "keep" << false;
    QTest::newRow("the destructive button") << "confirm" << true;
    QTest::newRow("return on the destructive button") << "tab return" << true;
}

void TestSheets::alertAnswers()
{
    QFETCH(QString, answer);
    QFETCH(bool, confirmed);
    Stage stage;
    QVERIFY(stage.show());
    auto *alert = new ThemedAlert(QStringLiteral("Remove this piece?"),
                                  QStringLiteral("You cannot undo this."), QStringLiteral("Remove"));
    QPointer<ThemedAlert> alive(alert);
    QSignalSpy yes(alert, &ThemedAlert::confirmed);
    QSignalSpy finished(alert, &QDialog::finished);
    alert->setAttribute(Qt::WA_DeleteOnClose);
    stage.layer->present(alert);
    QTRY_COMPARE(QApplication::focusWidget(), alert->keepButton());

    if (answer == QLatin1String("return"))
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    else if (answer == QLatin1String("escape"))
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
    else if (answer == QLatin1String("keep"))
        QTest::mouseClick(alert->keepButton(), Qt::LeftButton);
    else if (answer == QLatin1String("confirm"))
        QTest::mouseClick(alert->confirmButton(), Qt::LeftButton);
    else {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        QCOMPARE(QApplication::focusWidget(), alert->confirmButton());
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    }
    QCOMPARE(finished.count(), 1);
    QCOMPARE(yes.count(), confirmed ? 1 : 0);
    QTRY_VERIFY(!alive);
    QVERIFY(!stage.layer->isVisible());
}

void TestSheets::alertDrawsWithTheProjectsButtonsAndPlainText()
{
    ThemedAlert alert(QStringLiteral("Remove <b>Linen</b>?"), QStringLiteral("<i>gone</i>"),
                      QStringLiteral("Remove"));
    QCOMPARE(alert.keepButton()->label(), QStringLiteral("Keep it"));
    QCOMPARE(alert.keepButton()->variant(), TWButtonVariant::Secondary);
    QCOMPARE(alert.confirmButton()->label(), QStringLiteral("Remove"));
    QCOMPARE(alert.confirmButton()->variant(), TWButtonVariant::Danger);
    auto *title = alert.findChild<TextBlock *>(QStringLiteral("alertTitle"));
    QVERIFY(title);
    QCOMPARE(title->text(), QStringLiteral("Remove <b>Linen</b>?"));
    auto *body = alert.findChild<TextBlock *>(QStringLiteral("alertBody"));
    QVERIFY(body);
    QCOMPARE(body->text(), QStringLiteral("<i>gone</i>"));
}

void TestSheets::sheetFitsTheRoom_data()
{
    QTest::addColumn<QSize>("wished");
    QTest::addColumn<QSize>("room");
    QTest::addColumn<QSize>("fitted");
    const int m = SheetLayer::margin;
    QTest::newRow("room to spare") << QSize(680, 500) << QSize(1280, 800) << QSize(680, 500);
    QTest::newRow("too tall") << QSize(680, 760) << QSize(1024, 615) << QSize(680, 615 - 2 * m);
    QTest::newRow("too wide and tall")
        << QSize(720, 700) << QSize(700, 500) << QSize(700 - 2 * m, 500 - 2 * m);
    QTest::newRow("no room") << QSize(300, 200) << QSize(20, 20) << QSize(0, 0);
}

void TestSheets::sheetFitsTheRoom()
{
    QFETCH(QSize, wished);
    QFETCH(QSize, room);
    QFETCH(QSize, fitted);
    QCOMPARE(SheetLayer::fittedSize(wished, room), fitted);
}

void TestSheets::pageUnderASheetTakesNoClickAndTabStaysInTheSheet()
{
    Stage stage;
    QVERIFY(stage.show());
    auto *sheet = new SmallSheet;
    sheet->wish = QSize(400, 900); // taller than the page
    QSignalSpy clicked(stage.behind, &QAbstractButton::clicked);
    stage.layer->present(sheet);

    QVERIFY(stage.layer->isVisible());
    QCOMPARE(stage.layer->geometry(), stage.page.rect());
    QCOMPARE(sheet->parentWidget(), stage.layer);
    QVERIFY(!sheet->isWindow());
    QVERIFY(!sheet->geometry().intersects(stage.behind->geometry()));
    // Never taller than the page less the margins, in the middle.
    QCOMPARE(sheet->geometry().height(), 600 - 2 * SheetLayer::margin);
    QCOMPARE(sheet->geometry().center().x(), stage.page.rect().center().x());

    // A click where the page's button shows lands on the layer.
    QTest::mouseClick(stage.page.windowHandle(), Qt::LeftButton, {},
                      stage.behind->mapTo(&stage.page, stage.behind->rect().center()));
    QCOMPARE(clicked.count(), 0);

    QTRY_COMPARE(QApplication::focusWidget(), sheet->first);
    QList<QWidget *> walk;
    for (int i = 0; i < 4; ++i) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        walk << QApplication::focusWidget();
    }
    QCOMPARE(walk, (QList<QWidget *>{sheet->second, sheet->save, sheet->first, sheet->second}));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Backtab);
    QCOMPARE(QApplication::focusWidget(), sheet->first);
    sheet->reject();
    delete sheet;
}

void TestSheets::closedSheetHandsTheFocusBack()
{
    Stage stage;
    QVERIFY(stage.show());
    QCOMPARE(QApplication::focusWidget(), stage.behind);
    auto *sheet = new SmallSheet;
    sheet->setAttribute(Qt::WA_DeleteOnClose);
    QPointer<SmallSheet> alive(sheet);
    stage.layer->present(sheet);
    QTRY_COMPARE(QApplication::focusWidget(), sheet->first);
    QTest::keyClick(sheet->first, Qt::Key_Escape);
    QVERIFY(!stage.layer->isVisible());
    QCOMPARE(QApplication::focusWidget(), stage.behind);
    QTRY_VERIFY(!alive);
}

void TestSheets::closedSheetGoesBackToTheControlThatOpenedIt_data()
{
    QTest::addColumn<QString>("how");
    // A click leaves the focus where it was (on "Behind"), as desktop
    // buttons do: the layer still knows the button that opened the sheet.
    QTest::newRow("clicked") << "click";
    QTest::newRow("pressed by Space") << "space";
    QTest::newRow("starter named by the caller") << "named";
}

void TestSheets::closedSheetGoesBackToTheControlThatOpenedIt()
{
    QFETCH(QString, how);
    Stage stage;
    auto *opener = new TWButton(QStringLiteral("Open"), TWButtonVariant::Secondary, 13, false, &stage.page);
    opener->setGeometry(10, 50, 100, 30);
    auto *named = new TWButton(QStringLiteral("Named"), TWButtonVariant::Secondary, 13, false, &stage.page);
    named->setGeometry(10, 90, 100, 30);
    QPointer<SmallSheet> sheet;
    connect(opener, &QAbstractButton::clicked, &stage.page, [&] {
        sheet = new SmallSheet;
        sheet->setAttribute(Qt::WA_DeleteOnClose);
        stage.layer->present(sheet, how == QLatin1String("named") ? named : nullptr);
    });
    QVERIFY(stage.show());
    QCOMPARE(QApplication::focusWidget(), stage.behind);
    if (how == QLatin1String("space")) {
        opener->setFocus(Qt::TabFocusReason);
        QTest::keyClick(opener, Qt::Key_Space);
    } else {
        QTest::mouseClick(opener, Qt::LeftButton);
    }
    QVERIFY(sheet);
    QCOMPARE(QApplication::focusWidget(), sheet->first);

    QTest::keyClick(sheet->first, Qt::Key_Escape);
    QTRY_VERIFY(!sheet);
    QCOMPARE(QApplication::focusWidget(), how == QLatin1String("named") ? named : opener);
}

void TestSheets::closingSheetMovesTheFocusOnlyToItsStarter_data()
{
    QTest::addColumn<QString>("how");
    QTest::newRow("escape") << "escape";
    QTest::newRow("the sheet's own button") << "save";
    QTest::newRow("the sheet deleted") << "delete";
}

void TestSheets::closingSheetMovesTheFocusOnlyToItsStarter()
{
    // The starter is not the first control of the page: on the way out the
    // focus must not pass through the first one (the sidebar's mark in the
    // window), which a screen reader would announce.
    QFETCH(QString, how);
    Stage stage;
    auto *opener = new TWButton(QStringLiteral("Open"), TWButtonVariant::Secondary, 13, false, &stage.page);
    opener->setGeometry(10, 50, 100, 30);
    QVERIFY(stage.show());
    opener->setFocus(Qt::TabFocusReason);
    auto *sheet = new SmallSheet;
    sheet->setAttribute(Qt::WA_DeleteOnClose);
    connect(sheet->save, &QAbstractButton::clicked, sheet, &QDialog::accept);
    QPointer<SmallSheet> alive(sheet);
    stage.layer->present(sheet);
    QCOMPARE(QApplication::focusWidget(), sheet->first);

    FocusRecord record;
    if (how == QLatin1String("escape")) {
        QTest::keyClick(sheet->first, Qt::Key_Escape);
    } else if (how == QLatin1String("save")) {
        sheet->save->setFocus(Qt::TabFocusReason);
        record.taken.clear();
        QTest::keyClick(sheet->save, Qt::Key_Space);
    } else {
        delete sheet;
    }
    QTRY_VERIFY(!alive);
    QCoreApplication::processEvents();
    QCOMPARE(QApplication::focusWidget(), opener);
    QCOMPARE(record.taken, QList<QWidget *>{opener});
}

void TestSheets::nothingBehindASheetTakesTheKeyboard()
{
    Stage stage;
    QVERIFY(stage.show());
    QSignalSpy pressed(stage.behind, &QAbstractButton::clicked);
    // A page's own shortcut (the layer's parent keeps the window's, which know sheets).
    auto *shortcut = new QShortcut(QKeySequence(Qt::Key_F6), stage.behind);
    QSignalSpy fired(shortcut, &QShortcut::activated);
    auto *sheet = new SmallSheet;
    sheet->setAttribute(Qt::WA_DeleteOnClose);
    QPointer<SmallSheet> alive(sheet);
    stage.layer->present(sheet);
    QTRY_COMPARE(QApplication::focusWidget(), sheet->first);

    // The page is disabled under the dim: focus sent there stays in the
    // sheet; Space presses nothing there.
    QVERIFY(!stage.behind->isEnabled());
    stage.behind->setFocus(Qt::OtherFocusReason);
    QCOMPARE(QApplication::focusWidget(), sheet->first);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Space);
    QCOMPARE(pressed.count(), 0);

    // The focused control lets go: the focus settles back in the sheet, so
    // the next key lands there.
    sheet->first->clear();
    sheet->second->setFocus();
    sheet->second->clearFocus();
    QTRY_VERIFY(sheet->isAncestorOf(QApplication::focusWidget()));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_A);
    QVERIFY(sheet->isAncestorOf(QApplication::focusWidget()));
    QCOMPARE(sheet->first->text() + sheet->second->text(), QStringLiteral("a"));

    // A shortcut of the page does not fire while the sheet is up, and again
    // once it is gone.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_F6);
    QCOMPARE(fired.count(), 0);
    QVERIFY(sheet->isAncestorOf(QApplication::focusWidget()));
    sheet->reject();
    QTRY_VERIFY(!alive);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_F6);
    QCOMPARE(fired.count(), 1);
}

void TestSheets::pageKeepsItsLookUnderTheDim_data()
{
    QTest::addColumn<bool>("focused");
    QTest::newRow("nothing focused") << false;
    // A kit button draws its ring while it has the focus and the keyboard
    // was used last; under a sheet the sheet's field has the focus, and
    // only the sheet's field may show a ring.
    QTest::newRow("a button focused by the keyboard") << true;
}

void TestSheets::pageKeepsItsLookUnderTheDim()
{
    QFETCH(bool, focused);
    Stage stage;
    auto *button = new TWButton(QStringLiteral("Open"), TWButtonVariant::Secondary, 13, false, &stage.page);
    button->setGeometry(10, 50, 100, 30);
    QVERIFY(stage.show());
    stage.behind->clearFocus();
    const QImage before = stage.page.grab().toImage();
    if (focused) {
        button->setFocus(Qt::TabFocusReason);
        QTest::keyClick(button, Qt::Key_F13);
        QVERIFY(button->hasFocus());
    }
    auto *sheet = new SmallSheet;
    sheet->setAttribute(Qt::WA_DeleteOnClose);
    stage.layer->present(sheet);
    // Disabled, the button would paint its label faded: under the dim it
    // shows as it did, only dimmed.
    QVERIFY(!stage.behind->isEnabled());
    const QImage after = stage.page.grab().toImage();
    const QColor ink = Theme::shadowInk().color();
    const qreal a = Theme::isDark() ? SheetLayer::dimOpacity * 1.6 : SheetLayer::dimOpacity;
    int differing = 0;
    const QRect area = stage.behind->geometry().united(button->geometry());
    for (int y = area.top(); y <= area.bottom(); ++y) {
        for (int x = area.left(); x <= area.right(); ++x) {
            const QColor was = before.pixelColor(x, y);
            const QColor is = after.pixelColor(x, y);
            const auto mix = [a](int under, int over) { return under * (1 - a) + over * a; };
            if (std::abs(is.red() - mix(was.red(), ink.red())) > 3 ||
                std::abs(is.green() - mix(was.green(), ink.green())) > 3 ||
                std::abs(is.blue() - mix(was.blue(), ink.blue())) > 3)
                ++differing;
        }
    }
    QCOMPARE(differing, 0);
    sheet->reject();
    QVERIFY(stage.behind->isEnabled());
}

void TestSheets::sheetIsHeardAsADialogByItsTitle()
{
    // The focus rests on a sheet itself while a busy control of it waits:
    // a screen reader hears what it is and the title the user sees.
    Stage stage;
    QVERIFY(stage.show());
    auto *alert = new ThemedAlert(QStringLiteral("Remove this piece?"),
                                  QStringLiteral("You cannot undo this."), QStringLiteral("Remove"));
    alert->setAttribute(Qt::WA_DeleteOnClose);
    auto *sheet = new SmallSheet;
    sheet->setWindowTitle(QStringLiteral("Add a piece"));
    sheet->setAttribute(Qt::WA_DeleteOnClose);
    for (Sheet *each : {static_cast<Sheet *>(alert), static_cast<Sheet *>(sheet)}) {
        stage.layer->present(each);
        each->setFocus(Qt::OtherFocusReason);
        QAccessibleInterface *heard = QAccessible::queryAccessibleInterface(QApplication::focusWidget());
        QVERIFY(heard);
        QCOMPARE(heard->role(), QAccessible::Dialog);
        QCOMPARE(heard->text(QAccessible::Name), each->windowTitle());
        each->reject();
    }
}

void TestSheets::sheetOpensOnTheControlItChose_data()
{
    QTest::addColumn<QString>("choice");
    QTest::addColumn<QString>("focused");
    QTest::newRow("no choice: the first control") << "none"
                                                  << "first";
    QTest::newRow("named as the first focus") << "named"
                                              << "save";
}

void TestSheets::sheetOpensOnTheControlItChose()
{
    QFETCH(QString, choice);
    QFETCH(QString, focused);
    Stage stage;
    QVERIFY(stage.show());
    auto *sheet = new SmallSheet;
    sheet->setAttribute(Qt::WA_DeleteOnClose);
    if (choice == QLatin1String("named"))
        sheet->opening = sheet->save;
    sheet->first->setText(QStringLiteral("Linen"));
    sheet->second->setText(QStringLiteral("Wool"));
    stage.layer->present(sheet);

    QWidget *now = QApplication::focusWidget();
    QVERIFY(now);
    QCOMPARE(now->objectName(), focused);
    // The user types there next, after the text: nothing is selected, so
    // the first key typed never erases what the field holds.
    if (auto *field = qobject_cast<QLineEdit *>(now)) {
        QVERIFY2(!field->hasSelectedText(), qPrintable(field->selectedText()));
        QCOMPARE(field->cursorPosition(), field->text().size());
    }
    sheet->reject();
}

void TestSheets::sheetOverASheetTakesTheKeysAndGivesThemBack()
{
    Stage stage;
    QVERIFY(stage.show());
    auto *lower = new SmallSheet;
    lower->wish = QSize(500, 400);
    lower->setAttribute(Qt::WA_DeleteOnClose);
    QPointer<SmallSheet> lowerAlive(lower);
    stage.layer->present(lower);
    // Where the lower sheet shows and the upper one will not.
    const QPoint corner = lower->geometry().topLeft() + QPoint(12, 12);
    const QColor lowerShown = shownAt(stage.page, corner);
    lower->second->setFocus(Qt::TabFocusReason);
    QSignalSpy lowerSaved(lower->save, &QAbstractButton::clicked);

    // The control in the lower sheet opens another over it.
    SheetLayer *layer = stage.layer;
    auto *upper = new SmallSheet;
    upper->setAttribute(Qt::WA_DeleteOnClose);
    QPointer<SmallSheet> upperAlive(upper);
    layer->present(upper);

    QCOMPARE(layer->topSheet(), upper);
    QCOMPARE(layer->sheets(), (QList<QDialog *>{lower, upper}));
    QCOMPARE(upper->parentWidget(), layer);
    QVERIFY(!upper->isWindow());
    QVERIFY(upper->isVisible() && lower->isVisible());
    QCOMPARE(upper->geometry().center(), layer->rect().center());
    QCOMPARE(upper->size(), QSize(300, 200));
    QCOMPARE(QApplication::focusWidget(), upper->first);
    // The lower sheet dims as the page did.
    const QColor dimmed = shownAt(stage.page, corner);
    QVERIFY2(dimmed.lightness() < lowerShown.lightness(),
             qPrintable(dimmed.name() + QLatin1Char(' ') + lowerShown.name()));

    // A click on the lower sheet's button lands on the backdrop.
    QTest::mouseClick(stage.page.windowHandle(), Qt::LeftButton, {},
                      lower->save->mapTo(&stage.page, QPoint(4, 4)));
    QCOMPARE(lowerSaved.count(), 0);
    // Tab goes round the upper sheet only; focus sent below comes back up.
    QList<QWidget *> walk;
    for (int i = 0; i < 3; ++i) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        walk << QApplication::focusWidget();
    }
    QCOMPARE(walk, (QList<QWidget *>{upper->second, upper->save, upper->first}));
    lower->first->setFocus(Qt::OtherFocusReason);
    QCOMPARE(QApplication::focusWidget(), upper->first);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_A);
    QCOMPARE(upper->first->text(), QStringLiteral("a"));
    QVERIFY(lower->first->text().isEmpty());

    // Escape closes the upper sheet only: the lower is back, focus where it was.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
    QTRY_VERIFY(!upperAlive);
    QCOMPARE(layer->topSheet(), lower);
    QVERIFY(layer->isVisible());
    QCOMPARE(QApplication::focusWidget(), lower->second);
    QCOMPARE(shownAt(stage.page, corner), lowerShown);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    QCOMPARE(QApplication::focusWidget(), lower->save);

    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
    QTRY_VERIFY(!lowerAlive);
    QVERIFY(!layer->isVisible());
    QCOMPARE(QApplication::focusWidget(), stage.behind);
}

void TestSheets::lowerSheetClosingTakesTheOneOverIt()
{
    Stage stage;
    QVERIFY(stage.show());
    auto *lower = new SmallSheet;
    lower->setAttribute(Qt::WA_DeleteOnClose);
    QPointer<SmallSheet> lowerAlive(lower);
    stage.layer->present(lower);
    auto *upper = new SmallSheet;
    upper->setAttribute(Qt::WA_DeleteOnClose);
    QPointer<SmallSheet> upperAlive(upper);
    QSignalSpy upperFinished(upper, &QDialog::finished);
    stage.layer->present(upper);

    lower->reject();
    QCOMPARE(upperFinished.count(), 1);
    QVERIFY(!stage.layer->isVisible());
    QVERIFY(!stage.layer->topSheet());
    QCOMPARE(QApplication::focusWidget(), stage.behind);
    QTRY_VERIFY(!lowerAlive && !upperAlive);
    // A sheet opens afresh after.
    auto *again = new SmallSheet;
    again->setAttribute(Qt::WA_DeleteOnClose);
    stage.layer->present(again);
    QCOMPARE(stage.layer->sheets(), QList<QDialog *>{again});
    QCOMPARE(QApplication::focusWidget(), again->first);
    again->reject();
}

void TestSheets::windowClosingWithStackedSheetsUp()
{
    Stage stage;
    QVERIFY(stage.show());
    QPointer<SmallSheet> lower = new SmallSheet;
    lower->setAttribute(Qt::WA_DeleteOnClose);
    stage.layer->present(lower);
    QPointer<SmallSheet> upper = new SmallSheet;
    upper->setAttribute(Qt::WA_DeleteOnClose);
    stage.layer->present(upper);

    // The window hides every child, the sheets and the backdrop between them.
    stage.page.close();
    // The one on top closes; the one below is only hidden, as a lone sheet is.
    QVERIFY(!stage.layer->topSheet());
    QTRY_VERIFY(!upper);
    QVERIFY(lower && !lower->isVisible());
    QVERIFY(!stage.layer->findChild<QWidget *>(QStringLiteral("sheetBackdrop")));
}

void TestSheets::pickerListsItsChoicesAndReportsThePick()
{
    QWidget window;
    auto *column = new QVBoxLayout(&window);
    auto *picker = new ThemedPicker(&window);
    picker->addItems({QStringLiteral("Cotton"), QStringLiteral("Linen"), QStringLiteral("Wool")});
    column->addWidget(picker);
    window.show();
    QVERIFY(QTest::qWaitForWindowActive(&window));
    QSignalSpy picked(picker, &QComboBox::activated);
    picker->setFocus();
    picker->showPopup();
    QTRY_VERIFY(picker->view()->isVisible());
    QTest::keyClick(picker->view(), Qt::Key_Down);
    QTest::keyClick(picker->view(), Qt::Key_Return);
    QTRY_COMPARE(picked.count(), 1);
    QCOMPARE(picker->currentText(), QStringLiteral("Linen"));
    // As tall as a text field beside it.
    QCOMPARE(picker->sizeHint().height(), TWLineEdit(QString(), {13.5, 11, 8}).sizeHint().height());
}

void TestSheets::pickerPlaceholderIsHeardAsDisabled()
{
    // Qt's combo box never picks the placeholder; its open list must not
    // offer it to a screen reader as a choice either.
    QWidget window;
    auto *column = new QVBoxLayout(&window);
    auto *picker = new ThemedPicker(&window);
    picker->addPlaceholder(QStringLiteral("Choose\u2026"));
    picker->addItems({QStringLiteral("gemma3"), QStringLiteral("qwen")});
    column->addWidget(picker);
    window.show();
    QVERIFY(QTest::qWaitForWindowActive(&window));
    picker->setFocus();
    picker->showPopup();
    QTRY_VERIFY(picker->view()->isVisible());

    QAccessibleInterface *box = QAccessible::queryAccessibleInterface(picker);
    QVERIFY(box);
    QAccessibleInterface *list = box->child(0);
    QVERIFY(list);
    QCOMPARE(list->role(), QAccessible::List);
    QCOMPARE(list->childCount(), 3);
    const QStringList names{QStringLiteral("Choose\u2026"), QStringLiteral("gemma3"), QStringLiteral("qwen")};
    for (int row = 0; row < 3; ++row) {
        QAccessibleInterface *item = list->child(row);
        QVERIFY(item);
        QCOMPARE(item->role(), QAccessible::ListItem);
        QCOMPARE(item->text(QAccessible::Name), names.at(row));
        QCOMPARE(item->state().disabled, row == 0);
        QCOMPARE(item->state().selectable, row != 0);
        QCOMPARE(list->indexOfChild(item), row);
        QCOMPARE(item->parent(), list);
    }
    // The current row is the focused one, as Qt's list says.
    QTest::keyClick(picker->view(), Qt::Key_Down);
    QAccessibleInterface *current = list->focusChild();
    QVERIFY(current);
    QCOMPARE(current->text(QAccessible::Name), picker->view()->currentIndex().data().toString());
    QVERIFY(current->state().focused);
    picker->hidePopup();
}

QTEST_MAIN(TestSheets)
#include "tst_sheets.moc"
