#pragma once

// Stand-in: reads no labs yet.
class CLabFactory
{
public:
    virtual ~CLabFactory();
};
