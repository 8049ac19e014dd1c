/*
 * Exercises how ChatMessage keeps its cards as JSON bytes and reads them back as a list. Reading
 * is all-or-nothing: bytes that do not decode as a whole give an empty list, but they are kept
 * exactly as stored. setCards and upsertCard re-encode the whole list. Upsert replaces the first
 * card with the same id or appends a new one. Both refuse, warn and leave the bytes alone when the
 * new list cannot be encoded or the stored one cannot be read. The helpers build activity and
 * proposal cards and messages that already hold a list, and idsAndKinds reduces a list to
 * "id:kind" strings for comparison.
 */
#include "base/clock.h"
#include "model/cardlist.h"
#include "model/chatmessage.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QRegularExpression>
#include <QTest>
#include <limits>

namespace {
// Builds an activity card whose tool is always "find_garments"; only the id and text vary between
// tests.
ChatCard activity(const QString &id, const QString &text = QStringLiteral("t"))
{
    return ChatCard::Activity{id, text, QStringLiteral("find_garments")};
}

// Builds a proposal from a "Tee" draft whose id becomes the card's id; the cost is handed to the
// draft, which drops a non-finite one (see nonFiniteCostDoesNotWipeCards).
ChatCard proposal(const QString &id, std::optional<double> cost = std::nullopt)
{
    return ChatCard::Proposal{ProposalDraft(id, "Tee", GarmentCategory::Tops, {"#ffffff"}, std::nullopt,
                                            std::nullopt, {}, {}, cost, std::nullopt, std::nullopt,
                                            std::nullopt, "text"),
                              std::nullopt};
}

// Gives an assistant message that already holds the cards; qFatal stops the run if setCards
// refuses the fixture, so no test silently starts from an empty list.
ChatMessagePtr messageWith(const QList<ChatCard> &cards)
{
    auto message = std::make_shared<ChatMessage>("assistant", "", QStringList{}, QStringList{});
    if (!message->setCards(cards))
        qFatal("fixture cards cannot be written");
    return message;
}

// Reduces cards to strings such as "b:problem", so order, ids and kinds are compared in one
// QStringList.
QStringList idsAndKinds(const QList<ChatCard> &cards)
{
    QStringList out;
    for (const ChatCard &c : cards)
        out << c.id() + u':' + ChatCard::kindKey(c.kind());
    return out;
}

// Matches the warning a refused card write gives; each call that must be refused is preceded by
// QTest::ignoreMessage with it, so the warning is expected rather than reported.
const QRegularExpression cardsLeftUnchanged(QStringLiteral("left unchanged"));
} // namespace

class TestChatMessage : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void newMessageHasEmptyList();
    void readingIsAllOrNothing_data();
    void readingIsAllOrNothing();
    void writeThenReadGivesTheList();
    void upsertReplacesOrAppends_data();
    void upsertReplacesOrAppends();
    void appendedCardReadsBackFromAnyStoredLayout_data();
    void appendedCardReadsBackFromAnyStoredLayout();
    void upsertOnZeroBytesStartsAList();
    void nonFiniteCostDoesNotWipeCards();
    void upsertOnUndecodableCardsKeepsBytes();
    void isAssistantIsExact_data();
    void isAssistantIsExact();
};

// createdAt must equal the manual clock's now(), so the scoped clock is in place before the
// message is built; a fresh message stores the compact bytes "[]".
void TestChatMessage::newMessageHasEmptyList()
{
    ManualClock clock;
    ScopedClock scoped(&clock);
    const ChatMessage message("user", "Hello", {"a.jpg"}, {"https://example.com"});
    QCOMPARE(message.cardsData(), QByteArray("[]"));
    QVERIFY(message.cards().isEmpty());
    QCOMPARE(message.createdAt(), clock.now());
    QCOMPARE(message.imageNames(), QStringList{"a.jpg"});
}

void TestChatMessage::readingIsAllOrNothing_data()
{
    QTest::addColumn<QByteArray>("data");
    QTest::addColumn<int>("count");

    const QByteArray a = R"({"activity":{"id":"a","text":"t","tool":"x"}})";
    const QByteArray b = R"({"problem":{"id":"b","title":"t","detail":"d"}})";
    const QByteArray twoKeys =
        R"({"activity":{"id":"c","text":"t","tool":"x"},"problem":{"id":"c","title":"t","detail":"d"}})";
    QTest::newRow("three cards") << "[" + a + "," + b + "," + a + "]" << 3;
    // One bad element in the middle makes the whole list unreadable, not just that card: the count
    // is 0 although the first and last elements are valid.
    QTest::newRow("second of three holds two kind keys") << "[" + a + "," + twoKeys + "," + b + "]" << 0;
    QTest::newRow("zero bytes") << QByteArray() << 0;
    QTest::newRow("not JSON") << QByteArray("cards!") << 0;
    QTest::newRow("object at the top") << a << 0;
    QTest::newRow("element not an object") << "[" + a + ",7]" << 0;
    QTest::newRow("truncated") << "[" + a + "," + b.left(20) << 0;
}

void TestChatMessage::readingIsAllOrNothing()
{
    QFETCH(QByteArray, data);
    QFETCH(int, count);
    // Built from a stored row, the message keeps the bytes as given even when they do not decode,
    // which the next two checks rely on.
    ChatMessage message(ChatMessage::Row{
        QUuid::createUuid(), "assistant", QDateTime::currentDateTimeUtc(), "", {}, {}, data});
    QCOMPARE(message.cards().size(), count);
    QCOMPARE(message.cardsData(), data);
    // decodeCardList has a value exactly for the readable rows, and every readable row here holds
    // at least one card.
    QCOMPARE(decodeCardList(data).has_value(), count > 0);
}

void TestChatMessage::writeThenReadGivesTheList()
{
    const QList<ChatCard> cards{activity("a"), proposal("p1", 19.99), ChatCard::Problem{"x", "t", "d"}};
    const ChatMessagePtr message = messageWith(cards);
    QCOMPARE(message->cards(), cards);
    // An empty list is accepted and written compactly as "[]".
    QVERIFY(message->setCards({}));
    QCOMPARE(message->cardsData(), QByteArray("[]"));
}

void TestChatMessage::upsertReplacesOrAppends_data()
{
    QTest::addColumn<QList<ChatCard>>("before");
    QTest::addColumn<ChatCard>("card");
    QTest::addColumn<QStringList>("after");

    // In the replace rows a card keeps its index while its kind changes; for example, b goes from
    // activity to problem at index 1.
    const QList<ChatCard> three{activity("a"), activity("b"), activity("c")};
    QTest::newRow("replace the second in place") << three << ChatCard(ChatCard::Problem{"b", "t", "d"})
                                                 << QStringList{"a:activity", "b:problem", "c:activity"};
    QTest::newRow("append an unknown id")
        << three << activity("d") << QStringList{"a:activity", "b:activity", "c:activity", "d:activity"};
    // A proposal's id comes from its draft, so proposal("a") takes the place of activity a even
    // across kinds.
    QTest::newRow("proposal replaces activity with its draft's id")
        << three << proposal("a") << QStringList{"a:proposal", "b:activity", "c:activity"};
    // Upsert stops at the first match: with two x cards, only index 1 becomes a problem and index
    // 2 stays an activity.
    QTest::newRow("only the first of two equal ids")
        << QList<ChatCard>{activity("a"), activity("x"), activity("x")}
        << ChatCard(ChatCard::Problem{"x", "t", "d"}) << QStringList{"a:activity", "x:problem", "x:activity"};
    QTest::newRow("empty list") << QList<ChatCard>{} << activity("a") << QStringList{"a:activity"};
}

void TestChatMessage::upsertReplacesOrAppends()
{
    QFETCH(QList<ChatCard>, before);
    QFETCH(ChatCard, card);
    QFETCH(QStringList, after);
    const ChatMessagePtr message = messageWith(before);
    QVERIFY(message->upsertCard(card));
    QCOMPARE(idsAndKinds(message->cards()), after);
    QVERIFY(message->cards().contains(card));
    // The stored bytes say the same as the list read back.
    QCOMPARE(decodeCardList(message->cardsData()), std::optional<QList<ChatCard>>(message->cards()));
}

void TestChatMessage::appendedCardReadsBackFromAnyStoredLayout_data()
{
    QTest::addColumn<QByteArray>("stored");
    QTest::addColumn<QStringList>("after");

    // The stored layouts differ only in whitespace and formatting; appending to each must still
    // give bytes that decode.
    QTest::newRow("compact, empty") << QByteArray("[]") << QStringList{"n:activity"};
    QTest::newRow("spaces inside and around") << QByteArray(" [ ]\n") << QStringList{"n:activity"};
    // Two cards written indented by QJsonDocument, with line breaks inside the array.
    const QByteArray two = QJsonDocument(QJsonArray{*activity("a").toJson(), *activity("b").toJson()})
                               .toJson(QJsonDocument::Indented);
    QTest::newRow("indented, two cards") << two << QStringList{"a:activity", "b:activity", "n:activity"};
    QTest::newRow("trailing line breaks") << two + "\n\n"
                                          << QStringList{"a:activity", "b:activity", "n:activity"};
}

void TestChatMessage::appendedCardReadsBackFromAnyStoredLayout()
{
    QFETCH(QByteArray, stored);
    QFETCH(QStringList, after);
    ChatMessage message(ChatMessage::Row{
        QUuid::createUuid(), "assistant", QDateTime::currentDateTimeUtc(), "", {}, {}, stored});
    QVERIFY(message.upsertCard(activity("n")));
    // The written bytes are decoded on their own and printed in the failure message if they do not
    // parse.
    const std::optional<QList<ChatCard>> decoded = decodeCardList(message.cardsData());
    QVERIFY2(decoded, message.cardsData().constData());
    QCOMPARE(idsAndKinds(*decoded), after);
    QCOMPARE(*decoded, message.cards());
    // And once more, now on the bytes just written.
    QVERIFY(message.upsertCard(activity("m")));
    QCOMPARE(decodeCardList(message.cardsData()), std::optional<QList<ChatCard>>(message.cards()));
}

void TestChatMessage::upsertOnZeroBytesStartsAList()
{
    // Zero bytes do not decode (see readingIsAllOrNothing), yet upsert treats them as an empty
    // list and writes one card, unlike unreadable bytes that are not empty.
    ChatMessage message(ChatMessage::Row{
        QUuid::createUuid(), "assistant", QDateTime::currentDateTimeUtc(), "", {}, {}, QByteArray()});
    QVERIFY(message.upsertCard(activity("a")));
    QCOMPARE(idsAndKinds(message.cards()), QStringList{"a:activity"});
}

void TestChatMessage::nonFiniteCostDoesNotWipeCards()
{
    const ChatMessagePtr message = messageWith({activity("a"), proposal("p1", 25.0)});
    const QByteArray before = message->cardsData();

    // Made with a non-finite cost, the draft simply has no cost and is written.
    QVERIFY(message->upsertCard(proposal("p2", std::numeric_limits<double>::infinity())));
    // The infinite cost was dropped when the draft was made, so the appended card holds no cost.
    QCOMPARE(message->cards().last().as<ChatCard::Proposal>()->draft.cost, std::nullopt);
    const QByteArray withP2 = message->cardsData();
    QVERIFY(withP2 != before);

    // A cost forced in afterwards cannot be written: the stored cards stay.
    ChatCard::Proposal broken = *proposal("p1").as<ChatCard::Proposal>();
    broken.draft.cost = std::numeric_limits<double>::quiet_NaN();
    QTest::ignoreMessage(QtWarningMsg, cardsLeftUnchanged);
    QVERIFY(!message->upsertCard(broken));
    QCOMPARE(message->cardsData(), withP2);

    QTest::ignoreMessage(QtWarningMsg, cardsLeftUnchanged);
    // setCards is refused as a whole, so the valid activity z is not written either, and the list
    // read back is still a, p1, p2.
    QVERIFY(!message->setCards({activity("z"), broken}));
    QCOMPARE(message->cardsData(), withP2);
    QCOMPARE(idsAndKinds(message->cards()), (QStringList{"a:activity", "p1:proposal", "p2:proposal"}));
    // encodeCardList reports the same failure as nullopt.
    QCOMPARE(encodeCardList({broken}), std::nullopt);
}

void TestChatMessage::upsertOnUndecodableCardsKeepsBytes()
{
    // A valid activity followed by a proposal element that does not decode, so the list as a whole
    // reads as empty.
    const QByteArray stored =
        R"([{"activity":{"id":"a","text":"t","tool":"x"}},{"proposal":{"_0":{"id":"p","name":"n","category":"hats",)"
        R"("colors":[],"seasons":[],"tags":[],"origin":"text"}}}])";
    ChatMessage message(ChatMessage::Row{
        QUuid::createUuid(), "assistant", QDateTime::currentDateTimeUtc(), "", {}, {}, stored});
    QVERIFY(message.cards().isEmpty());
    QTest::ignoreMessage(QtWarningMsg, cardsLeftUnchanged);
    // Upsert refuses rather than writing a list holding only b, which would drop the activity a
    // that the bytes still carry.
    QVERIFY(!message.upsertCard(activity("b")));
    QCOMPARE(message.cardsData(), stored);
}

void TestChatMessage::isAssistantIsExact_data()
{
    QTest::addColumn<QString>("role");
    QTest::addColumn<bool>("assistant");
    QTest::newRow("assistant") << "assistant" << true;
    QTest::newRow("user") << "user" << false;
    // The role comparison is case-sensitive.
    QTest::newRow("capitalised") << "Assistant" << false;
    QTest::newRow("empty") << "" << false;
}

void TestChatMessage::isAssistantIsExact()
{
    QFETCH(QString, role);
    const ChatMessage message(role, "", {}, {});
    QTEST(message.isAssistant(), "assistant");
}

QTEST_GUILESS_MAIN(TestChatMessage)
#include "tst_chatmessage.moc"
