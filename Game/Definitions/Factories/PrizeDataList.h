#pragma once

#include "Game/Definitions/Factories/BaseDataList.h"
#include "Utilities/FlagStringConvertor/FlagStringConvertor.h"

#include <cstdint>
#include <string>

// One thing a player can win.
struct SPrizeInfo
{
    std::string name;
    std::uint32_t type = 1; // a flag of the prize-type table; 0 for a type the table lacks
    std::string subType;
    std::string id;
    std::string description;
    std::string icon;
    std::int32_t quantity = 0;
    std::int32_t maxStacks = -1;
    std::string wheelGraphic;
    std::int32_t maxOnWheel = -1;
};

// Prizes keyed by "Name", built by each user from the "Prizes" array of its settings section. Table 0 holds
// the prize types. Main thread only.
class CPrizeDataList : public CBaseDataList<SPrizeInfo>, public CFlagStringConvertor
{
public:
    enum ePrizeTable : std::uint32_t
    {
        kTable_PrizeType = 0,
    };

    CPrizeDataList();

    // Never null: a mistyped value ends the reading with a log line and the prize keeps what came before.
    SPrizeInfo *Create(const json_spirit::mObject &definition, int position) override;
};

// Whether an asset name that outside data gives (a prize icon, a chest layout) is a plain file name:
// [A-Za-z0-9_. -] only, no "..", not empty.
bool IsPlainAssetName(const std::string &name);

// Rebuilds the tournament settings' prize list (made on first use) from their last "Prizes"; false when there
// are none yet or they are the ones it was built from.
bool RebuildTournamentPrizes();
