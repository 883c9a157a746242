#pragma once

#include "Game/Profile/Badges/BadgeWinData.h"
#include "Utilities/JSON/json_spirit/json_spirit_value.h"

#include <cstdint>
#include <map>
#include <optional>
#include <string>

// One gift waiting in the profile's gift queue: one field per reward kind and the set of keys that carry a
// value. Only set keys are written and granted. A plain value record; main thread only.
struct SGiftData
{
    std::map<std::string, bool> keys; // key name -> set
    std::string title = "YOU HAVE BEEN SENT A GIFT!";
    std::string msg = "You have received a gift!";
    std::uint64_t timestamp = 0; // server milliseconds of the inbox message
    std::string id;
    std::int32_t medallions = 0;
    std::int32_t lossRemoval = 0;
    std::int32_t energy = 0;
    std::int32_t battleScore = 0; // "VornCore"
    std::int32_t wins = 0;
    std::int32_t losses = 0;
    std::int32_t removeAds = 0;
    std::int32_t clubAccess = 0;
    std::int32_t clubDailyAccess = 0;
    std::string card;
    std::int32_t deckSlot = 0;
    std::int32_t winsCard = 0;
    std::int32_t lossesCard = 0;
    std::int32_t lossRemovalCard = 0;
    std::int32_t vornSpin = 0;
    std::int32_t vornSpinReset = 0; // 0 or 1
    std::string profileSkin;
    std::string guildSymbol;
    std::int32_t keysReward = 0; // "Keys"
    float warchestMult = 0.0f;
    std::int32_t chatAccess = 0;
    SBadgeWinData badge;
    std::int32_t prestige = 0;
    std::string chatPack;
    std::string towerSkin;
    std::string projectileSkin;
    std::string zorbDecal;
    std::string zorbDecalBundle;
    bool clearActiveTournament = false;
    bool clearActiveOpenTournament = false;
    std::uint64_t openTokens = 0;
    std::uint64_t powerXPTrack = 0;
    std::uint64_t powerXPTower = 0;
    std::uint64_t powerXPZorb = 0;
    std::uint64_t powerXPSabotage = 0;
    std::uint64_t powerXPEconomy = 0;
    std::uint64_t powerXPUniversal = 0;
    float powerXPMultiplierValue = 0.0f;
    std::int32_t powerXPMultiplierWins = 0;
    std::uint64_t davoZovere = 0; // one-use robot-farmer towers

    bool operator==(const SGiftData &) const = default;

    void SetTitle(const std::string &value);
    void SetMsg(const std::string &value);
    void SetTimestamp(std::uint64_t value);
    void SetId(const std::string &value);
    void SetMedallions(std::int32_t value);
    void SetLossRemoval(std::int32_t value);
    void SetEnergy(std::int32_t value);
    void SetBattleScore(std::int32_t value);
    void SetWins(std::int32_t value);
    void SetLosses(std::int32_t value);
    void SetRemoveAds(std::int32_t value);
    void SetClubAccess(std::int32_t value);
    void SetClubDailyAccess(std::int32_t value);
    void SetDeckSlot(std::int32_t value);
    void SetWinsCard(std::int32_t value);
    void SetLossesCard(std::int32_t value);
    void SetLossRemovalCard(std::int32_t value);
    void SetVORNSpin(std::int32_t value);
    void SetKeys(std::int32_t value);
    void SetChatAccess(std::int32_t value);
    void SetPrestige(std::int32_t value);
    void SetVORNSpinReset(bool value);
    void SetWarchestMult(float value);
    void SetCard(const std::string &value);
    void SetChatPack(const std::string &value);
    void SetTowerSkin(const std::string &value);
    void SetProjectileSkin(const std::string &value);
    void SetZorbDecal(const std::string &value);
    void SetZorbDecalBundle(const std::string &value);
    void SetProfileSkin(const std::string &value);
    void SetGuildSymbol(const std::string &value);
    void SetClearActiveTournament(bool value);
    void SetClearActiveOpenTournament(bool value);
    void SetOpenTokens(std::uint64_t value);
    void SetDavoZovere(std::uint64_t value);
    void SetPowerXP_Track(std::uint64_t value);
    void SetPowerXP_Tower(std::uint64_t value);
    void SetPowerXP_Zorb(std::uint64_t value);
    void SetPowerXP_Sabotage(std::uint64_t value);
    void SetPowerXP_Economy(std::uint64_t value);
    void SetPowerXP_Universal(std::uint64_t value);
    void SetPowerXPMultiplier(float value, std::int32_t winCount);
    // id, type, cc, rank, score and count are written; minRank and maxRank are kept but not written.
    void SetBadge(const SBadgeWinData &value);

    // A key never set reads false.
    bool IsSet(const std::string &key) const;
    // Whether every reward is at its zero; title, message, timestamp and id do not count.
    bool IsEmpty() const;

    // The set keys, flat, in the writer's fixed order; "id" only with withId.
    json_spirit::Object ToJSON(bool withId) const;
    // A record of the keys found. A key of the wrong JSON type, or a number its field cannot hold, refuses the
    // whole gift (with a log line): none is returned.
    static std::optional<SGiftData> FromJSON(const json_spirit::mObject &object);

    // 32 lower-case hexadecimal digits: the MD5 of the record's compact text without "id" between two fixed
    // numbers.
    std::string MakeId() const;

private:
    void Mark(const char *key) { keys[key] = true; }
};
