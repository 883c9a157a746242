#pragma once

// Stand-in: reads no Zorb sets yet.
class CZorbSetFactory
{
public:
    virtual ~CZorbSetFactory();
};
