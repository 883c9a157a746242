#pragma once

#include "Events/Observer.h"
#include "Game/Match/Events/NetworkEvents.h"
#include "Game/Match/Events/OpponentEvents.h"

#include <cstdint>

class CCannedChatDataList;

// Told which side said which canned phrase.
class CCannedChatMessageRelayDelegate
{
public:
    virtual ~CCannedChatMessageRelayDelegate() = default;
    virtual void OnCannedChatMessage(std::uint32_t side, std::uint32_t packIndex, std::uint32_t messageIndex) = 0;
};

// Watches one side's event manager: a phrase event there is that side's phrase; a canned-chat network event
// there is the other side's. A phrase the shipped packs lack (an index out of range or negative) is logged and
// dropped before the delegate hears of it. Main thread only.
class CCannedChatMessageRelay : public CObserver<CCannedChatMessageEvent>,
                                public CObserver<CGameNetworkEvent<eNET_CannedChatMessage>>
{
public:
    CCannedChatMessageRelay(CEventManager *events, CCannedChatMessageRelayDelegate *delegate, std::uint32_t side,
                            CCannedChatDataList *packs);
    ~CCannedChatMessageRelay() override;
    CCannedChatMessageRelay(const CCannedChatMessageRelay &) = delete;
    CCannedChatMessageRelay &operator=(const CCannedChatMessageRelay &) = delete;

    std::uint32_t GetSide() const { return m_side; }

private:
    void HandleEvent(CCannedChatMessageEvent *event, bool &stop) override;
    void HandleEvent(CGameNetworkEvent<eNET_CannedChatMessage> *event, bool &stop) override;
    void Relay(std::uint32_t side, std::int32_t packIndex, std::int32_t messageIndex);

    std::uint32_t m_side = 0;
    CCannedChatMessageRelayDelegate *m_delegate = nullptr;
    CCannedChatDataList *m_packs = nullptr;
};
