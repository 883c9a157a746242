/*
 * Runs the lobby step in which the local player fills the tower slots, sees the chosen powers and
 * rolls for a bonus tower. The loadout lives in the lobby data; SetSlotTower and ClearSlot carry a
 * change to that data, to the other player and to the slot's button, and RebuildTowerLists then
 * works out what may still be picked. Enter restores a stored loadout or places the towers the
 * rules force. Once the slots are full the bonus reel starts; Process turns it, and a press on the
 * bonus slot slows it down to a final draw.
 */
#include "Game/UI/Screens/Menu/Lobby/LobbyModule_TowerSelect.h"

#include "Game/Match/Events/NetworkEventRecords.h"
#include "Game/Match/Events/NetworkEvents.h"
#include "Game/Definitions/Factories/FlagTables.h"
#include "Game/Definitions/Factories/LobbyRules.h"
#include "Game/Definitions/Factories/PowerFactory.h"
#include "Game/Definitions/Factories/RoomDataList.h"
#include "Game/Definitions/Factories/TowerFactory.h"
#include "Game/App/GameSystemPointers.h"
#include "Game/Match/Managers/SFXManager.h"
#include "Game/Profile/PlayerProfileV1.h"
#include "Game/UI/Widgets/PlayerCard/SpyPlayerCard.h"
#include "Game/UI/Widgets/FlashingButton.h"
#include "Game/UI/Widgets/ParticleEmitterObject.h"
#include "Game/UI/Widgets/PoppingObject.h"
#include "Game/UI/Widgets/RipplingTextObject.h"
#include "Game/UI/Widgets/SpriteChangeButton.h"
#include "Game/UI/Widgets/TowerButton.h"
#include "Game/UI/Widgets/TowerButtonScrollerItem.h"
#include "Game/UI/Widgets/ValueDisplay.h"
#include "Game/UI/Screens/Menu/Lobby/LobbyData.h"
#include "Game/UI/Screens/Menu/Lobby/LobbyNetHandler.h"
#include "Game/UI/Screens/Menu/Lobby/LobbyScreenServices.h"
#include "Game/UI/Screens/Menu/PopupParts.h"
#include "Graphics/Font/FontManager.h"
#include "Graphics/Font/TextObject.h"
#include "Graphics/Management/TextureManager.h"
#include "Graphics/Objects/DynamicScroller/DynamicScroller.h"
#include "Graphics/Sprites/Sprite.h"
#include "Platform/Shared/GameTime.h"
#include "Platform/Shared/ScreenMetrics.h"
#include "Graphics/Animation/CompoundSprite.h"

#include <algorithm>
#include <cstdio>

namespace TowerSelectLayout
{
constexpr const char *kLobbySheet = "lobby_screen";
constexpr const char *kSharedSheet = "shared_sheet";
// The constructor and Process both place the panel with this offset, so it rests where its slide
// ends.
constexpr float kPanelBelowMiddle = 55.0f;
constexpr float kScrollerY = -60.0f;
// The two rows of the tower list lie this far above and below kScrollerY, at -85 and -35.
constexpr float kColumnHalfGap = 25.0f;
constexpr float kSlotRowY = 25.0f;
constexpr float kFirstSlotX = -150.0f;
constexpr float kPowerRowY = 25.0f;
constexpr float kPowerRowX = 145.0f;
constexpr float kPanelY = -15.0f;
// The spy panel on the opponent's side: from the right edge on the host's device, from the left otherwise.
constexpr float kSpyFromRight = 65.0f;
constexpr float kSpyFromLeft = 100.0f;
constexpr float kSpyFromTop = 115.0f;
constexpr float kSpySlideSeconds = 0.3f;
// The spy button sits this far above the spy panel's line, at 115 - 45 = 70 from the top.
constexpr float kSpyButtonAbove = 45.0f;
constexpr float kSpyPopSeconds = 0.2f;
constexpr float kLabelAbove = 28.0f;
constexpr float kRandomiseX = 175.0f;

void PlayTap()
{
    PlayGameSound(C_GameSFXManager::GetSoundIndex("TAP"));
}

float ScreenHeight()
{
    return LobbyModuleParts::ScreenHeight();
}
} // namespace TowerSelectLayout


// The slot count is set before the early return, because other methods read it even when no widget
// was built. Without the bottom layer, the pointers or the screen, the button lists stay empty,
// and many methods test for that.
CLobbyModule_TowerSelect::CLobbyModule_TowerSelect(eLobbyState lobbyState, eLobbyState nextLobbyState,
                                                   const SLobbyModuleData &data)
      : CLobbyModule_Loadout(lobbyState, nextLobbyState, data)
{
    const SLobbyRulesInfo *rules = Rules();
    m_selectableCount = rules != nullptr ? TowerSelectRules::SelectableSlotCount(*rules) : 3;
    if (m_data.bottomLayer == nullptr || m_data.pointers == nullptr || m_data.lobbyScreen == nullptr)
        return;
    m_root = new CBasePositionableObject();
    // The root is centred on the screen, so the positions of the scroller, slots and powers are
    // all relative to the middle of the panel.
    m_root->SetPosition(LobbyModuleParts::ScreenWidth() * 0.5f, TowerSelectLayout::ScreenHeight() * 0.5f + TowerSelectLayout::kPanelBelowMiddle);
    m_data.bottomLayer->AddChild(m_root);
    CTextureManager *textures = m_data.pointers->m_pTextureManager;
    SCompoundSprite *panel =
        textures != nullptr ? textures->LoadCompound(LobbyModuleParts::kLobbyLayoutFolder, "towers_panel.json", true)
                            : nullptr;
    if (panel != nullptr)
        m_root->AddChild(new CCompoundSprite(CVec2(0.0f, TowerSelectLayout::kPanelY), panel, nullptr));
    BuildScroller(m_root);
    BuildSlots(m_root);
    BuildRandomise(m_root);
    BuildPowers(m_root);
    BuildSpy();
    BuildFarmer();
    // Fills only the lists; the widgets are refreshed later, once Enter knows the loadout.
    RebuildTowerLists(false);
}

CLobbyModule_TowerSelect::~CLobbyModule_TowerSelect()
{
    // The buttons must leave the screen before the widgets that hold them are deleted, or the
    // screen would keep pointers to deleted buttons.
    for (CBaseButton *button : m_registered)
        if (m_data.lobbyScreen != nullptr)
            m_data.lobbyScreen->RemoveModuleButton(button);
    m_spySlide.reset();
    LobbyModuleParts::DeleteWidget(m_spyHolder);
    LobbyModuleParts::DeleteWidget(m_spyPanel);
    LobbyModuleParts::DeleteWidget(m_farmerHolder);
    LobbyModuleParts::DeleteWidget(m_root);
}

// Adds the farmer button when the rules allow it. When it is not built, m_farmerCount gets no text
// from here and UpdateFarmerCount has nothing to do.
void CLobbyModule_TowerSelect::BuildFarmer()
{
    constexpr std::uint64_t kFarmerBattleScore = 76;
    constexpr float kFarmerRise = 30.0f; // above the bottom edge, beside the recording button
    const SLobbyRulesInfo *rules = Rules();
    CGameSystemPointers *pointers = m_data.pointers;
    const CPlayerProfileV1 *profile = pointers != nullptr ? pointers->m_pProfile : nullptr;
    // Either condition is enough: a battle score of 76 shows the button even with the tower
    // locked, and a score of 50 shows it only once the tower is unlocked.
    if (rules == nullptr || profile == nullptr || !rules->shouldAllowRaziriFarmer ||
        (profile->GetBattleScore() < kFarmerBattleScore && profile->IsTowerLocked(FlagNames::TowerType::kZorodoVave)))
        return;
    // Owning at least one Davo Zovere switches the button to that tower. The choice is made once;
    // the count and the click handling both go by m_farmerType afterwards.
    const bool davo = profile->GetTowerInventoryCount(FlagNames::TowerType::kDavoZovere) > 0;
    m_farmerType = davo ? FlagNames::TowerType::kDavoZovere : FlagNames::TowerType::kRaziriFarmer;
    const float width = LobbyModuleParts::ScreenWidth();
    // The two buttons share the bottom edge. On a width of 500 the recording button moves to 300
    // and the farmer goes to 200; without a recording button the farmer is centred at 250.
    CPoppingObject *recording = GetRecordingHolder();
    if (recording != nullptr)
        recording->SetX(width * 0.6f);
    m_farmerHolder = new CBasePositionableObject();
    m_farmerHolder->SetPosition(width * (recording != nullptr ? 0.4f : 0.5f), TowerSelectLayout::ScreenHeight() - kFarmerRise);
    m_data.bottomLayer->AddChild(m_farmerHolder);
    m_farmerButton = PopupParts::MakeFlashingButton(pointers->m_pInput, pointers->m_pTextureManager,
                                                    CLobbyModule_Loadout::kRecordingFolder,
                                                    CLobbyModule_Loadout::kRecordingButtonLayout, "RaziriFarmer",
                                                    m_data.lobbyScreen->GetButtonDelegate());
    m_farmerHolder->AddChild(m_farmerButton);
    m_data.lobbyScreen->AddModuleButton(m_farmerButton);
    // Every button handed to the screen is also noted here, so that the destructor can take it off
    // again.
    m_registered.push_back(m_farmerButton);
    CTextureManager *textures = pointers->m_pTextureManager;
    auto *icon = new CSprite(textures != nullptr ? textures->GetSpriteInfoPtr(TowerSelectLayout::kLobbySheet,
                                                                             davo ? "davo_zovere_button" : "farmer_button")
                                                 : nullptr);
    icon->SetX(-24.0f);
    m_farmerButton->AddChild(icon);
    CTextObject *label = PopupParts::MakeText(pointers->m_pFontManager, PopupParts::kTitleFont, "FARMER",
                                              SPRITE_ALIGNMENT_CENTRE, SPRITE_ALIGNMENT_CENTRE);
    label->SetPosition(10.0f, -6.0f);
    label->SetScale(0.7f, 0.7f);
    m_farmerButton->AddChild(label);
    m_farmerCount = PopupParts::MakeText(pointers->m_pFontManager, PopupParts::kTitleFont, "0", SPRITE_ALIGNMENT_CENTRE,
                                         SPRITE_ALIGNMENT_CENTRE);
    m_farmerCount->SetPosition(10.0f, 10.0f);
    m_farmerCount->SetScale(0.7f, 0.7f);
    m_farmerButton->AddChild(m_farmerCount);
    RegisterOwnText("FarmerCount", m_farmerCount);
    UpdateFarmerCount();
}

// Called from each Process, so it compares with the number last shown and sets the text only when
// the inventory has changed.
void CLobbyModule_TowerSelect::UpdateFarmerCount()
{
    const CPlayerProfileV1 *profile = m_data.pointers != nullptr ? m_data.pointers->m_pProfile : nullptr;
    if (m_farmerCount == nullptr || profile == nullptr)
        return;
    const std::int32_t count = profile->GetTowerInventoryCount(m_farmerType);
    if (count == m_farmerShown)
        return;
    m_farmerShown = count;
    LobbyModuleParts::SetTextOf(m_farmerCount, std::to_string(count));
}

// The panel with the opponent's towers is needed for spying and for rules that show them openly,
// but the button with its price only for spying. Under the second kind of rule alone m_spyHolder
// is not built.
void CLobbyModule_TowerSelect::BuildSpy()
{
    const SLobbyRulesInfo *rules = Rules();
    CGameSystemPointers *pointers = m_data.pointers;
    if (rules == nullptr || m_data.topLayer == nullptr || !(rules->canSpy || rules->shouldShowOpponentsTowers))
        return;
    m_spyPanel = new CBasePositionableObject();
    m_data.topLayer->AddChild(m_spyPanel);
    m_spyCard = new CSpyPlayerCard(pointers->m_pTextureManager, pointers->m_pTowerFactory, pointers->m_pInput,
                                   CVec2(160.0f, 50.0f));
    m_spyPanel->AddChild(m_spyCard);
    // Places the panel according to the current slide value before it is first drawn.
    PlaceSpyPanel();
    if (!rules->canSpy)
        return;
    // Starts hidden; ProcessSpy pops it in once the opponent is present and takes it away after
    // the purchase.
    m_spyHolder = new CPoppingObject(pointers, ePoppingState_Hidden, eTransition_BackOut, eTransition_QuadOut,
                                     TowerSelectLayout::kSpyPopSeconds);
    const float width = LobbyModuleParts::ScreenWidth();
    m_spyHolder->SetPosition(IsHost() ? width - TowerSelectLayout::kSpyFromRight : TowerSelectLayout::kSpyFromLeft,
                             TowerSelectLayout::kSpyFromTop - TowerSelectLayout::kSpyButtonAbove);
    m_data.topLayer->AddChild(m_spyHolder);
    CTextureManager *textures = pointers->m_pTextureManager;
    m_spyButton = new CSpriteChangeButton(
        pointers->m_pInput, "Spy",
        textures != nullptr ? textures->GetSpriteInfoPtr(TowerSelectLayout::kLobbySheet, "spy_icon") : nullptr,
        PopupParts::kClickSound, true, 0.0f, 0.0f);
    m_spyButton->AddDelegate({0xF, eButtonEvent_Clicked, m_data.lobbyScreen->GetButtonDelegate()});
    m_spyHolder->AddChild(m_spyButton);
    CTextObject *label = PopupParts::MakeText(pointers->m_pFontManager, PopupParts::kTitleFont, "SPY",
                                              SPRITE_ALIGNMENT_CENTRE, SPRITE_ALIGNMENT_CENTRE);
    label->SetScale(0.7f, 0.7f);
    label->SetY(-TowerSelectLayout::kLabelAbove);
    m_spyButton->AddChild(label);
    // The price hangs on the button, as the label does, so both pop in and out together with it.
    auto *cost = new CValueDisplay(rules->costToSpy, {}, pointers, CValueDisplay::kAlignCentre,
                                   CValueDisplay::kIconLeft, eValueDisplayType_Energy, "", "", false);
    cost->SetY(TowerSelectLayout::kLabelAbove);
    m_spyButton->AddChild(cost);
    m_data.lobbyScreen->AddModuleButton(m_spyButton);
    m_registered.push_back(m_spyButton);
}

void CLobbyModule_TowerSelect::PlaceSpyPanel()
{
    if (m_spyPanel == nullptr)
        return;
    const float width = LobbyModuleParts::ScreenWidth();
    // Out of view towards the opponent's side: right on the host's device, left on the guest's.
    const float home = IsHost() ? width - TowerSelectLayout::kSpyFromRight : TowerSelectLayout::kSpyFromLeft;
    // A slide value of 0 is the home place and 1 a full screen width beyond it. With a width of
    // 500 the host's panel moves between 435 and 935, the guest's between 100 and -400.
    m_spyPanel->SetPosition(home + (IsHost() ? 1.0f : -1.0f) * m_spySlideValue * width, TowerSelectLayout::kSpyFromTop);
}

// A call during a running slide is dropped, not queued.
void CLobbyModule_TowerSelect::ShowSpyPanel(bool show)
{
    if (m_spyPanel == nullptr || m_spySlide)
        return;
    const bool out = m_spySlideValue >= 1.0f;
    // Returns when the panel is already where it is wanted: asking to show it while it is in view,
    // or to hide it while it is out.
    if (show == !out)
        return;
    m_spySlide = LobbyModuleParts::MakeSlide(show ? 1.0f : 0.0f, show ? 0.0f : 1.0f, TowerSelectLayout::kSpySlideSeconds);
}

void CLobbyModule_TowerSelect::ProcessSpy(float dt)
{
    SLobbyData *lobby = m_data.lobbyData;
    // A tower set again restarts its pop: only changes are shown.
    if (m_spyCard != nullptr && lobby != nullptr)
        for (std::uint32_t entry = 0; entry < CSpyPlayerCard::kSlotCount; ++entry)
        {
            // Compared with what the card last showed, entry by entry, so a tower changed by the
            // opponent appears on its own.
            const auto tower = static_cast<std::uint64_t>(
                lobby->GetPlayerTower(lobby->opponentIndex, static_cast<std::int32_t>(entry)));
            if (tower == m_spyShown[entry])
                continue;
            m_spyShown[entry] = tower;
            m_spyCard->SetTower(entry, tower);
        }
    if (m_spySlide)
    {
        m_spySlide->Update(dt);
        // The value is kept in a member because the slide object is destroyed at its end, while
        // the panel still has to be placed by it.
        m_spySlideValue = m_spySlide->m_value;
        if (m_spySlide->m_endReached)
            m_spySlide.reset();
        PlaceSpyPanel();
    }
    const SLobbyRulesInfo *rules = Rules();
    if (m_spyHolder == nullptr || rules == nullptr || lobby == nullptr)
        return;
    // Buying the spy sets spyPurchased, so the button leaves on the next pass; it also leaves
    // while the opponent is away.
    if (rules->canSpy && !lobby->spyPurchased && OpponentPresent())
        LobbyModuleParts::PopInUntilShown(m_spyHolder);
    else
        LobbyModuleParts::PopOut(m_spyHolder);
}

// Buys the view of the opponent's towers once; with spyPurchased set, further presses return at
// the first test.
void CLobbyModule_TowerSelect::BuySpy()
{
    const SLobbyRulesInfo *rules = Rules();
    ILobbyScreenServices *screen = m_data.lobbyScreen;
    SLobbyData *lobby = m_data.lobbyData;
    if (rules == nullptr || screen == nullptr || lobby == nullptr || lobby->spyPurchased || !rules->canSpy)
        return;
    // Checked before anything changes, so a refused purchase leaves the state as it was. Energy
    // equal to the price is enough.
    if (screen->GetAvailableEnergy() < rules->costToSpy)
    {
        screen->ShowInfoAlert("NOT ENOUGH ENERGY!", "You do not have enough energy to purchase Spy", "");
        return;
    }
    lobby->spyPurchased = true;
    ShowSpyPanel(true);
    screen->SpendEnergy(rules->costToSpy, "Spy", true);
    RefreshEnergy();
}

// The inner button is what the screen knows, so it is registered and noted in place of the
// wrapper. HandleButton therefore finds the slot or tower by comparing inner buttons. The caller
// has to add the result to a parent.
CTowerButton *CLobbyModule_TowerSelect::MakeTowerButton(const std::string &name, const std::string &background,
                                                        const std::string &placeholder, bool withDeselectIcon)
{
    CGameSystemPointers *pointers = m_data.pointers;
    auto *button = new CTowerButton(pointers->m_pInput, name, pointers->m_pTextureManager, background, placeholder,
                                    false, withDeselectIcon, true);
    button->AddDelegate({0xF, eButtonEvent_Clicked, m_data.lobbyScreen->GetButtonDelegate()});
    m_data.lobbyScreen->AddModuleButton(button->GetInnerButton());
    m_registered.push_back(button->GetInnerButton());
    return button;
}

void CLobbyModule_TowerSelect::BuildScroller(CBasePositionableObject *root)
{
    CGameSystemPointers *pointers = m_data.pointers;
    const SLobbyRulesInfo *rules = Rules();
    std::vector<std::uint64_t> towers;
    // Rules that unlock everything offer all candidates; otherwise the profile's unlocked towers
    // are listed. Without a profile the list is empty and only blank columns appear.
    if (rules != nullptr && rules->unlockAllTowers)
        towers = TowerSelectRules::Candidates();
    else if (pointers->m_pProfile != nullptr)
        towers = pointers->m_pProfile->m_unlocks.Towers;
    CTextObject *title = PopupParts::MakeText(pointers->m_pFontManager, PopupParts::kTitleFont, "Choose Towers",
                                              SPRITE_ALIGNMENT_CENTRE, SPRITE_ALIGNMENT_CENTRE);
    title->SetPosition(0.0f, TowerSelectLayout::kScrollerY - TowerSelectLayout::kColumnHalfGap - TowerSelectLayout::kLabelAbove);
    root->AddChild(title);
    const float width = kColumnSpacing * static_cast<float>(kMinColumns);
    m_scroller = new CDynamicScroller(pointers, 0.0f, TowerSelectLayout::kScrollerY, width, 2.0f * kColumnSpacing);
    m_scroller->m_step = CVec2(kColumnSpacing, 0.0f);
    m_scroller->m_spacing = kColumnSpacing;
    root->AddChild(m_scroller);
    const bool forced = rules != nullptr && (rules->forceRandomiseTowers || rules->forceRandomiseTowersSame);
    CTowerFactory *factory = pointers->m_pTowerFactory;
    // Two towers per column, rounded up: 13 towers need (13 + 1) / 2 = 7 columns. Short lists are
    // padded with empty columns up to kMinColumns, so the scroller is always filled.
    const std::size_t columns = std::max<std::size_t>((towers.size() + 1) / 2, kMinColumns);
    for (std::size_t column = 0; column < columns; ++column)
    {
        auto *item = new CTowerButtonScrollerItem();
        m_scroller->AddItem(item);
        for (std::size_t row = 0; row < 2; ++row)
        {
            // Towers run down a column first: index 5 is column 2, lower row. An odd count leaves
            // the last lower place empty.
            const std::size_t index = column * 2 + row;
            if (index >= towers.size())
                continue;
            CTowerButton *button = MakeTowerButton("Tower", "white_bg_box", "tower_placeholder", false);
            button->SetY(row == 0 ? -TowerSelectLayout::kColumnHalfGap : TowerSelectLayout::kColumnHalfGap);
            button->SetIconScale(0.75f);
            button->SetTower(towers[index], factory != nullptr ? factory->GetInfoForType(towers[index]) : nullptr,
                             false);
            // When the rules pick the towers, the list is only for looking at.
            if (forced)
                button->GetInnerButton()->SetDisabled(true);
            item->AddChild(button);
            // The two lists are parallel: the tower at an index belongs to the button at that
            // index. They must grow together, since UpdateTowerButtons and HandleButton look up
            // one through the other.
            m_scrollerButtons.push_back(button);
            m_scrollerTowers.push_back(towers[index]);
        }
    }
    // The first page has the highest scroll position; later pages lie at lower values, down to
    // LowestPagePosition.
    m_scroller->SetScrollPosition(kFirstPage);
    CTextureManager *textures = pointers->m_pTextureManager;
    const char *names[2] = {"PrevPage", "NextPage"};
    const char *frames[2] = {"left_arrow", "right_arrow"};
    // Holding the addresses of the members lets one loop build both arrows and store each in its
    // own field.
    CSpriteChangeButton **buttons[2] = {&m_prevPage, &m_nextPage};
    for (int side = 0; side < 2; ++side)
    {
        auto *button = new CSpriteChangeButton(
            pointers->m_pInput, names[side],
            textures != nullptr ? textures->GetSpriteInfoPtr(TowerSelectLayout::kLobbySheet, frames[side]) : nullptr,
            PopupParts::kClickSound, true, 0.0f, 0.0f);
        button->SetPosition((side == 0 ? -1.0f : 1.0f) * (width * 0.5f + 18.0f), TowerSelectLayout::kScrollerY);
        button->AddDelegate({0xF, eButtonEvent_Clicked, m_data.lobbyScreen->GetButtonDelegate()});
        root->AddChild(button);
        m_data.lobbyScreen->AddModuleButton(button);
        m_registered.push_back(button);
        *buttons[side] = button;
    }
}

// Builds one button per selectable slot and a last one for the bonus tower: a count of 3 gives
// four buttons, with the bonus at index 3. A negative count builds none, and code that relies on
// the bonus button tests for the empty list.
void CLobbyModule_TowerSelect::BuildSlots(CBasePositionableObject *root)
{
    if (m_selectableCount < 0)
        return;
    CGameSystemPointers *pointers = m_data.pointers;
    const SLobbyRulesInfo *rules = Rules();
    const bool lottery = rules != nullptr && rules->canRollLottery;
    CTextObject *title = PopupParts::MakeText(pointers->m_pFontManager, PopupParts::kTitleFont, "Towers Loadout",
                                              SPRITE_ALIGNMENT_CENTRE, SPRITE_ALIGNMENT_CENTRE);
    title->SetPosition(TowerSelectLayout::kFirstSlotX + kSlotSpacing, TowerSelectLayout::kSlotRowY - TowerSelectLayout::kLabelAbove);
    root->AddChild(title);
    for (std::int32_t j = 0; j <= m_selectableCount; ++j)
    {
        const bool bonus = j == m_selectableCount;
        char placeholder[32] = {};
        // Slot numbers in the frame names start at 1, so j = 0 gives "selected_tower_01_text". The
        // bonus slot does not use this name.
        std::snprintf(placeholder, sizeof(placeholder), "selected_tower_0%d_text", j + 1);
        CTowerButton *button =
            bonus ? MakeTowerButton("TowerLoadout", "bonus_tower_button.json",
                                    lottery ? "bonus_tower_question_mark" : "", false)
                  : MakeTowerButton("TowerLoadout", "selected_tower_recess", placeholder, true);
        button->SetPosition(bonus ? kBonusSlotX + TowerSelectLayout::kFirstSlotX : TowerSelectLayout::kFirstSlotX + kSlotSpacing * static_cast<float>(j),
                            TowerSelectLayout::kSlotRowY);
        // An empty slot has nothing to remove, so it stays disabled until SetSlotTower fills it.
        button->GetInnerButton()->SetDisabled(true);
        root->AddChild(button);
        m_slotButtons.push_back(button);
        // These lists run parallel to m_slotButtons and include the bonus slot, so one slot index
        // fits all three.
        m_slotLocked.push_back(false);
        m_slotRemovable.push_back(false);
    }
    CTowerButton *bonus = m_slotButtons.back();
    // A room without the bonus tower crosses its slot out, where the rule's icon exists.
    CTextureManager *textures = pointers->m_pTextureManager;
    if (!lottery && textures != nullptr && textures->HasSprite("rule_icons", "no_bonus_tower"))
    {
        m_noBonusMark = new CSprite(textures->GetSpriteInfoPtr(TowerSelectLayout::kSharedSheet, "no_bonus_tower_lobby"));
        bonus->AddChild(m_noBonusMark);
    }
    m_sparkle = LobbyModuleParts::MakeSparkle(pointers);
    bonus->AddChild(m_sparkle);
    // With a free first roll the label counts rolls instead of energy: cost 0 and 3 rolls show "x"
    // with 3, and cost 0 without a limit shows 0 as energy. A cost of 5 shows 5 as energy.
    const bool freeFirst = rules != nullptr && rules->costToRollLottery == 0;
    // -1 stands for no limit, as in CanRollNow.
    const std::int32_t maxRolls = rules != nullptr ? rules->maxLotteryRolls : -1;
    std::int64_t value = rules != nullptr ? rules->costToRollLottery : 0;
    std::int32_t type = eValueDisplayType_Energy;
    if (freeFirst)
    {
        value = maxRolls >= 1 ? maxRolls : 0;
        type = maxRolls >= 1 ? eValueDisplayType_Plain : eValueDisplayType_Energy;
    }
    m_rollPrice = new CValueDisplay(value, {}, pointers, CValueDisplay::kAlignCentre, CValueDisplay::kIconLeft, type,
                                    freeFirst && maxRolls >= 1 ? "x" : "", "", false);
    if (pointers->m_pTextureManager != nullptr)
        m_rollPrice->AddBackgroundSprite(pointers->m_pTextureManager->GetSpriteInfoPtr(TowerSelectLayout::kLobbySheet, "small_round_button"),
                                         0.0f, 0.0f);
    m_rollPrice->SetPosition(0.0f, 30.0f);
    // Under a shared bonus tower with a free roll there is no price to show at the start.
    if (freeFirst && rules != nullptr && rules->shouldForceSameLastTower)
        m_rollPrice->SetShown(false);
    bonus->AddChild(m_rollPrice);
    // The text is registered only when the display has made one.
    if (m_rollPrice->GetText() != nullptr)
        RegisterOwnText("RollPrice", m_rollPrice->GetText());
    m_bonusLabel = new CRipplingTextObject(
        pointers, pointers->m_pFontManager != nullptr ? pointers->m_pFontManager->GetFont(PopupParts::kTitleFont)
                                                      : boost::shared_ptr<CFont>(),
        "Bonus");
    m_bonusLabel->SetScale(0.8f, 0.8f);
    m_bonusLabel->SetY(-TowerSelectLayout::kLabelAbove);
    bonus->AddChild(m_bonusLabel);
    RegisterOwnText("BonusLabel", m_bonusLabel);
}

// Under rules without this option m_randomise is left unset, so code that uses the button tests
// the pointer first.
void CLobbyModule_TowerSelect::BuildRandomise(CBasePositionableObject *root)
{
    const SLobbyRulesInfo *rules = Rules();
    if (rules == nullptr || !rules->canRandomiseTowers)
        return;
    CGameSystemPointers *pointers = m_data.pointers;
    CTextureManager *textures = pointers->m_pTextureManager;
    // Fetches a frame from the lobby sheet, or null when there are no textures. The pointer is
    // captured by value, so the helper is good for the whole method.
    auto frame = [textures](const char *name) {
        return textures != nullptr ? textures->GetSpriteInfoPtr(TowerSelectLayout::kLobbySheet, name) : nullptr;
    };
    m_randomise = new CSpriteChangeButton(pointers->m_pInput, "Randomise", frame("small_round_button"),
                                          frame("small_round_button"), frame("small_round_button_greyed"),
                                          PopupParts::kClickSound, true, 0.0f, 0.0f);
    m_randomise->SetPosition(TowerSelectLayout::kRandomiseX, TowerSelectLayout::kScrollerY);
    m_randomise->AddDelegate({0xF, eButtonEvent_Clicked, m_data.lobbyScreen->GetButtonDelegate()});
    auto *dice = new CSprite(frame("randomise_dice"));
    dice->SetScale(0.5f, 0.5f);
    m_randomise->AddChild(dice);
    CTextObject *label = PopupParts::MakeText(pointers->m_pFontManager, PopupParts::kBodyFont, "Randomize\nTowers",
                                              SPRITE_ALIGNMENT_CENTRE, SPRITE_ALIGNMENT_CENTRE);
    label->SetScale(0.6f, 0.6f);
    label->SetY(TowerSelectLayout::kLabelAbove);
    m_randomise->AddChild(label);
    root->AddChild(m_randomise);
    m_data.lobbyScreen->AddModuleButton(m_randomise);
    m_registered.push_back(m_randomise);
}

// When powers are disabled only outlines are drawn. The slots' button pointers are then not filled
// in, and SetPlayerReady tests them for null before using them.
void CLobbyModule_TowerSelect::BuildPowers(CBasePositionableObject *root)
{
    CGameSystemPointers *pointers = m_data.pointers;
    const SLobbyRulesInfo *rules = Rules();
    const bool disabled = rules != nullptr && rules->disablePowers;
    CTextObject *title = PopupParts::MakeText(pointers->m_pFontManager, PopupParts::kTitleFont, "Powers Loadout",
                                              SPRITE_ALIGNMENT_CENTRE, SPRITE_ALIGNMENT_CENTRE);
    title->SetPosition(TowerSelectLayout::kPowerRowX, TowerSelectLayout::kPowerRowY - TowerSelectLayout::kLabelAbove);
    title->SetShown(!disabled);
    root->AddChild(title);
    CTextureManager *textures = pointers->m_pTextureManager;
    CPowerFactory *powers = pointers->m_pPowerFactory;
    for (std::size_t slot = 0; slot < m_powerSlots.size(); ++slot)
    {
        // Slot 1 sits on kPowerRowX, with slots 0 and 2 one spacing to its left and right.
        const float x = TowerSelectLayout::kPowerRowX + (static_cast<float>(slot) - 1.0f) * kPowerSpacing;
        if (disabled)
        {
            SCompoundSprite *outline =
                textures != nullptr
                    ? textures->LoadCompound(LobbyModuleParts::kLobbyLayoutFolder, "powers_recess_outline.json", true)
                    : nullptr;
            if (outline != nullptr)
                root->AddChild(new CCompoundSprite(CVec2(x, TowerSelectLayout::kPowerRowY), outline, nullptr));
            continue;
        }
        char name[32] = {};
        // HandleButton reads the slot back from the digit at the end of this name, so both must
        // keep the same prefix.
        std::snprintf(name, sizeof(name), "SetPowerSlot_%u", static_cast<unsigned>(slot));
        SPowerSlot &entry = m_powerSlots[slot];
        entry.button = new CSpriteChangeButton(
            pointers->m_pInput, name, textures != nullptr ? textures->GetSpriteInfoPtr(TowerSelectLayout::kSharedSheet, "powers_recess") : nullptr,
            PopupParts::kClickSound, true, x, TowerSelectLayout::kPowerRowY);
        entry.button->AddDelegate({0xF, eButtonEvent_Clicked, m_data.lobbyScreen->GetButtonDelegate()});
        entry.icon = new CSprite(nullptr);
        entry.icon->SetScale(0.75f, 0.75f);
        entry.button->AddChild(entry.icon);
        root->AddChild(entry.button);
        m_data.lobbyScreen->AddModuleButton(entry.button);
        m_registered.push_back(entry.button);
        const std::uint64_t power =
            m_data.lobbyData != nullptr ? m_data.lobbyData->GetPlayerPower(LocalIndex(), static_cast<std::int32_t>(slot)) : 0;
        const std::string powerName = powers != nullptr && power != 0 ? powers->FlagToString(0, power) : std::string();
        // A slot is locked when both players get the same random powers, or when its power is
        // named in forcedPowers. The comparison is by name, so an empty slot cannot match the
        // list.
        entry.locked = rules != nullptr &&
                       (rules->forceRandomisePowersSame ||
                        (!powerName.empty() && std::find(rules->forcedPowers.begin(), rules->forcedPowers.end(),
                                                         powerName) != rules->forcedPowers.end()));
        if (entry.locked && textures != nullptr)
        {
            auto *padlock = new CSprite(textures->GetSpriteInfoPtr(TowerSelectLayout::kLobbySheet, "padlock"));
            padlock->SetPosition(12.0f, 12.0f);
            entry.button->AddChild(padlock);
        }
        // Comes after entry.locked is set, because the icon of a locked slot uses the greyed
        // frame.
        OnPowerSelected(static_cast<std::int32_t>(slot), power);
    }
}

// The generator in the module data comes first, so code sharing it draws from one sequence; the
// own one only steps in when none was given.
std::mt19937 &CLobbyModule_TowerSelect::Random()
{
    return m_data.random != nullptr ? *m_data.random : m_fallbackRandom;
}

// Turns a button index into the entry used in the lobby data and on the network. With two
// selectable slots, buttons 0 and 1 map to themselves and button 2 maps to kBonusEntry. Mixing up
// the two numberings would store the bonus under a normal slot.
std::int32_t CLobbyModule_TowerSelect::EntryOf(std::int32_t slot) const
{
    return slot < m_selectableCount ? slot : TowerSelectRules::kBonusEntry;
}

// The bonus button is always the last one built, so its index is the button count less one.
CTowerButton *CLobbyModule_TowerSelect::GetBonusButton() const
{
    return m_slotButtons.empty() ? nullptr : m_slotButtons.back();
}

// An index outside the built slots counts as not locked.
bool CLobbyModule_TowerSelect::IsSlotLocked(std::int32_t slot) const
{
    return slot >= 0 && static_cast<std::size_t>(slot) < m_slotLocked.size() && m_slotLocked[static_cast<std::size_t>(slot)];
}

// 0 means an empty entry, and missing lobby data gives the same answer.
std::int64_t CLobbyModule_TowerSelect::LocalTower(std::int32_t entry) const
{
    return m_data.lobbyData != nullptr ? m_data.lobbyData->GetPlayerTower(LocalIndex(), entry) : 0;
}

std::vector<std::int64_t> CLobbyModule_TowerSelect::LocalLoadout() const
{
    return m_data.lobbyData != nullptr ? m_data.lobbyData->GetPlayerTowerLoadout(LocalIndex())
                                       : std::vector<std::int64_t>();
}

bool CLobbyModule_TowerSelect::LocalReady() const
{
    return m_data.lobbyData != nullptr && m_data.lobbyData->GetPlayerReady(LocalIndex());
}

bool CLobbyModule_TowerSelect::ListedIn(const std::vector<std::uint64_t> &list, std::uint64_t tower) const
{
    return std::find(list.begin(), list.end(), tower) != list.end();
}

// Collects what the rule helpers need to know about towers. The functions hold plain pointers to
// the profile and the factory, so the facts should be used at once and not kept. Each function is
// left unset when its source is missing.
TowerSelectRules::STowerFacts CLobbyModule_TowerSelect::Facts() const
{
    TowerSelectRules::STowerFacts facts;
    facts.mapHasWater = m_mapHasWater;
    CGameSystemPointers *pointers = m_data.pointers;
    CPlayerProfileV1 *profile = pointers != nullptr ? pointers->m_pProfile : nullptr;
    if (profile != nullptr)
        facts.isUnlocked = [profile](std::uint64_t tower) { return !profile->IsTowerLocked(tower); };
    CTowerFactory *factory = pointers != nullptr ? pointers->m_pTowerFactory : nullptr;
    if (factory != nullptr)
        facts.baseCost = [factory](std::uint64_t tower)
        {
            const STowerInfo *info = factory->GetInfoForType(tower);
            // A tower the factory does not know counts as costing 0.
            return info != nullptr ? info->baseCost : 0;
        };
    return facts;
}

// Recomputes the lists from the rules and the stored loadout, so the lobby data has to be updated
// before the call. With refresh false the widgets keep their old look, which suits callers that go
// on changing slots. Without rules the old lists stay.
void CLobbyModule_TowerSelect::RebuildTowerLists(bool refresh)
{
    const SLobbyRulesInfo *rules = Rules();
    if (rules == nullptr)
        return;
    m_lists = TowerSelectRules::BuildTowerLists(*rules, Facts(), LocalLoadout());
    if (!refresh)
        return;
    // The updates read m_lists, so they can only follow the rebuild.
    UpdateTowerButtons();
    UpdateBonusSlot();
    UpdateRandomiseButton(true);
    UpdateReadyButton();
}

// Changes only what is seen: neither the lobby data nor the other player learns of it. The turning
// reel and the guest's shared bonus rely on this. A tower of 0 shows the slot as empty.
void CLobbyModule_TowerSelect::ShowOnSlot(std::int32_t slot, std::uint64_t tower, bool removable)
{
    if (slot < 0 || static_cast<std::size_t>(slot) >= m_slotButtons.size())
        return;
    CTowerButton *button = m_slotButtons[static_cast<std::size_t>(slot)];
    CTowerFactory *factory = m_data.pointers != nullptr ? m_data.pointers->m_pTowerFactory : nullptr;
    button->SetTower(tower, factory != nullptr && tower != 0 ? factory->GetInfoForType(tower) : nullptr, removable);
    // An empty slot is never removable, whatever the caller asked for.
    m_slotRemovable[static_cast<std::size_t>(slot)] = removable && tower != 0;
    // The bonus slot's tower is remembered here, even when it is only a passing picture of the
    // turning reel. It can therefore differ from the stored entry.
    if (static_cast<std::size_t>(slot) + 1 == m_slotButtons.size())
        m_shownBonusTower = tower;
}

// Puts a tower into a slot. The flags choose whether it is stored and whether it is sent, so a
// restored loadout is neither, and a reel picture is only shown. noSpin keeps a fill from starting
// the bonus reel.
void CLobbyModule_TowerSelect::SetSlotTower(std::int32_t slot, std::uint64_t tower, bool removable, bool store,
                                            bool send, bool noSpin)
{
    if (slot < 0 || static_cast<std::size_t>(slot) >= m_slotButtons.size())
        return;
    const std::int32_t entry = EntryOf(slot);
    // Must precede RebuildTowerLists below, which reads the loadout back from the lobby data.
    if (store && m_data.lobbyData != nullptr)
        m_data.lobbyData->SetPlayerTower(LocalIndex(), entry, static_cast<std::int64_t>(tower));
    if (send && m_data.netHandler != nullptr)
    {
        SOpponentSelectedTower record;
        // The other player receives the entry, not the button index, as slot counts map the bonus
        // button to a special entry.
        record.Slot = entry;
        record.TowerType = tower;
        m_data.netHandler->SendNetEvent(eNET_OpponentSelectedTower, &record);
    }
    ShowOnSlot(slot, tower, removable);
    // Enabled first, because the rebuild that follows ends in UpdateBonusSlot, which disables the
    // button again if the slot is locked or holds no stored tower.
    m_slotButtons[static_cast<std::size_t>(slot)]->GetInnerButton()->SetDisabled(false);
    RebuildTowerLists(true);
    // Filling the last open slot sets off the reel. The reel's own draws also pass here, but
    // CanStartBonusSpin refuses while it runs or slows.
    if (!noSpin && CanStartBonusSpin())
        StartBonusSpin();
}

// Takes the lowest free slot and stops there. When all slots are taken nothing changes and nothing
// is sent.
void CLobbyModule_TowerSelect::AddTowerToFirstFreeSlot(std::uint64_t tower, bool removable, bool store, bool send)
{
    const std::size_t last = std::min<std::size_t>(m_slotButtons.size(), SLobbyData::kTowerSlots);
    for (std::size_t slot = 0; slot < last; ++slot)
    {
        const bool bonus = slot + 1 == m_slotButtons.size();
        // While the bonus slot shows its placeholder it is passed over, so an ordinary pick cannot
        // end up in it.
        if (bonus && m_bonusPlaceholder)
            continue;
        if (LocalTower(EntryOf(static_cast<std::int32_t>(slot))) != 0)
            continue;
        SetSlotTower(static_cast<std::int32_t>(slot), tower, removable, store, send, false);
        return;
    }
}

// Empties one slot but does not rebuild the lists, so that several slots can be cleared in a row.
// The caller has to call RebuildTowerLists afterwards.
void CLobbyModule_TowerSelect::ClearSlot(std::int32_t slot, bool send)
{
    if (slot < 0 || static_cast<std::size_t>(slot) >= m_slotButtons.size())
        return;
    const std::int32_t entry = EntryOf(slot);
    if (m_data.lobbyData != nullptr)
        m_data.lobbyData->SetPlayerTower(LocalIndex(), entry, 0);
    ShowOnSlot(slot, 0, false);
    m_slotButtons[static_cast<std::size_t>(slot)]->GetInnerButton()->SetDisabled(true);
    if (send && m_data.netHandler != nullptr)
    {
        SOpponentDeselectedTower record;
        record.Slot = entry;
        m_data.netHandler->SendNetEvent(eNET_OpponentDeselectedTower, &record);
    }
}

// Clears only the first slot holding the tower, the bonus slot included in the search, and
// refreshes the lists even when none was found.
void CLobbyModule_TowerSelect::DeselectTower(std::uint64_t tower, bool send)
{
    for (std::size_t slot = 0; slot < m_slotButtons.size(); ++slot)
        if (static_cast<std::uint64_t>(LocalTower(EntryOf(static_cast<std::int32_t>(slot)))) == tower)
        {
            ClearSlot(static_cast<std::int32_t>(slot), send);
            break;
        }
    RebuildTowerLists(true);
}

// The bonus slot does not count, so this turns false as soon as the selectable slots are full.
bool CLobbyModule_TowerSelect::HasEmptySlot() const
{
    for (std::int32_t slot = 0; slot < m_selectableCount; ++slot)
        if (LocalTower(slot) == 0)
            return true;
    return false;
}

// Locks the first slots: with three slots, a count of 1 locks slot 0, while 3 or -1 locks them all
// and sets m_allLocked. The bonus slot is never locked here. The slots must have been built, as
// the lists are indexed without a test.
void CLobbyModule_TowerSelect::LockSlots(std::int32_t count)
{
    const std::int32_t slots = std::max(m_selectableCount, 0);
    const bool all = count == -1 || count >= slots;
    if (all)
        m_allLocked = true;
    const std::int32_t locked = all ? slots : count;
    for (std::int32_t slot = 0; slot < locked; ++slot)
    {
        m_slotLocked[static_cast<std::size_t>(slot)] = true;
        const std::int64_t tower = LocalTower(slot);
        // Shown again as not removable, so a press on the slot no longer takes the tower out.
        ShowOnSlot(slot, static_cast<std::uint64_t>(tower), false);
        m_slotButtons[static_cast<std::size_t>(slot)]->GetInnerButton()->SetDisabled(true);
    }
    // Randomising would empty the slots first, so any lock turns it off.
    if (count != 0 && m_randomise != nullptr)
        m_randomise->SetDisabled(true);
    UpdateTowerButtons();
}

// Gives each tower in the list one state, the first that applies: greyed when picking is over or
// must wait, restricted when the rules exclude it, greyed when it is already in the loadout.
void CLobbyModule_TowerSelect::UpdateTowerButtons()
{
    const SLobbyRulesInfo *rules = Rules();
    const bool declared = m_data.lobbyData != nullptr && m_data.lobbyData->loadoutDeclared;
    // With a shared last tower nobody picks until the bonus tower is on show.
    const bool waitForShared = rules != nullptr && rules->shouldForceSameLastTower && m_shownBonusTower == 0;
    const std::vector<std::int64_t> loadout = LocalLoadout();
    for (std::size_t index = 0; index < m_scrollerButtons.size(); ++index)
    {
        CTowerButton *button = m_scrollerButtons[index];
        const std::uint64_t tower = m_scrollerTowers[index];
        // Both marks are cleared first, so a tower that has become available again does not keep
        // an old one.
        button->HideRestricted();
        button->ClearGreyOut();
        if (declared || m_allLocked || waitForShared)
            button->GreyOut();
        else if (!ListedIn(m_lists.usableTowers, tower))
            button->ShowRestricted();
        else if (std::find(loadout.begin(), loadout.end(), static_cast<std::int64_t>(tower)) != loadout.end())
            button->GreyOut();
        if (button->IsGreyed())
            button->GetInnerButton()->SetDisabled(true);
    }
}

// Sets the state of every slot button, not just of the bonus. It is safe to repeat, since it
// derives everything from the rules, the lists and the lobby data.
void CLobbyModule_TowerSelect::UpdateBonusSlot()
{
    const SLobbyRulesInfo *rules = Rules();
    CTowerButton *bonus = GetBonusButton();
    if (rules == nullptr || bonus == nullptr)
        return;
    // A bonus needs more towers than slots: three slots with three rule towers leave none over,
    // while four make it available.
    const bool available =
        rules->canRollLottery && static_cast<std::size_t>(std::max(m_selectableCount, 0)) < m_lists.ruleTowers.size();
    const bool rollsLeft = rules->maxLotteryRolls == -1 || m_data.lobbyData == nullptr ||
                           m_data.lobbyData->bonusTowerRolls < rules->maxLotteryRolls;
    if (m_bonusLabel != nullptr)
        m_bonusLabel->SetShown(available && rollsLeft);
    if (m_rollPrice != nullptr)
        m_rollPrice->SetShown(available && rollsLeft);
    for (std::int32_t slot = 0; slot < m_selectableCount; ++slot)
    {
        CTowerButton *button = m_slotButtons[static_cast<std::size_t>(slot)];
        // Slots beyond the number of usable towers can never be filled: with two usable towers,
        // slot 2 of three is restricted.
        if (static_cast<std::size_t>(slot) < m_lists.usableTowers.size())
            button->HideRestricted();
        else
            button->ShowRestricted();
        button->GetInnerButton()->SetDisabled(IsSlotLocked(slot) || LocalTower(slot) == 0 ||
                                              static_cast<std::size_t>(slot) >= m_lists.usableTowers.size());
    }
    if (available)
    {
        bonus->HideRestricted();
        bonus->GetInnerButton()->SetDisabled(false);
    }
    else
    {
        // The placeholder marks a bonus slot without a real tower; HandleButton ignores presses on
        // it.
        m_bonusPlaceholder = true;
        ShowOnSlot(static_cast<std::int32_t>(m_slotButtons.size()) - 1, 0, false);
    }
    const bool ready = LocalReady();
    const bool hasBonus = LocalTower(TowerSelectRules::kBonusEntry) != 0;
    // A ready player without a bonus tower has no use for the slot any more, unless the reel is
    // just slowing down to deliver one.
    if (ready && !hasBonus && !m_reel.IsSlowing())
        bonus->SetShown(false);
    if (ready && hasBonus)
    {
        if (m_bonusLabel != nullptr)
        {
            // The text is compared first, so the ripple starts only when "Re-roll?" gives way to
            // "Bonus", not on each refresh.
            if (m_bonusLabel->GetText() != "Bonus")
            {
                m_bonusLabel->SetText("Bonus");
                m_bonusLabel->Start();
            }
            m_bonusLabel->SetShown(true);
        }
        if (m_rollPrice != nullptr)
            m_rollPrice->SetShown(false);
    }
    // This has the last word on the bonus button and overrides the enabling above: it is usable
    // only before ready, with a roll left and a tower on show.
    bonus->GetInnerButton()->SetDisabled(ready || !(available && rollsLeft) || m_bonusPlaceholder);
}

// Switches the label from the first price to the re-roll price. A price of 0 shows the rolls left
// instead of energy.
void CLobbyModule_TowerSelect::UpdateRollPrice(bool reroll)
{
    const SLobbyRulesInfo *rules = Rules();
    if (rules == nullptr || m_rollPrice == nullptr)
        return;
    const std::int32_t price = reroll ? rules->costToRerollLottery : rules->costToRollLottery;
    const std::int32_t rolls = m_data.lobbyData != nullptr ? m_data.lobbyData->bonusTowerRolls : 0;
    // With 3 rolls allowed and 1 used this is 2, shown as "x2". Without a limit, or with none
    // allowed, it is 0.
    const std::int32_t freeLeft = rules->maxLotteryRolls < 1 ? 0 : std::max(rules->maxLotteryRolls - rolls, 0);
    const bool rollsLeft = rules->maxLotteryRolls == -1 || rolls < rules->maxLotteryRolls;
    if (!LocalReady() && rules->canRollLottery && rollsLeft)
    {
        if (reroll && m_bonusLabel != nullptr)
        {
            m_bonusLabel->SetText("Re-roll?");
            m_bonusLabel->Start();
        }
        if (price == 0)
        {
            m_rollPrice->SetType(eValueDisplayType_Plain, m_data.pointers);
            m_rollPrice->SetPrefix("x", false);
            m_rollPrice->SetValue(freeLeft);
        }
        else
        {
            m_rollPrice->SetType(eValueDisplayType_Energy, m_data.pointers);
            m_rollPrice->SetPrefix("", false);
            m_rollPrice->SetValue(price);
        }
        m_rollPrice->UpdateText();
    }
    // Runs last, as it decides whether the label and price just written are visible at all.
    UpdateBonusSlot();
}

void CLobbyModule_TowerSelect::UpdateRandomiseButton(bool allow)
{
    const SLobbyRulesInfo *rules = Rules();
    if (m_randomise == nullptr || rules == nullptr)
        return;
    // Randomise empties every slot: never while a rule's tower holds one.
    const bool anyLocked = std::find(m_slotLocked.begin(), m_slotLocked.end(), true) != m_slotLocked.end();
    // Rules that randomise on their own turn the button off even when canRandomiseTowers is set,
    // and too few usable towers do the same.
    const bool enabled = allow && m_lists.usableTowers.size() >= kMinRandomisable && !m_allLocked && !anyLocked &&
                         rules->canRandomiseTowers && !rules->forceRandomiseTowers && !rules->forceRandomiseTowersSame;
    m_randomise->SetDisabled(!enabled);
}

// Each column beyond kMinColumns lowers the last position by one: two extra columns give
// kFirstPage - 2. With no extra column both ends coincide and both arrows are disabled.
float CLobbyModule_TowerSelect::LowestPagePosition() const
{
    const std::int32_t columns = m_scroller != nullptr ? m_scroller->GetItemCount() : 0;
    return columns > kMinColumns ? kFirstPage - static_cast<float>(columns - kMinColumns) : kFirstPage;
}

void CLobbyModule_TowerSelect::UpdatePageButtons()
{
    if (m_scroller == nullptr)
        return;
    const float position = m_scroller->GetScrollPosition();
    // The previous arrow ends at the highest position and the next arrow at the lowest, because
    // scrolling forward lowers the value.
    const std::pair<CSpriteChangeButton *, bool> pages[2] = {{m_prevPage, position >= kFirstPage},
                                                             {m_nextPage, position <= LowestPagePosition()}};
    for (const auto &[button, disabled] : pages)
    {
        if (button == nullptr)
            continue;
        button->SetDisabled(disabled);
        button->SetAlphaF(disabled ? 0.5f : 1.0f, CSprite::kAllCorners);
    }
}

// The first empty slot decides: it is accepted only with endEarly and no tower left to choose.
// With all slots filled, or none to fill, the answer is true.
bool CLobbyModule_TowerSelect::SlotsFilledOrNothingLeft(bool endEarly) const
{
    for (std::int32_t slot = 0; slot < m_selectableCount; ++slot)
    {
        if (LocalTower(slot) != 0)
            continue;
        return endEarly && m_lists.selectableTowers.empty();
    }
    return true;
}

// The basic conditions for any roll: a lottery in the rules, a tower in the pool and a roll left.
bool CLobbyModule_TowerSelect::CanRollNow() const
{
    const SLobbyRulesInfo *rules = Rules();
    if (rules == nullptr || m_slotButtons.empty() || !rules->canRollLottery || m_lists.bonusPool.empty())
        return false;
    // After ready only a lottery with a free first roll may go on, which is what lets
    // SetPlayerReady stop the reel for the player.
    if (LocalReady() && rules->costToRollLottery != 0)
        return false;
    const std::int32_t rolls = m_data.lobbyData != nullptr ? m_data.lobbyData->bonusTowerRolls : 0;
    return rules->maxLotteryRolls == -1 || rolls < rules->maxLotteryRolls;
}

// Asks whether a resting reel may start. A player who has run out of towers to pick may spin with
// slots still empty.
bool CLobbyModule_TowerSelect::CanStartBonusSpin() const
{
    const SLobbyRulesInfo *rules = Rules();
    if (!CanRollNow() || rules->shouldForceSameLastTower || m_reel.IsRunning() || m_reel.IsSlowing())
        return false;
    return SlotsFilledOrNothingLeft(true);
}

bool CLobbyModule_TowerSelect::CanStopBonusSpin() const
{
    if (!CanRollNow() || !m_reel.IsRunning() || m_reel.IsSlowing())
        return false;
    // Stopping is stricter than starting: outside a custom room every slot must be filled, even if
    // no tower is left to choose.
    const bool custom = m_data.room != nullptr && m_data.room->roomTypes.count("Custom") != 0;
    return SlotsFilledOrNothingLeft(custom);
}

// The test only decides about enabling the button; the reel starts in any case. PressBonusSlot
// depends on that when it calls this for a reel that is already turning.
void CLobbyModule_TowerSelect::StartBonusSpin()
{
    CTowerButton *bonus = GetBonusButton();
    if (bonus != nullptr && CanStartBonusSpin())
        bonus->GetInnerButton()->SetDisabled(false);
    // The reel must be started before the draw, because the draw goes through SetSlotTower, which
    // would otherwise find a resting reel and start another spin.
    m_reel.Start();
    DrawBonusTower(false);
}

// With commit false the tower is only shown, as one picture of the reel; with true it is also
// stored and sent to the other player.
void CLobbyModule_TowerSelect::DrawBonusTower(bool commit)
{
    const SLobbyRulesInfo *rules = Rules();
    if (rules == nullptr || m_slotButtons.empty())
        return;
    // A forced bonus tower is what every stop and the final draw show.
    std::uint64_t pick = 0;
    if (rules->forcedLastTower != 0 && (commit || m_reel.IsSlowing()))
        pick = rules->forcedLastTower;
    else
        pick = TowerSelectRules::Draw(m_lists.bonusPool, Random());
    // An empty pool gives no tower, and the slot then keeps what it shows.
    if (pick == 0)
        return;
    m_bonusPlaceholder = false;
    SetSlotTower(static_cast<std::int32_t>(m_slotButtons.size()) - 1, pick, false, commit, commit, false);
}

// Turns the free spin into the slowdown that ends in FinishBonusRoll. The button is disabled so
// the same roll cannot be pressed twice.
void CLobbyModule_TowerSelect::BeginBonusSlowdown()
{
    const SLobbyRulesInfo *rules = Rules();
    if (rules == nullptr || m_slotButtons.empty())
        return;
    m_reel.BeginSlowdown();
    GetBonusButton()->GetInnerButton()->SetDisabled(true);
    if (rules->forcedLastTower != 0)
    {
        m_bonusPlaceholder = false;
        // A tower fixed by the rules is stored and sent already now, not only when the reel comes
        // to rest.
        SetSlotTower(static_cast<std::int32_t>(m_slotButtons.size()) - 1, rules->forcedLastTower, false, true, true,
                     false);
    }
    else
        DrawBonusTower(false);
    // Process turns the reel only while the module is active, so on the way out the roll has to be
    // finished at once.
    if (m_status == eLobbyModuleStatus_Exiting)
        FinishBonusRoll();
    UpdateTowerButtons();
    UpdateBonusSlot();
}

void CLobbyModule_TowerSelect::FinishBonusRoll()
{
    const SLobbyRulesInfo *rules = Rules();
    // Committed while the reel still counts as busy, so SetSlotTower does not begin a new spin;
    // only then is the reel stopped.
    DrawBonusTower(true);
    m_reel.Stop();
    if (m_sparkle != nullptr)
        m_sparkle->Burst();
    UpdateTowerButtons();
    if (rules != nullptr && rules->shouldForceSameLastTower)
    {
        // With a shared bonus the end of the roll is announced to the other side, and no re-roll
        // price is offered.
        if (m_data.netHandler != nullptr)
            m_data.netHandler->SendNetEvent(eNET_SharedBonusTowerRollComplete);
    }
    else
        UpdateRollPrice(true);
    UpdateRandomiseButton(true);
    UpdateBonusSlot();
}

// Fills the free slots with random towers and ends the selection. Slots that hold a tower are
// kept, so a caller that wants a full redraw clears them first.
void CLobbyModule_TowerSelect::RandomiseTowers(bool respectUnlocks)
{
    const SLobbyRulesInfo *rules = Rules();
    if (rules == nullptr)
        return;
    const std::vector<std::uint64_t> powers = m_data.lobbyData != nullptr
                                                  ? m_data.lobbyData->GetPlayerPowerLoadout(LocalIndex())
                                                  : std::vector<std::uint64_t>();
    const std::vector<std::uint64_t> picks =
        TowerSelectRules::RandomTowers(*rules, Facts(), respectUnlocks, m_shownBonusTower, m_lists.bonusPool, powers,
                                       m_selectableCount, Random());
    for (std::uint64_t pick : picks)
        if (pick != 0)
            AddTowerToFirstFreeSlot(pick, true, true, true);
    if (m_data.lobbyData != nullptr)
        m_data.lobbyData->loadoutDeclared = true;
    LockSlots(-1);
    UpdateReadyButton();
}

// Handles a press on the bonus slot: a turning reel is stopped for the first price, a resting one
// is spun again for the re-roll price, and in any other state nothing happens.
void CLobbyModule_TowerSelect::PressBonusSlot()
{
    const SLobbyRulesInfo *rules = Rules();
    ILobbyScreenServices *screen = m_data.lobbyScreen;
    SLobbyData *lobby = m_data.lobbyData;
    if (rules == nullptr || screen == nullptr || lobby == nullptr)
        return;
    std::int32_t price = 0;
    std::string previous = "NONE";
    std::string reason;
    if (CanStopBonusSpin())
    {
        price = rules->costToRollLottery;
        reason = "First Stop Bonus Tower";
    }
    else if (CanStartBonusSpin())
    {
        price = rules->costToRerollLottery;
        CTowerFactory *factory = m_data.pointers != nullptr ? m_data.pointers->m_pTowerFactory : nullptr;
        // The tower about to be lost is noted for the log now, since the new spin overwrites
        // m_shownBonusTower.
        if (factory != nullptr)
            previous = factory->FlagToString(FlagNames::kTowerTable_TowerType, m_shownBonusTower);
        reason = "Re-roll Bonus Tower";
    }
    else
        return;
    // Tested before the roll is counted, so a refused press costs neither energy nor a roll.
    if (screen->GetAvailableEnergy() < price)
    {
        screen->ShowInfoAlert("NOT ENOUGH ENERGY!", "You do not have enough energy to roll the Bonus Tower", "");
        return;
    }
    ++lobby->bonusTowerRolls;
    screen->SpendEnergy(price, reason, true);
    RefreshEnergy();
    // The reel is started and slowed in one go, so a paid press always leads straight to a result.
    StartBonusSpin();
    BeginBonusSlowdown();
    // Once a roll has been used, the chosen towers can no longer be changed.
    if (!m_allLocked)
        LockSlots(-1);
    const std::int32_t gameMode = m_data.room != nullptr ? m_data.room->gameMode : 0;
    // The counter has already been raised, so the first roll is logged with a useCount of 1.
    CLobbyNetHandler::LogLobbyEvent("rollBonusTower",
                                    {{"useCount", std::to_string(lobby->bonusTowerRolls)},
                                     {"energyCost", std::to_string(price)},
                                     {"previous", previous},
                                     {"gamemode", CLobbyNetHandler::GameModeName(gameMode)},
                                     {"ruleset", m_data.room != nullptr ? m_data.room->ruleSet : std::string()}});
}

// Works only from Done. A loadout already in the lobby data is shown and locked; otherwise the
// forced towers of the rules and the room are placed first and the rest is left to the player.
void CLobbyModule_TowerSelect::Enter()
{
    if (m_status != eLobbyModuleStatus_Done)
        return;
    CLobbyModule_Loadout::Enter();
    const SLobbyRulesInfo *rules = Rules();
    if (rules == nullptr || m_slotButtons.empty())
        return;
    RebuildTowerLists(false);
    bool restored = false;
    const std::int64_t bonusTower = LocalTower(TowerSelectRules::kBonusEntry);
    for (std::int32_t slot = 0; slot < m_selectableCount; ++slot)
    {
        const std::int64_t tower = LocalTower(slot);
        if (tower == 0)
            continue;
        restored = true;
        // Only the last selectable slot may set off the reel, and only without a stored bonus
        // tower. With three slots that is slot 2; an earlier start would come before the other
        // slots are shown.
        const bool noSpin = !(slot == m_selectableCount - 1 && bonusTower == 0);
        // Neither stored nor sent again, as the lobby data already holds the tower.
        SetSlotTower(slot, static_cast<std::uint64_t>(tower), true, false, false, noSpin);
    }
    if (bonusTower != 0)
    {
        restored = true;
        m_bonusPlaceholder = false;
        ShowOnSlot(static_cast<std::int32_t>(m_slotButtons.size()) - 1, static_cast<std::uint64_t>(bonusTower), false);
    }
    UpdateBonusSlot();
    UpdateRollPrice(bonusTower != 0);
    if (rules->shouldShowOpponentsTowers || (m_data.lobbyData != nullptr && m_data.lobbyData->spyPurchased))
        ShowSpyPanel(true);
    // A restored selection counts as final, so the forced towers below are skipped and everything
    // is locked.
    if (restored)
    {
        RebuildTowerLists(true);
        UpdateRandomiseButton(true);
        LockSlots(-1);
        return;
    }
    std::int32_t offered = 0;
    // Each tower is one bit, so doubling visits the candidates in order up to bit 62. The test for
    // 0 ends the loop should the shift run out of the word.
    for (std::uint64_t tower = TowerSelectRules::kFirstCandidate; tower != 0 && tower <= (1ull << 62); tower <<= 1)
        if ((rules->forcedTowers & tower) != 0)
        {
            ++offered;
            AddTowerToFirstFreeSlot(tower, false, true, true);
        }
    CTowerFactory *factory = m_data.pointers != nullptr ? m_data.pointers->m_pTowerFactory : nullptr;
    if (m_data.room != nullptr && factory != nullptr)
        for (const std::string &name : m_data.room->raziriTeam)
        {
            // The room lists its towers by name, and the factory turns each name into its bit.
            // Only a known tower is placed.
            const std::uint64_t tower = factory->StringToFlag(FlagNames::kTowerTable_TowerType, name);
            ++offered;
            if (tower != 0)
                AddTowerToFirstFreeSlot(tower, false, true, true);
        }
    // Forced towers fill the lowest slots first, so locking from slot 0 upwards covers them: two
    // offered towers lock slots 0 and 1 and leave a third free. With none offered and slots to
    // fill, nothing is locked.
    LockSlots(offered);
    RebuildTowerLists(true);
    UpdateRandomiseButton(true);
}

// The base class moves the status on first. A reel still slowing is then finished at once, because
// Process no longer turns it after this point and the roll would be lost.
void CLobbyModule_TowerSelect::Exit()
{
    if (m_status != eLobbyModuleStatus_Active)
        return;
    CLobbyModule_Loadout::Exit();
    if (m_reel.IsSlowing())
        FinishBonusRoll();
}

void CLobbyModule_TowerSelect::Process(const GameTime &time)
{
    CLobbyModule_Loadout::Process(time);
    UpdateFarmerCount();
    const float height = TowerSelectLayout::ScreenHeight();
    switch (m_status)
    {
    case eLobbyModuleStatus_Entering:
        // The panel moves with the transition value: 1 is a full screen height below its place, 0
        // is the place itself.
        if (m_root != nullptr)
            m_root->SetY(height * 0.5f + TowerSelectLayout::kPanelBelowMiddle + GetTransitionValue() * height);
        break;
    case eLobbyModuleStatus_Exiting:
        if (m_root != nullptr)
            m_root->SetY(height * 0.5f + TowerSelectLayout::kPanelBelowMiddle + GetTransitionValue() * height);
        if (m_spyPanel != nullptr && m_spyHolder != nullptr)
        {
            // Taking the larger value lets the panel only move outwards: one already hidden does
            // not slide back into view while the module leaves.
            m_spySlideValue = std::max(m_spySlideValue, GetTransitionValue());
            PlaceSpyPanel();
            LobbyModuleParts::PopOut(m_spyHolder);
        }
        break;
    case eLobbyModuleStatus_Active:
        if (m_root != nullptr)
            m_root->SetY(height * 0.5f + TowerSelectLayout::kPanelBelowMiddle);
        // Once the lobby is ending the panel is kept in place, but no more towers are drawn,
        // copied or randomised.
        if (m_data.lobbyScreen != nullptr && m_data.lobbyScreen->IsLobbyEnding())
            break;
        ProcessSpy(time.elapsed);
        ProcessForcedLoadout();
        ProcessSharedBonus();
        ProcessReel(time.elapsed);
        UpdatePageButtons();
        break;
    default:
        break;
    }
}

// Carries out the rules that choose the towers for the player. It is called on each active pass
// and stops once loadoutDeclared is set.
void CLobbyModule_TowerSelect::ProcessForcedLoadout()
{
    const SLobbyRulesInfo *rules = Rules();
    SLobbyData *lobby = m_data.lobbyData;
    if (rules == nullptr || lobby == nullptr || lobby->loadoutDeclared ||
        !(rules->forceRandomiseTowers || rules->forceRandomiseTowersSame))
        return;
    // With the same towers for both, the guest draws none itself but copies those of player 0 as
    // they arrive, which may take several passes.
    if (!IsHost() && rules->forceRandomiseTowersSame)
    {
        for (std::int32_t slot = 0; slot < m_selectableCount; ++slot)
        {
            const std::int64_t host = lobby->GetPlayerTower(0, slot);
            // A sentinel in the host's entry stands for no real tower, so the guest draws its own
            // loadout instead.
            if (TowerSelectRules::IsSentinel(host))
            {
                RandomiseTowers(false);
                return;
            }
            // Only real changes are taken over, so a slot is not set anew on every pass. The tower
            // is stored but not sent back.
            if (host != 0 && host != LocalTower(slot))
                SetSlotTower(slot, static_cast<std::uint64_t>(host), false, true, false, false);
        }
        // The copy is complete only when each selectable slot is filled; until then the next pass
        // tries again.
        if (!HasEmptySlot())
        {
            lobby->loadoutDeclared = true;
            LockSlots(-1);
            UpdateTowerButtons();
            UpdateReadyButton();
        }
        return;
    }
    RandomiseTowers(false);
}

// The guest's half of the shared bonus: shows the tower stored for player 0 as soon as it is
// there. The host returns early, since its own roll sets that entry.
void CLobbyModule_TowerSelect::ProcessSharedBonus()
{
    const SLobbyRulesInfo *rules = Rules();
    SLobbyData *lobby = m_data.lobbyData;
    if (rules == nullptr || lobby == nullptr || !rules->shouldForceSameLastTower || IsHost() || m_slotButtons.empty())
        return;
    const std::int64_t host = lobby->GetPlayerTower(0, TowerSelectRules::kBonusEntry);
    if (host == 0)
        return;
    std::uint64_t shown = static_cast<std::uint64_t>(host);
    if (TowerSelectRules::IsSentinel(host))
        shown = TowerSelectRules::Draw(m_lists.bonusPool, Random());
    // A tower already on show ends the pass here, so the sparkle does not burst again for it.
    if (shown == 0 || shown == m_shownBonusTower)
        return;
    m_bonusPlaceholder = false;
    ShowOnSlot(static_cast<std::int32_t>(m_slotButtons.size()) - 1, shown, false);
    m_reel.Stop();
    if (m_sparkle != nullptr)
        m_sparkle->Burst();
    UpdateTowerButtons();
    UpdateRandomiseButton(true);
}

// The reel only reports what is due: a draw shows one more picture, a finish commits the result.
void CLobbyModule_TowerSelect::ProcessReel(float dt)
{
    switch (m_reel.Advance(dt))
    {
    case TowerSelectRules::SBonusReel::eStep_Draw:
        DrawBonusTower(false);
        break;
    case TowerSelectRules::SBonusReel::eStep_Finish:
        FinishBonusRoll();
        break;
    default:
        break;
    }
}

// Under a shared last tower all input, scrolling included, waits until the local bonus entry is
// filled.
void CLobbyModule_TowerSelect::HandleInput(const GameTime &time)
{
    const SLobbyRulesInfo *rules = Rules();
    if (rules != nullptr && rules->shouldForceSameLastTower && LocalTower(TowerSelectRules::kBonusEntry) == 0)
        return;
    CLobbyModule_Loadout::HandleInput(time);
    if (m_scroller != nullptr)
        m_scroller->HandleInput(time);
}

// Handles presses by button name. The base class sees each press, but the step's own buttons work
// only while it is active and has rules.
void CLobbyModule_TowerSelect::HandleButton(CBaseButton *button)
{
    CLobbyModule_Loadout::HandleButton(button);
    if (button == nullptr || m_status != eLobbyModuleStatus_Active)
        return;
    const std::string &name = button->GetName();
    const SLobbyRulesInfo *rules = Rules();
    if (rules == nullptr)
        return;
    if (name == "Spy")
        BuySpy();
    else if (name == "RaziriFarmer")
    {
        // The Davo Zovere's button only shows its count.
        if (m_farmerType == FlagNames::TowerType::kRaziriFarmer)
            m_data.lobbyScreen->ShowBuyOneUseTowerPopup(m_farmerType);
    }
    else if (name == "Randomise")
    {
        if (m_allLocked)
            return;
        // Each selectable slot is emptied and reported, then the lists are rebuilt by hand because
        // ClearSlot does not do it. The widgets are refreshed later by RandomiseTowers.
        for (std::int32_t slot = 0; slot < m_selectableCount; ++slot)
            ClearSlot(slot, true);
        RebuildTowerLists(false);
        RandomiseTowers(true);
    }
    else if ((name == "PrevPage" || name == "NextPage") && m_scroller != nullptr)
    {
        const float position = m_scroller->GetScrollPosition();
        // Going back raises the position and going forward lowers it, both clamped to the first
        // and last page.
        m_scroller->SetScrollPosition(name == "PrevPage" ? std::min(position + kPageStep, kFirstPage)
                                                         : std::max(position - kPageStep, LowestPagePosition()));
        UpdatePageButtons();
    }
    else if (name == "Tower")
    {
        if (!HasEmptySlot() || m_allLocked)
            return;
        // All towers in the list share the name "Tower", so the pressed one is found by its inner
        // button.
        for (std::size_t index = 0; index < m_scrollerButtons.size(); ++index)
            if (m_scrollerButtons[index]->GetInnerButton() == button)
            {
                const std::uint64_t type = m_scrollerTowers[index];
                // The list state is checked again here, as a tower may be shown as restricted
                // without its button being disabled.
                if (type == 0 || !ListedIn(m_lists.selectableTowers, type))
                    return;
                TowerSelectLayout::PlayTap();
                AddTowerToFirstFreeSlot(type, true, true, true);
                if (CanStartBonusSpin())
                    StartBonusSpin();
                return;
            }
    }
    else if (name == "TowerLoadout")
    {
        for (std::size_t slot = 0; slot < m_slotButtons.size(); ++slot)
        {
            if (m_slotButtons[slot]->GetInnerButton() != button)
                continue;
            const bool bonus = slot + 1 == m_slotButtons.size();
            if (bonus)
            {
                if (m_bonusPlaceholder)
                    return;
                TowerSelectLayout::PlayTap();
                PressBonusSlot();
                return;
            }
            TowerSelectLayout::PlayTap();
            const std::int64_t tower = LocalTower(static_cast<std::int32_t>(slot));
            // The tap is heard in any case, but a tower leaves its slot only if it was the
            // player's own choice and the selection is still open. During the slowdown nothing may
            // change, as the roll is being settled.
            if (m_allLocked || IsSlotLocked(static_cast<std::int32_t>(slot)) || tower == 0 || !m_slotRemovable[slot] ||
                m_reel.IsSlowing())
                return;
            DeselectTower(static_cast<std::uint64_t>(tower), true);
            // With a slot open again the bonus is no longer earned, so the reel timer is reset and
            // the bonus slot returns to its placeholder. A shared bonus tower stays, because it
            // does not depend on the player's picks.
            m_reel.timer = -1.0f;
            if (!rules->shouldForceSameLastTower)
            {
                m_bonusPlaceholder = true;
                ShowOnSlot(static_cast<std::int32_t>(m_slotButtons.size()) - 1, 0, false);
                UpdateBonusSlot();
            }
            return;
        }
    }
    else if (name.rfind("SetPowerSlot_", 0) == 0 && !m_frozen && m_data.lobbyScreen != nullptr &&
             m_data.lobbyData != nullptr)
    {
        // The prefix has 13 characters, so "SetPowerSlot_2" leaves "2". A rest of more than one
        // character, or a digit above 2, is refused before it can index the slots.
        const std::string digits = name.substr(13);
        if (digits.size() != 1 || digits[0] < '0' || digits[0] > '2')
            return;
        const std::int32_t slot = digits[0] - '0';
        const std::uint64_t power = m_data.lobbyData->GetPlayerPower(LocalIndex(), slot);
        CPowerFactory *powers = m_data.pointers != nullptr ? m_data.pointers->m_pPowerFactory : nullptr;
        // A locked slot only explains its power; it does not open the selection.
        if (m_powerSlots[static_cast<std::size_t>(slot)].locked)
        {
            m_data.lobbyScreen->ShowPowerInfoPopup(power);
            return;
        }
        const SPowerInfo *info = powers != nullptr && power != 0 ? powers->GetInfoForType(power) : nullptr;
        m_data.lobbyScreen->ShowPowerSelectPopup(info != nullptr ? info->category : 2u);
    }
}

// Acts once, on the local player's change from not ready to ready; the other player's changes and
// repeated calls go only to the base class.
void CLobbyModule_TowerSelect::SetPlayerReady(std::int32_t player, bool ready)
{
    // Read before the base call, which may change the ready state; afterwards the change could no
    // longer be seen.
    const bool wasReady = LocalReady();
    CLobbyModule_Loadout::SetPlayerReady(player, ready);
    if (player != LocalIndex() || !ready || wasReady)
        return;
    const SLobbyRulesInfo *rules = Rules();
    // A free first roll that is still turning is stopped for the player, so being ready does not
    // forfeit it. It counts as a roll like a press would.
    if (rules != nullptr && rules->costToRollLottery == 0 && m_data.lobbyData != nullptr &&
        m_data.lobbyData->bonusTowerRolls == 0 && CanStopBonusSpin())
    {
        ++m_data.lobbyData->bonusTowerRolls;
        BeginBonusSlowdown();
    }
    else
        UpdateBonusSlot();
    if (!m_slotButtons.empty())
        LockSlots(-1);
    // Read by HandleButton, which then ignores presses on the power slots, besides the buttons
    // being disabled here.
    m_frozen = true;
    for (SPowerSlot &slot : m_powerSlots)
        if (slot.button != nullptr)
            slot.button->SetDisabled(true);
}

// Empty slots do not block a player who has no tower left to choose.
bool CLobbyModule_TowerSelect::CanReady() const
{
    return CLobbyModule_Loadout::CanReady() && SlotsFilledOrNothingLeft(true);
}

// Fills the open slots with random towers when the time is up. Each placement rebuilds m_lists, so
// the test for an empty list and the next draw use the current state.
void CLobbyModule_TowerSelect::OnTimerExpired()
{
    CLobbyModule_Loadout::OnTimerExpired();
    for (std::int32_t slot = 0; slot < m_selectableCount && !m_lists.selectableTowers.empty(); ++slot)
        if (LocalTower(slot) == 0)
            AddTowerToFirstFreeSlot(TowerSelectRules::Draw(m_lists.selectableTowers, Random()), false, true, true);
    const SLobbyRulesInfo *rules = Rules();
    // A free roll the player never used is made up for by one direct draw, stored and sent,
    // without the reel.
    if (rules != nullptr && rules->canRollLottery && rules->costToRollLottery == 0 && m_data.lobbyData != nullptr &&
        m_data.lobbyData->bonusTowerRolls == 0 && LocalTower(TowerSelectRules::kBonusEntry) == 0 &&
        !m_lists.selectableTowers.empty())
        DrawBonusTower(true);
    UpdateTowerButtons();
}

// Clears the local selection in the lobby data and tells the other player, so that the loadout can
// start over.
void CLobbyModule_TowerSelect::ResetReadyState()
{
    CLobbyModule_Loadout::ResetReadyState();
    SLobbyData *lobby = m_data.lobbyData;
    if (lobby == nullptr)
        return;
    // The reel is settled before the entries are cleared. Left running, it would later commit a
    // bonus tower into the emptied loadout.
    if (m_reel.IsRunning() || m_reel.IsSlowing())
    {
        BeginBonusSlowdown();
        FinishBonusRoll();
    }
    lobby->bonusTowerRolls = 0;
    // Goes through all entries of the lobby data, not only those with a button, and reports each
    // as a selected tower of 0.
    for (std::int32_t entry = 0; entry < static_cast<std::int32_t>(SLobbyData::kTowerSlots); ++entry)
    {
        lobby->SetPlayerTower(LocalIndex(), entry, 0);
        if (m_data.netHandler != nullptr)
        {
            SOpponentSelectedTower record;
            record.Slot = entry;
            record.TowerType = 0;
            m_data.netHandler->SendNetEvent(eNET_OpponentSelectedTower, &record);
        }
    }
    UpdateBonusSlot();
    // The purchase lasts only until the reset, so the spy has to be bought again after it.
    lobby->spyPurchased = false;
}

// Only updates the icon of a power slot and leaves the lobby data alone. BuildPowers uses it too,
// for the first picture.
void CLobbyModule_TowerSelect::OnPowerSelected(std::int32_t slot, std::uint64_t power)
{
    if (slot < 0 || static_cast<std::size_t>(slot) >= m_powerSlots.size())
        return;
    SPowerSlot &entry = m_powerSlots[static_cast<std::size_t>(slot)];
    CGameSystemPointers *pointers = m_data.pointers;
    if (entry.icon == nullptr || pointers == nullptr || pointers->m_pPowerFactory == nullptr ||
        pointers->m_pTextureManager == nullptr)
        return;
    const SPowerInfo *info = power != 0 ? pointers->m_pPowerFactory->GetInfoForType(power) : nullptr;
    // A locked slot takes the frame whose name ends in "_greyed". Without a known power the frame
    // is cleared and the icon hidden.
    entry.icon->SetSpriteInfo(info != nullptr ? pointers->m_pTextureManager->GetSpriteInfoPtr(
                                                    TowerSelectLayout::kSharedSheet, entry.locked ? info->icon + "_greyed" : info->icon)
                                              : nullptr,
                              true);
    entry.icon->SetShown(info != nullptr);
}

// Takes the button off the screen and out of the own list; if it stayed listed, the destructor
// would hand the screen a pointer to a button that may be gone by then.
void CLobbyModule_TowerSelect::RemoveButton(CBaseButton *button)
{
    if (m_data.lobbyScreen != nullptr)
        m_data.lobbyScreen->RemoveModuleButton(button);
    m_registered.erase(std::remove(m_registered.begin(), m_registered.end(), button), m_registered.end());
}
