#pragma once

// Stand-in: runs no match yet.
class CGame
{
public:
    virtual ~CGame();
};
