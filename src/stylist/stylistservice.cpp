/*
 * Keeps the stylist's model state for the chosen backend, the on-device engine or a local server,
 * and runs typed generations through it. refreshState and onDeviceAvailability set the state
 * straight from the settings or the engine. checkLocalServer lists the server's models, keeps or
 * clears the chosen one and probes its vision. It tags itself with m_checkGeneration, so a newer
 * check or a settled state makes an older one hand over to newerCheckResult. generateLocal streams
 * thought text into the live properties under its own m_liveGeneration and reports each outcome
 * through noteLocalReply.
 */
#include "stylist/stylistservice.h"

#include "base/log.h"
#include "model/stylisterror.h"
#include "stylist/answerthought.h"
#include "stylist/localmodelclient.h"
#include "stylist/localmodelerror.h"
#include "stylist/ondevicegenerationerror.h"
#include "stylist/structuredreply.h"
#include "stylist/thoughtbuffer.h"

#include <QCoro/QCoroSignal>
#include <QTimer>

namespace {
// Returned by friendlyMessage for any error it has no wording of its own for, a null pointer
// included.
const QString genericFailure = QStringLiteral("That didn't work. Try again.");
} // namespace

StylistService &StylistService::shared()
{
    // Made on the first call and never deleted, so it lives until the process ends.
    static StylistService *instance =
        new StylistService(ModelSettings::shared(), OnDeviceEngine::systemDefault());
    return *instance;
}

StylistService::StylistService(ModelSettings &settings, std::shared_ptr<OnDeviceEngine> engine,
                               QObject *parent)
    : QObject(parent), m_settings(settings), m_engine(std::move(engine))
{
    // Sets the first state at construction; for a local backend the check is queued, so its state
    // is only settled once the event loop runs.
    refreshState();
}

void StylistService::refreshState()
{
    // The Apple backend never touches the server: its state comes straight from the engine's
    // availability.
    if (m_settings.backend() == StylistBackend::Apple) {
        onDeviceAvailability();
        return;
    }
    // A client that make cannot build counts the same as missing settings.
    if (m_settings.localReady() && LocalModelClient::make(m_settings.baseURL(), m_settings.apiKey())) {
        // The state stays as it is until the check runs.
        QTimer::singleShot(0, this, [this] { checkLocalServer(); });
        return;
    }
    settleState(ModelState::localUnconfigured());
}

void StylistService::onDeviceAvailability()
{
    // Each known availability has its own state; Other, and any value the switch does not name,
    // falls to an unknown state with a general message.
    switch (m_engine->availability()) {
    case OnDeviceAvailability::Available:
        settleState(ModelState::available());
        return;
    case OnDeviceAvailability::DeviceNotEligible:
        settleState(ModelState::notEligible());
        return;
    case OnDeviceAvailability::IntelligenceNotEnabled:
        settleState(ModelState::intelligenceOff());
        return;
    case OnDeviceAvailability::ModelNotReady:
        settleState(ModelState::notReady());
        return;
    case OnDeviceAvailability::Other:
        break;
    }
    settleState(ModelState::unknown(QStringLiteral("The on-device model isn't available right now.")));
}

void StylistService::settleState(const ModelState &state)
{
    // Bumping the generation makes any check still awaiting a reply see itself as outdated and
    // leave the state alone. So a state settled elsewhere, such as a lost server, wins over a
    // check begun before it.
    ++m_checkGeneration;
    setState(state);
    // Only a running check is ended here; the signal wakes every check waiting in
    // newerCheckResult.
    if (m_checkRunning) {
        m_checkRunning = false;
        Q_EMIT localCheckSettled();
    }
}

QCoro::Task<ModelState> StylistService::newerCheckResult()
{
    QPointer<StylistService> self(this);
    // Re-tested after each signal, so the wait ends only once no check is running. A service
    // destroyed meanwhile gives an empty state.
    while (self && m_checkRunning)
        co_await qCoro(this, &StylistService::localCheckSettled);
    co_return self ? state() : ModelState();
}

QCoro::Task<ModelState> StylistService::checkLocalServer(CancelToken token)
{
    QPointer<StylistService> self(this);
    // After every await the check compares this against m_checkGeneration; if anything newer has
    // happened, it returns that result instead of writing its own.
    const quint64 generation = ++m_checkGeneration;
    // A cancelled check puts back what was there before any check began,
    // rather than leave "Checking…" standing with nothing running (a check
    // that overlaps an older one finds that one's "Checking…").
    if (!m_checkRunning)
        m_stateBeforeCheck = state();
    m_checkRunning = true;
    const ModelState before = m_stateBeforeCheck;
    // Captures by reference, so it reads self and generation from the coroutine frame. It puts
    // back the earlier state only when nothing newer has come since.
    const auto cancelled = [&] {
        if (self && generation == m_checkGeneration)
            settleState(before);
    };
    // The key comes from the keyring a moment after start; a check made
    // before it answered would go out without it.
    if (!m_settings.isApiKeyLoaded()) {
        QPointer<ModelSettings> settings(&m_settings);
        // The service may be gone by the time the key arrives, so self is tested right after.
        co_await qCoro(settings.data(), &ModelSettings::apiKeyLoaded);
        if (!self)
            co_return ModelState();
        if (generation != m_checkGeneration)
            co_return co_await newerCheckResult();
    }

    const auto client = LocalModelClient::make(m_settings.baseURL(), m_settings.apiKey());
    // Settings changed since refreshState may leave no usable client; that settles as
    // unconfigured.
    if (!client) {
        settleState(ModelState::localUnconfigured());
        co_return state();
    }
    // setState rather than settleState, so the generation stays this check's own.
    setState(ModelState::localChecking());

    QList<LocalModelClient::ModelInfo> listed;
    std::optional<QString> failure;
    try {
        auto listing = client->models(token);
        listed = co_await std::move(listing);
    } catch (const LocalModelError &e) {
        // Any other failure becomes an offline state with its text; Cancelled puts the earlier
        // state back and propagates.
        failure = e.errorDescription();
    } catch (const Cancelled &) {
        cancelled();
        throw;
    } catch (const std::exception &e) {
        failure = QString::fromUtf8(e.what());
    }
    if (!self)
        co_return ModelState();
    if (generation != m_checkGeneration)
        co_return co_await newerCheckResult();
    if (failure) {
        // A failed listing also clears the models and vision reports, so none stay from a server
        // that no longer answers.
        setLocalModels({});
        setReportedVision({});
        settleState(ModelState::localOffline(*failure));
        co_return state();
    }

    QStringList ids;
    QHash<QString, bool> reports;
    for (const auto &info : std::as_const(listed)) {
        ids << info.id;
        // Only the first report for an id counts. Models without a report stay out of the table,
        // so the probe below may ask.
        if (info.vision && !reports.contains(info.id))
            reports.insert(info.id, *info.vision);
    }
    setLocalModels(ids);
    setReportedVision(reports);

    QString chosen = LocalModelClient::trimmedModelName(m_settings.model());
    // A chosen model the server does not list is cleared from the settings. With an empty listing
    // the choice is kept, since nothing shows it is wrong. Example: listed a and b with c chosen:
    // c is cleared and the state reads "Online · 2 models — pick one to use."
    if (!chosen.isEmpty() && !ids.isEmpty() && !ids.contains(chosen)) {
        m_settings.setModel(QString());
        chosen.clear();
    }
    if (chosen.isEmpty()) {
        const qsizetype n = ids.size();
        settleState(
            ModelState::localOffline(QStringLiteral("Online \u00b7 %1 %2 \u2014 pick one to use.")
                                         .arg(n)
                                         .arg(n == 1 ? QStringLiteral("model") : QStringLiteral("models"))));
        co_return state();
    }
    // Probes only when the listing gave no report for this model; a probe that returns none leaves
    // vision unknown, and the state still becomes ready.
    if (!m_reportedVision.contains(chosen)) {
        std::optional<bool> vision;
        try {
            auto probe = client->supportsVision(chosen, token);
            vision = co_await std::move(probe);
        } catch (const Cancelled &) {
            cancelled();
            throw;
        }
        if (!self)
            co_return ModelState();
        if (generation != m_checkGeneration)
            co_return co_await newerCheckResult();
        if (vision) {
            // Inserted directly rather than through setReportedVision, so the listing's reports
            // are kept.
            m_reportedVision.insert(chosen, *vision);
            Q_EMIT reportedVisionChanged();
        }
    }
    settleState(ModelState::localReady(chosen));
    co_return state();
}

void StylistService::noteLocalReply(const std::exception_ptr &failure)
{
    // Only a local backend's replies move the state.
    if (m_settings.backend() != StylistBackend::Local)
        return;
    if (failure) {
        try {
            std::rethrow_exception(failure);
        } catch (const LocalModelError &e) {
            // Only a failure that found no server at all turns the state offline. HTTP, decoding
            // and other errors say nothing of whether the server is up, so they leave it.
            if (e.kind() == LocalModelError::Kind::Offline && e.detail() == LocalModelError::noServer)
                settleState(ModelState::localOffline(e.errorDescription()));
        } catch (...) {
        }
        return;
    }
    const QString model = LocalModelClient::trimmedModelName(m_settings.model());
    // A success makes the state ready, unless it already is, a running check will settle it, or no
    // model is chosen.
    if (m_state.isReady() || m_checkRunning || model.isEmpty())
        return;
    settleState(ModelState::localReady(model));
}

QCoro::Task<void> StylistService::requireReady(CancelToken token)
{
    if (m_settings.backend() == StylistBackend::Local) {
        // A local backend that isn't ready gets a full check first; a service destroyed during it
        // makes the caller see Cancelled.
        if (!m_state.isReady()) {
            QPointer<StylistService> self(this);
            auto check = checkLocalServer(token);
            co_await std::move(check);
            if (!self)
                throw Cancelled();
        }
    } else {
        // The on-device availability is read again on every call, since it can change between
        // them.
        onDeviceAvailability();
    }
    if (!m_state.isReady())
        throw StylistError(m_state.statusText(), false);
}

std::optional<bool> StylistService::visionSupport() const
{
    const QString name = LocalModelClient::trimmedModelName(m_settings.model());
    // The server's report wins; otherwise a refusal remembered for this server and model gives
    // false, else it is unknown.
    if (const auto it = m_reportedVision.constFind(name); it != m_reportedVision.constEnd())
        return it.value();
    if (m_refusedPhotos.contains(photoKey()))
        return false;
    return std::nullopt;
}

bool StylistService::canSeePhotos() const
{
    // Unknown counts as able, so photos are tried until a report or a refusal says otherwise.
    return m_settings.backend() == StylistBackend::Local && visionSupport() != false;
}

QString StylistService::photoKey() const
{
    // Keyed by base URL and model together, so a refusal on one server does not bar a model of the
    // same name on another.
    return m_settings.baseURL() + QLatin1Char('|') + m_settings.model();
}

void StylistService::markPhotoRefused()
{
    m_refusedPhotos.insert(photoKey());
    Q_EMIT refusedPhotosChanged();
}

QCoro::Task<void> StylistService::generateLocal(QString typeName, GenerationSchema schema,
                                                QString instructions, QString prompt, QStringList photos,
                                                double temperature,
                                                std::function<void(const QByteArray &)> decode,
                                                CancelToken token)
{
    const auto client = LocalModelClient::make(m_settings.baseURL(), m_settings.apiKey());
    // Tested before anything goes live, so a missing server fails with the unconfigured status
    // text.
    if (!client || !m_settings.localReady())
        throw StylistError(ModelState::localUnconfigured().statusText(), false);

    const QString schemaText = schemaJSON(schema);
    // The system prompt is the instructions, then the fixed answer rule, then the schema text,
    // which is "{}" when there is no schema.
    const QString system = instructions + answerRule() + schemaText;

    QPointer<StylistService> self(this);
    // Each generation owns the live thought until a newer one starts; callbacks of an older one
    // test the generation and write nothing.
    const quint64 generation = ++m_liveGeneration;
    setLiveThought(QString());
    setLiveIsReasoning(false);
    auto buffer = std::make_shared<ThoughtBuffer>(
        [self, generation](const QString &text, qsizetype start, bool reasoning) {
            if (self && self->m_liveGeneration == generation)
                self->setLiveThought(text, start);
            if (self && self->m_liveGeneration == generation)
                self->setLiveIsReasoning(reasoning);
        },
        liveThoughtKeep);
    // The answer is JSON: only its text values read as thought. Each piece is
    // read once as it comes; the answer itself is held by the client alone.
    auto answerReader = std::make_shared<AnswerThoughtReader>();
    // Reasoning pieces pass as they are; answer pieces are read by answerReader first.
    LocalModelClient::OnThought sink = [buffer, answerReader](const QString &piece, bool reasoning) {
        buffer->append(reasoning ? piece : answerReader->read(piece), reasoning);
    };

    std::optional<QString> schemaArgument;
    // "{}" stands for no schema, so no json_schema format is asked and structuredReplyInto starts
    // at json_object.
    if (schemaText != QLatin1String("{}"))
        schemaArgument = schemaText;
    // The task is made in a statement of its own: g++ 12 mishandles
    // temporaries inside a co_await expression.
    auto reply = structuredReplyInto(*client, system, std::move(prompt), std::move(photos), temperature,
                                     m_settings.model(), std::move(schemaArgument), typeName,
                                     std::move(decode), std::move(sink), token);
    std::exception_ptr failure;
    // Every failure is caught, so the live thought is cleared and noteLocalReply runs before it is
    // rethrown.
    try {
        co_await std::move(reply);
    } catch (...) {
        failure = std::current_exception();
    }
    // A flush still waiting would bring the text back after it was cleared.
    buffer->end();
    // Cleared only if no newer generation has taken the live thought in the meantime.
    if (self && self->m_liveGeneration == generation) {
        self->setLiveThought(QString());
        self->setLiveIsReasoning(false);
    }
    // Runs on success as well as failure, so a reply can make the state ready or offline.
    if (self)
        self->noteLocalReply(failure);
    if (!failure)
        co_return;
    // LocalModelError becomes StylistError carrying its text, whether it was HTTP and whether it
    // says images are refused. Any other exception, Cancelled included, passes unchanged.
    try {
        std::rethrow_exception(failure);
    } catch (const LocalModelError &e) {
        const QString text = e.errorDescription();
        qCWarning(lcModel, "generate(%s) failed: %s", qUtf8Printable(typeName), qUtf8Printable(text));
        throw StylistError(text, e.kind() == LocalModelError::Kind::Http, e.saysNoImages());
    }
}

QString StylistService::answerRule()
{
    return QStringLiteral(
        "\n\nAnswer with a single JSON object and nothing else. It must match this JSON Schema exactly:\n");
}

QString StylistService::schemaJSON(const GenerationSchema &schema)
{
    // A schema without JSON schema text gives "{}", which generateLocal reads as no schema.
    return schema.jsonSchemaText().value_or(QStringLiteral("{}"));
}

std::shared_ptr<OnDeviceSession>
StylistService::makeOnDeviceSession(QList<OnDeviceTool> tools, std::optional<QString> instructions) const
{
    return std::make_shared<OnDeviceSession>(m_engine, std::move(tools), std::move(instructions));
}

QString StylistService::friendlyMessage(const std::exception_ptr &error)
{
    // Rethrown only to match its type; just the three on-device kinds named get their own wording,
    // everything else gets the generic line.
    try {
        if (error)
            std::rethrow_exception(error);
    } catch (const OnDeviceGenerationError &e) {
        switch (e.kind()) {
        case OnDeviceGenerationError::Kind::ExceededContextWindowSize:
            return QStringLiteral(
                "Your closet is too large for the model to read at once. Limit the lens to fewer pieces.");
        case OnDeviceGenerationError::Kind::GuardrailViolation:
            return QStringLiteral("The model refused that request. Reword it and try again.");
        case OnDeviceGenerationError::Kind::UnsupportedLanguageOrLocale:
            return QStringLiteral("The on-device model doesn't support this language yet.");
        case OnDeviceGenerationError::Kind::Other:
            break;
        }
    } catch (...) {
    }
    return genericFailure;
}

void StylistService::setState(const ModelState &state)
{
    // Emits only on a change, so settling the same state twice notifies once.
    if (state == m_state)
        return;
    m_state = state;
    Q_EMIT stateChanged();
}

void StylistService::setLocalModels(const QStringList &models)
{
    if (models == m_localModels)
        return;
    m_localModels = models;
    Q_EMIT localModelsChanged();
}

void StylistService::setReportedVision(QHash<QString, bool> reports)
{
    // Unlike the other setters, this one emits even when the reports are unchanged.
    m_reportedVision = std::move(reports);
    Q_EMIT reportedVisionChanged();
}

void StylistService::setLiveThought(const QString &text, qsizetype start)
{
    // Both the text and its start offset are compared, so a window that moves with the same text
    // still updates.
    if (start == m_liveThoughtStart && text == m_liveThought)
        return;
    m_liveThought = text;
    m_liveThoughtStart = start;
    Q_EMIT liveThoughtChanged();
}

void StylistService::setLiveIsReasoning(bool reasoning)
{
    if (reasoning == m_liveIsReasoning)
        return;
    m_liveIsReasoning = reasoning;
    Q_EMIT liveIsReasoningChanged();
}
