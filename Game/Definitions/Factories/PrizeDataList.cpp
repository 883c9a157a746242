/*
 * Turns prize definitions into SPrizeInfo records and keeps the tournament's shared list of them
 * up to date. RebuildTournamentPrizes makes the list on first use and hands it the latest
 * definitions. Create then reads one definition at a time, checking the type name against table 0,
 * which the constructor must have registered, and the icon name against IsPlainAssetName.
 */
#include "Game/Definitions/Factories/PrizeDataList.h"

#include "Game/Definitions/Settings/TournamentSettings.h"

#include <algorithm>
#include <cctype>

namespace
{
// The spellings a definition's "Type" may use. Create asserts on a name that is not listed here.
const std::string kPrizeTypes[] = {"Uninitialised", "Medallions",  "Energy",     "ArenaEntry", "OneUseTower",
                                   "ClubAccess",    "GuildSymbol", "Spins",      "ProfileSkin", "DecalUnlock",
                                   "CardUnlock",    "TowerUnlock", "Badge"};
}

CPrizeDataList::CPrizeDataList()
{
    m_listName = "Prizes";
    m_keyLabel = "Name";
    AddTable(kTable_PrizeType, kPrizeTypes, static_cast<std::uint32_t>(std::size(kPrizeTypes)), kFlagTable);
}

SPrizeInfo *CPrizeDataList::Create(const json_spirit::mObject &definition, int position)
{
    (void)position;
    auto *prize = new SPrizeInfo;
    JSON_PropertyReader reader;
    reader.properties = &definition;
    try
    {
        reader.TryRead("Name", prize->name);
        std::string type;
        reader.TryRead("Type", type);
        // An unknown type is reported but does not drop the prize: the remaining keys are still
        // read.
        if (!GetCategoryHasString(kTable_PrizeType, type))
            QXAssert(false, StringHelper::Format("Failed to load Prize for type %s", type.c_str()).c_str());
        prize->type = static_cast<std::uint32_t>(StringToFlag(kTable_PrizeType, type));
        reader.TryRead("SubType", prize->subType);
        reader.TryRead("ID", prize->id);
        reader.TryRead("Description", prize->description);
        reader.TryRead("Icon", prize->icon);
        // A prize without an icon is not reported; only a name that was given and fails the check
        // is logged and cleared.
        if (!prize->icon.empty() && !IsPlainAssetName(prize->icon))
        {
            QX_PRINT("Prize %s: icon refused, the default icon is shown", prize->name.c_str());
            prize->icon.clear();
        }
        reader.TryRead("Quantity", prize->quantity);
        reader.TryRead("MaxStacks", prize->maxStacks);
        reader.TryRead("WheelGraphic", prize->wheelGraphic);
        reader.TryRead("MaxOnWheel", prize->maxOnWheel);
    }
    catch (const JSON_PropertyException &error)
    {
        QX_PRINT("%s", error.what());
    }
    return prize;
}

bool IsPlainAssetName(const std::string &name)
{
    // The empty test is needed because all_of is true for an empty range. "icon_01.png" passes,
    // "a/b" fails on the slash and "a..b" on the double dot.
    return !name.empty() && name.find("..") == std::string::npos &&
           std::all_of(name.begin(), name.end(), [](char c) {
               // The cast matters: isalnum is undefined for a negative char.
               return std::isalnum(static_cast<unsigned char>(c)) != 0 || c == '_' || c == '.' || c == ' ' ||
                      c == '-';
           });
}

bool RebuildTournamentPrizes()
{
    // A reference to the settings' own pointer, so the list made below is stored there and kept
    // for later calls.
    std::shared_ptr<CPrizeDataList> &prizes = Tournament::Settings::prizes;
    if (!prizes)
        prizes = std::make_shared<CPrizeDataList>();
    const std::optional<json_spirit::mArray> &definitions = Tournament::Settings::prize_definitions;
    return definitions.has_value() && prizes->RebuildCache(*definitions, false);
}
