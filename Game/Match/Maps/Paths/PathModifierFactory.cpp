/*
 * Turns a modifier's JSON object into a path modifier: the string under "type" picks a creator
 * from a table filled in the constructor, and that creator checks and reads the rest of the
 * object. An object that cannot be used gives null, which CPathManager::AddModifier ignores.
 * Inside a pattern a bad element is skipped and the modifier is still made.
 */
#include "Game/Match/Maps/Paths/PathModifierFactory.h"

#include "Game/Match/Maps/Paths/PatternedPathModifier.h"
#include "Platform/Shared/DebugStream.h"

#include <cstdint>
#include <vector>

CPathModifierFactory::CPathModifierFactory()
{
    // A new modifier type needs a row here, since Create reaches the creators only through this
    // table.
    m_creators.emplace("pattern", &CPathModifierFactory::CreatePatternedPathModifier);
}

IPathModifier *CPathModifierFactory::Create(const json_spirit::mObject &object) const
{
    const auto type = object.find("type");
    if (type == object.end())
    {
        QX_PRINT("Given object has no type for factory to use");
        return nullptr;
    }
    if (type->second.type() != json_spirit::str_type)
    {
        QX_PRINT("Object type element is not a string");
        return nullptr;
    }
    const auto creator = m_creators.find(type->second.get_str());
    return creator != m_creators.end() ? creator->second(object) : nullptr;
}

IPathModifier *CPathModifierFactory::CreatePatternedPathModifier(const json_spirit::mObject &object)
{
    const auto pattern = object.find("pattern");
    if (pattern == object.end())
    {
        QX_PRINT("Patterned path modifier JSON object has no element named \"pattern\"");
        return nullptr;
    }
    if (pattern->second.type() != json_spirit::array_type)
    {
        QX_PRINT("Patterned path modifier pattern element is not of type array");
        return nullptr;
    }
    const json_spirit::mArray &rounds = pattern->second.get_array();
    std::vector<std::vector<std::int32_t>> entries;
    entries.reserve(rounds.size());
    for (size_t i = 0; i < rounds.size(); ++i)
    {
        // The entry is added before its element is checked, so an unusable element still takes up
        // its round and the later rounds keep their index. The pattern [[0, 1], "x", 2] gives the
        // entries {0, 1}, {} and {2}.
        std::vector<std::int32_t> &entry = entries.emplace_back();
        const json_spirit::mValue &round = rounds[i];
        if (round.type() == json_spirit::int_type)
        {
            entry.push_back(round.get_int());
        }
        else if (round.type() == json_spirit::array_type)
        {
            const json_spirit::mArray &indices = round.get_array();
            for (size_t j = 0; j < indices.size(); ++j)
            {
                if (indices[j].type() == json_spirit::int_type)
                    entry.push_back(indices[j].get_int());
                else
                    QX_PRINT("Patterned path modifier pattern array element [%d, %d] contains invalid data type",
                             static_cast<int>(i), static_cast<int>(j));
            }
        }
        else
        {
            QX_PRINT("Patterned path modifier pattern array element %d contains invalid data type", static_cast<int>(i));
        }
    }
    return new CPatternedPathModifier(std::move(entries));
}
