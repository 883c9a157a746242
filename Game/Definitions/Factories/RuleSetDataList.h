#pragma once

#include "Game/Definitions/Factories/BaseDataList.h"
#include "Utilities/FlagStringConvertor/FlagStringConvertor.h"

#include <cstdint>
#include <set>
#include <string>
#include <vector>

// One text-and-icon entry that explains a rule set on a room card, in the lobby or in the match.
struct SRuleTextInfo
{
    static constexpr float kDefaultScale = 0.9f;

    std::string icon;
    std::string text;
    float scale = kDefaultScale;
    float offsetX = 0.0f;
    float offsetY = 0.0f;
    // Bit 1 << mode for each game mode the entry is hidden in ("Assault" is bit 0).
    std::uint32_t ignoreModes = 0;
    std::string ignoreRule;
    std::string explicitRule;
};

// A named variant of play: the rule names laid over a match's modes, and its texts.
struct SRuleSetInfo
{
    std::string name;
    std::string version = "1.0";
    std::vector<std::string> rules; // each names the mode "Modes/<rule>.mode"
    // The definition's checksum plus that of each server rules object its rules use: both devices compare it.
    std::uint32_t checksum = 0;
    std::vector<SRuleTextInfo> cardTextInfo;
    std::vector<SRuleTextInfo> restrictedTowersInfo;
    std::vector<SRuleTextInfo> inGameRuleInfo;
    std::string displayName;
    std::string displayNameFront;
    std::string displayInfo;
    std::string displayIcon;
    std::string lobbyName;
};

inline constexpr const char *kRuleSetFolder = "Assets/JSON/GameModeDefinitions/RuleSets/";

// The rule sets of the server's settings (and the definition folder's), with the server's replacements of
// rule files ("gameRules") that the rule sets use. Main thread only.
class CRuleSetDataList : public CBaseDataList<SRuleSetInfo>
{
public:
    // The game modes "ignore_modes" names, by index.
    enum eGameMode : std::uint32_t
    {
        kMode_Assault = 0,
        kMode_Defense,
        kMode_Arena,
        kMode_CardBattle,
        kMode_Training,
        kMode_Sandbox,
        kModeCount
    };

    using CBaseDataList::GetInfo;

    CRuleSetDataList();

    // Also forgets the server rules and their digest, but not the digest of the last reported update.
    void Clear() override;
    // Never null: a record without a good "name" keeps what was read before the bad key.
    SRuleSetInfo *Create(const json_spirit::mObject &definition, int position) override;

    // The rule set of that name, else (logged) "Default", else (logged) an empty rule set the list holds:
    // never null.
    SRuleSetInfo *GetInfo(const std::string &name);
    SRuleSetInfo *GetDefaultRules();
    // Fetches the server's rules object for the rule name into the list; its checksum, 0 when there is none.
    std::uint32_t LoadRules(const std::string &ruleName);
    // Whether the server's "gameRules" differ from those last recorded; records them.
    bool CheckForRulesUpdate();
    // The rule set that names every given rule with the fewest rules, the first in list order among equals;
    // null when none does.
    SRuleSetInfo *FindBestMatch(const std::set<std::string> &ruleNames);
    // The server's rules object loaded for the rule name, or null.
    const json_spirit::mObject *FindServerRules(const std::string &ruleName) const;

    const CFlagStringConvertor &GetModeNames() const { return m_modeNames; }

private:
    // The rule name -> rules object of the "gameRules" entries LoadRules found.
    json_spirit::mObject m_serverRules;
    // Digest of the "gameRules" the server rules were loaded from; empty when not computed.
    std::string m_serverRulesDigest;
    // Digest of the "gameRules" last recorded by a load or a check; kept across Clear, so an unchanged
    // array reports no update even when no rule set loaded any of its rules.
    std::string m_recordedRulesDigest;
    CFlagStringConvertor m_modeNames;
    // Handed out when even "Default" is missing.
    SRuleSetInfo m_emptyRuleSet;

    void ReadTextEntries(JSON_PropertyReader &reader, const json_spirit::mArray &elements, bool readScale,
                         bool readRuleNames, std::vector<SRuleTextInfo> &entries) const;
    std::uint32_t ReadModeBits(JSON_PropertyReader &reader) const;
};
