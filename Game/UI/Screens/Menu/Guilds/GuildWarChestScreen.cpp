/*
 * Builds and runs the guild's war chest page: a keys bar, one chest per configured tier with
 * arrows to step through them, the selected tier's rewards, and the week's heroes. The free
 * functions in NGuildWarChest hold the arithmetic and text rules and touch no widgets, while the
 * screen class turns their results into a widget tree. Init builds that tree under m_root from the
 * host's guild data, Process lays it out again each frame inside the host's panels, and arrow
 * clicks go through ButtonPressed to SelectChest. The chest and reward poppers are parallel lists
 * that share the tier index. Leave starts the closing animation, IsReadyToClose reports its end,
 * and Uninit frees the tree.
 */
#include "Game/UI/Screens/Menu/Guilds/GuildWarChestScreen.h"

#include "Game/Definitions/Factories/PrizeDataList.h"
#include "Game/App/GameSystemPointers.h"
#include "Game/Profile/GuildSettings.h"
#include "Game/Social/Leaderboards/Leaderboard.h"
#include "Game/UI/Widgets/CyclingPopper.h"
#include "Game/UI/Widgets/ExplodedPoppingObject.h"
#include "Game/UI/Widgets/PoppingObject.h"
#include "Game/UI/Widgets/ProgressBar/ProgressBar.h"
#include "Game/UI/Widgets/TickerTextObject.h"
#include "Game/UI/Widgets/ValueDisplay.h"
#include "Game/UI/Screens/Menu/PopupParts.h"
#include "Graphics/Animation/CompoundSprite.h"
#include "Graphics/Buttons/SpriteButton.h"
#include "Graphics/Font/FontManager.h"
#include "Graphics/Font/TextObject.h"
#include "Graphics/Management/TextureManager.h"
#include "Graphics/Sprites/Sprite.h"
#include "Loc/Loc.h"
#include "Loc/LocFormat.h"
#include "Platform/Shared/Assert.h"
#include "Utilities/ProfanityFilter/ProfanityFilter.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace
{
constexpr const char *kChestFolder = "Assets/JSON/UILayout/Clan Chests/";
constexpr const char *kChestClansFolder = "Assets/JSON/UILayout/Clans/";
constexpr const char *kChestSymbolFolder = "Assets/JSON/UILayout/Clan Symbol/";
constexpr const char *kChestSkinFolder = "Assets/JSON/UILayout/Lobby Screen/Profiles/";
constexpr const char *kChestValueFont = "verodizu_30_grey_stroke";
constexpr const char *kChestHeadFont = "verodizu_30_yellow_grey_stroke";
constexpr const char *kChestTextFont = "verodizu_30_black_stroke";
// Prize types are single bits, so a type can be tested against the HeroBonusPrizeTypes mask as
// well as compared directly.
constexpr std::uint32_t kPrizeUninitialised = 1;
constexpr std::uint32_t kPrizeMedallions = 2;
constexpr std::uint32_t kPrizeEnergy = 4;
constexpr std::uint32_t kPrizeGuildSymbol = 64;
constexpr std::uint32_t kPrizeProfileSkin = 256;
// Given to the poppers in MakePopper and also used as the delay in SelectChest, so the incoming
// chest waits while the outgoing one leaves. Change both uses together.
constexpr float kChestPop = 0.2f;

} // namespace

namespace NGuildWarChest
{
// Returns null for the types the screen can draw, for 1 and for unknown values, so the caller must
// test the result before adding it to a message.
const char *UnsupportedPrizeName(std::uint32_t type)
{
    switch (type)
    {
    case 8:
        return "ArenaEntry";
    case 16:
        return "OneUseTower";
    case 32:
        return "ClubAccess";
    case 128:
        return "Spins";
    case 512:
        return "DecalUnlock";
    case 1024:
        return "CardUnlock";
    case 2048:
        return "TowerUnlock";
    default:
        return nullptr;
    }
}
// Gives the share of the way from the reached tier to the next one, from 0 to 1. With 100 keys for
// the reached tier, 300 for the next and 150 held, it is 50 / 200 = 0.25.
float KeysFill(std::int64_t keys, const NGuild::SWarChestTier &reached, const NGuild::SWarChestTier &next)
{
    // A next level of -1 stands for no further tier, so the bar is full.
    if (next.iLevel == -1)
        return 1.0f;
    const auto from = static_cast<std::int64_t>(reached.iKeys);
    // Both thresholds are signed 64-bit before the subtraction, so tiers out of order give a
    // negative span instead of a wrapped one. The check below then also keeps a zero span out of
    // the division.
    const auto span = static_cast<std::int64_t>(next.iKeys) - from;
    if (span <= 0)
        return 1.0f;
    // Fewer keys than the reached tier asks for count as no progress.
    const std::int64_t gained = std::max<std::int64_t>(keys - from, 0);
    return std::clamp(static_cast<float>(gained) / static_cast<float>(span), 0.0f, 1.0f);
}

// Opens on the tier after the reached one, the one the guild is working towards. With 5 tiers,
// reached level 2 gives index 3, level 4 stays on the last index 4, and -1 (none reached) gives 0.
// This relies on levels counting from 0 in list order.
int InitialChest(std::int32_t reachedLevel, std::size_t tiers)
{
    // -1 means no selection; it also avoids a clamp whose upper bound would be below its lower
    // one.
    if (tiers == 0)
        return -1;
    return std::clamp(reachedLevel + 1, 0, static_cast<int>(tiers) - 1);
}

// Stops at both ends instead of wrapping round: from index 0 a step of -1 stays at 0.
int StepChest(int index, int step, std::size_t tiers)
{
    if (tiers == 0)
        return -1;
    return std::clamp(index + step, 0, static_cast<int>(tiers) - 1);
}

bool ShowsLeftArrow(int index, std::size_t tiers)
{
    return tiers > 0 && index > 0;
}

// The index check matters for the -1 selection: without it, -1 + 1 would pass as lower than the
// tier count and show the arrow.
bool ShowsRightArrow(int index, std::size_t tiers)
{
    return tiers > 0 && index >= 0 && index + 1 < static_cast<int>(tiers);
}

// Multiplies by tenths and rounds up by adding 9 before dividing: 12 tenths of 7 is 84, and 93 /
// 10 gives 9, while 12 tenths of 100 stays exactly 120. Zero or negative input gives 0.
std::int64_t HeroAmount(std::int64_t multiplierTenths, std::int64_t quantity)
{
    // Integers: a float multiplier makes 12 tenths of 100 into 121.
    if (multiplierTenths <= 0 || quantity <= 0)
        return 0;
    // Each factor is capped at 2^31, so the product is at most 2^62 and still fits in 64 bits with
    // the 9 added. Larger quantities are treated as 2^31.
    constexpr std::int64_t kLimit = std::int64_t {1} << 31;
    const std::int64_t tenths = std::min(multiplierTenths, kLimit);
    return (std::min(quantity, kLimit) * tenths + 9) / 10;
}

// Turns tenths into text with one decimal: 12 becomes "1.2x Hero Bonus!".
std::string HeroHeader(const CLoc *loc, std::int64_t multiplierTenths)
{
    // The checked formatter takes no real numbers: the multiplier is written with one decimal first.
    const std::int64_t whole = multiplierTenths / 10;
    // The remainder of a negative number is negative in C++, so its sign is dropped here;
    // otherwise -12 would read "-1.-2".
    const std::int64_t tenth = std::abs(multiplierTenths % 10);
    // Between -9 and -1 the whole part is 0 and loses the sign, so the minus is added by hand: -5
    // becomes "-0.5".
    const std::string number = (multiplierTenths < 0 && whole == 0 ? "-" : "") + std::to_string(whole) + "." + std::to_string(tenth);
    const std::string pattern = "%sx Hero Bonus!";
    if (loc == nullptr)
        return LocFormat::FormatArguments(pattern, {LocFormat::SArgument(number)});
    return loc->FormatChecked("", pattern, {LocFormat::SArgument(number)});
}

// The match is case-sensitive and may be anywhere in the ID, not just at its start.
float SymbolPrizeScale(const std::string &prizeID)
{
    return prizeID.find("Shield_") != std::string::npos ? 0.4f : 0.7f;
}

// Joins the heroes' names in the order of their IDs. An ID that is not among the members, such as
// one who has left, is skipped without leaving a stray comma: A, unknown, C gives "A, C".
std::string HeroNames(const std::vector<std::string> &heroIDs, const std::map<std::string, NGuild::SGuildMemberInfo> &members,
                      const std::function<std::string(const std::string &)> &censor)
{
    std::string names;
    for (const std::string &id : heroIDs)
    {
        const auto found = members.find(id);
        if (found == members.end())
            continue;
        if (!names.empty())
            names += ", ";
        // An empty censor function is allowed and leaves the names as they are; calling it
        // unchecked would throw.
        names += censor ? censor(found->second.sStats.Name) : found->second.sStats.Name;
    }
    return names;
}
} // namespace NGuildWarChest

CGuildWarChestScreen::CGuildWarChestScreen(CGameSystemPointers *bundle) : CZorbsBaseScreen(kName, bundle) {}

// Covers a screen destroyed without Uninit. After Uninit m_root is null and nothing is left to do
// here.
CGuildWarChestScreen::~CGuildWarChestScreen()
{
    if (m_root)
        m_root->DeleteChildren();
}

// Never returns null: a refused name or a missing texture manager gives a sprite without a
// definition, so callers can add it and read its size unchecked. The caller must put it in the
// widget tree.
CCompoundSprite *CGuildWarChestScreen::MakeCompound(const std::string &folder, const std::string &file) const
{
    // Names come from server settings: only plain file names are looked up.
    SCompoundSprite *definition =
        m_pTextureManager != nullptr && IsPlainAssetName(file) ? m_pTextureManager->LoadCompound(folder, file) : nullptr;
    return new CCompoundSprite(CVec2(), definition, nullptr);
}

// Poppers start hidden, so whatever is put in one stays unseen until PopIn is called.
CPoppingObject *CGuildWarChestScreen::MakePopper() const
{
    return new CPoppingObject(m_pSystemPointers, ePoppingState_Hidden, eTransition_BackOut, eTransition_QuadOut, kChestPop);
}

void CGuildWarChestScreen::Init(IScreenData *data)
{
    CZorbsBaseScreen::Init(data);
    auto *host = dynamic_cast<SGuildInfoSubScreenData *>(data);
    // The checks run left to right, so TakeHostData is called only with data of the right type
    // that carries guild info. On failure m_root stays null, which Process and Draw check before
    // using any widget.
    if (host == nullptr || host->pGuildInfo == nullptr || !TakeHostData(data))
    {
        QXAssert(false, "CGuildWarChestScreen - no screen data provided");
        return;
    }
    m_pGuildInfo = host->pGuildInfo;
    // Fonts and sheets are requested before the lookups below ask for fonts and sprites from them.
    for (const char *font : {kChestTextFont, "verodizu_20", kChestHeadFont, kChestValueFont})
        StartUsingAsset(CAssetBag::eAssetType_Font, font);
    for (const char *sheet : {"chests", "clans_sheet", "shared_sheet"})
        StartUsingAsset(CAssetBag::eAssetType_Texture, sheet);
    const auto sprite = [this](const char *sheet, const std::string &name) {
        return m_pTextureManager != nullptr ? m_pTextureManager->GetSpriteInfoPtr(sheet, name) : nullptr;
    };
    const auto font = [this](const char *name) {
        return m_pFontManager != nullptr ? m_pFontManager->GetFont(name) : boost::shared_ptr<CFont>();
    };

    // Root of the widget tree. The other widget members are plain pointers into it and must not be
    // used after its children are deleted.
    m_root = std::make_unique<CBasePositionableObject>();
    m_pContentPopper = new CExplodedPoppingObject(m_pSystemPointers, eExplodeMode_InOrder, ePoppingState_Hidden,
                                                  eTransition_BackOut, eTransition_Linear, 0.2f, 0.2f);
    m_root->AddChild(m_pContentPopper);
    // A part needs both calls: one makes it a child, the other enters it in the popper's in-order
    // sequence. Process later moves these parts through their parent.
    const auto addPopping = [this](CBasePositionableObject *object) {
        m_pContentPopper->AddChild(object);
        m_pContentPopper->AddPoppingChild(object);
    };

    const NGuild::SWarChestInfo &chest = m_pGuildInfo->sWarChest;
    const NGuild::SWarChestTier &reached = chest.sCurrentTier;
    // A negative key count is raised to 0 before the unsigned cast; -1 would otherwise become a
    // huge count and select the wrong tier.
    const NGuild::SWarChestTier next =
        NGuild::SSettings::GetNextWarChestTier(static_cast<std::uint64_t>(std::max<std::int64_t>(chest.iGuildKeys, 0)));
    const std::vector<NGuild::SWarChestTier> &tiers = NGuild::SSettings::WarChestTiers;

    // The keys bar.
    SSpriteInfo *empty = sprite("clans_sheet", "clans_keys_bar_empty");
    auto *barBack = new CSprite(empty);
    // A missing sprite has no width, so fixed sizes keep the bar and the label offsets usable.
    const float barW = barBack->GetWidth() > 0.0f ? barBack->GetWidth() : 20.0f;
    const float barH = barBack->GetHeight() > 0.0f ? barBack->GetHeight() : 100.0f;
    m_pKeysBar = new CProgressBar(nullptr, eProgressBarDisplayType_Clipped, new CSprite(sprite("clans_sheet", "clans_keys_bar_full")),
                                  1, barW, barH);
    m_pKeysBar->AddChild(barBack);
    m_pKeysBar->SetProgress(NGuildWarChest::KeysFill(chest.iGuildKeys, reached, next), true);
    const float w = barW * 0.5f;
    const float h = barH * 0.5f;
    // The labels are children of the bar, so they move and shrink with it when Process scales it.
    const auto addValue = [&](std::int64_t value, std::int32_t type, float x, float y) {
        auto *shown = new CValueDisplay(value, font(kChestValueFont), m_pSystemPointers, CValueDisplay::kAlignCentre,
                                        CValueDisplay::kIconLeft, type, "", "", false);
        shown->SetAbbreviateThousands(true);
        shown->SetAbbreviateMillions(true);
        shown->SetAbbreviationDecimals(2);
        shown->SetPosition(x, y);
        m_pKeysBar->AddChild(shown);
    };
    // Positive y points down, so the reached tier's labels sit below the bar and the next tier's
    // above it.
    addValue(static_cast<std::int64_t>(reached.iKeys), eValueDisplayType_ClanKeys, 20.0f - w, h + 10.0f);
    addValue(static_cast<std::int64_t>(next.iKeys), eValueDisplayType_ClanKeys, 20.0f - w, -10.0f - h);
    // Levels count from 0 in the data and from 1 on screen.
    addValue(reached.iLevel + 1, eValueDisplayType_ClanChest, 0.0f, h + 10.0f);
    addValue(next.iLevel + 1, eValueDisplayType_ClanChest, 0.0f, -10.0f - h);
    addPopping(m_pKeysBar);

    // The chest strip: one chest per tier, the arrows and the time left.
    m_pChestStrip = new CBasePositionableObject();
    for (const NGuild::SWarChestTier &tier : tiers)
    {
        CPoppingObject *popper = MakePopper();
        m_pChestStrip->AddChild(popper);
        m_chestPoppers.push_back(popper);
        // With level 1 reached out of 0 to 3, chest 0 is plain, 1 glows, and 2 and 3 get a
        // padlock.
        m_glowing.push_back(tier.iLevel == reached.iLevel);
        m_locked.push_back(tier.iLevel > reached.iLevel);
        if (m_glowing.back())
            popper->AddChild(MakeCompound(kChestFolder, "chest_glow.json"));
        popper->AddChild(MakeCompound(kChestFolder, tier.sGraphic));
        if (m_locked.back())
        {
            auto *padlock = new CSprite(sprite("chests", "clans_padlock"));
            padlock->SetPosition(-20.0f, -60.0f);
            popper->AddChild(padlock);
        }
    }
    // Hidden until Process obtains the current period, so the placeholder 0 is never shown.
    m_pTimeLeft = new CValueDisplay(0, font(kChestValueFont), m_pSystemPointers, CValueDisplay::kAlignCentre,
                                    CValueDisplay::kIconLeft, eValueDisplayType_DurationUnit, "", "", false);
    m_pTimeLeft->SetIconScale(0.7f);
    m_pTimeLeft->SetPosition(0.0f, 15.0f);
    m_pTimeLeft->SetShown(false);
    m_pChestStrip->AddChild(m_pTimeLeft);
    for (const char *name : {"LeftArrow", "RightArrow"})
    {
        const bool left = std::string(name) == "LeftArrow";
        auto *arrow = new CSpriteButton(m_pInput, name, sprite("shared_sheet", "scroll_arrow_shared"), true, 0.0f, 0.0f);
        // One sprite serves both arrows; the negative x scale mirrors it for the right one.
        arrow->SetScale(left ? 0.5f : -0.5f, 0.5f);
        arrow->AddDelegate({0xF, eButtonEvent_Clicked, this});
        AddButton(arrow);
        // Remembered so that Uninit can unregister the buttons before the tree that holds them is
        // deleted.
        m_buttons.push_back(arrow);
        CPoppingObject *popper = MakePopper();
        popper->SetPosition(left ? -90.0f : 90.0f, -50.0f);
        popper->AddChild(arrow);
        m_pChestStrip->AddChild(popper);
        // Both arrows start popped in; the SelectChest call at the end of Init pops out one that
        // has no tier on its side.
        popper->PopIn(0.0f);
        (left ? m_pLeftArrow : m_pRightArrow) = popper;
    }
    addPopping(m_pChestStrip);

    // The rewards panel: one list per tier.
    m_pRewardsPanel = MakeCompound(kChestClansFolder, "rewards.json");
    CPrizeDataList *prizes = NGuild::SSettings::GetPrizeList();
    const float headingY = 12.0f - m_pRewardsPanel->GetHeight() * 0.5f;
    // Must add one popper per tier in the same order as the chest strip: SelectChest uses a single
    // index for both lists and checks it against the chest list only.
    for (const NGuild::SWarChestTier &tier : tiers)
    {
        CPoppingObject *popper = MakePopper();
        popper->SetPosition(0.0f, tier.sPrizes.size() < 2 ? 30.0f : 0.0f);
        m_pRewardsPanel->AddChild(popper);
        m_rewardPoppers.push_back(popper);
        {
            // The run of spaces in the heading leaves room for the chest icon and level number
            // placed there next.
            CTextObject *heading = PopupParts::MakeText(m_pFontManager, kChestHeadFont, "Chest    Contains",
                                                        SPRITE_ALIGNMENT_CENTRE, SPRITE_ALIGNMENT_CENTRE);
            heading->SetPosition(0.0f, headingY);
            popper->AddChild(heading);
        }
        auto *level = new CValueDisplay(tier.iLevel + 1, font(kChestValueFont), m_pSystemPointers, CValueDisplay::kAlignCentre,
                                        CValueDisplay::kIconLeft, eValueDisplayType_ClanChest, "", "", false);
        level->SetPosition(-10.0f, headingY + 5.0f);
        popper->AddChild(level);
        // Running offset down the panel: rows placed directly on it add their height, so the next
        // one goes below.
        float y = headingY + 25.0f;
        const std::size_t count = tier.sPrizes.size();
        std::size_t n = 0;
        CCyclingPopper *cycling = nullptr;
        for (const std::string &name : tier.sPrizes)
        {
            // Without a prize list, or for an empty or unknown name, the entry is skipped and the
            // rest of the tier is still built.
            const SPrizeInfo *prize = prizes != nullptr && !name.empty() ? prizes->GetInfo(name, false) : nullptr;
            if (prize == nullptr)
                continue;
            const bool medallions = prize->type == kPrizeMedallions;
            // Only medallions get a plus here, and only with more to come: for the first of two
            // prizes 0 + 1 < 2 holds, for a single prize it does not.
            CBasePositionableObject *entry = CreatePrizeDisplay(prize, medallions && n + 1 < count, false, 0, true);
            if (medallions)
            {
                entry->SetPosition(0.0f, y);
                popper->AddChild(entry);
                y += entry->GetHeight();
            }
            else
            {
                // Prizes other than medallions share one spot and are shown in turn. The cycling
                // popper is made at the first such prize, so a tier of medallions alone has none.
                if (cycling == nullptr)
                {
                    cycling = new CCyclingPopper(m_pTransitions, 5.0f);
                    cycling->SetPosition(0.0f, y);
                    popper->AddChild(cycling);
                }
                cycling->AddChild(entry);
                cycling->AddObject(entry);
            }
            // Bit test against the configured mask: a mask of 6 would cover medallions (2) and
            // energy (4) but not symbols (64).
            if ((prize->type & NGuild::SSettings::HeroBonusPrizeTypes) != 0)
            {
                CBasePositionableObject *hero =
                    CreatePrizeDisplay(prize, n + 2 < count, true, m_pGuildInfo->sWarChest.iGuildHeroBonus, true);
                hero->SetPosition(0.0f, y);
                popper->AddChild(hero);
                y += hero->GetHeight();
                n += 2;
            }
            else
                ++n;
        }
    }
    addPopping(m_pRewardsPanel);

    // The heroes of the week.
    m_pHeroesArea = new CBasePositionableObject();
    m_pHeroesHeading = PopupParts::MakeText(m_pFontManager, kChestHeadFont,
                                            chest.sHeroIDs.empty() ? "No heroes this week" : "Heroes: ",
                                            SPRITE_ALIGNMENT_LEFT, SPRITE_ALIGNMENT_CENTRE);
    m_pHeroesArea->AddChild(m_pHeroesHeading);
    RegisterText("heroes", m_pHeroesHeading);
    // The filter may be null; it is passed on as it is to the censoring call for each name.
    CProfanityFilterConfig *filter = m_pSystemPointers != nullptr ? m_pSystemPointers->m_pProfanityFilterConfig.get() : nullptr;
    const std::string names = NGuildWarChest::HeroNames(chest.sHeroIDs, m_pGuildInfo->mMembers, [filter](const std::string &name) {
        return CProfanityFilter::GetCensored(filter, name);
    });
    // A starting width only; Process replaces it from the lower frame's real width.
    m_heroesWindow = std::max(mLayout[9][2] - m_pHeroesHeading->GetScaledWidth() - 20.0f, 0.0f);
    // The ticker is given the addresses of the two members, so they must outlive it. Process
    // resizes the window simply by writing m_heroesWindow.
    m_pHeroesNames = new CTickerTextObject(font(kChestTextFont), names, &m_heroesWindow, &m_heroesSpeed);
    m_pHeroesNames->SetAlignment(SPRITE_ALIGNMENT_LEFT, SPRITE_ALIGNMENT_CENTRE);
    m_pHeroesNames->SetPosition(m_pHeroesHeading->GetScaledWidth() + 5.0f, 0.0f);
    m_pHeroesArea->AddChild(m_pHeroesNames);
    RegisterText("heroNames", m_pHeroesNames);
    addPopping(m_pHeroesArea);

    m_pContentPopper->PopIn(0.0f);
    // Must come last, as it uses both popper lists and the arrows. There is no earlier chest to
    // wait for, hence no delay.
    SelectChest(NGuildWarChest::InitialChest(reached.iLevel, tiers.size()), false);
}

// Stacks an optional hero header, the prize and an optional plus in a new container, and sets the
// container's height so the caller can place the next row below. The caller must add the container
// to the tree.
CBasePositionableObject *CGuildWarChestScreen::CreatePrizeDisplay(const SPrizeInfo *prize, bool plusAfter, bool heroHeader,
                                                                  std::int64_t heroMultiplier, bool caption)
{
    auto *container = new CBasePositionableObject();
    if (prize == nullptr)
        return container;
    const auto font = [this](const char *name) {
        return m_pFontManager != nullptr ? m_pFontManager->GetFont(name) : boost::shared_ptr<CFont>();
    };
    float y = 0.0f;
    std::int64_t amount = prize->quantity;
    if (heroHeader)
    {
        CTextObject *header = PopupParts::MakeText(m_pFontManager, kChestHeadFont, NGuildWarChest::HeroHeader(m_pLoc, heroMultiplier),
                                                   SPRITE_ALIGNMENT_CENTRE, SPRITE_ALIGNMENT_CENTRE);
        header->SetPosition(0.0f, -5.0f);
        container->AddChild(header);
        // The amount goes below the header's built lines.
        header->RefreshVertices();
        y = header->GetScaledHeight() + 5.0f;
        // The hero row shows the bonus in place of the plain quantity. Symbols and skins are drawn
        // without an amount, so this affects medallions and energy only.
        amount = NGuildWarChest::HeroAmount(heroMultiplier, prize->quantity);
    }
    switch (prize->type)
    {
    case kPrizeMedallions:
    case kPrizeEnergy:
    {
        auto *value = new CValueDisplay(amount, font(kChestValueFont), m_pSystemPointers, CValueDisplay::kAlignCentre,
                                        CValueDisplay::kIconLeft,
                                        prize->type == kPrizeMedallions ? eValueDisplayType_Medallions : eValueDisplayType_Energy,
                                        "", "", false);
        value->SetPosition(0.0f, y);
        container->AddChild(value);
        y += value->GetScaledHeight();
        break;
    }
    case kPrizeGuildSymbol:
    case kPrizeProfileSkin:
    {
        const bool symbol = prize->type == kPrizeGuildSymbol;
        CCompoundSprite *icon = MakeCompound(symbol ? kChestSymbolFolder : kChestSkinFolder, prize->icon);
        const float scale = symbol ? NGuildWarChest::SymbolPrizeScale(prize->id) : 0.4f;
        icon->SetScale(scale, scale);
        // Half the drawn width. A captioned symbol is centred at -5 - half, so its right edge lies
        // at -5 and the label starts at 5: at width 100 and scale 0.7, half is 35 and the centre
        // is -40.
        const float half = icon->GetWidth() * scale * 0.5f;
        icon->SetPosition(caption ? (symbol ? -5.0f - half : -30.0f) : 0.0f, y);
        container->AddChild(icon);
        if (caption)
        {
            CTextObject *label = PopupParts::MakeText(m_pFontManager, kChestTextFont, symbol ? "Symbol\nPiece" : "Profile\nSkin",
                                                      SPRITE_ALIGNMENT_LEFT, SPRITE_ALIGNMENT_CENTRE);
            label->SetPosition(symbol ? 5.0f : 10.0f, y);
            container->AddChild(label);
        }
        // The compound's height is multiplied by the scale here because the row must advance by
        // the size as drawn.
        y += icon->GetHeight() * scale;
        break;
    }
    case kPrizeUninitialised:
        QXAssert(false, "Attempt to create display for Uninitialised prize type");
        break;
    // Where asserts do not stop the program, the container is still returned without a picture, so
    // the panel can be built.
    default:
        if (const char *unsupported = NGuildWarChest::UnsupportedPrizeName(prize->type))
            QXAssert(false, (std::string("UNSUPPORTED PRIZE TYPE: ") + unsupported).c_str());
        else
            QXAssert(false, "UNSUPPORTED PRIZE TYPE");
        break;
    }
    if (plusAfter)
    {
        CTextObject *plus = PopupParts::MakeText(m_pFontManager, kChestTextFont, "+", SPRITE_ALIGNMENT_CENTRE, SPRITE_ALIGNMENT_CENTRE);
        // The plus overlaps the bottom of the row and adds nothing to its height.
        plus->SetPosition(0.0f, y - 3.0f);
        container->AddChild(plus);
    }
    container->SetHeight(y);
    return container;
}

// Swaps the visible chest and its rewards together, then updates the arrows. An index of -1 hides
// the old pair and both arrows and shows nothing new.
void CGuildWarChestScreen::SelectChest(int index, bool delayed)
{
    const std::size_t tiers = m_chestPoppers.size();
    // The old index is checked against the current list, so a selection of -1 or one past the end
    // is ignored.
    if (m_selectedChest >= 0 && static_cast<std::size_t>(m_selectedChest) < tiers)
    {
        m_chestPoppers[static_cast<std::size_t>(m_selectedChest)]->PopOut(0.0f);
        m_rewardPoppers[static_cast<std::size_t>(m_selectedChest)]->PopOut(0.0f);
    }
    m_selectedChest = index;
    const auto show = [](CPoppingObject *popper, bool shown) {
        if (popper == nullptr)
            return;
        if (shown)
            popper->PopIn(0.0f);
        else
            popper->PopOut(0.0f);
    };
    show(m_pLeftArrow, NGuildWarChest::ShowsLeftArrow(index, tiers));
    show(m_pRightArrow, NGuildWarChest::ShowsRightArrow(index, tiers));
    // Placed after the arrow update, so the arrows are hidden even when there is no chest to show.
    if (index < 0 || static_cast<std::size_t>(index) >= tiers)
        return;
    m_chestPoppers[static_cast<std::size_t>(index)]->PopIn(delayed ? kChestPop : 0.0f);
    m_rewardPoppers[static_cast<std::size_t>(index)]->PopIn(delayed ? kChestPop : 0.0f);
}

void CGuildWarChestScreen::ButtonPressed(CBaseButton *button, SButtonCB &info)
{
    (void)info;
    const std::string &name = button->GetName();
    // Names other than the two arrows give step 0 and are ignored.
    const int step = name == "LeftArrow" ? -1 : name == "RightArrow" ? 1 : 0;
    if (step == 0 || m_chestPoppers.empty())
        return;
    SelectChest(NGuildWarChest::StepChest(m_selectedChest, step, m_chestPoppers.size()), true);
}

// Only starts the pop-out; the tree must stay alive until IsReadyToClose returns true.
void CGuildWarChestScreen::Leave()
{
    if (m_pContentPopper != nullptr)
        m_pContentPopper->PopOut(0.0f);
}

// With no content popper, as after Uninit, there is no animation to wait for and the screen may
// close at once.
bool CGuildWarChestScreen::IsReadyToClose()
{
    return m_pContentPopper == nullptr || m_pContentPopper->GetState() == ePoppingState_Hidden;
}

void CGuildWarChestScreen::Uninit()
{
    CZorbsBaseScreen::Uninit();
    // The arrows belong to the tree, so they are unregistered while they still exist; deleting the
    // tree first would leave the screen with dangling buttons.
    for (CBaseButton *button : m_buttons)
        RemoveButton(button);
    m_buttons.clear();
    if (m_root)
        m_root->DeleteChildren();
    m_root.reset();
    // Null here makes Leave do nothing and IsReadyToClose return true; the empty chest list below
    // makes ButtonPressed ignore clicks.
    m_pContentPopper = nullptr;
    m_chestPoppers.clear();
    m_rewardPoppers.clear();
}

void CGuildWarChestScreen::Process(const GameTime &time)
{
    CZorbsBaseScreen::Process(time);
    if (!m_root)
        return;
    // Runs before the layout, since the positions below are worked out relative to m_root's own
    // position.
    FollowContainer(m_root.get());
    if (pUpperPanel != nullptr)
    {
        // Place the parts in the upper panel as it is on screen.
        const CVec3 at = pUpperPanel->GetAccumulatedPosition();
        const CVec2 scale = pUpperPanel->GetAccumulatedScale();
        const float W = pUpperPanel->GetWidth() * scale.x;
        const float H = pUpperPanel->GetHeight() * scale.y;
        // x and y are the panel's top left corner in m_root's space, found from its centre and its
        // scaled size.
        const float x = at.x - W * 0.5f - m_root->GetPosition().x;
        const float y = at.y - H * 0.5f - m_root->GetPosition().y;
        const float m = H - 10.0f;
        // Positions are set on a part's parent, while its scale is set on the part itself.
        const auto popperOf = [](CBasePositionableObject *object) { return object != nullptr ? object->GetParent() : nullptr; };
        const float barH = m_pKeysBar->GetHeight();
        // Shrinks the bar with 40 units of room for its labels to fit the panel, and never
        // enlarges it. A bar of 260 in a panel 250 high gives 240 / 300 = 0.8.
        const float barScale = barH + 40.0f > 0.0f ? std::min(barH + 40.0f, m) / (barH + 40.0f) : 1.0f;
        m_pKeysBar->SetScale(barScale, barScale);
        const float barHalf = m_pKeysBar->GetWidth() * barScale * 0.5f;
        if (CBasePositionableObject *popper = popperOf(m_pKeysBar))
            popper->SetPosition(x + barHalf + 10.0f, y + H * 0.5f);
        const float panelH = m_pRewardsPanel->GetHeight();
        const float panelScale = panelH > 0.0f ? std::min(panelH, m) / panelH : 1.0f;
        m_pRewardsPanel->SetScale(panelScale, panelScale);
        const float panelHalf = m_pRewardsPanel->GetWidth() * panelScale * 0.5f;
        // The panel is counted at 70% of its half width, here and for panelLeft. With x 0, W 800
        // and panelHalf 150, the centre is 800 - 105 - 5 = 690 and the left side 585.
        const float panelX = x + W - 0.7f * panelHalf - 5.0f;
        if (CBasePositionableObject *popper = popperOf(m_pRewardsPanel))
            popper->SetPosition(panelX, y + H * 0.5f);
        const float barRight = x + barHalf * 2.0f + 10.0f;
        const float panelLeft = panelX - 0.7f * panelHalf;
        // Centres the chests in the gap between bar and panel: barRight 50 and panelLeft 585 give
        // 317.5.
        if (CBasePositionableObject *popper = popperOf(m_pChestStrip))
            popper->SetPosition((barRight + panelLeft) * 0.5f, y + H * 0.5f + 40.0f);
    }
    if (pLowerFrame != nullptr)
    {
        const CVec3 at = pLowerFrame->GetAccumulatedPosition();
        const float frameW = pLowerFrame->GetScaledWidth();
        if (CBasePositionableObject *popper = m_pHeroesArea->GetParent())
            popper->SetPosition(at.x - frameW * 0.5f + 10.0f - m_root->GetPosition().x, at.y - m_root->GetPosition().y);
        // The area starts 10 inside the frame and the names 5 after the heading, so taking off 20
        // leaves 5 free on the right. For a frame of 400 and a heading of 100, the names run from
        // 115 to 395.
        m_heroesWindow = std::max(frameW - m_pHeroesHeading->GetScaledWidth() - 20.0f, 0.0f);
        m_pHeroesNames->SetPosition(m_pHeroesHeading->GetScaledWidth() + 5.0f, 0.0f);
    }
    const NLeaderboard::CCurrentLeaderboardIDEvent period = NLeaderboard::GetCurrentLeaderboardInfo(m_pSystemPointers);
    // If the lookup fails, the last time shown stays in place; the first success reveals the
    // display.
    if (period.success)
    {
        m_pTimeLeft->SetValue(period.timeLeft / 1000);
        m_pTimeLeft->SetShown(true);
    }
    // Runs after the layout so that the widgets update with this frame's positions and ticker
    // width.
    m_root->ProcessAll(time.elapsed);
}

// Drawing order sets what covers what: the base screen first, the widget tree over it, the
// overlays on top.
void CGuildWarChestScreen::Draw()
{
    CZorbsBaseScreen::Draw();
    if (m_root)
        m_root->Render(true);
    DrawOverlays();
}

void CGuildWarChestScreen::HandleInput(const GameTime &time)
{
    CZorbsBaseScreen::HandleInput(time);
    ProcessButtons(this);
}
