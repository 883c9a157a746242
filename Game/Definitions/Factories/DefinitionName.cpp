/*
 * Decides whether a name may become a file path, by checking the fixed extension and then each
 * character before it. A refusal is logged with the text shortened and masked.
 */
#include "Game/Definitions/Factories/DefinitionName.h"

#include "Platform/Shared/DebugStream.h"

#include <algorithm>

namespace DefinitionName
{
namespace
{
bool IsNameCharacter(char c)
{
    // Dots and slashes are absent, so neither "../x" nor a second extension passes.
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_';
}

// The refused text as it may be logged: outside input, so only printable characters pass.
std::string Printable(const std::string &text)
{
    constexpr std::size_t kMaxLogged = 64;
    std::string shown = text.substr(0, kMaxLogged);
    // Bytes above 127 are masked too, whether char is signed or not.
    std::replace_if(shown.begin(), shown.end(), [](char c) { return c < ' ' || c > '~'; }, '?');
    return shown;
}
}

bool IsSafe(const std::string &name, const std::string &extension)
{
    // The strict comparison demands at least one character before the extension: ".mode" alone
    // fails.
    const bool hasExtension =
        name.size() > extension.size() && name.compare(name.size() - extension.size(), extension.size(), extension) == 0;
    const bool safe = hasExtension && std::all_of(name.begin(), name.end() - static_cast<long>(extension.size()),
                                                  IsNameCharacter);
    if (!safe)
        QX_PRINT("Refused definition name \"%s\" (%zu bytes): expected [A-Za-z0-9_]+%s", Printable(name).c_str(),
                 name.size(), extension.c_str());
    return safe;
}
}
