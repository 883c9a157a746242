#pragma once

#include "Game/Definitions/Factories/BaseFactory.h"

#include <cstdint>
#include <string>
#include <vector>

class CRuleSetDataList;

inline constexpr const char *kGameModeFolder = "Assets/JSON/GameModeDefinitions/";

namespace ModeName
{
// The part after the last '/' without its last ".mode": "Modes/Private.mode" gives "Private".
std::string BaseName(const std::string &name);
// Folders and file of [A-Za-z0-9_]+, the file ending in ".mode": the path stays inside the mode folder.
// Anything else is refused and logged.
bool IsSafe(const std::string &name);
// "Modes/<rule>.mode" for a rule name from a rule set, the lobby or the server; empty (logged) for a rule
// name that is not [A-Za-z0-9_]+.
std::string FromRuleName(const std::string &ruleName);
// The server's replacement of the mode of that base name, or null.
const json_spirit::mObject *FindServerRules(const CRuleSetDataList *ruleSets, const std::string &baseName);
}

// Reads one section of the game-mode files and lays a stack of them over each other: each layer starts from
// the record of the layer below (the base record) and replaces only what its file names. A short-lived
// object: make one per stack, equip it, resolve the stack, instantiate the top and drop the factory with its
// records. Each layer is kept under its position in the stack, so a name that occurs twice is read twice and
// laid over whatever lies between. Main thread only.
template <class InfoType, class ProductType>
class CModeFactory : public CBaseFactory<InfoType, ProductType>
{
    using tBase = CBaseFactory<InfoType, ProductType>;

public:
    // The record the next layer starts from; null starts from the defaults.
    InfoType *m_pBaseRecord = nullptr;

    // The list whose server rules replace mode files of the same base name; none by default.
    void SetRuleSetList(const CRuleSetDataList *ruleSets) { m_pRuleSets = ruleSets; }

    // The next layer, from the server's rules of the name's base name when there are any, else from the
    // file. An empty name gives null; a name that could leave the mode folder is refused and gives the base
    // record, so that it changes nothing.
    InfoType *GetInfo(const std::string &name) override
    {
        if (name.empty())
            return nullptr;
        if (!ModeName::IsSafe(name))
            return m_pBaseRecord;
        const std::string baseName = ModeName::BaseName(name);
        if (const json_spirit::mObject *serverRules = ModeName::FindServerRules(m_pRuleSets, baseName))
            return GetInfo(json_spirit::mObject(*serverRules), baseName);
        const json_spirit::mObject definition =
            this->m_fileReader.ReadObject(this->m_definitionFolder + name, false);
        return GetInfo(definition, name);
    }

    // The next layer, from an object the caller holds (the match's "AdditionalRules").
    InfoType *GetInfo(const json_spirit::mObject &definition, const std::string &name) override
    {
        if (name.empty())
            return nullptr;
        const std::string key = std::to_string(m_nextPosition++) + ":" + name;
        return tBase::GetInfo(definition, key);
    }

    // Lays every name over the layers before it, in order; the top record, or null when the last layer
    // failed.
    InfoType *ResolveStack(const std::vector<std::string> &names)
    {
        for (const std::string &name : names)
            m_pBaseRecord = GetInfo(name);
        return m_pBaseRecord;
    }

    // One more layer from an object, over the stack resolved so far.
    InfoType *AddObjectLayer(const json_spirit::mObject &layer, const std::string &name)
    {
        m_pBaseRecord = GetInfo(layer, name);
        return m_pBaseRecord;
    }

    // The product of the top layer; null (logged by Instantiate) when there is none.
    ProductType *InstantiateTop() { return this->Instantiate(m_pBaseRecord); }

protected:
    CModeFactory() : tBase(nullptr, kGameModeFolder) {}

private:
    const CRuleSetDataList *m_pRuleSets = nullptr;
    std::uint32_t m_nextPosition = 0;
};
