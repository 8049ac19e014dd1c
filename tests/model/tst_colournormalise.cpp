/*
 * Tests how free colour text becomes a lower-case #rrggbb code: hex codes, swatch and family
 * names, and descriptive words and phrases. normaliseOne checks single texts, where an empty
 * expected text means no result. normaliseList checks that a list yields at most three readable
 * colours, each once in first-seen order, and that the fallback is returned untouched when none
 * can be read.
 */
#include "model/colournormalise.h"

#include <QTest>

class TestColourNormalise : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void normaliseOne_data();
    void normaliseOne();
    void normaliseList_data();
    void normaliseList();
};

void TestColourNormalise::normaliseOne_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("colour"); // empty: none

    // Hex codes.
    QTest::newRow("hex with spaces and upper case") << "  #6F8A4E \n"
                                                    << "#6f8a4e";
    QTest::newRow("hex without #") << "6F8A4E"
                                   << "#6f8a4e";
    QTest::newRow("five digits after #") << "#6f8a4"
                                         << "";
    QTest::newRow("0x prefix") << "0x6f8a"
                               << "";
    QTest::newRow("not hex digits") << "#zzzzzz"
                                    << "";
    QTest::newRow("full-width hex digits") << QStringLiteral("#\uff41\uff42\uff43\uff44\uff45\uff46") << "";
    // Swatches and families.
    QTest::newRow("swatch name, any case") << "Olive"
                                           << "#6f8a4e";
    QTest::newRow("two-word swatch name") << "tile sage"
                                          << "#aec088";
    QTest::newRow("swatch only, not a word") << "Slate"
                                             << "#33475c";
    QTest::newRow("swatch as last word") << "dark slate"
                                         << "#33475c";
    QTest::newRow("family sage") << "sage"
                                 << "#6f8a4e";
    QTest::newRow("family peach") << "PEACH"
                                  << "#e8a88b";
    QTest::newRow("swatch ink before family") << "ink"
                                              << "#2a2620";
    // Words and phrases.
    QTest::newRow("word table, two words") << "light sage"
                                           << "#aec088";
    QTest::newRow("last word decides") << "sage green"
                                       << "#6f8a4e";
    QTest::newRow("whole text is a key") << "light blue"
                                         << "#8ba8c2";
    QTest::newRow("two spaces split the key") << "light  blue"
                                              << "#6a8bab";
    QTest::newRow("navy blue") << "navy blue"
                               << "#6a8bab";
    QTest::newRow("blue navy") << "blue navy"
                               << "#33475c";
    // Its last word is unknown, yet the earlier hyphenated word off-white is read, while
    // blue-green as one unknown word is not split and gives nothing.
    QTest::newRow("hyphenated word in a phrase") << "an off-white knit"
                                                 << "#f2e8d3";
    QTest::newRow("hyphenated unknown word") << "blue-green"
                                             << "";
    // Only spaces separate words, so a tab leaves one unknown word.
    QTest::newRow("tab does not split") << "dark\tred"
                                        << "";
    QTest::newRow("word not in table") << "plaid"
                                       << "";
    QTest::newRow("teal") << "Teal"
                          << "#527393";
    QTest::newRow("lavender") << "lavender"
                              << "#d8e1ea";
    QTest::newRow("empty") << ""
                           << "";
    QTest::newRow("spaces only") << "   "
                                 << "";
}

void TestColourNormalise::normaliseOne()
{
    QFETCH(QString, text);
    QFETCH(QString, colour);
    const std::optional<QString> result = normaliseColour(text);
    // An empty expected text stands for no result, so the optional must be empty.
    if (colour.isEmpty())
        QCOMPARE(result, std::nullopt);
    else
        QCOMPARE(result, colour);
}

void TestColourNormalise::normaliseList_data()
{
    QTest::addColumn<QStringList>("texts");
    QTest::addColumn<QStringList>("fallback");
    QTest::addColumn<QStringList>("expected");

    const QStringList fallback{QStringLiteral("#6f8a4e")};
    // navy, Olive and #112233 are the first three readable entries; plaid is skipped and cream is
    // dropped because the limit is already reached.
    QTest::newRow("first three readable, in order")
        << QStringList{"navy", "plaid", "Olive", "#112233", "cream"} << fallback
        << QStringList{"#33475c", "#6f8a4e", "#112233"};
    // olive, Olive and #6F8A4E all normalise to one code, so duplicates are removed after
    // normalising and the limit counts distinct colours.
    QTest::newRow("each colour once, in first order")
        << QStringList{"olive", "Olive", "#6F8A4E", "navy", "olive", "cream"} << fallback
        << QStringList{"#6f8a4e", "#33475c", "#e8dbbf"};
    QTest::newRow("empty list gives fallback") << QStringList{} << fallback << fallback;
    // The fallback is not normalised, lowered or cut to three, as its unreadable first entry,
    // upper-case hex and five entries show.
    const QStringList oddFallback{"not a colour", "#ABCDEF", "#111111", "#222222", "#333333"};
    QTest::newRow("fallback returned untouched") << QStringList{"plaid"} << oddFallback << oddFallback;
    QTest::newRow("empty fallback") << QStringList{"plaid"} << QStringList{} << QStringList{};
}

void TestColourNormalise::normaliseList()
{
    QFETCH(QStringList, texts);
    QFETCH(QStringList, fallback);
    QFETCH(QStringList, expected);
    QCOMPARE(normaliseColours(texts, fallback), expected);
}

QTEST_GUILESS_MAIN(TestColourNormalise)
#include "tst_colournormalise.moc"
