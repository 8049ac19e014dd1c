#pragma once

#include "model/lens.h"
#include "model/storedrecord.h"

#include <QDateTime>
#include <QString>
#include <QUuid>
#include <memory>

// A lens the user wrote with the wizard.
class CustomLens : public StoredRecord
{
public:
    // A new lens: fresh id, made now; the tone and kind are stored by their raw texts.
    CustomLens(QString name, QString tagline, QString prompt, Tone tone, QString icon, ResultKind kind);
    struct Row
    {
        QUuid id;
        QString name, tagline, prompt, toneRaw, icon, kindRaw;
        QDateTime createdAt;
        bool operator==(const Row &) const = default;
    };
    explicit CustomLens(Row row) : m(std::move(row)) {}
    const Row &row() const { return m; }

    QUuid id() const { return m.id; }
    QString name() const { return m.name; }
    QString tagline() const { return m.tagline; }
    QString prompt() const { return m.prompt; }
    QString toneRaw() const { return m.toneRaw; }
    QString icon() const { return m.icon; }
    QString kindRaw() const { return m.kindRaw; }
    QDateTime createdAt() const { return m.createdAt; }

    // The lens value every screen and the lens run work with; made afresh on
    // each call. An unknown tone reads as sage, an unknown kind as outfit.
    Lens lens() const;

    void setName(QString v) { assign(m.name, std::move(v)); }
    void setCreatedAt(QDateTime v) { assign(m.createdAt, std::move(v)); }

private:
    Row m;
};

using CustomLensPtr = std::shared_ptr<CustomLens>;
