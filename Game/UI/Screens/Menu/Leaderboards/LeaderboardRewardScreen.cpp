/*
 * Pays out a finished weekly board or ladder season and shows the popup that tells the player
 * about it. Init copies the opener's record and the profile's awaited ids into m_reward, and
 * BuildLayout turns that into tiles, texts and one button. The button and the back key both end in
 * Collect, which calls the static Grant at most once per popup and then starts closing. Grant
 * works from the pointers and the reward it is handed, not from widgets, and its order matters:
 * tokens to the bank, the rest into the profile, one save, then the reports. Process scales the
 * popup and starts the decorations after Activate.
 */
#include "Game/UI/Screens/Menu/Leaderboards/LeaderboardRewardScreen.h"

#include "Analytics/AnalyticsEventBuilder.h"
#include "Analytics/QFAnalytics.h"
#include "Events/EventManager.h"
#include "Game/Definitions/Data/BankData.h"
#include "Game/Match/Events/GameEvents.h"
#include "Game/App/GameSystemPointers.h"
#include "Game/Social/Leaderboards/Leaderboard.h"
#include "Game/Profile/PlayerProfileV1.h"
#include "Game/UI/Widgets/BadgeDisplay.h"
#include "Game/UI/Widgets/Match/HudTexts.h"
#include "Game/UI/Widgets/NineSliceFrames.h"
#include "Game/UI/Widgets/SpriteChangeButton.h"
#include "Game/UI/Widgets/ValueDisplay.h"
#include "Game/UI/Screens/Menu/MainMenuRewards.h"
#include "Graphics/Animation/AnimationSystem.h"
#include "Graphics/Animation/CompoundSprite.h"
#include "Graphics/Font/TextObject.h"
#include "Graphics/Management/TextureManager.h"
#include "Graphics/Objects/NineSlice.h"
#include "Graphics/Sprites/Sprite.h"
#include "Loc/Loc.h"
#include "Loc/LocFormat.h"
#include "Platform/Shared/DebugStream.h"
#include "Platform/Shared/ScreenMetrics.h"
#include "Utilities/Strings/StringHelper.h"

#include <algorithm>

namespace LeaderboardRewardParts
{
// Board type numbers as in BoardTitle: 1 is the regional board, whose badge carries a country, and
// 3 the ladder, whose reward is tied to a season id instead of the awaited board id.
constexpr std::int32_t kRegion = 1;
constexpr std::int32_t kLadder = 3;
constexpr const char *kFinalRankKey = "LOC_LEADERBOARD_FINAL_RANK";
constexpr const char *kFinalRankPattern = "Final Rank : %s";
// Grant credits the tokens under this pair and reads the balance back under it for the report;
// with different names the reported remainder would belong to another currency.
constexpr const char *kOpenWallet = "QX_OPEN";
constexpr const char *kOpenCurrency = "Tokens";
// Analytics group "global", sent to the back end.
constexpr int kGlobalGroup = 0;
constexpr unsigned kBackEndFlags = 2;

// Makes a text centred both ways. The caller receives a bare pointer and must hang it in a tree;
// the title in BuildLayout changes its alignment to the top afterwards.
CTextObject *Text(CFontManager *fonts, const char *font, const std::string &text)
{
    auto *object = new CTextObject(NHudText::Font(fonts, font), text);
    object->SetAlignment(SPRITE_ALIGNMENT_CENTRE, SPRITE_ALIGNMENT_CENTRE);
    return object;
}

// Types without a title, such as 4, give an empty string. TitleOf and BuildLayout test for that to
// choose the wording and the text scale, so a placeholder text here would change both.
std::string BoardTitle(std::int32_t type)
{
    switch (type)
    {
    case 0: return "FRIENDS LEADERBOARD";
    case 1: return "REGIONAL LEADERBOARD";
    case 2: return "WORLD LEADERBOARD";
    case 3: return "PRESTIGE LEADERBOARD";
    case 5: return "CLAN OVERALL\nLEADERBOARD";
    case 6: return "CLAN CLASSIC\nLEADERBOARD";
    case 7: return "CLAN CARD\nLEADERBOARD";
    case 8: return "CLAN CLUB\nLEADERBOARD";
    default: return std::string();
    }
}

// Decides the panel's width. Three tiles of 108 take 324, which fits the wide panel of 344 but not
// the narrow one of 264; two tiles take 216 and fit the narrow one.
bool HasAllThree(const SWeeklyAwardInfo &award)
{
    return !award.badge.empty() && award.medallions != 0 && award.tokens != 0;
}

// Ranks are counted from 0, so the text adds one: rank 1233 becomes 1234 and, with a comma as
// separator, "1,234". BuildLayout leaves this text out for rank -1, which would read as 0 here.
std::string FinalRankText(const CLoc *loc, std::int64_t rank)
{
    const std::string separator = loc != nullptr ? loc->GetText(2u) : std::string(",");
    const std::string number = StringHelper::GroupDigits(std::to_string(rank + 1), separator);
    const std::string pattern = loc != nullptr ? loc->GetText(kFinalRankKey) : std::string();
    // An empty pattern covers both a missing text and a null loc, so past this test loc can be
    // dereferenced.
    if (pattern.empty())
        return LocFormat::FormatArguments(kFinalRankPattern, {number});
    return loc->FormatChecked(kFinalRankKey, pattern, {number});
}

// Needs reward.award to be set, which Grant has checked before. The rank goes out as stored,
// counted from 0, and so is one lower than the final rank the popup shows.
void ReportAward(CGameSystemPointers *pointers, const CLeaderboardRewardScreen::SReward &reward)
{
    const SWeeklyAwardInfo &award = *reward.award;
    // The board running now, not the one being paid: "thisWeek" and "thisWeekID" come from it,
    // while "leaderboard" names the awaited, finished board.
    const std::string current = NLeaderboard::GetCurrentLeaderboardInfo(pointers).leaderboardID;
    AnalyticsEventBuilder event("leaderboardAward");
    event.AddAnalyticsString("score", std::to_string(reward.entry.score))
        .AddAnalyticsString("rank", std::to_string(reward.entry.rank))
        .AddAnalyticsString("banding", std::to_string(reward.entry.banding))
        .AddAnalyticsString("medallions", std::to_string(award.medallions))
        .AddAnalyticsString("leaderboard", reward.awaited)
        .AddAnalyticsString("thisWeek", std::to_string(NLeaderboard::GetWeekNumber(current)))
        .AddAnalyticsString("thisWeekID", current)
        .AddAnalyticsString("leaderboardType", NLeaderboard::GetTypeName(reward.type))
        .AddAnalyticsString("errorType", "eNone")
        .AddAnalyticsString("hasReward", "1");
    QFAnalytics::Instance()->LogEvent(event, true, kGlobalGroup, kBackEndFlags);
}

// The balance before is worked back from the balance after, so remaining must be read once the
// tokens are in: 50 tokens that leave 170 report a previous 120.
void ReportTokens(std::int32_t tokens, std::int32_t remaining)
{
    AnalyticsEventBuilder event("CurrencyAdd");
    event.AddAnalyticsString("Currency", "OpenTokens")
        .AddAnalyticsString("Description", CLeaderboardRewardScreen::kTokensDescription)
        .AddAnalyticsInt("Cost", tokens)
        .AddAnalyticsInt("Remaining", remaining)
        .AddAnalyticsInt("Previous", remaining - tokens);
    QFAnalytics::Instance()->LogEvent(event, true, kGlobalGroup, kBackEndFlags);
}

// Compares the ids noted when the popup opened with the profile as it stands now. An empty id is
// not due, otherwise two empty strings would match and pay. After a grant this turns false, for
// the ladder through the cleared season and for other boards through the claimed flag.
bool IsDue(const CPlayerProfileV1 &profile, const CLeaderboardRewardScreen::SReward &reward)
{
    if (reward.type == kLadder)
        return !reward.season.empty() && profile.m_social.PendingSeason.Id == reward.season;
    // The awaited id is one for the whole profile while the claimed flag is asked for by type, so
    // both are needed to tell whether this board's share has been paid.
    return !reward.awaited.empty() && profile.m_levels.LeaderboardAwaitingReward == reward.awaited &&
           !profile.IsLeaderboardRewardClaimed(static_cast<std::uint32_t>(reward.type));
}
} // namespace LeaderboardRewardParts

namespace LRParts = LeaderboardRewardParts;

CLeaderboardRewardScreen::CLeaderboardRewardScreen(CGameSystemPointers *bundle) : CPopupScreenBase(kName, bundle)
{
    m_fullDimAlpha = kBackdropAlpha;
    AddFlags(eFlag_BlocksInput);
}

// Cancels again after Init did, for requests begun while the popup was up. The call takes no
// argument, so it cannot be limited to requests of this popup.
CLeaderboardRewardScreen::~CLeaderboardRewardScreen() { NLeaderboard::CancelRequests(); }

std::string CLeaderboardRewardScreen::TitleOf(std::int32_t type, bool awarded)
{
    const std::string title = LRParts::BoardTitle(type);
    if (awarded && !title.empty())
        return title;
    return type == LRParts::kLadder ? "PRESTIGE LEADERBOARD\nYou didn't place this time"
                                  : "WEEKLY LEADERBOARD\nYou didn't place this week";
}

// Builds "lbreward-", the type, a dash and 16 hex digits, 27 characters for a one-digit type. The
// id depends on nothing but type and period: a time or counter in it, or a change of scheme, would
// let the bank take tokens again that were credited before the profile was saved.
std::string CLeaderboardRewardScreen::TokenChangeId(const SReward &reward)
{
    // FNV-1a over the period's id keeps the change id within the bank's form whatever the id holds.
    const std::string &period = reward.type == LRParts::kLadder ? reward.season : reward.awaited;
    std::uint64_t hash = 14695981039346656037ull;
    // The bytes are read unsigned; a signed char would spread the sign of a non-ASCII byte over
    // the upper bits and give another id on platforms where char is signed.
    for (unsigned char c : period)
    {
        hash ^= c;
        hash *= 1099511628211ull;
    }
    static const char kDigits[] = "0123456789abcdef";
    std::string id = "lbreward-" + std::to_string(reward.type) + "-";
    // The lowest four bits come out first, so the digits stand in reverse: a hash ending in a3
    // starts with "3a". The id is compared as a whole, so the order has to stay as it is but has
    // no other meaning.
    for (int digit = 0; digit < 16; ++digit, hash >>= 4)
        id.push_back(kDigits[hash & 0xF]);
    return id;
}

// The result tells three cases apart: both flags false when there is nothing to pay or it is no
// longer due, granted without saved when the profile holds the reward but its file was not
// written, and both true when it is on disk. The reports go out in the last case.
CLeaderboardRewardScreen::SGrantResult CLeaderboardRewardScreen::Grant(CGameSystemPointers *pointers,
                                                                       const SReward &reward)
{
    SGrantResult result;
    CPlayerProfileV1 *profile = pointers != nullptr ? pointers->m_pProfile : nullptr;
    // No band won means nothing to pay, and the function ends before the claimed flag or the
    // pending season is touched.
    if (profile == nullptr || !reward.award)
        return result;
    if (!LRParts::IsDue(*profile, reward))
    {
        QX_PRINT("Leaderboard reward of type %d for \"%s\" was paid before; nothing granted", reward.type,
                 reward.type == LRParts::kLadder ? reward.season.c_str() : reward.awaited.c_str());
        return result;
    }
    const SWeeklyAwardInfo &award = *reward.award;
    // The tokens go first, under this reward's own change id: a run stopped before the profile below is saved
    // pays them again under the same id, which the bank takes once.
    CBankData *bank = pointers->m_pBankData[0];
    // Stays false when there is no bank, no token, or the bank reports nothing added, for instance
    // because it already knew the id. A repeated payment is therefore not reported as new
    // currency.
    bool tokensCredited = false;
    if (award.tokens > 0 && bank != nullptr)
    {
        tokensCredited = bank->AddCurrencyOnce(LRParts::kOpenWallet, LRParts::kOpenCurrency, award.tokens,
                                               TokenChangeId(reward));
        // The bank writes its pending changes on a thread of its own: the change must be on disk before the
        // profile records the reward as paid, or a stop in between would lose the tokens for good.
        bank->FinishSaving();
    }
    if (!award.badge.empty())
    {
        SBadgeWinData badge;
        badge.id = award.badge;
        badge.type = NLeaderboard::GetTypeName(reward.type);
        // Init notes the awaited country whatever the board's type is, so it is dropped here for
        // badges that are not regional.
        badge.cc = reward.type == LRParts::kRegion ? reward.awaitedCountry : std::string();
        badge.rank = reward.entry.rank;
        badge.minRank = award.minimum;
        badge.maxRank = award.maximum;
        badge.score = reward.entry.score;
        badge.count = 1;
        profile->AddBadge(badge);
    }
    // The test also keeps negative numbers out: cast to an unsigned 64-bit value, -1 would become
    // the largest number there is.
    if (award.medallions > 0)
        profile->AddMedallions(static_cast<std::uint64_t>(award.medallions), kMedallionsDescription, false);
    // From here on IsDue refuses this reward, for the ladder once the season below is cleared.
    // Flag, badge and medallions share the save further down, so the file does not record a claim
    // without its prizes.
    profile->SetLeaderboardRewardClaimed(static_cast<std::uint32_t>(reward.type));
    if (reward.type == LRParts::kLadder)
        profile->ClearPendingSeason();
    result.granted = true;

    // Everything above reaches the file in one save before anything is told.
    profile->MarkDirty();
    profile->RequestUpload(CPlayerProfileV1::kUploadNow);
    // The order counts: the dirty and failed-write states are asked for after Save has run, and
    // saved needs all three answers to be good.
    result.saved = profile->Save(pointers->m_pFileIO, nullptr) && !profile->IsDirty() && !profile->HasLastWriteFailed();
    if (!result.saved)
    {
        QX_PRINT("Leaderboard reward kept in the profile for its next save; the award is not reported");
        return result;
    }
    // Reported after the save because an unsaved reward is still due when the profile is next read
    // from its file, and would then be granted and reported again.
    LRParts::ReportAward(pointers, reward);
    // tokensCredited can be true only if the bank pointer was set, so it needs no second null
    // test.
    if (tokensCredited)
        LRParts::ReportTokens(award.tokens, bank->GetCurrency(LRParts::kOpenWallet, LRParts::kOpenCurrency));
    // The event carries the new total of medallions, not the number just won.
    if (award.medallions > 0 && pointers->m_pEventManager != nullptr)
        pointers->m_pEventManager->SendEvent(new CMedallionsUpdated(profile->GetMedallions()));
    return result;
}

// BuildLayout comes last because it reads the finished m_reward and takes its sprites and fonts
// from the assets requested before it.
void CLeaderboardRewardScreen::Init(IScreenData *data)
{
    CPopupScreenBase::Init(data);
    NLeaderboard::CancelRequests();
    // The cast gives null for no data as well as for a record of another kind; the popup then
    // keeps the default reward, type 0 with no award.
    if (const auto *record = dynamic_cast<const SLeaderboardRewardScreenData *>(data))
    {
        m_reward.type = record->iType;
        m_reward.entry = record->result;
        m_reward.award = record->award;
        // A record of the reward step without its band still pays the medallions it names.
        if (!m_reward.award && record->uReward > 0)
        {
            SWeeklyAwardInfo band;
            // The record counts in 64 bits, the band in 32: 3000000000 is held at 2147483647
            // instead of wrapping to a negative number.
            band.medallions = static_cast<std::int32_t>(std::min<std::uint64_t>(record->uReward, INT32_MAX));
            m_reward.award = band;
        }
    }
    // The opener keeps the record and frees it once the popup has closed.
    if (const CPlayerProfileV1 *profile = m_pSystemPointers != nullptr ? m_pSystemPointers->m_pProfile : nullptr)
    {
        // These ids are a snapshot. Grant compares them with the profile at the moment of
        // collecting, so a profile that has moved on to another board or season pays nothing for
        // this popup.
        m_reward.awaited = profile->m_levels.LeaderboardAwaitingReward;
        m_reward.awaitedCountry = profile->m_levels.LeaderboardAwaitingRewardCountryCode;
        m_reward.season = profile->m_social.PendingSeason.Id;
    }
    for (const std::string &sheet :
         {std::string("lobby_screen"), std::string("reward_badges"), std::string("shared_sheet"),
          std::string("large_badges"), std::string("gift_sheet"), NBadges::GetBadgeSheetName(BADGE_DISPLAY_LARGE)})
        StartUsingAsset(CAssetBag::eAssetType_Texture, sheet);
    if (m_reward.type == LRParts::kRegion)
        StartUsingAsset(CAssetBag::eAssetType_Texture, "championship_flags");
    for (const char *font : {"verodizu_30_black_stroke", "verodizu_30_yellow_grey_stroke", "verodizu_20",
                             "verodizu_24", "verodizu_36"})
        StartUsingAsset(CAssetBag::eAssetType_Font, font);
    BuildLayout();
}

// Returns a sprite even when no definition could be loaded, so callers can place and scale the
// result without a null test.
CCompoundSprite *CLeaderboardRewardScreen::Compound(const std::string &folder, const std::string &name)
{
    SCompoundSprite *definition =
        m_pTextureManager != nullptr ? m_pTextureManager->LoadCompound(folder, name, true) : nullptr;
    return new CCompoundSprite(CVec2(), definition, nullptr);
}

// Notes the name in the order the tiles join the row. BuildLayout centres the row by counting
// m_tiles while it walks the row's children, so a tile added past this method would shift the
// others off centre.
void CLeaderboardRewardScreen::AddTile(CBasePositionableObject *row, const std::string &name,
                                       CBasePositionableObject *content)
{
    auto *tile = new CBasePositionableObject();
    CNineSlice *recess = CreateNineSliceFrame(m_pTextureManager, "lobby_screen", "recess_light_blue", 0.0f, -5.0f,
                                              100.0f, 100.0f);
    if (recess != nullptr)
        tile->AddChild(recess);
    tile->AddChild(content);
    row->AddChild(tile);
    m_tiles.push_back(name);
}

void CLeaderboardRewardScreen::BuildLayout()
{
    CBasePositionableObject *root = m_contentRoot.get();
    if (root == nullptr)
        return;
    const std::optional<SWeeklyAwardInfo> &award = m_reward.award;
    const bool wide = award && LRParts::HasAllThree(*award);
    m_panelWidth = wide ? kWidePanelWidth : kNarrowPanelWidth;
    // The content's origin is the panel's centre, so y runs from -110 at the top edge to 110 at
    // the bottom.
    const float top = -kPanelHeight / 2.0f;

    CCompoundSprite *itemsLeft = Compound(kRoundupFolder, "weekly_roundup_items.json");
    CCompoundSprite *itemsRight = Compound(kRoundupFolder, "weekly_roundup_items.json");
    // Both sides use the same artwork; the negative x scale mirrors the right one.
    itemsRight->SetScale(-1.0f, 1.0f);
    if (wide)
    {
        // The wide panel is 80 wider, 40 on each side, and the side items move out by nearly as
        // much.
        itemsLeft->SetPosition(-36.0f, 0.0f);
        itemsRight->SetPosition(36.0f, 0.0f);
    }
    // Added before the panel, so that the panel is drawn over their inner parts.
    root->AddChild(itemsLeft);
    root->AddChild(itemsRight);

    if (CNineSlice *panel = CreateCornerFrame(m_pTextureManager, "shared_sheet", "notes_", 0.0f, 0.0f, m_panelWidth,
                                              kPanelHeight))
        root->AddChild(panel);

    CTextObject *title = LRParts::Text(m_pFontManager, "verodizu_30_yellow_grey_stroke",
                                     TitleOf(m_reward.type, award.has_value()));
    title->SetAlignment(SPRITE_ALIGNMENT_CENTRE, SPRITE_ALIGNMENT_TOP);
    title->SetPosition(0.0f, top + 8.0f);
    if (award && !LRParts::BoardTitle(m_reward.type).empty())
        title->SetScale(1.25f, 1.25f);
    root->AddChild(title);
    RegisterText("title", title);

    // Rank 0 is the first place and counts as ranked; -1 stands for no rank and leaves out both
    // the subtitle and the final rank.
    const bool ranked = m_reward.entry.rank != -1;
    if (ranked)
    {
        CTextObject *subtitle = LRParts::Text(m_pFontManager, "verodizu_36", award ? "You Earned" : "");
        subtitle->SetPosition(0.0f, top + 46.0f);
        root->AddChild(subtitle);
        RegisterText("subtitle", subtitle);
    }

    auto *row = new CBasePositionableObject();
    row->SetPosition(0.0f, 0.0f);
    root->AddChild(row);
    auto sprite = [this](const char *sheet, const char *name) -> CSprite *
    {
        SSpriteInfo *info = m_pTextureManager != nullptr ? m_pTextureManager->GetSpriteInfoPtr(sheet, name) : nullptr;
        return new CSprite(info);
    };
    if (award && !award->badge.empty())
    {
        SBadgeWinData badge;
        badge.id = award->badge;
        badge.type = NLeaderboard::GetTypeName(m_reward.type);
        // No display object means no badge tile. The panel keeps the width chosen above, and the
        // remaining tiles are centred by their real number.
        if (CBasePositionableObject *display = NBadges::GetBadgeDisplayObj(
                badge, m_pSystemPointers, NHudText::Font(m_pFontManager, "verodizu_20"), BADGE_DISPLAY_LARGE, 0,
                m_reward.awaitedCountry, false))
        {
            auto *content = new CBasePositionableObject();
            display->SetScale(0.9f, 0.9f);
            display->SetPosition(0.0f, -10.0f);
            content->AddChild(display);
            CTextObject *label = LRParts::Text(m_pFontManager, "verodizu_24", "New Badge");
            label->SetPosition(0.0f, 33.0f);
            content->AddChild(label);
            AddTile(row, "badge", content);
        }
    }
    if (!award)
    {
        CSprite *nothing = sprite("large_badges", "nothing_won");
        nothing->SetPosition(0.0f, 10.0f);
        nothing->SetScale(0.8f, 0.8f);
        AddTile(row, "nothing_won", nothing);
    }
    if (award && award->medallions != 0)
    {
        auto *content = new CBasePositionableObject();
        CSprite *medal = sprite("large_badges", "no_badge");
        medal->SetPosition(0.0f, -10.0f);
        medal->SetScale(0.8f, 0.8f);
        content->AddChild(medal);
        auto *value = new CValueDisplay(award->medallions, NHudText::Font(m_pFontManager, "verodizu_24"),
                                        m_pSystemPointers, 0, 1, 2, "", "", false);
        value->SetPosition(0.0f, 33.0f);
        content->AddChild(value);
        AddTile(row, "medallions", content);
    }
    if (award && award->tokens != 0)
    {
        auto *content = new CBasePositionableObject();
        CCompoundSprite *icon = Compound("Assets/JSON/UILayout/QX Open/", "qx_open_icon.json");
        icon->SetPosition(0.0f, -15.0f);
        icon->SetScale(1.3f, 1.3f);
        content->AddChild(icon);
        auto *value = new CValueDisplay(award->tokens, NHudText::Font(m_pFontManager, "verodizu_24"),
                                        m_pSystemPointers, 0, 1, 15, "", "", false);
        value->SetPosition(0.0f, 33.0f);
        content->AddChild(value);
        AddTile(row, "tokens", content);
    }
    // The tiles side by side, centred in the row.
    float x = -kTileSize * static_cast<float>(m_tiles.size() > 0 ? m_tiles.size() - 1 : 0) / 2.0f;
    // Positions are tile centres: three tiles stand at -108, 0 and 108, two at -54 and 54, one at
    // 0. The start value tests for an empty list because size() - 1 is unsigned and would wrap.
    for (CBasePositionableObject &tile : row->GetChildren())
    {
        tile.SetPosition(x, 0.0f);
        x += kTileSize;
    }

    if (ranked)
    {
        CTextObject *rank =
            LRParts::Text(m_pFontManager, "verodizu_24", LRParts::FinalRankText(m_pLoc, m_reward.entry.rank));
        rank->SetPosition(0.0f, 62.0f);
        rank->SetScale(1.1f, 1.1f);
        root->AddChild(rank);
        RegisterText("finalRank", rank);
    }

    auto frame = [this](const char *name)
    { return m_pTextureManager != nullptr ? m_pTextureManager->GetSpriteInfoPtr("lobby_screen", name) : nullptr; };
    // Both forms carry the same button name, so ButtonPressed need not know whether there was an
    // award.
    CSpriteChangeButton *accept =
        award ? new CSpriteChangeButton(m_pInput, kAcceptButton, frame("unlock_button_small"),
                                        frame("unlock_button_small_pressed"), nullptr, "TAP", false, 0.0f, 87.0f)
              : new CSpriteChangeButton(m_pInput, kAcceptButton, frame("unlock_button_medium"),
                                        frame("unlock_button_medium_pressed"), nullptr, "TAP", false, 0.0f, 80.0f);
    accept->AddDelegate({0xF, eButtonEvent_Clicked, this});
    CTextObject *label = LRParts::Text(m_pFontManager, award ? "verodizu_30_yellow_grey_stroke" : "verodizu_24",
                                     award ? "COLLECT" : "Try Again!");
    accept->AddChild(label);
    root->AddChild(accept);
    AddButton(accept);
    RegisterText("button", label);
    m_acceptButton = accept;

    CCompoundSprite *red = Compound(kRoundupFolder, "weekly_roundup_red.json");
    red->SetPosition(-m_panelWidth / 2.0f - 14.0f, 77.0f);
    root->AddChild(red);
    CCompoundSprite *blue = Compound(kRoundupFolder, "weekly_roundup_blue.json");
    blue->SetPosition(m_panelWidth / 2.0f + 14.0f, 77.0f);
    root->AddChild(blue);
    // The second value is the delay in seconds after Activate: the side items start at once, red
    // at 0.38 and blue at 0.42.
    m_decorations = {{itemsLeft, 0.0f}, {itemsRight, 0.0f}, {red, 0.38f}, {blue, 0.42f}};
    for (auto &[decoration, delay] : m_decorations)
    {
        // Hidden and stopped until Process reaches the delay; being hidden is also what marks a
        // decoration as not yet started.
        decoration->SetShown(false);
        if (decoration->GetAnimation() != nullptr)
            decoration->GetAnimation()->Stop();
    }
}

// The registrations and m_acceptButton point into the content tree and are dropped before the
// base's own Uninit runs. Names that were not registered, as without a rank, are passed too.
void CLeaderboardRewardScreen::Uninit()
{
    for (const char *name : {"title", "subtitle", "finalRank", "button"})
        UnregisterText(name);
    if (m_acceptButton != nullptr)
        RemoveButton(m_acceptButton);
    m_acceptButton = nullptr;
    m_decorations.clear();
    CPopupScreenBase::Uninit();
}

// Starts the clock of the decorations here rather than in Init, so their delays count from the
// moment the popup becomes active.
void CLeaderboardRewardScreen::Activate()
{
    CPopupScreenBase::Activate();
    m_decorationsStarted = true;
    m_openSeconds = 0.0f;
}

void CLeaderboardRewardScreen::Process(const GameTime &time)
{
    CPopupScreenBase::Process(time);
    const float dt = static_cast<float>(time.elapsed);
    if (m_decorationsStarted)
    {
        m_openSeconds += dt;
        for (auto &[decoration, delay] : m_decorations)
        {
            // A shown decoration has been started already and must not be played again from its
            // beginning. At 0.40 seconds red is running while blue still waits.
            if (decoration->IsShown() || m_openSeconds < delay)
                continue;
            decoration->SetShown(true);
            if (decoration->GetAnimation() != nullptr)
                decoration->GetAnimation()->Play(false);
        }
    }
    if (m_contentRoot)
    {
        // The popup grows out of the centre while opening and shrinks into it while closing.
        const SScreenMetrics *metrics = GetScreenMetrics();
        // m_slide is 1 when closed and 0 when open, so a slide of 0.25 draws the popup at three
        // quarters of its size; the clamp holds values outside that range.
        const float grown = std::clamp(1.0f - m_slide, 0.0f, 1.0f);
        m_contentRoot->SetPosition(static_cast<float>(metrics->logicalWidth) * 0.5f,
                                   static_cast<float>(metrics->logicalHeight) * 0.5f);
        m_contentRoot->SetScale(grown, grown);
        m_contentRoot->ProcessAll(dt);
    }
}

// Buttons are served in the open state alone, so a tap while the popup grows or shrinks does
// nothing.
void CLeaderboardRewardScreen::HandleInput(const GameTime &time)
{
    CPopupScreenBase::HandleInput(time);
    if (GetPopupState() == ePopup_Open)
        ProcessButtons(this);
}

// Collects in whatever state the popup is in. Pressed again while closing it grants nothing more,
// and the key still counts as handled.
bool CLeaderboardRewardScreen::HandleBackButton()
{
    Collect();
    return true;
}

void CLeaderboardRewardScreen::ButtonPressed(CBaseButton *button, SButtonCB &)
{
    if (button != nullptr && button->GetName() == kAcceptButton)
        Collect();
}

void CLeaderboardRewardScreen::Collect()
{
    if (!m_collected)
    {
        // Set before Grant runs, so that a call arriving while Grant saves or sends its event
        // finds the reward taken.
        m_collected = true;
        Grant(m_pSystemPointers, m_reward);
    }
    // Closing does not depend on the grant's result: a reward that was refused or could not be
    // saved closes the popup as well.
    SetPopupState(ePopup_Closing);
}
