#pragma once

#include "Game/UI/Screens/Menu/Store/ShopScaleSteps.h"

#include "Graphics/Objects/DynamicScroller/BaseScrollerItem.h"

#include <boost/shared_ptr.hpp>

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

class CAssetBag;
class CBaseButton;
class CFlipCard;
class CGameSystemPointers;
class CTexture;
class CTextureManager;

// One card of the decal shop: the decal or bundle it sells, its flip card, the decal sheets it streams in while
// it is in view or animating (and releases when it is neither), and the two-phase refresh animation with which
// the shop changes the card after a purchase or a toggle. The free-medallions card (empty name) turns to its
// greyed side while no rewarded ad may be offered. Main thread only.
class CDecalShopItem : public CBaseScrollerItem
{
public:
    using tMidpoint = std::function<void(CDecalShopItem *)>;
    using tAdAllowed = std::function<bool()>;
    enum eAnimState : int
    {
        eIdle = 0,
        eHiding = 1,
        eShowing = 2,
    };

    // sheets: the decal sheets' names ("Decals/<name>"), in decal order.
    CDecalShopItem(std::string name, std::vector<std::string> sheets, bool isBundle, std::int32_t cost,
                   std::string productId, bool isLimitedEdition, CGameSystemPointers *systems);
    ~CDecalShopItem() override;

    void Render(bool withChildren) override;
    void Process(const float &dt) override;

    // Shrinks the animated objects away, calls the midpoint callback, then grows them back. A hide asked for
    // while growing back runs when that ends; one asked for while shrinking is ignored.
    void StartHideAnimation();

    // Whether the list shows the card now; set by the owner when it has no scroller (tests).
    bool IsInView() const;
    void SetInViewOverride(int inView) { m_inViewOverride = inView; }

    const std::string &GetName() const { return m_Name; }
    bool IsBundle() const { return m_IsBundle; }
    const std::string &GetProductId() const { return m_ProductId; }
    std::int32_t GetCost() const { return m_Cost; }
    bool IsLimitedEdition() const { return m_IsLimitedEdition; }
    int GetAnimState() const { return m_AnimState; }
    CFlipCard *GetCard() const;
    // Loads and releases the item asked of the asset bag, counted.
    int GetLoadRequests() const { return m_loadRequests; }
    int GetReleaseRequests() const { return m_releaseRequests; }

    std::vector<std::string> m_BundleDecals;
    std::vector<CBasePositionableObject *> m_BottomObjects;
    CBasePositionableObject *m_Examples = nullptr;
    CBasePositionableObject *m_ActiveTick = nullptr;
    CBasePositionableObject *m_PurchaseFlare = nullptr;
    CBasePositionableObject *m_LimitedText = nullptr;
    CBaseButton *m_BuyButton = nullptr;
    tMidpoint m_OnMidpoint;
    tAdAllowed m_AdAllowed;
    float m_RestingScale = 0.75f;
    bool m_JustUnlocked = false;

private:
    using SRun = ShopScaleSteps::SStep;
    void StartShowAnimation();
    void Stream();
    void Step(float dt);

    std::string m_Name;
    std::vector<std::string> m_Sheets;
    // The sheets' textures, found once (null until the manager has one).
    std::vector<const CTexture *> m_SheetTextures;
    bool m_IsBundle;
    std::int32_t m_Cost;
    std::string m_ProductId;
    bool m_IsLimitedEdition;
    CTextureManager *m_textures = nullptr;
    boost::shared_ptr<CAssetBag> m_AssetBag;
    int m_AnimState = eIdle;
    bool m_HideAgain = false;
    std::vector<SRun> m_Running;
    int m_inViewOverride = -1;
    int m_loadRequests = 0;
    int m_releaseRequests = 0;
};
