#pragma once

// Stand-in: the events panel's offers; builds no panel entries yet.
class QXEventsPanelManager
{
public:
    virtual ~QXEventsPanelManager() = default;
};
