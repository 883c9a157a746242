/*
 * Turns a newest-first log buffer into the body of a support mail. Lines are counted off from the
 * newest end first, then reversed, then redacted one by one, so lines beyond the limit are not
 * searched for secrets.
 */
#include "Game/UI/Screens/Menu/SupportEmail.h"

#include <algorithm>

namespace SupportEmail
{
std::string BuildLogText(const std::string &newestFirst, std::size_t maxLines, const std::vector<std::string> &secrets)
{
    std::vector<std::string> lines;
    std::size_t start = 0;
    while (start < newestFirst.size() && lines.size() < maxLines)
    {
        const std::size_t end = newestFirst.find('\n', start);
        const std::size_t stop = end == std::string::npos ? newestFirst.size() : end;
        lines.push_back(newestFirst.substr(start, stop - start));
        start = stop + 1;
    }
    std::reverse(lines.begin(), lines.end());
    std::string text;
    for (std::string &line : lines)
    {
        for (const std::string &secret : secrets)
        {
            // An empty search string matches at every position, so the loop below would insert the
            // marker without end.
            if (secret.empty())
                continue;
            for (std::size_t at = line.find(secret); at != std::string::npos; at = line.find(secret, at))
            {
                line.replace(at, secret.size(), kRedacted);
                // Resume after the marker: a secret such as "red" also occurs inside it and would
                // be replaced forever.
                at += std::char_traits<char>::length(kRedacted);
            }
        }
        text += line;
        text += '\n';
    }
    return text;
}

std::optional<SMail> Compose(const std::string &address, const std::string &newestFirst,
                             const std::vector<std::string> &secrets)
{
    if (address.empty())
        return std::nullopt;
    return SMail {address, kSubject, kBodyIntro + BuildLogText(newestFirst, kLogLines, secrets)};
}
} // namespace SupportEmail
