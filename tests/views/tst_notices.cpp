/*
 * Tests the shared notice widgets (headings, chips, filter chips, page titles, empty states,
 * toasts and the palette strip) by building each one, grabbing its pixels, asking the
 * accessibility layer about it and driving it with clicks and keys. initTestCase fixes the theme
 * once, so colours read from Theme match what every later test paints. Toast timing reads a
 * ManualClock set up through ScopedClock, so each hideIfDue call is checked against time the test
 * advances by hand rather than wall time. The two helpers compare colours with a small tolerance
 * and render a widget at its own size hint.
 */
#include "base/clock.h"
#include "views/shared/chip.h"
#include "views/shared/emptystate.h"
#include "views/shared/eyebrow.h"
#include "views/shared/fieldlabel.h"
#include "views/shared/filterchip.h"
#include "views/shared/hint.h"
#include "views/shared/pagetitle.h"
#include "views/shared/palettestrip.h"
#include "views/shared/theme.h"
#include "views/shared/toast.h"
#include "views/shared/twbutton.h"

#include <QAccessible>
#include <QApplication>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QTest>

namespace {

// Alpha is ignored and each of red, green and blue may differ by up to 3, so (128,128,128) matches
// (130,126,129). This lets the checks absorb small rounding in blended or antialiased pixels.
bool near(const QColor &a, const QColor &b)
{
    return qAbs(a.red() - b.red()) <= 3 && qAbs(a.green() - b.green()) <= 3 && qAbs(a.blue() - b.blue()) <= 3;
}

QImage shot(QWidget &w)
{
    // Resizing to the size hint before grabbing makes two chips with the same text render at the
    // same size, which dashedChipBreaksItsOutline relies on when it compares images.
    w.resize(w.sizeHint());
    return w.grab().toImage();
}

} // namespace

class TestNotices : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void headingsAreInCapitals();
    void untonedAndInkChipsShareAFill();
    void dashedChipBreaksItsOutline();
    void filterChipLeavesSelectionToItsOwner();
    void pageTitleHasNoEmptySubtitleRow();
    void emptyStateButtonNeedsLabelAndAction_data();
    void emptyStateButtonNeedsLabelAndAction();
    void emptyStateWrapsItsMessage();
    void toastGoesAwayWhenItsTimeIsUp();
    void newToastReplacesTheOldAndKeepsItsOwnTime();
    void paletteStripBlocks();
};

// Runs once before all tests. Standard-path test mode keeps the tests out of the user's real
// folders, and the fixed light appearance decides which Theme colours the pixel checks expect.
void TestNotices::initTestCase()
{
    QStandardPaths::setTestModeEnabled(true);
    Theme::setReducedMotion(true);
    Theme::setAppearance(AppAppearance::Light);
}

void TestNotices::headingsAreInCapitals()
{
    Eyebrow eyebrow(QStringLiteral("Your Palette"), Theme::textMuted());
    QCOMPARE(eyebrow.text(), QStringLiteral("YOUR PALETTE"));
    FieldLabel label(QStringLiteral("Colours"), QStringLiteral("up to 3"));
    QCOMPARE(label.text(), QStringLiteral("COLOURS"));
    QCOMPARE(label.hint(), std::optional<QString>(QStringLiteral("up to 3")));
    // The hint takes room beside the label only when there is one.
    FieldLabel bare(QStringLiteral("Colours"));
    QVERIFY(label.sizeHint().width() > bare.sizeHint().width());
    Hint hint(QStringLiteral("Pick the main colour first."));
    QCOMPARE(hint.text(), QStringLiteral("Pick the main colour first."));
}

void TestNotices::untonedAndInkChipsShareAFill()
{
    Chip untoned(QStringLiteral("linen"));
    Chip ink(QStringLiteral("linen"), Tone::Ink);
    Chip sage(QStringLiteral("linen"), Tone::Sage);
    // Untoned and Ink share a fill but not a text colour, so their images can differ only in the
    // text pixels, as the final check shows.
    QCOMPARE(Chip::fillColour(std::nullopt), Chip::fillColour(Tone::Ink));
    QVERIFY(Chip::textColour(std::nullopt) != Chip::textColour(Tone::Ink));

    const QImage a = shot(untoned), b = shot(ink), c = shot(sage);
    // Beside the text, inside the capsule: the fill alone.
    const QPoint fillPoint(6, a.height() / 2);
    QVERIFY(near(a.pixelColor(fillPoint), Theme::inkTint().color()));
    QCOMPARE(a.pixelColor(fillPoint), b.pixelColor(fillPoint));
    QVERIFY(near(c.pixelColor(fillPoint), Theme::sageTint().color()));
    // Same fill and outline, different text colour.
    QVERIFY(a != b);
}

void TestNotices::dashedChipBreaksItsOutline()
{
    Chip solid(QStringLiteral("a tag of some length"));
    Chip dashed(QStringLiteral("a tag of some length"), std::nullopt, true);
    const QImage s = shot(solid), d = shot(dashed);
    QCOMPARE(s.size(), d.size());
    // Along the straight top edge the solid line is even; the dashed one
    // alternates between line and no line.
    QSet<QRgb> solidTop, dashedTop;
    // Row 0 is the top outline. Starting one height in from each end skips the rounded caps. For
    // example, with a height of 24 and a width of 150, x runs from 24 to 125 along the straight
    // part only.
    for (int x = s.height(); x < s.width() - s.height(); ++x) {
        solidTop << s.pixel(x, 0);
        dashedTop << d.pixel(x, 0);
    }
    // The solid line gives exactly one colour along the edge, while the dashed one gives at least
    // two.
    QCOMPARE(solidTop.size(), 1);
    QVERIFY(dashedTop.size() >= 2);
}

void TestNotices::filterChipLeavesSelectionToItsOwner()
{
    FilterChip chip(QStringLiteral("All · 12"), false);
    QSignalSpy clicked(&chip, &QAbstractButton::clicked);
    chip.resize(chip.sizeHint());
    const QImage off = chip.grab().toImage();

    // The click emits clicked but leaves the chip unselected, because selection changes only when
    // its owner calls setSelected.
    QTest::mouseClick(&chip, Qt::LeftButton);
    QCOMPARE(clicked.count(), 1);
    QVERIFY(!chip.isSelected());

    chip.setSelected(true);
    QVERIFY(chip.isSelected());
    QAccessibleInterface *iface = QAccessible::queryAccessibleInterface(&chip);
    // Once selected, the chip must be reported as checkable and checked, and named by its own
    // text.
    QVERIFY(iface->state().checkable);
    QVERIFY(iface->state().checked);
    QCOMPARE(iface->text(QAccessible::Name), QStringLiteral("All · 12"));
    // Selected: ink inside the capsule.
    const QImage on = chip.grab().toImage();
    // x = 8 lies inside the capsule, where the selected fill is ink and the unselected one is not.
    QVERIFY(near(on.pixelColor(8, on.height() / 2), Theme::ink().color()));
    QVERIFY(!near(off.pixelColor(8, off.height() / 2), Theme::ink().color()));

    chip.setFocus();
    // Space also emits clicked, bringing the count to 2, and the selection set by the owner stays
    // as it was.
    QTest::keyClick(&chip, Qt::Key_Space);
    QCOMPARE(clicked.count(), 2);
    QVERIFY(chip.isSelected());
}

void TestNotices::pageTitleHasNoEmptySubtitleRow()
{
    PageTitle bare(QStringLiteral("Closet"));
    PageTitle full(QStringLiteral("Closet"), QStringLiteral("Everything you own, in one place."));
    // The subtitle widget exists only when a subtitle is given. Without it, the title's height is
    // the title text's height alone.
    QVERIFY(!bare.findChild<QWidget *>(QStringLiteral("pageSubtitle")));
    QVERIFY(full.findChild<QWidget *>(QStringLiteral("pageSubtitle")));
    QCOMPARE(bare.sizeHint().height(),
             bare.findChild<QWidget *>(QStringLiteral("pageTitleText"))->sizeHint().height());

    // Clearing the subtitle removes its widget as well as the value.
    full.setSubtitle(std::nullopt);
    QVERIFY(!full.subtitle());
    QVERIFY(!full.findChild<QWidget *>(QStringLiteral("pageSubtitle")));
}

void TestNotices::emptyStateButtonNeedsLabelAndAction_data()
{
    // The four rows cover every combination, and a button is expected only in the row with both a
    // label and an action.
    QTest::addColumn<bool>("withLabel");
    QTest::addColumn<bool>("withAction");
    QTest::newRow("label and action") << true << true;
    QTest::newRow("label only") << true << false;
    QTest::newRow("action only") << false << true;
    QTest::newRow("neither") << false << false;
}

void TestNotices::emptyStateButtonNeedsLabelAndAction()
{
    QFETCH(bool, withLabel);
    QFETCH(bool, withAction);

    int runs = 0;
    // Left empty when withAction is false, so EmptyState receives an empty std::function.
    std::function<void()> action;
    if (withAction)
        action = [&runs] { ++runs; };
    EmptyState state(QStringLiteral("Nothing here yet"), QStringLiteral("Add your first piece."),
                     withLabel ? std::optional<QString>(QStringLiteral("Add a piece")) : std::nullopt,
                     action);
    // The state is sized and shown so its layout has run before any geometry is compared.
    state.resize(600, 500);
    state.show();
    QVERIFY(QTest::qWaitForWindowExposed(&state));

    auto *button = state.findChild<TWButton *>(QStringLiteral("emptyStateAction"));
    QCOMPARE(button != nullptr, withLabel && withAction);
    // The mark is present in all four rows, whether or not there is a button.
    QVERIFY(state.findChild<QWidget *>(QStringLiteral("emptyStateMark")));
    if (!button)
        return;
    QCOMPARE(button->label(), QStringLiteral("Add a piece"));
    QTest::mouseClick(button, Qt::LeftButton);
    QCOMPARE(runs, 1);
    // Centred in the space it fills.
    QCOMPARE(button->geometry().center().x(), state.rect().center().x());
}

void TestNotices::emptyStateWrapsItsMessage()
{
    const QString message = QStringLiteral("Pieces you add from photos, the form or the chat show up here, "
                                           "each with its colours, its fabric and its season.");
    EmptyState state(QStringLiteral("That piece is gone"), message);
    state.resize(900, 600);
    state.show();
    QVERIFY(QTest::qWaitForWindowExposed(&state));
    auto *text = state.findChild<QWidget *>(QStringLiteral("emptyStateMessage"));
    QVERIFY(text);
    // Wraps within 360 points however wide the page is.
    QVERIFY(text->height() > QFontMetrics(Theme::font(14)).height() * 2);
    QCOMPARE(state.message(), message);
}

void TestNotices::toastGoesAwayWhenItsTimeIsUp()
{
    ManualClock clock;
    ScopedClock scoped(&clock);
    QWidget window;
    window.resize(800, 600);
    Toast toast(&window);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    QVERIFY(!toast.isVisible());

    toast.showText(QStringLiteral("Saved to your closet."));
    QVERIFY(toast.isShowing());
    QVERIFY(toast.isVisible());
    QCOMPARE(toast.text(), QStringLiteral("Saved to your closet."));
    QAccessibleInterface *iface = QAccessible::queryAccessibleInterface(&toast);
    QCOMPARE(iface->text(QAccessible::Name), QStringLiteral("Saved to your closet."));
    // Bottom centre, 24 points above the edge.
    QCOMPARE(toast.geometry().center().x(), window.rect().center().x());
    // QRect::bottom() is top + height − 1, hence the + 1. In the 600-high window, the toast's last
    // row is 575, and 575 + 1 = 576 = 600 − 24.
    QCOMPARE(toast.geometry().bottom() + 1, window.height() - 24);

    // One millisecond short of the duration the toast still shows, and it hides at exactly the
    // duration.
    clock.advance(Toast::defaultDurationMs - 1);
    toast.hideIfDue();
    QVERIFY(toast.isVisible());
    clock.advance(1);
    toast.hideIfDue();
    QVERIFY(!toast.isShowing());
    QVERIFY(!toast.isVisible());
}

void TestNotices::newToastReplacesTheOldAndKeepsItsOwnTime()
{
    ManualClock clock;
    ScopedClock scoped(&clock);
    QWidget window;
    window.resize(800, 600);
    Toast toast(&window);
    window.show();

    toast.showText(QStringLiteral("Added. You now have 1 piece."));
    clock.advance(2000);
    toast.showText(QStringLiteral("Removed from your closet."));
    QCOMPARE(toast.text(), QStringLiteral("Removed from your closet."));
    clock.advance(600);
    // The first text appeared at 0 and the second at 2000. At 2600 the toast still shows, so the
    // timer restarted at the second text. At 4600, 2600 ms after the second text, it is hidden.
    toast.hideIfDue(); // the first one's time is up, not this one's
    QVERIFY(toast.isVisible());
    clock.advance(2000);
    toast.hideIfDue();
    QVERIFY(!toast.isVisible());
}

void TestNotices::paletteStripBlocks()
{
    // Two gaps of 2 leave 100 of the 104 points, so each block is 100/3 ≈ 33.33 wide and block i
    // starts at i × (100/3 + 2).
    const QList<QRectF> blocks = PaletteStrip::blockRects(3, 104, 8);
    QCOMPARE(blocks, (QList<QRectF>{QRectF(0, 0, 100.0 / 3, 8), QRectF(100.0 / 3 + 2, 0, 100.0 / 3, 8),
                                    QRectF(200.0 / 3 + 4, 0, 100.0 / 3, 8)}));
    // A count of zero gives no rectangles.
    QVERIFY(PaletteStrip::blockRects(0, 104, 8).isEmpty());

    QWidget page;
    page.setAutoFillBackground(true);
    QPalette pal = page.palette();
    pal.setColor(QPalette::Window, Qt::white);
    page.setPalette(pal);
    page.resize(104, 8);
    auto *strip = new PaletteStrip(
        {QStringLiteral("#2a2620"), QStringLiteral("not a colour"), QStringLiteral("#2a2620")}, 8, &page);
    strip->setGeometry(0, 0, 104, 8);
    const QImage image = page.grab().toImage();
    // x = 17 falls in the first block (0 to 33.3), 87 in the third (70.7 to 104), and 34 in the
    // first gap (33.3 to 35.3).
    QCOMPARE(image.pixelColor(17, 4), QColor(0x2a, 0x26, 0x20));
    QVERIFY(near(image.pixelColor(52, 4), QColor(128, 128, 128)));
    QCOMPARE(image.pixelColor(87, 4), QColor(0x2a, 0x26, 0x20));
    // The gap between blocks shows what lies behind.
    QCOMPARE(image.pixelColor(34, 4), QColor(Qt::white));

    // With no hexes, nothing is drawn and the white page shows through.
    strip->setHexes({});
    const QImage empty = page.grab().toImage();
    QCOMPARE(empty.pixelColor(52, 4), QColor(Qt::white));

    // More colours than the gaps leave room for: the blocks close up and
    // still fill the bar in their shares, three quarters olive, one rust.
    const QList<QRectF> tight = PaletteStrip::blockRects(1000, 104, 8);
    // 999 gaps of 2 would need more than 104 points, yet every block keeps a positive width and
    // the last ends exactly at 104.
    QCOMPARE(tight.size(), 1000);
    QVERIFY(tight.first().width() > 0);
    QCOMPARE(tight.last().right(), 104.0);
    QStringList many;
    for (int i = 0; i < 1000; ++i)
        many << (i < 750 ? QStringLiteral("#6f8a4e") : QStringLiteral("#b5562f"));
    strip->setHexes(many);
    const QImage crowded = page.grab().toImage();
    // 750 of 1000 shares of 104 points ends at 78, so x = 20 and 70 are olive and x = 90 is rust.
    QCOMPARE(crowded.pixelColor(20, 4), QColor(0x6f, 0x8a, 0x4e));
    QCOMPARE(crowded.pixelColor(70, 4), QColor(0x6f, 0x8a, 0x4e));
    QCOMPARE(crowded.pixelColor(90, 4), QColor(0xb5, 0x56, 0x2f));
}

// QTEST_MAIN builds a QApplication, which the widgets in these tests need.
QTEST_MAIN(TestNotices)
#include "tst_notices.moc"
