#pragma once

#include <cstdint>
#include <mutex>
#include <string>
#include <vector>

// Storage locations of the device; the file access registers one root folder per type.
enum eFileLocation : int32_t
{
    Document = 0,
    Cache = 1,
    Temp = 2,
    Asset = 3, // read-only
    // No root: names are full paths.
    External = 5,
};

enum eFileLocationKind : int32_t
{
    Archive = 0, // an opened zip archive, by its full path
    StorageLocation = 1,
    Folder = 2, // a folder path ending in "/"
};

// One place a policy looks in.
struct SFileLocation
{
    eFileLocationKind kind = StorageLocation;
    eFileLocation location = static_cast<eFileLocation>(-1); // StorageLocation only
    std::string path;                                        // Archive and Folder only

    bool operator==(const SFileLocation &other) const = default;
};

// Where a named file may be found: an ordered list of locations, searched from
// the front. A policy holding an archive or the Asset location refuses writes.
//
// Locations are added at run time on the main thread while the texture loader
// thread searches the same policy, so the list is guarded and readers get a copy.
class CFilePolicy
{
public:
    CFilePolicy();
    CFilePolicy(const CFilePolicy &other);
    CFilePolicy &operator=(const CFilePolicy &other);

    // Put at the front. A location that is already present is moved to the front
    // instead of being added twice, which keeps the search order of a repeated add.
    void AddLocation(eFileLocation location);
    // Folder paths get a trailing "/" when they lack one.
    void AddLocation(eFileLocationKind kind, const std::string &path);

    // A consistent copy of the list, front first.
    std::vector<SFileLocation> GetLocations() const;
    bool IsWritable() const;

    // Whether a list like this one allows writing.
    static bool AllowsWriting(const std::vector<SFileLocation> &locations);

    // Set once by the owner before the policy is shared; quoted in messages.
    std::string m_name;

private:
    void AddToFront(SFileLocation entry);

    mutable std::mutex m_mutex;
    std::vector<SFileLocation> m_locations;
    bool m_writable = true;
};
