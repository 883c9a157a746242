#pragma once

class CGameSystemPointers;
struct GameTime;

// Stand-in: the owning list of one kind of game object per side; holds no objects yet.
template <class T>
class ObjectManager
{
public:
    virtual ~ObjectManager() = default;

    // Deletes every object and empties the list.
    virtual void Clear() {}
    // One fixed step of every object, in list order.
    virtual void Process(const GameTime &time) { (void)time; }
    virtual void SetSystemPointers(CGameSystemPointers *systemPointers) { m_pSystemPointers = systemPointers; }

    CGameSystemPointers *m_pSystemPointers = nullptr;
};
