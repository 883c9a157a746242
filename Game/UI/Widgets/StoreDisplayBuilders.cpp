/*
 * Builds the two pieces a store entry shows: the price text of a real-money product and the amount
 * it gives. The item overload of GetProductPriceText looks the product up in the store and passes
 * it to the product overload, taking an empty answer as the sign to use the item's own text.
 * CreateAmountDisplay returns a new root object with one or two value displays under it.
 */
#include "Game/UI/Widgets/StoreDisplayBuilders.h"

#include "Game/App/GameSystemPointers.h"
#include "Game/Store/PremiumItemsManager.h"
#include "Game/UI/Widgets/ValueDisplay.h"
#include "Graphics/Font/FontManager.h"
#include "Graphics/Management/TextureManager.h"
#include "IAP/StoreInterface.h"

#include <optional>

namespace
{
constexpr const char *kLargeAmountFont = "verodizu_30_yellow_grey_stroke";
constexpr const char *kAmountFont = "verodizu_24";
constexpr const char *kFormerAmountFont = "verodizu_20";
constexpr float kLargeAmountScale = 0.8f;
constexpr float kFormerAmountY = -14.0f;
} // namespace

std::string GetProductPriceText(const SItemCostData *item, CGameSystemPointers *pointers)
{
    // No item gives an empty text; no pointers or no store gives the item's own text.
    if (item == nullptr)
        return {};
    const std::string own = item->Cost;
    CStoreInterface *store = pointers != nullptr ? pointers->m_pStoreInterface : nullptr;
    const std::optional<SProductInfo> product =
        store != nullptr ? store->FindProductInfo(item->ProductID) : std::nullopt;
    const std::string price = product ? GetProductPriceText(*product) : std::string();
    return price.empty() ? own : price;
}

std::string GetProductPriceText(const SProductInfo &product)
{
    if (product.price.empty())
        return {};
    const std::string symbol = CStoreInterface::GetCurrencySymbol(product.currencyCode);
    // With the symbol "$", "4.99" becomes "$4.99", while "4.99 $" stays as it is. An unknown,
    // empty symbol adds nothing.
    const bool carriesSymbol = !symbol.empty() && product.price.find(symbol) != std::string::npos;
    return (carriesSymbol ? std::string() : symbol) + product.price;
}

CBasePositionableObject *CreateAmountDisplay(std::int32_t type, std::int64_t formerAmount, std::int64_t amount,
                                             CGameSystemPointers *pointers, bool large)
{
    CFontManager *fonts = pointers != nullptr ? pointers->m_pFontManager : nullptr;
    const auto font = [fonts](const char *name) {
        // Without a font manager the displays are given an empty font pointer.
        return fonts != nullptr ? fonts->GetFont(name) : boost::shared_ptr<CFont>();
    };
    auto *root = new CBasePositionableObject();
    auto *shown = new CValueDisplay(amount, font(large ? kLargeAmountFont : kAmountFont), pointers,
                                    CValueDisplay::kAlignCentre, CValueDisplay::kIconLeft, type, "", "", false);
    root->AddChild(shown);
    const float scale = large ? kLargeAmountScale : 1.0f;
    shown->SetTextScale(scale);
    shown->SetIconScale(scale);
    // Only a real increase shows the former amount: 100 to 150 shows both, while 150 to 150 or 200
    // to 150 shows just the new one.
    if (formerAmount < amount)
    {
        auto *former = new CValueDisplay(formerAmount, font(kFormerAmountFont), pointers, CValueDisplay::kAlignCentre,
                                         CValueDisplay::kIconKeepsPlace, eValueDisplayType_Plain, "", "", false);
        former->SetPosition(0.0f, kFormerAmountY);
        root->AddChild(former);
        CTextureManager *textures = pointers != nullptr ? pointers->m_pTextureManager : nullptr;
        // Without a texture manager the former amount appears without its strike-through.
        if (textures != nullptr)
            former->AddForegroundSprite(textures->GetSpriteInfoPtr("lobby_screen", "crossed_out"), 0.0f, 0.0f);
        former->SetDigitGrouping(true, true);
    }
    return root;
}
