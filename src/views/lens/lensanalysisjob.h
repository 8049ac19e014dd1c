#pragma once

#include "views/lens/lensanalysis.h"

#include <QCoro/QCoroTask>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QTimer>

class StylistService;

// One analysis of a lens description for the wizard. The model reads it
// when the stylist is ready (the on-device model available, or the local
// model ready); otherwise, and whenever the model fails for any reason, the
// keyword rules do, without a message. Either way the reading is handed on
// no sooner than `minimumShowingMs` after the start, so the waiting panel
// never flashes by.
//
// The job outlives the sheet that started it: it belongs to the stylist
// service (its QObject parent) and deletes itself once it has reported, and
// a sheet that closed meanwhile simply hears nothing. Time is read from
// Clock::current(); tests with a ManualClock move it and call tick().
class LensAnalysisJob : public QObject
{
    Q_OBJECT
public:
    static constexpr qint64 minimumShowingMs = 1200;

    enum class Phase {
        Reading, // the model or the keyword rules are at it
        Holding, // read; waiting out the minimum showing time
        Done,    // reported
    };

    // Starts reading `description`, exactly as typed. A null stylist reads
    // by the keyword rules.
    static LensAnalysisJob *start(StylistService *stylist, const QString &description);

    Phase phase() const { return m_phase; }
    // Whether the model was asked (a failed answer included).
    bool askedModel() const { return m_askedModel; }
    const LensAnalysis &reading() const { return m_reading; }
    // Reports the reading once the minimum showing time has passed on the
    // clock; until then re-arms its timer for the rest.
    void tick();

Q_SIGNALS:
    void finished(const LensAnalysis &reading);

private:
    LensAnalysisJob(StylistService *stylist, QString description);
    void read();
    static QCoro::Task<> readWithModel(QPointer<LensAnalysisJob> self, QPointer<StylistService> stylist,
                                       QString description);
    void hold(const LensAnalysis &reading);

    QPointer<StylistService> m_stylist;
    QString m_description;
    qint64 m_startMs = 0;
    Phase m_phase = Phase::Reading;
    bool m_askedModel = false;
    LensAnalysis m_reading;
    QTimer m_timer;
};
