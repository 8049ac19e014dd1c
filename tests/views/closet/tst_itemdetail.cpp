/*
 * Checks the text helpers in the itemdetail namespace against fixed garments: the subtitle, the
 * upper-cased header line and the labelled detail rows for one garment, plus the tag list edits
 * and the tag count label. Each data-driven slot fills a table in its _data twin, and QtTest runs
 * the matching slot once per row.
 */
#include "model/garment.h"
#include "views/closet/itemdetail.h"

#include <QTest>

namespace {

// Builds a garment whose name, date added and status are fixed and whose tag list is empty. Brand
// and material go to the constructor in swapped order relative to this helper's parameters.
// Category defaults to Tops.
GarmentPtr piece(QString brand, QString material, QStringList colors, QStringList seasons,
                 std::optional<double> cost, GarmentCategory category = GarmentCategory::Tops)
{
    return std::make_shared<Garment>(
        QStringLiteral("Olive crewneck"), material, brand, category, colors, seasons, QStringList{}, cost,
        QDateTime(QDate(2026, 3, 14), QTime(9, 0), Qt::UTC), QStringLiteral("ready"), QString());
}

using Rows = QList<itemdetail::Row>;

// Symbols are plain ASCII and go through Latin-1, while labels go through UTF-8.
itemdetail::Row row(const char *symbol, const char *label, const QString &value)
{
    return {QString::fromLatin1(symbol), QString::fromUtf8(label), value};
}

} // namespace

// QtTest columns and QFETCH need these metatypes, and the Rows column relies on Row being one.
Q_DECLARE_METATYPE(GarmentPtr)
Q_DECLARE_METATYPE(itemdetail::Row)

class TestItemDetail : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void texts_data();
    void texts();
    void withTag_data();
    void withTag();
    void withoutTagDropsEveryCopy();
};

void TestItemDetail::texts_data()
{
    QTest::addColumn<GarmentPtr>("garment");
    QTest::addColumn<QString>("subtitle");
    QTest::addColumn<QString>("header");
    QTest::addColumn<Rows>("rows");

    // Every case shares the Added value because piece always dates the garment 14 March 2026.
    const QString added = QStringLiteral("Mar 2026");
    QTest::newRow("everything set") << piece(QStringLiteral("Arket"), QStringLiteral("Wool"),
                                             {QStringLiteral("#6a8bab")},
                                             {QStringLiteral("spring"), QStringLiteral("autumn")}, 120.0)
                                    << QStringLiteral("Arket") << QStringLiteral("ARKET · WOOL")
                                    << Rows{row("scissors", "Material", QStringLiteral("Wool")),
                                            row("tag", "Brand", QStringLiteral("Arket")),
                                            row("square.grid.2x2", "Category", QStringLiteral("Tops")),
                                            row("sun.max", "Seasons", QStringLiteral("spring, autumn")),
                                            row("paintpalette", "Colour family", QStringLiteral("Denim")),
                                            row("dollarsign.circle", "Cost", QStringLiteral("$120")),
                                            row("calendar", "Added", added)};
    // With no cost, the Cost row is left out, so this case has six rows instead of seven. An empty
    // brand makes the subtitle and header fall back to the category name, the Brand row shows a
    // dash, and no seasons reads "Any".
    QTest::newRow("no brand, seasons, colours or cost")
        << piece(QString(), QStringLiteral("Cotton"), {}, {}, std::nullopt) << QStringLiteral("Tops")
        << QStringLiteral("TOPS · COTTON")
        << Rows{row("scissors", "Material", QStringLiteral("Cotton")),
                row("tag", "Brand", QStringLiteral("—")),
                row("square.grid.2x2", "Category", QStringLiteral("Tops")),
                row("sun.max", "Seasons", QStringLiteral("Any")),
                row("paintpalette", "Colour family", QStringLiteral("Sage & olive")),
                row("calendar", "Added", added)};
    // A zero cost still gets a row. An empty material leaves the header ending in "· " with
    // nothing after it.
    QTest::newRow("empty material, zero cost")
        << piece(QString(), QString(), {QStringLiteral("#2a2620")}, {}, 0.0, GarmentCategory::Outer)
        << QStringLiteral("Outer") << QStringLiteral("OUTER · ")
        << Rows{row("scissors", "Material", QString()),
                row("tag", "Brand", QStringLiteral("—")),
                row("square.grid.2x2", "Category", QStringLiteral("Outer")),
                row("sun.max", "Seasons", QStringLiteral("Any")),
                row("paintpalette", "Colour family", QStringLiteral("Ink & charcoal")),
                row("dollarsign.circle", "Cost", QStringLiteral("$0")),
                row("calendar", "Added", added)};
    // A brand made only of spaces is kept as is rather than treated as empty, so the header starts
    // with those two spaces before " · ".
    QTest::newRow("a brand of spaces is a brand")
        << piece(QStringLiteral("  "), QStringLiteral("Silk"), {}, {}, 19.6) << QStringLiteral("  ")
        << QStringLiteral("   · SILK")
        << Rows{row("scissors", "Material", QStringLiteral("Silk")),
                row("tag", "Brand", QStringLiteral("  ")),
                row("square.grid.2x2", "Category", QStringLiteral("Tops")),
                row("sun.max", "Seasons", QStringLiteral("Any")),
                row("paintpalette", "Colour family", QStringLiteral("Sage & olive")),
                // Cents show, as the edit sheet will save them.
                row("dollarsign.circle", "Cost", QStringLiteral("$19.60")), row("calendar", "Added", added)};
}

void TestItemDetail::texts()
{
    QFETCH(GarmentPtr, garment);
    QFETCH(QString, subtitle);
    QFETCH(QString, header);
    QFETCH(Rows, rows);
    // The locale is pinned to US English so that the expected dollar amounts and the month-year
    // date do not depend on the machine running the test.
    const QLocale us(QLocale::English, QLocale::UnitedStates);
    QCOMPARE(itemdetail::subtitle(*garment), subtitle);
    QCOMPARE(itemdetail::headerLine(*garment), header);
    QCOMPARE(itemdetail::detailRows(*garment, us), rows);
}

void TestItemDetail::withTag_data()
{
    QTest::addColumn<QStringList>("tags");
    QTest::addColumn<QString>("typed");
    // An empty optional means withTag refuses the tag and the list stays as it was.
    QTest::addColumn<std::optional<QStringList>>("expected");

    const QStringList some{QStringLiteral("cozy")};
    // Surrounding spaces and tabs are removed and the tag is lower-cased before being appended.
    QTest::newRow("trimmed and lower-cased, at the end")
        << some << QStringLiteral(" \tOffice ") << std::optional(QStringList{"cozy", "office"});
    QTest::newRow("already there") << some << QStringLiteral("Cozy") << std::optional<QStringList>();
    QTest::newRow("blank") << some << QStringLiteral(" \t ") << std::optional<QStringList>();
    // A trailing newline survives the trimming and is stored as part of the tag.
    QTest::newRow("a line break is not trimmed")
        << QStringList{} << QStringLiteral("gym\n") << std::optional(QStringList{"gym\n"});
    // The duplicate check compares the lower-cased tag exactly, so "Cozy" already in the list does
    // not block "cozy".
    QTest::newRow("an upper-case stored twin does not block it")
        << QStringList{"Cozy"} << QStringLiteral("cozy") << std::optional(QStringList{"Cozy", "cozy"});
    // A tag is at most 64 characters, as the chat keeps it.
    QTest::newRow("64 characters") << some << QString(64, u'x')
                                   << std::optional(QStringList{"cozy", QString(64, u'x')});
    QTest::newRow("65 characters refused") << some << QString(65, u'x') << std::optional<QStringList>();
    // A very long input is refused by the same length limit that rejects 65 characters.
    QTest::newRow("30,000 CJK refused")
        << some << QString(30000, QChar(0x7F8A)) << std::optional<QStringList>();
}

void TestItemDetail::withTag()
{
    QFETCH(QStringList, tags);
    QFETCH(QString, typed);
    QFETCH(std::optional<QStringList>, expected);
    QCOMPARE(itemdetail::withTag(tags, typed), expected);
}

void TestItemDetail::withoutTagDropsEveryCopy()
{
    // Every copy of the tag is removed, and the remaining tags keep their order.
    QCOMPARE(itemdetail::withoutTag({"a", "cozy", "b", "cozy"}, QStringLiteral("cozy")),
             (QStringList{"a", "b"}));
    QCOMPARE(itemdetail::tagCount(1), QStringLiteral("1 tag"));
    // Only a count of exactly one takes the singular form, so zero reads "0 tags".
    QCOMPARE(itemdetail::tagCount(0), QStringLiteral("0 tags"));
}

// The helpers under test need no widgets, so no GUI application is created.
QTEST_GUILESS_MAIN(TestItemDetail)
#include "tst_itemdetail.moc"
