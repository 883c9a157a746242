#pragma once

#include "Game/UI/Widgets/PendingFlashClick.h"
#include "Game/UI/Screens/Menu/ShareInfo.h"
#include "Game/UI/Screens/PopupScreenBase.h"
#include "Math/MathematicTypes/Vec2.h"

#include <string>
#include <utility>
#include <vector>

class CFlashingButton;
class CNineSlice;
class CSpriteChangeButton;
class CTextObject;

// What a replay share offers, filled by the opener (the spectator HUD or the lobby's rematch step). Read only
// while the popup is added; the opener keeps it.
class CSharePopupData : public IScreenData
{
public:
    CSharePopupData() = default;
    CSharePopupData(std::string title, SShareInfo info, bool inGame)
        : sTitle(std::move(title)), vBackButtonOffset(20.0f, 0.0f), bInGame(inGame), shareInfo(std::move(info))
    {
    }
    std::string sTitle;
    // From the frame's lower left corner.
    CVec2 vBackButtonOffset;
    std::string sButtonText = "OK";
    // Every press starts the closing slide first.
    bool bCloseOnShare = false;
    bool bInGame = false;
    SShareInfo shareInfo;
};

// The ways to share a match replay: post it to the player's clan chat, hand its address to the system share
// sheet, or copy the address. Which ways show follows the replay settings' "sharing_*" keys and the player's
// clan. Share buttons act at once and keep the popup open; "back" (and the device back) closes it after its
// flash. A match already shared to the clan offers "GO TO\nCLAN", which asks for the clan chat instead.
class CSharePopup : public CPopupScreenBase
{
public:
    static constexpr const char *kName = "SharePopup";
    static constexpr const char *kBackName = "back";
    static constexpr const char *kCopyName = "copy_url";
    static constexpr const char *kClanName = "share_to_clan";
    static constexpr const char *kGoToClanName = "go_to_clan";
    static constexpr const char *kSystemName = "share_to_system";
    static constexpr float kBackdropAlpha = 200.0f;
    explicit CSharePopup(CGameSystemPointers *bundle);
    ~CSharePopup() override;

    void RequestAssets() override;
    void Init(IScreenData *data) override;
    void Uninit() override;
    void Process(const GameTime &time) override;
    void HandleInput(const GameTime &time) override;
    bool HandleBackButton() override;
    void ButtonPressed(CBaseButton *button, SButtonCB &info) override;

    // At least one channel is open to the player.
    static bool CanShare(CGameSystemPointers *bundle);
    // The id of the last match shared to the clan, kept for the program's life; tests reset it.
    static const std::string &GetLastSharedMatchId();
    static void ResetLastSharedMatchId();

    CNineSlice *GetFrame() const { return m_frame; }
    CBasePositionableObject *GetButtonHolder() const { return m_buttonHolder; }
    CFlashingButton *GetBackButton() const { return m_backButton; }

private:
    void AddShareButton(CBaseButton *button);
    void ForgetButtons();
    int BuildShareButtons(CBasePositionableObject *holder);
    CSpriteChangeButton *MakeShareButton(const std::string &name, const char *icon, float iconScale,
                                         const char *label, float x);
    void MarkClanShared(CSpriteChangeButton *button);
    void HandleButton(CBaseButton *button);
    void ShareToClan();
    void SendShareAnalytics(const std::string &type) const;

    SShareInfo m_shareInfo;
    bool m_closeOnShare = false;
    bool m_inGame = false;
    CNineSlice *m_frame = nullptr;
    CBasePositionableObject *m_buttonHolder = nullptr;
    CFlashingButton *m_backButton = nullptr;
    CSpriteChangeButton *m_clanButton = nullptr;
    CTextObject *m_clanLabel = nullptr;
    std::vector<CBaseButton *> m_buttons;
    CPendingFlashClick m_pending;
};
