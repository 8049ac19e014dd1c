/*
 * Tests a text block widget and the wrapping helpers behind it by comparing what they report and
 * paint against references built on their own. Most tests make a TextBlock with a Theme font and
 * the theme text colour, paint it offscreen through painted(), and then check its lines(),
 * heightForWidth() and pixels against either a block built with the change from the start or a
 * direct QPainter or QTextLayout rendering. The free functions wrappedLineCount and wrappedLines
 * are checked against each other, and LineWrapper against one whole-paragraph layout. The wrapper
 * test also counts how much text each layout window shapes, which bounds the work done on long
 * paragraphs. initTestCase and cleanup hold the global appearance at light, so no data row
 * inherits another row's colours.
 */
#include "testsupport.h"
#include "views/shared/linewrapper.h"
#include "views/shared/plaintext.h"
#include "views/shared/textblock.h"
#include "views/shared/theme.h"

#include <QImage>
#include <QPainter>
#include <QStandardPaths>
#include <QTest>
#include <QTextLayout>
#include <set>

// How a text block cuts a long text at a number of lines, and that the lines
// it keeps laid out follow every change after a paint.
class TestTextBlock : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void cleanup();
    void maximumLinesCutsWithAnEllipsis_data();
    void maximumLinesCutsWithAnEllipsis();
    void keptLinesFollowChangesAfterAPaint_data();
    void keptLinesFollowChangesAfterAPaint();
    void lineCountIsTheWrappedLines_data();
    void lineCountIsTheWrappedLines();
    void paintsEachLineAsItsOwnText_data();
    void paintsEachLineAsItsOwnText();
    void wrapsAsOneLayoutAndShapesTheTextAboutOnce_data();
    void wrapsAsOneLayoutAndShapesTheTextAboutOnce();
    void asksForNoMoreWidthThanAWindowHas_data();
    void asksForNoMoreWidthThanAWindowHas();
};

namespace {

// Two paragraphs split by a newline. Both blocks in keptLinesFollowChangesAfterAPaint start from
// this same text, so any difference between them comes from the order of painting and changing.
const QString longText()
{
    return QStringLiteral("Neutral grounds, a few layers and two colours that lift them, worn through the "
                          "week.\nA second paragraph.");
}

// The block is resized before rendering because its lines are laid out for the widget's width.
// Passing only QWidget::DrawChildren leaves out the window background, so on the transparent fill
// every pixel with non-zero alpha is ink from the block.
QImage painted(TextBlock &block, const QSize &size)
{
    block.resize(size);
    QImage image(size, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    block.render(&image, QPoint(), QRegion(), QWidget::DrawChildren);
    return image;
}

// Returns at the first pixel with any alpha. This depends on painted() starting from a fully
// transparent image, so a block that drew nothing gives false.
bool hasInk(const QImage &image)
{
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            if (qAlpha(image.pixel(x, y)) != 0)
                return true;
        }
    }
    return false;
}

} // namespace

// Test mode points QStandardPaths at test locations. The light appearance fixes the colours that
// painted images are compared in.
void TestTextBlock::initTestCase()
{
    QStandardPaths::setTestModeEnabled(true);
    Theme::setAppearance(AppAppearance::Light);
}

// The "dark" row of keptLinesFollowChangesAfterAPaint switches the global appearance. Resetting it
// after every row keeps later rows on light colours.
void TestTextBlock::cleanup()
{
    Theme::setAppearance(AppAppearance::Light);
}

void TestTextBlock::maximumLinesCutsWithAnEllipsis_data()
{
    // limit goes to setMaximumLines. shown is the expected line count, where -1 means as many as
    // the unlimited wrap. ellipsis says whether the last line ends in U+2026. A limit of 0 behaves
    // as no limit, and 40 is above the natural count, so neither row cuts anything.
    QTest::addColumn<int>("limit");
    QTest::addColumn<int>("shown");
    QTest::addColumn<bool>("ellipsis");
    // The text wraps to more than three lines at the width used.
    QTest::newRow("no limit") << 0 << -1 << false;
    QTest::newRow("one") << 1 << 1 << true;
    QTest::newRow("two") << 2 << 2 << true;
    QTest::newRow("more than it needs") << 40 << -1 << false;
}

// The natural count is taken first and must be above three, so limits of one and two are real
// cuts. Each cut must still fit the width, and the height must not cover lines that were cut.
void TestTextBlock::maximumLinesCutsWithAnEllipsis()
{
    QFETCH(int, limit);
    QFETCH(int, shown);
    QFETCH(bool, ellipsis);
    const QString text = QStringLiteral("Couldn't reach your local model \u2014 no server is running at that "
                                        "address, and the reason goes on for a good while after that.");
    TextBlock block(text, Theme::font(13.5), Theme::text());
    const int width = 160;
    // This is measured before setMaximumLines, so it is the unlimited wrap at 160 pixels.
    const qsizetype natural = block.lines(width).size();
    QVERIFY(natural > 3);
    block.setMaximumLines(limit);
    const QStringList lines = block.lines(width);
    // For the "one" row the block must give exactly 1 line. For "no limit" and "more than it
    // needs" it must give the natural count.
    QCOMPARE(lines.size(), shown < 0 ? natural : shown);
    QCOMPARE(lines.last().endsWith(QStringLiteral("\u2026")), ellipsis);
    // The ellipsis is part of the last line's text, so the shortened line plus U+2026 must still
    // fit within 160 pixels.
    QVERIFY(QFontMetricsF(block.font()).horizontalAdvance(lines.last()) <= width);
    const qreal lineHeight = QFontMetricsF(block.font()).height();
    // For example, two shown lines at a line height h allow at most ceil(2h) pixels: the block
    // must not reserve room for the lines it cut.
    QVERIFY(block.heightForWidth(width) <= qCeil(lines.size() * lineHeight));
}

// Three texts crossed with limits 0, 1, 2 and 40, plus an empty text at limit 2, for 13 rows.
void TestTextBlock::lineCountIsTheWrappedLines_data()
{
    // Sizing counts the lines that painting then cuts and draws.
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("maximumLines");
    const QString words =
        QStringLiteral("Denim and slate sit close on the wheel; the cream tee keeps the pair "
                       "from reading heavy. ")
            .repeated(4);
    // 3000 characters with no break opportunity, so every line has to be split inside the word.
    const QString noSpaces(3000, u'w');
    for (const int limit : {0, 1, 2, 40}) {
        QTest::addRow("words, %d", limit) << words << limit;
        QTest::addRow("no spaces, %d", limit) << noSpaces << limit;
        QTest::addRow("one short line, %d", limit) << QStringLiteral("Blues") << limit;
    }
    QTest::newRow("empty") << QString() << 2;
}

// From 1 pixel, narrower than any glyph, up to 780 pixels, the count must equal the number of
// lines wrappedLines gives for the same text, font, width and limit.
void TestTextBlock::lineCountIsTheWrappedLines()
{
    QFETCH(QString, text);
    QFETCH(int, maximumLines);
    const QFont font = Theme::font(13.5);
    for (const qreal width : {1.0, 90.0, 240.0, 780.0})
        QCOMPARE(wrappedLineCount(text, font, width, maximumLines),
                 wrappedLines(text, font, width, maximumLines).size());
}

void TestTextBlock::keptLinesFollowChangesAfterAPaint_data()
{
    // Each value names one branch of apply in the test below.
    QTest::addColumn<QString>("change");
    QTest::newRow("new text") << "text";
    QTest::newRow("narrower") << "width";
    QTest::newRow("larger font") << "font";
    QTest::newRow("at most one line") << "lines";
    QTest::newRow("single line") << "single";
    QTest::newRow("narrower text width") << "text width";
    QTest::newRow("dark appearance") << "dark";
    QTest::newRow("centred") << "centre";
    QTest::newRow("on the right") << "right";
}

void TestTextBlock::keptLinesFollowChangesAfterAPaint()
{
    // A block painted once (its lines laid out and kept), then changed, paints
    // and measures as a block made with the change from the start.
    QFETCH(QString, change);
    // Only the "width" row paints at the narrow size; every other row paints at the same wide size
    // it was first painted at.
    const QSize wide(320, 200);
    const QSize narrow(150, 200);
    const QString otherText = QStringLiteral("Short");
    const QFont bigger = Theme::font(20);
    // Applies the single change a row names. "dark" changes the global appearance rather than the
    // block, so it reaches both blocks; cleanup restores light afterwards.
    const auto apply = [&](TextBlock &block) {
        if (change == QLatin1String("text"))
            block.setText(otherText);
        else if (change == QLatin1String("font"))
            block.setFont(bigger);
        else if (change == QLatin1String("lines"))
            block.setMaximumLines(1);
        else if (change == QLatin1String("single"))
            block.setSingleLine(true);
        else if (change == QLatin1String("text width"))
            block.setMaximumTextWidth(120);
        else if (change == QLatin1String("dark"))
            Theme::setAppearance(AppAppearance::Dark);
        else if (change == QLatin1String("centre"))
            block.setAlignment(Qt::AlignHCenter);
        else if (change == QLatin1String("right"))
            block.setAlignment(Qt::AlignRight);
    };
    const QSize size = change == QLatin1String("width") ? narrow : wide;

    // This block is painted once at the wide size before the change, so it already holds a
    // laid-out state when apply runs.
    TextBlock kept(longText(), Theme::font(13.5), Theme::text());
    const QImage before = painted(kept, wide);
    QVERIFY(hasInk(before));
    const QStringList linesBefore = kept.lines(wide.width());
    const int heightBefore = kept.heightForWidth(wide.width());
    apply(kept);
    const QImage after = painted(kept, size);

    // The reference block gets the change before it is ever painted, so it has no earlier layout
    // to carry over.
    TextBlock fresh(longText(), Theme::font(13.5), Theme::text());
    apply(fresh);
    // The images must match pixel for pixel, not just look alike.
    QCOMPARE(after, painted(fresh, size));
    QCOMPARE(kept.lines(size.width()), fresh.lines(size.width()));
    QCOMPARE(kept.heightForWidth(size.width()), fresh.heightForWidth(size.width()));
    // The change shows: the kept block did not paint what it had laid out.
    QVERIFY(after != before);
    // Colour and alignment paint the same lines.
    const bool sameLines = change == QLatin1String("dark") || change == QLatin1String("centre") ||
                           change == QLatin1String("right");
    // Colour and alignment rows may keep the same lines and height. Every other change must alter
    // at least one of them, or the check above could not tell a stale layout from a fresh one.
    if (!sameLines)
        QVERIFY(kept.lines(size.width()) != linesBefore || kept.heightForWidth(size.width()) != heightBefore);
}

void TestTextBlock::paintsEachLineAsItsOwnText_data()
{
    // However a line is drawn, it shows as its own text drawn on its own at
    // its place: no word moved, lost or shown twice.
    QTest::addColumn<QString>("text");
    // Alignment is stored as an int because the data column holds a plain value that is cast back
    // to Qt::Alignment in the test.
    QTest::addColumn<QFont>("font");
    QTest::addColumn<int>("alignment");
    const QFont plain = Theme::font(13.5);
    QFont spaced = Theme::font(22);
    // Negative absolute spacing pulls the glyphs together. The reference measures and draws with
    // the same font, so block and reference have to apply the spacing the same way.
    spaced.setLetterSpacing(QFont::AbsoluteSpacing, -0.4);
    QFont underlined = plain;
    underlined.setUnderline(true);
    const QString words = QStringLiteral("Denim and slate sit close on the wheel; the cream tee keeps the "
                                         "pair from reading heavy.");
    QTest::newRow("words") << words << plain << int(Qt::AlignLeft);
    QTest::newRow("no spaces") << QString(400, u'w') << plain << int(Qt::AlignLeft);
    QTest::newRow("letter spacing") << words << spaced << int(Qt::AlignLeft);
    // Four leading spaces check that block and reference agree on where a first line that starts
    // with whitespace begins.
    QTest::newRow("spaces first") << QStringLiteral("    ") + words << plain << int(Qt::AlignLeft);
    QTest::newRow("paragraphs") << words + QStringLiteral("\n\n  ") + words << plain << int(Qt::AlignLeft);
    // Mixed right-to-left and left-to-right runs, repeated so they wrap across several lines.
    QTest::newRow("right to left") << QStringLiteral("שלום עולם "
                                                     "and some words after it, ")
                                          .repeated(3)
                                   << plain << int(Qt::AlignLeft);
    QTest::newRow("right to left first, then lines without")
        << QStringLiteral("שלום ") + words + QStringLiteral(" 12, 34.5% - 2024 (7) ") + words << plain
        << int(Qt::AlignLeft);
    QTest::newRow("scripts and emoji")
        << QStringLiteral("Linen — “quoted” 😀 漢字 naïve café ").repeated(4) << plain << int(Qt::AlignLeft);
    QTest::newRow("another font's glyph after a line")
        << QStringLiteral(
               "Your model server shows its address when it starts, usually http://\u2060localhost "
               "and a port number.")
        << plain << int(Qt::AlignLeft);
    QTest::newRow("underlined") << words << underlined << int(Qt::AlignLeft);
    QTest::newRow("centred") << words << plain << int(Qt::AlignHCenter);
    QTest::newRow("on the right") << words << plain << int(Qt::AlignRight);
}

// The reference draws each string from lines() on its own with drawStaticText, at an x set by the
// alignment and at y = i * (font height + spacing). The painted block must match this image
// exactly.
void TestTextBlock::paintsEachLineAsItsOwnText()
{
    QFETCH(QString, text);
    QFETCH(QFont, font);
    QFETCH(int, alignment);
    const QSize size(230, 420);
    const qreal spacing = 4;
    TextBlock block(text, font, Theme::text());
    block.setExtraLineSpacing(spacing);
    block.setAlignment(Qt::Alignment(alignment));
    const QImage shown = painted(block, size);

    const QStringList lines = block.lines(size.width());
    // More than one line is needed so that the spacing and the placement of each line are really
    // tested.
    QVERIFY(lines.size() > 1);
    QImage expected(size, QImage::Format_ARGB32_Premultiplied);
    expected.fill(Qt::transparent);
    QPainter p(&expected);
    // The pixel comparison only passes if the block draws with the same hints, font and pen as
    // this reference.
    p.setRenderHint(QPainter::TextAntialiasing);
    p.setFont(font);
    p.setPen(Theme::text().color());
    const QFontMetricsF metrics(font);
    for (qsizetype i = 0; i < lines.size(); ++i) {
        const qreal advance = metrics.horizontalAdvance(lines.at(i));
        const qreal x = alignment == Qt::AlignHCenter ? (size.width() - advance) / 2
                        : alignment == Qt::AlignRight ? size.width() - advance
                                                      : 0;
        // With a font height of 17 and spacing 4, the third line (i = 2) is drawn at y 42.
        p.drawStaticText(QPointF(x, i * (metrics.height() + spacing)), preparedPlainText(lines.at(i), font));
    }
    p.end();
    QCOMPARE(shown, expected);
}

void TestTextBlock::wrapsAsOneLayoutAndShapesTheTextAboutOnce_data()
{
    QTest::addColumn<QString>("text");
    // Two of the four pieces lie outside the Basic Multilingual Plane and take two UTF-16 units
    // each. The loop stops at the first length of 3000 or more, so it can end at 3001.
    const QString pieces[] = {QStringLiteral("\U0001F457"), QStringLiteral("\u8863"),
                              QStringLiteral("\U0001F9E3"), QStringLiteral("\u670D")};
    QString wide;
    for (int i = 0; wide.size() < 3000; ++i)
        wide += pieces[i % std::size(pieces)];
    QTest::newRow("emoji and CJK") << wide;
    QTest::newRow("words") << QStringLiteral(
                                  "Denim and slate sit close on the wheel; the cream tee keeps the pair "
                                  "from reading heavy. ")
                                  .repeated(30);
}

void TestTextBlock::wrapsAsOneLayoutAndShapesTheTextAboutOnce()
{
    // The wrapper lays a paragraph out a window at a time, and lays out again
    // the line each window's end cut: its lines are those of one layout of
    // the whole paragraph, and the windows it shapes add up to little more
    // than the paragraph (a window of two or three lines shapes it nearly
    // twice over).
    QFETCH(QString, text);
    const QFont font = Theme::font(13.5);
    for (const qreal width : {240.0, 638.0}) {
        // The reference is one QTextLayout over the whole text, with every line set to the same
        // width and the same wrap mode.
        QTextLayout whole(text, font);
        QTextOption option;
        option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
        whole.setTextOption(option);
        QStringList expected;
        whole.beginLayout();
        for (QTextLine line = whole.createLine(); line.isValid(); line = whole.createLine()) {
            line.setLineWidth(width);
            // Lines are trimmed because the wrapper's lines are compared without the spaces a
            // break leaves at their ends.
            expected << text.mid(line.textStart(), line.textLength()).trimmed();
        }
        whole.endLayout();

        QStringList lines;
        // Each window kept, so that none is freed and another made at its address.
        std::set<std::shared_ptr<const QTextLayout>> windows;
        // Counts the UTF-16 units of each distinct window's text, which is the text that window
        // had to shape.
        qsizetype shaped = 0;
        LineWrapper wrapper(text, font, width);
        while (!wrapper.atEnd()) {
            lines << wrapper.next();
            const LineWrapper::LaidOut laidOut = wrapper.lastLaidOut();
            // insert().second is true only the first time a window is seen, so a layout reused
            // across several next() calls is counted once. Calls that report no layout add
            // nothing.
            if (laidOut.layout && windows.insert(laidOut.layout).second)
                shaped += laidOut.layout->text().size();
        }
        QCOMPARE(lines, expected);
        // For example, a 3000-unit paragraph must shape fewer than 3900 units, while windows that
        // each covered only two or three lines would come close to 6000.
        QVERIFY2(shaped < text.size() * 1.3,
                 qPrintable(QStringLiteral("%1 of %2").arg(shaped).arg(text.size())));
    }
}

void TestTextBlock::asksForNoMoreWidthThanAWindowHas_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("maximumLines");
    // The phrase is repeated until the text reaches at least 30000 UTF-16 units; the CJK text
    // comes from testsupport.
    QString letters;
    while (letters.size() < 30000)
        letters += QStringLiteral("organic cotton and recycled polyester blend ");
    const QString cjk = testsupport::cjkText(30000);
    for (int lines : {0, 2}) {
        QTest::addRow("30,000 letters, %d lines", lines) << letters << lines;
        QTest::addRow("30,000 CJK, %d lines", lines) << cjk << lines;
    }
}

// However long the text, the size hint must be wider than zero and at most 1024 pixels wide, and
// its height must equal heightForWidth at that width.
void TestTextBlock::asksForNoMoreWidthThanAWindowHas()
{
    // A layout lays the block's lines out at the width the block asks for,
    // and a long text's width on one line was asked for whole (thousands of
    // points): every glyph of lines no window shows was shaped.
    QFETCH(QString, text);
    QFETCH(int, maximumLines);
    const QFont font = Theme::font(Theme::Text::body);
    TextBlock block(text, font, Theme::text());
    block.setMaximumLines(maximumLines);
    const QSize hint = block.sizeHint();
    QVERIFY2(hint.width() > 0 && hint.width() <= 1024, qPrintable(QString::number(hint.width())));
    QCOMPARE(hint.height(), block.heightForWidth(hint.width()));
    // A short text still asks for its width on one line.
    block.setText(text.left(12));
    // For the first 12 characters, the hint is the rounded-up advance that lineAdvance reports for
    // them, which is their natural one-line width.
    QCOMPARE(block.sizeHint().width(), qCeil(lineAdvance(text.left(12), font, 1024)));
}

QTEST_MAIN(TestTextBlock)
#include "tst_textblock.moc"
