#pragma once

// Stand-in: builds no Zorbs yet.
class CZorbFactory
{
public:
    virtual ~CZorbFactory();
};
