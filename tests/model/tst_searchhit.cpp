#include "model/searchhit.h"
#include "model/stylisterror.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QTest>

class TestSearchHit : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void roundTrip();
    void reading_data();
    void reading();
    void identityIsTheAddress();
    void errorShowsItsMessage_data();
    void errorShowsItsMessage();
};

void TestSearchHit::roundTrip()
{
    const SearchHit hit{"Linen shirt — sale", "https://shop.example/p?id=1", "shop.example", ""};
    const QJsonObject o = hit.toJson();
    QCOMPARE(o.keys(), (QStringList{"host", "snippet", "title", "url"}));
    QCOMPARE(SearchHit::fromJson(QJsonDocument::fromJson(QJsonDocument(o).toJson()).object()), hit);
}

void TestSearchHit::reading_data()
{
    QTest::addColumn<QByteArray>("json");
    QTest::addColumn<bool>("reads");
    QTest::newRow("four texts") << QByteArray(R"({"title":"t","url":"u","host":"h","snippet":"s"})") << true;
    QTest::newRow("extra key ignored")
        << QByteArray(R"({"title":"t","url":"u","host":"h","snippet":"","rank":1})") << true;
    QTest::newRow("snippet missing") << QByteArray(R"({"title":"t","url":"u","host":"h"})") << false;
    QTest::newRow("snippet null") << QByteArray(R"({"title":"t","url":"u","host":"h","snippet":null})")
                                  << false;
    QTest::newRow("url a number") << QByteArray(R"({"title":"t","url":5,"host":"h","snippet":""})") << false;
    QTest::newRow("an array") << QByteArray(R"([{"title":"t","url":"u","host":"h","snippet":""}])") << false;
}

void TestSearchHit::reading()
{
    QFETCH(QByteArray, json);
    const QJsonDocument doc = QJsonDocument::fromJson(json);
    const QJsonValue value = doc.isObject() ? QJsonValue(doc.object()) : QJsonValue(doc.array());
    QTEST(SearchHit::fromJson(value).has_value(), "reads");
}

void TestSearchHit::identityIsTheAddress()
{
    const SearchHit a{"One", "https://a.example/x", "a.example", ""};
    const SearchHit b{"Two", "https://a.example/x", "a.example", ""};
    QCOMPARE(a.id(), b.id());
    QVERIFY(a != b);
    QCOMPARE(qHash(a), qHash(SearchHit(a)));
}

void TestSearchHit::errorShowsItsMessage_data()
{
    QTest::addColumn<bool>("refused");
    QTest::newRow("not refused") << false;
    QTest::newRow("refused") << true;
}

void TestSearchHit::errorShowsItsMessage()
{
    QFETCH(bool, refused);
    try {
        throw StylistError(QStringLiteral("Couldn't open that image."), refused);
    } catch (const std::exception &e) {
        QCOMPARE(QString::fromUtf8(e.what()), QStringLiteral("Couldn't open that image."));
        const auto &error = dynamic_cast<const StylistError &>(e);
        QCOMPARE(error.message(), QStringLiteral("Couldn't open that image."));
        QCOMPARE(error.refused(), refused);
    }
}

QTEST_GUILESS_MAIN(TestSearchHit)
#include "tst_searchhit.moc"
