#pragma once

#include "Utilities/JSON/json_spirit/json_spirit_value.h"

#include <cstdint>
#include <string>
#include <vector>

class CBaseFileIO;

// The decals the game offers, "Assets/JSON/decals.json": the entries in display order, a bundle holding its
// own decals. A decal's name is also a path part (its sheet "Decals/<name>"), so only names of letters,
// digits and underscores are taken.
namespace DecalList
{
constexpr const char *kFile = "Assets/JSON/decals.json";

struct SDecalEntry
{
    std::string Name;
    std::string DisplayName;
    // Medallions.
    std::int32_t Cost = 0;
    // The battle score before a medallion purchase is offered.
    std::int32_t VornCore = 0;
    // A generic product name of the product table: sold for real money.
    std::string PurchaseID;
    // A premium item the decal comes with.
    std::string PackID;
    bool IsLimitedEdition = false;
    bool CanBePurchased = true;
    bool CheckSKUForEnable = false;
    bool IsBundle = false;
    std::vector<SDecalEntry> Decals;
};

// Letters, digits and underscores, at least one.
bool IsSafeName(const std::string &name);

// The entries of a document. A read error (no "Decals", a required key missing, a key of the wrong type) ends
// the reading with a log line and false; the entries before it stay. An entry with an unsafe name is skipped
// with a log line.
bool Parse(const json_spirit::mValue &document, std::vector<SDecalEntry> &entries);
// The file through the file access; a missing or unparseable file is a read error.
bool Load(CBaseFileIO *fileIO, std::vector<SDecalEntry> &entries);

// A bundle's decal names, in order.
std::vector<std::string> GetDecalNames(const SDecalEntry &bundle);
// The first top-level entry of that name; null when none.
const SDecalEntry *FindEntry(const std::vector<SDecalEntry> &entries, const std::string &name);
} // namespace DecalList
