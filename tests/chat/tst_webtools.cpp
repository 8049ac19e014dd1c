/*
 * Checks the chat engine's web tools (searching the web and reading a page) both as plain helpers
 * and inside whole turns. For each test, init builds a fresh test bed, a loopback fixture server
 * that serves search results and pages, and a scripted backend. turnWithCalls then sends a message
 * whose turn calls tools through ChatEngine::runTool, waits for the turn's task to end and returns
 * the texts the model would get back. Tests check those texts, the cards left on the newest
 * message, and what the engine keeps between calls and turns: last hits, this turn's link
 * addresses and pasted links. Tests that point outside host names at loopback undo this with a
 * scope guard, so the next test resolves names as usual.
 */
#include "base/httptransfer.h"
#include "chat/webtools.h"
#include "chattestbed.h"
#include "model/imagestore.h"
#include "model/modelsettings.h"
#include "model/storecontext.h"
#include "readers/webfetch.h"
#include "scriptedchatbackend.h"
#include "stylist/stylistservice.h"
#include "testsupport.h"
#include "webfixtureserver.h"

#include <QElapsedTimer>
#include <QFile>
#include <QJsonArray>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

namespace {
// One tool call made by a scripted turn: the tool's name and the JSON arguments handed to runTool
// unchanged.
struct Call
{
    QString name;
    QJsonObject arguments;
};

// Builds a one-key argument object, which is all the search and read calls here take (query, link
// or url).
QJsonObject args(const QString &key, const QString &value)
{
    return QJsonObject{{key, value}};
}

SearchHit hit(const QString &url, const QString &title = QStringLiteral("T"))
{
    return SearchHit{title, url, QUrl(url).host(), QString()};
}
} // namespace

// Declares hit lists to Qt's meta-type system so they can be held in a QVariant.
Q_DECLARE_METATYPE(QList<SearchHit>)

// "search_web" and "read_link" inside real turns: a real store file, the real
// search and page readers against a loopback fixture server, and a scripted
// backend that makes the calls through the engine's tool dispatcher.
class TestWebTools : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    // Qt Test runs initTestCase once before everything, and init and cleanup around every test
    // function and every data row, so each row gets a fresh bed, server and backend.
    void initTestCase();
    void init();
    void cleanup();

    // These two test static WebTools helpers directly, with no turn, engine or server involved.
    void hitLine_data();
    void hitLine();
    void resolveLink_data();
    void resolveLink();

    // The slots from here on drive whole turns through the engine and the fixture server.
    void searchAnswersAndLeavesItsCard_data();
    void searchAnswersAndLeavesItsCard();
    void searchRefusals_data();
    void searchRefusals();
    void readLinkOpensOnlyHitsAndPastedLinks();
    void pastedOddLinksResolve_data();
    void pastedOddLinksResolve();
    void pastedLinksDifferingInLoginDetails_data();
    void pastedLinksDifferingInLoginDetails();
    void readLinkOfAFailedPage();
    void readLinkRefusesANonWebHitAtUse();
    void hitsStayOutOfThePrivateNetwork_data();
    void hitsStayOutOfThePrivateNetwork();
    void failedSearchKeepsTheHitsAndEmptySearchDropsThem();
    void aTricklingServerEndsAtTheWholeReadDeadline_data();
    void aTricklingServerEndsAtTheWholeReadDeadline();
    void internetSwitchedOffDuringATurn();
    void outsizedPageDataStillGivesTheFacts_data();
    void outsizedPageDataStillGivesTheFacts();

private:
    // Sends a message whose turn makes the calls in order; gives their texts.
    QStringList turnWithCalls(const QList<Call> &calls, const QString &text = QStringLiteral("go"));
    // Six result blocks pointing at six readable pages of the fixture server.
    QList<QByteArray> sixPages();
    // Needs at least one message. After a turn the newest message is the assistant reply, and the
    // tests read the cards the tools left there.
    QList<ChatCard> lastCards() const { return m_engine->messages().last()->cards(); }

    // Holds the image store's folder and is deleted in cleanup, so no images carry over to the
    // next test.
    std::unique_ptr<QTemporaryDir> m_dir;
    // Owns the store, the settings and the engine. m_settings and m_engine point into it and stop
    // being valid once cleanup resets it.
    std::unique_ptr<testsupport::ChatTestBed> m_bed;
    ModelSettings *m_settings = nullptr;
    ChatEngine *m_engine = nullptr;
    // Loopback server that answers search queries with result blocks and serves the pages and
    // statuses each test sets up.
    std::unique_ptr<WebFixtureServer> m_web;
    // Shared with the engine, which is given it as the backend for both backend kinds.
    std::shared_ptr<ScriptedChatBackend> m_backend;
    // Addresses served by sixPages, in order: m_pages.at(i) is page i + 1. Cleared in init so
    // indexes start fresh in every test.
    QStringList m_pages;
};

void TestWebTools::initTestCase()
{
    // Qt's test mode moves standard locations to test folders, so the test never touches the
    // user's real data.
    QStandardPaths::setTestModeEnabled(true);
    // Fixes the locale so formatted text matches the English strings these tests expect.
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
}

void TestWebTools::init()
{
    m_dir = std::make_unique<QTemporaryDir>();
    m_bed = std::make_unique<testsupport::ChatTestBed>();
    // Stops the test here if the bed could not set up its store.
    QVERIFY(m_bed->isValid());
    m_settings = &m_bed->settings();
    // Internet access on by default; tests that need it off switch it around single turns.
    m_settings->setInternetAccess(true);
    m_web = std::make_unique<WebFixtureServer>();
    m_backend = std::make_shared<ScriptedChatBackend>();
    m_engine = &m_bed->engine();
    m_engine->setImageStore(ImageStore(m_dir->filePath("images")));
    // Sends search_web queries to the fixture server instead of the real service.
    m_engine->setSearchEndpoint(m_web->searchEndpoint());
    // The same script answers whichever backend the settings choose, so every turn runs the test's
    // calls.
    m_engine->setBackend(StylistBackend::Local, m_backend);
    m_engine->setBackend(StylistBackend::Apple, m_backend);
    m_pages.clear();
}

void TestWebTools::cleanup()
{
    // Tears down the bed, with its engine, before the backend and the servers it was given, which
    // reverses the order of init.
    m_bed.reset();
    m_backend.reset();
    m_web.reset();
    m_dir.reset();
}

// The script captures calls, results and ended by reference. It runs only inside the turn started
// below, and the function waits up to 20 seconds for that turn's task to end. ended becomes true
// only if every call ran, so a turn cut off early shows up as a warning and a shorter result list.
QStringList TestWebTools::turnWithCalls(const QList<Call> &calls, const QString &text)
{
    QStringList results;
    bool ended = false;
    m_backend->setScript([&](ChatEngine &engine, ChatTurn turn) -> QCoro::Task<void> {
        for (const Call &call : calls) {
            auto running = engine.runTool(call.name, call.arguments);
            results << co_await std::move(running);
            // After each call, a turn cancelled in the meantime throws here and skips its
            // remaining calls.
            turn.cancel.throwIfCancelled();
        }
        ended = true;
    });
    // The spy is attached before send so an end signalled during send is still seen.
    QSignalSpy done(m_engine, &ChatEngine::turnTaskEnded);
    m_engine->send(text);
    // Warns instead of failing, so the caller's own comparisons report what actually came back.
    if (!QTest::qWaitFor([&] { return !done.isEmpty(); }, 20'000))
        qWarning() << "turn still running";
    if (!ended)
        qWarning() << "the calls did not all run";
    return results;
}

// Each page's HTML carries only a title ("Piece i") and the block's snippet is "Snippet i". That
// is why reads of these pages answer "title only" and give no photo.
QList<QByteArray> TestWebTools::sixPages()
{
    QList<QByteArray> blocks;
    for (int i = 1; i <= 6; ++i) {
        const QString path = QStringLiteral("/p/%1").arg(i);
        const QByteArray html =
            "<html><head><title>Piece " + QByteArray::number(i) + "</title></head></html>";
        m_pages << m_web->page(path, html).toString();
        blocks << WebFixtureServer::resultBlock(m_pages.last(), QStringLiteral("Piece %1").arg(i),
                                                QStringLiteral("Snippet %1").arg(i));
    }
    return blocks;
}

void TestWebTools::hitLine_data()
{
    // The handle number comes from the index passed to hitLine (3 gives "r3"). A 300-character
    // snippet is cut to 110 characters, and with no snippet the trailing separator goes as well.
    QTest::addColumn<SearchHit>("hit");
    QTest::addColumn<QString>("line");
    QTest::newRow("long snippet") << SearchHit{"Coat", "https://a.example/c", "a.example", QString(300, u's')}
                                  << "r3 · Coat · a.example · " + QString(110, u's');
    QTest::newRow("no snippet") << SearchHit{"Coat", "https://a.example/c", "a.example", ""}
                                << "r3 · Coat · a.example";
}

void TestWebTools::hitLine()
{
    QFETCH(SearchHit, hit);
    QFETCH(QString, line);
    QCOMPARE(WebTools::hitLine(hit, 3), line);
}

void TestWebTools::resolveLink_data()
{
    QTest::addColumn<QString>("argument");
    QTest::addColumn<QString>("url"); // empty: no page; "(unclear)": two pasted links fit equally

    // Accepted: either case of r, whitespace around the handle, no r at all, and a leading plus
    // sign. Each of these names the sixth of the six hits.
    for (const char *handle : {"r6", "R6", " r6\n", "6", "\t6 ", "r+6", "+6"})
        QTest::addRow("handle '%s'", QByteArray(handle).replace('\n', "\\n").replace('\t', "\\t").constData())
            << handle << "https://h.example/6";
    // Out of range for six hits (7, 0, -1), a space inside, trailing letters, a bare r, and a
    // number far too big for an integer all give no page.
    for (const char *handle : {"r7", "r0", "0", "r-1", "r 2", "r2x", "r", "r99999999999999999999999"})
        QTest::addRow("no hit %s", handle) << handle << "";
    // An address inside a sentence is picked out and matched to a hit; the trailing full stop is
    // not part of it.
    QTest::newRow("a hit's address") << "see https://h.example/3."
                                     << "https://h.example/3";
    QTest::newRow("a pasted link") << "https://shop.example/pasted"
                                   << "https://shop.example/pasted";
    // Percent-encoding of a plain letter is normalized before matching, so this writing matches
    // the pasted link.
    QTest::newRow("a pasted link percent-encoded") << "https://shop.example/%70asted"
                                                   << "https://shop.example/pasted";
    // Login details are dropped when matching against hits, so the hit's own address comes back.
    QTest::newRow("a hit's address with login details") << "https://anna:pw@h.example/3"
                                                        << "https://h.example/3";
    // Only the first link in the argument is considered. It was never given, so there is no page,
    // even though a later link would match.
    QTest::newRow("only the first link counts") << "https://elsewhere.example/ https://shop.example/pasted"
                                                << "";
    QTest::newRow("a link nobody gave") << "https://elsewhere.example/x"
                                        << "";
    QTest::newRow("empty") << ""
                           << "";

    // Pasted links that differ only in their login details, or only in how
    // they are written.
    QTest::newRow("login details as pasted") << "http://x@shop.example/a"
                                             << "http://x@shop.example/a";
    QTest::newRow("the other login details as pasted") << "http://user:pw@shop.example/a"
                                                       << "http://user:pw@shop.example/a";
    QTest::newRow("login details percent-encoded") << "http://%75ser:pw@shop.example/%61"
                                                   << "http://user:pw@shop.example/a";
    QTest::newRow("login details nobody pasted") << "http://y@shop.example/a"
                                                 << "";
    QTest::newRow("a password nobody pasted") << "https://anna:pw@shop.example/b"
                                              << "";
    // Two pasted /a links differ only in their login details. Without any, both fit equally, so
    // the answer is unclear and no page is chosen.
    QTest::newRow("without login details, two pasted links fit") << "http://shop.example/a"
                                                                 << "(unclear)";
    // Only one pasted link is at /b, so it is chosen and comes back in its pasted form, login
    // details included.
    QTest::newRow("without login details, one pasted link fits") << "https://shop.example/b"
                                                                 << "https://anna@shop.example/b";
    QTest::newRow("an escaped slash as pasted") << "https://shop.example/c%2Fd/e"
                                                << "https://shop.example/c%2Fd/e";
    QTest::newRow("the other escaped slash as pasted") << "https://shop.example/c/d%2Fe"
                                                       << "https://shop.example/c/d%2Fe";
    // %2F is kept apart from a real slash, so each escaped form matches only itself. The fully
    // unescaped writing fits both and is unclear.
    QTest::newRow("a writing that fits both escapes") << "https://shop.example/c/d/e"
                                                      << "(unclear)";
}

void TestWebTools::resolveLink()
{
    QFETCH(QString, argument);
    QFETCH(QString, url);
    QList<SearchHit> hits;
    for (int i = 1; i <= 6; ++i)
        hits << hit(QStringLiteral("https://h.example/%1").arg(i));
    const QStringList pasted{"https://shop.example/pasted",  "http://user:pw@shop.example/a",
                             "http://x@shop.example/a",      "https://anna@shop.example/b",
                             "https://shop.example/c%2Fd/e", "https://shop.example/c/d%2Fe",
                             "http://x@shop.example/a"};
    const WebTools::LinkChoice resolved = WebTools::resolveLink(argument, hits, pasted);
    // Maps the result to one string: the chosen URL fully encoded, "(unclear)" when only the
    // unclear flag is set, or empty when neither holds.
    QCOMPARE(resolved.url       ? resolved.url->toString(QUrl::FullyEncoded)
             : resolved.unclear ? QStringLiteral("(unclear)")
                                : QString(),
             url);
}

void TestWebTools::searchAnswersAndLeavesItsCard_data()
{
    QTest::addColumn<int>("hits");
    QTest::addColumn<int>("status");
    QTest::addColumn<QString>("text");

    QTest::newRow("two hits")
        << 2 << 200
        << "2 results for “linen shirt”, shown to the user as a card:\nr1 · Piece 1 · 127.0.0.1 · Snippet "
           "1\nr2 · Piece 2 · 127.0.0.1 · Snippet 2\nTo add one, call read_link with its handle (e.g. r1), "
           "then propose_garment. Don't list these again in prose.";
    QTest::newRow("one hit is still results")
        << 1 << 200
        << "1 results for “linen shirt”, shown to the user as a card:\nr1 · Piece 1 · 127.0.0.1 · Snippet "
           "1\nTo add one, call read_link with its handle (e.g. r1), then propose_garment. Don't list these "
           "again in prose.";
    QTest::newRow("nothing found") << 0 << 200
                                   << "DuckDuckGo found nothing for “linen shirt”. Try different words, or "
                                      "ask the user for more detail.";
    QTest::newRow("the service fails")
        << 0 << 500 << "The search failed: DuckDuckGo answered with HTTP 500. Tell the user briefly.";
}

// Hits from an earlier search are planted first. A failed search must keep them, and a successful
// one must replace them with the card's hits.
void TestWebTools::searchAnswersAndLeavesItsCard()
{
    QFETCH(int, hits);
    QFETCH(int, status);
    QFETCH(QString, text);
    const QList<SearchHit> before{hit(QStringLiteral("https://old.example/1"))};
    m_engine->setLastHits(before);
    // Serves the first `hits` of the six result blocks with the row's HTTP status.
    m_web->results(sixPages().mid(0, hits), status);

    const QStringList answers = turnWithCalls({{"search_web", args("query", QStringLiteral("linen shirt"))}});
    QCOMPARE(answers, QStringList{text});

    const QList<ChatCard> cards = lastCards();
    QCOMPARE(cards.size(), 1);
    // Card ids are "search-" followed by six uppercase hex digits.
    static const QRegularExpression id(QStringLiteral("^search-[0-9A-F]{6}$"));
    QVERIFY(id.match(cards.first().id()).hasMatch());
    if (status != 200) {
        QCOMPARE(cards.first(), ChatCard(ChatCard::Problem{cards.first().id(), "Couldn't search just now",
                                                           "DuckDuckGo answered with HTTP 500."}));
        QCOMPARE(m_engine->lastHits(), before);
        return;
    }
    const auto *search = cards.first().as<ChatCard::Search>();
    QVERIFY(search);
    QCOMPARE(search->query, QStringLiteral("linen shirt"));
    QCOMPARE(search->hits.size(), hits);
    QCOMPARE(m_engine->lastHits(), search->hits);
    // The hits keep the order the service returned them in.
    for (int i = 0; i < hits; ++i)
        QCOMPARE(search->hits.at(i).url, m_pages.at(i));
}

// Offline and missing, empty or non-string queries are refused before any request. A query of
// three spaces is not trimmed away: it is sent and answered by the empty results below.
void TestWebTools::searchRefusals_data()
{
    QTest::addColumn<bool>("online");
    QTest::addColumn<QJsonObject>("arguments");
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("requests");
    QTest::newRow("offline")
        << false << args("query", "coat")
        << "Internet access is off. Tell the user the Internet switch is under the message box." << 0;
    QTest::newRow("no query") << true << QJsonObject() << "Send the words to search for." << 0;
    QTest::newRow("empty query") << true << args("query", "") << "Send the words to search for." << 0;
    QTest::newRow("query of another kind")
        << true << QJsonObject{{"query", 3}} << "Send the words to search for." << 0;
    QTest::newRow("three spaces are sent as they are")
        << true << args("query", "   ")
        << "DuckDuckGo found nothing for “   ”. Try different words, or ask the user for more detail." << 1;
}

void TestWebTools::searchRefusals()
{
    QFETCH(bool, online);
    QFETCH(QJsonObject, arguments);
    QFETCH(QString, text);
    QFETCH(int, requests);
    m_settings->setInternetAccess(online);
    // No result blocks, so the one query that does go out finds nothing.
    m_web->results({});
    QCOMPARE(turnWithCalls({{"search_web", arguments}}), QStringList{text});
    QCOMPARE(m_web->http().requests().size(), requests);
    if (requests) {
        // The service received the three spaces intact in its q parameter.
        QCOMPARE(m_web->http().lastRequest().query().queryItemValue("q", QUrl::FullyDecoded),
                 QStringLiteral("   "));
    } else {
        // A refused search leaves no card.
        QVERIFY(lastCards().isEmpty());
    }
}

void TestWebTools::readLinkOpensOnlyHitsAndPastedLinks()
{
    m_web->results(sixPages());
    const QString pasted = m_web->page("/pasted", "<html><title>Pasted coat</title></html>").toString();
    const QString closing = "\nShown to the user as a card. To propose it, call propose_garment with "
                            "image_ref link1. Never guess a brand or price the page didn't give.";
    const QString refused = "That isn't a page you can open. Use a handle from the last search (r1, r2 …) or "
                            "a link the user pasted.";
    const QString already = "Already read this turn as link1. Use image_ref link1 in propose_garment.";

    // A turn whose message carries a link: it is read with the message.
    m_settings->setInternetAccess(false);
    turnWithCalls({}, "this one " + pasted);
    m_settings->setInternetAccess(true);

    // The search's own text (first.at(0)) is not checked. r6 is read once, and R6 names the same
    // page, so it is already read. The "url" key with a link nobody gave, r7 (past six hits) and
    // r0 are all refused.
    const QStringList first = turnWithCalls({{"search_web", args("query", "piece")},
                                             {"read_link", args("link", "r6")},
                                             {"read_link", args("link", "R6")},
                                             {"read_link", args("url", "https://elsewhere.example/")},
                                             {"read_link", args("link", "r7")},
                                             {"read_link", args("link", "r0")}});
    QCOMPARE(first.size(), 6);
    QCOMPARE(first.at(1), "link1 (127.0.0.1, title only): Piece 6; no photo could be fetched" + closing);
    QCOMPARE(first.at(2), already);
    QCOMPARE(first.at(3), refused);
    QCOMPARE(first.at(4), refused);
    QCOMPARE(first.at(5), refused);
    // Only the single page read this turn is listed.
    QCOMPARE(m_engine->turnLinkURLs(), QStringList{m_pages.at(5)});
    // The link card's id is "link-0-" followed by the reply message's id in uppercase without
    // braces.
    const QString id = m_engine->messages().last()->id().toString(QUuid::WithoutBraces).toUpper();
    const QList<ChatCard> cards = lastCards();
    // The search card and the one link card. Repeated and refused reads add none.
    QCOMPARE(cards.size(), 2);
    // Nothing read beyond the title: no detail (how it was read is the model's).
    QCOMPARE(cards.at(1), ChatCard(ChatCard::Link{"link-0-" + id, m_pages.at(5), "127.0.0.1", "Piece 6",
                                                  QString(), std::nullopt}));

    // A later turn reads the hit again under a new number, and opens the
    // link pasted two turns ago.
    const QStringList second = turnWithCalls({{"read_link", args("link", " r6\n")},
                                              {"read_link", args("link", "6")},
                                              {"read_link", args("link", "look at " + pasted)}});
    // Numbering starts again at link1 because link numbers and turnLinkURLs belong to a turn. The
    // pasted link read next becomes link2.
    QCOMPARE(second.at(0), "link1 (127.0.0.1, title only): Piece 6; no photo could be fetched" + closing);
    QCOMPARE(second.at(1), already);
    QCOMPARE(second.at(2), "link2 (127.0.0.1, title only): Pasted coat; no photo could be fetched" +
                               QString(closing).replace("link1", "link2"));
    QCOMPARE(m_engine->turnLinkURLs(), (QStringList{m_pages.at(5), pasted}));
}

// Each fixture message is paired with four ways the model might write its link back.
void TestWebTools::pastedOddLinksResolve_data()
{
    QTest::addColumn<QString>("fixture");
    QTest::addColumn<QString>("form"); // how the model writes the link back
    for (const char *fixture : {"link-with-login-details.bin", "link-with-at-sign-does-not-resolve.bin"})
        for (const char *form :
             {"as pasted", "as stored", "brackets percent-encoded", "without login details"})
            QTest::addRow("%s, %s", fixture, form) << fixture << form;
}

void TestWebTools::pastedOddLinksResolve()
{
    QFETCH(QString, fixture);
    QFETCH(QString, form);
    QFile file(testsupport::dataPath(QStringLiteral("pasted-links/") + fixture));
    QVERIFY(file.open(QIODevice::ReadOnly));
    const QString text = QString::fromUtf8(file.readAll());

    // The first turn stores the message and its links, with the Internet
    // off so nothing is read yet.
    m_settings->setInternetAccess(false);
    turnWithCalls({}, text);
    m_settings->setInternetAccess(true);
    // The reply is the last message, so the user's message is the one before it.
    const ChatMessagePtr user = m_engine->messages().at(m_engine->messages().size() - 2);
    QVERIFY(!user->isAssistant());
    const QStringList stored = user->links();
    QCOMPARE(stored.size(), 1);
    const QString link = stored.first();
    const QUrl url(link);
    // The stored link carries login details, which is what makes its other writings worth testing.
    QVERIFY(!url.userInfo().isEmpty());

    QString argument = link;
    // "as stored" keeps the argument as stored. "as pasted" undoes the percent-encoding and must
    // appear word for word in the user's text.
    if (form == QLatin1String("as pasted")) {
        argument = QUrl::fromPercentEncoding(link.toUtf8());
        QVERIFY2(user->text().contains(argument), qPrintable(argument));
    } else if (form == QLatin1String("brackets percent-encoded")) {
        argument.replace(u'[', QLatin1String("%5B")).replace(u']', QLatin1String("%5D"));
    } else if (form == QLatin1String("without login details")) {
        argument = url.adjusted(QUrl::RemoveUserInfo).toString(QUrl::FullyEncoded);
    }

    // The hosts stand for sites outside; they answer on loopback, where
    // nothing listens on their port, so the page is tried and not read.
    HttpTransfer::setTestResolves({url.host() + QStringLiteral(":%1:127.0.0.1").arg(url.port(80))});
    const auto unresolve = qScopeGuard([] { HttpTransfer::setTestResolves({}); });
    const QStringList answers = turnWithCalls({{"read_link", args("link", argument)}});
    QCOMPARE(answers.size(), 1);
    // Any answer but the refusal passes, since nothing listens and the page cannot be read anyway.
    QVERIFY2(answers.first() != WebTools::notOpenableText(), qPrintable(argument));
    // The read is recorded under the link exactly as it was stored, whatever writing the model
    // used.
    QCOMPARE(m_engine->turnLinkURLs(), stored);
}

// The message pastes two links to /a that differ only in login details. Choosing one sends its
// details as Basic authorization: "x@" gives "x:" (an empty password) and "user:pw@" gives
// "user:pw".
void TestWebTools::pastedLinksDifferingInLoginDetails_data()
{
    QTest::addColumn<QString>("argument");
    QTest::addColumn<QByteArray>("authorization"); // sent with the one page read; empty: nothing read
    QTest::addColumn<QString>("answer");           // how the answer begins
    const QString read = "link1 (shop.example, title only): Coat A;";
    QTest::newRow("the second as pasted") << "http://x@shop.example/a" << QByteArray("x:").toBase64() << read;
    QTest::newRow("the first as pasted")
        << "http://user:pw@shop.example/a" << QByteArray("user:pw").toBase64() << read;
    QTest::newRow("the second percent-encoded")
        << "http://%78@shop.example/%61" << QByteArray("x:").toBase64() << read;
    QTest::newRow("without login details")
        << "http://shop.example/a" << QByteArray() << WebTools::unclearLinkText();
    QTest::newRow("login details pasted with neither")
        << "http://x:pw@shop.example/a" << QByteArray() << WebTools::notOpenableText();
}

void TestWebTools::pastedLinksDifferingInLoginDetails()
{
    QFETCH(QString, argument);
    QFETCH(QByteArray, authorization);
    QFETCH(QString, answer);
    // shop.example stands for a site outside; it answers on loopback and
    // keeps what was asked and with which login details.
    HttpTestServer shop;
    QVERIFY(shop.isListening());
    shop.route("GET", "/a", HttpTestServer::Response::full(200, "<title>Coat A</title>", "text/html"));
    // The pasted text and the arguments get this host-with-port written in, so the reads reach the
    // test server.
    const QString site = QStringLiteral("shop.example:%1").arg(shop.port());
    HttpTransfer::setTestResolves({site + QStringLiteral(":127.0.0.1")});
    const auto unresolve = qScopeGuard([] { HttpTransfer::setTestResolves({}); });

    QFile file(
        testsupport::dataPath(QStringLiteral("pasted-links/links-differing-only-in-login-details.bin")));
    QVERIFY(file.open(QIODevice::ReadOnly));
    const QString text =
        QString::fromUtf8(file.readAll()).replace(QLatin1String("shop.example/"), site + QLatin1Char('/'));
    // Stored with the Internet off, so nothing is read with the message.
    m_settings->setInternetAccess(false);
    turnWithCalls({}, text);
    m_settings->setInternetAccess(true);
    // Both pasted links are kept although they differ only in login details.
    QCOMPARE(m_engine->pastedLinks().size(), 2);

    argument.replace(QLatin1String("shop.example/"), site + QLatin1Char('/'));
    const QStringList answers = turnWithCalls({{"read_link", args("link", argument)}});
    QCOMPARE(answers.size(), 1);
    QVERIFY2(answers.first().startsWith(answer), qPrintable(answers.first()));
    // With no link chosen, the server sees no request and the turn records no read.
    if (authorization.isEmpty()) {
        QVERIFY(shop.requests().isEmpty());
        QVERIFY(m_engine->turnLinkURLs().isEmpty());
        return;
    }
    QCOMPARE(shop.requests().size(), 1);
    // Exactly one read, carrying the login details of the link the argument named.
    QCOMPARE(shop.lastRequest().header("Authorization"), "Basic " + authorization);
}

// A page answering 410 still takes the name link1 and gets the usual closing text, a Problem card,
// and one image slot that stays empty.
void TestWebTools::readLinkOfAFailedPage()
{
    const QString gone = m_web->status("/gone", 410).toString();
    m_web->results({WebFixtureServer::resultBlock(gone, "Gone coat")});
    const QStringList answers =
        turnWithCalls({{"search_web", args("query", "coat")}, {"read_link", args("link", "r1")}});
    QCOMPARE(answers.at(1),
             QStringLiteral("link1: couldn't be read — 127.0.0.1 answered with HTTP 410.\nShown to the user "
                            "as a card. To propose it, call propose_garment with image_ref link1. Never "
                            "guess a brand or price the page didn't give."));
    const QList<ChatCard> cards = lastCards();
    QCOMPARE(cards.size(), 2);
    QCOMPARE(cards.at(1).kind(), ChatCard::Kind::Problem);
    QCOMPARE(m_engine->turnLinkImages(), QList<std::optional<QString>>{std::nullopt});
}

void TestWebTools::readLinkRefusesANonWebHitAtUse()
{
    // Hits come from the search reader, which keeps only web addresses; a
    // hit list from anywhere else is still never opened unless it is one.
    m_engine->setLastHits(
        {hit(QStringLiteral("file:///etc/passwd")), hit(QStringLiteral("ftp://h.example/f"))});
    const QStringList answers =
        turnWithCalls({{"read_link", args("link", "r1")}, {"read_link", args("link", "r2")}});
    const QString refused = "That isn't a page you can open. Use a handle from the last search (r1, r2 …) or "
                            "a link the user pasted.";
    // Both hits are refused for their scheme at the moment of use. Nothing is read and no card is
    // left.
    QCOMPARE(answers, (QStringList{refused, refused}));
    QVERIFY(m_engine->turnLinkURLs().isEmpty());
    QVERIFY(lastCards().isEmpty());
}

void TestWebTools::hitsStayOutOfThePrivateNetwork_data()
{
    QTest::addColumn<QString>("hit"); // %INSIDE%: a machine inside, by a name that resolves there
    QTest::addColumn<bool>("pasted"); // the user pasted the address too
    QTest::addColumn<QString>("answer");
    // A hit naming a private host is refused before any request. A redirect from a public page
    // into the private network is refused too. A public page whose photo sits there is read
    // without its photo. A link the user pasted is read with the message.
    const QString refused = "link1: couldn't be read — That page is at a private address, which Threadwell "
                            "doesn't read.\n";
    QTest::newRow("a name that resolves into the private network") << "%INSIDE%/admin" << false << refused;
    QTest::newRow("a page that sends the reader there")
        << "%SHOP%/away" << false
        << "link1: couldn't be read — 127.0.0.1 sent the reader to a private address, which Threadwell "
           "doesn't read.\n";
    QTest::newRow("a page whose photo is there")
        << "%SHOP%/coat" << false << "link1 (127.0.0.1, Open Graph): Wool coat; no photo could be fetched\n";
    QTest::newRow("pasted by the user") << "%INSIDE%/admin" << true << "Already read this turn as link1.";
}

void TestWebTools::hitsStayOutOfThePrivateNetwork()
{
    QFETCH(QString, hit);
    QFETCH(bool, pasted);
    QFETCH(QString, answer);
    // intranet.test stands for a machine on the user's network (10.x, the
    // cloud's metadata address …; tests reach loopback only); 127.0.0.1, the
    // search service's host here, for the public web.
    HttpTestServer inside;
    QVERIFY(inside.isListening());
    inside.route("GET", "/admin",
                 HttpTestServer::Response::full(200, "<title>Router admin</title>", "text/html"));
    inside.route(
        "GET", "/photo.jpg",
        HttpTestServer::Response::full(200, WebFixtureServer::photoBytes(QSize(400, 300)), "image/jpeg"));
    const QString port = QString::number(inside.port());
    HttpTransfer::setTestResolves({QStringLiteral("intranet.test:%1:127.0.0.1").arg(port)});
    const auto unresolve = qScopeGuard([] { HttpTransfer::setTestResolves({}); });
    const QString insideURL = QStringLiteral("http://intranet.test:") + port;

    m_web->redirect("/away", (insideURL + "/admin").toUtf8());
    m_web->page("/coat", "<title>Wool coat</title><meta property=\"og:image\" content=\"" +
                             (insideURL + "/photo.jpg").toUtf8() + "\">");
    // %SHOP% becomes the fixture server's root without its trailing slash, so "%SHOP%/away" is a
    // full address.
    hit.replace("%INSIDE%", insideURL).replace("%SHOP%", m_web->url("/").toString().chopped(1));
    m_web->results({WebFixtureServer::resultBlock(hit, "Somewhere")});

    // With pasted set, the message carries the private address and is read with the message, so
    // read_link of r1 finds it already read this turn.
    const QStringList answers =
        turnWithCalls({{"search_web", args("query", "coat")}, {"read_link", args("link", "r1")}},
                      pasted ? "look at " + hit : QStringLiteral("find a coat"));
    QCOMPARE(answers.size(), 2);
    QVERIFY2(answers.at(1).startsWith(answer), qPrintable(answers.at(1)));
    // The private server is reached only through the user's own link; refused hits and the
    // withheld photo send it nothing.
    QCOMPARE(inside.requests().size(), pasted ? 1 : 0);
    if (pasted)
        QCOMPARE(lastCards().at(0).as<ChatCard::Link>()->title, QStringLiteral("Router admin"));
}

// Two hits are stored first. A search refused with 429 leaves them in place, so r1 still opens
// Piece 1. A search that finds nothing clears them, so r1 is refused after it.
void TestWebTools::failedSearchKeepsTheHitsAndEmptySearchDropsThem()
{
    m_web->results(sixPages().mid(0, 2));
    turnWithCalls({{"search_web", args("query", "piece")}});
    m_web->results({}, 429);
    const QStringList kept =
        turnWithCalls({{"search_web", args("query", "again")}, {"read_link", args("link", "r1")}});
    QCOMPARE(kept.at(0), QStringLiteral("The search failed: DuckDuckGo is limiting requests. Try the search "
                                        "again in a minute. Tell the user briefly."));
    QVERIFY(kept.at(1).startsWith(QStringLiteral("link1 (127.0.0.1, title only): Piece 1;")));

    m_web->results({});
    const QStringList dropped =
        turnWithCalls({{"search_web", args("query", "nothing")}, {"read_link", args("link", "r1")}});
    QVERIFY(m_engine->lastHits().isEmpty());
    QVERIFY(dropped.at(1).startsWith(QStringLiteral("That isn't a page you can open.")));
}

// Each row gives the answer and the Problem card's title and detail for the search path and the
// page path.
void TestWebTools::aTricklingServerEndsAtTheWholeReadDeadline_data()
{
    QTest::addColumn<QString>("tool");
    QTest::addColumn<QString>("answer");
    QTest::addColumn<QString>("title");
    QTest::addColumn<QString>("detail");
    QTest::newRow("search") << "search_web"
                            << "The search failed: The request timed out. Tell the user briefly."
                            << "Couldn't search just now"
                            << "The request timed out.";
    QTest::newRow("page read")
        << "read_link"
        << "link1: couldn't be read — The request timed out.\nShown to the user as a "
           "card. To propose it, call propose_garment with image_ref link1. Never "
           "guess a brand or price the page didn't give."
        << "Couldn't read that page"
        << "The request timed out. Drop a screenshot of it, or tell me about the piece.";
}

void TestWebTools::aTricklingServerEndsAtTheWholeReadDeadline()
{
    QFETCH(QString, tool);
    QFETCH(QString, answer);
    QFETCH(QString, title);
    QFETCH(QString, detail);
    // A byte every 100 ms for a minute: never idle, and never done either.
    QList<HttpTestServer::Chunk> chunks;
    // 600 one-byte chunks 100 ms apart take about 60 seconds, so an idle timeout never fires.
    for (int i = 0; i < 600; ++i)
        chunks.append({"x", 100});
    const HttpTestServer::Response trickle = HttpTestServer::Response::streamed(200, chunks, "text/html");
    // Both the search path "/html/" and the page trickle, so each tool meets the same slow server.
    m_web->http().route("GET", "/html/", trickle);
    m_web->http().route("GET", "/coat", trickle);
    const QString page = m_web->url("/coat").toString();
    // The search and the page read share one deadline, a page read's.
    QCOMPARE(m_engine->webDeadlineMs(), WebFetch::pageDeadlineMs);
    // 400 ms against a minute-long body: only a deadline on the whole read can end it this soon.
    m_engine->setWebDeadlineMs(400);
    // For read_link the page is pasted first with Internet access off, making it a link the tool
    // may open.
    if (tool == QLatin1String("read_link")) {
        m_settings->setInternetAccess(false);
        turnWithCalls({}, "this one " + page);
        m_settings->setInternetAccess(true);
    }

    QElapsedTimer took;
    took.start();
    const QStringList answers = turnWithCalls(
        {{tool, tool == QLatin1String("read_link") ? args("link", page) : args("query", "coat")}});
    QCOMPARE(answers, QStringList{answer});
    // 10 seconds leaves plenty of slack over 400 ms yet is far below the trickle's 60 seconds.
    QVERIFY2(took.elapsed() < 10'000, qPrintable(QString::number(took.elapsed())));
    const QList<ChatCard> cards = lastCards();
    // The failed call leaves a single Problem card and nothing else.
    QCOMPARE(cards.size(), 1);
    const auto *problem = cards.first().as<ChatCard::Problem>();
    QVERIFY(problem);
    QCOMPARE(problem->title, title);
    QCOMPARE(problem->detail, detail);
}

// A first turn stores six hits. The second turn switches Internet access off before its calls,
// which shows the switch is checked at each call and not only at the turn's start.
void TestWebTools::internetSwitchedOffDuringATurn()
{
    m_web->results(sixPages());
    turnWithCalls({{"search_web", args("query", "piece")}});
    const int requests = int(m_web->http().requests().size());

    QStringList results;
    m_backend->setScript([&](ChatEngine &engine, ChatTurn) -> QCoro::Task<void> {
        // Switched through the engine's own settings while the turn is running.
        engine.settings().setInternetAccess(false);
        auto search = engine.runTool("search_web", args("query", "piece"));
        results << co_await std::move(search);
        auto read = engine.runTool("read_link", args("link", "r1"));
        results << co_await std::move(read);
    });
    QSignalSpy done(m_engine, &ChatEngine::turnTaskEnded);
    m_engine->send("go");
    QVERIFY(QTest::qWaitFor([&] { return !done.isEmpty(); }, 20'000));
    const QString off = "Internet access is off. Tell the user the Internet switch is under the message box.";
    QCOMPARE(results, (QStringList{off, off}));
    // No request beyond the first turn's. Both calls were refused before reaching the server.
    QCOMPARE(m_web->http().requests().size(), requests);
    QVERIFY(lastCards().isEmpty());
    // The refused calls leave the six hits from the earlier search in place.
    QCOMPARE(m_engine->lastHits().size(), 6);
}

// A product page whose JSON-LD is deep, wide and long (lists nested 1,000
// deep, tens of thousands of small objects, a description past a typed
// answer's size) still gives its name and price from its tags, whether the
// page is a pasted link or a search hit: the outsized blocks are passed
// over unread.
void TestWebTools::outsizedPageDataStillGivesTheFacts_data()
{
    QTest::addColumn<bool>("searchHit");
    QTest::newRow("a pasted link") << false;
    QTest::newRow("a search hit") << true;
}

void TestWebTools::outsizedPageDataStillGivesTheFacts()
{
    QFETCH(bool, searchHit);
    const auto junkProduct = [](const QByteArray &field, const QByteArray &value) {
        return R"(<script type="application/ld+json">{"@type":"Product","name":"Junk",")" + field +
               "\":" + value + "}</script>";
    };
    // The nested block is 1 + 66 × 2001 + 2 = 132,069 bytes. The wide one is 8 × 70,000 + 3 =
    // 560,003 bytes, and the long description 1,100,002.
    const QByteArray deep = "[" + (QByteArray(1000, '[') + QByteArray(1000, ']') + ',').repeated(66) + "1]";
    const QByteArray wide = "[" + QByteArray(R"({"a":1},)").repeated(70'000) + "1]";
    const QByteArray long_ = '"' + QByteArray(1'100'000, 'x') + '"';
    // The three junk Product blocks come before the Open Graph and price tags, so the facts can
    // only come from the tags.
    const QByteArray html = "<html><head><title>Shop</title>" + junkProduct("junk", deep) +
                            junkProduct("junk", wide) + junkProduct("description", long_) +
                            R"(<meta property="og:title" content="Wool coat">)"
                            R"(<meta property="product:price:amount" content="120">)"
                            R"(<meta property="product:price:currency" content="EUR">)"
                            "</head><body></body></html>";
    const QString url = m_web->page(QStringLiteral("/p/coat"), html).toString();

    // As a search hit, the page is opened by read_link of r1, and its answer must name the Open
    // Graph title and the price.
    if (searchHit) {
        m_web->results({WebFixtureServer::resultBlock(url, QStringLiteral("Wool coat"))});
        const QStringList answers =
            turnWithCalls({{"search_web", args("query", "coat")}, {"read_link", args("link", "r1")}});
        QCOMPARE(answers.size(), 2);
        QVERIFY2(answers.at(1).contains(QStringLiteral("Open Graph): Wool coat; price 120 EUR")),
                 qPrintable(answers.at(1)));
    } else {
        // As a pasted link with Internet access on, the page is read with the message; no tool
        // call is needed.
        turnWithCalls({}, QStringLiteral("What about this? ") + url);
    }
    // Keeps the last Link card, whichever path produced it.
    std::optional<ChatCard::Link> link;
    for (const ChatCard &card : lastCards())
        if (const auto *l = card.as<ChatCard::Link>())
            link = *l;
    QVERIFY(link);
    QCOMPARE(link->title, QStringLiteral("Wool coat"));
    // The card's detail must carry the price taken from the tags.
    QVERIFY2(link->detail.contains(QStringLiteral("120")), qPrintable(link->detail));
}

QTEST_GUILESS_MAIN(TestWebTools)
#include "tst_webtools.moc"
