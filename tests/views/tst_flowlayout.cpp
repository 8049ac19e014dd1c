/*
 * Checks FlowLayout, which sets items left to right and starts a new row when the next item would
 * pass the width. The static measure and place functions are tested on plain size lists. Two tests
 * then put widgets into a real layout to check sizeHint, heightForWidth, minimumSize, hidden
 * widgets and the geometry set by activate. Each row is as tall as its tallest item, and the
 * spacing separates both items and rows.
 */
#include "views/shared/flowlayout.h"

#include <QTest>
#include <QWidget>

using Sizes = QList<QSize>;
using Rects = QList<QRect>;

class TestFlowLayout : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void measuresRows_data();
    void measuresRows();
    void placesItems_data();
    void placesItems();
    void laysOutRealWidgetsAndSkipsHiddenOnes();
    void longItemNeverWidensItsBox();
};

void TestFlowLayout::measuresRows_data()
{
    QTest::addColumn<Sizes>("sizes");
    QTest::addColumn<int>("spacing");
    QTest::addColumn<int>("maxWidth"); // -1: no width on offer
    QTest::addColumn<QSize>("expected");
    // With nothing to lay out the size is the offered width by zero height, or zero by zero when
    // no width is offered.
    QTest::newRow("nothing, width on offer") << Sizes{} << 8 << 200 << QSize(200, 0);
    QTest::newRow("nothing, no width") << Sizes{} << 8 << -1 << QSize(0, 0);
    QTest::newRow("one row keeps the offered width")
        << Sizes{{40, 20}, {30, 20}} << 8 << 200 << QSize(200, 20);
    // With no width on offer every item stays in one row, and the width counts a spacing after
    // each item, here three of 8.
    QTest::newRow("no width: one row with trailing spacing")
        << Sizes{{40, 20}, {30, 24}, {10, 10}} << 8 << -1 << QSize(40 + 30 + 10 + 3 * 8, 24);
    // 50 + 8 + 42 = 100 ends exactly on the width and stays in the row; 43 would end at 101, wrap,
    // and give a second row: 20 + 8 + 20 = 48.
    QTest::newRow("right edge exactly on the width stays")
        << Sizes{{50, 20}, {42, 20}} << 8 << 100 << QSize(100, 20);
    QTest::newRow("one more wraps") << Sizes{{50, 20}, {43, 20}} << 8 << 100 << QSize(100, 48);
    // Width 0 puts each item on a row of its own: 10 + 4 + 12 + 4 + 14 = 44.
    QTest::newRow("width 0: a row each") << Sizes{{10, 10}, {10, 12}, {10, 14}} << 4 << 0 << QSize(0, 44);
    // The 300-wide item gets a row of its own and is reported no wider than the offered 100: three
    // rows of 10 with two gaps of 5 make 40.
    QTest::newRow("too wide alone in its row")
        << Sizes{{20, 10}, {300, 10}, {20, 10}} << 5 << 100 << QSize(100, 40);
    QTest::newRow("too wide first item stays first") << Sizes{{300, 10}} << 5 << 100 << QSize(100, 10);
    // 30 + 10 + 30 = 70 fits in 80, the third would end at 110 and wraps; rows of 30 and 12 with a
    // gap of 10.
    QTest::newRow("row as tall as its tallest")
        << Sizes{{30, 10}, {30, 30}, {30, 12}} << 10 << 80 << QSize(80, 30 + 10 + 12);
}

void TestFlowLayout::measuresRows()
{
    QFETCH(Sizes, sizes);
    QFETCH(int, spacing);
    QFETCH(int, maxWidth);
    QFETCH(QSize, expected);
    // A negative maxWidth in the data stands for no width on offer.
    const std::optional<int> width = maxWidth < 0 ? std::nullopt : std::optional<int>(maxWidth);
    QCOMPARE(FlowLayout::measure(sizes, spacing, width), expected);
}

void TestFlowLayout::placesItems_data()
{
    QTest::addColumn<Sizes>("sizes");
    QTest::addColumn<int>("spacing");
    QTest::addColumn<QRect>("bounds");
    QTest::addColumn<Rects>("expected");
    QTest::newRow("nothing") << Sizes{} << 8 << QRect(0, 0, 100, 100) << Rects{};
    // The third item would end at 5 + 40 + 10 + 40 + 10 + 40 = 145, past 105, so it wraps to y = 7
    // + 30 + 10 = 47, below the taller item; both items in the first row are aligned to the top at
    // 7.
    QTest::newRow("wraps, top-aligned rows below the tallest")
        << Sizes{{40, 20}, {40, 30}, {40, 10}} << 10 << QRect(5, 7, 100, 100)
        << Rects{{5, 7, 40, 20}, {55, 7, 40, 30}, {5, 47, 40, 10}};
    QTest::newRow("exact fit stays in the row")
        << Sizes{{50, 20}, {42, 20}} << 8 << QRect(0, 0, 100, 50) << Rects{{0, 0, 50, 20}, {58, 0, 42, 20}};
    // A long text's item never passes the edge: it gets the row.
    QTest::newRow("too wide alone and cut to the row, next starts another row")
        << Sizes{{20, 10}, {300, 12}, {20, 10}} << 5 << QRect(0, 0, 100, 50)
        << Rects{{0, 0, 20, 10}, {0, 15, 100, 12}, {0, 32, 20, 10}};
    QTest::newRow("too wide first item cut to the row")
        << Sizes{{300, 10}, {20, 10}} << 5 << QRect(4, 0, 100, 50) << Rects{{4, 0, 100, 10}, {4, 15, 20, 10}};
    // Zero-sized bounds still place each item at its full size, one per row: 3 + 10 + 4 = 17.
    QTest::newRow("zero width") << Sizes{{10, 10}, {10, 10}} << 4 << QRect(3, 3, 0, 0)
                                << Rects{{3, 3, 10, 10}, {3, 17, 10, 10}};
}

void TestFlowLayout::placesItems()
{
    QFETCH(Sizes, sizes);
    QFETCH(int, spacing);
    QFETCH(QRect, bounds);
    QFETCH(Rects, expected);
    QCOMPARE(FlowLayout::place(sizes, spacing, bounds), expected);
}

namespace {
// A widget with a fixed size hint; its minimum size hint equals the hint unless a smaller minimum
// width is given, which keeps the hint's height.
class Fixed : public QWidget
{
public:
    Fixed(QSize hint, QWidget *parent, int minimumWidth = -1)
        : QWidget(parent), m_hint(hint),
          m_minimum(minimumWidth < 0 ? hint : QSize(minimumWidth, hint.height()))
    {}
    QSize sizeHint() const override { return m_hint; }
    QSize minimumSizeHint() const override { return m_minimum; }

private:
    QSize m_hint;
    QSize m_minimum;
};
} // namespace

void TestFlowLayout::laysOutRealWidgetsAndSkipsHiddenOnes()
{
    QWidget host;
    auto *flow = new FlowLayout(&host, 10);
    auto *a = new Fixed({60, 20}, &host);
    auto *hidden = new Fixed({500, 90}, &host);
    auto *b = new Fixed({60, 26}, &host);
    auto *c = new Fixed({60, 20}, &host);
    // The widget to be hidden is added second and hidden afterwards, so the layout has to skip it
    // when it sizes and places.
    for (QWidget *w : {static_cast<QWidget *>(a), static_cast<QWidget *>(hidden), static_cast<QWidget *>(b),
                       static_cast<QWidget *>(c)})
        flow->addWidget(w);
    hidden->hide();
    // count still includes the hidden widget.
    QCOMPARE(flow->count(), 4);
    // The size hint is a single row of the three shown widgets, each followed by spacing: 3 × 60 +
    // 3 × 10 = 210, by the tallest, 26.
    QCOMPARE(flow->sizeHint(), QSize(3 * 60 + 3 * 10, 26));
    // At 130 px, a and b fit exactly (60 + 10 + 60), c wraps: 26 + 10 + 20 = 56.
    QCOMPARE(flow->heightForWidth(130), 26 + 10 + 20);
    // The minimum size is the widest visible item by the tallest, 60 by 26; the hidden 500 by 90
    // plays no part.
    QCOMPARE(flow->minimumSize(), QSize(60, 26));

    host.resize(130, 100);
    host.show();
    QVERIFY(QTest::qWaitForWindowExposed(&host));
    // activate sets the geometries now instead of waiting for a later layout pass.
    flow->activate();
    QCOMPARE(a->geometry(), QRect(0, 0, 60, 20));
    QCOMPARE(b->geometry(), QRect(70, 0, 60, 26));
    // c starts the second row at 26 + 10 = 36, below the taller b.
    QCOMPARE(c->geometry(), QRect(0, 36, 60, 20));
}

void TestFlowLayout::longItemNeverWidensItsBox()
{
    // A chip with a 300-character tag asked for 1,800 px and pushed the
    // whole form past the sheet's edge: the layout asks only for what the
    // item can shrink to, and gives it no more than its own width.
    QWidget host;
    auto *flow = new FlowLayout(&host, 10);
    auto *a = new Fixed({60, 20}, &host);
    // Hint 1800 wide, but a minimum width of 40.
    auto *longOne = new Fixed({1800, 24}, &host, 40);
    flow->addWidget(a);
    flow->addWidget(longOne);
    // The minimum width comes from a's 60, because the long item counts only its 40 minimum and
    // not its 1800 hint.
    QCOMPARE(flow->minimumSize(), QSize(60, 24));
    host.resize(200, 100);
    host.show();
    QVERIFY(QTest::qWaitForWindowExposed(&host));
    flow->activate();
    QCOMPARE(a->geometry(), QRect(0, 0, 60, 20));
    // The long item wraps below a at 20 + 10 = 30 and is cut to the host's 200.
    QCOMPARE(longOne->geometry(), QRect(0, 30, 200, 24));
    // The host stays 200 wide; the long item did not widen it.
    QCOMPARE(host.width(), 200);
}

QTEST_MAIN(TestFlowLayout)
#include "tst_flowlayout.moc"
