/*
 * Plays the filling of the medallion cup when a lobby enters a room with a payout, and supplies
 * the static cup helpers that the pay-out step uses too. Enter reports the entry, starts the cup
 * and the counters, and Process then waits for the cup to pop in, for its animation to stop and
 * for a short slide out before the status returns to Done. The cup lives in the shared module data
 * rather than in the step, so the helpers take that data and check for a missing cup themselves.
 */
#include "Game/UI/Screens/Menu/Lobby/LobbyModule_PayIn.h"

#include "Analytics/AnalyticsEventBuilder.h"
#include "Analytics/QFAnalytics.h"
#include "Game/Definitions/Factories/RoomDataList.h"
#include "Game/App/GameSystemPointers.h"
#include "Game/Match/Managers/SFXManager.h"
#include "Game/Profile/PlayerProfileV1.h"
#include "Game/UI/Widgets/PlayerCard/PlayerCard.h"
#include "Game/UI/Widgets/PoppingObject.h"
#include "Game/UI/Widgets/ValueDisplay.h"
#include "Game/UI/Screens/Menu/Lobby/LobbyData.h"
#include "Game/UI/Screens/Menu/Lobby/LobbyModuleParts.h"
#include "Game/UI/Screens/Menu/Lobby/LobbyModule_Map.h"
#include "Graphics/Animation/AnimationSystem.h"
#include "Graphics/Animation/CompoundSprite.h"
#include "Graphics/Management/SpriteInfo.h"
#include "Graphics/Management/TextureManager.h"
#include "Graphics/Objects/ScissorObject.h"
#include "Platform/Shared/GameTime.h"

#include <string>

namespace
{
constexpr float kClipTop = 70.0f;
constexpr float kClipMargin = 50.0f;
constexpr float kCupPopSeconds = 0.2f;
} // namespace

CLobbyModule_PayIn::CLobbyModule_PayIn(eLobbyState lobbyState, eLobbyState nextLobbyState, const SLobbyModuleData &data)
      : CLobbyModule(lobbyState, nextLobbyState, data)
{
    // A cup already in the data is used again, and a room without a payout gets none.
    if (m_data.medallionCup == nullptr && m_data.room != nullptr && m_data.room->payout != 0)
        BuildMedallionCup(m_data);
}

// Does nothing to the cup, which stays in the module data for the pay-out step to play again.
CLobbyModule_PayIn::~CLobbyModule_PayIn() = default;

void CLobbyModule_PayIn::BuildMedallionCup(SLobbyModuleData &data)
{
    if (data.topLayer == nullptr || data.medallionCup != nullptr)
        return;
    // The panel has to exist from here on: it is the child the clip is inserted before, and its
    // position is read without a check.
    LobbyModuleParts::EnsureMapPanel(data);
    CGameSystemPointers *pointers = data.pointers;
    const std::string map = data.lobbyData != nullptr ? data.lobbyData->mapName : std::string();
    const SSpriteInfo *frame = CLobbyModule_Map::ThumbFrame(pointers, map);
    // With a thumbnail 200 high, the clip's y is 70 - 100 - 50 = -80 and its height 250. Without a
    // frame the height falls back to the margin of 50.
    const float h = frame != nullptr ? frame->height : 0.0f;
    auto *clip = new CScissorObject(CVec2(0.0f, kClipTop - h * 0.5f - kClipMargin),
                                    CVec2(LobbyModuleParts::ScreenWidth(), h + kClipMargin));
    // Below the map panel, so the thumbnail covers the cup.
    data.topLayer->AddChildBefore(clip, data.mapPanel);
    clip->SetPosition(data.mapPanel->GetPosition());
    // The cup hangs in the popper and the popper in the clip. That keeps the pop-in apart from the
    // slide out, which moves only the cup's own y, and the clip cuts off both.
    auto *popper = new CPoppingObject(pointers, ePoppingState_Hidden, eTransition_BackOut, eTransition_QuadOut,
                                      kCupPopSeconds);
    clip->AddChild(popper);
    data.medallionCupPopper = popper;
    SCompoundSprite *layout = pointers != nullptr && pointers->m_pTextureManager != nullptr
                                  ? pointers->m_pTextureManager->LoadCompound(kLayoutFolder, kCupLayout)
                                  : nullptr;
    // A cup is made even when its layout could not be loaded, so callers must check GetAnimation
    // as well as the cup.
    auto *cup = new CCompoundSprite(CVec2(0.0f, 0.0f), layout, pointers != nullptr ? pointers->m_pEventManager : nullptr);
    popper->AddChild(cup);
    data.medallionCup = cup;
}

// The data holds the cup as a base type. A missing cup and an object of another type both give
// null.
CCompoundSprite *CLobbyModule_PayIn::CupOf(const SLobbyModuleData &data)
{
    return dynamic_cast<CCompoundSprite *>(data.medallionCup);
}

void CLobbyModule_PayIn::SetCupLayout(const SLobbyModuleData &data, const char *layout)
{
    CCompoundSprite *cup = CupOf(data);
    CGameSystemPointers *pointers = data.pointers;
    if (cup == nullptr || pointers == nullptr || pointers->m_pTextureManager == nullptr)
        return;
    // The sprite object stays the same and only its definition is swapped, so the pointer in the
    // module data remains valid. If loading fails, the former layout stays.
    if (SCompoundSprite *definition = pointers->m_pTextureManager->LoadCompound(kLayoutFolder, layout))
        cup->SetCompound(definition, true, false);
}

bool CLobbyModule_PayIn::IsCupPlaying(const SLobbyModuleData &data)
{
    CCompoundSprite *cup = CupOf(data);
    const CAnimationSystem *animation = cup != nullptr ? cup->GetAnimation() : nullptr;
    if (animation == nullptr)
        return false;
    const std::uint32_t state = animation->GetState();
    // The range test relies on the order of the enum: a state added between these two would count
    // as playing. A cup without an animation gives false above, so a step waiting for it moves on
    // instead of hanging.
    return state >= CAnimationSystem::eState_PlayToEnd && state <= CAnimationSystem::eState_PlayBackwardToStop;
}

float CLobbyModule_PayIn::CupLength(const SLobbyModuleData &data)
{
    CCompoundSprite *cup = CupOf(data);
    return cup != nullptr && cup->GetAnimation() != nullptr ? cup->GetAnimation()->GetLength() : 0.0f;
}

void CLobbyModule_PayIn::HidePlayersReady(const SLobbyModuleData &data)
{
    for (CBasePositionableObject *card : data.playerCards)
        if (auto *playerCard = dynamic_cast<CPlayerCard *>(card))
            playerCard->HideReadyState();
}

std::int64_t CLobbyModule_PayIn::ProfileMedallions(const SLobbyModuleData &data)
{
    const CPlayerProfileV1 *profile = data.pointers != nullptr ? data.pointers->m_pProfile : nullptr;
    return profile != nullptr ? static_cast<std::int64_t>(profile->m_levels.Medallions) : 0;
}

// Reads the room without a check, so it may be called only after Enter has made sure there is one.
// Missing lobby data is allowed and reports both flags as 0.
void CLobbyModule_PayIn::SendEntryEvent() const
{
    const RoomInfo &room = *m_data.room;
    const SLobbyData *lobby = m_data.lobbyData;
    // Only the first room type is reported. The medallion count is 64 bits wide and goes out as
    // text.
    AnalyticsEventBuilder event("championshipEntry");
    event.AddAnalyticsInt("bracket", m_data.roomIndex)
        .AddAnalyticsString("roomName", room.name)
        .AddAnalyticsString("roomType", room.roomTypes.empty() ? std::string() : *room.roomTypes.begin())
        .AddAnalyticsString("ruleSet", room.ruleSet)
        .AddAnalyticsString("eventID", room.eventId.empty() ? std::string("none") : room.eventId)
        .AddAnalyticsInt("cost", room.entryCost)
        .AddAnalyticsString("medallions", std::to_string(ProfileMedallions(m_data)))
        .AddAnalyticsInt("watchedAd", lobby != nullptr && lobby->watchedAd ? 1 : 0)
        .AddAnalyticsInt("usedEntryTicket", lobby != nullptr && lobby->usedEntryTicket ? 1 : 0);
    QFAnalytics::Instance()->LogEvent(event, false, LobbyModuleParts::kAnalyticsGroup, LobbyModuleParts::kAnalyticsFlags);
}

void CLobbyModule_PayIn::Enter()
{
    // Without a paying room the status stays Done. The test also comes before the event, so a
    // repeated call during the step does not report the entry twice.
    if (m_status != eLobbyModuleStatus_Done || m_data.room == nullptr || m_data.room->payout == 0)
        return;
    SendEntryEvent();
    HidePlayersReady(m_data);
    // The layout is set before anything asks for CupLength, because the length belongs to the
    // animation of the layout in use.
    SetCupLayout(m_data, kCupLayout);
    if (CCompoundSprite *cup = CupOf(m_data); cup != nullptr && cup->GetAnimation() != nullptr)
    {
        cup->SetY(0.0f); // back from an earlier pass's slide-out
        cup->GetAnimation()->PlayTo(CupLength(m_data) - kPlayShort);
        cup->GetAnimation()->PlayChildrenToEnd(true);
    }
    PlayGameSound(C_GameSFXManager::GetSoundIndex(kCupSound));
    // A cup animation of length 2.5 plays to 2.4999, and the counters take 0.8 of that, about 2.0,
    // so they settle before the cup does.
    const float duration = kCounterShare * (CupLength(m_data) - kPlayShort);
    const SLobbyData *lobby = m_data.lobbyData;
    for (std::int32_t player = 0; player < 2 && lobby != nullptr; ++player)
    {
        auto *counter = dynamic_cast<CValueDisplay *>(m_data.medallionCounters[player]);
        if (counter == nullptr)
            continue;
        counter->SetShown(true);
        // The local count comes from the profile, the other player's from the lobby data.
        const std::int64_t target = player == lobby->LocalIndex() ? ProfileMedallions(m_data)
                                                                  : lobby->players[static_cast<std::size_t>(player)].medallions;
        counter->AnimateToValue(target, true, duration, 0.0f);
    }
    m_status = eLobbyModuleStatus_Entering;
}

void CLobbyModule_PayIn::Exit()
{
    if (m_status != eLobbyModuleStatus_Active)
        return;
    m_status = eLobbyModuleStatus_Exiting;
    m_slide = LobbyModuleParts::MakeSlide(0.0f, 1.0f, kSlideSeconds);
}

void CLobbyModule_PayIn::Process(const GameTime &time)
{
    CLobbyModule::Process(time);
    switch (m_status)
    {
    case eLobbyModuleStatus_Entering:
        // The animation was started in Enter and runs on while the popper is still opening.
        if (LobbyModuleParts::PopInUntilShown(m_data.medallionCupPopper))
            m_status = eLobbyModuleStatus_Active;
        break;
    case eLobbyModuleStatus_Active:
        // The end of the animation is the only thing that ends this status; no input is needed.
        if (!IsCupPlaying(m_data))
            Exit();
        break;
    case eLobbyModuleStatus_Exiting:
        // The slide runs from 0 to 1 over 0.2 and lowers the cup by up to 50, so 0.5 puts it at y
        // 25. The last position is set before the slide is dropped, and without a slide the step
        // is done at once.
        if (m_slide)
        {
            m_slide->Update(time.elapsed);
            if (m_data.medallionCup != nullptr)
                m_data.medallionCup->SetY(m_slide->m_value * kSlideDistance);
            if (!m_slide->m_endReached)
                break;
            m_slide.reset();
        }
        m_status = eLobbyModuleStatus_Done;
        break;
    default:
        break;
    }
}
