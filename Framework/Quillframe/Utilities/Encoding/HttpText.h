#pragma once

#include <map>
#include <string>

// The tag without a leading weak-validator prefix "W/".
std::string StripWeakETag(const std::string &tag);

// The key=value pairs after the first "?", split at every "&" and at the first
// "=" of each item; items without "=" or with an empty key are ignored and a
// later key replaces an earlier one. Keys and values are percent-decoded
// after splitting, so an encoded "&" or "=" stays inside its value.
std::map<std::string, std::string> ParseQueryString(const std::string &url);

// Copies the value of key into out when present; otherwise out is unchanged.
bool LookupQueryValue(const std::map<std::string, std::string> &values, const std::string &key, std::string &out);

// "%XX" sequences become their byte; a "%" not followed by two hexadecimal
// digits stays as it is. "+" is left alone.
std::string PercentDecode(const std::string &text);
