#pragma once

#include "Game/UI/Screens/PopupScreenBase.h"
#include "Graphics/Buttons/DelegateHandle.h"
#include "Math/MathematicTypes/Vec2.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class CDownloadedSprite;
class CTextObject;

// What an event offer shows. Read only while the popup is added.
class SEventInfoPopupData : public IScreenData
{
public:
    // Told of every press before the popup acts on it; may be null.
    IButtonDelegate *pButtonDelegate = nullptr;
    std::string sReserved;
    std::string sBackgroundFile;
    // Empty: "Assets/JSON/UILayout/".
    std::string sBackgroundFolder;
    // Empty: no picture.
    std::string sImageFile;
    std::string sImageFolder;
    // A picture fetched at run time through the web API's file client (a CDownloadedSprite of this name,
    // "{{RES}}" for the device's resolution), shown at vImagePos in place of sImageFile; empty: none.
    std::string sDownloadedImage;
    std::string sTitle;
    // "<BR>" becomes a line break in both texts.
    std::string sText;
    std::string sSubText;
    std::string sEventType;
    // Empty: any active event of the type.
    std::string sEventID;
    std::vector<std::string> vTextures;
    CVec2 vBackgroundPos;
    CVec2 vImagePos;
    CVec2 vImageScale = CVec2(1.0f, 1.0f);
    CVec2 vTextPos;
    CVec2 vTextScale = CVec2(1.0f, 1.0f);
    CVec2 vTitlePos;
    CVec2 vTitleScale = CVec2(1.2f, 1.2f);
};

// Announces one active special event: a limited-time offer with "LATER!" and a way to the store or the towers
// shop, a limited-time arena with "ENTER BATTLE", or a plain notice with "OK!". Showing it records the event as
// seen; an event that is not active closes it at once and records nothing.
class CEventInfoPopup : public CPopupScreenBase
{
public:
    static constexpr const char *kName = "EventInfoPopup";
    static constexpr float kBackdropAlpha = 200.0f;

    // The menu states of the shortcuts through the main menu (MenuShortcuts::OpenSubScreen).
    static constexpr int kSlideDownToSubScreen = 8;
    static constexpr int kDarkenToSubScreen = 9;

    explicit CEventInfoPopup(CGameSystemPointers *bundle);
    ~CEventInfoPopup() override;

    void Init(IScreenData *data) override;
    void Uninit() override;
    void Process(const GameTime &time) override;
    void HandleInput(const GameTime &time) override;
    bool HandleBackButton() override;
    void ButtonPressed(CBaseButton *button, SButtonCB &info) override;

    bool IsCloseRequested() const { return m_closeRequested; }
    const std::string &GetArenaRoom() const { return m_arenaRoom; }
    // The fetched picture while the popup shows one (owned by the content); null otherwise.
    const CDownloadedSprite *GetDownloadedPicture() const { return m_downloadedPicture; }

private:
    void OpenStore();
    void OpenArena();
    void OpenTowersShop();
    std::int64_t ServerNow() const;
    CBaseScreen *FindOpenScreen(const std::string &name) const;
    void MakeButton(const std::string &name, const std::string &label, float x, float y);

    std::string m_eventType;
    std::string m_arenaRoom;
    CDelegateHandle m_delegate;
    CTextObject *m_countdown = nullptr;
    CDownloadedSprite *m_downloadedPicture = nullptr;
    bool m_closeRequested = false;
    std::uint64_t m_endTime = 0;
    std::vector<CBaseButton *> m_buttons;
};
