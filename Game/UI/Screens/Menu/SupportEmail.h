#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

// The support e-mail and the log text it carries.
namespace SupportEmail
{
constexpr const char *kRedacted = "[redacted]";
constexpr const char *kSubject = "ZWQY Vital Data";
constexpr const char *kBodyIntro = "Log output included below, please leave this as-is to help us help you!\n\n";
// The newest log lines a mail carries.
constexpr std::size_t kLogLines = 200;

struct SMail
{
    std::string to;
    std::string subject;
    std::string body;
};

// From the log buffer's contents (newest line first, each ending in "\n"): the newest maxLines lines, oldest
// first, with every occurrence of each non-empty secret replaced by kRedacted.
std::string BuildLogText(const std::string &newestFirst, std::size_t maxLines, const std::vector<std::string> &secrets);
// The mail to the support address: kSubject, and kBodyIntro before the newest kLogLines lines with the secrets
// redacted. Nothing without an address.
std::optional<SMail> Compose(const std::string &address, const std::string &newestFirst,
                             const std::vector<std::string> &secrets);
} // namespace SupportEmail
