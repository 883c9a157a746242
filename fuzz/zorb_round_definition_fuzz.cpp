// Feeds arbitrary text as a Zorb definition and as a round file: reading never lets an exception escape or
// touches memory it should not, a non-empty Zorb definition always gives a record whose Zorbs can be made and
// popped, and every round index of the file instantiates or gives null.
#include "Game/Definitions/Factories/GameRules.h"
#include "Game/Definitions/Factories/RoundFactory.h"
#include "Game/Definitions/Factories/ZorbFactory.h"
#include "Game/Match/Waves/Round.h"
#include "Game/Match/Zorbs/Zorb.h"
#include "Utilities/JSON/json_spirit/json_spirit_reader.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const std::string text(reinterpret_cast<const char *>(data), size);
    json_spirit::mValue value;
    if (!json_spirit::read(text, value) || value.type() != json_spirit::obj_type)
        return 0;
    const json_spirit::mObject &object = value.get_obj();
    const CGameRules rules {SGameRulesInfo {}};

    CZorbFactory zorbs;
    SZorbInfo *info = zorbs.GetInfo(object, "Fuzz.zorb");
    if (!object.empty() && info == nullptr)
        std::abort();
    const std::unique_ptr<CZorb> zorb(zorbs.Instantiate(info, &rules, 50));
    if (zorb != nullptr)
    {
        std::vector<CZorb *> children;
        zorbs.CreateChildren(*zorb, children, &rules, 50);
        for (CZorb *child : children)
            delete child;
    }

    CRoundFactory rounds;
    std::vector<SRoundInfo> *list = rounds.GetInfo(object, "Fuzz.rounds");
    if (list == nullptr)
        std::abort();
    for (std::uint32_t index = 0; index < list->size() && index < 64; ++index)
    {
        rounds.m_currentRoundIndex = index;
        const std::unique_ptr<CRound> round(rounds.Instantiate(list, &rules, &zorbs));
        if ((round == nullptr) == (*list)[index].defined)
            std::abort();
    }
    return 0;
}
