/*
 * Shows a starter pack offer with its amounts, boosts and countdown, and starts its purchase.
 * ForItem prepares the record a caller passes in; Init reads the offer by the record's item name
 * and builds the whole popup from both. Process then keeps the countdown going from a first-seen
 * time stored in the profile, and closes the popup once the profile owns the product. LATER, the
 * back key and a completed purchase all end in CloseOffer, which tells the game once.
 */
#include "Game/UI/Screens/Menu/Store/StarterPackPopup.h"

#include "Game/App/GameSystemPointers.h"
#include "Game/Store/ProductCatalogue.h"
#include "Game/Profile/PlayerProfileV1.h"
#include "Game/UI/Widgets/SpriteChangeButton.h"
#include "Game/UI/Widgets/ValueDisplay.h"
#include "Game/UI/Screens/Menu/MenuSubScreenParts.h"
#include "Game/UI/Screens/Menu/PopupParts.h"
#include "Game/UI/Screens/Menu/Store/DecalShopRules.h"
#include "Game/UI/Screens/Menu/Store/StorePurchaseStart.h"
#include "Game/App/ZorbsXR9Game.h"
#include "Graphics/Animation/AnimationSystem.h"
#include "Graphics/Animation/CompoundSprite.h"
#include "Graphics/Font/FontManager.h"
#include "Graphics/Font/TextObject.h"
#include "Graphics/Management/TextureManager.h"
#include "Graphics/Sprites/Sprite.h"
#include "Input/Input.h"
#include "Loc/LocFormat.h"
#include "Networking/QXAPI/QXManager.h"

namespace StarterPackPopupDetail
{
constexpr const char *kLayoutFolder = "Assets/JSON/UILayout/";
constexpr const char *kBoostFolder = "Assets/JSON/UILayout/Promotional Boosts/";
constexpr const char *kLabelFont = "verodizu_30_yellow_grey_stroke";
// The layouts' size (their art is drawn to it), centred on the content root.
constexpr float kLayoutWidth = 380.0f;
constexpr float kLayoutHeight = 320.0f;
// The content root is the centre, so the layout runs from -160 at the top to 160 at the bottom.
constexpr float kTop = -kLayoutHeight / 2.0f;
constexpr float kBottom = kLayoutHeight / 2.0f;
constexpr std::int64_t kDay = 86400;
} // namespace StarterPackPopupDetail
using namespace StarterPackPopupDetail;

// Both club names give the club pack; any other name, known or not, gives the plain starter pack.
// The item name is kept as passed, since Init reads the offer by it.
SStarterPackPopupData SStarterPackPopupData::ForItem(const std::string &itemName)
{
    SStarterPackPopupData data;
    data.ItemName = itemName;
    if (itemName == "ClubStarterPack" || itemName == "ClubStarterPackMobile")
    {
        data.Title = "CLUB STARTER PACK";
        // The two %llu stand for medallions and then energy, the order in which Init passes them.
        // A pattern that does not fit those arguments shows no description.
        data.DescriptionFormat = "Containing Unlimited Club Access, %llu medallions, %llu energy, 5 exclusive decals, "
                                 "and removal of forced ads!";
        data.LayoutFile = "club_starter_pack_popup_offset.json";
        data.ClubPack = true;
        // Added to the club pack's amount positions in Init.
        data.MedallionOffset = CVec2(-3.0f, 0.0f);
        data.EnergyOffset = CVec2(-6.0f, 0.0f);
    }
    else
    {
        data.Title = "STARTER PACK";
        data.DescriptionFormat = "A value pack containing %llu medallions, %llu energy, an exclusive decal and removal "
                                 "of forced ads.";
        data.LayoutFile = "starter_pack_popup_offset.json";
    }
    return data;
}

CStarterPackPopup::CStarterPackPopup(CGameSystemPointers *bundle) : CPopupScreenBase(kName, bundle)
{
    AddFlags(eFlag_BlocksInput);
    // Gives the server's time in milliseconds, or -1 while it is not synced. Process takes a
    // negative value as unknown and leaves the countdown and the first-seen time alone.
    m_Clock = [] {
        QXManager *web = QXManager::Instance();
        return web != nullptr && web->IsServerTimeSynced() ? web->GetServerTime() : -1;
    };
}

CStarterPackPopup::~CStarterPackPopup() = default;

void CStarterPackPopup::RequestAssets()
{
    CPopupScreenBase::RequestAssets();
    // Every font that Init names is in this list.
    for (const char *font : {"verodizu_30_grey_stroke", "verodizu_24", "verodizu_20", "verodizu_20_black_stroke",
                             "verodizu_24_black_stroke", "verodizu_30_yellow_grey_stroke"})
        StartUsingAsset(CAssetBag::eAssetType_Font, font);
    for (const char *sheet : {"shop_currency", "starter_pack_sheet", "lobby_screen"})
        StartUsingAsset(CAssetBag::eAssetType_Texture, sheet);
}

SOfferItemData CStarterPackPopup::GetOfferItemDetails(const std::string &itemName)
{
    return OfferItemDetails::ReadOffer(m_pSystemPointers != nullptr ? m_pSystemPointers->m_pFileIO : nullptr,
                                       m_pSystemPointers != nullptr ? m_pSystemPointers->m_pStoreInterface : nullptr,
                                       itemName);
}

// Adds a text centred on the given point to the content root and returns it, so that the caller
// can register or change it.
CTextObject *CStarterPackPopup::AddText(const std::string &font, const std::string &text, float x, float y, float scale)
{
    CTextObject *made = PopupParts::MakeText(m_pFontManager, font, text, SPRITE_ALIGNMENT_CENTRE, SPRITE_ALIGNMENT_CENTRE);
    made->SetPosition(x, y);
    made->SetScale(scale, scale);
    GetContentRoot()->AddChild(made);
    return made;
}

void CStarterPackPopup::Init(IScreenData *data)
{
    CPopupScreenBase::Init(data);
    SStarterPackPopupData record;
    // The cast gives null for missing data or data of another type, and the popup is then built
    // from a default record.
    if (const auto *given = dynamic_cast<const SStarterPackPopupData *>(data))
        record = *given;
    // Kept for the popup's life: Process uses its product id and time limit, and ButtonPressed its
    // product id.
    m_Offer = GetOfferItemDetails(record.ItemName);
    // Hears of each click before the popup acts on it; see ButtonPressed.
    m_Opener = record.ButtonDelegate;
    CBasePositionableObject *root = GetContentRoot();
    CTextureManager *textures = m_pTextureManager;
    if (textures != nullptr && !record.LayoutFile.empty())
        if (SCompoundSprite *layout = textures->LoadCompound(kLayoutFolder, record.LayoutFile, true))
        {
            auto *panel = new CCompoundSprite(CVec2(), layout, nullptr);
            if (CAnimationSystem *animation = panel->GetAnimation())
                animation->Pause(true);
            root->AddChild(panel);
        }
    // The side puts LATER! left of the centre and BUY NOW! right of it.
    for (const auto &[name, label, side] : {std::tuple<const char *, const char *, float>{kLaterButton, "LATER!", -1.0f},
                                            {kBuyButton, "BUY NOW!", 1.0f}})
    {
        auto *button = new CSpriteChangeButton(m_pInput, name,
                                               textures != nullptr ? textures->GetSpriteInfoPtr("lobby_screen", "unlock_button_small") : nullptr,
                                               textures != nullptr ? textures->GetSpriteInfoPtr("lobby_screen", "unlock_button_small_pressed") : nullptr,
                                               nullptr, MenuSubScreenParts::kClickSound, false, 0.0f, kBottom - 25.0f);
        // Placed only now because the width is known once the button exists. A button 100 wide is
        // centred at 20 + 50 = 70 from the middle, which leaves a gap of 40 between the two.
        button->SetPosition(side * (20.0f + button->GetWidth() / 2.0f), kBottom - 25.0f);
        button->AddDelegate({0xF, eButtonEvent_Clicked, this});
        CTextObject *text = PopupParts::MakeText(m_pFontManager, kLabelFont, label, SPRITE_ALIGNMENT_CENTRE, SPRITE_ALIGNMENT_CENTRE);
        button->AddChild(text);
        root->AddChild(button);
        AddButton(button);
    }
    CTextObject *title = PopupParts::MakeText(m_pFontManager, kLabelFont, record.Title, SPRITE_ALIGNMENT_CENTRE, SPRITE_ALIGNMENT_TOP);
    title->SetScale(1.2f, 1.2f);
    title->SetPosition(0.0f, kTop + 5.0f);
    root->AddChild(title);
    RegisterText("Title", title);
    // An offer without a limit of at least one day has no countdown; m_Countdown is then not made,
    // and Process tests for that.
    if (m_Offer.TimeLimit >= 1)
    {
        // Shows the initial text until Process first knows the server's time.
        m_Countdown = AddText("verodizu_24", kInitialCountdown, 0.0f, kTop + 40.0f, 0.9f);
        RegisterText("Countdown", m_Countdown);
    }
    CTextObject *offer = AddText(kLabelFont, m_Offer.Description, 0.0f, 53.0f, 1.0f);
    offer->SetColour(CRGBA(255, 255, 255, 255));
    RegisterText("Offer", offer);

    auto *game = dynamic_cast<CZorbsXR9Game *>(m_pApp);
    // The game looks up amounts by the store's product id, while the offer carries the generic
    // name, so the product table translates between them. Without a row the id stays empty and
    // every amount stays 0.
    const ProductCatalogue::SProductRow *row = ProductCatalogue::FindProductByGenericName(m_Offer.ProductId);
    const std::string storeId = row != nullptr ? row->productId : std::string();
    std::uint64_t baseMedallions = 0, medallions = 0, baseEnergy = 0, energy = 0;
    if (game != nullptr && !storeId.empty())
    {
        baseMedallions = game->GetBaseMedallionsForProduct(storeId);
        medallions = game->GetMedallionsForProduct(storeId);
        baseEnergy = game->GetBaseEnergyForProduct(storeId);
        energy = game->GetEnergyForProduct(storeId);
    }
    // The pattern comes from the caller's record, so it is checked against two unsigned arguments
    // before it is used; a mismatch gives an empty text.
    const std::string description =
        LocFormat::FitsArguments(record.DescriptionFormat, {LocFormat::SArgument::Unsigned(medallions), LocFormat::SArgument::Unsigned(energy)})
            ? LocFormat::FormatArguments(record.DescriptionFormat,
                                         {LocFormat::SArgument::Unsigned(medallions), LocFormat::SArgument::Unsigned(energy)})
            : std::string();
    CTextObject *pack = PopupParts::MakeText(m_pFontManager, "verodizu_24", description, SPRITE_ALIGNMENT_CENTRE, SPRITE_ALIGNMENT_TOP);
    pack->SetWrapWidth(true, kLayoutWidth * 0.9f);
    pack->SetScale(0.9f, 0.9f);
    pack->SetPosition(0.0f, 78.0f);
    root->AddChild(pack);
    RegisterText("Description", pack);

    // The club pack swaps the two sides. With ForItem's offsets its medallions are at x 85 - 3 =
    // 82 and its energy at -55 - 6 = -61, while the starter pack starts from -55 for medallions
    // and 85 for energy.
    const CVec2 medallionA = (record.ClubPack ? CVec2(85.0f, 20.0f) : CVec2(-55.0f, 20.0f)) + record.MedallionOffset;
    const CVec2 energyA = (record.ClubPack ? CVec2(-55.0f, 20.0f) : CVec2(85.0f, 20.0f)) + record.EnergyOffset;
    // Since y grows downwards, the base amount sits 15 above the boosted one, at 20 - 15 = 5.
    const CVec2 lower(0.0f, -15.0f);
    // Returns the display it adds, so that strike can cross it out.
    const auto display = [&](std::uint64_t value, const char *font, std::int32_t type, const char *prefix, const CVec2 &at) {
        auto *shown = new CValueDisplay(static_cast<std::int64_t>(value),
                                        m_pFontManager != nullptr ? m_pFontManager->GetFont(font) : boost::shared_ptr<CFont>(),
                                        m_pSystemPointers, CValueDisplay::kAlignCentre, CValueDisplay::kIconKeepsPlace,
                                        type, prefix, "", false);
        shown->SetPosition(at.x, at.y);
        root->AddChild(shown);
        return shown;
    };
    // The cross is a child of the amount, so it is placed relative to it.
    const auto strike = [&](CBasePositionableObject *on) {
        if (textures != nullptr)
            on->AddChild(new CSprite(textures->GetSpriteInfoPtr("lobby_screen", "crossed_out")));
    };
    // Makes the sprite even when no layout can be loaded, because the callers add their texts to
    // what it returns.
    const auto badge = [&](const std::string &file, const CVec2 &at) -> CBasePositionableObject * {
        SCompoundSprite *layout = textures != nullptr ? textures->LoadCompound(kBoostFolder, file, true) : nullptr;
        auto *made = new CCompoundSprite(at, layout, nullptr);
        if (CAnimationSystem *animation = made->GetAnimation())
            animation->Pause(true);
        root->AddChild(made);
        return made;
    };
    display(medallions, "verodizu_30_grey_stroke", eValueDisplayType_Multiplier, "x", medallionA);
    // Equal amounts, including 0 and 0 for an unknown product, show neither a crossed-out base nor
    // a badge.
    const bool medallionBoost = baseMedallions < medallions;
    if (medallionBoost)
    {
        strike(display(baseMedallions, "verodizu_20_black_stroke", eValueDisplayType_Plain, "", medallionA + lower));
        CPlayerProfileV1 *profile = m_pSystemPointers != nullptr ? m_pSystemPointers->m_pProfile : nullptr;
        // A profile with premium club entry gets the club version of the badge and the extra bonus
        // text.
        const bool member = profile != nullptr && profile->HasClubRoomEntryPremium();
        CBasePositionableObject *made = badge(member ? "store_boost_club_medallions.json" : "store_boost_medallions.json",
                                              CVec2(126.0f, -66.0f));
        if (member)
        {
            m_ClubBonus = PopupParts::MakeText(m_pFontManager, "verodizu_24_black_stroke", "CLUB\nBONUS!",
                                               SPRITE_ALIGNMENT_CENTRE, SPRITE_ALIGNMENT_TOP);
            m_ClubBonus->SetScale(0.75f, 0.75f);
            // Under the multiplier, as on the store's club badges.
            m_ClubBonus->SetPosition(1.0f, 10.0f);
            made->AddChild(m_ClubBonus);
        }
        // Whole division drops the remainder: 3000 over a base of 1000 gives x3, and 2500 gives
        // x2. A base of 0 is never divided by and gives 0.
        const int multiplier = baseMedallions > 0 ? static_cast<int>(medallions / baseMedallions) : 0;
        m_MedallionBadge = PopupParts::MakeText(m_pFontManager, "verodizu_24_black_stroke",
                                                LocFormat::FormatArguments("x%d", {multiplier}), SPRITE_ALIGNMENT_CENTRE,
                                                SPRITE_ALIGNMENT_CENTRE);
        m_MedallionBadge->SetScale(0.9f, 0.9f);
        m_MedallionBadge->SetPosition(12.0f, 2.0f);
        made->AddChild(m_MedallionBadge);
    }
    display(energy, "verodizu_30_grey_stroke", eValueDisplayType_Multiplier, "x", energyA);
    if (baseEnergy < energy)
    {
        strike(display(baseEnergy, "verodizu_20_black_stroke", eValueDisplayType_Plain, "", energyA + lower));
        // A medallion badge already takes the right side, so the energy badge moves to the left
        // with its own layout; alone, it takes the right.
        CBasePositionableObject *made = medallionBoost ? badge("store_boost_energy_left.json", CVec2(-126.0f, -65.0f))
                                                       : badge("store_boost_energy.json", CVec2(126.0f, -65.0f));
        const int multiplier = baseEnergy > 0 ? static_cast<int>(energy / baseEnergy) : 0;
        CTextObject *text = PopupParts::MakeText(m_pFontManager, "verodizu_24_black_stroke",
                                                 LocFormat::FormatArguments("x%d", {multiplier}), SPRITE_ALIGNMENT_CENTRE,
                                                 SPRITE_ALIGNMENT_CENTRE);
        text->SetScale(0.9f, 0.9f);
        // The left and right badges need different offsets for the multiplier.
        text->SetPosition(medallionBoost ? 2.0f : 12.0f, 2.0f);
        made->AddChild(text);
    }
}

void CStarterPackPopup::Uninit()
{
    for (const char *name : {"Title", "Countdown", "Offer", "Description"})
        UnregisterText(name);
    // Cleared before the children are deleted, since Process and the text getters test these
    // pointers before using them.
    m_Countdown = m_MedallionBadge = m_ClubBonus = nullptr;
    if (CBasePositionableObject *root = GetContentRoot())
    {
        // Works on a copy of the list, because RemoveButton changes the original. The buttons are
        // children of the root and must leave the popup's list before DeleteChildren.
        for (CBaseButton *button : std::vector<CBaseButton *>(GetButtons()))
            RemoveButton(button);
        root->DeleteChildren();
    }
    CPopupScreenBase::Uninit();
}

// This getter and the two below give an empty string while their text does not exist, such as the
// countdown of an offer without a limit.
std::string CStarterPackPopup::GetCountdownText() const { return m_Countdown != nullptr ? m_Countdown->GetText() : std::string(); }
std::string CStarterPackPopup::GetMedallionBadgeText() const
{
    return m_MedallionBadge != nullptr ? m_MedallionBadge->GetText() : std::string();
}
std::string CStarterPackPopup::GetClubBonusText() const { return m_ClubBonus != nullptr ? m_ClubBonus->GetText() : std::string(); }

void CStarterPackPopup::Process(const GameTime &time)
{
    CPopupScreenBase::Process(time);
    if (CBasePositionableObject *root = GetContentRoot())
        root->ProcessAll(static_cast<float>(time.elapsed));
    CPlayerProfileV1 *profile = m_pSystemPointers != nullptr ? m_pSystemPointers->m_pProfile : nullptr;
    // Without a clock the time counts as unknown, the same as before the server time is synced.
    const std::int64_t serverMS = m_Clock ? m_Clock() : -1;
    if (profile != nullptr && serverMS >= 0 && !m_Offer.ProductId.empty())
    {
        // The stored first-seen time and the countdown are in seconds, while the clock gives
        // milliseconds.
        const std::int64_t now = serverMS / 1000;
        // One key for reading and writing: the offer's product id.
        auto firstSeen = static_cast<std::int64_t>(profile->GetTimeLimitItemFirstSeen(m_Offer.ProductId));
        // Zero stands for an offer not seen before. Its time starts now and is saved at once, so
        // that reopening the popup does not start it again. With a limit of 3 days, first seen at
        // 1000 and now at 87400, 1000 + 259200 - 87400 = 172800 seconds are left.
        if (firstSeen == 0)
        {
            profile->SetTimeLimitItemFirstSeen(m_Offer.ProductId, static_cast<std::uint64_t>(now));
            profile->MarkDirty();
            // The system pointers need no test here, as the profile was reached through them.
            profile->Save(m_pSystemPointers->m_pFileIO, nullptr);
            firstSeen = now;
        }
        // Set only when it changes (once a minute): setting a text lays it out again.
        if (m_Countdown != nullptr)
            if (std::string text = DecalShopRules::OfferCountdown(firstSeen + m_Offer.TimeLimit * kDay - now);
                text != m_Countdown->GetText())
                m_Countdown->SetText(text);
    }
    // Needs no server time. This is how the popup closes after a purchase: once the profile owns
    // the product, the next Process ends the offer.
    if (GetPopupState() == ePopup_Open && profile != nullptr && !m_Offer.ProductId.empty() &&
        profile->HasPremium(m_Offer.ProductId))
        CloseOffer();
}

// Presses made while the popup is opening or closing are ignored.
void CStarterPackPopup::HandleInput(const GameTime &)
{
    if (GetPopupState() == ePopup_Open)
        ProcessButtons(this);
}

void CStarterPackPopup::CloseOffer()
{
    SetPopupState(ePopup_Closing);
    // Once per popup, however it closes.
    if (m_Closed)
        return;
    // Set before the game is told, so that a call coming back into CloseOffer from there stops at
    // the test above.
    m_Closed = true;
    ++m_ClosedCalls;
    if (auto *game = dynamic_cast<CZorbsXR9Game *>(m_pApp))
        game->OnStarterPackPopupClosed();
}

// Takes the same way out as LATER!, so the game hears of this close too.
bool CStarterPackPopup::HandleBackButton()
{
    CloseOffer();
    return true;
}

// Passes a click to the opener first, then closes the popup or starts the purchase.
void CStarterPackPopup::ButtonPressed(CBaseButton *button, SButtonCB &info)
{
    if (button == nullptr || (info.event & eButtonEvent_Clicked) == 0)
        return;
    if (m_Opener)
        m_Opener->ButtonPressed(button, info);
    // Any button other than the buy button closes the offer.
    if (button->GetName() != kBuyButton)
    {
        CloseOffer();
        return;
    }
    CStoreInterface *store = m_pSystemPointers != nullptr ? m_pSystemPointers->m_pStoreInterface : nullptr;
    // While the store is not ready the press starts nothing and the popup stays open, so the
    // player can try again.
    if (store == nullptr || store->GetStoreState() != CStoreInterface::kStateReady)
        return;
    // Starting a purchase does not close the popup; Process does that when the product is owned. A
    // product missing from the table starts nothing.
    if (const ProductCatalogue::SProductRow *row = ProductCatalogue::FindProductByGenericName(m_Offer.ProductId))
        StorePurchase::Start(*m_pSystemPointers, row->productId, kName);
}
