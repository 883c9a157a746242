#pragma once

#include <string>

namespace StringHelper
{
// printf-style formatting into a string. The format must be a literal or a
// trusted constant: text from outside is passed as an argument to "%s".
std::string Format(const char *format, ...) __attribute__((format(printf, 1, 2)));
}
