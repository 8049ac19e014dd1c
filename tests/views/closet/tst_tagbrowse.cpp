/*
 * Tests the tag-browsing helpers on plain garment lists, with no window or store. tagList's counts
 * and ordering, shown's all/any filtering and the short texts (subtitle, summary, selection order,
 * chip label) are each checked directly. Garments come from piece, and results are reduced to
 * names so lists compare readably. The shown test is data-driven: each shown_data row gives the
 * selected tags, the match mode and the expected names in closet order, and shown runs it against
 * a fresh closet().
 */
#include "model/garment.h"
#include "views/closet/tagbrowse.h"

#include <QTest>

namespace {

// Only the name and tags vary between pieces; material, category, colour, creation time and status
// are the same for all, so any difference in the helpers' results comes from the tags.
GarmentPtr piece(const QString &name, QStringList tags)
{
    return std::make_shared<Garment>(name, QStringLiteral("Cotton"), QString(), GarmentCategory::Tops,
                                     QStringList{QStringLiteral("#6f8a4e")}, QStringList{}, tags,
                                     std::nullopt, QDateTime(QDate(2026, 3, 1), QTime(9, 0), Qt::UTC),
                                     QStringLiteral("ready"), QString());
}

// Names and tags, newest first.
QList<GarmentPtr> closet()
{
    // Tags repeat within one piece (jumper has cozy twice) and differ only by case (office and
    // Office, cozy and Cozy). In tagList's expected counts a repeat on one piece counts once: cozy
    // is 2, from jumper and shirt, not 3. The untagged plain shows up only when nothing filters it
    // out.
    return {
        piece(QStringLiteral("blazer"), {"office", "work", "Office"}),
        piece(QStringLiteral("jumper"), {"cozy", "cozy", "work"}),
        piece(QStringLiteral("hoodie"), {"Cozy", "apple"}),
        piece(QStringLiteral("shirt"), {"office", "cozy", "work", "Beach"}),
        piece(QStringLiteral("shorts"), {"Beach", "apple"}),
        piece(QStringLiteral("plain"), {}),
    };
}

// Keeps the result's order, so a failed comparison shows which pieces came back and in what order.
QStringList names(const QList<GarmentPtr> &pieces)
{
    QStringList out;
    for (const GarmentPtr &p : pieces)
        out << p->name();
    return out;
}

using Tags = QList<tagbrowse::TagCount>;

} // namespace

Q_DECLARE_METATYPE(tagbrowse::TagCount)

class TestTagBrowse : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void tagList();
    void shown_data();
    void shown();
    void texts();
};

void TestTagBrowse::tagList()
{
    // More pieces first; equal counts by name ignoring case (apple before
    // Beach before cozy), and Cozy before cozy by code points whatever order
    // the pieces come in.
    const Tags expected{{"work", 3},   {"apple", 2}, {"Beach", 2}, {"cozy", 2},
                        {"office", 2}, {"Cozy", 1},  {"Office", 1}};
    QList<GarmentPtr> pieces = closet();
    QCOMPARE(tagbrowse::tagList(pieces), expected);
    // Reversing the input must give the same list, so the order comes from sorting and not from
    // the order the pieces are seen in.
    std::reverse(pieces.begin(), pieces.end());
    QCOMPARE(tagbrowse::tagList(pieces), expected);

    const Tags twins{{"Cozy", 1}, {"cozy", 1}};
    // Two pieces whose only tags differ by case give two entries of one each, Cozy first,
    // whichever piece comes first.
    QCOMPARE(tagbrowse::tagList({piece("a", {"cozy"}), piece("b", {"Cozy"})}), twins);
    QCOMPARE(tagbrowse::tagList({piece("b", {"Cozy"}), piece("a", {"cozy"})}), twins);
    // A piece with no tags adds nothing: the result is empty.
    QCOMPARE(tagbrowse::tagList({piece("a", {})}), Tags{});
    // The chip label joins the tag and its count with a spaced middle dot.
    QCOMPARE(tagbrowse::chipLabel({"office", 4}), QStringLiteral("office · 4"));
}

void TestTagBrowse::shown_data()
{
    QTest::addColumn<QStringList>("selected");
    QTest::addColumn<bool>("matchAll");
    QTest::addColumn<QStringList>("expected");

    const QStringList everyone{"blazer", "jumper", "hoodie", "shirt", "shorts", "plain"};
    // With nothing selected both modes show every piece, the untagged plain included.
    QTest::newRow("nothing selected, all") << QStringList{} << true << everyone;
    QTest::newRow("nothing selected, any") << QStringList{} << false << everyone;
    // Matching is case-sensitive: cozy finds jumper and shirt but not hoodie, whose tag is Cozy.
    QTest::newRow("cozy is not Cozy") << QStringList{"cozy"} << true << QStringList{"jumper", "shirt"};
    QTest::newRow("Cozy is not cozy") << QStringList{"Cozy"} << true << QStringList{"hoodie"};
    // All needs every selected tag on the piece (only shirt has office and cozy); any needs one of
    // them.
    QTest::newRow("all of office and cozy") << QStringList{"office", "cozy"} << true << QStringList{"shirt"};
    QTest::newRow("any of office and cozy")
        << QStringList{"office", "cozy"} << false << QStringList{"blazer", "jumper", "shirt"};
    // Under all, a selected tag that no piece carries empties the result; under any it only adds
    // no matches, so apple alone decides.
    QTest::newRow("a tag no piece carries hides all") << QStringList{"work", "gone"} << true << QStringList{};
    QTest::newRow("a tag no piece carries adds none")
        << QStringList{"apple", "gone"} << false << QStringList{"hoodie", "shorts"};
}

void TestTagBrowse::shown()
{
    QFETCH(QStringList, selected);
    QFETCH(bool, matchAll);
    QFETCH(QStringList, expected);
    // shown takes a set, so the row's list is turned into one first.
    const QSet<QString> set(selected.begin(), selected.end());
    QCOMPARE(names(tagbrowse::shown(closet(), set, matchAll)), expected);
}

void TestTagBrowse::texts()
{
    const QSet<QString> none;
    const QSet<QString> two{"cozy", "Office"};
    // No selection gives an empty subtitle, and the summary reads Everything even when given a
    // count of 6.
    QCOMPARE(tagbrowse::subtitle(none), QString());
    QCOMPARE(tagbrowse::subtitle(two), QStringLiteral("2 selected"));
    QCOMPARE(tagbrowse::summary(none, 6), QStringLiteral("Everything"));
    // One piece takes the singular; zero and 12 take the plural.
    QCOMPARE(tagbrowse::summary(two, 1), QStringLiteral("1 piece"));
    QCOMPARE(tagbrowse::summary(two, 0), QStringLiteral("0 pieces"));
    QCOMPARE(tagbrowse::summary(two, 12), QStringLiteral("12 pieces"));
    // The selection is returned sorted, with Office before cozy as code-point order puts capitals
    // first.
    QCOMPARE(tagbrowse::selectionOrder(two), (QStringList{"Office", "cozy"}));
}

QTEST_GUILESS_MAIN(TestTagBrowse)
#include "tst_tagbrowse.moc"
