#pragma once

#include "Game/UI/Screens/ZorbsBaseScreen.h"
#include "Math/MathematicTypes/RGBA.h"
#include "Math/Transitions/Transition.h"

#include <string>

class CBasePositionableObject;
class CColouredQuad;
class CCompoundSprite;
class CSpriteButton;

// What an info box shows; the extra delegate hears every button of the box, the extra object is attached to
// the panel and belongs to it from then on.
class SInfoBoxPopUpData : public IScreenData
{
public:
    std::string title;
    CRGBA titleColour {255, 222, 0, 255};
    std::string titleFont = "verodizu_44";
    std::string body;
    CRGBA bodyColour {255, 255, 255, 255};
    IButtonDelegate *extraDelegate = nullptr;
    bool showBuyButton = false;
    CBasePositionableObject *extraObject = nullptr;
};

// A help box on a wooden panel that rises from below the screen over a dimmed backdrop and sinks back when
// closed, on one reversible 0.2 s transition. Its buttons work only while it rests fully open.
class CInfoBoxPopUp : public CZorbsBaseScreen
{
public:
    static constexpr const char *kPanelFolder = "Assets/JSON/UILayout/";
    static constexpr const char *kPanelFile = "large_wooden_panel.json";
    static constexpr float kRunSeconds = 0.2f;

    explicit CInfoBoxPopUp(CGameSystemPointers *bundle);
    ~CInfoBoxPopUp() override;

    void RequestAssets() override;
    void Init(IScreenData *data) override;
    void Uninit() override;
    void Activate() override;
    void Process(const GameTime &time) override;
    void HandleInput(const GameTime &time) override;
    void Draw() override;
    void ButtonPressed(CBaseButton *button, SButtonCB &info) override;
    bool HandleBackButton() override;

    CCompoundSprite *GetPanel() const { return m_panel; }
    CColouredQuad *GetBackdrop() const { return m_backdrop; }
    TRANS_ID GetTransition() const { return m_transition; }
    // At rest: the transition is held (fully open, or hidden before Activate).
    bool IsResting() const;

private:
    void AddButtonOnPanel(CSpriteButton *button, CBasePositionableObject *parent, float x, float y);

    CColouredQuad *m_backdrop = nullptr;
    CCompoundSprite *m_panel = nullptr;
    CSpriteButton *m_closeButton = nullptr;
    CSpriteButton *m_buyBoxButton = nullptr;
    CSpriteButton *m_buyTextButton = nullptr;
    TRANS_ID m_transition = -1;
    SInfoBoxPopUpData m_data;
};
