#pragma once

// Stand-in: reads no powers yet.
class CPowerFactory
{
public:
    virtual ~CPowerFactory();
};
