#pragma once

#include <QObject>
#include <QString>
#include <functional>
#include <memory>
#include <optional>

class QSettings;
class SecretStore;

// Which model runs the stylist, stored by its raw text.
enum class StylistBackend { Apple, Local };
// Which appearance the application shows, stored by its raw text.
enum class AppAppearance { System, Light, Dark };

namespace stylistbackend {
QString rawValue(StylistBackend b);
} // namespace stylistbackend

namespace appappearance {
QString rawValue(AppAppearance a);
// Exact, case-sensitive match of a raw text.
std::optional<AppAppearance> fromRaw(const QString &raw);
} // namespace appappearance

// All configuration: the backend, how to reach the local server, the chat's
// Internet switch, the appearance and the user's chat instructions. Values
// live in QSettings under the "tw." keys, except the server's key, which
// lives in the secret store (the desktop keyring) and never in the settings
// file. A property notifies only when its value changes; every assignment
// still writes its key. Used on the GUI thread only.
class ModelSettings : public QObject
{
    Q_OBJECT
    Q_PROPERTY(StylistBackend backend READ backend WRITE setBackend NOTIFY backendChanged)
    Q_PROPERTY(QString baseURL READ baseURL WRITE setBaseURL NOTIFY baseURLChanged)
    Q_PROPERTY(QString apiKey READ apiKey WRITE setApiKey NOTIFY apiKeyChanged)
    Q_PROPERTY(QString model READ model WRITE setModel NOTIFY modelChanged)
    Q_PROPERTY(bool internetAccess READ internetAccess WRITE setInternetAccess NOTIFY internetAccessChanged)
    Q_PROPERTY(AppAppearance appearance READ appearance WRITE setAppearance NOTIFY appearanceChanged)
    Q_PROPERTY(QString chatPrompt READ chatPrompt WRITE setChatPrompt NOTIFY chatPromptChanged)
    Q_PROPERTY(bool apiKeySessionOnly READ apiKeySessionOnly NOTIFY apiKeySessionOnlyChanged)

public:
    static constexpr const char *BackendKey = "tw.backend";
    static constexpr const char *BaseURLKey = "tw.local.baseURL";
    static constexpr const char *ApiKeyKey = "tw.local.apiKey";
    static constexpr const char *ModelKey = "tw.local.model";
    static constexpr const char *InternetAccessKey = "tw.chat.readLinks";
    static constexpr const char *AppearanceKey = "tw.appearance";
    static constexpr const char *ChatPromptKey = "tw.chat.prompt";

    // The one instance of the application: the user's settings file and the
    // desktop keyring. Made on first use.
    static ModelSettings &shared();

    // Reads every value from the given settings and starts reading the key
    // from the secret store. A key found in the settings file is moved into
    // the secret store and removed from the file once the store holds it;
    // while no keyring answers it stays in the file.
    ModelSettings(std::unique_ptr<QSettings> userDefaults, std::shared_ptr<SecretStore> secrets,
                  QObject *parent = nullptr);
    ~ModelSettings() override;

    // The settings file itself, for the few other values the application
    // remembers (the window's frame).
    QSettings &userDefaults() const { return *m_defaults; }

    StylistBackend backend() const { return m_backend; }
    QString baseURL() const { return m_baseURL; }
    QString apiKey() const { return m_apiKey; }
    QString model() const { return m_model; }
    bool internetAccess() const { return m_internetAccess; }
    AppAppearance appearance() const { return m_appearance; }
    QString chatPrompt() const { return m_chatPrompt; }

    void setBackend(StylistBackend value);
    void setBaseURL(const QString &value);
    void setApiKey(const QString &value);
    void setModel(const QString &value);
    void setInternetAccess(bool value);
    void setAppearance(AppAppearance value); // also applies it
    void setChatPrompt(const QString &value);

    // True once the secret store has answered the first read (or a key was
    // assigned or found in the settings file); until then apiKey() is empty.
    bool isApiKeyLoaded() const { return m_apiKeyLoaded; }
    // True when no keyring answered: the key then lasts for this session only.
    bool apiKeySessionOnly() const { return m_apiKeySessionOnly; }

    // The local backend is set up: a usable http(s) address and a model name
    // that is more than spaces and tabs. Contacts nothing.
    bool localReady() const;

    // Applies the appearance to the application through the handler the
    // application installed; does nothing when none is installed.
    void applyAppearance() const;
    using AppearanceHandler = std::function<void(AppAppearance)>;
    static void setAppearanceHandler(AppearanceHandler handler);

Q_SIGNALS:
    void backendChanged();
    void baseURLChanged();
    void apiKeyChanged();
    void modelChanged();
    void internetAccessChanged();
    void appearanceChanged();
    void chatPromptChanged();
    void apiKeySessionOnlyChanged();
    void apiKeyLoaded();

private:
    void write(const char *key, const QVariant &value);
    void storeSecret(const QString &value);
    void moveSecret(const QString &plain);
    void setSessionOnly(bool value);
    void markApiKeyLoaded();

    std::unique_ptr<QSettings> m_defaults;
    std::shared_ptr<SecretStore> m_secrets;
    StylistBackend m_backend = StylistBackend::Local;
    QString m_baseURL;
    QString m_apiKey;
    QString m_model;
    bool m_internetAccess = true;
    AppAppearance m_appearance = AppAppearance::System;
    QString m_chatPrompt;
    bool m_apiKeyLoaded = false;
    bool m_apiKeyAssigned = false;
    bool m_apiKeySessionOnly = false;
    // A plain key found in the file, not yet confirmed by the keyring.
    bool m_plainKeyInFile = false;
};
