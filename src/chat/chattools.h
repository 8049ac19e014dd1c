#pragma once

#include "base/cancel.h"
#include "chat/garmentquery.h"
#include "chat/toolarguments.h"
#include "model/answerlimits.h"
#include "model/garment.h"

#include <QCoro/QCoroTask>
#include <QString>
#include <optional>

class ChatCard;
class ChatEngine;

// The tools a chat turn's model calls. Each call reads its arguments, reads or
// changes the closet, leaves at most one card on the turn's assistant message
// and answers with the text the model reads back. A tool never fails towards
// its caller: every refusal is a text addressed to the model.
//
// Holds no state of its own beyond the engine it works on, so a turn may make
// one whenever it needs it.
class ChatTools
{
public:
    explicit ChatTools(ChatEngine &engine) : m_engine(engine) {}

    // Runs the tool named (compared exactly) and gives the text for the model:
    // "No turn in progress." when no turn runs, "Unknown tool X." for a name
    // no tool has. Only the web tools and find_garments wait (the network;
    // the event loop between the search's slices); every other tool runs
    // whole before the first suspension. Every list argument is read as its
    // different entries up to a limit, and the answer says which were cut.
    QCoro::Task<QString> runTool(QString name, QJsonObject arguments);

    // The tools that answer at once (all but the web tools and
    // find_garments); none for a name that is not one of them.
    std::optional<QString> runImmediateTool(const QString &name, const QJsonObject &arguments);

    // The text the model reads when a tool's card could not be stored.
    static QString cardNotStoredText();
    // The text the model reads when saving the tool's change failed.
    static QString saveFailedText();

    // What a piece keeps of the tags a model sends.
    static constexpr int maxTags = 64;
    static constexpr int maxTagLength = int(answerlimits::tagLength);

private:
    QString proposeGarment(const QJsonObject &arguments);
    QString addGarment(const QJsonObject &arguments);
    QString updateGarment(const QJsonObject &arguments);
    QCoro::Task<QString> findGarments(QJsonObject arguments);
    QString removeGarment(const QJsonObject &arguments);
    // "show_outfit" and "show_capsule".
    QString showLooks(const QString &name, const QJsonObject &arguments);
    QString showEdit(const QJsonObject &arguments);

    // Puts the card on the turn's assistant message, saves and reloads.
    // None when that worked; else the text for the model, and nothing of the
    // message changed.
    std::optional<QString> writeCard(const ChatCard &card);

    ChatEngine &m_engine;
};

// The closet pieces, in the closet's order, that `search` keeps: what
// find_garments finds. Read on the calling (window's) thread in slices of a
// few milliseconds with the event loop run between them; a piece changed
// meanwhile is judged again as it then stands, and one removed meanwhile is
// left out. Throws Cancelled when `token` is cancelled by its end.
QCoro::Task<QList<GarmentPtr>> closetSearch(ChatEngine &engine, GarmentQuery search, CancelToken token);

// The line find_garments' answer ends with when the query's words were cut.
QString wordsCutText();

// One line of a find_garments answer: handle, name, category, colour, and
// brand and tags when the piece has them.
QString findLine(const Garment &piece, const QString &handle);
