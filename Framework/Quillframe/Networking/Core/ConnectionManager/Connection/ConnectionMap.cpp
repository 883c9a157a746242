/*
 * Finds connections by handle or, with a linear search, by session ID. It stores plain pointers,
 * so a connection has to be removed here before it is destroyed.
 */
#include "Networking/Core/ConnectionManager/Connection/ConnectionMap.h"

#include "Networking/Core/ConnectionManager/Connection/Connection.h"
#include "Platform/Shared/DebugStream.h"

bool CConnectionMap::AddConnection(CConnection *&existing, CConnection *connection)
{
    auto entry = m_connections.emplace(connection->handle, connection);
    existing = entry.second ? nullptr : entry.first->second;
    return entry.second;
}

CConnection *CConnectionMap::GetConnection(tConnectionHandle handle) const
{
    auto found = m_connections.find(handle);
    return found == m_connections.end() ? nullptr : found->second;
}

CConnection *CConnectionMap::FindBySessionId(const std::string &sessionId) const
{
    for (const auto &entry : m_connections)
    {
        if (entry.second->sessionId == sessionId)
            return entry.second;
    }
    return nullptr;
}

CConnection *CConnectionMap::FindAdoptable(const CConnection *connection) const
{
    for (const auto &entry : m_connections)
    {
        const CConnection *candidate = entry.second;
        // Two entries can share a session ID while a reconnect is under way. Skipping the asking
        // connection keeps it from being offered itself to adopt.
        if (candidate != connection && !candidate->garbage && candidate->sessionId == connection->sessionId)
            return entry.second;
    }
    return nullptr;
}

void CConnectionMap::RemoveConnection(CConnection *connection)
{
    auto found = m_connections.find(connection->handle);
    // Comparing the pointer as well protects the entry of a different connection that holds the
    // same handle.
    if (found == m_connections.end() || found->second != connection)
    {
        QX_PRINT("ERROR: Couldn't remove connection with ID %llu", (unsigned long long)connection->handle);
        return;
    }
    m_connections.erase(found);
}
