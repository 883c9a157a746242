#pragma once

#include "Game/UI/Screens/PopupScreenBase.h"
#include "Graphics/Buttons/DelegateHandle.h"

#include <memory>
#include <string>

class CBasePositionableObject;
class CSpriteButton;
class CTextObject;
struct SSpriteInfo;

// What "TournamentRuleInfoPopup" shows: an optional title, the caller's content (the popup takes it when added),
// the panel's size, an optional frame and close image.
class TournamentRuleInfoPopupData : public IScreenData
{
public:
    TournamentRuleInfoPopupData() = default;
    ~TournamentRuleInfoPopupData() override;

    std::string title;
    std::unique_ptr<CBasePositionableObject> content;
    float width = 300.0f;
    float height = 150.0f;
    // Null: the shared popup frame.
    std::unique_ptr<CBasePositionableObject> background;
    // Null: "lobby_screen" "small_round_button".
    SSpriteInfo *closeSprite = nullptr;
};

// The small popup that explains one tournament rule: a framed panel, an optional title, the caller's content and
// a round close button. Back closes it (and is taken); buttons in the content reach the forward delegate when
// one is set, else nothing. Buttons work only while it is open.
class TournamentRuleInfoPopup : public CPopupScreenBase
{
public:
    static constexpr const char *kName = "TournamentRuleInfoPopup";
    static constexpr const char *kTitleFont = "verodizu_30_yellow_grey_stroke";
    static constexpr float kBackdropAlpha = 220.0f;
    static constexpr std::uint32_t kScreenFlag = 8;

    explicit TournamentRuleInfoPopup(CGameSystemPointers *bundle);
    ~TournamentRuleInfoPopup() override;

    void RequestAssets() override;
    void Init(IScreenData *data) override;
    void Process(const GameTime &time) override;
    void HandleInput(const GameTime &time) override;
    bool HandleBackButton() override;
    void ButtonPressed(CBaseButton *button, SButtonCB &info) override;

    // Presses of content buttons go there (the live page sets itself).
    void SetForwardDelegate(IButtonDelegate *delegate) { m_forward = delegate; }

    CBasePositionableObject *GetPanelRoot() const { return m_pPanelRoot; }
    CBasePositionableObject *GetContentHolder() const { return m_pContentHolder; }
    CTextObject *GetTitle() const { return m_pTitle; }
    CSpriteButton *GetCloseButton() const { return m_pCloseButton; }
    float GetTitleBlockHeight() const { return m_titleBlockHeight; }

private:
    void RegisterContentButtons(CBasePositionableObject *object);

    CBasePositionableObject *m_pPanelRoot = nullptr;
    CBasePositionableObject *m_pContentHolder = nullptr;
    CTextObject *m_pTitle = nullptr;
    CSpriteButton *m_pCloseButton = nullptr;
    float m_titleBlockHeight = 0.0f;
    CDelegateHandle m_forward;
};
