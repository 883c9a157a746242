/*
 * Builds the tiles of the store's landing grid and decorates them afterwards. A static creator
 * makes a button from a card layout, wraps it in a tile of the same size and hangs texts, icons
 * and sprites on the button. AddSaleBanner and SetBoostMarks later place sprites against the edges
 * of that button, and place nothing when there is no button or texture manager. The banner and the
 * replaceable marks are remembered by pointer, so that a later call can delete the old one. The
 * category record is borrowed, while the child tree belongs to the tile.
 */
#include "Game/UI/Widgets/Shop/ShopCategoryDisplayItem.h"

#include "Game/App/GameSystemPointers.h"
#include "Game/UI/Screens/Menu/Store/ShopScreenData.h"
#include "Graphics/Animation/AnimationSystem.h"
#include "Graphics/Animation/CompoundSprite.h"
#include "Graphics/Buttons/ButtonDelegate.h"
#include "Graphics/Buttons/CompoundSpriteButton.h"
#include "Graphics/Font/FontManager.h"
#include "Graphics/Font/TextObject.h"
#include "Graphics/Management/TextureManager.h"
#include "Graphics/Sprites/Sprite.h"
#include "Loc/LocFormat.h"

namespace
{
constexpr const char *kStoreFolder = "Assets/JSON/UILayout/Store/";
constexpr const char *kBoostFolder = "Assets/JSON/UILayout/Promotional Boosts/";
constexpr const char *kTitleFont = "verodizu_30_yellow_grey_stroke";
constexpr const char *kBodyFont = "verodizu_24";
constexpr const char *kMarkFont = "verodizu_24_black_stroke";
constexpr std::uint32_t kAllTouches = 15;
constexpr float kMarkScale = 0.8f;
const char *const kClubBenefits[] = {"New Maps!", "Past cards: 50% head start", "Special and CRAZY game modes",
                                     "Create your own tournaments!", "x2 medallions from store & spin"};

// Without a font manager the result is an empty pointer, which the callers hand on to their text
// objects as it is.
boost::shared_ptr<CFont> Font(CFontManager *fonts, const char *name)
{
    return fonts != nullptr ? fonts->GetFont(name) : boost::shared_ptr<CFont>();
}

void Pause(CCompoundSprite *compound)
{
    if (compound != nullptr && compound->GetAnimation() != nullptr)
        compound->GetAnimation()->Pause(true);
}

// A mark or banner that leaves the tile goes with everything on it.
void DeleteTree(CBasePositionableObject *object)
{
    if (object == nullptr)
        return;
    // A mark's texts are its children, so they are deleted before the object that holds them.
    object->DeleteChildren();
    delete object;
}

CTextObject *AddText(CBasePositionableObject *parent, const boost::shared_ptr<CFont> &font, const std::string &text,
                     float x, float y, float scale)
{
    // The parent must not be null: it takes the text into its child tree. The returned pointer is
    // for further styling, not for deleting.
    auto *made = new CTextObject(CVec2(x, y), font, text);
    made->SetScale(scale, scale);
    parent->AddChild(made);
    return made;
}
} // namespace

CShopCategoryDisplayItem::CShopCategoryDisplayItem(float width, float height) : CUIListItem(width, height) {}

CShopCategoryDisplayItem::~CShopCategoryDisplayItem()
{
    // This takes the button and, with it, the texts, banner and marks. The category is merely
    // forgotten, since the tile does not own it.
    DeleteChildren();
    m_category = nullptr;
}

CShopCategoryDisplayItem *CShopCategoryDisplayItem::MakeTile(CCompoundSpriteButton *button)
{
    // The size is read once, with the button's scale applied, so a scale has to be set on the
    // button before this call. The button must not be null.
    const CVec2 size = button->GetScaledSize();
    auto *tile = new CShopCategoryDisplayItem(size.x, size.y);
    tile->AddChild(button);
    tile->m_button = button;
    return tile;
}

// Missing inputs are tolerated step by step. Without a category the tile is a bare card with an
// empty button name; without a texture manager it still gets its title, but no card layout and no
// icon.
CShopCategoryDisplayItem *CShopCategoryDisplayItem::CreateCategoryTile(SShopCategory *category,
                                                                       IButtonDelegate *delegate,
                                                                       CGameSystemPointers *pointers)
{
    CTextureManager *textures = pointers != nullptr ? pointers->m_pTextureManager : nullptr;
    CFontManager *fonts = pointers != nullptr ? pointers->m_pFontManager : nullptr;
    const boost::shared_ptr<CFont> font = Font(fonts, kTitleFont);
    auto *button = new CCompoundSpriteButton(
        pointers != nullptr ? pointers->m_pInput : nullptr, category != nullptr ? category->ButtonName : "",
        textures != nullptr ? textures->LoadCompound(kStoreFolder, "store_card.json", true) : nullptr, true, 0.0f,
        0.0f);
    if (delegate != nullptr)
        button->AddDelegate({kAllTouches, eButtonEvent_Clicked, delegate});
    CShopCategoryDisplayItem *tile = MakeTile(button);
    tile->m_category = category;
    if (category == nullptr)
        return tile;
    AddText(button, font, category->DisplayName, 0.0f, 30.0f, 0.9f);
    if (textures != nullptr && !category->IconLayout.empty())
    {
        auto *icon = new CCompoundSprite(CVec2(0.0f, -8.0f),
                                         textures->LoadCompound(kStoreFolder, category->IconLayout, true), nullptr);
        icon->SetScale(category->IconScale, category->IconScale);
        if (category->PauseIconAnimation != 0)
            Pause(icon);
        button->AddChild(icon);
    }
    return tile;
}

CShopCategoryDisplayItem *CShopCategoryDisplayItem::CreateClubTile(const std::string &, IButtonDelegate *delegate,
                                                                   CGameSystemPointers *pointers)
{
    CTextureManager *textures = pointers != nullptr ? pointers->m_pTextureManager : nullptr;
    CFontManager *fonts = pointers != nullptr ? pointers->m_pFontManager : nullptr;
    const boost::shared_ptr<CFont> title = Font(fonts, kTitleFont);
    const boost::shared_ptr<CFont> body = Font(fonts, kBodyFont);
    auto *button = new CCompoundSpriteButton(
        pointers != nullptr ? pointers->m_pInput : nullptr, "",
        textures != nullptr ? textures->LoadCompound(kStoreFolder, "store_card_button.json", true) : nullptr, true,
        0.0f, 0.0f);
    if (delegate != nullptr)
        button->AddDelegate({kAllTouches, eButtonEvent_Clicked, delegate});
    button->SetDisabled(true);
    CShopCategoryDisplayItem *tile = MakeTile(button);
    // Without a texture manager the tile stays bare, texts included, because the benefit lines
    // below are placed from the star sprite's width.
    if (textures == nullptr)
        return tile;
    button->AddChild(
        new CCompoundSprite(CVec2(), textures->LoadCompound(kStoreFolder, "membership_card.json", true), nullptr));
    AddText(button, title, "CLUB MEMBER", 14.0f, -34.0f, 0.85f);
    SSpriteInfo *star = textures->GetSpriteInfoPtr("rule_icons", "rules_star");
    const float starScale = 0.25f;
    // A missing star counts as zero wide, so the benefit texts then start at -65, where the stars
    // would have had their left edge.
    const float starWidth = star != nullptr ? star->width * starScale : 0.0f;
    int line = 0;
    for (const char *benefit : kClubBenefits)
    {
        // Lines are 11 apart, which puts the five benefits at y -8, 3, 14, 25 and 36. A star 80
        // wide shrinks to 20: its centre goes to -55, so its left edge is at -65, and the text
        // starts at -43, a tenth of the star's width past its right edge.
        const float y = -8.0f + 11.0f * static_cast<float>(line++);
        auto *mark = new CSprite(star, false, starWidth * 0.5f - 65.0f, y);
        mark->SetScale(starScale, starScale);
        button->AddChild(mark);
        CTextObject *text = AddText(button, body, benefit, 1.1f * starWidth - 65.0f, y, 0.55f);
        text->SetAlignment(SPRITE_ALIGNMENT_LEFT, SPRITE_ALIGNMENT_CENTRE);
    }
    button->AddChild(
        new CSprite(textures->GetSpriteInfoPtr("shop_currency", "club_membership_approved"), false, 57.0f, -10.0f));
    return tile;
}

void CShopCategoryDisplayItem::AddSaleBanner(CTextureManager *textures)
{
    // The old banner goes before the checks below, so a call without a texture manager removes the
    // banner and adds none. Clearing the pointer keeps a later call from deleting it twice.
    DeleteTree(m_saleBanner);
    m_saleBanner = nullptr;
    if (textures == nullptr || m_button == nullptr)
        return;
    auto *banner = new CSprite(textures->GetSpriteInfoPtr("shop_currency", "sale_banner"));
    const CVec2 cardScale = m_button->GetScale();
    const CVec2 bannerScale = banner->GetScale();
    // Puts the banner one unit inside the card's upper left corner. With a card half width of 100
    // and a banner half width of 30, x is 30 - 100 + 1 = -69, so the banner's left edge lies at
    // -99.
    const float x = banner->GetHalfWidth() * bannerScale.x - m_button->GetHalfWidth() * cardScale.x + 1.0f;
    const float y = banner->GetHalfHeight() * bannerScale.y - m_button->GetHalfHeight() * cardScale.y + 1.0f;
    banner->SetPosition(x, y);
    m_button->AddChild(banner);
    m_saleBanner = banner;
}

CCompoundSprite *CShopCategoryDisplayItem::MakeMark(const char *layout, CTextureManager *textures, CFontManager *fonts,
                                                    int amount, bool clubText, int marksBefore)
{
    // The caller has already checked that the texture manager and the button exist; both are used
    // here without a test.
    auto *mark = new CCompoundSprite(CVec2(), textures->LoadCompound(kBoostFolder, layout, true), nullptr);
    mark->SetScale(kMarkScale, kMarkScale);
    Pause(mark);
    const boost::shared_ptr<CFont> font = Font(fonts, kMarkFont);
    auto *text = new CTextObject(CVec2(12.0f, 2.0f), font, LocFormat::FormatArguments("x%d", {amount}));
    text->SetScale(0.9f, 0.9f);
    mark->AddChildAtFront(text);
    if (clubText)
    {
        auto *bonus = new CTextObject(CVec2(1.0f, 10.0f), font, "CLUB\nBONUS!");
        bonus->SetScale(0.75f, 0.75f);
        bonus->SetAlignment(SPRITE_ALIGNMENT_CENTRE, SPRITE_ALIGNMENT_TOP);
        mark->AddChildAtFront(bonus);
    }
    const CVec2 cardScale = m_button->GetScale();
    const float markHalfW = mark->GetHalfWidth() * kMarkScale;
    const float markHalfH = mark->GetHalfHeight() * kMarkScale;
    // The mark's right edge ends 4 units past the card's. Its top edge is 1 unit inside the card,
    // and an earlier mark pushes it down by its height less 5, so stacked marks overlap slightly.
    // With scaled half height 20 on a card of half height 90, the first mark sits at y -69 and the
    // second at -34.
    const float x = m_button->GetHalfWidth() * cardScale.x - markHalfW + 4.0f;
    const float y = markHalfH + 1.0f - m_button->GetHalfHeight() * cardScale.y +
                    (2.0f * markHalfH - 5.0f) * static_cast<float>(marksBefore);
    mark->SetPosition(x, y);
    m_button->AddChild(mark);
    return mark;
}

void CShopCategoryDisplayItem::SetBoostMarks(int flags, CTextureManager *textures, CFontManager *fonts, int amount,
                                             int clubShift)
{
    if (textures == nullptr || m_button == nullptr)
        return;
    const int before = (m_hasEnergyMark ? 1 : 0) + (HasMedallionMark() ? 1 : 0);
    const bool intoSlot = (flags & kMarkIntoBoostSlot) != 0;
    const auto intoBoostSlot = [this](CCompoundSprite *mark)
    {
        // The slot holds a single mark. Putting one in deletes its predecessor with its texts,
        // whichever kind that was.
        DeleteTree(m_boostSlot);
        m_boostSlot = mark;
    };
    // An energy mark is made once per tile: the flag is not cleared again, so repeated calls leave
    // the first mark and its amount alone.
    if ((flags & kMarkEnergy) != 0 && !m_hasEnergyMark)
    {
        CCompoundSprite *mark = MakeMark("store_boost_energy.json", textures, fonts, amount, false, before);
        m_hasEnergyMark = true;
        if (intoSlot)
            intoBoostSlot(mark);
    }
    if ((flags & kMarkMedallions) != 0)
    {
        const bool club = clubShift != 0;
        // The club bonus doubles the amount once per shift step: 3 with a shift of 1 shows x6.
        // Negative shifts and those of 31 or more leave the amount as it is, which keeps the shift
        // count within what a 32-bit int allows, but they still select the club layout.
        const int shown = clubShift > 0 && clubShift < 31 ? amount << clubShift : amount;
        CCompoundSprite *mark = MakeMark(club ? "store_boost_club_medallions.json" : "store_boost_medallions.json",
                                         textures, fonts, shown, club, before);
        m_hasMedallionMark = true;
        if (intoSlot)
            intoBoostSlot(mark);
        else
        {
            // Outside the slot the medallion mark has its own pointer, so a mark put into the slot
            // later does not delete it, and the next medallion mark replaces it.
            DeleteTree(m_medallionMark);
            m_medallionMark = mark;
        }
    }
}
