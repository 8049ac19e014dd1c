#include "model/photoreferences.h"

#include "model/chatcard.h"
#include "model/chatmessage.h"
#include "model/garment.h"
#include "model/storecontext.h"

bool photoStillNamed(const StoreContext &context, const QString &name)
{
    for (const GarmentPtr &piece : context.garments())
        if (piece->imagePath() == name)
            return true;
    for (const ChatMessagePtr &message : context.chatMessages()) {
        if (message->imageNames().contains(name))
            return true;
        for (const ChatCard &card : message->cards()) {
            if (const auto *link = card.as<ChatCard::Link>(); link && link->imageName == name)
                return true;
            if (const auto *proposal = card.as<ChatCard::Proposal>();
                proposal && proposal->draft.imageName == name)
                return true;
        }
    }
    return false;
}
