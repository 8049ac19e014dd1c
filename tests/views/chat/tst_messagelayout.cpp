/*
 * Tests MessageLayout, the message text's layout used apart from any widget, through a Qt Test
 * class whose `_data` functions feed rows to the test functions of the same name. Each test builds
 * a fresh layout with make, which sets the theme font and the wrap mode before the text. Every
 * geometric query takes the column width as its first argument, so one layout is asked about a
 * single width throughout a test. The on-demand rows use text longer than onDemandLength, so their
 * paragraphs are wrapped only as the positions and points asked about reach them.
 */
#include "views/chat/messagelayout.h"
#include "views/shared/theme.h"

#include <QFontMetricsF>
#include <QTest>

// The message text's layout without its widget: steps through the text,
// the word under a point, and which position lies where on the wrapped lines.
class TestMessageLayout : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void stepsByCharacterAndWord_data();
    void stepsByCharacterAndWord();
    void wordAtAPosition_data();
    void wordAtAPosition();
    void eachPositionIsFoundWhereItsCaretStands_data();
    void eachPositionIsFoundWhereItsCaretStands();
    void lineEndsLeaveTrailingSpacesOut_data();
    void lineEndsLeaveTrailingSpacesOut();
    void verticalMovesKeepTheColumn_data();
    void verticalMovesKeepTheColumn();

private:
    // Returns a layout the caller owns, with the font and the wrap mode set before the text.
    static std::unique_ptr<MessageLayout> make(const QString &text, bool onDemand = false);
};

namespace {

// Ends in a space, so repeated copies are joined by one space; rows trim it where the text must
// not end in one.
const QString sentence = QStringLiteral("The olive crewneck goes with cream linen and a charcoal coat. ");

} // namespace

std::unique_ptr<MessageLayout> TestMessageLayout::make(const QString &text, bool onDemand)
{
    auto layout = std::make_unique<MessageLayout>();
    // Every test measures with this one font, so the row widths and the QFontMetricsF advances
    // taken from layout->font() agree.
    layout->setFont(Theme::font(14.5, QFont::Normal, Theme::Design::Rounded));
    layout->setWrapsOnDemand(onDemand);
    layout->setText(text);
    return layout;
}

void TestMessageLayout::stepsByCharacterAndWord_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("from");
    QTest::addColumn<bool>("word");
    QTest::addColumn<int>("next");
    QTest::addColumn<int>("previous");

    const QString words = QStringLiteral("Cream linen, wool");
    // In "Cream linen, wool" position 2 lies between 'r' and 'e', so a character step goes to 3
    // forward and to 1 back.
    QTest::newRow("a character") << words << 2 << false << 3 << 1;
    // A word step forward lands on the next word's start: from 2 it goes past the space to 6, the
    // 'l' of "linen"; back it goes to 0.
    QTest::newRow("a word on from inside one") << words << 2 << true << 6 << 0;
    // From 7, inside "linen", a word step skips ", " and lands on 13, the start of "wool"; back,
    // it goes to "linen" at 6.
    QTest::newRow("a word past punctuation") << words << 7 << true << 13 << 6;
    // With no word after "wool", a step forward stops at the text's end, 17.
    QTest::newRow("the last word ends the paragraph") << words << 13 << true << 17 << 6;
    QTest::newRow("the start and the end hold") << words << 0 << true << 6 << 0;
    QTest::newRow("at the end") << words << 17 << false << 17 << 16;
    // The newline sits at 4, so a character step moves from 4 to 5 and back to 3.
    QTest::newRow("a line break is a step of its own")
        << QStringLiteral("wool\ncoat") << 4 << false << 5 << 3;
    // From 1, a word step forward stops at 4, just before the break, rather than going on to 5.
    QTest::newRow("a word move stops at the line break")
        << QStringLiteral("wool\ncoat") << 1 << true << 4 << 0;
    QTest::newRow("back over a line break") << QStringLiteral("wool\ncoat") << 5 << true << 9 << 4;
    // The emoji takes two UTF-16 units, at 1 and 2, so one character step from 1 ends at 3.
    QTest::newRow("a surrogate pair is one character")
        << QStringLiteral("a\U0001F9E3b") << 1 << false << 3 << 0;
    // The combining accent at 4 belongs to the 'e' at 3, so a step forward from 3 goes to 5.
    QTest::newRow("a letter with its accent") << QStringLiteral("cafe\u0301 noir") << 3 << false << 5 << 2;
}

void TestMessageLayout::stepsByCharacterAndWord()
{
    QFETCH(QString, text);
    QFETCH(int, from);
    QFETCH(bool, word);
    QFETCH(int, next);
    QFETCH(int, previous);
    const auto layout = make(text);
    QCOMPARE(layout->nextPosition(from, word), next);
    QCOMPARE(layout->previousPosition(from, word), previous);
}

void TestMessageLayout::wordAtAPosition_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("at");
    QTest::addColumn<QString>("word");

    const QString words = QStringLiteral("Cream linen trousers");
    QTest::newRow("inside a word") << words << 8 << QStringLiteral("linen");
    QTest::newRow("at a word's start") << words << 6 << QStringLiteral("linen");
    // Position 11 lies just after "linen" and before the space; the word before it is the one
    // chosen.
    QTest::newRow("at a word's end, the word before") << words << 11 << QStringLiteral("linen");
    QTest::newRow("the first word") << words << 0 << QStringLiteral("Cream");
    QTest::newRow("the text's end") << words << 20 << QStringLiteral("trousers");
    QTest::newRow("in a later paragraph")
        << QStringLiteral("Cream\nlinen trousers") << 8 << QStringLiteral("linen");
}

void TestMessageLayout::wordAtAPosition()
{
    QFETCH(QString, text);
    QFETCH(int, at);
    QFETCH(QString, word);
    const auto layout = make(text);
    // The pair is a start and an end offset, turned back into text with mid to compare.
    const auto [start, end] = layout->wordAt(at);
    QCOMPARE(text.mid(start, end - start), word);
}

void TestMessageLayout::eachPositionIsFoundWhereItsCaretStands_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("width");
    QTest::addColumn<bool>("onDemand");

    QTest::newRow("wrapped lines") << sentence.repeated(3).trimmed() << 260 << false;
    QTest::newRow("paragraphs and a blank line")
        << sentence.trimmed() + QStringLiteral("\n\n") + sentence.trimmed() << 300 << false;
    // The URL part has no break opportunity and is wider than 200 px, so it has to be broken
    // inside.
    QTest::newRow("a word wider than the column")
        << QStringLiteral("See https://example.com/") + QStringLiteral("a").repeated(80) +
               QStringLiteral(" there")
        << 200 << false;
    QTest::newRow("right to left") << QStringLiteral("סוודר זית עם מכנסי פשתן בצבע שמנת ומעיל פחם לערב קריר")
                                   << 180 << false;
    QTest::newRow("text without spaces")
        << QStringLiteral("橄榄绿圆领毛衣和奶油色亚麻裤子很相配").repeated(3) << 200 << false;
    // Paragraphs not wrapped yet are wrapped when a position or a point reaches them.
    QTest::newRow("wrapped on demand")
        << (QStringLiteral("WMWMW ").repeated(30).trimmed() + QStringLiteral("\n")).repeated(50) +
               QStringLiteral("Linen.")
        << 300 << true;
}

void TestMessageLayout::eachPositionIsFoundWhereItsCaretStands()
{
    QFETCH(QString, text);
    QFETCH(int, width);
    QFETCH(bool, onDemand);
    const auto layout = make(text, onDemand);
    // Keeps the on-demand row long enough for paragraphs to be wrapped only as they are reached.
    if (onDemand)
        QVERIFY(text.size() > MessageLayout::onDemandLength);

    // From the end back, so paragraphs below are wrapped before those above.
    for (int pos = int(text.size()); pos >= 0; --pos) {
        // A position inside a wrapped line's trailing spaces has no place of its own.
        if (pos > layout->lineEnd(width, pos))
            continue;
        const QRect caret = layout->caretRect(width, pos);
        // The caret's top, rounded down to a multiple of lineHeight, must equal lineTop; with a
        // line height of 20, a top of 43 gives 40.
        QCOMPARE(caret.top() - caret.top() % layout->lineHeight(), layout->lineTop(width, pos));
        QVERIFY2(caret.left() >= 0 && caret.left() < width, qPrintable(QString::number(caret.left())));
        // A point at the caret's left edge, halfway down its height, must map back to the same
        // position.
        QCOMPARE(layout->positionAt(width, QPoint(caret.left(), caret.center().y())), pos);
    }
    // Above the text is its first line, below it its end.
    QCOMPARE(layout->positionAt(width, QPoint(layout->caretRect(width, 0).left(), -20)), 0);
    // A point below the layout's height maps to the text's end.
    QCOMPARE(layout->positionAt(width, QPoint(5, layout->height(width) + 1)), int(text.size()));
}

void TestMessageLayout::lineEndsLeaveTrailingSpacesOut_data()
{
    QTest::addColumn<int>("line");
    QTest::addColumn<bool>("lastOfParagraph");

    QTest::newRow("the first line") << 0 << false;
    QTest::newRow("a middle line") << 1 << false;
    QTest::newRow("the paragraph's last line") << 2 << true;
}

void TestMessageLayout::lineEndsLeaveTrailingSpacesOut()
{
    QFETCH(int, line);
    QFETCH(bool, lastOfParagraph);
    // Three lines of a paragraph with runs of spaces where lines break, then another paragraph.
    const QString first = QStringLiteral("Linen     and    wool   ").repeated(3);
    const QString text = first + QStringLiteral("\nCoat.");
    const auto layout = make(text);
    const QFontMetricsF metrics(layout->font());
    // Each repeat of "Linen     and    wool   " is 24 characters and just fits without its three
    // trailing spaces. The first paragraph is therefore 3 lines of 72 characters, and "Coat."
    // makes a fourth.
    const int width = qCeil(metrics.horizontalAdvance(QStringLiteral("Linen     and    wool"))) + 2;
    QCOMPARE(layout->lineCount(width), 4);

    // Line lengths from lineText include their hanging spaces, so summing them gives the line's
    // first position.
    int start = 0;
    for (int i = 0; i < line; ++i)
        start += int(layout->lineText(width, i).size());
    const QString shown = layout->lineText(width, line);
    QVERIFY(shown.endsWith(QLatin1Char(' ')));
    // Anywhere on the line, Home and End take the caret to the same two places.
    for (int pos = start; pos < start + int(shown.size()); pos += 4) {
        // On the first two lines lineEnd stops before the hanging spaces, at start plus the
        // trimmed length; on the third it is 72, where the newline stands.
        QCOMPARE(layout->lineStart(width, pos), start);
        // The last line of a paragraph ends at its line break, spaces and all.
        QCOMPARE(layout->lineEnd(width, pos),
                 lastOfParagraph ? int(first.size()) : start + int(shown.trimmed().size()));
    }
}

void TestMessageLayout::verticalMovesKeepTheColumn_data()
{
    QTest::addColumn<bool>("onDemand");
    QTest::newRow("wrapped whole") << false;
    QTest::newRow("wrapped on demand") << true;
}

void TestMessageLayout::verticalMovesKeepTheColumn()
{
    QFETCH(bool, onDemand);
    // Of wide letters, 239 characters long, so each paragraph takes several lines at 300 px.
    const QString paragraph = QStringLiteral("WMWMW ").repeated(40).trimmed();
    const QString text = (paragraph + QStringLiteral("\n")).repeated(40) + QStringLiteral("Linen.");
    const auto layout = make(text, onDemand);
    constexpr int width = 300;
    const int line = layout->lineHeight();
    // The size includes 40 paragraphs of 240 characters, each counting its newline, then "Linen.".
    const int size = int(text.size());

    // Up from the short last line: the last line of the paragraph above, at the same x.
    const int up = layout->verticalMove(width, size - 3, -1);
    QCOMPARE(layout->lineTop(width, up), layout->lineTop(width, size) - line);
    // The column is kept to within one 'W' advance, the widest step a caret can be off.
    QVERIFY(qAbs(layout->caretRect(width, up).x() - layout->caretRect(width, size - 3).x()) <=
            QFontMetricsF(layout->font()).horizontalAdvance(QLatin1Char('W')));
    // Down a line inside a paragraph, and back up again.
    const int inside = int(paragraph.size() + 1) * 20 + 7;
    const int down = layout->verticalMove(width, inside, 1);
    QCOMPARE(layout->lineTop(width, down), layout->lineTop(width, inside) + line);
    // Going back up returns exactly to the starting position, so the column survives the round
    // trip.
    QCOMPARE(layout->verticalMove(width, down, -1), inside);
    // Past the first line is the start, past the last the end.
    QCOMPARE(layout->verticalMove(width, 3, -1), 0);
    QCOMPARE(layout->verticalMove(width, size - 3, 1), size);
}

QTEST_MAIN(TestMessageLayout)
#include "tst_messagelayout.moc"
