#pragma once

#include <QCoro/QCoroTask>
#include <QJsonObject>
#include <QString>
#include <functional>

// A tool an on-device session may call while it answers: the model reads the
// name, the description and the JSON Schema of the arguments, the session runs
// `call` with the arguments the model wrote and hands the text back to it.
// `call` may be a coroutine lambda: the session keeps the tool (and so its
// captures) alive as long as the session lives.
struct OnDeviceTool
{
    QString name;
    QString description;
    QJsonObject parameters;
    std::function<QCoro::Task<QString>(QJsonObject arguments)> call;
};
