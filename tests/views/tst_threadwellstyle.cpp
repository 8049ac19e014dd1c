/*
 * Checks that the application's scroll-bar style gives a handle along the whole length of the bar,
 * with no step buttons. The handle is sized by the page's share of the content and placed by the
 * value. `handleOf` asks the style for the handle's rectangle from a bar's live state, and the
 * layout and mouse tests compare against that. A rendering test checks that nothing is painted
 * when there is nothing to scroll, and that only a slim handle is painted otherwise.
 */
#include "views/shared/theme.h"
#include "views/shared/threadwellstyle.h"

#include <QApplication>
#include <QImage>
#include <QScrollBar>
#include <QStyleOptionSlider>
#include <QTest>

// The application's scroll bars: a handle on the whole length, no buttons.
class TestThreadwellStyle : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void handleFollowsThePageAndValue_data();
    void handleFollowsThePageAndValue();
    void trackAndHandleTakeTheMouse();
    void paintsOnlyWhenThereIsSomethingToScroll();

private:
    // Copies the bar's range, position, value and steps into a slider option, then asks the bar's
    // own style for the handle rectangle, so the answer is the style's geometry rather than a copy
    // of its arithmetic.
    static QRect handleOf(QScrollBar &bar)
    {
        QStyleOptionSlider option;
        option.initFrom(&bar);
        option.orientation = bar.orientation();
        option.minimum = bar.minimum();
        option.maximum = bar.maximum();
        option.sliderPosition = bar.sliderPosition();
        option.sliderValue = bar.value();
        option.pageStep = bar.pageStep();
        option.singleStep = bar.singleStep();
        option.upsideDown = false;
        return bar.style()->subControlRect(QStyle::CC_ScrollBar, &option, QStyle::SC_ScrollBarSlider, &bar);
    }
};

// Setting the appearance must leave a ThreadwellStyle as the application style, or every later
// test would be measuring another style.
void TestThreadwellStyle::initTestCase()
{
    Theme::setAppearance(AppAppearance::Light);
    QVERIFY(qobject_cast<ThreadwellStyle *>(QApplication::style()));
}

void TestThreadwellStyle::handleFollowsThePageAndValue_data()
{
    QTest::addColumn<int>("maximum");
    QTest::addColumn<int>("page");
    QTest::addColumn<int>("value");
    QTest::addColumn<QRect>("handle");
    // A bar 200 long: the handle is the page's share of it, at least 32.
    QTest::newRow("half the content in view, at the top") << 100 << 100 << 0 << QRect(0, 0, 12, 100);
    QTest::newRow("half the content in view, at the end") << 100 << 100 << 100 << QRect(0, 100, 12, 100);
    // The page's share is 100 of 1100 on a 200-long bar, about 18, so the 32 minimum applies. That
    // leaves 168 of travel, and 500 of 1000 puts the handle at 84.
    QTest::newRow("a long page, in the middle") << 1000 << 100 << 500 << QRect(0, 84, 12, 32);
    QTest::newRow("a long page, at the end") << 1000 << 100 << 1000 << QRect(0, 168, 12, 32);
    // With a maximum of 0 the handle fills the whole 200.
    QTest::newRow("nothing to scroll") << 0 << 100 << 0 << QRect(0, 0, 12, 200);
}

void TestThreadwellStyle::handleFollowsThePageAndValue()
{
    QFETCH(int, maximum);
    QFETCH(int, page);
    QFETCH(int, value);
    QFETCH(QRect, handle);
    QScrollBar bar(Qt::Vertical);
    bar.resize(ThreadwellStyle::scrollBarExtent, 200);
    bar.setRange(0, maximum);
    bar.setPageStep(page);
    bar.setValue(value);
    QCOMPARE(bar.sizeHint().width(), ThreadwellStyle::scrollBarExtent);
    QCOMPARE(handleOf(bar), handle);
}

// A click at y 195 lies on the track below the handle (0 to 32), so the bar pages by 100. At value
// 100 the handle sits near 17, so a click at y 2 is above it and pages back to 0. A drag 300 down
// runs past the 200-long bar and settles on the maximum.
void TestThreadwellStyle::trackAndHandleTakeTheMouse()
{
    QScrollBar bar(Qt::Vertical);
    bar.resize(ThreadwellStyle::scrollBarExtent, 200);
    bar.setRange(0, 1000);
    bar.setPageStep(100);
    bar.show();
    // The bar must be exposed before mouse events reach it.
    QVERIFY(QTest::qWaitForWindowExposed(&bar));

    // No buttons: the ends of the bar are track, and a click there pages.
    QTest::mouseClick(&bar, Qt::LeftButton, {}, QPoint(6, 195));
    QCOMPARE(bar.value(), 100);
    QTest::mouseClick(&bar, Qt::LeftButton, {}, QPoint(6, 2));
    QCOMPARE(bar.value(), 0);

    // Dragging the handle to the end reaches the end.
    const QRect handle = handleOf(bar);
    QTest::mousePress(&bar, Qt::LeftButton, {}, handle.center());
    QTest::mouseMove(&bar, handle.center() + QPoint(0, 300));
    QTest::mouseRelease(&bar, Qt::LeftButton, {}, handle.center() + QPoint(0, 300));
    QCOMPARE(bar.value(), 1000);
}

void TestThreadwellStyle::paintsOnlyWhenThereIsSomethingToScroll()
{
    // Each call builds a fresh bar. The image is filled transparent and the bar has no system
    // background, so any alpha left in the image is ink from the style.
    const auto render = [](int maximum) {
        QScrollBar bar(Qt::Vertical);
        bar.resize(ThreadwellStyle::scrollBarExtent, 200);
        bar.setRange(0, maximum);
        bar.setPageStep(100);
        bar.setAttribute(Qt::WA_NoSystemBackground);
        QImage image(bar.size(), QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::transparent);
        bar.render(&image, {}, {}, QWidget::DrawChildren);
        return image;
    };
    // Counts the pixels with any alpha.
    const auto inked = [](const QImage &image) {
        int n = 0;
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x)
                n += qAlpha(image.pixel(x, y)) > 0;
        return n;
    };
    QCOMPARE(inked(render(0)), 0);
    const QImage scrolling = render(100);
    // The handle, a slim pill, and nothing of a track beside it.
    QVERIFY(inked(scrolling) > 300);
    // With maximum 100 the handle covers y 0 to 100. So x 0 stays clear because the pill is
    // narrower than the bar, y 150 stays clear because no track is drawn, and the middle of the
    // handle is inked.
    QCOMPARE(qAlpha(scrolling.pixel(0, 50)), 0);
    QCOMPARE(qAlpha(scrolling.pixel(6, 150)), 0);
    QVERIFY(qAlpha(scrolling.pixel(6, 50)) > 0);
}

QTEST_MAIN(TestThreadwellStyle)
#include "tst_threadwellstyle.moc"
