/*
 * Tests Garment construction from a stored row and from field values: reading raw category and
 * status texts, the default primary colour, writing a category back as raw text, id creation and
 * month formatting. rowWith fills a row with a fresh id, a fixed name and the current UTC time,
 * leaving category, status and colours to each test.
 */
#include "model/garment.h"

#include <QTest>

namespace {
Garment::Row rowWith(const QString &categoryRaw, const QString &statusRaw, const QStringList &colors = {})
{
    Garment::Row row;
    row.id = QUuid::createUuid();
    row.name = QStringLiteral("Coat");
    row.categoryRaw = categoryRaw;
    row.statusRaw = statusRaw;
    row.colors = colors;
    row.addedAt = QDateTime::currentDateTimeUtc();
    return row;
}
} // namespace

class TestGarment : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void categoryReading_data();
    void categoryReading();
    void statusReading_data();
    void statusReading();
    void primaryHex_data();
    void primaryHex();
    void settingCategoryStoresRawText();
    void newPieceKeepsWhatItWasGiven();
    void addedMonthInEnglish();
};

void TestGarment::categoryReading_data()
{
    QTest::addColumn<QString>("raw");
    QTest::addColumn<GarmentCategory>("category");
    // Only exact lower-case raw texts map to a category; a capitalised, empty or unknown text
    // reads as Tops.
    QTest::newRow("dresses") << "dresses" << GarmentCategory::Dresses;
    QTest::newRow("bottoms") << "bottoms" << GarmentCategory::Bottoms;
    QTest::newRow("outer") << "outer" << GarmentCategory::Outer;
    QTest::newRow("capital letter") << "Bottoms" << GarmentCategory::Tops;
    QTest::newRow("empty") << "" << GarmentCategory::Tops;
    QTest::newRow("unknown") << "hats" << GarmentCategory::Tops;
}

void TestGarment::categoryReading()
{
    QFETCH(QString, raw);
    const Garment piece(rowWith(raw, "ready"));
    QTEST(piece.category(), "category");
    // The raw text is kept as given even when it maps to the Tops fallback.
    QCOMPARE(piece.categoryRaw(), raw);
}

void TestGarment::statusReading_data()
{
    QTest::addColumn<QString>("raw");
    QTest::addColumn<GarmentStatus>("status");
    // Unknown, capitalised or empty status reads as Ready, so such pieces count as in the closet,
    // since isInCloset is true exactly for Ready.
    QTest::newRow("ready") << "ready" << GarmentStatus::Ready;
    QTest::newRow("processing") << "processing" << GarmentStatus::Processing;
    QTest::newRow("review") << "review" << GarmentStatus::Review;
    QTest::newRow("error") << "error" << GarmentStatus::Error;
    QTest::newRow("capital letter") << "Review" << GarmentStatus::Ready;
    QTest::newRow("empty") << "" << GarmentStatus::Ready;
    QTest::newRow("unknown") << "archived" << GarmentStatus::Ready;
}

void TestGarment::statusReading()
{
    QFETCH(QString, raw);
    QFETCH(GarmentStatus, status);
    const Garment piece(rowWith("tops", raw));
    QCOMPARE(piece.status(), status);
    QCOMPARE(piece.isInCloset(), status == GarmentStatus::Ready);
}

void TestGarment::primaryHex_data()
{
    QTest::addColumn<QStringList>("colors");
    QTest::addColumn<QString>("hex");
    // With no colours the primary hex falls back to #6f8a4e; otherwise the first entry is returned
    // as given, with no check that it is a hex.
    QTest::newRow("no colours") << QStringList{} << "#6f8a4e";
    QTest::newRow("first of several") << QStringList{"#33475c", "#e8dbbf"} << "#33475c";
    QTest::newRow("not a hex colour, unchanged") << QStringList{"Navy Blue"} << "Navy Blue";
}

void TestGarment::primaryHex()
{
    QFETCH(QStringList, colors);
    const Garment piece(rowWith("tops", "ready", colors));
    QTEST(piece.primaryHex(), "hex");
}

void TestGarment::settingCategoryStoresRawText()
{
    Garment piece(rowWith("tops", "ready"));
    // Setting the enum must also rewrite the raw text, or a later save would store the old
    // category.
    piece.setCategory(GarmentCategory::Outer);
    QCOMPARE(piece.categoryRaw(), QStringLiteral("outer"));
    QCOMPARE(piece.category(), GarmentCategory::Outer);
}

void TestGarment::newPieceKeepsWhatItWasGiven()
{
    const QDateTime added(QDate(2025, 3, 14), QTime(10, 0), Qt::UTC);
    // The same values built twice must give two distinct, non-null ids, so the constructor makes a
    // new id each time.
    const Garment piece("Shirt", "linen", "", GarmentCategory::Dresses, {"#e8dbbf"}, {"summer"}, {"work"},
                        std::nullopt, added, "processing", "");
    const Garment other("Shirt", "linen", "", GarmentCategory::Dresses, {"#e8dbbf"}, {"summer"}, {"work"},
                        0.0, added, "Ready", "");
    QVERIFY(!piece.id().isNull());
    QVERIFY(piece.id() != other.id());
    QCOMPARE(piece.categoryRaw(), QStringLiteral("dresses"));
    QCOMPARE(piece.statusRaw(), QStringLiteral("processing"));
    // Status text is stored as given, so Ready keeps its capital; cost keeps absent apart from
    // zero.
    QCOMPARE(other.statusRaw(), QStringLiteral("Ready"));
    QCOMPARE(piece.cost(), std::nullopt);
    QCOMPARE(other.cost(), 0.0);
    QCOMPARE(piece.imagePath(), std::nullopt);
    QCOMPARE(piece.sourceURL(), std::nullopt);
    QCOMPARE(piece.addedAt(), added);
}

void TestGarment::addedMonthInEnglish()
{
    // Mid-month, so no time zone moves it into another month.
    const Garment piece("Shirt", "linen", "", GarmentCategory::Tops, {}, {}, {}, std::nullopt,
                        QDateTime(QDate(2025, 3, 14), QTime(12, 0), Qt::UTC), "ready", "");
    // A fixed US English locale makes the abbreviated month text the same on any machine.
    QCOMPARE(piece.addedMonth(QLocale(QLocale::English, QLocale::UnitedStates)), QStringLiteral("Mar 2025"));
}

QTEST_GUILESS_MAIN(TestGarment)
#include "tst_garment.moc"
