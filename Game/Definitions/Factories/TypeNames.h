#pragma once

#include <cstdint>
#include <string>

class CFlagStringConvertor;

// The tower and Zorb type tables (table 0 of the tower and Zorb factories), for readers that name types
// without a factory at hand: the same generated tables, built once and only read afterwards.
namespace TypeNames
{
const CFlagStringConvertor &Towers();
const CFlagStringConvertor &Zorbs();
// The bit of a type name in table 0; 0, logged with the key, for a name the table does not hold.
std::uint64_t Bit(const CFlagStringConvertor &names, const std::string &name, const char *key);
}
