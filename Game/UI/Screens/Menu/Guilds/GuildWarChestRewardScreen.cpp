/*
 * Shows the player the chest their clan won and hands its prizes over. Init takes the chest record
 * from the screen data, turns the tier's prize names into prize entries and lets Build lay out two
 * stacked views: the closed chest, and a hidden row of prizes grouped by kind. Pressing open swaps
 * the views; collect and the back button both lead to Collect, which grants the prizes, reports
 * them and closes the popup. The layout and the grant take the same prize list, bonus value and
 * bonus types, so the amounts on display match those paid out. A flag on the screen and a mark in
 * the profile together keep a chest from being granted twice.
 */
#include "Game/UI/Screens/Menu/Guilds/GuildWarChestRewardScreen.h"

#include "Analytics/AnalyticsEventBuilder.h"
#include "Analytics/QFAnalytics.h"
#include "Events/EventManager.h"
#include "Game/Match/Events/GameEvents.h"
#include "Game/Definitions/Factories/PrizeDataList.h"
#include "Game/App/GameSystemPointers.h"
#include "Game/Profile/GuildSettings.h"
#include "Game/Social/Leaderboards/Leaderboard.h"
#include "Game/Profile/PlayerProfileV1.h"
#include "Game/UI/Widgets/ExplodedPoppingObject.h"
#include "Game/UI/Widgets/SpriteChangeButton.h"
#include "Game/UI/Widgets/ValueDisplay.h"
#include "Game/UI/Screens/Menu/Account/AccountPopupParts.h"
#include "Game/UI/Screens/Menu/Guilds/ClanTitleBanner.h"
#include "Game/UI/Screens/Menu/Guilds/GuildWarChestScreen.h"
#include "Game/UI/Screens/Menu/MainMenuRewards.h"
#include "Game/UI/Screens/Menu/PopupParts.h"
#include "Graphics/Animation/AnimationSystem.h"
#include "Graphics/Animation/CompoundSprite.h"
#include "Graphics/Buttons/SpriteButton.h"
#include "Graphics/Font/FontManager.h"
#include "Graphics/Font/TextObject.h"
#include "Graphics/Management/TextureManager.h"
#include "Graphics/Objects/UIList/UIList.h"
#include "Graphics/Objects/UIList/UIListItem.h"
#include "Graphics/Sprites/Sprite.h"
#include "Loc/Loc.h"
#include "Loc/LocFormat.h"
#include "Platform/Shared/Assert.h"
#include "Platform/Shared/DebugStream.h"

#include <algorithm>
#include <map>

namespace GuildWarChestRewardParts
{
constexpr const char *kRewardRoundupFolder = "Assets/JSON/UILayout/Weekly Roundup/";
constexpr const char *kRewardChestFolder = "Assets/JSON/UILayout/Clan Chests/";
constexpr const char *kRewardSymbolFolder = "Assets/JSON/UILayout/Clan Symbol/";
constexpr const char *kRewardSkinFolder = "Assets/JSON/UILayout/Lobby Screen/Profiles/";
constexpr const char *kRewardSpinFolder = "Assets/JSON/UILayout/DailySpin/";
constexpr const char *kRewardTitleFont = "verodizu_30_black_stroke";
constexpr const char *kRewardSmallFont = "verodizu_20_black_stroke";
constexpr const char *kRewardButtonFont = "verodizu_30_yellow_grey_stroke";
constexpr const char *kRewardValueFont = "verodizu_30_grey_stroke";
constexpr const char *kRewardLobbySheet = "lobby_screen";
// Shown for a prize whose own picture is not named.
constexpr const char *kRewardDefaultMedallionsIcon = "warchest_reward_medallions";
constexpr const char *kRewardDefaultEnergyIcon = "warchest_reward_energy.json";
// Stands in when the tier's graphic is not a plain asset name.
constexpr const char *kRewardDefaultChest = "no_chest.json";
constexpr std::uint32_t kRewardSkinInfoText = 357;
// Distances inside the prize list are in its own units, before kRewardListScale: a group of 120
// covers 120 * 0.85 = 102 on the panel.
constexpr float kRewardGroupPitch = 120.0f;
constexpr float kRewardListScale = 0.85f;
constexpr float kRewardListY = -40.0f;
constexpr float kRewardCategoryY = 50.0f;
constexpr float kRewardGroupHeight = 100.0f;
// Build subtracts this offset again when it places the caption under the symbols, so changing it
// moves the symbols but not their caption.
constexpr float kRewardSymbolRowsY = -10.0f;
constexpr float kRewardSkinStep = 9.0f;
// Analytics group "global", sent to the back end.
constexpr int kRewardGlobalGroup = 0;
constexpr unsigned kRewardBackEndFlags = 2;

// Raises an assertion for a kind this screen can't handle. The named text is used when
// UnsupportedPrizeName knows the type; a null name falls through to the general one.
void ReportUnsupportedPrize(std::uint32_t type)
{
    if (type == 1)
        QXAssert(false, "Attempt to create display for Uninitialised prize type");
    else if (const char *name = NGuildWarChest::UnsupportedPrizeName(type))
        QXAssert(false, (std::string("UNSUPPORTED PRIZE TYPE: ") + name).c_str());
    else
        QXAssert(false, "UNSUPPORTED PRIZE TYPE");
}

// These four kinds are the ones with a case in CreatePrizeDisplay, CreateCategoryDisplay and
// Grant. A new kind needs a case in all three as well as an entry here, or it is granted unseen or
// shown and not granted.
bool IsShownPrizeType(std::uint32_t type)
{
    using namespace NGuildWarChestReward;
    return type == kMedallions || type == kEnergy || type == kGuildSymbol || type == kProfileSkin;
}
} // namespace GuildWarChestRewardParts

namespace ChestRewardParts = GuildWarChestRewardParts;
using namespace ChestRewardParts;

namespace NGuildWarChestReward
{
// The extra amount the clan's hero bonus adds to one prize, apart from the prize's own quantity.
// The layout also tests it against zero to decide whether to leave room for a bonus line.
std::int64_t HeroBonus(const SPrizeInfo &prize, std::int64_t bonusTenths, std::uint64_t bonusTypes)
{
    // Prize types are single bits tested against a mask: a type of 4 gets the bonus with a mask of
    // 6 (4 + 2) but not with a mask of 3 (2 + 1).
    if ((prize.type & bonusTypes) == 0)
        return 0;
    return NGuildWarChest::HeroAmount(bonusTenths, prize.quantity);
}

// The amount paid for one prize: its quantity plus its bonus. Group adds up the same two parts
// separately for display, so a change to either sum has to be made in both.
std::uint64_t GrantedAmount(const SPrizeInfo &prize, std::int64_t bonusTenths, std::uint64_t bonusTypes)
{
    const std::int64_t quantity = std::max<std::int64_t>(prize.quantity, 0);
    return static_cast<std::uint64_t>(quantity + HeroBonus(prize, bonusTenths, bonusTypes));
}

// Looks up the tier's prize names, keeping their order and any duplicates. The pointers are
// borrowed from the prize list and are used again when the player collects, so those entries must
// outlive the screen.
std::vector<const SPrizeInfo *> Resolve(const std::vector<std::string> &names, CPrizeDataList *prizes)
{
    std::vector<const SPrizeInfo *> found;
    if (prizes == nullptr)
        return found;
    for (const std::string &name : names)
    {
        // An empty name is not looked up; it is logged and left out just like an unknown one, so
        // the result can be shorter than the names given.
        const SPrizeInfo *prize = name.empty() ? nullptr : prizes->GetInfo(name, false);
        if (prize != nullptr)
            found.push_back(prize);
        else
            QX_PRINT("War chest prize \"%s\" is not in the clan prize list; left out", name.c_str());
    }
    return found;
}

// Gathers the prizes by type for display. Two prizes of one type with quantities 100 and 50 give
// one group with a total of 150 that still lists both, so each gets its own picture.
std::vector<SGroup> Group(const std::vector<const SPrizeInfo *> &prizes, std::int64_t bonusTenths,
                          std::uint64_t bonusTypes)
{
    // The ordered map fixes the sequence of the groups on screen: ascending type value, whatever
    // the order of the tier's names. Inside a group the prizes keep the order they came in.
    std::map<std::uint32_t, SGroup> byType;
    for (const SPrizeInfo *prize : prizes)
    {
        SGroup &group = byType[prize->type];
        group.type = prize->type;
        group.prizes.push_back(prize);
        group.total += std::max<std::int64_t>(prize->quantity, 0);
        // Worked out per prize and then summed, as Grant does, so any rounding inside HeroAmount
        // falls the same way in both places.
        group.bonus += HeroBonus(*prize, bonusTenths, bonusTypes);
    }
    std::vector<SGroup> groups;
    for (auto &[type, group] : byType)
        groups.push_back(std::move(group));
    return groups;
}

// Cell pitch and picture scale for a group of clan symbols. Two cells of 50 take 100 and three of
// 33.3 take 99.9, so both stay within the 120 given to a group.
SSymbolGrid SymbolGrid(std::size_t count)
{
    if (count <= 2)
        return {50.0f, 0.7f};
    return {33.3f, 0.46f};
}

// Gives the prizes to the profile, marks the chest as claimed and saves. The result says whether
// anything was processed, whether the save went through, and which totals changed, which Collect
// uses to choose its notifications. An empty prize list still sets the claimed mark.
SGrant Grant(CPlayerProfileV1 &profile, CBaseFileIO *files, const std::vector<const SPrizeInfo *> &prizes,
             std::int64_t bonusTenths, std::uint64_t bonusTypes)
{
    SGrant result;
    // This mark lives in the profile, so it also stops a second screen opened for the same chest;
    // the screen's own m_collected flag covers only repeated presses.
    if (profile.m_social.ProcessedWarChest)
    {
        QX_PRINT("War chest reward collected before; nothing granted");
        return result;
    }
    for (const SPrizeInfo *prize : prizes)
    {
        const std::uint64_t amount = GrantedAmount(*prize, bonusTenths, bonusTypes);
        switch (prize->type)
        {
        case kMedallions:
            // A zero amount makes no profile entry, and the total it adds to stays unchanged, so
            // no update event follows from it.
            if (amount > 0)
                profile.AddMedallions(amount, CGuildWarChestRewardScreen::kDescription, false);
            result.medallions += amount;
            break;
        case kEnergy:
            if (amount > 0)
                profile.AddEnergy(amount, CGuildWarChestRewardScreen::kDescription, false);
            result.energy += amount;
            break;
        case kGuildSymbol:
            profile.UnlockGuildSymbolComponent(prize->name);
            break;
        case kProfileSkin:
            // The skin is both unlocked and listed as a new item; the flag set below makes Collect
            // announce the changed new-items state.
            profile.UnlockProfileSkin(prize->name);
            profile.AddNewItem(prize->name, 0);
            result.skinUnlocked = true;
            break;
        default:
            // An unsupported prize is reported and passed over; the remaining prizes are still
            // granted and the chest still counts as claimed.
            ReportUnsupportedPrize(prize->type);
            break;
        }
    }
    profile.SetWarChestRewardClaimed();
    result.granted = true;
    // The prizes and the collected mark reach the file in one save: a stop loses or keeps them together.
    profile.MarkDirty();
    profile.RequestUpload(CPlayerProfileV1::kUploadNow);
    // The order matters: the dirty and failed-write states are read after Save has run and only if
    // it returned true. A failed save leaves granted set, because the prizes are already in the
    // profile in memory.
    result.saved = profile.Save(files, nullptr) && !profile.IsDirty() && !profile.HasLastWriteFailed();
    if (!result.saved)
        QX_PRINT("War chest reward kept in the profile for its next save");
    return result;
}
} // namespace NGuildWarChestReward

namespace Reward = NGuildWarChestReward;

CGuildWarChestRewardScreen::CGuildWarChestRewardScreen(CGameSystemPointers *bundle) : CPopupScreenBase(kName, bundle)
{
    AddFlags(eFlag_BlocksInput);
}

CGuildWarChestRewardScreen::~CGuildWarChestRewardScreen() = default;

// The one source of the bonus mask for the layout and for the grant. Replacing it in only one of
// them would show a bonus that isn't paid, or pay one that isn't shown.
std::uint64_t CGuildWarChestRewardScreen::BonusTypes() const { return NGuild::SSettings::HeroBonusPrizeTypes; }

// Loads a layout as a new sprite that the caller must attach to a parent. A name that isn't a
// plain asset name, or a missing texture manager, gives a sprite without a definition rather than
// null, so callers use the result unchecked but may find no size or animation in it.
CCompoundSprite *CGuildWarChestRewardScreen::Compound(const std::string &folder, const std::string &file) const
{
    SCompoundSprite *definition = m_pTextureManager != nullptr && IsPlainAssetName(file)
                                      ? m_pTextureManager->LoadCompound(folder, file)
                                      : nullptr;
    return new CCompoundSprite(CVec2(), definition, nullptr);
}

// Makes a group whose members pop in and out together and hangs it under the content root, which
// deletes it in Uninit. The root must exist; Init calls Build only when it does.
CExplodedPoppingObject *CGuildWarChestRewardScreen::MakeGroup(bool shown, float delay)
{
    auto *group = new CExplodedPoppingObject(m_pSystemPointers, eExplodeMode_InOrder,
                                             shown ? ePoppingState_Shown : ePoppingState_Hidden, eTransition_BackOut,
                                             eTransition_Linear, 0.2f, 0.2f);
    group->SetDefaultDelay(delay);
    m_contentRoot->AddChild(group);
    return group;
}

// Builds a labelled button and registers it for input and for removal in Uninit. It is not given a
// parent here: the caller must add it to the group it belongs to, which then decides when it is
// visible.
CSpriteChangeButton *CGuildWarChestRewardScreen::MakeButton(const std::string &name, const std::string &label, float y)
{
    const auto sprite = [this](const char *file) {
        return m_pTextureManager != nullptr ? m_pTextureManager->GetSpriteInfoPtr(kRewardLobbySheet, file) : nullptr;
    };
    auto *button = new CSpriteChangeButton(m_pInput, name, sprite("unlock_button_large"),
                                           sprite("unlock_button_large_pressed"), nullptr, PopupParts::kClickSound,
                                           false, 0.0f, y);
    RegisterText(name, AccountPopupParts::AddText(m_pFontManager, *button, kRewardButtonFont, label, SPRITE_ALIGNMENT_CENTRE,
                                                  SPRITE_ALIGNMENT_CENTRE, 0.0f, name == kOpenButton ? 5.0f : -5.0f));
    // Clicks come back through ButtonPressed, which passes on the button's name, so the name given
    // here must be one that HandleButton compares with.
    button->AddDelegate({0xF, eButtonEvent_Clicked, this});
    m_buttons.push_back(button);
    AddButton(button);
    return button;
}

void CGuildWarChestRewardScreen::Init(IScreenData *data)
{
    CPopupScreenBase::Init(data);
    // The fonts and sheets are requested before Build, which looks them up by these same names.
    for (const char *font : {kRewardTitleFont, kRewardSmallFont, kRewardButtonFont, kRewardValueFont})
        StartUsingAsset(CAssetBag::eAssetType_Font, font);
    for (const char *sheet : {kRewardLobbySheet, "clans_sheet", "chests"})
        StartUsingAsset(CAssetBag::eAssetType_Texture, sheet);
    // Null data or data of another kind fails the cast and leaves the chest record as it was.
    if (const auto *record = dynamic_cast<const SGuildWarChestRewardScreenData *>(data))
        m_warChest = record->sWarChest;
    // Done even when there is no content root to build under, because Collect grants from this
    // list and not from what is on screen.
    m_prizes = Reward::Resolve(m_warChest.sCurrentTier.sPrizes, NGuild::SSettings::GetPrizeList());
    if (m_contentRoot)
        Build();
}

// Lays out both views at once, so opening the chest only has to swap them. The information view
// for skins is a third group, made only when the chest holds a skin.
void CGuildWarChestRewardScreen::Build()
{
    m_panel = Compound(kRewardRoundupFolder, "chest_roundup_panel.json");
    m_contentRoot->AddChild(m_panel);
    // A panel without a loaded layout may have no height; 220 then keeps the rest in place, with
    // the banner at -110 + 10 = -100.
    const float panelHeight = m_panel->GetHeight() > 0.0f ? m_panel->GetHeight() : 220.0f;
    auto *banner = new CClanTitleBanner(m_pTextureManager, m_pFontManager, kRewardTitleFont, "CLAN REWARDS!");
    banner->SetY(-panelHeight * 0.5f + 10.0f);
    m_contentRoot->AddChild(banner);
    RegisterText("title", banner->GetTitle());

    // The closed chest with "OPEN".
    m_chestPopper = MakeGroup(true, 1.0f);
    const std::string &graphic = m_warChest.sCurrentTier.sGraphic;
    m_chest = Compound(kRewardChestFolder, IsPlainAssetName(graphic) ? graphic : kRewardDefaultChest);
    m_chest->SetPosition(0.0f, 10.0f);
    // Held still so that the chest stays closed until the open button plays its animation.
    if (m_chest->GetAnimation() != nullptr)
        m_chest->GetAnimation()->Stop();
    m_chestPopper->AddChild(m_chest);
    // Being a child and being a popping child are separate: the first gives the object its place
    // and owner, the second lets the group animate it. Each object in these groups needs both.
    m_chestPopper->AddPoppingChild(m_chest);
    const std::string won = LocFormat::FormatArguments("Your clan won the\n%s!", {m_warChest.sCurrentTier.sName});
    CTextObject *caption = PopupParts::MakeText(m_pFontManager, kRewardSmallFont, won, SPRITE_ALIGNMENT_CENTRE,
                                                SPRITE_ALIGNMENT_CENTRE);
    caption->SetPosition(0.0f, -50.0f);
    m_chestPopper->AddChild(caption);
    m_chestPopper->AddPoppingChild(caption);
    RegisterText("won", caption);
    m_openButton = MakeButton(kOpenButton, "OPEN", 68.0f);
    m_chestPopper->AddChild(m_openButton);
    m_chestPopper->AddPoppingChild(m_openButton);

    // The prizes by kind, shown once opened: a row of groups, each group a list of its prizes.
    m_rewardsPopper = MakeGroup(false, 1.2f);
    const float panelWidth = m_panel->GetWidth() > 0.0f ? m_panel->GetWidth() : 320.0f;
    auto *list = new CUIList(this, 0.0f, kRewardListY, panelWidth, panelHeight);
    list->m_cellWidth = kRewardGroupPitch;
    list->m_cellHeight = kRewardGroupHeight;
    list->SetScale(kRewardListScale, kRewardListScale);
    m_rewardsPopper->AddChild(list);
    m_prizeList = list;
    // Takes the same list, bonus and mask that Collect hands to Grant.
    const std::vector<Reward::SGroup> groups = Reward::Group(m_prizes, m_warChest.iGuildHeroBonus, BonusTypes());
    bool skins = false;
    for (const Reward::SGroup &group : groups)
    {
        // An unsupported kind is reported here and gets no cell, so the remaining groups close up
        // without a gap.
        if (!IsShownPrizeType(group.type))
        {
            ReportUnsupportedPrize(group.type);
            continue;
        }
        m_shownTypes.push_back(group.type);
        const std::size_t count = group.prizes.size();
        const Reward::SSymbolGrid grid = Reward::SymbolGrid(count);
        auto *prizes = new CUIList(this, 0.0f, 0.0f, panelWidth, panelHeight);
        float scale = 1.0f;
        if (group.type == Reward::kGuildSymbol)
        {
            // Four to a row, a little above the group's middle.
            prizes->m_columns = 4;
            prizes->m_cellWidth = grid.pitch;
            prizes->m_cellHeight = grid.pitch;
            prizes->SetY(kRewardSymbolRowsY);
            scale = grid.scale;
        }
        else if (group.type == Reward::kProfileSkin)
        {
            // One to a row, each 9 lower and 6 further right than the previous one.
            prizes->m_columns = 1;
            prizes->m_cellHeight = kRewardSkinStep;
            skins = true;
        }
        else
        {
            // Half of the group pitch, 60, so two pictures side by side take the width of one
            // group.
            prizes->m_cellWidth = kRewardGroupPitch * 0.5f;
            prizes->m_cellHeight = kRewardGroupHeight;
        }
        for (std::size_t n = 0; n < count; ++n)
        {
            CBasePositionableObject *picture = CreatePrizeDisplay(*group.prizes[n], scale);
            // Together with the cell height this makes a staircase: the third skin (n = 2) sits 12
            // to the right and 18 below the first.
            if (group.type == Reward::kProfileSkin)
                picture->SetX(6.0f * static_cast<float>(n));
            auto *item = new CUIListItem(prizes->m_cellWidth, prizes->m_cellHeight);
            item->AddChild(picture);
            prizes->AddItem(item);
            // The picture's parent is its list item, but it pops with the whole rewards view, so
            // it is registered with that group and not with its own list.
            m_rewardsPopper->AddPoppingChild(picture);
        }
        CBasePositionableObject *category = CreateCategoryDisplay(group);
        // The caption is a child of the list, so the list's own offset is taken out again: 50 -
        // (-10) = 60 inside the symbol list and 50 - 0 = 50 in the others, which puts the captions
        // of all groups on one line.
        category->SetPosition(0.0f, kRewardCategoryY - prizes->GetPosition().y);
        prizes->AddChild(category);
        m_rewardsPopper->AddPoppingChild(category);
        auto *cell = new CUIListItem(kRewardGroupPitch, kRewardGroupHeight);
        cell->AddChild(prizes);
        list->AddItem(cell);
    }
    m_collectButton = MakeButton(kCollectButton, "COLLECT", 68.0f);
    // It shares its position with the open button, so it stays disabled until the chest has been
    // opened. The back button doesn't depend on it and can collect earlier.
    m_collectButton->SetDisabled(true);
    m_rewardsPopper->AddChild(m_collectButton);
    m_rewardsPopper->AddPoppingChild(m_collectButton);

    // Without skins the information group is never made; HandleButton checks for that before using
    // it.
    if (!skins)
        return;
    const auto sprite = [this](const char *file) {
        return m_pTextureManager != nullptr ? m_pTextureManager->GetSpriteInfoPtr(kRewardLobbySheet, file) : nullptr;
    };
    m_skinInfoPopper = MakeGroup(false, 0.0f);
    auto *show = new CSpriteButton(m_pInput, kShowSkinInfo, sprite("white_info_icon"), true, 155.0f, -65.0f);
    show->AddDelegate({0xF, eButtonEvent_Clicked, this});
    m_buttons.push_back(show);
    AddButton(show);
    m_rewardsPopper->AddChild(show);
    m_rewardsPopper->AddPoppingChild(show);
    // Same spot as the button that shows the text, but in the opposite group, so the two take each
    // other's place when the views swap.
    auto *hide = new CSpriteButton(m_pInput, kHideSkinInfo, sprite("white_close_icon"), true, 155.0f, -65.0f);
    hide->AddDelegate({0xF, eButtonEvent_Clicked, this});
    m_buttons.push_back(hide);
    AddButton(hide);
    m_skinInfoPopper->AddChild(hide);
    m_skinInfoPopper->AddPoppingChild(hide);
    CTextObject *info = PopupParts::MakeText(m_pFontManager, kRewardSmallFont,
                                             m_pLoc != nullptr ? m_pLoc->GetText(kRewardSkinInfoText) : std::string(),
                                             SPRITE_ALIGNMENT_CENTRE, SPRITE_ALIGNMENT_CENTRE);
    info->SetWrapWidth(true, 250.0f);
    info->SetPosition(0.0f, -25.0f);
    m_skinInfoPopper->AddChild(info);
    m_skinInfoPopper->AddPoppingChild(info);
    RegisterText("skinInfo", info);
}

// Returns a new container that the caller must attach; for an unsupported kind it is empty, not
// null. The given scale goes on the container, so it multiplies with the picture's own scale: a
// symbol at 0.8 in a group scaled by 0.46 ends at 0.368.
CBasePositionableObject *CGuildWarChestRewardScreen::CreatePrizeDisplay(const SPrizeInfo &prize, float scale)
{
    auto *container = new CBasePositionableObject();
    container->SetScale(scale, scale);
    const bool bonus = Reward::HeroBonus(prize, m_warChest.iGuildHeroBonus, BonusTypes()) != 0;
    switch (prize.type)
    {
    case Reward::kMedallions:
    case Reward::kEnergy:
    {
        CBasePositionableObject *picture = nullptr;
        if (prize.type == Reward::kMedallions)
        {
            const std::string icon = IsPlainAssetName(prize.icon) ? prize.icon : kRewardDefaultMedallionsIcon;
            SSpriteInfo *info = m_pTextureManager != nullptr ? m_pTextureManager->GetSpriteInfoPtr(kRewardLobbySheet, icon)
                                                             : nullptr;
            picture = new CSprite(info);
        }
        else
            picture = Compound(kRewardSpinFolder, IsPlainAssetName(prize.icon) ? prize.icon : kRewardDefaultEnergyIcon);
        // With a bonus the picture shrinks and moves up by 15 to leave room for the extra caption
        // and amount below; the container's height grows by the same 15.
        const float size = bonus ? 0.8f : 0.95f;
        picture->SetScale(size, size);
        picture->SetPosition(0.0f, bonus ? -15.0f : 0.0f);
        container->AddChild(picture);
        container->SetHeight(picture->GetHeight() + (bonus ? 15.0f : 0.0f));
        break;
    }
    case Reward::kGuildSymbol:
    {
        CCompoundSprite *symbol = Compound(kRewardSymbolFolder, prize.icon);
        symbol->SetScale(0.8f, 0.8f);
        container->AddChild(symbol);
        CCompoundSprite *mask = Compound(kRewardSymbolFolder, "clan_symbol_mask.json");
        container->AddChild(mask);
        // The mask sets the height because the symbol under it is scaled down to 0.8.
        container->SetHeight(mask->GetHeight());
        break;
    }
    case Reward::kProfileSkin:
    {
        CCompoundSprite *skin = Compound(kRewardSkinFolder, prize.icon);
        skin->SetScale(0.5f, 0.5f);
        container->AddChild(skin);
        container->SetHeight(skin->GetHeight());
        break;
    }
    default:
        ReportUnsupportedPrize(prize.type);
        break;
    }
    return container;
}

// Builds the text under a group: a total and a caption for medallions and energy, a caption alone
// for symbols and skins. The total leaves out the hero bonus, which gets its own line.
CBasePositionableObject *CGuildWarChestRewardScreen::CreateCategoryDisplay(const Reward::SGroup &group)
{
    auto *container = new CBasePositionableObject();
    // Added to each registered text name so that the groups don't overwrite one another's entries.
    const std::string key = std::to_string(group.type);
    const auto font = [this](const char *name) {
        return m_pFontManager != nullptr ? m_pFontManager->GetFont(name) : boost::shared_ptr<CFont>();
    };
    const auto caption = [&](const std::string &text, float y) {
        CTextObject *label = AccountPopupParts::AddText(m_pFontManager, *container, kRewardButtonFont, text,
                                                        SPRITE_ALIGNMENT_CENTRE, SPRITE_ALIGNMENT_CENTRE, 0.0f, y);
        RegisterText("caption_" + key, label);
    };
    const auto value = [&](std::int64_t amount, std::int32_t type, float y, const std::string &name) {
        auto *display = new CValueDisplay(amount, font(kRewardValueFont), m_pSystemPointers, CValueDisplay::kAlignCentre,
                                          CValueDisplay::kIconLeft, type, "", "", false);
        display->SetPosition(0.0f, y);
        container->AddChild(display);
        if (display->GetText() != nullptr)
            RegisterText(name + "_" + key, display->GetText());
    };
    switch (group.type)
    {
    case Reward::kMedallions:
    case Reward::kEnergy:
    {
        const bool medallions = group.type == Reward::kMedallions;
        const std::int32_t icon = medallions ? eValueDisplayType_Medallions : eValueDisplayType_Energy;
        const bool bonus = group.bonus != 0;
        // With a bonus the lines stack as total, caption, bonus: -30, -16 and 6 for medallions,
        // -42, -25 and 5 for energy. Without one the total moves down to -15 or -20 and the
        // caption sits at 0.
        value(group.total, icon, medallions ? (bonus ? -30.0f : -15.0f) : (bonus ? -42.0f : -20.0f), "total");
        if (bonus)
        {
            caption("+ Hero Bonus", medallions ? -16.0f : -25.0f);
            value(group.bonus, icon, medallions ? 6.0f : 5.0f, "bonus");
        }
        else
            caption(medallions ? "Medallions!" : "Energy!", 0.0f);
        break;
    }
    case Reward::kGuildSymbol:
        caption("Symbols!", 0.0f);
        break;
    case Reward::kProfileSkin:
        caption("Skins!", 0.0f);
        break;
    default:
        ReportUnsupportedPrize(group.type);
        break;
    }
    return container;
}

// Takes the screen apart in dependency order: texts and buttons are unregistered while they still
// exist, then the content tree that owns them is deleted, and the base class goes last.
void CGuildWarChestRewardScreen::Uninit()
{
    // Loops over a copy, since unregistering changes the map that GetNamedTexts reports.
    for (const auto &named : std::map<std::string, CTextObject *>(GetNamedTexts()))
        UnregisterText(named.first);
    for (CBaseButton *button : m_buttons)
        RemoveButton(button);
    m_buttons.clear();
    if (m_contentRoot)
        m_contentRoot->DeleteChildren();
    // These pointed into the deleted tree. Null keeps later checks, such as the one in Process,
    // from reaching freed objects.
    m_chestPopper = m_rewardsPopper = m_skinInfoPopper = nullptr;
    m_prizeList = nullptr;
    m_openButton = m_collectButton = nullptr;
    m_chest = m_panel = nullptr;
    CPopupScreenBase::Uninit();
}

void CGuildWarChestRewardScreen::Process(const GameTime &time)
{
    CPopupScreenBase::Process(time);
    const int state = GetPopupState();
    // True only in the frame where the popup goes from opening to open, so the panel's animation
    // is started once and not restarted each frame.
    if (state == ePopup_Open && m_lastState == ePopup_Opening && m_panel != nullptr &&
        m_panel->GetAnimation() != nullptr)
        m_panel->GetAnimation()->PlayToEnd(true);
    // Stored after the test above; storing it earlier would hide the change of state.
    m_lastState = state;
    if (m_contentRoot)
        m_contentRoot->ProcessAll(static_cast<float>(time.elapsed));
}

void CGuildWarChestRewardScreen::HandleInput(const GameTime &time)
{
    CPopupScreenBase::HandleInput(time);
    // Every state takes presses; a collection happens once whatever is pressed.
    ProcessButtons(this);
}

// Back counts as collecting, even while the chest is still closed, so leaving this way also hands
// over the prizes.
bool CGuildWarChestRewardScreen::HandleBackButton()
{
    Collect();
    return true;
}

void CGuildWarChestRewardScreen::ButtonPressed(CBaseButton *button, SButtonCB &)
{
    if (button != nullptr)
        HandleButton(button->GetName());
}

void CGuildWarChestRewardScreen::HandleButton(const std::string &name)
{
    if (name == kOpenButton)
    {
        // The open button does nothing once the chest is open, or once back has collected and the
        // popup is closing.
        if (m_opened || m_collected)
            return;
        m_opened = true;
        if (m_chest != nullptr && m_chest->GetAnimation() != nullptr)
            m_chest->GetAnimation()->PlayToEnd(false);
        // The groups and both buttons used here come from Build, which also creates the button
        // that leads to this branch.
        m_chestPopper->PopOut();
        m_rewardsPopper->PopIn();
        m_openButton->SetDisabled(true);
        m_collectButton->SetDisabled(false);
        // The skin information toggle leaves the collect button in place.
        m_rewardsPopper->ForgetObject(m_collectButton);
    }
    else if (name == kCollectButton)
        Collect();
    else if (name == kShowSkinInfo && m_skinInfoPopper != nullptr)
    {
        m_rewardsPopper->PopOut(0.0f);
        m_skinInfoPopper->PopIn(0.4f);
    }
    else if (name == kHideSkinInfo && m_skinInfoPopper != nullptr)
    {
        m_skinInfoPopper->PopOut(0.0f);
        m_rewardsPopper->PopIn(0.4f);
    }
}

// Hands over the prizes on the first call and closes the popup on each one. When the profile
// already holds the claimed mark, nothing is granted, logged or announced, and the popup still
// closes.
void CGuildWarChestRewardScreen::Collect()
{
    if (!m_collected)
    {
        // Set before any work, so a further press while the popup closes can't start a second
        // grant.
        m_collected = true;
        CPlayerProfileV1 *profile = m_pSystemPointers != nullptr ? m_pSystemPointers->m_pProfile : nullptr;
        if (profile != nullptr)
        {
            // Read before Grant changes the profile, so the analytics event carries the value from
            // before the claim.
            const std::string awaited = profile->m_levels.LeaderboardAwaitingReward;
            const Reward::SGrant grant = Reward::Grant(*profile, m_pSystemPointers->m_pFileIO, m_prizes,
                                                       m_warChest.iGuildHeroBonus, BonusTypes());
            // Tests granted and not saved: the prizes are in the profile even if writing the file
            // failed, so the displays and analytics still have to follow.
            if (grant.granted)
            {
                const std::string current = NLeaderboard::GetCurrentLeaderboardInfo(m_pSystemPointers).leaderboardID;
                AnalyticsEventBuilder event("warchestAward");
                event.AddAnalyticsString("level", std::to_string(m_warChest.sCurrentTier.iLevel))
                    .AddAnalyticsString("keys", std::to_string(m_warChest.iGuildKeys))
                    .AddAnalyticsString("key_contrib", std::to_string(m_warChest.iPlayerKeys))
                    .AddAnalyticsString("hero", std::to_string(m_warChest.iGuildHeroBonus))
                    .AddAnalyticsString("hero_contrib", std::to_string(m_warChest.iPlayerHeroBonus))
                    .AddAnalyticsString("medallions_won", std::to_string(m_warChest.iPlayerScore))
                    .AddAnalyticsString("leaderboard", awaited)
                    .AddAnalyticsString("thisWeek", CMainMenuRewards::WeekNumber(current))
                    .AddAnalyticsString("thisWeekID", current)
                    .AddAnalyticsString("errorType", "INVALID")
                    .AddAnalyticsString("hasReward", "1");
                QFAnalytics::Instance()->LogEvent(event, true, kRewardGlobalGroup, kRewardBackEndFlags);
                if (CEventManager *events = m_pSystemPointers->m_pEventManager)
                {
                    // Events go out only for what changed, and after the grant, so the balances
                    // they carry already include the prizes.
                    if (grant.medallions > 0)
                        events->SendEvent(new CMedallionsUpdated(profile->GetMedallions()));
                    if (grant.energy > 0)
                        events->SendEvent(new CEnergyUpdated(profile->GetEnergy()));
                    if (grant.skinUnlocked)
                        events->SendEvent(new CNewItemsNotificationUpdated());
                }
            }
        }
    }
    SetPopupState(ePopup_Closing);
}
