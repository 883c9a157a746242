#pragma once

// Stand-in: loads no map yet.
class CMap
{
public:
    virtual ~CMap();
};
