/*
 * Maps each readiness state to its screen sentence. Only Unknown, LocalOffline and LocalReady use
 * the text they carry; every other state has fixed wording.
 */
#include "stylist/modelstate.h"

// Delegates to the private constructor, so a fresh state is Unknown with the text "Checking…".
ModelState::ModelState() : ModelState(Kind::Unknown, QStringLiteral("Checking\u2026")) {}

ModelState ModelState::unknown(QString text)
{
    return ModelState(Kind::Unknown, std::move(text));
}

ModelState ModelState::localReady(QString model)
{
    return ModelState(Kind::LocalReady, std::move(model));
}

ModelState ModelState::localOffline(QString text)
{
    return ModelState(Kind::LocalOffline, std::move(text));
}

QString ModelState::statusText() const
{
    switch (m_kind) {
    case Kind::Unknown:
    case Kind::LocalOffline:
        return m_text;
    case Kind::LocalReady:
        // The carried text here is the model name, giving, for example, "Local model ready ·
        // <model>".
        return QStringLiteral("Local model ready \u00b7 ") + m_text;
    case Kind::Available:
        return QStringLiteral("On-device model ready");
    case Kind::NotEligible:
        return QStringLiteral("This computer can't run an on-device model.");
    case Kind::IntelligenceOff:
        return QStringLiteral("Turn on Apple Intelligence in System Settings to run lenses.");
    case Kind::NotReady:
        return QStringLiteral("The on-device model is still downloading. Try again later.");
    case Kind::LocalChecking:
        return QStringLiteral("Checking your local model\u2026");
    case Kind::LocalUnconfigured:
        // Breaks out to the final return, which also serves any Kind value outside the
        // enumerators.
        break;
    }
    return QStringLiteral("Enter a server address and a model name in Settings.");
}
