// The server settings pass of the game application and its game-content part.
#include "Game/App/ZorbsXR9Game.h"

#include "Analytics/QFAnalytics.h"
#include "Analytics/QFAnalytics_Batch.h"
#include "BaseApplication/LegacyFeatures.h"
#include "BaseApplication/Screens/ScreenManager.h"
#include "Game/App/AdHandler.h"
#include "Game/App/AnalyticsEndpoint.h"
#include "Game/Definitions/Data/GameValues.h"
#include "Game/Definitions/Data/TournamentSeasonData.h"
#include "Game/Definitions/Data/VornSpecialEvents.h"
#include "Game/Definitions/Factories/BattleCardDataList.h"
#include "Game/Definitions/Factories/PrizeDataList.h"
#include "Game/Definitions/Factories/RoomDataList.h"
#include "Game/Definitions/Factories/RuleSetDataList.h"
#include "Game/Definitions/Factories/TowerFactory.h"
#include "Game/Definitions/Factories/WeeklyAwardsDataList.h"
#include "Game/App/GameSystemPointers.h"
#include "Game/App/StartUp/StartUpRetries.h"
#include "Game/Online/GiftingManager.h"
#include "Game/Store/PremiumItemsManager.h"
#include "Game/Online/MatchmakingManager.h"
#include "Game/Profile/GuildSettings.h"
#include "Game/Profile/LadderSettings.h"
#include "Game/Social/Leaderboards/Leaderboard.h"
#include "Game/Profile/PlayerProfileV1.h"
#include "Game/Profile/ProfileServerSettings.h"
#include "Game/Profile/Settings.h"
#include "Game/UI/Screens/Menu/RoomSelectScreen.h"
#include "Game/Definitions/Settings/AnalyticsSettings.h"
#include "Game/Definitions/Settings/BankSettings.h"
#include "Game/Definitions/Settings/GameSettings.h"
#include "Game/Definitions/Settings/GiftingSettings.h"
#include "Game/Definitions/Settings/PowersSettings.h"
#include "Game/Definitions/Settings/ReplaySettings.h"
#include "Game/Definitions/Settings/TournamentSettings.h"
#include "Game/Definitions/Settings/Vorn2CrossPromoSettings.h"
#include "Game/App/UrlParts.h"
#include "Networking/Legacy/Multiplayer/LegacyNetworkQueue.h"
#include "Networking/QXAPI/Modules/QXModuleUtility.h"
#include "Networking/QXAPI/QXCrossPromo.h"
#include "Networking/QXAPI/QXEndpoints.h"
#include "Networking/QXAPI/QXManager.h"
#include "Networking/QXAPI/QXSKUSettings.h"
#include "Networking/QXAPI/QXSession.h"
#include "Networking/Services/SpecialEvents.h"
#include "Platform/Shared/DebugStream.h"
#include "Utilities/JSON/JSON_PropertyReader/JSON_Read.h"
#include "Utilities/JSON/json_spirit/json_spirit_writer.h"
#include "VeLOHelpers/QXEventsPanelManager.h"

#include <algorithm>
#include <exception>
#include <set>

namespace SKUSettingsPass
{
// These three defaults, with reachability disconnects on, are the network settings in force when
// the server sends no "network" section, when reading that section fails, or for each key the
// section leaves out.
constexpr float kDefaultReceiveTimeout = 60.0f;
constexpr float kDefaultLatencyTestInterval = 2.0f;
constexpr tPortNumber kDefaultConnectPort = 1446;
// The ranges served timings are held to: a period of 0 would ask every frame, a timeout of 0 drop every match.
constexpr std::int32_t kLeastSKURefreshSeconds = 10;
// This bound is 64-bit because the gifting interval is read as a 64-bit number. HeldTo takes one
// type for the value and both bounds, so that call names the type explicitly and the shared 32-bit
// upper bound converts to it.
constexpr std::int64_t kLeastGiftingPollSeconds = 10;
// One day, the upper bound for both the settings refresh and the gifting poll.
constexpr std::int32_t kMostPollSeconds = 86400;
constexpr float kLeastReceiveTimeout = 5.0f;
constexpr float kMostReceiveTimeout = 600.0f;
constexpr float kLeastLatencyTestInterval = 0.5f;
constexpr float kMostLatencyTestInterval = 60.0f;
constexpr const char *kSKURuleSetFolder = "Assets/JSON/GameModeDefinitions/RuleSets/";
constexpr const char *kSKUBattleCardFolder = "Assets/JSON/BattleCardDefinitions/";
// The rooms of the matches played on this device alone; the server's room list replaces them.
constexpr const char *kShippedRoomFolder = "Assets/JSON/GameModeDefinitions/Rooms/";
// When this event is among the changed ones, ProcessGameSKUSettings passes true as the second
// argument of the rooms' RebuildCache.
constexpr const char *kLimitedTimeArenaEvent = "zwqy_limitedTimeArena";
// The leading slash matters: the path is appended directly to the storage base URL, with no
// separator added in between.
constexpr const char *kCrossPromoPath = "/utility/xpromo";

// While a screen of one of these names is a child of the screen manager, the game-content part of
// a settings pass is put off. The names are matched as strings, so a renamed screen has to be
// renamed here too.
const char *const kMatchFlowScreens[] = {"VeLOMatchmakingScreen", "LobbyScreen",          "GameScreen",
                                         "LoadingScreen",         "CardPromotionPopup",   "BattleCardDeckScreen",
                                         "CustomClubScreen"};
const char *const kBusyMenuScreens[] = {"DailySpinPopup", "GuildInfoScreen", "GuildListScreen"};

// The member of that name when it is an object.
const json_spirit::mObject *FindObject(const json_spirit::mObject &parent, const char *name)
{
    // A missing key and a value of another type both give null, so "network": 5 is treated like no
    // section at all. The returned pointer points into the parent, so it must not outlive the
    // parent or a change to it.
    const auto found = parent.find(name);
    return found != parent.end() && found->second.type() == json_spirit::obj_type ? &found->second.get_obj()
                                                                                   : nullptr;
}

const json_spirit::mArray *FindArray(const json_spirit::mObject &parent, const char *name)
{
    // The same contract as FindObject: null for a missing key or another type, otherwise a pointer
    // into the parent's own storage.
    const auto found = parent.find(name);
    return found != parent.end() && found->second.type() == json_spirit::array_type ? &found->second.get_array()
                                                                                     : nullptr;
}

// A served number held to its range, with a line when it was out of it.
template <typename tValue>
tValue HeldTo(const char *key, tValue value, tValue least, tValue most)
{
    // With bounds 10 and 86400, a served 3 becomes 10, 100000 becomes 86400 and 300 stays as it
    // is. std::clamp requires least not to be greater than most, so keep each pair of constants in
    // that order.
    const tValue held = std::clamp(value, least, most);
    if (held != value)
        QX_PRINT("Server settings: \"%s\" %s held to %s", key, std::to_string(value).c_str(),
                 std::to_string(held).c_str());
    return held;
}

// Reads one section; a reading error is logged with the section's name and only this section is left.
template <typename tRead>
void ReadSection(const char *section, tRead read)
{
    // Nothing is rolled back when the read throws: whatever it had already stored stays. That is
    // why the readers passed in here mostly fill local variables first and assign the members only
    // after the last read.
    try
    {
        read();
    }
    catch (const std::exception &error)
    {
        // The error ends here and no result is returned, so the caller goes on with the next
        // section and cannot tell that this one failed.
        QX_PRINT("Server settings: section \"%s\" not read: %s", section, error.what());
    }
}

// Every weekly-award list but the fifth whose name holds an array is rebuilt from it and keeps its text; whether
// any changed.
bool ReadLeaderboardBanding(const json_spirit::mObject &banding, CGameSystemPointers &bundle)
{
    // The index counts from 0, so 4 is the fifth list. The rule depends on the order of
    // m_pWeeklyAwardLists; reordering that array changes which list is skipped.
    constexpr std::size_t kListWithoutBanding = 4;
    bool changed = false;
    for (std::size_t index = 0; index < bundle.m_pWeeklyAwardLists.size(); ++index)
    {
        CWeeklyAwardsDataList *list = bundle.m_pWeeklyAwardLists[index];
        if (index == kListWithoutBanding || list == nullptr)
            continue;
        // The key looked up is the list's own name, so the served object needs one array for each
        // list it wants to change. Lists it does not name keep their current awards.
        const json_spirit::mArray *bands = FindArray(banding, list->GetListName().c_str());
        if (bands == nullptr)
            continue;
        list->m_awardText = json_spirit::write(json_spirit::mValue(*bands));
        // The compound assignment evaluates the call every time. Writing it as "changed ||
        // RebuildCache(...)" would stop rebuilding after the first list that changed.
        changed |= list->RebuildCache(*bands, false);
    }
    return changed;
}

// The size of the name table is deduced from the array, so names can be added to a table without
// touching a count. Without a screen manager no screen counts as open.
template <std::size_t tCount>
bool AnyScreenOpen(CScreenManager *screens, const char *const (&names)[tCount])
{
    return screens != nullptr && std::any_of(std::begin(names), std::end(names), [screens](const char *name) {
               return screens->FindChildScreen(name) != nullptr;
           });
}

} // namespace SKUSettingsPass

// Fills lists from the files on the device only while they are empty, so a call after a server
// pass does not overwrite what the server delivered. A list whose folder yielded nothing is still
// empty and is tried again on the next call.
void CZorbsXR9Game::ReadShippedDefinitions(CGameSystemPointers &bundle)
{
    using namespace SKUSettingsPass;
    if (CRuleSetDataList *rules = bundle.m_pRuleSetList; rules != nullptr && rules->GetCount() == 0)
        rules->BuildFromFolderData(kSKURuleSetFolder, &bundle);
    if (CBattleCardDataList *cards = bundle.m_pBattleCardList; cards != nullptr && cards->GetCount() == 0)
        cards->BuildFromFolderData(kSKUBattleCardFolder, &bundle);
    // Rooms differ from rules and cards: ProcessGameSKUSettings has no folder fallback for them,
    // so the shipped rooms come in through this method alone.
    if (CRoomDataList *rooms = bundle.m_pRoomList; rooms != nullptr && rooms->GetCount() == 0)
    {
        rooms->BuildFromFolderData(kShippedRoomFolder, &bundle);
        QX_PRINT("Shipped rooms read: %u", rooms->GetCount());
    }
}

// The match is on the exact string, and entries that are not strings are passed over. An empty
// user ID matches nothing, even if the served list holds an empty string.
bool CZorbsXR9Game::IsSpecificAnalyticsPlayer(const json_spirit::mObject &analytics, const std::string &userID)
{
    const json_spirit::mArray *players = SKUSettingsPass::FindArray(analytics, "specificPlayerSend");
    return players != nullptr && !userID.empty() &&
           std::any_of(players->begin(), players->end(), [&userID](const json_spirit::mValue &id) {
               return id.type() == json_spirit::str_type && id.get_str() == userID;
           });
}

// While busy, the poll timer alone decides, and queued refreshes and retries wait. Otherwise a
// queued refresh is due at once, a pending retry once its pause is over, and anything else when
// the timer has run down. If the pause for the current failures were 8 seconds, a retry would not
// be due after 7 seconds but would be after 8.
bool CZorbsXR9Game::IsSKUPollDue(bool busy, bool refreshQueued, bool retryPending, std::uint32_t secondsSinceRetry,
                                 std::uint32_t failures, float pollTimer)
{
    if (busy)
        return pollTimer <= 0.0f;
    // The unsigned count is capped at 64 before the cast, so a very large number of failures
    // cannot turn into a negative int.
    const float pause = vital_tasks::StartUpRetrySeconds(static_cast<int>(std::min<std::uint32_t>(failures, 64)));
    if (refreshQueued || (retryPending && static_cast<float>(secondsSinceRetry) >= pause))
        return true;
    // A retry still inside its pause also ends up here, so an expired timer makes the poll due
    // before the pause is over.
    return pollTimer <= 0.0f;
}

// Decides, together with IsInBusyMenu, whether ProcessSKUSettings may replace game content now or
// must leave it pending.
bool CZorbsXR9Game::IsInMatchFlow()
{
    if (SKUSettingsPass::AnyScreenOpen(m_pScreenManager, SKUSettingsPass::kMatchFlowScreens))
        return true;
    // The room selection counts only while it is not idle.
    const auto *rooms = m_pScreenManager != nullptr
                            ? dynamic_cast<const CRoomSelectScreen *>(m_pScreenManager->FindChildScreen("RoomSelectScreen"))
                            : nullptr;
    // The cast gives null both when no such screen is open and when the screen found is of another
    // class; either way the room selection does not hold back the content.
    return rooms != nullptr && !rooms->IsIdle();
}

// These menus count by being open alone; unlike the room selection, there is no idle state that
// lets the content through.
bool CZorbsXR9Game::IsInBusyMenu()
{
    return SKUSettingsPass::AnyScreenOpen(m_pScreenManager, SKUSettingsPass::kBusyMenuScreens);
}

// Applies the sections that can change at any time, then the analytics settings, and last either
// runs ProcessGameSKUSettings or marks it pending when a match or busy menu is open. The tail runs
// even when no settings object has arrived. postEvents silences only some announcements: the guild
// and ladder ones are sent regardless.
void CZorbsXR9Game::ProcessSKUSettings(bool postEvents)
{
    using namespace SKUSettingsPass;
    QXSKUSettings &client = QXSKUSettings::Instance();
    CGameSystemPointers *bundle = m_pSystemPointers;
    CPlayerProfileV1 *profile = bundle != nullptr ? bundle->m_pProfile : nullptr;
    // The section pointers found below point into this local value, so it has to stay alive and
    // unchanged until the end of the method.
    const json_spirit::mValue settingsValue = client.GetSetting("settings", false);
    // The event is allocated only when there is a manager to take it, and it is not deleted here
    // after being handed over.
    const auto announce = [this](const std::string &name) {
        if (m_pEventManager != nullptr)
            m_pEventManager->SendEvent(new CSKUFieldUpdatedEvent(name));
    };
    // These two and the network struct stay as they are if the "network" section is absent or
    // fails, which gives legacy networking without the multi-protocol.
    bool useQXMulti = false;
    bool useLegacy = true;
    SNetworkSettings network {kDefaultReceiveTimeout, kDefaultLatencyTestInterval, kDefaultConnectPort, true};

    // Without a settings object everything in this block is skipped, including
    // ApplyNetworkSettings. Networking that is still pending then waits for a later pass that does
    // have settings.
    if (settingsValue.type() == json_spirit::obj_type)
    {
        const json_spirit::mObject &settings = settingsValue.get_obj();
        if (const json_spirit::mObject *polling = FindObject(settings, "SKU_polling"))
        {
            ReadSection("SKU_polling", [&] {
                JSON_PropertyReader reader;
                reader.properties = polling;
                // Both keys are read into locals that start from the current values before either
                // member is written, so an error in the second read cannot leave only the first
                // one applied.
                std::int32_t refreshTime = m_iSKURefreshTime;
                const bool hasRefreshTime = reader.TryRead("refresh_time", refreshTime);
                bool shouldPoll = m_bSKUShouldPoll;
                const bool hasShouldPoll = reader.TryRead("should_poll", shouldPoll);
                if (hasRefreshTime)
                    m_iSKURefreshTime = HeldTo("refresh_time", refreshTime, kLeastSKURefreshSeconds,
                                               kMostPollSeconds);
                // The countdown restarts on every pass that has this section, even if
                // "refresh_time" is missing; the interval already in use then applies again.
                m_fSKUPollTimer = static_cast<float>(m_iSKURefreshTime);
                if (hasShouldPoll)
                    m_bSKUShouldPoll = shouldPoll;
                std::int64_t giftingPoll = 0;
                // The initial 0 never reaches the manager: the interval is set only when the key
                // was actually read, and then held to at least 10 seconds.
                if (m_giftingManager != nullptr && reader.TryRead("gifting_poll_time", giftingPoll))
                    m_giftingManager->SetPollInterval(HeldTo<std::int64_t>("gifting_poll_time", giftingPoll,
                                                                           kLeastGiftingPollSeconds,
                                                                           kMostPollSeconds));
            });
        }
        if (const json_spirit::mObject *profileSection = FindObject(settings, "profile"))
        {
            ReadSection("profile", [&] {
                // When the reader returns false, neither the profile nor the ad handler is given
                // the values, so both keep what they had.
                if (!NProfile::SSettings::ReadFromSKU(*profileSection, bundle))
                    return;
                if (profile != nullptr)
                    profile->SetResetAlienProfile(NProfile::SSettings::reset_alien_profile);
                if (m_adHandler)
                    m_adHandler->SetAttemptCreateAccount(NProfile::SSettings::attempt_create_account);
            });
        }
        // The whole settings value is passed on here, not one section of it; "energy_recharge"
        // serves only as the label in the error log.
        if (profile != nullptr)
            ReadSection("energy_recharge", [&] { ReadProfileEnergySettings(settingsValue, *profile); });
        if (const json_spirit::mObject *shop = FindObject(settings, "shop_settings"))
        {
            ReadSection("shop_settings", [&] {
                JSON_PropertyReader reader;
                reader.properties = shop;
                // Starting from the current banners means a key the server leaves out keeps its
                // earlier text instead of emptying it.
                std::string starterBanner = m_sStarterPackEventBanner;
                std::string clubBanner = m_sClubStarterPackEventBanner;
                reader.TryRead("starterPackEventBanner", starterBanner);
                reader.TryRead("clubStarterPackEventBanner", clubBanner);
                m_sStarterPackEventBanner = starterBanner;
                m_sClubStarterPackEventBanner = clubBanner;
            });
            // This stands outside the guarded read above, so the premium items are updated from
            // the shop section even when reading the banners failed.
            if (bundle != nullptr && bundle->m_pPremiumItemsManager != nullptr)
                bundle->m_pPremiumItemsManager->UpdateFromSKUData(*shop);
            const json_spirit::mObject *overrides = FindObject(*shop, "towerUnlockOverrides");
            if (overrides != nullptr && bundle != nullptr && bundle->m_pTowerFactory != nullptr)
                ReadSection("towerUnlockOverrides",
                            [&] { bundle->m_pTowerFactory->ApplyUnlockOverrides(*overrides); });
        }
        if (const json_spirit::mObject *leaderboards = FindObject(settings, "leaderboard_settings"))
        {
            ReadSection("leaderboard_settings", [&] {
                // The section's own result and the banding result are merged into one flag, so a
                // pass that changes both still sends a single announcement.
                bool changed = NLeaderboard::SSettings::ReadFromSKU(*leaderboards);
                if (const json_spirit::mObject *banding = FindObject(*leaderboards, "leaderboard_banding");
                    banding != nullptr && bundle != nullptr)
                    changed |= ReadLeaderboardBanding(*banding, *bundle);
                if (postEvents && changed)
                    announce("leaderboard_settings");
            });
        }
        else
        {
            // Settings without the section keep the leaderboard defaults, which then count as read: the
            // leaderboards (and the start-up step that waits for the current week) do not wait for a section
            // that never comes.
            NLeaderboard::SSettings::ReadFromSKU(json_spirit::mObject());
        }
        if (const json_spirit::mObject *guilds = FindObject(settings, "guildSettings"))
        {
            ReadSection("guildSettings", [&] {
                // This announcement depends only on the reader's result, not on postEvents, in
                // contrast to the leaderboard one.
                if (NGuild::SSettings::ReadFromSKU(*guilds, bundle))
                    announce("guildSettings");
            });
        }
        if (const json_spirit::mObject *ladder = FindObject(settings, "ladderSettings"))
        {
            ReadSection("ladderSettings", [&] {
                if (NLadder::SSettings::ReadFromSKU(*ladder, bundle))
                    announce("ladderSettings");
            });
        }
        if (const json_spirit::mObject *rooms = FindObject(settings, "roomSettings"))
        {
            if (CRoomDataList *roomList = bundle != nullptr ? bundle->m_pRoomList : nullptr)
            {
                ReadSection("roomSettings", [&] {
                    // The five active-player values are written whenever the section is there.
                    JSON_PropertyReader reader;
                    reader.properties = rooms;
                    // These start from fixed values rather than from the list's current ones, so a
                    // key the server drops goes back to its default: without "active_player_mult"
                    // the multiplier is 1.0 again, whatever was served before.
                    std::int32_t precision = 1;
                    std::int32_t minimum = 0;
                    std::int32_t lowerRange = 0;
                    std::int32_t upperRange = 0;
                    float multiplier = 1.0f;
                    // The two room names behave differently from the numbers above: a missing key
                    // keeps the name already in the list.
                    std::string newPlayerRoom = roomList->m_newPlayerRoom;
                    std::string newCardPlayerRoom = roomList->m_newCardPlayerRoom;
                    reader.TryRead("active_player_precision", precision);
                    reader.TryRead("active_player_min", minimum);
                    reader.TryRead("active_player_min_lower_range", lowerRange);
                    reader.TryRead("active_player_min_upper_range", upperRange);
                    reader.TryRead("active_player_mult", multiplier);
                    reader.TryRead("newPlayerRoom", newPlayerRoom);
                    reader.TryRead("newCardPlayerRoom", newCardPlayerRoom);
                    // Writing starts only after the last read, so an error in any of the keys
                    // leaves the room list with its complete earlier set.
                    roomList->m_activePlayerPrecision = precision;
                    roomList->m_activePlayerMin = minimum;
                    roomList->m_activePlayerMinLowerRange = lowerRange;
                    roomList->m_activePlayerMinUpperRange = upperRange;
                    roomList->m_activePlayerMult = multiplier;
                    roomList->m_newPlayerRoom = newPlayerRoom;
                    roomList->m_newCardPlayerRoom = newCardPlayerRoom;
                });
            }
            if (profile != nullptr)
            {
                // The free club-entry period is written whenever the section is there: 0 when the key is not.
                json_spirit::mObject withDefault = *rooms;
                // emplace does nothing when the key exists, so a served 24 stays 24 and only a
                // missing key becomes 0. The section itself is const, hence the copy.
                withDefault.emplace("freeClubEntryResetHours", std::uint64_t {0});
                ReadSection("roomSettings",
                            [&] { ReadProfileAllowanceSettings(json_spirit::mValue(withDefault), *profile); });
            }
        }
        if (const json_spirit::mObject *section = FindObject(settings, "network"))
        {
            ReadSection("network", [&] {
                JSON_PropertyReader reader;
                reader.properties = section;
                bool qxMulti = false;
                bool legacy = true;
                // This copy of the defaults collects the served values; the outer variables are
                // untouched until the end of the section. A section holding only the port
                // therefore still has a timeout of 60 and a latency interval of 2.
                SNetworkSettings read = network;
                std::int32_t port = kDefaultConnectPort;
                reader.TryRead("use_qxmulti_protocol", qxMulti);
                reader.TryRead("use_legacy_networking", legacy);
                if (reader.TryRead("message_receive_timeout", read.receiveTimeout))
                    read.receiveTimeout = HeldTo("message_receive_timeout", read.receiveTimeout,
                                                 kLeastReceiveTimeout, kMostReceiveTimeout);
                if (reader.TryRead("latency_test_interval", read.latencyTestInterval))
                    read.latencyTestInterval = HeldTo("latency_test_interval", read.latencyTestInterval,
                                                      kLeastLatencyTestInterval, kMostLatencyTestInterval);
                reader.TryRead("reachability_can_trigger_disconnect", read.disconnectOnReachabilityChange);
                if (reader.TryRead("qxmulti_connect_port", port))
                {
                    // The port is read as a 32-bit number so that 70000 is still recognisable as
                    // out of range; cast first, it could pass as some other port. A bad port is
                    // rejected rather than clamped, since the nearest valid number would be an
                    // arbitrary port.
                    if (port >= 1 && port <= 65535)
                        read.port = static_cast<tPortNumber>(port);
                    else
                        QX_PRINT("Server settings: \"qxmulti_connect_port\" %d is not a port (1..65535); %u kept",
                                 port, static_cast<unsigned>(read.port));
                }
                // The legacy connection manager delivers nothing framed for the multi-protocol.
                if (qxMulti && legacy)
                {
                    // Because a missing "use_legacy_networking" counts as true, serving only
                    // "use_qxmulti_protocol": true also ends up here with the multi-protocol off.
                    // The server has to send the legacy key as false along with it.
                    QX_PRINT("Server settings: \"use_qxmulti_protocol\" needs the transitional networking; "
                             "the legacy network manager keeps ZUVO framing");
                    qxMulti = false;
                }
                // The whole section or nothing of it.
                useQXMulti = qxMulti;
                // No read follows this point, so the protocol flags and the timings always come
                // from the same section.
                useLegacy = legacy;
                network = read;
            });
        }
        // Called with or without a "network" section, so the defaults are enough to start
        // networking. It comes before the matchmaking section so that, on the pass that starts
        // networking, InitMatchmaking has run before SetConfiguration.
        ApplyNetworkSettings(useQXMulti, useLegacy, network);
        // An empty object is treated like a missing one, so it does not replace the configuration
        // in use.
        if (const json_spirit::mObject *matchmaking = FindObject(settings, "matchmaking");
            matchmaking != nullptr && !matchmaking->empty() && bundle != nullptr &&
            bundle->m_pMatchmakingManager != nullptr)
            bundle->m_pMatchmakingManager->SetConfiguration(*matchmaking);
        if (const json_spirit::mObject *privateMatches = FindObject(settings, "private_matches"))
        {
            ReadSection("private_matches", [&] {
                JSON_PropertyReader reader;
                reader.properties = privateMatches;
                // Each local starts from its member, and the members are written after all three
                // reads, so a missing key keeps its value and a failed read changes none of them.
                bool checkFriend = m_bCheckFriendOnline;
                bool updateOnChange = m_bUpdateGameStateOnChange;
                std::int32_t friendRefresh = m_iFriendListRefresh;
                reader.TryRead("check_friend_online", checkFriend);
                reader.TryRead("UpdateGameStateOnChange", updateOnChange);
                reader.TryRead("friend_list_refresh", friendRefresh);
                m_bCheckFriendOnline = checkFriend;
                m_bUpdateGameStateOnChange = updateOnChange;
                m_iFriendListRefresh = friendRefresh;
            });
        }
        if (profile != nullptr && FindObject(settings, "DailySpinner") != nullptr)
        {
            // Only the spinner's keys: "freeClubEntryResetHours" belongs to "roomSettings".
            json_spirit::mObject spinner;
            // The section is wrapped under its own name again because the reader looks keys up in
            // the object it is given. The lookup with at() cannot fail here, as the condition
            // above has already found the key.
            spinner["DailySpinner"] = settings.at("DailySpinner");
            ReadSection("DailySpinner", [&] { ReadProfileAllowanceSettings(json_spirit::mValue(spinner), *profile); });
        }
        // "use_fast_time", written on every pass.
        QXModuleUtility::ApplySKUSettings(settings);
        // The readers take the section by value, so each works on its own copy. Their bool result
        // is dropped: none of these features announces a change.
        const auto readFeature = [&](const char *name, bool (*read)(json_spirit::mObject, CGameSystemPointers *)) {
            if (const json_spirit::mObject *section = FindObject(settings, name))
                ReadSection(name, [&] { read(*section, bundle); });
        };
        readFeature("replay_settings", &Replays::Settings::ReadFromSKU);
        readFeature("tournament_settings", &Tournament::Settings::ReadFromSKU);
        // Runs on every pass with settings, even without a "tournament_settings" section, and
        // after that section so it sees the new values. The bundle's prize pointer is taken
        // afterwards, so it refers to the prize object that exists once the rebuild is done.
        RebuildTournamentPrizes();
        // The bundle's prize list is the tournament settings' one (the open's badges are looked up there).
        if (bundle != nullptr)
            bundle->m_pPrizeList = Tournament::Settings::prizes.get();
        readFeature("game_settings", &Game::Settings::ReadFromSKU);
        readFeature("powers_settings", &Powers::Settings::ReadFromSKU);
        readFeature("bank_settings", &Bank::Settings::ReadFromSKU);
        readFeature("vorn_2_cross_promo", &Vorn2CrossPromo::Settings::ReadFromSKU);
        readFeature("gifting_settings", &Gifting::Settings::ReadFromSKU);
        if (const json_spirit::mObject *adManager = FindObject(settings, "adManager"); adManager != nullptr && m_adHandler)
            m_adHandler->ReadSettings(*adManager);
    }

    // The analytics settings are a setting of their own beside "settings", so they are read even
    // when that one is missing.
    const json_spirit::mValue analyticsValue = client.GetSetting("analytics_settings", false);
    QFAnalytics_Batch *batch = bundle != nullptr ? bundle->m_pAnalyticsBatch : nullptr;
    if (analyticsValue.type() == json_spirit::obj_type && batch != nullptr)
    {
        ReadSection("analytics_settings", [&] {
            JSON_PropertyReader reader;
            reader.properties = &analyticsValue.get_obj();
            // A missing percentage means 100, and a missing address means the endpoint from the
            // service keys, not the one the batch is using at the moment.
            std::int32_t throttle = 100;
            std::string url = m_serviceKeys.analyticsEndpoint;
            reader.TryRead("throttle_percentage", throttle);
            reader.TryRead("url", url);
            // The comparison includes the limit: at a throttle of 25, a sample value of 25 sends
            // and 26 does not.
            batch->SetSendingEnabled(GetAnalyticsSampleValue() <= throttle);
            if (const json_spirit::mObject *groups = FindObject(analyticsValue.get_obj(), "event_groups"))
                QFAnalytics::Instance()->LoadEventGroupSettings(GetAnalyticsSampleValue(),
                                                                AnalyticsEndpoint::ReadEventGroups(*groups));
            // Never cleared here: the chosen player sends every group for the rest of the run.
            const QXSession *session = QXManager::Instance()->GetSession();
            // The user ID is taken only from an open session. The null test has to stay first,
            // because the conditions after it dereference the session.
            if (session != nullptr && session->GetState() == QXSessionStateOpen &&
                IsSpecificAnalyticsPlayer(analyticsValue.get_obj(), session->GetUserID().qxapiID))
                QFAnalytics::Instance()->SetSendAllGroups(true);
            // The analytics key is set together with the address, so this test keeps it from being
            // paired with a host outside m_analyticsURLHosts.
            if (AnalyticsEndpoint::IsHttpsOnHost(url, m_analyticsURLHosts))
                batch->SetEndpoint(url, batch->GetApplicationName(), m_serviceKeys.analyticsKey);
            else
                QX_PRINT("Server settings: the analytics \"url\" is not https on an allowed host; the endpoint in "
                         "use stays");
            Analytics::Settings::ReadFromSKU(analyticsValue.get_obj(), bundle);
        });
    }

    // The tail, whatever was read above.
    if (IsInMatchFlow() || IsInBusyMenu())
        m_bGameSKUSettingsPending = true;
    else
        ProcessGameSKUSettings(postEvents);
    // Placed after the sections so that the interval reflects the settings just read.
    if (profile != nullptr)
        profile->SetUploadInterval(get_profile_upload_interval());
    // Can be called on every pass, because it returns without effect while the cross promotion is
    // busy or finished.
    StartCrossPromoDownload();
    m_fOnlineInterval = MarkOnlineTimerFromSettings(client.IsDownloadComplete(), client.GetSettings());
    // The flag tells listeners whether the game content was processed too: false means it is still
    // pending. When it was not put off, ProcessGameSKUSettings has already sent its own event with
    // true, so listeners receive two on that pass.
    if (m_pEventManager != nullptr)
        m_pEventManager->SendEvent(new CSKUSettingsProcessed(!m_bGameSKUSettingsPending));
}

// Starts the download only when there is a cross-promotion object that is neither busy nor
// finished, and a storage address for the session's environment. Otherwise it returns silently,
// and a later pass can try again.
void CZorbsXR9Game::StartCrossPromoDownload()
{
    QXManager *manager = QXManager::Instance();
    QXCrossPromo *promo = manager != nullptr ? manager->GetCrossPromo() : nullptr;
    if (promo == nullptr || promo->IsBusy() || promo->IsFinished())
        return;
    const std::string base = QXEndpoints::GetStorageBaseURL(manager->GetSession()->GetEnvironment());
    if (base.empty())
        return;
    promo->Download(base + SKUSettingsPass::kCrossPromoPath);
}

// Takes effect once. After the first complete run the pending flag is down, so network values from
// later passes are ignored for as long as it stays down.
void CZorbsXR9Game::ApplyNetworkSettings(bool useQXMulti, bool useLegacy, const SNetworkSettings &settings)
{
    if (!m_bNetworkingPending)
        return;
    LegacyFeatures::SetUseQXMultiProtocol(useQXMulti);
    LegacyFeatures::SetUseLegacyNetworking(useLegacy);
    // Transitional networking is always the opposite of legacy networking, so exactly one of the
    // two is on.
    LegacyFeatures::SetUseTransitionalNetworking(!useLegacy);
    // The three switches have to be set before the lock, and SetupNetworking follows it so that it
    // runs with the final choice.
    LegacyFeatures::Lock();
    QX_PRINT("Networking: %s", useLegacy   ? "the legacy network manager"
                               : useQXMulti ? "the connection manager, multi-protocol frames"
                                            : "the connection manager, ZUVO frames");
    SetupNetworking(settings);
    if (m_pSystemPointers != nullptr)
    {
        // The bundle holds its own pointers to the network objects, so they are copied again after
        // the setup and before InitMatchmaking. Otherwise code that goes through the bundle would
        // keep the earlier ones.
        m_pSystemPointers->m_pNetworkQueue = m_pNetworkQueue;
        m_pSystemPointers->m_pLegacyConnectionManager = m_pLegacyConnectionManager;
        m_pSystemPointers->m_pConnectionManager = m_pConnectionManager;
    }
    InitMatchmaking();
    // Cleared last, so if the setup throws, networking still counts as pending.
    m_bNetworkingPending = false;
}

// Applies the content a running match or open menu could be using: events, rules, rooms, cards,
// the profile's decks and the version check. The order matters, since rooms depend on which events
// changed and the profile's cards on the card list.
void CZorbsXR9Game::ProcessGameSKUSettings(bool postEvents)
{
    using namespace SKUSettingsPass;
    QXSKUSettings &client = QXSKUSettings::Instance();
    CGameSystemPointers *bundle = m_pSystemPointers;
    // The settings are fetched again instead of being passed in, so a run that was put off uses
    // what the client holds now and not what it held when the pass was postponed.
    const json_spirit::mValue settingsValue = client.GetSetting("settings", false);
    const auto announce = [this](const std::string &name) {
        if (m_pEventManager != nullptr)
            m_pEventManager->SendEvent(new CSKUFieldUpdatedEvent(name));
    };
    if (settingsValue.type() == json_spirit::obj_type && bundle != nullptr)
    {
        const json_spirit::mObject &settings = settingsValue.get_obj();
        // One guard covers all the steps, unlike the separate sections of the other pass. An error
        // skips the remaining steps, but the code after the block still clears the pending flag
        // and reports completion.
        try
        {
            // Declared outside the events block because the rooms step needs it. It stays empty
            // when no event list was served, and the arena check is then false.
            std::set<std::string> changedEvents;
            const json_spirit::mValue events = client.GetSetting("events", false);
            if (events.type() == json_spirit::array_type && CSpecialEvents::Instance() != nullptr)
            {
                changedEvents = CSpecialEvents::Instance()->LoadSpecialEventList(events);
                if (!changedEvents.empty())
                {
                    // The events panel is refreshed for any change, whatever postEvents says; only
                    // the announcements below depend on it.
                    OnSpecialEventsChanged();
                    if (postEvents)
                    {
                        announce("events");
                        for (const std::string &name : changedEvents)
                            announce(name);
                    }
                }
            }
            // Follows the loading of the events, so the cache is rebuilt from the new list, and
            // runs even when no event changed.
            CVornSpecialEvents::RefreshSpotlightCache();

            if (CRuleSetDataList *rules = bundle->m_pRuleSetList)
            {
                // A rules update empties the list first. After that either the served array fills
                // it, or the count of 0 leads to the folder build, so the list is not left cleared
                // without an attempt to refill it.
                const bool newRules = rules->CheckForRulesUpdate();
                if (newRules)
                {
                    announce("gameRules");
                    rules->Clear();
                }
                if (const json_spirit::mArray *array = FindArray(settings, "ruleSets"))
                {
                    // The rebuild must stay on the left of the condition. With postEvents first, a
                    // silent pass would skip the rebuild itself and not just the announcement.
                    if (rules->RebuildWithFolderData(*array, kSKURuleSetFolder, bundle, newRules) && postEvents)
                        announce("ruleSets");
                }
                else if (rules->GetCount() == 0)
                    rules->BuildFromFolderData(kSKURuleSetFolder, bundle);
            }
            if (CRoomDataList *rooms = bundle->m_pRoomList)
            {
                if (const json_spirit::mArray *array = FindArray(settings, "Rooms"))
                {
                    // Event rooms and limited-time rooms are handled only after a rebuild that
                    // reports a change. Without a "Rooms" array the current list stays as it is.
                    if (rooms->RebuildCache(*array, changedEvents.count(kLimitedTimeArenaEvent) != 0))
                    {
                        rooms->AddFromEvents();
                        rooms->ProcessLimitedTimeRooms();
                        if (postEvents)
                            announce("Rooms");
                    }
                }
            }
            if (CBattleCardDataList *cards = bundle->m_pBattleCardList)
            {
                if (const json_spirit::mArray *array = FindArray(settings, "BattleCards"))
                {
                    // As with the rule sets, the rebuild is the left operand so that it happens on
                    // silent passes too.
                    if (cards->RebuildWithFolderData(*array, kSKUBattleCardFolder, bundle, false) && postEvents)
                        announce("BattleCards");
                }
                else if (cards->GetCount() == 0)
                    cards->BuildFromFolderData(kSKUBattleCardFolder, bundle);
                // The modifiers are merged after the cards were rebuilt or loaded; merged earlier,
                // they could be lost in the rebuild.
                if (const json_spirit::mArray *modifiers = FindArray(settings, "BattleCardModifiers"))
                    cards->MergeCache(*modifiers);
                // Which spotlight cards have started is judged by server time, so nothing is
                // revealed until that time is synchronised.
                if (QXManager::Instance()->IsServerTimeSynced())
                    cards->RevealStartedSpotlightCards(
                        static_cast<std::uint64_t>(QXManager::Instance()->GetServerTime()));
            }
            if (CPlayerProfileV1 *profile = bundle->m_pProfile)
            {
                // Default decks and earned cards come after the card list is complete and before
                // the save, so that the saved profile contains both.
                profile->EnsureDefaultDecks();
                profile->UnlockEarnedCards();
                // Saving needs the file access, a valid profile and saving switched on; if one is
                // missing, the changes above remain in memory only.
                if (m_pFileIO != nullptr && profile->IsValid() && profile->IsSavingEnabled())
                    profile->Save(m_pFileIO, nullptr);
            }

            const json_spirit::mValue versions = client.GetSetting("versions", false);
            if (versions.type() == json_spirit::obj_type)
            {
                JSON_PropertyReader reader;
                reader.properties = &versions.get_obj();
                std::int32_t minimum = 0;
                reader.TryRead("minimum", minimum);
                // The minimum itself is accepted: with 120 served, version 119 returns to the main
                // menu and 120 stays. The steps after this still run, as the call does not end the
                // method.
                if (GetVersion().GetValue() < minimum)
                    ReturnToMainMenu();
            }
            JSON_PropertyReader reader;
            reader.properties = &settings;
            // Read straight into the member, so a missing key keeps the current value.
            reader.TryRead("PushNoteRegistration", m_bPushNoteRegistration);
            if (bundle->m_pTournamentSeasonData != nullptr)
                bundle->m_pTournamentSeasonData->UpdateFromSKU();
        }
        catch (const std::exception &error)
        {
            QX_PRINT("ProcessGameSKUSettings: %s", error.what());
        }
    }
    // Stands after the guarded block, so the flag is cleared after a failure or without settings
    // as well, and the same content is not attempted again until another pass asks for it.
    m_bGameSKUSettingsPending = false;
    // Ladder events are processed even when no settings were available, and their announcement
    // does not depend on postEvents.
    if (NLadder::SSettings::ProcessEvents(bundle))
        announce("ladderEvents");
    if (m_pEventManager != nullptr)
        m_pEventManager->SendEvent(new CSKUSettingsProcessed(true));
}

// Brings the events panel up to date after the event list changed. Both the event panels and the
// starter pack panel need a panel manager and synchronised server time; the closing announcement
// is sent without them too.
void CZorbsXR9Game::OnSpecialEventsChanged()
{
    // Seven days in milliseconds: 7 * 24 * 60 * 60 * 1000.
    constexpr std::uint64_t kStarterPackPanelMs = 604800000;
    QXEventsPanelManager *panels = m_pSystemPointers != nullptr ? m_pSystemPointers->m_pEventsPanelManager : nullptr;
    const bool timeKnown = QXManager::Instance()->IsServerTimeSynced();
    if (panels != nullptr && timeKnown)
        panels->RefreshFromSpecialEvents(CSpecialEvents::Instance());
    // The starter pack on sale, for seven days from when the player first saw it, unless it is owned.
    CPlayerProfileV1 *profile = m_pSystemPointers != nullptr ? m_pSystemPointers->m_pProfile : nullptr;
    // Without an ad handler the item is empty, which the condition below treats as nothing on
    // sale.
    const std::string item = m_adHandler ? m_adHandler->GetStarterPackForSale() : std::string();
    if (panels != nullptr && profile != nullptr && timeKnown && !item.empty() && !profile->HasPremium(item))
    {
        // The first-seen time is in seconds, and 0 means the player has not seen the item yet, so
        // no panel is added.
        const std::uint64_t firstSeen = profile->GetTimeLimitItemFirstSeen(item);
        // The panel times are in milliseconds. A first-seen time of 1000 gives a start of 1000000
        // and an end of 605800000.
        if (firstSeen != 0)
            panels->AddPanel(item, item, m_sClubStarterPackEventBanner, "Store", item, 0, firstSeen * 1000,
                             firstSeen * 1000 + kStarterPackPanelMs);
    }
    if (m_pEventManager != nullptr)
        m_pEventManager->SendEvent(new CSKUFieldUpdatedEvent("eventsPanel"));
}
