/*
 * Shows a popup that points the player to free medallions in the store, with a speech bubble, a
 * CLOSE button and a store button. Init hangs the widgets on two corner objects that the popup
 * owns itself, so Process and Draw have to drive them by hand. A click goes through ButtonPressed
 * into m_pending until its flash has ended, then Process hands it to Act, which logs the choice,
 * opens the store if asked and closes the popup. Uninit takes everything down again.
 */
#include "Game/UI/Screens/Menu/OfferwallPromptPopup.h"

#include "Analytics/AnalyticsEventBuilder.h"
#include "Analytics/QFAnalytics.h"
#include "Game/App/GameSystemPointers.h"
#include "Game/Profile/PlayerProfileV1.h"
#include "Game/UI/Widgets/AnchoredObject.h"
#include "Game/UI/Widgets/FlashingButton.h"
#include "Game/UI/Widgets/StoreButton.h"
#include "Game/UI/Screens/Menu/MenuScreenData.h"
#include "Game/UI/Screens/Menu/MenuShortcuts.h"
#include "Game/UI/Screens/Menu/PopupParts.h"
#include "Game/UI/Screens/MainMenuScreen.h"
#include "Game/UI/Screens/Screens.h"
#include "Graphics/Animation/CompoundSprite.h"
#include "Graphics/Font/TextObject.h"
#include "Graphics/Management/TextureManager.h"
#include "Graphics/Sprites/Sprite.h"
#include "Math/MathematicTypes/RGBA.h"

// No widgets are made before Init, so the button pointers and the corners may be null in the other
// methods.
OfferwallPromptPopup::OfferwallPromptPopup(CGameSystemPointers *bundle) : CPopupScreenBase(kName, bundle)
{
    AddFlags(eFlag_BlocksInput);
    m_fullDimAlpha = kBackdropAlpha;
}

// Covers a popup destroyed without Uninit; after Uninit the pointers are null and there is nothing
// left to release. Buttons are unregistered before DeleteChildren, because they lie in the
// corners' subtrees and go with them.
OfferwallPromptPopup::~OfferwallPromptPopup()
{
    m_pending.Clear();
    if (m_closeButton != nullptr)
        RemoveButton(m_closeButton);
    if (m_storeButton != nullptr)
        RemoveButton(m_storeButton);
    for (auto *corner : {m_leftCorner.get(), m_rightCorner.get()})
        if (corner != nullptr)
            corner->DeleteChildren();
}

void OfferwallPromptPopup::Init(IScreenData *data)
{
    CPopupScreenBase::Init(data);
    // The record stays the opener's: only the delegate is kept.
    if (auto *record = dynamic_cast<SOfferwallPromptPopupData *>(data))
        m_delegate = record->pButtonDelegate;
    StartUsingAsset(CAssetBag::eAssetType_Font, PopupParts::kBodyFont);
    StartUsingAsset(CAssetBag::eAssetType_Font, PopupParts::kTitleFont);
    StartUsingAsset(CAssetBag::eAssetType_Texture, "lobby_screen");
    // The corners must exist before the Build calls, which add children to them. They belong to
    // the unique_ptrs, so the tree is told not to own them; otherwise they could be deleted twice.
    m_leftCorner = std::make_unique<CAnchoredObject>(6, CVec2());
    m_leftCorner->SetOwnedByTree(false);
    m_rightCorner = std::make_unique<CAnchoredObject>(10, CVec2());
    m_rightCorner->SetOwnedByTree(false);
    BuildSpeechBubble();
    BuildCloseButton();
    BuildStoreButton();
}

// The bubble is a child of the raziri sprite and the text a child of the bubble, so moving the
// sprite moves all three. Both sizes come from the loaded art, so different art shifts the layout.
void OfferwallPromptPopup::BuildSpeechBubble()
{
    auto *raziri = new CSprite(m_pTextureManager != nullptr ? m_pTextureManager->GetSpriteInfoPtr("shared_sheet", "raziri") : nullptr);
    raziri->SetAlignment(SPRITE_ALIGNMENT_RIGHT, SPRITE_ALIGNMENT_BOTTOM);
    m_rightCorner->AddChild(raziri);
    auto *bubble = new CCompoundSprite(CVec2(), m_pTextureManager != nullptr ? m_pTextureManager->LoadCompound("Assets/JSON/UILayout/Store/", "popup_speech_bubble.json") : nullptr, nullptr);
    raziri->AddChild(bubble);
    const float bubbleHalfWidth = bubble->GetScaledWidth() * 0.5f;
    const float bubbleHalfHeight = bubble->GetScaledHeight() * 0.5f;
    // With a bubble 200 by 100 and a sprite 240 high this gives (5 - 100, -120 - 50 + 10) = (-95,
    // -160), so the bubble overlaps the sprite's top by 10.
    bubble->SetPosition(5.0f - bubbleHalfWidth, -raziri->GetScaledHeight() * 0.5f - bubbleHalfHeight + 10.0f);
    bubble->SetAlignment(SPRITE_ALIGNMENT_LEFT, SPRITE_ALIGNMENT_BOTTOM);
    raziri->SetPosition(-0.75f * bubble->GetScaledWidth(), -1.0f);
    CTextObject *text = PopupParts::MakeText(m_pFontManager, PopupParts::kBodyFont,
                                             "Earn free medallions by completing offers in the store!",
                                             SPRITE_ALIGNMENT_CENTRE, SPRITE_ALIGNMENT_CENTRE);
    text->SetColour(CRGBA(0, 0, 0, 255));
    // The bubble is aligned by its bottom-left corner, so half its width is its middle and a
    // negative y goes up: for 200 by 100 the text sits at (100, -65) and wraps at 160.
    text->SetPosition(bubbleHalfWidth, -0.65f * bubble->GetScaledHeight());
    text->SetWrapWidth(true, 0.8f * bubble->GetScaledWidth());
    bubble->AddChild(text);
    RegisterText("bubble", text);
}

// The holder carries the offset from the corner, so the button itself stays at its own origin.
// AddButton is what lets ProcessButtons see it.
void OfferwallPromptPopup::BuildCloseButton()
{
    auto *holder = new CBasePositionableObject();
    m_leftCorner->AddChild(holder);
    m_closeButton = PopupParts::MakeFlashingButton(m_pInput, m_pTextureManager, "Assets/JSON/UILayout/Lobby Screen/",
                                                   "quit_button_active.json", kCloseName, this);
    holder->AddChild(m_closeButton);
    AddButton(m_closeButton);
    // A button 60 by 40 puts the holder at (35, -18).
    holder->SetPosition(PopupParts::Snap(m_closeButton->GetScaledWidth() * 0.5f + 5.0f),
                        PopupParts::Snap(2.0f - m_closeButton->GetScaledHeight() * 0.5f));
    CTextObject *label = PopupParts::MakeText(m_pFontManager, PopupParts::kTitleFont, "CLOSE", SPRITE_ALIGNMENT_CENTRE, SPRITE_ALIGNMENT_BOTTOM);
    label->SetPosition(20.0f, 5.0f);
    m_closeButton->AddChild(label);
}

void OfferwallPromptPopup::BuildStoreButton()
{
    // The small art is left to phones without a wide screen; other devices get the large one.
    const bool large = GetDeviceUserInterfaceParadigm() != eUserInterfaceParadigm_Phone || IsWidescreenPhone();
    SSpriteInfo *sprite = m_pTextureManager != nullptr
                              ? m_pTextureManager->GetSpriteInfoPtr("shared_sheet", large ? "tutorial_store_button" : "tutorial_store_button_small")
                              : nullptr;
    m_storeButton = new CStoreButton(m_pSystemPointers, m_pInput, kStoreName, sprite, PopupParts::kClickSound, true, 0.0f, 0.0f);
    m_storeButton->AddDelegate({0xF, eButtonEvent_Clicked, this});
    m_rightCorner->AddChild(m_storeButton);
    AddButton(m_storeButton);
    // Placed only now, since the size comes from the sprite chosen above: 100 by 60 gives (-52,
    // -32).
    m_storeButton->SetPosition(PopupParts::Snap(-2.0f - m_storeButton->GetScaledWidth() * 0.5f),
                               PopupParts::Snap(-2.0f - m_storeButton->GetScaledHeight() * 0.5f));
    m_storeButton->UpdatePromoBadge(true);
}

// The order matters: the held press and the registered text refer to objects inside the corners,
// so they are let go before DeleteChildren. The button pointers are set to null so that the
// destructor does not remove them again.
void OfferwallPromptPopup::Uninit()
{
    m_pending.Clear();
    UnregisterText("bubble");
    if (m_closeButton != nullptr)
        RemoveButton(m_closeButton);
    if (m_storeButton != nullptr)
        RemoveButton(m_storeButton);
    m_closeButton = nullptr;
    m_storeButton = nullptr;
    for (auto *corner : {m_leftCorner.get(), m_rightCorner.get()})
        if (corner != nullptr)
            corner->DeleteChildren();
    m_leftCorner.reset();
    m_rightCorner.reset();
    CPopupScreenBase::Uninit();
}

// The corners are advanced before the held press is checked, and Act comes last because it may
// start closing the popup.
void OfferwallPromptPopup::Process(const GameTime &time)
{
    CPopupScreenBase::Process(time);
    const float dt = static_cast<float>(time.elapsed);
    for (auto *corner : {m_leftCorner.get(), m_rightCorner.get()})
        if (corner != nullptr)
            corner->ProcessAll(dt);
    if (CFlashingButton *finished = m_pending.TakeFinished(*this))
        Act(finished);
}

// The corners come after the base popup and so are drawn over it.
void OfferwallPromptPopup::Draw()
{
    CPopupScreenBase::Draw();
    for (auto *corner : {m_leftCorner.get(), m_rightCorner.get()})
        if (corner != nullptr)
            corner->Render(true);
}

// Presses count only while the popup is fully open, and not during a flash, so a second click
// cannot replace the one being held.
void OfferwallPromptPopup::HandleInput(const GameTime &)
{
    if (GetPopupState() == ePopup_Open && !m_pending.IsHolding())
        ProcessButtons(this);
}

// Closes straight away in whatever state the popup is, with no flash to wait for and no analytics
// event. True reports the key as used.
bool OfferwallPromptPopup::HandleBackButton()
{
    SetPopupState(ePopup_Closing);
    return true;
}

// A button that HoldUntilFlashed does not take is acted on at once; one it takes reaches Act
// later, through Process.
void OfferwallPromptPopup::ButtonPressed(CBaseButton *button, SButtonCB &info)
{
    if (info.event != eButtonEvent_Clicked)
        return;
    if (!PopupParts::HoldUntilFlashed(button, m_pending))
        Act(button);
}

// Both the direct and the delayed press end here. The store needs the delegate to be the main menu
// screen; with another delegate, or none, a store press does nothing and the popup stays open.
void OfferwallPromptPopup::Act(CBaseButton *button)
{
    if (button == nullptr)
        return;
    if (button->GetName() == kCloseName)
    {
        SendPromptAnalytics(false);
        SetPopupState(ePopup_Closing);
        return;
    }
    auto *menu = dynamic_cast<CMainMenuScreen *>(m_delegate);
    if (button->GetName() != kStoreName || menu == nullptr)
        return;
    // Logged before the store opens, so the event carries the profile's figures as they were at
    // the press.
    SendPromptAnalytics(true);
    auto data = std::make_unique<SStoreScreenData>();
    data->mask = {true, false, false};
    data->sProduct = "FreeMedallionsOffer";
    // The record's ownership moves into the call, so it must be filled completely before this line
    // and not used after it.
    MenuShortcuts::OpenStore(*menu, std::move(data));
    SetPopupState(ePopup_Closing);
}

// Without a profile there are no figures to report, and the event is dropped as a whole.
void OfferwallPromptPopup::SendPromptAnalytics(bool openedStore)
{
    const CPlayerProfileV1 *profile = m_pSystemPointers != nullptr ? m_pSystemPointers->m_pProfile : nullptr;
    if (profile == nullptr)
        return;
    QFAnalytics::Instance()->LogEvent(AnalyticsEventBuilder("offerwallPrompt")
                                          .AddAnalyticsInt("num_offerwall_prompts_seen", profile->m_social.AdTrackingData.NOfferwallPrompts)
                                          .AddAnalyticsInt("opened_store", openedStore ? 1 : 0)
                                          .AddAnalyticsUInt64("battle_score", profile->m_levels.VornCore)
                                          .AddAnalyticsUInt64("current_medallions", profile->m_levels.Medallions)
                                          .AddAnalyticsUInt64("current_energy", profile->m_levels.Energy),
                                      true, 0, 2);
}
