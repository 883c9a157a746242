// Feeds arbitrary text as a game-mode file, a Zorb set, the server's settings and rule-set definitions:
// every layer is read without an exception escaping or a bad access, each layer and set gives a record, and
// the rule-set list holds no more records than it was given.
#include "Game/Definitions/Factories/GameRuleFactory.h"
#include "Game/Definitions/Factories/GameSetupFactory.h"
#include "Game/Definitions/Factories/RuleSetDataList.h"
#include "Game/Definitions/Factories/ZorbSetFactory.h"
#include "Networking/QXAPI/QXSKUSettings.h"
#include "Utilities/JSON/json_spirit/json_spirit_reader.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>

namespace
{
template <class Factory>
void LayerTwice(const json_spirit::mObject &layer)
{
    Factory factory;
    if (factory.AddObjectLayer(layer, "One") == nullptr || factory.AddObjectLayer(layer, "Two") == nullptr)
        std::abort();
    std::unique_ptr<typename std::remove_pointer_t<decltype(factory.InstantiateTop())>> product(
        factory.InstantiateTop());
    if (product == nullptr)
        std::abort();
}
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const std::string text(reinterpret_cast<const char *>(data), size);
    json_spirit::mValue value;
    if (!json_spirit::read(text, value))
        return 0;
    json_spirit::mArray ruleSets;
    if (value.type() == json_spirit::obj_type)
    {
        LayerTwice<CGameRuleFactory>(value.get_obj());
        LayerTwice<CGameSetupFactory>(value.get_obj());
        CZorbSetFactory sets;
        if (sets.GetInfo(value.get_obj(), "Set.zorbset") == nullptr)
            std::abort();
        QXSKUSettings::Instance().SetDocument(value.get_obj());
        ruleSets.push_back(value);
    }
    else if (value.type() == json_spirit::array_type)
    {
        ruleSets = value.get_array();
    }
    CRuleSetDataList list;
    list.CheckForRulesUpdate();
    list.RebuildCache(ruleSets, false);
    if (list.GetCount() > ruleSets.size())
        std::abort();
    list.FindBestMatch({"A", "B"});
    if (list.GetDefaultRules() == nullptr)
        std::abort();
    QXSKUSettings::Instance().Reset();
    return 0;
}
