/*
 * Puts the chat parts of a match together from the record given to Init, steps and draws them, and
 * takes them down in Release. Relays call back into OnCannedChatMessage, which feeds the bubble of
 * the speaking side and, for the local side, also queues a network record. The picker and bubbles
 * may be absent, so the per-frame methods test each pointer before use.
 */
#include "Game/UI/Widgets/CannedChat/CannedChatScreen.h"

#include "Game/Match/Events/NetworkEventRecords.h"
#include "Game/Match/Events/NetworkEvents.h"
#include "Game/App/GameSystemPointers.h"
#include "Game/UI/Widgets/CannedChat/CannedChatChoices.h"
#include "Game/UI/Widgets/CannedChat/CannedChatMessageDisplay.h"
#include "Platform/Shared/Assert.h"
#include "Platform/Shared/GameTime.h"

CCannedChatScreen::CCannedChatScreen(CGameSystemPointers *bundle) : CZorbsBaseScreen(kName, bundle) {}

CCannedChatScreen::~CCannedChatScreen()
{
    // After Uninit this is a second pass; the pointers are empty by then and their resets do
    // nothing.
    Release();
}

void CCannedChatScreen::RequestAssets()
{
    StartUsingAsset(CAssetBag::eAssetType_Texture, "chat_sheet");
    StartUsingAsset(CAssetBag::eAssetType_Font, "verodizu_36");
    StartUsingAsset(CAssetBag::eAssetType_Font, "verodizu_30_grey_stroke");
}

void CCannedChatScreen::Init(IScreenData *data)
{
    CZorbsBaseScreen::Init(data);
    const auto *record = dynamic_cast<SCannedChatScreenData *>(data);
    // A null data pointer also fails the cast, so missing and mistyped records both end here,
    // before any part is built.
    if (record == nullptr)
    {
        QXAssert(false, "No SCannedChatScreenData supplied to CCannedChatScreen!");
        MarkForClose(this);
        return;
    }
    // Values other than 0 and 1 collapse to -1: a record with 2 is handled as a spectator, with no
    // picker and nothing sent.
    m_localSide = record->localSide == 0 || record->localSide == 1 ? record->localSide : -1;
    for (std::uint32_t side = 0; side < 2; ++side)
    {
        m_bubbles[side] = std::make_unique<CCannedChatMessageDisplay>(m_pSystemPointers, side == 1, false);
        m_bubbles[side]->SetPosition(record->bubblePositions[side].x, record->bubblePositions[side].y);
    }
    if (m_localSide >= 0)
    {
        m_choices = std::make_unique<CCannedChatChoices>(m_pSystemPointers, record->location, false, true);
        m_choices->SetPosition(record->pickerPosition.x, record->pickerPosition.y);
    }
    CCannedChatDataList *packs = m_pSystemPointers != nullptr ? m_pSystemPointers->m_pCannedChatList : nullptr;
    for (std::uint32_t side = 0; side < 2; ++side)
        m_relays[side] = std::make_unique<CCannedChatMessageRelay>(record->sideEvents[side], this, side, packs);
    CEventManager *own = m_pSystemPointers != nullptr ? m_pSystemPointers->m_pEventManager : nullptr;
    CObserver<CLostGameEvent>::Subscribe(own);
    CObserver<CWonGameEvent>::Subscribe(own);
}

void CCannedChatScreen::Release()
{
    CObserver<CLostGameEvent>::Subscribe(nullptr);
    CObserver<CWonGameEvent>::Subscribe(nullptr);
    // The relays go before the bubbles because they hold this screen as their delegate and it
    // forwards phrases to the bubbles.
    for (auto &relay : m_relays)
        relay.reset();
    m_choices.reset();
    for (auto &bubble : m_bubbles)
        bubble.reset();
}

void CCannedChatScreen::Uninit()
{
    CZorbsBaseScreen::Uninit();
    Release();
}

void CCannedChatScreen::Process(const GameTime &time)
{
    if (m_choices)
        m_choices->ProcessAll(time.elapsed);
    for (auto &bubble : m_bubbles)
        if (bubble)
            bubble->ProcessAll(time.elapsed);
}

void CCannedChatScreen::HandleInput(const GameTime &)
{
    if (m_choices)
        m_choices->HandleInput();
}

void CCannedChatScreen::Draw()
{
    if (m_choices)
        m_choices->Render(true);
    for (auto &bubble : m_bubbles)
        if (bubble)
            bubble->Render(true);
}

bool CCannedChatScreen::HandleBackButton()
{
    return m_choices && m_choices->Close();
}

bool CCannedChatScreen::IsChoicesOpen() const
{
    return m_choices && m_choices->IsOpen();
}

void CCannedChatScreen::OnCannedChatMessage(std::uint32_t side, std::uint32_t packIndex, std::uint32_t messageIndex)
{
    // The side is unsigned, so one comparison keeps it inside the two-element arrays. The bubble
    // is empty before Init and after Release.
    if (side > 1 || !m_bubbles[side])
        return;
    m_bubbles[side]->ShowMessage(packIndex, messageIndex);
    // For a spectator m_localSide is -1, which neither side 0 nor side 1 equals, so phrases are
    // shown and none is sent.
    if (static_cast<std::int32_t>(side) != m_localSide)
        return;
    SCannedChatMessage record;
    record.PackIndex = static_cast<std::int32_t>(packIndex);
    record.MessageIndex = static_cast<std::int32_t>(messageIndex);
    SendNetworkEvent(record, m_pSystemPointers != nullptr ? m_pSystemPointers->m_pNetworkQueue : nullptr);
}

void CCannedChatScreen::HandleEvent(CLostGameEvent *, bool &)
{
    MarkForClose(this);
}

void CCannedChatScreen::HandleEvent(CWonGameEvent *, bool &)
{
    MarkForClose(this);
}
