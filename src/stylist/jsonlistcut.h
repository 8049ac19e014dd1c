#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QList>
#include <span>

// The JSON text of an answer with its long lists cut, before Qt's parser
// reads it: an answer of 100,000 looks, of which 20 are kept, would
// otherwise be built whole as a document first.
//
// One pass over the bytes finds the members of the top-level object; a
// member named in `caps` whose value is a list keeps its first `count`
// entries and loses the rest. An entry that is cut is still checked as
// JSON as Qt's parser reads it (the RFC 8259 grammar, whole UTF-8, at most
// 1024 levels deep; like Qt's parser it takes a control character in a text
// and any escaped ASCII character), so a broken one still makes the answer
// fail. Nothing else is judged here:
// where the pass finds something it does not take, it stops cutting and
// leaves the rest of the text as it is, for Qt's parser to read (and to
// report, at the offset `originalOffset` maps back).
namespace jsonlistcut {

struct Cap
{
    const char *key; // as written in the JSON, without escapes
    qsizetype count;
};

struct Result
{
    QByteArray json;
    // Entries cut, over all capped lists.
    qsizetype entriesCut = 0;
    // Where the bytes were cut out, each as (offset in `json`, bytes cut
    // there), in order.
    QList<std::pair<qsizetype, qsizetype>> cuts;

    // The offset in the text read of an offset in `json`.
    qsizetype originalOffset(qsizetype offset) const;
};

Result cut(const QByteArray &json, std::span<const Cap> caps);

} // namespace jsonlistcut
