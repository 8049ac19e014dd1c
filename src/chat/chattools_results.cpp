// The layout tools: a look, a capsule or an edit of closet pieces, left as a
// result card that the chat draws with the lens result views.
#include "chat/chatengine.h"
#include "chat/chattools.h"
#include "chat/listarguments.h"
#include "chat/resultrefs.h"
#include "chat/toolarguments.h"
#include "model/answerlimits.h"
#include "model/chatcard.h"
#include "model/lensresult.h"

namespace {

// Fewest pieces that must resolve to real garments: two for an outfit, three for a capsule.
constexpr int OutfitMinimum = 2;
constexpr int CapsuleMinimum = 3;
// Caps passed to lookRefs: how many alternates an outfit keeps and how many looks a capsule keeps.
constexpr int OutfitAlternates = 2;
constexpr int CapsuleLooks = 4;

} // namespace

// Any tool name other than "show_outfit" builds a capsule. Handles are read in order with repeats
// kept, and a handle naming no garment is dropped silently: handles [a, a, x] with x unknown give
// two pieces, enough for an outfit but too few for a capsule.
QString ChatTools::showLooks(const QString &name, const QJsonObject &arguments)
{
    const bool outfit = name == QLatin1String("show_outfit");
    ListArguments lists(arguments);
    QList<QUuid> pieces;
    for (const QString &handle : lists.firstTexts(QStringLiteral("pieces"), maxLayoutPieces))
        if (const GarmentPtr piece = m_engine.garment(handle))
            pieces.append(piece->id());
    if (pieces.size() < (outfit ? OutfitMinimum : CapsuleMinimum))
        return lists.answer(
            QStringLiteral("Too few real pieces — use ids from the closet list or find_garments."));

    const QString looksKey = outfit ? QStringLiteral("alternates") : QStringLiteral("looks");
    // lookRefs sets this when a look's own piece list was cut. It is reported under "pieces" as a
    // cut of the first entries, not of the different ones.
    bool lookPiecesCut = false;
    const QList<LookRef> looks =
        m_engine.lookRefs(lists.objects(looksKey, outfit ? answerlimits::alternates : answerlimits::looks),
                          outfit ? OutfitAlternates : CapsuleLooks, &lookPiecesCut);
    if (lookPiecesCut)
        lists.noteCut(QStringLiteral("pieces"), maxLayoutPieces, false);

    LensResult result;
    result.kind = outfit ? ResultKind::Outfit : ResultKind::Capsule;
    // Titles and notes are held to a typed answer's limits, as a lens's are.
    result.title = argText(QStringLiteral("title"), arguments, answerlimits::shortText)
                       .value_or(QStringLiteral("A look"));
    result.note = argText(QStringLiteral("note"), arguments, answerlimits::longText).value_or(QString());
    result.pieces = pieces;
    if (outfit)
        result.alternates = looks;
    else
        result.looks = looks;
    // writeCard gives a text only when writing the card fails. That text is returned as the tool's
    // answer without the cut notes.
    if (std::optional<QString> failed =
            writeCard(ChatCard::Result{m_engine.newCardID(QStringLiteral("res-")), result}))
        return *failed;
    // answer() adds a line for each cut list after this text.
    return lists.answer(QStringLiteral("Shown to the user as a laid-out ") +
                        (outfit ? QStringLiteral("look") : QStringLiteral("capsule")) +
                        QStringLiteral(" card. Don't repeat the pieces in prose; add at most a sentence."));
}

QString ChatTools::showEdit(const QJsonObject &arguments)
{
    ListArguments lists(arguments);
    const QList<EditItemRef> items =
        m_engine.editItemRefs(lists.objects(QStringLiteral("items"), maxLayoutPieces));
    // Empty both when no items were given and when none resolved to a real piece.
    if (items.isEmpty())
        return lists.answer(
            QStringLiteral("No real pieces in that list — use ids from the closet list or find_garments."));

    LensResult result;
    result.kind = ResultKind::Edit;
    result.title = argText(QStringLiteral("title"), arguments, answerlimits::shortText)
                       .value_or(QStringLiteral("Pieces to reconsider"));
    result.note = argText(QStringLiteral("note"), arguments, answerlimits::longText).value_or(QString());
    result.items = items;
    if (std::optional<QString> failed =
            writeCard(ChatCard::Result{m_engine.newCardID(QStringLiteral("res-")), result}))
        return *failed;
    return lists.answer(
        QStringLiteral("Shown to the user as a laid-out edit card. Don't repeat the pieces in prose; add at "
                       "most a sentence."));
}
