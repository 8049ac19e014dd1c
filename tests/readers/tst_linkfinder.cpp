/*
 * Tests how LinkReader::links picks web addresses out of free text, and how those links hold up
 * afterwards. findsLinks compares the URLs found, in fully encoded form, with hand-written lists
 * covering what counts as a link and how it is trimmed and normalised. pastedTexts reads stored
 * texts and checks every link found against WebTools::resolveLink, then checks the ends of
 * cleanText's result.
 */
#include "chat/webtools.h"
#include "readers/htmltext.h"
#include "readers/linkfinder.h"
#include "testsupport.h"

#include <QFile>
#include <QTest>

class TestLinkFinder : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void findsLinks_data();
    void findsLinks();
    void pastedTexts_data();
    void pastedTexts();
};

void TestLinkFinder::findsLinks_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QStringList>("want");
    // Repeats are kept in order, and a mail address yields nothing.
    QTest::newRow("same link twice and a mail address")
        << "Look at https://shop.example/coat and https://shop.example/coat, or mail anna@shop.example"
        << QStringList{"https://shop.example/coat", "https://shop.example/coat"};
    // A bare www host gets http, and the closing full stop is dropped.
    QTest::newRow("www host becomes http")
        << "try www.shop.example/p?id=3." << QStringList{"http://www.shop.example/p?id=3"};
    QTest::newRow("trailing punctuation") << "Is it https://a.example/x?! Or http://b.example/y;"
                                          << QStringList{"https://a.example/x", "http://b.example/y"};
    QTest::newRow("in parentheses") << "(see https://shop.example/a)"
                                    << QStringList{"https://shop.example/a"};
    // The closing bracket stays when the link itself opened one; only the full stop is trimmed.
    QTest::newRow("balanced parenthesis kept")
        << "https://en.wikipedia.org/wiki/Coat_(clothing)."
        << QStringList{"https://en.wikipedia.org/wiki/Coat_(clothing)"};
    QTest::newRow("angle brackets and quotes")
        << "<https://a.example/1> \"https://b.example/2\" \u201Chttps://c.example/3\u201D"
        << QStringList{"https://a.example/1", "https://b.example/2", "https://c.example/3"};
    // Scheme and host come out in lower case, while the path keeps its case.
    QTest::newRow("upper-case scheme")
        << "HTTPS://Shop.Example/Item" << QStringList{"https://shop.example/Item"};
    QTest::newRow("mail addresses on www hosts")
        << "anna@www.shop.example, mailto:anna@shop.example" << QStringList{};
    QTest::newRow("other schemes") << "ftp://files.example/a file:///etc/passwd javascript:alert(1)"
                                   << QStringList{};
    QTest::newRow("www inside a host or path") << "ftp://www.files.example shop.www.example" << QStringList{};
    QTest::newRow("glued to a word") << "xhttps://a.example" << QStringList{};
    QTest::newRow("scheme alone") << "http:// and https://" << QStringList{};
    QTest::newRow("www alone") << "www.shop and www." << QStringList{};
    QTest::newRow("bare domain is not a link") << "shop.example/coat" << QStringList{};
    QTest::newRow("query and fragment kept")
        << "https://shop.example/p?a=1&b=2#reviews" << QStringList{"https://shop.example/p?a=1&b=2#reviews"};
    // Non-ASCII path characters come out as UTF-8 percent escapes, so é becomes %C3%A9.
    QTest::newRow("non-ascii path") << "https://shop.example/robe-\u00E9t\u00E9 ok"
                                    << QStringList{"https://shop.example/robe-%C3%A9t%C3%A9"};
    QTest::newRow("line breaks separate")
        << "https://a.example\nhttps://b.example" << QStringList{"https://a.example", "https://b.example"};
    QTest::newRow("empty") << "" << QStringList{};
}

void TestLinkFinder::findsLinks()
{
    QFETCH(QString, text);
    QFETCH(QStringList, want);
    QStringList got;
    for (const QUrl &url : LinkReader::links(text))
        got << url.toString(QUrl::FullyEncoded);
    QCOMPARE(got, want);
}

// Texts that once showed faults. Every link found is stored as its encoded
// text, and read_link finds it again by the first link of that text, as
// stored, as pasted, with its brackets percent-encoded or without the login
// details before its host.
void TestLinkFinder::pastedTexts_data()
{
    QTest::addColumn<QString>("fixture");
    QTest::newRow("control characters at the ends") << "control-characters-at-ends.bin";
    QTest::newRow("an @ inside odd brackets") << "link-with-at-sign-does-not-resolve.bin";
    QTest::newRow("login details before the host") << "link-with-login-details.bin";
}

void TestLinkFinder::pastedTexts()
{
    QFETCH(QString, fixture);
    QFile file(testsupport::dataPath(QStringLiteral("pasted-links/") + fixture));
    QVERIFY(file.open(QIODevice::ReadOnly));
    const QString text = QString::fromUtf8(file.readAll());

    const QList<QUrl> found = LinkReader::links(text);
    QStringList stored;
    for (const QUrl &url : found)
        stored.append(url.toString(QUrl::FullyEncoded));
    for (const QString &link : stored) {
        // The decoded form is how the link appeared in the paste, so it must occur word for word
        // in the text.
        const QString pasted = QUrl::fromPercentEncoding(link.toUtf8());
        QVERIFY2(text.contains(pasted), qPrintable(pasted));
        const QString encoded =
            QString(link).replace(u'[', QLatin1String("%5B")).replace(u']', QLatin1String("%5D"));
        // Drops the user info and keeps host, path and the rest encoded.
        const QString withoutLogin = QUrl(link).adjusted(QUrl::RemoveUserInfo).toString(QUrl::FullyEncoded);
        for (const QString &written : {link, pasted, encoded, withoutLogin}) {
            // No base address is given; the written form must be matched against the stored list
            // and give back the stored link itself.
            const std::optional<QUrl> again = WebTools::resolveLink(written, {}, stored).url;
            QVERIFY2(again && again->toString(QUrl::FullyEncoded) == link, qPrintable(written));
        }
    }

    const QString cleaned = cleanText(text);
    // With nothing left there are no ends to check.
    if (cleaned.isEmpty())
        return;
    // Neither end may be a control character or whitespace; a failure prints the code point in
    // hex.
    for (const QChar end : {cleaned.front(), cleaned.back()})
        QVERIFY2(end.category() != QChar::Other_Control && !end.isSpace(),
                 qPrintable(QString::number(end.unicode(), 16)));
}

QTEST_GUILESS_MAIN(TestLinkFinder)
#include "tst_linkfinder.moc"
