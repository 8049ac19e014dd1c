// The wheel over a value picker: a closed picker never takes it, whether or
// not it has the focus; the page under it scrolls.
#include "app/mainwindow.h"
#include "scriptedmodelserver.h"
#include "userinput.h"
#include "views/settings/connectiontest.h"
#include "views/settings/settingsview.h"
#include "views/shared/sheetlayer.h"
#include "views/shared/theme.h"
#include "views/shared/themedpicker.h"
#include "views/shell/contentview.h"
#include "windowtestbed.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QLineEdit>
#include <QPointer>
#include <QScrollArea>
#include <QScrollBar>
#include <QSlider>
#include <QSpinBox>
#include <QTest>
#include <QVBoxLayout>

using testsupport::wheelNotch;

// Each test function builds its own window or scroll area and spins the wheel over a closed
// picker, spin box or slider, then checks two things: the control's value stays put, and the
// surrounding scroll bar moves instead.
class TestPickerWheel : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void wheelOverTheModelPickerScrollsSettings();
    void aModelPickedByMouseKeepsItUnderTheWheel_data();
    void aModelPickedByMouseKeepsItUnderTheWheel();
    void aMaterialClickedAndEscapedKeepsItUnderTheWheel();
    void aClosedPickerNeverTakesTheWheel_data();
    void aClosedPickerNeverTakesTheWheel();
};

void TestPickerWheel::initTestCase()
{
    // The application's style, which keeps the wheel's rule.
    Theme::setAppearance(AppAppearance::Light);
}

// The local backend points at a scripted server that lists three models, with llama3 chosen. The
// pointer sits over the picker while nothing has focused it, and two notches must change neither
// the picker nor the stored model. The picker must not gain the focus, and the Settings scroll bar
// must move down from where it started.
void TestPickerWheel::wheelOverTheModelPickerScrollsSettings()
{
    testsupport::WindowTestBed bed;
    QVERIFY(bed.isValid());
    ScriptedModelServer server;
    QVERIFY(server.isListening());
    server.setModels({QStringLiteral("gemma"), QStringLiteral("llama3"), QStringLiteral("qwen")});
    bed.settings().setBackend(StylistBackend::Local);
    bed.settings().setBaseURL(server.baseURL());
    bed.settings().setModel(QStringLiteral("llama3"));
    // Short enough that the page scrolls.
    ContentView *content = bed.openContent(QSize(1100, 500));
    QVERIFY(content);
    content->setSection(AppSection::Settings);
    auto *page = qobject_cast<SettingsView *>(content->rootPage());
    QVERIFY(page);
    // The picker is filled from the server's list. Reading its text before the connection test
    // ends could race the list arriving.
    QTRY_VERIFY(!page->connectionTest()->isTesting());
    auto *picker = bed.find<QComboBox>(QStringLiteral("modelPicker"));
    QVERIFY(picker);
    QTRY_VERIFY(picker->isVisible());
    QCOMPARE(picker->currentText(), QStringLiteral("llama3"));
    QScrollBar *bar = bed.find<QScrollArea>(QStringLiteral("settingsScroll"))->verticalScrollBar();
    // A page that cannot scroll would make the final bar check fail for the wrong reason, so
    // scrollability is asserted first.
    QVERIFY(bar->maximum() > 0);
    const int top = bar->value();

    // The pointer rests on the picker while the page is scrolled.
    wheelNotch(picker);
    // A second notch in the same direction, so a change taken on either notch shows in the
    // comparisons below.
    wheelNotch(picker);
    QCOMPARE(picker->currentText(), QStringLiteral("llama3"));
    QCOMPARE(bed.settings().model(), QStringLiteral("llama3"));
    QVERIFY(!picker->hasFocus());
    // The bar value rising above its starting point shows the wheel reached the scroll area rather
    // than the picker.
    QVERIFY(bar->value() > top);
}

// Rows pair a picker index with a notch count. Index 1 is the first model and 3 the last, so one
// entry precedes the models. A positive count is a notch up, which the last check of the test
// treats as scrolling toward the bar's minimum.
void TestPickerWheel::aModelPickedByMouseKeepsItUnderTheWheel_data()
{
    QTest::addColumn<int>("row");
    QTest::addColumn<int>("notches");
    // Up from the first model is where "Choose…" was, which emptied it.
    QTest::newRow("first model, wheel up") << 1 << 1;
    QTest::newRow("first model, wheel down") << 1 << -1;
    QTest::newRow("last model, wheel up") << 3 << 1;
}

// Unlike the unfocused case, a mouse pick leaves the picker focused. The pick stores the model.
// One notch must then leave the choice, the stored model and the connection test untouched, while
// the page scrolls unless it already sits at the end the notch points to.
void TestPickerWheel::aModelPickedByMouseKeepsItUnderTheWheel()
{
    QFETCH(int, row);
    QFETCH(int, notches);
    testsupport::WindowTestBed bed;
    QVERIFY(bed.isValid());
    ScriptedModelServer server;
    QVERIFY(server.isListening());
    server.setModels({QStringLiteral("gemma"), QStringLiteral("llama3"), QStringLiteral("qwen")});
    bed.settings().setBackend(StylistBackend::Local);
    bed.settings().setBaseURL(server.baseURL());
    ContentView *content = bed.openContent(QSize(1100, 500));
    QVERIFY(content);
    content->setSection(AppSection::Settings);
    auto *page = qobject_cast<SettingsView *>(content->rootPage());
    QVERIFY(page);
    QTRY_VERIFY(!page->connectionTest()->isTesting());
    auto *picker = bed.find<QComboBox>(QStringLiteral("modelPicker"));
    QVERIFY(picker);
    QTRY_VERIFY(picker->isVisible());
    // Scrolled so the picker sits mid-page, with room to scroll either way.
    auto *scroll = bed.find<QScrollArea>(QStringLiteral("settingsScroll"));
    // The y margin of half the viewport's height pulls the picker toward the middle. For example,
    // a 400-high viewport gives a 200 margin, so the bar has room to move both up and down.
    scroll->ensureWidgetVisible(picker, 0, scroll->viewport()->height() / 2);
    QScrollBar *bar = scroll->verticalScrollBar();

    QVERIFY(testsupport::pickByMouse(picker, row));
    const QString picked = picker->itemText(row);
    QCOMPARE(bed.settings().model(), picked);
    QVERIFY(picker->hasFocus());
    // Waits out any connection test the pick set off, so the check after the wheel can tell
    // whether the notch itself started one.
    QTRY_VERIFY(!page->connectionTest()->isTesting());
    const int at = bar->value();

    // The pointer rests on the picker for one notch.
    wheelNotch(picker, notches);
    QCOMPARE(picker->currentText(), picked);
    QCOMPARE(bed.settings().model(), picked);
    QVERIFY(!page->connectionTest()->isTesting());
    // Passes if the bar moved, or if it already sat at the end the notch heads for. For example,
    // notches = 1 heads for the minimum, so a bar already at its minimum cannot move.
    QVERIFY(bar->value() != at || bar->value() == (notches > 0 ? bar->minimum() : bar->maximum()));
}

// Ctrl+N opens the add sheet. A named piece gets Corduroy by mouse, then the list is opened and
// dismissed with Escape, and a notch over the still-focused combo must keep Corduroy. Saving then
// writes exactly one garment with that material to the store.
void TestPickerWheel::aMaterialClickedAndEscapedKeepsItUnderTheWheel()
{
    testsupport::WindowTestBed bed;
    QVERIFY(bed.isValid());
    QVERIFY(bed.openWindow());
    QTest::keySequence(bed.window(), QKeySequence(Qt::CTRL | Qt::Key_N));
    QPointer<QDialog> sheet = bed.content()->sheetLayer()->topSheet();
    QVERIFY(sheet);
    auto *name = sheet->findChild<QLineEdit *>(QStringLiteral("nameField"));
    QVERIFY(name);
    name->setFocus(Qt::OtherFocusReason);
    QTest::keyClicks(name, QStringLiteral("Cord trousers"));
    auto *material = sheet->findChild<QComboBox *>(QStringLiteral("materialMenu"));
    QVERIFY(material);
    const int corduroy = material->findText(QStringLiteral("Corduroy"));
    // Requiring a row after Corduroy means a notch that did change the combo would have a
    // neighbour to land on, so the unchanged-text check is meaningful.
    QVERIFY(corduroy >= 0 && corduroy + 1 < material->count());
    QVERIFY(testsupport::pickByMouse(material, corduroy));
    QCOMPARE(material->currentText(), QStringLiteral("Corduroy"));

    // Clicked open again and closed by Escape: it keeps the focus.
    QTest::mouseClick(material, Qt::LeftButton);
    QTRY_VERIFY(material->view()->isVisible());
    QTest::keyClick(material->view(), Qt::Key_Escape);
    QTRY_VERIFY(!material->view()->isVisible());
    QVERIFY(material->hasFocus());
    wheelNotch(material);
    QCOMPARE(material->currentText(), QStringLiteral("Corduroy"));

    auto *save = sheet->findChild<QAbstractButton *>(QStringLiteral("saveButton"));
    QVERIFY(save);
    QTest::mouseClick(save, Qt::LeftButton);
    // The QPointer becomes null once the dialog is deleted. Waiting for that confirms Save closed
    // the sheet before the store is read.
    QTRY_VERIFY(!sheet);
    QCOMPARE(bed.store().garments().size(), 1);
    QCOMPARE(bed.store().garments().first()->material(), QStringLiteral("Corduroy"));
}

// Three kinds times three focus states gives nine rows, named like "spin, focus tab".
void TestPickerWheel::aClosedPickerNeverTakesTheWheel_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("focus");
    for (const char *kind : {"picker", "spin", "slider"}) {
        // Elsewhere; brought by Tab; left by a click on the picker.
        for (const char *focus : {"elsewhere", "tab", "click"})
            QTest::addRow("%s, focus %s", kind, focus)
                << QString::fromLatin1(kind) << QString::fromLatin1(focus);
    }
}

// Builds a bare scroll area holding a line edit, 400 pixels of space, the control, and 800 more
// pixels. Three alternating notches over the control must each move the bar and never the
// control's value. Afterwards the focus must be exactly where the row put it.
void TestPickerWheel::aClosedPickerNeverTakesTheWheel()
{
    QFETCH(QString, kind);
    QFETCH(QString, focus);
    QScrollArea scroll;
    auto *page = new QWidget;
    auto *column = new QVBoxLayout(page);
    // Where the focus is as the window opens.
    auto *field = new QLineEdit;
    column->addWidget(field);
    column->addSpacing(400);
    QWidget *picker = nullptr;
    // Reads the control's own number (combo index, or spin or slider value), so the loop below
    // checks all three kinds the same way.
    std::function<int()> value;
    if (kind == QStringLiteral("picker")) {
        auto *combo = new ThemedPicker;
        combo->addItems({QStringLiteral("Cotton"), QStringLiteral("Linen"), QStringLiteral("Wool")});
        // Index 1 of three and value 5 in 0..10 both sit mid-range, so a notch either way would
        // show as a change.
        combo->setCurrentIndex(1);
        value = [combo] { return combo->currentIndex(); };
        picker = combo;
    } else if (kind == QStringLiteral("spin")) {
        auto *spin = new QSpinBox;
        spin->setRange(0, 10);
        spin->setValue(5);
        value = [spin] { return spin->value(); };
        picker = spin;
    } else {
        auto *slider = new QSlider(Qt::Horizontal);
        slider->setRange(0, 10);
        slider->setValue(5);
        value = [slider] { return slider->value(); };
        picker = slider;
    }
    column->addWidget(picker);
    column->addSpacing(800);
    scroll.setWidget(page);
    scroll.setWidgetResizable(true);
    scroll.resize(300, 500);
    scroll.show();
    QVERIFY(QTest::qWaitForWindowActive(&scroll));
    // The line edit takes the focus first, so in the "elsewhere" rows the control is never
    // focused.
    field->setFocus(Qt::OtherFocusReason);
    QVERIFY(field->hasFocus());
    // The spacing alone is 1200 pixels against a 500-high window, so the bar's maximum is well
    // above 200. Starting at 200 leaves room to scroll in both directions.
    scroll.verticalScrollBar()->setValue(200);
    if (focus == QStringLiteral("tab")) {
        picker->setFocus(Qt::TabFocusReason);
    } else if (focus == QStringLiteral("click")) {
        // A combo box's click opens its list; Escape closes it again.
        auto *combo = qobject_cast<QComboBox *>(picker);
        QTest::mouseClick(picker, Qt::LeftButton);
        if (combo) {
            QTRY_VERIFY(combo->view()->isVisible());
            QTest::keyClick(combo->view(), Qt::Key_Escape);
            QTRY_VERIFY(!combo->view()->isVisible());
        }
        QVERIFY(picker->hasFocus());
    }
    const int before = value();

    // Alternating -1, 1, -1 from a mid position lets every notch move the bar, whichever direction
    // each one scrolls.
    for (int notches : {-1, 1, -1}) {
        const int scrolled = scroll.verticalScrollBar()->value();
        wheelNotch(picker, notches);
        QCOMPARE(value(), before);
        QVERIFY(scroll.verticalScrollBar()->value() != scrolled);
    }
    // The wheel must not move the focus. Tab and click rows keep the control focused, and the
    // "elsewhere" row leaves it unfocused.
    QCOMPARE(picker->hasFocus(), focus != QStringLiteral("elsewhere"));
}

QTEST_MAIN(TestPickerWheel)
#include "tst_pickerwheel.moc"
