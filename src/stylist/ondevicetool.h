#pragma once

#include "stylist/generationschema.h"

#include <QCoro/QCoroTask>
#include <QJsonObject>
#include <QString>
#include <functional>
#include <optional>

// A tool an on-device session may call while it answers: the model reads the
// name, the description and the schema of the arguments (as JSON Schema, and
// for typed tools as the generation schema too, which keeps the properties'
// order), the session runs `call` with the arguments the model wrote (keyed
// by property name) and hands the text back to it.
// `call` may be a coroutine lambda: the session keeps the tool (and so its
// captures) alive as long as the session lives.
struct OnDeviceTool
{
    QString name;
    QString description;
    QJsonObject parameters;
    std::function<QCoro::Task<QString>(QJsonObject arguments)> call;
    std::optional<GenerationSchema> schema;
};
