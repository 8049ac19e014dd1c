#pragma once

#include <QMetaType>
#include <QString>

// Whether the chosen model backend can answer now, with the sentence the
// screens show for it. Three states carry a text: unknown (its own words),
// localReady (the model name) and localOffline (why).
class ModelState
{
public:
    enum class Kind {
        Unknown,
        LocalReady,
        LocalOffline,
        Available,
        NotEligible,
        IntelligenceOff,
        NotReady,
        LocalChecking,
        LocalUnconfigured
    };

    // The state of a service that has not looked yet: unknown, "Checking…".
    ModelState();

    static ModelState unknown(QString text);
    static ModelState localReady(QString model);
    static ModelState localOffline(QString text);
    static ModelState available() { return ModelState(Kind::Available); }
    static ModelState notEligible() { return ModelState(Kind::NotEligible); }
    static ModelState intelligenceOff() { return ModelState(Kind::IntelligenceOff); }
    static ModelState notReady() { return ModelState(Kind::NotReady); }
    static ModelState localChecking() { return ModelState(Kind::LocalChecking); }
    static ModelState localUnconfigured() { return ModelState(Kind::LocalUnconfigured); }

    Kind kind() const { return m_kind; }
    // The carried text; empty for the states that carry none.
    QString text() const { return m_text; }

    QString statusText() const;
    // The one readiness test: an on-device model or a local model that answers.
    bool isReady() const { return m_kind == Kind::Available || m_kind == Kind::LocalReady; }

    bool operator==(const ModelState &) const = default;

private:
    explicit ModelState(Kind kind, QString text = {}) : m_kind(kind), m_text(std::move(text)) {}

    Kind m_kind;
    QString m_text;
};

Q_DECLARE_METATYPE(ModelState)
