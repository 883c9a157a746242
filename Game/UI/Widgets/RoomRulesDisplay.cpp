// The card face of a room's rules (RoomInfo::CreateRulesDisplay): built here, with the game's UI, rather
// than beside the room list, which stays free of fonts, widgets and input.
#include "Game/Definitions/Factories/RoomDataList.h"

#include "Game/Definitions/Factories/FlagTables.h"
#include "Game/Definitions/Factories/RuleSetDataList.h"
#include "Game/Definitions/Factories/TowerFactory.h"
#include "Game/App/GameSystemPointers.h"
#include "Game/UI/Widgets/ExplodedPoppingObject.h"
#include "Graphics/Animation/CompoundSprite.h"
#include "Graphics/Font/ExplodedTextObject.h"
#include "Graphics/Font/Font.h"
#include "Graphics/Font/FontManager.h"
#include "Graphics/Management/TextureManager.h"
#include "Graphics/Objects/UIList/UIList.h"
#include "Graphics/Objects/UIList/UIListItem.h"
#include "Graphics/Sprites/Sprite.h"
#include "Utilities/Strings/StringHelper.h"

#include <algorithm>

namespace
{
constexpr const char *kRuleIcons = "rule_icons";
constexpr const char *kShopTowers = "shop_towers";
constexpr const char *kLobbyScreen = "lobby_screen";
// Up to four restricted towers are shown one by one; from the fifth on, a single icon with a
// general text replaces them.
constexpr std::size_t kMaxListedRestrictedTowers = 4;
constexpr float kStripHeight = 30.0f;
constexpr float kTowerIconScale = 0.55f;
constexpr float kEntryTextScale = 0.9f;
constexpr float kTitleTextScale = 1.5f;
constexpr float kWrapFraction = 0.85f;
constexpr int kEntryGap = 3;

// Exact, case-sensitive match; an empty list contains nothing.
bool Has(const std::vector<std::string> &names, const std::string &name)
{
    return std::find(names.begin(), names.end(), name) != names.end();
}

// The tags after the first '|'-separated field of an entry's "Icon" or "Text".
struct STags
{
    bool centreX = false;
    bool centreY = false;
    bool title = false;

    explicit STags(const std::vector<std::string> &pieces)
    {
        // Piece 0 is the icon name or the text itself, so tags start at 1. Both spellings of
        // centre count, unknown tags are ignored, and "abc|TITLE|CENTER_X" sets title and centreX.
        for (std::size_t i = 1; i < pieces.size(); ++i)
        {
            centreX = centreX || pieces[i] == "CENTER_X" || pieces[i] == "CENTRE_X";
            centreY = centreY || pieces[i] == "CENTER_Y" || pieces[i] == "CENTRE_Y";
            title = title || pieces[i] == "TITLE";
        }
    }
};

// Makes the parts of one display. Parts hang under the parent, while the display is told
// separately which of them to pop. It keeps references, so it must not outlive the bundle, parent
// or display.
class CRulesDisplayBuilder
{
public:
    CRulesDisplayBuilder(CGameSystemPointers &bundle, CBasePositionableObject &parent, CExplodedPoppingObject &display,
                         bool gold)
        : m_bundle(bundle), m_parent(parent), m_display(display), m_gold(gold)
    {
    }

    // A sprite of the sheet, child of the parent at the point; a missing frame shows the not-found sprite.
    CSprite *AddSprite(const char *sheet, const std::string &name, float x, float y, float scale)
    {
        SSpriteInfo *info =
            m_bundle.m_pTextureManager == nullptr ? nullptr : m_bundle.m_pTextureManager->GetSpriteInfoPtr(sheet, name);
        auto *sprite = new CSprite(info);
        sprite->SetPosition(x, y);
        sprite->SetScale(scale, scale);
        m_parent.AddChild(sprite);
        // Place and scale are set before this call because the popper takes over the sprite's
        // place; callers that need the position afterwards should use their own coordinates.
        m_display.AddPoppingChild(sprite);
        return sprite;
    }
    bool HasSprite(const std::string &sheet, const std::string &name) const
    {
        return m_bundle.m_pTextureManager != nullptr && m_bundle.m_pTextureManager->HasSprite(sheet, name);
    }
    // The heading or entry font of the style; empty without a font manager.
    boost::shared_ptr<CFont> Font(bool heading) const
    {
        // Only the gold style tells headings from entries; the ordinary style uses one font for
        // both.
        const char *font = heading ? (m_gold ? "info_white_stroke" : "verodizu_20_black_stroke")
                                   : (m_gold ? "info_gold_stroke" : "verodizu_20_black_stroke");
        return m_bundle.m_pFontManager == nullptr ? boost::shared_ptr<CFont>() : m_bundle.m_pFontManager->GetFont(font);
    }
    // An exploded text in the font, child of the parent; popped letter by letter by the caller.
    CExplodedTextObject *MakeText(bool heading, const std::string &text, float x, float y, float scale)
    {
        // The text is not registered with the display here, so that the caller can first set
        // wrapping and alignment and then pass it to AddExplodedText.
        auto *object = new CExplodedTextObject(Font(heading), text);
        object->SetPosition(x, y);
        object->SetScale(scale, scale);
        m_parent.AddChild(object);
        return object;
    }
    float EntryLineHeight() const
    {
        // Without a font the height is 0, and entries then advance by their offsets and the fixed
        // gap alone.
        const boost::shared_ptr<CFont> face = Font(false);
        return face ? face->GetLineHeight() : 0.0f;
    }

    // The object an entry's icon names: the gold sprite in gold style, the plain sprite, or a compound file.
    CBasePositionableObject *MakeEntryIcon(const std::string &name)
    {
        // The result has no parent yet; the caller must add it. Null means that the entry is laid
        // out without an icon.
        CTextureManager *textures = m_bundle.m_pTextureManager;
        if (textures == nullptr)
            return nullptr;
        // In gold style "abc" is tried as "abc_gold" first and falls back to "abc", so a rule icon
        // needs no gold variant.
        const std::string gold = name + "_gold";
        if (m_gold && textures->HasSprite(kRuleIcons, gold))
            return new CSprite(textures->GetSpriteInfoPtr(kRuleIcons, gold));
        if (textures->HasSprite(kRuleIcons, name))
            return new CSprite(textures->GetSpriteInfoPtr(kRuleIcons, name));
        // Only a name containing ".json" that matched no sprite is treated as a compound file;
        // other unknown names give no icon rather than the not-found sprite.
        if (name.find(".json") == std::string::npos)
            return nullptr;
        std::string folder;
        std::string file;
        StringHelper::SplitPath(name, folder, file);
        SCompoundSprite *compound = textures->LoadCompound(folder + "/", file, true);
        return compound == nullptr ? nullptr : new CCompoundSprite(CVec2(), compound, nullptr);
    }

    CGameSystemPointers &m_bundle;
    CBasePositionableObject &m_parent;
    CExplodedPoppingObject &m_display;
    bool m_gold;
};
}

// Lays the card out around the parent's origin, with the left edge at -w/2 and the top at -h/2.
// Headings and corner icons come first, then the rule entries, then the towers, which are left out
// in game. Returns null without a bundle or parent; otherwise the display is already a child of
// the parent.
CExplodedPoppingObject *RoomInfo::CreateRulesDisplay(CGameSystemPointers *bundle, CBasePositionableObject *parent,
                                                     bool inGame, bool plain, float w, float h) const
{
    if (bundle == nullptr || parent == nullptr)
        return nullptr;
    auto *display = new CExplodedPoppingObject(bundle, 0, 2, 6, 0, 0.05f, 0.05f);
    parent->AddChild(display);
    // Gold style is for club rooms only, and plain switches it off.
    CRulesDisplayBuilder build(*bundle, *parent, *display, IsClubRoom() && !plain);
    // A room whose rule set is not listed shows no rule-set texts; the list's own fallback gives "Default".
    const SRuleSetInfo *rules =
        bundle->m_pRuleSetList == nullptr || ruleSet.empty() ? nullptr : bundle->m_pRuleSetList->GetInfo(ruleSet);

    if (rules != nullptr)
    {
        // The room's own subtitle wins over the rule set's. A title alone sits at -100; with a
        // subtitle it moves up to -110, leaving 15 units to the subtitle at -95.
        const std::string &subtitle = subtitleOverride.empty() ? rules->displayInfo : subtitleOverride;
        if (!rules->displayName.empty())
            display->AddExplodedText(build.MakeText(true, rules->displayName, 0.0f, subtitle.empty() ? -100.0f : -110.0f, 1.0f));
        if (!subtitle.empty())
            display->AddExplodedText(build.MakeText(true, subtitle, 0.0f, -95.0f, 1.0f));

        // A rule set without an icon of its own borrows that of its first rule, for example
        // "rulesIcon_" followed by that rule's name.
        std::string iconName = rules->displayIcon;
        if (iconName.empty() && !rules->rules.empty())
            iconName = "rulesIcon_" + rules->rules.front();
        // Tested first because AddSprite would show the not-found sprite for a missing frame. The
        // icon sits 15 units above the card's top edge.
        if (!iconName.empty() && build.HasSprite(kRuleIcons, iconName))
            build.AddSprite(kRuleIcons, iconName, 25.0f - w / 2.0f, -h / 2.0f - 15.0f, 0.9f);
    }
    if (!specificMaps.empty())
        build.AddSprite(kRuleIcons, "map_locked", w / 2.0f - 25.0f, 15.0f - h / 2.0f, 0.8f);
    const bool allTowers = Has(additionalRuleNames, "UnlockAllTowers");
    const bool allUpgrades = Has(additionalRuleNames, "UnlockAllUpgrades");
    // One icon covers both unlocks, so two never overlap in this corner.
    if (allTowers || allUpgrades)
        build.AddSprite(kRuleIcons, allTowers && allUpgrades ? "all_towers_upgrades" : allTowers ? "all_towers" : "all_upgrades",
                        20.0f - w / 2.0f, 12.0f - h / 2.0f, 0.9f);

    if (rules != nullptr)
    {
        // In game always uses the in-game list. Otherwise a tower restriction or a team picks the
        // restricted-towers list, and the card list is what remains.
        const std::vector<SRuleTextInfo> &entries = inGame ? rules->inGameRuleInfo
                                                    : !restrictedTowers.empty() || !raziriTeam.empty()
                                                        ? rules->restrictedTowersInfo
                                                        : rules->cardTextInfo;
        // The cursor is the y of the next entry and moves down as entries are laid out. For a card
        // of 200 by 200, x0 is -70 and the cursor starts at -65.
        const int x0 = static_cast<int>(30.0f - w / 2.0f);
        int cursor = static_cast<int>(35.0f - h / 2.0f);
        const float lineHeight = build.EntryLineHeight();
        const int half = static_cast<int>(lineHeight) / 2;
        // Mode 3 gives bit 8. A mode outside 0 to 31 gives no bit, which avoids an undefined shift
        // and means that no entry is skipped for its mode.
        const std::uint32_t modeBit = gameMode >= 0 && gameMode < 32 ? 1u << gameMode : 0u;
        for (const SRuleTextInfo &entry : entries)
        {
            if ((entry.ignoreModes & modeBit) != 0)
                continue;
            // ignoreRule hides an entry when the room has that additional rule; explicitRule below
            // hides it when the room lacks it. A skipped entry leaves the cursor where it was, so
            // no gap appears.
            if (!entry.ignoreRule.empty() && Has(additionalRuleNames, entry.ignoreRule))
                continue;
            if (!entry.explicitRule.empty() && !Has(additionalRuleNames, entry.explicitRule))
                continue;
            int x = static_cast<int>(entry.offsetX + static_cast<float>(x0));
            // The next cursor is worked out from y, so an entry's vertical offset also shifts the
            // entries after it.
            const int y = static_cast<int>(entry.offsetY + static_cast<float>(cursor));
            if (!entry.icon.empty())
            {
                std::vector<std::string> pieces;
                StringHelper::Split(entry.icon, "|", pieces);
                CBasePositionableObject *entryIcon = pieces.empty() ? nullptr : build.MakeEntryIcon(pieces[0]);
                if (entryIcon != nullptr)
                {
                    const STags tags(pieces);
                    parent->AddChild(entryIcon);
                    entryIcon->SetVerticalAlignment(SPRITE_ALIGNMENT_TOP);
                    if (tags.centreX)
                    {
                        entryIcon->SetHorizontalAlignment(SPRITE_ALIGNMENT_CENTRE);
                        x = 0;
                    }
                    if (tags.centreY)
                        entryIcon->SetVerticalAlignment(SPRITE_ALIGNMENT_CENTRE);
                    // The icon's scaled height is taken off y plus half a line: with half 10, y
                    // -65 and an icon 20 high, the result is -75.
                    entryIcon->SetPosition(static_cast<float>(x),
                                      static_cast<float>(half + y) - entryIcon->GetHeight() * entryIcon->GetScale().y);
                    display->AddPoppingChild(entryIcon);
                    // Moves the text's start past the icon: an icon 30 wide at -70 puts the text
                    // at -40. For a centred icon the count starts from 0.
                    x = static_cast<int>(static_cast<float>(x) + entryIcon->GetWidth() * entryIcon->GetScale().x);
                }
            }
            if (entry.text.empty())
            {
                // An entry without text takes only the gap; the icon's height is not counted, so
                // the next entry starts 3 below this y.
                cursor = y + kEntryGap;
                continue;
            }
            std::vector<std::string> pieces;
            StringHelper::Split(entry.text, "|", pieces);
            const STags tags(pieces);
            // The TITLE tag replaces the entry's own scale instead of multiplying it.
            const float scale = tags.title ? kTitleTextScale : entry.scale * kEntryTextScale;
            CExplodedTextObject *text =
                build.MakeText(false, pieces.empty() ? std::string() : pieces[0], static_cast<float>(x),
                               static_cast<float>(y), scale);
            // The room from x to the right edge is reduced to 85 percent and divided by the scale:
            // w 200, x -70 and scale 0.9 give about 160. This must precede the line count below,
            // which depends on the wrapping.
            text->SetWrapWidth(true, (w / 2.0f - static_cast<float>(x)) * kWrapFraction / scale);
            text->SetAlignment(SPRITE_ALIGNMENT_LEFT, SPRITE_ALIGNMENT_TOP);
            if (tags.centreX)
            {
                text->SetHorizontalAlignment(SPRITE_ALIGNMENT_CENTRE);
                // Centring drops the x worked out above, including the icon's width, but the wrap
                // width still comes from that x.
                text->SetPosition(0.0f, static_cast<float>(y));
            }
            if (tags.centreY)
                text->SetVerticalAlignment(SPRITE_ALIGNMENT_CENTRE);
            display->AddExplodedText(text);
            // Each wrapped line counts at the font's full line height, whatever the text's scale:
            // two lines of 20 at y -65 move the cursor to -22.
            cursor = static_cast<int>(lineHeight * static_cast<float>(text->GetLineCount()) + static_cast<float>(y) +
                                      static_cast<float>(kEntryGap));
        }
    }

    if (inGame)
        return display;
    CTowerFactory *towers = bundle->m_pTowerFactory;
    // A team of any size is listed and takes precedence over restrictions. One to four restricted
    // towers are listed too; none or more than four leave this null. The sets keep the towers in
    // name order without duplicates.
    const std::set<std::string> *strip = !raziriTeam.empty() ? &raziriTeam
                                         : !restrictedTowers.empty() && restrictedTowers.size() <= kMaxListedRestrictedTowers
                                             ? &restrictedTowers
                                             : nullptr;
    if (strip != nullptr)
    {
        const bool team = strip == &raziriTeam;
        const float width = w - (team ? 50.0f : 40.0f);
        auto *list = new CUIList(bundle, 0.0f, h / 2.0f - 50.0f, width, kStripHeight);
        // A team's cells divide the whole width, so three towers on a 200 wide card get 50 each.
        // Restricted towers get a quarter each, 40 on the same card, so four fill the strip
        // exactly.
        list->m_cellWidth = team ? width / static_cast<float>(strip->size()) : width * 0.25f;
        list->m_cellHeight = kStripHeight;
        list->SetAlignment(SPRITE_ALIGNMENT_CENTRE, SPRITE_ALIGNMENT_CENTRE);
        parent->AddChild(list);
        for (const std::string &towerName : *strip)
        {
            // Type 0 stands for an unknown name. Such a tower gets a null frame but still takes
            // its cell, so the cell count matches the set's size.
            const std::uint64_t type =
                towers == nullptr ? 0 : towers->StringToFlag(FlagNames::kTowerTable_TowerType, towerName);
            const STowerInfo *info = towers == nullptr || type == 0 ? nullptr : towers->GetInfoForType(type);
            SSpriteInfo *frame = bundle->m_pTextureManager == nullptr || info == nullptr
                                     ? nullptr
                                     : bundle->m_pTextureManager->GetSpriteInfoPtr(kShopTowers, info->icon);
            auto *item = new CUIListItem(list->m_cellWidth, kStripHeight);
            auto *towerIcon = new CSprite(frame);
            towerIcon->SetScale(kTowerIconScale, kTowerIconScale);
            item->AddChild(towerIcon);
            SSpriteInfo *badge = bundle->m_pTextureManager == nullptr
                                     ? nullptr
                                     : team ? bundle->m_pTextureManager->GetSpriteInfoPtr(kRuleIcons, "tower_available")
                                            : bundle->m_pTextureManager->GetSpriteInfoPtr(kLobbyScreen,
                                                                                          "white_bg_box_restricted");
            auto *mark = new CSprite(badge);
            if (team)
            {
                mark->SetPosition(20.0f, 10.0f);
                mark->SetScale(1.8f, 1.8f);
            }
            // The mark hangs under the tower icon and only the icon is registered for popping, so
            // the mark belongs to the icon's pop instead of having its own.
            towerIcon->AddChild(mark);
            list->AddItem(item);
            display->AddPoppingChild(towerIcon);
        }
    }
    else if (restrictedTowers.size() > kMaxListedRestrictedTowers)
    {
        // The icon's popper takes its place: the text is placed from the icon's coordinates.
        const CVec2 iconAt(40.0f - w / 2.0f, h / 2.0f - 50.0f);
        // On a 200 by 200 card the icon is at (-60, 50) and the text starts at x -40, on the same
        // centre line.
        build.AddSprite(kRuleIcons, "restricted_tower_icon", iconAt.x, iconAt.y, 1.0f);
        CExplodedTextObject *text = build.MakeText(false, "Multiple restricted\ntowers", iconAt.x + 20.0f, iconAt.y,
                                                   kEntryTextScale);
        text->SetAlignment(SPRITE_ALIGNMENT_LEFT, SPRITE_ALIGNMENT_CENTRE);
        display->AddExplodedText(text);
    }
    return display;
}
