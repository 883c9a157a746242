/*
 * Finds the rule set of the match's room, puts up a button for it and opens the in-match chat. The
 * packet's room value leads to a room record and from there to a rule set, and both building and
 * pressing the button go through that lookup, so a room without rule text gets neither button nor
 * pop-up. A press does not draw anything itself but sends an event on the local side's event
 * manager. The chat is separate from the rules and takes its positions from the board bounds and
 * the two health bars.
 */
#include "Game/UI/Screens/Match/GameHudScreen.h"

#include "Events/EventManager.h"
#include "Game/Match/Events/GameEvents.h"
#include "Game/Definitions/Factories/RoomDataList.h"
#include "Game/Definitions/Factories/RuleSetDataList.h"
#include "Game/App/GameSystemPointers.h"
#include "Game/Match/Side/GameScreenPacket.h"
#include "Game/UI/Widgets/CannedChat/CannedChatScreen.h"
#include "Game/UI/Widgets/Match/HealthBar.h"
#include "Game/UI/Widgets/PoppingObject.h"
#include "Game/Definitions/Factories/GameRules.h"
#include "Game/UI/Screens/Screens.h"
#include "Graphics/Buttons/SpriteButton.h"
#include "Graphics/Management/TextureManager.h"
#include "Graphics/Sprites/Sprite.h"
#include "Math/Transitions/Transition.h"
#include "Platform/Shared/ScreenMetrics.h"

#include <cmath>

namespace
{
constexpr const char *kHudRulesBackground = "round_button";
constexpr const char *kHudRulesIconPrefix = "rulesIcon_";
constexpr float kHudRulesPopSeconds = 0.2f;
constexpr float kHudChatBubbleInset = 30.0f;
constexpr float kHudChatPriority = -5.0f;

// The rules button answers touches over half its width.
class CHudRulesButton : public CSpriteButton
{
public:
    CHudRulesButton(CInput *input, SSpriteInfo *info)
        : CSpriteButton(input, CGameHudScreen::kRulesButton, info, true, 0.0f, 0.0f)
    {
        m_hitScale = CVec2(0.5f, 1.0f);
    }
};
} // namespace

// Turns the packet's room value into a record, or null if it is out of range. The negative test
// has to come before the cast, which would make 4294967295 of -1. With 10 rooms, 9 is the last
// valid value.
const RoomInfo *CGameHudScreen::MatchRoom() const
{
    CRoomDataList *rooms = m_pSystemPointers != nullptr ? m_pSystemPointers->m_pRoomList : nullptr;
    if (m_data.packet == nullptr || rooms == nullptr || m_data.packet->roomValue < 0 ||
        static_cast<std::uint32_t>(m_data.packet->roomValue) >= rooms->GetCount())
        return nullptr;
    return rooms->RecordAt(static_cast<std::uint32_t>(m_data.packet->roomValue));
}

// A rule set without in-game text counts as none, so callers need just the null test.
const SRuleSetInfo *CGameHudScreen::RoomRuleSet() const
{
    const RoomInfo *room = MatchRoom();
    CRuleSetDataList *ruleSets = m_pSystemPointers != nullptr ? m_pSystemPointers->m_pRuleSetList : nullptr;
    const SRuleSetInfo *ruleSet = room != nullptr && ruleSets != nullptr ? ruleSets->GetInfo(room->ruleSet) : nullptr;
    return ruleSet != nullptr && !ruleSet->inGameRuleInfo.empty() ? ruleSet : nullptr;
}

// Adds a sliding holder to the parent with the button inside it and the icon on top. The HUD keeps
// plain pointers to the holder and the button, and AddHudButton registers the button for clicks.
void CGameHudScreen::BuildRulesButton(CBasePositionableObject &parent, const CVec2 &position)
{
    const SRuleSetInfo *ruleSet = RoomRuleSet();
    if (ruleSet == nullptr || m_pTextureManager == nullptr)
        return;
    std::string icon = ruleSet->displayIcon;
    // Without an icon of its own the rule set borrows that of its first rule: a first rule named
    // "abc" gives "rulesIcon_abc".
    if (icon.empty() && !ruleSet->rules.empty())
        icon = kHudRulesIconPrefix + ruleSet->rules.front();
    // Checked before anything is created, so a missing sprite leaves no empty button behind.
    if (icon.empty() || !m_pTextureManager->HasSprite(kRuleIconSheet, icon))
        return;
    m_rulesSlider = new CPoppingObject(m_pSystemPointers, ePoppingState_Shown, eTransition_BackOut, eTransition_QuadOut,
                                       kHudRulesPopSeconds);
    m_rulesSlider->SetPosition(position);
    parent.AddChild(m_rulesSlider);
    m_rulesButton = new CHudRulesButton(m_pInput, m_pTextureManager->GetSpriteInfoPtr(kRuleIconSheet, kHudRulesBackground));
    m_rulesSlider->AddChild(static_cast<CSprite *>(m_rulesButton));
    AddHudButton(m_rulesButton);
    m_rulesButton->CSprite::AddChild(new CSprite(m_pTextureManager->GetSpriteInfoPtr(kRuleIconSheet, icon)));
}

// The room and rule set are looked up again at each press, and nothing is sent if either is gone.
void CGameHudScreen::PressRules()
{
    const RoomInfo *room = MatchRoom();
    const CGameSystemPointers *own = LocalSide();
    // The HUD's own event manager stands in when there is no local side, not when the side exists
    // but has no manager.
    CEventManager *events = own != nullptr ? own->m_pEventManager : m_pEventManager;
    if (room == nullptr || RoomRuleSet() == nullptr || events == nullptr)
        return;
    events->SendEvent(new CQueueGamePopup(new CRuleInfoDisplayEvent(room->name, false)));
}

// Opens for a live opponent or in a ghost game, and otherwise does nothing.
void CGameHudScreen::OpenCannedChat()
{
    const CGameSystemPointers *own = LocalSide();
    const bool ghost = own != nullptr && own->m_pGameRules != nullptr && own->m_pGameRules->m_values.ghostModeGame;
    if (!HasLiveOpponent() && !ghost)
        return;
    CZorbsBaseScreen *chat =
        GetScreenForParadigm(CCannedChatScreen::kName, GetDeviceUserInterfaceParadigm(), m_pSystemPointers);
    if (chat == nullptr)
        return;
    // Held in a member, so the positions and event managers given to the chat screen outlive this
    // call.
    m_chatData = std::make_unique<SCannedChatScreenData>();
    // A side other than 0 or 1 is passed on as -1, meaning that neither side is local.
    m_chatData->localSide = m_data.localSide == 0 || m_data.localSide == 1 ? m_data.localSide : -1;
    const float centreX = std::round((m_bounds[0] + m_bounds[1]) / 2.0f);
    m_chatData->pickerPosition = CVec2(centreX, static_cast<float>(GetScreenMetrics()->logicalHeight / 2));
    // 30 units inside the outer end of each side's bar.
    for (std::size_t side = 0; side < 2; ++side)
    {
        const CHealthBar *bar = m_bars[side];
        const float sign = side == 0 ? 1.0f : -1.0f;
        // The sign turns one formula round for both sides. A bar centred on 200 and 300 wide puts
        // side 0's bubble at 200 - 150 + 30 = 80; one centred on 700 puts side 1's at 700 + 150 -
        // 30 = 820. Without a bar the board edge is the start and y is 0.
        const CVec2 at = bar != nullptr ? CVec2(bar->GetPosition().x - sign * bar->GetWidth() / 2.0f, bar->GetPosition().y)
                                        : CVec2(side == 0 ? m_bounds[0] : m_bounds[1], 0.0f);
        m_chatData->bubblePositions[side] = CVec2(std::round(at.x + sign * kHudChatBubbleInset), at.y);
        m_chatData->sideEvents[side] = m_data.bundles[side] != nullptr ? m_data.bundles[side]->m_pEventManager : nullptr;
    }
    AddScreen(chat, m_chatData.get(), 0, kHudChatPriority);
}
