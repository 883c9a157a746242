#pragma once

// Stand-in: reads no rounds yet.
class CRoundFactory
{
public:
    virtual ~CRoundFactory();
};
