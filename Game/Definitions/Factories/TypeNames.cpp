/*
 * Builds two name tables on first use and turns type names into their bits. Each accessor returns
 * a reference to one function-local static, filled by its registration function, so callers share
 * the object and do not own it. Bit asks whether table 0 holds the name before it converts, and
 * answers 0 for a name that is not there.
 */
#include "Game/Definitions/Factories/TypeNames.h"

#include "Game/Definitions/Factories/FlagTables.h"
#include "Platform/Shared/DebugStream.h"
#include "Utilities/FlagStringConvertor/FlagStringConvertor.h"

namespace TypeNames
{
namespace
{
constexpr std::uint32_t kTypeTable = 0;
constexpr std::size_t kMaxLoggedName = 64;

class CTypeNames : public CFlagStringConvertor
{
public:
    explicit CTypeNames(void (*registerTables)(CFlagStringConvertor &)) { registerTables(*this); }
};
}

const CFlagStringConvertor &Towers()
{
    // The language runs this initialization once, even when several threads make the first call
    // together.
    static const CTypeNames names(FlagNames::RegisterTowerTables);
    return names;
}

const CFlagStringConvertor &Zorbs()
{
    static const CTypeNames names(FlagNames::RegisterZorbTables);
    return names;
}

std::uint64_t Bit(const CFlagStringConvertor &names, const std::string &name, const char *key)
{
    if (!names.GetCategoryHasString(kTypeTable, name))
    {
        QX_PRINT("Unknown name \"%s\" for \"%s\" (table 0)", name.substr(0, kMaxLoggedName).c_str(), key);
        return 0;
    }
    return names.StringToFlag(kTypeTable, name);
}
}
