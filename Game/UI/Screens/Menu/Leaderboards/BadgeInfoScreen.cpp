/*
 * Shows one leaderboard type's weekly awards as a deck of cards, with badge, name, rank range and
 * rewards on them. Init picks the award list, loads the assets and has MakeCard build a card per
 * record. Leaving takes two steps: CloseToScreen or GoBack records the destination and starts the
 * slide out, and Process acts on it when the slide has ended. A stored screen name means opening
 * that screen on top, and an empty one means returning to the parent and closing. Resume slides
 * the deck back in after a hand-over.
 */
#include "Game/UI/Screens/Menu/Leaderboards/BadgeInfoScreen.h"

#include "BaseApplication/Screens/ScreenManager.h"
#include "Game/Definitions/Factories/WeeklyAwardsDataList.h"
#include "Game/App/GameSystemPointers.h"
#include "Game/Profile/Badges/Badges.h"
#include "Game/Social/Leaderboards/Leaderboard.h"
#include "Game/Profile/PlayerProfileV1.h"
#include "Game/UI/Widgets/BadgeDisplay.h"
#include "Game/UI/Widgets/Deck/Deck.h"
#include "Game/UI/Widgets/FlashingButton.h"
#include "Game/UI/Widgets/Match/HudTexts.h"
#include "Game/UI/Widgets/ValueDisplay.h"
#include "Game/UI/Screens/Screens.h"
#include "Graphics/Animation/CompoundSprite.h"
#include "Graphics/Font/TextObject.h"
#include "Graphics/Management/TextureManager.h"
#include "Graphics/Objects/DynamicScroller/BaseScrollerItem.h"
#include "Graphics/Sprites/Sprite.h"
#include "Input/Input.h"
#include "Loc/Loc.h"
#include "Loc/LocFormat.h"
#include "Platform/Shared/ScreenMetrics.h"

#include <algorithm>
#include <cmath>

namespace BadgeInfoParts
{
// Leaderboard types with extras: the first also loads the flag sheet, the second adds a position
// line to its cards.
constexpr std::int32_t kRegion = 1;
constexpr std::int32_t kWorld = 2;
constexpr const char *kFont = "verodizu_30_yellow_grey_stroke";

// Returns a centred text wrapped at the given width. It has no parent yet, so the caller must add
// it to a tree.
CTextObject *Text(CFontManager *fonts, const char *font, const std::string &text, float wrap)
{
    auto *object = new CTextObject(NHudText::Font(fonts, font), text);
    object->SetAlignment(SPRITE_ALIGNMENT_CENTRE, SPRITE_ALIGNMENT_CENTRE);
    object->SetWrapWidth(true, wrap);
    return object;
}
} // namespace BadgeInfoParts

namespace BIParts = BadgeInfoParts;

CBadgeInfoScreen::CBadgeInfoScreen(CGameSystemPointers *bundle) : CMenuDeckScreen(kName, bundle) {}

CBadgeInfoScreen::~CBadgeInfoScreen() = default;

// Strips the prestige suffix, so prestige variants share one display name: "gold_prestige2" gives
// "gold". The suffix itself has nine characters, so shorter ids can't contain it and are returned
// as they are.
std::string CBadgeInfoScreen::DisplayBase(const std::string &badge)
{
    if (badge.size() < 9)
        return badge;
    const std::size_t cut = badge.find("_prestige");
    return cut == std::string::npos ? badge : badge.substr(0, cut);
}

// The list parsed from the player's profile wins over the shared one for this type. The result is
// null when there is neither, or when the type is negative or beyond the shared lists, so callers
// must check it.
const CWeeklyAwardsDataList *CBadgeInfoScreen::AwardsInUse() const
{
    if (m_ownAwards)
        return m_ownAwards.get();
    if (m_pSystemPointers == nullptr || m_type < 0 ||
        static_cast<std::size_t>(m_type) >= m_pSystemPointers->m_pWeeklyAwardLists.size())
        return nullptr;
    return m_pSystemPointers->m_pWeeklyAwardLists[static_cast<std::size_t>(m_type)];
}

std::string CBadgeInfoScreen::Localised(const std::string &key, const std::vector<std::int32_t> &numbers) const
{
    const std::string pattern = m_pLoc != nullptr ? m_pLoc->GetText(key) : std::string();
    // Also covers a missing localiser, which leaves the pattern empty, so the formatting call
    // below never runs on a null pointer. Text without numbers is returned unformatted.
    if (pattern.empty() || numbers.empty())
        return pattern;
    std::vector<LocFormat::SArgument> args(numbers.begin(), numbers.end());
    return m_pLoc->FormatChecked(key.c_str(), pattern, args);
}

void CBadgeInfoScreen::Init(IScreenData *data)
{
    CZorbsBaseScreen::Init(data);
    // The type must be set first: it selects the rewards text, the award list and the flag sheet
    // below.
    if (const auto *record = dynamic_cast<const SBadgeInfoScreenData *>(data))
        m_type = record->type;
    CPlayerProfileV1 *profile = m_pSystemPointers != nullptr ? m_pSystemPointers->m_pProfile : nullptr;
    if (profile != nullptr && m_type >= 0 &&
        static_cast<std::size_t>(m_type) < profile->m_social.CurrentWeeklyRewards.size())
    {
        const std::string &text = profile->m_social.CurrentWeeklyRewards[static_cast<std::size_t>(m_type)];
        auto own = std::make_unique<CWeeklyAwardsDataList>(m_type);
        // The parsed list is kept only if loading succeeds. With empty or unreadable text it is
        // dropped and AwardsInUse falls back to the shared list.
        if (!text.empty() && own->LoadFromAwardString(text))
            m_ownAwards = std::move(own);
    }
    if (profile != nullptr)
        profile->UpdateAchievements(m_pSystemPointers->m_pGameCenterInterface, nullptr);
    // Fonts and sheets are requested before the deck is built, because MakeCard looks up its fonts
    // and sprites straight away.
    for (const char *font : {"verodizu_24", BIParts::kFont, "verodizu_20"})
        StartUsingAsset(CAssetBag::eAssetType_Font, font);
    for (const std::string &sheet : {std::string("shared_sheet"), std::string("lobby_screen"),
                                     std::string("large_badges"), NBadges::GetBadgeSheetName(BADGE_DISPLAY_LARGE)})
        StartUsingAsset(CAssetBag::eAssetType_Texture, sheet);
    if (m_type == BIParts::kRegion)
        StartUsingAsset(CAssetBag::eAssetType_Texture, "championship_flags");
    CDeck *deck = BuildFrame(static_cast<float>(GetScreenMetrics()->logicalWidth), kCardStep);
    // Without a list the deck stays empty. A null record is skipped but still counts in the index,
    // so later cards keep the number of their record.
    if (const CWeeklyAwardsDataList *awards = AwardsInUse())
        for (std::uint32_t i = 0; i < awards->GetCount(); ++i)
            if (const SWeeklyAwardInfo *award = awards->RecordAt(i))
            {
                CBasePositionableObject *card = MakeCard(*award, i);
                card->SetScale(1.1f, 1.1f);
                auto *item = new CBaseScrollerItem();
                item->AddChild(card);
                deck->AddItem(item);
            }
    deck->SetScrollPosition(0.0f);
    deck->AddDelegate(this);
}

// Builds one card around its own origin and returns it without a parent; Init scales it and puts
// it in a scroller item. It also appends the card's part pointers to m_cards, which doesn't own
// them.
CBasePositionableObject *CBadgeInfoScreen::MakeCard(const SWeeklyAwardInfo &award, std::uint32_t index)
{
    SCard parts;
    auto *card = new CBasePositionableObject();
    SCompoundSprite *definition = m_pTextureManager != nullptr
                                      ? m_pTextureManager->LoadCompound("Assets/JSON/UILayout/", "prize_info_card.json", true)
                                      : nullptr;
    card->AddChild(new CCompoundSprite(CVec2(), definition, nullptr));

    SBadgeWinData badge;
    badge.id = award.badge;
    badge.type = NLeaderboard::GetTypeName(m_type);
    const CPlayerProfileV1 *profile = m_pSystemPointers != nullptr ? m_pSystemPointers->m_pProfile : nullptr;
    CBasePositionableObject *display =
        award.badge.empty()
            ? nullptr
            : NBadges::GetBadgeDisplayObj(badge, m_pSystemPointers, NHudText::Font(m_pFontManager, "verodizu_20"),
                                          BADGE_DISPLAY_LARGE, 0,
                                          profile != nullptr ? profile->m_levels.LeaderboardCountryCode : "", false);
    // An empty badge id and a failed lookup both end in the "no_badge" picture, and badgeShown
    // then isn't set.
    if (display != nullptr)
    {
        display->SetPosition(0.0f, -52.0f);
        card->AddChild(display);
        parts.badgeShown = true;
    }
    else
    {
        auto *none = new CSprite(m_pTextureManager != nullptr
                                     ? m_pTextureManager->GetSpriteInfoPtr("large_badges", "no_badge")
                                     : nullptr);
        none->SetScale(0.9f, 0.9f);
        none->SetPosition(0.0f, -50.0f);
        card->AddChild(none);
    }
    if (m_type == BIParts::kWorld)
    {
        CTextObject *position = BIParts::Text(m_pFontManager, BIParts::kFont,
                                              Localised(NBadges::GetBadgeLocKey(award.badge, "POSITIONINFO"), {}),
                                              150.0f);
        position->SetPosition(0.0f, 2.0f);
        card->AddChild(position);
        parts.position = position;
    }
    CTextObject *name = BIParts::Text(
        m_pFontManager, BIParts::kFont, Localised(NBadges::GetBadgeLocKey(DisplayBase(award.badge), "DISPLAYNAME"), {}),
        150.0f);
    name->SetPosition(0.0f, -110.0f);
    // A name that needs two or more lines is shrunk to 0.86. The wrap width applies before
    // scaling, so it is widened to 150 / 0.86, about 174, which still covers 150 on screen.
    if (name->GetLineCount() >= 2)
    {
        name->SetScale(0.86f, 0.86f);
        name->SetWrapWidth(true, 150.0f / 0.86f);
    }
    card->AddChild(name);
    parts.name = name;

    auto *rankHolder = new CBasePositionableObject();
    rankHolder->SetPosition(0.0f, 35.0f);
    // Ranks are stored from zero and shown from one: minimum 3 and maximum 9 give the numbers 4
    // and 10. For a single rank the text key comes from the card's index, not from the award, so
    // the first card asks for "LOC_RANKINFO_1".
    const bool span = award.minimum != award.maximum;
    const std::string rankText =
        span ? Localised("LOC_RANKINFO_n", {award.minimum + 1, award.maximum + 1})
             : Localised(LocFormat::FormatArguments("LOC_RANKINFO_%d", {static_cast<std::int32_t>(index + 1)}), {});
    CTextObject *ranks = BIParts::Text(m_pFontManager, "verodizu_24", rankText, 150.0f);
    ranks->SetScale(0.8f, 0.8f);
    rankHolder->AddChild(ranks);
    card->AddChild(rankHolder);
    parts.ranks = ranks;

    // Two rewards are stacked at y 66 and 89, while a single one sits between them at 75.
    const bool both = award.medallions != 0 && award.tokens != 0;
    if (award.medallions != 0)
    {
        auto *value = new CValueDisplay(award.medallions, NHudText::Font(m_pFontManager, BIParts::kFont),
                                        m_pSystemPointers, 0, 1, 2, "", "", false);
        value->SetPosition(0.0f, both ? 66.0f : 75.0f);
        card->AddChild(value);
    }
    if (award.tokens != 0)
    {
        auto *value = new CValueDisplay(award.tokens, NHudText::Font(m_pFontManager, BIParts::kFont),
                                        m_pSystemPointers, 0, 1, 15, "", "", false);
        value->SetPosition(0.0f, both ? 89.0f : 75.0f);
        card->AddChild(value);
    }
    // With no rewards to show, the rank text moves from y 35 into the space they would take.
    if (award.medallions == 0 && award.tokens == 0)
        rankHolder->SetPosition(0.0f, 60.0f);
    m_cards.push_back(parts);
    return card;
}

void CBadgeInfoScreen::Uninit()
{
    CMenuDeckScreen::Uninit();
    // The entries point into the card tree, so they must not outlive the deck.
    m_cards.clear();
}

void CBadgeInfoScreen::Process(const GameTime &time)
{
    // Nothing happens until ProcessFrame returns true while the screen is leaving; a finished
    // slide in stops here as well.
    if (!ProcessFrame(static_cast<float>(time.elapsed)) || m_state != eLeaving)
        return;
    if (!m_sNextScreenName.empty())
    {
        CBaseScreen *top = m_pScreenManager;
        CZorbsBaseScreen *screen =
            GetScreenForParadigm(m_sNextScreenName, GetDeviceUserInterfaceParadigm(), m_pSystemPointers);
        // The new screen gets a plain pointer to the data, so m_pNextScreenData must stay alive
        // while it runs. If there is no manager to take the screen, it is deleted here.
        if (screen != nullptr && top != nullptr)
            top->AddScreen(screen, m_pNextScreenData.get(), 0, -1.0f);
        else
            delete screen;
        // The data stays with this screen while the target runs.
        m_sNextScreenName.clear();
        // Leaving the eLeaving state keeps this block from running again next frame. This screen
        // stays open underneath until Resume.
        m_state = eHandedOver;
        return;
    }
    // A parent of another type isn't told; this screen closes either way.
    if (auto *parent = dynamic_cast<CMainMenuSubScreen *>(GetParent()))
        parent->Resume(kName);
    MarkForClose(this);
}

void CBadgeInfoScreen::Draw() { m_root.Render(true); }

// Takes over the caller's data, leaving its pointer null, and opens nothing yet: Process does that
// after the slide. An empty name would act like GoBack.
bool CBadgeInfoScreen::CloseToScreen(const std::string &screenName, std::unique_ptr<IScreenData> &data)
{
    m_sNextScreenName = screenName;
    m_pNextScreenData = std::move(data);
    TransitionOut();
    return true;
}

void CBadgeInfoScreen::GoBack()
{
    // Clearing an earlier destination makes Process take the return path.
    m_sNextScreenName.clear();
    m_pNextScreenData.reset();
    TransitionOut();
}

void CBadgeInfoScreen::TransitionOut() { CMenuDeckScreen::TransitionOut(); }

bool CBadgeInfoScreen::Resume(const std::string &)
{
    // Replaces the handed-over state, so the deck slides in again and can later leave by either
    // route.
    m_state = eEntering;
    StartSlide(1.0f);
    return true;
}
