/*
 * Data-driven tests for strict UTF-8 decoding, trimming a cut-off UTF-8 tail, grapheme-aware
 * counting and clipping, currency text and blank trimming. Each _data slot builds rows that the
 * matching slot fetches and feeds to one function, comparing against the expected value. Lengths
 * in the clipping rows count UTF-16 code units, including the one-unit ellipsis, while cuts may
 * fall only between whole characters: emoji with modifiers, letters with combining accents, CRLF
 * and runs of flag letters stay together.
 */
#include "base/currencytext.h"
#include "base/textcount.h"
#include "base/trimming.h"
#include "base/utf8.h"

#include <QTest>

// Lets std::optional<QString> be a test column; an empty optional is the expected result for bytes
// that must be refused.
Q_DECLARE_METATYPE(std::optional<QString>)

// Strict UTF-8 reading, mending a cut-off tail, and counting characters.
class TestTextUtils : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void strictDecoding_data();
    void strictDecoding();
    void incompleteTailIsDropped_data();
    void incompleteTailIsDropped();
    void charactersAreGraphemes();
    void clippingCutsWholeCharacters_data();
    void clippingCutsWholeCharacters();
    void middleClippingKeepsWholeCharacters_data();
    void middleClippingKeepsWholeCharacters();
    void moneyReadsRightInEveryLocale_data();
    void moneyReadsRightInEveryLocale();
    void trimmingKeepsLineBreaks_data();
    void trimmingKeepsLineBreaks();
};

void TestTextUtils::strictDecoding_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<std::optional<QString>>("text");
    QTest::newRow("ascii") << QByteArray("plain") << std::optional<QString>("plain");
    // Empty input is a success with an empty string, not a refusal.
    QTest::newRow("empty") << QByteArray() << std::optional<QString>(QString());
    QTest::newRow("two to four bytes") << QByteArray("\xc3\xa9\xe2\x82\xac\xf0\x9f\x91\x97")
                                       << std::optional<QString>(QStringLiteral("é€\U0001F457"));
    QTest::newRow("overlong") << QByteArray("\xc0\xaf") << std::optional<QString>();
    QTest::newRow("overlong three bytes") << QByteArray("\xe0\x80\xaf") << std::optional<QString>();
    QTest::newRow("surrogate") << QByteArray("\xed\xa0\x80") << std::optional<QString>();
    QTest::newRow("past U+10FFFF") << QByteArray("\xf4\x90\x80\x80") << std::optional<QString>();
    QTest::newRow("stray continuation") << QByteArray("a\x80") << std::optional<QString>();
    // Strict decoding refuses a cut tail; dropIncompleteUtf8Tail below is the step that trims it
    // first.
    QTest::newRow("cut at the end") << QByteArray("a\xe2\x82") << std::optional<QString>();
    QTest::newRow("latin-1") << QByteArray("caf\xe9") << std::optional<QString>();
}

void TestTextUtils::strictDecoding()
{
    QFETCH(QByteArray, bytes);
    QFETCH(std::optional<QString>, text);
    QCOMPARE(decodeUtf8Strict(bytes), text);
}

void TestTextUtils::incompleteTailIsDropped_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QByteArray>("kept");
    QTest::newRow("complete") << QByteArray("ab\xc3\xa9") << QByteArray("ab\xc3\xa9");
    QTest::newRow("two-byte lead alone") << QByteArray("ab\xc3") << QByteArray("ab");
    QTest::newRow("three-byte cut after one") << QByteArray("ab\xe2") << QByteArray("ab");
    QTest::newRow("three-byte cut after two") << QByteArray("ab\xe2\x82") << QByteArray("ab");
    QTest::newRow("four-byte cut after three") << QByteArray("ab\xf0\x9f\x91") << QByteArray("ab");
    QTest::newRow("four-byte complete")
        << QByteArray("ab\xf0\x9f\x91\x97") << QByteArray("ab\xf0\x9f\x91\x97");
    // Not a cut: left alone, and strict decoding still refuses it.
    QTest::newRow("stray continuation") << QByteArray("ab\x82") << QByteArray("ab\x82");
    // With no lead byte, nothing counts as a cut sequence, so all four bytes stay.
    QTest::newRow("only continuations") << QByteArray("\x82\x82\x82\x82") << QByteArray("\x82\x82\x82\x82");
    QTest::newRow("empty") << QByteArray() << QByteArray();
}

void TestTextUtils::incompleteTailIsDropped()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QByteArray, kept);
    QCOMPARE(dropIncompleteUtf8Tail(bytes).toByteArray(), kept);
}

void TestTextUtils::charactersAreGraphemes()
{
    // Two code points and four UTF-16 units, yet one character.
    const QString thumb = QStringLiteral("\U0001F44D\U0001F3FD"); // with a skin tone
    const QString accented = QStringLiteral("e\u0301");           // e and a combining accent
    QCOMPARE(characterCount(QString()), 0);
    QCOMPARE(characterCount(thumb), 1);
    // Three code points, two characters: the accent joins its e.
    QCOMPARE(characterCount(accented + QStringLiteral("x")), 2);
    // Three characters here take a, b and the whole four-unit thumb.
    QCOMPARE(leadingCharacters(QStringLiteral("ab") + thumb + QStringLiteral("c"), 3),
             QStringLiteral("ab") + thumb);
    QCOMPARE(leadingCharacters(accented + accented, 1), accented);
    // A count past the end gives the whole text; zero gives an empty string.
    QCOMPARE(leadingCharacters(QStringLiteral("abc"), 10), QStringLiteral("abc"));
    QCOMPARE(leadingCharacters(QStringLiteral("abc"), 0), QString());
}

void TestTextUtils::clippingCutsWholeCharacters_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("maxLength");
    QTest::addColumn<QString>("clipped");
    const QString thumb = QStringLiteral("\U0001F44D\U0001F3FD"); // four code units, one character
    const QString accented = QStringLiteral("e\u0301");
    QTest::newRow("shorter") << QStringLiteral("Warm") << 10 << QStringLiteral("Warm");
    QTest::newRow("exactly the length")
        << QStringLiteral("Warm layers") << 11 << QStringLiteral("Warm layers");
    // Twelve units over a limit of 11: ten units plus the ellipsis.
    QTest::newRow("one over") << QStringLiteral("Warm layers!") << 11 << QStringLiteral("Warm layer…");
    // With no spaces the cut is not pulled back to a word: 299 units plus the ellipsis make 300.
    QTest::newRow("no spaces") << QString(5000, QLatin1Char('w')) << 300
                               << QString(299, QLatin1Char('w')) + "…";
    // Six units of room would keep "Warm  "; the expected "Warm…" shows blanks before the cut are
    // dropped.
    QTest::newRow("space before the cut") << QStringLiteral("Warm  layers") << 7 << QStringLiteral("Warm…");
    // Four units of room: "ab" plus the thumb needs six, so the thumb goes whole.
    QTest::newRow("emoji not split") << QStringLiteral("ab") + thumb + QStringLiteral("cd") << 5
                                     << QStringLiteral("ab…");
    QTest::newRow("emoji kept whole") << QStringLiteral("ab") + thumb + QStringLiteral("cd") << 7
                                      << QStringLiteral("ab") + thumb + QStringLiteral("…");
    // Three units of room would fit "abe", but the e cannot leave its accent behind, so both go.
    QTest::newRow("accent stays on its letter")
        << QStringLiteral("ab") + accented + QStringLiteral("cd") << 4 << QStringLiteral("ab…");
    // A character longer than the room is cut between code points.
    QTest::newRow("endless character") << QStringLiteral("e") + QString(100, QChar(0x301)) << 10
                                       << QStringLiteral("e") + QString(8, QChar(0x301)) + "…";
    // Four units of room: e plus one modifier is three, a second would be five, and a surrogate
    // pair is never split.
    QTest::newRow("endless character of surrogate pairs")
        << QStringLiteral("e") + QStringLiteral("\U0001F3FD").repeated(100) << 5
        << QStringLiteral("e\U0001F3FD…");
    // No room gives an empty string, with no ellipsis.
    QTest::newRow("nothing allowed") << QStringLiteral("abc") << 0 << QString();
    // Three units of room would end on "\r", but CRLF is one character.
    QTest::newRow("line break not split") << QStringLiteral("ab\r\ncd") << 4 << QStringLiteral("ab…");
    // Flag letters pair up from the start of their run, however long it is.
    const QString flagLetter = QStringLiteral("\U0001F1EB");
    // Each flag letter is two units; 401 units of room hold x and 200 letters, an even run of
    // whole pairs.
    QTest::newRow("after an even run of flag letters")
        << QStringLiteral("x") + flagLetter.repeated(300) << 402
        << QStringLiteral("x") + flagLetter.repeated(200) + "…";
    // 403 units would hold 201 letters, splitting the 101st pair, so the cut falls back to 200.
    QTest::newRow("inside a pair of flag letters") << QStringLiteral("x") + flagLetter.repeated(300) << 404
                                                   << QStringLiteral("x") + flagLetter.repeated(200) + "…";
    QTest::newRow("no latin letters")
        << QString(2000, QChar(0x4E2D)) << 1000 << QString(999, QChar(0x4E2D)) + "…";
    // 501 units of room would end on the e, but its accent would be cut off, so the e goes too.
    QTest::newRow("accent at the end of a long text")
        << QStringLiteral("a").repeated(500) + accented + QStringLiteral("b") << 502
        << QStringLiteral("a").repeated(500) + "…";
}

void TestTextUtils::clippingCutsWholeCharacters()
{
    QFETCH(QString, text);
    QFETCH(int, maxLength);
    QFETCH(QString, clipped);
    QCOMPARE(clippedText(text, maxLength), clipped);
    // Every result fits the limit, ellipsis included.
    QVERIFY(clippedText(text, maxLength).size() <= maxLength);
}

void TestTextUtils::middleClippingKeepsWholeCharacters_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("maxLength");
    QTest::addColumn<QString>("clipped");
    const QString thumb = QStringLiteral("\U0001F44D\U0001F3FD"); // four code units, one character
    const QString flagLetter = QStringLiteral("\U0001F1EB");
    QTest::newRow("shorter") << QStringLiteral("Warm") << 10 << QStringLiteral("Warm");
    QTest::newRow("exactly the length")
        << QStringLiteral("Warm layers") << 11 << QStringLiteral("Warm layers");
    // The ellipsis sits between a kept start and a kept end; here 4 + 1 + 5 units.
    QTest::newRow("one over") << QStringLiteral("Warm layers!") << 11 << QStringLiteral("Warm…yers!");
    QTest::newRow("emoji not split at the start")
        << QStringLiteral("ab") + thumb + QStringLiteral("cdefghij") << 9 << QStringLiteral("ab…ghij");
    // The end would begin inside the thumb, so only "ij" is kept after the ellipsis.
    QTest::newRow("emoji not split at the end")
        << QStringLiteral("abcdefgh") + thumb + QStringLiteral("ij") << 9 << QStringLiteral("abcd…ij");
    // With 13 units the thumb fits whole in the end: 6 + 1 + 4 + 2.
    QTest::newRow("emoji kept whole at the end")
        << QStringLiteral("abcdefgh") + thumb + QStringLiteral("ij") << 13
        << QStringLiteral("abcdef…") + thumb + QStringLiteral("ij");
    // The end cannot begin on the accent, so the e and its accent both go.
    QTest::newRow("accent stays on its letter at the end")
        << QStringLiteral("abcdefgh") + QStringLiteral("e\u0301") + QStringLiteral("ij") << 7
        << QStringLiteral("abc…ij");
    // Flag letters pair up from the start of their run: the end starts at
    // a pair's start, not at any letter.
    QTest::newRow("flag letters pair up at the end")
        << QStringLiteral("abcdefghijkl") + flagLetter.repeated(5) << 17
        << QStringLiteral("abcdefgh…") + flagLetter.repeated(3);
    // The endless character is split between code points at the end as well, keeping two whole
    // modifiers.
    QTest::newRow("endless character at the end")
        << QStringLiteral("abcdefe") + QStringLiteral("\U0001F3FD").repeated(100) << 9
        << QStringLiteral("abcd…\U0001F3FD\U0001F3FD");
    // 257 units split evenly: 128 on each side of the ellipsis.
    QTest::newRow("no latin letters") << QString(30000, QChar(0x4E2D)) << 257
                                      << QString(128, QChar(0x4E2D)) + "…" + QString(128, QChar(0x4E2D));
}

void TestTextUtils::middleClippingKeepsWholeCharacters()
{
    QFETCH(QString, text);
    QFETCH(int, maxLength);
    QFETCH(QString, clipped);
    // clippedMiddle writes through head the ellipsis position, or the kept start's length when
    // nothing was cut.
    qsizetype head = -1;
    QCOMPARE(clippedMiddle(text, maxLength, &head), clipped);
    QVERIFY(clipped.size() <= maxLength);
    // The start kept is the text's own start, up to the ellipsis.
    QCOMPARE(clipped.left(head), text.left(head));
    if (clipped != text)
        QCOMPARE(clipped.at(head), QChar(0x2026));
    // The ellipsis is skipped only when one was inserted; what follows must be the text's own end.
    QVERIFY(text.endsWith(clipped.mid(head + (clipped == text ? 0 : 1))));
}

void TestTextUtils::moneyReadsRightInEveryLocale_data()
{
    QTest::addColumn<QLocale>("locale");
    QTest::addColumn<double>("amount");
    QTest::addColumn<QString>("text");
    // The C locale still gives a dollar sign and no decimals for whole amounts.
    QTest::newRow("C, nothing") << QLocale::c() << 0.0 << QStringLiteral("$0");
    QTest::newRow("C, a price") << QLocale::c() << 120.0 << QStringLiteral("$120");
    // US English adds a thousands separator: 1299 becomes "$1,299".
    QTest::newRow("US English") << QLocale(QLocale::English, QLocale::UnitedStates) << 1299.0
                                << QStringLiteral("$1,299");
}

void TestTextUtils::moneyReadsRightInEveryLocale()
{
    QFETCH(QLocale, locale);
    QFETCH(double, amount);
    QFETCH(QString, text);
    QCOMPARE(currencyText(amount, QStringLiteral("USD"), locale), text);
}

void TestTextUtils::trimmingKeepsLineBreaks_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("spacesAndTabs");
    QTest::addColumn<QString>("lineBlanks");
    QTest::newRow("blanks around a word")
        << QStringLiteral(" \t navy \t ") << QStringLiteral("navy") << QStringLiteral("navy");
    QTest::newRow("blanks inside stay")
        << QStringLiteral("  wool\tcoat ") << QStringLiteral("wool\tcoat") << QStringLiteral("wool\tcoat");
    QTest::newRow("line breaks stay")
        << QStringLiteral("\n linen \n") << QStringLiteral("\n linen \n") << QStringLiteral("\n linen \n");
    // Only trimLineBlanks treats the return and the space before it as blanks.
    QTest::newRow("a CRLF line's return")
        << QStringLiteral("first step \r") << QStringLiteral("first step \r") << QStringLiteral("first step");
    // trimSpacesAndTabs strips around "\r" and keeps it; trimLineBlanks leaves nothing.
    QTest::newRow("only blanks") << QStringLiteral(" \t\r ") << QStringLiteral("\r") << QString();
    QTest::newRow("empty") << QString() << QString() << QString();
}

void TestTextUtils::trimmingKeepsLineBreaks()
{
    QFETCH(QString, text);
    QFETCH(QString, spacesAndTabs);
    QFETCH(QString, lineBlanks);
    QCOMPARE(trimSpacesAndTabs(text), spacesAndTabs);
    QCOMPARE(trimLineBlanks(text), lineBlanks);
}

QTEST_GUILESS_MAIN(TestTextUtils)
#include "tst_textutils.moc"
