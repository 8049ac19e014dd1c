/*
 * Checks ChatCard's JSON form against a fixture written as the store keeps it, with one card of
 * each kind in kind order; fixtureCards() builds the same cards in code. Decoding and encoding
 * must both agree with the fixture. Further data-driven tests pin down several things: which
 * malformed inputs are tolerated and which are refused with an error, which optionals are left out
 * when unset, and how equality and hashing treat kind and content. Others cover how non-finite
 * costs are dropped and the one-line transcript text each card produces.
 */
#include "model/chatcard.h"
#include "model/garment.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QTest>
#include <cmath>
#include <limits>

namespace {
// Written in lower case, while the fixture spells these ids in upper case. Decoding compares
// parsed QUuid values, and encoding must write the upper-case form.
const QUuid coat = QUuid::fromString(QStringLiteral("6ba7b810-9dad-11d1-80b4-00c04fd430c8"));
const QUuid shirt = QUuid::fromString(QStringLiteral("1f0e4c52-8b1a-4d7e-9c2b-3a4d5e6f7081"));

// One card of every kind as the store holds them: UUIDs in upper case, the
// date as seconds since 2001, absent optionals left out.
const char *const fixture = R"([
 {"activity":{"id":"a1","text":"Looked through 12 pieces","tool":"find_garments"}},
 {"link":{"id":"l1","url":"https://shop.example/coat","host":"shop.example","title":"Wool coat",
          "detail":"Navy","imageName":"0A1B2C3D-4E5F-4A6B-8C7D-9E0F1A2B3C4D.jpg"}},
 {"proposal":{"_0":{"id":"p1","name":"Linen shirt","category":"tops","colors":["#e8dbbf"],"material":"linen",
                    "seasons":["summer"],"tags":["work"],"cost":49.5,"origin":"photo"},
              "addedGarmentID":"1F0E4C52-8B1A-4D7E-9C2B-3A4D5E6F7081"}},
 {"done":{"id":"d1","text":"Renamed the coat","tool":"update_garment","garmentID":"6BA7B810-9DAD-11D1-80B4-00C04FD430C8",
          "undoneAt":86400.5,"revert":{"name":"Coat","material":"wool","brand":"","category":"outer",
          "colors":["#33475c"],"seasons":[],"tags":[],"cost":120,"notes":""}}},
 {"garments":{"id":"g1","title":"Blue pieces","ids":["6BA7B810-9DAD-11D1-80B4-00C04FD430C8",
                                                    "1F0E4C52-8B1A-4D7E-9C2B-3A4D5E6F7081"]}},
 {"confirm":{"id":"c1","title":"Remove the coat?","detail":"It goes for good.",
             "garmentID":"6BA7B810-9DAD-11D1-80B4-00C04FD430C8","resolved":"kept"}},
 {"problem":{"id":"x1","title":"Couldn't read that page","detail":"The shop said no."}},
 {"result":{"id":"r1","_1":{"kind":"outfit","title":"Warm triad","note":"Rust and honey",
            "pieces":["6BA7B810-9DAD-11D1-80B4-00C04FD430C8"],"alternates":[],"items":[],"looks":[]}}},
 {"search":{"id":"s1","query":"linen shirt","hits":[{"title":"Linen shirt","url":"https://a.example/1",
            "host":"a.example","snippet":""}]}}
])";

// Holds the same cards as the fixture in the same order, so index i of each is compared directly.
// The Done card's date, 2001-01-02 00:00:00.500 UTC, is the fixture's 86400.5 seconds past the
// start of 2001. Its revert's empty brand and notes are written as empty strings.
QList<ChatCard> fixtureCards()
{
    // Only kind, title, note and pieces are set, so the fixture's empty alternates, items and
    // looks must be what an otherwise default LensResult writes.
    LensResult triad;
    triad.kind = ResultKind::Outfit;
    triad.title = QStringLiteral("Warm triad");
    triad.note = QStringLiteral("Rust and honey");
    triad.pieces = {coat};
    // ProposalDraft takes material before brand. Brand is absent here, so the fixture has no brand
    // key, and the three unset optionals after the cost are left out too.
    return {
        ChatCard::Activity{"a1", "Looked through 12 pieces", "find_garments"},
        ChatCard::Link{"l1", "https://shop.example/coat", "shop.example", "Wool coat", "Navy",
                       QStringLiteral("0A1B2C3D-4E5F-4A6B-8C7D-9E0F1A2B3C4D.jpg")},
        ChatCard::Proposal{ProposalDraft("p1", "Linen shirt", GarmentCategory::Tops, {"#e8dbbf"},
                                         QStringLiteral("linen"), std::nullopt, {"summer"}, {"work"}, 49.5,
                                         std::nullopt, std::nullopt, std::nullopt, "photo"),
                           shirt},
        ChatCard::Done{
            "d1", "Renamed the coat", "update_garment", coat,
            QDateTime(QDate(2001, 1, 2), QTime(0, 0, 0, 500), Qt::UTC),
            GarmentSnapshot("Coat", "wool", "", GarmentCategory::Outer, {"#33475c"}, {}, {}, 120.0, "")},
        ChatCard::Garments{"g1", "Blue pieces", {coat, shirt}},
        ChatCard::Confirm{"c1", "Remove the coat?", "It goes for good.", coat, QStringLiteral("kept")},
        ChatCard::Problem{"x1", "Couldn't read that page", "The shop said no."},
        ChatCard::Result{"r1", triad},
        ChatCard::Search{
            "s1", "linen shirt", {SearchHit{"Linen shirt", "https://a.example/1", "a.example", ""}}},
    };
}

// Builds a tops "Tee" proposal with origin "text" and no seasons, tags or cost. Only id, colours,
// brand, material and the added garment vary. Material is passed ahead of brand because that is
// the draft's argument order.
ChatCard draftCard(const QString &id, QStringList colors, std::optional<QString> brand,
                   std::optional<QString> material, std::optional<QUuid> added = std::nullopt)
{
    return ChatCard::Proposal{ProposalDraft(id, "Tee", GarmentCategory::Tops, std::move(colors),
                                            std::move(material), std::move(brand), {}, {}, std::nullopt,
                                            std::nullopt, std::nullopt, std::nullopt, "text"),
                              added};
}

// Sorts the key list, so key sets compare as plain lists whatever their order.
QStringList keysOf(const QJsonObject &o)
{
    QStringList keys = o.keys();
    keys.sort();
    return keys;
}
} // namespace

class TestChatCard : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void decodesEveryKindFromFixture();
    void encodesEveryKindAsStored();
    void kindKeys_data();
    void kindKeys();
    void lenientReading_data();
    void lenientReading();
    void strictReading_data();
    void strictReading();
    void absentOptionalsAreLeftOut();
    void idOfEveryKind();
    void equalityAndHash();
    void nonFiniteCostBecomesNoCost();
    void transcriptLine_data();
    void transcriptLine();
};

void TestChatCard::decodesEveryKindFromFixture()
{
    const QJsonArray array = QJsonDocument::fromJson(fixture).array();
    const QList<ChatCard> expected = fixtureCards();
    QCOMPARE(array.size(), expected.size());
    for (qsizetype i = 0; i < array.size(); ++i) {
        QString error;
        const std::optional<ChatCard> card = ChatCard::fromJson(array.at(i), &error);
        QVERIFY2(card, qPrintable(error));
        // The fixture lists kinds in enum order, so the array index doubles as the expected kind
        // value.
        QCOMPARE(int(card->kind()), int(i));
        // The failure message carries the card id to name the failing kind.
        QVERIFY2(*card == expected.at(i), qPrintable(card->id()));
    }
    // Pins the expected date itself: 86,400,500 ms past 2001-01-01 UTC, so the fixture's half
    // second survives as milliseconds.
    const auto *done = std::get_if<ChatCard::Done>(&expected.at(3).value());
    QCOMPARE(done->undoneAt->toMSecsSinceEpoch(),
             QDateTime(QDate(2001, 1, 1), QTime(0, 0), Qt::UTC).addMSecs(86'400'500).toMSecsSinceEpoch());
}

void TestChatCard::encodesEveryKindAsStored()
{
    const QJsonArray stored = QJsonDocument::fromJson(fixture).array();
    const QList<ChatCard> cards = fixtureCards();
    for (qsizetype i = 0; i < cards.size(); ++i) {
        const std::optional<QJsonObject> written = cards.at(i).toJson();
        QVERIFY(written);
        // Compact text is compared, so the written keys, number forms such as 120 for 120.0, and
        // UUID case must match the stored bytes exactly. QJsonObject keeps its keys sorted, so
        // insertion order does not matter.
        QCOMPARE(QJsonDocument(*written).toJson(QJsonDocument::Compact),
                 QJsonDocument(stored.at(i).toObject()).toJson(QJsonDocument::Compact));
    }
}

void TestChatCard::kindKeys_data()
{
    QTest::addColumn<QByteArray>("json");
    QTest::addColumn<int>("kind"); // -1: fails with the key-count message

    // Exactly one key must name a kind. A key naming no kind is ignored, as the extra note shows.
    // Two kind keys, none at all, or a kind spelled in another case all give the same key-count
    // error.
    QTest::newRow("single kind key") << QByteArray(R"({"activity":{"id":"a","text":"t","tool":"x"}})") << 0;
    QTest::newRow("extra key that names no kind")
        << QByteArray(R"({"activity":{"id":"a","text":"t","tool":"x"},"note":1})") << 0;
    QTest::newRow("two kind keys")
        << QByteArray(R"({"activity":{"id":"a","text":"t","tool":"x"},"link":{"id":"l"}})") << -1;
    QTest::newRow("only an unknown key") << QByteArray(R"({"banner":{"id":"a"}})") << -1;
    QTest::newRow("empty object") << QByteArray("{}") << -1;
    QTest::newRow("kind key with wrong case")
        << QByteArray(R"({"Activity":{"id":"a","text":"t","tool":"x"}})") << -1;
}

void TestChatCard::kindKeys()
{
    QFETCH(QByteArray, json);
    QFETCH(int, kind);
    QString error;
    const std::optional<ChatCard> card = ChatCard::fromJson(QJsonDocument::fromJson(json).object(), &error);
    if (kind < 0) {
        QVERIFY(!card);
        // The message is the same whether no key or several keys name a kind.
        QCOMPARE(error, QStringLiteral("Invalid number of keys found, expected one."));
    } else {
        QVERIFY2(card, qPrintable(error));
        QCOMPARE(int(card->kind()), kind);
    }
}

void TestChatCard::lenientReading_data()
{
    QTest::addColumn<QByteArray>("json");
    QTest::addColumn<ChatCard>("expected");

    // The proposal rows should all read as this tee, with only material varying.
    const auto tee = [](std::optional<QString> material) {
        return draftCard("p9", {"#ffffff"}, std::nullopt, std::move(material));
    };
    // A missing optional and an explicit null read the same.
    QTest::newRow("material missing")
        << QByteArray(R"({"proposal":{"_0":{"id":"p9","name":"Tee","category":"tops","colors":["#ffffff"],)"
                      R"("seasons":[],"tags":[],"origin":"text"}}})")
        << tee(std::nullopt);
    QTest::newRow("material and added id null")
        << QByteArray(R"({"proposal":{"_0":{"id":"p9","name":"Tee","category":"tops","colors":["#ffffff"],)"
                      R"("material":null,"seasons":[],"tags":[],"origin":"text"},"addedGarmentID":null}})")
        << tee(std::nullopt);
    // Unknown keys are ignored both inside the draft and beside it.
    QTest::newRow("unknown keys at every level")
        << QByteArray(
               R"({"proposal":{"_0":{"id":"p9","name":"Tee","category":"tops","colors":["#ffffff"],)"
               R"("material":"jersey","seasons":[],"tags":[],"origin":"text","fit":"boxy"},"seen":true}})")
        << tee(QStringLiteral("jersey"));
    // The UUID is accepted in lower case and the date as a whole number: 0 is 2001-01-01 00:00
    // UTC.
    QTest::newRow("lower-case UUID, whole-second date")
        << QByteArray(
               R"({"done":{"id":"d","text":"t","tool":"x","garmentID":"6ba7b810-9dad-11d1-80b4-00c04fd430c8",)"
               R"("undoneAt":0}})")
        << ChatCard(ChatCard::Done{"d", "t", "x", coat, QDateTime(QDate(2001, 1, 1), QTime(0, 0), Qt::UTC),
                                   std::nullopt});
    // Negative dates count back from 2001: -86400 seconds is 2000-12-31 00:00 UTC. A null revert
    // reads as no revert.
    QTest::newRow("date before 2001, null revert")
        << QByteArray(R"({"done":{"id":"d","text":"t","tool":"x","undoneAt":-86400,"revert":null}})")
        << ChatCard(ChatCard::Done{"d", "t", "x", std::nullopt,
                                   QDateTime(QDate(2000, 12, 31), QTime(0, 0), Qt::UTC), std::nullopt});
}

void TestChatCard::lenientReading()
{
    QFETCH(QByteArray, json);
    QFETCH(ChatCard, expected);
    QString error;
    const std::optional<ChatCard> card = ChatCard::fromJson(QJsonDocument::fromJson(json).object(), &error);
    QVERIFY2(card, qPrintable(error));
    QVERIFY(*card == expected);
}

void TestChatCard::strictReading_data()
{
    QTest::addColumn<QByteArray>("json");

    // Category names are matched exactly, so "Tops" is refused while "tops" is accepted.
    QTest::newRow("category outside the four")
        << QByteArray(R"({"proposal":{"_0":{"id":"p","name":"n","category":"Tops","colors":[],"seasons":[],)"
                      R"("tags":[],"origin":"text"}}})");
    // A draft must carry an origin.
    QTest::newRow("draft without origin")
        << QByteArray(R"({"proposal":{"_0":{"id":"p","name":"n","category":"tops","colors":[],"seasons":[],)"
                      R"("tags":[]}}})");
    // A number given as text is refused, not converted.
    QTest::newRow("cost as text") << QByteArray(
        R"({"proposal":{"_0":{"id":"p","name":"n","category":"tops","colors":[],"seasons":[],)"
        R"("tags":[],"origin":"text","cost":"12"}}})");
    // When present, addedGarmentID must parse as a UUID.
    QTest::newRow("bad added id") << QByteArray(
        R"({"proposal":{"_0":{"id":"p","name":"n","category":"tops","colors":[],"seasons":[],)"
        R"("tags":[],"origin":"text"},"addedGarmentID":"garment-1"}})");
    // The value under the kind key must be an object.
    QTest::newRow("kind value not an object") << QByteArray(R"({"activity":"hello"})");
    // Unlike an optional field, a required text given as null is refused.
    QTest::newRow("required text null") << QByteArray(R"({"activity":{"id":"a","text":null,"tool":"x"}})");
    QTest::newRow("required text missing") << QByteArray(R"({"problem":{"id":"x","title":"t"}})");
    // A confirm card needs its garment id.
    QTest::newRow("confirm without garment")
        << QByteArray(R"({"confirm":{"id":"c","title":"t","detail":"d"}})");
    // Dates must be numbers.
    QTest::newRow("date as text") << QByteArray(
        R"({"done":{"id":"d","text":"t","tool":"x","undoneAt":"today"}})");
    // Each colour must be a text.
    QTest::newRow("colour not a text")
        << QByteArray(R"({"proposal":{"_0":{"id":"p","name":"n","category":"tops","colors":[1],"seasons":[],)"
                      R"("tags":[],"origin":"text"}}})");
    // Each hit must have a snippet, even though it may be empty, as in the fixture.
    QTest::newRow("hit without snippet")
        << QByteArray(R"({"search":{"id":"s","query":"q","hits":[{"title":"t","url":"u","host":"h"}]}})");
    // Only known result kinds are accepted, and "look" is not among them.
    QTest::newRow("result with bad kind")
        << QByteArray(R"({"result":{"id":"r","_1":{"kind":"look","title":"t","note":"n","pieces":[],)"
                      R"("alternates":[],"items":[],"looks":[]}}})");
    // A result card needs its _1 value.
    QTest::newRow("result without its value") << QByteArray(R"({"result":{"id":"r"}})");
    // The revert snapshot's category is checked as strictly as a draft's.
    QTest::newRow("revert with bad category") << QByteArray(
        R"({"done":{"id":"d","text":"t","tool":"x","revert":{"name":"n","material":"","brand":"",)"
        R"("category":"hats","colors":[],"seasons":[],"tags":[],"notes":""}}})");
}

void TestChatCard::strictReading()
{
    QFETCH(QByteArray, json);
    const QJsonDocument doc = QJsonDocument::fromJson(json);
    QVERIFY(doc.isObject());
    QString error;
    QVERIFY(!ChatCard::fromJson(doc.object(), &error));
    // Every refusal must leave a message in error.
    QVERIFY(!error.isEmpty());
}

void TestChatCard::absentOptionalsAreLeftOut()
{
    const ChatCard done =
        ChatCard::Done{"d", "Added a coat", "add_garment", std::nullopt, std::nullopt, std::nullopt};
    // With garment, date and revert all unset, only the three required keys are written.
    QCOMPARE(keysOf(done.toJson()->value("done").toObject()), (QStringList{"id", "text", "tool"}));

    const ChatCard bare = draftCard("p", {}, std::nullopt, std::nullopt);
    const QJsonObject proposal = bare.toJson()->value("proposal").toObject();
    // No added garment means no addedGarmentID key, not a null one.
    QCOMPARE(keysOf(proposal), QStringList{"_0"});
    QCOMPARE(keysOf(proposal.value("_0").toObject()),
             (QStringList{"category", "colors", "id", "name", "origin", "seasons", "tags"}));

    const ChatCard added = draftCard("p", {}, std::nullopt, std::nullopt, coat);
    // The added id is written in upper case with hyphens and no braces, and reading it back gives
    // the same card.
    QCOMPARE(added.toJson()->value("proposal").toObject().value("addedGarmentID").toString(),
             QStringLiteral("6BA7B810-9DAD-11D1-80B4-00C04FD430C8"));
    QCOMPARE(ChatCard::fromJson(*added.toJson()), added);

    const ChatCard link = ChatCard::Link{"l", "u", "h", "t", "d", std::nullopt};
    // An unset image name is left out of the link, just as an unset answer is left out of the
    // confirm.
    QVERIFY(!link.toJson()->value("link").toObject().contains("imageName"));
    const ChatCard confirm = ChatCard::Confirm{"c", "t", "d", coat, std::nullopt};
    QVERIFY(!confirm.toJson()->value("confirm").toObject().contains("resolved"));
}

void TestChatCard::idOfEveryKind()
{
    QStringList ids;
    for (const ChatCard &card : fixtureCards())
        ids << card.id();
    // id() returns the id field whichever kind the card holds.
    QCOMPARE(ids, (QStringList{"a1", "l1", "p1", "d1", "g1", "c1", "x1", "r1", "s1"}));
}

void TestChatCard::equalityAndHash()
{
    const QList<ChatCard> a = fixtureCards(), b = fixtureCards();
    for (qsizetype i = 0; i < a.size(); ++i) {
        // Two cards built separately from equal values compare equal and hash alike.
        QVERIFY(a.at(i) == b.at(i));
        QCOMPARE(qHash(a.at(i)), qHash(b.at(i)));
    }

    ChatCard::Proposal photo = *a.at(2).as<ChatCard::Proposal>();
    ChatCard::Proposal text = photo;
    // Origin takes part in equality, so the same draft with another origin is a different card.
    text.draft.origin = QStringLiteral("text");
    QVERIFY(ChatCard(photo) != ChatCard(text));

    const ChatCard problem = ChatCard::Problem{"same", "t", "d"};
    const ChatCard activity = ChatCard::Activity{"same", "t", "d"};
    QCOMPARE(problem.id(), activity.id());
    QVERIFY(problem != activity);
    // Kind takes part in both equality and hashing: the same id and field values under two kinds
    // give unequal cards with different hashes.
    QVERIFY(qHash(problem) != qHash(activity));
}

void TestChatCard::nonFiniteCostBecomesNoCost()
{
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    // The constructors turn a NaN or an infinite cost of either sign into no cost.
    const ProposalDraft draft("p", "Tee", GarmentCategory::Tops, {}, std::nullopt, std::nullopt, {}, {}, nan,
                              std::nullopt, std::nullopt, std::nullopt, "text");
    QCOMPARE(draft.cost, std::nullopt);
    const GarmentSnapshot snapshot("Tee", "", "", GarmentCategory::Tops, {}, {}, {}, -inf, "");
    QCOMPARE(snapshot.cost, std::nullopt);

    Garment garment("Coat", "wool", "", GarmentCategory::Outer, {"#33475c"}, {"winter"}, {"work"}, inf,
                    QDateTime::currentDateTimeUtc(), "ready", "warm");
    // of() copies the garment's fields into a snapshot and drops the infinite cost in the same
    // way.
    const GarmentSnapshot of = GarmentSnapshot::of(garment);
    QCOMPARE(of.cost, std::nullopt);
    QCOMPARE(of.name, QStringLiteral("Coat"));
    QCOMPARE(of.category, GarmentCategory::Outer);
    QCOMPARE(of.seasons, QStringList{"winter"});
    QCOMPARE(of.notes, QStringLiteral("warm"));

    // A value set afterwards is still refused when writing, not written as null.
    ChatCard::Proposal late{draft, std::nullopt};
    late.draft.cost = inf;
    QCOMPARE(ChatCard(late).toJson(), std::nullopt);
    ChatCard::Done done{"d", "t", "x", std::nullopt, std::nullopt, snapshot};
    // The same holds for a non-finite cost inside a Done card's revert: the whole card fails to
    // encode.
    done.revert->cost = nan;
    QCOMPARE(ChatCard(done).toJson(), std::nullopt);
}

void TestChatCard::transcriptLine_data()
{
    QTest::addColumn<ChatCard>("card");
    QTest::addColumn<QString>("line");

    const QList<ChatCard> cards = fixtureCards();
    // Activity lines are the tool, a colon and the text, in brackets.
    QTest::newRow("activity") << cards[0] << "[find_garments: Looked through 12 pieces]";
    // Link lines start with read_link and the url, then the title and detail joined by a dash.
    QTest::newRow("link") << cards[1] << "[read_link https://shop.example/coat: Wool coat — Navy]";
    // Draft fields are joined by middle dots in this order: name, category and comma-joined
    // colours. Brand and material follow only when set. The line ends with whether the card has an
    // added garment.
    QTest::newRow("proposal added, material only")
        << cards[2] << "[proposal p1: Linen shirt · tops · #e8dbbf · linen · ADDED to closet]";
    QTest::newRow("proposal, neither brand nor material")
        << draftCard("p2", {"#aaaaaa", "#bbbbbb"}, std::nullopt, std::nullopt)
        << "[proposal p2: Tee · tops · #aaaaaa,#bbbbbb · not yet added]";
    QTest::newRow("proposal, brand before material")
        << draftCard("p3", {"#aaaaaa"}, QStringLiteral("Acme"), QStringLiteral("cotton"))
        << "[proposal p3: Tee · tops · #aaaaaa · Acme · cotton · not yet added]";
    // Empty colours still keep their slot, leaving two spaces between the dots.
    QTest::newRow("proposal, no colours, brand") << draftCard("p4", {}, QStringLiteral("Acme"), std::nullopt)
                                                 << "[proposal p4: Tee · tops ·  · Acme · not yet added]";
    QTest::newRow("proposal, no colours, nothing else")
        << draftCard("p5", {}, std::nullopt, std::nullopt, coat)
        << "[proposal p5: Tee · tops ·  · ADDED to closet]";
    // A set undoneAt appends (undone).
    QTest::newRow("done, undone") << cards[3] << "[update_garment: Renamed the coat (undone)]";
    QTest::newRow("done, not undone")
        << ChatCard(ChatCard::Done{"d", "Added a coat", "add_garment", coat, std::nullopt, std::nullopt})
        << "[add_garment: Added a coat]";
    // Garments lines use find_garments, the title and the number of ids.
    QTest::newRow("garments") << cards[4] << "[find_garments: Blue pieces, 2 pieces]";
    QTest::newRow("garments, none") << ChatCard(ChatCard::Garments{"g", "Nothing", {}})
                                    << "[find_garments: Nothing, 0 pieces]";
    // Confirm lines show the resolved answer, or "waiting for the user" when it is unset.
    QTest::newRow("confirm, answered") << cards[5] << "[remove_garment asked: Remove the coat? → kept]";
    QTest::newRow("confirm, waiting")
        << ChatCard(ChatCard::Confirm{"c", "Remove it?", "d", coat, std::nullopt})
        << "[remove_garment asked: Remove it? → waiting for the user]";
    QTest::newRow("problem") << cards[6] << "[problem: Couldn't read that page — The shop said no.]";
    // The result kind's name follows "showed a" unchanged, and the count is the number of pieces.
    QTest::newRow("result, outfit") << cards[7] << "[showed a outfit: Warm triad — 1 pieces]";
    LensResult edit;
    edit.kind = ResultKind::Edit;
    edit.title = QStringLiteral("Let go");
    for (int i = 0; i < 4; ++i)
        edit.items.append(EditItemRef{QUuid::createUuid(), QStringLiteral("r"), EditFlag::Orphan});
    edit.looks.append(LookRef{QUuid::createUuid(), QStringLiteral("l"), std::nullopt, {coat, shirt}});
    // For an edit the count is the four items; the look's two pieces are not added.
    QTest::newRow("result, edit counts items only")
        << ChatCard(ChatCard::Result{"r", edit}) << "[showed a edit: Let go — 4 pieces]";
    // Hits are numbered from r1, with the host in parentheses, and joined by semicolons. An empty
    // list says nothing found.
    QTest::newRow("search, one hit") << cards[8] << "[search_web “linen shirt”: r1 Linen shirt (a.example)]";
    QTest::newRow("search, nothing") << ChatCard(ChatCard::Search{"s", "wool socks", {}})
                                     << "[search_web “wool socks”: nothing found]";
    QTest::newRow("search, three hits")
        << ChatCard(ChatCard::Search{"s",
                                     "linen",
                                     {SearchHit{"A", "https://a.example", "a.example", "x"},
                                      SearchHit{"B", "https://b.example", "b.example", ""},
                                      SearchHit{"C", "https://c.example", "c.example", ""}}})
        << "[search_web “linen”: r1 A (a.example); r2 B (b.example); r3 C (c.example)]";
    // Line breaks in the text pass through unchanged.
    QTest::newRow("line break kept") << ChatCard(ChatCard::Activity{"a", "two\nlines", "note"})
                                     << "[note: two\nlines]";
}

void TestChatCard::transcriptLine()
{
    QFETCH(ChatCard, card);
    QFETCH(QString, line);
    QCOMPARE(card.transcriptLine(), line);
}

QTEST_GUILESS_MAIN(TestChatCard)
#include "tst_chatcard.moc"
