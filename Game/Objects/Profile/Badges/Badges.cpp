#include "Game/Objects/Profile/Badges/Badges.h"

#include <array>

namespace
{
constexpr std::array<const char *, NBadges::kBadgeCategoryCount> kBadgeCategoryNames = {"FRIENDS", "REGION", "WORLD",
                                                                                        "LADDER_RATING", "qx_open"};
}

namespace NBadges
{
std::int32_t GetBadgeCategoryForType(const std::string &type)
{
    for (std::size_t index = 0; index < kBadgeCategoryNames.size(); ++index)
        if (type == kBadgeCategoryNames[index])
            return static_cast<std::int32_t>(index);
    return kBadgeCategory_Invalid;
}

std::string GetBadgeCategoryName(std::int32_t category)
{
    if (category < 0 || category >= kBadgeCategoryCount)
        return "INVALID";
    return kBadgeCategoryNames[static_cast<std::size_t>(category)];
}
} // namespace NBadges
