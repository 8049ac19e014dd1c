/*
 * Holds the add and edit form's screen-free rules: the fixed option lists, reading and writing the
 * cost text, and the AddEditForm methods behind the form's public fields. prefill seeds those
 * fields from an edited piece or a proposal, and apply merges a photo reading into them. The views
 * ask the same state for derived lists such as brand suggestions, tag ideas, ordered seasons and
 * material choices. Name and brand are trimmed, and the cost is read, only when fields or build
 * turn the state into a snapshot or a new Garment.
 */
#include "views/closet/addeditform.h"

#include "base/trimming.h"
#include "model/answerlimits.h"
#include "model/tagtext.h"
#include "readers/photodescription.h"

#include <QLocale>
#include <QRegularExpression>
#include <cmath>

namespace addedit {

const QStringList &materialOptions()
{
    // Built once on the first call and returned by reference, so every caller shares one list.
    static const QStringList list{QStringLiteral("Cotton"),   QStringLiteral("Linen"),
                                  QStringLiteral("Wool"),     QStringLiteral("Silk"),
                                  QStringLiteral("Denim"),    QStringLiteral("Fleece"),
                                  QStringLiteral("Leather"),  QStringLiteral("Synthetic"),
                                  QStringLiteral("Corduroy"), QStringLiteral("Knit")};
    return list;
}

const QStringList &seasonOptions()
{
    static const QStringList list{QStringLiteral("Spring"), QStringLiteral("Summer"), QStringLiteral("Fall"),
                                  QStringLiteral("Winter")};
    return list;
}

const QStringList &tagIdeas()
{
    static const QStringList list{
        QStringLiteral("everyday"),   QStringLiteral("workhorse"), QStringLiteral("occasion"),
        QStringLiteral("loungewear"), QStringLiteral("cozy"),      QStringLiteral("breezy"),
        QStringLiteral("structured"), QStringLiteral("layer"),     QStringLiteral("minimal"),
        QStringLiteral("statement"),  QStringLiteral("earthy"),    QStringLiteral("warm"),
        QStringLiteral("cool"),       QStringLiteral("neutral")};
    return list;
}

std::optional<double> readCost(const QString &text)
{
    // "$" and "," are removed wherever they stand, so "1$2" becomes "12"; " $1,234.50 " becomes
    // "1234.50" and reads as 1234.5.
    QString rest = text;
    rest.remove(u'$');
    rest.remove(u',');
    rest = trimSpacesAndTabs(rest);
    // ASCII digits only: the number is read the same in every locale.
    static const QRegularExpression plain(
        QStringLiteral("\\A[+-]?(?:[0-9]+(?:\\.[0-9]*)?|\\.[0-9]+)(?:[eE][+-]?[0-9]+)?\\z"));
    // An empty rest, "." or "1.2.3" fails here; "5." and "-.5" pass.
    if (!plain.match(rest).hasMatch())
        return std::nullopt;
    bool ok = false;
    const double value = QLocale::c().toDouble(rest, &ok);
    // toDouble refuses an overflow; a stored cost must be finite either way.
    if (!ok || !std::isfinite(value))
        return std::nullopt;
    return value;
}

QString costText(double cost)
{
    // 19.99 gives "19.99" and 12.0 gives "12", never an exponent or a locale separator, so
    // readCost reads the text back as the same value.
    return QString::number(cost, 'f', QLocale::FloatingPointShortest);
}

} // namespace addedit

bool AddEditForm::canSave() const
{
    // A name of only spaces and tabs counts as no name.
    return !trimSpacesAndTabs(name).isEmpty() && !colors.isEmpty();
}

std::optional<QString> AddEditForm::saveBlockedText() const
{
    const bool named = !trimSpacesAndTabs(name).isEmpty();
    // No colours: the sentence depends on the name. Colours and a blank-only name: "Add a
    // description". Colours and an empty name: none, though canSave is still false.
    if (colors.isEmpty())
        return named ? QStringLiteral("Pick a main colour to save.")
                     : QStringLiteral("Add a description and a main colour to save.");
    // An empty description field says it by itself; blanks look filled in.
    if (!named && !name.isEmpty())
        return QStringLiteral("Add a description to save.");
    return std::nullopt;
}

QString AddEditForm::editTitle() const
{
    return trimSpacesAndTabs(name).isEmpty() ? QStringLiteral("Edit piece") : name;
}

QStringList AddEditForm::brandSuggestions(const QStringList &existingBrands) const
{
    QStringList kept;
    if (brand.isEmpty())
        return kept;
    // Typing "co" against ["Cos", "co", "Acorn"] keeps "Cos" and "Acorn"; the exact "co" is
    // dropped, but "CO" would stay, as the inequality is case-sensitive.
    for (const QString &known : existingBrands) {
        if (known != brand && known.contains(brand, Qt::CaseInsensitive))
            kept.append(known);
        if (kept.size() == 5)
            break;
    }
    return kept;
}

bool AddEditForm::addTag()
{
    // A refused tag returns before the clear, so the typed text stays; an empty or repeated tag
    // still returns true and empties the field.
    const QString tag = tagtext::kept(tagInput);
    if (!tagtext::fits(tag))
        return false;
    if (!tag.isEmpty() && !tags.contains(tag))
        tags.append(tag);
    tagInput.clear();
    return true;
}

void AddEditForm::removeTag(const QString &tag)
{
    // Removes repeats too, so a tag that arrived twice with a piece goes in one call.
    tags.removeAll(tag);
}

QStringList AddEditForm::visibleTagIdeas() const
{
    QStringList ideas;
    // Scans the ideas in list order and stops at six kept, skipping ideas the piece already
    // carries.
    for (const QString &idea : addedit::tagIdeas()) {
        if (!tags.contains(idea))
            ideas.append(idea);
        if (ideas.size() == 6)
            break;
    }
    return ideas;
}

void AddEditForm::toggleSeason(const QString &season)
{
    // QSet::remove reports whether the season was there; only a season that was absent is
    // inserted.
    if (!seasons.remove(season))
        seasons.insert(season);
}

QStringList AddEditForm::orderedSeasons() const
{
    QStringList ordered;
    // A chosen season missing from seasonOptions is left out, so fields() drops it when the piece
    // is saved.
    for (const QString &season : addedit::seasonOptions()) {
        if (seasons.contains(season))
            ordered.append(season);
    }
    return ordered;
}

QStringList AddEditForm::materialChoices() const
{
    QStringList choices = addedit::materialOptions();
    // A material from a piece or a reading, say "Cotton blend", is appended as an eleventh choice
    // so the menu can show it.
    if (!choices.contains(material))
        choices.append(material);
    return choices;
}

addedit::ColourHints AddEditForm::colourHints(bool canSeePhotos) const
{
    // Idle, Scanning and Failed all give the plain instructions.
    if (scanState.kind != ScanState::Kind::Done)
        return {QStringLiteral("main colour first"),
                QStringLiteral("Pick the main colour, then up to two accents.")};
    if (canSeePhotos)
        return {QStringLiteral("read from the photo"),
                QStringLiteral("Your model read these from the photo. Correct any that are wrong.")};
    return {QStringLiteral("measured from the pixels"),
            QStringLiteral("Measured from the photo's pixels, which can include the background. Correct any "
                           "that are wrong.")};
}

void AddEditForm::prefill(const AddEditMode &mode)
{
    switch (mode.kind) {
    case AddEditMode::Kind::Edit: {
        // An edit mode without a piece leaves the starting values.
        if (!mode.garment)
            return;
        const Garment &piece = *mode.garment;
        name = piece.name();
        colors = piece.colors();
        material = piece.material();
        brand = piece.brand();
        tags = piece.tags();
        notes = piece.notes();
        category = piece.category();
        seasons = QSet<QString>(piece.seasons().cbegin(), piece.seasons().cend());
        // Without a stored cost, costText keeps its starting empty text.
        if (piece.cost())
            costText = addedit::costText(*piece.cost());
        return;
    }
    case AddEditMode::Kind::Proposal: {
        if (!mode.proposal)
            return;
        const ProposalDraft &draft = *mode.proposal;
        name = draft.name;
        category = draft.category;
        colors = draft.colors;
        tags = draft.tags;
        // A proposal without a material falls back to the starting "Cotton".
        material = draft.material.value_or(QString::fromLatin1(StartMaterial));
        brand = draft.brand.value_or(QString());
        notes = draft.notes.value_or(QString());
        seasons = QSet<QString>(draft.seasons.cbegin(), draft.seasons.cend());
        if (draft.cost)
            costText = addedit::costText(*draft.cost);
        // A proposal with an image counts as already read, so the colour hints speak of a reading.
        if (draft.imageName)
            scanState = ScanState{ScanState::Kind::Done, {}};
        return;
    }
    case AddEditMode::Kind::Add:
        return;
    }
}

void AddEditForm::apply(const PhotoDescription &reading)
{
    // An empty colour reading keeps the colours already chosen.
    if (!reading.colours.isEmpty())
        colors = reading.colours;
    if (reading.category)
        category = *reading.category;
    // A name the user typed stays as typed: a reading names only a field with
    // nothing visible in it, and an empty name from the model gives way to
    // the suggestion.
    if (trimSpacesAndTabs(name).isEmpty()) {
        // A blank-only name with no usable model name stays blank, and saveBlockedText reports it.
        if (reading.name && !trimSpacesAndTabs(*reading.name).isEmpty())
            name = *reading.name;
        else if (name.isEmpty())
            name = reading.suggestedName(category);
    }
    if (reading.material)
        material = *reading.material;
    // New tags are appended in reading order after the present ones; repeats are skipped.
    for (const QString &tag : reading.tags) {
        if (!tags.contains(tag))
            tags.append(tag);
    }
}

GarmentSnapshot AddEditForm::fields() const
{
    // An unreadable cost text becomes no cost here rather than blocking the save.
    return GarmentSnapshot(trimSpacesAndTabs(name), material, trimSpacesAndTabs(brand), category, colors,
                           orderedSeasons(), tags, addedit::readCost(costText), notes);
}

GarmentPtr AddEditForm::build(const AddEditMode &mode, const QDateTime &now) const
{
    const GarmentSnapshot f = fields();
    std::optional<QString> imagePath = photoName;
    std::optional<QString> sourceURL;
    // In proposal mode the draft's image and source replace photoName, even when the draft has no
    // image.
    if (mode.kind == AddEditMode::Kind::Proposal && mode.proposal) {
        imagePath = mode.proposal->imageName;
        sourceURL = mode.proposal->sourceURL;
    }
    return std::make_shared<Garment>(f.name, f.material, f.brand, f.category, f.colors, f.seasons, f.tags,
                                     f.cost, now, garmentstatus::rawValue(GarmentStatus::Ready), f.notes,
                                     imagePath, sourceURL);
}
