#include "model/closetlists.h"

#include <QTest>

namespace {
GarmentPtr piece(const QString &name, const QString &status, int minute, const QString &brand = QString())
{
    return std::make_shared<Garment>(name, QStringLiteral("Cotton"), brand, GarmentCategory::Tops,
                                     QStringList{QStringLiteral("#6f8a4e")}, QStringList(), QStringList(),
                                     std::nullopt, QDateTime(QDate(2026, 3, 1), QTime(9, minute), Qt::UTC),
                                     status, QString());
}

QStringList names(const QList<GarmentPtr> &pieces)
{
    QStringList out;
    for (const GarmentPtr &p : pieces)
        out << p->name();
    return out;
}
} // namespace

class TestClosetLists : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void statusDecidesTheList_data();
    void statusDecidesTheList();
    void closetKeepsQueryOrderAndDraftsGoOldestFirst();
    void newestFirstKeepsStoreOrderForEqualDates();
    void paletteSumsUpTheClosetWithoutTheDrafts();
    void knownBrands_data();
    void knownBrands();
};

void TestClosetLists::statusDecidesTheList_data()
{
    QTest::addColumn<QString>("status");
    QTest::addColumn<bool>("draft");
    QTest::newRow("ready") << "ready" << false;
    QTest::newRow("empty") << "" << false;
    QTest::newRow("archived") << "archived" << false;
    QTest::newRow("capitalised Review") << "Review" << false;
    QTest::newRow("processing") << "processing" << true;
    QTest::newRow("review") << "review" << true;
    QTest::newRow("error") << "error" << true;
}

void TestClosetLists::statusDecidesTheList()
{
    QFETCH(QString, status);
    QFETCH(bool, draft);
    const ClosetLists lists = ClosetLists::split({piece(QStringLiteral("p"), status, 0)});
    QCOMPARE(lists.inboxDrafts.size(), draft ? 1 : 0);
    QCOMPARE(lists.closetPieces.size(), draft ? 0 : 1);
}

void TestClosetLists::closetKeepsQueryOrderAndDraftsGoOldestFirst()
{
    // Newest first, as the live query gives them; d2 and d3 share a date.
    const QList<GarmentPtr> query{
        piece("c3", "ready", 50),  piece("d4", "error", 40),    piece("d2", "review", 30),
        piece("d3", "review", 30), piece("c2", "archived", 20), piece("d1", "processing", 10),
        piece("c1", "", 5),
    };
    const ClosetLists lists = ClosetLists::split(query);
    QCOMPARE(names(lists.closetPieces), (QStringList{"c3", "c2", "c1"}));
    QCOMPARE(names(lists.inboxDrafts), (QStringList{"d1", "d2", "d3", "d4"}));
}

void TestClosetLists::newestFirstKeepsStoreOrderForEqualDates()
{
    const QList<GarmentPtr> rows{piece("a", "ready", 10), piece("b", "ready", 30), piece("c", "ready", 10),
                                 piece("d", "ready", 20)};
    QCOMPARE(names(ClosetLists::newestFirst(rows)), (QStringList{"b", "d", "a", "c"}));
}

void TestClosetLists::paletteSumsUpTheClosetWithoutTheDrafts()
{
    // In store order; the drafts' colour outnumbers the closet's.
    const auto coloured = [](const QString &name, const QString &status, int minute, const QString &hex) {
        GarmentPtr p = piece(name, status, minute);
        p->setColors({hex});
        return p;
    };
    const ClosetLists lists = ClosetLists::of({
        coloured("old", "ready", 10, "#2a2620"),
        coloured("d1", "review", 20, "#e8dbbf"),
        coloured("new", "ready", 30, "#3a342c"),
        coloured("d2", "processing", 40, "#e8dbbf"),
        coloured("d3", "error", 50, "#e8dbbf"),
    });
    QCOMPARE(names(lists.allPieces), (QStringList{"d3", "d2", "new", "d1", "old"}));
    QCOMPARE(names(lists.closetPieces), (QStringList{"new", "old"}));
    QCOMPARE(names(lists.inboxDrafts), (QStringList{"d1", "d2", "d3"}));
    QCOMPARE(lists.palette.colours, (QStringList{"#3a342c", "#2a2620"}));
    QCOMPARE(lists.palette.word, QStringLiteral("mostly ink"));
}

void TestClosetLists::knownBrands_data()
{
    QTest::addColumn<QStringList>("closetBrands");
    QTest::addColumn<QStringList>("expected");
    QTest::newRow("blank, case kept, empty dropped")
        << QStringList{"Acme", "acme", " ", ""} << QStringList{" ", "Acme", "acme"};
    QTest::newRow("duplicates once, sorted")
        << QStringList{"Uniqlo", "Arket", "Uniqlo", "COS"} << QStringList{"Arket", "COS", "Uniqlo"};
    QTest::newRow("nothing trimmed") << QStringList{"Acme ", "Acme"} << QStringList{"Acme", "Acme "};
    // "é" precomposed and as e + combining acute are one brand, kept as first seen.
    QTest::newRow("canonically equivalent forms are one")
        << QStringList{QString::fromUtf8("Caf\u00e9"), QString::fromUtf8("Cafe\u0301")}
        << QStringList{QString::fromUtf8("Caf\u00e9")};
    // By code point, not by UTF-16 unit: U+1F600 sorts after U+FF21.
    QTest::newRow("code point order beyond the basic plane")
        << QStringList{QString::fromUtf8("\U0001F600"), QString::fromUtf8("\uFF21")}
        << QStringList{QString::fromUtf8("\uFF21"), QString::fromUtf8("\U0001F600")};
    QTest::newRow("none") << QStringList{"", ""} << QStringList{};
}

void TestClosetLists::knownBrands()
{
    QFETCH(QStringList, closetBrands);
    QFETCH(QStringList, expected);
    QList<GarmentPtr> pieces;
    for (const QString &brand : closetBrands)
        pieces << piece(QStringLiteral("p"), QStringLiteral("ready"), 0, brand);
    QCOMPARE(::knownBrands(pieces), expected);
}

QTEST_GUILESS_MAIN(TestClosetLists)
#include "tst_closetlists.moc"
