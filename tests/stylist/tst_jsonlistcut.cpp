/*
 * Checks jsonlistcut and StrictJsonReader against Qt's own JSON parser for five typed answers:
 * GenOutfit, GenCapsule, GenEdit, GenLensAnalysis and GenPhotoRead. Each type supplies its list
 * caps. jsonlistcut::cut reports how many entries past those caps it dropped,
 * StrictJsonReader::parseObject builds the object with the lists already capped, and decodeResult
 * turns the text into the typed answer. The kept entries must match Qt's full parse one by one. A
 * broken text must throw a DataCorrupted ResultDecodeError that carries Qt's own error string and
 * offset, even when the break lies inside a dropped entry.
 */
#include "model/answerlimits.h"
#include "stylist/gencapsule.h"
#include "stylist/genedit.h"
#include "stylist/genlensanalysis.h"
#include "stylist/genoutfit.h"
#include "stylist/genphotoread.h"
#include "stylist/jsonlistcut.h"
#include "stylist/strictjsonreader.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QTest>
#include <functional>

// A typed answer's long lists are cut while its text is read: the document
// Qt's parser builds holds the entries the reader keeps and no more, and an
// entry that is cut still makes a broken answer fail as it did.
class TestJsonListCut : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void listReadStopsAtItsCap_data();
    void listReadStopsAtItsCap();
    void brokenCutEntryFailsAsTheWholeTextWould_data();
    void brokenCutEntryFailsAsTheWholeTextWould();
    void cutEntriesAreNotReadAsValues();
};

namespace {
using Caps = std::function<std::span<const jsonlistcut::Cap>()>;

// A valid look whose title carries its index, so entries differ and a change of order or a wrong
// entry shows in the element comparison.
QByteArray look(int i)
{
    return QByteArrayLiteral(R"({"title":"Look )") + QByteArray::number(i) +
           R"(","note":"Soft layers","pieces":[1,2]})";
}

// `count` entries made by `entry`, as a JSON list.
QByteArray list(int count, const std::function<QByteArray(int)> &entry)
{
    // Entries are joined by a comma and a space, so the cut has to step over whitespace between
    // entries.
    QByteArray out = "[";
    for (int i = 0; i < count; ++i) {
        if (i > 0)
            out += ", ";
        out += entry(i);
    }
    return out + "]";
}

// Wraps a list of alternates in an otherwise complete outfit, so only the list changes from row to
// row.
QByteArray outfit(const QByteArray &alternates)
{
    return R"({"title":"Warm","note":"Because.","pieces":[3,1],"alternates":)" + alternates + "}";
}
} // namespace

void TestJsonListCut::listReadStopsAtItsCap_data()
{
    QTest::addColumn<QByteArray>("json");
    QTest::addColumn<QString>("key");
    QTest::addColumn<int>("count");
    QTest::addColumn<int>("kept");
    // Each row decodes a different type, so the column holds a function that returns the size of
    // that type's capped list.
    QTest::addColumn<std::function<qsizetype(const QByteArray &)>>("decoded");

    // Far beyond every cap, so count minus kept is the number of entries the cut must report as
    // dropped.
    const int many = 100'000;
    const auto items = [](int count) {
        return list(count, [](int i) {
            return QByteArrayLiteral(R"({"piece":)") + QByteArray::number(i) +
                   R"(,"reason":"Rarely worn","flag":"dormant"})";
        });
    };
    const auto texts = [](int count) {
        return list(count, [](int i) { return "\"t" + QByteArray::number(i) + "\""; });
    };
    QTest::newRow("100,000 alternates")
        << outfit(list(many, look)) << "alternates" << many << int(answerlimits::alternates)
        << std::function([](const QByteArray &j) { return decodeResult<GenOutfit>(j).alternates.size(); });
    // Exactly 20 alternates, which is the cap: 25 entries lose 5 in the last test, so nothing is
    // cut here and entriesCut must be 0.
    QTest::newRow("alternates at the cap")
        << outfit(list(20, look)) << "alternates" << 20 << 20
        << std::function([](const QByteArray &j) { return decodeResult<GenOutfit>(j).alternates.size(); });
    QTest::newRow("100,000 looks")
        << QByteArray(R"({"title":"Core","note":"Mix.","pieces":[1,2,3],"looks":)" + list(many, look) + "}")
        << "looks" << many << int(answerlimits::looks)
        << std::function([](const QByteArray &j) { return decodeResult<GenCapsule>(j).looks.size(); });
    QTest::newRow("100,000 edit items")
        << QByteArray(R"({"title":"Edit","note":"Less.","items":)" + items(many) + "}") << "items" << many
        << int(answerlimits::editItems)
        << std::function([](const QByteArray &j) { return decodeResult<GenEdit>(j).items.size(); });
    // Spaces and a newline around the key and colon, and a nested list after the capped one, check
    // that the cut finds the key in loosely spaced text and that reading goes on correctly after
    // the shortened list.
    QTest::newRow("100,000 criteria, spaced and nested")
        << QByteArray("{ \"criteria\" :\n " + texts(many) +
                      R"( , "blocked":[{"ask":"a","why":"w","fix":"f"}],"kind":"outfit",)"
                      R"("suggestedName":"N","tagline":"T"})")
        << "criteria" << many << int(answerlimits::criteria) << std::function([](const QByteArray &j) {
               return decodeResult<GenLensAnalysis>(j).criteria.size();
           });
    QTest::newRow("100,000 tags")
        << QByteArray(R"({"name":"Shirt","colours":["olive"],"category":"tops","material":"Linen","tags":)" +
                      texts(many) + "}")
        << "tags" << many << int(answerlimits::tags)
        << std::function([](const QByteArray &j) { return decodeResult<GenPhotoRead>(j).tags.size(); });
}

void TestJsonListCut::listReadStopsAtItsCap()
{
    QFETCH(QByteArray, json);
    QFETCH(QString, key);
    QFETCH(int, count);
    QFETCH(int, kept);
    QFETCH(std::function<qsizetype(const QByteArray &)>, decoded);

    // The row's key picks the answer type whose caps apply. Any key not tested here falls to
    // GenPhotoRead, which only the "tags" row uses.
    std::span<const jsonlistcut::Cap> caps;
    if (key == QLatin1String("alternates"))
        caps = GenOutfit::listCaps();
    else if (key == QLatin1String("looks"))
        caps = GenCapsule::listCaps();
    else if (key == QLatin1String("items"))
        caps = GenEdit::listCaps();
    else if (key == QLatin1String("criteria"))
        caps = GenLensAnalysis::listCaps();
    else
        caps = GenPhotoRead::listCaps();

    // What the parser builds: the kept entries only.
    const jsonlistcut::Result cut = jsonlistcut::cut(json, caps);
    // For the 100,000-entry rows the count is 100,000 minus the cap; for the at-cap row it is
    // zero.
    QCOMPARE(cut.entriesCut, count - kept);
    const QJsonObject built = StrictJsonReader::parseObject(json, caps);
    QCOMPARE(built.value(key).toArray().size(), kept);
    // The whole text read by Qt's parser alone gives the same kept entries.
    const QJsonObject whole = QJsonDocument::fromJson(json).object();
    const QJsonArray all = whole.value(key).toArray();
    for (int i = 0; i < kept; ++i)
        QCOMPARE(built.value(key).toArray().at(i), all.at(i));
    // The typed decode must end with the same number of entries as the built object.
    QCOMPARE(decoded(json), kept);
}

void TestJsonListCut::brokenCutEntryFailsAsTheWholeTextWould_data()
{
    QTest::addColumn<QByteArray>("json");
    // The bad entry sits at index 25 of 30 alternates, past the 20-entry cap, so it falls in the
    // part that is cut and must still fail the answer.
    const auto withEntry = [](const QByteArray &bad) {
        return outfit(list(30, [&](int i) { return i == 25 ? bad : look(i); }));
    };
    QTest::newRow("a bad word") << withEntry(R"({"title":tru})");
    QTest::newRow("a missing comma") << withEntry(R"({"title":"a" "note":"b"})");
    QTest::newRow("a trailing comma") << withEntry(R"({"title":"a",})");
    // JSON forbids a leading zero, and Qt's parser rejects it.
    QTest::newRow("a number with a leading zero") << withEntry("012");
    QTest::newRow("a bad code escape") << withEntry(R"("a\u12g4")");
    QTest::newRow("broken UTF-8") << withEntry("\"caf\xc3\"");
    // chopped(1) drops the list's closing bracket and the added ", " leaves both the list and the
    // object open, so the text ends in the middle of the list.
    QTest::newRow("an unclosed list") << QByteArray(
        R"({"title":"Warm","note":"B","pieces":[1],"alternates":)" + list(30, look).chopped(1) + ", ");
    // Entry 28 holds an empty element between two commas, inside the dropped part of the list.
    QTest::newRow("two cut entries, the second broken")
        << outfit(list(30, [](int i) { return i == 28 ? QByteArray("[1,,2]") : look(i); }));
    // 1,100 nested brackets, deeper than Qt's parser accepts; the first check in the test requires
    // Qt to reject the text.
    QTest::newRow("nested too deep") << withEntry(QByteArray(1100, '[') + QByteArray(1100, ']'));
    // The list and object are whole, but text follows the closing brace.
    QTest::newRow("garbage after the object") << outfit(list(30, look)) + " x";
}

void TestJsonListCut::brokenCutEntryFailsAsTheWholeTextWould()
{
    QFETCH(QByteArray, json);
    QJsonParseError whole;
    // Qt's error on the whole text is the reference; every row must make it fail, or the row
    // itself is wrong.
    QJsonDocument::fromJson(json, &whole);
    QVERIFY(whole.error != QJsonParseError::NoError);
    // The expected message carries Qt's error string and offset, so the reported offset must count
    // from the start of the original text, not from a shortened one.
    const QString expected = QStringLiteral("the text is not valid JSON (%1 at offset %2)")
                                 .arg(whole.errorString())
                                 .arg(whole.offset);
    try {
        decodeResult<GenOutfit>(json);
        QFAIL("a broken answer was read");
    } catch (const ResultDecodeError &e) {
        // Every broken row is reported as corrupted data, whatever the kind of break.
        QCOMPARE(e.kind(), ResultDecodeError::Kind::DataCorrupted);
        // The full description is printed on failure, so a mismatched message or offset is
        // visible.
        QVERIFY2(e.fullDescription().contains(expected), qPrintable(e.fullDescription()));
    }
}

void TestJsonListCut::cutEntriesAreNotReadAsValues()
{
    // As before the cut, an entry past the cap is never read as a look: one
    // that is no look at all does not fail the answer, being valid JSON.
    const QByteArray json = outfit(list(25, [](int i) { return i == 22 ? QByteArray("7") : look(i); }));
    QCOMPARE(decodeResult<GenOutfit>(json).alternates.size(), answerlimits::alternates);
    // The same 7 at index 3 is inside the cap and is decoded as a look, which fails the whole
    // answer.
    const QByteArray early = outfit(list(25, [](int i) { return i == 3 ? QByteArray("7") : look(i); }));
    QVERIFY_THROWS_EXCEPTION(ResultDecodeError, decodeResult<GenOutfit>(early));

    // What Qt's parser takes in a text, a cut entry may hold too: a control
    // character, an escaped letter. The list is still cut.
    const QByteArray lenient =
        outfit(list(25, [](int i) { return i == 22 ? QByteArray("\"a\tb\\qc\"") : look(i); }));
    QVERIFY(QJsonDocument::fromJson(lenient).isObject());
    QCOMPARE(jsonlistcut::cut(lenient, GenOutfit::listCaps()).entriesCut, 5);
    QCOMPARE(decodeResult<GenOutfit>(lenient).alternates.size(), answerlimits::alternates);
}

QTEST_GUILESS_MAIN(TestJsonListCut)
#include "tst_jsonlistcut.moc"
