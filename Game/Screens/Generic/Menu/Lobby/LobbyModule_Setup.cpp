/*
 * Builds the lobby's shared texts into the module data and slides the four edge layers into place.
 * The constructor creates the texts, so they already hang on their layers when Enter starts the
 * slide and they move in with them. Process then drives one transition from 1 to 0, PlaceLayers
 * turns its value into layer offsets, and the end of the transition makes the step Done.
 * LobbyTitle and SignalLevel are static helpers that use no module state.
 */
#include "Game/Screens/Generic/Menu/Lobby/LobbyModule_Setup.h"

#include "Game/Factories/LobbyRules.h"
#include "Game/Factories/RoomDataList.h"
#include "Game/Factories/RuleSetDataList.h"
#include "Game/GameSystemPointers.h"
#include "Game/Screens/Generic/Menu/Lobby/LobbyData.h"
#include "Game/Screens/Generic/Menu/Lobby/LobbyModule_WaitForOpponent.h"
#include "Game/Screens/Generic/Menu/Lobby/LobbyScreenServices.h"
#include "Game/Screens/Generic/Menu/PopupParts.h"
#include "Graphics/Font/TextObject.h"
#include "Platform/Shared/GameTime.h"
#include "Platform/Shared/ScreenMetrics.h"

#include <cstdio>

namespace
{
// The fonts every language lists.
constexpr const char *kNameFont = PopupParts::kBodyFont;
constexpr const char *kTimerFont = PopupParts::kTitleFont;

// Creates an empty, vertically centred text, hangs it on the layer and registers it with the
// screen under the given name. Layer and screen must not be null; a missing bundle only means a
// null font manager is passed on.
CTextObject *SetupText(CGameSystemPointers *pointers, ILobbyScreenServices *screen, CBasePositionableObject *layer,
                       const std::string &name, const char *font, SPRITE_ALIGNMENT align, float x, float y)
{
    CTextObject *text = PopupParts::MakeText(pointers != nullptr ? pointers->m_pFontManager : nullptr, font, "", align,
                                             SPRITE_ALIGNMENT_CENTRE);
    text->SetPosition(x, y);
    layer->AddChild(text);
    screen->RegisterLobbyText(name, text);
    return text;
}
} // namespace

CLobbyModule_Setup::CLobbyModule_Setup(eLobbyState lobbyState, eLobbyState nextLobbyState, const SLobbyModuleData &data)
      : CLobbyModule(lobbyState, nextLobbyState, data)
{
    BuildTexts();
}

CLobbyModule_Setup::~CLobbyModule_Setup() = default;

std::string CLobbyModule_Setup::LobbyTitle(const std::string &ruleSetLobbyName, std::int32_t gameMode, bool customRoom,
                                           std::int32_t localIndex)
{
    // Player 1 is the guest. An empty name makes RoomTitle fall back to the mode's name: a custom
    // room's guest with mode 0 sees "ASSAULT", while the host sees the rule set's lobby name.
    const bool useModeName = customRoom && localIndex == 1;
    return CLobbyModule_WaitForOpponent::RoomTitle(useModeName ? std::string() : ruleSetLobbyName, gameMode);
}

int CLobbyModule_Setup::SignalLevel(double averageLatencySeconds)
{
    // Limits are exclusive: 0.1 s gives 2, exactly 0.25 s is 250 ms and gives 1, and exactly 1 s
    // gives 0.
    const double milliseconds = averageLatencySeconds * 1000.0;
    if (milliseconds < 250.0)
        return 2;
    return milliseconds < 1000.0 ? 1 : 0;
}

void CLobbyModule_Setup::BuildTexts()
{
    ILobbyScreenServices *screen = m_data.lobbyScreen;
    if (screen == nullptr || m_data.topLayer == nullptr || m_data.lobbyData == nullptr)
        return;
    CGameSystemPointers *pointers = m_data.pointers;
    const SLobbyData &lobby = *m_data.lobbyData;
    const SScreenMetrics *metrics = GetScreenMetrics();
    const float width = static_cast<float>(metrics->fullLogicalWidth);
    const float height = static_cast<float>(metrics->logicalHeight);
    // Title and names are placed from this line. At a logical height of 320 it is 128, so the
    // title sits at 125 and the names at 168.
    const float headY = height * 0.5f - 32.0f;

    std::string lobbyName;
    if (pointers != nullptr && pointers->m_pRuleSetList != nullptr && m_data.room != nullptr &&
        !m_data.room->ruleSet.empty())
    {
        if (const SRuleSetInfo *ruleSet =
                pointers->m_pRuleSetList->CBaseDataList<SRuleSetInfo>::GetInfo(m_data.room->ruleSet, false))
            lobbyName = ruleSet->lobbyName;
    }
    const bool custom = m_data.room != nullptr && m_data.room->roomTypes.count("Custom") != 0;
    const std::int32_t gameMode = m_data.room != nullptr ? m_data.room->gameMode : 0;
    // Each text is built only while its slot is empty, so texts already carried by the module data
    // are kept.
    if (m_data.titleText == nullptr)
    {
        CTextObject *title = SetupText(pointers, screen, m_data.topLayer, "Title", PopupParts::kTitleFont,
                                       SPRITE_ALIGNMENT_CENTRE, width * 0.5f, headY - 3.0f);
        title->SetText(LobbyTitle(lobbyName, gameMode, custom, lobby.LocalIndex()));
        m_data.titleText = title;
    }
    if (m_data.infoText == nullptr)
        m_data.infoText = SetupText(pointers, screen, m_data.bottomLayer, "Info", PopupParts::kBodyFont,
                                    SPRITE_ALIGNMENT_CENTRE, width * 0.5f, height * 0.5f + 25.0f);
    if (m_data.timerText == nullptr)
    {
        CTextObject *timer = SetupText(pointers, screen, m_data.topLayer, "Timer", kTimerFont, SPRITE_ALIGNMENT_CENTRE,
                                       width * 0.5f, 40.0f);
        // Without rules the countdown is 0. Anything below 1 shows "VS", while 30 shows "30".
        const std::int32_t countdown = m_data.lobbyRules != nullptr ? m_data.lobbyRules->m_values.countdown : 0;
        char text[16] = {};
        std::snprintf(text, sizeof(text), "%d", countdown);
        timer->SetText(countdown < 1 ? std::string("VS") : std::string(text));
        m_data.timerText = timer;
    }
    for (std::size_t player = 0; player < 2; ++player)
    {
        if (m_data.playerStatusTexts[player] != nullptr)
            continue;
        const bool left = player == 0;
        CTextObject *name = SetupText(pointers, screen, m_data.topLayer, "PlayerStatus_" + std::to_string(player),
                                      kNameFont, left ? SPRITE_ALIGNMENT_LEFT : SPRITE_ALIGNMENT_RIGHT,
                                      left ? 10.0f : width - 20.0f, headY + 40.0f);
        name->SetText(lobby.players[player].stats.Name);
        m_data.playerStatusTexts[player] = name;
    }
    if (m_data.mapNameText == nullptr)
    {
        CTextObject *map = SetupText(pointers, screen, m_data.topLayer, "MapName", PopupParts::kBodyFont,
                                     SPRITE_ALIGNMENT_CENTRE, width * 0.5f, 100.0f);
        map->SetText(lobby.mapName);
        m_data.mapNameText = map;
    }
}

// The value is the share of a full screen by which each layer is pushed out past its own edge: 0
// is the resting place, 1 fully out. At height 320, 0.5 puts the top layer at -160 and the bottom
// one at 160.
void CLobbyModule_Setup::PlaceLayers(float value)
{
    const SScreenMetrics *metrics = GetScreenMetrics();
    const float width = static_cast<float>(metrics->fullLogicalWidth);
    const float height = static_cast<float>(metrics->logicalHeight);
    if (m_data.topLayer != nullptr)
        m_data.topLayer->SetY(-value * height);
    if (m_data.bottomLayer != nullptr)
        m_data.bottomLayer->SetY(value * height);
    if (m_data.leftLayer != nullptr)
        m_data.leftLayer->SetX(-value * width);
    if (m_data.rightLayer != nullptr)
        m_data.rightLayer->SetX(value * width);
}

void CLobbyModule_Setup::Enter()
{
    // A call while the step is still entering is ignored, so it can't restart a running slide.
    if (m_status != eLobbyModuleStatus_Done)
        return;
    m_status = eLobbyModuleStatus_Entering;
    m_slide = std::make_unique<CTransition>(0u, true);
    m_slide->Reset(1, eTransition_QuadInOut, 0u, true, 1.0f, 0.0f, kSlideSeconds);
    // Moves the layers out at once, so they don't show at their resting place before the first
    // Process.
    PlaceLayers(1.0f);
}

void CLobbyModule_Setup::Process(const GameTime &time)
{
    CLobbyModule::Process(time);
    if (m_status != eLobbyModuleStatus_Entering || !m_slide)
        return;
    m_slide->Update(time.elapsed);
    // Applied before the end test, so the transition's last value still reaches the layers.
    PlaceLayers(m_slide->m_value);
    if (m_slide->m_endReached)
    {
        m_slide.reset();
        m_status = eLobbyModuleStatus_Done;
    }
}
