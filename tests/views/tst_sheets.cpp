#include "views/shared/sheetlayer.h"
#include "views/shared/textblock.h"
#include "views/shared/theme.h"
#include "views/shared/themedalert.h"
#include "views/shared/themedpicker.h"
#include "views/shared/twbutton.h"
#include "views/shared/twlineedit.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QShortcut>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QTest>
#include <QVBoxLayout>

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
    void nothingBehindASheetTakesTheKeyboard();

    void pickerListsItsChoicesAndReportsThePick();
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

class SmallSheet : public QDialog
{
public:
    QSize wish{300, 200};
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
};

} // namespace

void TestSheets::initTestCase()
{
    QStandardPaths::setTestModeEnabled(true);
    Theme::setAppearance(AppAppearance::Light);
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
    auto *title = alert.findChild<QLabel *>(QStringLiteral("alertTitle"));
    QVERIFY(title);
    QCOMPARE(title->textFormat(), Qt::PlainText);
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

    // Focus sent behind the sheet comes back into it; Space presses nothing there.
    stage.behind->setFocus(Qt::OtherFocusReason);
    QCOMPARE(QApplication::focusWidget(), sheet->first);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Space);
    QCOMPARE(pressed.count(), 0);

    // The focused control lets go: the next key, which Qt hands the window,
    // still lands in the sheet.
    sheet->first->clear();
    sheet->second->setFocus();
    sheet->second->clearFocus();
    QVERIFY(!QApplication::focusWidget());
    QTest::keyClick(&stage.page, Qt::Key_A);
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

QTEST_MAIN(TestSheets)
#include "tst_sheets.moc"
