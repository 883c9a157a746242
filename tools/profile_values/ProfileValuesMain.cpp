// Prints members of a saved profile file, its container opened and checked as the game opens it:
//   zg_profile_values FILE PATH...
// one line "PATH VALUE" for each path of member names joined by dots ("Levels.Wins"); exit 1 when the file
// cannot be read or holds no valid document, 2 on a wrong call, 3 when a member is missing.
#include "Utilities/JSON/QFDataContainer.h"
#include "Utilities/JSON/json_spirit/json_spirit_reader.h"
#include "Utilities/JSON/json_spirit/json_spirit_writer.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <string>

namespace
{
// A profile is a few kilobytes; anything far larger is not one.
constexpr std::streamoff kMaxProfileBytes = 16 * 1024 * 1024;

// The member at a path of names joined by dots ("Levels.Wins"); null when one is missing.
const json_spirit::mValue *Find(const json_spirit::mValue &root, const std::string &path)
{
    const json_spirit::mValue *value = &root;
    for (std::size_t start = 0; value != nullptr && start <= path.size();)
    {
        const std::size_t dot = std::min(path.find('.', start), path.size());
        if (value->type() != json_spirit::obj_type)
            return nullptr;
        const auto found = value->get_obj().find(path.substr(start, dot - start));
        value = found == value->get_obj().end() ? nullptr : &found->second;
        start = dot + 1;
    }
    return value;
}
} // namespace

int main(int argc, char **argv)
{
    if (argc < 3)
    {
        std::fprintf(stderr, "usage: zg_profile_values FILE PATH...\n");
        return 2;
    }
    std::ifstream file(argv[1], std::ios::binary | std::ios::ate);
    const std::streamoff size = file ? static_cast<std::streamoff>(file.tellg()) : -1;
    if (size < 0 || size > kMaxProfileBytes)
    {
        std::fprintf(stderr, "zg_profile_values: cannot read %s\n", argv[1]);
        return 1;
    }
    file.seekg(0);
    std::string bytes((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    std::string text;
    switch (QFDataContainer::Unwrap(reinterpret_cast<std::uint8_t *>(bytes.data()), bytes.size()))
    {
    case QFDataContainer::eUnwrapResult::Invalid:
        std::fprintf(stderr, "zg_profile_values: %s: the container is damaged\n", argv[1]);
        return 1;
    case QFDataContainer::eUnwrapResult::Valid:
        text = bytes.substr(QFDataContainer::kHeaderLength);
        break;
    case QFDataContainer::eUnwrapResult::Plain:
        text = bytes;
        break;
    }
    json_spirit::mValue root;
    if (!json_spirit::read(text, root) || root.type() != json_spirit::obj_type)
    {
        std::fprintf(stderr, "zg_profile_values: %s holds no JSON object\n", argv[1]);
        return 1;
    }
    int status = 0;
    for (int i = 2; i < argc; ++i)
    {
        const json_spirit::mValue *value = Find(root, argv[i]);
        if (value == nullptr)
        {
            std::fprintf(stderr, "zg_profile_values: no member %s\n", argv[i]);
            status = 3;
            continue;
        }
        const std::string shown = value->type() == json_spirit::str_type ? value->get_str() : json_spirit::write(*value);
        std::printf("%s %s\n", argv[i], shown.c_str());
    }
    return status;
}
