/*
 * Table-driven checks of the pure helpers that decide what the chat's cards show, with no widgets,
 * store or engine involved, so the suite runs under the GUI-less main. Each slot ending in _data
 * adds named rows of inputs and expected outputs, and its partner slot fetches one row, calls a
 * cardtexts or proposaltexts function and compares the result. The done card's controls, the
 * confirm card's answer and symbol, the search header, link destinations and result tones come
 * from cardtexts. The proposal card's eyebrow, origin badge, facts, cost text, swatch tips and
 * colour edits come from proposaltexts.
 */
#include "views/chat/cardtexts.h"
#include "views/chat/proposaltexts.h"

#include <QTest>

// These declarations let QTest::addColumn and QFETCH carry optionals, enums, facts and fact lists
// in data rows; a column of an undeclared type does not compile.
Q_DECLARE_METATYPE(std::optional<QString>)
Q_DECLARE_METATYPE(std::optional<double>)
Q_DECLARE_METATYPE(std::optional<Tone>)
Q_DECLARE_METATYPE(std::optional<QStringList>)
Q_DECLARE_METATYPE(Tone)
Q_DECLARE_METATYPE(ResultKind)
Q_DECLARE_METATYPE(proposaltexts::Fact)
Q_DECLARE_METATYPE(QList<proposaltexts::Fact>)

// What the chat's cards show, decided from their fields alone: the done
// card's controls, the confirm card's answer, the search header, where links
// go, the proposal card's texts and its colour fixes.
class TestCardTexts : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    // QtTest pairs each slot with the slot of the same name plus _data and runs it once for every
    // row that slot adds.
    void doneCardControls_data();
    void doneCardControls();
    void confirmAnswers_data();
    void confirmAnswers();
    void searchHeaderNamesTheEngineAndQuotesTheQuery_data();
    void searchHeaderNamesTheEngineAndQuotesTheQuery();
    void onlyWebAddressesWithAHostAreOpened_data();
    void onlyWebAddressesWithAHostAreOpened();
    void resultTones_data();
    void resultTones();

    // No _data partner: it runs once with its three checks written inline.
    void eyebrowFollowsTheAddedState();
    void originBadges_data();
    void originBadges();
    void factsAskForWhatIsMissing_data();
    void factsAskForWhatIsMissing();
    void costsReadAsDollarsInAnyLocale_data();
    void costsReadAsDollarsInAnyLocale();
    void swatchToolTips_data();
    void swatchToolTips();
    void replacingAColourTouchesOnlyThatOne();
    void removingAColourNeedsTwo_data();
    void removingAColourNeedsTwo();
};

using Look = cardtexts::DoneLook;

// undone sets undoneAt, hasPiece sets a garment id, and found is what doneLook is told about that
// piece still being in the closet; open, undo and symbol are the expected look.
void TestCardTexts::doneCardControls_data()
{
    QTest::addColumn<bool>("undone");
    QTest::addColumn<bool>("hasPiece");
    QTest::addColumn<bool>("found");
    QTest::addColumn<bool>("open");
    QTest::addColumn<bool>("undo");
    QTest::addColumn<QString>("symbol");

    QTest::newRow("live, piece in the closet") << false << true << true << true << true << "checkmark";
    // found gates Open: a named piece that is no longer there keeps Undo but loses Open.
    QTest::newRow("live, piece gone: Undo without Open")
        << false << true << false << false << true << "checkmark";
    // With no piece named at all, Undo is still offered and Open is not.
    QTest::newRow("live, no piece named") << false << false << false << false << true << "checkmark";
    // Once undone, neither control shows whatever the piece's state, and the symbol turns to the
    // backward arrow.
    QTest::newRow("undone") << true << true << true << false << false << "arrow.uturn.backward";
    QTest::newRow("undone, piece gone") << true << true << false << false << false << "arrow.uturn.backward";
}

void TestCardTexts::doneCardControls()
{
    QFETCH(bool, undone);
    QFETCH(bool, hasPiece);
    QFETCH(bool, found);
    // A done card with id, text and tool name only; the three trailing optionals start empty and
    // the row decides which get filled.
    ChatCard::Done done{QStringLiteral("add-p1"),
                        QStringLiteral("Added Linen shirt"),
                        QStringLiteral("add_garment"),
                        std::nullopt,
                        std::nullopt,
                        std::nullopt};
    // Any id will do, since doneLook learns whether the piece exists only through found.
    if (hasPiece)
        done.garmentID = QUuid::createUuid();
    // Only whether undoneAt is set is compared below, against the undone column.
    if (undone)
        done.undoneAt = QDateTime(QDate(2026, 12, 1), QTime(9, 0), Qt::UTC);

    const Look look = cardtexts::doneLook(done, found);
    // undone has no expected column of its own, so the look is checked against the input flag.
    QCOMPARE(look.undone, undone);
    QTEST(look.showsOpen, "open");
    QTEST(look.showsUndo, "undo");
    QTEST(look.symbol, "symbol");
}

// resolved is the stored answer word; an empty optional is a card not yet answered, which has no
// answer text.
void TestCardTexts::confirmAnswers_data()
{
    QTest::addColumn<std::optional<QString>>("resolved");
    QTest::addColumn<QString>("answer");
    QTest::addColumn<QString>("symbol");

    QTest::newRow("unanswered") << std::optional<QString>() << QString() << "exclamationmark.triangle";
    QTest::newRow("removed") << std::optional<QString>(QStringLiteral("removed")) << "Removed."
                             << "trash";
    QTest::newRow("kept") << std::optional<QString>(QStringLiteral("kept")) << "Kept."
                          << "hand.raised";
    QTest::newRow("already gone") << std::optional<QString>(QStringLiteral("gone")) << "It was already gone."
                                  << "trash";
    // An answer word other than the recognised ones is not refused: it reads as Kept.
    QTest::newRow("unknown answer reads as kept")
        << std::optional<QString>(QStringLiteral("later")) << "Kept."
        << "hand.raised";
    // The match is case-sensitive, so Removed with a capital falls through to Kept.
    QTest::newRow("case counts") << std::optional<QString>(QStringLiteral("Removed")) << "Kept."
                                 << "hand.raised";
    // A present but empty answer counts as answered, unlike the unanswered row, and also reads as
    // Kept.
    QTest::newRow("empty answer") << std::optional<QString>(QString()) << "Kept."
                                  << "hand.raised";
}

void TestCardTexts::confirmAnswers()
{
    QFETCH(std::optional<QString>, resolved);
    QTEST(cardtexts::confirmAnswer(resolved), "answer");
    QTEST(cardtexts::confirmSymbol(resolved), "symbol");
}

// The header is the engine's name, a middle dot and the query upper-cased between curly quotes; an
// empty query still gets the quotes.
void TestCardTexts::searchHeaderNamesTheEngineAndQuotesTheQuery_data()
{
    QTest::addColumn<QString>("query");
    QTest::addColumn<QString>("header");
    QTest::newRow("wool coat") << "wool coat" << QStringLiteral("DUCKDUCKGO \u00b7 \u201cWOOL COAT\u201d");
    QTest::newRow("empty") << "" << QStringLiteral("DUCKDUCKGO \u00b7 \u201c\u201d");
    // Upper-casing covers accented letters, and angle brackets come through as text, neither
    // stripped nor escaped.
    QTest::newRow("accents and markup stay text")
        << "<b>été</b>" << QStringLiteral("DUCKDUCKGO \u00b7 \u201c<B>ÉTÉ</B>\u201d");
}

void TestCardTexts::searchHeaderNamesTheEngineAndQuotesTheQuery()
{
    QFETCH(QString, query);
    QTEST(cardtexts::searchHeader(query), "header");
}

// Each row is a raw link text and the address webDestination must return; an empty expectation
// means the fallback.
void TestCardTexts::onlyWebAddressesWithAHostAreOpened_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("opened"); // empty: the fallback

    // A query string survives unchanged.
    QTest::newRow("https") << "https://shop.example.org/p/linen?c=olive"
                           << "https://shop.example.org/p/linen?c=olive";
    QTest::newRow("http") << "http://example.net/a"
                          << "http://example.net/a";
    // The scheme is matched without regard to case, and the result compares equal to the
    // lower-case form QUrl gives scheme and host.
    QTest::newRow("scheme in capitals") << "HTTPS://Example.org/x"
                                        << "https://example.org/x";
    // Whitespace around the text, a newline included, is trimmed before parsing.
    QTest::newRow("spaces around") << "  https://example.org/x \n"
                                   << "https://example.org/x";
    QTest::newRow("javascript") << "javascript:alert(document.cookie)"
                                << "";
    QTest::newRow("file") << "file:///etc/passwd"
                          << "";
    // A host is not enough on its own: the scheme must be http or https too.
    QTest::newRow("file with a host") << "file://server/share/a.html"
                                      << "";
    QTest::newRow("data") << "data:text/html,<script>alert(1)</script>"
                          << "";
    QTest::newRow("ftp") << "ftp://example.org/a"
                         << "";
    QTest::newRow("mail") << "mailto:a@example.org"
                          << "";
    // A web scheme with no host goes to the fallback.
    QTest::newRow("no host") << "https://"
                             << "";
    // The same holds for a single-slash form that parses to a path only.
    QTest::newRow("no host, path only") << "http:/only/a/path"
                                        << "";
    QTest::newRow("relative") << "/p/linen"
                              << "";
    QTest::newRow("bare host") << "example.org"
                               << "";
    QTest::newRow("empty") << ""
                           << "";
    // A space inside the host leaves no valid address, so the fallback is returned.
    QTest::newRow("not an address") << "http://exa mple.org/"
                                    << "";
}

// The fallback is a real distinct address, so a refused text is seen to return exactly it rather
// than an empty QUrl.
void TestCardTexts::onlyWebAddressesWithAHostAreOpened()
{
    QFETCH(QString, text);
    QFETCH(QString, opened);
    const QUrl fallback(QStringLiteral("https://fallback.example/"));
    const QUrl url = cardtexts::webDestination(text, fallback);
    QCOMPARE(url, opened.isEmpty() ? fallback : QUrl(opened));
}

// Outfit and palette share peach; edit is ink and capsule denim.
void TestCardTexts::resultTones_data()
{
    QTest::addColumn<ResultKind>("kind");
    QTest::addColumn<Tone>("tone");
    QTest::newRow("outfit") << ResultKind::Outfit << Tone::Peach;
    QTest::newRow("edit") << ResultKind::Edit << Tone::Ink;
    QTest::newRow("capsule") << ResultKind::Capsule << Tone::Denim;
    QTest::newRow("palette") << ResultKind::Palette << Tone::Peach;
}

void TestCardTexts::resultTones()
{
    QFETCH(ResultKind, kind);
    QTEST(cardtexts::resultTone(kind), "tone");
}

// --- proposal card ---

void TestCardTexts::eyebrowFollowsTheAddedState()
{
    // The eyebrow is the state word, a middle dot and the category in capitals; the added flag
    // alone switches PROPOSED to ADDED.
    QCOMPARE(proposaltexts::eyebrow(false, GarmentCategory::Tops), QStringLiteral("PROPOSED \u00b7 TOPS"));
    QCOMPARE(proposaltexts::eyebrow(true, GarmentCategory::Tops), QStringLiteral("ADDED \u00b7 TOPS"));
    QCOMPARE(proposaltexts::eyebrow(false, GarmentCategory::Dresses),
             QStringLiteral("PROPOSED \u00b7 DRESSES"));
}

// Only the exact lower-case link and photo earn a tone; every other origin, the empty one and a
// capitalised Link included, reads from chat with no tone.
void TestCardTexts::originBadges_data()
{
    QTest::addColumn<QString>("origin");
    QTest::addColumn<QString>("text");
    QTest::addColumn<std::optional<Tone>>("tone");
    QTest::newRow("link") << "link"
                          << "from link" << std::optional<Tone>(Tone::Denim);
    QTest::newRow("photo") << "photo"
                           << "from photo" << std::optional<Tone>(Tone::Honey);
    QTest::newRow("chat") << "chat"
                          << "from chat" << std::optional<Tone>();
    QTest::newRow("text") << "text"
                          << "from chat" << std::optional<Tone>();
    QTest::newRow("empty") << ""
                           << "from chat" << std::optional<Tone>();
    QTest::newRow("case counts") << "Link"
                                 << "from chat" << std::optional<Tone>();
}

void TestCardTexts::originBadges()
{
    QFETCH(QString, origin);
    QFETCH(QString, text);
    QFETCH(std::optional<Tone>, tone);
    // The badge is compared whole, so text and tone must both match; the extra parentheses keep
    // the brace initialiser's comma out of the macro's arguments.
    QCOMPARE(proposaltexts::originBadge(origin), (proposaltexts::OriginBadge{text, tone}));
}

// Facts come in the order material, brand, cost; a missing material or brand becomes a question
// flagged true, while a missing cost is left out rather than asked for.
void TestCardTexts::factsAskForWhatIsMissing_data()
{
    using Fact = proposaltexts::Fact;
    QTest::addColumn<std::optional<QString>>("material");
    QTest::addColumn<std::optional<QString>>("brand");
    QTest::addColumn<std::optional<double>>("cost");
    QTest::addColumn<QList<Fact>>("facts");

    const auto some = [](const char *text) { return std::optional<QString>(QString::fromUtf8(text)); };
    QTest::newRow("all there") << some("Linen") << some("Arket") << std::optional<double>(89)
                               << QList<Fact>{{"Linen", false}, {"Arket", false}, {"$89", false}};
    QTest::newRow("no fabric") << std::optional<QString>() << some("Arket") << std::optional<double>()
                               << QList<Fact>{{"Fabric?", true}, {"Arket", false}};
    QTest::newRow("no brand") << some("Wool") << std::optional<QString>() << std::optional<double>()
                              << QList<Fact>{{"Wool", false}, {"brand?", true}};
    // An empty string is a present value: it shows as empty, not as a question.
    QTest::newRow("empty fabric is a value")
        << some("") << some("") << std::optional<double>() << QList<Fact>{{"", false}, {"", false}};
    // A cost of zero is still shown, which tells a zero cost apart from a missing one.
    QTest::newRow("cost of 0 still shows")
        << std::optional<QString>() << std::optional<QString>() << std::optional<double>(0)
        << QList<Fact>{{"Fabric?", true}, {"brand?", true}, {"$0", false}};
}

void TestCardTexts::factsAskForWhatIsMissing()
{
    QFETCH(std::optional<QString>, material);
    QFETCH(std::optional<QString>, brand);
    QFETCH(std::optional<double>, cost);
    ProposalDraft draft;
    draft.material = material;
    draft.brand = brand;
    draft.cost = cost;
    // US English fixes how the 89 row's number is written.
    QTEST(proposaltexts::facts(draft, QLocale(QLocale::English, QLocale::UnitedStates)), "facts");
}

// Rows mix the C locale and US English and expect the same dollar text from both.
void TestCardTexts::costsReadAsDollarsInAnyLocale_data()
{
    QTest::addColumn<QLocale>("locale");
    QTest::addColumn<double>("cost");
    QTest::addColumn<QString>("text");
    QTest::newRow("0, C locale") << QLocale::c() << 0.0 << "$0";
    QTest::newRow("0, United States") << QLocale(QLocale::English, QLocale::UnitedStates) << 0.0 << "$0";
    // Cents show, so the card reads as its edit sheet ("59.5") will save.
    QTest::newRow("cents") << QLocale(QLocale::English, QLocale::UnitedStates) << 59.5 << "$59.50";
    // 119.6 keeps two decimals, reading $119.60 rather than $119.6.
    QTest::newRow("cents, C locale") << QLocale::c() << 119.6 << "$119.60";
    // Cents show only when the amount at two places is not whole: 59.999 rounds to 60.00, which
    // prints as $60.
    QTest::newRow("under a cent from whole")
        << QLocale(QLocale::English, QLocale::UnitedStates) << 59.999 << "$60";
    // Whole amounts get a thousands separator: 1299 reads $1,299.
    QTest::newRow("thousands") << QLocale(QLocale::English, QLocale::UnitedStates) << 1299.0 << "$1,299";
}

void TestCardTexts::costsReadAsDollarsInAnyLocale()
{
    QFETCH(QLocale, locale);
    QFETCH(double, cost);
    QTEST(proposaltexts::costText(cost, locale), "text");
}

void TestCardTexts::swatchToolTips_data()
{
    // Indexes into the four colours of swatchToolTips; index 0 is the main colour and alone gets
    // the primary suffix.
    QTest::addColumn<int>("index");
    QTest::addColumn<QString>("tip");
    QTest::newRow("main colour") << 0 << QStringLiteral("Olive \u00b7 primary");
    // The upper-case hex matches a palette entry regardless of case, and the tip is the entry's
    // name alone.
    QTest::newRow("palette name, any case") << 1 << "Denim";
    QTest::newRow("off the palette: its family") << 2 << "Ink & charcoal";
    // An entry that is not a hex colour still yields a family tip, not an empty one.
    QTest::newRow("unreadable: sage") << 3 << "Sage & olive";
    // Index 4 is one past the end of the list and gives an empty tip.
    QTest::newRow("no such colour") << 4 << "";
}

void TestCardTexts::swatchToolTips()
{
    QFETCH(int, index);
    // The list mixes lower and upper case hex with one entry that is no hex at all.
    const QStringList colours{"#6f8a4e", "#6A8BAB", "#111111", "plaid"};
    QTEST(proposaltexts::swatchToolTip(colours, index), "tip");
}

// replaceColour returns a changed copy; the draft passed in is compared later as the unchanged
// original.
void TestCardTexts::replacingAColourTouchesOnlyThatOne()
{
    ProposalDraft draft;
    draft.id = QStringLiteral("p1");
    draft.name = QStringLiteral("Striped tee");
    draft.colors = QStringList{"#e8dbbf", "#3f5c78", "#b16a4a"};

    const ProposalDraft changed = proposaltexts::replaceColour(draft, 1, QStringLiteral("#6a8bab"));
    QCOMPARE(changed.colors, (QStringList{"#e8dbbf", "#6a8bab", "#b16a4a"}));
    // Putting the old colours back into the copy and comparing the whole draft shows that no other
    // field moved.
    ProposalDraft rest = changed;
    rest.colors = draft.colors;
    QCOMPARE(rest, draft);

    // A colour that is no longer there (the card changed under an open
    // palette) changes nothing.
    QCOMPARE(proposaltexts::replaceColour(draft, 3, QStringLiteral("#6a8bab")), draft);
    // A negative index is out of range as well and returns the draft unchanged.
    QCOMPARE(proposaltexts::replaceColour(draft, -1, QStringLiteral("#6a8bab")), draft);
}

// canRemoveColour looks only at how many colours there are, offering removal from two up, while
// removeColour also checks the index and returns nothing when it is out of range.
void TestCardTexts::removingAColourNeedsTwo_data()
{
    QTest::addColumn<QStringList>("colours");
    QTest::addColumn<int>("index");
    QTest::addColumn<bool>("offered");
    QTest::addColumn<std::optional<QStringList>>("left");

    QTest::newRow("the only colour") << QStringList{"#6f8a4e"} << 0 << false << std::optional<QStringList>();
    QTest::newRow("no colours") << QStringList{} << 0 << false << std::optional<QStringList>();
    QTest::newRow("first of two: the other is main") << QStringList{"#6f8a4e", "#e8dbbf"} << 0 << true
                                                     << std::optional<QStringList>(QStringList{"#e8dbbf"});
    QTest::newRow("middle of three") << QStringList{"#6f8a4e", "#e8dbbf", "#2a2620"} << 1 << true
                                     << std::optional<QStringList>(QStringList{"#6f8a4e", "#2a2620"});
    // Two colours still offer removal, but index 2 is past the end, so no draft comes back.
    QTest::newRow("out of range") << QStringList{"#6f8a4e", "#e8dbbf"} << 2 << true
                                  << std::optional<QStringList>();
}

void TestCardTexts::removingAColourNeedsTwo()
{
    QFETCH(QStringList, colours);
    QFETCH(int, index);
    QFETCH(std::optional<QStringList>, left);
    ProposalDraft draft;
    draft.id = QStringLiteral("p1");
    draft.colors = colours;
    QTEST(proposaltexts::canRemoveColour(draft), "offered");
    // has_value is compared first so the dereference below is reached only when both sides hold a
    // list.
    const std::optional<ProposalDraft> changed = proposaltexts::removeColour(draft, index);
    QCOMPARE(changed.has_value(), left.has_value());
    if (changed)
        QCOMPARE(changed->colors, *left);
}

// No widget is created, so the GUI-less main is enough; the moc include brings in the code
// generated for the slots.
QTEST_GUILESS_MAIN(TestCardTexts)
#include "tst_cardtexts.moc"
