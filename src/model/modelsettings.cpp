#include "model/modelsettings.h"

#include "base/log.h"
#include "model/keychainsecretstore.h"
#include "model/localserveraddress.h"

#include <QSettings>

namespace stylistbackend {
QString rawValue(StylistBackend b)
{
    return b == StylistBackend::Apple ? QStringLiteral("apple") : QStringLiteral("local");
}
} // namespace stylistbackend

namespace appappearance {
QString rawValue(AppAppearance a)
{
    switch (a) {
    case AppAppearance::System:
        return QStringLiteral("system");
    case AppAppearance::Light:
        return QStringLiteral("light");
    case AppAppearance::Dark:
        return QStringLiteral("dark");
    }
    return QStringLiteral("system");
}

std::optional<AppAppearance> fromRaw(const QString &raw)
{
    for (AppAppearance a : {AppAppearance::System, AppAppearance::Light, AppAppearance::Dark})
        if (rawValue(a) == raw)
            return a;
    return std::nullopt;
}
} // namespace appappearance

namespace {

ModelSettings::AppearanceHandler &appearanceHandler()
{
    static ModelSettings::AppearanceHandler handler;
    return handler;
}

QString readText(const QSettings &s, const char *key)
{
    const QString text = s.value(QLatin1String(key)).toString();
    return text.isNull() ? QStringLiteral("") : text;
}

// "true" or "false" in any letter case; anything else is the default.
bool readBool(const QSettings &s, const char *key, bool fallback)
{
    const QString text = s.value(QLatin1String(key)).toString();
    if (text.compare(QLatin1String("true"), Qt::CaseInsensitive) == 0)
        return true;
    if (text.compare(QLatin1String("false"), Qt::CaseInsensitive) == 0)
        return false;
    return fallback;
}

} // namespace

ModelSettings &ModelSettings::shared()
{
    // Lives for the whole run; every write is synced at once, so nothing
    // waits for its destruction.
    static ModelSettings *instance = new ModelSettings(
        std::make_unique<QSettings>(QSettings::NativeFormat, QSettings::UserScope,
                                    QStringLiteral("Threadwell"), QStringLiteral("Threadwell")),
        std::make_shared<KeychainSecretStore>(QStringLiteral("Threadwell")));
    return *instance;
}

ModelSettings::ModelSettings(std::unique_ptr<QSettings> userDefaults, std::shared_ptr<SecretStore> secrets,
                             QObject *parent)
    : QObject(parent), m_defaults(std::move(userDefaults)), m_secrets(std::move(secrets))
{
    const QSettings &d = *m_defaults;
    // No on-device model exists here, so the local server is the default; a
    // stored "apple" is still honoured.
    m_backend =
        readText(d, BackendKey) == QLatin1String("apple") ? StylistBackend::Apple : StylistBackend::Local;
    m_baseURL = readText(d, BaseURLKey);
    m_model = readText(d, ModelKey);
    m_internetAccess = readBool(d, InternetAccessKey, true);
    m_appearance = appappearance::fromRaw(readText(d, AppearanceKey)).value_or(AppAppearance::System);
    m_chatPrompt = readText(d, ChatPromptKey);

    if (m_defaults->contains(QLatin1String(ApiKeyKey))) {
        // A key kept in the clear (an older build, or typed into the file by
        // hand) moves into the secret store. It leaves the file only once the
        // keyring holds it: without a keyring it would otherwise be lost at
        // the next start. An empty one holds nothing to move and must not
        // wipe a stored key.
        const QString plain = readText(d, ApiKeyKey);
        if (plain.isEmpty()) {
            m_defaults->remove(QLatin1String(ApiKeyKey));
            m_defaults->sync();
        } else {
            m_apiKey = plain;
            m_apiKeyLoaded = true;
            m_plainKeyInFile = true;
            moveSecret(plain);
            return;
        }
    }
    m_secrets->read(QLatin1String(ApiKeyKey), this,
                    [this](SecretStore::Result result, const QString &secret) {
                        if (result == SecretStore::Result::Unavailable)
                            setSessionOnly(true);
                        // A key assigned while the keyring was being asked wins.
                        if (result == SecretStore::Result::Ok && !m_apiKeyAssigned && secret != m_apiKey) {
                            m_apiKey = secret;
                            Q_EMIT apiKeyChanged();
                        }
                        markApiKeyLoaded();
                    });
}

ModelSettings::~ModelSettings() = default;

void ModelSettings::write(const char *key, const QVariant &value)
{
    m_defaults->setValue(QLatin1String(key), value);
    m_defaults->sync();
}

void ModelSettings::setBackend(StylistBackend value)
{
    const bool changed = value != m_backend;
    m_backend = value;
    write(BackendKey, stylistbackend::rawValue(value));
    if (changed)
        Q_EMIT backendChanged();
}

void ModelSettings::setBaseURL(const QString &value)
{
    const bool changed = value != m_baseURL;
    m_baseURL = value;
    write(BaseURLKey, value);
    if (changed)
        Q_EMIT baseURLChanged();
}

void ModelSettings::setApiKey(const QString &value)
{
    m_apiKeyAssigned = true;
    // The user's new key replaces a plain one still waiting for the keyring;
    // the old one must not come back at the next start.
    if (m_plainKeyInFile) {
        m_plainKeyInFile = false;
        m_defaults->remove(QLatin1String(ApiKeyKey));
        m_defaults->sync();
    }
    const bool changed = value != m_apiKey;
    m_apiKey = value;
    storeSecret(value);
    if (changed)
        Q_EMIT apiKeyChanged();
    markApiKeyLoaded();
}

void ModelSettings::setModel(const QString &value)
{
    const bool changed = value != m_model;
    m_model = value;
    write(ModelKey, value);
    if (changed)
        Q_EMIT modelChanged();
}

void ModelSettings::setInternetAccess(bool value)
{
    const bool changed = value != m_internetAccess;
    m_internetAccess = value;
    write(InternetAccessKey, value);
    if (changed)
        Q_EMIT internetAccessChanged();
}

void ModelSettings::setAppearance(AppAppearance value)
{
    const bool changed = value != m_appearance;
    m_appearance = value;
    write(AppearanceKey, appappearance::rawValue(value));
    if (changed)
        Q_EMIT appearanceChanged();
    applyAppearance();
}

void ModelSettings::setChatPrompt(const QString &value)
{
    const bool changed = value != m_chatPrompt;
    m_chatPrompt = value;
    write(ChatPromptKey, value);
    if (changed)
        Q_EMIT chatPromptChanged();
}

void ModelSettings::storeSecret(const QString &value)
{
    auto done = [this](SecretStore::Result result) {
        setSessionOnly(result == SecretStore::Result::Unavailable);
    };
    // An empty key means none: nothing is left in the keyring.
    if (value.isEmpty())
        m_secrets->remove(QLatin1String(ApiKeyKey), this, done);
    else
        m_secrets->write(QLatin1String(ApiKeyKey), value, this, done);
}

void ModelSettings::moveSecret(const QString &plain)
{
    m_secrets->write(QLatin1String(ApiKeyKey), plain, this, [this, plain](SecretStore::Result result) {
        // A key assigned meanwhile has replaced this one already.
        if (!m_plainKeyInFile)
            return;
        if (result != SecretStore::Result::Ok) {
            // The key was in the file before; it stays there rather than
            // living for this session only.
            qCWarning(lcModel, "no keyring answered: the server key stays in the settings file for now");
            return;
        }
        if (readText(*m_defaults, ApiKeyKey) == plain) {
            m_defaults->remove(QLatin1String(ApiKeyKey));
            m_defaults->sync();
        }
        m_plainKeyInFile = false;
        setSessionOnly(false);
    });
}

void ModelSettings::setSessionOnly(bool value)
{
    if (value == m_apiKeySessionOnly)
        return;
    m_apiKeySessionOnly = value;
    Q_EMIT apiKeySessionOnlyChanged();
}

void ModelSettings::markApiKeyLoaded()
{
    if (m_apiKeyLoaded)
        return;
    m_apiKeyLoaded = true;
    Q_EMIT apiKeyLoaded();
}

bool ModelSettings::localReady() const
{
    QStringView name(m_model);
    while (!name.isEmpty() && (name.front() == QLatin1Char(' ') || name.front() == QLatin1Char('\t')))
        name = name.mid(1);
    while (!name.isEmpty() && (name.back() == QLatin1Char(' ') || name.back() == QLatin1Char('\t')))
        name.chop(1);
    return localserveraddress::parse(m_baseURL).has_value() && !name.isEmpty();
}

void ModelSettings::applyAppearance() const
{
    if (const AppearanceHandler &handler = appearanceHandler())
        handler(m_appearance);
}

void ModelSettings::setAppearanceHandler(AppearanceHandler handler)
{
    appearanceHandler() = std::move(handler);
}
