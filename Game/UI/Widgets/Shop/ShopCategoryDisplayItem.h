#pragma once

#include "Graphics/Objects/UIList/UIListItem.h"

#include <string>

class CCompoundSprite;
class CCompoundSpriteButton;
class CFontManager;
class CGameSystemPointers;
class CSprite;
class CTextureManager;
class IButtonDelegate;
struct SShopCategory;

// One tile of the store's landing grid: a card-shaped button that opens a category, or the club member tile
// that lists what the membership gives. Later decorated with a sale banner and multiplier marks. Everything on
// the tile is a child of the button's sprite; the tile deletes its child tree. Main thread only.
class CShopCategoryDisplayItem : public CUIListItem
{
public:
    static constexpr int kMarkEnergy = 1;
    static constexpr int kMarkMedallions = 2;
    static constexpr int kMarkIntoBoostSlot = 4;

    ~CShopCategoryDisplayItem() override;

    static CShopCategoryDisplayItem *CreateCategoryTile(SShopCategory *category, IButtonDelegate *delegate,
                                                        CGameSystemPointers *pointers);
    // The store shows it to club members only; its button is disabled.
    static CShopCategoryDisplayItem *CreateClubTile(const std::string &productId, IButtonDelegate *delegate,
                                                    CGameSystemPointers *pointers);

    // Replaces an earlier banner.
    void AddSaleBanner(CTextureManager *textures);
    // flags: kMarkEnergy, kMarkMedallions, kMarkIntoBoostSlot. A club shift of 1 shows twice the amount.
    void SetBoostMarks(int flags, CTextureManager *textures, CFontManager *fonts, int amount, int clubShift);

    SShopCategory *GetCategory() const { return m_category; }
    CCompoundSpriteButton *GetButton() const { return m_button; }
    CSprite *GetSaleBanner() const { return m_saleBanner; }
    CCompoundSprite *GetBoostSlot() const { return m_boostSlot; }
    bool HasEnergyMark() const { return m_hasEnergyMark; }
    bool HasMedallionMark() const { return m_medallionMark != nullptr || m_hasMedallionMark; }

private:
    CShopCategoryDisplayItem(float width, float height);
    static CShopCategoryDisplayItem *MakeTile(CCompoundSpriteButton *button);
    CCompoundSprite *MakeMark(const char *layout, CTextureManager *textures, CFontManager *fonts, int amount,
                              bool clubText, int marksBefore);

    SShopCategory *m_category = nullptr;
    CCompoundSpriteButton *m_button = nullptr;
    CSprite *m_saleBanner = nullptr;
    // Records only that such a mark was made: the boost slot may have deleted it since.
    bool m_hasEnergyMark = false;
    bool m_hasMedallionMark = false;
    // The medallion mark outside the boost slot, when one was made without flag 4.
    CCompoundSprite *m_medallionMark = nullptr;
    CCompoundSprite *m_boostSlot = nullptr;
};
