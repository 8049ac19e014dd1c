#pragma once

#include "stylist/generationschema.h"
#include "stylist/ondevicetool.h"

#include <QCoro/QCoroTask>
#include <QJsonObject>
#include <QList>
#include <QString>
#include <functional>

// The chat's ten tools as the on-device model is given them: typed arguments
// (a generation schema per tool, property names in camel case, with guides
// the engine keeps to while it generates) instead of the local server's JSON
// definitions, and shorter texts. A call turns the generated arguments into
// the snake_case map the local server's calls arrive as and hands it to the
// chat's dispatcher, so both backends reach one dispatcher with one
// vocabulary of names and keys. The calls check nothing else: the dispatcher
// judges every value and answers with a text even when it refuses.
namespace OnDeviceChatTools {

// One tool type: what the model reads of it.
struct ToolType
{
    QString name;
    QString description;
    GenerationSchema arguments;
};

// "GenLookRef": one alternate look of an outfit, or one look of a capsule.
GenerationSchema genLookRef();
// "ShowEditTool.EditItem": one piece the user could let go of.
GenerationSchema editItem();

// The tool types in the order the model is offered them: the eight closet
// tools ("remove_garment" fifth), then "search_web" and "read_link" only with
// Internet access on.
QList<ToolType> toolTypes(bool internetAccess);

// The dispatcher's argument key of a property: "imageRef" gives "image_ref".
QString argumentKey(const QString &propertyName);

// The dispatcher's map for a call's generated content, read by the schema's
// property names in declared order. Required properties always go in; an
// optional one only when present (an empty text or list stays as it is).
// Records inside lists always hold every key, an absent text as the empty
// text. Keys the schema does not declare are dropped. Throws
// ResultDecodeError naming the property when a required one is missing or a
// value is not of its type.
QJsonObject runnerArguments(const GenerationSchema &schema, const QJsonObject &content);

// Runs one tool call: the tool's name and the dispatcher's map, giving the
// text the model reads.
using Runner = std::function<QCoro::Task<QString>(QString name, QJsonObject arguments)>;

// The session's tools, in the order of toolTypes; each call goes to `run`.
QList<OnDeviceTool> tools(bool internetAccess, Runner run);

} // namespace OnDeviceChatTools
