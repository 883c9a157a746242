#pragma once

#include <cstddef>
#include <string>
#include <vector>

// The log text a support e-mail carries.
namespace SupportEmail
{
constexpr const char *kRedacted = "[redacted]";

// From the log buffer's contents (newest line first, each ending in "\n"): the newest maxLines lines, oldest
// first, with every occurrence of each non-empty secret replaced by kRedacted.
std::string BuildLogText(const std::string &newestFirst, std::size_t maxLines, const std::vector<std::string> &secrets);
} // namespace SupportEmail
