/*
 * Runs the tower shop's cards and premium button, and works out which real-money product unlocks a
 * tower's remaining tiers. A card's tier-up animation is a small state machine:
 * PlayTierUpAnimation queues shrinking steps, Process advances them until the list is empty, the
 * refresh callback supplies new pieces through SetPieces, and StartGrowing queues the second
 * phase. The steps hold bare pointers to the card's pieces, so whoever rebuilds or moves a front
 * must call SetPieces or ForgetPieces. The functions in TowerShop keep no state and combine the
 * unlock table, the profile and the store, with an empty result where there is nothing to sell.
 */
#include "Game/UI/Screens/Menu/Store/TowerShopItems.h"

#include "Game/Definitions/Factories/TypeNames.h"
#include "Game/Store/PremiumItemsManager.h"
#include "Game/UI/Widgets/ParticleEmitterObject.h"
#include "Game/UI/Screens/Menu/Lobby/LobbyModuleParts.h"
#include "Game/Store/ProductCatalogue.h"
#include "Game/Profile/PlayerProfileV1.h"
#include "Game/UI/Widgets/FlipCard.h"
#include "Graphics/Animation/AnimationSystem.h"
#include "Graphics/Animation/CompoundSprite.h"
#include "Graphics/Buttons/SpriteButton.h"
#include "Graphics/Font/TextObject.h"
#include "Graphics/Sprites/Sprite.h"
#include "IAP/StoreInterface.h"
#include "Platform/Shared/DebugStream.h"
#include "Utilities/FlagStringConvertor/FlagStringConvertor.h"

#include <algorithm>

namespace TowerShopItemsDetail
{
// Both ends of each range are inclusive, as IsShopTowerType compares with <= and >=.
constexpr std::uint64_t kLowUpper = 0x7FFFFF;
constexpr std::uint64_t kHighLower = (std::uint64_t {1} << 32) + 1;
constexpr std::uint64_t kHighUpper = std::uint64_t {1} << 34;

// Returns the first row whose type matches, or null when the tower has none. Both callers treat
// null as nothing to offer.
const ProductCatalogue::STowerUnlockRow *UnlockRowOf(std::uint64_t type)
{
    for (const ProductCatalogue::STowerUnlockRow &row : ProductCatalogue::TowerUnlocks())
        if (row.towerType == type)
            return &row;
    return nullptr;
}

// Turns a null id from the unlock table into an empty string, since building a std::string from a
// null pointer is undefined.
std::string Text(const char *text) { return text != nullptr ? text : std::string(); }

// Gives an empty string for a null store, an empty id or a product the store has no record of.
// GetPremiumOffer relies on that to tell whether an old price is known.
std::string PriceOf(CStoreInterface *store, const std::string &productId)
{
    if (store == nullptr || productId.empty())
        return {};
    const std::optional<SProductInfo> product = store->FindProductInfo(productId);
    return product ? product->price : std::string();
}
} // namespace TowerShopItemsDetail
using namespace TowerShopItemsDetail;

CTowerShopItem::CTowerShopItem(std::uint64_t towerType, STowerInfo *info, CGameSystemPointers *pointers)
    : m_towerType(towerType), m_info(info), m_pointers(pointers)
{
}

// Hiding stops only the drawing. Process has no such test, so a running animation goes on while
// the card is invisible.
void CTowerShopItem::Render(bool withChildren)
{
    if (m_visible)
        CBaseScrollerItem::Render(withChildren);
}

// Looks at direct children only and returns the first flip card, or null when the item holds none,
// so callers must check. The cast restores write access, because a const method sees its children
// as const.
CFlipCard *CTowerShopItem::GetCard() const
{
    for (const CBasePositionableObject &child : GetChildren())
        if (const auto *card = dynamic_cast<const CFlipCard *>(&child))
            return const_cast<CFlipCard *>(card);
    return nullptr;
}

// The steps are dropped because they point at the old pieces. State 1 is left alone on purpose:
// Process calls the refresh callback in that state and then starts growing. If pieces are swapped
// earlier in the shrinking phase, the empty step list makes the next Process go straight on to the
// refresh.
void CTowerShopItem::SetPieces(const STowerCardPieces &pieces)
{
    m_pieces = pieces;
    m_running.clear();
    // Growing pieces that were replaced: the new ones show whole.
    if (m_animationState == 2)
        m_animationState = 0;
}

// Sets the starting scale at once, not when the wait ends, so a growing piece stays at scale 0
// through its delay instead of showing whole and then vanishing. A null object adds no step, which
// lets callers pass optional pieces unchecked.
void CTowerShopItem::AddStep(CBasePositionableObject *object, float wait, float seconds, bool grow)
{
    if (object == nullptr)
        return;
    SScaleStep step;
    step.object = object;
    step.wait = wait;
    step.seconds = seconds;
    step.from = grow ? 0.0f : 1.0f;
    step.to = grow ? 1.0f : 0.0f;
    step.backOut = grow;
    object->SetScale(step.from, step.from);
    m_running.push_back(step);
}

// Seven letters get base plus 0, 0.05, 0.1, 0.15, 0.2, 0 and 0.05 seconds before the shuffle, so a
// long title takes no longer than a five-letter one. The result has one wait per letter, indexed
// like m_pieces.letters. The generator belongs to the item and moves on with each call, so the two
// phases draw separate orders.
std::vector<float> CTowerShopItem::LetterWaits(float base)
{
    std::vector<float> waits;
    for (std::size_t j = 0; j < m_pieces.letters.size(); ++j)
        waits.push_back(base + kLetterStep * static_cast<float>(j % 5));
    std::shuffle(waits.begin(), waits.end(), m_shuffle);
    return waits;
}

// With two groups, they start at 0 and 0.15 s and the earliest letter at 0.1 + 0.15 x 2 = 0.4 s. A
// card without pieces queues nothing, and the next Process moves directly to the refresh.
void CTowerShopItem::PlayTierUpAnimation()
{
    if (m_animationState != 0)
        return;
    m_animationState = 1;
    m_running.clear();
    for (std::size_t i = 0; i < m_pieces.groups.size(); ++i)
        AddStep(m_pieces.groups[i], kGroupShrinkStep * static_cast<float>(i), kGroupShrink, false);
    const std::vector<float> waits =
        LetterWaits(kLetterShrinkWait + kGroupShrinkStep * static_cast<float>(m_pieces.groups.size()));
    for (std::size_t j = 0; j < m_pieces.letters.size(); ++j)
        AddStep(m_pieces.letters[j], waits[j], kLetterScale, false);
}

// Must run after the refresh callback, as it reads the pieces that SetPieces stored. With one new
// cell, two groups and seven letters, the groups wait 1.5 + 0.25 x 1 + 0.1 x 2 = 1.95 s and 2.2 s,
// so more cells push the text and buttons later.
void CTowerShopItem::StartGrowing()
{
    m_animationState = 2;
    m_running.clear();
    // Rewinds the flare's animation before playing it, so that a second tier-up shows it from the
    // start. Process hides the flare again once the animation has stopped.
    if (CBasePositionableObject *flare = m_pieces.flare)
    {
        flare->SetShown(true);
        flare->SetScale(1.0f, 1.0f);
        if (auto *compound = dynamic_cast<CCompoundSprite *>(flare))
            if (CAnimationSystem *animation = compound->GetAnimation())
            {
                animation->SetTime(0.0f, true);
                animation->PlayToEnd(true);
            }
    }
    const float cells = static_cast<float>(m_pieces.cells.size());
    const float letterShare = kGroupLetterStep * static_cast<float>(m_pieces.letters.size() % 5);
    for (std::size_t i = 0; i < m_pieces.groups.size(); ++i)
        AddStep(m_pieces.groups[i], kGroupGrowWait + kGroupGrowStep * (cells + static_cast<float>(i)) + letterShare,
                kGroupShrink, true);
    const std::vector<float> waits = LetterWaits(kLetterGrowWait);
    for (std::size_t j = 0; j < m_pieces.letters.size(); ++j)
        AddStep(m_pieces.letters[j], waits[j], kLetterScale, true);
    AddStep(m_pieces.recess, kRecessWait, kRecessGrow, true);
    for (std::size_t i = 0; i < m_pieces.cells.size(); ++i)
    {
        CBasePositionableObject *cell = m_pieces.cells[i];
        AddStep(cell, kCellWait + kCellStep * static_cast<float>(i), kCellGrow, true);
        // A null cell still uses up its index, so the cells after it keep their delays. Without
        // system pointers the cells grow but get no sparkles.
        if (cell == nullptr || m_pointers == nullptr)
            continue;
        // The burst sits beside the cell, so that the cell's growing does not scale it.
        CBasePositionableObject *holder = cell->GetParent() != nullptr ? cell->GetParent() : cell;
        CParticleEmitterObject *sparkle = LobbyModuleParts::MakeSparkle(m_pointers);
        sparkle->SetPosition(cell->GetPosition().x, cell->GetPosition().y);
        // The wait equals the cell's own wait plus its growing time: cell 0 is full size at 1.0 +
        // 0.15 = 1.15 s, cell 1 at 1.55 s. Change kSparkleWait together with kCellWait and
        // kCellGrow to keep the burst on that moment.
        sparkle->m_burstCountdown = kSparkleWait + kCellStep * static_cast<float>(i);
        holder->AddChild(sparkle);
    }
}


// The base class is processed first, then the steps, the flare and the advertisement side.
void CTowerShopItem::Process(const float &dt)
{
    CBaseScrollerItem::Process(dt);
    if (m_animationState == 1 || m_animationState == 2)
    {
        ShopScaleSteps::Advance(m_running, dt, m_animationState == 1);
        // An empty list is the only sign that a phase has ended.
        if (m_running.empty())
        {
            if (m_animationState == 2)
                m_animationState = 0;
            else
            {
                // The rebuilt front hands its pieces over through SetPieces.
                if (m_refresh)
                    m_refresh(*this);
                // Runs even when no refresh callback is set; the pieces that just shrank then grow
                // back.
                StartGrowing();
            }
        }
    }
    // Tested in every state, not just while growing, so a flare that outlasts the last scale step
    // is still hidden.
    if (CBasePositionableObject *flare = m_pieces.flare; flare != nullptr && flare->IsShown())
        if (auto *compound = dynamic_cast<CCompoundSprite *>(flare))
            if (CAnimationSystem *animation = compound->GetAnimation(); animation != nullptr && animation->GetState() == CAnimationSystem::eState_Stopped)
                flare->SetShown(false);
    // Asked on each call, so the card follows the answer without an event. A change that comes
    // during a flip is not lost: the card finishes turning, and a later call compares the sides
    // again.
    if (m_towerType == 0 && m_adAllowed)
    {
        CFlipCard *card = GetCard();
        const std::uint32_t wanted = m_adAllowed() ? 0 : 1;
        if (card != nullptr && !card->IsFlipping() && card->GetCurrent() != wanted)
            card->FlipTo(wanted);
    }
}

// The texts are attached only through the button; with a null button neither becomes a child.
CPremiumButton::CPremiumButton(CSpriteButton *button, CTextObject *title, CTextObject *price, IButtonDelegate *delegate)
    : m_button(button), m_title(title), m_price(price)
{
    if (m_button != nullptr)
    {
        m_button->AddDelegate({0xF, 0x9, delegate});
        AddChild(m_button);
        if (m_title != nullptr)
        {
            m_title->SetPosition(0.0f, -10.0f);
            m_button->AddChild(m_title);
        }
        if (m_price != nullptr)
        {
            m_price->SetPosition(0.0f, 3.0f);
            m_button->AddChild(m_price);
        }
    }
}

// m_time is the position along the slide, not elapsed time: at 0.05 of 0.2 s the button sits a
// quarter of the screen height down. Reversing the direction halfway therefore continues from the
// current place.
void CPremiumButton::Step(float dt, float screenHeight)
{
    m_time += dt * m_direction;
    // The comparisons are strict, so a slide landing exactly on an end comes to rest on the
    // following step. The clamp then removes the overshoot.
    if (m_time > kSlideSeconds || m_time < 0.0f)
        m_direction = 0.0f;
    m_time = std::clamp(m_time, 0.0f, kSlideSeconds);
    if (m_button != nullptr)
        m_button->SetPosition(0.0f, screenHeight * (m_time / kSlideSeconds));
}

namespace TowerShop
{
// Types 0 and 1 are refused, and so is everything from 0x800000 through 2^32.
bool IsShopTowerType(std::uint64_t type)
{
    return (type >= 2 && type <= kLowUpper) || (type >= kHighLower && type <= kHighUpper);
}

// Keeps the order of the file and any duplicates. Each type is checked before its getter is
// called, because json_spirit getters throw on a mismatch; a bad entry is logged and skipped
// without losing the rest.
std::vector<std::uint64_t> ReadTowerOrder(const json_spirit::mValue &shopSettings)
{
    std::vector<std::uint64_t> order;
    if (shopSettings.type() != json_spirit::obj_type)
        return order;
    const json_spirit::mObject &object = shopSettings.get_obj();
    const auto found = object.find("towerShopOrder");
    if (found == object.end() || found->second.type() != json_spirit::array_type)
        return order;
    for (const json_spirit::mValue &entry : found->second.get_array())
    {
        if (entry.type() != json_spirit::str_type)
        {
            QX_PRINT("TowerShopScreen::ERROR parsing SKU : %s ", "an entry of towerShopOrder is not a name");
            continue;
        }
        const std::uint64_t type = TypeNames::Towers().StringToFlag(0, entry.get_str());
        if (IsShopTowerType(type))
            order.push_back(type);
    }
    return order;
}

// Searches upwards, so a gap counts: with tiers 0, 1 and 3 open, the answer is 2.
std::uint32_t FirstLockedTier(std::uint64_t type, const CPlayerProfileV1 &profile, int storeState)
{
    if (type == 0 || storeState != CStoreInterface::kStateReady)
        return 5;
    for (std::uint32_t tier = 0; tier <= 4; ++tier)
        if (profile.IsTowerUpgradeLocked(type, tier))
            return tier;
    return 5;
}

// A first locked tier of 0 to 2 sells the full unlock, 3 or 4 the remaining tiers. At 5 the fields
// are still filled from the second branch, but slideIn is false.
SPremiumOffer GetPremiumOffer(std::uint64_t type, const CPlayerProfileV1 &profile, CStoreInterface *store,
                              CPremiumItemsManager *items)
{
    SPremiumOffer offer;
    const std::uint32_t first = FirstLockedTier(type, profile, store != nullptr ? store->GetStoreState() : 0);
    const ProductCatalogue::STowerUnlockRow *row = UnlockRowOf(type);
    if (row == nullptr)
        return offer;
    offer.hasRow = true;
    offer.slideIn = first < 5;
    if (first <= 2)
    {
        offer.productId = Text(row->fullUnlock);
        offer.label = "Unlock All Tiers Now";
    }
    else
    {
        offer.productId = Text(row->tiersUnlock);
        offer.label = first == 3 ? "Unlock Tiers 3 & 4 Now" : "Unlock Tier 4 Now";
    }
    // During the sale the sale item's product replaces the one from the row, while label and
    // slideIn stay as set above. The old price is looked up through the item the sale stands for;
    // if it is unknown, sale stays false and only the new price is shown.
    if (type == kCobraType && items != nullptr && items->IsOnIAPSale(kCobraSale) && items->HasProduct(kCobraSale))
    {
        const SItemCostData sale = items->GetItemCostDataByProductId(kCobraSale, false);
        offer.productId = sale.StoreProductID;
        const SItemCostData full = items->GetItemCostDataByProductId(sale.SaleForOriginalItem, false);
        const std::string oldPrice = PriceOf(store, full.StoreProductID);
        const std::string newPrice = PriceOf(store, offer.productId);
        offer.sale = !oldPrice.empty();
        offer.price = offer.sale ? oldPrice + "  " + newPrice : newPrice;
        return offer;
    }
    offer.price = PriceOf(store, offer.productId);
    return offer;
}

// Makes the same split at tier 3 as GetPremiumOffer, so change both together. It reads only the
// unlock row and does not consult the sale.
std::optional<SProductInfo> GetTowerPremiumProduct(CStoreInterface *store, const CPlayerProfileV1 &profile,
                                                   std::uint64_t type)
{
    if (store == nullptr)
        return std::nullopt;
    const std::uint32_t first = FirstLockedTier(type, profile, store->GetStoreState());
    const ProductCatalogue::STowerUnlockRow *row = UnlockRowOf(type);
    if (row == nullptr)
        return std::nullopt;
    const std::string productId = Text(first < 3 ? row->fullUnlock : row->tiersUnlock);
    if (productId.empty())
        return std::nullopt;
    return store->FindProductInfo(productId);
}
} // namespace TowerShop
