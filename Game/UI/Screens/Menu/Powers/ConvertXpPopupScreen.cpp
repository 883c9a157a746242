/*
 * Lets the player pick an amount of one category's XP with a slider and buy the store product that
 * covers it. Init reads the XP and the products on sale, and Process redraws amount and price from
 * the slider each frame. Pressing Convert writes a conversion record to the profile, saves it and
 * then starts the purchase, with m_pendingProduct naming the one in progress. The store's
 * callbacks end that wait: a purchase closes the popup, a cancellation or failure removes the
 * record, and a deferred payment keeps it.
 */
#include "Game/UI/Screens/Menu/Powers/ConvertXpPopupScreen.h"

#include "Game/App/GameSystemPointers.h"
#include "Game/Store/ProductCatalogue.h"
#include "Game/Profile/PlayerProfileV1.h"
#include "Game/UI/Widgets/NineSliceFrames.h"
#include "Game/UI/Widgets/SliderControl.h"
#include "Game/UI/Screens/Menu/AlertScreen.h"
#include "Game/UI/Screens/Menu/PopupParts.h"
#include "Game/UI/Screens/Menu/Powers/PowersScreenData.h"
#include "Game/UI/Screens/Screens.h"
#include "Graphics/Buttons/SpriteButton.h"
#include "Graphics/Font/TextObject.h"
#include "Graphics/Management/TextureManager.h"
#include "Graphics/Objects/NineSlice.h"
#include "Graphics/Sprites/Sprite.h"
#include "Input/Input.h"
#include "Loc/LocFormat.h"
#include "Platform/Shared/Assert.h"

#include <algorithm>
#include <cmath>

namespace
{
constexpr const char *kConvertShared = "shared_sheet";
constexpr const char *kConvertLobby = "lobby_screen";
constexpr const char *kConvertAmountFont = "verodizu_30_grey_stroke";

struct SConversionTier
{
    // The largest amount the product covers; smaller amounts may use it too.
    std::int64_t amount;
    // The generic name, which AvailableTiers turns into the store's product id.
    const char *premiumItem;
};
constexpr SConversionTier kConversionTiers[] = {
    {500, "Powers_Xp_Convert_500"},   {1000, "Powers_Xp_Convert_1000"}, {2000, "Powers_Xp_Convert_2000"},
    {3000, "Powers_Xp_Convert_3000"}, {4000, "Powers_Xp_Convert_4000"}, {6000, "Powers_Xp_Convert_6000"},
};
}

ConvertXpPopupScreen::ConvertXpPopupScreen(CGameSystemPointers *bundle) : CPopupScreenBase(kName, bundle)
{
    AddFlags(eFlag_BlocksInput);
    m_fullDimAlpha = 120.0f;
    // The store can call back from construction to destruction, so also before Init and after
    // Uninit. An empty m_pendingProduct makes the callbacks leave the popup alone then.
    if (m_pSystemPointers != nullptr && m_pSystemPointers->m_pStoreInterface != nullptr)
        m_pSystemPointers->m_pStoreInterface->AddDelegate(this);
}

// Leaves the store's delegates so that a late answer does not reach a destroyed popup. The buttons
// still need removing only if Uninit has not run.
ConvertXpPopupScreen::~ConvertXpPopupScreen()
{
    if (m_pSystemPointers != nullptr && m_pSystemPointers->m_pStoreInterface != nullptr)
        m_pSystemPointers->m_pStoreInterface->RemoveDelegate(this);
    for (CBaseButton *button : m_buttons)
        RemoveButton(button);
}

// Maps each amount on sale to its product id, sorted by amount, which TierFor's search needs. A
// null manager gives an empty map.
std::map<std::int64_t, std::string> ConvertXpPopupScreen::AvailableTiers(const CPremiumItemsManager *items)
{
    std::map<std::int64_t, std::string> tiers;
    for (const SConversionTier &tier : kConversionTiers)
    {
        const ProductCatalogue::SProductRow *row = ProductCatalogue::FindProductByGenericName(tier.premiumItem);
        // A tier needs both a catalogue row and a product known to the manager. If only 500 and
        // 2000 pass, an amount of 750 is sold with the 2000 product.
        if (items != nullptr && row != nullptr && items->HasProduct(tier.premiumItem))
            tiers[tier.amount] = row->productId;
    }
    return tiers;
}

void ConvertXpPopupScreen::Init(IScreenData *data)
{
    CPopupScreenBase::Init(data);
    StartUsingAsset(CAssetBag::eAssetType_Texture, kConvertLobby);
    StartUsingAsset(CAssetBag::eAssetType_Texture, kConvertShared);
    for (const char *font : {PopupParts::kBodyFont, PopupParts::kTitleFont, kConvertAmountFont})
        StartUsingAsset(CAssetBag::eAssetType_Font, font);
    if (const auto *record = dynamic_cast<const ConvertXpPopupScreenData *>(data))
        m_category = record->category;
    const CPlayerProfileV1 *profile = m_pSystemPointers != nullptr ? m_pSystemPointers->m_pProfile : nullptr;
    const PowerCategories::SCategory *category = PowerCategories::Find(m_category);
    // An unknown category or a missing profile counts as 0 XP, which closes the popup at the end
    // of Init.
    m_categoryXP = profile != nullptr && category != nullptr ? profile->GetPowerTrees().GetPowerXPForCategory(m_category) : 0;
    const CPremiumItemsManager *items = m_pSystemPointers != nullptr ? m_pSystemPointers->m_pPremiumItemsManager : nullptr;
    m_tiers = AvailableTiers(items);
    // The manager cannot be null inside this loop, because AvailableTiers returns no tiers without
    // one. Prices use the same keys as m_tiers, so Refresh can look them up by tier.
    for (const auto &[amount, product] : m_tiers)
        m_prices[amount] = items->GetItemCostDataByProductId(product, true).Cost;

    const auto frame = [this](const char *sheet, const std::string &name) {
        return m_pTextureManager != nullptr ? m_pTextureManager->GetSpriteInfoPtr(sheet, name) : nullptr;
    };
    const auto text = [this](const char *font, const std::string &value) {
        return PopupParts::MakeText(m_pFontManager, font, value, SPRITE_ALIGNMENT_CENTRE, SPRITE_ALIGNMENT_CENTRE);
    };
    // Each button is also kept in m_buttons, since it has to be removed from the screen again in
    // Uninit or the destructor.
    const auto addButton = [this](CBaseButton *button) {
        button->AddDelegate({0xF, eButtonEvent_Clicked, this});
        AddButton(button);
        m_buttons.push_back(button);
    };

    m_contentRoot->AddChild(CreateCornerFrame(m_pTextureManager, kConvertShared, "notes_", 0.0f, -12.0f, 320.0f, 160.0f));
    auto *close = new CSpriteButton(m_pInput, "Close", frame(kConvertLobby, "small_round_button"), true, 0.0f, 0.0f);
    close->SetScale(1.2f, 1.2f);
    // Uses the scaled width, so the scale has to be set first: a width of 48 gives x = -162 + 24 =
    // -138.
    close->SetPosition(-162.0f + close->GetScaledWidth() / 2.0f, -84.0f);
    close->AddChild(new CSprite(frame(kConvertLobby, "white_close_icon")));
    m_contentRoot->AddChild(close);
    addButton(close);
    CTextObject *title = text(PopupParts::kTitleFont, "XP CONVERTER");
    title->SetPosition(0.0f, -72.0f);
    m_contentRoot->AddChild(title);
    CTextObject *line = text(PopupParts::kBodyFont,
                             LocFormat::FormatArguments("Convert %s XP into Universal XP",
                                                        {LocFormat::SArgument(category != nullptr ? category->displayName : "")}));
    line->SetPosition(0.0f, -50.0f);
    line->SetScale(0.8f, 0.8f);
    line->SetWrapWidth(true, 310.0f);
    m_contentRoot->AddChild(line);
    m_pAmount = text(kConvertAmountFont, "0");
    m_pAmount->SetPosition(0.0f, -22.0f);
    m_contentRoot->AddChild(m_pAmount);
    RegisterText("amount", m_pAmount);

    // Every amount from 1 to the top is a position of its own.
    const std::int64_t top = std::min(m_categoryXP, kLargestTier);
    SSpriteInfo *bar = frame(kConvertShared, "slider_bar");
    m_pSlider = new CSliderControl(m_pInput, CVec2(0.0f, 3.0f), bar, frame(kConvertLobby, "towers_store_button_blank"),
                                   CVec2(0.0f, 10.0f), 0.0f);
    if (m_pSlider->GetKnob() != nullptr)
        m_pSlider->GetKnob()->SetScale(0.45f, 0.45f);
    // Holding 750 XP gives 750 positions from 1 to 750, a step of exactly 1. The lower bounds
    // cover small holdings: with 1 XP there are two positions, both worth 1, so the range still
    // has two ends.
    m_pSlider->SetRange(static_cast<std::uint32_t>(std::max<std::int64_t>(top, 2)), 1.0f,
                        static_cast<float>(std::max<std::int64_t>(top, 1)));
    m_pSlider->SetIndex(0);
    m_contentRoot->AddChild(m_pSlider);
    // Half the bar's width plus 16 units puts an arrow beyond either end: a bar 200 wide has them
    // at -116 and 116.
    const float halfBar = m_pSlider->GetScaledWidth() / 2.0f;
    for (const auto &[name, sprite, x] : {std::tuple{"decrement", "left_arrow_small", -halfBar - 16.0f},
                                          std::tuple{"increment", "right_arrow_small", halfBar + 16.0f}})
    {
        auto *arrow = new CSpriteButton(m_pInput, name, frame(kConvertShared, sprite), true, x, 3.0f);
        m_contentRoot->AddChild(arrow);
        addButton(arrow);
    }

    // Holds the Convert button and the loading wheel in the same place; ShowConvert switches
    // between them.
    auto *parts = new CBasePositionableObject();
    parts->SetPosition(0.0f, 38.0f);
    m_contentRoot->AddChild(parts);
    m_pConvertPart = new CBasePositionableObject();
    parts->AddChild(m_pConvertPart);
    auto *convert = new CSpriteButton(m_pInput, "Convert", frame(kConvertLobby, "unlock_button_small"), true, 0.0f, 0.0f);
    m_pConvertPart->AddChild(convert);
    addButton(convert);
    m_pPrice = text(PopupParts::kTitleFont, std::string());
    m_pPrice->SetPosition(0.0f, -5.0f);
    convert->AddChild(m_pPrice);
    RegisterText("Convert", m_pPrice);
    m_pWaitingPart = new CBasePositionableObject();
    m_pWaitingPart->AddChild(new CSprite(frame(kConvertLobby, "loading_wheel")));
    parts->AddChild(m_pWaitingPart);
    ShowConvert(true);
    Refresh();
    // Nothing to convert, so the popup closes itself. This comes after the whole tree is built, so
    // Process still finds its parts while the popup closes.
    if (m_categoryXP <= 0)
        SetPopupState(ePopup_Closing);
}

// The texts are unregistered before their pointers are dropped. The other methods test these
// pointers, so afterwards GetAmount gives 0 and IsWaiting gives false.
void ConvertXpPopupScreen::Uninit()
{
    UnregisterText("amount");
    UnregisterText("Convert");
    for (CBaseButton *button : m_buttons)
        RemoveButton(button);
    m_buttons.clear();
    m_pSlider = nullptr;
    m_pAmount = m_pPrice = nullptr;
    m_pConvertPart = m_pWaitingPart = nullptr;
    CPopupScreenBase::Uninit();
}

// Shows exactly one of the two parts: true for the Convert button, false for the wheel. A part
// that does not exist is skipped, so it may be called after Uninit.
void ConvertXpPopupScreen::ShowConvert(bool shown)
{
    if (m_pConvertPart != nullptr)
        m_pConvertPart->SetShown(shown);
    if (m_pWaitingPart != nullptr)
        m_pWaitingPart->SetShown(!shown);
}

// The wheel's visibility is itself the waiting state; hiding or showing it elsewhere changes what
// HandleInput and HandleButton allow.
bool ConvertXpPopupScreen::IsWaiting() const { return m_pWaitingPart != nullptr && m_pWaitingPart->IsShown(); }

// Rounds the slider's float to the nearest whole XP, halves up, so 749.6 and 749.5 both give 750.
// Without a slider the amount is 0.
std::int64_t ConvertXpPopupScreen::GetAmount() const
{
    return m_pSlider != nullptr ? static_cast<std::int64_t>(std::floor(m_pSlider->GetValue() + 0.5f)) : 0;
}

// Picks the smallest tier that is at least the amount. With all tiers on sale 500 gives 500, 501
// gives 1000, and 6001 gives 0 for "none".
std::int64_t ConvertXpPopupScreen::TierFor(std::int64_t amount) const
{
    const auto found = m_tiers.lower_bound(amount);
    return found != m_tiers.end() ? found->first : 0;
}

// Reads everything from the slider, so a drag and an arrow press need no notice of their own.
void ConvertXpPopupScreen::Refresh()
{
    const std::int64_t amount = GetAmount();
    if (m_pAmount != nullptr)
        m_pAmount->SetText(std::to_string(amount));
    const std::int64_t tier = TierFor(amount);
    if (tier != 0 && m_pPrice != nullptr)
        m_pPrice->SetText(m_prices[tier]);
}

void ConvertXpPopupScreen::Process(const GameTime &time)
{
    CPopupScreenBase::Process(time);
    if (m_contentRoot)
        m_contentRoot->ProcessAll(time.elapsed);
    // Runs after the tree is processed, so the texts follow the slider's position in the same
    // frame.
    Refresh();
}

void ConvertXpPopupScreen::HandleInput(const GameTime &time)
{
    if (GetPopupState() != ePopup_Open)
        return;
    CPopupScreenBase::HandleInput(time);
    ProcessButtons(this);
    // The slider takes no touches while a purchase is waiting, since the amount has already been
    // written to the profile.
    if (m_pSlider != nullptr && !IsWaiting())
        m_pSlider->ProcessButtons(m_pSlider);
}

// Works during a pending purchase as well; the conversion record then stays in the profile.
bool ConvertXpPopupScreen::HandleBackButton()
{
    if (GetPopupState() != ePopup_Open)
        return false;
    SetPopupState(ePopup_Closing);
    return true;
}

void ConvertXpPopupScreen::ButtonPressed(CBaseButton *button, SButtonCB &info)
{
    // A button reports more than its click; only the click acts.
    if (info.event != eButtonEvent_Clicked)
        return;
    if (button != nullptr)
        HandleButton(button->GetName());
    // Clears the touch once the click is handled, so the same press is not read a second time.
    if (m_pInput != nullptr)
        m_pInput->ResetTouches();
}

void ConvertXpPopupScreen::HandleButton(const std::string &name)
{
    if (name == "Close")
        SetPopupState(ePopup_Closing);
    else if (name == "decrement" && m_pSlider != nullptr && m_pSlider->GetIndex() > 0)
        m_pSlider->SetIndex(m_pSlider->GetIndex() - 1);
    else if (name == "increment" && m_pSlider != nullptr)
        m_pSlider->SetIndex(m_pSlider->GetIndex() + 1);
    else if (name == "Convert" && !IsWaiting() && m_pendingProduct.empty())
    {
        CPlayerProfileV1 *profile = m_pSystemPointers != nullptr ? m_pSystemPointers->m_pProfile : nullptr;
        CStoreInterface *store = m_pSystemPointers != nullptr ? m_pSystemPointers->m_pStoreInterface : nullptr;
        const std::int64_t amount = GetAmount();
        const std::int64_t tier = TierFor(amount);
        if (profile == nullptr || tier == 0)
        {
            // No product covers the amount: nothing is bought and the player may choose another amount.
            SAlertScreenData alert(nullptr, "XP CONVERTER", "No conversion is on sale for this amount.");
            if (CZorbsBaseScreen *screen =
                    GetScreenForParadigm(CAlertScreen::kName, GetDeviceUserInterfaceParadigm(), m_pSystemPointers))
                AddScreen(screen, &alert, 0, -10.0f);
            return;
        }
        ShowConvert(false);
        const std::string product = m_tiers[tier];
        const std::int64_t xp = profile->GetPowerTrees().GetPowerXPForCategory(m_category);
        QXAssert(xp >= amount, "Mismatched conversion parameters");
        // Records no more than the category holds: with 400 XP left and 450 chosen, 400 is
        // recorded. The assertion above reports such a mismatch, and this line limits it.
        profile->m_powerTrees.RecordXPConversion(product, std::min(xp, amount), m_category);
        profile->AddAttemptedPurchase(product);
        // Saved before the store is called, so the record of what to convert is written before a
        // payment can begin.
        SaveProfile();
        // Set before BuyProduct, so a callback made from within that call already finds its
        // product.
        m_pendingProduct = product;
        if (store == nullptr || !store->BuyProduct(product, kName, product))
        {
            // Not started: the record goes, and Convert comes back.
            profile->m_powerTrees.ClearXPConversion(product);
            SaveProfile();
            ForgetPending();
        }
    }
}

// Ends the wait and offers Convert again, without touching the conversion record. A caller whose
// purchase is dead must clear that record first, while m_pendingProduct still names it.
void ConvertXpPopupScreen::ForgetPending()
{
    m_pendingProduct.clear();
    ShowConvert(true);
}

void ConvertXpPopupScreen::SaveProfile()
{
    CPlayerProfileV1 *profile = m_pSystemPointers != nullptr ? m_pSystemPointers->m_pProfile : nullptr;
    if (profile != nullptr)
        profile->Save(m_pSystemPointers->m_pFileIO, nullptr);
}

// Undoes what Convert wrote: the record is cleared and the profile saved, then the button returns.
// The order matters, because ForgetPending empties the name the record is found by.
void ConvertXpPopupScreen::OnTransactionCancelled(const std::string &text)
{
    (void)text;
    if (m_pendingProduct.empty())
        return;
    CPlayerProfileV1 *profile = m_pSystemPointers != nullptr ? m_pSystemPointers->m_pProfile : nullptr;
    if (profile != nullptr)
        profile->m_powerTrees.ClearXPConversion(m_pendingProduct);
    SaveProfile();
    ForgetPending();
}

// A final failure is treated as a cancellation. After a deferred one the popup no longer waits, so
// a later approval does not close it through OnProductPurchased.
void ConvertXpPopupScreen::OnTransactionFailed(const SStoreError &error)
{
    if (!error.deferred)
    {
        OnTransactionCancelled(std::string());
        return;
    }
    // Awaiting approval: the payment may still come, so its record stays for the grant.
    if (!m_pendingProduct.empty())
        ForgetPending();
}

// Ignores purchases of other products. The conversion record is left in the profile, as this
// method grants no XP itself.
void ConvertXpPopupScreen::OnProductPurchased(const std::string &productId, const std::string &transactionId)
{
    (void)transactionId;
    if (m_pendingProduct.empty() || productId != m_pendingProduct)
        return;
    m_pendingProduct.clear();
    // Hides the wheel directly and not through ForgetPending, which would bring the Convert button
    // back while the popup closes.
    if (m_pWaitingPart != nullptr)
        m_pWaitingPart->SetShown(false);
    SetPopupState(ePopup_Closing);
}
