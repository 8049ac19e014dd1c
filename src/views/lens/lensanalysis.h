#pragma once

#include "model/resultkind.h"

#include <QList>
#include <QMetaType>
#include <QString>
#include <QStringList>

struct GenLensAnalysis;

// One part of a lens description that needs data the app does not hold:
// the request, why it cannot be served, what to write instead.
struct BlockedAsk
{
    QString ask;
    QString why;
    QString fix;

    bool operator==(const BlockedAsk &) const = default;
};

// How the wizard read a lens description: what the lens will do, what it
// cannot do yet, the result shape it will give, a name and a tagline.
struct LensAnalysis
{
    QStringList criteria;
    QList<BlockedAsk> blocked;
    ResultKind kind = ResultKind::Outfit;
    QString suggestedName;
    QString tagline;

    bool operator==(const LensAnalysis &) const = default;
};

Q_DECLARE_METATYPE(LensAnalysis)

// The wizard's reading of a description without a model: fixed keyword
// rules over what the app holds per piece (colour, category, fabric, season,
// brand, tags, cost, date added) and what it cannot serve (wear frequency,
// last worn, outfit history, fit and size, calendar and weather). Pure: the
// same text always gives the same reading.
namespace lensanalysis {

struct CriterionRule
{
    QString criterion;
    QStringList keywords;
};

struct BlockedRule
{
    BlockedAsk ask;
    QStringList keywords;
};

struct NameRule
{
    QStringList words; // the alternatives of the rule's pattern
    QString name;
};

// The rules in the order they are tried. Keywords are lower case and match
// anywhere in the lower-cased description, words or not.
const QList<CriterionRule> &criteriaRules();
const QList<BlockedRule> &blockedRules();
const QStringList &editWords();
const QStringList &capsuleWords();
const QList<NameRule> &nameRules();

// The one criterion when no rule matches.
QString fallbackCriterion();
// At most this many criteria are kept.
inline constexpr int maxCriteria = 4;

// The reading of a description exactly as typed (not trimmed). One pass
// over the text, so a very long description reads quickly.
LensAnalysis localAnalysis(const QString &description);
// The first name rule that matches, else the first two words of the text as
// typed (split at plain spaces only) with their first characters in capitals,
// else "My lens".
QString suggestedName(const QString &description);

// The model's reading as the wizard shows it. The kind is read by its exact
// raw text; only outfit, edit and capsule are shapes a custom lens can
// have, so anything else, "palette" included, reads as outfit.
LensAnalysis fromModel(const GenLensAnalysis &generated);
ResultKind kindFromModel(const QString &kind);

} // namespace lensanalysis
