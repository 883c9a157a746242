/*
 * Builds a one-card purchase popup, passes a tap on its buy button to the store and follows the
 * answer through to the grant. Init fills the card from the JSON catalogue, the product table and
 * the store's product info, then registers as a store delegate, which Uninit takes back. Clicks go
 * through ButtonPressed to Act, flashing buttons waiting in m_PendingButton until Process sees
 * their flash end. A purchase then moves through three flags: m_PurchaseInProgress while the
 * store's answer is awaited, m_PurchaseReported once the popup's own product is paid,
 * m_PurchaseCompleted when the grant event arrives. After that Process runs the close timer down
 * and closes the popup.
 */
#include "Game/UI/Screens/Menu/Store/MedallionBuyPopup.h"

#include "Analytics/QFAnalytics.h"
#include "Events/EventManager.h"
#include "Game/App/GameSystemPointers.h"
#include "Game/Store/PremiumItemsManager.h"
#include "Game/Store/ProductCatalogue.h"
#include "Game/Profile/PlayerProfileV1.h"
#include "Game/UI/Widgets/FlashingButton.h"
#include "Game/UI/Widgets/SpriteChangeButton.h"
#include "Game/UI/Screens/Menu/MenuSubScreenParts.h"
#include "Game/UI/Screens/Menu/PopupParts.h"
#include "Game/UI/Screens/Menu/Store/StoreBusyOverlay.h"
#include "Game/UI/Screens/Menu/Store/StorePurchaseStart.h"
#include "Graphics/Animation/CompoundSprite.h"
#include "Graphics/Font/TextObject.h"
#include "Graphics/Management/TextureManager.h"
#include "Graphics/Sprites/Sprite.h"
#include "IO/File/BaseFileIO.h"
#include "Input/Input.h"
#include "Platform/Shared/DebugStream.h"
#include "Platform/Shared/ScreenMetrics.h"
#include "Utilities/JSON/JSONWrapper.h"

#include <cmath>

namespace
{
constexpr const char *kCardsFolder = "Assets/JSON/UILayout/Towers and Zorbs/";
constexpr const char *kPopupLayoutFolder = "Assets/JSON/UILayout/Store/";
constexpr const char *kNameFont = "verodizu_30_yellow_grey_stroke";
constexpr const char *kBodyFont = "verodizu_24";
constexpr float kBackdropAlpha = 230.0f;

// Halves go up, also below zero: 2.5 gives 3 and -2.5 gives -2, where std::round would give -3.
float Round(float value) { return std::floor(value + 0.5f); }

// Null for a missing key and for a value that is not text, so a numeric "Cost" counts as absent.
// The pointer leads into the entry itself and is good only while the parsed document lives.
const std::string *TextOf(const json_spirit::mObject &entry, const char *key)
{
    const auto found = entry.find(key);
    return found != entry.end() && found->second.type() == json_spirit::str_type ? &found->second.get_str() : nullptr;
}
} // namespace

CMedallionBuyPopup::CMedallionBuyPopup(CGameSystemPointers *bundle) : CPopupScreenBase(kName, bundle)
{
    m_fullDimAlpha = kBackdropAlpha;
    AddFlags(eFlag_BlocksInput);
    // The grant event is subscribed for here in the constructor, while the store delegate is added
    // only in Init.
    CObserver<CQueuedPurchasesCompleted>::Subscribe(bundle != nullptr ? bundle->m_pEventManager : nullptr);
}

CMedallionBuyPopup::~CMedallionBuyPopup() { CObserver<CQueuedPurchasesCompleted>::Subscribe(nullptr); }

// Init makes its texts and looks up its sprites by names from these lists, so a font or sheet
// newly used there has to be added here too.
void CMedallionBuyPopup::RequestAssets()
{
    CPopupScreenBase::RequestAssets();
    for (const char *font : {"verodizu_30_yellow_grey_stroke", "verodizu_30_grey_stroke", "verodizu_24"})
        StartUsingAsset(CAssetBag::eAssetType_Font, font);
    for (const char *sheet : {"lobby_screen", "shop_currency", "shared_sheet"})
        StartUsingAsset(CAssetBag::eAssetType_Texture, sheet);
}

// With symbol "$", both "4.99" and "$4.99" come out as "$4.99". An empty symbol leaves the price
// as it is, which is how the catalogue's own cost passes through unchanged.
std::string CMedallionBuyPopup::PriceText(const std::string &symbol, const std::string &price)
{
    // A store price that carries its symbol already shows it once.
    if (!symbol.empty() && price.compare(0, symbol.size(), symbol) == 0)
        return price;
    return symbol + price;
}

// Copies the texts of the first catalogue entry whose "ProductID" equals m_ProductId. The four
// outputs are written only on a match, so on any failure the caller keeps the values it passed in.
void CMedallionBuyPopup::ReadCatalogueEntry(std::string &name, std::string &description, std::string &icon,
                                            std::string &cost)
{
    CBaseFileIO *fileIO = m_pSystemPointers != nullptr ? m_pSystemPointers->m_pFileIO : nullptr;
    if (fileIO == nullptr)
        return;
    CJSONWrapper wrapper(fileIO);
    wrapper.quietFailures = true;
    const json_spirit::mValue document = wrapper.ReadValue(CPremiumItemsManager::kCatalogueFile, fileIO->m_assetPolicy);
    if (document.type() != json_spirit::obj_type)
    {
        QX_PRINT("MedallionBuyPopup: the catalogue did not read: %s", wrapper.lastFailure.c_str());
        return;
    }
    const auto items = document.get_obj().find("Items");
    if (items == document.get_obj().end() || items->second.type() != json_spirit::array_type)
    {
        QX_PRINT("MedallionBuyPopup: the catalogue has no \"Items\" list");
        return;
    }
    for (const json_spirit::mValue &value : items->second.get_array())
    {
        const std::string *productId = value.type() == json_spirit::obj_type ? TextOf(value.get_obj(), "ProductID")
                                                                              : nullptr;
        // An entry without a text id ends the whole search, so entries after it are not looked at.
        if (productId == nullptr)
        {
            QX_PRINT("MedallionBuyPopup: a catalogue entry has no text \"ProductID\"");
            return;
        }
        if (*productId != m_ProductId)
            continue;
        const json_spirit::mObject &entry = value.get_obj();
        // Each of the four keys is optional: one that is missing or not text leaves its output
        // untouched.
        for (const auto &[key, out] : {std::pair<const char *, std::string *>{"Name", &name},
                                       {"Description", &description}, {"Icon", &icon}, {"Cost", &cost}})
        {
            if (const std::string *text = TextOf(entry, key))
                *out = *text;
        }
        return;
    }
}

void CMedallionBuyPopup::Init(IScreenData *data)
{
    CPopupScreenBase::Init(data);
    // The cast gives null for null data as well as for another record type; m_ProductId then keeps
    // its value.
    if (const auto *record = dynamic_cast<const SMedallionBuyPopupData *>(data))
        m_ProductId = record->ProductId;
    std::string name, description, icon, cost;
    ReadCatalogueEntry(name, description, icon, cost);
    // The catalogue's description has its price placeholders filled: shown instead of the file's raw text.
    const CPremiumItemsManager *catalogue = m_pSystemPointers != nullptr ? m_pSystemPointers->m_pPremiumItemsManager : nullptr;
    if (catalogue != nullptr && !m_ProductId.empty() && catalogue->HasProduct(m_ProductId))
        description = catalogue->GetItemCostDataByProductId(m_ProductId, true).Description;
    CBasePositionableObject *root = GetContentRoot();
    CTextureManager *textures = m_pTextureManager;

    // Without textures the layouts are null, yet card and glow are still created, because the
    // later widgets need them as parents.
    SCompoundSprite *cardLayout =
        textures != nullptr ? textures->LoadCompound(kCardsFolder, "blue_card_front_to_back.json", true) : nullptr;
    auto *card = new CCompoundSprite(CVec2(), cardLayout, nullptr);
    root->AddChild(card);
    SCompoundSprite *glowLayout = textures != nullptr ? textures->LoadCompound(kCardsFolder, "towers_bg_glow_complete.json", true) : nullptr;
    auto *glow = new CCompoundSprite(CVec2(0.0f, -40.0f), glowLayout, nullptr);
    card->AddChild(glow);
    if (!icon.empty() && textures != nullptr)
    {
        if (SCompoundSprite *picture = textures->LoadCompound(kPopupLayoutFolder, icon, true))
        {
            auto *still = new CCompoundSprite(CVec2(), picture, nullptr);
            // Holds the picture at the very start of its timeline, so it stands still on the card.
            still->FreezeAtTime(0.0001f);
            glow->AddChild(still);
        }
    }
    // The medal is left out when its sprite is not found. Its own scaled size is taken off the
    // offsets 60 and 40: a sprite 31.5 wide at scale 1 gets x = Round(28.5) = 29.
    if (SSpriteInfo *medal = textures != nullptr ? textures->GetSpriteInfoPtr("shared_sheet", "medal_icon") : nullptr)
    {
        auto *sprite = new CSprite(medal);
        sprite->SetPosition(Round(60.0f - sprite->GetWidth() * sprite->GetScale().x),
                            Round(40.0f - sprite->GetHeight() * sprite->GetScale().y));
        glow->AddChild(sprite);
    }
    CTextObject *title = PopupParts::MakeText(m_pFontManager, kNameFont, name, SPRITE_ALIGNMENT_CENTRE, SPRITE_ALIGNMENT_CENTRE);
    title->SetWrapWidth(true, 150.0f);
    title->SetPosition(0.0f, 15.0f);
    card->AddChild(title);

    m_BuyButton = new CSpriteChangeButton(m_pInput, kBuyButton,
                                          textures != nullptr ? textures->GetSpriteInfoPtr("lobby_screen", "unlock_button_large") : nullptr,
                                          textures != nullptr ? textures->GetSpriteInfoPtr("lobby_screen", "unlock_button_large_pressed") : nullptr,
                                          nullptr, "TAP", true, 0.0f, 70.0f);
    m_BuyButton->SetScale(0.9f, 0.9f);
    m_BuyButton->AddDelegate({15, eButtonEvent_Clicked, this});
    card->AddChild(m_BuyButton);

    // The price: the store's localised one when it knows the product, else the catalogue's.
    std::string symbol;
    // Starts from the catalogue's cost with no symbol. Price and symbol are replaced together, and
    // only when the store knows the product, so a store symbol is not put before a catalogue
    // price.
    std::string price = cost;
    if (const ProductCatalogue::SProductRow *row = ProductCatalogue::FindProductByGenericName(m_ProductId))
    {
        // Kept even when the store has no info on the product, since both the purchase and the
        // check in OnProductPurchased use this id.
        m_StoreProductId = row->productId;
        CStoreInterface *store = m_pSystemPointers != nullptr ? m_pSystemPointers->m_pStoreInterface : nullptr;
        if (const std::optional<SProductInfo> product = store != nullptr ? store->FindProductInfo(row->productId) : std::nullopt)
        {
            price = product->price;
            symbol = CStoreInterface::GetCurrencySymbol(product->currencyCode);
        }
    }
    m_PriceText = PopupParts::MakeText(m_pFontManager, kNameFont, PriceText(symbol, price), SPRITE_ALIGNMENT_CENTRE, SPRITE_ALIGNMENT_CENTRE);
    m_PriceText->SetPosition(0.0f, -14.0f);
    m_BuyButton->AddChild(m_PriceText);
    RegisterText(kPriceText, m_PriceText);
    CTextObject *body = PopupParts::MakeText(m_pFontManager, kBodyFont, description, SPRITE_ALIGNMENT_CENTRE, SPRITE_ALIGNMENT_TOP);
    body->SetWrapWidth(true, 300.0f);
    body->SetScale(0.8f, 0.8f);
    // The text hangs below the button and is its child, so it follows the button's scaled height:
    // at a height of 80 and scale 0.9, y is 72 - 17 = 55.
    body->SetPosition(0.0f, m_BuyButton->GetHeight() * m_BuyButton->GetScale().y - 17.0f);
    m_BuyButton->AddChild(body);

    // Back, in the top-left corner.
    const SScreenMetrics *metrics = GetScreenMetrics();
    const float w = static_cast<float>(metrics->logicalWidth);
    const float h = static_cast<float>(metrics->logicalHeight);
    m_BackButtonObject = PopupParts::MakeFlashingButton(m_pInput, textures, MenuSubScreenParts::kLayoutFolder,
                                                        MenuSubScreenParts::kBackButton, kBackButton, this);
    const float insets[4] = {0.0f, 0.0f, 10.0f, 15.0f};
    m_BackButtonObject->SetHitRect(insets);
    // The content root sits at the screen's centre.
    m_BackButtonObject->SetPosition(Round(-w / 2.0f + m_BackButtonObject->GetWidth() * m_BackButtonObject->GetScale().x + 5.0f),
                                    Round(-h / 2.0f + m_BackButtonObject->GetHeight() * m_BackButtonObject->GetScale().y + 2.0f));
    CTextObject *backLabel = PopupParts::MakeText(m_pFontManager, kNameFont, "BACK", SPRITE_ALIGNMENT_CENTRE, SPRITE_ALIGNMENT_BOTTOM);
    PopupParts::CentreCaption(*backLabel, *m_BackButtonObject);
    m_BackButtonObject->AddChild(backLabel);
    root->AddChild(m_BackButtonObject);

    // Added after the card and the back button, so it is last among the root's children.
    m_BusyOverlay = MakeStoreBusyOverlay(textures, w, h);
    root->AddChild(m_BusyOverlay);

    // Registered last: the store's callbacks use the overlay and m_StoreProductId, and both are
    // set by now.
    if (CStoreInterface *store = m_pSystemPointers != nullptr ? m_pSystemPointers->m_pStoreInterface : nullptr)
        store->AddDelegate(this);
}

// The delegate goes first, so no store callback meets a half-dismantled popup. The widget pointers
// do not own their objects; they are cleared before the tree deletes its children, so none is left
// dangling. The base class comes last because the content root is fetched from it.
void CMedallionBuyPopup::Uninit()
{
    if (CStoreInterface *store = m_pSystemPointers != nullptr ? m_pSystemPointers->m_pStoreInterface : nullptr)
        store->RemoveDelegate(this);
    UnregisterText(kPriceText);
    m_PendingButton = nullptr;
    m_BuyButton = nullptr;
    m_BackButtonObject = nullptr;
    m_BusyOverlay = nullptr;
    m_PriceText = nullptr;
    if (CBasePositionableObject *root = GetContentRoot())
        root->DeleteChildren();
    CPopupScreenBase::Uninit();
}

bool CMedallionBuyPopup::IsBusyShown() const { return m_BusyOverlay != nullptr && m_BusyOverlay->IsShown(); }

void CMedallionBuyPopup::Process(const GameTime &time)
{
    CPopupScreenBase::Process(time);
    // A request the store never answers does not hold the popup; a reported payment waits for its grant.
    if (m_PurchaseInProgress && !m_PurchaseReported)
    {
        m_WaitSeconds += static_cast<float>(time.elapsed);
        if (m_WaitSeconds >= kBusyTimeoutSeconds)
        {
            QX_PRINT("MedallionBuyPopup: no answer from the store in %.0f s; the popup is free again",
                     kBusyTimeoutSeconds);
            // Ends the wait the same way as a real answer, so flag, timer and overlay are reset
            // together.
            OnRequestEnded();
        }
    }
    // The countdown runs only while the popup is open. From 1.0 with frames of 0.25 s, it closes
    // on the fourth frame.
    if (m_PurchaseCompleted && GetPopupState() == ePopup_Open)
    {
        m_CloseTimer -= static_cast<float>(time.elapsed);
        if (m_CloseTimer <= 0.0f)
            SetPopupState(ePopup_Closing);
    }
    if (m_PendingButton != nullptr && !m_PendingButton->IsFlashing())
    {
        // The pointer is cleared before Act runs, so one tap acts once and input is open again
        // unless Act changes the state.
        CFlashingButton *button = m_PendingButton;
        m_PendingButton = nullptr;
        Act(button);
    }
    if (CBasePositionableObject *root = GetContentRoot())
        root->ProcessAll(static_cast<float>(time.elapsed));
}

void CMedallionBuyPopup::HandleInput(const GameTime &)
{
    // Touches made while the overlay is up are dropped, so they do not reach the buttons once it
    // goes.
    if (IsBusyShown())
    {
        if (m_pInput != nullptr)
            m_pInput->ResetTouches();
        return;
    }
    // Each stage from a tap to the closing blocks the buttons, so a second purchase cannot start
    // on top of the first. The in-progress flag is tested beside the overlay because Act can set
    // it, while the overlay is shown only by OnRequestStarted.
    if (GetPopupState() == ePopup_Open && m_PendingButton == nullptr && !m_PurchaseInProgress && !m_PurchaseCompleted &&
        !m_PurchaseReported)
        ProcessButtons(this);
}

void CMedallionBuyPopup::Draw() { CPopupScreenBase::Draw(); }

// The back key closes the popup directly, without the flash that the on-screen button waits for.
bool CMedallionBuyPopup::HandleBackButton()
{
    SetPopupState(ePopup_Closing);
    return true;
}

// A flashing button is only remembered here and acted on by Process after its flash; any other
// button acts at once.
void CMedallionBuyPopup::ButtonPressed(CBaseButton *button, SButtonCB &info)
{
    if (button == nullptr || info.event != eButtonEvent_Clicked)
        return;
    if (auto *flashing = dynamic_cast<CFlashingButton *>(button))
    {
        m_PendingButton = flashing;
        return;
    }
    Act(button);
}

void CMedallionBuyPopup::Act(CBaseButton *button)
{
    const std::string &name = button->GetName();
    if (name == kBackButton)
    {
        SetPopupState(ePopup_Closing);
        return;
    }
    if (name != kBuyButton)
        return;
    QFAnalytics::Instance()->SetCustomValue("Buy.productId", m_ProductId);
    // The timeout counts from this tap, not from an earlier attempt.
    m_WaitSeconds = 0.0f;
    // When Start returns false the popup is not locked, and the button can be tapped again.
    if (m_pSystemPointers != nullptr)
        m_PurchaseInProgress = StorePurchase::Start(*m_pSystemPointers, m_StoreProductId, kName);
}

// The call names no product, so any request the store announces locks the popup until
// OnRequestEnded or the timeout.
void CMedallionBuyPopup::OnRequestStarted()
{
    m_PurchaseInProgress = true;
    if (m_BusyOverlay != nullptr)
        m_BusyOverlay->SetShown(true);
}

// Cancelling and failing end alike: the overlay goes and the popup stays open for another try.
void CMedallionBuyPopup::OnTransactionCancelled(const std::string &) { OnRequestEnded(); }

void CMedallionBuyPopup::OnTransactionFailed(const SStoreError &) { OnRequestEnded(); }

// The common way out for cancel, failure, timeout and payment. Calling it twice does no harm, and
// it leaves m_PurchaseReported alone, so a paid product still waits for its grant.
void CMedallionBuyPopup::OnRequestEnded()
{
    m_PurchaseInProgress = false;
    m_WaitSeconds = 0.0f;
    if (m_BusyOverlay != nullptr)
        m_BusyOverlay->SetShown(false);
}

void CMedallionBuyPopup::OnProductPurchased(const std::string &productId, const std::string &)
{
    // Only the popup's own product: another screen's payment leaves it open.
    CStoreInterface *store = m_pSystemPointers != nullptr ? m_pSystemPointers->m_pStoreInterface : nullptr;
    const std::optional<SProductInfo> product = store != nullptr ? store->FindProductInfo(productId) : std::nullopt;
    // The reported id is looked up in the store first, then either of the product's ids may match.
    // The test for an empty id keeps a popup whose product has no table row from matching a
    // product with a blank id.
    const bool own = !m_StoreProductId.empty() && product && (product->platformId == m_StoreProductId ||
                                                             product->genericId == m_StoreProductId);
    if (!own)
        return;
    OnRequestEnded();
    // OnRequestEnded has just hidden the overlay; from here this flag keeps the buttons blocked
    // and stops the timeout.
    m_PurchaseReported = true;
}

void CMedallionBuyPopup::HandleEvent(CQueuedPurchasesCompleted *, bool &)
{
    // The event itself is not read. A grant that completes before the popup's own payment was
    // reported changes nothing.
    if (m_PurchaseReported)
        m_PurchaseCompleted = true;
}
