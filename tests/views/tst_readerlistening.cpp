#include "testsupport.h"
#include "views/shared/theme.h"
#include "views/shared/twlineedit.h"

#include <QAbstractEventDispatcher>
#include <QAccessible>
#include <QApplication>
#include <QEvent>
#include <QLineEdit>
#include <QScopeGuard>
#include <QStyleHints>
#include <QTest>
#include <QVBoxLayout>

// A screen reader that starts listening before the program has made any
// text field is still heard of: the fields made afterwards hold their long
// texts whole for it to read. (Qt tells only the observers it has when the
// reader starts; a bench that started its reader first measured fields
// holding cuts, 6 ms a caret blink where a listening reader costs 0.4 s.)
class TestReaderListening : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void readerStartedBeforeAnyFieldIsHeard();
    void caretHoldsSteadyWhileReaderListens_data();
    void caretHoldsSteadyWhileReaderListens();
};

namespace {

// Counts the paints a widget is given.
class PaintCount : public QObject
{
public:
    explicit PaintCount(QWidget *watched) { watched->installEventFilter(this); }
    int paints = 0;

protected:
    bool eventFilter(QObject *, QEvent *event) override
    {
        if (event->type() == QEvent::Paint)
            ++paints;
        return false;
    }
};

// Whether a field's caret is set to blink: Qt's line control draws each
// blink from a timer of its own, started only while the caret blinks.
bool blinks(QLineEdit *field)
{
    for (QObject *child : field->children())
        if (qstrcmp(child->metaObject()->className(), "QWidgetLineControl") == 0)
            return !QAbstractEventDispatcher::instance()->registeredTimers(child).isEmpty();
    return false;
}

} // namespace

void TestReaderListening::readerStartedBeforeAnyFieldIsHeard()
{
    Theme::setReducedMotion(true);
    QAccessible::setActive(true);
    const auto quiet = qScopeGuard([] { QAccessible::setActive(false); });
    const QString text = testsupport::cjkText(30000);
    TWLineEdit field;
    field.setLongText(text);
    QVERIFY(!field.holdsCut());
    QCOMPARE(field.text(), text);
}

void TestReaderListening::caretHoldsSteadyWhileReaderListens_data()
{
    QTest::addColumn<bool>("startsBeforeFocus");
    QTest::newRow("reader starts first") << true;
    QTest::newRow("reader starts while the field has the focus") << false;
}

// While a reader listens the caret does not blink: each blink draws a field
// again, and a field holding a long text whole (as it does for the reader)
// is laid out and drawn whole, a pause of hundreds of milliseconds at every
// blink of an idle window. The user's own blink comes back when it stops.
void TestReaderListening::caretHoldsSteadyWhileReaderListens()
{
    QFETCH(bool, startsBeforeFocus);
    Theme::setReducedMotion(true);
    QStyleHints *hints = QGuiApplication::styleHints();
    const int desktopFlash = hints->cursorFlashTime();
    // The desktop's blink, short for the test: a whole flash in 100 ms.
    constexpr int flash = 100;
    hints->setCursorFlashTime(flash);
    const auto restore = qScopeGuard([&] {
        QAccessible::setActive(false);
        hints->setCursorFlashTime(desktopFlash);
    });

    QWidget window;
    auto *layout = new QVBoxLayout(&window);
    auto *field = new TWLineEdit(&window);
    field->setLongText(testsupport::cjkText(30000));
    layout->addWidget(field);
    window.resize(400, 200);
    if (startsBeforeFocus)
        QAccessible::setActive(true);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    QApplication::setActiveWindow(&window);
    field->setFocus(Qt::OtherFocusReason);
    QTRY_VERIFY(field->hasFocus());
    if (!startsBeforeFocus) {
        QVERIFY(blinks(field));
        QAccessible::setActive(true);
    }
    QCOMPARE(hints->cursorFlashTime(), 0);

    // No blink is due: the field's text control holds no timer to draw one.
    QVERIFY2(!blinks(field), "the caret still blinks while the reader listens");

    // The reader stops: the desktop's blink is back, and the caret blinks.
    PaintCount count(field);
    QAccessible::setActive(false);
    QCOMPARE(hints->cursorFlashTime(), flash);
    QVERIFY(blinks(field));
    QTRY_VERIFY_WITH_TIMEOUT(count.paints >= 2, 8 * flash);
}

QTEST_MAIN(TestReaderListening)
#include "tst_readerlistening.moc"
