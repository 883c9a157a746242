// The downloaded picture's name check on arbitrary names, with the resolution token filled in as the sprite
// does: an accepted plain name is a png or jpg base name without a separator or "..", and an accepted address
// is https on one of the allowed hosts and ends in such a name.

#include "Game/Definitions/Data/VornSpecialEvents.h"
#include "Game/UI/Widgets/DownloadedSprite/PictureName.h"
#include "Utilities/Strings/StringHelper.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <set>
#include <string>

namespace
{
const std::set<std::string> kPictureHosts = {"cdn.zorbs.example", "img.zorbs.example"};

bool IsSafeName(const std::string &name)
{
    if (name.empty() || name.find("..") != std::string::npos ||
        name.find_first_of(std::string("/\\:\0", 4)) != std::string::npos)
        return false;
    const std::string ending = name.size() < 4 ? std::string() : StringHelper::ToLower(name.substr(name.size() - 4));
    return ending == ".png" || ending == ".jpg";
}

// The host as a browser would read it: after the scheme, up to the first "/", "?" or "#".
std::string HostOf(const std::string &url)
{
    const std::size_t start = std::string("https://").size();
    const std::size_t end = url.find_first_of("/?#", start);
    return url.substr(start, end == std::string::npos ? std::string::npos : end - start);
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, std::size_t size)
{
    static const bool hostsSet = (CVornSpecialEvents::SetAllowedURLHosts(kPictureHosts), true);
    (void)hostsSet;
    if (size == 0)
        return 0;
    const std::string token = (data[0] & 1) != 0 ? "low" : "high";
    const std::string name =
        StringHelper::Replace(std::string(reinterpret_cast<const char *>(data) + 1, size - 1), "{{RES}}", token);
    if (!PictureName::IsAcceptedRequest(name, &CVornSpecialEvents::IsAllowedURL))
        return 0;
    if (name.rfind("https://", 0) == 0)
    {
        if (kPictureHosts.count(HostOf(name)) == 0 || !IsSafeName(PictureName::LastSegment(name)))
            std::abort();
        return 0;
    }
    if (!IsSafeName(name))
        std::abort();
    return 0;
}
