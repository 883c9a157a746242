/*
 * Tests names against a short list of permitted characters and two endings, without touching files
 * or keeping state. An address must also pass the caller's check, and its last segment obeys the
 * same rule as a bare name.
 */
#include "Game/UI/Widgets/DownloadedSprite/PictureName.h"

namespace
{
bool EndsWithNoCase(const std::string &text, const char *ending)
{
    // The ending must be given in lower case, since only the text's letters are lowered: "PIC.PNG"
    // matches ".png".
    const std::string tail(ending);
    if (text.size() < tail.size())
        return false;
    for (std::size_t i = 0; i < tail.size(); ++i)
    {
        char c = text[text.size() - tail.size() + i];
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c - 'A' + 'a');
        if (c != tail[i])
            return false;
    }
    return true;
}
} // namespace

bool PictureName::IsPlainFileName(const std::string &fileName)
{
    // Single dots are permitted below, so a double one needs its own test: "a..png" is refused.
    if (fileName.empty() || fileName.find("..") != std::string::npos)
        return false;
    for (const char c : fileName)
    {
        const bool plain = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' ||
                           c == '-' || c == '.';
        if (!plain)
            return false;
    }
    return EndsWithNoCase(fileName, ".png") || EndsWithNoCase(fileName, ".jpg");
}

std::string PictureName::LastSegment(const std::string &url)
{
    const std::size_t slash = url.rfind('/');
    // An address ending in "/" gives an empty segment, and "a.png?x=1" keeps its query;
    // IsPlainFileName refuses both.
    return slash == std::string::npos ? url : url.substr(slash + 1);
}

bool PictureName::IsAcceptedRequest(const std::string &name,
                                    const std::function<bool(const std::string &)> &isAllowedURL)
{
    // Searching backwards from position 0 is a prefix test. An empty check function refuses every
    // address.
    if (name.rfind("https://", 0) == 0)
        return isAllowedURL && isAllowedURL(name) && IsPlainFileName(LastSegment(name));
    return IsPlainFileName(name);
}
