#pragma once

#include "Game/Definitions/Factories/BaseFactory.h"
#include "Game/Match/Zorbs/ZorbInfo.h"
#include "Utilities/FlagStringConvertor/FlagStringConvertor.h"

#include <cstdint>
#include <string>
#include <vector>

class CGameRules;
class CZorb;

inline constexpr const char *kZorbDefinitionFolder = "Assets/JSON/ZorbDefinitions/";

// Reads the Zorb definitions (a type's file is its name in the type table with ".zorb" appended) and makes
// Zorbs as copies of each definition's prototype. Health is scaled by the rules and round number the caller
// passes: the factory holds no match state.
class CZorbFactory : public CBaseFactory<SZorbInfo, CZorb>, public CFlagStringConvertor
{
public:
    CZorbFactory();
    ~CZorbFactory() override;

    // Reading stops at the first missing or mistyped required key; the later fields keep their defaults.
    SZorbInfo *Create(const json_spirit::mObject &definition) override;
    // Unscaled health; null for a null definition.
    CZorb *Instantiate(SZorbInfo *info) override;
    // Health times the rules' multiplier for the type at the round; null rules scale by 1.
    CZorb *Instantiate(SZorbInfo *info, const CGameRules *rules, std::int32_t round);
    using CBaseFactory::InstantiateByName;
    CZorb *InstantiateByName(const std::string &name, const CGameRules *rules, std::int32_t round);

    // The definition of the type's highest bit; null when there is none.
    SZorbInfo *GetInfoForType(std::uint32_t type);
    // Appends the Zorbs a popped Zorb splits into; a child without a definition is skipped. Under
    // "Freeplay" a Zorb of type Ceramic or lower gives its first child only.
    void CreateChildren(const CZorb &popped, std::vector<CZorb *> &out, const CGameRules *rules,
                        std::int32_t round);

    // A factory sharing this one's definitions; a non-null bundle replaces the copied one.
    CZorbFactory *Clone(CGameSystemPointers *bundle) const;

private:
    explicit CZorbFactory(std::shared_ptr<tCache> cache);
    void ReadDamageLevels(const char *key, std::map<std::int32_t, std::string> &levels,
                          const json_spirit::mObject &definition);

    CFlagStringConvertor m_damageTypeNames; // the weapon factory's tables; definitions name damage types
};
