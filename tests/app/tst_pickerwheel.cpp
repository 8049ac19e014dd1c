// The wheel over a value picker: it changes the value only while the picker
// has the keyboard focus; otherwise the page under it scrolls.
#include "scriptedmodelserver.h"
#include "views/settings/connectiontest.h"
#include "views/settings/settingsview.h"
#include "views/shared/theme.h"
#include "views/shared/themedpicker.h"
#include "views/shell/contentview.h"
#include "windowtestbed.h"

#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QScrollArea>
#include <QScrollBar>
#include <QSlider>
#include <QSpinBox>
#include <QTest>
#include <QVBoxLayout>
#include <QWheelEvent>
#include <QtTest/qtestspontaneevent.h>

namespace {

// One notch down over the widget's centre, as the window system delivers
// it: spontaneous, so the application hands it on to the parents when the
// widget leaves it.
void wheelDown(QWidget *widget)
{
    const QPointF at = QRectF(widget->rect()).center();
    QWheelEvent event(at, widget->mapToGlobal(at), QPoint(), QPoint(0, -120), Qt::NoButton, Qt::NoModifier,
                      Qt::NoScrollPhase, false);
    QSpontaneKeyEvent::setSpontaneous(&event);
    QApplication::instance()->notify(widget, &event);
}

} // namespace

class TestPickerWheel : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void wheelOverTheModelPickerScrollsSettings();
    void everyPickerTakesTheWheelOnlyWithTheFocus_data();
    void everyPickerTakesTheWheelOnlyWithTheFocus();
};

void TestPickerWheel::initTestCase()
{
    // The application's style, which keeps the wheel's rule.
    Theme::setAppearance(AppAppearance::Light);
}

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
    QTRY_VERIFY(!page->connectionTest()->isTesting());
    auto *picker = bed.find<QComboBox>(QStringLiteral("modelPicker"));
    QVERIFY(picker);
    QTRY_VERIFY(picker->isVisible());
    QCOMPARE(picker->currentText(), QStringLiteral("llama3"));
    QScrollBar *bar = bed.find<QScrollArea>(QStringLiteral("settingsScroll"))->verticalScrollBar();
    QVERIFY(bar->maximum() > 0);
    const int top = bar->value();

    // The pointer rests on the picker while the page is scrolled.
    wheelDown(picker);
    wheelDown(picker);
    QCOMPARE(picker->currentText(), QStringLiteral("llama3"));
    QCOMPARE(bed.settings().model(), QStringLiteral("llama3"));
    QVERIFY(!picker->hasFocus());
    QVERIFY(bar->value() > top);
}

void TestPickerWheel::everyPickerTakesTheWheelOnlyWithTheFocus_data()
{
    QTest::addColumn<QString>("kind");
    QTest::newRow("themed picker") << "picker";
    QTest::newRow("spin box") << "spin";
    QTest::newRow("slider") << "slider";
}

void TestPickerWheel::everyPickerTakesTheWheelOnlyWithTheFocus()
{
    QFETCH(QString, kind);
    QScrollArea scroll;
    auto *page = new QWidget;
    auto *column = new QVBoxLayout(page);
    // Where the focus is as the window opens.
    auto *field = new QLineEdit;
    column->addWidget(field);
    column->addSpacing(400);
    QWidget *picker = nullptr;
    std::function<int()> value;
    if (kind == QStringLiteral("picker")) {
        auto *combo = new ThemedPicker;
        combo->addItems({QStringLiteral("Cotton"), QStringLiteral("Linen"), QStringLiteral("Wool")});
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
    field->setFocus(Qt::OtherFocusReason);
    QVERIFY(field->hasFocus());
    scroll.verticalScrollBar()->setValue(200);
    const int before = value();

    wheelDown(picker);
    QCOMPARE(value(), before);
    QVERIFY(!picker->hasFocus());
    QVERIFY(scroll.verticalScrollBar()->value() > 200);

    // Focused (a click or Tab), the wheel is the picker's.
    const int scrolled = scroll.verticalScrollBar()->value();
    picker->setFocus(Qt::TabFocusReason);
    wheelDown(picker);
    QVERIFY(value() != before);
    QCOMPARE(scroll.verticalScrollBar()->value(), scrolled);
}

QTEST_MAIN(TestPickerWheel)
#include "tst_pickerwheel.moc"
