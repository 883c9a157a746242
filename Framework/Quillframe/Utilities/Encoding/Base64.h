#pragma once

#include <string>

// Base64 of RFC 4648: standard alphabet, "=" padding.

// Throws std::length_error for inputs whose encoding would not fit a size_t.
std::string Base64Encode(const std::string &bytes);

// Skips "=" wherever it stands and white space; missing padding is fine and
// leftover bits are dropped. Throws std::invalid_argument for any other
// character outside the alphabet.
std::string Base64Decode(const std::string &text);

bool TryBase64Encode(const std::string &bytes, std::string &out);
// False, with out unchanged, where Base64Decode would throw.
bool TryBase64Decode(const std::string &text, std::string &out);
