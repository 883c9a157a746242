/*
 * Offers club entry at the regular or the sale price and closes by itself once the player owns it.
 * Init picks the offer, builds the panel with its two buttons and benefit rows, and registers the
 * popup with the store. ButtonPressed starts the purchase, the store's callbacks then raise or
 * lower the busy overlay, and while it is shown neither the buttons nor the back button respond.
 * The callbacks do not close the popup: Process runs the game's purchase queue and watches the
 * profile for the entry. Uninit and the destructor both take the popup off the store's delegate
 * list.
 */
#include "Game/UI/Screens/Menu/Store/ClubJoinPopup.h"

#include "BaseApplication/Screens/ScreenManager.h"
#include "Game/App/GameSystemPointers.h"
#include "Game/Store/PremiumItemsManager.h"
#include "Game/Store/ProductCatalogue.h"
#include "Game/Profile/GuildSettings.h"
#include "Game/Profile/PlayerProfileV1.h"
#include "Game/UI/Widgets/SpriteChangeButton.h"
#include "Game/UI/Screens/Menu/MenuSubScreenParts.h"
#include "Game/UI/Screens/Menu/PopupParts.h"
#include "Game/UI/Screens/Menu/RoomSelectScreen.h"
#include "Game/UI/Screens/Menu/Store/StoreBusyOverlay.h"
#include "Game/UI/Screens/Menu/Store/StorePurchaseStart.h"
#include "Game/App/ZorbsXR9Game.h"
#include "Graphics/Animation/AnimationSystem.h"
#include "Graphics/Animation/CompoundSprite.h"
#include "Graphics/Font/TextObject.h"
#include "Graphics/Management/TextureManager.h"
#include "Graphics/Sprites/Sprite.h"
#include "Input/Input.h"
#include "Loc/LocFormat.h"
#include "Platform/Shared/ScreenMetrics.h"

namespace ClubJoinPopupDetail
{
constexpr const char *kLayoutFolder = "Assets/JSON/UILayout/";
constexpr const char *kLabelFont = "verodizu_30_yellow_grey_stroke";
constexpr const char *kRowFont = "verodizu_24";
// The layout's size (its art is drawn to it) and its place.
constexpr float kLayoutWidth = 380.0f;
// Height and place give the edges the other positions count from: kTop is -30 - 145 = -175 and
// kBottom is -30 + 145 = 115. Larger y is further down.
constexpr float kLayoutHeight = 290.0f;
constexpr float kLayoutY = -30.0f;
constexpr float kTop = kLayoutY - kLayoutHeight / 2.0f;
constexpr float kBottom = kLayoutY + kLayoutHeight / 2.0f;
} // namespace ClubJoinPopupDetail
using namespace ClubJoinPopupDetail;

CClubJoinPopup::CClubJoinPopup(CGameSystemPointers *bundle) : CPopupScreenBase(kName, bundle)
{
    AddFlags(eFlag_BlocksInput);
}

// The store holds a plain pointer to this popup, so it must be off the list before the object
// dies, also when Uninit was not called.
CClubJoinPopup::~CClubJoinPopup()
{
    if (m_pSystemPointers != nullptr && m_pSystemPointers->m_pStoreInterface != nullptr)
        m_pSystemPointers->m_pStoreInterface->RemoveDelegate(this);
}

void CClubJoinPopup::RequestAssets()
{
    CPopupScreenBase::RequestAssets();
    for (const char *font : {"verodizu_30_grey_stroke", "verodizu_24", "verodizu_30_yellow_grey_stroke"})
        StartUsingAsset(CAssetBag::eAssetType_Font, font);
    for (const char *sheet : {"rule_icons", "lobby_screen", "starter_pack_sheet"})
        StartUsingAsset(CAssetBag::eAssetType_Texture, sheet);
}

// Reads either item by name; Init calls it a second time during a sale to get the regular price
// next to the reduced one.
SClubOfferItemData CClubJoinPopup::GetOfferItemDetails(const std::string &itemName)
{
    return OfferItemDetails::ReadClubOffer(m_pSystemPointers != nullptr ? m_pSystemPointers->m_pFileIO : nullptr,
                                           m_pSystemPointers != nullptr ? m_pSystemPointers->m_pStoreInterface : nullptr,
                                           itemName);
}

// Makes a button with a centred label, hangs it in the content tree and registers it for input.
// The tree owns it, so the returned pointer is good until Uninit deletes the root's children.
// Without a texture manager the button is made with null sprites.
CSpriteChangeButton *CClubJoinPopup::MakeButton(const char *name, const char *sprite, const char *label, float x, float y)
{
    CTextureManager *textures = m_pTextureManager;
    // The pressed picture is found by adding "_pressed" to the same name, so each sprite used here
    // needs that partner in "lobby_screen".
    const std::string normal = sprite;
    auto *button = new CSpriteChangeButton(m_pInput, name, textures != nullptr ? textures->GetSpriteInfoPtr("lobby_screen", normal) : nullptr,
                                           textures != nullptr ? textures->GetSpriteInfoPtr("lobby_screen", normal + "_pressed") : nullptr,
                                           nullptr, MenuSubScreenParts::kClickSound, false, x, y);
    button->AddDelegate({0xF, eButtonEvent_Clicked, this});
    CTextObject *text = PopupParts::MakeText(m_pFontManager, kLabelFont, label, SPRITE_ALIGNMENT_CENTRE, SPRITE_ALIGNMENT_CENTRE);
    text->SetPosition(0.0f, -4.0f);
    button->AddChild(text);
    GetContentRoot()->AddChild(button);
    AddButton(button);
    return button;
}

void CClubJoinPopup::Init(IScreenData *data)
{
    CPopupScreenBase::Init(data);
    const auto *record = dynamic_cast<const SClubJoinPopupData *>(data);
    CPremiumItemsManager *catalogue = m_pSystemPointers != nullptr ? m_pSystemPointers->m_pPremiumItemsManager : nullptr;
    // The sale decides which item goes into m_Offer. ButtonPressed later buys m_Offer.ProductId,
    // so price and product come from the same record even if the sale ends while the popup is
    // open.
    m_Sale = catalogue != nullptr && catalogue->IsOnIAPSale("ClubRoomEntrySale");
    m_Offer = GetOfferItemDetails(m_Sale ? "ClubRoomEntrySale" : "ClubRoomEntry");
    // Data of another type or none is accepted: the popup then has no opener to tell and uses the
    // default title.
    if (record != nullptr)
        m_Opener = record->ButtonDelegate;
    CBasePositionableObject *root = GetContentRoot();
    CTextureManager *textures = m_pTextureManager;
    if (textures != nullptr)
        if (SCompoundSprite *layout = textures->LoadCompound(kLayoutFolder, "join_club_popup.json", true))
        {
            auto *panel = new CCompoundSprite(CVec2(0.0f, kLayoutY), layout, nullptr);
            if (CAnimationSystem *animation = panel->GetAnimation())
                animation->PlayToEnd(false);
            root->AddChild(panel);
        }

    // "CANCEL" left and "JOIN THE CLUB" right of x = -45, 10 units apart from it.
    CSpriteChangeButton *later = MakeButton(kLaterButton, "unlock_button_square", "CANCEL", 0.0f, kBottom - 52.0f);
    // The final x depends on the button's width, which is known only after it is made, hence the
    // second placing. A width of 100 gives -45 - 10 - 50 = -105, so its right edge is at -55;
    // "JOIN THE CLUB" starts at -35.
    later->SetPosition(-45.0f - 10.0f - later->GetWidth() / 2.0f, kBottom - 52.0f);
    CSpriteChangeButton *buy = MakeButton(kBuyButton, "unlock_button_large", "JOIN THE CLUB", 0.0f, kBottom - 52.0f);
    buy->SetPosition(-45.0f + 10.0f + buy->GetWidth() / 2.0f, kBottom - 52.0f);
    if (!m_Sale)
    {
        CTextObject *price = PopupParts::MakeText(m_pFontManager, kRowFont, m_Offer.Cost, SPRITE_ALIGNMENT_CENTRE, SPRITE_ALIGNMENT_CENTRE);
        price->SetPosition(0.0f, 14.0f);
        buy->AddChild(price);
        RegisterText("Price", price);
    }
    else
    {
        // On sale the buy button carries two texts in place of "Price": the regular cost as "Was"
        // and the offer's cost as "Now".
        const SClubOfferItemData regular = GetOfferItemDetails("ClubRoomEntry");
        CTextObject *was = PopupParts::MakeText(m_pFontManager, kRowFont, LocFormat::FormatArguments("Was : %s", {regular.Cost}),
                                                SPRITE_ALIGNMENT_RIGHT, SPRITE_ALIGNMENT_CENTRE);
        was->SetScale(0.75f, 0.75f);
        // "Was" is right-aligned at -4 and "Now" left-aligned at 4, so they keep a gap of 8 around
        // the button's middle however long the prices are.
        was->SetPosition(-4.0f, 16.0f);
        if (textures != nullptr)
        {
            auto *crossed = new CSprite(textures->GetSpriteInfoPtr("lobby_screen", "crossed_out"));
            // Right-aligned text runs left from its origin, so the cross has to sit at a negative
            // x.
            crossed->SetPosition(-was->GetScaledWidth() / 2.0f, 0.0f);
            was->AddChild(crossed);
        }
        CTextObject *now = PopupParts::MakeText(m_pFontManager, kRowFont, LocFormat::FormatArguments("Now : %s", {m_Offer.Cost}),
                                                SPRITE_ALIGNMENT_LEFT, SPRITE_ALIGNMENT_CENTRE);
        now->SetScale(0.75f, 0.75f);
        now->SetPosition(4.0f, 16.0f);
        buy->AddChild(was);
        buy->AddChild(now);
        RegisterText("Was", was);
        RegisterText("Now", now);
        if (textures != nullptr)
            if (SCompoundSprite *bannerLayout = textures->LoadCompound(kLayoutFolder, "sale_banner_popup.json", true))
            {
                auto *banner = new CCompoundSprite(CVec2(0.0f, kTop), bannerLayout, nullptr);
                CTextObject *bannerText = PopupParts::MakeText(m_pFontManager, kRowFont, "LIMITED TIME SPECIAL OFFER!",
                                                               SPRITE_ALIGNMENT_CENTRE, SPRITE_ALIGNMENT_CENTRE);
                banner->AddChild(bannerText);
                root->AddChild(banner);
                RegisterText("Banner", bannerText);
            }
    }
    // An empty title counts as none given.
    const std::string titleText = record != nullptr && !record->Title.empty() ? record->Title : kDefaultTitle;
    CTextObject *title = PopupParts::MakeText(m_pFontManager, kLabelFont, titleText, SPRITE_ALIGNMENT_CENTRE, SPRITE_ALIGNMENT_TOP);
    title->SetScale(1.2f, 1.2f);
    title->SetPosition(0.0f, kTop + 45.0f);
    root->AddChild(title);
    RegisterText("Title", title);

    auto *game = dynamic_cast<CZorbsXR9Game *>(m_pApp);
    // If the app is not a CZorbsXR9Game the amount is 0 and the row reads "0 Medallions".
    const std::uint64_t medallions = game != nullptr ? game->GetMedallionsForProduct("zwqvorn_clubroom") : 0;
    // Kept as a member because Uninit needs the number of rows to unregister their texts.
    m_Benefits = {"New Maps!", "Special and CRAZY game modes", "Create your own tournaments!", "Past cards: 50% head start",
                  "x2 medallions from store & spin",
                  LocFormat::FormatArguments("%d Medallions", {static_cast<int>(medallions)})};
    if (NGuild::SSettings::ClubAccessRequiredToCreateGuild)
        m_Benefits.push_back("Enables Clan creation");
    // Rows start at -175 + 90 = -85 and are 18 apart. With the clan row there are seven, the last
    // at -85 + 6 * 18 = 23, still above the buttons at 115 - 52 = 63. Another row or a wrapped
    // text eats into that space.
    float y = kTop + 90.0f;
    for (std::size_t i = 0; i < m_Benefits.size(); ++i, y += 18.0f)
    {
        auto *row = new CBasePositionableObject();
        row->SetPosition(-kLayoutWidth * 0.36f, y);
        if (textures != nullptr)
        {
            auto *star = new CSprite(textures->GetSpriteInfoPtr("rule_icons", "rules_star"));
            star->SetScale(0.65f, 0.65f);
            row->AddChild(star);
        }
        CTextObject *text = PopupParts::MakeText(m_pFontManager, kRowFont, m_Benefits[i], SPRITE_ALIGNMENT_LEFT, SPRITE_ALIGNMENT_CENTRE);
        text->SetScale(0.8f, 0.8f);
        text->SetWrapWidth(true, kLayoutWidth * 0.65f);
        text->SetPosition(14.0f, 0.0f);
        row->AddChild(text);
        root->AddChild(row);
        RegisterText("Benefit" + std::to_string(i), text);
    }

    const SScreenMetrics *metrics = GetScreenMetrics();
    // Sized to the whole logical screen rather than to the panel. The pointer is kept so that the
    // store's callbacks can show and hide it.
    m_Busy = MakeStoreBusyOverlay(textures, static_cast<float>(metrics->logicalWidth), static_cast<float>(metrics->logicalHeight));
    root->AddChild(m_Busy);
    // Registered last, when the overlay the callbacks switch already exists.
    if (m_pSystemPointers != nullptr && m_pSystemPointers->m_pStoreInterface != nullptr)
        m_pSystemPointers->m_pStoreInterface->AddDelegate(this);
}

void CClubJoinPopup::Uninit()
{
    // Done first, so that no store callback reaches the popup while it is being taken apart.
    if (m_pSystemPointers != nullptr && m_pSystemPointers->m_pStoreInterface != nullptr)
        m_pSystemPointers->m_pStoreInterface->RemoveDelegate(this);
    // Covers the names of both price layouts, though only one of them was built.
    for (const char *name : {"Price", "Was", "Now", "Banner", "Title"})
        UnregisterText(name);
    for (std::size_t i = 0; i < m_Benefits.size(); ++i)
        UnregisterText("Benefit" + std::to_string(i));
    // The overlay is a child of the root and is deleted below; with the pointer cleared,
    // IsBusyShown and ShowBusy remain callable.
    m_Busy = nullptr;
    if (CBasePositionableObject *root = GetContentRoot())
    {
        // Walks a copy of the list, because RemoveButton changes the original. The buttons are
        // deregistered before DeleteChildren frees them.
        for (CBaseButton *button : std::vector<CBaseButton *>(GetButtons()))
            RemoveButton(button);
        root->DeleteChildren();
    }
    CPopupScreenBase::Uninit();
}

// False when there is no overlay, so a missing one does not block input.
bool CClubJoinPopup::IsBusyShown() const { return m_Busy != nullptr && m_Busy->IsShown(); }

void CClubJoinPopup::ShowBusy(bool shown)
{
    if (m_Busy != nullptr)
        m_Busy->SetShown(shown);
}

void CClubJoinPopup::Process(const GameTime &time)
{
    CPopupScreenBase::Process(time);
    if (CBasePositionableObject *root = GetContentRoot())
        root->ProcessAll(static_cast<float>(time.elapsed));
    CPlayerProfileV1 *profile = m_pSystemPointers != nullptr ? m_pSystemPointers->m_pProfile : nullptr;
    // A payment that just arrived is granted (each transaction once, whoever asks).
    if (auto *game = dynamic_cast<CZorbsXR9Game *>(m_pApp); game != nullptr && profile != nullptr && profile->IsLoaded())
        game->ProcessPurchaseQueue();
    // Checked after the queue has run, so a payment granted in this frame closes the popup in the
    // same frame. The entry is asked for as "ClubRoomEntry" even when the sale item was on offer.
    // A player who already owns it sees the popup close as soon as it is open.
    if (GetPopupState() == ePopup_Open && profile != nullptr && profile->HasPremium("ClubRoomEntry"))
    {
        SetPopupState(ePopup_Closing);
        // An open room list is reloaded to take the new entry into account; if that screen is not
        // found, this step is skipped. It happens once, as the popup is no longer in ePopup_Open
        // afterwards.
        if (auto *rooms = dynamic_cast<CRoomSelectScreen *>(
                m_pScreenManager != nullptr ? m_pScreenManager->FindChildScreen(CRoomSelectScreen::kName) : nullptr))
            rooms->ReloadRooms();
    }
}

void CClubJoinPopup::HandleInput(const GameTime &)
{
    if (GetPopupState() == ePopup_Open && !IsBusyShown())
        ProcessButtons(this);
}

bool CClubJoinPopup::HandleBackButton()
{
    // During a store request the popup cannot be left, so it is still there when the result comes
    // in.
    if (GetPopupState() != ePopup_Open || IsBusyShown())
        return false;
    SetPopupState(ePopup_Closing);
    return true;
}

void CClubJoinPopup::ButtonPressed(CBaseButton *button, SButtonCB &info)
{
    if (button == nullptr || (info.event & eButtonEvent_Clicked) == 0)
        return;
    // The opener hears the press first, while it still exists.
    if (m_Opener)
        m_Opener->ButtonPressed(button, info);
    if (button->GetName() == kBuyButton)
    {
        CStoreInterface *store = m_pSystemPointers != nullptr ? m_pSystemPointers->m_pStoreInterface : nullptr;
        // With the store missing or not ready nothing is started and the popup stays open for
        // another try.
        if (store == nullptr || store->GetStoreState() != CStoreInterface::kStateReady)
            return;
        // A product id missing from the catalogue starts nothing. After a start the popup also
        // stays open, since Process does the closing.
        if (const ProductCatalogue::SProductRow *row = ProductCatalogue::FindProductByGenericName(m_Offer.ProductId))
            StorePurchase::Start(*m_pSystemPointers, row->productId, kName);
    }
    else
        SetPopupState(ePopup_Closing);
    // Drops the current touches, so that the one behind this click is not reported again.
    if (m_pInput != nullptr)
        m_pInput->ResetTouches();
}

// Only the start of a request shows the overlay; each of the callbacks below hides it, whatever
// the result, so that a request that ends does not leave the popup locked.
void CClubJoinPopup::OnRequestStarted() { ShowBusy(true); }
void CClubJoinPopup::OnTransactionCancelled(const std::string &) { ShowBusy(false); }
void CClubJoinPopup::OnTransactionFailed(const SStoreError &) { ShowBusy(false); }
// Grants nothing itself: the purchase queue run by Process does that, and the popup closes once
// the profile has the entry.
void CClubJoinPopup::OnProductPurchased(const std::string &, const std::string &) { ShowBusy(false); }
void CClubJoinPopup::OnRequestEnded() { ShowBusy(false); }
void CClubJoinPopup::OnRestoreFailed(const std::string &) { ShowBusy(false); }
void CClubJoinPopup::OnRestoreCompleted() { ShowBusy(false); }
