/*
 * Rolls a random map for the match, flipping the map on show at a fixed interval until the final
 * one is known. On the host a draw counter ends the roll: the last map drawn is stored in the
 * lobby data and the opponent is told. On the other player's side the draws are only for show and
 * go on until the host's result arrives. The status runs from Done through Entering, Active and
 * Exiting back to Done, and the draws happen only while it is Active.
 */
#include "Game/UI/Screens/Menu/Lobby/LobbyModule_MapRandomise.h"

#include "Game/Match/Events/NetworkEventRecords.h"
#include "Game/Match/Events/NetworkEvents.h"
#include "Game/Definitions/Factories/LobbyRules.h"
#include "Game/App/GameSystemPointers.h"
#include "Game/UI/Widgets/ParticleEmitterObject.h"
#include "Game/UI/Widgets/PlayerCard/PlayerCard.h"
#include "Game/UI/Screens/Menu/Lobby/LobbyData.h"
#include "Game/UI/Screens/Menu/Lobby/LobbyModuleParts.h"
#include "Game/UI/Screens/Menu/Lobby/LobbyNetHandler.h"
#include "Game/UI/Screens/Menu/Lobby/LobbyScreenServices.h"
#include "Game/UI/Screens/Menu/PopupParts.h"
#include "Graphics/Buttons/BaseButton.h"
#include "Graphics/Font/TextObject.h"
#include "Graphics/Management/TextureManager.h"
#include "Graphics/Particles/FadeWithGrav.h"
#include "Graphics/Particles/ParticleEmitter.h"
#include "Platform/Shared/Assert.h"
#include "Platform/Shared/GameTime.h"
#include "Platform/Shared/ScreenMetrics.h"

#include <algorithm>
#include <iterator>
#include <numbers>

namespace
{
constexpr const char *kSkippingFont = "verodizu_24_black_stroke";
constexpr const char *kSkippingText = "Skipping...";
// The sparkle: 40 particles upwards over a half circle, living 0.5 +- 0.2 s at 150 +- 30 points a second.
} // namespace

CLobbyModule_MapRandomise::CLobbyModule_MapRandomise(eLobbyState lobbyState, eLobbyState nextLobbyState,
                                                     const SLobbyModuleData &data)
      : CLobbyModule_Map(lobbyState, nextLobbyState, data)
{
    const SLobbyData *lobby = m_data.lobbyData;
    if (lobby == nullptr)
        return;
    if (IsHost())
    {
        // Maps already shown in this lobby are left out, so a skip always gives a new one.
        std::vector<std::string> unchosen;
        std::copy_if(m_mapList.begin(), m_mapList.end(), std::back_inserter(unchosen),
                     [&](const std::string &map) { return lobby->shownMaps.count(map) == 0; });
        // If every map has been shown the full list is kept, so there is still something to draw
        // from. When the list is replaced, m_mapIndex still counts in the old one until the first
        // draw sets it again.
        if (unchosen.empty())
            QXAssert(false, "CLobbyModule_MapRandomise - no unchosen maps remaining");
        else
            m_mapList = std::move(unchosen);
    }
    CGameSystemPointers *pointers = m_data.pointers;
    // The text is made only once either player has used a skip, so the first roll of a lobby goes
    // without it. It stays hidden until Enter.
    if (m_data.mapThumbnail != nullptr &&
        (lobby->GetPlayerMapSkipsUsed(0) > 0 || lobby->GetPlayerMapSkipsUsed(1) > 0))
    {
        m_skippingText = PopupParts::MakeText(pointers != nullptr ? pointers->m_pFontManager : nullptr, kSkippingFont,
                                              kSkippingText, SPRITE_ALIGNMENT_CENTRE, SPRITE_ALIGNMENT_CENTRE);
        m_skippingText->SetShown(false);
        m_data.mapThumbnail->AddChild(m_skippingText);
    }
    BuildSparkle();
}

// Both widgets hang on the thumbnail, which stays in the module data for later steps, so they have
// to be removed here with the module.
CLobbyModule_MapRandomise::~CLobbyModule_MapRandomise()
{
    LobbyModuleParts::DeleteWidget(m_skippingText);
    LobbyModuleParts::DeleteWidget(m_sparkle);
}

void CLobbyModule_MapRandomise::BuildSparkle()
{
    CGameSystemPointers *pointers = m_data.pointers;
    if (m_data.mapThumbnail == nullptr)
        return;
    m_sparkle = LobbyModuleParts::MakeSparkle(pointers);
    m_data.mapThumbnail->AddChild(m_sparkle);
}

// Works only from Done, so a second call during the roll cannot restart the timer or the draw
// count.
void CLobbyModule_MapRandomise::Enter()
{
    if (m_status != eLobbyModuleStatus_Done)
        return;
    m_status = eLobbyModuleStatus_Entering;
    if (m_skippingText != nullptr)
        m_skippingText->SetShown(true);
    if (m_data.lobbyData != nullptr)
    {
        m_data.lobbyData->mapSkipRequested = false;
        m_data.lobbyData->randomisingMap = true;
    }
    const bool host = IsHost();
    const bool single = m_mapList.size() <= 1;
    m_flipTimer = single ? kSingleMapDelay : kFirstDrawDelay;
    // The host counts down to 0, and a single map needs just one draw. The other player gets -1,
    // which is never decremented and never equals 0, so that side cannot finish by itself.
    m_drawsLeft = host ? (single ? 1 : kHostDraws) : -1;
}

// Ignored unless the step is Active, so the sparkle bursts once per roll and a call while the
// panel is still popping in has no effect.
void CLobbyModule_MapRandomise::Exit()
{
    if (m_status != eLobbyModuleStatus_Active)
        return;
    m_status = eLobbyModuleStatus_Exiting;
    if (m_skippingText != nullptr)
        m_skippingText->SetShown(false);
    if (m_data.lobbyData != nullptr)
        m_data.lobbyData->randomisingMap = false;
    for (CBasePositionableObject *object : m_data.playerCards)
    {
        if (auto *card = dynamic_cast<CPlayerCard *>(object))
            card->SetSkipping(false);
    }
    if (m_sparkle != nullptr)
        m_sparkle->Burst();
    // A timer at or below zero means no draw is pending.
    m_flipTimer = -1.0f;
}

void CLobbyModule_MapRandomise::Process(const GameTime &time)
{
    CLobbyModule_Map::Process(time);
    CheckOpponentPresence();
    switch (m_status)
    {
    case eLobbyModuleStatus_Entering:
        // Polled each frame until the panel is fully shown; the first draw timer starts to run on
        // the frame after that.
        if (LobbyModuleParts::PopInUntilShown(m_data.mapPanel))
            m_status = eLobbyModuleStatus_Active;
        break;
    case eLobbyModuleStatus_Exiting:
        m_exitDelay -= time.elapsed;
        if (m_exitDelay <= 0.0f)
            m_status = eLobbyModuleStatus_Done;
        break;
    case eLobbyModuleStatus_Active:
        // Once the lobby is ending the roll freezes, timer included, while an exit already under
        // way still runs out.
        if (m_data.lobbyScreen == nullptr || !m_data.lobbyScreen->IsLobbyEnding())
            ProcessActive(time.elapsed);
        break;
    default:
        break;
    }
}

void CLobbyModule_MapRandomise::ProcessActive(float dt)
{
    SLobbyData *lobby = m_data.lobbyData;
    if (lobby == nullptr)
        return;
    UpdateOpponentPanel();
    // The host's result ends the roll on this side. The flag is cleared so that a later roll does
    // not take the old result for its own and end at once.
    if (!IsHost() && lobby->skippedMapReceived)
    {
        SetMap(lobby->mapName, false, false);
        lobby->skippedMapReceived = false;
        Exit();
        return;
    }
    LobbyModuleParts::SetTextOf(m_data.playerStatusTexts[lobby->opponentIndex], lobby->players[lobby->opponentIndex].stats.Name);
    const bool live = m_data.lobbyRules != nullptr && m_data.lobbyRules->m_values.hasLiveOpponent;
    // Worked out anew on each active frame, so the waiting state is dropped when the opponent
    // connects. It does not hold up the draws below.
    ShowPrivateRoomWaiting(lobby->isPrivate && live && !lobby->opponentConnected && !IsInternetSkipSet());
    if (m_flipTimer <= 0.0f)
        return;
    m_flipTimer -= dt;
    if (m_flipTimer > 0.0f)
        return;
    // With three draws the counter goes 2, 1, 0 and the third draw is the one kept. The decrement
    // comes before the draw, so the test after it already sees whether this was the last.
    if (m_drawsLeft > 0)
        --m_drawsLeft;
    PickRandomMap();
    if (m_drawsLeft != 0)
    {
        m_flipTimer = kDrawInterval;
        return;
    }
    // The draws only change what is shown, so the final map is stored here, before the message
    // goes out. The index is valid because a draw has just set it; an empty name means there was
    // no map to draw.
    if (!m_currentMap.empty())
        SetMap(m_mapIndex, false, true);
    if (m_data.netHandler != nullptr)
        m_data.netHandler->SendNetEvent(eNET_SkipMapComplete);
    Exit();
}

void CLobbyModule_MapRandomise::PickRandomMap()
{
    if (m_mapList.empty())
    {
        if (!m_reportedEmptyList)
        {
            m_reportedEmptyList = true;
            QXAssert(false, "CLobbyModule_MapRandomise - no maps to draw from; the map on show stays");
        }
        return;
    }
    // The host's draws decide the match and come from the lobby's generator.
    const std::uint32_t value = IsHost() && m_data.random != nullptr ? (*m_data.random)() : m_showDraws();
    // The remainder keeps the index inside the list: a value of 17 with 5 maps gives index 2. The
    // same map may come up twice running.
    SetMap(static_cast<std::int32_t>(value % m_mapList.size()), false, false);
}

// Only the alert's OK button is handled; other buttons are ignored here and not passed on to the
// base class.
void CLobbyModule_MapRandomise::HandleButton(CBaseButton *button)
{
    if (button != nullptr && button->GetName() == "AlertOk_DC")
        QuitLobby(true);
}
