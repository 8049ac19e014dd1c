/*
 * Builds the settings page's strings and choices from plain values, without widgets: texts per
 * backend, per appearance and per photo support, the status indicator, and a fixed list of address
 * presets. Each switch ends in a fallback return after it, so a value not listed gets the last
 * case's text.
 */
#include "views/settings/settingstexts.h"

namespace settingspage {

Indicator indicator(const ModelState &state, bool testing)
{
    // A running test or a local check in progress shows the spinner ahead of any readiness.
    if (testing || state.kind() == ModelState::Kind::LocalChecking)
        return Indicator::Progress;
    return state.isReady() ? Indicator::Ready : Indicator::Attention;
}

QString loopbackHost()
{
    return QStringLiteral("localhost");
}

const QList<AddressPreset> &addressPresets()
{
    // Built once on the first call and kept for the program's life, so the returned reference
    // stays valid.
    static const QList<AddressPreset> presets = [] {
        const auto at = [](const QString &host, int port) {
            return QStringLiteral("http://%1:%2/v1").arg(host).arg(port);
        };
        const QString name = loopbackHost();
        // Ripple listens on the numeric address only.
        const QString numeric = QStringLiteral("127.0.0.1");
        // Order matters: the first entry also serves as the address field's placeholder.
        return QList<AddressPreset>{
            {QStringLiteral("LM Studio"), at(name, 1234)},
            {QStringLiteral("Ollama"), at(name, 11434)},
            {QStringLiteral("llama.cpp"), at(name, 8080)},
            {QStringLiteral("vLLM / MLX server"), at(name, 8000)},
            {QStringLiteral("Ripple"), at(numeric, 8000)},
        };
    }();
    return presets;
}

bool isCurrent(const AddressPreset &preset, const QString &baseURL)
{
    return preset.address == baseURL;
}

QString addressPlaceholder()
{
    return addressPresets().first().address;
}

QString addressHelpText()
{
    // The word joiner keeps the scheme and the host on one line.
    return QStringLiteral("Your model server shows its address when it starts, usually http://\u2060") +
           loopbackHost() + QStringLiteral(" and a port number. Add /v1 to the end.");
}

VisionNote visionNote(std::optional<bool> support)
{
    // No answer yet on whether the model takes photos.
    if (!support)
        return {
            QStringLiteral("Photos go to this model"),
            QStringLiteral("If the model can't look at photos, the image classifier on this computer reads "
                           "them instead, and the model only sees the labels and colours.")};
    if (*support)
        return {
            QStringLiteral("This model can look at photos"),
            QStringLiteral("When you add a piece from a photo, the picture goes to this model and it fills "
                           "in the name, category, fabric and tags.")};
    return {QStringLiteral("This model can't look at photos"),
            QStringLiteral("Photos are read by the image classifier on this computer and the model only sees "
                           "the labels and colours.")};
}

BackendCardText backendCard(StylistBackend backend)
{
    // The on-device backend gets its own text; Local and any unlisted value fall through to the
    // local text below.
    switch (backend) {
    case StylistBackend::Apple:
        return {QStringLiteral("On-device model"), QStringLiteral("Not available on this computer.")};
    case StylistBackend::Local:
        break;
    }
    return {QStringLiteral("A local model you run"),
            QStringLiteral("LM Studio, Ollama, llama.cpp, an MLX server \u2014 anything OpenAI-compatible.")};
}

QString stylistNote(StylistBackend backend)
{
    // Only the on-device backend gets this note; every other backend gets the local one.
    if (backend == StylistBackend::Apple)
        return QStringLiteral(
            "Runs on an on-device model. Nothing leaves this computer. Photos are read by the "
            "image classifier first, then named by the model.");
    return QStringLiteral("Enter the address of a model server running on this computer. If you pick a model "
                          "that can look at photos, it reads your pieces directly from the photo.");
}

QString statusButtonTitle(StylistBackend backend)
{
    // Only Local gets "Test connection"; every other backend gets "Check again".
    return backend == StylistBackend::Local ? QStringLiteral("Test connection")
                                            : QStringLiteral("Check again");
}

QString appearanceLabel(AppAppearance appearance)
{
    // Dark, and any value not listed, end at the "Dark" return below.
    switch (appearance) {
    case AppAppearance::System:
        return QStringLiteral("Match this computer");
    case AppAppearance::Light:
        return QStringLiteral("Light");
    case AppAppearance::Dark:
        break;
    }
    return QStringLiteral("Dark");
}

QString appearanceSymbol(AppAppearance appearance)
{
    // Same fallback: anything other than System or Light gets the moon symbol.
    switch (appearance) {
    case AppAppearance::System:
        return QStringLiteral("circle.lefthalf.filled");
    case AppAppearance::Light:
        return QStringLiteral("sun.max");
    case AppAppearance::Dark:
        break;
    }
    return QStringLiteral("moon");
}

QString sessionOnlyKeyNote()
{
    return QStringLiteral("No keyring answered, so this key lasts for this session only.");
}

QString clearFailedText()
{
    return QStringLiteral("Couldn't clear everything. Try again.");
}

} // namespace settingspage
