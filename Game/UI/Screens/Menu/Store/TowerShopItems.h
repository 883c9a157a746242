#pragma once

#include "Events/EventManager.h"
#include "Game/UI/Screens/Menu/Store/ShopScaleSteps.h"
#include "Graphics/Objects/BasePositionableObject.h"
#include "Graphics/Objects/DynamicScroller/BaseScrollerItem.h"
#include "Utilities/JSON/json_spirit/json_spirit_value.h"

#include <cstdint>
#include <functional>
#include <optional>
#include <random>
#include <string>
#include <vector>

class CBaseButton;
class CCompoundSpriteButton;
class CFlipCard;
class CGameSystemPointers;
class CInput;
class CPlayerProfileV1;
class CPremiumItemsManager;
class CSprite;
class CSpriteButton;
class CSpriteChangeButton;
class CStoreInterface;
class CTextObject;
class CTextureManager;
class IButtonDelegate;
struct SProductInfo;
struct STowerInfo;


// A press on the back of a tower shop card: the upgrade deck closes.
class SUpgradeCardPressedEvent : public IEvent
{
public:
    explicit SUpgradeCardPressedEvent(CBaseButton *button) : m_button(button) {}
    CBaseButton *m_button;
};

// The pieces of a card front that pop during the tier-up animation, handed over by the card builders: the
// letters of the exploded title, the cell recess (only when at most two tiers show as owned), the newly filled
// tier cells, the text and button groups and the flare.
struct STowerCardPieces
{
    std::vector<CBasePositionableObject *> letters;
    CBasePositionableObject *recess = nullptr;
    std::vector<CBasePositionableObject *> cells;
    std::vector<CBasePositionableObject *> groups;
    CBasePositionableObject *flare = nullptr;
};

// One card of the tower deck: a tower (type 0: the free-medallions card) wrapped around its flip card. The
// tier-up animation shrinks the card's pieces, rebuilds the front through the refresh callback, then grows the
// new pieces one after another with the flare and a burst of sparkles per new cell.
class CTowerShopItem : public CBaseScrollerItem
{
public:
    using tRefresh = std::function<void(CTowerShopItem &)>;

    // Phase 1 (seconds): group i waits i x kGroupShrinkStep and shrinks in kGroupShrink; letter j waits
    // kLetterShrinkWait + kGroupShrinkStep x groups + kLetterStep x (j mod 5), the waits shuffled among the
    // letters, and shrinks in kLetterScale.
    static constexpr float kGroupShrinkStep = 0.15f;
    static constexpr float kGroupShrink = 0.2f;
    static constexpr float kLetterShrinkWait = 0.1f;
    static constexpr float kLetterStep = 0.05f;
    static constexpr float kLetterScale = 0.1f;
    // Phase 2: group i waits kGroupGrowWait + kGroupGrowStep x (cells + i) + kGroupLetterStep x (letters mod 5)
    // and grows in kGroupShrink; letter j waits kLetterGrowWait + kLetterStep x (j mod 5), shuffled; the recess
    // waits kRecessWait; cell i waits kCellWait + kCellStep x i and bursts its sparkles kSparkleWait + kCellStep x
    // i after the phase begins.
    static constexpr float kGroupGrowWait = 1.5f;
    static constexpr float kGroupGrowStep = 0.25f;
    static constexpr float kGroupLetterStep = 0.1f;
    static constexpr float kLetterGrowWait = 0.2f;
    static constexpr float kRecessWait = 0.65f;
    static constexpr float kRecessGrow = 0.15f;
    static constexpr float kCellWait = 1.0f;
    static constexpr float kCellStep = 0.4f;
    static constexpr float kCellGrow = 0.15f;
    static constexpr float kSparkleWait = 1.15f;

    CTowerShopItem(std::uint64_t towerType, STowerInfo *info, CGameSystemPointers *pointers = nullptr);

    void Render(bool withChildren) override;
    void Process(const float &dt) override;

    // Phase 1 of the tier-up animation; ignored unless idle.
    void PlayTierUpAnimation();
    bool IsAnimating() const { return m_animationState != 0; }
    CFlipCard *GetCard() const;
    // The card's new pieces (a rebuilt front); the steps running on the old ones stop.
    void SetPieces(const STowerCardPieces &pieces);
    // The pieces are no longer this item's (its card went to the upgrade deck).
    void ForgetPieces() { SetPieces({}); }
    const STowerCardPieces &GetPieces() const { return m_pieces; }

    using SScaleStep = ShopScaleSteps::SStep;
    const std::vector<SScaleStep> &GetRunningSteps() const { return m_running; }

    std::uint64_t m_towerType;
    // The one-use tower's real-money product, empty otherwise.
    std::string m_productId;
    STowerInfo *m_info;
    // 0 idle, 1 hiding the old pieces, 2 showing the new pieces.
    int m_animationState = 0;
    tRefresh m_refresh;
    // The free-medallions card's button of side 0.
    CSpriteChangeButton *m_freeMedallionsButton = nullptr;
    // Whether advertisements may be offered now (the free-medallions card turns to its greyed side when not).
    std::function<bool()> m_adAllowed;
    CGameSystemPointers *m_pointers;

private:
    void StartGrowing();
    void AddStep(CBasePositionableObject *object, float wait, float seconds, bool grow);
    // Waits base + step x (j mod 5) for the letters, shuffled among them.
    std::vector<float> LetterWaits(float base);

    STowerCardPieces m_pieces;
    std::vector<SScaleStep> m_running;
    std::minstd_rand m_shuffle;
};

// One card of the upgrade deck: tier index 0..3 for tiers 1..4, its card and the tower item of its tower.
class CTowerShopUpgradeItem : public CBaseScrollerItem
{
public:
    CTowerShopUpgradeItem(std::uint32_t tierIndex, CFlipCard *card, CTowerShopItem *towerItem)
        : m_tierIndex(tierIndex), m_card(card), m_towerItem(towerItem)
    {
    }

    std::uint32_t m_tierIndex;
    CFlipCard *m_card;
    CTowerShopItem *m_towerItem;
};

// The button that slides up from the bottom of the shop to sell the remaining tiers of the centred tower.
class CPremiumButton : public CBasePositionableObject
{
public:
    static constexpr float kSlideSeconds = 0.2f;

    // The button (named "PremiumUnlock") reports to the delegate for touch mask 0xF and event mask 0x9; the
    // texts become its children.
    CPremiumButton(CSpriteButton *button, CTextObject *title, CTextObject *price, IButtonDelegate *delegate);

    // Slides by the direction; the inner button moves one screen height down at the end of the slide.
    void Step(float dt, float screenHeight);
    bool IsAtRest() const { return m_direction == 0.0f; }

    CSpriteButton *m_button;
    CSprite *m_saleBanner = nullptr;
    CSprite *m_crossedOut = nullptr;
    CTextObject *m_title;
    CTextObject *m_price;
    float m_time = 0.0f;
    // +1 sliding out, -1 sliding in, 0 at rest.
    float m_direction = 0.0f;
    std::string m_productId;
    std::uint64_t m_towerType = 0;
};

namespace TowerShop
{
// CobraRaziri: its tiers are sold only for money.
constexpr std::uint64_t kCobraType = 0x400000;
constexpr const char *kCobraSale = "CobraSale";

// A tower type the shop lists: 2..0x7FFFFF or 2^32+1..2^34.
bool IsShopTowerType(std::uint64_t type);
// The "towerShopOrder" of a "shop_settings" object as tower types, unknown and unlisted names dropped; empty
// without the key.
std::vector<std::uint64_t> ReadTowerOrder(const json_spirit::mValue &shopSettings);

// The lowest locked tier 0..4 of the tower, 5 when none is or when the type is 0 or the store is not ready.
std::uint32_t FirstLockedTier(std::uint64_t type, const CPlayerProfileV1 &profile, int storeState);

// What the premium button offers for a tower.
struct SPremiumOffer
{
    // False: the tower has no row in the unlock table; the button slides out.
    bool hasRow = false;
    bool slideIn = false;
    std::string productId;
    std::string label;
    std::string price;
    bool sale = false;
};
SPremiumOffer GetPremiumOffer(std::uint64_t type, const CPlayerProfileV1 &profile, CStoreInterface *store,
                              CPremiumItemsManager *items);
// The store's product that unlocks the tower's remaining tiers; none without a row, an id or a store record.
std::optional<SProductInfo> GetTowerPremiumProduct(CStoreInterface *store, const CPlayerProfileV1 &profile,
                                                   std::uint64_t type);
} // namespace TowerShop
