#pragma once

#include "model/garment.h"
#include "model/garmentcategory.h"
#include "model/garmentsnapshot.h"
#include "model/proposaldraft.h"

#include <QDateTime>
#include <QSet>
#include <QString>
#include <QStringList>
#include <optional>

struct PhotoDescription;

// What the add and edit form starts from: a new piece, an existing piece
// changed in place, or a piece proposed in the chat.
struct AddEditMode
{
    enum class Kind { Edit, Proposal, Add };
    Kind kind = Kind::Add;
    GarmentPtr garment;                    // Edit
    std::optional<ProposalDraft> proposal; // Proposal

    static AddEditMode add() { return {}; }
    static AddEditMode edit(GarmentPtr piece) { return {Kind::Edit, std::move(piece), std::nullopt}; }
    static AddEditMode fromProposal(ProposalDraft draft)
    {
        return {Kind::Proposal, nullptr, std::move(draft)};
    }
};

// Where the form's photo reading stands.
struct ScanState
{
    enum class Kind { Idle, Scanning, Done, Failed };
    Kind kind = Kind::Idle;
    QString error; // Failed: the text shown to the user

    static ScanState failed(QString text) { return {Kind::Failed, std::move(text)}; }
    bool operator==(const ScanState &) const = default;
};

namespace addedit {

// The fabrics of the material menu, in menu order.
const QStringList &materialOptions();
// The seasons a piece is stored with, in stored order.
const QStringList &seasonOptions();
// Tag ideas offered under the tag field, in order.
const QStringList &tagIdeas();

// The typed cost: "$" and "," removed, spaces and tabs trimmed, then the
// whole rest must be one plain decimal number (optional sign, digits with
// "." as the decimal point, optional exponent). Anything else, a number too
// large to hold included, is no cost.
std::optional<double> readCost(const QString &text);
// A stored cost as the form shows it for editing: the shortest text that
// reads back as exactly the same number, with "." and no grouping, so a cost
// the user does not touch is saved unchanged.
QString costText(double cost);

struct ColourHints
{
    QString label; // beside the "Colours" heading
    QString hint;  // under the colour slots
};

} // namespace addedit

// The add and edit form's state and every rule that does not need a screen.
class AddEditForm
{
public:
    static constexpr auto StartColour = "#6f8a4e";
    static constexpr auto StartMaterial = "Cotton";

    QString name;
    GarmentCategory category = GarmentCategory::Tops;
    QStringList colors{QString::fromLatin1(StartColour)};
    QString material = QString::fromLatin1(StartMaterial);
    QString brand;
    QSet<QString> seasons;
    QStringList tags;
    QString tagInput;
    QString costText;
    QString notes;
    ScanState scanState;
    std::optional<QString> scanNote;
    std::optional<QString> photoName; // a photo this form stored itself
    bool didSave = false;

    // A trimmed name and at least one colour.
    bool canSave() const;
    // Why saving is off, where the form does not show it by itself: a
    // missing colour, or a name of blanks only. None while saving is
    // allowed, and while the name field is simply empty.
    std::optional<QString> saveBlockedText() const;
    // The edit sheet's heading: the name as typed, or "Edit piece" while it
    // holds nothing visible, so the sheet never stands without a title.
    QString editTitle() const;
    // Up to five known brands holding the typed text (case-insensitive) that
    // are not exactly the typed text, in the given order.
    QStringList brandSuggestions(const QStringList &existingBrands) const;
    // Adds the typed tag (trimmed, lower-cased) unless empty or already there,
    // and empties the tag field. A tag longer than a tag may be once
    // lower-cased is refused: false, and the typed text stays.
    bool addTag();
    // Removes every entry equal to the tag.
    void removeTag(const QString &tag);
    // The first six tag ideas the piece does not already carry.
    QStringList visibleTagIdeas() const;
    void toggleSeason(const QString &season);
    // The chosen seasons known to the form, in season order.
    QStringList orderedSeasons() const;
    // The fabrics offered: the fixed ones, then the current material when it
    // is none of them.
    QStringList materialChoices() const;
    addedit::ColourHints colourHints(bool canSeePhotos) const;

    // Fills the state from an edited piece or a proposal; add mode keeps the
    // starting values.
    void prefill(const AddEditMode &mode);
    // Pours a photo reading into the fields; a typed name, brand, seasons,
    // cost and notes are never touched.
    void apply(const PhotoDescription &reading);

    // The piece's editable fields as the form holds them: names and brand
    // trimmed, seasons in order, the cost as read.
    GarmentSnapshot fields() const;
    // A new ready piece added at `now` (not yet inserted), for add and
    // proposal mode; an edited piece changes only through its store
    // operation, with fields().
    GarmentPtr build(const AddEditMode &mode, const QDateTime &now) const;
};
