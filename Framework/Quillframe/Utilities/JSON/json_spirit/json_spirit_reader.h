#pragma once

#include "Utilities/JSON/json_spirit/json_spirit_error_position.h"
#include "Utilities/JSON/json_spirit/json_spirit_value.h"

#include <string>

namespace json_spirit
{
// Parses one complete JSON text (whitespace around it allowed). On failure the
// value is set to null: nothing of a text that breaks off is kept.
// Strings may hold any bytes; \u escapes are decoded to UTF-8.
bool read(const std::string &text, Value &value);
bool read(const std::string &text, mValue &value);
bool read(const char *data, std::size_t length, Value &value);
bool read(const char *data, std::size_t length, mValue &value);

// As read, but throws Error_position on failure.
void read_or_throw(const std::string &text, Value &value);
void read_or_throw(const std::string &text, mValue &value);
void read_or_throw(const char *data, std::size_t length, Value &value);
void read_or_throw(const char *data, std::size_t length, mValue &value);
}
