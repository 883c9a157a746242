/*
 * Runs a full-screen deck of cards with a Back button, from its slide into view to its slide out.
 * BuildFrame creates the objects and holds the slide, Activate releases it, and ProcessFrame
 * advances it and acts on a finished Back press. Input is accepted only in the shown state and
 * while no press is pending. ProcessFrame reports the end of the exit but does not close the
 * screen; that is left to its caller.
 */
#include "Game/UI/Screens/Menu/MenuDeckScreen.h"

#include "Game/UI/Widgets/Deck/Deck.h"
#include "Game/UI/Widgets/FlashingButton.h"
#include "Game/UI/Screens/Menu/MenuSubScreenParts.h"
#include "Input/Input.h"

#include <algorithm>
#include <cmath>

CMenuDeckScreen::CMenuDeckScreen(const std::string &name, CGameSystemPointers *bundle) : CZorbsBaseScreen(name, bundle)
{
}

// Uninit empties the tree as well; this covers a screen destroyed without it.
CMenuDeckScreen::~CMenuDeckScreen() { m_root.DeleteChildren(); }

CDeck *CMenuDeckScreen::BuildFrame(float deckWidth, float step)
{
    CObserver<ScreenResizedEvent>::Subscribe(m_pEventManager);
    m_content = new CBasePositionableObject();
    m_root.AddChild(m_content);
    const float width = static_cast<float>(MenuSubScreenParts::ScreenWidth());
    const float height = static_cast<float>(MenuSubScreenParts::ScreenHeight());
    // Centred, but 15 units above the middle: a 1280 by 720 screen puts the deck at 640, 345.
    // Rounding keeps the position on whole units.
    auto *deck = new CDeck(this, std::round(width / 2.0f), std::round(height / 2.0f - 15.0f), deckWidth, 200.0f);
    deck->m_step = CVec2(step, 0.0f);
    deck->m_spacing = step;
    deck->m_snapToItems = true;
    deck->m_flingEnabled = true;
    deck->m_wheelStepsByItem = true;
    deck->SetLayout(CDynamicScroller::eLayout_EndsReachCentre, 0.0f, 0.5f);
    m_content->AddChild(deck);
    m_deck = deck;

    m_backHolder = new CBasePositionableObject();
    m_root.AddChild(m_backHolder);
    CTextObject *label = nullptr;
    m_back = MenuSubScreenParts::MakeButton(m_pInput, m_pTextureManager, m_pFontManager, this, m_backHolder,
                                            kBackButton, "BACK", MenuSubScreenParts::kBackButton, true, 0.0f, 0.0f,
                                            std::string(), label);
    if (m_back != nullptr)
        AddButton(m_back);
    PlaceBackButton();
    // Resets the slide to out of view and held, so a frame built again after Uninit starts afresh.
    m_state = eEntering;
    m_slide = 0.0f;
    m_target = 1.0f;
    m_started = false;
    return deck;
}

void CMenuDeckScreen::PlaceBackButton()
{
    if (m_back != nullptr)
        m_back->SetPosition(MenuSubScreenParts::BottomLeft(*m_back, 5.0f).Resolve());
}

void CMenuDeckScreen::Uninit()
{
    CObserver<ScreenResizedEvent>::Unsubscribe(m_pEventManager);
    // The button leaves the screen's list while it still exists; deleting the tree below destroys
    // it.
    if (m_back != nullptr)
        RemoveButton(m_back);
    CZorbsBaseScreen::Uninit();
    m_root.DeleteChildren();
    m_content = m_backHolder = nullptr;
    m_deck = nullptr;
    m_back = m_pending = nullptr;
    if (CBaseScreen *blank = GetParent() != nullptr ? GetParent()->FindScreen("BlankScreen") : nullptr)
        MarkForClose(blank);
}

void CMenuDeckScreen::Activate()
{
    CZorbsBaseScreen::Activate();
    // On a fresh frame the slide is still held here, so this pass can lay out the screen without
    // advancing it.
    Process(GameTime());
    StartSlide(1.0f);
}

// The slide goes on from wherever it stands: leaving at 0.4 takes 0.12 s, not the full 0.3 s.
void CMenuDeckScreen::StartSlide(float target)
{
    m_target = target;
    m_started = true;
}

float CMenuDeckScreen::SlideShown() const
{
    // Progress is measured from the start of the current direction, so both ways begin fast and
    // end slowly. At m_slide 0.5 the eased progress is 0.75, which shows 0.75 on entering and 0.25
    // on leaving.
    const float toward = m_target > 0.5f ? m_slide : 1.0f - m_slide;
    const float eased = 1.0f - (1.0f - toward) * (1.0f - toward);
    return m_target > 0.5f ? eased : 1.0f - eased;
}

bool CMenuDeckScreen::ProcessFrame(float dt)
{
    m_root.ProcessAll(dt);
    bool ended = false;
    if (m_state == eEntering || m_state == eLeaving)
    {
        // The min and max stop the slide exactly on its target, which the equality test below
        // depends on.
        if (m_started)
            m_slide = m_target > m_slide ? std::min(m_target, m_slide + dt / kSlideSeconds)
                                         : std::max(m_target, m_slide - dt / kSlideSeconds);
        // At 1 the content sits one screen height down and the button one screen width to the
        // left; at 0 both are in place.
        const float hidden = 1.0f - SlideShown();
        if (m_content != nullptr)
            m_content->SetPosition(0.0f, static_cast<float>(MenuSubScreenParts::ScreenHeight()) * hidden);
        if (m_backHolder != nullptr)
            m_backHolder->SetPosition(-static_cast<float>(MenuSubScreenParts::ScreenWidth()) * hidden, 0.0f);
        ended = m_started && m_slide == m_target;
        // Entering moves on to the shown state here. Leaving keeps its state, so the result stays
        // true on later frames until the caller changes it.
        if (ended && m_state == eEntering)
        {
            // Touches begun during the slide are dropped before input opens.
            if (m_pInput != nullptr)
                m_pInput->ResetTouches();
            m_state = eShown;
        }
    }
    if (m_pending != nullptr && !m_pending->IsFlashing())
    {
        CFlashingButton *button = m_pending;
        // Cleared before acting, so the press is handled once. A pending button with another name
        // is just released.
        m_pending = nullptr;
        if (button->GetName() == kBackButton)
            TransitionOut();
    }
    return ended;
}

void CMenuDeckScreen::TransitionOut()
{
    m_state = eLeaving;
    StartSlide(0.0f);
}

void CMenuDeckScreen::HandleInput(const GameTime &time)
{
    if (m_state != eShown || m_pending != nullptr)
        return;
    // Buttons are skipped during a drag, so moving the deck across one does not press it.
    if (m_deck == nullptr || !m_deck->IsDragging())
        ProcessButtons(this);
    // The state is tested again because a button handled just above may have changed it.
    if (m_state == eShown && m_deck != nullptr)
        m_deck->HandleInput(time);
}

bool CMenuDeckScreen::HandleBackButton()
{
    if (m_state != eShown)
        return false;
    TransitionOut();
    return true;
}

void CMenuDeckScreen::ButtonPressed(CBaseButton *button, SButtonCB &)
{
    if (m_deck != nullptr && m_deck->IsDragging())
        return;
    // The press is only held here; ProcessFrame acts on it when the flash ends. Buttons of other
    // types are ignored.
    if (auto *flashing = dynamic_cast<CFlashingButton *>(button))
        m_pending = flashing;
}

void CMenuDeckScreen::HandleEvent(ScreenResizedEvent *, bool &) { PlaceBackButton(); }
