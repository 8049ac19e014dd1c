#pragma once

#include "model/storedrecord.h"

#include <QByteArray>
#include <QDateTime>
#include <QString>

#include <memory>

// The last run of a lens: its result as JSON bytes.
class LensRun : public StoredRecord
{
public:
    LensRun(QString lensId, QDateTime ranAt, QByteArray resultJSON)
        : m{std::move(lensId), std::move(ranAt), std::move(resultJSON)} {}
    struct Row
    {
        QString lensId;
        QDateTime ranAt;
        QByteArray resultJSON;
        bool operator==(const Row &) const = default;
    };
    explicit LensRun(Row row) : m(std::move(row)) {}
    const Row &row() const { return m; }

    QString lensId() const { return m.lensId; }
    QDateTime ranAt() const { return m.ranAt; }
    QByteArray resultJSON() const { return m.resultJSON; }

    void setLensId(QString v) { assign(m.lensId, std::move(v)); }
    void setRanAt(QDateTime v) { assign(m.ranAt, std::move(v)); }
    void setResultJSON(QByteArray v) { assign(m.resultJSON, std::move(v)); }

private:
    Row m;
};

using LensRunPtr = std::shared_ptr<LensRun>;
