#pragma once

#include "Game/Definitions/Data/BattleCardUnlock.h"
#include "Networking/Services/SpecialEvents.h"
#include "Utilities/JSON/json_spirit/json_spirit_value.h"

#include <cstdint>
#include <memory>
#include <set>
#include <string>
#include <vector>

class CBankData;
struct JSON_PropertyReader;

// The game's special-events registry: the record kind of each event type of the server's "events" list, with the
// keys of its "metadata". Server input is checked as it is read: addresses are kept only when https on an allowed
// host, file and layout names only as plain names; a key of the wrong type refuses the entry.
class CVornSpecialEvents : public CSpecialEvents
{
public:
    // What every game event adds, read from "metadata".
    struct VornSpecialEvent : public CSpecialEvents::SpecialEvent
    {
        static constexpr const char *kGiftMedallionsType = "zwqy_giftMedallions";

        VornSpecialEvent() = default;
        // Throws (the JSON reader's exceptions) for an entry that cannot be read.
        explicit VornSpecialEvent(const json_spirit::mObject &entry);

        std::string EventAction;
        std::string EventActionInfo;
        bool ShowEventDuration = true;
        std::string RequiredProductID;
        std::string RestrictedProductID;
    };

    struct WelcomeEvent : public VornSpecialEvent
    {
        static constexpr const char *kType = "zwqy_welcome";
        explicit WelcomeEvent(const json_spirit::mObject &entry);
        std::string messageStr;
        std::string imageURL;
        std::int32_t yPos = 0;
    };

    struct InfoEvent : public VornSpecialEvent
    {
        static constexpr const char *kType = "zwqy_info";
        explicit InfoEvent(const json_spirit::mObject &entry);
        std::string titleStr;
        std::string messageStr;
        std::int32_t rankRequired = 0;
        std::string imageFileName;
        std::string imagePath;
        std::string backgroundName;
        std::string backgroundPath;
        std::vector<std::string> texturesToLoad;
        float imageOffsetX = 0.0f;
        float imageOffsetY = 0.0f;
        float textOffsetX = 0.0f;
        float textOffsetY = 0.0f;
        float imageScaleX = 1.0f;
        float imageScaleY = 1.0f;
    };

    // Medallions, energy and ad rewards.
    struct MultiplierEvent : public VornSpecialEvent
    {
        static constexpr const char *kMedallionsType = "zwqy_multiplierMedallions";
        static constexpr const char *kEnergyType = "zwqy_multiplierEnergy";
        static constexpr const char *kAdRewardsType = "zwqy_multiplierAdRewards";
        explicit MultiplierEvent(const json_spirit::mObject &entry);
        std::string titleStr;
        std::int32_t multiplier = 1;
        std::vector<std::string> specificProductIDs;
        bool showPopup = false;
    };

    struct TokenMultiplierEvent : public VornSpecialEvent
    {
        static constexpr const char *kType = "zwqy_multiplierOpenTokens";
        explicit TokenMultiplierEvent(const json_spirit::mObject &entry);
        std::string titleStr;
        std::int32_t multiplier = 1;
        bool showPopup = false;
        // The room names set true, in name order.
        std::vector<std::string> rooms;
    };

    // A limited-time variant of a room.
    struct LimitedTimeRoomEvent : public VornSpecialEvent
    {
        static constexpr const char *kType = "zwqy_limitedTimeArena";
        static constexpr std::size_t kForcedPowerCount = 3;
        static constexpr std::size_t kMaxRaziriTeam = 3;

        LimitedTimeRoomEvent() = default;
        explicit LimitedTimeRoomEvent(const json_spirit::mObject &entry);
        // Reads the entry into this record; false, with a log line, when it cannot be read.
        bool ReadEntry(const json_spirit::mObject &entry);

        std::string roomID;
        std::string ruleSetID;
        std::string subtitleOverride;
        bool showPopup = false;
        bool overrideCosts = false;
        bool showTimeBanner = true;
        bool hideRoom = false;
        std::int32_t payInOverride = 0;
        std::int32_t payOutOverride = 0;
        std::set<std::string> restrictedTowers;
        // At most kMaxRaziriTeam names, the first in name order.
        std::set<std::string> raziriTeam;
        std::set<std::string> specificMaps;
        std::set<std::string> roomTypes;
        // The names set true, sorted, without their first four characters; "RaziriTeam" last with a team.
        std::vector<std::string> additionalRules;
        // In category order (track, tower, Zorb, sabotage, economy), at most three, padded with "BLANK".
        std::vector<std::string> forcedPowers;
    };

    // Generic entries of the events panel, and tournament seasons: nothing beyond the base.
    struct EventPanelEvent : public VornSpecialEvent
    {
        static constexpr const char *kType = "zwqy_genericEventPanel";
        using VornSpecialEvent::VornSpecialEvent;
    };
    struct QXSeasonEvent : public VornSpecialEvent
    {
        static constexpr const char *kType = "zwqy_qxseason";
        using VornSpecialEvent::VornSpecialEvent;
    };

    // "EventActionInfo" becomes "<EventActionInfo>:<storeID>".
    struct StoreItemIAPSaleEvent : public VornSpecialEvent
    {
        static constexpr const char *kType = "zwqy_storeItemIAPSale";
        explicit StoreItemIAPSaleEvent(const json_spirit::mObject &entry);
        std::string storeID;
    };
    struct LimitedTimeStoreItemEvent : public StoreItemIAPSaleEvent
    {
        static constexpr const char *kType = "zwqy_limitedStoreItem";
        using StoreItemIAPSaleEvent::StoreItemIAPSaleEvent;
    };

    struct LeaderboardOutageEvent : public VornSpecialEvent
    {
        static constexpr const char *kType = "zwqy_leaderboardOutage";
        explicit LeaderboardOutageEvent(const json_spirit::mObject &entry);
        // Texts with one "%s" for the time left; anything else is refused for the default.
        std::string buttonDisplayString = "Resumes in %s";
        std::string screenDisplayString = "Leaderboard resumes in %s";
    };

    struct IAPSaleEvent : public VornSpecialEvent
    {
        static constexpr const char *kType = "zwqy_IAPSale";
        explicit IAPSaleEvent(const json_spirit::mObject &entry);
        std::string focusID;
        std::set<std::string> productIDs;
    };

    // A battle card in the spotlight, with the win requirements it imposes ("Type" "DefaultUnlock": none).
    struct BattleCardSpotlightEvent : public VornSpecialEvent, public IBattleCardSpotlight
    {
        static constexpr const char *kType = "zwqy_battleCardSpotlight";
        explicit BattleCardSpotlightEvent(const json_spirit::mObject &entry);
        const std::string &GetCardID() const override { return cardID; }
        // Nothing without an override; else the counts above 0, the kind and its name.
        void ApplyUnlockOverride(SWinUnlockRequirements &requirements) const override;

        std::string cardID;
        bool hasUnlockOverride = false;
        SWinUnlockRequirements unlockOverride;
    };

    struct LadderSeasonEvent : public VornSpecialEvent
    {
        static constexpr const char *kType = "zwqy_ladderSeason";
        explicit LadderSeasonEvent(const json_spirit::mObject &entry);
        std::string SeasonName;
        std::string SeasonId;
        // The compact JSON text of "Banding"; empty without it.
        std::string Banding;
    };

    struct QXRaziriChallenge : public VornSpecialEvent
    {
        static constexpr const char *kType = "zwqy_razirichallenge";
        explicit QXRaziriChallenge(const json_spirit::mObject &entry);
        std::string gameId;
        std::string challengePopupText;
        std::int32_t reward = 1000;
        std::int32_t profInitialLives = 1000;
        std::int32_t playerInitialLives = 150;
        // "Easy" 0, "Expert" 1, anything else 2.
        std::int32_t difficulty = 2;
        bool powerGlobalCooldown = true;
        bool playerCanStartRoundEarly = false;
    };

    struct QXClanMigration : public VornSpecialEvent
    {
        static constexpr const char *kType = "zwqy_clanmigration";
        explicit QXClanMigration(const json_spirit::mObject &entry);
        std::string messageStr;
        std::string imageURL;
        std::int32_t yPos = 0;
        std::uint64_t minClanAgeS = 0;
        std::uint64_t minAccountAgeS = 0;
        bool showVorn2Button = false;
    };

    // The hosts whose https addresses events may carry (a setting); none by default.
    static void SetAllowedURLHosts(std::set<std::string> hosts);
    // An https address on an allowed host, or within the web API's application documents.
    static bool IsAllowedURL(const std::string &url);
    // A name without "/", "\\", "..", NUL or a leading drive, to be resolved under a fixed folder.
    static bool IsPlainName(const std::string &name);

    ~CVornSpecialEvents() override;

    std::unique_ptr<SpecialEvent> CreateEvent(const std::string &type, const json_spirit::mObject &entry) override;

    // Every spotlight event of the global registry that has started by the server time, ended or not, in start
    // order; called after every settings pass. The cache is emptied whenever the registry's records go.
    static void RefreshSpotlightCache(std::int64_t serverTime);
    // The web API's server time.
    static void RefreshSpotlightCache();
    static const std::vector<BattleCardSpotlightEvent *> &GetSpotlightCache();

    // Gives the player open-tournament tokens on the user bank, times the largest factor of the active token
    // events that list the room (1 without a room); nothing when the result is not positive. Events are judged
    // by the given server time.
    static void AwardOpenTokens(std::int32_t amount, const std::string &roomId, const std::string &description,
                                CBankData *userBank, std::int64_t serverTime);

protected:
    void OnEventsReplaced() override;
};
