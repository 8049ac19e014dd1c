#pragma once

#include "model/garment.h"

#include <QHash>
#include <QList>
#include <QString>
#include <QUuid>
#include <optional>
#include <vector>

// The handles by which the chat names closet pieces: "g" and the first hex
// digits of the piece's id, lower case. Four digits while no other closet
// piece's id starts with the same four, and one more digit at a time until
// the handle is unique (the shortest unique prefix), so two pieces never
// share a handle however large the closet grows.
//
// Made from the closet as it stands; a change to the closet needs a new one.
class PieceHandles
{
public:
    static constexpr int shortestDigits = 4;

    PieceHandles() = default;
    // `closet` newest first, as the chat reads it.
    explicit PieceHandles(const QList<GarmentPtr> &closet);

    // The piece's handle in this closet. A piece that is not in it (a photo
    // inbox draft) gets the handle it would have if it were.
    QString handle(const Garment &piece) const;

    // The closet piece a model named, or nullptr. Spaces and tabs around
    // the text are ignored and case does not count. A handle finds its piece;
    // so does any shorter "g" and at least four digits that only one piece's
    // id begins with (a handle written down before the closet grew). Failing
    // that, a piece whose name equals the text, the newest of equal names.
    GarmentPtr find(const QString &ref) const;

    // Whether these handles were made from this closet: the same pieces in
    // the same order under the same names (a change elsewhere in the pieces
    // leaves the handles as they are).
    bool madeFrom(const QList<GarmentPtr> &closet) const;

    // The 32 hex digits of an id, lower case, without hyphens.
    static QString digits(const QUuid &id);

private:
    // An id's 32 hex digits as one number, first digit highest, so that
    // numeric order is the digits' order and a shared prefix is a run of
    // equal leading bits.
    struct Key
    {
        quint64 high = 0;
        quint64 low = 0;
        auto operator<=>(const Key &) const = default;
    };
    static Key keyOf(const QUuid &id);
    struct Entry
    {
        Key key;
        qsizetype index; // into m_closet
    };
    // How many leading hex digits two keys have in common.
    static int commonDigits(const Key &a, const Key &b);
    // The shortest unique digit count for `key` among the sorted entries.
    int digitCount(const Key &key) const;
    // The lower-cased names, made at the first look-up by name: most
    // references are handles, and a large closet's names take a while.
    const QHash<QString, qsizetype> &byName() const;

    QList<GarmentPtr> m_closet;                                // as given
    std::vector<QString> m_names;                              // its names, as given
    std::vector<Entry> m_sorted;                               // by key
    mutable std::optional<QHash<QString, qsizetype>> m_byName; // lower-cased name → newest piece
};
