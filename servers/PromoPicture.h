#pragma once

#include <string>

// The picture the local servers hand out with their promotion of another title: a landscape banner's PNG bytes.
namespace PromoPicture
{
std::string LandscapePng();
} // namespace PromoPicture
