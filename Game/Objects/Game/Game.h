#pragma once

// Stand-in: runs no match yet.
class CGame
{
public:
    virtual ~CGame();

    // One fixed step of the side.
    virtual void Update(const float &stepSeconds);
};
