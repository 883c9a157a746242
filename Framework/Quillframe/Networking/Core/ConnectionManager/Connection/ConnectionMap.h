#pragma once

#include "Networking/Core/NetworkTypes.h"

#include <map>
#include <string>

class CConnection;

// The connection manager's table of connections by handle. It does not own them.
class CConnectionMap
{
public:
    // Enters the connection under its handle and returns true; when the handle is taken, enters nothing, puts
    // the connection already there into existing and returns false.
    bool AddConnection(CConnection *&existing, CConnection *connection);
    CConnection *GetConnection(tConnectionHandle handle) const;
    // The first connection, in handle order, with this session ID.
    CConnection *FindBySessionId(const std::string &sessionId) const;
    // The first other connection, in handle order, that is not garbage and has the same session ID.
    CConnection *FindAdoptable(const CConnection *connection) const;
    // Removes the entry only when it holds this very connection.
    void RemoveConnection(CConnection *connection);

    size_t GetCount() const { return m_connections.size(); }
    const std::map<tConnectionHandle, CConnection *> &GetConnections() const { return m_connections; }

private:
    std::map<tConnectionHandle, CConnection *> m_connections;
};
