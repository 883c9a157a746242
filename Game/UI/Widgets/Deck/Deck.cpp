/*
 * Turns the dynamic scroller into a deck of cards that can also be stepped with two arrows or two
 * keys. HandleInput leads presses to ButtonPressed, which only picks a target card; Process then
 * glides there through AutoScroll until that card is selected or a drag takes over. Without a
 * glide, Process runs the ordinary scrolling. The arrows are placed and enabled anew in each
 * Process, since the step and the selection can change between frames.
 */
#include "Game/UI/Widgets/Deck/Deck.h"

#include "Events/EventManager.h"
#include "Game/Match/Events/GameEvents.h"
#include "Graphics/Buttons/SpriteButton.h"
#include "Graphics/Management/TextureManager.h"
#include "Graphics/Objects/DynamicScroller/BaseScrollerItem.h"
#include "Input/Input.h"
#include "Platform/Shared/BasePointers.h"
#include "Platform/Shared/Core.h"
#include "Platform/Shared/DebugStream.h"
#include "Platform/Shared/GameTime.h"
#include "Platform/Shared/MathHelper.h"
#include "Platform/Shared/ScreenMetrics.h"

#include <algorithm>
#include <cmath>

namespace
{
constexpr const char *kArrowSheet = "shared_sheet";
constexpr const char *kArrowSprite = "scroll_arrow_shared";
constexpr float kArrowScaleY = 1.5f;
constexpr std::uint32_t kAllTouches = 15;
// Each frame removes this fraction per second of the remaining offset.
constexpr float kApproachRate = 5.0f;
} // namespace

CDeck::CDeck(IBasePointers *pointers, float x, float y, float width, float height, tMediaClock clock)
      : CDynamicScroller(pointers, x, y, width, height, clock), m_clock(clock),
        m_deckInput(pointers != nullptr ? pointers->m_pInput : nullptr)
{
    CObserver<ScreenResizedEvent>::Subscribe(pointers != nullptr ? pointers->m_pEventManager : nullptr);
    CTextureManager *textures = pointers != nullptr ? pointers->m_pTextureManager : nullptr;
    SSpriteInfo *arrow = textures != nullptr ? textures->GetSpriteInfoPtr(kArrowSheet, kArrowSprite) : nullptr;
    for (auto *slot : {&m_previousArrow, &m_nextArrow})
    {
        *slot = std::make_unique<CSpriteButton>(
            m_deckInput, slot == &m_previousArrow ? kPreviousArrowName : kNextArrowName, arrow, true, 0.0f, 0.0f);
        CSpriteButton &button = **slot;
        // The unique_ptr owns the button, so the tree must not delete it as well.
        button.SetOwnedByTree(false);
        AddChild(&button);
        // One sprite serves both sides: the negative x scale mirrors it for the next arrow.
        button.SetScale(slot == &m_nextArrow ? -1.0f : 1.0f, kArrowScaleY);
        button.SetAlpha(kArrowAlpha, CSprite::kAllCorners);
        button.AddDelegate({kAllTouches, eButtonEvent_MovedInside, this});
        button.AddDelegate({kAllTouches, eButtonEvent_ReleasedInside, this});
    }
    PlaceArrows();
}

CDeck::~CDeck()
{
    CObserver<ScreenResizedEvent>::Subscribe(nullptr);
    // The members are deleted after this body but before the base class, so the arrows must leave
    // the tree here, or the base would still hold deleted children.
    for (CSpriteButton *arrow : {m_previousArrow.get(), m_nextArrow.get()})
    {
        arrow->RemoveDelegate(this);
        RemoveChild(arrow);
    }
}

double CDeck::Now() const { return m_clock != nullptr ? m_clock() : CCore::GetCurrentMediaTime(); }

void CDeck::PlaceArrows()
{
    // The screen's half width in whole units; halves go up on both sides.
    const double edge = static_cast<double>(GetScreenMetrics()->logicalWidth / 2) - kArrowInset;
    // Half a card step to each side, but no farther out than the edge: a step of 300 puts the
    // arrows at -150 and 150 if that fits. While the step is 0 the edge alone decides.
    const double gap = 0.5 * std::abs(static_cast<double>(m_step.x));
    const double x = gap > 0.0 ? std::min(edge, gap) : edge;
    m_previousArrow->SetPosition(MathHelper::Round(static_cast<float>(-x)), 0.0f);
    m_nextArrow->SetPosition(MathHelper::Round(static_cast<float>(x)), 0.0f);
}

void CDeck::Render(bool withChildren)
{
    CDynamicScroller::Render(withChildren);
    if (!m_shown)
        return;
    m_previousArrow->Render(withChildren);
    m_nextArrow->Render(withChildren);
}

void CDeck::Process(const float &dt)
{
    // AutoScroll calls ProcessScroll itself, so the two branches must stay exclusive, or the strip
    // would be advanced twice in a frame.
    if (m_autoScrolling)
    {
        GameTime time;
        time.elapsed = dt;
        AutoScroll(time);
    }
    else
    {
        // The cards are children of the deck: the tree's pass processes them.
        ProcessScroll(dt, false);
    }
    // The owner sets the step after building the deck.
    PlaceArrows();
    const bool mouse = m_deckInput != nullptr && m_deckInput->IsMousePointer();
    UpdateArrow(*m_previousArrow, 0, mouse);
    UpdateArrow(*m_nextArrow, GetItemCount() - 1, mouse);
}

void CDeck::UpdateArrow(CSpriteButton &arrow, std::int32_t edgeIndex, bool mouse)
{
    arrow.SetShown(mouse);
    const bool active = mouse && GetSelectedIndex() != edgeIndex;
    if (!active && !arrow.IsDisabled())
    {
        arrow.SetDisabled(true);
        arrow.SetAlpha(kArrowAlphaDisabled, CSprite::kAllCorners);
    }
    else if (active && arrow.IsDisabled())
    {
        arrow.SetDisabled(false);
        arrow.SetAlpha(kArrowAlpha, CSprite::kAllCorners);
    }
}

void CDeck::HandleInput(const GameTime &time)
{
    // The arrows go first, so that a press can clear the touches before the strip reads them.
    m_previousArrow->Process(this);
    m_nextArrow->Process(this);
    CDynamicScroller::HandleInput(time);
    if (m_deckInput == nullptr)
        return;
    if (m_deckInput->IsTouchInState(0, CInput::eTouchState_Began) && !IsDragging() && IsAnimating())
    {
        StopAnimating();
        // Cancels no live touch (it names none): the touch that stopped the glide goes on as a touch of the strip.
        m_deckInput->TouchCancelled(0, nullptr, CInput::eTouchKind_Finger);
    }
    // A drag overrides a running glide, and the keys are ignored while it lasts.
    if (IsDragging())
    {
        m_autoScrolling = false;
        return;
    }
    SButtonCB keyEvent;
    if (m_deckInput->IsSpecialKeyInState(kPreviousKey, CInput::eKeyState_WentDown))
        ButtonPressed(m_previousArrow.get(), keyEvent);
    if (m_deckInput->IsSpecialKeyInState(kNextKey, CInput::eKeyState_WentDown))
        ButtonPressed(m_nextArrow.get(), keyEvent);
}

void CDeck::ButtonPressed(CBaseButton *button, SButtonCB &)
{
    if (button == nullptr || !m_shown)
        return;
    const bool previous = button == m_previousArrow.get();
    if (!previous && button != m_nextArrow.get())
        return;
    const double now = Now();
    // The arrows report moves inside them as well as releases, so calls can come in quick
    // succession; one step per kStepInterval gets through.
    if (now >= m_lastStepTime + kStepInterval)
    {
        m_lastStepTime = now;
        // During a glide the next step counts from the target: with card 2 selected and 3
        // targeted, another press of next aims at 4.
        const std::int32_t base = m_autoScrolling ? m_targetCard : GetSelectedIndex();
        std::int32_t target = base + (previous ? -1 : 1);
        // The upper limit must come last: in an empty deck it turns 0 into -1, which AutoScroll
        // takes as nothing to scroll.
        target = std::max(target, 0);
        target = std::min(target, GetItemCount() - 1);
        m_targetCard = target;
        m_autoScrolling = true;
    }
    // The touch that hit the arrow must not also drag or tap the strip.
    if (m_deckInput != nullptr)
        m_deckInput->ResetTouches();
}

void CDeck::AutoScroll(const GameTime &time)
{
    if (m_targetCard == -1)
    {
        CDebugStream::Instance()->Print(__FILE__, "void CDeck::AutoScroll(const GameTime &)", __LINE__,
                                        "Nothing to scroll");
        m_autoScrolling = false;
        return;
    }
    const int count = GetItemCount();
    if (count == 0)
    {
        m_autoScrolling = false;
        return;
    }
    const int index = ((m_targetCard % count) + count) % count;
    // Card i is reached at scroll position -i. At position -2 with index 4 the offset is 2, and a
    // frame of 0.02 s moves the strip by -5 * 2 * 0.02 = -0.2. The clamp matters for frames above
    // 0.2 s, whose raw step would overshoot the card.
    const float offset = GetScrollPosition() + static_cast<float>(index);
    const float limit = std::fabs(offset);
    const float step = std::clamp(-kApproachRate * offset * time.elapsed, -limit, limit);
    SetScrollPosition(GetScrollPosition() + step);
    // Snapping is off for this one pass, so that it cannot work against the glide, and then gets
    // its former setting back.
    const bool snapping = m_snapToItems;
    m_snapToItems = false;
    ProcessScroll(time.elapsed, true);
    m_snapToItems = snapping;
    // The card may count as selected before the offset is 0; what remains is left to the ordinary
    // scrolling in Process.
    if (GetSelectedIndex() == m_targetCard)
        m_autoScrolling = false;
}

void CDeck::HandleEvent(ScreenResizedEvent *, bool &)
{
    PlaceArrows();
}
