/*
 * Decodes, encodes, hashes and summarises the nine card kinds held in ChatCard's variant. In JSON
 * each card is a one-key object whose key is kindKeys at the kind's index, so kindKeys, the Kind
 * enum and the variant must list the kinds in the same order. read finds that single key and
 * passes its value to readKind, which builds the kind's struct with json::ObjectReader; decoding
 * failures travel as JsonDecodeError, and fromJson turns them into an empty optional. toJson and
 * qHash visit the variant field by field, and transcriptLine renders one bracketed summary line
 * for each kind.
 */
#include "model/chatcard.h"

#include "model/hashing.h"
#include "model/jsoncoding.h"

#include <QJsonArray>
#include <array>

namespace {

// Merges several lambdas into one visitor, so std::visit picks the best overload for each
// alternative; a generic lambda catches every kind that is not named explicitly.
template <class... Fs> struct Overloaded : Fs...
{
    using Fs::operator()...;
};
// Lets Overloaded{...} deduce its base types from the lambdas it is given.
template <class... Fs> Overloaded(Fs...) -> Overloaded<Fs...>;

// Separators used between fields of transcript lines; each one carries its own surrounding spaces.
const QString middleDot = QStringLiteral(" \u00b7 ");
const QString emDash = QStringLiteral(" \u2014 ");

// Position i is the key of Kind(i), and both kindKey and read depend on it, so a new kind must go
// in the same place here, in the enum and in the variant.
const std::array<const char *, 9> kindKeys{"activity", "link",    "proposal", "done",  "garments",
                                           "confirm",  "problem", "result",   "search"};

// Builds the struct of a kind that read has already chosen, from the value stored under that
// kind's key; any JsonDecodeError raised while reading fields passes up through read uncaught.
ChatCard readKind(ChatCard::Kind kind, const QJsonValue &value)
{
    using K = ChatCard::Kind;
    switch (kind) {
    case K::Activity: {
        const json::ObjectReader r(value, "activity");
        return ChatCard::Activity{r.string("id"), r.string("text"), r.string("tool")};
    }
    case K::Link: {
        const json::ObjectReader r(value, "link");
        return ChatCard::Link{r.string("id"),    r.string("url"),    r.string("host"),
                              r.string("title"), r.string("detail"), r.optionalString("imageName")};
    }
    case K::Proposal: {
        const json::ObjectReader r(value, "proposal");
        // A proposal keeps its draft under "_0" rather than under named fields; toJson writes the
        // same key, so the two must change together.
        return ChatCard::Proposal{ProposalDraft::read(r.required("_0")), r.optionalUuid("addedGarmentID")};
    }
    case K::Done: {
        const json::ObjectReader r(value, "done");
        ChatCard::Done d{r.string("id"),
                         r.string("text"),
                         r.string("tool"),
                         r.optionalUuid("garmentID"),
                         r.optionalDate("undoneAt"),
                         std::nullopt};
        // revert is read only when its key is present; otherwise it stays the nullopt set just
        // above.
        if (const std::optional<QJsonValue> revert = r.optional("revert"))
            d.revert = GarmentSnapshot::read(*revert);
        return d;
    }
    case K::Garments: {
        const json::ObjectReader r(value, "garments");
        return ChatCard::Garments{r.string("id"), r.string("title"), r.uuids("ids")};
    }
    case K::Confirm: {
        const json::ObjectReader r(value, "confirm");
        return ChatCard::Confirm{r.string("id"), r.string("title"), r.string("detail"), r.uuid("garmentID"),
                                 r.optionalString("resolved")};
    }
    case K::Problem: {
        const json::ObjectReader r(value, "problem");
        return ChatCard::Problem{r.string("id"), r.string("title"), r.string("detail")};
    }
    case K::Result: {
        const json::ObjectReader r(value, "result");
        // The result payload sits under "_1", the same key toJson writes.
        return ChatCard::Result{r.string("id"), LensResult::read(r.required("_1"))};
    }
    case K::Search: {
        const json::ObjectReader r(value, "search");
        // SearchHit reports failure as an empty optional, so it is turned into a throw here, which
        // makes one bad hit fail the whole card like any other bad field.
        const auto readHit = [](const QJsonValue &v) {
            std::optional<SearchHit> hit = SearchHit::fromJson(v);
            if (!hit)
                throw JsonDecodeError(QStringLiteral("A search hit needs four texts."));
            return *hit;
        };
        return ChatCard::Search{r.string("id"), r.string("query"), r.list("hits", readHit)};
    }
    }
    // Reached only when kind holds a value outside the nine listed kinds, because every case above
    // returns.
    throw JsonDecodeError(QStringLiteral("Unknown card kind."));
}

} // namespace

// Indexes kindKeys by the kind's number; for example, Kind::Done is 3 and gives "done".
QString ChatCard::kindKey(Kind kind)
{
    return QLatin1String(kindKeys[size_t(kind)]);
}

// A proposal has no id of its own and answers its draft's id; every other kind has an id member,
// which the generic lambda reads.
QString ChatCard::id() const
{
    return std::visit(
        Overloaded{[](const Proposal &c) { return c.draft.id; }, [](const auto &c) { return c.id; }},
        m_value);
}

QString ChatCard::transcriptLine() const
{
    // Turns UTF-16 literals into QString so every concatenation below stays in QString.
    const auto lit = [](const char16_t *text) { return QString::fromUtf16(text); };
    return std::visit(
        Overloaded{
            [&](const Activity &c) -> QString {
                // A tool "x" with text "y" gives "[x: y]".
                return lit(u"[") + c.tool + lit(u": ") + c.text + lit(u"]");
            },
            [&](const Link &c) -> QString {
                return lit(u"[read_link ") + c.url + lit(u": ") + c.title + emDash + c.detail + lit(u"]");
            },
            [&](const Proposal &c) -> QString {
                const ProposalDraft &d = c.draft;
                // Fields run as name, category and comma-joined colors, separated by middle dots;
                // brand and material follow only when present, and the added state always comes
                // last.
                QString line = lit(u"[proposal ") + d.id + lit(u": ") + d.name + middleDot +
                               garmentcategory::rawValue(d.category) + middleDot + d.colors.join(u',');
                if (d.brand)
                    line += middleDot + *d.brand;
                if (d.material)
                    line += middleDot + *d.material;
                // A set addedGarmentID is the only sign that the proposal is already in the
                // closet.
                line += middleDot + (c.addedGarmentID ? lit(u"ADDED to closet") : lit(u"not yet added"));
                return line + lit(u"]");
            },
            [&](const Done &c) -> QString {
                // An undone change keeps its line but gains " (undone)" before the closing
                // bracket.
                return lit(u"[") + c.tool + lit(u": ") + c.text +
                       (c.undoneAt ? lit(u" (undone)") : QString()) + lit(u"]");
            },
            [&](const Garments &c) -> QString {
                // Only the count of ids is given; for example, three ids end the line with ", 3
                // pieces]".
                return lit(u"[find_garments: ") + c.title + lit(u", ") + QString::number(c.ids.size()) +
                       lit(u" pieces]");
            },
            [&](const Confirm &c) -> QString {
                // An unanswered confirm shows "waiting for the user" where the resolution would
                // go.
                return lit(u"[remove_garment asked: ") + c.title + lit(u" \u2192 ") +
                       c.resolved.value_or(lit(u"waiting for the user")) + lit(u"]");
            },
            [&](const Problem &c) -> QString {
                return lit(u"[problem: ") + c.title + emDash + c.detail + lit(u"]");
            },
            [&](const Result &c) -> QString {
                // The count adds the result's pieces and items together; for example, 2 pieces and
                // 3 items give "5 pieces".
                return lit(u"[showed a ") + resultkind::rawValue(c.result.kind) + lit(u": ") +
                       c.result.title + emDash +
                       QString::number(c.result.pieces.size() + c.result.items.size()) + lit(u" pieces]");
            },
            [&](const Search &c) -> QString {
                // Hits are numbered from 1 as r1, r2, … and joined with "; ", and a search with no
                // hits says "nothing found" instead.
                QStringList hits;
                for (qsizetype i = 0; i < c.hits.size(); ++i)
                    hits.append(lit(u"r") + QString::number(i + 1) + lit(u" ") + c.hits[i].title +
                                lit(u" (") + c.hits[i].host + lit(u")"));
                return lit(u"[search_web \u201c") + c.query + lit(u"\u201d: ") +
                       (hits.isEmpty() ? lit(u"nothing found") : hits.join(lit(u"; "))) + lit(u"]");
            },
        },
        m_value);
}

std::optional<QJsonObject> ChatCard::toJson() const
{
    // Builds the kind's field object first; only Proposal and Done can fail, through the encoder
    // of their draft or of their revert snapshot.
    std::optional<QJsonObject> body = std::visit(
        Overloaded{
            [](const Activity &c) -> std::optional<QJsonObject> {
                return QJsonObject{{QStringLiteral("id"), c.id},
                                   {QStringLiteral("text"), c.text},
                                   {QStringLiteral("tool"), c.tool}};
            },
            [](const Link &c) -> std::optional<QJsonObject> {
                QJsonObject o{{QStringLiteral("id"), c.id},
                              {QStringLiteral("url"), c.url},
                              {QStringLiteral("host"), c.host},
                              {QStringLiteral("title"), c.title},
                              {QStringLiteral("detail"), c.detail}};
                json::insertOptional(o, QStringLiteral("imageName"), c.imageName);
                return o;
            },
            [](const Proposal &c) -> std::optional<QJsonObject> {
                const std::optional<QJsonObject> draft = c.draft.toJson();
                if (!draft)
                    return std::nullopt;
                QJsonObject o{{QStringLiteral("_0"), *draft}};
                json::insertOptional(o, QStringLiteral("addedGarmentID"), c.addedGarmentID);
                return o;
            },
            [](const Done &c) -> std::optional<QJsonObject> {
                QJsonObject o{{QStringLiteral("id"), c.id},
                              {QStringLiteral("text"), c.text},
                              {QStringLiteral("tool"), c.tool}};
                json::insertOptional(o, QStringLiteral("garmentID"), c.garmentID);
                json::insertOptional(o, QStringLiteral("undoneAt"), c.undoneAt);
                if (c.revert) {
                    const std::optional<QJsonObject> revert = c.revert->toJson();
                    if (!revert)
                        return std::nullopt;
                    o.insert(QStringLiteral("revert"), *revert);
                }
                return o;
            },
            [](const Garments &c) -> std::optional<QJsonObject> {
                return QJsonObject{{QStringLiteral("id"), c.id},
                                   {QStringLiteral("title"), c.title},
                                   {QStringLiteral("ids"), json::fromUuids(c.ids)}};
            },
            [](const Confirm &c) -> std::optional<QJsonObject> {
                QJsonObject o{{QStringLiteral("id"), c.id},
                              {QStringLiteral("title"), c.title},
                              {QStringLiteral("detail"), c.detail},
                              {QStringLiteral("garmentID"), json::fromUuid(c.garmentID)}};
                json::insertOptional(o, QStringLiteral("resolved"), c.resolved);
                return o;
            },
            [](const Problem &c) -> std::optional<QJsonObject> {
                return QJsonObject{{QStringLiteral("id"), c.id},
                                   {QStringLiteral("title"), c.title},
                                   {QStringLiteral("detail"), c.detail}};
            },
            [](const Result &c) -> std::optional<QJsonObject> {
                // LensResult::toJson yields an object directly, so a Result card never fails to
                // encode.
                return QJsonObject{{QStringLiteral("id"), c.id}, {QStringLiteral("_1"), c.result.toJson()}};
            },
            [](const Search &c) -> std::optional<QJsonObject> {
                QJsonArray hits;
                for (const SearchHit &h : c.hits)
                    hits.append(h.toJson());
                return QJsonObject{{QStringLiteral("id"), c.id},
                                   {QStringLiteral("query"), c.query},
                                   {QStringLiteral("hits"), hits}};
            },
        },
        m_value);
    if (!body)
        return std::nullopt;
    // Wraps the fields under the single kind key, for example {"problem": {…}}, which is the shape
    // read expects.
    return QJsonObject{{kindKey(kind()), *body}};
}

// Throws for a non-object value, or for a count of kind keys other than one, before any field is
// read.
ChatCard ChatCard::read(const QJsonValue &value)
{
    if (!value.isObject())
        throw JsonDecodeError(QStringLiteral("Expected to decode ChatCard from an object."));
    const QJsonObject object = value.toObject();
    // Only keys that name a kind count; any others are ignored.
    std::optional<Kind> found;
    // count catches both cases: no kind key at all, and two or more; for example, an object with
    // both "link" and "done" is rejected instead of being read as either kind.
    int count = 0;
    for (size_t i = 0; i < kindKeys.size(); ++i) {
        if (object.contains(QLatin1String(kindKeys[i]))) {
            // found keeps the last match, but it is used only when count is exactly one.
            found = Kind(i);
            ++count;
        }
    }
    if (count != 1)
        throw JsonDecodeError(QStringLiteral("Invalid number of keys found, expected one."));
    // Rebuilds the key from found in order to fetch that key's value from the object.
    return readKind(*found, object.value(kindKey(*found)));
}

// Catches only JsonDecodeError; its description goes into error when error is given, and the
// result is an empty optional.
std::optional<ChatCard> ChatCard::fromJson(const QJsonValue &value, QString *error)
{
    try {
        return read(value);
    } catch (const JsonDecodeError &e) {
        if (error)
            *error = e.description();
        return std::nullopt;
    }
}

// Hashes each kind's fields from a zero seed, then combines the caller's seed, the kind's number
// and that field hash, so the kind takes part in the result. Optional members go through
// qHashOptional.
size_t qHash(const ChatCard &card, size_t seed)
{
    using C = ChatCard;
    const size_t fields = std::visit(
        Overloaded{
            [](const C::Activity &c) { return qHashMulti(0, c.id, c.text, c.tool); },
            [](const C::Link &c) {
                return qHashMulti(0, c.id, c.url, c.host, c.title, c.detail, qHashOptional(c.imageName));
            },
            [](const C::Proposal &c) { return qHashMulti(0, c.draft, qHashOptional(c.addedGarmentID)); },
            [](const C::Done &c) {
                return qHashMulti(0, c.id, c.text, c.tool, qHashOptional(c.garmentID),
                                  qHashOptional(c.undoneAt), qHashOptional(c.revert));
            },
            [](const C::Garments &c) { return qHashMulti(0, c.id, c.title, c.ids); },
            [](const C::Confirm &c) {
                return qHashMulti(0, c.id, c.title, c.detail, c.garmentID, qHashOptional(c.resolved));
            },
            [](const C::Problem &c) { return qHashMulti(0, c.id, c.title, c.detail); },
            [](const C::Result &c) { return qHashMulti(0, c.id, c.result); },
            [](const C::Search &c) { return qHashMulti(0, c.id, c.query, c.hits); },
        },
        card.value());
    return qHashMulti(seed, int(card.kind()), fields);
}
