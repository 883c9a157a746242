/*
 * Shows a hand of cards as a row on a holder bar and spreads it into a fan when opened. The
 * constructor builds the buttons, displays and lock layers and works out a closed and an open
 * layout for each slot; Open and Close flip m_open and start the move timers, and Process blends
 * the buttons from one layout to the other. Process also steps the arrival, next-card and unlock
 * animations and pulls lock and cost state from the profile, round manager and rules. SelectCard
 * rebuilds the child order, so it must be the route for changing the raised card. Hand changes are
 * reported to the active game as records.
 */
#include "Game/UI/Widgets/CardHandHolder.h"

#include "Game/Match/Events/NetworkEventRecords.h"
#include "Game/Definitions/Factories/BattleCardDataList.h"
#include "Game/Definitions/Factories/GameRules.h"
#include "Game/Definitions/Factories/TowerFactory.h"
#include "Game/App/GameSystemPointers.h"
#include "Game/Match/Side/Game.h"
#include "Game/Profile/GameProfile.h"
#include "Game/UI/Widgets/BattleCards/BattleCardDisplayItem.h"
#include "Game/UI/Widgets/PoppingObject.h"
#include "Game/Match/Waves/RoundManager.h"
#include "Game/UI/Screens/Match/BattleCardPlacementScreen.h"
#include "Graphics/Buttons/ButtonDelegate.h"
#include "Graphics/Buttons/ColouredButton.h"
#include "Graphics/Buttons/SpriteButton.h"
#include "Graphics/Management/TextureManager.h"
#include "Graphics/Objects/DebugCircle.h"
#include "Graphics/Objects/StateObject.h"
#include "Input/Input.h"
#include "Platform/Shared/ScreenMetrics.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace
{
constexpr float kHandBarWidth = 164.0f;
constexpr float kHandBarHeight = 31.0f;
// State numbers and values for CStateObject. The stencil function packs the comparison into the
// upper 16 bits and the reference into the lower ones: equal with reference 1 is (2 << 16) | 1 =
// 131073.
constexpr std::uint32_t kStencilTest = 15;
constexpr std::uint32_t kStencilFunction = 16;
constexpr std::uint32_t kStencilWriteMask = 17;
constexpr std::uint32_t kStencilPass = 18;
constexpr std::uint32_t kColourMask = 8;
constexpr std::uint32_t kCompareEqual = 2;
constexpr std::uint32_t kCompareNotEqual = 5;
constexpr std::uint32_t kCompareAlways = 7;
constexpr std::uint32_t kPassKeep = 0;
constexpr std::uint32_t kPassReplace = 2;

bool IsTabletHand()
{
    const SScreenMetrics *metrics = GetScreenMetrics();
    return metrics != nullptr && metrics->deviceClass == SScreenMetrics::kDeviceTablet;
}

// Gives the 1-based number of the sole filled section, or 0 for a null card, an empty one or one
// with several sections. A card with just sections[1] filled gives 2; one with sections[0] and
// sections[1] filled gives 0. MakeDisplay casts the result to the display type, so the two
// numberings have to agree.
std::int32_t HandCardKind(const SBattleCardInfo *card)
{
    if (card == nullptr)
        return 0;
    std::int32_t only = 0;
    std::int32_t count = 0;
    for (std::int32_t section = 0; section < 3; ++section)
    {
        if (card->sections[static_cast<std::size_t>(section)] != nullptr)
        {
            only = section + 1;
            ++count;
        }
    }
    return count == 1 ? only : 0;
}

const SBattleCardZorbSection *HandZorbSection(const SBattleCardInfo *card)
{
    return card != nullptr ? dynamic_cast<const SBattleCardZorbSection *>(card->sections[1].get()) : nullptr;
}

float Lerp(float a, float b, float t)
{
    return a + (b - a) * t;
}

// Tests an upright box around the button's accumulated position, edges included. A null button
// fails the cast and gives false, which lets HitTest pass the toggle without checking that it
// exists.
bool InsideButton(const CBaseButton *button, const CVec2 &point)
{
    const auto *drawable = dynamic_cast<const CBasePositionableObject *>(button);
    if (drawable == nullptr || !drawable->IsShownInHierarchy())
        return false;
    const CVec3 at = drawable->GetAccumulatedPosition();
    const CVec2 scale = drawable->GetAccumulatedScale();
    // Side 1 mirrors its toggle with a negative x scale; without the absolute value the half width
    // could turn negative and no point would match.
    const float halfWidth = std::fabs(drawable->GetHalfWidth() * scale.x);
    const float halfHeight = std::fabs(drawable->GetHalfHeight() * scale.y);
    return std::fabs(point.x - at.x) <= halfWidth && std::fabs(point.y - at.y) <= halfHeight;
}
} // namespace

// Expects a non-null hand entry or null for an empty slot; a display is built either way.
// m_direction is -1 for side 1 and 1 otherwise, and multiplying the x offsets by it mirrors the
// whole layout.
CardHandHolder::CardHandHolder(CGameSystemPointers *own, CRoundManager *opponentQueue, CTextureManager *textures,
                               CInput *input, IButtonDelegate *delegate,
                               const std::array<const SBattleCardInfo *, kSlotCount> &hand,
                               const SBattleCardInfo *next, std::uint8_t side)
    : m_own(own), m_opponentQueue(opponentQueue), m_nextCard(next), m_hand(hand), m_direction(side == 1 ? -1.0f : 1.0f)
{
    // A negative timer is idle. Process acts on the ones above zero and puts them back to -1 when
    // they run out.
    m_moveTimers.fill(-1.0f);
    m_arrivalTimers.fill(-1.0f);
    const bool tablet = IsTabletHand();
    auto sprite = [textures](const char *name) {
        return textures != nullptr ? textures->GetSpriteInfoPtr(kSheet, name) : nullptr;
    };
    CTransitions *transitions = own != nullptr ? own->m_pTransitions : nullptr;
    float endWidth = 0.0f;
    float toggleWidth = 0.0f;
    if (!tablet)
    {
        m_toggle = new CSpriteButton(input, kToggleButtonName, sprite("card_holder_point"), true, 0.0f, 0.0f);
        m_toggle->SetScaleX(m_direction);
        if (delegate != nullptr)
            m_toggle->AddDelegate({0xF, eButtonEvent_Clicked, delegate});
        auto *icon = new CSprite(sprite("icon_vorn_cards"));
        icon->SetPosition(-4.0f, 0.0f);
        icon->SetScale(0.7f, 0.7f);
        m_toggle->AddChild(icon);
        auto *bar = new CSpriteButton(input, kHolderButtonName, sprite("card_holder_mid"), true, 0.0f, 0.0f);
        // Stretches the sprite to the bar width: one 41 units wide gets a scale of 4. A sprite
        // without width keeps scale 1, which avoids a division by zero.
        bar->SetScaleX(bar->GetWidth() > 0.0f ? kHandBarWidth / bar->GetWidth() : 1.0f);
        m_holderButton = bar;
        m_holderSprite = bar;
        m_endCap = new CSprite(sprite("card_holder_end"));
        m_endCap->SetScaleX(m_direction);
        toggleWidth = std::fabs(m_toggle->GetScaledWidth());
        endWidth = std::fabs(m_endCap->GetScaledWidth());
        // The toggle and the end cap sit flush against opposite ends of the bar. A toggle 20 units
        // wide is centred at 82 + 10 = 92 on side 0 and at -92 on side 1.
        m_toggle->SetX(m_direction * (kHandBarWidth / 2.0f + toggleWidth / 2.0f));
        m_endCap->SetX(-m_direction * (kHandBarWidth / 2.0f + endWidth / 2.0f));
        AddChild(bar);
        AddChild(m_endCap);
        AddChild(m_toggle);
    }
    else
    {
        // A tablet has no toggle, end cap or bar sprite, just a fully transparent button of the
        // bar's size that takes the touches. This is why the other methods test those parts for
        // null.
        auto *bar = new CColouredButton(input, kHolderButtonName, false, 0.0f, 0.0f, kHandBarWidth, kHandBarHeight);
        bar->SetAlphaF(0.0f, 4);
        m_holderButton = bar;
        AddChild(bar);
    }
    if (delegate != nullptr)
        m_holderButton->AddDelegate({0xF, eButtonEvent_Pressed | eButtonEvent_MovedInside, delegate});
    SetSize(kHandBarWidth + endWidth + toggleWidth, kHandBarHeight);
    // The size set above counts the toggle too; the width is then cut back to the bar and end cap.
    m_width = kHandBarWidth + endWidth;

    // Next-card preview; the mini look over the full one gives the closed row's scale.
    m_textures = textures;
    m_nextFace = MakeDisplay(next, false);
    const float fullWidth = m_nextFace->GetScaledWidth();
    m_nextFace->SetMini(true);
    // With a full width of 100 and a mini width of 40 this gives 0.4. A full display in a button
    // scaled by 0.4 then looks as large as a mini display at scale 1, which lets the two looks be
    // swapped unnoticed when a move starts or ends.
    m_closedScale = fullWidth > 0.0f ? m_nextFace->GetScaledWidth() / fullWidth : 1.0f;
    m_nextFace->SetColourMultiplier(true, {128.0f / 255.0f, 128.0f / 255.0f, 128.0f / 255.0f, 1.0f});
    m_nextContainer = new CBasePositionableObject();
    m_nextContainer->SetPosition(m_direction * (m_nextFace->GetScaledWidth() / 2.0f - kHandBarWidth / 2.0f - 8.0f), -5.0f);
    m_nextContainer->SetScale(0.75f, 0.75f);
    AddChild(m_nextContainer);
    m_nextPop = new CPoppingObject(transitions, ePoppingState_Shown, eTransition_QuadOut, eTransition_QuadOut, 0.2f);
    m_nextContainer->AddChild(m_nextPop);
    m_nextLocked = MakeDisplay(next, true);
    m_nextLocked->SetShown(false);
    m_nextPop->AddChild(m_nextFace);
    m_nextPop->AddChild(m_nextLocked);

    // The centre of the fan's circle lies far below the bar, y growing downwards. On a phone its
    // topmost point is at kFanRadius - 40 - kFanRadius = -40, so 40 units above the holder's
    // origin; on a tablet it is 30.
    m_pivot = CVec2(m_direction * (tablet ? 26.0f : 12.0f), kFanRadius - (tablet ? 30.0f : 40.0f));
    const float a = m_direction * 0.175f;
    // Where the row begins: the preview's centre plus half its width at the container's 0.75
    // scale, with 8 more units on a tablet. Changing the container's scale means changing this
    // factor and the one in the outer reach below.
    const float u = m_nextContainer->GetPosition().x + m_direction * (m_nextFace->GetScaledWidth() * 0.75f / 2.0f + (tablet ? 8.0f : 0.0f));
    const float gap = tablet ? 3.0f : 1.0f;
    const bool mouse = input != nullptr && input->IsMousePointer();
    for (std::size_t i = 0; i < kSlotCount; ++i)
    {
        // The display comes first because the button takes its size from it.
        m_displays[i] = MakeDisplay(hand[i], true);
        auto *button = new CColouredButton(input, kCardButtonName, false, 0.0f, 0.0f, m_displays[i]->GetWidth(),
                                           m_displays[i]->GetHeight());
        button->SetAlphaF(0.0f, 4);
        if (delegate != nullptr)
            button->AddDelegate({1, eButtonEvent_Pressed | eButtonEvent_MovedInside | eButtonEvent_DraggedOut |
                                        (mouse ? eButtonEvent_Clicked : 0u),
                                 delegate});
        AddChild(button);
        m_cardButtons[i] = button;
        const float fi = static_cast<float>(i);
        // Centres the cards one after another from u. With a button width of 30 and a gap of 1,
        // slot 0 lies 15 units from u and slot 1 lies 30 * 1.5 + 1 = 46 units from it, in the
        // direction the row runs.
        m_closedLayout[i] = {u + m_direction * (button->GetScaledWidth() * (fi + 0.5f) + gap * fi), tablet ? -9.0f : -19.0f,
                             m_closedScale, m_closedScale, 0.0f};
        button->SetPosition(m_closedLayout[i].x, m_closedLayout[i].y);

        m_slotPops[i] = new CPoppingObject(transitions, ePoppingState_Shown, eTransition_BackOut, eTransition_QuadOut, 0.2f);
        button->AddChild(m_slotPops[i]);
        SLock &lock = m_locks[i];
        // Counting from 1 gives each slot a nonzero stencil reference of its own, so one card's
        // disc doesn't match its neighbour's.
        const std::uint32_t reference = static_cast<std::uint32_t>(i + 1);
        // The lock is drawn in layers, and the order in which they are added matters. The writer
        // marks the clock's disc in the stencil with colour writes off, then its end states turn
        // colour back on and let drawing pass just outside the disc, where the dark copy goes. The
        // object added after that flips the test to equal, so the normal card shows inside the
        // disc. The last one switches the stencil test off again.
        lock.writer = new CStateObject();
        lock.writer->AddStartState(kStencilTest, 1);
        lock.writer->AddStartState(kStencilWriteMask, 0xffff);
        lock.writer->AddStartState(kStencilFunction, (kCompareAlways << 16) | reference);
        lock.writer->AddStartState(kStencilPass, kPassReplace);
        lock.writer->AddStartState(kColourMask, 0);
        lock.writer->AddEndState(kStencilFunction, (kCompareNotEqual << 16) | reference);
        lock.writer->AddEndState(kStencilPass, kPassKeep);
        lock.writer->AddEndState(kStencilWriteMask, 0);
        lock.writer->AddEndState(kColourMask, 0xffffffffu);
        lock.writer->SetShown(false);
        lock.clock = new CDebugCircle(CVec2(0.0f, 0.0f), kClockRadius, CRGBA(255, 255, 255, 255), 0.0f);
        lock.clock->SetAngle(-90.0f);
        lock.writer->AddChild(lock.clock);
        m_slotPops[i]->AddChild(lock.writer);
        lock.darkContainer = new CBasePositionableObject();
        lock.darkContainer->SetShown(false);
        m_slotPops[i]->AddChild(lock.darkContainer);
        auto *inside = new CStateObject();
        inside->AddEndState(kStencilFunction, (kCompareEqual << 16) | reference);
        inside->AddEndState(kStencilWriteMask, 0xffff);
        m_slotPops[i]->AddChild(inside);
        m_slotPops[i]->AddChild(m_displays[i]);
        lock.end = new CStateObject();
        lock.end->AddStartState(kStencilTest, 0);
        lock.end->SetShown(false);
        button->AddChild(lock.end);

        // Angles are in degrees around the pivot, -90 being straight up. On side 0, a is 0.175, so
        // slot 0 is at -90.35 and slot 1 at -90.175; adding 90 gives the card's tilt, -0.35 and
        // -0.175. On side 1 the sign of a flips and the fan is mirrored.
        const float b = -90.0f - 2.0f * a + fi * a;
        const float radians = b * std::numbers::pi_v<float> / 180.0f;
        m_openLayout[i] = {kFanRadius * std::cos(radians) + m_pivot.x, m_pivot.y + kFanRadius * std::sin(radians), 0.5f,
                           0.5f, b + 90.0f};
        // Needs this slot's display and clock, so it comes after both are made.
        RefreshCardState(i);
    }
    // Outwards is against the direction the row runs.
    m_outerReach = std::max(kHandBarWidth / 2.0f + endWidth,
                            -m_direction * m_nextContainer->GetPosition().x + m_nextFace->GetScaledWidth() * 0.75f / 2.0f);
    // An open card may stick out further than the preview. Dividing the mini width by the closed
    // scale recovers the full width: 40 / 0.4 = 100, which at the open scale of 0.5 reaches 25
    // units beyond the card's centre.
    if (m_displays[0] != nullptr)
        m_outerReach = std::max(m_outerReach, -m_direction * m_openLayout[0].x +
                                                  m_displays[0]->GetWidth() / m_closedScale * m_openLayout[0].scaleX / 2.0f);
    CObserver<CRoundStartedEvent>::Subscribe(own != nullptr ? own->m_pEventManager : nullptr);
    CObserver<CardHandUnlockedEvent>::Subscribe(own != nullptr ? own->m_pEventManager : nullptr);
    SendCardsChanged(false);
}

CardHandHolder::~CardHandHolder()
{
    // The parts made with plain new all hang somewhere in the child tree, so they are given up
    // through it and not one by one.
    DeleteChildren();
}

// Without a profile a slot counts as unlocked.
bool CardHandHolder::IsSlotLocked(std::size_t slot) const
{
    const CGameProfile *profile = m_own != nullptr ? m_own->m_pGameProfile : nullptr;
    return profile != nullptr && profile->IsHandSlotLocked(slot);
}

void CardHandHolder::SendCardsChanged(bool withLocks)
{
    CGame *game = m_own != nullptr ? m_own->ActiveGame() : nullptr;
    if (game == nullptr)
        return;
    SOpponentCardsChanged record;
    // An empty slot still adds an entry, which keeps positions in the list equal to slot numbers.
    for (std::size_t i = 0; i < kSlotCount; ++i)
    {
        record.CardNames.push_back(m_hand[i] != nullptr ? m_hand[i]->name : std::string());
        if (withLocks)
            record.SlotUnlocked.push_back(IsSlotLocked(i));
    }
    game->SendRecord(record);
}

// Does nothing for a card without a zorb section, leaving its display as it was. If the adjusted
// unlock round comes to 5, the card is locked through round 4 and opens when round 5 is reached.
void CardHandHolder::RefreshRoundLock(std::size_t slot)
{
    const SBattleCardZorbSection *zorbs = HandZorbSection(m_hand[slot]);
    if (zorbs == nullptr || m_displays[slot] == nullptr || m_own == nullptr || m_own->m_pGameRules == nullptr ||
        m_own->m_pGameProfile == nullptr || m_own->m_pRoundManager == nullptr)
        return;
    const std::int32_t unlock = m_own->m_pGameRules->GetAdjustedCost(
        static_cast<std::uint32_t>(m_own->m_pGameProfile->GetBoostReducerCount()), zorbs->unlockRound);
    m_displays[slot]->SetRoundLocked(m_own->m_pRoundManager->m_roundNumber < unlock);
}

void CardHandHolder::RefreshCardState(std::size_t slot)
{
    if (slot >= kSlotCount || m_displays[slot] == nullptr || m_hand[slot] == nullptr)
        return;
    CBattleCardDisplayItem &display = *m_displays[slot];
    const SBattleCardInfo &card = *m_hand[slot];
    const std::int32_t kind = HandCardKind(&card);
    // Has to run before the affordability step, which reads the display's round lock for zorb
    // cards.
    RefreshRoundLock(slot);
    CGameProfile *profile = m_own != nullptr ? m_own->m_pGameProfile : nullptr;
    // A locked slot shows its clock and nothing else: the can't-afford mark is cleared, the sweep
    // updated and the cost check skipped.
    if (IsSlotLocked(slot))
    {
        if (kind == 2)
            display.ShowCantAfford(false, 1);
        else if (kind == 1)
            display.ShowCantAfford(false, 0);
        else if (kind == 3)
            display.ShowCantAfford(false, 2);
        const float remaining = profile != nullptr ? profile->GetHandSlotLockFraction(slot) : 0.0f;
        // The disc grows as the lock runs down: with 0.75 remaining the sweep is 360 * 0.25 = 90
        // degrees. Cutting it to whole degrees means the circle's vertices are rebuilt when the
        // degree changes, not on every frame.
        const float sweep = std::trunc(360.0f * (1.0f - remaining));
        SLock &lock = m_locks[slot];
        if (lock.clock->m_sweep != sweep)
        {
            lock.clock->m_sweep = sweep;
            lock.clock->m_verticesDirty = true;
        }
        return;
    }
    if (profile == nullptr || m_own->m_pRoundManager == nullptr || m_opponentQueue == nullptr ||
        m_own->m_pProfile == nullptr || m_own->m_pGameRules == nullptr)
        return;
    // Tower data is looked up for tower cards alone; the other types pass null for it.
    auto usable = [&](BattleCardPlacementType::Enum type) {
        const STowerInfo *tower = nullptr;
        if (type == BattleCardPlacementType::Tower && card.sections[0] != nullptr && m_own->m_pTowerFactory != nullptr)
            tower = m_own->m_pTowerFactory->GetInfoForType(card.sections[0]->type);
        return battle_cards::can_use_card(*m_own->m_pRoundManager, *m_opponentQueue, *profile, *m_own->m_pProfile,
                                          *m_own->m_pGameRules, type, card, tower);
    };
    // A round-locked card doesn't also get the can't-afford mark, so the round lock takes
    // precedence.
    if (kind == 2)
        display.ShowCantAfford(!display.IsRoundLocked() && !usable(BattleCardPlacementType::Zorbs), 1);
    else if (kind == 1)
        display.ShowCantAfford(!usable(BattleCardPlacementType::Tower), 0);
    else if (kind == 3)
        display.ShowCantAfford(!usable(BattleCardPlacementType::Power), 2);
}

// Keeps the touch area in step with the display, whose size differs between the mini and the full
// look. Call it after changing the look or the card.
void CardHandHolder::SizeTouchQuad(std::size_t slot)
{
    if (m_displays[slot] != nullptr)
        m_cardButtons[slot]->SetSize(m_displays[slot]->GetWidth(), m_displays[slot]->GetHeight());
}

void CardHandHolder::SetUnlockPulseScale(std::size_t slot, float t)
{
    SLock &lock = m_locks[slot];
    // t falls from 1 to 0 during the pulse, so the disc grows from 1 through 2.5 at t = 0.5 to 3
    // at the end, fast at first and then slower.
    float scale = 3.0f - 2.0f * t * t;
    // The clock's radius suits the mini look. Beside a full display it is enlarged by the inverse
    // of the closed scale: at 0.4, a scale of 1 becomes 2.5.
    if (lock.dark != nullptr && !lock.dark->IsMini() && m_closedScale > 0.0f)
        scale /= m_closedScale;
    lock.clock->SetScale(scale, scale);
}

void CardHandHolder::Open()
{
    // Set before the early return, so calling Open on an open hand restarts the countdown to
    // closing.
    m_autoCloseTimer = kAutoCloseTime;
    if (m_open)
        return;
    m_open = true;
    for (CSprite *part : {static_cast<CSprite *>(m_toggle), m_holderSprite, m_endCap})
        if (part != nullptr)
            part->SetColourF(0.5f, 0.5f, 0.5f, 1.0f, 4);
    for (std::size_t i = 0; i < kSlotCount; ++i)
    {
        if (m_hand[i] == nullptr)
            continue;
        // The full look is needed from the start of the move, since the buttons begin at the
        // closed scale and grow from there.
        m_displays[i]->SetMini(false);
        SLock &lock = m_locks[i];
        if (lock.dark != nullptr)
        {
            lock.dark->SetMini(false);
            SetUnlockPulseScale(i, lock.unlockTimer < 0.0f ? 1.0f : std::clamp(lock.unlockTimer / kUnlockPulseTime, 0.0f, 1.0f));
        }
        SizeTouchQuad(i);
        RefreshCardState(i);
    }
    m_moveTimers.fill(kMoveTime);
    // A step of zero time applies the starting layout at once: with the timers full the blend
    // factor is 0, so the cards stand exactly where the closed row had them.
    Process(0.0f);
}

void CardHandHolder::Close()
{
    if (!m_open)
        return;
    m_open = false;
    for (CSprite *part : {static_cast<CSprite *>(m_toggle), m_holderSprite, m_endCap})
        if (part != nullptr)
            part->SetColourF(1.0f, 1.0f, 1.0f, 1.0f, 4);
    // The displays keep their full look while the cards travel back; Process switches them to mini
    // once each move timer has run out.
    m_moveTimers.fill(kMoveTime);
    Process(0.0f);
    SelectCard(nullptr);
    m_autoCloseTimer = -1.0f;
}

void CardHandHolder::ApplyLayout(std::size_t slot, const SCardLayout &layout)
{
    CColouredButton *button = m_cardButtons[slot];
    button->SetPosition(layout.x, layout.y);
    button->SetScale(layout.scaleX, layout.scaleY);
    button->SetAngle(layout.angle);
}

void CardHandHolder::SelectCard(CBaseButton *card)
{
    // Asking for a locked card clears the selection instead of leaving the old one raised.
    const std::int32_t index = GetCardIndex(card);
    if (index >= 0 && IsSlotLocked(static_cast<std::size_t>(index)))
        card = nullptr;
    if (card == m_selected)
        return;
    // Undoes the previous selection for all slots. Detaching and adding the buttons again in slot
    // order restores their stacking, which the last selected card had broken by moving to the end.
    for (std::size_t i = 0; i < kSlotCount; ++i)
    {
        m_cardButtons[i]->SetParent(nullptr);
        AddChild(m_cardButtons[i]);
        m_displays[i]->SetScale(1.0f, 1.0f);
        for (CBasePositionableObject *part : {static_cast<CBasePositionableObject *>(m_displays[i]),
                                              static_cast<CBasePositionableObject *>(m_locks[i].dark),
                                              static_cast<CBasePositionableObject *>(m_locks[i].clock)})
            if (part != nullptr)
                part->SetPosition(0.0f, 0.0f);
        ApplyLayout(i, m_open ? m_openLayout[i] : m_closedLayout[i]);
    }
    const std::int32_t selected = GetCardIndex(card);
    if (selected >= 0 && m_hand[static_cast<std::size_t>(selected)] != nullptr)
    {
        const auto slot = static_cast<std::size_t>(selected);
        // The chosen card is shown at scale 1 instead of the fan's 0.5 and becomes the last child,
        // so it is drawn over its neighbours.
        m_cardButtons[slot]->SetScale(1.0f, 1.0f);
        m_cardButtons[slot]->SetParent(nullptr);
        AddChild(m_cardButtons[slot]);
        CVec2 raise(m_openLayout[slot].x - m_pivot.x, m_openLayout[slot].y - m_pivot.y);
        const float length = std::sqrt(raise.x * raise.x + raise.y * raise.y);
        // Points from the pivot through the card and has length kRaiseDistance: an offset of (3,
        // -4) has length 5 and gives (0.6, -0.8) times that distance. A card exactly on the pivot
        // goes straight up. The raise is applied to the display, dark copy and clock, while the
        // button and its touch area stay in the fan.
        raise = length > 0.0f ? raise * (kRaiseDistance / length) : CVec2(0.0f, -kRaiseDistance);
        for (CBasePositionableObject *part : {static_cast<CBasePositionableObject *>(m_displays[slot]),
                                              static_cast<CBasePositionableObject *>(m_locks[slot].dark),
                                              static_cast<CBasePositionableObject *>(m_locks[slot].clock)})
            if (part != nullptr)
                part->SetPosition(raise);
    }
    m_selected = card;
}

// Picks the card whose direction from the pivot is closest to the point's direction; distance
// plays no part, so a point well above or below a card still finds it. On a tie the lower slot
// wins.
CBaseButton *CardHandHolder::FindCardAt(float x, float y) const
{
    const CVec3 at = GetAccumulatedPosition();
    const CVec2 pivot(at.x + m_pivot.x, at.y + m_pivot.y);
    const float pointAngle = std::atan2(y - pivot.y, x - pivot.x);
    CBaseButton *best = nullptr;
    float bestDifference = 0.0f;
    for (CColouredButton *button : m_cardButtons)
    {
        const CVec3 position = button->GetAccumulatedPosition();
        const float difference = std::fabs(std::atan2(position.y - pivot.y, position.x - pivot.x) - pointAngle);
        if (best == nullptr || difference < bestDifference)
        {
            best = button;
            bestDifference = difference;
        }
    }
    return best;
}

bool CardHandHolder::HitTest(const CVec2 &point) const
{
    if (InsideButton(m_toggle, point) || InsideButton(m_holderButton, point))
        return true;
    if (m_endCap != nullptr && m_endCap->IsShownInHierarchy())
    {
        const CVec3 at = m_endCap->GetAccumulatedPosition();
        if (std::fabs(point.x - at.x) <= std::fabs(m_endCap->GetScaledWidth()) / 2.0f &&
            std::fabs(point.y - at.y) <= m_endCap->GetScaledHeight() / 2.0f)
            return true;
    }
    // A closed hand is hit on its bar parts alone. When open, the area inside the fan's circle
    // counts as well, limited to the holder's width so that the huge disc doesn't claim touches to
    // either side.
    if (!m_open)
        return false;
    const CVec3 at = GetAccumulatedPosition();
    const float dx = point.x - (at.x + m_pivot.x);
    const float dy = point.y - (at.y + m_pivot.y);
    const float halfWidth = GetWidth() / 2.0f;
    return dx * dx + dy * dy < kFanRadius * kFanRadius && std::fabs(point.x - at.x) <= halfWidth;
}

bool CardHandHolder::HitTestToggle(const CVec2 &point) const
{
    if (m_toggle == nullptr)
        return false;
    m_toggle->UpdateHitArea();
    return InsideButton(m_toggle, point);
}

bool CardHandHolder::HitTestCards(const CVec2 &point) const
{
    return std::any_of(m_cardButtons.begin(), m_cardButtons.end(),
                       [&point](const CColouredButton *button) { return InsideButton(button, point); });
}

bool CardHandHolder::IsOnSelectedCard(const CVec2 &point) const
{
    // The raise moves the picture off the button's box, so the angle test catches points on the
    // raised part that the box misses.
    return m_selected != nullptr && (InsideButton(m_selected, point) || FindCardAt(point.x, point.y) == m_selected);
}

bool CardHandHolder::IsOutsideFan(const CVec2 &point) const
{
    const CVec3 at = GetAccumulatedPosition();
    const float dx = point.x - (at.x + m_pivot.x);
    const float dy = point.y - (at.y + m_pivot.y);
    // The circle is widened by the raise distance, so the spot a raised card moves to isn't
    // treated as outside. A point exactly on the circle is.
    const float radius = kFanRadius + kRaiseDistance;
    return !(dx * dx + dy * dy < radius * radius);
}

bool CardHandHolder::IsDragOut(const CVec2 &start, const CVec2 &current, const CBaseButton *card) const
{
    const std::int32_t index = GetCardIndex(card);
    if (index < 0 || m_hand[static_cast<std::size_t>(index)] == nullptr || IsSlotLocked(static_cast<std::size_t>(index)))
        return false;
    // Compares the upward share of the drag with the threshold. From (100, 200) to (103, 196) the
    // drag is (3, -4) with length 5, giving 4 / 5 = 0.8; a level or downward drag gives 0 or less.
    // A drag of no length is turned away first, as it has no direction to divide out.
    const CVec2 d(current.x - start.x, current.y - start.y);
    const float length = std::sqrt(d.x * d.x + d.y * d.y);
    if (length <= 0.0f)
        return false;
    return -d.y / length > kDragOutThreshold;
}

const SBattleCardInfo *CardHandHolder::GetCard(std::size_t slot) const
{
    return slot < kSlotCount ? m_hand[slot] : nullptr;
}

CVec2 CardHandHolder::GetCardPosition(std::size_t slot) const
{
    // An invalid slot falls back to the holder's own position.
    const CBasePositionableObject *from = slot < kSlotCount && m_displays[slot] != nullptr
                                              ? static_cast<const CBasePositionableObject *>(m_displays[slot])
                                              : this;
    const CVec3 at = from->GetAccumulatedPosition();
    return CVec2(at.x, at.y);
}

// Null and foreign buttons give -1, which the callers treat as no card.
std::int32_t CardHandHolder::GetCardIndex(const CBaseButton *card) const
{
    for (std::size_t i = 0; i < kSlotCount; ++i)
        if (card != nullptr && m_cardButtons[i] == card)
            return static_cast<std::int32_t>(i);
    return -1;
}

CBattleCardDisplayItem *CardHandHolder::MakeDisplay(const SBattleCardInfo *card, bool mini) const
{
    auto *display = new CBattleCardDisplayItem(m_own, card, static_cast<eBattleCardDisplayType>(HandCardKind(card)),
                                               mini ? eBattleCardDisplaySize_Mini : eBattleCardDisplaySize_Full,
                                               true);
    display->SetLook(m_textures, m_own != nullptr ? m_own->m_pFontManager : nullptr);
    return display;
}

CColouredButton *CardHandHolder::GetCardButton(std::size_t slot) const
{
    return slot < kSlotCount ? m_cardButtons[slot] : nullptr;
}

void CardHandHolder::SetCard(std::size_t slot, const SBattleCardInfo *card)
{
    if (slot >= kSlotCount)
        return;
    m_hand[slot] = card;
    SLock &lock = m_locks[slot];
    // Stops an unlock pulse left from the previous card, which would otherwise hide the new card's
    // lock layers when it ended.
    lock.unlockTimer = -1.0f;
    m_displays[slot]->SetCard(card, HandCardKind(card), !m_open);
    // The dark copy is made the first time a slot gets a new card. Until then it is null, hence
    // the tests for it in Open, SelectCard and Process.
    if (lock.dark == nullptr)
    {
        lock.dark = MakeDisplay(card, !m_open);
        lock.dark->SetColourMultiplier(true, {0.2f, 0.2f, 0.2f, 1.0f});
        lock.darkContainer->AddChild(lock.dark);
    }
    else
    {
        lock.dark->SetCard(card, HandCardKind(card), !m_open);
    }
    SizeTouchQuad(slot);
    RefreshCardState(slot);
    // The card flies in from the next-card preview.
    m_slotPops[slot]->SetShown(true);
    const CVec3 preview = m_nextContainer->GetAccumulatedPosition();
    const CVec3 button = m_cardButtons[slot]->GetAccumulatedPosition();
    // The popping object is a child of the button, so the start is stored relative to it. With the
    // preview at x = 10 and the button at x = 60 the card starts at -50 and Process shrinks that
    // to 0.
    m_arrivalStart[slot] = CVec2(preview.x - button.x, preview.y - button.y);
    m_arrivalStartScale[slot] = m_nextContainer->GetScale().x;
    m_arrivalTimers[slot] = kArrivalTime;
    m_slotPops[slot]->SetPosition(m_arrivalStart[slot]);
    m_slotPops[slot]->SetScale(m_arrivalStartScale[slot], m_arrivalStartScale[slot]);
    const bool locked = IsSlotLocked(slot);
    // These three change together: the writer turns the stencil test on and the end object turns
    // it off, so showing one without the other would let the test leak into later drawing.
    lock.writer->SetShown(locked);
    lock.end->SetShown(locked);
    lock.darkContainer->SetShown(locked);
    SendCardsChanged(true);
}

void CardHandHolder::SetNextCard(const SBattleCardInfo *card)
{
    // The same card again leaves a running change alone rather than restarting it.
    if (card == m_nextCard)
        return;
    m_nextCard = card;
    m_nextFace->SetCard(card, HandCardKind(card), true);
    m_nextLocked->SetCard(card, HandCardKind(card), true);
    m_nextPop->SetState(ePoppingState_Hidden);
    m_nextPop->PopIn();
    // The change starts with the locked look in view; StepNextChange swaps in the face later.
    // Setting m_nextChange to 0 starts it, a negative value meaning idle.
    m_nextFace->SetShown(false);
    m_nextLocked->SetShown(true);
    m_nextLocked->SetScale(1.0f, 1.0f);
    m_nextChange = 0.0f;
}

void CardHandHolder::StepNextChange(float dt)
{
    if (m_nextChange < 0.0f)
        return;
    m_nextChange += dt;
    // t is the time since the wait ended, so it is negative while waiting.
    const float t = m_nextChange - kNextChangeWait;
    if (t < 0.0f)
        return;
    // Up to 1.1 over the first half; the face replaces the back at the peak and settles back to 1.
    const float half = kNextChangePulse / 2.0f;
    const float scale = t < half ? 1.0f + 0.1f * t / half : 1.1f - 0.1f * std::min(1.0f, (t - half) / half);
    // The test also holds for a step that jumps past the peak, so a long frame can't skip the
    // swap.
    if (t >= half && !m_nextFace->IsShown())
    {
        m_nextLocked->SetShown(false);
        m_nextFace->SetShown(true);
    }
    (m_nextFace->IsShown() ? m_nextFace : m_nextLocked)->SetScale(scale, scale);
    if (t >= kNextChangePulse)
    {
        m_nextFace->SetScale(1.0f, 1.0f);
        m_nextChange = -1.0f;
    }
}

void CardHandHolder::PopInCard(std::size_t slot)
{
    if (slot >= kSlotCount)
        return;
    // Set to hidden first so that the card pops in even if it was already shown.
    m_slotPops[slot]->SetState(ePoppingState_Hidden);
    m_slotPops[slot]->SetDefaultDelay(0.1f);
    m_slotPops[slot]->PopIn();
}

std::vector<CBaseButton *> CardHandHolder::GetButtons() const
{
    std::vector<CBaseButton *> buttons;
    if (m_toggle != nullptr)
        buttons.push_back(m_toggle);
    buttons.push_back(m_holderButton);
    buttons.insert(buttons.end(), m_cardButtons.begin(), m_cardButtons.end());
    return buttons;
}

// The toggle is not touched here or in EnableButtons, so it keeps its state while the bar and
// cards are disabled.
void CardHandHolder::DisableButtons()
{
    m_buttonsDisabled = true;
    m_holderButton->SetDisabled(true);
    for (CColouredButton *button : m_cardButtons)
        button->SetDisabled(true);
}

void CardHandHolder::EnableButtons()
{
    m_buttonsDisabled = false;
    m_holderButton->SetDisabled(false);
    for (CColouredButton *button : m_cardButtons)
        button->SetDisabled(false);
}

void CardHandHolder::ShowCardButtons()
{
    for (CColouredButton *button : m_cardButtons)
        button->SetShown(true);
}

void CardHandHolder::HideCardButton(std::size_t slot)
{
    if (slot < kSlotCount)
        m_cardButtons[slot]->SetShown(false);
}

bool CardHandHolder::IsCardButtonShown(std::size_t slot) const
{
    return slot < kSlotCount && m_cardButtons[slot]->IsShown();
}

void CardHandHolder::Process(const float &dt)
{
    CBasePositionableObject::Process(dt);
    StepNextChange(dt);
    bool moved = false;
    for (std::size_t i = 0; i < kSlotCount; ++i)
    {
        if (m_arrivalTimers[i] > 0.0f)
        {
            m_arrivalTimers[i] = std::max(m_arrivalTimers[i] - dt, 0.0f);
            // f rises from 0 to 1 as the timer runs out. With a quarter of the time left it is
            // 0.75, so a quarter of the starting offset remains and the scale is three quarters of
            // the way to 1.
            const float f = 1.0f - m_arrivalTimers[i] / kArrivalTime;
            m_slotPops[i]->SetPosition(m_arrivalStart[i] * (1.0f - f));
            const float scale = Lerp(m_arrivalStartScale[i], 1.0f, f);
            m_slotPops[i]->SetScale(scale, scale);
            if (m_arrivalTimers[i] <= 0.0f)
                m_arrivalTimers[i] = -1.0f;
        }
        if (m_moveTimers[i] <= 0.0f)
            continue;
        moved = true;
        m_moveTimers[i] -= dt;
        const float u = std::clamp(m_moveTimers[i] / kMoveTime, 0.0f, 1.0f);
        // Squaring makes the move start slowly and speed up: at half time u is 0.5 and f is 0.25.
        // The clamp makes a step beyond the end land exactly on the target layout.
        const float f = (1.0f - u) * (1.0f - u);
        const SCardLayout &from = m_open ? m_closedLayout[i] : m_openLayout[i];
        const SCardLayout &to = m_open ? m_openLayout[i] : m_closedLayout[i];
        ApplyLayout(i, {Lerp(from.x, to.x, f), Lerp(from.y, to.y, f), Lerp(from.scaleX, to.scaleX, f),
                        Lerp(from.scaleY, to.scaleY, f), Lerp(from.angle, to.angle, f)});
        if (m_moveTimers[i] > 0.0f)
            continue;
        m_moveTimers[i] = -1.0f;
        if (m_open)
        {
            CBaseButton *selected = m_selected;
            // The move has just overwritten the raised card's layout, so it is selected again.
            // Clearing m_selected first is needed because SelectCard returns early when the card
            // is unchanged.
            m_selected = nullptr;
            SelectCard(selected);
            continue;
        }
        // The closed layout's scale on a full display is traded for scale 1 on a mini one, which
        // looks the same size: 100 * 0.4 equals 40 * 1. Scale, look and touch area must change
        // together.
        m_cardButtons[i]->SetScale(1.0f, 1.0f);
        m_displays[i]->SetMini(true);
        SLock &lock = m_locks[i];
        if (lock.dark != nullptr)
        {
            lock.dark->SetMini(true);
            SetUnlockPulseScale(i, lock.unlockTimer < 0.0f ? 1.0f : std::clamp(lock.unlockTimer / kUnlockPulseTime, 0.0f, 1.0f));
        }
        SizeTouchQuad(i);
        RefreshCardState(i);
    }
    // Costs, rounds and lock time can change between frames, so filled slots are refreshed on each
    // call, moving or not.
    for (std::size_t i = 0; i < kSlotCount; ++i)
    {
        if (m_hand[i] == nullptr)
            continue;
        RefreshCardState(i);
        m_displays[i]->RefreshCost();
    }
    // The countdown runs while the hand is open and at rest; a frame in which any card moved
    // doesn't count towards it.
    if (!moved && m_open && m_autoCloseTimer > 0.0f)
    {
        m_autoCloseTimer -= dt;
        if (m_autoCloseTimer <= 0.0f)
            Close();
    }
    for (std::size_t i = 0; i < kSlotCount; ++i)
    {
        SLock &lock = m_locks[i];
        if (lock.unlockTimer <= 0.0f)
            continue;
        lock.unlockTimer -= dt;
        SetUnlockPulseScale(i, std::clamp(lock.unlockTimer / kUnlockPulseTime, 0.0f, 1.0f));
        // The lock layers stay visible until the pulse is over, so the bright disc can grow across
        // the dark copy before both are taken away.
        if (lock.unlockTimer <= 0.0f)
        {
            lock.writer->SetShown(false);
            lock.end->SetShown(false);
            lock.darkContainer->SetShown(false);
            lock.unlockTimer = -1.0f;
        }
    }
}

void CardHandHolder::HandleEvent(CRoundStartedEvent *, bool &)
{
    for (std::size_t i = 0; i < kSlotCount; ++i)
        RefreshRoundLock(i);
}

void CardHandHolder::HandleEvent(CardHandUnlockedEvent *, bool &)
{
    for (std::size_t i = 0; i < kSlotCount; ++i)
    {
        // A slot that is still locked keeps its clock. The others get a full disc, 360 degrees,
        // and start the pulse; where the lock layers were hidden already, it runs unseen.
        if (IsSlotLocked(i))
            continue;
        SLock &lock = m_locks[i];
        lock.clock->m_sweep = 360.0f;
        lock.clock->m_verticesDirty = true;
        lock.unlockTimer = kUnlockPulseTime;
    }
}
