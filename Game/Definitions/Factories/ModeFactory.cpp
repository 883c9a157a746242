/*
 * Turns mode names into paths and lookup keys: a rule name becomes a path under "Modes/", a path
 * is checked folder by folder, and its base name finds the server rules that replace the file.
 */
#include "Game/Definitions/Factories/ModeFactory.h"

#include "Game/Definitions/Factories/DefinitionName.h"
#include "Game/Definitions/Factories/RuleSetDataList.h"
#include "Utilities/Strings/StringHelper.h"

namespace ModeName
{
namespace
{
constexpr const char *kExtension = ".mode";
constexpr const char *kRuleModePattern = "Modes/%s.mode";
}

std::string BaseName(const std::string &name)
{
    const std::size_t slash = name.rfind('/');
    std::string base = slash == std::string::npos ? name : name.substr(slash + 1);
    const std::size_t extension = base.rfind(kExtension);
    if (extension != std::string::npos)
        base.erase(extension, std::char_traits<char>::length(kExtension));
    return base;
}

bool IsSafe(const std::string &name)
{
    std::size_t start = 0;
    // Each folder has to pass by itself: "Modes/Private.mode" is checked as "Modes" without an
    // extension, then as "Private.mode" with one, so ".." between slashes is refused.
    for (std::size_t slash = name.find('/'); slash != std::string::npos; slash = name.find('/', start))
    {
        if (!DefinitionName::IsSafe(name.substr(start, slash - start), ""))
            return false;
        start = slash + 1;
    }
    return DefinitionName::IsSafe(name.substr(start), kExtension);
}

std::string FromRuleName(const std::string &ruleName)
{
    if (!DefinitionName::IsSafe(ruleName, ""))
        return std::string();
    return StringHelper::Format(kRuleModePattern, ruleName.c_str());
}

const json_spirit::mObject *FindServerRules(const CRuleSetDataList *ruleSets, const std::string &baseName)
{
    // Without a list there is no replacement, and GetInfo goes on to read the mode file.
    return ruleSets == nullptr ? nullptr : ruleSets->FindServerRules(baseName);
}
}
