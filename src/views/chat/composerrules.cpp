/*
 * Works out the composer's strings and its Send rule from plain state values: whether a reply is
 * being written, whether the model can look at photos, how many photos wait, the model's state and
 * the Internet switch. Every function returns a result from its arguments alone. The one exception
 * is hint, which reads the platform's paste shortcut text once and keeps it.
 */
#include "views/chat/composerrules.h"

#include <QKeySequence>

namespace composerrules {

QString placeholder(bool working, bool canSeePhotos)
{
    // Working comes first: while a reply is written the placeholder is the same whether or not
    // photos can come in.
    if (working)
        return QStringLiteral("Type your next message. Send it when this reply is done.");
    if (canSeePhotos)
        return QStringLiteral(
            "Tell me about a piece, drop in a photo, or paste the link you bought it from…");
    return QStringLiteral("Tell me about a piece, or paste the link you bought it from…");
}

bool canSend(const QString &draft, qsizetype waitingPhotos)
{
    // Photos alone are enough: an empty draft with one waiting photo can still be sent.
    if (waitingPhotos > 0)
        return true;
    // Only spaces and tabs count as blank, so "  \t" returns false while a draft holding just a
    // line break returns true.
    for (const QChar c : draft) {
        if (c != QLatin1Char(' ') && c != QLatin1Char('\t'))
            return true;
    }
    return false;
}

std::optional<QString> statusText(const ModelState &state)
{
    // Only Available and LocalReady show nothing. The three local states each get their own words,
    // and every other kind breaks out of the switch to the general text.
    switch (state.kind()) {
    case ModelState::Kind::Available:
    case ModelState::Kind::LocalReady:
        return std::nullopt;
    case ModelState::Kind::LocalOffline:
        return QStringLiteral("Local model offline");
    case ModelState::Kind::LocalChecking:
        return QStringLiteral("Checking local model…");
    case ModelState::Kind::LocalUnconfigured:
        return QStringLiteral("Local model not set up");
    case ModelState::Kind::Unknown:
    case ModelState::Kind::NotEligible:
    case ModelState::Kind::IntelligenceOff:
    case ModelState::Kind::NotReady:
        break;
    }
    return QStringLiteral("Model unavailable");
}

QString hint(bool canSeePhotos)
{
    if (!canSeePhotos)
        return QStringLiteral("Photos need a model that can look at photos. Choose one in Settings.");
    // The platform's paste keys are fixed for the run; the composer asks on
    // every change of its state.
    static const QString pasteKeys = QKeySequence(QKeySequence::Paste).toString(QKeySequence::NativeText);
    // Where the platform's Paste is Ctrl+V, this reads "Ctrl+V pastes a photo too".
    return pasteKeys + QStringLiteral(" pastes a photo too");
}

QString attachHelp(bool canSeePhotos)
{
    return canSeePhotos ? QStringLiteral("Attach photos")
                        : QStringLiteral("Photos need a model that can look at photos");
}

QString internetLabel(bool on)
{
    return on ? QStringLiteral("Internet on") : QStringLiteral("Internet off");
}

QString internetSymbol(bool on)
{
    return on ? QStringLiteral("network") : QStringLiteral("network.slash");
}

QString internetHelp(bool on)
{
    if (on) {
        return QStringLiteral("Internet access is on: I read links you paste and search DuckDuckGo when you "
                              "ask me to find a piece. Click to turn it off.");
    }
    return QStringLiteral("Internet access is off: nothing in the chat leaves this computer. Click to let me "
                          "read links and search DuckDuckGo.");
}

} // namespace composerrules
