/*
 * Tests that SearchHit survives its JSON form, is read only from an object with four string
 * fields, and is identified by its URL alone, exactly as written. A separate test checks that a
 * StylistError carried across threads as an exception_ptr keeps its full message after being
 * rethrown and copied.
 */
#include "model/searchhit.h"
#include "model/stylisterror.h"

#include <QHash>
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
    void identityIsTheAddress_data();
    void identityIsTheAddress();
    void errorTextSurvivesBeingRethrown();
};

void TestSearchHit::roundTrip()
{
    const SearchHit hit{"Linen shirt — sale", "https://shop.example/p?id=1", "shop.example", ""};
    const QJsonObject o = hit.toJson();
    // QJsonObject keeps its keys sorted, so this checks the exact set of four keys.
    QCOMPARE(o.keys(), (QStringList{"host", "snippet", "title", "url"}));
    // The object goes through serialized bytes and back, as a stored hit would, before being
    // compared.
    QCOMPARE(SearchHit::fromJson(QJsonDocument::fromJson(QJsonDocument(o).toJson()).object()), hit);
}

void TestSearchHit::reading_data()
{
    QTest::addColumn<QByteArray>("json");
    QTest::addColumn<bool>("reads");
    // A missing, null or non-string field fails the read; extra keys are ignored, and an array is
    // not a hit.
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
    // A document that is not an object is passed as its array value, so fromJson sees a
    // non-object.
    const QJsonValue value = doc.isObject() ? QJsonValue(doc.object()) : QJsonValue(doc.array());
    QTEST(SearchHit::fromJson(value).has_value(), "reads");
}

void TestSearchHit::identityIsTheAddress_data()
{
    QTest::addColumn<SearchHit>("a");
    QTest::addColumn<SearchHit>("b");
    QTest::addColumn<bool>("same");
    QTest::newRow("same address, other title and snippet")
        << SearchHit{"One", "https://a.example/x", "a.example", ""}
        << SearchHit{"Two", "https://a.example/x", "a.example", "cheaper"} << true;
    QTest::newRow("other address, same title")
        << SearchHit{"One", "https://a.example/x", "a.example", ""}
        << SearchHit{"One", "https://a.example/y", "a.example", ""} << false;
    // The URL comparison is case-sensitive: a path differing only in "X" and "x" makes two hits.
    QTest::newRow("address differs in letter case")
        << SearchHit{"One", "https://a.example/X", "a.example", ""}
        << SearchHit{"One", "https://a.example/x", "a.example", ""} << false;
}

void TestSearchHit::identityIsTheAddress()
{
    QFETCH(SearchHit, a);
    QFETCH(SearchHit, b);
    QFETCH(bool, same);
    QCOMPARE(a.id() == b.id(), same);
    // Kept by identity (as a list of hits keyed by address keeps them): one or two.
    QHash<QString, SearchHit> byId;
    byId.insert(a.id(), a);
    byId.insert(b.id(), b);
    // Keyed by id, equal ids collapse into one entry, so the size is 1 when same and 2 otherwise.
    QCOMPARE(byId.size(), same ? 1 : 2);
    // A hit read back from its stored form is the same value and hashes alike.
    const auto back = SearchHit::fromJson(a.toJson());
    QVERIFY(back);
    QCOMPARE(*back, a);
    // A hit read back must hash like the original, or a hash keyed by hits would treat it as a new
    // one.
    QCOMPARE(qHash(*back), qHash(a));
}

void TestSearchHit::errorTextSurvivesBeingRethrown()
{
    // Photo reading carries a StylistError out of a worker as an
    // exception_ptr; its what() must still be the whole message afterwards.
    const QString message = QStringLiteral("Couldn\u2019t read \u201Cthat\u201D image \u2014 caf\u00E9");
    std::exception_ptr carried;
    {
        try {
            // The second argument marks the error as refused, which refused() reports after the
            // rethrow.
            throw StylistError(message, true);
        } catch (...) {
            carried = std::current_exception();
        }
    }
    try {
        std::rethrow_exception(carried);
    } catch (const StylistError &e) {
        // A copy is checked so that copying, not just rethrowing, keeps what() as the UTF-8 form
        // of the whole message.
        const StylistError copy = e;
        QCOMPARE(QString::fromUtf8(copy.what()), message);
        QCOMPARE(copy.message(), message);
        QVERIFY(copy.refused());
    }
}

QTEST_GUILESS_MAIN(TestSearchHit)
#include "tst_searchhit.moc"
