/*
 * Brings phrases picked locally and phrases received over the network together into one delegate
 * call that names the side. Both handlers end in Relay, which checks the indices against the
 * shipped packs before the delegate sees them.
 */
#include "Game/UI/Widgets/CannedChat/CannedChatMessageRelay.h"

#include "Game/Match/Events/NetworkEventRecords.h"
#include "Game/Definitions/Factories/CannedChatDataList.h"
#include "Platform/Shared/DebugStream.h"

CCannedChatMessageRelay::CCannedChatMessageRelay(CEventManager *events, CCannedChatMessageRelayDelegate *delegate,
                                                 std::uint32_t side, CCannedChatDataList *packs)
    : m_side(side), m_delegate(delegate), m_packs(packs)
{
    CObserver<CCannedChatMessageEvent>::Subscribe(events);
    CObserver<CGameNetworkEvent<eNET_CannedChatMessage>>::Subscribe(events);
}

CCannedChatMessageRelay::~CCannedChatMessageRelay()
{
    CObserver<CCannedChatMessageEvent>::Subscribe(nullptr);
    CObserver<CGameNetworkEvent<eNET_CannedChatMessage>>::Subscribe(nullptr);
}

void CCannedChatMessageRelay::HandleEvent(CCannedChatMessageEvent *event, bool &)
{
    Relay(m_side, event->m_packIndex, event->m_messageIndex);
}

void CCannedChatMessageRelay::HandleEvent(CGameNetworkEvent<eNET_CannedChatMessage> *event, bool &)
{
    if (event->GetRecord() == nullptr)
        return;
    // A network message is credited to the other side: 1 when m_side is 0, otherwise 0.
    Relay(m_side == 0 ? 1u : 0u, event->GetRecord()->PackIndex, event->GetRecord()->MessageIndex);
}

namespace
{
// Whether a shipped pack has the phrase; peer input, so no assertion on a miss.
bool IsShippedPhrase(const CCannedChatDataList *packs, std::int32_t packIndex, std::int32_t messageIndex)
{
    // Negative values are refused before the casts below, which would turn them into large
    // unsigned numbers. With no pack list nothing counts as shipped, so Relay drops every phrase.
    if (packs == nullptr || packIndex < 0 || messageIndex < 0)
        return false;
    for (std::uint32_t i = 0; i < packs->GetCount(); ++i)
    {
        const SChatPackInfo *pack = packs->RecordAt(i);
        // The first pack with this index decides, without looking further; if it holds 10
        // messages, indices 0 to 9 pass.
        if (pack != nullptr && pack->index == static_cast<std::uint32_t>(packIndex))
            return static_cast<std::uint32_t>(messageIndex) < pack->messages.size();
    }
    return false;
}
} // namespace

void CCannedChatMessageRelay::Relay(std::uint32_t side, std::int32_t packIndex, std::int32_t messageIndex)
{
    if (m_delegate == nullptr)
        return;
    if (!IsShippedPhrase(m_packs, packIndex, messageIndex))
    {
        QX_PRINT("Canned chat: side %u sent a phrase no shipped pack has (pack %d, message %d); dropped", side,
                 packIndex, messageIndex);
        return;
    }
    // The casts cannot change the values, since negative indices were dropped above.
    m_delegate->OnCannedChatMessage(side, static_cast<std::uint32_t>(packIndex),
                                    static_cast<std::uint32_t>(messageIndex));
}
