#pragma once

#include <string>

// Definition names that arrive from the server or a peer (rule sets, additional rules, mode stacks, setup
// types, icon names) become file paths under a definition folder. Only [A-Za-z0-9_]+ followed by the
// kind's fixed extension is taken, which keeps the path inside its folder; anything else is refused and
// logged.
namespace DefinitionName
{
// extension: including its dot (".mode"), or empty for a bare name.
bool IsSafe(const std::string &name, const std::string &extension);
}
