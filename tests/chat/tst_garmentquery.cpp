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
};

void TestGarmentQuery::sameAnswerAsTheSearchText_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("brand");
    QTest::addColumn<QStringList>("tags");
    QTest::addColumn<QString>("colour");
    QTest::addColumn<QStringList>("words");
    QTest::addColumn<bool>("matches");

    const QStringList none;
    QTest::newRow("words in different fields")
        << "Linen Shirt"
        << "Muji" << none << "#6a8bab" << QStringList{"shirt", "muji"} << true;
    QTest::newRow("part of a word, any case in the field")
        << "LINEN SHIRT"
        << "" << none << "#6a8bab" << QStringList{"shir"} << true;
    QTest::newRow("a word in upper case never matches")
        << "Linen shirt"
        << "" << none << "#6a8bab" << QStringList{"Shirt"} << false;
    QTest::newRow("accented field") << "Veste ÉTÉ"
                                    << "" << none << "#6a8bab" << QStringList{"été"} << true;
    QTest::newRow("accented word, plain field") << "Veste ete"
                                                << "" << none << "#6a8bab" << QStringList{"été"} << false;
    QTest::newRow("plain match before an accented letter")
        << "SHIRT été"
        << "" << none << "#6a8bab" << QStringList{"shirt"} << true;
    QTest::newRow("plain match after an accented letter")
        << "Été SHIRT"
        << "" << none << "#6a8bab" << QStringList{"shirt"} << true;
    QTest::newRow("accented capital in the word's place")
        << "Robe Élan"
        << "" << none << "#6a8bab" << QStringList{"élan"} << true;
    QTest::newRow("word longer than what is left") << "Tee"
                                                   << "" << none << "#6a8bab" << QStringList{"tees"} << false;
    QTest::newRow("a tag holding a space")
        << "Tee"
        << "" << QStringList{"smart casual"} << "#6a8bab" << QStringList{"casual"} << true;
    QTest::newRow("swatch name") << "Tee"
                                 << "" << none << "#6A8BAB" << QStringList{"denim"} << true;
    QTest::newRow("family label") << "Tee"
                                  << "" << none << "#e9c06a" << QStringList{"&"} << true;
    QTest::newRow("family label, part") << "Tee"
                                        << "" << none << "#e9c06a" << QStringList{"must"} << true;
    QTest::newRow("colour word the piece lacks") << "Tee"
                                                 << "" << none << "#6a8bab" << QStringList{"ink"} << false;
    QTest::newRow("one word missing") << "Tee"
                                      << "Muji" << none << "#6a8bab" << QStringList{"tee", "cos"} << false;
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

    const Garment piece(name, QStringLiteral("Cotton"), brand, GarmentCategory::Tops, {colour}, {}, tags,
                        std::nullopt, QDateTime(), QStringLiteral("ready"), QString());
    bool plain = true;
    for (const QString &word : words)
        plain = plain && searchText(piece).contains(word);
    QCOMPARE(plain, matches);
    QCOMPARE(GarmentQuery(words).matches(piece), matches);
}

QTEST_GUILESS_MAIN(TestGarmentQuery)
#include "tst_garmentquery.moc"
