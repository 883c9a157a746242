#pragma once

#include <cstddef>
#include <stdexcept>
#include <string>

namespace json_spirit
{
// Where and why a text failed to parse. Thrown by read_or_throw; line and
// column count from 1, offset is the byte offset of the fault from 0.
struct Error_position : std::runtime_error
{
    Error_position(unsigned int line, unsigned int column, std::size_t offset, const std::string &reason);

    unsigned int line_ = 0;
    unsigned int column_ = 0;
    std::size_t offset_ = 0;
    std::string reason_;
};
}
