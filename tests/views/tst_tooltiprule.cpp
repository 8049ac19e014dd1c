#include "testsupport.h"
#include "views/shared/plaintext.h"
#include "views/shared/tooltiprule.h"

#include <QTest>
#include <QTextDocument>
#include <QWidget>

// Every tooltip of the application shows at most the cut, however it was
// set: Qt lays a tooltip out whole, on one line, as the pointer rests, and a
// tile whose tooltip held a found piece's 30,000 CJK characters (set as the
// markup Qt::convertFromPlainText makes) froze the window 3.8 s.
class TestToolTipRule : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void everyTooltipShowsAtMostTheCut_data();
    void everyTooltipShowsAtMostTheCut();
};

void TestToolTipRule::initTestCase()
{
    // As the application does as it starts.
    tooltiprule::install();
}

void TestToolTipRule::everyTooltipShowsAtMostTheCut_data()
{
    QTest::addColumn<QString>("tip");
    // What the tooltip shows once set: its start, or all of it.
    QTest::addColumn<QString>("shownStart");
    QTest::addColumn<bool>("cut");
    const QString name = testsupport::cjkText(30000);
    const QString address = QStringLiteral("https://example.com/") + QString(30000, QLatin1Char('a'));
    QTest::newRow("a whole name") << name << name.left(200) << true;
    QTest::newRow("a name as plain-text markup") << Qt::convertFromPlainText(name) << name.left(200) << true;
    QTest::newRow("an address as plain-text markup")
        << Qt::convertFromPlainText(address) << address.left(200) << true;
    QTest::newRow("a name that looks like markup, through the kit")
        << plainToolTip(QStringLiteral("<b>") + name) << QStringLiteral("<b>") + name.left(200) << true;
    QTest::newRow("a short markup tip")
        << QStringLiteral("<b>Bold</b> & clay") << QStringLiteral("Bold & clay") << false;
    QTest::newRow("a short tip") << QStringLiteral("Remove") << QStringLiteral("Remove") << false;
}

void TestToolTipRule::everyTooltipShowsAtMostTheCut()
{
    QFETCH(QString, tip);
    QFETCH(QString, shownStart);
    QFETCH(bool, cut);
    QWidget widget;
    widget.setToolTip(tip);
    const QString shown = testsupport::shownToolTip(widget.toolTip());
    QVERIFY2(shown.size() <= longestToolTip, qPrintable(QString::number(shown.size())));
    QVERIFY2(shown.startsWith(shownStart), qPrintable(shown.left(40)));
    QCOMPARE(shown.endsWith(QChar(0x2026)), cut);
    if (!cut)
        QCOMPARE(widget.toolTip(), tip);
}

QTEST_MAIN(TestToolTipRule)
#include "tst_tooltiprule.moc"
