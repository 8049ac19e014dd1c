#pragma once

#include <QJsonArray>
#include <QJsonObject>
#include <QString>
#include <QStringList>

// The tools a local model server is told the chat offers, in the
// chat-completions "tools" format. The texts are a wire format: the model
// reads them and calls back with these names and argument keys.

// The eight closet tools, in the order they are offered.
QJsonArray toolDefinitions();
// The two web tools, offered after the others only with Internet access on.
QJsonArray onlineToolDefinitions();

// One tool definition: a function with an object of parameters that allows no
// other keys. `required` is always sent, empty or not.
QJsonObject functionTool(const QString &name, const QString &description, const QJsonObject &properties,
                         const QStringList &required);
// A list-of-texts property.
QJsonObject stringArrayProperty(const QString &description);
// The category raw texts, in menu order.
const QJsonArray &garmentCategories();

// What a turn offers: the closet tools, then the web tools when Internet
// access is on.
QJsonArray chatToolDefinitions(bool internetAccess);
