#pragma once

#include "base/cancel.h"
#include "model/garment.h"
#include "model/lens.h"
#include "model/lensresult.h"
#include "model/modelsettings.h"
#include "stylist/generationschema.h"
#include "stylist/genlensanalysis.h"
#include "stylist/genphotoread.h"
#include "stylist/modelstate.h"
#include "stylist/ondeviceengine.h"
#include "stylist/ondevicesession.h"
#include "stylist/strictjsonreader.h"

#include <QCoro/QCoroTask>
#include <QHash>
#include <QObject>
#include <QPointer>
#include <QSet>
#include <QString>
#include <QStringList>
#include <exception>
#include <functional>
#include <memory>
#include <optional>

// The one model service of the application. It knows which backend the
// settings choose and whether it can answer now (`state`), what it learned of
// the local server (the models it lists, which take images, which refused a
// photo), and the streamed text of the running local generation
// (`liveThought`: the reasoning as it comes, then the text values of the
// JSON answer, never its punctuation). Typed generation asks the active backend for one
// structured value. Everything runs on the GUI thread; a property notifies
// only when its value changes.
class StylistService : public QObject
{
    Q_OBJECT
    Q_PROPERTY(ModelState state READ state NOTIFY stateChanged)
    Q_PROPERTY(QStringList localModels READ localModels NOTIFY localModelsChanged)
    Q_PROPERTY(QString liveThought READ liveThought NOTIFY liveThoughtChanged)
    Q_PROPERTY(bool liveIsReasoning READ liveIsReasoning NOTIFY liveIsReasoningChanged)

public:
    // The application's instance: the shared settings and this computer's
    // on-device engine. Made on first use.
    static StylistService &shared();

    // Derives the state at once (see refreshState).
    StylistService(ModelSettings &settings, std::shared_ptr<OnDeviceEngine> engine,
                   QObject *parent = nullptr);

    ModelState state() const { return m_state; }
    QStringList localModels() const { return m_localModels; }
    // Per listed model id, whether the server said it takes images.
    QHash<QString, bool> reportedVision() const { return m_reportedVision; }
    // photoKey()s whose model refused a photo in this run.
    QSet<QString> refusedPhotos() const { return m_refusedPhotos; }
    // The end of the live thought: a long one is held from here on only
    // (liveThoughtStart says where in the whole thought it begins).
    QString liveThought() const { return m_liveThought; }
    qsizetype liveThoughtStart() const { return m_liveThoughtStart; }
    // How much of a long live thought is held: what shows of it is its last
    // few lines.
    static constexpr qsizetype liveThoughtKeep = 16 * 1024;
    bool liveIsReasoning() const { return m_liveIsReasoning; }
    ModelSettings &settings() const { return m_settings; }

    // Re-derives the state from the backend setting. On-device: at once from
    // the engine's availability. Local and set up: a server check starts on
    // the next turn of the event loop. Local and not set up: localUnconfigured.
    void refreshState();
    // Sets the state from the on-device engine's availability.
    void onDeviceAvailability();
    // Lists the server's models, clears a configured name the server does not
    // list, probes image support, and settles on ready, offline or not set
    // up. Never fails (but for Cancelled).
    QCoro::Task<ModelState> checkLocalServer(CancelToken token = {});
    // What a finished local request showed of the server: a failure that
    // found no server at the address makes the state offline at once; an
    // answer makes it ready again (a check that runs decides for itself).
    // Other failures, and the on-device backend, leave the state alone.
    void noteLocalReply(const std::exception_ptr &failure);
    // Returns when the active backend is ready; throws StylistError with the
    // state's text otherwise. A local server already ready is not asked again.
    QCoro::Task<void> requireReady(CancelToken token = {});

    // Whether the configured local model takes images: the server's report,
    // else no after a refusal, else none (can't tell).
    std::optional<bool> visionSupport() const;
    // Photos go to the model itself: local backend, and not known to refuse.
    bool canSeePhotos() const;
    // The address and model name exactly as stored, joined by "|".
    QString photoKey() const;
    void markPhotoRefused();

    // A conversation with this service's on-device model, for the chat,
    // which keeps it from turn to turn.
    std::shared_ptr<OnDeviceSession> makeOnDeviceSession(QList<OnDeviceTool> tools,
                                                         std::optional<QString> instructions) const;

    // One structured value of result type T from the active backend.
    // On-device: a fresh session with the instructions; photos are not used.
    // Local: the instructions with the answer rule and T's schema, the
    // server's reasoning and answer text streamed into liveThought. Throws StylistError (local
    // failures, refused for an HTTP error status), the on-device engine's
    // errors and ResultDecodeError unchanged, and Cancelled.
    template <typename T>
    QCoro::Task<T> generate(QString instructions, QString prompt, QStringList photos, double temperature,
                            CancelToken token = {})
    {
        // Tasks are made in statements of their own: g++ 12 mishandles
        // temporaries inside a co_await expression.
        if (m_settings.backend() == StylistBackend::Apple) {
            OnDeviceSession session(m_engine, {}, std::move(instructions));
            auto answer = session.respond<T>(std::move(prompt), true, GenerationOptions{temperature}, token);
            co_return co_await std::move(answer);
        }
        std::optional<T> value;
        auto reply = generateLocal(
            T::typeName(), T::generationSchema(), std::move(instructions), std::move(prompt),
            std::move(photos), temperature,
            [&value](const QByteArray &json) { value = decodeResult<T>(json); }, token);
        co_await std::move(reply);
        co_return std::move(*value);
    }

    // "\n\nAnswer with a single JSON object and nothing else. It must match
    // this JSON Schema exactly:\n"
    static QString answerRule();
    // The schema as JSON text; "{}" when it cannot be written.
    static QString schemaJSON(const GenerationSchema &schema);
    // The user text for a generation failure: the on-device engine's three
    // named errors in their own words, anything else "That didn't work. Try again."
    static QString friendlyMessage(const std::exception_ptr &error);

    // The stylist's voice, opening the instructions of lens runs, the lens
    // analysis and the photo reading.
    static QString persona();

    // Reads the pieces through a lens. The palette lens is counted at once;
    // the others ask the model. Throws StylistError or Cancelled.
    QCoro::Task<LensResult> runLens(Lens lens, QList<GarmentPtr> pieces, std::optional<QString> occasion,
                                    CancelToken token = {});
    // How a lens the user describes reads against the fields the app holds,
    // as the model answered it. Throws StylistError or Cancelled.
    QCoro::Task<GenLensAnalysis> analyseLens(QString description, CancelToken token = {});
    // A closet entry for a garment photo from the scan's labels and colours
    // ("#rrggbb", main first), and the photo itself for a model that takes
    // it. Throws StylistError or Cancelled.
    QCoro::Task<GenPhotoRead> readPhoto(QStringList labels, QStringList colours, std::optional<QString> photo,
                                        CancelToken token = {});
    // One reading with or without the photo; failures of generate unchanged.
    QCoro::Task<GenPhotoRead> describePhoto(std::optional<QString> photo, QStringList colourNames,
                                            QStringList labels, CancelToken token = {});

Q_SIGNALS:
    void stateChanged();
    void localModelsChanged();
    // Emitted on every assignment and insertion, changed or not.
    void reportedVisionChanged();
    void refusedPhotosChanged();
    void liveThoughtChanged();
    void liveIsReasoningChanged();
    // The newest local check has settled (or was overtaken by another state).
    void localCheckSettled();

private:
    QCoro::Task<void> generateLocal(QString typeName, GenerationSchema schema, QString instructions,
                                    QString prompt, QStringList photos, double temperature,
                                    std::function<void(const QByteArray &)> decode, CancelToken token);

    void setState(const ModelState &state);
    void setLocalModels(const QStringList &models);
    void setReportedVision(QHash<QString, bool> reports);
    void setLiveThought(const QString &text, qsizetype start = 0);
    void setLiveIsReasoning(bool reasoning);
    // Writes a settled state: any check still running stops writing, and
    // checks waiting on it are told.
    void settleState(const ModelState &state);
    // For a check that a newer one overtook: that check's result.
    QCoro::Task<ModelState> newerCheckResult();

    ModelSettings &m_settings;
    std::shared_ptr<OnDeviceEngine> m_engine;
    ModelState m_state;
    QStringList m_localModels;
    QHash<QString, bool> m_reportedVision;
    QSet<QString> m_refusedPhotos;
    QString m_liveThought;
    qsizetype m_liveThoughtStart = 0;
    bool m_liveIsReasoning = false;
    // The newest server check; an older one that ends later leaves the state alone.
    quint64 m_checkGeneration = 0;
    bool m_checkRunning = false;
    // The state the running checks started from; a cancelled check puts it back.
    ModelState m_stateBeforeCheck;
    // The local generation that owns the live thought; a stream of an older
    // one never writes over it or clears it.
    quint64 m_liveGeneration = 0;
};
