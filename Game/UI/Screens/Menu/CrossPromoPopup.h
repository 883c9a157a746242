#pragma once

#include "Game/UI/Widgets/PendingFlashClick.h"
#include "Game/UI/Screens/PopupScreenBase.h"

#include <cstdint>
#include <string>

class CCompoundSprite;
class CFlashingButton;

// What the promotion of another title shows. Read only while the popup is added.
class SCrossPromoPopupData : public IScreenData
{
public:
    // Shown as it is, never as a format.
    std::string sText;
    // A texture of the promotion service.
    std::string sImage;
    std::string sURL;
    std::int32_t iTargetAppID = 0;
};

// Advertises another title: a backing card with its picture and text, "BACK" in the bottom left corner and
// "GET IT" in the bottom right. Views and clicks are reported to analytics and to install attribution; the
// address opens only when it is https on an allowed host.
class CCrossPromoPopup : public CPopupScreenBase
{
public:
    static constexpr const char *kName = "CrossPromoPopUp";
    static constexpr float kBackdropAlpha = 240.0f;
    static constexpr float kPictureWidth = 307.0f;

    explicit CCrossPromoPopup(CGameSystemPointers *bundle);
    ~CCrossPromoPopup() override;

    void Init(IScreenData *data) override;
    void Uninit() override;
    void Process(const GameTime &time) override;
    void HandleInput(const GameTime &time) override;
    bool HandleBackButton() override;
    void ButtonPressed(CBaseButton *button, SButtonCB &info) override;

    CCompoundSprite *GetBacking() const { return m_backing; }
    CBasePositionableObject *GetPicture() const { return m_picture; }

private:
    void HandleButton(CBaseButton *button);
    void SendClick(bool clicked);
    void ReportAttribution(bool clicked);

    std::string m_url;
    std::int32_t m_targetAppID = 0;
    CPendingFlashClick m_pending;
    CFlashingButton *m_backButton = nullptr;
    CFlashingButton *m_openButton = nullptr;
    CCompoundSprite *m_backing = nullptr;
    CBasePositionableObject *m_picture = nullptr;
};
