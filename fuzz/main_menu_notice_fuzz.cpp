// The main menu's readers of server values on arbitrary input: the first line as a received "NewVersion", the
// second and third as a save conflict's folder and file name, the rest as a JSON object holding a medallion
// count and a gift text. Accepted values keep their promised bounds.

#include "Game/UI/Screens/Menu/MainMenuNoticeRules.h"
#include "Utilities/JSON/json_spirit/json_spirit_reader.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

namespace
{
std::string TakeLine(std::string &input)
{
    const std::size_t split = input.find('\n');
    std::string line = input.substr(0, split);
    input = split == std::string::npos ? std::string() : input.substr(split + 1);
    return line;
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    std::string input(reinterpret_cast<const char *>(data), size);
    const std::string version = TakeLine(input);
    if (const auto value = MainMenuNoticeRules::ParseNewVersion(version); value && *value < 0)
        std::abort();
    const std::string folder = TakeLine(input);
    const std::string name = TakeLine(input);
    if (const auto path = MainMenuNoticeRules::ConflictCopyPath(folder, name))
    {
        if (path->find("..") != std::string::npos && (folder == ".." || name == ".."))
            std::abort();
        if (path->empty() || (*path)[0] == '/' || path->find('\0') != std::string::npos)
            std::abort();
    }
    json_spirit::mValue value;
    if (!json_spirit::read(input, value) || value.type() != json_spirit::obj_type)
        return 0;
    std::string reason;
    if (const auto count = MainMenuNoticeRules::ReadMedallionCount(value.get_obj(), "noOfMedallions", reason))
        if (*count < 0 || *count > MainMenuNoticeRules::kMaxGrantedMedallions)
            std::abort();
    if (const auto text = MainMenuNoticeRules::ReadGiftText(value.get_obj(), "titleStr", reason))
        if (text->size() > MainMenuNoticeRules::kMaxGiftTextBytes)
            std::abort();
    return 0;
}
