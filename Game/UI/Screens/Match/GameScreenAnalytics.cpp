// The match's opening analytics and presence, and the analytics a sandbox match turns off for its length.
#include "Game/UI/Screens/Match/GameScreen.h"

#include "Analytics/AnalyticsEventBuilder.h"
#include "Analytics/QFAnalytics.h"
#include "Analytics/QFAnalytics_Batch.h"
#include "Game/App/AnalyticsEndpoint.h"
#include "Game/Definitions/Data/GameValues.h"
#include "Game/Definitions/Factories/FlagTables.h"
#include "Game/Definitions/Factories/GameRules.h"
#include "Game/Definitions/Factories/PowerFactory.h"
#include "Game/Definitions/Factories/RoomDataList.h"
#include "Game/Definitions/Factories/RuleSetDataList.h"
#include "Game/Definitions/Factories/TowerFactory.h"
#include "Game/App/GameSystemPointers.h"
#include "Game/Profile/GameProfile.h"
#include "Game/Profile/PlayerProfileV1.h"
#include "Networking/QXAPI/QXSKUSettings.h"
#include "Platform/Shared/Assert.h"
#include "Platform/Shared/DebugStream.h"
#include "Platform/Shared/SharedConstants.h"
#include "Utilities/JSON/JSON_PropertyReader/JSON_Read.h"

#include <algorithm>
#include <cctype>
#include <exception>

namespace
{
// The opening events are logged in this group, and a sandbox match switches it off together with
// the round group below, so both numbers matter to DisableSandboxAnalytics and
// SelectSandboxAnalytics as well.
constexpr int kOpeningMatchGroup = 0;
constexpr int kOpeningRoundGroup = 2;
constexpr unsigned kOpeningMatchBackEnds = 2;
constexpr unsigned kOpeningHighTierBackEnds = 16;
constexpr std::size_t kOpeningPresenceRuleSetLength = 32;
// DeriveDisplayName tries these in this order and removes at most the first occurrence of each,
// matching case exactly.
constexpr const char *kOpeningModeWords[] = {"Assault", "CardBattle", "Defense"};
constexpr const char *kOpeningRandomTowerStandIn = "ZoziRavud";
// The two spaces are deliberate: DeriveDisplayName turns the underscore of "Challenge_Assault"
// into one space and puts another before the capital A. With a single space the comparison in
// ShownNames would not match that name.
constexpr const char *kOpeningChallengeAssault = "Challenge  Assault";
constexpr const char *kOpeningBattleChallenge = "Battle Challenge";
// Compared with the derived name, not the raw one: "NewPlayerRoom" comes out of DeriveDisplayName
// in this form.
constexpr const char *kOpeningNewPlayerRoomName = "New Player Room";
// Power categories 2 to 6 and the keys their powers are reported under.
constexpr std::pair<std::uint32_t, const char *> kOpeningPowerSlots[] = {
    {FlagNames::PowerCategory::kTrack, "track_power"},      {FlagNames::PowerCategory::kTower, "tower_power"},
    {FlagNames::PowerCategory::kZorb, "zorb_power"},        {FlagNames::PowerCategory::kSabotage, "sabotage_power"},
    {FlagNames::PowerCategory::kEconomy, "economoy_power"},
};

std::string OpeningYesNo(bool value) { return value ? "YES" : "NO"; }
} // namespace

// Turns an identifier into words by dropping digits, turning underscores into spaces and putting a
// space before each capital after the first character. With removeModeWords, "DefenseGoldMine2"
// first loses "Defense" and then becomes "Gold Mine"; without it the result is "Defense Gold
// Mine".
std::string CGameScreen::DeriveDisplayName(std::string name, bool removeModeWords)
{
    if (removeModeWords)
        for (const char *word : kOpeningModeWords)
            if (const std::size_t at = name.find(word); at != std::string::npos)
                name.erase(at, std::char_traits<char>::length(word));
    std::string shown;
    for (std::size_t i = 0; i < name.size(); ++i)
    {
        // The character functions of the C library are undefined for negative values, which a
        // plain char can hold for bytes outside ASCII, so the byte is made unsigned first.
        const unsigned char c = static_cast<unsigned char>(name[i]);
        if (std::isdigit(c))
            continue;
        // The position is tested in the name after the mode words are gone, so a capital that has
        // moved to the front gets no leading space.
        if (i > 0 && std::isupper(c))
            shown += ' ';
        shown += c == '_' ? ' ' : static_cast<char>(c);
    }
    return shown;
}

// Derives a room's name once and keeps it in m_roomDisplayNames. An entry already in the map wins
// over the derived name, and storing a new one is why this method cannot be const.
std::string CGameScreen::RoomShownName(const std::string &room)
{
    const auto found = m_roomDisplayNames.find(room);
    if (found != m_roomDisplayNames.end())
        return found->second;
    return m_roomDisplayNames[room] = DeriveDisplayName(room, true);
}

// Builds the pair of names the presence shows. The special cases run in order on the derived
// names, except the sandbox test, which uses the raw game type.
CGameScreen::SShownNames CGameScreen::ShownNames(const std::string &room, const std::string &gameType)
{
    SShownNames names;
    names.room = RoomShownName(room);
    names.gameType = DeriveDisplayName(gameType, false);
    // A game type of "Challenge_Assault" reaches this point as "Challenge  Assault" and is shown
    // as "Battle Challenge".
    if (names.gameType == kOpeningChallengeAssault)
        names.gameType = kOpeningBattleChallenge;
    if (gameType == kGameTypeSandbox)
        names.room.clear();
    // The new player room is presented as a plain Assault match without a room. A sandbox match
    // has had its room cleared above, so it keeps its own game type here.
    if (names.room == kOpeningNewPlayerRoomName)
    {
        names.gameType = "Assault";
        names.room.clear();
    }
    return names;
}

// Fills a presence record from names that are already fit for display. A null rule set is allowed
// and leaves the small image fields as SPresenceInfo initialises them.
SPresenceInfo CGameScreen::BuildPresence(const SShownNames &names, const SRuleSetInfo *ruleSet) const
{
    SPresenceInfo presence;
    presence.state = names.gameType;
    // When the room and the game type read the same, the details stay empty so that the same text
    // does not appear twice.
    presence.details = names.room == names.gameType ? std::string() : names.room;
    presence.largeImageKey = m_packet.mapName;
    presence.largeImageText = m_packet.text1;
    if (ruleSet != nullptr)
    {
        // The image key is the raw rule set name, cut to 32 characters and lowercased, while the
        // text beside it is the display name. A 40 character name loses its last 8; a shorter one
        // is kept whole.
        std::string key = ruleSet->name.substr(0, kOpeningPresenceRuleSetLength);
        std::transform(key.begin(), key.end(), key.begin(), [](unsigned char c) { return std::tolower(c); });
        presence.smallImageKey = key;
        presence.smallImageText = ruleSet->displayName;
    }
    return presence;
}

// Switches off the match and round event groups, for a sandbox match only, and remembers having
// done so. SelectSandboxAnalytics relies on that mark to undo the change.
void CGameScreen::DisableSandboxAnalytics()
{
    if (!IsSandbox())
        return;
    QFAnalytics::Instance()->SetEventGroupSelected(false, kOpeningMatchGroup);
    QFAnalytics::Instance()->SetEventGroupSelected(false, kOpeningRoundGroup);
    m_sandboxAnalyticsOff = true;
}

// Switches both groups back on, but only if DisableSandboxAnalytics switched them off. Clearing
// the mark makes a second call do nothing.
void CGameScreen::SelectSandboxAnalytics()
{
    if (!m_sandboxAnalyticsOff)
        return;
    m_sandboxAnalyticsOff = false;
    QFAnalytics::Instance()->SetEventGroupSelected(true, kOpeningMatchGroup);
    QFAnalytics::Instance()->SetEventGroupSelected(true, kOpeningRoundGroup);
}

// Sets the session's custom values and the presence, then logs "startGame", "powerLoadout" and,
// for some matches, one event about the tier of play. All of them carry the same match_id, so they
// can be joined later. Spectators report nothing.
void CGameScreen::SendOpeningAnalytics()
{
    if (IsSpectating() || m_pSystemPointers == nullptr)
        return;
    QFAnalytics *analytics = QFAnalytics::Instance();
    const std::string gameType = GameTypeName(static_cast<std::uint32_t>(m_packet.gameType), m_ghostMatch);
    const RoomInfo *room = MatchRoom();
    const std::string roomName = room != nullptr ? room->name : std::string();
    // Without a room record the rule set name comes from the packet, while the room name stays
    // empty and is reported as an empty league.
    const std::string &ruleSetName = room != nullptr ? room->ruleSet : m_packet.roomRules;
    CRuleSetDataList *ruleSets = m_pSystemPointers->m_pRuleSetList;
    // This can stay null, when there is no list or the lookup gives nothing; BuildPresence and the
    // high tier test below both allow for that.
    const SRuleSetInfo *ruleSet = ruleSets != nullptr ? ruleSets->GetInfo(ruleSetName) : nullptr;
    // Uninit sets this back to "NO" for a player who is not spectating.
    analytics->SetCustomValue("in_game", "YES");
    analytics->SetCustomValue("game_type", gameType);
    analytics->SetCustomValue("private_match", OpeningYesNo(m_packet.privateMatch));
    analytics->SetCustomValue("map_name", m_packet.mapName);
    analytics->SetCustomValue("rule_set", ruleSetName);
    *GetPresenceInfo() = BuildPresence(ShownNames(roomName, gameType), ruleSet);

    const CPlayerProfileV1 *profile = m_pSystemPointers->m_pProfile;
    // The local side has to be 0 or 1 from here on: it indexes the players, and 1 - local picks
    // the opponent, so side 1 faces player 0.
    const std::size_t local = static_cast<std::size_t>(m_matchSides.localSide);
    const SPlayerMatchInfo &player = m_packet.players[local];
    const SPlayerMatchInfo &opponent = m_packet.players[1 - local];
    CTowerFactory *towers = m_pSystemPointers->m_pTowerFactory;
    // A lottery tower of 0 means that no random tower was drawn. The name is then empty, and that
    // emptiness is what the code below tests.
    const std::string randomTower = m_packet.lotteryTower != 0 && towers != nullptr
                                        ? towers->FlagToString(FlagNames::kTowerTable_TowerType, m_packet.lotteryTower)
                                        : std::string();
    const auto tower = [&](std::size_t slot)
    {
        if (slot >= player.towerLoadout.size())
            return std::string("NONE");
        return !randomTower.empty() && player.towerLoadout[slot] == randomTower
                   ? std::string(kOpeningRandomTowerStandIn)
                   : player.towerLoadout[slot];
    };
    const CGameRules *rules = ScreenRules();
    const bool cards = rules != nullptr && rules->m_values.useCards;
    AnalyticsEventBuilder start("startGame");
    // Without a profile the counters are reported as 0. The deck is -1 both without a profile and
    // when the rules do not use cards, so deck index 0 remains distinguishable from no deck.
    start.AddAnalyticsString("game_id", std::to_string(m_gameId))
        .AddAnalyticsString("game_type", gameType)
        .AddAnalyticsString("league", roomName)
        .AddAnalyticsString("ruleset", ruleSetName)
        .AddAnalyticsString("map_name", m_packet.mapName)
        .AddAnalyticsString("private_match", OpeningYesNo(m_packet.privateMatch))
        .AddAnalyticsString("wins", std::to_string(profile != nullptr ? profile->m_levels.Wins : 0))
        .AddAnalyticsString("losses", std::to_string(profile != nullptr ? profile->m_levels.Losses : 0))
        .AddAnalyticsString("battle_score", std::to_string(profile != nullptr ? profile->m_levels.VornCore : 0))
        .AddAnalyticsString("current_energy", std::to_string(profile != nullptr ? profile->m_levels.Energy : 0))
        .AddAnalyticsString("current_medallions", std::to_string(profile != nullptr ? profile->m_levels.Medallions : 0))
        .AddAnalyticsString("tower_one", tower(0))
        .AddAnalyticsString("tower_two", tower(1))
        .AddAnalyticsString("tower_three", tower(2))
        .AddAnalyticsString("tower_random", randomTower.empty() ? std::string("none") : randomTower)
        .AddAnalyticsInt("spy_used", m_packet.spyUsed ? 1 : 0)
        .AddAnalyticsInt("tower_rerolls", m_packet.towerRerolls)
        .AddAnalyticsInt("map_rerolls", m_packet.mapRerolls)
        .AddAnalyticsString("opponent", opponent.stats.Name.empty() ? std::string("UNKNOWN") : opponent.stats.Name)
        .AddAnalyticsString("match_id", m_packet.matchData.matchId)
        .AddAnalyticsInt("selected_deck",
                         cards && profile != nullptr ? static_cast<int>(profile->GetCurrentDeckIndex()) : -1)
        .AddAnalyticsInt("club", profile != nullptr && profile->HasClubRoomEntryPremium() ? 1 : 0)
        .AddAnalyticsString("tournament", m_packet.tournament.IsValid() ? m_packet.tournament.id : std::string())
        .AddAnalyticsString("settings", profile != nullptr ? profile->GetSettingsText() : std::string());
    analytics->LogEvent(start, true, kOpeningMatchGroup, kOpeningMatchBackEnds);
    QX_PRINT("StartGame. Map:%s | Towers:%s, %s, %s, %s | Ruleset: %s", m_packet.mapName.c_str(), tower(0).c_str(),
             tower(1).c_str(), tower(2).c_str(), randomTower.empty() ? "none" : randomTower.c_str(),
             ruleSetName.c_str());

    const CGame *game = LocalGame();
    const CGameProfile *matchProfile = game != nullptr ? game->GetGameProfile() : nullptr;
    const CPowerFactory *powers = m_pSystemPointers->m_pPowerFactory;
    std::string equipped;
    // Joins the names with commas and no trailing one: two powers "A" and "B" give "A,B". Without
    // a match profile the text stays empty and the event is still sent.
    if (matchProfile != nullptr)
        for (const std::string &name : matchProfile->m_loadoutPowerNames)
            equipped += (equipped.empty() ? "" : ",") + name;
    AnalyticsEventBuilder loadout("powerLoadout");
    loadout.AddAnalyticsString("powers", equipped);
    // Every category gets its key in the event, with "NONE" when the match profile, the power or
    // the power factory is missing.
    for (const auto &[category, key] : kOpeningPowerSlots)
    {
        const SPowerInfo *power = matchProfile != nullptr ? matchProfile->FindPowerInfoById(category) : nullptr;
        loadout.AddAnalyticsString(key, power != nullptr && powers != nullptr
                                            ? powers->FlagToString(FlagNames::kPowerTable_PowerName, power->typeName)
                                            : std::string("NONE"));
    }
    loadout.AddAnalyticsString("match_id", m_packet.matchData.matchId);
    analytics->LogEvent(loadout, true, kOpeningMatchGroup, kOpeningMatchBackEnds);

    // One rule named exactly "Extreme" or "Boss" is enough; a missing rule set counts as not high
    // tier.
    const bool highTier =
        ruleSet != nullptr && std::any_of(ruleSet->rules.begin(), ruleSet->rules.end(),
                                          [](const std::string &rule) { return rule == "Extreme" || rule == "Boss"; });
    const bool tournament = m_packet.tournament.IsValid();
    // A tournament takes precedence: an "Extreme" match in a tournament is "tournamentPlay",
    // private or not. Outside one, the same rule gives "highTierPlay" in a public match and no
    // event in a private one.
    const char *tier = highTier && !m_packet.privateMatch && !tournament ? "highTierPlay"
                       : tournament                                      ? "tournamentPlay"
                                                                         : nullptr;
    if (tier != nullptr)
    {
        AnalyticsEventBuilder play(tier);
        play.AddAnalyticsString("league", roomName)
            .AddAnalyticsString("ruleset", ruleSetName)
            .AddAnalyticsString("match_id", m_packet.matchData.matchId);
        analytics->LogEvent(play, true, kOpeningMatchGroup, kOpeningHighTierBackEnds);
    }
}

// Ends the analytics pause of a sandbox match and applies the current analytics settings again.
// Other matches leave at once, so Uninit can call this without checking the kind of match.
void CGameScreen::CheckReloadAnalytics()
{
    if (!IsSandbox())
        return;
    // Done before the settings are looked at, so the groups come back on even when there is no
    // batch or no usable setting.
    SelectSandboxAnalytics();
    QFAnalytics_Batch *batch = m_pSystemPointers != nullptr ? m_pSystemPointers->m_pAnalyticsBatch : nullptr;
    // A function set in m_analyticsSetting takes the place of the SKU settings as the source.
    const json_spirit::mValue setting =
        m_analyticsSetting ? m_analyticsSetting() : QXSKUSettings::Instance().GetSetting("analytics_settings", false);
    if (batch == nullptr || setting.type() != json_spirit::obj_type)
        return;
    const AnalyticsEndpoint::SAllowed &allowed = AnalyticsEndpoint::Allowed();
    try
    {
        JSON_PropertyReader reader;
        reader.properties = &setting.get_obj();
        std::int32_t throttle = 100;
        std::string url = allowed.builtInUrl;
        reader.TryRead("throttle_percentage", throttle);
        reader.TryRead("url", url);
        // The address from the setting is used only if it is https on an allowed host. The key
        // comes from the allowed record, never from the setting, and the application name is the
        // batch's own. A refused address does not stop the steps below.
        if (AnalyticsEndpoint::IsHttpsOnHost(url, allowed.hosts))
            batch->SetEndpoint(url, batch->GetApplicationName(), allowed.key);
        else
            QX_PRINT("Analytics reload: the \"url\" is not https on an allowed host; the endpoint in use stays");
        // Sending is on when this player's sample value is within the throttle: with a throttle of
        // 25, sample values 25 and below send and 26 does not.
        batch->SetSendingEnabled(throttle >= GetAnalyticsSampleValue());
        const auto groups = setting.get_obj().find("event_groups");
        if (groups != setting.get_obj().end() && groups->second.type() == json_spirit::obj_type)
            QFAnalytics::Instance()->LoadEventGroupSettings(
                GetAnalyticsSampleValue(), AnalyticsEndpoint::ReadEventGroups(groups->second.get_obj()));
    }
    catch (const std::exception &error)
    {
        // Uninit calls this method first, so an exception let out here would skip the rest of the
        // match's teardown. Settings applied before the failure stay applied.
        _QXAssert(false, error.what(), __FILE__, "void CGameScreen::CheckReloadAnalytics()", __LINE__);
    }
}
