// Feeds outside JSON to the profile document reader: it never crashes, and a document it accepts writes a
// document that it accepts again.
#include "ProfileFuzzSupport.h"
#include "Game/Profile/PlayerProfileV1.h"
#include "Utilities/JSON/json_spirit/json_spirit_reader.h"
#include "Utilities/JSON/json_spirit/json_spirit_writer.h"

#include <cstddef>
#include <cstdint>
#include <string>

namespace
{
// Sets up the first read and the reread with the same version and tower names, so a difference
// between them can't come from their setup.
void PrepareProfile(CPlayerProfileV1 &profile)
{
    SPlayerProfileSystems systems;
    systems.appVersion = 60300;
    systems.towerNames = &FuzzTowerNames();
    profile.SetSystemPointers(nullptr, systems);
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const std::string text(reinterpret_cast<const char *>(data), size);
    CPlayerProfileV1 whole;
    PrepareProfile(whole);
    // The result is ignored because arbitrary text may be refused. A separate object keeps
    // whatever this load leaves behind out of the JSON path below.
    whole.LoadDocumentText(text);

    json_spirit::mValue value;
    if (!json_spirit::read(text, value) || value.type() != json_spirit::obj_type)
        return 0;
    CPlayerProfileV1 profile;
    PrepareProfile(profile);
    if (!profile.LoadFromJSON(value.get_obj()))
        return 0;

    // From here on the reader has accepted the input, so a refusal by the writer or by the second
    // read is a trap, not an early return.
    json_spirit::Object document;
    if (!profile.WriteDocument(document))
        __builtin_trap();
    json_spirit::mValue again;
    // The document goes through text, not straight back as an object tree, so the JSON writer's
    // output must parse too.
    if (!json_spirit::read(json_spirit::write(json_spirit::Value(document)), again) ||
        again.type() != json_spirit::obj_type)
        __builtin_trap();
    CPlayerProfileV1 reread;
    PrepareProfile(reread);
    if (!reread.LoadFromJSON(again.get_obj()))
        __builtin_trap();
    return 0;
}
