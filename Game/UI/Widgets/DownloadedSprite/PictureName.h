#pragma once

#include <functional>
#include <string>

// Which names of a downloaded picture may be asked of the file client; the names come from event or advert data.
namespace PictureName
{
// A plain base name of letters, digits, "_", "-" and ".", without "..", ending in ".png" or ".jpg" (any case).
bool IsPlainFileName(const std::string &fileName);
// The last segment of an address, which is the name the file client caches it under.
std::string LastSegment(const std::string &url);
// A plain file name, or an "https://" address that the check allows and whose last segment is a plain file name.
bool IsAcceptedRequest(const std::string &name, const std::function<bool(const std::string &)> &isAllowedURL);
} // namespace PictureName
