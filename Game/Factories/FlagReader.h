#pragma once

#include <cstdint>
#include <string>

class CFlagStringConvertor;
struct JSON_PropertyReader;

// Reads a flag or name-list property of a definition (one name or an array of names) into its number
// through the convertor's table, as the JSON reader does, and logs every name the table does not hold:
// such a name adds nothing, which in an index table cannot be told from the name at position 0.
namespace FlagReader
{
// Throws the JSON reader's exceptions for a missing key or a wrong type.
bool Read(JSON_PropertyReader &reader, const std::string &key, std::uint64_t &target,
          const CFlagStringConvertor &convertor, std::uint32_t table);
// Leaves the target alone when neither source holds the key; returns whether one did.
bool TryRead(JSON_PropertyReader &reader, const std::string &key, std::uint64_t &target,
             const CFlagStringConvertor &convertor, std::uint32_t table);
}
