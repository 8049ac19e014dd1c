#pragma once

#include "model/modelsettings.h"
#include "stylist/modelstate.h"

#include <QList>
#include <QString>
#include <optional>

// What the settings page shows, decided without widgets: the texts of its
// cards and notes, the status row's indicator, and the server address
// presets.
namespace settingspage {

// The status row's indicator: a small spinner while a check runs, else a dot
// that is sage when the model can answer and honey otherwise.
enum class Indicator { Progress, Ready, Attention };
Indicator indicator(const ModelState &state, bool testing);

// A usual address of a model server on this computer.
struct AddressPreset
{
    QString label;
    QString address;
};

// The five presets, in the order they are offered.
const QList<AddressPreset> &addressPresets();
// The typed address is this preset's, character for character (a trailing
// slash or a space makes it another address).
bool isCurrent(const AddressPreset &preset, const QString &baseURL);

// The machine's own name for itself, as the presets, the placeholder and
// the help write it.
QString loopbackHost();
QString addressPlaceholder();
QString addressHelpText();

// The note under the model row on whether the chosen model takes photos.
struct VisionNote
{
    QString title;
    QString text;
};
VisionNote visionNote(std::optional<bool> support);

struct BackendCardText
{
    QString title;
    QString subtitle;
};
BackendCardText backendCard(StylistBackend backend);
// The note at the end of the stylist card.
QString stylistNote(StylistBackend backend);
// "Test connection" for the local server, "Check again" for the on-device model.
QString statusButtonTitle(StylistBackend backend);

QString appearanceLabel(AppAppearance appearance);
QString appearanceSymbol(AppAppearance appearance);

// Under the key field when no keyring answered.
QString sessionOnlyKeyNote();
// The toast after Clear everything could not be saved.
QString clearFailedText();

} // namespace settingspage
