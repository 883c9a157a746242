/*
 * Shows one tower with its price and owned count and sells it by the touch. Init checks the tower
 * and builds the card, with BuildTowerPanel adding the texts, the flare and the buy button.
 * Presses arrive through HandleInput and ButtonPressed: the buy button goes straight to
 * HandleButton, while a flashing button waits in m_pendingButton until Process sees its flash end.
 * HandleButton then buys through PurchaseOneUseTower, or closes. The node pointers kept as members
 * belong to the content tree, so Uninit clears them before the base class runs its own Uninit.
 */
#include "Game/UI/Screens/Menu/Store/BuyOneUseTowerPopup.h"

#include "BaseApplication/Screens/ScreenManager.h"
#include "Events/EventManager.h"
#include "Game/Match/Events/GameEvents.h"
#include "Game/Definitions/Factories/TowerFactory.h"
#include "Game/Definitions/Factories/TowerInfo.h"
#include "Game/Definitions/Factories/TypeNames.h"
#include "Game/App/GameSystemPointers.h"
#include "Game/Profile/PlayerProfileV1.h"
#include "Game/UI/Widgets/FlashingButton.h"
#include "Game/UI/Widgets/SpriteChangeButton.h"
#include "Game/UI/Screens/Menu/AlertScreen.h"
#include "Game/UI/Screens/Menu/PopupParts.h"
#include "Game/UI/Screens/Menu/Store/TowerShopPurchases.h"
#include "Game/UI/Screens/Screens.h"
#include "Graphics/Animation/AnimationSystem.h"
#include "Graphics/Animation/CompoundSprite.h"
#include "Graphics/Font/TextObject.h"
#include "Graphics/Management/TextureManager.h"
#include "Graphics/Sprites/Sprite.h"
#include "Input/Input.h"
#include "Math/MathematicTypes/RGBA.h"
#include "Platform/Shared/Assert.h"
#include "Utilities/Strings/StringHelper.h"

#include <cmath>

namespace BuyOneUseTowerPopupDetail
{
constexpr const char *kPopupFolder = "Assets/JSON/UILayout/Towers and Zorbs/";
constexpr const char *kPopupTitleFont = "verodizu_30_yellow_grey_stroke";
constexpr const char *kPopupBodyFont = "verodizu_20";
constexpr const char *kPopupOwnedFont = "verodizu_22_grey_stroke";
// Screen priority of the alert over the popup.
constexpr float kPopupAlertPriority = -10.0f;

// Returns null for type 0 and when the bundle or the factory is missing, so callers can pass the
// result on without checking those themselves.
STowerInfo *PopupInfoOf(CGameSystemPointers *bundle, std::uint64_t type)
{
    return bundle != nullptr && bundle->m_pTowerFactory != nullptr && type != 0
               ? bundle->m_pTowerFactory->GetInfoForType(type)
               : nullptr;
}
} // namespace BuyOneUseTowerPopupDetail
using namespace BuyOneUseTowerPopupDetail;

CBuyOneUseTowerPopup::CBuyOneUseTowerPopup(CGameSystemPointers *bundle) : CPopupScreenBase(kName, bundle)
{
    m_fullDimAlpha = kBackdropAlpha;
    AddFlags(eFlag_BlocksInput);
}

// Covers a popup destroyed without Uninit. After Uninit the list is empty and this does nothing.
CBuyOneUseTowerPopup::~CBuyOneUseTowerPopup() { ForgetOwnButtons(); }

// Only deregisters the buttons; it deletes none of them, because they are nodes of the content
// tree. Clearing the list makes a second call harmless.
void CBuyOneUseTowerPopup::ForgetOwnButtons()
{
    for (CBaseButton *button : m_ownButtons)
        RemoveButton(button);
    m_ownButtons.clear();
}

void CBuyOneUseTowerPopup::RequestAssets()
{
    CPopupScreenBase::RequestAssets();
    // The buy button's sprites come from "lobby_screen" and the tower's picture from
    // "basic_avatars". A sheet or font newly used in Init or BuildTowerPanel needs its request as
    // well.
    for (const char *sheet : {"lobby_screen", "basic_avatars"})
        StartUsingAsset(CAssetBag::eAssetType_Texture, sheet);
    for (const char *font : {kPopupTitleFont, kPopupBodyFont, kPopupOwnedFont})
        StartUsingAsset(CAssetBag::eAssetType_Font, font);
}

void CBuyOneUseTowerPopup::Init(IScreenData *data)
{
    CPopupScreenBase::Init(data);
    const auto *record = dynamic_cast<const SBuyOneUseTowerPopupData *>(data);
    if (!QXAssert(record != nullptr, "CBuyOneUseTowerPopup::Init() - no SBuyOneUseTowerPopupData provided"))
    {
        // Keeps HandleInput from reacting to anything in the time until the popup is really gone.
        m_refused = true;
        MarkForClose(this);
        return;
    }
    m_towerType = record->towerType;
    std::uint32_t price = 0;
    // A tower without a definition or a price cannot be sold: nothing is built and nothing can be spent.
    if (!QXAssert(TowerShopPurchases::GetOneUsePrice(PopupInfoOf(m_pSystemPointers, m_towerType), price),
                  "CBuyOneUseTowerPopup::Init() - the tower has no definition or no price"))
    {
        m_refused = true;
        MarkForClose(this);
        return;
    }
    // Everything below loads art, and BuildTowerPanel uses the texture manager without a check.
    // Without one the popup stays up empty, with no button to press, and can be left with the back
    // button.
    if (m_pTextureManager == nullptr)
        return;
    auto *card = new CCompoundSprite(CVec2(), m_pTextureManager->LoadCompound(kPopupFolder, "blue_card_front_to_back.json", true),
                                     nullptr);
    card->SetScale(1.1f, 1.1f);
    GetContentRoot()->AddChild(card);
    if (CAnimationSystem *animation = card->GetAnimation())
    {
        // Holds the card on the first frame of its animation.
        animation->SetTime(0.0f, true);
        animation->Pause(true);
    }
    auto *close = PopupParts::MakeFlashingButton(m_pInput, m_pTextureManager, "Assets/JSON/UILayout/Main Menu/",
                                                 "back_button.json", "Close", this);
    // Without this button the popup still works, as HandleBackButton closes it too.
    if (close != nullptr)
    {
        // Counts from the card's left side: with a button half width of 40 and a card half width
        // of 110, x is 40 - 110 - 60 = -130.
        const float x = close->GetHalfWidth() * close->GetScale().x - card->GetHalfWidth() * card->GetScale().x - 60.0f;
        const float y = card->GetHalfHeight() * card->GetScale().y + 7.0f;
        // Adding 0.5 before the floor rounds to the nearest whole unit, negative values included:
        // -130.4 becomes -130 and -130.6 becomes -131.
        close->SetPosition(std::floor(x + 0.5f), std::floor(y + 0.5f));
        CTextObject *label = PopupParts::MakeText(m_pFontManager, kPopupTitleFont, "BACK", SPRITE_ALIGNMENT_CENTRE,
                                                  SPRITE_ALIGNMENT_BOTTOM);
        PopupParts::CentreCaption(*label, *close);
        close->AddChild(label);
        card->AddChild(close);
        AddButton(close);
        // Each button passed to AddButton is also noted here, so that ForgetOwnButtons can take it
        // out again.
        m_ownButtons.push_back(close);
    }
    CBasePositionableObject *panel = BuildTowerPanel();
    card->AddChild(panel);
}

// Returns a new node that Init hangs under the card. Needs m_pTextureManager and a tower type that
// passed the price check; it also sets m_flare and m_ownedText for later use by HandleButton.
CBasePositionableObject *CBuyOneUseTowerPopup::BuildTowerPanel()
{
    auto *root = new CBasePositionableObject();
    // Form 0 of the type's name builds the sprite name, such as the name followed by "_avatar";
    // form 1, further down, is the one shown to the player.
    const std::string typeName = TypeNames::Towers().FlagToString(0, m_towerType);
    const STowerInfo *info = PopupInfoOf(m_pSystemPointers, m_towerType);
    // The flare and the avatar hang under the glow, so if the glow's layout is missing neither is
    // made. m_flare then stays null, which is why its users test it.
    if (SCompoundSprite *glowDef = m_pTextureManager->LoadCompound(kPopupFolder, "towers_bg_glow_complete.json", true))
    {
        auto *glow = new CCompoundSprite(CVec2(0.0f, -55.0f), glowDef, nullptr);
        root->AddChild(glow);
        if (SCompoundSprite *flareDef = m_pTextureManager->LoadCompound(kPopupFolder, "purchase_item_flare.json", true))
        {
            m_flare = new CCompoundSprite(CVec2(), flareDef, nullptr);
            // Stays hidden until the first purchase shows it.
            m_flare->SetShown(false);
            glow->AddChild(m_flare);
        }
        auto *avatar = new CSprite(m_pTextureManager->GetSpriteInfoPtr("basic_avatars", typeName + "_avatar"));
        avatar->SetScale(0.9f, 0.9f);
        glow->AddChild(avatar);
    }
    CTextObject *name = PopupParts::MakeText(m_pFontManager, kPopupTitleFont, TypeNames::Towers().FlagToString(1, m_towerType),
                                             SPRITE_ALIGNMENT_CENTRE, SPRITE_ALIGNMENT_CENTRE);
    name->SetPosition(0.0f, -8.0f);
    root->AddChild(name);
    CTextObject *description = PopupParts::MakeText(m_pFontManager, kPopupBodyFont, info != nullptr ? info->description : "",
                                                    SPRITE_ALIGNMENT_CENTRE, SPRITE_ALIGNMENT_TOP);
    description->SetPosition(0.0f, 8.0f);
    description->SetWrapWidth(true, 145.0f);
    root->AddChild(description);
    const CPlayerProfileV1 *profile = m_pSystemPointers != nullptr ? m_pSystemPointers->m_pProfile : nullptr;
    // Kept as a member because HandleButton rewrites the count after each purchase. Without a
    // profile it shows 0.
    m_ownedText = PopupParts::MakeText(
        m_pFontManager, kPopupOwnedFont,
        StringHelper::Format("owned %i", profile != nullptr ? profile->GetTowerInventoryCount(m_towerType) : 0),
        SPRITE_ALIGNMENT_RIGHT, SPRITE_ALIGNMENT_CENTRE);
    m_ownedText->SetColour(CRGBA(255, 204, 0, 255));
    m_ownedText->SetPosition(60.0f, -19.0f);
    root->AddChild(m_ownedText);
    RegisterText("owned", m_ownedText);

    auto *group = new CBasePositionableObject();
    group->SetPosition(0.0f, 88.0f);
    root->AddChild(group);
    auto *buy = new CSpriteChangeButton(m_pInput, "BuyOneUse", m_pTextureManager->GetSpriteInfoPtr("lobby_screen", "unlock_button_small"),
                                        m_pTextureManager->GetSpriteInfoPtr("lobby_screen", "unlock_button_small_pressed"),
                                        nullptr, "TAP", false, 0.0f, 0.0f);
    buy->SetScale(0.9f, 0.9f);
    // Both events are asked for: the press does the buying, and the click that ends the same touch
    // has to be seen so that ButtonPressed can drop it.
    buy->AddDelegate({0xF, eButtonEvent_Pressed | eButtonEvent_Clicked, this});
    group->AddChild(buy);
    AddButton(buy);
    m_ownButtons.push_back(buy);
    std::uint32_t price = 0;
    // The result needs no check here, since Init has already refused a tower without a price.
    TowerShopPurchases::GetOneUsePrice(info, price);
    auto *icon = new CSprite(m_pTextureManager->GetSpriteInfoPtr("shared_sheet", "medal_icon_small"));
    CTextObject *priceText = PopupParts::MakeText(m_pFontManager, kPopupTitleFont, StringHelper::Format("%d", static_cast<int>(price)),
                                                  SPRITE_ALIGNMENT_CENTRE, SPRITE_ALIGNMENT_CENTRE);
    buy->AddChild(icon);
    buy->AddChild(priceText);
    RegisterText("price", priceText);
    // Centres icon and price as one group with a gap of 5. With an icon 20 wide and a text 45
    // wide, total is 70: the icon's centre lands at -35 + 10 = -25 and the text's at -35 + 20 + 5
    // + 22.5 = 12.5, so the group runs from -35 to 35.
    const float total = priceText->GetScaledWidth() + icon->GetScaledWidth() + 5.0f;
    icon->SetPosition(-total / 2.0f + icon->GetScaledWidth() / 2.0f, 0.0f);
    priceText->SetPosition(-total / 2.0f + icon->GetScaledWidth() + 5.0f + priceText->GetScaledWidth() / 2.0f, 0.0f);
    return root;
}

void CBuyOneUseTowerPopup::Uninit()
{
    // The texts and buttons are taken out of the popup's lists before the base Uninit, while the
    // nodes they point to still exist.
    UnregisterText("owned");
    UnregisterText("price");
    m_flare = nullptr;
    m_ownedText = nullptr;
    m_pendingButton = nullptr;
    ForgetOwnButtons();
    CPopupScreenBase::Uninit();
    // Sent here as well as from SetPopupState, so that a popup taken down without passing through
    // ePopup_Closing sends it too.
    if (m_pEventManager != nullptr)
        m_pEventManager->SendEvent(new CShowPlayerStatsOverlay(false, 0, 0));
}

void CBuyOneUseTowerPopup::Process(const GameTime &time)
{
    // A flashing button acts only when its flash has ended. The member is cleared before the
    // action, so the press is handled once and input opens again even if the action leaves the
    // popup up.
    if (m_pendingButton != nullptr && !m_pendingButton->IsFlashing())
    {
        CFlashingButton *button = m_pendingButton;
        m_pendingButton = nullptr;
        HandleButton(button);
    }
    CPopupScreenBase::Process(time);
    // Starts the flare again whenever its animation has stopped, for instance after the run that a
    // purchase plays to its end. Before the first purchase this goes on unseen, as the flare is
    // hidden.
    if (GetPopupState() == ePopup_Open && m_flare != nullptr)
        if (CAnimationSystem *animation = m_flare->GetAnimation(); animation != nullptr && animation->GetState() == CAnimationSystem::eState_Stopped)
            animation->Play(false);
}

void CBuyOneUseTowerPopup::HandleInput(const GameTime &time)
{
    (void)time;
    // A press that is still flashing blocks further ones, so m_pendingButton is not overwritten by
    // a second button.
    if (m_refused || GetPopupState() != ePopup_Open || m_pendingButton != nullptr)
        return;
    ProcessButtons(this);
}

bool CBuyOneUseTowerPopup::HandleBackButton()
{
    // Returns false while the popup is opening or already closing, so closing starts only once.
    // The "Close" button comes through here as well.
    if (GetPopupState() != ePopup_Open)
        return false;
    SetPopupState(ePopup_Closing);
    return true;
}

void CBuyOneUseTowerPopup::ButtonPressed(CBaseButton *button, SButtonCB &info)
{
    if (button == nullptr)
        return;
    // A touch that began on the buy button buys at once; resetting the touches ends it, so the same touch
    // (held, or moved and released) reports no click and buys nothing more.
    const bool buy = button->GetName() == "BuyOneUse";
    // A click that carries no touch passes this test and buys, because no press of a touch came
    // before it.
    if (buy && (info.event & eButtonEvent_Clicked) != 0 && info.touch != nullptr)
    {
        if (m_pInput != nullptr)
            m_pInput->ResetTouches();
        return;
    }
    // The type of the button decides between waiting and acting at once: "Close" flashes first and
    // is picked up by Process, the buy button is handled within this call.
    if (auto *flashing = dynamic_cast<CFlashingButton *>(button))
        m_pendingButton = flashing;
    else
        HandleButton(button);
    if (m_pInput != nullptr)
        m_pInput->ResetTouches();
}

void CBuyOneUseTowerPopup::HandleButton(CBaseButton *button)
{
    const std::string &name = button->GetName();
    if (name == "BuyOneUse")
    {
        // On failure the count and the flare stay as they are; the alert or the closing has been
        // dealt with inside the call. Success also means that m_pSystemPointers is set, so it is
        // used below without a test.
        if (!PurchaseOneUseTower(m_towerType))
            return;
        const CPlayerProfileV1 *profile = m_pSystemPointers->m_pProfile;
        if (m_ownedText != nullptr)
            m_ownedText->SetText(StringHelper::Format("owned: %i", profile->GetTowerInventoryCount(m_towerType)));
        if (m_flare != nullptr)
        {
            m_flare->SetShown(true);
            if (CAnimationSystem *animation = m_flare->GetAnimation())
            {
                // Rewinds first, so that buying again while the flare still plays starts it from
                // the beginning.
                animation->SetTime(0.0f, true);
                animation->PlayToEnd(true);
            }
        }
    }
    else if (name == "Close")
        HandleBackButton();
}

bool CBuyOneUseTowerPopup::PurchaseOneUseTower(std::uint64_t towerType)
{
    if (m_pSystemPointers == nullptr)
        return false;
    // Only Bought returns true. Too few medallions leaves the popup open behind an alert, and any
    // other result closes it.
    switch (TowerShopPurchases::BuyOneUseTower(*m_pSystemPointers, PopupInfoOf(m_pSystemPointers, towerType), towerType))
    {
    case TowerShopPurchases::eResult::Bought:
        return true;
    case TowerShopPurchases::eResult::TooFewMedallions:
    {
        // The profile is unchanged; it is saved all the same.
        if (m_pSystemPointers->m_pProfile != nullptr)
            m_pSystemPointers->m_pProfile->Save(m_pSystemPointers->m_pFileIO, nullptr);
        // The alert data is a local and its pointer is good only until this case returns. The
        // popup names itself as the alert's delegate.
        SAlertScreenData alert(this, "NOT ENOUGH MEDALLIONS!", "You do not have enough medallions to unlock this item.");
        if (m_pScreenManager != nullptr)
            if (CZorbsBaseScreen *screen = GetScreenForParadigm(CAlertScreen::kName, GetDeviceUserInterfaceParadigm(),
                                                                m_pSystemPointers))
                m_pScreenManager->AddScreen(screen, &alert, 0, kPopupAlertPriority);
        return false;
    }
    default:
        // Refused before anything was spent: the popup cannot sell this tower.
        SetPopupState(ePopup_Closing);
        return false;
    }
}

void CBuyOneUseTowerPopup::SetPopupState(int state)
{
    // The base class takes the new state first; only then is the event sent, and only for
    // ePopup_Closing.
    CPopupScreenBase::SetPopupState(state);
    if (state == ePopup_Closing && m_pEventManager != nullptr)
        m_pEventManager->SendEvent(new CShowPlayerStatsOverlay(false, 0, 0));
}
