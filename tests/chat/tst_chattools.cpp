/*
 * Drives every chat tool through ChatTools::runTool against a ChatTestBed store and checks what
 * comes back. That means the exact text the model reads, the cards left on the turn's assistant
 * message, and often what the store holds after bed.reopen(). Each test seeds pieces, calls
 * startTurn to make an assistant message current for the engine, then calls run, which builds a
 * fresh ChatTools and awaits its coroutine to the result. Each *_data slot fills QTest rows that
 * the slot of the same name without the suffix fetches and checks. The two sliced-search tests do
 * not use run: they hold the task and act on the store or engine before awaiting it.
 */
#include "awaittask.h"
#include "base/cancel.h"
#include "base/clock.h"
#include "chat/chatengine.h"
#include "chat/chattools.h"
#include "chat/resultrefs.h"
#include "chat/toolarguments.h"
#include "chattestbed.h"
#include "model/answerlimits.h"
#include "model/chatcard.h"
#include "model/colournormalise.h"
#include "model/lensresult.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QTest>
#include <cmath>
#include <limits>

using testsupport::ChatTestBed;

// Every tool through the dispatcher on a real store file: the texts the model
// reads, character for character, and the cards left on the turn's message.
class TestChatTools : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    // Each *_data slot declared here fills rows for the slot that follows it; QTest runs the body
    // once per row.
    void toolTexts_data();
    void toolTexts();
    void argumentReaders();
    void proposalIdsContinueAcrossTheChat();
    void imageRef_data();
    void imageRef();
    void proposalFields_data();
    void proposalFields();
    void addGarmentOnceThenAlreadyAdded();
    void updateGarmentChangesAndLeavesAnUndoCard();
    void updateGarmentReportsOnlyRealChanges_data();
    void updateGarmentReportsOnlyRealChanges();
    void findGarmentsShowsTwelveOfMany();
    void findGarmentsFilters_data();
    void findGarmentsFilters();
    void findGarmentsReadsEachWordOnceAndSaysWhenCut_data();
    void findGarmentsReadsEachWordOnceAndSaysWhenCut();
    void findGarmentsStoppedWhileSearchingLeavesNoCard_data();
    void findGarmentsStoppedWhileSearchingLeavesNoCard();
    void findGarmentsJudgesAgainWhatChangedBetweenSlices_data();
    void findGarmentsJudgesAgainWhatChangedBetweenSlices();
    void listArgumentsAreReadOnceAndSayWhenCut_data();
    void listArgumentsAreReadOnceAndSayWhenCut();
    void removeGarmentAsksOnceAndNeverDeletes();
    void unreadableCardsAreReportedNotClaimed();
    void resultCards();
    void resultCardsKeepOnlyTheFirstLooks();
};

namespace {

// Three pieces with fixed ids, so handles are known: g3f2a, ga1b2, gc3d4.
const QString ShirtID = QStringLiteral("3F2A0000-0000-4000-8000-000000000001");
// A tool's handle for a piece is g followed by the id's first four hex digits in lower case, as
// the expected texts show: this id, A1B2…, prints as ga1b2.
const QString CoatID = QStringLiteral("A1B20000-0000-4000-8000-000000000002");
const QString JeansID = QStringLiteral("C3D40000-0000-4000-8000-000000000003");

// Keeps the shared pointers to the three seeded pieces, so a test can read their ids or take a
// snapshot after tools have changed them.
struct Closet
{
    GarmentPtr shirt, coat, jeans;
};

// Seeds three pieces whose fields differ on purpose. Only the shirt has a brand and a season, only
// the shirt and jeans have tags, and each has a different category and colour. The filter and text
// rows depend on exactly these values.
Closet seedCloset(ChatTestBed &bed)
{
    Closet c;
    // The shirt keeps the category that pieceRow gives by default, which prints as tops in
    // ShirtLine.
    Garment::Row shirt = ChatTestBed::pieceRow(QStringLiteral("Linen shirt"), 1, ShirtID);
    shirt.colors = {QStringLiteral("#6a8bab")}; // the Denim swatch
    shirt.brand = QStringLiteral("Muji");
    // Material is searchable (the query muji linen denim finds the shirt) but is not printed in a
    // find line, as ShirtLine shows.
    shirt.material = QStringLiteral("Linen");
    // Tags are stored lower-case here. The update tests rely on work and linen being present:
    // adding Work changes nothing, and removing LINEN removes linen.
    shirt.tags = {QStringLiteral("work"), QStringLiteral("linen")};
    shirt.seasons = {QStringLiteral("Summer")};
    c.shirt = bed.addPiece(shirt);
    Garment::Row coat = ChatTestBed::pieceRow(QStringLiteral("Wool coat"), 2, CoatID);
    coat.categoryRaw = QStringLiteral("outer");
    coat.colors = {QStringLiteral("#2a2620")}; // Ink
    coat.material = QStringLiteral("Wool");
    // find_garments lists these three in the order jeans, coat, shirt, the reverse of the numbers
    // passed to pieceRow, as the find everything row expects.
    c.coat = bed.addPiece(coat);
    Garment::Row jeans = ChatTestBed::pieceRow(QStringLiteral("Blue jeans"), 3, JeansID);
    jeans.categoryRaw = QStringLiteral("bottoms");
    // This colour and the shirt's both fall in the denim colour family: filtering by denim returns
    // the jeans and the shirt, while the line prints indigo.
    jeans.colors = {QStringLiteral("#3f5c78")}; // Indigo
    // Stored with a capital, unlike the shirt's tags, so a tag filter of Work finds only the
    // shirt: the stored tag is not lower-cased for the comparison.
    jeans.tags = {QStringLiteral("Work")};
    c.jeans = bed.addPiece(jeans);
    return c;
}

// An assistant message that the tools write to, as a running turn has.
ChatMessagePtr startTurn(ChatTestBed &bed, const QStringList &photos = {},
                         const QList<std::optional<QString>> &linkImages = {},
                         const QStringList &linkURLs = {})
{
    // The message is added to the store first and the engine is reloaded, so the engine holds it
    // before it becomes the current assistant that tools write cards to.
    ChatMessagePtr message = bed.addMessage(QStringLiteral("assistant"), QString(), 10);
    bed.engine().reload();
    bed.engine().setCurrentAssistant(message);
    // The photo names, link images and link URLs belong to this turn and are what propose_garment
    // resolves image_ref against; by default a turn has none.
    bed.engine().setTurnPhotoNames(photos);
    bed.engine().setTurnLinkImages(linkImages);
    bed.engine().setTurnLinkURLs(linkURLs);
    return message;
}

// QJsonDocument::fromJson returns a null document on text that does not parse, and object() on it
// is empty, so a malformed literal reaches the tool as no arguments.
QJsonObject args(const char *json)
{
    return QJsonDocument::fromJson(QByteArray(json)).object();
}

QString run(ChatEngine &engine, const QString &name, const QJsonObject &arguments = {})
{
    // A new ChatTools for every call, so whatever carries over between calls in a test, such as
    // proposal numbering, is held by the engine or the store.
    ChatTools tools(engine);
    return testsupport::awaitTask(tools.runTool(name, arguments));
}

// An existing proposal card with the given id and the name Old plus the id, so an earlier message
// can hold proposals that later numbering must continue past.
ChatCard proposalCard(const QString &id)
{
    return ChatCard::Proposal{ProposalDraft(id, QStringLiteral("Old ") + id, GarmentCategory::Tops,
                                            {QStringLiteral("#6f8a4e")}, std::nullopt, std::nullopt, {}, {},
                                            std::nullopt, std::nullopt, std::nullopt, std::nullopt,
                                            QStringLiteral("text")),
                              std::nullopt};
}

// Returns null for any card that is not a proposal, so imageRef checks the pointer before reading
// the draft.
const ProposalDraft *draftOf(const ChatCard &card)
{
    const auto *p = card.as<ChatCard::Proposal>();
    return p ? &p->draft : nullptr;
}

// A find line is handle, name, category, colour family and then brand and tags when the piece has
// them, joined by the middle dot. The coat line has neither, so it ends at its colour.
const QString ShirtLine = QStringLiteral("g3f2a · Linen shirt · tops · denim · Muji · tags: work,linen");
const QString CoatLine = QStringLiteral("ga1b2 · Wool coat · outer · ink");
const QString JeansLine = QStringLiteral("gc3d4 · Blue jeans · bottoms · indigo · tags: Work");
// Refusal texts shared by many rows: too few real pieces for a layout, no real piece among edit
// items, and an update that would change nothing.
const QString TooFew = QStringLiteral("Too few real pieces — use ids from the closet list or find_garments.");
const QString NoItems =
    QStringLiteral("No real pieces in that list — use ids from the closet list or find_garments.");
const QString NothingToChange = QStringLiteral("Nothing to change — send the fields that should change.");

} // namespace

// One row per call. The row sets whether a turn is running, the tool name, the JSON arguments, the
// exact answer, and how many cards the turn's message holds afterwards.
void TestChatTools::toolTexts_data()
{
    QTest::addColumn<bool>("turn");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QByteArray>("arguments");
    QTest::addColumn<QString>("expected");
    QTest::addColumn<int>("cards"); // cards on the turn's message afterwards

    // Closes every find answer that shows tiles; it is not added when nothing matches.
    const QString tail = QStringLiteral("\nThe user can see these as tiles; refer to them by name.");
    auto row = [](const char *tag, bool turn, const char *name, const char *arguments,
                  const QString &expected, int cards) {
        QTest::newRow(tag) << turn << QString::fromUtf8(name) << QByteArray(arguments) << expected << cards;
    };
    // With no current assistant, every call gets the same refusal, even one whose name is not a
    // tool, so the turn check comes before the name lookup.
    row("no turn, known tool", false, "find_garments", "{}", QStringLiteral("No turn in progress."), 0);
    row("no turn, unknown tool", false, "dance", "{}", QStringLiteral("No turn in progress."), 0);
    row("unknown tool", true, "dance", "{}", QStringLiteral("Unknown tool dance."), 0);
    // Tool names are matched case for case: a capital P makes the name unknown.
    row("tool name in another case", true, "Propose_garment", "{}",
        QStringLiteral("Unknown tool Propose_garment."), 0);
    // With no name given, the card is called New piece. The first proposal of a fresh chat gets
    // the id p1, which the text names in the add_garment call it suggests.
    row("propose with nothing", true, "propose_garment", "{}",
        QStringLiteral(
            "Proposal p1 (New piece) is now shown to the user as a card with all its fields. Don't "
            "repeat the fields in prose. If the user already asked to add it, call "
            "add_garment(\"p1\"); otherwise invite them to check it."),
        1);
    row("propose named", true, "propose_garment", "{\"name\":\"Rust cardigan\"}",
        QStringLiteral("Proposal p1 (Rust cardigan) is now shown to the user as a card with all its fields. "
                       "Don't repeat the fields in prose. If the user already asked to add it, call "
                       "add_garment(\"p1\"); otherwise invite them to check it."),
        1);

    const QString noProposal = QStringLiteral("No proposal with that id. Call propose_garment first.");
    // proposal_id must be the exact text of an existing id. A missing key, an empty text, another
    // case and a number all give the same refusal, and no card.
    row("add without id", true, "add_garment", "{}", noProposal, 0);
    row("add with empty id", true, "add_garment", "{\"proposal_id\":\"\"}", noProposal, 0);
    row("add with id of another case", true, "add_garment", "{\"proposal_id\":\"P1\"}", noProposal, 0);
    row("add with id as number", true, "add_garment", "{\"proposal_id\":1}", noProposal, 0);

    const QString noPiece =
        QStringLiteral("No piece with that id. Use the ids from the closet list or find_garments.");
    // update_garment needs garment_id before anything else. A handle that names no piece, such as
    // gffff, gets the same answer as none at all.
    row("update without id", true, "update_garment", "{\"name\":\"x\"}", noPiece, 0);
    row("update unknown piece", true, "update_garment", "{\"garment_id\":\"gffff\",\"name\":\"x\"}", noPiece,
        0);
    // An unknown category is dropped rather than refused. With nothing else sent, the call reports
    // nothing to change.
    row("update with only an unknown category", true, "update_garment",
        "{\"garment_id\":\"g3f2a\",\"category\":\"shoes\"}", NothingToChange, 0);
    // Each field here is of the wrong JSON type or empty: cost as text, name as a number, tags as
    // a text, notes empty. All are ignored, so again nothing changes.
    row("update with fields of the wrong kind", true, "update_garment",
        "{\"garment_id\":\"g3f2a\",\"cost\":\"40\",\"name\":7,\"tags\":\"work\",\"notes\":\"\"}",
        NothingToChange, 0);
    row("update name", true, "update_garment", "{\"garment_id\":\"g3f2a\",\"name\":\"Sage shirt\"}",
        QStringLiteral("Updated Sage shirt (name). Confirm briefly."), 1);
    // garment_id also accepts a piece's name in any case. The answer lists the changed fields in a
    // fixed order, and colours is the name used whichever key was sent.
    row("update by name, several fields", true, "update_garment",
        "{\"garment_id\":\"wool COAT\",\"category\":\"Bottoms\",\"colours\":[\"olive\"],\"cost\":40.5,"
        "\"notes\":\"Dry clean\"}",
        QStringLiteral("Updated Wool coat (category, colours, cost, notes). Confirm briefly."), 1);
    // An unknown season is dropped, leaving an empty list. The shirt had Summer, so clearing it
    // counts as a real change.
    row("update unknown season empties seasons", true, "update_garment",
        "{\"garment_id\":\"g3f2a\",\"seasons\":[\"monsoon\"]}",
        QStringLiteral("Updated Linen shirt (seasons). Confirm briefly."), 1);

    row("find with no match", true, "find_garments", "{\"query\":\"velvet\"}",
        QStringLiteral("No pieces match."), 0);
    // No arguments match every piece. The count line says 3 matches, and the pieces follow newest
    // first.
    row("find everything", true, "find_garments", "{}",
        QStringLiteral("3 matches:\n") + JeansLine + QLatin1Char('\n') + CoatLine + QLatin1Char('\n') +
            ShirtLine + tail,
        1);
    // The query is trimmed and compared without regard to case, so the padded LINEN still finds
    // the shirt alone.
    row("find one", true, "find_garments", "{\"query\":\"  LINEN  \"}",
        QStringLiteral("1 match:\n") + ShirtLine + tail, 1);
    // The colour family is read without regard to case; only the coat's colour falls in ink.
    row("find by colour family", true, "find_garments", "{\"colour_family\":\"INK\"}",
        QStringLiteral("1 match:\n") + CoatLine + tail, 1);
    // Unlike update, a find with an unknown category does not stop: the category is not applied,
    // and the query alone picks the coat.
    row("find by unknown category filters nothing", true, "find_garments",
        "{\"category\":\"shoes\",\"query\":\"wool\"}", QStringLiteral("1 match:\n") + CoatLine + tail, 1);

    row("remove unknown piece", true, "remove_garment", "{\"garment_id\":\"gffff\"}",
        QStringLiteral("No piece with that id."), 0);
    row("remove without id", true, "remove_garment", "{}", QStringLiteral("No piece with that id."), 0);
    // The handle is trimmed of spaces and tabs and read without regard to case. The answer says
    // nothing was removed, and the one card is the confirm card.
    row("remove", true, "remove_garment", "{\"garment_id\":\" G3F2A\\t\"}",
        QStringLiteral(
            "Asked the user to confirm removing Linen shirt. Nothing has been removed. Say you've asked "
            "and stop; don't claim it's gone."),
        1);

    // show_outfit counts only pieces it can resolve. One real handle plus an unknown one is below
    // the two it needs, so no card is laid out.
    row("outfit with one real piece", true, "show_outfit", "{\"pieces\":[\"g3f2a\",\"gffff\"]}", TooFew, 0);
    // A piece's name works in place of its handle here, as it does for update_garment.
    row("outfit with two real pieces", true, "show_outfit", "{\"pieces\":[\"g3f2a\",\"Wool coat\"]}",
        QStringLiteral(
            "Shown to the user as a laid-out look card. Don't repeat the pieces in prose; add at most a "
            "sentence."),
        1);
    // The same handle twice counts as two pieces, so this passes the minimum of two that the
    // previous row fails.
    row("outfit with one piece named twice", true, "show_outfit", "{\"pieces\":[\"g3f2a\",\"g3f2a\"]}",
        QStringLiteral(
            "Shown to the user as a laid-out look card. Don't repeat the pieces in prose; add at most a "
            "sentence."),
        1);
    // show_capsule needs three real pieces; two is refused with the same text as a short outfit.
    row("capsule with two real pieces", true, "show_capsule", "{\"pieces\":[\"g3f2a\",\"ga1b2\"]}", TooFew,
        0);
    row("capsule with three real pieces", true, "show_capsule",
        "{\"pieces\":[\"g3f2a\",\"ga1b2\",\"gc3d4\"]}",
        QStringLiteral(
            "Shown to the user as a laid-out capsule card. Don't repeat the pieces in prose; add at most "
            "a sentence."),
        1);
    row("edit with no real piece", true, "show_edit", "{\"items\":[{\"piece\":\"gffff\"}]}", NoItems, 0);
    // One entry that is a text and not an object makes the whole items list unreadable, as
    // argObjects is all-or-nothing, even though the first item names a real piece.
    row("edit whose items hold a text", true, "show_edit", "{\"items\":[{\"piece\":\"g3f2a\"},\"gc3d4\"]}",
        NoItems, 0);
    row("edit", true, "show_edit", "{\"items\":[{\"piece\":\"g3f2a\",\"reason\":\"Worn out\"}]}",
        QStringLiteral(
            "Shown to the user as a laid-out edit card. Don't repeat the pieces in prose; add at most a "
            "sentence."),
        1);
}

void TestChatTools::toolTexts()
{
    QFETCH(bool, turn);
    QFETCH(QString, name);
    QFETCH(QByteArray, arguments);
    QFETCH(QString, expected);
    QFETCH(int, cards);

    ChatTestBed bed;
    seedCloset(bed);
    // Rows without a turn pass a null message, so only the answer text and the unchanged pieces
    // are checked for them.
    ChatMessagePtr message = turn ? startTurn(bed) : nullptr;
    // The rows of every piece are captured before the call, so a call that leaves no card can be
    // shown to have changed no field of any piece.
    const QList<GarmentPtr> before = bed.engine().allGarments();
    QList<Garment::Row> rowsBefore;
    for (const GarmentPtr &g : before)
        rowsBefore.append(g->row());

    QCOMPARE(run(bed.engine(), name, QJsonDocument::fromJson(arguments).object()), expected);
    if (message) {
        QCOMPARE(message->cards().size(), cards);
        // A refusal writes nothing; a card written is stored at once.
        QCOMPARE(bed.store().hasChanges(), false);
    }
    // Only refusals and answers without a card are held to unchanged rows; update rows that leave
    // a card are expected to change the piece.
    if (cards == 0) {
        QList<Garment::Row> rowsAfter;
        for (const GarmentPtr &g : bed.engine().allGarments())
            rowsAfter.append(g->row());
        QCOMPARE(rowsAfter, rowsBefore);
    }
}

void TestChatTools::argumentReaders()
{
    // One object covers each reader's cases: text, blank text, empty text, number, number as text,
    // mixed list, single text, list of objects and mixed list with objects.
    const QJsonObject a = args(R"({"t":"x","sp":"  ","e":"","n":40,"s":"40","l":["a","",3,"b"],"one":"a",
        "objs":[{"k":1},{"k":2}],"mixed":[{"k":1},"x"]})");
    QCOMPARE(argText(QStringLiteral("t"), a), std::optional<QString>(QStringLiteral("x")));
    // Blank text is returned as written, untrimmed; only an empty string, a non-string or a
    // missing key reads as absent.
    QCOMPARE(argText(QStringLiteral("sp"), a), std::optional<QString>(QStringLiteral("  ")));
    QVERIFY(!argText(QStringLiteral("e"), a));
    QVERIFY(!argText(QStringLiteral("n"), a));
    QVERIFY(!argText(QStringLiteral("missing"), a));
    // argList keeps string entries in order, turns an empty string into a null QString, and drops
    // non-strings such as the 3.
    QCOMPARE(argList(QStringLiteral("l"), a),
             (QStringList{QStringLiteral("a"), QString(), QStringLiteral("b")}));
    // A single text where a list is expected reads as an empty list, not a list of one.
    QVERIFY(argList(QStringLiteral("one"), a).isEmpty());
    QCOMPARE(argNumber(QStringLiteral("n"), a), std::optional<double>(40));
    // argNumber reads only JSON numbers; the text 40 is not converted.
    QVERIFY(!argNumber(QStringLiteral("s"), a));
    QCOMPARE(argObjects(QStringLiteral("objs"), a).size(), 2);
    // argObjects returns nothing at all when any entry is not an object, not just the objects it
    // holds.
    QVERIFY(argObjects(QStringLiteral("mixed"), a).isEmpty());
    QVERIFY(argObjects(QStringLiteral("t"), a).isEmpty());

    // Arguments built in code (the on-device tool types) can carry numbers
    // that JSON cannot; a card could not hold them.
    QJsonObject built;
    built.insert(QStringLiteral("inf"), std::numeric_limits<double>::infinity());
    built.insert(QStringLiteral("nan"), std::numeric_limits<double>::quiet_NaN());
    // Infinity and NaN are refused by argNumber even though QJsonObject holds them as doubles.
    QVERIFY(!argNumber(QStringLiteral("inf"), built));
    QVERIFY(!argNumber(QStringLiteral("nan"), built));
}

void TestChatTools::proposalIdsContinueAcrossTheChat()
{
    ChatTestBed bed;
    // The earlier message already holds proposals p1 and p2, so the next proposals in this chat
    // must start at p3.
    bed.addMessage(QStringLiteral("assistant"), QStringLiteral("earlier"), 1,
                   {proposalCard(QStringLiteral("p1")), proposalCard(QStringLiteral("p2"))});
    ChatMessagePtr message = startTurn(bed);
    // Each call's answer names its id, so three calls in a row must give p3, p4 and p5 in order.
    for (const QString &id : {QStringLiteral("p3"), QStringLiteral("p4"), QStringLiteral("p5")})
        QVERIFY(run(bed.engine(), QStringLiteral("propose_garment"))
                    .startsWith(QStringLiteral("Proposal ") + id));
    QStringList ids;
    for (const ChatCard &card : message->cards())
        ids.append(card.id());
    QCOMPARE(ids, (QStringList{QStringLiteral("p3"), QStringLiteral("p4"), QStringLiteral("p5")}));

    // A proposal exists for add_garment once written, also after a restart.
    QVERIFY(bed.reopen());
    // After reopening, the engine finds five proposals: the two on the earlier message and the
    // three written in this turn.
    QCOMPARE(bed.engine().proposals().size(), 5);
}

// Rows for how propose_garment turns image_ref and the turn's attachments into the draft's image
// name, source URL and origin.
void TestChatTools::imageRef_data()
{
    QTest::addColumn<QByteArray>("arguments");
    QTest::addColumn<QStringList>("photos");
    QTest::addColumn<int>("links");      // link entries; the second has no photo
    QTest::addColumn<QString>("image");  // empty for none
    QTest::addColumn<QString>("source"); // empty for none
    QTest::addColumn<QString>("origin");

    const QString a = QStringLiteral("AAAAAAAA-0000-4000-8000-000000000001.jpg");
    const QString b = QStringLiteral("BBBBBBBB-0000-4000-8000-000000000002.jpg");
    const QString l1 = QStringLiteral("CCCCCCCC-0000-4000-8000-000000000003.jpg");
    const QString u1 = QStringLiteral("https://shop.example/one");
    const QString u2 = QStringLiteral("https://shop.example/two");
    const QStringList one{a};
    const QStringList two{a, b};

    // photoN counts from one and picks the Nth attached photo. The prefix is read without regard
    // to case, and a leading plus sign on the number is accepted.
    QTest::newRow("photo2 of two") << QByteArray(R"({"image_ref":"photo2"})") << two << 0 << b << ""
                                   << "photo";
    QTest::newRow("PHOTO1 in capitals") << QByteArray(R"({"image_ref":"PHOTO1"})") << two << 0 << a << ""
                                        << "photo";
    QTest::newRow("photo+2 with a sign") << QByteArray(R"({"image_ref":"photo+2"})") << two << 0 << b << ""
                                         << "photo";
    // With no reference and exactly one photo, that photo is taken.
    QTest::newRow("missing, one photo") << QByteArray("{}") << one << 0 << a << ""
                                        << "photo";
    // A photo number out of range, including 0 and -1, falls back to the only photo when exactly
    // one is attached.
    QTest::newRow("photo2 of one falls back")
        << QByteArray(R"({"image_ref":"photo2"})") << one << 0 << a << ""
        << "photo";
    QTest::newRow("photo0 falls back") << QByteArray(R"({"image_ref":"photo0"})") << one << 0 << a << ""
                                       << "photo";
    QTest::newRow("photo-1 falls back") << QByteArray(R"({"image_ref":"photo-1"})") << one << 0 << a << ""
                                        << "photo";
    // With two photos there is nothing to fall back to. A number that does not read, because of a
    // space, an overflow or a path in place of a reference, gives no image and the origin text.
    QTest::newRow("photo 1 with a space falls back")
        << QByteArray(R"({"image_ref":"photo 1"})") << two << 0 << ""
        << ""
        << "text";
    QTest::newRow("huge number falls back")
        << QByteArray(R"({"image_ref":"photo99999999999999999999999"})") << two << 0 << ""
        << ""
        << "text";
    QTest::newRow("a file path is no reference")
        << QByteArray(R"({"image_ref":"../../etc/passwd"})") << two << 0 << ""
        << ""
        << "text";
    // Two photos and no reference leave the choice open, so neither is taken.
    QTest::newRow("two photos, no ref") << QByteArray("{}") << two << 0 << ""
                                        << ""
                                        << "text";
    QTest::newRow("nothing attached") << QByteArray(R"({"image_ref":"photo1"})") << QStringList() << 0 << ""
                                      << ""
                                      << "text";
    // linkN picks the Nth link, taking both its image and its URL; the origin is link.
    QTest::newRow("link1") << QByteArray(R"({"image_ref":"link1"})") << one << 2 << l1 << u1 << "link";
    // The second link has a URL but no image, so the draft gets the source URL with no image name.
    QTest::newRow("link2 without a photo")
        << QByteArray(R"({"image_ref":"link2"})") << QStringList() << 2 << "" << u2 << "link";
    QTest::newRow("link3 of two, no photo")
        << QByteArray(R"({"image_ref":"link3"})") << QStringList() << 2 << ""
        << ""
        << "text";
    // A single link with no reference is taken, but one photo plus one link together is as open a
    // choice as two photos.
    QTest::newRow("one link, no ref") << QByteArray("{}") << QStringList() << 1 << l1 << u1 << "link";
    QTest::newRow("one photo and one link, no ref") << QByteArray("{}") << one << 1 << ""
                                                    << ""
                                                    << "text";
}

void TestChatTools::imageRef()
{
    QFETCH(QByteArray, arguments);
    QFETCH(QStringList, photos);
    QFETCH(int, links);
    QFETCH(QString, image);
    QFETCH(QString, source);
    QFETCH(QString, origin);

    // The turn gets the first `links` entries of these lists; the second link has no image.
    const QList<std::optional<QString>> allImages{QStringLiteral("CCCCCCCC-0000-4000-8000-000000000003.jpg"),
                                                  std::nullopt};
    const QStringList allURLs{QStringLiteral("https://shop.example/one"),
                              QStringLiteral("https://shop.example/two")};
    ChatTestBed bed;
    // mid(0, 0) gives empty lists, so rows with 0 links attach no link at all.
    ChatMessagePtr message = startTurn(bed, photos, allImages.mid(0, links), allURLs.mid(0, links));
    run(bed.engine(), QStringLiteral("propose_garment"), QJsonDocument::fromJson(arguments).object());
    const QList<ChatCard> cards = message->cards();
    QCOMPARE(cards.size(), 1);
    const ProposalDraft *draft = draftOf(cards.first());
    QVERIFY(draft);
    QCOMPARE(draft->imageName.value_or(QString()), image);
    QCOMPARE(draft->sourceURL.value_or(QString()), source);
    QCOMPARE(draft->origin, origin);
}

void TestChatTools::proposalFields_data()
{
    QTest::addColumn<QByteArray>("arguments");
    QTest::addColumn<ProposalDraft>("expected");

    // Builds the default draft that an empty propose_garment produces, then applies each given
    // callable to it in order, so a row states only the fields it expects to differ.
    auto draft = [](auto &&...fields) {
        ProposalDraft d(QStringLiteral("p1"), QStringLiteral("New piece"), GarmentCategory::Tops,
                        {QStringLiteral("#6f8a4e")}, std::nullopt, std::nullopt, {}, {}, std::nullopt,
                        std::nullopt, std::nullopt, std::nullopt, QStringLiteral("text"));
        (fields(d), ...);
        return d;
    };
    QTest::newRow("defaults") << QByteArray("{}") << draft();
    // Category is read without regard to case. Named colours become their normalised values and
    // hex is lower-cased. The draft ends with three colours, cream not among them, and tags are
    // lower-cased.
    QTest::newRow("everything") << QByteArray(R"({"name":"Rust cardigan","category":"OUTER","colours":["rust",
        "navy","#ABCDEF","cream"],"material":"Wool","brand":"Arket","seasons":["Fall"],"tags":["Cozy"],
        "cost":89.5,"notes":"Hand wash"})")
                                << draft(
                                       [](ProposalDraft &d) {
                                           d.name = QStringLiteral("Rust cardigan");
                                           d.category = GarmentCategory::Outer;
                                           d.material = QStringLiteral("Wool");
                                           d.brand = QStringLiteral("Arket");
                                           d.seasons = {QStringLiteral("Fall")};
                                           d.tags = {QStringLiteral("cozy")};
                                           d.cost = 89.5;
                                           d.notes = QStringLiteral("Hand wash");
                                       },
                                       [](ProposalDraft &d) {
                                           d.colors = {normaliseColour(QStringLiteral("rust")).value(),
                                                       normaliseColour(QStringLiteral("navy")).value(),
                                                       QStringLiteral("#abcdef")};
                                       });
    // An unknown category falls back to tops instead of being refused.
    QTest::newRow("unknown category reads as tops") << QByteArray(R"({"category":"shoes"})") << draft();
    // colors is read only when colours gives nothing, and colours wins whenever it has a readable
    // entry.
    QTest::newRow("colors used when colours is empty")
        << QByteArray(R"({"colours":[],"colors":["#112233"]})")
        << draft([](ProposalDraft &d) { d.colors = {QStringLiteral("#112233")}; });
    QTest::newRow("colours win over colors")
        << QByteArray(R"({"colours":["#445566"],"colors":["#112233"]})")
        << draft([](ProposalDraft &d) { d.colors = {QStringLiteral("#445566")}; });
    // When no colour reads, the draft keeps its default colour, not an empty list.
    QTest::newRow("unreadable colours give the default") << QByteArray(R"({"colours":["plaid"]})") << draft();
    // Seasons are matched without regard to case and written in their fixed order with their own
    // capitals. Unknown ones are dropped and duplicates kept once: summer, SPRING, monsoon, Summer
    // give Spring, Summer.
    QTest::newRow("seasons in their own order, known only, once")
        << QByteArray(R"({"seasons":["summer","SPRING","monsoon","Summer"]})") << draft([](ProposalDraft &d) {
               d.seasons = {QStringLiteral("Spring"), QStringLiteral("Summer")};
           });
    // Of five tags only the first four are kept, each lower-cased.
    QTest::newRow("first four tags, lower-cased")
        << QByteArray(R"({"tags":["Work","Layer","cozy","warm","extra"]})") << draft([](ProposalDraft &d) {
               d.tags = {QStringLiteral("work"), QStringLiteral("layer"), QStringLiteral("cozy"),
                         QStringLiteral("warm")};
           });
    // A cost sent as text is ignored, as argNumber reads only numbers, while a whole number is
    // kept as the cost.
    QTest::newRow("cost as text is ignored") << QByteArray(R"({"cost":"40"})") << draft();
    QTest::newRow("whole cost") << QByteArray(R"({"cost":40})")
                                << draft([](ProposalDraft &d) { d.cost = 40; });
}

void TestChatTools::proposalFields()
{
    QFETCH(QByteArray, arguments);
    QFETCH(ProposalDraft, expected);

    ChatTestBed bed;
    ChatMessagePtr message = startTurn(bed);
    run(bed.engine(), QStringLiteral("propose_garment"), QJsonDocument::fromJson(arguments).object());
    // After reopening, the draft is read back from the store, so the check covers what was written
    // and not just the engine's copy.
    QVERIFY(bed.reopen()); // what was stored, not what was held
    const QList<ProposalDraft> drafts = bed.engine().proposals();
    QCOMPARE(drafts.size(), 1);
    QCOMPARE(drafts.first(), expected);
    // Proposing stores no piece.
    QVERIFY(bed.engine().allGarments().isEmpty());
}

// Adds the proposal once, then checks that later calls never add it again, even once the added
// piece is gone.
void TestChatTools::addGarmentOnceThenAlreadyAdded()
{
    ChatTestBed bed;
    seedCloset(bed);
    startTurn(bed);
    run(bed.engine(), QStringLiteral("propose_garment"), args(R"({"name":"Rust cardigan"})"));

    const QString first = run(bed.engine(), QStringLiteral("add_garment"), args(R"({"proposal_id":"p1"})"));
    const QList<GarmentPtr> closet = bed.engine().allGarments();
    QCOMPARE(closet.size(), 4);
    // The new piece comes first in allGarments, which lists pieces newest first.
    const GarmentPtr added = closet.first();
    QCOMPARE(added->name(), QStringLiteral("Rust cardigan"));
    // The answer gives the new piece's handle and the closet's new size, here the three seeded
    // pieces plus one.
    const QString handle = bed.engine().shortID(*added);
    QCOMPARE(first,
             QStringLiteral("Added Rust cardigan as ") + handle +
                 QStringLiteral(". The closet now has 4 pieces. Confirm briefly; don't restate the fields."));

    // A second add of the same proposal adds nothing and reports the handle of the piece it made.
    QCOMPARE(run(bed.engine(), QStringLiteral("add_garment"), args(R"({"proposal_id":"p1"})")),
             QStringLiteral("Rust cardigan was already added (") + handle + QStringLiteral(")."));
    QCOMPARE(bed.engine().allGarments().size(), 4);

    // With the piece removed from the store, the proposal still counts as added. The answer shows
    // already added where the handle was, and the closet drops back to three.
    bed.store().remove(added);
    QVERIFY(bed.store().save());
    QCOMPARE(run(bed.engine(), QStringLiteral("add_garment"), args(R"({"proposal_id":"p1"})")),
             QStringLiteral("Rust cardigan was already added (already added)."));
    QCOMPARE(bed.engine().allGarments().size(), 3);
}

void TestChatTools::updateGarmentChangesAndLeavesAnUndoCard()
{
    ChatTestBed bed;
    Closet c = seedCloset(bed);
    ChatMessagePtr message = startTurn(bed);
    // The snapshot taken before the update must equal the Done card's revert, which is what
    // undoing restores.
    const GarmentSnapshot before = GarmentSnapshot::of(*c.shirt);

    // sage is read and plaid is not. The tags work and smart, added twice in two cases, collapse
    // into the existing work plus one smart, and LINEN removes linen.
    const QString text = run(bed.engine(), QStringLiteral("update_garment"), args(R"({"garment_id":"g3f2a",
        "name":"Sage shirt","colors":["sage","plaid"],"material":"Hemp","brand":"Arket","seasons":["spring"],
        "add_tags":["Smart","work","smart"],"remove_tags":["LINEN"],"cost":30,"notes":"Iron low"})"));
    QCOMPARE(text, QStringLiteral("Updated Sage shirt (name, colours, material, brand, seasons, tags, cost, "
                                  "notes). Confirm briefly."));

    QVERIFY(bed.reopen());
    const GarmentPtr shirt = bed.engine().garment(QStringLiteral("g3f2a"));
    QVERIFY(shirt);
    QCOMPARE(shirt->name(), QStringLiteral("Sage shirt"));
    QCOMPARE(shirt->colors(), QStringList{normaliseColour(QStringLiteral("sage")).value()});
    QCOMPARE(shirt->material(), QStringLiteral("Hemp"));
    QCOMPARE(shirt->brand(), QStringLiteral("Arket"));
    QCOMPARE(shirt->seasons(), QStringList{QStringLiteral("Spring")});
    // Tags end as work then smart: the removal takes linen out of work, linen, and the new smart
    // is appended once.
    QCOMPARE(shirt->tags(), (QStringList{QStringLiteral("work"), QStringLiteral("smart")}));
    QCOMPARE(shirt->cost(), std::optional<double>(30));
    QCOMPARE(shirt->notes(), QStringLiteral("Iron low"));

    // The card is read from the store by message id, so the check is on the stored card.
    const QList<ChatCard> cards = bed.store().chatMessage(message->id())->cards();
    QCOMPARE(cards.size(), 1);
    const auto *done = cards.first().as<ChatCard::Done>();
    QVERIFY(done);
    // The Done card id is upd- followed by six more characters, ten in all.
    QVERIFY(done->id.startsWith(QStringLiteral("upd-")));
    QCOMPARE(done->id.size(), 10);
    // The card text joins the changed fields with commas after a dash, in the same order as the
    // answer's list.
    QCOMPARE(done->text,
             QStringLiteral("Updated Sage shirt — name, colours, material, brand, seasons, tags, cost, "
                            "notes"));
    QCOMPARE(done->tool, QStringLiteral("update_garment"));
    QCOMPARE(done->garmentID, std::optional<QUuid>(shirt->id()));
    QVERIFY(!done->undoneAt);
    QCOMPARE(done->revert, std::optional<GarmentSnapshot>(before));

    // Colours that do not read keep the piece's own.
    startTurn(bed);
    // When none of the sent colours reads, colours does not count as changed and the piece keeps
    // sage; only the new name is reported.
    QCOMPARE(run(bed.engine(), QStringLiteral("update_garment"),
                 args(R"({"garment_id":"g3f2a","colours":["plaid"],"name":"Sage shirt 2"})")),
             QStringLiteral("Updated Sage shirt 2 (name). Confirm briefly."));
    QCOMPARE(shirt->colors(), QStringList{normaliseColour(QStringLiteral("sage")).value()});
}

// Rows where the sent values equal what the shirt already has must report nothing to change; only
// a real difference is named.
void TestChatTools::updateGarmentReportsOnlyRealChanges_data()
{
    QTest::addColumn<QByteArray>("arguments");
    QTest::addColumn<QString>("expected");

    QTest::newRow("a tag the piece has")
        << QByteArray(R"({"garment_id":"g3f2a","add_tags":["Work"]})") << NothingToChange;
    QTest::newRow("removing a tag it lacks")
        << QByteArray(R"({"garment_id":"g3f2a","remove_tags":["wool"]})") << NothingToChange;
    // Adding and removing the same tag in one call cancels out, so the tags end unchanged.
    QTest::newRow("adding and removing the same tag")
        << QByteArray(R"({"garment_id":"g3f2a","add_tags":["smart"],"remove_tags":["smart"]})")
        << NothingToChange;
    // The existing name, brand and season sent again are not changes, even with the season in
    // lower case.
    QTest::newRow("the values it already has")
        << QByteArray(R"({"garment_id":"g3f2a","name":"Linen shirt","brand":"Muji","seasons":["summer"]})")
        << NothingToChange;
    // An add and a removal that both change the tags are listed once as tags.
    QTest::newRow("tags added and removed count once")
        << QByteArray(R"({"garment_id":"g3f2a","add_tags":["smart"],"remove_tags":["linen"]})")
        << QStringLiteral("Updated Linen shirt (tags). Confirm briefly.");
    QTest::newRow("same name with a new brand")
        << QByteArray(R"({"garment_id":"g3f2a","name":"Linen shirt","brand":"Cos"})")
        << QStringLiteral("Updated Linen shirt (brand). Confirm briefly.");
}

void TestChatTools::updateGarmentReportsOnlyRealChanges()
{
    QFETCH(QByteArray, arguments);
    QFETCH(QString, expected);

    ChatTestBed bed;
    seedCloset(bed);
    ChatMessagePtr message = startTurn(bed);
    QCOMPARE(run(bed.engine(), QStringLiteral("update_garment"), QJsonDocument::fromJson(arguments).object()),
             expected);
    // A real change leaves exactly one card, a refusal none, and either way the store has no
    // unsaved changes afterwards.
    QCOMPARE(message->cards().size(), expected == NothingToChange ? 0 : 1);
    QVERIFY(!bed.store().hasChanges());
}

void TestChatTools::findGarmentsShowsTwelveOfMany()
{
    ChatTestBed bed;
    // Twenty pieces, the numbers rising with the names, so the newest is Tee 20.
    for (int i = 1; i <= 20; ++i)
        bed.addPiece(QStringLiteral("Tee %1").arg(i), i);
    ChatMessagePtr message = startTurn(bed);

    const QString text = run(bed.engine(), QStringLiteral("find_garments"));
    QStringList lines = text.split(QLatin1Char('\n'));
    // The count line gives all matches and how many are shown; the tiles and text lines stop at
    // twelve.
    QCOMPARE(lines.takeFirst(), QStringLiteral("20 matches (showing 12):"));
    QCOMPARE(lines.takeLast(), QStringLiteral("The user can see these as tiles; refer to them by name."));
    QCOMPARE(lines.size(), 12);
    // Newest first: twelve lines run from Tee 20 down to Tee 9.
    QVERIFY(lines.first().contains(QStringLiteral(" · Tee 20 · tops · ")));
    QVERIFY(lines.last().contains(QStringLiteral(" · Tee 9 · tops · ")));

    QList<ChatCard> cards = message->cards();
    const auto *tiles = cards.first().as<ChatCard::Garments>();
    QVERIFY(tiles);
    QVERIFY(tiles->id.startsWith(QStringLiteral("find-")));
    QCOMPARE(tiles->title, QStringLiteral("In your closet"));
    QCOMPARE(tiles->ids.size(), 12);
    // The card's tiles follow the same order, so the first id is the store's newest piece.
    QCOMPARE(tiles->ids.first(), bed.engine().allGarments().first()->id());

    // A second find in the same turn adds a second card without replacing the first.
    run(bed.engine(), QStringLiteral("find_garments"), args(R"({"query":"Tee 1"})"));
    cards = message->cards();
    QCOMPARE(cards.size(), 2);
    const auto *second = cards.last().as<ChatCard::Garments>();
    QVERIFY(second);
    // The title quotes the query in curly quotes.
    QCOMPARE(second->title, QStringLiteral("Matches for “Tee 1”"));
    // Tee 1 matches as part of a word, so Tee 10 to Tee 19 are found as well: eleven in all.
    QCOMPARE(second->ids.size(), 11); // Tee 1 and Tee 10 … Tee 19
}

void TestChatTools::findGarmentsFilters_data()
{
    QTest::addColumn<QByteArray>("arguments");
    QTest::addColumn<QStringList>("names");

    // Every word of the query must match, read without regard to case.
    QTest::newRow("both words") << QByteArray(R"({"query":"blue JEANS"})") << QStringList{"Blue jeans"};
    // A word matches part of a field, so shir finds shirt.
    QTest::newRow("part of a word") << QByteArray(R"({"query":"shir"})") << QStringList{"Linen shirt"};
    // Brand, material and colour family name are searched along with the name.
    QTest::newRow("brand, material and colour name count")
        << QByteArray(R"({"query":"muji linen denim"})") << QStringList{"Linen shirt"};
    // A query of spaces filters nothing, but the piece in review is still left out, so three names
    // come back.
    QTest::newRow("a query of spaces keeps everything")
        << QByteArray(R"({"query":"   "})") << QStringList{"Blue jeans", "Wool coat", "Linen shirt"};
    QTest::newRow("tags compare exactly after lower-casing")
        << QByteArray(R"({"tags":["Work"]})") << QStringList{"Linen shirt"};
    // Category here is read without regard to case.
    QTest::newRow("category") << QByteArray(R"({"category":"Outer"})") << QStringList{"Wool coat"};
    QTest::newRow("colour family") << QByteArray(R"({"colour_family":"denim"})")
                                   << QStringList{"Blue jeans", "Linen shirt"};
    // The filters combine: the jeans are the only piece that is denim, bottoms and named with
    // blue.
    QTest::newRow("filters together")
        << QByteArray(R"({"colour_family":"denim","category":"bottoms","query":"blue"})")
        << QStringList{"Blue jeans"};
    // The fourth piece has the status review. It is never found, not even by a word of its own
    // name.
    QTest::newRow("draft never found") << QByteArray(R"({"query":"draft"})") << QStringList();
}

void TestChatTools::findGarmentsFilters()
{
    QFETCH(QByteArray, arguments);
    QFETCH(QStringList, names);

    ChatTestBed bed;
    seedCloset(bed);
    // A fourth piece with status review, added after the closet, so the find rows can show it is
    // left out.
    Garment::Row draft = ChatTestBed::pieceRow(QStringLiteral("Inbox draft"), 5);
    draft.statusRaw = QStringLiteral("review");
    bed.addPiece(draft);
    ChatMessagePtr message = startTurn(bed);
    run(bed.engine(), QStringLiteral("find_garments"), QJsonDocument::fromJson(arguments).object());

    QStringList found;
    const QList<ChatCard> cards = message->cards();
    // No match leaves no card, and found stays empty.
    if (!cards.isEmpty())
        for (const QUuid &id : cards.first().as<ChatCard::Garments>()->ids)
            found.append(bed.store().garment(id)->name());
    QCOMPARE(found, names);
}

void TestChatTools::findGarmentsReadsEachWordOnceAndSaysWhenCut_data()
{
    QTest::addColumn<QString>("query");
    QTest::addColumn<QStringList>("names");
    QTest::addColumn<bool>("cut");

    // Builds a query by joining the same words `times` times.
    const auto repeated = [](const QString &words, int times) {
        QString text;
        for (int i = 0; i < times; ++i)
            text += words;
        return text;
    };
    // Different words the shirt's search text holds.
    const QString fifteen = QStringLiteral("l i n e s h r t m u j w o k d ");
    const QString sixteen = fifteen + QStringLiteral("li ");
    // One word repeated 32,000 times counts as one word, so the shirt is found and nothing is cut.
    QTest::newRow("one word 32,000 times")
        << repeated(QStringLiteral("linen "), 32'000) << QStringList{"Linen shirt"} << false;
    // LINEN and linen count as one word. Three different words in all is within the limit.
    QTest::newRow("three words again and again")
        << repeated(QStringLiteral("LINEN shirt "), 1'000) + QStringLiteral("muji")
        << QStringList{"Linen shirt"} << false;
    // Sixteen different words are all read, and velvet, which the shirt lacks, excludes it; no cut
    // is reported.
    QTest::newRow("fifteen words repeated, then one the shirt lacks")
        << repeated(fifteen, 100) + QStringLiteral("velvet") << QStringList() << false;
    // Here velvet is the seventeenth different word, so it is not read: the shirt matches on the
    // first sixteen and the answer reports the cut.
    QTest::newRow("a seventeenth word is left out")
        << sixteen + QStringLiteral("velvet") << QStringList{"Linen shirt"} << true;
    // velvet comes first this time, so it is read and nothing matches; the seventeenth word, li,
    // is what gets cut.
    QTest::newRow("no match, and cut") << QStringLiteral("velvet ") + sixteen << QStringList() << true;
}

void TestChatTools::findGarmentsReadsEachWordOnceAndSaysWhenCut()
{
    QFETCH(QString, query);
    QFETCH(QStringList, names);
    QFETCH(bool, cut);

    ChatTestBed bed;
    seedCloset(bed);
    ChatMessagePtr message = startTurn(bed);
    const QString text = run(bed.engine(), QStringLiteral("find_garments"), QJsonObject{{"query", query}});

    QStringList found;
    const QList<ChatCard> cards = message->cards();
    if (!cards.isEmpty())
        for (const QUuid &id : cards.first().as<ChatCard::Garments>()->ids)
            found.append(bed.store().garment(id)->name());
    QCOMPARE(found, names);
    // The cut is said once, at the end of the answer.
    QCOMPARE(text.count(wordsCutText()), cut ? 1 : 0);
    QCOMPARE(text.endsWith(wordsCutText()), cut);
    QVERIFY(
        text.startsWith(names.isEmpty() ? QStringLiteral("No pieces match.") : QStringLiteral("1 match:\n")));
    // The card's title shows the query as written, held to a title's length.
    if (!cards.isEmpty()) {
        const QString title = cards.first().as<ChatCard::Garments>()->title;
        // The title's fixed part is 14 characters: Matches for, a space, and the two curly quotes.
        // Only the quoted query is held to answerlimits::shortText.
        QVERIFY(title.size() <= answerlimits::shortText + 14);
        // The title begins with the query as sent, untrimmed, which this checks up to its first 20
        // characters.
        QVERIFY(title.startsWith(QStringLiteral("Matches for \u201c") + query.left(20)));
    }
}

void TestChatTools::findGarmentsStoppedWhileSearchingLeavesNoCard_data()
{
    // One row per filter, to show that none of them is applied before the first slice, where a
    // stop could still be missed.
    QTest::addColumn<QByteArray>("arguments");
    // Every filter is read in the search's slices, not before them.
    QTest::newRow("words") << QByteArray(R"({"query":"linen"})");
    QTest::newRow("tags") << QByteArray(R"({"tags":["work"]})");
    QTest::newRow("category") << QByteArray(R"({"category":"outer"})");
    QTest::newRow("colour family") << QByteArray(R"({"colour_family":"denim"})");
}

void TestChatTools::findGarmentsStoppedWhileSearchingLeavesNoCard()
{
    QFETCH(QByteArray, arguments);
    ChatTestBed bed;
    seedCloset(bed);
    ChatMessagePtr message = startTurn(bed);
    ChatTools tools(bed.engine());
    // The search reads the pieces from the next pass of the event loop on,
    // so the stop lands while it waits.
    QCoro::Task<QString> finding =
        tools.runTool(QStringLiteral("find_garments"), QJsonDocument::fromJson(arguments).object());
    // The stop comes before the event loop runs again, so the first slice has not yet read a
    // piece.
    bed.engine().stop();
    bool cancelled = false;
    // A stopped search ends by throwing Cancelled out of the awaited task, not by returning a
    // text.
    try {
        testsupport::awaitTask(std::move(finding));
    } catch (const Cancelled &) {
        cancelled = true;
    }
    QVERIFY(cancelled);
    // A cancelled search leaves no card on the message.
    QVERIFY(message->cards().isEmpty());
}

namespace {

// A clock that moves a millisecond each time it is read, so a search's
// slice ends after a known number of pieces (it reads the clock as it starts
// and after every 64 pieces, and stops at 4 ms).
class TickingClock : public Clock
{
public:
    // Every read moves the clock one millisecond, so elapsed time depends only on how many times
    // the search reads it, not on real time.
    qint64 monotonicMs() const override { return ++m_reads; }
    // A fixed wall-clock time, so nothing checked here depends on when the test runs.
    QDateTime now() const override { return QDateTime(QDate(2026, 1, 1), QTime(12, 0), Qt::UTC); }
    qint64 reads() const { return m_reads; }

private:
    // Mutable because monotonicMs is const in the Clock interface yet must count reads.
    mutable qint64 m_reads = 0;
};

// What happens to the newest piece after the search's first slice judged it: renamed out of the
// query, renamed but still matching, removed, or left alone.
enum class Meanwhile { Renamed, RenamedStillMatching, Removed, Untouched };

} // namespace

// The enum has to be a declared metatype before it can be a QTest column.
Q_DECLARE_METATYPE(Meanwhile)

void TestChatTools::findGarmentsJudgesAgainWhatChangedBetweenSlices_data()
{
    QTest::addColumn<Meanwhile>("meanwhile");
    QTest::addColumn<QString>("firstLine");  // of the answer
    QTest::addColumn<QString>("newestName"); // of the first tile; "-" when no tile shows it

    // Renamed away from shirt, the newest piece drops out, giving 599 of 600 matches, and no tile
    // shows it.
    QTest::newRow("renamed so it no longer matches")
        << Meanwhile::Renamed << QStringLiteral("599 matches (showing 12):") << QStringLiteral("-");
    // Renamed but still containing shirt, the piece stays first and is shown under its new name,
    // so the text reflects the piece as it stands at the end.
    QTest::newRow("renamed and still matching")
        << Meanwhile::RenamedStillMatching << QStringLiteral("600 matches (showing 12):")
        << QStringLiteral("Shirt, renamed");
    QTest::newRow("removed") << Meanwhile::Removed << QStringLiteral("599 matches (showing 12):")
                             << QStringLiteral("-");
    QTest::newRow("nothing changed") << Meanwhile::Untouched << QStringLiteral("600 matches (showing 12):")
                                     << QStringLiteral("Shirt 600");
}

// The window runs between a search's slices, and what the user does there
// reaches a piece the search has already judged: the answer and the card
// hold the piece as it stands when the search ends, or leave it out.
void TestChatTools::findGarmentsJudgesAgainWhatChangedBetweenSlices()
{
    QFETCH(Meanwhile, meanwhile);
    QFETCH(QString, firstLine);
    QFETCH(QString, newestName);

    ChatTestBed bed;
    // 600 pieces, enough that the ticking clock ends the first slice before the search reaches the
    // last one.
    for (int i = 1; i <= 600; ++i)
        bed.store().insert(
            std::make_shared<Garment>(ChatTestBed::pieceRow(QStringLiteral("Shirt %1").arg(i), i)));
    QVERIFY(bed.store().save());
    ChatMessagePtr message = startTurn(bed);
    // The newest is Shirt 600, the first piece the search judges and the one changed between
    // slices.
    const GarmentPtr newest = bed.engine().allGarments().first();
    QCOMPARE(newest->name(), QStringLiteral("Shirt 600"));

    TickingClock clock;
    // ScopedClock puts the ticking clock in place for this scope, so the search reads it instead
    // of the real one.
    ScopedClock scope(&clock);
    ChatTools tools(bed.engine());
    QCoro::Task<QString> finding =
        tools.runTool(QStringLiteral("find_garments"), args(R"({"query":"shirt"})"));
    // One pass of the event loop runs the first slice (the newest piece is
    // judged in it) and no more.
    QCoreApplication::processEvents();
    // More than one read means the first slice ran past its start. The task is not ready, so at
    // least one more slice remains.
    QVERIFY(clock.reads() > 1);
    QVERIFY(!finding.isReady());
    switch (meanwhile) {
    case Meanwhile::Renamed:
        newest->setName(QStringLiteral("Wool coat"));
        break;
    case Meanwhile::RenamedStillMatching:
        newest->setName(QStringLiteral("Shirt, renamed"));
        break;
    case Meanwhile::Removed:
        bed.store().remove(newest);
        break;
    case Meanwhile::Untouched:
        break;
    }
    // The change is saved and the engine reloaded before the task resumes, so the remaining slices
    // and the final answer see the piece as changed.
    QVERIFY(bed.store().save());
    bed.engine().reload();
    const QString text = testsupport::awaitTask(std::move(finding));

    QCOMPARE(text.section(QLatin1Char('\n'), 0, 0), firstLine);
    const auto *tiles = message->cards().first().as<ChatCard::Garments>();
    QVERIFY(tiles);
    QCOMPARE(tiles->ids.size(), 12);
    // A name of - means the newest piece must be missing from the tiles; any other name means it
    // must be the first tile.
    QCOMPARE(tiles->ids.contains(newest->id()), newestName != QLatin1String("-"));
    if (newestName != QLatin1String("-")) {
        QCOMPARE(tiles->ids.first(), newest->id());
        QVERIFY(text.contains(QStringLiteral(" \u00b7 ") + newestName + QStringLiteral(" \u00b7 tops")));
    } else {
        // When the newest piece drops out, Wool coat never appears and Shirt 599 is among the
        // lines shown.
        QVERIFY(!text.contains(QStringLiteral("Wool coat")));
        QVERIFY(text.contains(QStringLiteral(" \u00b7 Shirt 599 \u00b7 ")));
    }
}

namespace {

// The same value repeated `times` times, to build the argument lists a repetition loop writes.
QJsonArray repeated(const QJsonValue &value, int times)
{
    QJsonArray array;
    for (int i = 0; i < times; ++i)
        array.append(value);
    return array;
}

// first is taken by value, so the caller's array is untouched and the result is a new array with
// then appended.
QJsonArray joined(QJsonArray first, const QJsonArray &then)
{
    for (const QJsonValue &value : then)
        first.append(value);
    return first;
}

// pattern with %1 replaced by 1 to count, so each entry differs, such as t1, t2 and t3.
QJsonArray numbered(const QString &pattern, int count)
{
    QJsonArray array;
    for (int i = 1; i <= count; ++i)
        array.append(pattern.arg(i));
    return array;
}

// How many entries of a list the call's card (or the piece) kept.
qsizetype keptOnCard(ChatTestBed &bed, const ChatMessagePtr &message, const QString &what)
{
    // piece tags reads the shirt from the store and ignores the cards, since update_garment's
    // result is the piece itself.
    if (what == QLatin1String("piece tags"))
        return bed.store().garment(QUuid::fromString(ShirtID))->tags().size();
    const QList<ChatCard> cards = message->cards();
    // No card gives -1, which is distinct from a card that kept nothing.
    if (cards.isEmpty())
        return -1;
    // The last card is the one this call wrote. The remaining names read a proposal draft, the
    // find tiles or a layout result, and any other name counts the edit items.
    const ChatCard &card = cards.last();
    if (what == QLatin1String("proposal tags"))
        return draftOf(card)->tags.size();
    if (what == QLatin1String("proposal colours"))
        return draftOf(card)->colors.size();
    if (what == QLatin1String("proposal seasons"))
        return draftOf(card)->seasons.size();
    if (what == QLatin1String("found"))
        return card.as<ChatCard::Garments>()->ids.size();
    const LensResult &result = card.as<ChatCard::Result>()->result;
    if (what == QLatin1String("pieces"))
        return result.pieces.size();
    if (what == QLatin1String("looks"))
        return result.looks.size();
    if (what == QLatin1String("look pieces"))
        return result.looks.isEmpty() ? -1 : result.looks.first().pieces.size();
    return result.items.size();
}

} // namespace

// Rows for each list argument of each tool. A row sets the arguments, which list to count on the
// card or piece, how many entries are kept, and the cut line the answer must end with, or none.
void TestChatTools::listArgumentsAreReadOnceAndSayWhenCut_data()
{
    QTest::addColumn<QString>("tool");
    QTest::addColumn<QJsonObject>("arguments");
    QTest::addColumn<QString>("what"); // see keptOnCard
    QTest::addColumn<qsizetype>("kept");
    QTest::addColumn<QString>("cut"); // the line saying a list was cut, or none

    const QJsonValue shirt(QStringLiteral("g3f2a"));
    const QJsonArray threePieces{QStringLiteral("g3f2a"), QStringLiteral("ga1b2"), QStringLiteral("gc3d4")};
    // What a model in a repetition loop writes: one entry filling the
    // arguments' limit.
    const int loop = 5'400;

    // Thousands of copies of one tag count as one different entry: one tag kept and no cut
    // reported.
    QTest::newRow("proposal: one tag again and again")
        << QStringLiteral("propose_garment")
        << QJsonObject{{"tags", repeated(QStringLiteral("Everyday"), loop)}}
        << QStringLiteral("proposal tags") << qsizetype(1) << QString();
    // Thirty-one different tags pass the tag limit: four are kept and the answer names tags and
    // answerlimits::tags.
    QTest::newRow("proposal: more different tags than read")
        << QStringLiteral("propose_garment") << QJsonObject{{"tags", numbered(QStringLiteral("t%1"), 31)}}
        << QStringLiteral("proposal tags") << qsizetype(4)
        << listCutText(QStringLiteral("tags"), answerlimits::tags);
    // Three spellings of summer count as one, so two seasons are kept and nothing is cut.
    QTest::newRow("proposal: seasons in every case")
        << QStringLiteral("propose_garment")
        << QJsonObject{{"seasons", QJsonArray{"summer", "SUMMER", "Summer", "winter"}}}
        << QStringLiteral("proposal seasons") << qsizetype(2) << QString();
    // Winter comes after sixteen different unknown seasons and lies past the limit, so it is not
    // read. No season is kept, and the cut is reported.
    QTest::newRow("proposal: more different seasons than read")
        << QStringLiteral("propose_garment")
        << QJsonObject{{"seasons", joined(numbered(QStringLiteral("s%1"), 16), QJsonArray{"Winter"})}}
        << QStringLiteral("proposal seasons") << qsizetype(0)
        << listCutText(QStringLiteral("seasons"), answerlimits::seasons);
    // None of the thirty-one colours reads, so the draft keeps its one default colour; the cut is
    // still reported.
    QTest::newRow("proposal: more different colours than read")
        << QStringLiteral("propose_garment")
        << QJsonObject{{"colours", numbered(QStringLiteral("no colour %1"), 31)}}
        << QStringLiteral("proposal colours") << qsizetype(1)
        << listCutText(QStringLiteral("colours"), answerlimits::colours);
    // The repeated tag adds one to the shirt's work and linen: three tags, no cut.
    QTest::newRow("update: one tag again and again")
        << QStringLiteral("update_garment")
        << QJsonObject{{"garment_id", shirt}, {"add_tags", repeated(QStringLiteral("everyday"), loop)}}
        << QStringLiteral("piece tags") << qsizetype(3) << QString();
    // Sixty-five different tags to add pass ChatTools::maxTags. The piece ends with 64 tags and
    // the cut names add_tags.
    QTest::newRow("update: more different tags than a piece keeps")
        << QStringLiteral("update_garment")
        << QJsonObject{{"garment_id", shirt}, {"add_tags", numbered(QStringLiteral("t%1"), 65)}}
        << QStringLiteral("piece tags") << qsizetype(64)
        << listCutText(QStringLiteral("add_tags"), ChatTools::maxTags);
    // The shirt's own work lies past the limit of tags to remove, so it is not read and both the
    // shirt's tags stay.
    QTest::newRow("update: more different tags to remove than a piece keeps")
        << QStringLiteral("update_garment")
        << QJsonObject{{"garment_id", shirt},
                       {"remove_tags", joined(numbered(QStringLiteral("t%1"), 64), QJsonArray{"work"})}}
        << QStringLiteral("piece tags") << qsizetype(2)
        << listCutText(QStringLiteral("remove_tags"), ChatTools::maxTags);
    // The seasons list is cut, but this row counts the piece's tags, which stay at two.
    QTest::newRow("update: more different seasons than read")
        << QStringLiteral("update_garment")
        << QJsonObject{{"garment_id", shirt}, {"seasons", numbered(QStringLiteral("s%1"), 17)}}
        << QStringLiteral("piece tags") << qsizetype(2)
        << listCutText(QStringLiteral("seasons"), answerlimits::seasons);
    // WORK repeated counts as one tag after lower-casing, so the shirt alone is found.
    QTest::newRow("find: one tag again and again")
        << QStringLiteral("find_garments") << QJsonObject{{"tags", repeated(QStringLiteral("WORK"), loop)}}
        << QStringLiteral("found") << qsizetype(1) << QString();
    // Thirty-one different tags, work and t1 to t30 with work's copies counted once, pass the
    // limit. No piece carries the tags read, so no card is written (-1), and the cut is reported.
    QTest::newRow("find: more different tags than read")
        << QStringLiteral("find_garments")
        << QJsonObject{{"tags", joined(joined(QJsonArray{"work"}, repeated(QStringLiteral("work"), 100)),
                                       numbered(QStringLiteral("t%1"), 30))}}
        << QStringLiteral("found") << qsizetype(-1)
        << listCutText(QStringLiteral("tags"), answerlimits::tags);
    // A handle given twice gives the piece twice: a layout's pieces are read
    // as they stand, and no further than the first 64.
    QTest::newRow("outfit: one piece again and again, then another")
        << QStringLiteral("show_outfit")
        << QJsonObject{{"pieces", joined(repeated(shirt, loop), QJsonArray{"ga1b2"})}}
        << QStringLiteral("pieces") << qsizetype(64)
        << listCutText(QStringLiteral("pieces"), maxLayoutPieces, false);
    // Sixty-five entries, of which the first 64 are read; only the three real handles resolve, so
    // three pieces are kept.
    QTest::newRow("outfit: more different pieces than read")
        << QStringLiteral("show_outfit")
        << QJsonObject{{"pieces", joined(threePieces, numbered(QStringLiteral("nothing %1"), 62))}}
        << QStringLiteral("pieces") << qsizetype(3)
        << listCutText(QStringLiteral("pieces"), maxLayoutPieces, false);
    const QJsonObject look{{"title", "Weekend"}, {"pieces", threePieces}};
    // Two thousand copies of one look, the same title and pieces, collapse into one look kept,
    // with no cut.
    QTest::newRow("capsule: one look again and again")
        << QStringLiteral("show_capsule")
        << QJsonObject{{"pieces", threePieces}, {"looks", repeated(look, 2'000)}} << QStringLiteral("looks")
        << qsizetype(1) << QString();
    const QJsonObject oneShirtLook{{"title", "Weekend"}, {"pieces", repeated(shirt, loop)}};
    // Inside a look the repeated shirt is also read up to 64 times, keeping 64 pieces and
    // reporting the cut.
    QTest::newRow("capsule: a look naming one piece again and again")
        << QStringLiteral("show_capsule")
        << QJsonObject{{"pieces", threePieces}, {"looks", QJsonArray{oneShirtLook}}}
        << QStringLiteral("look pieces") << qsizetype(64)
        << listCutText(QStringLiteral("pieces"), maxLayoutPieces, false);
    // The look's real pieces come after 64 unknown handles and are not read. The look resolves to
    // nothing and is dropped: no look kept.
    QTest::newRow("capsule: a look naming more different pieces than read")
        << QStringLiteral("show_capsule")
        << QJsonObject{{"pieces", threePieces},
                       {"looks",
                        QJsonArray{QJsonObject{
                            {"title", "Weekend"},
                            {"pieces", joined(numbered(QStringLiteral("nothing %1"), 64), threePieces)}}}}}
        << QStringLiteral("looks") << qsizetype(0)
        << listCutText(QStringLiteral("pieces"), maxLayoutPieces, false);
    const QJsonObject item{{"piece", "g3f2a"}, {"reason", "Rarely worn"}, {"flag", "dormant"}};
    // Two thousand copies of one item collapse into one item, with no cut.
    QTest::newRow("edit: one item again and again")
        << QStringLiteral("show_edit") << QJsonObject{{"items", repeated(item, 2'000)}}
        << QStringLiteral("items") << qsizetype(1) << QString();
    // The only real item comes 65th, past the limit, so nothing resolves, show_edit refuses, and
    // no card is written (-1).
    QJsonArray items;
    for (int i = 1; i <= 64; ++i)
        items.append(QJsonObject{{"piece", QStringLiteral("nothing %1").arg(i)}});
    items.append(item);
    QTest::newRow("edit: more different items than read")
        << QStringLiteral("show_edit") << QJsonObject{{"items", items}} << QStringLiteral("items")
        << qsizetype(-1) << listCutText(QStringLiteral("items"), maxLayoutPieces);
}

// Every list argument of every tool is read as its different entries, up to
// a limit; past it the answer says so once, at its end.
void TestChatTools::listArgumentsAreReadOnceAndSayWhenCut()
{
    QFETCH(QString, tool);
    QFETCH(QJsonObject, arguments);
    QFETCH(QString, what);
    QFETCH(qsizetype, kept);
    QFETCH(QString, cut);

    ChatTestBed bed;
    seedCloset(bed);
    ChatMessagePtr message = startTurn(bed);
    const QString text = run(bed.engine(), tool, arguments);
    QCOMPARE(keptOnCard(bed, message, what), kept);
    // The shared part of every cut line is counted, so a second cut message anywhere in the answer
    // would fail the row.
    QCOMPARE(text.count(QStringLiteral(" entries; only the first ")), cut.isEmpty() ? 0 : 1);
    if (!cut.isEmpty())
        QVERIFY2(text.endsWith(QLatin1Char('\n') + cut), qPrintable(text.right(200)));
}

void TestChatTools::removeGarmentAsksOnceAndNeverDeletes()
{
    ChatTestBed bed;
    Closet c = seedCloset(bed);
    ChatMessagePtr message = startTurn(bed);
    // The second call names the same piece by its name and adds a reason; both must leave a single
    // confirm card.
    run(bed.engine(), QStringLiteral("remove_garment"), args(R"({"garment_id":"g3f2a"})"));
    run(bed.engine(), QStringLiteral("remove_garment"),
        args(R"({"garment_id":"Linen shirt","reason":"Too small."})"));

    QVERIFY(bed.reopen());
    // Asking to remove deletes nothing: three pieces remain after reopening.
    QCOMPARE(bed.engine().allGarments().size(), 3);
    const QList<ChatCard> cards = bed.store().chatMessage(message->id())->cards();
    QCOMPARE(cards.size(), 1);
    const auto *confirm = cards.first().as<ChatCard::Confirm>();
    QVERIFY(confirm);
    // The card id is rm- and the first six characters of the piece's id, so 3F2A0000… gives
    // rm-3F2A00. The detail holds the second call's reason before the fixed warning.
    QCOMPARE(*confirm, (ChatCard::Confirm{QStringLiteral("rm-3F2A00"),
                                          QStringLiteral("Remove Linen shirt from your "
                                                         "closet?"),
                                          QStringLiteral("Too small. You cannot undo a removal."),
                                          c.shirt->id(), std::nullopt}));

    // A fresh turn for the jeans, with no reason sent, so the detail begins with the default
    // sentence.
    startTurn(bed);
    run(bed.engine(), QStringLiteral("remove_garment"), args(R"({"garment_id":"gc3d4"})"));
    QCOMPARE(bed.engine().currentAssistant()->cards().first().as<ChatCard::Confirm>()->detail,
             QStringLiteral("You asked to remove it. You cannot undo a removal."));
}

void TestChatTools::unreadableCardsAreReportedNotClaimed()
{
    ChatTestBed bed;
    seedCloset(bed);
    ChatMessagePtr message = startTurn(bed);
    // Card data that parses as JSON but lacks a proposal's fields, so the cards already on the
    // message cannot be read.
    const QByteArray broken("[{\"proposal\":{\"_0\":{\"id\":\"p9\"}}}]"); // a card missing its fields
    message->setCardsData(broken);
    QVERIFY(bed.store().save());
    const Garment::Row shirtBefore = bed.engine().garment(QStringLiteral("g3f2a"))->row();

    // Every tool that writes a card is tried against the unreadable data: propose, update, find,
    // remove and outfit.
    for (const auto &[name, arguments] : QList<std::pair<QString, QByteArray>>{
             {QStringLiteral("propose_garment"), "{}"},
             {QStringLiteral("update_garment"),
              R"({"garment_id":"g3f2a","name":"Renamed","add_tags":["x"]})"},
             {QStringLiteral("find_garments"), "{}"},
             {QStringLiteral("remove_garment"), R"({"garment_id":"g3f2a"})"},
             {QStringLiteral("show_outfit"), R"({"pieces":["g3f2a","ga1b2"]})"}}) {
        // Each answers cardNotStoredText and leaves the stored card data byte for byte as it was,
        // so no tool claims a card it could not write.
        QCOMPARE(run(bed.engine(), name, QJsonDocument::fromJson(arguments).object()),
                 ChatTools::cardNotStoredText());
        QCOMPARE(message->cardsData(), broken);
    }
    // update_garment refuses without touching the piece, both in the engine and after reopening.
    QCOMPARE(bed.engine().garment(QStringLiteral("g3f2a"))->row(), shirtBefore);
    QVERIFY(bed.reopen());
    QCOMPARE(bed.store().chatMessage(message->id())->cardsData(), broken);
    QCOMPARE(bed.engine().garment(QStringLiteral("g3f2a"))->row(), shirtBefore);
}

void TestChatTools::resultCards()
{
    ChatTestBed bed;
    Closet c = seedCloset(bed);
    ChatMessagePtr message = startTurn(bed);

    // The unknown gffff is dropped and Blue jeans is resolved by name, leaving the shirt and the
    // jeans in that order.
    run(bed.engine(), QStringLiteral("show_outfit"), args(R"({"pieces":["g3f2a","gffff","Blue jeans"]})"));
    run(bed.engine(), QStringLiteral("show_capsule"), args(R"({"pieces":["g3f2a","ga1b2","gc3d4"],
        "title":"Weekend","note":"Three for two days."})"));
    // Edit flags: dormant is read, while Dormant with a capital and the unknown stale both end up
    // as Duplicate. The unknown gffff item is dropped.
    run(bed.engine(), QStringLiteral("show_edit"), args(R"({"items":[{"piece":"g3f2a","reason":"Faded",
        "flag":"dormant"},{"piece":"gc3d4","flag":"Dormant"},{"piece":"gffff"},{"piece":"ga1b2","flag":"stale"}]})"));

    QVERIFY(bed.reopen());
    const QList<ChatCard> cards = bed.store().chatMessage(message->id())->cards();
    QCOMPARE(cards.size(), 3);
    QSet<QString> ids;
    for (const ChatCard &card : cards) {
        // Every result card id is res- plus six more characters, and the three ids differ.
        QVERIFY(card.id().startsWith(QStringLiteral("res-")));
        QCOMPARE(card.id().size(), 10);
        ids.insert(card.id());
    }
    QCOMPARE(ids.size(), 3);

    const LensResult &outfit = cards.at(0).as<ChatCard::Result>()->result;
    QCOMPARE(outfit.kind, ResultKind::Outfit);
    // Without a title or note, an outfit gets the title A look and an empty note, and every other
    // list stays empty.
    QCOMPARE(outfit.title, QStringLiteral("A look"));
    QCOMPARE(outfit.note, QString());
    QCOMPARE(outfit.pieces, (QList<QUuid>{c.shirt->id(), c.jeans->id()}));
    QVERIFY(outfit.alternates.isEmpty() && outfit.looks.isEmpty() && outfit.items.isEmpty());
    QVERIFY(!outfit.occasion && !outfit.scope);

    const LensResult &capsule = cards.at(1).as<ChatCard::Result>()->result;
    QCOMPARE(capsule.kind, ResultKind::Capsule);
    QCOMPARE(capsule.title, QStringLiteral("Weekend"));
    QCOMPARE(capsule.note, QStringLiteral("Three for two days."));
    QCOMPARE(capsule.pieces.size(), 3);

    const LensResult &edit = cards.at(2).as<ChatCard::Result>()->result;
    QCOMPARE(edit.kind, ResultKind::Edit);
    // An edit's default title is Pieces to reconsider. Its pieces list stays empty, since
    // everything it holds is in items, in the order sent.
    QCOMPARE(edit.title, QStringLiteral("Pieces to reconsider"));
    QVERIFY(edit.pieces.isEmpty());
    QCOMPARE(edit.items, (QList<EditItemRef>{{c.shirt->id(), QStringLiteral("Faded"), EditFlag::Dormant},
                                             {c.jeans->id(), QString(), EditFlag::Duplicate},
                                             {c.coat->id(), QString(), EditFlag::Duplicate}}));
    // Laying out pieces changes none of them.
    QCOMPARE(bed.engine().allGarments().size(), 3);
}

void TestChatTools::resultCardsKeepOnlyTheFirstLooks()
{
    ChatTestBed bed;
    seedCloset(bed);
    ChatMessagePtr message = startTurn(bed);
    // n looks titled Look 1 to Look n, each naming only the shirt.
    auto looks = [](int n) {
        QJsonArray array;
        for (int i = 1; i <= n; ++i)
            array.append(QJsonObject{{QStringLiteral("title"), QStringLiteral("Look %1").arg(i)},
                                     {QStringLiteral("pieces"), QJsonArray{QStringLiteral("g3f2a")}}});
        return array;
    };
    const QJsonArray pieces{QStringLiteral("g3f2a"), QStringLiteral("ga1b2"), QStringLiteral("gc3d4")};
    // An outfit given four alternates and four looks.
    run(bed.engine(), QStringLiteral("show_outfit"),
        QJsonObject{{QStringLiteral("pieces"), pieces},
                    {QStringLiteral("alternates"), looks(4)},
                    {QStringLiteral("looks"), looks(4)}});
    run(bed.engine(), QStringLiteral("show_capsule"),
        QJsonObject{{QStringLiteral("pieces"), pieces}, {QStringLiteral("looks"), looks(6)}});

    auto titles = [](const QList<LookRef> &refs) {
        QStringList t;
        for (const LookRef &r : refs)
            t.append(r.title);
        return t;
    };
    const LensResult outfit = message->cards().at(0).as<ChatCard::Result>()->result;
    // An outfit keeps only the first two alternates and no looks at all.
    QCOMPARE(titles(outfit.alternates), (QStringList{"Look 1", "Look 2"}));
    QVERIFY(outfit.looks.isEmpty());
    const LensResult capsule = message->cards().at(1).as<ChatCard::Result>()->result;
    // A capsule keeps the first four of six looks and never any alternates.
    QCOMPARE(titles(capsule.looks), (QStringList{"Look 1", "Look 2", "Look 3", "Look 4"}));
    QVERIFY(capsule.alternates.isEmpty());
}

// QTEST_GUILESS_MAIN runs the tests under a QCoreApplication, whose event loop the sliced-search
// test drives with processEvents.
QTEST_GUILESS_MAIN(TestChatTools)
#include "tst_chattools.moc"
