#pragma once

#include "Utilities/JSON/json_spirit/json_spirit_value.h"

#include <ostream>
#include <string>

namespace json_spirit
{
enum Output_options
{
    none = 0,
    // Line breaks and four-space indentation.
    pretty_print = 0x01,
    // Reals with 16 significant digits, trailing zeros dropped but one digit
    // kept after the point: 1.0 is "1.0", 0.5 is "0.5", 1e20 is "1.0e+20".
    // Without it reals get 17 significant digits, enough to read back exactly.
    remove_trailing_zeros = 0x04,
    // With pretty_print: arrays stay on one line.
    single_line_arrays = 0x08
};

// Bytes from 0x80 up are written as they are (UTF-8 passes through); control
// characters are escaped. Reals that are not finite are written as null, since
// JSON has no form for them.
std::string write(const Value &value, unsigned int options = none);
std::string write(const mValue &value, unsigned int options = none);
void write(const Value &value, std::ostream &out, unsigned int options = none);
void write(const mValue &value, std::ostream &out, unsigned int options = none);

std::string write_formatted(const Value &value);
std::string write_formatted(const mValue &value);
}
