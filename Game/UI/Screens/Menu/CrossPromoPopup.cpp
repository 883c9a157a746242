/*
 * Builds a card that advertises another title and turns its two buttons into a close, an analytics
 * event, an attribution report and a guarded opening of the address. Init copies the address and
 * target id out of the data, builds the card and reports the view. A press goes from ButtonPressed
 * either straight to HandleButton or into m_pending, from which Process fetches it later, so both
 * routes end in HandleButton. The widgets hang in the content tree while raw pointers to them are
 * kept here, so Uninit drops those pointers before the base class runs its own.
 */
#include "Game/UI/Screens/Menu/CrossPromoPopup.h"

#include "Analytics/AnalyticsEventBuilder.h"
#include "Analytics/QFAnalytics.h"
#include "Game/Definitions/Data/VornSpecialEvents.h"
#include "Game/UI/Widgets/FlashingButton.h"
#include "Game/UI/Widgets/SpriteFromTexture.h"
#include "Game/UI/Screens/Menu/PopupParts.h"
#include "Graphics/Animation/CompoundSprite.h"
#include "Graphics/Font/TextObject.h"
#include "Graphics/Management/Texture.h"
#include "Graphics/Management/TextureManager.h"
#include "Networking/QXAPI/QXManager.h"
#include "Networking/Services/attribution/QXAttribution.h"
#include "Platform/Shared/Core.h"
#include "Platform/Shared/DebugStream.h"
#include "Platform/Shared/ScreenMetrics.h"

#include <cmath>

namespace
{
constexpr const char *kPromoFolder = "Assets/JSON/UILayout/Cross Promo/";
constexpr float kPromoTextScale = 0.88f;
}

CCrossPromoPopup::CCrossPromoPopup(CGameSystemPointers *bundle) : CPopupScreenBase(kName, bundle)
{
    AddFlags(eFlag_BlocksInput);
    m_fullDimAlpha = kBackdropAlpha;
}

// Uninit nulls both button pointers, so after it the loop finds nothing to remove. The loop
// matters when the popup is destroyed without an Uninit.
CCrossPromoPopup::~CCrossPromoPopup()
{
    m_pending.Clear();
    for (CFlashingButton *button : {m_backButton, m_openButton})
        if (button != nullptr)
            RemoveButton(button);
}

void CCrossPromoPopup::Init(IScreenData *data)
{
    CPopupScreenBase::Init(data);
    // Null data or data of another type makes the cast give null; the defaults of a fresh record
    // then apply, with target id 0 and no picture.
    const auto *record = dynamic_cast<SCrossPromoPopupData *>(data);
    const SCrossPromoPopupData empty;
    const SCrossPromoPopupData &info = record != nullptr ? *record : empty;
    // Copied because both values are needed again at click time, when the data may no longer be
    // read.
    m_url = info.sURL;
    m_targetAppID = info.iTargetAppID;
    for (const char *font : {"verodizu_24_black_stroke", "verodizu_22_black_stroke", PopupParts::kBodyFont, PopupParts::kTitleFont})
        StartUsingAsset(CAssetBag::eAssetType_Font, font);
    StartUsingAsset(CAssetBag::eAssetType_Texture, "lobby_screen");

    const SScreenMetrics *metrics = GetScreenMetrics();
    const float halfWidth = static_cast<float>(metrics->logicalWidth / 2);
    const float halfHeight = static_cast<float>(metrics->logicalHeight / 2);
    m_backing = new CCompoundSprite(CVec2(), m_pTextureManager != nullptr ? m_pTextureManager->LoadCompound(kPromoFolder, "cross_promo_backing.json") : nullptr, nullptr);
    m_backing->SetScale(1.05f, 1.05f);
    m_contentRoot->AddChild(m_backing);

    m_backButton = PopupParts::MakeFlashingButton(m_pInput, m_pTextureManager, "Assets/JSON/UILayout/Main Menu/", "back_button.json", "Back", this);
    m_contentRoot->AddChild(m_backButton);
    AddButton(m_backButton);
    // Positions count from the screen centre and a button stands on its own centre. With a half
    // width of 480 and a button 100 wide, x is 50 - 480 + 5 = -425 before snapping, which leaves 5
    // units between the button and the screen edge.
    m_backButton->SetPosition(PopupParts::Snap(m_backButton->GetScaledWidth() * 0.5f - halfWidth + 5.0f), PopupParts::Snap(halfHeight - 35.0f));
    CTextObject *backLabel = PopupParts::MakeText(m_pFontManager, PopupParts::kTitleFont, "BACK", SPRITE_ALIGNMENT_CENTRE, SPRITE_ALIGNMENT_BOTTOM);
    backLabel->SetPosition(20.0f, 5.0f);
    m_backButton->AddChild(backLabel);

    m_openButton = PopupParts::MakeFlashingButton(m_pInput, m_pTextureManager, kPromoFolder, "download_button.json", "Open", this);
    m_contentRoot->AddChild(m_openButton);
    AddButton(m_openButton);
    m_openButton->SetPosition(PopupParts::Snap(halfWidth - m_openButton->GetScaledWidth() * 0.5f - 5.0f), PopupParts::Snap(halfHeight - 35.0f));
    CTextObject *openLabel = PopupParts::MakeText(m_pFontManager, PopupParts::kTitleFont, "GET IT", SPRITE_ALIGNMENT_CENTRE, SPRITE_ALIGNMENT_CENTRE);
    openLabel->SetPosition(-30.0f, 0.0f);
    m_openButton->AddChild(openLabel);
    RegisterText("open", openLabel);

    // A picture the promotion service has not registered is left out.
    if (m_pTextureManager != nullptr && !info.sImage.empty())
        if (CTexture *texture = m_pTextureManager->GetTexture(info.sImage))
        {
            StartUsingAsset(CAssetBag::eAssetType_Texture, info.sImage);
            auto *picture = new CSpriteFromTexture(info.sImage, m_pTextureManager, 0.0f, -20.0f);
            const float width = picture->GetScaledWidth();
            // Scaling by the ratio of widths keeps the picture's proportions: one 614 wide gets
            // 307 / 614 = 0.5. Without a usable width the division is avoided and a fixed 307 by
            // 160 is set.
            if (texture->GetWidth() > 0 && width > 0.0f)
                picture->SetScaleUniform(kPictureWidth / width, false);
            else
                picture->SetSize(kPictureWidth, 160.0f);
            m_backing->AddChild(picture);
            m_picture = picture;
        }

    CTextObject *text = PopupParts::MakeText(m_pFontManager, PopupParts::kBodyFont, info.sText, SPRITE_ALIGNMENT_CENTRE, SPRITE_ALIGNMENT_CENTRE);
    text->SetScale(kPromoTextScale, kPromoTextScale);
    // Dividing by the text scale cancels it out: a backing 440 wide gives a wrap width of 500,
    // which drawn at 0.88 is 440 again.
    text->SetWrapWidth(true, m_backing->GetScaledWidth() / kPromoTextScale);
    text->SetPosition(0.0f, std::trunc(m_backing->GetScaledHeight() * 0.5f - 50.0f));
    m_backing->AddChild(text);
    RegisterText("text", text);
    ReportAttribution(false);
}

void CCrossPromoPopup::Uninit()
{
    // Forgets a press still waiting for its flash, so m_pending holds no button once the buttons
    // are removed.
    m_pending.Clear();
    UnregisterText("open");
    UnregisterText("text");
    for (CFlashingButton *button : {m_backButton, m_openButton})
        if (button != nullptr)
            RemoveButton(button);
    m_backButton = m_openButton = nullptr;
    m_backing = nullptr;
    m_picture = nullptr;
    CPopupScreenBase::Uninit();
}

void CCrossPromoPopup::Process(const GameTime &time)
{
    CPopupScreenBase::Process(time);
    if (m_contentRoot)
        m_contentRoot->ProcessAll(static_cast<float>(time.elapsed));
    // Answers a press held by ButtonPressed once its flash has ended, after the content tree has
    // had this frame's time.
    if (CFlashingButton *finished = m_pending.TakeFinished(*this))
        HandleButton(finished);
}

void CCrossPromoPopup::HandleInput(const GameTime &)
{
    // No buttons are polled while a press is held, so a second press cannot join the first during
    // its flash.
    if (GetPopupState() == ePopup_Open && !m_pending.IsHolding())
        ProcessButtons(this);
}

bool CCrossPromoPopup::HandleBackButton()
{
    SetPopupState(ePopup_Closing);
    return true;
}

void CCrossPromoPopup::ButtonPressed(CBaseButton *button, SButtonCB &)
{
    if (!PopupParts::HoldUntilFlashed(button, m_pending))
        HandleButton(button);
}

void CCrossPromoPopup::HandleButton(CBaseButton *button)
{
    const std::string name = button != nullptr ? button->GetName() : std::string();
    if (name == "Back")
    {
        SendClick(false);
        SetPopupState(ePopup_Closing);
    }
    else if (name == "Open")
    {
        // Both reports go out before the address is tested, so a refused address still counts as a
        // click. The popup closes in either case.
        SendClick(true);
        ReportAttribution(true);
        // The address comes from the promotion document: only https on an allowed host is opened.
        if (CVornSpecialEvents::IsAllowedURL(m_url))
            CCore::OpenURL(m_url);
        else
            QX_PRINT("Promotion address refused: not https on an allowed host");
        SetPopupState(ePopup_Closing);
    }
}

void CCrossPromoPopup::SendClick(bool clicked)
{
    // The "Back" button reports here as well, with "0"; leaving through HandleBackButton sends no
    // such event.
    QFAnalytics::Instance()->LogEvent(AnalyticsEventBuilder("CrossPromoClick")
                                          .AddAnalyticsString("clicked", clicked ? "1" : "0")
                                          .AddAnalyticsString("type", "landscape")
                                          .AddAnalyticsString("URL", m_url),
                                      true, 0, 2);
}

void CCrossPromoPopup::ReportAttribution(bool clicked)
{
    QXManager *manager = QXManager::Instance();
    // Without the manager or a device id neither views nor clicks are attributed.
    if (manager == nullptr || manager->deviceID.empty())
        return;
    QXAttribution::send_cross_promo_velo_attribution_event(
        manager->deviceID, clicked ? QXAttribution::Clicked : QXAttribution::Viewed, "news_panel", manager->GetAppID(),
        manager->GetSkuID(), m_targetAppID);
}
