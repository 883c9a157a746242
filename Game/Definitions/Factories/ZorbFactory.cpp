/*
 * Builds one record per definition, with a prototype Zorb inside, and makes live Zorbs from it.
 * Create fills the record and its prototype in one pass over the JSON; Instantiate copies the
 * prototype's state into a new Zorb, then sets health from the record and applies the optional
 * round multiplier. CreateChildren goes from a popped Zorb's type back to a definition and makes
 * the named children by the same route. Reading shares one member reader, whose source is switched
 * for nested arrays and has to be pointed back at the definition before another key is read by
 * name.
 */
#include "Game/Definitions/Factories/ZorbFactory.h"

#include "Game/Definitions/Factories/FlagTables.h"
#include "Game/Definitions/Factories/GameRules.h"
#include "Game/Match/Zorbs/Zorb.h"

namespace
{
constexpr float kRadiusPerScale = 13.0f;
constexpr float kBaseSpeedFactor = 9.0f / 14.0f;
constexpr float kHitAddonFactor = 0.625f;

// Sets the reader's factors for one read and puts them back to 1, also on exceptions.
class CReadFactors
{
public:
    CReadFactors(JSON_PropertyReader &reader, float property, float adjustment) : m_reader(reader)
    {
        reader.propertyScale = property;
        reader.adjustmentScale = adjustment;
    }
    // Writes 1 rather than the earlier values, so two of these must not be nested on one reader:
    // the inner one would end the outer one's scaling early.
    ~CReadFactors()
    {
        m_reader.propertyScale = 1.0f;
        m_reader.adjustmentScale = 1.0f;
    }
    // A copy would reset the factors a second time on its own destruction, possibly in the middle
    // of another scaled read.
    CReadFactors(const CReadFactors &) = delete;
    CReadFactors &operator=(const CReadFactors &) = delete;

private:
    JSON_PropertyReader &m_reader;
};
}

CZorbFactory::CZorbFactory() : CZorbFactory(nullptr) {}

CZorbFactory::CZorbFactory(std::shared_ptr<tCache> cache) : CBaseFactory(std::move(cache), kZorbDefinitionFolder)
{
    // Both registrations have to come before the first Create, which looks flag names up in these
    // tables. Damage types get a convertor of their own, so weapon table ids are not looked up
    // among the Zorb tables.
    FlagNames::RegisterZorbTables(*this);
    FlagNames::RegisterWeaponTables(m_damageTypeNames);
}

CZorbFactory::~CZorbFactory() = default;

SZorbInfo *CZorbFactory::Create(const json_spirit::mObject &definition)
{
    // The only case that returns null. Once the record exists, a failed read still hands it back,
    // filled as far as reading got.
    if (definition.empty())
    {
        QX_PRINT("Zorb definition missing or empty");
        return nullptr;
    }
    auto *info = new SZorbInfo;
    info->prototype = std::make_unique<CZorb>();
    CZorb &prototype = *info->prototype;
    // The record owns the prototype and the prototype points back at it, so the record has to stay
    // at one address while the prototype lives.
    prototype.m_pInfo = info;
    m_propertyReader.Reset();
    m_propertyReader.properties = &definition;
    try
    {
        std::uint64_t flags = 0;
        m_propertyReader.ReadFlags("Type", flags, this, FlagNames::kZorbTable_ZorbType);
        info->type = static_cast<std::uint32_t>(flags);
        m_propertyReader.ReadFlags("StatusImmunity", prototype.m_statusImmunity, this,
                                   FlagNames::kZorbTable_StatusEffect);
        // Cleared so that no type bit can carry over into the damage immunity.
        flags = 0;
        m_propertyReader.ReadFlags("DamageImmunity", flags, &m_damageTypeNames, FlagNames::kWeaponTable_DamageType);
        prototype.m_damageImmunity = static_cast<std::uint32_t>(flags);
        m_propertyReader.Read("ZOZ", info->zoz);
        m_propertyReader.Read("InitialHealth", info->initialHealth);
        {
            // The inner block ends the scaling before SpeedMultiplier is read, which must come in
            // unscaled.
            const CReadFactors factors(m_propertyReader, kBaseSpeedFactor, 1.0f);
            m_propertyReader.Read("BaseSpeed", info->baseSpeed);
        }
        m_propertyReader.Read("SpeedMultiplier", info->speedMultiplier);
        m_propertyReader.TryRead("CanGoUnderground", info->canGoUnderground);
        m_propertyReader.TryRead("RotateToPathDirection", info->rotateToPathDirection);
        m_propertyReader.Read("ChildZorbs", info->childZorbs);
        m_propertyReader.TryReadFlags("DrawLayer", prototype.m_drawLayer, this, FlagNames::kZorbTable_ZorbDrawLayer);
        float scale = 1.0f;
        if (m_propertyReader.TryRead("Scale", scale))
            prototype.SetScale(scale, scale);
        // The fallback follows the sprite scale, which is why Scale is read first: a Scale of 1.5
        // without a Radius gives 13 * 1.5 = 19.5.
        if (!m_propertyReader.TryRead("Radius", info->radius))
            info->radius = kRadiusPerScale * scale;
        {
            const CReadFactors factors(m_propertyReader, kHitAddonFactor, kHitAddonFactor);
            m_propertyReader.TryRead("HitAddon", info->hitAddon);
        }

        // The key's presence chooses between two layouts: a sprite file for each damage level, or
        // a single required SpriteFile with optional times by level.
        if (definition.count("SpriteFilesAtDamageLevels") != 0)
        {
            ReadDamageLevels("SpriteFilesAtDamageLevels", info->spriteFilesAtDamageLevels, definition);
            // The map is sorted by level, so the last element is the highest one: with files for
            // levels 1, 2 and 3 the prototype takes the file of level 3.
            if (!info->spriteFilesAtDamageLevels.empty())
                prototype.m_compound = info->spriteFilesAtDamageLevels.rbegin()->second;
            ReadDamageLevels("GlueFilesAtDamageLevels", info->glueFilesAtDamageLevels, definition);
            ReadDamageLevels("CorrosiveGlueFilesAtDamageLevels", info->corrosiveGlueFilesAtDamageLevels, definition);
        }
        else
        {
            m_propertyReader.Read("SpriteFile", info->spriteFile);
            prototype.m_compound = info->spriteFile + ".json";
            json_spirit::mArray levels;
            if (m_propertyReader.TryRead("GraphicsAtDamageLevels", levels))
            {
                // From here the reader works by index instead of by name. No named key follows, so
                // the definition is not set again.
                m_propertyReader.Reset();
                for (const json_spirit::mValue &entry : levels)
                {
                    if (entry.type() != json_spirit::array_type)
                        throw JSON_IncompatibleTypeException("GraphicsAtDamageLevels", "not an array");
                    m_propertyReader.propertyArray = &entry.get_array();
                    float time = 0.0f;
                    std::uint32_t level = 0;
                    m_propertyReader.Read(0, time);
                    m_propertyReader.Read(1, level);
                    // Entries hold the time first but are stored by level: [0.5, 2] puts 0.5 under
                    // key 2. A repeated level keeps the last time.
                    info->graphicsAtDamageLevels[static_cast<std::int32_t>(level)] = time;
                }
            }
        }
    }
    catch (const JSON_PropertyException &error)
    {
        QX_PRINT("%s", error.what());
    }
    // Reached after success and after a caught exception alike, so the next Create does not start
    // from this definition's reader state.
    m_propertyReader.Reset();
    return info;
}

// Reads an optional array of [file, level] pairs into a map by level; an absent key leaves the map
// as it was. A repeated level keeps the last file. An exception skips the restoring at the end,
// which is fine for Create because it reads no further keys then.
void CZorbFactory::ReadDamageLevels(const char *key, std::map<std::int32_t, std::string> &levels,
                                    const json_spirit::mObject &definition)
{
    json_spirit::mArray entries;
    if (!m_propertyReader.TryRead(key, entries))
        return;
    m_propertyReader.Reset();
    for (const json_spirit::mValue &entry : entries)
    {
        if (entry.type() != json_spirit::array_type)
            throw JSON_IncompatibleTypeException(key, "not an array");
        m_propertyReader.propertyArray = &entry.get_array();
        std::string file;
        std::uint32_t level = 0;
        m_propertyReader.Read(0, file);
        m_propertyReader.Read(1, level);
        levels[static_cast<std::int32_t>(level)] = file;
    }
    // Create goes on reading by name after this call, so the reader has to leave the last pair and
    // return to the definition.
    m_propertyReader.Reset();
    m_propertyReader.properties = &definition;
}

CZorb *CZorbFactory::Instantiate(SZorbInfo *info)
{
    // Null rules skip the multiplier, so the round number 0 is not looked at.
    return Instantiate(info, nullptr, 0);
}

CZorb *CZorbFactory::Instantiate(SZorbInfo *info, const CGameRules *rules, std::int32_t round)
{
    if (info == nullptr)
        return nullptr;
    auto *zorb = new CZorb;
    // The record is shared, not copied, so it has to outlive the Zorbs made from it.
    zorb->m_pInfo = info;
    zorb->m_pSystemPointers = m_pSystemPointers;
    // State is copied field by field: a field newly set on the prototype in Create needs its own
    // line here to reach live Zorbs.
    const CZorb &prototype = *info->prototype;
    zorb->m_compound = prototype.m_compound;
    zorb->m_boundsMinX = prototype.m_boundsMinX;
    zorb->m_boundsMinY = prototype.m_boundsMinY;
    zorb->m_boundsMaxX = prototype.m_boundsMaxX;
    zorb->m_boundsMaxY = prototype.m_boundsMaxY;
    zorb->m_drawLayer = prototype.m_drawLayer;
    zorb->m_statusImmunity = prototype.m_statusImmunity;
    zorb->m_damageImmunity = prototype.m_damageImmunity;
    zorb->SetScale(prototype.GetScale());
    zorb->SetPath(prototype.GetPath());
    zorb->SetDistance(prototype.GetDistance());
    zorb->m_health = info->initialHealth;
    zorb->m_maxHealth = info->initialHealth;
    // Create reads the glue maps only together with the sprite map, so one test covers the three.
    if (!info->spriteFilesAtDamageLevels.empty())
    {
        zorb->m_spritesAtDamageLevels = info->spriteFilesAtDamageLevels;
        zorb->m_glueSpritesAtDamageLevels = info->glueFilesAtDamageLevels;
        zorb->m_corrosiveGlueSpritesAtDamageLevels = info->corrosiveGlueFilesAtDamageLevels;
    }
    if (rules != nullptr)
    {
        // Both values take the same factor, so a new Zorb starts at full health: 10 with a
        // multiplier of 1.5 becomes 15 of 15.
        const float multiplier = rules->GetZorbHealthMultiplier(info->type, round);
        zorb->m_health *= multiplier;
        zorb->m_maxHealth *= multiplier;
    }
    return zorb;
}

CZorb *CZorbFactory::InstantiateByName(const std::string &name, const CGameRules *rules, std::int32_t round)
{
    return Instantiate(GetInfo(name), rules, round);
}

SZorbInfo *CZorbFactory::GetInfoForType(std::uint32_t type)
{
    if (type == 0)
        return nullptr;
    return GetInfo(FlagToString(FlagNames::kZorbTable_ZorbType, type) + ".zorb");
}

void CZorbFactory::CreateChildren(const CZorb &popped, std::vector<CZorb *> &out, const CGameRules *rules,
                                  std::int32_t round)
{
    if (popped.m_pInfo == nullptr)
        return;
    // The lookup goes by type instead of using the popped Zorb's own record, so the children come
    // from the type's definition even if the Zorb was made from another one of the same type.
    const SZorbInfo *info = GetInfoForType(popped.m_pInfo->type);
    if (info == nullptr)
        return;
    std::size_t count = info->childZorbs.size();
    const bool freeplay = (popped.m_activeStatusEffects & FlagNames::StatusEffect::kFreeplay) != 0;
    // Types are bits, so the comparison ranks them by highest bit. Testing for more than 1 keeps
    // an empty list at 0, while a list of two drops to 1.
    if (freeplay && popped.m_pInfo->type <= FlagNames::ZorbType::kCeramic && count > 1)
        count = 1;
    for (std::size_t index = 0; index < count; ++index)
    {
        if (CZorb *child = InstantiateByName(info->childZorbs[index], rules, round))
            out.push_back(child);
    }
}

CZorbFactory *CZorbFactory::Clone(CGameSystemPointers *bundle) const
{
    auto *clone = new CZorbFactory(m_pCache);
    // Copying comes first because it brings this factory's bundle along, which would otherwise
    // overwrite the one passed in.
    clone->CopySettingsFrom(*this);
    if (bundle != nullptr)
        clone->m_pSystemPointers = bundle;
    return clone;
}
