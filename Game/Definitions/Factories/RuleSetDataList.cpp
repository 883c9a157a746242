/*
 * Builds rule sets from their JSON definitions and gives each a checksum that also covers the
 * bodies of the rules it names. Create asks LoadRules for each name; LoadRules finds the body in
 * the server's "gameRules", keeps it in m_serverRules and returns its checksum. FindServerRules
 * later serves only those kept bodies, until Clear drops them. CheckForRulesUpdate compares
 * digests of "gameRules" to notice new server rules, but reloads nothing itself.
 */
#include "Game/Definitions/Factories/RuleSetDataList.h"

#include "Game/Definitions/Factories/ArrayReader.h"
#include "Networking/QXAPI/QXSKUSettings.h"
#include "Platform/Shared/DebugStream.h"
#include "Utilities/Checksum/Checksum.h"
#include "Utilities/JSON/json_spirit/json_spirit_writer.h"

#include <algorithm>
#include <stdexcept>

namespace
{
constexpr const char *kDefaultRuleSet = "Default";

// The position of a name is its mode index and so its bit in ignoreModes: "Assault" gives 1,
// "Sandbox" gives 32. Reordering the names would change the meaning of the bits.
const std::string kModeNames[CRuleSetDataList::kModeCount] = {"Assault", "Defense", "Arena",
                                                               "CardBattle", "Training", "Sandbox"};

// The checksum both devices compare: the engine's CRC variant B over the compact JSON text.
std::uint32_t TextChecksum(const json_spirit::mObject &object)
{
    // Objects keep their keys sorted, so key order and spacing in the received text do not affect
    // the checksum.
    const std::string text = json_spirit::write(json_spirit::mValue(object));
    return CalculateCRC32B(text.data(), static_cast<unsigned int>(text.size()));
}

// The "gameRules" array of the server settings, or null when there are no settings or they have none;
// throws the JSON library's error when "settings" is something other than an object.
const json_spirit::mArray *FindGameRules(const json_spirit::mValue &settings)
{
    if (settings.is_null())
        return nullptr;
    const json_spirit::mObject &object = settings.get_obj();
    const auto found = object.find("gameRules");
    if (found == object.end())
        return nullptr;
    // Points into the argument, so the caller must keep the settings value alive while using the
    // array.
    return &found->second.get_array();
}
}

CRuleSetDataList::CRuleSetDataList()
{
    m_listName = "ruleSets";
    // An index table yields positions rather than flags, which is why ReadModeBits does the shift
    // itself.
    m_modeNames.AddTable(0, kModeNames, kModeCount, CFlagStringConvertor::kIndexTable);
}

void CRuleSetDataList::Clear()
{
    CBaseDataList::Clear();
    m_serverRules.clear();
    // m_recordedRulesDigest is left alone, so CheckForRulesUpdate still knows which rules were
    // last seen. Emptying this digest makes the next LoadRules record the current one.
    m_serverRulesDigest.clear();
}

// Never returns null: after an error the rule set keeps what was read before it. The checksum is
// taken first, so even a definition without a name has one.
SRuleSetInfo *CRuleSetDataList::Create(const json_spirit::mObject &definition, int)
{
    auto *info = new SRuleSetInfo;
    info->checksum = TextChecksum(definition);
    JSON_PropertyReader reader;
    reader.properties = &definition;
    try
    {
        reader.Read("name", info->name);
        reader.TryRead("version", info->version);
        std::vector<std::string> rules;
        if (reader.TryRead("rules", rules))
        {
            for (const std::string &rule : rules)
            {
                info->rules.push_back(rule);
                // An unsigned sum that may wrap. It makes rule sets with equal text but different
                // server rule bodies differ; a rule that is not found adds 0.
                info->checksum += LoadRules(rule);
            }
        }
        json_spirit::mObject ui;
        // Without "UI" the display fields keep their defaults, and none of the fallbacks below
        // run.
        if (!reader.TryRead("UI", ui))
            return info;
        reader.Reset();
        reader.properties = &ui;
        reader.TryRead("DisplayName", info->displayName);
        // Both this fallback and the one for the lobby name copy displayName, so that has to be
        // read first.
        if (!reader.TryRead("DisplayNameFront", info->displayNameFront))
            info->displayNameFront = info->displayName;
        reader.TryRead("DisplayInfo", info->displayInfo);
        reader.TryRead("DisplayIcon", info->displayIcon);
        if (!reader.TryRead("LobbyName", info->lobbyName))
            info->lobbyName = info->displayName;

        json_spirit::mArray elements;
        if (reader.TryRead("CardTextInfo", elements))
            ReadTextEntries(reader, elements, true, true, info->cardTextInfo);
        // ReadTextEntries uses the same reader for the array's elements, so it must be pointed
        // back at the UI object before the next key is read.
        reader.Reset();
        reader.properties = &ui;
        if (reader.TryRead("InGameRuleInfo", elements))
            ReadTextEntries(reader, elements, true, false, info->inGameRuleInfo);
        else
            info->inGameRuleInfo = info->cardTextInfo;
        reader.Reset();
        reader.properties = &ui;
        if (reader.TryRead("RestrictedTowersInfo", elements))
            ReadTextEntries(reader, elements, false, false, info->restrictedTowersInfo);
        else
            info->restrictedTowersInfo = info->cardTextInfo;
    }
    catch (const JSON_PropertyException &error)
    {
        QX_PRINT("EXCEPTION IN CRuleSetDataList::Create : %s", error.what());
    }
    return info;
}

// The two flags choose the optional keys: card texts read scale and rule names, in-game texts only
// the scale, restricted-tower texts neither. Keys that are absent leave the entry's defaults.
void CRuleSetDataList::ReadTextEntries(JSON_PropertyReader &reader, const json_spirit::mArray &elements,
                                       bool readScale, bool readRuleNames, std::vector<SRuleTextInfo> &entries) const
{
    std::vector<SRuleTextInfo> read;
    ArrayReader::ForEachObject(reader, elements, [&](const json_spirit::mObject &) {
        SRuleTextInfo entry;
        reader.TryRead("Text", entry.text);
        reader.TryRead("Icon", entry.icon);
        if (readScale)
            reader.TryRead("Scale", entry.scale);
        reader.TryRead("offsetX", entry.offsetX);
        reader.TryRead("offsetY", entry.offsetY);
        entry.ignoreModes = ReadModeBits(reader);
        if (readRuleNames)
        {
            reader.TryRead("ignore_rule", entry.ignoreRule);
            reader.TryRead("explicit_rule", entry.explicitRule);
        }
        read.push_back(std::move(entry));
    });
    // Replaces the caller's list only after every element was read, so an exception leaves that
    // list as it was.
    entries = std::move(read);
}

// "ignore_modes": one mode name or an array of them, each giving the bit of its index, so that the mode at
// index 0 can be named too. Unknown names add nothing and are logged.
std::uint32_t CRuleSetDataList::ReadModeBits(JSON_PropertyReader &reader) const
{
    constexpr const char *kKey = "ignore_modes";
    std::vector<std::string> names;
    std::string single;
    const json_spirit::mObject &object = *reader.properties;
    const auto found = object.find(kKey);
    // No key means no bits, so the entry ignores no mode.
    if (found == object.end())
        return 0;
    if (found->second.type() == json_spirit::array_type)
    {
        reader.Read(kKey, names);
    }
    else
    {
        reader.Read(kKey, single);
        names.push_back(single);
    }
    std::uint32_t bits = 0;
    for (const std::string &name : names)
    {
        // Checked before the lookup so that an unknown name cannot contribute a bit.
        if (!m_modeNames.GetCategoryHasString(0, name))
        {
            QX_PRINT("Unknown name \"%s\" for \"%s\" (table 0)", name.substr(0, 64).c_str(), kKey);
            continue;
        }
        // For example, "Assault" and "Arena" have indices 0 and 2 and give 1 | 4 = 5.
        bits |= 1u << m_modeNames.StringToFlag(0, name);
    }
    return bits;
}

// Never returns null: an unknown name falls back to "Default", and without that to an empty rule
// set. That last one is a single member shared by all such calls, so a change made through the
// pointer shows up in later ones.
SRuleSetInfo *CRuleSetDataList::GetInfo(const std::string &name)
{
    if (SRuleSetInfo *found = CBaseDataList::GetInfo(name, true))
        return found;
    QX_PRINT("Couldnt find the room info for %s... so having to use default!!!", name.substr(0, 64).c_str());
    if (SRuleSetInfo *fallback = CBaseDataList::GetInfo(kDefaultRuleSet, false))
        return fallback;
    QX_PRINT("Gonna really have a problem here, as the default ruleSet does not exist!");
    return &m_emptyRuleSet;
}

SRuleSetInfo *CRuleSetDataList::GetDefaultRules()
{
    return GetInfo(kDefaultRuleSet);
}

// Returns the checksum of the rule's body, or 0 when there are no settings, no matching entry or a
// JSON error. A body already kept is used without looking at the settings again, so newer server
// rules count only after Clear.
std::uint32_t CRuleSetDataList::LoadRules(const std::string &ruleName)
{
    const auto loaded = m_serverRules.find(ruleName);
    if (loaded != m_serverRules.end() && loaded->second.type() == json_spirit::obj_type)
        return TextChecksum(loaded->second.get_obj());
    try
    {
        // This local value has to outlive the loop, because gameRules points into it.
        const json_spirit::mValue settings = QXSKUSettings::Instance().GetSetting("settings", false);
        const json_spirit::mArray *gameRules = FindGameRules(settings);
        if (gameRules == nullptr)
            return 0;
        // Runs on the first load after Clear. Recording the digest in both members keeps
        // CheckForRulesUpdate from reporting the rules just loaded as new.
        if (m_serverRulesDigest.empty())
        {
            m_serverRulesDigest = DataListDetail::Digest(*gameRules);
            m_recordedRulesDigest = m_serverRulesDigest;
        }
        for (const json_spirit::mValue &element : *gameRules)
        {
            const json_spirit::mObject &entry = element.get_obj();
            const auto name = entry.find("name");
            if (name == entry.end() || name->second.get_str() != ruleName)
                continue;
            const auto rules = entry.find("rules");
            // An entry without an object body is passed over, so a later entry of the same name
            // can still supply it; the first usable one wins.
            if (rules == entry.end() || rules->second.type() != json_spirit::obj_type)
                continue;
            m_serverRules[ruleName] = rules->second;
            return TextChecksum(rules->second.get_obj());
        }
    }
    catch (const std::runtime_error &error)
    {
        QX_PRINT("%s", error.what());
    }
    return 0;
}

// Reports each change once, because the new digest is recorded before returning true. Bodies
// already in m_serverRules stay until Clear, so a caller that wants the new rules has to clear and
// rebuild the list. Unfinished downloads, absent rules and JSON errors all give false.
bool CRuleSetDataList::CheckForRulesUpdate()
{
    const QXSKUSettings &settings = QXSKUSettings::Instance();
    if (!settings.IsDownloadComplete())
        return false;
    try
    {
        const json_spirit::mValue document = settings.GetSetting("settings", false);
        const json_spirit::mArray *gameRules = FindGameRules(document);
        if (gameRules == nullptr)
            return false;
        const std::string digest = DataListDetail::Digest(*gameRules);
        if (digest == m_recordedRulesDigest)
            return false;
        m_recordedRulesDigest = digest;
        m_serverRulesDigest = digest;
        return true;
    }
    catch (const std::runtime_error &error)
    {
        QX_PRINT("%s", error.what());
    }
    return false;
}

// Finds the rule set that names all the given rules with the fewest extra ones, or null if there
// is none. For A and B, a set of A, B beats one of A, B, C; the earlier wins a tie. With no names
// given, the set with the fewest rules is chosen.
SRuleSetInfo *CRuleSetDataList::FindBestMatch(const std::set<std::string> &ruleNames)
{
    SRuleSetInfo *best = nullptr;
    for (std::uint32_t index = 0; index < GetCount(); ++index)
    {
        SRuleSetInfo *candidate = CBaseDataList::GetInfo(index);
        // The wanted names are distinct, so a candidate with fewer rules cannot contain them all.
        if (candidate == nullptr || candidate->rules.size() < ruleNames.size())
            continue;
        bool namesAll = true;
        for (const std::string &name : ruleNames)
        {
            if (std::find(candidate->rules.begin(), candidate->rules.end(), name) == candidate->rules.end())
            {
                namesAll = false;
                break;
            }
        }
        if (namesAll && (best == nullptr || candidate->rules.size() < best->rules.size()))
            best = candidate;
    }
    return best;
}

// Looks only at bodies LoadRules has kept and fetches nothing, so a rule not loaded since the last
// Clear gives null. The pointer refers into m_serverRules and must not be used after Clear.
const json_spirit::mObject *CRuleSetDataList::FindServerRules(const std::string &ruleName) const
{
    const auto found = m_serverRules.find(ruleName);
    if (found == m_serverRules.end() || found->second.type() != json_spirit::obj_type)
        return nullptr;
    return &found->second.get_obj();
}
