#pragma once

#include "model/lensresult.h"
#include "model/storedrecord.h"

#include <QByteArray>
#include <QDateTime>
#include <QLocale>
#include <QString>
#include <QTimeZone>
#include <memory>
#include <optional>

// The last run of a lens: its result as JSON bytes.
class LensRun : public StoredRecord
{
public:
    LensRun(QString lensId, QDateTime ranAt, QByteArray resultJSON)
        : m{std::move(lensId), std::move(ranAt), std::move(resultJSON)}
    {}
    // A run that finished now.
    LensRun(QString lensId, const LensResult &result);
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

    // The stored result; none when the bytes no longer decode.
    std::optional<LensResult> result() const;
    // "Sun 7 Dec · 5:05 pm" in the user's locale and time zone.
    QString ranAtLabel() const;
    QString ranAtLabel(const QLocale &locale, const QTimeZone &zone) const;

private:
    Row m;
};

using LensRunPtr = std::shared_ptr<LensRun>;
