// Feeds outside text to the gift inbox as the payload of a gift message: handling it never crashes, and every
// pending gift it queues carries a reward, the message's text and time and the id of its contents; at most one
// gift per reward.
#include "Game/Online/GiftingManager.h"
#include "Game/Profile/PlayerProfileV1.h"
#include "Support/MatchSide.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    constexpr std::uint64_t kCreatedAt = 1234567;
    static CTestMatchSide side;
    QXResponsePubsubUserReadChannelMessage message;
    message.createdAt = kCreatedAt;
    message.id = "fuzz";
    message.type = CGiftingManager::kGiftMessageType;
    message.messageData.payload.assign(reinterpret_cast<const char *>(data), size);
    const QXResponsePubSubUserReadMessageType2 gift(message, CGiftingManager::kInboxChannel);

    CPlayerProfileV1 &profile = *side->m_pProfile;
    const std::size_t before = profile.GetPendingGifts().size();
    side.gifting.HandleGift(gift, kCreatedAt);
    const std::vector<SGiftData> &queued = profile.GetPendingGifts();
    if (queued.size() - before > gift.currencies.size())
        std::abort();
    for (std::size_t i = before; i < queued.size(); ++i)
    {
        const SGiftData &entry = queued[i];
        if (entry.IsEmpty() || entry.msg != gift.message || entry.timestamp != kCreatedAt || entry.id != entry.MakeId())
            std::abort();
    }
    // The profile starts each input with an empty queue.
    if (!queued.empty())
        profile.Reset();
    return 0;
}
