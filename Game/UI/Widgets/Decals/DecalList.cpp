/*
 * Reads the decal list from JSON into entries and looks entries up. Load fetches the document and
 * hands it to Parse, which passes the "Decals" array to the recursive ReadEntries. Read errors
 * travel up as exceptions and end in Parse as a log line and false, while an unusable name costs
 * just that entry. Entries are appended; the caller's vector is not cleared first.
 */
#include "Game/UI/Widgets/Decals/DecalList.h"

#include "IO/File/BaseFileIO.h"
#include "Platform/Shared/DebugStream.h"
#include "Utilities/JSON/JSONWrapper.h"
#include "Utilities/JSON/JSON_PropertyReader/JSON_Read.h"

#include <algorithm>
#include <exception>
#include <stdexcept>

namespace DecalList
{
namespace
{
// Bundles nest one level in the file; deeper nesting is still read, up to this depth.
constexpr int kMaxDepth = 8;

void ReadEntries(const json_spirit::mArray &array, std::vector<SDecalEntry> &entries, int depth)
{
    // The top array has depth 0, so arrays at depths 0 to 8 are read and one at depth 9 throws,
    // which bounds the recursion.
    if (depth > kMaxDepth)
        throw std::runtime_error("bundles nested too deep");
    for (const json_spirit::mValue &element : array)
    {
        if (element.type() != json_spirit::obj_type)
            throw std::runtime_error("an entry of \"Decals\" is not an object");
        JSON_PropertyReader reader;
        reader.properties = &element.get_obj();
        SDecalEntry entry;
        reader.Read("Name", entry.Name);
        reader.Read("DisplayName", entry.DisplayName);
        reader.Read("Cost", entry.Cost);
        reader.TryRead("VornCore", entry.VornCore);
        reader.TryRead("PurchaseID", entry.PurchaseID);
        reader.TryRead("PackID", entry.PackID);
        reader.TryRead("IsLimitedEdition", entry.IsLimitedEdition);
        reader.TryRead("CanBePurchased", entry.CanBePurchased);
        reader.TryRead("CheckSKUForEnable", entry.CheckSKUForEnable);
        reader.TryRead("IsBundle", entry.IsBundle);
        json_spirit::mArray decals;
        if (reader.TryRead("Decals", decals))
            ReadEntries(decals, entry.Decals, depth + 1);
        // Checked after the nested decals, so a read error inside a bundle with a bad name still
        // ends the whole reading. Skipping a bundle drops its decals with it.
        if (!IsSafeName(entry.Name))
        {
            QX_PRINT("Decal list: skipped the entry named \"%s\" (only letters, digits and _)", entry.Name.c_str());
            continue;
        }
        // Added only once complete: an error inside a bundle loses that whole bundle, but not the
        // entries before it.
        entries.push_back(std::move(entry));
    }
}
} // namespace

bool IsSafeName(const std::string &name)
{
    // Plain ranges keep the test independent of the locale: "Big_Eye2" passes, "big-eye" fails.
    return !name.empty() && std::all_of(name.begin(), name.end(), [](char c) {
        return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_';
    });
}

bool Parse(const json_spirit::mValue &document, std::vector<SDecalEntry> &entries)
{
    try
    {
        if (document.type() != json_spirit::obj_type)
            throw std::runtime_error("not a JSON object");
        JSON_PropertyReader reader;
        reader.properties = &document.get_obj();
        json_spirit::mArray decals;
        reader.Read("Decals", decals);
        ReadEntries(decals, entries, 0);
    }
    catch (const std::exception &error)
    {
        QX_PRINT("Failed to read the decal list: %s", error.what());
        return false;
    }
    return true;
}

bool Load(CBaseFileIO *fileIO, std::vector<SDecalEntry> &entries)
{
    if (fileIO == nullptr)
        return false;
    CJSONWrapper wrapper(fileIO);
    wrapper.quietFailures = true;
    const json_spirit::mValue document = wrapper.ReadValue(kFile, fileIO->m_assetPolicy);
    // Tested here although Parse tests it too, because the wrapper can tell why the file gave no
    // object.
    if (document.type() != json_spirit::obj_type)
    {
        QX_PRINT("Failed to read the decal list: %s",
                 wrapper.lastFailure.empty() ? "not a JSON object" : wrapper.lastFailure.c_str());
        return false;
    }
    return Parse(document, entries);
}

std::vector<std::string> GetDecalNames(const SDecalEntry &bundle)
{
    std::vector<std::string> names;
    for (const SDecalEntry &decal : bundle.Decals)
        names.push_back(decal.Name);
    return names;
}

const SDecalEntry *FindEntry(const std::vector<SDecalEntry> &entries, const std::string &name)
{
    const auto found =
        std::find_if(entries.begin(), entries.end(), [&name](const SDecalEntry &entry) { return entry.Name == name; });
    // Points into the caller's vector, so it may dangle once that vector is changed.
    return found != entries.end() ? &*found : nullptr;
}
} // namespace DecalList
