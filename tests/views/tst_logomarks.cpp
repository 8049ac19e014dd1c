/*
 * Checks the logo drawing code against fixed numbers. ThreadwellNest turns each of its strands
 * into sampled points inside a box and joins them into one path, and LogoMark derives its stroke
 * and corner radius from the size and paints a tile. TwineNest builds an S-shaped thread across
 * its canvas, trims it to a fraction of its length, and animates that fraction each time it is
 * shown. Theme appearance and reduced motion are shared settings that the tests set as they go.
 */
#include "views/shared/logomark.h"
#include "views/shared/theme.h"
#include "views/shared/threadwellnest.h"
#include "views/shared/twinenest.h"

#include <QImage>
#include <QPainter>
#include <QTest>
#include <QVariantAnimation>

class TestLogoMarks : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void firstStrandRunsBetweenItsEnds();
    void nestKeepsItsProportionsAndStaysCentred();
    void markStrokeAndCornersFollowItsSize_data();
    void markStrokeAndCornersFollowItsSize();
    void markPaintsThreadOnItsTile();
    void twineRunsAcrossItsCanvas();
    void twineDrawsItselfInWhenShown();
};

void TestLogoMarks::firstStrandRunsBetweenItsEnds()
{
    const QRectF box(0, 0, 1024, 1024);
    const QList<QPointF> points = ThreadwellNest::strandPoints(ThreadwellNest::strands().first(), box);
    // Each strand is sampled at 121 points; the end coordinates are checked in a 1024-unit box,
    // within 0.2.
    QCOMPARE(points.size(), 121);
    QVERIFY(qAbs(points.first().x() - 695.5) < 0.2 && qAbs(points.first().y() - 324.1) < 0.2);
    QVERIFY(qAbs(points.last().x() - 796.2) < 0.2 && qAbs(points.last().y() - 594.8) < 0.2);

    const QPainterPath nest = ThreadwellNest::path(box);
    QCOMPARE(ThreadwellNest::strands().size(), 5);
    // 605 elements with five move-tos means each of the five strands is one figure of 121
    // elements; an extra or closing element would change the count.
    QCOMPARE(nest.elementCount(), 5 * 121);
    int figures = 0;
    for (int i = 0; i < nest.elementCount(); ++i)
        figures += nest.elementAt(i).isMoveTo();
    QCOMPARE(figures, 5);
    // Open strands: the first strand does not come back to its start.
    QVERIFY(QLineF(points.first(), points.last()).length() > 100);
}

void TestLogoMarks::nestKeepsItsProportionsAndStaysCentred()
{
    const QRectF square = ThreadwellNest::path(QRectF(0, 0, 100, 100)).boundingRect();
    const QRectF wide = ThreadwellNest::path(QRectF(0, 0, 200, 100)).boundingRect();
    // A 200 by 100 box gives the same size as a 100 by 100 box, shifted right by (200 - 100) / 2 =
    // 50: the nest fits the shorter side and is centred in the longer one.
    QVERIFY(qAbs(wide.width() - square.width()) < 1e-9);
    QVERIFY(qAbs(wide.height() - square.height()) < 1e-9);
    QVERIFY(qAbs(wide.center().x() - (square.center().x() + 50)) < 1e-9);
    QVERIFY(qAbs(wide.center().y() - square.center().y()) < 1e-9);
}

void TestLogoMarks::markStrokeAndCornersFollowItsSize_data()
{
    QTest::addColumn<qreal>("size");
    QTest::addColumn<qreal>("stroke");
    QTest::addColumn<qreal>("radius");
    // The radius is 0.28 of the size (8.96 / 32, 17.92 / 64); the stroke is 2.368 / 64 = 0.037 of
    // it, which at 32 would give 1.184, so 1.6 is a floor.
    QTest::newRow("32 raises the stroke to 1.6") << 32.0 << 1.6 << 8.96;
    QTest::newRow("64") << 64.0 << 2.368 << 17.92;
}

void TestLogoMarks::markStrokeAndCornersFollowItsSize()
{
    QFETCH(qreal, size);
    QFETCH(qreal, stroke);
    QFETCH(qreal, radius);
    QVERIFY(qAbs(LogoMark::strokeWidth(size) - stroke) < 1e-9);
    QVERIFY(qAbs(LogoMark::cornerRadius(size) - radius) < 1e-9);
}

void TestLogoMarks::markPaintsThreadOnItsTile()
{
    // The thread colour read below comes from the same appearance the paint uses.
    Theme::setAppearance(AppAppearance::Light);
    QImage image(64, 64, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    LogoMark::paint(painter, QRectF(0, 0, 64, 64));
    painter.end();
    QCOMPARE(image.pixelColor(0, 0).alpha(), 0); // round corner
    // Near the bottom middle the tile itself is fully opaque.
    QCOMPARE(image.pixelColor(32, 60).alpha(), 255);
    // Somewhere the thread colour shows on the tile.
    int thread = 0;
    const QColor ink = Theme::logoThread().color();
    for (int y = 0; y < 64; ++y)
        for (int x = 0; x < 64; ++x)
            thread += qAbs(image.pixelColor(x, y).red() - ink.red()) < 12 &&
                      qAbs(image.pixelColor(x, y).green() - ink.green()) < 12;
    QVERIFY(thread > 40);
}

void TestLogoMarks::twineRunsAcrossItsCanvas()
{
    const QPainterPath thread = TwineNest::thread(QSizeF(120, 60));
    // The ends sit 4 in from each side at half the height: 4 and 120 - 4 = 116, y = 60 / 2.
    QCOMPARE(thread.pointAtPercent(0), QPointF(4, 30));
    QCOMPARE(thread.pointAtPercent(1), QPointF(116, 30));
    // The S is symmetric about its middle, so half its length is (60, 30).
    const QPointF mid = thread.pointAtPercent(0.5);
    QVERIFY(qAbs(mid.x() - 60) < 0.05 && qAbs(mid.y() - 30) < 0.05);
    // The S swings more than 10 above and below its middle line.
    QVERIFY(thread.boundingRect().top() < 20 && thread.boundingRect().bottom() > 40);

    // Trimming keeps the first fraction of the length: 0 gives nothing, 1 the whole path, 0.5 ends
    // at the midpoint.
    QVERIFY(TwineNest::trimmed(thread, 0).isEmpty());
    QCOMPARE(TwineNest::trimmed(thread, 1), thread);
    const QPainterPath half = TwineNest::trimmed(thread, 0.5);
    QCOMPARE(half.pointAtPercent(0), QPointF(4, 30));
    QVERIFY(QLineF(half.pointAtPercent(1), QPointF(60, 30)).length() < 0.05);
    QVERIFY(half.boundingRect().right() < 61);
}

void TestLogoMarks::twineDrawsItselfInWhenShown()
{
    TwineNest nest;
    QCOMPARE(nest.drawn(), 0.0);
    nest.setDrawn(0.4);
    QCOMPARE(nest.drawn(), 0.4);
    nest.resize(120, 60);

    // With reduced motion the whole thread is there at once.
    Theme::setReducedMotion(true);
    // Shown with reduced motion, the nest jumps straight to fully drawn.
    nest.show();
    QCOMPARE(nest.drawn(), 1.0);
    nest.hide();

    // Otherwise each showing starts again from nothing.
    Theme::setReducedMotion(false);
    nest.show();
    QCOMPARE(nest.drawn(), 0.0);
    // The draw-in animation is looked up as the nest's child.
    auto *animation = nest.findChild<QVariantAnimation *>();
    QVERIFY(animation);
    QCOMPARE(animation->state(), QAbstractAnimation::Running);
    QCOMPARE(animation->duration(), 1200);
    animation->setCurrentTime(600);
    QVERIFY(nest.drawn() > 0.5 && nest.drawn() < 1.0); // eased out: past half at half time
    animation->setCurrentTime(1200);
    QCOMPARE(nest.drawn(), 1.0);
    nest.hide();
    // Hidden and shown again, the nest starts over from 0.
    nest.show();
    QCOMPARE(nest.drawn(), 0.0);
}

// Slots run in declaration order in one application, so theme settings made by one test carry into
// the next.
QTEST_MAIN(TestLogoMarks)
#include "tst_logomarks.moc"
