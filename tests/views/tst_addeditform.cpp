/*
 * Unit-tests AddEditForm and the addedit helpers beside it, without a GUI application. Data-driven
 * cases pin the rules for when Save is allowed and the reason shown otherwise, brand suggestions,
 * tag entry and its 64-character limit, the rotating tag ideas, material choices, colour hints per
 * scan state, and cost text parsing and formatting that do not depend on the locale. The remaining
 * cases follow a piece through the form: prefill from an edit or a proposal, apply() of a photo
 * reading, and build() into a Garment, checking which fields each step fills, keeps or overwrites.
 * storedPiece() and proposal() supply fixed inputs.
 */
#include "readers/photodescription.h"
#include "views/closet/addeditform.h"

#include <QTest>
#include <cmath>
#include <limits>

using OptDouble = std::optional<double>;
// Registers std::optional<double> with the meta-type system so it can be a column type in
// readCost_data and be read back with QFETCH.
Q_DECLARE_METATYPE(OptDouble)

namespace {

// A piece with raw category "outer" and every optional field set, including a repeated tag and two
// seasons, used to check what an edit prefill copies into the form.
GarmentPtr storedPiece()
{
    Garment::Row row;
    row.id = QUuid::createUuid();
    row.name = QStringLiteral("Old name");
    row.material = QStringLiteral("Cashmere");
    row.brand = QStringLiteral("Larkfield");
    row.categoryRaw = QStringLiteral("outer");
    row.colors = {QStringLiteral("#112233"), QStringLiteral("#445566")};
    row.seasons = {QStringLiteral("Winter"), QStringLiteral("Fall")};
    row.tags = {QStringLiteral("Warm"), QStringLiteral("cozy"), QStringLiteral("cozy")};
    row.cost = 1234.6;
    row.addedAt = QDateTime(QDate(2025, 3, 4), QTime(5, 6), Qt::UTC);
    row.statusRaw = QStringLiteral("review");
    row.notes = QStringLiteral("line one\nline two");
    row.imagePath = QStringLiteral("0B1C2D3E-0000-0000-0000-000000000001.jpg");
    row.sourceURL = QStringLiteral("https://example.invalid/coat");
    return std::make_shared<Garment>(row);
}

// A proposal that carries a photo name and a cost, with seasons that mix a known "Spring" with a
// lower-case "summer" the form does not treat as a season.
ProposalDraft proposal()
{
    return ProposalDraft(QStringLiteral("p1"), QStringLiteral("Linen shirt"), GarmentCategory::Tops,
                         {QStringLiteral("#eeeeee")}, std::nullopt, std::nullopt,
                         {QStringLiteral("summer"), QStringLiteral("Spring")}, {QStringLiteral("breezy")},
                         12.99, std::nullopt, QStringLiteral("AAAAAAAA-0000-0000-0000-000000000002.jpg"),
                         QStringLiteral("https://example.invalid/shirt"), QStringLiteral("link"));
}

} // namespace

class TestAddEditForm : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void canSave_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QStringList>("colors");
        QTest::addColumn<bool>("expected");
        QTest::addColumn<QString>("why"); // the reason shown while Save is off; empty for none
        QTest::addColumn<QString>("title");
        const QStringList one{QStringLiteral("#6f8a4e")};
        const QString editPiece = QStringLiteral("Edit piece");
        // With a colour present, an empty name disables Save without a reason while blanks do give
        // one; with no colour as well, the empty name appears in the combined reason. The edit
        // title falls back to "Edit piece" whenever the name is empty or blank.
        QTest::newRow("empty") << QString() << one << false << QString() << editPiece;
        QTest::newRow("spaces and tabs") << QStringLiteral("  \t ") << one << false
                                         << QStringLiteral("Add a description to save.") << editPiece;
        QTest::newRow("one character")
            << QStringLiteral(" a ") << one << true << QString() << QStringLiteral(" a ");
        // Only spaces and tabs count as blank: a lone line break is a valid name, and the title
        // shows names as typed, untrimmed.
        QTest::newRow("line break is not trimmed")
            << QStringLiteral("\n") << one << true << QString() << QStringLiteral("\n");
        QTest::newRow("no colour") << QStringLiteral("Coat") << QStringList() << false
                                   << QStringLiteral("Pick a main colour to save.") << QStringLiteral("Coat");
        QTest::newRow("no name, no colour")
            << QString() << QStringList() << false
            << QStringLiteral("Add a description and a main colour to save.") << editPiece;
    }
    // Save state, reason and title are read from the same form, so each row checks that they agree
    // for one name and one colour list.
    void canSave()
    {
        QFETCH(QString, name);
        QFETCH(QStringList, colors);
        QFETCH(bool, expected);
        QFETCH(QString, why);
        QFETCH(QString, title);
        AddEditForm form;
        form.name = name;
        form.colors = colors;
        QCOMPARE(form.canSave(), expected);
        QCOMPARE(form.saveBlockedText().value_or(QString()), why);
        QCOMPARE(form.editTitle(), title);
    }

    void brandSuggestions_data()
    {
        QTest::addColumn<QStringList>("known");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QStringList>("expected");
        const QStringList known{QStringLiteral("Larkfield"), QStringLiteral("larkfield"),
                                QStringLiteral("Fieldmere"), QStringLiteral("Lanvo")};
        // Matching ignores case and may hit anywhere inside a known brand; a candidate identical
        // to the typed text, case included, is dropped, which is why typing "Larkfield" still
        // offers the lower-case spelling.
        QTest::newRow("lark") << known << "lark" << QStringList{"Larkfield", "larkfield"};
        QTest::newRow("LARK") << known << "LARK" << QStringList{"Larkfield", "larkfield"};
        QTest::newRow("exact text left out") << known << "Larkfield" << QStringList{"larkfield"};
        QTest::newRow("inside") << known << "mere" << QStringList{"Fieldmere"};
        QTest::newRow("empty offers nothing") << known << "" << QStringList();
        // Of seven entries "b" does not match, and of the six left only the first five in the
        // given order are kept, the repeat included, so "a6" falls off.
        QTest::newRow("first five, given order, repeats kept")
            << QStringList{"a1", "a2", "b", "a3", "a3", "a5", "a6"} << "a"
            << QStringList{"a1", "a2", "a3", "a3", "a5"};
    }
    void brandSuggestions()
    {
        QFETCH(QStringList, known);
        QFETCH(QString, typed);
        QFETCH(QStringList, expected);
        AddEditForm form;
        // Suggestions are filtered by the form's brand field, so setting it stands for typing.
        form.brand = typed;
        QCOMPARE(form.brandSuggestions(known), expected);
    }

    void addTag_data()
    {
        QTest::addColumn<QStringList>("before");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QStringList>("after");
        // Whether the tag is taken (the field empties) or refused as too long
        // (the typed text stays to be shortened).
        QTest::addColumn<bool>("taken");
        // Input is trimmed and lower-cased before it is compared with existing tags, so "OFFICE"
        // repeats "office" and adds nothing, yet still counts as taken and clears the field, as
        // empty or blank input does.
        QTest::newRow("trimmed and lower-cased")
            << QStringList() << "  Office \t" << QStringList{"office"} << true;
        QTest::newRow("empty adds nothing") << QStringList{"office"} << "" << QStringList{"office"} << true;
        QTest::newRow("blanks add nothing")
            << QStringList{"office"} << " \t " << QStringList{"office"} << true;
        QTest::newRow("repeat in another case")
            << QStringList{"office"} << "OFFICE" << QStringList{"office"} << true;
        QTest::newRow("appended at the end")
            << QStringList{"b", "a"} << "c" << QStringList{"b", "a", "c"} << true;
        // A tag is at most 64 characters, as the chat keeps it; a longer
        // one is refused and the tags stay as they were.
        QTest::newRow("64 characters")
            << QStringList{"a"} << QString(64, u'x') << QStringList{"a", QString(64, u'x')} << true;
        QTest::newRow("65 characters refused")
            << QStringList{"a"} << QString(65, u'x') << QStringList{"a"} << false;
        // A 30,000-character paste is refused the same way and stays in the field.
        QTest::newRow("30,000 pasted refused")
            << QStringList{"a"} << QString(30000, u'x') << QStringList{"a"} << false;
        // Blanks are trimmed before the length is measured: 68 typed characters become 64 and are
        // accepted.
        QTest::newRow("64 once trimmed")
            << QStringList{} << "  " + QString(64, u'x') + "  " << QStringList{QString(64, u'x')} << true;
        // Counted in characters once lower-cased: an emoji is one, and each
        // "İ" becomes two.
        const QString emoji = QString::fromUcs4(U"\U0001F9E3", 1);
        // Each emoji lies outside the Basic Multilingual Plane and takes two UTF-16 units, so
        // QString::size() is 66 while the counted length is 64, exactly the limit.
        QTest::newRow("62 letters and two emoji") << QStringList{} << QString(62, u'x') + emoji + emoji
                                                  << QStringList{QString(62, u'x') + emoji + emoji} << true;
        // Forty of these are 40 units as typed but 80 characters after lower-casing, above 64, so
        // the tag is refused even though the typed text is short.
        QTest::newRow("40 dotted capital I refused")
            << QStringList{} << QString(40, QChar(0x130)) << QStringList{} << false;
    }
    void addTag()
    {
        QFETCH(QStringList, before);
        QFETCH(QString, typed);
        QFETCH(QStringList, after);
        QFETCH(bool, taken);
        AddEditForm form;
        form.tags = before;
        form.tagInput = typed;
        // addTag reports whether the input was taken; on refusal both the tags and the typed text
        // must stay untouched.
        QCOMPARE(form.addTag(), taken);
        QCOMPARE(form.tags, after);
        QCOMPARE(form.tagInput, taken ? QString() : typed);
    }

    void removeTagTakesRepeats()
    {
        AddEditForm form;
        form.tags = {"cozy", "warm", "cozy"};
        // removeTag drops every copy of the tag, not just the first.
        form.removeTag("cozy");
        QCOMPARE(form.tags, QStringList{"warm"});
    }

    void visibleTagIdeas_data()
    {
        QTest::addColumn<QStringList>("tags");
        QTest::addColumn<QStringList>("expected");
        // Six ideas are shown in a fixed order; chosen tags are removed and the next ideas move up
        // to keep six, and the comparison is case-sensitive, so "Everyday" hides nothing.
        QTest::newRow("none chosen") << QStringList() << QStringList{"everyday",   "workhorse", "occasion",
                                                                     "loungewear", "cozy",      "breezy"};
        QTest::newRow("two taken") << QStringList{"everyday", "cozy"}
                                   << QStringList{"workhorse", "occasion",   "loungewear",
                                                  "breezy",    "structured", "layer"};
        QTest::newRow("next one moves in")
            << QStringList{"everyday", "cozy", "workhorse"}
            << QStringList{"occasion", "loungewear", "breezy", "structured", "layer", "minimal"};
        QTest::newRow("other case does not hide an idea")
            << QStringList{"Everyday"}
            << QStringList{"everyday", "workhorse", "occasion", "loungewear", "cozy", "breezy"};
        // With every idea already a tag, no idea is left to show.
        QTest::newRow("all taken") << addedit::tagIdeas() << QStringList();
    }
    void visibleTagIdeas()
    {
        QFETCH(QStringList, tags);
        QFETCH(QStringList, expected);
        AddEditForm form;
        form.tags = tags;
        QCOMPARE(form.visibleTagIdeas(), expected);
    }

    void materialChoices_data()
    {
        QTest::addColumn<QString>("material");
        QTest::addColumn<QStringList>("expected");
        // Wool is one of the ten fixed options, so the list is unchanged; any other material, even
        // a case variant, is appended as an eleventh choice at the end, as the size check below
        // confirms.
        QTest::newRow("fixed") << "Wool" << addedit::materialOptions();
        QTest::newRow("other fabric last")
            << "Cashmere" << (QStringList(addedit::materialOptions()) << "Cashmere");
        QTest::newRow("case matters") << "wool" << (QStringList(addedit::materialOptions()) << "wool");
    }
    void materialChoices()
    {
        QFETCH(QString, material);
        QFETCH(QStringList, expected);
        AddEditForm form;
        form.material = material;
        QCOMPARE(form.materialChoices(), expected);
        QCOMPARE(expected.size(), material == "Wool" ? 10 : 11);
    }

    void colourHints_data()
    {
        QTest::addColumn<int>("state");
        QTest::addColumn<bool>("canSee");
        QTest::addColumn<QString>("label");
        QTest::addColumn<QString>("hint");
        const QString pick = "Pick the main colour, then up to two accents.";
        // Until a scan is Done, the label and hint ask for the main colour first; after it, the
        // text depends on whether the colours were read by a model that sees photos or measured
        // from pixels.
        QTest::newRow("idle") << int(ScanState::Kind::Idle) << true << "main colour first" << pick;
        QTest::newRow("scanning") << int(ScanState::Kind::Scanning) << true << "main colour first" << pick;
        QTest::newRow("failed") << int(ScanState::Kind::Failed) << true << "main colour first" << pick;
        QTest::newRow("done, sees photos")
            << int(ScanState::Kind::Done) << true << "read from the photo"
            << "Your model read these from the photo. Correct any that are wrong.";
        QTest::newRow("done, measured") << int(ScanState::Kind::Done) << false << "measured from the pixels"
                                        << "Measured from the photo's pixels, which can include the "
                                           "background. Correct any that are wrong.";
    }
    void colourHints()
    {
        QFETCH(int, state);
        QFETCH(bool, canSee);
        QFETCH(QString, label);
        QFETCH(QString, hint);
        AddEditForm form;
        form.scanState.kind = ScanState::Kind(state);
        const addedit::ColourHints hints = form.colourHints(canSee);
        QCOMPARE(hints.label, label);
        QCOMPARE(hints.hint, hint);
    }

    void readCost_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<OptDouble>("expected");
        // Accepted: surrounding spaces and tabs, a leading $, commas as grouping that are simply
        // removed (12,50 reads as 1250), a sign, a bare leading or trailing point, and an
        // exponent.
        QTest::newRow("dollar, grouping, blanks") << " \t$1,234.50  " << OptDouble(1234.5);
        QTest::newRow("plain") << "20" << OptDouble(20);
        QTest::newRow("comma is grouping, never a decimal mark") << "12,50" << OptDouble(1250);
        QTest::newRow("signed") << "-3.5" << OptDouble(-3.5);
        QTest::newRow("plus sign") << "+4" << OptDouble(4);
        QTest::newRow("leading point") << ".5" << OptDouble(0.5);
        QTest::newRow("trailing point") << "5." << OptDouble(5);
        QTest::newRow("exponent") << "1.5e3" << OptDouble(1500);
        // Rejected: empty text, words, inner blanks, a euro sign, a trailing line break, a lone
        // sign or point, several points, hexadecimal, infinity, NaN, out-of-range values and
        // non-ASCII digits.
        QTest::newRow("empty") << "" << OptDouble();
        QTest::newRow("words") << "about 20" << OptDouble();
        QTest::newRow("blank inside") << "12 50" << OptDouble();
        QTest::newRow("euro sign kept") << "€20" << OptDouble();
        QTest::newRow("line break not trimmed") << "20\n" << OptDouble();
        QTest::newRow("sign alone") << "-" << OptDouble();
        QTest::newRow("point alone") << "." << OptDouble();
        QTest::newRow("two points") << "1.2.3" << OptDouble();
        QTest::newRow("hexadecimal") << "0x10" << OptDouble();
        QTest::newRow("infinity") << "inf" << OptDouble();
        QTest::newRow("not a number") << "nan" << OptDouble();
        // 1e999 lies beyond the double range and must give no value rather than an infinity.
        QTest::newRow("overflow") << "1e999" << OptDouble();
        QTest::newRow("other digits") << QString::fromUtf8("\u0661\u0662") << OptDouble();
    }
    void readCost()
    {
        QFETCH(QString, text);
        QFETCH(OptDouble, expected);
        QCOMPARE(addedit::readCost(text), expected);
    }

    void costRoundTrip_data()
    {
        QTest::addColumn<double>("cost");
        QTest::addColumn<QString>("text");
        // costText must print text that reads back to the same double: no rounding to cents, no
        // grouping, no exponent even for 1e21, and 0.1 + 0.2 keeps all seventeen significant
        // digits.
        QTest::newRow("cents") << 12.99 << "12.99";
        QTest::newRow("not rounded to whole") << 1234.6 << "1234.6";
        QTest::newRow("whole") << 20.0 << "20";
        QTest::newRow("no grouping") << 1234567.0 << "1234567";
        QTest::newRow("zero") << 0.0 << "0";
        QTest::newRow("awkward binary") << 0.1 + 0.2 << "0.30000000000000004";
        QTest::newRow("large") << 1e21 << "1000000000000000000000";
    }
    void costRoundTrip()
    {
        QFETCH(double, cost);
        QFETCH(QString, text);
        // The shown text must not depend on the user's locale.
        const QLocale before;
        QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
        const QString shown = addedit::costText(cost);
        QLocale::setDefault(before);
        QCOMPARE(shown, text);
        // readCost on the shown text must give back the exact double, so formatting and parsing
        // agree.
        QCOMPARE(addedit::readCost(shown), OptDouble(cost));
    }

    void seasonsStoredInOrder()
    {
        AddEditForm form;
        // Winter and Spring are toggled on, and Summer on and then off; the lower-case "summer"
        // inserted directly is not a season the form orders, so only Spring and Winter remain,
        // Spring first though Winter was chosen first.
        form.toggleSeason("Winter");
        form.toggleSeason("Spring");
        form.toggleSeason("Summer");
        form.toggleSeason("Summer");   // clicked again: off
        form.seasons.insert("summer"); // from a proposal, unknown to the form
        QCOMPARE(form.orderedSeasons(), (QStringList{"Spring", "Winter"}));
    }

    void applyReading_data()
    {
        QTest::addColumn<bool>("modelAnswered");
        QTest::addColumn<QString>("typedName");
        QTest::addColumn<QString>("readName");
        QTest::addColumn<QString>("expectedName");
        QTest::addColumn<QString>("expectedMaterial");
        // A ready model's material wins, even an empty one; its name fills
        // only a field with nothing typed in it.
        QTest::newRow("ready, empty field named") << true << ""
                                                  << "Olive jacket"
                                                  << "Olive jacket"
                                                  << "Wool";
        QTest::newRow("ready, blanks named") << true << "  "
                                             << "Olive jacket"
                                             << "Olive jacket"
                                             << "Wool";
        QTest::newRow("ready, typed name kept") << true << "My coat"
                                                << "Olive jacket"
                                                << "My coat"
                                                << "Wool";
        QTest::newRow("ready, empty name kept typed") << true << "My coat"
                                                      << ""
                                                      << "My coat"
                                                      << "";
        QTest::newRow("ready, empty name suggested") << true << ""
                                                     << ""
                                                     << "Olive jacket"
                                                     << "";
        // Without a model: a typed name stays, an empty one gets the suggestion.
        QTest::newRow("not ready, empty name filled") << false << ""
                                                      << ""
                                                      << "Olive jacket"
                                                      << "Silk";
        QTest::newRow("not ready, typed name kept") << false << "My coat"
                                                    << ""
                                                    << "My coat"
                                                    << "Silk";
        QTest::newRow("not ready, blanks kept") << false << "  "
                                                << ""
                                                << "  "
                                                << "Silk";
    }
    void applyReading()
    {
        QFETCH(bool, modelAnswered);
        QFETCH(QString, typedName);
        QFETCH(QString, readName);
        QFETCH(QString, expectedName);
        QFETCH(QString, expectedMaterial);

        PhotoDescription reading;
        reading.category = GarmentCategory::Outer;
        reading.colours = {"#6f8a4e", "#112233"};
        reading.labels = {"jacket", "sleeve"};
        reading.tags = {"cotton", "casual", "Casual"};
        // Only a model answer sets a name and material; otherwise the name "Olive jacket" that
        // fills an empty field can only come from what apply() derives from the rest of the
        // reading.
        if (modelAnswered) {
            reading.name = readName;
            reading.material = expectedMaterial;
        }

        // Brand, cost text, notes and seasons are set here because a reading must leave them
        // unchanged.
        AddEditForm form;
        form.name = typedName;
        form.material = "Silk";
        form.tags = {"casual"};
        form.brand = "Lanvo";
        form.costText = "20";
        form.notes = "keep";
        form.seasons = {"Fall"};
        form.apply(reading);

        QCOMPARE(form.name, expectedName);
        QCOMPARE(form.material, expectedMaterial);
        QCOMPARE(form.colors, (QStringList{"#6f8a4e", "#112233"}));
        QCOMPARE(form.category, GarmentCategory::Outer);
        // Reading tags are appended after the form's own, skipping an exact repeat ("casual") but
        // keeping a case variant ("Casual").
        QCOMPARE(form.tags, (QStringList{"casual", "cotton", "Casual"}));
        QCOMPARE(form.brand, "Lanvo");
        QCOMPARE(form.costText, "20");
        QCOMPARE(form.notes, "keep");
        QCOMPARE(form.seasons, QSet<QString>{"Fall"});
    }

    void readingWithoutColoursKeepsColours()
    {
        PhotoDescription reading; // no colours, no category: the suggestion uses the form's category
        AddEditForm form;
        form.category = GarmentCategory::Bottoms;
        form.colors = {"#abcdef"};
        form.apply(reading);
        // An empty colour list in the reading leaves the form's colours as they were instead of
        // clearing them, and the empty name is filled from the form's Bottoms category.
        QCOMPARE(form.colors, QStringList{"#abcdef"});
        QCOMPARE(form.name, "New bottoms");
    }

    void prefillEdit()
    {
        const GarmentPtr piece = storedPiece();
        AddEditForm form;
        // Edit prefill maps raw category "outer" to the Outer value, cost 1234.6 to the text
        // "1234.6" and the season list to a set, and it starts no scan and sets no new photo.
        form.prefill(AddEditMode::edit(piece));
        QCOMPARE(form.name, "Old name");
        QCOMPARE(form.category, GarmentCategory::Outer);
        QCOMPARE(form.material, "Cashmere");
        QCOMPARE(form.costText, "1234.6");
        QCOMPARE(form.seasons, (QSet<QString>{"Winter", "Fall"}));
        QCOMPARE(form.scanState.kind, ScanState::Kind::Idle);
        QVERIFY(!form.photoName);
    }

    void prefillProposal()
    {
        AddEditForm form;
        form.prefill(AddEditMode::fromProposal(proposal()));
        QCOMPARE(form.name, "Linen shirt");
        // With no material given the form defaults to Cotton, and with no brand the field stays
        // empty.
        QCOMPARE(form.material, "Cotton"); // none given
        QCOMPARE(form.brand, "");
        QCOMPARE(form.costText, "12.99");
        // A proposal with a photo starts the scan state at Done, yet photoName stays unset;
        // build() later takes the proposal's own image name.
        QCOMPARE(form.scanState.kind, ScanState::Kind::Done); // it brought a photo
        QVERIFY(!form.photoName);

        ProposalDraft bare = proposal();
        // Without an image name the scan state stays Idle, and without a cost the cost text is
        // empty.
        bare.imageName.reset();
        bare.cost.reset();
        AddEditForm plain;
        plain.prefill(AddEditMode::fromProposal(bare));
        QCOMPARE(plain.scanState.kind, ScanState::Kind::Idle);
        QCOMPARE(plain.costText, "");
    }

    void buildAdd()
    {
        const QDateTime now(QDate(2026, 2, 3), QTime(4, 5), Qt::UTC);
        AddEditForm form;
        // build() trims name and brand, ignores text left in the tag field, parses the cost text
        // ($1,234.50 gives 1234.5), orders the seasons, stamps the given time and sets the status
        // to "ready".
        form.name = "  Olive crewneck  ";
        form.brand = "\tLanvo ";
        form.tagInput = "left in the field";
        form.tags = {"office"};
        form.costText = "$1,234.50";
        form.toggleSeason("Winter");
        form.toggleSeason("Spring");
        form.photoName = "AAAAAAAA-0000-0000-0000-00000000000A.jpg";
        const GarmentPtr piece = form.build(AddEditMode::add(), now);
        QVERIFY(!piece->id().isNull());
        QCOMPARE(piece->name(), "Olive crewneck");
        QCOMPARE(piece->brand(), "Lanvo");
        // Material, category and colour were never set, so the piece carries the form's defaults
        // for them.
        QCOMPARE(piece->material(), "Cotton");
        QCOMPARE(piece->categoryRaw(), "tops");
        QCOMPARE(piece->colors(), QStringList{"#6f8a4e"});
        QCOMPARE(piece->tags(), QStringList{"office"});
        QCOMPARE(piece->seasons(), (QStringList{"Spring", "Winter"}));
        QCOMPARE(piece->cost(), OptDouble(1234.5));
        QCOMPARE(piece->addedAt(), now);
        QCOMPARE(piece->statusRaw(), "ready");
        QCOMPARE(piece->imagePath(), form.photoName);
        // Add mode has no source link to carry over.
        QVERIFY(!piece->sourceURL());

        AddEditForm bare;
        bare.name = "x";
        // With no photo picked, the built piece has no image path.
        QVERIFY(!bare.build(AddEditMode::add(), now)->imagePath());
    }

    void buildProposalKeepsPhotoAndLink()
    {
        const ProposalDraft draft = proposal();
        AddEditForm form;
        form.prefill(AddEditMode::fromProposal(draft));
        // A photo name set after prefill is ignored: in proposal mode the piece takes the
        // proposal's image name and source link.
        form.photoName = "BBBBBBBB-0000-0000-0000-00000000000B.jpg"; // not the proposal's
        const GarmentPtr piece =
            form.build(AddEditMode::fromProposal(draft), QDateTime::currentDateTimeUtc());
        QCOMPARE(piece->imagePath(), draft.imageName);
        QCOMPARE(piece->sourceURL(), draft.sourceURL);
        QCOMPARE(piece->statusRaw(), "ready");
        // Cost 12.99 goes through prefill as text and comes back from build() as the same double.
        QCOMPARE(piece->cost(), OptDouble(12.99));
        QCOMPARE(piece->seasons(), QStringList{"Spring"}); // "summer" is no season the form knows
    }
};

QTEST_GUILESS_MAIN(TestAddEditForm)
#include "tst_addeditform.moc"
