// Feeds outside text to CPowerTreesModule::InternalLoad under the data version of the first byte. A refused
// text leaves every field as it was and is what the module writes back; an accepted one leaves three distinct
// slot categories of 2..6 and a text that reads back to itself.
#include "Game/Profile/PowerTreesModule.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string>

namespace
{
// Everything a caller can see of the module, as one text.
std::string Visible(CPowerTreesModule &module)
{
    std::string text;
    for (std::uint64_t category : module.GetSlotCategories())
        text += std::to_string(category) + ",";
    for (const SPowerXPBonus &bonus : module.GetXPBonuses())
        text += std::to_string(bonus.multiplier) + ":" + std::to_string(bonus.remainingWins) + ",";
    text += std::to_string(module.GetUniversalXP()) + "," + std::to_string(module.GetXPBeingConverted()) + "," +
            std::to_string(module.GetXPBeingConvertedCategory()) + ";";
    for (std::uint64_t category = 2; category <= 6; ++category)
    {
        text += std::to_string(module.GetPowerXPForCategory(category)) + "," +
                std::to_string(module.GetPowerSelectedForCategory(category)) + ":";
        for (std::uint64_t power : module.GetPowersUnlockedForCategory(category))
            text += std::to_string(power) + ",";
    }
    return text;
}
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (size == 0)
        return 0;
    const std::int32_t version = static_cast<std::int32_t>(data[0] % 8);
    const std::string text(reinterpret_cast<const char *>(data + 1), size - 1);

    CPowerTreesModule module;
    module.AddXP(40);
    module.AddXPBonus({2.0f, 3});
    module.SetPowerCategoryForSlot(6, 1);
    const std::string before = Visible(module);
    if (!module.InternalLoad(text, version))
    {
        if (Visible(module) != before || !module.IsHoldingUnreadRecord() || module.Serialize() != text ||
            module.GetVersion() != version)
            __builtin_trap();
        return 0;
    }

    CPowerTreesModule::tSlots slots = module.GetSlotCategories();
    std::sort(slots.begin(), slots.end());
    if (slots[0] < 2 || slots[2] > 6 || slots[0] == slots[1] || slots[1] == slots[2])
        __builtin_trap();
    const std::string written = module.Serialize();
    CPowerTreesModule reread;
    if (!reread.InternalLoad(written, CPowerTreesModule::kDataVersion) || reread.Serialize() != written)
        __builtin_trap();
    return 0;
}
