#pragma once

#include "Utilities/JSON/json_spirit/json_spirit_value.h"

#include <map>
#include <string>

class IPathModifier;

// Creates path modifiers from the objects of a level definition's "Modifiers" array, by their "type".
class CPathModifierFactory
{
public:
    using tCreate = IPathModifier *(*)(const json_spirit::mObject &);

    CPathModifierFactory();

    // The caller owns the result. Null for an object without a string "type", logged, and for a type
    // without a row, silently.
    IPathModifier *Create(const json_spirit::mObject &object) const;
    // "pattern": an array with, per round, an array of spawn indices or a single index. Elements of
    // another type are logged and left out (an element of the outer array gives an empty entry).
    static IPathModifier *CreatePatternedPathModifier(const json_spirit::mObject &object);

private:
    std::map<std::string, tCreate> m_creators;
};
