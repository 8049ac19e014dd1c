/*
 * Tests lookRef and editItem, which read a look or an edit item from a tool call's JSON object and
 * resolve piece handles through a PieceResolver. initTestCase builds two garments under the
 * handles "ga" and "gb", and a resolver that returns the matching GarmentPtr. For any other
 * handle, QHash::value returns a null pointer. Each data row gives the input JSON, whether a value
 * should be made, and the expected fields when it is.
 */
#include "chat/resultrefs.h"
#include "chattestbed.h"

#include <QJsonDocument>
#include <QTest>

using testsupport::ChatTestBed;

// How a tool call's look and edit-item objects are read.
class TestResultRefs : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void lookFromObject_data();
    void lookFromObject();
    void editItemFromObject_data();
    void editItemFromObject();

private:
    // Resolver over m_pieces. It captures this, so it only works while this test object lives.
    PieceResolver m_resolve;
    QHash<QString, GarmentPtr> m_pieces;
};

namespace {
QJsonObject object(const QByteArray &json)
{
    return QJsonDocument::fromJson(json).object();
}
} // namespace

void TestResultRefs::initTestCase()
{
    for (const char *handle : {"ga", "gb"})
        m_pieces.insert(QString::fromLatin1(handle),
                        std::make_shared<Garment>(ChatTestBed::pieceRow(QString::fromLatin1(handle), 0)));
    // Unknown handles resolve to a default-constructed, null GarmentPtr, which is how the "gx"
    // rows exercise the unresolved case.
    m_resolve = [this](const QString &ref) { return m_pieces.value(ref); };
}

void TestResultRefs::lookFromObject_data()
{
    QTest::addColumn<QByteArray>("json");
    QTest::addColumn<bool>("made");
    QTest::addColumn<QStringList>("pieces");
    QTest::addColumn<QString>("title");
    QTest::addColumn<QString>("note"); // "-" for none

    // Repeated handles are kept in their given order, so the look has three pieces: ga, gb, ga.
    QTest::newRow("full") << QByteArray(R"({"title":"Rainy day","note":"Layers.","pieces":["ga","gb","ga"]})")
                          << true << QStringList{"ga", "gb", "ga"} << "Rainy day"
                          << "Layers.";
    // An unresolved handle is dropped as long as at least one other handle resolves. If none
    // resolve, no look is made, as in the "no piece resolves" row.
    QTest::newRow("unknown handles dropped")
        << QByteArray(R"({"title":"T","pieces":["gx","gb"]})") << true << QStringList{"gb"} << "T"
        << "-";
    // An empty title is still a title, but an empty note is stored as no note. A note that is not
    // a string is also treated as no note.
    QTest::newRow("empty title kept, empty note none")
        << QByteArray(R"({"title":"","note":"","pieces":["ga"]})") << true << QStringList{"ga"} << ""
        << "-";
    QTest::newRow("note of another kind")
        << QByteArray(R"({"title":"T","note":3,"pieces":["ga"]})") << true << QStringList{"ga"} << "T"
        << "-";
    QTest::newRow("no title") << QByteArray(R"({"pieces":["ga"]})") << false << QStringList() << ""
                              << "-";
    QTest::newRow("title of another kind")
        << QByteArray(R"({"title":1,"pieces":["ga"]})") << false << QStringList() << ""
        << "-";
    QTest::newRow("no piece resolves")
        << QByteArray(R"({"title":"T","pieces":["gx"]})") << false << QStringList() << ""
        << "-";
    // A single non-string element rejects the whole look, even though "ga" would resolve.
    QTest::newRow("a number among the pieces")
        << QByteArray(R"({"title":"T","pieces":["ga",2]})") << false << QStringList() << ""
        << "-";
    QTest::newRow("pieces as one text")
        << QByteArray(R"({"title":"T","pieces":"ga"})") << false << QStringList() << ""
        << "-";
}

void TestResultRefs::lookFromObject()
{
    QFETCH(QByteArray, json);
    QFETCH(bool, made);
    QFETCH(QStringList, pieces);
    QFETCH(QString, title);
    QFETCH(QString, note);

    const std::optional<LookRef> look = lookRef(object(json), m_resolve);
    QCOMPARE(look.has_value(), made);
    if (!look)
        return;
    QList<QUuid> ids;
    for (const QString &handle : pieces)
        ids.append(m_pieces.value(handle)->id());
    QCOMPARE(look->pieces, ids);
    QCOMPARE(look->title, title);
    QCOMPARE(look->note.value_or(QStringLiteral("-")), note);
    // Every look that is made gets a non-null id of its own.
    QVERIFY(!look->id.isNull());
}

void TestResultRefs::editItemFromObject_data()
{
    QTest::addColumn<QByteArray>("json");
    QTest::addColumn<bool>("made");
    QTest::addColumn<QString>("reason");
    QTest::addColumn<QString>("flag");

    QTest::newRow("full") << QByteArray(R"({"piece":"ga","reason":"Worn once","flag":"dormant"})") << true
                          << "Worn once"
                          << "dormant";
    // Flag matching is case sensitive. "Dormant", an unknown flag and a missing flag all read back
    // as "duplicate".
    QTest::newRow("flag in another case")
        << QByteArray(R"({"piece":"ga","reason":"r","flag":"Dormant"})") << true << "r"
        << "duplicate";
    QTest::newRow("unknown flag") << QByteArray(R"({"piece":"ga","reason":"r","flag":"stale"})") << true
                                  << "r"
                                  << "duplicate";
    // A missing reason becomes an empty string, and the item is still made.
    QTest::newRow("no reason, no flag") << QByteArray(R"({"piece":"gb"})") << true << ""
                                        << "duplicate";
    // The piece must be a string that resolves. Otherwise no item is made, whatever the flag says.
    QTest::newRow("unknown piece") << QByteArray(R"({"piece":"gx","flag":"orphan"})") << false << ""
                                   << "duplicate";
    QTest::newRow("piece of another kind") << QByteArray(R"({"piece":["ga"]})") << false << ""
                                           << "duplicate";
}

void TestResultRefs::editItemFromObject()
{
    QFETCH(QByteArray, json);
    QFETCH(bool, made);
    QFETCH(QString, reason);
    QFETCH(QString, flag);

    const std::optional<EditItemRef> item = editItem(object(json), m_resolve);
    QCOMPARE(item.has_value(), made);
    if (!item)
        return;
    QCOMPARE(item->reason, reason);
    // rawValue turns the stored flag back into its text, so the rows can state flags as plain
    // words.
    QCOMPARE(editflag::rawValue(item->flag), flag);
}

QTEST_GUILESS_MAIN(TestResultRefs)
#include "tst_resultrefs.moc"
