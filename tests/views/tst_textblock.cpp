#include "views/shared/textblock.h"
#include "views/shared/theme.h"

#include <QTest>

// How a text block cuts a long text at a number of lines.
class TestTextBlock : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void maximumLinesCutsWithAnEllipsis_data();
    void maximumLinesCutsWithAnEllipsis();
};

void TestTextBlock::maximumLinesCutsWithAnEllipsis_data()
{
    QTest::addColumn<int>("limit");
    QTest::addColumn<int>("shown");
    QTest::addColumn<bool>("ellipsis");
    // The text wraps to more than three lines at the width used.
    QTest::newRow("no limit") << 0 << -1 << false;
    QTest::newRow("one") << 1 << 1 << true;
    QTest::newRow("two") << 2 << 2 << true;
    QTest::newRow("more than it needs") << 40 << -1 << false;
}

void TestTextBlock::maximumLinesCutsWithAnEllipsis()
{
    QFETCH(int, limit);
    QFETCH(int, shown);
    QFETCH(bool, ellipsis);
    const QString text = QStringLiteral("Couldn't reach your local model \u2014 no server is running at that "
                                        "address, and the reason goes on for a good while after that.");
    TextBlock block(text, Theme::font(13.5), Theme::text());
    const int width = 160;
    const qsizetype natural = block.lines(width).size();
    QVERIFY(natural > 3);
    block.setMaximumLines(limit);
    const QStringList lines = block.lines(width);
    QCOMPARE(lines.size(), shown < 0 ? natural : shown);
    QCOMPARE(lines.last().endsWith(QStringLiteral("\u2026")), ellipsis);
    QVERIFY(QFontMetricsF(block.font()).horizontalAdvance(lines.last()) <= width);
    const qreal lineHeight = QFontMetricsF(block.font()).height();
    QVERIFY(block.heightForWidth(width) <= qCeil(lines.size() * lineHeight));
}

QTEST_MAIN(TestTextBlock)
#include "tst_textblock.moc"
