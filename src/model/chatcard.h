#pragma once

#include "model/garmentsnapshot.h"
#include "model/lensresult.h"
#include "model/proposaldraft.h"
#include "model/searchhit.h"

#include <QDateTime>
#include <QJsonObject>
#include <QList>
#include <QMetaType>
#include <QString>
#include <QUuid>
#include <optional>
#include <variant>

// One card a chat turn left beside its text. In JSON a card is an object with
// exactly one key naming its kind, whose value holds that kind's fields.
class ChatCard
{
public:
    // A line on what a tool did.
    struct Activity
    {
        QString id, text, tool;
        bool operator==(const Activity &) const = default;
    };
    // A product page that was read; imageName is its photo in the photo store.
    struct Link
    {
        QString id, url, host, title, detail;
        std::optional<QString> imageName;
        bool operator==(const Link &) const = default;
    };
    // A proposed piece; addedGarmentID is the piece saved from it.
    struct Proposal
    {
        ProposalDraft draft;
        std::optional<QUuid> addedGarmentID;
        bool operator==(const Proposal &) const = default;
    };
    // A change made to the closet; revert holds the piece before an update.
    struct Done
    {
        QString id, text, tool;
        std::optional<QUuid> garmentID;
        std::optional<QDateTime> undoneAt;
        std::optional<GarmentSnapshot> revert;
        bool operator==(const Done &) const = default;
    };
    // Pieces of the closet shown as tiles.
    struct Garments
    {
        QString id, title;
        QList<QUuid> ids;
        bool operator==(const Garments &) const = default;
    };
    // A removal waiting for the user; resolved is "removed", "kept" or "gone"
    // (asked to remove a piece no longer there) once answered.
    struct Confirm
    {
        QString id, title, detail;
        QUuid garmentID;
        std::optional<QString> resolved;
        bool operator==(const Confirm &) const = default;
    };
    // Something that went wrong, told to the user.
    struct Problem
    {
        QString id, title, detail;
        bool operator==(const Problem &) const = default;
    };
    // A laid-out outfit, edit or capsule.
    struct Result
    {
        QString id;
        LensResult result;
        bool operator==(const Result &) const = default;
    };
    // The results of a web search.
    struct Search
    {
        QString id, query;
        QList<SearchHit> hits;
        bool operator==(const Search &) const = default;
    };

    // In this order; the order is the kind's number.
    enum class Kind { Activity, Link, Proposal, Done, Garments, Confirm, Problem, Result, Search };
    using Value = std::variant<Activity, Link, Proposal, Done, Garments, Confirm, Problem, Result, Search>;

    ChatCard() = default;
    ChatCard(Activity c) : m_value(std::move(c)) {}
    ChatCard(Link c) : m_value(std::move(c)) {}
    ChatCard(Proposal c) : m_value(std::move(c)) {}
    ChatCard(Done c) : m_value(std::move(c)) {}
    ChatCard(Garments c) : m_value(std::move(c)) {}
    ChatCard(Confirm c) : m_value(std::move(c)) {}
    ChatCard(Problem c) : m_value(std::move(c)) {}
    ChatCard(Result c) : m_value(std::move(c)) {}
    ChatCard(Search c) : m_value(std::move(c)) {}

    Kind kind() const { return Kind(m_value.index()); }
    // The JSON key of a kind: "activity", "link", …
    static QString kindKey(Kind kind);
    const Value &value() const { return m_value; }
    template <typename T> const T *as() const { return std::get_if<T>(&m_value); }
    template <typename T> T *as() { return std::get_if<T>(&m_value); }

    // The kind's id field; a proposal's is its draft's id.
    QString id() const;
    // One bracketed line telling a model what the card showed or did.
    QString transcriptLine() const;

    bool operator==(const ChatCard &) const = default;

    // None only when a cost is not a finite number.
    std::optional<QJsonObject> toJson() const;
    // Throws JsonDecodeError.
    static ChatCard read(const QJsonValue &value);
    static std::optional<ChatCard> fromJson(const QJsonValue &value, QString *error = nullptr);

private:
    Value m_value;
};

size_t qHash(const ChatCard &card, size_t seed = 0);

Q_DECLARE_METATYPE(ChatCard)
