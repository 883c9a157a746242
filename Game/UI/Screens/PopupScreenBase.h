#pragma once

#include "Game/UI/Screens/ZorbsBaseScreen.h"
#include "Math/Transitions/Transition.h"

#include <memory>

class CBasePositionableObject;
class CColouredQuad;

// Base of the game's popups: a black backdrop dims the screens behind, and a content root slides up from below
// the screen to its centre when the popup opens (0.25 s) and back down when it closes, after which the popup
// marks itself for close. Derived popups hang their content under the root, laid out around its origin.
class CPopupScreenBase : public CZorbsBaseScreen
{
public:
    enum ePopupState : int
    {
        ePopup_Hidden = 0,
        ePopup_Opening = 1,
        ePopup_Open = 2,
        ePopup_Closing = 3,
    };
    static constexpr float kSlideSeconds = 0.25f;
    static constexpr float kOpeningSeconds = 0.5f;
    static constexpr float kFullDimAlpha = 100.0f;

    CPopupScreenBase(const std::string &name, CGameSystemPointers *bundle);
    ~CPopupScreenBase() override;

    void RequestAssets() override;
    void Init(IScreenData *data) override;
    void Uninit() override;
    void Activate() override;
    void Process(const GameTime &time) override;
    void HandleInput(const GameTime &time) override;
    void Draw() override;
    // 3 (closing) is ignored while closing; see the source for the others.
    virtual void SetPopupState(int state);

    int GetPopupState() const { return m_popupState; }
    float GetStateTime() const { return m_stateTime; }
    float GetSlide() const { return m_slide; }
    CBasePositionableObject *GetContentRoot() const { return m_contentRoot.get(); }
    CColouredQuad *GetBackdrop() const { return m_backdrop.get(); }
    bool IsBackdropShown() const { return m_backdropShown; }
    void SetBackdropShown(bool shown) { m_backdropShown = shown; }

protected:
    std::unique_ptr<CBasePositionableObject> m_contentRoot;
    std::unique_ptr<CColouredQuad> m_backdrop;
    int m_popupState = ePopup_Hidden;
    float m_stateTime = 0.0f;
    float m_fullDimAlpha = kFullDimAlpha;
    float m_slide = 1.0f;
    bool m_backdropShown = true;
    TRANS_ID m_slideTransition = -1;

private:
    void ResetSlide(float from, float to);
};
