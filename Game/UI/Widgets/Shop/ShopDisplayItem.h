#pragma once

#include "Graphics/Objects/DynamicScroller/BaseScrollerItem.h"

#include <boost/shared_ptr.hpp>

#include <cstdint>
#include <string>

class CAssetBag;
class CBasePositionableObject;
class CCompoundSprite;
class CFlipCard;
class CFont;
class CFontManager;
class CGameSystemPointers;
class CSprite;
class CSpriteChangeButton;
class CTextObject;
class CTextureManager;
class IButtonDelegate;
struct SItemCostData;

// One card of the store's strip: a flip card showing a catalogue item with an offer face (buy button) and an
// owned or purchased face. The generic card serves every item that is not a cosmetic or a one-use tower;
// those have their own builders. Every pointer field except the item and the bundle points into the card's own
// child tree, which the card deletes. Buttons are named "Buy_" + kind + "_" + id or "Toggle_" + kind + "_" + id
// so the owning screen routes them by prefix. Main thread only.
class CShopDisplayItem : public CBaseScrollerItem
{
public:
    static constexpr const char *kDefaultOwnedFormat = "owned: %lli";

    CShopDisplayItem(CGameSystemPointers *pointers, const SItemCostData *item);
    ~CShopDisplayItem() override;

    void Render(bool withChildren) override;
    void Process(const float &dt) override;

    void SetToggleState(bool on);
    void SetOwned(bool owned);
    void PlayPurchaseFlare();
    // An empty format restores kDefaultOwnedFormat.
    void SetOwnedFormat(const std::string &format);
    void SetOwnedCount(std::int64_t count);

    // A complete generic card.
    static CShopDisplayItem *Create(const SItemCostData *item, CGameSystemPointers *pointers,
                                    IButtonDelegate *delegate);
    // One face of a generic card.
    static CBasePositionableObject *BuildItemFace(CGameSystemPointers *pointers, const SItemCostData *item,
                                                  CShopDisplayItem *card, bool purchasedFace);
    // The cosmetic and one-use tower cards; the flag is not read.
    static CFlipCard *CreateSkinCard(CGameSystemPointers *pointers, IButtonDelegate *delegate,
                                     const SItemCostData *item, CShopDisplayItem *card, bool unused);
    static CFlipCard *CreateDecalCard(CGameSystemPointers *pointers, IButtonDelegate *delegate,
                                      const SItemCostData *item, CShopDisplayItem *card, bool unused);
    static CFlipCard *CreateProfileSkinCard(CGameSystemPointers *pointers, IButtonDelegate *delegate,
                                            const SItemCostData *item, CShopDisplayItem *card, bool unused);
    static CFlipCard *CreateOneUseTowerCard(CGameSystemPointers *pointers, IButtonDelegate *delegate,
                                            const SItemCostData *item, CShopDisplayItem *card, bool unused);

    static CCompoundSprite *CreateLimitedTimeBadge(CTextureManager *textures);
    static CCompoundSprite *CreateSaleBanner(CBasePositionableObject *parent, const boost::shared_ptr<CFont> &font,
                                             bool forcedAds, CTextureManager *textures);
    // kind 1 energy, 2 medallions; null for any other kind.
    static CCompoundSprite *CreateBoostBadge(int kind, int multiplier, bool club, CTextureManager *textures,
                                             CFontManager *fonts);

    void UseCardAssets();

    CGameSystemPointers *m_GameSystemPointers;
    // Never copied, never owned: the list compares it to decide whether to rebuild the card.
    const SItemCostData *m_Item;
    boost::shared_ptr<CAssetBag> m_AssetBag;
    CFlipCard *m_Card = nullptr;
    CCompoundSprite *m_PurchaseFlare = nullptr;
    CSpriteChangeButton *m_BuyButton = nullptr;
    CTextObject *m_NoteText = nullptr;
    CSprite *m_RemovesForcedAdsIcon = nullptr;
    std::string m_OwnedFormat;
    CTextObject *m_OwnedText = nullptr;
    bool m_FadeOwnedText = false;
    CSprite *m_ActiveTick = nullptr;
    CSpriteChangeButton *m_ToggleButton = nullptr;
    CTextObject *m_OnOffText = nullptr;
    CTextObject *m_ToggleHintText = nullptr;
    CBasePositionableObject *m_MedallionBoostBadge = nullptr;
    CBasePositionableObject *m_EnergyBoostBadge = nullptr;
};
