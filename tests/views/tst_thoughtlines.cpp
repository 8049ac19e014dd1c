#include "base/clock.h"
#include "views/shared/theme.h"
#include "views/shared/thoughtlines.h"

#include <QImage>
#include <QTest>

// The thought lines widget: reveals on the clock only while on screen, wraps
// at its measured width and draws the newest line on the bottom row.
class TestThoughtLines : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void initTestCase() { Theme::setReducedMotion(true); }
    void revealsOnTheClockWhileShown();
    void nothingIsRevealedOffScreen();
    void wrapsAtTheMeasuredWidth();
    void newestLineOnTheBottomRowOlderOnesFainter();
};

void TestThoughtLines::revealsOnTheClockWhileShown()
{
    ManualClock clock;
    ScopedClock scoped(&clock);
    ThoughtLines lines("a\nb\nc\nd\nstill coming", 3, 13, 140);
    lines.resize(400, lines.height());
    // Three rows of 19.5 points and two gaps of 4, whatever is shown.
    QCOMPARE(lines.columnHeight(), 66.5);
    QCOMPARE(lines.height(), 67);

    lines.show();
    // The first pass runs as the widget comes on screen.
    QCOMPARE(lines.shownLines(), QStringList{"a"});
    clock.advance(799);
    lines.tick();
    QCOMPARE(lines.shownLines(), QStringList{"a"});
    clock.advance(1);
    lines.tick();
    QCOMPARE(lines.shownLines(), (QStringList{"a", "b"}));

    // The stream grows: its next complete line joins the queue.
    lines.setText("a\nb\nc\nd\nstill coming\nnext");
    clock.advance(2400);
    lines.tick();
    QCOMPARE(lines.shownLines(), (QStringList{"c", "d", "still coming"}));
}

void TestThoughtLines::nothingIsRevealedOffScreen()
{
    ManualClock clock;
    ScopedClock scoped(&clock);
    ThoughtLines lines("one\ntwo\nthree\n", 3, 13, 140);
    lines.tick();
    clock.advance(5000);
    lines.tick();
    QVERIFY(lines.shownLines().isEmpty());

    lines.show();
    QCOMPARE(lines.shownLines(), QStringList{"one"});
    lines.hide();
    clock.advance(5000);
    lines.tick();
    QCOMPARE(lines.shownLines(), QStringList{"one"});
}

void TestThoughtLines::wrapsAtTheMeasuredWidth()
{
    ManualClock clock;
    ScopedClock scoped(&clock);
    ThoughtLines lines("", 3, 13, 140);
    // 300 points at 13: 36 characters a line.
    lines.resize(300, lines.height());
    lines.show();
    lines.setText("alpha bravo charlie delta echo foxtrot golf hotel india juliet\n");
    clock.advance(100);
    lines.tick();
    clock.advance(800);
    lines.tick();
    QCOMPARE(lines.shownLines(),
             (QStringList{"alpha bravo charlie delta echo", "foxtrot golf hotel india juliet"}));
}

void TestThoughtLines::newestLineOnTheBottomRowOlderOnesFainter()
{
    Theme::setAppearance(AppAppearance::Light);
    ManualClock clock;
    ScopedClock scoped(&clock);
    ThoughtLines lines("MMMMMMMMMMMM\n", 3, 20, 140);
    lines.resize(400, lines.height());
    lines.show();

    const qreal rowHeight = 20 * 1.5;
    const qreal pitch = rowHeight + 3;
    // Darkest pixel of each row (the light appearance draws dark ink).
    auto darkest = [&](int row) {
        const QImage image = lines.grab().toImage();
        const int top = static_cast<int>(lines.height() - rowHeight - (2 - row) * pitch);
        int best = 255;
        for (int y = top; y < top + static_cast<int>(rowHeight); ++y)
            for (int x = 0; x < image.width(); ++x)
                best = std::min(best, qGray(image.pixel(x, y)));
        return best;
    };
    const int background = qGray(lines.grab().toImage().pixel(lines.width() - 1, 0));
    QCOMPARE(darkest(0), background);
    QCOMPARE(darkest(1), background);
    QVERIFY(darkest(2) < background - 100);

    lines.setText("MMMMMMMMMMMM\nMMMMMMMMMMMM\nMMMMMMMMMMMM\n");
    for (int i = 0; i < 3; ++i) {
        clock.advance(800);
        lines.tick();
    }
    QCOMPARE(lines.shownLines().size(), 3);
    QVERIFY(darkest(2) < darkest(1));
    QVERIFY(darkest(1) < darkest(0));
    QVERIFY(darkest(0) < background);
}

QTEST_MAIN(TestThoughtLines)
#include "tst_thoughtlines.moc"
