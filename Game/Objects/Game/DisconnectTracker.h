#pragma once

// Stand-in: tracks no connection state yet.
class CDisconnectTracker
{
public:
    virtual ~CDisconnectTracker();
};
