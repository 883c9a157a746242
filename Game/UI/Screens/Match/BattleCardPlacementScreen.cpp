/*
 * Carries a battle card from the hand to where it is played, thrown away or given back.
 * HandleInput has two modes: in mode 0 the card follows the finger and GetZoneAt tells what
 * letting go would do, in mode 1 a preview tower stands on the own board until
 * FinishTowerPlacement accepts it. PlayInZone, Discard and FinishTowerPlacement hand the move to
 * SubmitPanelAction, and refresh the hand only once it is accepted. The ways out meet in
 * ClosePlacement, whose m_closed flag stops further input. m_lastFinger is in screen coordinates
 * in mode 0 and in board coordinates in mode 1.
 */
#include "Game/UI/Screens/Match/BattleCardPlacementScreen.h"

#include "BaseApplication/Screens/ScreenManager.h"
#include "Events/EventManager.h"
#include "Game/Match/Events/PanelEvents.h"
#include "Game/Definitions/Factories/BattleCardDataList.h"
#include "Game/Definitions/Factories/FlagTables.h"
#include "Game/Definitions/Factories/GameRules.h"
#include "Game/Definitions/Factories/PowerFactory.h"
#include "Game/Definitions/Factories/TowerFactory.h"
#include "Game/App/GameSystemPointers.h"
#include "Game/Match/Managers/AircraftManager.h"
#include "Game/Match/Managers/SFXManager.h"
#include "Game/Match/Managers/TowerManager.h"
#include "Game/Match/Side/Game.h"
#include "Game/Match/Maps/Map.h"
#include "Game/Profile/GameProfile.h"
#include "Game/Profile/PlayerProfileV1.h"
#include "Game/Match/Towers/BaseTower.h"
#include "Game/UI/Widgets/BattleCards/BattleCardAnalytics.h"
#include "Game/UI/Widgets/BattleCards/BattleCardDisplayItem.h"
#include "Game/UI/Widgets/CardHandHolder.h"
#include "Game/UI/Widgets/ZorbSpawnQueue.h"
#include "Game/UI/Screens/Match/GameHudWidgets.h"
#include "Game/UI/Widgets/HudEffects.h"
#include "Game/UI/Widgets/PoppingObject.h"
#include "Game/UI/Widgets/TransitionAnimator.h"
#include "Game/Match/Waves/RoundManager.h"
#include "Game/Match/Waves/ZorbSetInfo.h"
#include "Game/UI/Screens/Match/GameHudScreen.h"
#include "Game/UI/Screens/Match/GameScreen.h"
#include "Game/UI/Screens/Match/PanelAction.h"
#include "Game/UI/Screens/Match/TowerPlacementScreen.h"
#include "Game/UI/Screens/Match/ZorbSpawningScreen.h"
#include "Game/UI/Screens/Menu/ConfirmationScreen.h"
#include "Game/UI/Screens/Screens.h"
#include "Graphics/Animation/AnimationSystem.h"
#include "Graphics/Animation/CompoundSprite.h"
#include "Graphics/Management/TextureManager.h"
#include "Graphics/Objects/ColouredQuad.h"
#include "Graphics/Sprites/Sprite.h"
#include "Input/Input.h"
#include "Platform/Shared/Assert.h"
#include "Platform/Shared/GameTime.h"

#include <algorithm>
#include <cmath>

namespace
{
// The alpha of 204 is 0.8 of 255, the same opacity Init gives the labels, so recolouring a label
// does not change how transparent it is.
const CRGBA kCardLabelWhite(255, 255, 255, 204);
constexpr float kCardZoneMaxOverlayAlpha = 0.5f;
constexpr std::int32_t kCardExplosionSound = 1;
constexpr float kCardPreviewBoardMargin = 1.0f;
constexpr float kConfirmationPriority = -20.0f;
constexpr std::int32_t kCardUsageTower = 0;
constexpr std::int32_t kCardUsageZorbs = 1;
constexpr std::int32_t kCardUsageTrash = 2;

// Gives null for a type out of range as well as for a section the card lacks, so callers need a
// single null test.
const SBattleCardSection *CardSection(const SBattleCardInfo &card, std::int32_t type)
{
    return type >= 0 && static_cast<std::size_t>(type) < SBattleCardInfo::kSectionCount
               ? card.sections[static_cast<std::size_t>(type)].get()
               : nullptr;
}

// True only if the named section is present and the others are absent. For type 0, a card with
// sections 0 and 2 fails at section 2, which is present without being the one asked for.
bool CardHasOnly(const SBattleCardInfo &card, std::int32_t type)
{
    for (std::int32_t section = 0; section < static_cast<std::int32_t>(SBattleCardInfo::kSectionCount); ++section)
        if ((CardSection(card, section) != nullptr) != (section == type))
            return false;
    return true;
}

// Display type 1 tower only, 2 Zorbs only, 3 power only, 0 a mixed card.
std::int32_t CardDisplayTypeOf(const SBattleCardInfo &card)
{
    for (std::int32_t section = 0; section < 3; ++section)
        if (CardHasOnly(card, section))
            return section + 1;
    return 0;
}

// The rectangle is left, right, top, bottom. The left and top edges are outside and the right and
// bottom ones inside, so of two rectangles sharing an edge only one claims a point on it: with x
// from 0 to 100, 0 misses and 100 hits.
bool CardInRect(const std::array<float, 4> &rect, const CVec2 &point)
{
    return point.x > rect[0] && point.x <= rect[1] && point.y > rect[2] && point.y <= rect[3];
}
} // namespace

// Tells whether the card could be used in the given kind of zone right now. PlayInZone and the
// display's "can't afford" marks both rest on this answer through CanUse, so a rule changed here
// changes what is shown and what is allowed together.
bool battle_cards::can_use_card(CRoundManager &own, CRoundManager &opponent, CGameProfile &profile,
                                CPlayerProfileV1 &player, CGameRules &rules, const BattleCardPlacementType::Enum type,
                                const SBattleCardInfo &card, const STowerInfo *tower)
{
    switch (type)
    {
    case BattleCardPlacementType::Power:
    {
        const SBattleCardSection *power = CardSection(card, CBattleCardDataList::kSection_Power);
        return power != nullptr && profile.m_money >= static_cast<double>(power->cost);
    }
    case BattleCardPlacementType::Zorbs:
    {
        const auto *zorbs =
            dynamic_cast<const SBattleCardZorbSection *>(CardSection(card, CBattleCardDataList::kSection_Zorb));
        if (zorbs == nullptr)
            return false;
        // The unlock round is adjusted by the number of boost reducers. UpdateCantAfford makes the
        // same calculation for its lock mark, and the two must stay alike or the card would show a
        // lock that does not match what a drop does.
        const std::int32_t unlock =
            rules.GetAdjustedCost(static_cast<std::uint32_t>(profile.GetBoostReducerCount()), zorbs->unlockRound);
        // The queue asked is the opponent's, while the round and the money are the player's own.
        return own.m_roundNumber >= unlock && !opponent.IsQueueFull() &&
               profile.m_money >= static_cast<double>(zorbs->cost);
    }
    case BattleCardPlacementType::Tower:
    {
        // A card without a tower (Zorbs held over the own board) places none; a tower card has its tower's info.
        const SBattleCardSection *part = CardSection(card, CBattleCardDataList::kSection_Tower);
        if (part == nullptr)
            return false;
        if (tower == nullptr)
            QXAssert(false, "Bad tower info");
        // A tower held in either inventory is usable whatever the money, so this comes before any
        // price is worked out.
        if (profile.GetInventoryTowerCount(part->type) > 0 || player.GetTowerInventoryCount(part->type) > 0)
            return true;
        if (tower == nullptr)
            return false;
        // The cost is raised to at least 0 before the unsigned cast; a cost of -1 would otherwise
        // wrap round to more than four thousand million.
        float price = static_cast<float>(
            rules.GetTowerCost(nullptr, static_cast<std::uint32_t>(std::max(0, part->cost)), profile.m_round));
        // The multipliers build on each other: a price of 1000 with 0.9 and 0.8 becomes 720. The
        // result is compared without rounding.
        for (float multiplier : profile.GetTowerCostMultipliers())
            price *= multiplier;
        return profile.m_money >= static_cast<double>(price);
    }
    default:
        return false;
    }
}

BattleCardPlacementScreen::BattleCardPlacementScreen(CGameSystemPointers *bundle) : PlacementScreen(kName, bundle)
{
    AddFlags(eFlag_BlocksInput);
}

BattleCardPlacementScreen::~BattleCardPlacementScreen()
{
    // The animator is dropped first because its target is one of the card displays under m_root,
    // which DeleteChildren is about to remove. The preview is not a child of m_root and needs its
    // own removal.
    m_animator.reset();
    RemovePreview();
    m_root.DeleteChildren();
}

void BattleCardPlacementScreen::RequestAssets()
{
    StartUsingAsset(CAssetBag::eAssetType_Texture, kLabelSheet);
}

// Null when the card has no power section or the side has no power factory; PowerTargetingSide
// then answers 0, which selects the tower and Zorbs layout.
const SPowerInfo *BattleCardPlacementScreen::Power() const
{
    const SBattleCardSection *power = m_card != nullptr ? CardSection(*m_card, CBattleCardDataList::kSection_Power)
                                                        : nullptr;
    CPowerFactory *powers = Side() != nullptr ? Side()->m_pPowerFactory : nullptr;
    return power != nullptr && powers != nullptr ? powers->GetInfoForType(power->type) : nullptr;
}

std::int32_t BattleCardPlacementScreen::PowerTargetingSide() const
{
    const SPowerInfo *power = Power();
    return power != nullptr ? static_cast<std::int32_t>(power->targetingSide) : 0;
}

void BattleCardPlacementScreen::Init(IScreenData *data)
{
    PlacementScreen::Init(data);
    // Without a matching record the card, hand and panels stay unset, which is why the methods
    // below test each of them before use.
    if (const auto *record = dynamic_cast<BattleCardPlacementScreenData *>(data))
    {
        m_input = record->input;
        m_handPosition = record->handPosition;
        m_handAngle = record->handAngle;
        m_card = record->card;
        m_opponentGame = record->opponentGame;
        m_hand = record->hand;
        m_handPanel = record->handPanel;
        m_trashPanel = record->trashPanel;
        m_trashBin = record->trashBin;
        m_handSlot = record->handSlot;
        m_inputMode = record->inputMode;
    }
    m_stillTimer = kStillTime;
    // Gives the first frame a position to measure movement from, for the test of a finger held
    // still.
    if (m_input != nullptr)
        m_lastFinger = m_input->GetTouchPos(0, CInput::eTouchValue_Current);

    m_labels = new CBasePositionableObject();
    m_root.AddChild(m_labels);
    CGameSystemPointers *own = Side();
    CGameSystemPointers *opponent = m_opponentGame != nullptr ? m_opponentGame->GetSide() : nullptr;
    auto *match = m_pScreenManager != nullptr
                      ? dynamic_cast<CGameScreen *>(static_cast<CBaseScreen *>(m_pScreenManager)->FindChildScreen("GameScreen"))
                      : nullptr;
    // The match screen's answer comes first, then the profile's side index, then 0.
    m_localSide = match != nullptr ? match->GetLocalSide()
                  : own != nullptr && own->m_pGameProfile != nullptr ? static_cast<std::int32_t>(own->m_pGameProfile->m_sideIndex)
                                                                     : 0;
    // Forced to 0 or 1, because both m_localSide and 1 - m_localSide index the two boards. A side
    // of -1 would otherwise make the opponent index 2.
    m_localSide = m_localSide == 1 ? 1 : 0;
    // Ordered by side number, not by own and opponent, so that m_boards can be indexed with
    // m_localSide directly.
    const std::array<CGameSystemPointers *, 2> sides = {m_localSide == 0 ? own : opponent,
                                                        m_localSide == 0 ? opponent : own};
    for (std::size_t side = 0; side < 2; ++side)
        if (sides[side] != nullptr && sides[side]->m_pMap != nullptr)
            m_boards[side] = CGameScreen::BoardRectToScreen(this, sides[side]->m_pMap->GetBoard()); // as shown
    // Taken before the inner edges are pulled back, so the strip between the boards belongs to the
    // union but to neither board. If the boards met at x 500 and kEdgeGap were 10, a finger at 500
    // would be in no zone, yet would not count as having left the boards when a hovering card is
    // followed.
    m_union = {std::min(m_boards[0][0], m_boards[1][0]), std::max(m_boards[0][1], m_boards[1][1]),
               std::min(m_boards[0][2], m_boards[1][2]), std::max(m_boards[0][3], m_boards[1][3])};
    m_boards[0][1] -= kEdgeGap;
    m_boards[1][0] += kEdgeGap;

    // Zone slots: the overlays are the match screen's red quads over each board, the labels from "battle_cards".
    const std::int32_t targeting = PowerTargetingSide();
    const std::int32_t opponentSide = 1 - m_localSide;
    // The zone says what a drop does, the side says over which board it lies. The overlay is
    // borrowed from the match screen and is only faded here, whereas the label is made here and
    // hangs under m_labels.
    auto placeZone = [&](std::int32_t zone, std::int32_t side, const char *sprite) {
        m_zones[static_cast<std::size_t>(zone)].overlay = match != nullptr ? match->GetSideOverlay(side) : nullptr;
        SSpriteInfo *info = m_pTextureManager != nullptr ? m_pTextureManager->GetSpriteInfoPtr(kLabelSheet, sprite) : nullptr;
        auto *label = new CSprite(info);
        const std::array<float, 4> &rect = m_boards[static_cast<std::size_t>(side)];
        label->SetPosition((rect[0] + rect[1]) / 2.0f, rect[2] + kLabelOffsetY);
        label->SetAlphaF(0.8f, CSprite::kAllCorners);
        m_labels->AddChild(label);
        m_zones[static_cast<std::size_t>(zone)].label = label;
    };
    // A power with a target side splits the boards into one that takes it and one that refuses it.
    // For local side 0 and a power aimed at the opponent, targeted is 1, so Power lies on board 1
    // and OtherBoard on board 0. GetZoneAt repeats this layout in its tables, and the two must
    // agree.
    if (m_card != nullptr && CardSection(*m_card, CBattleCardDataList::kSection_Power) != nullptr && targeting != 0)
    {
        const std::int32_t targeted = targeting == FlagNames::PowerTarget::kSelf ? m_localSide : opponentSide;
        const bool defensive = targeting == FlagNames::PowerTarget::kSelf;
        placeZone(BattleCardPlacementType::Power, targeted,
                  defensive ? "placement_defensive_power" : "placement_offensive_power");
        placeZone(BattleCardPlacementType::OtherBoard, 1 - targeted,
                  defensive ? "placement_offensive_power" : "placement_defensive_power");
    }
    else
    {
        placeZone(BattleCardPlacementType::Tower, m_localSide, "placement_towers");
        placeZone(BattleCardPlacementType::Zorbs, opponentSide, "placement_zorbs");
    }

    // Hand position and angle are set on this parent, and both displays sit in it at m_cardOffset.
    // HandleInput can therefore move and turn the card without knowing which display is showing.
    m_container = new CBasePositionableObject();
    m_container->SetPosition(m_handPosition);
    m_container->SetAngle(m_handAngle);
    m_root.AddChild(m_container);
    if (m_card != nullptr)
    {
        m_shown = new CBattleCardDisplayItem(m_pSystemPointers, m_card, static_cast<eBattleCardDisplayType>(CardDisplayTypeOf(*m_card)),
                                            eBattleCardDisplaySize_Full, true);
        m_shown->SetPosition(m_cardOffset);
        m_container->AddChild(m_shown);
        const bool withPower = CardSection(*m_card, CBattleCardDataList::kSection_Power) != nullptr;
        // The second display is the hidden reverse of the card; StepDisplay swaps the two when the
        // card turns to show another section.
        m_spare = new CBattleCardDisplayItem(m_pSystemPointers, m_card, withPower ? eBattleCardDisplay_Power : eBattleCardDisplay_Tower,
                                            eBattleCardDisplaySize_Full, true);
        m_spare->SetPosition(m_cardOffset);
        m_spare->SetShown(false);
        for (CBattleCardDisplayItem *display : {m_shown, m_spare})
            display->SetLook(m_pTextureManager, m_pFontManager);
        m_container->AddChild(m_spare);
        m_animator = std::make_unique<CTransitionAnimator>(m_pTransitions);
        m_animator->AttachTarget(m_shown);
        const SBattleCardSection *tower = CardSection(*m_card, CBattleCardDataList::kSection_Tower);
        if (tower != nullptr && own != nullptr && own->m_pTowerFactory != nullptr)
            m_towerInfo = own->m_pTowerFactory->GetInfoForType(tower->type);
    }
    if (m_pTextureManager != nullptr)
        if (SCompoundSprite *burst = m_pTextureManager->LoadCompound(kBurstFolder, kBurstFile))
        {
            // Loaded now and kept hidden, so that StartTowerPreview has only to place and start
            // it.
            m_burst = new CCompoundSprite(CVec2(), burst, nullptr);
            m_burst->SetShown(false);
            m_root.AddChild(m_burst);
        }
    const bool hasPower = m_card != nullptr && CardSection(*m_card, CBattleCardDataList::kSection_Power) != nullptr;
    // Only a power card gets a reticule. It is held apart from m_root, so Process and Draw have to
    // serve it separately.
    if (hasPower && m_pTextureManager != nullptr)
        if (SCompoundSprite *reticule = m_pTextureManager->LoadCompound(kReticuleFolder, kReticuleFile))
            m_reticule = std::make_unique<CCompoundSprite>(m_lastFinger, reticule, nullptr);
    // Sets the marks once before any input, as if the card were over no zone.
    UpdateCantAfford(BattleCardPlacementType::None);
}

void BattleCardPlacementScreen::Activate()
{
    PlacementScreen::Activate();
    // Paired with the event in Uninit, which brings the rules button back however the screen ends.
    if (Events() != nullptr)
        Events()->SendEvent(new CShowRulesButton(false));
    ResetZones();
    if (m_trashPanel != nullptr)
        m_trashPanel->PopIn();
    // The card is now under the finger, so its slot is emptied; RefillHand and CancelPlacement
    // show the buttons again.
    if (m_hand != nullptr)
        m_hand->HideCardButton(static_cast<std::size_t>(m_handSlot));
    SettleDisplay();
}

void BattleCardPlacementScreen::Uninit()
{
    PlacementScreen::Uninit();
    if (Events() != nullptr)
        Events()->SendEvent(new CShowRulesButton(true));
}

bool BattleCardPlacementScreen::IsOverTrash(const CVec2 &point) const
{
    if (m_trashBin == nullptr)
        return false;
    const CVec3 at = m_trashBin->GetAccumulatedPosition();
    const float w = m_trashBin->GetScaledWidth();
    const float h = m_trashBin->GetScaledHeight();
    // The area is centred on the bin and reaches further up by kTrashTopMargin. For a bin of 40 by
    // 60 at (100, 200) and a margin of 20, it spans x 80 to 120 and y 150 to 230.
    return point.x > at.x - w / 2.0f && point.x < at.x + w / 2.0f && point.y > at.y - h / 2.0f - kTrashTopMargin &&
           point.y < at.y + h / 2.0f;
}

// The trash bin and the hand are tested before the boards, so a point over one of them is in no
// zone even if a board lies underneath. The result depends only on the point and the card, not on
// whether the card can be paid for; that is left to CanUse.
std::int32_t BattleCardPlacementScreen::GetZoneAt(const CVec2 &point) const
{
    if (IsOverTrash(point))
        return BattleCardPlacementType::None;
    if (m_hand != nullptr)
    {
        // A hidden panel no longer covers the board, so its hand is not tested. With no panel
        // given, the hand counts as shown.
        const bool panelShown = m_handPanel == nullptr || m_handPanel->GetState() != ePoppingState_Hidden;
        if (panelShown && m_hand->HitTest(point))
            return BattleCardPlacementType::None;
    }
    if (!CardInRect(m_union, point))
        return BattleCardPlacementType::None;
    const bool hasPower = m_card != nullptr && CardSection(*m_card, CBattleCardDataList::kSection_Power) != nullptr;
    const std::int32_t s = hasPower ? PowerTargetingSide() : 0;
    // Both tables are indexed by the power's target side, with 0 for a card without one. Index 1
    // accepts the power on the own board and index 2 on the opponent's; the range test below keeps
    // other values out of the tables.
    static constexpr std::int32_t kOnOpponent[3] = {BattleCardPlacementType::Zorbs, BattleCardPlacementType::OtherBoard,
                                                    BattleCardPlacementType::Power};
    static constexpr std::int32_t kOnOwn[3] = {BattleCardPlacementType::Tower, BattleCardPlacementType::Power,
                                               BattleCardPlacementType::OtherBoard};
    if (s < 0 || s > 2)
        return BattleCardPlacementType::None;
    if (CardInRect(m_boards[static_cast<std::size_t>(1 - m_localSide)], point))
        return kOnOpponent[s];
    if (CardInRect(m_boards[static_cast<std::size_t>(m_localSide)], point))
        return kOnOwn[s];
    return BattleCardPlacementType::None;
}

// False as well when a manager, profile or the opponent is missing. OtherBoard and None end in the
// default case of can_use_card, so a drop there sends the card back.
bool BattleCardPlacementScreen::CanUse(std::int32_t zone) const
{
    CGameSystemPointers *own = Side();
    CGameSystemPointers *opponent = m_opponentGame != nullptr ? m_opponentGame->GetSide() : nullptr;
    if (m_card == nullptr || own == nullptr || opponent == nullptr || own->m_pRoundManager == nullptr ||
        opponent->m_pRoundManager == nullptr || own->m_pGameProfile == nullptr || own->m_pProfile == nullptr ||
        own->m_pGameRules == nullptr)
        return false;
    return battle_cards::can_use_card(*own->m_pRoundManager, *opponent->m_pRoundManager, *own->m_pGameProfile,
                                      *own->m_pProfile, *own->m_pGameRules,
                                      static_cast<BattleCardPlacementType::Enum>(zone), *m_card, m_towerInfo);
}

float BattleCardPlacementScreen::GetHoverTimer(std::int32_t zone) const
{
    return zone >= 0 && zone < kZoneCount ? m_zones[static_cast<std::size_t>(zone)].hoverTimer : 0.0f;
}

void BattleCardPlacementScreen::UpdateCantAfford(std::int32_t zone)
{
    if (m_shown == nullptr || m_card == nullptr)
        return;
    const auto *zorbs =
        dynamic_cast<const SBattleCardZorbSection *>(CardSection(*m_card, CBattleCardDataList::kSection_Zorb));
    const CGameSystemPointers *own = Side();
    // Round lock and price are kept apart here: the Zorbs part shows either the lock or the "can't
    // afford" mark, not both, although CanUse is false in both cases.
    const bool locked = zorbs != nullptr && own != nullptr && own->m_pGameRules != nullptr &&
                        own->m_pGameProfile != nullptr && own->m_pRoundManager != nullptr &&
                        own->m_pRoundManager->m_roundNumber <
                            own->m_pGameRules->GetAdjustedCost(
                                static_cast<std::uint32_t>(own->m_pGameProfile->GetBoostReducerCount()),
                                zorbs->unlockRound);
    switch (zone)
    {
    case BattleCardPlacementType::Tower:
        m_shown->ShowCantAfford(!CanUse(zone), 0);
        break;
    case BattleCardPlacementType::Zorbs:
        m_shown->SetRoundLocked(locked);
        m_shown->ShowCantAfford(!locked && !CanUse(zone), 1);
        break;
    case BattleCardPlacementType::Power:
        m_shown->ShowCantAfford(!CanUse(zone), 2);
        break;
    case BattleCardPlacementType::OtherBoard:
        // The wrong board for a power is marked as refused regardless of money.
        m_shown->ShowCantAfford(true, 2);
        break;
    default:
        // Over no zone the card shows its general state: the power mark alone for a power card,
        // otherwise the marks for its Zorbs and tower parts.
        if (CardSection(*m_card, CBattleCardDataList::kSection_Power) != nullptr)
        {
            m_shown->ShowCantAfford(!CanUse(BattleCardPlacementType::Power), 2);
            return;
        }
        if (zorbs != nullptr)
        {
            m_shown->SetRoundLocked(locked);
            m_shown->ShowCantAfford(!locked && !CanUse(BattleCardPlacementType::Zorbs), 1);
        }
        m_shown->ShowCantAfford(!CanUse(BattleCardPlacementType::Tower), 0);
        break;
    }
}

// Puts overlays and labels back to their resting look. The overlays belong to the match screen, so
// red left on them would outlast this screen.
void BattleCardPlacementScreen::ResetZones()
{
    for (SZone &zone : m_zones)
    {
        zone.hoverTimer = 0.0f;
        if (zone.overlay != nullptr)
            zone.overlay->SetAlphaF(0.0f, CColouredQuad::kAllCorners);
        if (zone.label != nullptr)
            zone.label->SetColour(kCardLabelWhite, CSprite::kAllCorners);
    }
}

void BattleCardPlacementScreen::UpdateZoneHighlights()
{
    for (SZone &zone : m_zones)
    {
        // The red is complete after half a second. At 0.25 s t is 0.5, giving the overlay an alpha
        // of 0.25 and the label the colour (255, 128, 128).
        const float t = std::clamp(2.0f * zone.hoverTimer, 0.0f, 1.0f);
        if (zone.overlay != nullptr)
            zone.overlay->SetAlphaF(kCardZoneMaxOverlayAlpha * t, CColouredQuad::kAllCorners);
        if (zone.label != nullptr)
        {
            const auto channel = static_cast<std::uint8_t>(std::lround(255.0f * (1.0f - t)));
            zone.label->SetColour(CRGBA(255, channel, channel, 204), CSprite::kAllCorners);
        }
    }
}

void BattleCardPlacementScreen::HandleInput(const GameTime &time)
{
    ProcessButtons(this);
    // Tested after the buttons, since a press may just have closed the placement.
    if (m_closed || m_input == nullptr)
        return;
    const float dt = time.elapsed;
    if (m_mode == 1)
    {
        CGameSystemPointers *own = Side();
        if (m_preview == nullptr || own == nullptr)
            return;
        // Kept to recognise the frame in which the finger crosses into another zone; only that
        // frame can bring the card back.
        const std::int32_t previous = m_currentZone;
        if (CTowerPlacementScreen::IsStillDragging(*m_input, m_inputMode))
        {
            m_previewActive = true;
            // The zones are where the display shows the boards; the preview stands on the boards.
            const CGameScreen *match = CGameScreen::FindOpen(this);
            const CVec2 p = CTowerPlacementScreen::GetDragPosition(*m_input, m_inputMode, match);
            m_currentZone = GetZoneAt(CGameScreen::BoardToScreen(this, p));
            // The warning follows the preview's own place, not the finger, as the two can be
            // apart. Only the Zorbs zone counts up here; elsewhere the timers are cleared.
            if (GetZoneAt(CGameScreen::BoardToScreen(this, m_preview->GetPosition())) == BattleCardPlacementType::Zorbs)
                m_zones[BattleCardPlacementType::Zorbs].hoverTimer += dt;
            else
                for (SZone &zone : m_zones)
                    zone.hoverTimer = 0.0f;
            UpdateZoneHighlights();
            // After a refused drop a touch away from the tower moves it by a quarter of the finger's way.
            bool fine = false;
            if (m_awaitingRetouch)
            {
                const CVec2 offset = p - m_preview->GetPosition();
                // Squares are compared, so no root is needed. With a reach of 30, an offset of
                // (20, 25) gives 1025 against 900 and the move is fine. A touch inside the reach
                // ends the waiting, and the tower is dragged normally from then on.
                fine = offset.x * offset.x + offset.y * offset.y >=
                       CTowerPlacementScreen::kRelativeDragReach * CTowerPlacementScreen::kRelativeDragReach;
                m_awaitingRetouch = fine;
            }
            // m_card can be used untested: StartTowerPreview sets mode 1 only with a preview, and
            // that preview is made only from the card's tower section.
            const SBattleCardSection *part = CardSection(*m_card, CBattleCardDataList::kSection_Tower);
            m_previewValid = CTowerPlacementScreen::DragPreview(own, *m_input, own->m_pMap, GetBlockedAreas(), *m_preview,
                                                                m_inputMode, fine, m_lastFinger,
                                                                part != nullptr ? part->cost : 0, false, match)
                                 .placeable;
        }
        else if (m_previewActive)
        {
            // Cleared so that a release is handled once; a refused preview then rests untouched
            // until the next drag sets the flag again.
            m_previewActive = false;
            // Letting go outside the board gives the card back, while a bad place on the board
            // keeps the preview for another try.
            if (own->m_pMap != nullptr && own->m_pMap->IsOutsideBoard(m_preview->GetPosition(), kCardPreviewBoardMargin))
                CancelPlacement();
            else
                FinishTowerPlacement(PreviewPlaceable(), false);
            return;
        }
        // The finger carried the preview off the own board: the card again.
        if (m_currentZone != previous && m_currentZone != BattleCardPlacementType::Tower && !m_awaitingRetouch)
            ShowCardAgain();
        return;
    }

    // Card mode: where the finger is, and whether it has let go.
    CVec2 finger;
    // In mode 0 the card is dragged and letting go drops it. In the other modes it follows a
    // hovering pointer and a press drops it.
    if (m_inputMode == 0)
    {
        // The release position goes to Drop, but the zone remains the one found in the last frame
        // with the finger down.
        if (!m_input->IsTouchInState(0, CInput::eTouchState_Down))
        {
            Drop(m_input->GetTouchPos(0, CInput::eTouchValue_End));
            return;
        }
        finger = m_input->GetTouchPos(0, CInput::eTouchValue_Current);
    }
    else
    {
        const bool down = m_input->IsTouchInState(0, CInput::eTouchState_Down);
        finger = down ? m_input->GetTouchPos(0, CInput::eTouchValue_Current)
                      : m_input->GetTouchPos(0, CInput::eTouchValue_Hover);
        if (CardInRect(m_union, finger))
        {
            // Remembered because the card starts outside the boards. Only after it has been over
            // them does leaving them mean giving up; before that, a press outside is an ordinary
            // drop, for example on the trash bin.
            m_enteredBoards = true;
            if (down)
            {
                Drop(finger);
                return;
            }
        }
        else if (m_enteredBoards)
        {
            CancelWithReturnFlight();
            return;
        }
        else if (down)
        {
            Drop(finger);
            return;
        }
    }

    // The card eases from its hand place to the finger over 0.2 s.
    m_entryTime += dt;
    const float t = std::clamp(m_entryTime / kEntrySeconds, 0.0f, 1.0f);
    // Fast at first and slowing towards the finger: halfway through the time, t is 0.5 and e is
    // 0.75. At t 1 e is 1 too, so the card stands upright and exactly on the finger from then on.
    const float e = t * (2.0f - t);
    if (m_container != nullptr)
    {
        m_container->SetAngle(m_handAngle * (1.0f - e));
        m_container->SetPosition(m_handPosition + (finger - m_handPosition) * e);
    }

    const std::int32_t previous = m_currentZone;
    m_currentZone = GetZoneAt(finger);
    // The hand moves out of the way while the card is over a usable or refused zone and returns
    // once it is over none.
    if (m_handPanel != nullptr)
    {
        if (m_currentZone != BattleCardPlacementType::None)
            m_handPanel->PopOut();
        else
            m_handPanel->PopIn();
    }
    const bool usable = CanUse(m_currentZone);
    UpdateCantAfford(m_currentZone);
    // The red builds up only while the card stays over one zone that refuses it; a change of zone
    // or a card that can be used starts it again from 0.
    if (usable || m_currentZone != previous)
    {
        for (SZone &zone : m_zones)
            zone.hoverTimer = 0.0f;
    }
    else if (m_currentZone >= 0)
        m_zones[static_cast<std::size_t>(m_currentZone)].hoverTimer += dt;
    UpdateZoneHighlights();
    const SPowerInfo *aimed = Power();
    // Shown only over the zone that takes the power, and only for a power whose targeting mode
    // includes aiming by hand.
    m_showReticule = m_reticule != nullptr && m_currentZone == BattleCardPlacementType::Power && aimed != nullptr &&
                     (aimed->targetingMode & kAimedByHand) != 0;
    StepDisplay(dt, finger);

    // A finger held still over the own board plays a tower card.
    const CVec2 moved = finger - m_lastFinger;
    const float d = std::sqrt(moved.x * moved.x + moved.y * moved.y);
    m_lastFinger = finger;
    if (m_currentZone == BattleCardPlacementType::Tower && d < kStillThreshold)
    {
        // The wait also runs down while the tower cannot be used. A finger still resting there
        // plays the card in the first frame CanUse allows it; a movement of kStillThreshold or
        // more, or another zone, restarts the wait.
        if (m_stillTimer > 0.0f)
            m_stillTimer -= dt;
        if (m_stillTimer <= 0.0f && usable)
        {
            PlayInZone(BattleCardPlacementType::Tower);
            return;
        }
    }
    else
        m_stillTimer = kStillTime;
}

// The trash is tested first because a point over it is in no zone, and the card would otherwise
// just fly back.
void BattleCardPlacementScreen::Drop(const CVec2 &position)
{
    if (IsOverTrash(position))
        Discard();
    else if (CanUse(m_currentZone))
        PlayInZone(m_currentZone);
    else
        CancelWithReturnFlight();
}

// Null when there is no HUD among the screens; callers then skip the HUD's part or fall back to
// positions of their own.
CGameHudScreen *BattleCardPlacementScreen::Hud() const
{
    CBaseScreen *root = m_pScreenManager;
    return root != nullptr ? dynamic_cast<CGameHudScreen *>(root->FindChildScreen(CGameHudScreen::kName)) : nullptr;
}

// Power and Zorbs are played at once and close the screen, a tower only starts its preview, and
// whatever cannot be played goes back to the hand. The hand is refreshed only after
// SubmitPanelAction has accepted the move, so a refused card is still in its slot.
void BattleCardPlacementScreen::PlayInZone(std::int32_t zone)
{
    CGameSystemPointers *own = Side();
    if (m_card == nullptr || own == nullptr || own->m_pGameProfile == nullptr)
    {
        CancelWithReturnFlight();
        return;
    }
    switch (zone)
    {
    case BattleCardPlacementType::Power:
    {
        const SBattleCardSection *power = CardSection(*m_card, CBattleCardDataList::kSection_Power);
        const SPowerInfo *info = Power();
        if (power == nullptr || !CanUse(zone) || own->m_pPowerFactory == nullptr)
        {
            CancelWithReturnFlight();
            return;
        }
        if (CGameHudScreen *hud = Hud())
            hud->OnCardPlayed();
        m_showReticule = false;
        SPanelAction action = CardAction(SPanelAction::eKind::CardPower);
        // The power is aimed at the last followed finger position, still in screen coordinates in
        // this mode and therefore converted to the board.
        action.a = CGameScreen::ScreenToBoard(this, m_lastFinger);
        // Only a power known to aim at the opponent gets the other side; without power info the
        // local side is used.
        action.targetSide =
            info != nullptr && info->targetingSide == FlagNames::PowerTarget::kOpponent ? 1 - m_localSide : m_localSide;
        if (!SubmitPanelAction(Sides(), action))
        {
            CancelWithReturnFlight();
            return;
        }
        CardUsedUp();
        ClosePlacement();
        return;
    }
    case BattleCardPlacementType::Zorbs:
    {
        const auto *zorbs =
            dynamic_cast<const SBattleCardZorbSection *>(CardSection(*m_card, CBattleCardDataList::kSection_Zorb));
        if (zorbs == nullptr)
        {
            CancelWithReturnFlight();
            return;
        }
        if (!SubmitPanelAction(Sides(), CardAction(SPanelAction::eKind::CardZorbs)))
        {
            CancelWithReturnFlight();
            return;
        }
        if (Events() != nullptr)
        {
            // The card flies to the end of the strip of sent Zorbs when the HUD shows one.
            const CGameHudScreen *hud = Hud();
            const ZorbSpawnQueue *strip =
                hud != nullptr && hud->GetWidgets() != nullptr ? hud->GetWidgets()->GetSentQueue() : nullptr;
            // With no strip to fly to, the card's effect ends where the card already is.
            const CVec2 target = strip != nullptr ? strip->GetLastItemPosition()
                                                  : (m_container != nullptr ? m_container->GetPosition() : m_lastFinger);
            // Ends a turn in progress and restores the full size, so the card does not fly off
            // half turned or shrunk.
            SettleDisplay();
            Events()->SendEvent(new NHud::CAddHudEffectEvent(NHud::CreateMoveToEffect(m_shown, target, m_pTransitions),
                                                             m_pTransitions));
            Events()->SendEvent(new NHud::CAddHudEffectEvent(
                NHud::CreateCardBurstEffect(target, m_pTransitions, m_pTextureManager), m_pTransitions));
        }
        // The flying effect has the display now. StepDisplay, SettleDisplay and UpdateCantAfford
        // return on a null m_shown, so nothing here moves it any more.
        m_shown = nullptr;
        CardUsedUp();
        ClosePlacement();
        LogCardUse(kCardUsageZorbs);
        return;
    }
    case BattleCardPlacementType::Tower:
        if (CGameHudScreen *hud = Hud())
            hud->OnCardPlayed();
        // The card is not spent yet; that happens in FinishTowerPlacement. If no preview can be
        // made, the screen simply stays in card mode.
        StartTowerPreview();
        return;
    default:
        CancelWithReturnFlight();
        return;
    }
}

void BattleCardPlacementScreen::RefillHand()
{
    if (m_hand == nullptr)
        return;
    const CGameProfile *profile = Side() != nullptr ? Side()->m_pGameProfile : nullptr;
    m_hand->EnableButtons();
    m_hand->ShowCardButtons();
    if (profile != nullptr)
    {
        // The slot and the next card are read from the profile, so this belongs after the
        // submitted action, when the profile already holds the new hand.
        m_hand->SetCard(static_cast<std::size_t>(m_handSlot), profile->GetHandCard(static_cast<std::size_t>(m_handSlot)));
        m_hand->SetNextCard(profile->GetNextCard());
    }
}

void BattleCardPlacementScreen::CardUsedUp()
{
    RefillHand();
    SendDone(true);
}

// The action names the card both by its slot in the hand and by its name; the name is empty when
// no card was given.
SPanelAction BattleCardPlacementScreen::CardAction(SPanelAction::eKind kind) const
{
    SPanelAction action;
    action.kind = kind;
    action.slot = m_handSlot;
    action.name = m_card != nullptr ? m_card->name : std::string();
    return action;
}

SPanelActionSides BattleCardPlacementScreen::Sides() const
{
    SPanelActionSides sides;
    sides.local = Side();
    sides.opponent = m_opponentGame;
    sides.localSide = m_localSide;
    return sides;
}

// A refused discard sends the card back like any other refused move. The sound, the smoke and the
// log entry come only after acceptance, and the event reports the card as gone, just as for a
// played one.
void BattleCardPlacementScreen::Discard()
{
    if (!SubmitPanelAction(Sides(), CardAction(SPanelAction::eKind::TrashCard)))
    {
        CancelWithReturnFlight();
        return;
    }
    RefillHand();
    PlayGameSound(kCardExplosionSound);
    if (Events() != nullptr && m_trashBin != nullptr)
    {
        const CVec3 at = m_trashBin->GetAccumulatedPosition();
        Events()->SendEvent(new NHud::CAddHudEffectEvent(
            NHud::CreateSmokeEffect(CVec2(at.x, at.y), m_pTransitions, m_pTextureManager), m_pTransitions));
    }
    ResetZones();
    LogCardUse(kCardUsageTrash);
    SendDone(true);
    ClosePlacement();
}

void BattleCardPlacementScreen::CancelWithReturnFlight()
{
    if (m_shown != nullptr && Events() != nullptr)
    {
        const CGameHudScreen *hud = Hud();
        // The HUD knows the slot's place on the screen; without it the card returns to where it
        // was picked up.
        const CVec2 slot = hud != nullptr ? hud->GetCardSlotPosition(static_cast<std::size_t>(m_handSlot)) : m_handPosition;
        SettleDisplay();
        Events()->SendEvent(
            new NHud::CAddHudEffectEvent(NHud::CreateMoveToEffect(m_shown, slot, m_pTransitions), m_pTransitions));
        // Given up to the effect before CancelPlacement runs, as in the flight of a Zorbs card.
        m_shown = nullptr;
    }
    CancelPlacement();
}

void BattleCardPlacementScreen::CancelPlacement()
{
    // Makes a second cancel harmless: the hand is not popped in again and the "done" event is not
    // sent twice.
    if (m_closed)
        return;
    if (m_hand != nullptr)
    {
        m_hand->EnableButtons();
        m_hand->ShowCardButtons();
        m_hand->PopInCard(static_cast<std::size_t>(m_handSlot));
    }
    RemovePreview();
    ResetZones();
    SendDone(false);
    ClosePlacement();
}

// True means the card has left the hand, whether played or trashed; false means it was given back.
void BattleCardPlacementScreen::SendDone(bool placed)
{
    if (Events() != nullptr)
        Events()->SendEvent(new CCardPlacementDone(placed));
}

void BattleCardPlacementScreen::ClosePlacement()
{
    // The screen is only marked for closing, so this flag keeps HandleInput and CancelPlacement
    // from acting again until it is gone.
    m_closed = true;
    MarkForClose(this);
}

// A fresh check for the moments when no drag step supplies a verdict: the start of the preview, a
// release, a move onto the path and the answer to the confirmation.
bool BattleCardPlacementScreen::PreviewPlaceable() const
{
    CGameSystemPointers *own = Side();
    const SBattleCardSection *part = m_card != nullptr ? CardSection(*m_card, CBattleCardDataList::kSection_Tower) : nullptr;
    if (own == nullptr || m_preview == nullptr || part == nullptr)
        return false;
    return CTowerPlacementScreen::CanPlaceTower(own, m_preview, own->m_pMap, GetBlockedAreas(), part->cost, false).placeable;
}

void BattleCardPlacementScreen::StartTowerPreview()
{
    CGameSystemPointers *own = Side();
    const auto *part = m_card != nullptr ? dynamic_cast<const SBattleCardTowerSection *>(
                                               CardSection(*m_card, CBattleCardDataList::kSection_Tower))
                                         : nullptr;
    // From here the finger is followed on the boards.
    const CVec2 finger = m_lastFinger;
    // The preview gets the card's two path levels, so it stands for the tower at the upgrades the
    // card gives.
    if (m_preview == nullptr && part != nullptr)
        m_preview = CTowerPlacementScreen::CreatePreviewTower(own, m_towerInfo, CGameScreen::ScreenToBoard(this, finger),
                                                              part->pathLevels[0], part->pathLevels[1]);
    // Leaves before anything is changed, so the card goes on following the finger.
    if (m_preview == nullptr)
        return;
    // From here until ShowCardAgain this value is a board position. The burst below still needs
    // the screen position, which is why finger was saved first.
    m_lastFinger = CGameScreen::ScreenToBoard(this, finger);
    m_mode = 1;
    ResetZones();
    // Treats the finger as already dragging, so a release in the very next frame counts as a drop
    // of the tower.
    m_previewActive = true;
    m_awaitingRetouch = false;
    if (m_container != nullptr)
        m_container->SetShown(false);
    if (m_burst != nullptr)
    {
        m_burst->SetPosition(finger);
        m_burst->SetShown(true);
        m_burst->SetAnimationTime(0.0f);
        if (CAnimationSystem *animation = m_burst->GetAnimation())
            animation->Play(true);
        // Starts the count in Process that hides the burst when its animation has ended.
        m_burstTime = 0.0f;
    }
    m_previewValid = PreviewPlaceable();
    CTowerPlacementScreen::SetPreviewTint(*m_preview, m_previewValid);
}

void BattleCardPlacementScreen::ShowCardAgain()
{
    // Back to the card, which follows the finger where the display shows it.
    const CVec2 at = CGameScreen::BoardToScreen(this, m_preview != nullptr ? m_preview->GetPosition() : m_lastFinger);
    m_lastFinger = at;
    RemovePreview();
    m_previewActive = false;
    m_awaitingRetouch = false;
    // The wait starts afresh, or a card coming back over the own board could turn into a tower
    // again at once. The entry time is left alone, so the flight from the hand does not start
    // over.
    m_stillTimer = kStillTime;
    m_mode = 0;
    ResetZones();
    SettleDisplay();
    if (m_container != nullptr)
    {
        m_container->SetShown(true);
        m_container->SetPosition(at);
    }
}

// Jumps to the final look for the current zone: turn stopped, spare hidden, full size. It is used
// before the display is shown or handed to an effect, where a half-finished turn would remain
// visible.
void BattleCardPlacementScreen::SettleDisplay()
{
    m_displayChange = kDisplayChangeDelay;
    m_displayedZone = m_currentZone;
    if (m_shown == nullptr)
        return;
    if (m_animator != nullptr)
    {
        m_animator->ClearAll();
        m_animator->AttachTarget(m_shown);
    }
    m_shown->SetShown(true);
    m_shown->SetScale(1.0f, 1.0f);
    m_shown->SetPosition(m_cardOffset);
    if (m_spare != nullptr)
        m_spare->SetShown(false);
    // Over a zone the display type is the zone plus one, the numbering CardDisplayTypeOf uses for
    // its sections; over none the card shows its own type.
    if (m_card != nullptr)
        m_shown->SetDisplayType(m_displayedZone == BattleCardPlacementType::None ? CardDisplayTypeOf(*m_card)
                                                                                 : m_displayedZone + 1);
}

// Turns the card to the section that fits the zone, and shrinks it over the trash bin. The turn
// waits for kDisplayChangeDelay, and the count starts again when the finger returns to the zone
// already displayed, so brushing past another zone does not flip the card.
void BattleCardPlacementScreen::StepDisplay(float dt, const CVec2 &finger)
{
    if (m_shown == nullptr || m_card == nullptr)
        return;
    constexpr float kTrashScale = 0.3f;
    constexpr float kScaleSeconds = 0.2f;
    constexpr float kTurnSeconds = 0.1f;
    if (m_animator != nullptr)
        m_animator->Update();
    const bool animating = m_animator != nullptr && m_animator->IsAnimating();
    if (animating || m_displayedZone == m_currentZone)
    {
        // With the reticule shown the card is meant to stay small, so the growing back to full
        // size below is skipped.
        if (m_showReticule)
            return;
        m_displayChange = kDisplayChangeDelay;
        // A scaling already under way is left to finish, otherwise it would be started again in
        // each frame.
        if (m_animator == nullptr || m_animator->IsChannelBusy(eTransitionChannel_Scale))
            return;
        const float scale = m_shown->GetScale().x;
        const bool overTrash = IsOverTrash(finger);
        if (overTrash && scale > kTrashScale)
            m_animator->PlayEffect(CTransitionAnimator::eEffect_ScaleTo, nullptr, kTrashScale, kTrashScale,
                                   kScaleSeconds);
        else if (!overTrash && scale < 1.0f)
            m_animator->PlayEffect(CTransitionAnimator::eEffect_ScaleTo, nullptr, 1.0f, 1.0f, kScaleSeconds);
        return;
    }
    m_displayChange -= dt;
    if (m_displayChange > 0.0f)
        return;
    // The two displays exchange their roles; the animator, still on the old one, turns it into the new one.
    m_displayedZone = m_currentZone;
    CBattleCardDisplayItem *old = m_shown;
    // Without a spare the one display stays in use and simply changes its type; swapIn is then
    // null.
    m_shown = m_spare != nullptr ? m_spare : old;
    m_spare = m_shown != old ? old : nullptr;
    m_shown->SetPosition(old->GetPosition());
    m_shown->SetDisplayType(m_displayedZone == BattleCardPlacementType::None ? CardDisplayTypeOf(*m_card)
                                                                             : m_displayedZone + 1);
    UpdateCantAfford(m_currentZone);
    CBasePositionableObject *swapIn = m_shown != old ? m_shown : nullptr;
    const bool withPower = CardSection(*m_card, CBattleCardDataList::kSection_Power) != nullptr;
    // A power card being aimed shrinks to 0.3 so that it does not hide the target; otherwise the
    // new face ends at full size.
    const float target = withPower && m_showReticule ? kTrashScale : 1.0f;
    if (m_animator != nullptr && m_pTransitions != nullptr)
    {
        m_animator->AttachTarget(old);
        // Power cards change by scaling, other cards by a flip.
        m_animator->PlayEffect(withPower ? CTransitionAnimator::eEffect_ScaleTo : CTransitionAnimator::eEffect_Flip,
                               swapIn, target, target, kTurnSeconds);
        return;
    }
    // Without transitions the turn is at once.
    if (swapIn != nullptr)
        old->SetShown(false);
    m_shown->SetShown(true);
    m_shown->SetScale(target, target);
    if (m_animator != nullptr)
        m_animator->AttachTarget(m_shown);
}

bool BattleCardPlacementScreen::NeedsTempleConfirmation() const
{
    const auto *part = m_card != nullptr ? dynamic_cast<const SBattleCardTowerSection *>(
                                               CardSection(*m_card, CBattleCardDataList::kSection_Tower))
                                         : nullptr;
    // Only one tower type at one level of its first path asks the player before it is built.
    return part != nullptr && part->type == FlagNames::TowerType::kSuperRaziri && part->pathLevels[0] == kTempleLevel;
}

void BattleCardPlacementScreen::OpenTempleConfirmation()
{
    CBaseScreen *root = m_pScreenManager;
    SConfirmationScreenData data(this, nullptr, kTempleTitle, kTempleText);
    data.sYesText = "DO IT!";
    data.sNoText = "CANCEL";
    // The suffix becomes part of the button names, by which ButtonPressed tells this question's
    // answers from other buttons.
    data.sButtonNameSuffix = kTempleSuffix;
    CZorbsBaseScreen *confirmation =
        root != nullptr ? GetScreenForParadigm("ConfirmationScreen", GetDeviceUserInterfaceParadigm(), Side()) : nullptr;
    if (confirmation == nullptr)
    {
        QXAssert(false, "No confirmation screen for the temple card");
        // With nobody to ask, the card goes back to the hand; the tower is not built unconfirmed.
        CancelPlacement();
        return;
    }
    root->AddScreen(confirmation, &data, 0, kConfirmationPriority);
}

// Called on release with confirmed false, and again from ButtonPressed with true once the player
// agrees. Until the action is submitted, each early return leaves the preview standing and the
// card unspent.
void BattleCardPlacementScreen::FinishTowerPlacement(bool valid, bool confirmed)
{
    CGameSystemPointers *own = Side();
    const SBattleCardSection *part = m_card != nullptr ? CardSection(*m_card, CBattleCardDataList::kSection_Tower) : nullptr;
    if (own == nullptr || own->m_pTowerManager == nullptr || own->m_pGameProfile == nullptr || part == nullptr ||
        m_preview == nullptr)
        return;
    if (!valid && m_preview->m_properties.canBePlacedOnPath)
    {
        // A track item goes onto the nearest point of the path, if it may stand there.
        CTowerPlacementScreen::MovePreviewTower(*m_preview,
                                                tower_placement::find_nearest_path_pos(own->m_pPathManager, *m_preview));
        // The tower has moved, so the verdict passed in no longer holds and the tint must follow
        // the new one.
        valid = PreviewPlaceable();
        CTowerPlacementScreen::SetPreviewTint(*m_preview, valid);
    }
    if (!valid)
    {
        // The preview stays; after a drag it waits for the next touch.
        if (m_inputMode == 0)
            m_awaitingRetouch = true;
        return;
    }
    if (NeedsTempleConfirmation() && !confirmed)
    {
        // The screen stays open with its preview while the question is shown; the answer comes
        // back through ButtonPressed.
        OpenTempleConfirmation();
        return;
    }
    // The match makes, pays and records its own tower of the card where the preview stands, and uses the card.
    SPanelAction action = CardAction(SPanelAction::eKind::CardTower);
    // Copied before the preview is discarded below.
    action.a = m_preview->GetPosition();
    SPanelAction::SPlacement placement;
    // The result is written into this local, so it has to be read before the method returns.
    action.placementOut = &placement;
    CBaseTower *preview = m_preview;
    // The preview is gone before the match builds its own tower, so the two do not stand in the
    // same place. With m_preview null, the RemovePreview inside CancelPlacement does nothing if
    // the action is refused.
    m_preview = nullptr;
    CTowerPlacementScreen::DiscardPreview(own, preview);
    // An accepted action that yields no tower is treated as a refusal too.
    if (!SubmitPanelAction(Sides(), action) || placement.tower == nullptr)
    {
        CancelPlacement();
        return;
    }
    if (Events() != nullptr)
        Events()->SendEvent(new CTowerPlacementDone(placement.tower, true));
    LogCardUse(kCardUsageTower);
    CardUsedUp();
    ClosePlacement();
}

void BattleCardPlacementScreen::LogCardUse(std::int32_t usage) const
{
    const CGameProfile *profile = Side() != nullptr ? Side()->m_pGameProfile : nullptr;
    if (m_card == nullptr || profile == nullptr)
        return;
    SendUsedBattleCardAnalytics(m_card->name, usage, profile->m_secondMatchText,
                                static_cast<std::uint64_t>(std::max(0, profile->m_round)), profile->m_matchClock);
}

// Clears the member before handing the tower on, so repeated calls from a cancel, ShowCardAgain
// and the destructor remove it only once.
void BattleCardPlacementScreen::RemovePreview()
{
    if (m_preview == nullptr)
        return;
    CBaseTower *preview = m_preview;
    m_preview = nullptr;
    CTowerPlacementScreen::RemovePreview(Side(), preview);
}

bool BattleCardPlacementScreen::HandleBackButton()
{
    const CGameRules *rules = Side() != nullptr ? Side()->m_pGameRules : nullptr;
    // While the rules load tutorial screens, the back button does not give the card up, and false
    // reports the press as not handled.
    if (rules != nullptr && rules->m_values.loadTutorialScreens)
        return false;
    CancelWithReturnFlight();
    return true;
}

void BattleCardPlacementScreen::ButtonPressed(CBaseButton *button, SButtonCB &)
{
    if (button == nullptr)
        return;
    const std::string &name = button->GetName();
    if (name == "Trash" || name == std::string("ConfirmNo") + kTempleSuffix)
        CancelPlacement();
    else if (name == std::string("ConfirmYes") + kTempleSuffix && m_preview != nullptr)
        FinishTowerPlacement(PreviewPlaceable(), true);
}

void BattleCardPlacementScreen::Process(const GameTime &time)
{
    m_root.ProcessAll(time.elapsed);
    if (m_showReticule && m_reticule != nullptr)
    {
        m_reticule->SetPosition(m_lastFinger);
        m_reticule->Process(time.elapsed);
    }
    // A burst time below 0 means no burst is running. Without an animation there is no length to
    // wait for, and the burst is hidden at once.
    if (m_burst != nullptr && m_burstTime >= 0.0f)
    {
        m_burstTime += time.elapsed;
        const CAnimationSystem *animation = m_burst->GetAnimation();
        if (animation == nullptr || m_burstTime >= animation->GetLength())
        {
            m_burst->SetShown(false);
            m_burstTime = -1.0f;
        }
    }
}

void BattleCardPlacementScreen::Draw()
{
    // Drawn before m_root, so the card and the burst lie over the reticule.
    if (m_showReticule && m_reticule != nullptr)
        m_reticule->Render(true);
    m_root.Render(true);
}
