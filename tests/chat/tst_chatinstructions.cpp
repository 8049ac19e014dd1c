/*
 * Checks the text ChatEngine builds for a turn: the closet summary and the full instructions, each
 * compared whole with golden files or fixed sentences. Each case builds a fresh ChatTestBed, fills
 * its store through fill() with one Closet layout, sets the chat prompt and Internet access, then
 * reads the engine's output. Two further cases check that settings, closet contents and edits to a
 * piece show up in the very next call, with no step in between.
 */
#include "chat/chatengine.h"
#include "chattestbed.h"
#include "testsupport.h"

#include <QFile>
#include <QTest>

using testsupport::ChatTestBed;

// The instructions and closet summary of a turn, compared with golden texts
// in tests/data/chat (no line break after the last line unless the text
// itself has one).
class TestChatInstructions : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void summary_data();
    void summary();
    void instructions_data();
    void instructions();
    void readsSettingsAndClosetAtEachCall();
    void summaryFollowsEachChangeToAPiece();
};

namespace {
// The layouts fill() can build; the data functions store them as int columns and the tests cast
// them back with Closet(closet).
enum class Closet { Empty, One, Forty, FortyOne, Mixed };

// Reads a golden file under the chat data folder as UTF-8 and returns it unchanged, so a trailing
// newline in the file is part of the expected text. A missing file stops the whole run with qFatal
// instead of failing one row.
QString golden(const QString &name)
{
    QFile file(testsupport::dataPath(QStringLiteral("chat/") + name));
    if (!file.open(QIODevice::ReadOnly))
        qFatal("missing fixture %s", qPrintable(file.fileName()));
    return QString::fromUtf8(file.readAll());
}

// Starts from the bed's plain piece row for name, days and id, then overwrites category, colours,
// brand and tags with the given values.
Garment::Row row(const QString &id, const QString &name, const QString &category, const QStringList &colors,
                 const QString &brand, const QStringList &tags, int days)
{
    Garment::Row r = ChatTestBed::pieceRow(name, days, id);
    r.categoryRaw = category;
    r.colors = colors;
    r.brand = brand;
    r.tags = tags;
    return r;
}

// Adds the pieces of one layout to the bed's store; Empty adds nothing, so the summary falls back
// to its empty sentence.
void fill(ChatTestBed &bed, Closet closet)
{
    // Forty and FortyOne cycle through these categories by i % 4, so piece 5 (i = 4) is tops
    // again.
    static const QStringList categories{"tops", "bottoms", "outer", "dresses"};
    switch (closet) {
    case Closet::Empty:
        break;
    case Closet::One:
        bed.addPiece(row("3F2A0000-0000-4000-8000-000000000001", "Linen shirt", "tops", {}, {}, {}, 1));
        break;
    case Closet::Forty:
    case Closet::FortyOne:
        // The id starts with the piece number as four hex digits and the name pads it to two
        // decimal digits: i = 9 gives an id starting 000a and the name Piece 10.
        for (int i = 0; i < (closet == Closet::Forty ? 40 : 41); ++i)
            bed.addPiece(row(QStringLiteral("%1").arg(i + 1, 4, 16, QLatin1Char('0')) +
                                 QStringLiteral("0000-0000-4000-8000-000000000000"),
                             QStringLiteral("Piece %1").arg(i + 1, 2, 10, QLatin1Char('0')),
                             categories[i % 4], {QStringLiteral("#6f8a4e")}, {}, {}, i));
        break;
    case Closet::Mixed:
        // Newest first in the summary; an unknown category counts as tops, a
        // piece without colours as olive, canonically equal texts are one.
        bed.addPiece(row("3F2A0000-0000-4000-8000-000000000001", "Linen shirt", "tops", {"#e8dbbf"}, "Acme",
                         {"work", "Linen"}, 6));
        bed.addPiece(row("91C00000-0000-4000-8000-000000000002", "Wide trousers", "bottoms", {"#6b8cae"}, "",
                         {"work"}, 5));
        bed.addPiece(row("A1B20000-0000-4000-8000-000000000003", "Rain shell", "Outerwear", {}, "acme",
                         {QStringLiteral("\u00e9t\u00e9")}, 4));
        bed.addPiece(row("C3D40000-0000-4000-8000-000000000004", "Wrap dress", "dresses", {"#2A2620"}, "Acme",
                         {QStringLiteral("e\u0301te\u0301"), "Zip"}, 3));
        bed.addPiece(row("E5F60000-0000-4000-8000-000000000005", "Cord skirt", "bottoms", {"#6A8BAB"}, " ",
                         {"Work"}, 2));
        bed.addPiece(row("0A0B0000-0000-4000-8000-000000000006", "Knit vest", "outer", {"#efc46f"},
                         QStringLiteral("E\u0301mile"),
                         {QStringLiteral("\U0001D49C"), QStringLiteral("\uFB01")}, 1));
        // A draft never shows.
        Garment::Row draft =
            row("BEEF0000-0000-4000-8000-000000000007", "Draft", "tops", {}, "Zeta", {"x"}, 9);
        // Only the status sets this piece apart from the others, so its absence from
        // summary_mixed.txt rests on that status alone.
        draft.statusRaw = QStringLiteral("review");
        bed.addPiece(draft);
        break;
    }
}
} // namespace

void TestChatInstructions::summary_data()
{
    QTest::addColumn<int>("closet");
    QTest::addColumn<QString>("fixture");
    // An empty fixture name selects the fixed empty-closet sentence instead of a file.
    QTest::newRow("empty closet") << int(Closet::Empty) << "";
    QTest::newRow("one piece, still 'pieces'") << int(Closet::One) << "summary_one.txt";
    QTest::newRow("40 pieces are listed") << int(Closet::Forty) << "summary_40.txt";
    // The 40 and 41 rows sit on either side of the point where, as the row names state, the
    // summary stops listing pieces and points to the search.
    QTest::newRow("41 pieces point to the search") << int(Closet::FortyOne) << "summary_41.txt";
    QTest::newRow("brands, tags, families, odd pieces") << int(Closet::Mixed) << "summary_mixed.txt";
}

void TestChatInstructions::summary()
{
    QFETCH(int, closet);
    QFETCH(QString, fixture);
    ChatTestBed bed;
    fill(bed, Closet(closet));
    const QString expected =
        fixture.isEmpty() ? QStringLiteral("The closet is empty so far.") : golden(fixture);
    // The summary is read straight from the engine of a bed whose settings are left as built.
    QCOMPARE(bed.engine().closetSummary(), expected);
}

void TestChatInstructions::instructions_data()
{
    QTest::addColumn<QString>("chatPrompt");
    QTest::addColumn<bool>("internetAccess");
    QTest::addColumn<int>("closet");
    QTest::addColumn<QString>("fixture");
    QTest::newRow("persona, Internet on, empty closet")
        << "" << true << int(Closet::Empty) << "instructions_empty_online.txt";
    // A prompt of only spaces, tabs and newlines must take the persona path just like an empty
    // one.
    QTest::newRow("blank own text counts as none, Internet off")
        << " \n\t \n"
        << false << int(Closet::Empty) << "instructions_blank_offline.txt";
    QTest::newRow("own text trimmed replaces the persona")
        << "  \n Be brief.\nUse tools.\t\n"
        << false << int(Closet::One) << "instructions_own_offline.txt";
}

void TestChatInstructions::instructions()
{
    QFETCH(QString, chatPrompt);
    QFETCH(bool, internetAccess);
    QFETCH(int, closet);
    QFETCH(QString, fixture);
    ChatTestBed bed;
    fill(bed, Closet(closet));
    bed.settings().setChatPrompt(chatPrompt);
    bed.settings().setInternetAccess(internetAccess);
    const QString text = bed.engine().instructions();
    QCOMPARE(text, golden(fixture));
    // The persona and a blank line open the text exactly when the own prompt trims to nothing, so
    // the own-text row must not start with the persona.
    QCOMPARE(text.startsWith(ChatEngine::defaultPersona + QStringLiteral("\n\n")),
             chatPrompt.trimmed().isEmpty());
}

void TestChatInstructions::readsSettingsAndClosetAtEachCall()
{
    ChatTestBed bed;
    ChatEngine &engine = bed.engine();
    bed.settings().setInternetAccess(true);
    // Both calls here share the same settings; the real check that each call reads afresh comes
    // after the settings and closet change below.
    QVERIFY(engine.instructions().endsWith(QStringLiteral("\n\nThe closet is empty so far.")));
    QVERIFY(engine.instructions().contains(QStringLiteral("Internet access is on:")));

    bed.settings().setInternetAccess(false);
    // Settings and closet change after the engine has already produced instructions; the next call
    // must show both, ending with the one-piece summary.
    fill(bed, Closet::One);
    const QString text = engine.instructions();
    QVERIFY(text.contains(QStringLiteral("Internet access is off:")));
    QVERIFY(!text.contains(QStringLiteral("Internet access is on:")));
    QVERIFY(text.endsWith(golden(QStringLiteral("summary_one.txt"))));
}

void TestChatInstructions::summaryFollowsEachChangeToAPiece()
{
    ChatTestBed bed;
    const GarmentPtr piece = bed.addPiece(QStringLiteral("Linen shirt"), 1);
    ChatEngine &engine = bed.engine();
    QVERIFY(!engine.closetSummary().contains(QStringLiteral("Tags they use:")));
    // Two reads with nothing changed between them give equal text.
    QCOMPARE(engine.closetSummary(), engine.closetSummary());

    // Each setter below changes the piece in memory with no save call between, yet the next
    // summary must already show the change.
    piece->setTags({QStringLiteral("rain")});
    QVERIFY(engine.closetSummary().contains(QStringLiteral("Tags they use: rain.")));
    piece->setBrand(QStringLiteral("Acme"));
    QVERIFY(engine.closetSummary().contains(QStringLiteral("Brands they use: Acme.")));
    piece->setName(QStringLiteral("Wool shirt"));
    QVERIFY(engine.closetSummary().contains(QStringLiteral("Wool shirt")));
    piece->setCategory(GarmentCategory::Outer);
    // A category change shows up as the per-category count.
    QVERIFY(engine.closetSummary().contains(QStringLiteral("1 outer")));
    piece->setColors({QStringLiteral("#1a1a1a")});
    // Colours are grouped into named families, each followed by its count.
    QVERIFY(engine.closetSummary().contains(QStringLiteral("Colour families: ink 1.")));
    // Removing the only piece makes the summary fall back to the empty sentence.
    bed.store().remove(piece);
    QCOMPARE(engine.closetSummary(), QStringLiteral("The closet is empty so far."));
}

QTEST_GUILESS_MAIN(TestChatInstructions)
#include "tst_chatinstructions.moc"
