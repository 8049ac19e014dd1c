#pragma once

#include "model/editflag.h"
#include "model/resultkind.h"

#include <QByteArray>
#include <QHashFunctions>
#include <QJsonObject>
#include <QList>
#include <QString>
#include <QUuid>
#include <optional>

// One look: a titled set of pieces.
struct LookRef
{
    QUuid id = QUuid::createUuid();
    QString title;
    std::optional<QString> note;
    QList<QUuid> pieces;

    bool operator==(const LookRef &) const = default;

    QJsonObject toJson() const;
    // Throws JsonDecodeError.
    static LookRef read(const QJsonValue &value);
};

// One piece the owner could let go of, and why.
struct EditItemRef
{
    QUuid piece;
    QString reason;
    EditFlag flag = EditFlag::Duplicate;

    QUuid id() const { return piece; }
    bool operator==(const EditItemRef &) const = default;

    QJsonObject toJson() const;
    // Throws JsonDecodeError.
    static EditItemRef read(const QJsonValue &value);
};

// What reading the closet through a lens gave. Each kind fills the fields it
// uses; the others stay empty. Pieces are referred to by id only. Reading
// cuts its texts to the limits of a model's answer (model/answerlimits.h).
struct LensResult
{
    ResultKind kind = ResultKind::Outfit;
    QString title;
    QString note;
    std::optional<QString> occasion;
    QList<QUuid> pieces;
    QList<LookRef> alternates;
    QList<EditItemRef> items;
    QList<LookRef> looks;
    std::optional<QString> scope;

    // Every piece id the result names, each once: its pieces, then its
    // alternates', items' and looks' pieces, in that order.
    QList<QUuid> namedPieces() const;

    bool operator==(const LensResult &) const = default;

    QJsonObject toJson() const;
    QByteArray toJsonBytes() const;
    // Throws JsonDecodeError; any fault anywhere fails the whole result.
    static LensResult read(const QJsonValue &value);
    static std::optional<LensResult> fromJson(const QJsonValue &value, QString *error = nullptr);
    static std::optional<LensResult> fromJsonBytes(const QByteArray &bytes, QString *error = nullptr);
};

size_t qHash(const LookRef &look, size_t seed = 0);
size_t qHash(const EditItemRef &item, size_t seed = 0);
size_t qHash(const LensResult &result, size_t seed = 0);
