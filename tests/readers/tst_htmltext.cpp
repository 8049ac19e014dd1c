#include "readers/htmltext.h"

#include <QTest>

class TestHtmlText : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void decodesTheNineEntities_data();
    void decodesTheNineEntities();
    void cleansTagsEntitiesAndSpace_data();
    void cleansTagsEntitiesAndSpace();
};

void TestHtmlText::decodesTheNineEntities_data()
{
    QTest::addColumn<QString>("input");
    QTest::addColumn<QString>("expected");
    QTest::newRow("all nine") << "&amp;|&quot;|&#39;|&apos;|&lt;|&gt;|&nbsp;|&#x27;|&#x2F;"
                              << "&|\"|'|'|<|>| |'|/";
    QTest::newRow("nbsp is a plain space") << "a&nbsp;b"
                                           << "a b";
    QTest::newRow("lower-case hex slash stays") << "a&#x2f;b"
                                                << "a&#x2f;b";
    QTest::newRow("other decimal reference stays") << "it&#8217;s"
                                                   << "it&#8217;s";
    QTest::newRow("other named entity stays") << "&euro;12 &ndash; &AMP;"
                                              << "&euro;12 &ndash; &AMP;";
    QTest::newRow("one level per pass") << "Harlow &amp;amp; Sons"
                                        << "Harlow &amp; Sons";
    QTest::newRow("escaped entity is not decoded twice") << "&amp;lt;b&amp;gt;"
                                                         << "&lt;b&gt;";
    QTest::newRow("empty") << ""
                           << "";
}

void TestHtmlText::decodesTheNineEntities()
{
    QFETCH(QString, input);
    QFETCH(QString, expected);
    QCOMPARE(decodeEntities(input), expected);
}

void TestHtmlText::cleansTagsEntitiesAndSpace_data()
{
    QTest::addColumn<QString>("input");
    QTest::addColumn<QString>("expected");
    QTest::newRow("bold, ampersand, run with line break") << "  <b>Wool</b> &amp; silk   \n  blend  "
                                                          << "Wool & silk blend";
    QTest::newRow("nbsp merges with its neighbours") << "one &nbsp; two"
                                                     << "one two";
    QTest::newRow("tags become spaces") << "Linen<br>shirt<p>sage</p>"
                                        << "Linen shirt sage";
    QTest::newRow("only tags") << "<div><span></span></div>"
                               << "";
    QTest::newRow("empty") << ""
                           << "";
    QTest::newRow("unicode white space") << "\u2003Merino\u00A0\u2028wool\u3000"
                                         << "Merino wool";
    // U+180E is no space to QChar but is one to the regular expression's \s:
    // the ends are trimmed by the same rule as the runs inside.
    QTest::newRow("mongolian vowel separator at the ends") << "\u180EMerino\u180E"
                                                           << "Merino";
    QTest::newRow("mongolian vowel separator among controls at the ends")
        << "\u001D\u180E\u001Dwool \u180E\u0000"
        << "wool";
    QTest::newRow("only a mongolian vowel separator") << "\u180E"
                                                      << "";
    QTest::newRow("escaped tag stays text") << "size &lt;M&gt;"
                                            << "size <M>";
    QTest::newRow("unclosed tag is text") << "a < b"
                                          << "a < b";
    // A lone surrogate is read as U+FFFD, as a browser shows it; the text is
    // cleaned around it as any other.
    const QChar high(0xD800), low(0xDC00), replacement(QChar::ReplacementCharacter);
    QTest::newRow("lone high surrogate")
        << QStringLiteral("  <b>Wool</b> ") + high + QStringLiteral(" &amp;   silk\n ")
        << QStringLiteral("Wool ") + replacement + QStringLiteral(" & silk");
    QTest::newRow("lone low surrogate at an end")
        << QStringLiteral("\u2003linen ") + low << QStringLiteral("linen ") + replacement;
    QTest::newRow("pair kept beside a lone one")
        << QStringLiteral(" ") + QChar(0xD83D) + QChar(0xDE00) + high + QStringLiteral("\t")
        << QString(QChar(0xD83D)) + QChar(0xDE00) + replacement;
}

void TestHtmlText::cleansTagsEntitiesAndSpace()
{
    QFETCH(QString, input);
    QFETCH(QString, expected);
    QCOMPARE(cleanText(input), expected);
}

QTEST_GUILESS_MAIN(TestHtmlText)
#include "tst_htmltext.moc"
