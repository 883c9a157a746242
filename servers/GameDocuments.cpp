#include "servers/GameDocuments.h"

#include "Utilities/JSON/json_spirit/json_spirit_value.h"
#include "Utilities/JSON/json_spirit/json_spirit_writer.h"
#include "Utilities/ProfanityFilter/ProfanityFilterConfig.h"

#include <iterator>
#include <vector>

namespace GameDocuments
{
const char *const kBuildMap = R"({"Default":{"branch":"main"}})";
const char *const kBranch = "main";
const char *const kTournamentService = "local-tournament-service";

// - network, matchmaking: legacy networking, the relay on 127.0.0.1, one division, short waits (a quick
//   match's handshake waits half of "bucket_expansion"."max_wait_time", long enough for a second player to start,
//   sign in and find the match on a loaded machine, since a match whose relay room empties is gone; a private
//   one "private_matches"."max_wait_time", long enough for an invitee to start, sign in and accept); clan mates
//   meet in quick matches, as the few players of these servers are often one clan's members (kept apart, two
//   players of one clan never meet); the host of a match asks the relay to record it and keeps it listed
//   ("generate_replays"), for the replay browser below.
// - always_online: the presence mark every minute, kept for two.
// - roomSettings: the card room a new player's card-battle tutorial leads on to; a player outside the club
//   enters a club room once a day.
// - Rooms: the tutorial rooms (hidden, played on the device), the rooms the room select lists for each game
//   mode, the first of each free (after the three plain assault rooms: a club room, a club challenge, a room
//   entered by watching an advert, one without the bonus tower and one not enabled, "room full"), the custom
//   room of private matches with the player's own rules (hidden: only its page opens it) and last the
//   tournaments' rooms
//   (hidden: a tournament match copies its mode's room into "Current_Tournament"; the set-up of a new tournament
//   draws its maps from the shipped maps "Current_Tournament" lists, two dry and two with water; the mode rooms
//   list the same, as the set-up copies its game's mode room into "Current_Tournament" first; their extra rules
//   change no game rule, an empty "Rules" beside the lobby's; each pays a
//   tournament match's winner 50 medallions).
// - ruleSets, gameRules: the club rules a tournament's creator may tick (each a rule set of one rule, the rules
//   objects their rules name), and one rule set for each pair, three and all four of the rules that combine
//   (not the two random ones).
// - shop_settings: the tower shop's order of towers.
// - leaderboard_settings: the weekly leaderboard with its default template and no start delay; the award bands
//   of the world board by the last rank of each (0-based: ranks 1, 2-3, 4-10, 11-25, 26-40, as the seeded
//   boards' bandings files name them), of the region board (ranks 1, 2-3, 4-10) and of the prestige ladder.
// - guildSettings: clans and their creation on (paid with medallions or the clan-creation purchase); no clan
//   chat here (the local servers add the section of the chat service
//   they run and turn it on); the game's own limits,
//   prices and timeouts; one random digit in a clan search's id term (the sample clans' ids hold every digit);
//   four war-chest tiers from 1,000 keys (stone, wood, bronze, silver chests) paying medallions and energy from
//   the clan prize list.
// - tournament_settings: tournaments and their creation on, for every player (not only club members); the one
//   identity whose channel messages may carry relay results and administrator actions is the local servers' own
//   (kTournamentService).
// - replay_settings: the replay browser on (the servers list recorded matches).
// - DailySpinner: the daily prize wheel on, a free spin a day, an advert moving it an hour closer (three adverts,
//   one more each hour); twelve sections of medallion prizes, the larger ones at most once on the wheel (each
//   such section falls back to a small prize).
// - adManager: the offerwall prompt after a match from a battle score of 20, at most three times, an hour apart.
const char *const kSettings = R"({"settings":{"settings":{
  "adManager":{"offerwallPrompt":{"minVornCore":20,"maxNumPromts":3,"minutesBetweenPrompts":60}},
  "network":{"use_legacy_networking":true,"use_qxmulti_protocol":false,"ipv4_rewrite_pattern":"{}.{}.{}.{}"},
  "matchmaking":{"relay_server_allow_list":["127.0.0.1"],"generate_replays":true,
    "bucket_expansion":{"max_wait_time":40,"battlescore_bounds":[0],"win_loss_divisions":1},
    "create_match":{"attempts_before_error":3},
    "find_match":{"can_match_with_guild_mates":true},
    "test_internet_access":{"test_interval":1},
    "private_matches":{"invite_check_interval":1,"max_wait_time":30}},
  "always_online":{"mark_timer_seconds":60,"mark_duration_seconds":120},
  "roomSettings":{"newCardPlayerRoom":"CardArena","freeClubEntryResetHours":24},
  "Rooms":[
    {"name":"Tutorial","gameMode":"Assault","entryCost":0,"payout":0,"enabled":true,"hidden":true,
     "RuleSet":"Tutorial","ImageIndex":0,"ShowInQuickMatch":false,"ShowInPrivateMatch":false},
    {"name":"CardBattleTutorial","gameMode":"CardBattle","entryCost":0,"payout":0,"enabled":true,"hidden":true,
     "RuleSet":"CardBattleTutorial","ImageIndex":0,"ShowInQuickMatch":false,"ShowInPrivateMatch":false},
    {"name":"Bronze","gameMode":"Assault","entryCost":0,"payout":20,"enabled":true,"hidden":false,
     "RuleSet":"Default","ImageIndex":0,"Order":1},
    {"name":"Silver","gameMode":"Assault","entryCost":50,"payout":120,"enabled":true,"hidden":false,
     "RuleSet":"Default","ImageIndex":1,"Order":2},
    {"name":"Gold","gameMode":"Assault","entryCost":200,"payout":500,"enabled":true,"hidden":false,
     "RuleSet":"DoubleCash","ImageIndex":2,"Order":3},
    {"name":"ClubArena","gameMode":"Assault","roomTypes":["Club"],"entryCost":100,"payout":300,"enabled":true,
     "hidden":false,"RuleSet":"Club_Speed_Vovurez","ImageIndex":3,"Order":4},
    {"name":"ClubChallenge","gameMode":"Assault","roomTypes":["Club","Challenge"],"entryCost":150,"payout":400,
     "enabled":true,"hidden":false,"RuleSet":"Speed","ImageIndex":20,"Order":5},
    {"name":"AdArena","gameMode":"Assault","entryCost":30,"payout":60,"enabled":true,"hidden":false,
     "RuleSet":"Default","ImageIndex":1,"Order":6,"WatchAdToEnter":true},
    {"name":"NoBonusArena","gameMode":"Assault","entryCost":40,"payout":100,"enabled":true,"hidden":false,
     "RuleSet":"Default","ImageIndex":2,"Order":7,
     "AdditionalRules":{"DisableLotteryTower":true,"LobbyRules":{"CanRollLottery":false}}},
    {"name":"Platinum","gameMode":"Assault","entryCost":500,"payout":1200,"enabled":false,"hidden":false,
     "RuleSet":"DoubleCash","ImageIndex":21,"Order":8},
    {"name":"CardArena","gameMode":"CardBattle","entryCost":0,"payout":30,"enabled":true,"hidden":false,
     "RuleSet":"Default","ImageIndex":0,"Order":1},
    {"name":"Assault_Custom_Club","gameMode":"Assault","entryCost":0,"payout":0,"enabled":true,"hidden":true,
     "RuleSet":"Default","ImageIndex":0,"ShowInQuickMatch":false,"ShowInPrivateMatch":false},
    {"name":"Assault_Tournament","gameMode":"Assault","entryCost":0,"payout":50,"enabled":true,"hidden":true,
     "RuleSet":"Default","ImageIndex":0,"ShowInQuickMatch":false,"ShowInPrivateMatch":false,
     "AdditionalRules":{"Rules":{},"LobbyRules":{"SelectableTrackList":["Meadow","Harbour","Canyon","Lagoon"]}}},
    {"name":"Defense_Tournament","gameMode":"Defense","entryCost":0,"payout":50,"enabled":true,"hidden":true,
     "RuleSet":"Default","ImageIndex":0,"ShowInQuickMatch":false,"ShowInPrivateMatch":false,
     "AdditionalRules":{"Rules":{},"LobbyRules":{"SelectableTrackList":["Meadow","Harbour","Canyon","Lagoon"]}}},
    {"name":"CardBattle_Tournament","gameMode":"CardBattle","entryCost":0,"payout":50,"enabled":true,"hidden":true,
     "RuleSet":"Default","ImageIndex":0,"ShowInQuickMatch":false,"ShowInPrivateMatch":false,
     "AdditionalRules":{"Rules":{},"LobbyRules":{"SelectableTrackList":["Meadow","Harbour","Canyon","Lagoon"]}}},
    {"name":"Current_Tournament","gameMode":"Assault","entryCost":0,"payout":50,"enabled":true,"hidden":true,
     "RuleSet":"Default","ImageIndex":0,"ShowInQuickMatch":false,"ShowInPrivateMatch":false,
     "AdditionalRules":{"Rules":{},"LobbyRules":{"SelectableTrackList":["Meadow","Harbour","Canyon","Lagoon"]}}},
    {"name":"Training_Practice","gameMode":"Training","entryCost":0,"payout":0,"enabled":true,"hidden":true,
     "RuleSet":"Default","ImageIndex":0,"ShowInQuickMatch":false},
    {"name":"Sandbox_Practice","gameMode":"Sandbox","entryCost":0,"payout":0,"enabled":true,"hidden":true,
     "RuleSet":"Default","ImageIndex":0,"ShowInQuickMatch":false}
  ],
  "ruleSets":[
    {"name":"Speed","version":"1.0","rules":["Speed"],"UI":{"DisplayName":"Speed","DisplayInfo":"Zorbs move faster","DisplayIcon":"rulesIcon_Speed"}},
    {"name":"Vovurez","version":"1.0","rules":["Vovurez"],"UI":{"DisplayName":"Vovurez","DisplayInfo":"Towers cost less","DisplayIcon":"rulesIcon_Vovurez"}},
    {"name":"RandomTrio","version":"1.0","rules":["RandomTrio"],"UI":{"DisplayName":"Random Trio","DisplayInfo":"Each round sends mixed Zorbs","DisplayIcon":"rulesIcon_RandomTrio"}},
    {"name":"MegaBoosts","version":"1.0","rules":["MegaBoosts"],"UI":{"DisplayName":"Mega Boosts","DisplayInfo":"Income grows faster","DisplayIcon":"rulesIcon_MegaBoosts"}},
    {"name":"PlayWithFire","version":"1.0","rules":["PlayWithFire"],"UI":{"DisplayName":"Play With Fire","DisplayInfo":"Half the starting money","DisplayIcon":"rulesIcon_PlayWithFire"}},
    {"name":"RandomCards","version":"1.0","rules":["RandomCards"],"UI":{"DisplayName":"Random Cards","DisplayInfo":"Cards come in a mixed order","DisplayIcon":"rulesIcon_RandomTrio"}},
    {"name":"Club_Speed_Vovurez","version":"1.0","rules":["Speed","Vovurez"],"UI":{"DisplayName":"Speed + Vovurez","DisplayInfo":"Club rules","DisplayIcon":"rulesIcon_Speed"}},
    {"name":"Club_Speed_MegaBoosts","version":"1.0","rules":["Speed","MegaBoosts"],"UI":{"DisplayName":"Speed + Mega Boosts","DisplayInfo":"Club rules","DisplayIcon":"rulesIcon_Speed"}},
    {"name":"Club_Speed_PlayWithFire","version":"1.0","rules":["Speed","PlayWithFire"],"UI":{"DisplayName":"Speed + Play With Fire","DisplayInfo":"Club rules","DisplayIcon":"rulesIcon_Speed"}},
    {"name":"Club_Vovurez_MegaBoosts","version":"1.0","rules":["Vovurez","MegaBoosts"],"UI":{"DisplayName":"Vovurez + Mega Boosts","DisplayInfo":"Club rules","DisplayIcon":"rulesIcon_Vovurez"}},
    {"name":"Club_Vovurez_PlayWithFire","version":"1.0","rules":["Vovurez","PlayWithFire"],"UI":{"DisplayName":"Vovurez + Play With Fire","DisplayInfo":"Club rules","DisplayIcon":"rulesIcon_Vovurez"}},
    {"name":"Club_MegaBoosts_PlayWithFire","version":"1.0","rules":["MegaBoosts","PlayWithFire"],"UI":{"DisplayName":"Mega Boosts + Play With Fire","DisplayInfo":"Club rules","DisplayIcon":"rulesIcon_MegaBoosts"}},
    {"name":"Club_Speed_Vovurez_MegaBoosts","version":"1.0","rules":["Speed","Vovurez","MegaBoosts"],"UI":{"DisplayName":"Speed + Vovurez + Mega Boosts","DisplayInfo":"Club rules","DisplayIcon":"rulesIcon_Speed"}},
    {"name":"Club_Speed_Vovurez_PlayWithFire","version":"1.0","rules":["Speed","Vovurez","PlayWithFire"],"UI":{"DisplayName":"Speed + Vovurez + Play With Fire","DisplayInfo":"Club rules","DisplayIcon":"rulesIcon_Speed"}},
    {"name":"Club_Speed_MegaBoosts_PlayWithFire","version":"1.0","rules":["Speed","MegaBoosts","PlayWithFire"],"UI":{"DisplayName":"Speed + Mega Boosts + Play With Fire","DisplayInfo":"Club rules","DisplayIcon":"rulesIcon_Speed"}},
    {"name":"Club_Vovurez_MegaBoosts_PlayWithFire","version":"1.0","rules":["Vovurez","MegaBoosts","PlayWithFire"],"UI":{"DisplayName":"Vovurez + Mega Boosts + Play With Fire","DisplayInfo":"Club rules","DisplayIcon":"rulesIcon_Vovurez"}},
    {"name":"Club_Speed_Vovurez_MegaBoosts_PlayWithFire","version":"1.0","rules":["Speed","Vovurez","MegaBoosts","PlayWithFire"],"UI":{"DisplayName":"Speed + Vovurez + Mega Boosts + Play With Fire","DisplayInfo":"Club rules","DisplayIcon":"rulesIcon_Speed"}}
  ],
  "gameRules":[
    {"name":"Speed","rules":{"Rules":{"SpeedModifier":1.5}}},
    {"name":"Vovurez","rules":{"Rules":{"PriceModifier":0.8}}},
    {"name":"RandomTrio","rules":{"Rules":{"ZorbUnlockRoundMultiplier":0.5}}},
    {"name":"MegaBoosts","rules":{"Rules":{"GiveCashAmountModifier":1.5}}},
    {"name":"PlayWithFire","rules":{"Setup":{"MoneyModifier":0.5}}},
    {"name":"RandomCards","rules":{"Rules":{"ZorbUnlockRoundMultiplier":0.5}}}
  ],
  "shop_settings":{"towerShopOrder":["RodaReraru","ZadiDaviv","SniperRaziri","DiscThrower","DuruvRaziri","VedeVorir",
    "IceTower","GooSprayer","SuperRaziri","RaziriApprentice","RapidDarter","ZoziRavud","RaziriFarmer","DavoZovere"]},
  "leaderboard_settings":{"leaderboard_banding":{
    "global":[{"banding":0,"medallions":5000,"badge":"black_diamond"},{"banding":2,"medallions":2500,"badge":"diamond"},
      {"banding":9,"medallions":1000,"badge":"gold"},{"banding":24,"medallions":500,"badge":"silverx1"},
      {"banding":39,"medallions":100,"badge":"bronzex1"}],
    "local":[{"banding":0,"medallions":2000,"badge":"local_gold"},{"banding":2,"medallions":1000,"badge":"local_silver"},
      {"banding":9,"medallions":250,"badge":"local_bronze"}],
    "ladder_rating":[{"banding":0,"badge":"red_diamond"},{"banding":1,"badge":"silvergold"}]}},
  "tournament_settings":{"enabled":true,"creation_enabled":true,"creation_club_only":false,
    "service_senders":["local-tournament-service"]},
  "guildSettings":{"Enabled":true,"GuildCreationEnabled":true,"ChatEnabled":false,
    "ClubAccessRequiredToCreateGuild":true,"CostToCreateGuild":100000,"USCentToMultiplier":300,
    "MaxMembers":40,"MaxApplicants":50,"InfoPollMS":60000,"CreateGuildTimeoutMS":60000,
    "JoinGuildTimeoutMS":60000,"KickGuildTimeoutMS":172800000,"KickControl_TimerMS":30000,
    "KickControl_MaxPerTimer":-1,"KickControl_MaxPerTimer_Leader":-1,"MedallionsPerKey":100,
    "RandGuildDigits":1,
    "WarChestTiers":[
      {"Keys":1000,"Name":"Stone Chest","Graphic":"stone.json","Prizes":["clan_medallions_1"]},
      {"Keys":2500,"Name":"Wood Chest","Graphic":"wood.json","Prizes":["clan_medallions_2","clan_energy_1"]},
      {"Keys":5000,"Name":"Bronze Chest","Graphic":"bronze.json","Prizes":["clan_medallions_3","clan_energy_2"]},
      {"Keys":10000,"Name":"Silver Chest","Graphic":"silver.json","Prizes":["clan_medallions_4","clan_energy_3"]}],
    "Prizes":[
      {"Name":"clan_medallions_1","Type":"Medallions","Quantity":250},
      {"Name":"clan_medallions_2","Type":"Medallions","Quantity":500},
      {"Name":"clan_medallions_3","Type":"Medallions","Quantity":1000},
      {"Name":"clan_medallions_4","Type":"Medallions","Quantity":2000},
      {"Name":"clan_energy_1","Type":"Energy","Quantity":5},
      {"Name":"clan_energy_2","Type":"Energy","Quantity":10},
      {"Name":"clan_energy_3","Type":"Energy","Quantity":20}]},
  "replay_settings":{"frontend_enabled":true,"replay_kit_enabled":true},
  "DailySpinner":{"Enabled":true,"SpinResetDurationMS":86400000,"AdHurryMS":3600000,"MaxAdTokens":3,
    "AdTokenResetDurationMS":3600000,
    "Prizes":[
      {"Name":"spin_medallions_5","Type":"Medallions","Quantity":5,"Icon":"prize_medallions.json"},
      {"Name":"spin_medallions_10","Type":"Medallions","Quantity":10,"Icon":"prize_medallions.json"},
      {"Name":"spin_medallions_20","Type":"Medallions","Quantity":20,"Icon":"prize_medallions.json"},
      {"Name":"spin_medallions_30","Type":"Medallions","Quantity":30,"Icon":"prize_medallions.json","MaxOnWheel":1},
      {"Name":"spin_medallions_40","Type":"Medallions","Quantity":40,"Icon":"prize_medallions.json","MaxOnWheel":1}],
    "Sections":[["spin_medallions_5"],["spin_medallions_20"],["spin_medallions_10"],
      ["spin_medallions_40","spin_medallions_5"],["spin_medallions_5"],["spin_medallions_10"],
      ["spin_medallions_20"],["spin_medallions_5"],["spin_medallions_30","spin_medallions_10"],
      ["spin_medallions_10"],["spin_medallions_5"],["spin_medallions_20"]]}
},"versions":{}}})";

const char *const kProfanityListPath = "/appdocs/4/appdocs/qx-profanity-list.json";

CProfanityFilterConfig ProfanityConfig()
{
    // The served list replaces the game's whole configuration: it keeps the built-in words and patterns and adds
    // the servers' own words.
    static const char *const kServedWords[] = {"gronk", "zorbhole"};
    CProfanityFilterConfig config;
    config.blacklist.insert(config.blacklist.end(), std::begin(kServedWords), std::end(kServedWords));
    return config;
}

std::string ProfanityList()
{
    const CProfanityFilterConfig served = ProfanityConfig();
    const auto strings = [](const std::vector<std::string> &texts)
    { return json_spirit::mArray(texts.begin(), texts.end()); };
    json_spirit::mObject subs;
    for (const auto &[letter, substitute] : served.subs)
        subs[std::string(1, letter)] = substitute;
    json_spirit::mObject list;
    list["whitelist"] = strings(served.whitelist);
    list["blacklist"] = strings(served.blacklist);
    list["template"] = served.termTemplate;
    list["interspersals"] = strings(served.interspersals);
    list["subs"] = subs;
    return json_spirit::write(json_spirit::mValue(list));
}
const char *const kHallOfFame = R"({"entries":[
  {"season_id":"local-season-alpha","season_theme_name":"alpha","season_display_name":"Alpha Season",
   "season_theme_rgb":"150,70,30","open_id":"local-alpha-open-1","open_display_name":"First Open",
   "winner_id":"hof-champion-01","winner_name":"Commander Quill",
   "runnerup_id":"hof-finalist-01","runnerup_name":"Admiral Bramblewick of the Far Northern Marches"},
  {"season_id":"local-season-alpha","season_theme_name":"alpha","season_display_name":"Alpha Season",
   "season_theme_rgb":"20,120,60","open_id":"local-alpha-open-0","open_display_name":"Warm-up Open",
   "winner_id":"hof-champion-00","runnerup_id":"hof-finalist-00","runnerup_name":"Captain Nobody"},
  {"season_id":"local-season-zero","season_theme_name":"zero","season_display_name":"Season Zero",
   "open_id":"local-zero-open-1","open_display_name":"Founders Open",
   "winner_id":"hof-champion-02","winner_name":"Zoe Skold","runnerup_id":"","runnerup_name":""}
]})";

const char *const kHallOfFamePlayers[4][2] = {
    {"hof-champion-01", "Commander Quill"},
    {"hof-finalist-01", "Admiral Bramblewick"},
    {"hof-champion-02", "Zoe Skold"},
    {"hof-finalist-00", "Captain Nobody"},
};
} // namespace GameDocuments
