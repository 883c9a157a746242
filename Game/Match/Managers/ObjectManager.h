#pragma once

#include <algorithm>
#include <cstddef>
#include <vector>

class CGameSystemPointers;
struct GameTime;

// How a manager deletes, steps and draws one of its objects. Each manager's header specialises it for its
// object pointer type with three static operations, defined in the manager's source where the object type
// is complete: Delete(T), Process(T, const GameTime &) and Draw(T).
template <class T>
struct SManagedObject;

// The owning list of one kind of game object of a side. The list owns its objects: Clear and the destructor
// delete them; Remove only takes one out. Main thread only.
template <class T>
class ObjectManager
{
public:
    ObjectManager() = default;
    ObjectManager(const ObjectManager &) = delete;
    ObjectManager &operator=(const ObjectManager &) = delete;
    virtual ~ObjectManager();

    // Appends the object.
    virtual void Add(T object);
    // Erases the first entry equal to the object without deleting it; nothing when it is not listed.
    virtual void Remove(T object);
    // Deletes every non-null object and empties the list.
    virtual void Clear();
    // One fixed step of every object, in list order.
    virtual void Process(const GameTime &time);
    // Draws every object in list order.
    virtual void Draw();
    virtual void SetSystemPointers(CGameSystemPointers *systemPointers) { m_pSystemPointers = systemPointers; }

    const std::vector<T> &GetObjects() const { return m_objects; }

    std::vector<T> m_objects;
    CGameSystemPointers *m_pSystemPointers = nullptr;
};

// Defined out of the class so that they are instantiated only where the manager's header has specialised
// SManagedObject for T.
template <class T>
ObjectManager<T>::~ObjectManager()
{
    // The template's own Clear, even when a derived manager overrides it: the derived part is gone by now.
    ObjectManager<T>::Clear();
}

template <class T>
void ObjectManager<T>::Add(T object)
{
    m_objects.push_back(object);
}

template <class T>
void ObjectManager<T>::Remove(T object)
{
    const auto found = std::find(m_objects.begin(), m_objects.end(), object);
    if (found != m_objects.end())
        m_objects.erase(found);
}

template <class T>
void ObjectManager<T>::Clear()
{
    for (T object : m_objects)
    {
        if (object != nullptr)
            SManagedObject<T>::Delete(object);
    }
    m_objects.clear();
}

template <class T>
void ObjectManager<T>::Process(const GameTime &time)
{
    // By index with the size taken first: an object's step may add to the list.
    const std::size_t count = m_objects.size();
    for (std::size_t i = 0; i < count && i < m_objects.size(); ++i)
    {
        if (m_objects[i] != nullptr)
            SManagedObject<T>::Process(m_objects[i], time);
    }
}

template <class T>
void ObjectManager<T>::Draw()
{
    const std::size_t count = m_objects.size();
    for (std::size_t i = 0; i < count && i < m_objects.size(); ++i)
    {
        if (m_objects[i] != nullptr)
            SManagedObject<T>::Draw(m_objects[i]);
    }
}
