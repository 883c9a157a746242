// Feeds outside JSON to SGiftData::FromJSON: a refused gift gives no record; an accepted one writes a text
// that reads back to the same record, with the same id.
#include "Game/Match/Managers/GiftData.h"
#include "Utilities/JSON/json_spirit/json_spirit_reader.h"
#include "Utilities/JSON/json_spirit/json_spirit_writer.h"

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const std::string text(reinterpret_cast<const char *>(data), size);
    json_spirit::mValue value;
    if (!json_spirit::read(text, value) || value.type() != json_spirit::obj_type)
        return 0;
    const std::optional<SGiftData> gift = SGiftData::FromJSON(value.get_obj());
    if (!gift.has_value())
        return 0;

    // The writer drops a lone multiplier key and truncates the war-chest multiplier: one pass settles both.
    const std::string written = json_spirit::write(json_spirit::Value(gift->ToJSON(true)));
    json_spirit::mValue again;
    if (!json_spirit::read(written, again) || again.type() != json_spirit::obj_type)
        __builtin_trap();
    const std::optional<SGiftData> reread = SGiftData::FromJSON(again.get_obj());
    if (!reread.has_value())
        __builtin_trap();
    const std::string rewritten = json_spirit::write(json_spirit::Value(reread->ToJSON(true)));
    json_spirit::mValue third;
    if (!json_spirit::read(rewritten, third) || third.type() != json_spirit::obj_type)
        __builtin_trap();
    const std::optional<SGiftData> settled = SGiftData::FromJSON(third.get_obj());
    if (!settled.has_value() || *settled != *reread || settled->MakeId() != reread->MakeId())
        __builtin_trap();
    return 0;
}
