/*
 * Unit tests for the closet grid's widget-free helpers: the raw texts of the sort and density
 * enums, search-text trimming, matching one garment against a query, the filtered and sorted list
 * the grid shows, the palette summary and the inbox banner text. The helpers in the anonymous
 * namespace build garments added at a fixed base instant plus a number of minutes, so the minute
 * argument alone decides a piece's place in recent order. Each data-driven check pairs a _data
 * slot that builds rows with a slot that fetches the columns and compares one helper's output.
 * closet() builds new pieces on every call, so a test that renames a piece cannot affect another
 * test.
 */
#include "model/closetlists.h"
#include "model/garment.h"
#include "views/closet/closetgrid.h"
#include "views/closet/inboxbannertext.h"

#include <QTest>

namespace {

// Every added time is an offset from this one instant, and it is fixed in UTC, so orderings depend
// only on the minute offsets and not on the machine's clock or time zone.
const QDateTime base = QDateTime(QDate(2026, 3, 1), QTime(9, 0), Qt::UTC);

// Builds one shared Garment with the given name, category and colours, added the given number of
// minutes after base; tags, brand, material and status default so most callers state only what the
// check needs, and the remaining constructor arguments are left empty.
GarmentPtr piece(const QString &name, GarmentCategory category, QStringList colors, int minutes,
                 QStringList tags = {}, QString brand = {}, QString material = QStringLiteral("Cotton"),
                 QString status = QStringLiteral("ready"))
{
    // addSecs takes seconds, so 60 * minutes turns the minute offset into seconds; minutes 3 and 3
    // give the same instant, which the tie rows rely on.
    return std::make_shared<Garment>(name, material, brand, category, colors, QStringList{}, tags,
                                     std::nullopt, base.addSecs(60 * minutes), status, QString());
}

// A closet in the window's order (newest first, except one piece with an
// unknown status text placed out of order on purpose).
QList<GarmentPtr> closet()
{
    using C = GarmentCategory;
    // Added at minute 1 yet placed last in the list, with an unreadable colour and a lower-case
    // tag, so the recent sort, the olive search and the denim tag search each have a case that
    // only this piece covers.
    auto odd = piece(QStringLiteral("Odd piece"), C::Tops, {QStringLiteral("zzz")}, 1,
                     {QStringLiteral("denim jacket")});
    // Replaces the Tops category given at construction with a raw text that names no
    // GarmentCategory; the "unknown category under tops" row expects the piece to be listed under
    // Tops anyway.
    odd->setCategoryRaw(QStringLiteral("scarves"));
    // Minutes run 6, 5, 0, 4, 3, 3, 2, 1, so the recent rows only pass if shown() orders by added
    // time instead of keeping the input order; "Broken" has status error and is absent from every
    // expected list.
    return {
        piece(QStringLiteral("Broken"), C::Tops, {QStringLiteral("#6a8bab")}, 6, {}, QStringLiteral("Denim"),
              QStringLiteral("Denim"), QStringLiteral("error")),
        piece(QStringLiteral("Plain tee"), C::Tops, {}, 5),
        piece(QStringLiteral("Mystery status"), C::Bottoms, {QStringLiteral("#2a2620")}, 0, {}, {},
              QStringLiteral("Wool"), QStringLiteral("archived")),
        piece(QStringLiteral("apple shirt"), C::Tops, {QStringLiteral("#e8dbbf")}, 4, {},
              QStringLiteral("DENIM CO.")),
        piece(QStringLiteral("Banana skirt"), C::Bottoms, {QStringLiteral("#6a8bab")}, 3),
        piece(QStringLiteral("Herb coat"), C::Outer, {QStringLiteral("#4f6340")}, 3),
        piece(QStringLiteral("Tagged dress"), C::Dresses, {QStringLiteral("#efc46f")}, 2,
              {QStringLiteral("Denim")}),
        odd,
    };
}

// Maps pieces to their names in order, so a failed QCOMPARE prints readable lists instead of
// pointers.
QStringList names(const QList<GarmentPtr> &pieces)
{
    QStringList out;
    for (const GarmentPtr &p : pieces)
        out << p->name();
    return out;
}

// One Tops piece per colour list, all at minute 0 and named by index, so the palette checks vary
// nothing but colours.
QList<GarmentPtr> withColours(const QList<QStringList> &colours)
{
    QList<GarmentPtr> out;
    int i = 0;
    for (const QStringList &c : colours)
        out << piece(QString::number(i++), GarmentCategory::Tops, c, 0);
    return out;
}

} // namespace

using OptCategory = std::optional<GarmentCategory>;
// Registers the optional category and ClosetSort with the meta-type system so they can be stored
// in QTest data columns and read back with QFETCH.
Q_DECLARE_METATYPE(OptCategory)
Q_DECLARE_METATYPE(ClosetSort)

class TestClosetGrid : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void enumsReadOnlyTheirRawTexts();
    void query_data();
    void query();
    void matches_data();
    void matches();
    void shown_data();
    void shown();
    void nameOrderFollowsRenamesAndNarrowing();
    void palette_data();
    void palette();
    void bannerLines_data();
    void bannerLines();
};

// Each enum value must survive a trip to its raw text and back, and texts that name no value must
// give nullopt instead of a default.
void TestClosetGrid::enumsReadOnlyTheirRawTexts()
{
    for (ClosetSort s : closetsort::all())
        QCOMPARE(closetsort::fromRaw(closetsort::rawValue(s)), s);
    for (Density d : density::all())
        QCOMPARE(density::fromRaw(density::rawValue(d)), d);
    // A capitalised "Recent" is rejected, so fromRaw compares the text exactly, with no case
    // folding.
    QCOMPARE(closetsort::fromRaw(QStringLiteral("Recent")), std::nullopt);
    QCOMPARE(closetsort::fromRaw(QString()), std::nullopt);
    QCOMPARE(density::fromRaw(QStringLiteral("dense")), std::nullopt);
    QCOMPARE(closetsort::rawValue(ClosetSort::Colour), QStringLiteral("colour"));
    QCOMPARE(density::rawValue(Density::Comfortable), QStringLiteral("comfortable"));
}

// searchQuery trims blanks, tabs and no-break spaces at both ends and lower-cases the rest; blanks
// inside are kept, and so is a trailing line break, so the characters it trims are not the full
// whitespace set.
void TestClosetGrid::query_data()
{
    QTest::addColumn<QString>("search");
    QTest::addColumn<QString>("query");
    QTest::newRow("blanks around") << " Denim "
                                   << "denim";
    QTest::newRow("tabs and no-break space") << QStringLiteral("\tWool\u00a0") << "wool";
    QTest::newRow("only blanks") << " \t  "
                                 << "";
    QTest::newRow("line break stays") << "linen\n"
                                      << "linen\n";
    QTest::newRow("inner blanks stay") << " olive  tee "
                                       << "olive  tee";
}

void TestClosetGrid::query()
{
    QFETCH(QString, search);
    QFETCH(QString, query);
    QCOMPARE(closetgrid::searchQuery(search), query);
}

// Each row describes one garment and a query already trimmed and lower-cased, as searchQuery would
// give it, plus whether matches() should accept it. Name, brand and material match in any case;
// tags are searched as written; only the first colour is searched, through its family word.
void TestClosetGrid::matches_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("brand");
    QTest::addColumn<QString>("material");
    QTest::addColumn<QStringList>("tags");
    QTest::addColumn<QStringList>("colors");
    QTest::addColumn<QString>("query");
    QTest::addColumn<bool>("matches");

    // One swatch shared by the rows where the match has to come from some field other than the
    // colour.
    const QStringList sage{QStringLiteral("#aec088")};
    QTest::newRow("brand in capitals") << "Tee"
                                       << "DENIM CO."
                                       << "Cotton" << QStringList{} << sage << "denim" << true;
    QTest::newRow("name any case") << "Silk Blouse"
                                   << ""
                                   << "Silk" << QStringList{} << sage << "blouse" << true;
    QTest::newRow("material any case") << "Tee"
                                       << ""
                                       << "Linen" << QStringList{} << sage << "linen" << true;
    QTest::newRow("swatch named Denim")
        << "Tee"
        << ""
        << "Cotton" << QStringList{} << QStringList{QStringLiteral("#6a8bab")} << "denim" << true;
    QTest::newRow("swatch in capitals")
        << "Tee"
        << ""
        << "Cotton" << QStringList{} << QStringList{QStringLiteral("#6A8BAB")} << "denim" << true;
    // An arbitrary hex that is not the Denim swatch still matches "denim", so a colour is searched
    // by the label of its family, not only by an exact swatch.
    QTest::newRow("family label") << "Tee"
                                  << ""
                                  << "Cotton" << QStringList{} << QStringList{QStringLiteral("#123456")}
                                  << "denim" << true;
    // Tags are not lower-cased before the search: "Denim" does not contain "denim", but the next
    // row shows it does contain "enim".
    QTest::newRow("capitalised tag") << "Tee"
                                     << ""
                                     << "Cotton" << QStringList{QStringLiteral("Denim")} << sage << "denim"
                                     << false;
    QTest::newRow("capitalised tag, lower part")
        << "Tee"
        << ""
        << "Cotton" << QStringList{QStringLiteral("Denim")} << sage << "enim" << true;
    QTest::newRow("lower-case tag") << "Tee"
                                    << ""
                                    << "Cotton" << QStringList{QStringLiteral("denim jacket")} << sage
                                    << "denim" << true;
    // A piece with no colours at all is treated as belonging to the olive family.
    QTest::newRow("no colours is olive") << "Tee"
                                         << ""
                                         << "Cotton" << QStringList{} << QStringList{} << "olive" << true;
    // The second colour is the Denim swatch of the earlier rows, yet there is no match, because
    // only the first colour is searched.
    QTest::newRow("accent colour not searched")
        << "Tee"
        << ""
        << "Cotton" << QStringList{} << QStringList{QStringLiteral("#e8dbbf"), QStringLiteral("#6a8bab")}
        << "denim" << false;
    // Lower-casing, not case folding: a long s typed in the query is not an s.
    QTest::newRow("long s in the query")
        << "Scarf"
        << ""
        << "Wool" << QStringList{} << sage << QString::fromUtf8("\u017fcarf") << false;
    // Lower-casing "STRAßE" keeps the sharp s, giving "straße", which then contains the query;
    // compare the long s row just above, where lower-casing does not turn the long s into an s.
    QTest::newRow("sharp s in the name")
        << QString::fromUtf8("STRA\u00dfE") << ""
        << "Wool" << QStringList{} << sage << QString::fromUtf8("stra\u00dfe") << true;
    QTest::newRow("nothing") << "Tee"
                             << "Acme"
                             << "Cotton" << QStringList{QStringLiteral("work")} << sage << "wool" << false;
}

// Builds a Tops piece at minute 0 from the row's columns and passes the query to matches() without
// trimming or lower-casing, so each row supplies it already in that form.
void TestClosetGrid::matches()
{
    QFETCH(QString, name);
    QFETCH(QString, brand);
    QFETCH(QString, material);
    QFETCH(QStringList, tags);
    QFETCH(QStringList, colors);
    QFETCH(QString, query);
    QFETCH(bool, matches);
    const auto g = piece(name, GarmentCategory::Tops, colors, 0, tags, brand, material);
    QCOMPARE(closetgrid::matches(*g, query), matches);
}

// Runs shown() over the eight-piece closet with a category filter, a sort and the raw search text,
// and compares the names in the expected order.
void TestClosetGrid::shown_data()
{
    QTest::addColumn<OptCategory>("filter");
    QTest::addColumn<ClosetSort>("sort");
    QTest::addColumn<QString>("search");
    QTest::addColumn<QStringList>("expected");

    // A default-constructed optional means no category filter.
    const OptCategory all;
    // Same instant: Banana skirt stays before Herb coat, as the window gave them.
    QTest::newRow("recent, failed left out, ties kept")
        << all << ClosetSort::Recent << ""
        << QStringList{"Plain tee",    "apple shirt", "Banana skirt",  "Herb coat",
                       "Tagged dress", "Odd piece",   "Mystery status"};
    // A search of blanks and a tab trims to nothing and so filters nothing out.
    QTest::newRow("blank search keeps all")
        << all << ClosetSort::Recent << " \t "
        << QStringList{"Plain tee",    "apple shirt", "Banana skirt",  "Herb coat",
                       "Tagged dress", "Odd piece",   "Mystery status"};
    QTest::newRow("unknown category under tops")
        << OptCategory(GarmentCategory::Tops) << ClosetSort::Recent << ""
        << QStringList{"Plain tee", "apple shirt", "Odd piece"};
    QTest::newRow("outer") << OptCategory(GarmentCategory::Outer) << ClosetSort::Recent << ""
                           << QStringList{"Herb coat"};
    // The raw search is trimmed first. apple shirt matches by its brand in capitals, Banana skirt
    // by its swatch, Odd piece by its lower-case tag; Tagged dress is left out because its tag is
    // capitalised.
    QTest::newRow("denim with blanks")
        << all << ClosetSort::Recent << " Denim " << QStringList{"apple shirt", "Banana skirt", "Odd piece"};
    // Plain tee has no colours and Odd piece has the unreadable "zzz"; both are expected to count
    // as olive.
    QTest::newRow("olive: no colours and an unreadable colour")
        << all << ClosetSort::Recent << "olive" << QStringList{"Plain tee", "Odd piece"};
    QTest::newRow("filter and search leave nothing")
        << OptCategory(GarmentCategory::Outer) << ClosetSort::Recent << "denim" << QStringList{};
    // The name sort ignores case: a plain code-point order would put "Banana" before "apple",
    // because capitals sort first.
    QTest::newRow("name, apple before Banana")
        << all << ClosetSort::Name << ""
        << QStringList{"apple shirt", "Banana skirt", "Herb coat",   "Mystery status",
                       "Odd piece",   "Plain tee",    "Tagged dress"};
    // Plain tee and Odd piece, the two pieces with no readable colour, come last in this order.
    QTest::newRow("colour: cream first, sage last")
        << all << ClosetSort::Colour << ""
        << QStringList{"apple shirt", "Banana skirt", "Tagged dress", "Mystery status",
                       "Herb coat",   "Plain tee",    "Odd piece"};
    // The colour sort is applied to the filtered Tops list only, in the same relative order as the
    // full colour row.
    QTest::newRow("colour within a filter") << OptCategory(GarmentCategory::Tops) << ClosetSort::Colour << ""
                                            << QStringList{"apple shirt", "Plain tee", "Odd piece"};
}

// Each row gets a freshly built closet, so renames in other tests do not affect it.
void TestClosetGrid::shown()
{
    QFETCH(OptCategory, filter);
    QFETCH(ClosetSort, sort);
    QFETCH(QString, search);
    QFETCH(QStringList, expected);
    QCOMPARE(names(closetgrid::shown(closet(), filter, sort, search)), expected);
}

// The name order of a list is kept between sorts: a later sort of the same
// list must still see renamed pieces and pick the narrowed ones in order.
void TestClosetGrid::nameOrderFollowsRenamesAndNarrowing()
{
    // The same list is passed to every call below, so any name order that shown() keeps for a list
    // is reused across them.
    const QList<GarmentPtr> pieces = closet();
    QCOMPARE(names(closetgrid::shown(pieces, std::nullopt, ClosetSort::Name, QString())),
             (QStringList{"apple shirt", "Banana skirt", "Herb coat", "Mystery status", "Odd piece",
                          "Plain tee", "Tagged dress"}));
    // Narrowing to Bottoms on the same list must still give the two Bottoms pieces in name order.
    QCOMPARE(names(closetgrid::shown(pieces, GarmentCategory::Bottoms, ClosetSort::Name, QString())),
             (QStringList{"Banana skirt", "Mystery status"}));
    // GarmentPtr is shared, so setName changes the very piece held in pieces; the list itself is
    // untouched, so a kept order that did not look at names again would still rank this piece as
    // "Herb coat".
    for (const GarmentPtr &p : pieces)
        if (p->name() == QLatin1String("Herb coat"))
            p->setName(QStringLiteral("aardvark coat"));
    // "aardvark coat" must now come first; a stale order would still show it between Banana skirt
    // and Mystery status.
    QCOMPARE(names(closetgrid::shown(pieces, std::nullopt, ClosetSort::Name, QString())),
             (QStringList{"aardvark coat", "apple shirt", "Banana skirt", "Mystery status", "Odd piece",
                          "Plain tee", "Tagged dress"}));
}

// Each row gives the colour lists of the pieces, the expected palette strip and the expected
// summary word.
void TestClosetGrid::palette_data()
{
    QTest::addColumn<QList<QStringList>>("colours");
    QTest::addColumn<QStringList>("strip");
    QTest::addColumn<QString>("word");

    // With no pieces the strip is empty and the word is still given.
    QTest::newRow("empty") << QList<QStringList>{} << QStringList{} << "mostly sage";
    // The strip holds one entry per piece, taken from its first colour. The piece with no colours
    // shows as "#6f8a4e", "nope" is kept and placed last, and the two entries of the first family
    // keep their input order.
    QTest::newRow("families alphabetical, order kept within")
        << QList<QStringList>{{"#6f8a4e"}, {"#f2e8d3"}, {}, {"#6a8bab", "#e8dbbf"}, {"nope"}, {"#e8dbbf"}}
        << QStringList{"#f2e8d3", "#e8dbbf", "#6a8bab", "#6f8a4e", "#6f8a4e", "nope"} << "mostly sage";
    QTest::newRow("most frequent family") << QList<QStringList>{{"#2a2620"}, {"#e8dbbf"}, {"#3a342c"}}
                                          << QStringList{"#e8dbbf", "#2a2620", "#3a342c"} << "mostly ink";
    QTest::newRow("tie goes to the family declared first")
        << QList<QStringList>{{"#e8a88b"}, {"#6a8bab"}} << QStringList{"#6a8bab", "#e8a88b"}
        << "mostly denim";
    // The word counts the first colour of each piece only: honey leads two to one, although the
    // Denim swatch appears three times in all.
    QTest::newRow("only the main colour counts")
        << QList<QStringList>{{"#efc46f", "#6a8bab"}, {"#efc46f", "#6a8bab"}, {"#6a8bab"}}
        << QStringList{"#6a8bab", "#efc46f", "#efc46f"} << "mostly honey";
}

// Builds the pieces from the row's colour lists and compares ClosetPalette::of's strip and word
// with the row.
void TestClosetGrid::palette()
{
    QFETCH(QList<QStringList>, colours);
    QFETCH(QStringList, strip);
    QFETCH(QString, word);
    const QList<GarmentPtr> pieces = withColours(colours);
    const ClosetPalette palette = ClosetPalette::of(pieces);
    QCOMPARE(palette.colours, strip);
    QCOMPARE(palette.word, word);
}

// Each row gives the statuses of the drafts in order, the headline and detail lines, whether
// progress shows and how many thumbnails are kept. The headline counts every draft, singular or
// plural. The detail gives reading and ready counts only while some draft is "processing", and
// otherwise a fixed prompt.
void TestClosetGrid::bannerLines_data()
{
    QTest::addColumn<QStringList>("statuses");
    QTest::addColumn<QString>("headline");
    QTest::addColumn<QString>("detail");
    QTest::addColumn<bool>("progress");
    QTest::addColumn<int>("thumbnails");

    QTest::newRow("one failed") << QStringList{"error"} << "1 new piece from photos"
                                << "Check them over and add them to your closet." << false << 1;
    // Two drafts are "processing" and the "review" one counts as ready to check, so the detail
    // reads 2 and 1 and progress shows.
    QTest::newRow("two reading, one ready")
        << QStringList{"processing", "review", "processing"} << "3 new pieces from photos"
        << "2 still being read · 1 ready to check" << true << 3;
    // Six drafts keep only four thumbnails.
    QTest::newRow("six drafts") << QStringList{"review", "review", "error", "review", "review", "review"}
                                << "6 new pieces from photos"
                                << "Check them over and add them to your closet." << false << 4;
    // Status texts are matched exactly: "Processing" with a capital is not counted as being read.
    QTest::newRow("status texts exact") << QStringList{"Processing", "reviewed"} << "2 new pieces from photos"
                                        << "Check them over and add them to your closet." << false << 2;
    QTest::newRow("reading, none ready") << QStringList{"processing"} << "1 new piece from photos"
                                         << "1 still being read · 0 ready to check" << true << 1;
}

// Draft i is named by its index and added at minute i, so earlier list entries are older, and the
// thumbnails must equal the first drafts of the list.
void TestClosetGrid::bannerLines()
{
    QFETCH(QStringList, statuses);
    QFETCH(QString, headline);
    QFETCH(QString, detail);
    QFETCH(bool, progress);
    QFETCH(int, thumbnails);
    QList<GarmentPtr> drafts;
    for (const QString &s : statuses)
        drafts << piece(QString::number(drafts.size()), GarmentCategory::Tops, {}, int(drafts.size()), {}, {},
                        QStringLiteral("Cotton"), s);
    const InboxBannerText t = InboxBannerText::of(drafts);
    QCOMPARE(t.headline, headline);
    QCOMPARE(t.detail, detail);
    QCOMPARE(t.showsProgress(), progress);
    QCOMPARE(t.thumbnails.size(), thumbnails);
    // The oldest drafts, in the given order.
    QCOMPARE(names(t.thumbnails), names(drafts.first(thumbnails)));
}

// The helpers checked here need no widgets, so a core application is enough to run them.
QTEST_GUILESS_MAIN(TestClosetGrid)
#include "tst_closetgrid.moc"
