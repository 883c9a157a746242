#pragma once

#include "BaseApplication/Screens/BaseScreen.h"
#include "Events/EventManager.h"

#include <array>
#include <cstdint>
#include <map>
#include <string>
#include <utility>

// The category the powers management screen shows first; honoured only for one of the five categories.
class SPowersManagementScreenData : public IScreenData
{
public:
    explicit SPowersManagementScreenData(std::uint64_t shown = 2) : category(shown) {}
    std::uint64_t category = 2;
};

// The power the unlock popup shows.
class PowerUnlockPopupScreenData : public IScreenData
{
public:
    explicit PowerUnlockPopupScreenData(std::uint64_t shown = 0) : power(shown) {}
    std::uint64_t power = 0;
};

// The category whose power XP the converter turns into universal XP.
class ConvertXpPopupScreenData : public IScreenData
{
public:
    explicit ConvertXpPopupScreenData(std::uint64_t converted = 0) : category(converted) {}
    std::uint64_t category = 0;
};

// A power newly unlocked in its category.
class PowerUnlockedEvent : public IEvent
{
public:
    PowerUnlockedEvent(std::uint64_t power, std::uint64_t category) : m_power(power), m_category(category) {}
    std::uint64_t m_power = 0;
    std::uint64_t m_category = 0;
};

// The bonus XP an advert after a match pays: universal XP and XP per power category (2 to 6), each amount
// already multiplied; the multiplier is only reported.
class BonusXpAdPopupScreenData : public IScreenData
{
public:
    // Category to {XP, multiplier}.
    using tCategoryXP = std::map<std::uint64_t, std::pair<std::uint64_t, float>>;
    std::uint64_t universalXP = 0;
    float multiplier = 0.0f;
    tCategoryXP categoryXP;
};

// The bonus XP of an advert was granted and saved.
class CBonusXpFromAdEvent : public IEvent
{
public:
    CBonusXpFromAdEvent(std::uint64_t universal, float times, BonusXpAdPopupScreenData::tCategoryXP categories)
        : universalXP(universal), multiplier(times), categoryXP(std::move(categories))
    {
    }
    std::uint64_t universalXP = 0;
    float multiplier = 0.0f;
    BonusXpAdPopupScreenData::tCategoryXP categoryXP;
};

// The five categories the powers screens show, in paging order, with their names and trees.
namespace PowerCategories
{
struct SCategory
{
    std::uint64_t category;
    // The power factory's category name and display name.
    const char *name;
    const char *displayName;
    // The header picture; "%s" stands for "left" or "right".
    const char *imagePattern;
    // The tree's root power; its rows are root+1..root+4, root+5..root+8, root+9..root+12.
    std::uint32_t root;
};

constexpr std::array<SCategory, 5> kCategories = {{
    {2, "Track", "Track Power", "track_power_image", 10},
    {3, "Tower", "Tower Power", "tower_power_image", 38},
    {4, "Zorb", "Zorb Power", "zorbs_power_image", 24},
    {5, "Sabotage", "Sabotage Power", "sabotage_power_image", 51},
    {6, "Economy", "Eco Power", "eco_power_image_%s", 64},
}};

// Null for any other category.
inline const SCategory *Find(std::uint64_t category)
{
    for (const SCategory &entry : kCategories)
        if (entry.category == category)
            return &entry;
    return nullptr;
}
}
