/*
 * Reads a lens description by fixed keyword rules, and turns the model's reading into the same
 * LensAnalysis shape. Every rule list feeds one shared KeywordScanner, built on first use, and
 * each rule owns one bit of its 64-bit group mask. One scan of the description gives every rule
 * that matched. localAnalysis maps those bits back to criteria, blocked asks, a kind and a name,
 * always in each list's own order. fromModel copies a generated reading across and narrows its
 * kind to the three shapes a custom lens can have.
 */
#include "views/lens/lensanalysis.h"

#include "stylist/genlensanalysis.h"
#include "views/lens/keywordscanner.h"

namespace lensanalysis {

namespace {
// Turns UTF-8 literals into a QStringList; every keyword list below is built this way.
QStringList words(std::initializer_list<const char *> list)
{
    QStringList out;
    for (const char *w : list)
        out << QString::fromUtf8(w);
    return out;
}

// Group bits of the one scanner: criteria rules from bit 0, blocked rules
// from 8, the two kind patterns at 13 and 14, name rules from 15.
constexpr int criteriaBit = 0;
// The eight criteria rules fill bits 0 to 7 exactly and the five blocked rules fill 8 to 12, so a
// rule added to either list runs into the next group's bits unless the later starts move with it.
constexpr int blockedBit = 8;
constexpr int editBit = 13;
constexpr int capsuleBit = 14;
// The seven name rules take bits 15 to 21.
constexpr int nameBit = 15;

const KeywordScanner &scanner()
{
    // Built once, on the first call, from the rule lists as they are then; every later call reuses
    // the same scanner.
    static const KeywordScanner instance = [] {
        QList<KeywordScanner::Keyword> keywords;
        // Each word carries only its own rule's bit. A word listed twice, such as "office" (the
        // tags criterion and the office name rule) or "core" (capsule words and the capsule name
        // rule), becomes two keywords, and a scan returns the union, so both bits are set.
        auto add = [&](const QStringList &list, int bit) {
            for (const QString &w : list)
                keywords.append({w, std::uint64_t(1) << bit});
        };
        for (int i = 0; i < criteriaRules().size(); ++i)
            add(criteriaRules()[i].keywords, criteriaBit + i);
        for (int i = 0; i < blockedRules().size(); ++i)
            add(blockedRules()[i].keywords, blockedBit + i);
        add(editWords(), editBit);
        add(capsuleWords(), capsuleBit);
        for (int i = 0; i < nameRules().size(); ++i)
            add(nameRules()[i].words, nameBit + i);
        return KeywordScanner(keywords);
    }();
    return instance;
}

bool has(std::uint64_t found, int bit)
{
    return found & (std::uint64_t(1) << bit);
}

// Name rules are tried in list order, so the first match wins: "a summer office wardrobe" sets
// bits 15 and 17 and gives "Office lines".
QString nameFrom(const QString &description, std::uint64_t found)
{
    for (int i = 0; i < nameRules().size(); ++i) {
        if (has(found, nameBit + i))
            return nameRules()[i].name;
    }
    // The first two pieces between plain spaces, found without splitting the
    // whole text.
    QStringList pieces;
    qsizetype at = 0;
    const qsizetype size = description.size();
    // Example: "  warm linen days" skips the two leading spaces, takes "warm", then "linen", and
    // gives "Warm Linen". Only U+0020 separates pieces, so a tab or newline stays inside a piece.
    while (pieces.size() < 2 && at < size) {
        while (at < size && description[at] == u' ')
            ++at;
        if (at == size)
            break;
        qsizetype end = description.indexOf(u' ', at);
        if (end < 0)
            end = size;
        QString piece = description.mid(at, end - at);
        // The piece is never empty, because leading spaces were skipped and `end` lies past `at`.
        // A leading surrogate pair is upper-cased as a whole, so its two halves are never split.
        const qsizetype first = piece[0].isHighSurrogate() && piece.size() > 1 ? 2 : 1;
        pieces << piece.left(first).toUpper() + piece.mid(first);
        at = end;
    }
    // An empty or all-space description leaves no pieces.
    if (pieces.isEmpty())
        return QStringLiteral("My lens");
    return pieces.join(u' ');
}
} // namespace

const QList<CriterionRule> &criteriaRules()
{
    // This order sets the order of the criteria shown and which criterion becomes the tagline.
    // Matching is by substring, so "tone" also fires inside "stone".
    static const QList<CriterionRule> rules = {
        {QStringLiteral("Pair and group pieces by colour and harmony"),
         words({"colour", "color", "tone", "tonal", "hue", "palette", "warm", "cool", "neutral", "monochrome",
                "complementary", "muted", "pastel", "sage", "denim", "peach", "honey", "cream", "ink"})},
        {QStringLiteral("Balance across tops, bottoms, outer and dresses"),
         words({"top", "bottom", "outer", "jacket", "coat", "dress", "shirt", "trouser", "pants", "skirt",
                "knit", "layer"})},
        {QStringLiteral("Favour the fabrics and weights you named"),
         words({"cotton", "linen", "wool", "silk", "fabric", "material", "corduroy", "fleece", "breathable",
                "cozy", "cosy", "heavyweight", "lightweight"})},
        {QStringLiteral("Match pieces to the right season"),
         words({"summer", "winter", "spring", "fall", "autumn", "season", "hot", "cold"})},
        {QStringLiteral("Filter by the brands you mentioned"), words({"brand", "label", "designer"})},
        {QStringLiteral("Use the tags you've added"),
         words({"tag", "everyday", "occasion", "minimal", "statement", "workhorse", "loungewear", "earthy",
                "structured", "breezy", "office", "weekend"})},
        {QStringLiteral("Consider what each piece cost"),
         words({"cost", "price", "value", "expensive", "cheap", "investment", "budget", "worth", "$"})},
        {QStringLiteral("Consider when each piece was added"),
         words({"new", "newest", "recent", "old", "oldest", "vintage"})},
    };
    return rules;
}

const QList<BlockedRule> &blockedRules()
{
    static const QList<BlockedRule> rules = {
        {{QStringLiteral("Rank by how often you wear pieces"),
          QStringLiteral("Threadwell doesn't track wear frequency yet."),
          QStringLiteral("Use tags like “everyday” or “workhorse” instead.")},
         words({"most worn", "most-worn", "often wear", "wear most", "favourite", "favorite", "rarely worn",
                "least worn", "never worn", "unworn", "how often", "frequency", "go-to"})},
        {{QStringLiteral("Use when each piece was last worn"),
          QStringLiteral("There's no record of when you last wore something."),
          QStringLiteral("Tag the pieces you wear often, and refer to that tag.")},
         words({"last worn", "haven't worn", "dormant", "neglected", "forgotten", "gathering dust"})},
        {{QStringLiteral("Read your outfit history"), QStringLiteral("The app does not record outfits yet."),
          QStringLiteral("This will work once the app records outfits.")},
         words({"outfit history", "what i wore", "wore on", "journal", "past outfits", "log of"})},
        {{QStringLiteral("Judge fit, size or how it flatters you"),
          QStringLiteral("The app does not record size or fit, and it does not know your measurements."),
          QStringLiteral("Use words for shape, such as “structured” or “breezy”.")},
         words({"fit", "size", "tight", "loose", "flatter", "measurements", "petite", "body shape"})},
        {{QStringLiteral("Look at your calendar or the weather"),
          QStringLiteral("The app can't see your calendar or a forecast."),
          QStringLiteral("Describe the occasion in words instead — “a dinner out, cool evening”.")},
         words({"calendar", "schedule", "meetings", "agenda", "weather", "forecast", "rain"})},
    };
    return rules;
}

const QStringList &editWords()
{
    // localAnalysis checks these before the capsule words, so a description holding words from
    // both lists reads as Edit.
    static const QStringList list = words({"cull", "edit", "declutter", "get rid", "let go", "pare", "reduce",
                                           "too much", "trim", "clean out"});
    return list;
}

const QStringList &capsuleWords()
{
    static const QStringList list =
        words({"capsule", "core", "mix and match", "interchangeable", "versatile", "small set", "travel"});
    return list;
}

const QList<NameRule> &nameRules()
{
    static const QList<NameRule> rules = {
        {words({"office", "work", "meeting", "desk"}), QStringLiteral("Office lines")},
        {words({"weekend", "cottage", "sunday", "lazy", "slow"}), QStringLiteral("Slow weekends")},
        {words({"summer", "hot"}), QStringLiteral("Summer ease")},
        {words({"winter", "cold"}), QStringLiteral("Cold-weather core")},
        {words({"monochrome", "tonal"}), QStringLiteral("Tonal study")},
        {words({"capsule", "core", "travel"}), QStringLiteral("My capsule")},
        {words({"minimal", "pare", "edit", "declutter"}), QStringLiteral("The trim")},
    };
    return rules;
}

QString fallbackCriterion()
{
    return QStringLiteral("Choose from your whole closet to match your description");
}

LensAnalysis localAnalysis(const QString &description)
{
    // One scan serves every rule group; the bits are only read after this.
    const std::uint64_t found = scanner().scan(description);
    LensAnalysis out;
    for (int i = 0; i < criteriaRules().size(); ++i) {
        if (has(found, criteriaBit + i))
            out.criteria << criteriaRules()[i].criterion;
    }
    // The fallback guarantees that `first()` below has an entry.
    if (out.criteria.isEmpty())
        out.criteria << fallbackCriterion();
    // The tagline is taken before the cut to maxCriteria, so it is always the first matched
    // criterion. Example: colour, fabric, season, tags and cost match; the tagline is the colour
    // criterion and the first four criteria are kept.
    out.tagline = out.criteria.first();
    out.criteria = out.criteria.mid(0, maxCriteria);
    for (int i = 0; i < blockedRules().size(); ++i) {
        if (has(found, blockedBit + i))
            out.blocked << blockedRules()[i].ask;
    }
    // Edit outranks Capsule, and Outfit is the default when neither list matched.
    out.kind = has(found, editBit)      ? ResultKind::Edit
               : has(found, capsuleBit) ? ResultKind::Capsule
                                        : ResultKind::Outfit;
    out.suggestedName = nameFrom(description, found);
    return out;
}

QString suggestedName(const QString &description)
{
    // Scans again on its own, and gives the same name localAnalysis would for the same text.
    return nameFrom(description, scanner().scan(description));
}

ResultKind kindFromModel(const QString &kind)
{
    // Unknown text gives nullopt, which compares unequal to both kinds and falls to Outfit; a kind
    // that parses but is neither Edit nor Capsule falls there too.
    const std::optional<ResultKind> read = resultkind::fromRaw(kind);
    if (read == ResultKind::Edit || read == ResultKind::Capsule)
        return *read;
    return ResultKind::Outfit;
}

LensAnalysis fromModel(const GenLensAnalysis &generated)
{
    LensAnalysis out;
    // The model's criteria are taken as they come: they are not cut to maxCriteria and get no
    // fallback.
    out.criteria = generated.criteria;
    for (const GenBlockedAsk &ask : generated.blocked)
        out.blocked << BlockedAsk{ask.ask, ask.why, ask.fix};
    out.kind = kindFromModel(generated.kind);
    out.suggestedName = generated.suggestedName;
    out.tagline = generated.tagline;
    return out;
}

} // namespace lensanalysis
