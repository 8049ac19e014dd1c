#include "views/shared/theme.h"
#include "views/shared/twlineedit.h"

#include <QAccessible>
#include <QApplication>
#include <QScopeGuard>
#include <QTest>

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
};

void TestReaderListening::readerStartedBeforeAnyFieldIsHeard()
{
    Theme::setReducedMotion(true);
    QAccessible::setActive(true);
    const auto quiet = qScopeGuard([] { QAccessible::setActive(false); });
    QString text;
    for (int i = 0; i < 30000; ++i)
        text += QChar(0x7F8A + i % 7);
    TWLineEdit field;
    field.setLongText(text);
    QVERIFY(!field.holdsCut());
    QCOMPARE(field.text(), text);
}

QTEST_MAIN(TestReaderListening)
#include "tst_readerlistening.moc"
