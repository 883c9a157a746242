#pragma once

#include "Events/Observer.h"
#include "Game/Match/Events/GameEvents.h"
#include "Game/UI/Screens/ZorbsBaseScreen.h"
#include "Graphics/Objects/BasePositionableObject.h"
#include "Graphics/Objects/DynamicScroller/DynamicScrollerDelegate.h"

#include <string>

class CDeck;
class CFlashingButton;

// What the menu's full-screen card decks (achievements, badge information) share: a deck of cards at the
// screen's centre, a Back button in the bottom-left corner, and a 0.3 s slide (quad out) that raises the
// content from below and brings the button in from the left, held until the screen is activated and run in
// reverse to leave. Buttons and deck take input only once shown; a press of Back acts when its flash ends.
// Main thread only.
class CMenuDeckScreen : public CZorbsBaseScreen,
                        public CDynamicScrollerDelegate,
                        public CObserver<ScreenResizedEvent>
{
public:
    static constexpr const char *kBackButton = "Back";
    static constexpr float kSlideSeconds = 0.3f;

    enum eState : int
    {
        eEntering = 0,
        eLeaving = 1,
        eShown = 2,
        // Handed over to the screen it was asked to close toward.
        eHandedOver = 3,
    };

    CMenuDeckScreen(const std::string &name, CGameSystemPointers *bundle);
    ~CMenuDeckScreen() override;

    void Uninit() override;
    void Activate() override;
    void HandleInput(const GameTime &time) override;
    bool HandleBackButton() override;
    void ButtonPressed(CBaseButton *button, SButtonCB &info) override;
    void HandleEvent(ScreenResizedEvent *event, bool &stop) override;
    // Starts leaving.
    virtual void TransitionOut();

    int GetState() const { return m_state; }
    CDeck *GetDeck() const { return m_deck; }

protected:
    // The content holder with a deck of that width and card step, the Back button's holder and the button.
    CDeck *BuildFrame(float deckWidth, float step);
    // The tree's frame, the slide and a Back press whose flash has ended; true on the frame the slide ends.
    bool ProcessFrame(float dt);
    // Toward 1 (in view) or 0 (out of view).
    void StartSlide(float target);
    // 0 out of view .. 1 in view, eased.
    float SlideShown() const;

    CBasePositionableObject m_root;
    CBasePositionableObject *m_content = nullptr;    // in m_root
    CBasePositionableObject *m_backHolder = nullptr; // in m_root
    CDeck *m_deck = nullptr;                          // in m_content
    CFlashingButton *m_back = nullptr;                // in m_backHolder
    CFlashingButton *m_pending = nullptr;
    int m_state = eEntering;

private:
    void PlaceBackButton();

    float m_slide = 0.0f;
    float m_target = 1.0f;
    bool m_started = false;
};
