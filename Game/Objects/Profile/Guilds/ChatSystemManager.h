#pragma once

// Stand-in: carries no clan chat yet.
class CChatSystemManager
{
public:
    virtual ~CChatSystemManager();
};
