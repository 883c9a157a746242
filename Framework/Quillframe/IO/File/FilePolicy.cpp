/*
 * Keeps an ordered list of search locations together with a cached flag saying whether writing is
 * allowed. Both AddLocation forms go through AddToFront, which updates list and flag under one
 * lock, so readers never see one without the other.
 */
#include "IO/File/FilePolicy.h"

#include <algorithm>

CFilePolicy::CFilePolicy() : m_name("Unnamed") {}

CFilePolicy::CFilePolicy(const CFilePolicy &other) : m_name(other.m_name)
{
    std::lock_guard lock(other.m_mutex);
    m_locations = other.m_locations;
    m_writable = other.m_writable;
}

CFilePolicy &CFilePolicy::operator=(const CFilePolicy &other)
{
    if (this != &other)
    {
        // Locks both mutexes without deadlock even if two policies are assigned to each other at
        // once. Self-assignment is excluded above because it would lock one mutex twice.
        std::scoped_lock lock(m_mutex, other.m_mutex);
        m_name = other.m_name;
        m_locations = other.m_locations;
        m_writable = other.m_writable;
    }
    return *this;
}

void CFilePolicy::AddLocation(eFileLocation location)
{
    AddToFront({StorageLocation, location, std::string()});
}

void CFilePolicy::AddLocation(eFileLocationKind kind, const std::string &path)
{
    std::string stored = path;
    if (kind == Folder && (stored.empty() || stored.back() != '/'))
        stored += '/';
    AddToFront({kind, static_cast<eFileLocation>(-1), stored});
}

void CFilePolicy::AddToFront(SFileLocation entry)
{
    std::lock_guard lock(m_mutex);
    // Adding Cache to Document, Cache gives Cache, Document. Folders match by stored path, hence
    // the slash added beforehand.
    auto existing = std::find(m_locations.begin(), m_locations.end(), entry);
    if (existing != m_locations.end())
        m_locations.erase(existing);
    m_locations.insert(m_locations.begin(), std::move(entry));
    m_writable = AllowsWriting(m_locations);
}

std::vector<SFileLocation> CFilePolicy::GetLocations() const
{
    std::lock_guard lock(m_mutex);
    return m_locations;
}

bool CFilePolicy::IsWritable() const
{
    std::lock_guard lock(m_mutex);
    return m_writable;
}

bool CFilePolicy::AllowsWriting(const std::vector<SFileLocation> &locations)
{
    // An empty list allows writing, in line with the initial m_writable.
    return std::none_of(locations.begin(), locations.end(), [](const SFileLocation &entry) {
        return entry.kind == Archive || (entry.kind == StorageLocation && entry.location == Asset);
    });
}
