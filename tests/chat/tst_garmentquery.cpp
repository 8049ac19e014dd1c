/*
 * Checks that GarmentQuery, which tests a garment's fields one at a time, gives the same answer as
 * a plain contains() over searchText() for each row. It also checks that queryWords splits,
 * lower-cases, de-duplicates and limits the words of a query. The first data/test pair builds one
 * Garment per row from a name, brand, tags and a single colour, then puts the same question both
 * ways and compares each answer to the expected one. A passing row therefore shows the two paths
 * agree. The second pair calls queryWords with a limit of 4 and checks both the words kept and the
 * cut flag.
 */
#include "chat/garmentquery.h"

#include <QTest>

// The closet search looks at a piece's fields one by one; it must say what a
// search of the whole lower-cased search text says, for every kind of text.
class TestGarmentQuery : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void sameAnswerAsTheSearchText_data();
    void sameAnswerAsTheSearchText();
    void queryWordsAreEachReadOnceAndHeldToTheLimit_data();
    void queryWordsAreEachReadOnceAndHeldToTheLimit();
};

void TestGarmentQuery::sameAnswerAsTheSearchText_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("brand");
    QTest::addColumn<QStringList>("tags");
    QTest::addColumn<QString>("colour");
    QTest::addColumn<QStringList>("words");
    QTest::addColumn<bool>("matches");

    // Shared empty tag list for every row that has no tags.
    const QStringList none;
    QTest::newRow("words in different fields")
        << "Linen Shirt"
        << "Muji" << none << "#6a8bab" << QStringList{"shirt", "muji"} << true;
    QTest::newRow("part of a word, any case in the field")
        << "LINEN SHIRT"
        << "" << none << "#6a8bab" << QStringList{"shir"} << true;
    // The words are not lower-cased on this path, while searchText is, so a capital in a word can
    // never be found; GarmentQuery must also answer false.
    QTest::newRow("a word in upper case never matches")
        << "Linen shirt"
        << "" << none << "#6a8bab" << QStringList{"Shirt"} << false;
    QTest::newRow("accented field") << "Veste ÉTÉ"
                                    << "" << none << "#6a8bab" << QStringList{"été"} << true;
    // Lower-casing keeps accents, so a plain "ete" in the field does not contain "été".
    QTest::newRow("accented word, plain field") << "Veste ete"
                                                << "" << none << "#6a8bab" << QStringList{"été"} << false;
    // These two rows put an accented letter before and after the plain match, so a field-by-field
    // scan must not lose its place around characters whose lower case differs.
    QTest::newRow("plain match before an accented letter")
        << "SHIRT été"
        << "" << none << "#6a8bab" << QStringList{"shirt"} << true;
    QTest::newRow("plain match after an accented letter")
        << "Été SHIRT"
        << "" << none << "#6a8bab" << QStringList{"shirt"} << true;
    // The capital É must lower-case to the same é that the word holds, in the same place that
    // searchText puts it.
    QTest::newRow("accented capital in the word's place")
        << "Robe Élan"
        << "" << none << "#6a8bab" << QStringList{"élan"} << true;
    // The word runs one character past the end of the field, so the only correct answer is no
    // match.
    QTest::newRow("word longer than what is left") << "Tee"
                                                   << "" << none << "#6a8bab" << QStringList{"tees"} << false;
    QTest::newRow("a tag holding a space")
        << "Tee"
        << "" << QStringList{"smart casual"} << "#6a8bab" << QStringList{"casual"} << true;
    // Neither word appears in the name, brand or tags, so these rows pass only because the
    // colour's swatch name and family label are searched. The upper-case hex shows that the colour
    // is read whatever its case.
    QTest::newRow("swatch name") << "Tee"
                                 << "" << none << "#6A8BAB" << QStringList{"denim"} << true;
    QTest::newRow("family label") << "Tee"
                                  << "" << none << "#e9c06a" << QStringList{"&"} << true;
    QTest::newRow("family label, part") << "Tee"
                                        << "" << none << "#e9c06a" << QStringList{"must"} << true;
    QTest::newRow("colour word the piece lacks") << "Tee"
                                                 << "" << none << "#6a8bab" << QStringList{"ink"} << false;
    // Every word must match somewhere; "cos" is in no field, so the piece fails even though "tee"
    // matches.
    QTest::newRow("one word missing") << "Tee"
                                      << "Muji" << none << "#6a8bab" << QStringList{"tee", "cos"} << false;
    // An empty word list matches any piece: in the reference loop, plain starts true and the loop
    // body never runs.
    QTest::newRow("no words") << "Tee"
                              << "" << none << "#6a8bab" << QStringList() << true;
}

void TestGarmentQuery::sameAnswerAsTheSearchText()
{
    QFETCH(QString, name);
    QFETCH(QString, brand);
    QFETCH(QStringList, tags);
    QFETCH(QString, colour);
    QFETCH(QStringList, words);
    QFETCH(bool, matches);

    // Category, material, status and the other arguments are fixed for every row, so only the four
    // row columns change the answer.
    const Garment piece(name, QStringLiteral("Cotton"), brand, GarmentCategory::Tops, {colour}, {}, tags,
                        std::nullopt, QDateTime(), QStringLiteral("ready"), QString());
    // plain is the reference answer: each word must be a substring of the whole lower-cased search
    // text.
    bool plain = true;
    for (const QString &word : words)
        plain = plain && searchText(piece).contains(word);
    QCOMPARE(plain, matches);
    // Both answers are held to the same expected value, so a row that passes proves they agree.
    QCOMPARE(GarmentQuery(words).matches(piece), matches);
}

void TestGarmentQuery::queryWordsAreEachReadOnceAndHeldToTheLimit_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QStringList>("words");
    QTest::addColumn<bool>("cut");

    // Text of spaces only yields no words and no cut.
    QTest::newRow("spaces only") << "   " << QStringList() << false;
    QTest::newRow("lower-cased, split at spaces")
        << " Blue  LINEN shirt " << QStringList{"blue", "linen", "shirt"} << false;
    QTest::newRow("a word again in another case")
        << "Blue blue BLUE linen" << QStringList{"blue", "linen"} << false;
    // What a model stuck in a loop writes: 64,000 units, one word.
    QString loop;
    // 32,000 copies of "e " hold one distinct word, so the expected result is a single "e" with no
    // cut. Repeats are neither kept twice nor counted against the limit of 4.
    for (int i = 0; i < 32'000; ++i)
        loop += QStringLiteral("e ");
    QTest::newRow("one word 32,000 times") << loop << QStringList{"e"} << false;
    QTest::newRow("the limit reached") << "a b c d" << QStringList{"a", "b", "c", "d"} << false;
    // Four distinct words reach the limit; the later repeats are not new, so cut stays false.
    QTest::newRow("repeats past the limit cut nothing")
        << "a b c d a b c d d" << QStringList{"a", "b", "c", "d"} << false;
    // "e" is a fifth distinct word, so cut becomes true. The four words kept are the first four in
    // order of first appearance; "d" is still kept after the repeated "a".
    QTest::newRow("a new word past the limit") << "a b c a d e" << QStringList{"a", "b", "c", "d"} << true;
    QString distinct;
    for (int i = 0; i < 5'000; ++i)
        distinct += QStringLiteral("w%1 ").arg(i);
    // Only w0 to w3 survive out of 5,000 distinct words, and cut is set.
    QTest::newRow("5,000 different words") << distinct << QStringList{"w0", "w1", "w2", "w3"} << true;
    // Only spaces split words: the tab stays inside "a\tb", and the later "a" is still a separate
    // word.
    QTest::newRow("tabs are part of a word") << "a\tb a" << QStringList{"a\tb", "a"} << false;
}

void TestGarmentQuery::queryWordsAreEachReadOnceAndHeldToTheLimit()
{
    QFETCH(QString, text);
    QFETCH(QStringList, words);
    QFETCH(bool, cut);

    // A limit of 4, the number every limit row above is built around.
    const QueryWords read = queryWords(text, 4);
    QCOMPARE(read.words, words);
    QCOMPARE(read.cut, cut);
}

QTEST_GUILESS_MAIN(TestGarmentQuery)
#include "tst_garmentquery.moc"
