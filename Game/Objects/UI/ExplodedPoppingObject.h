#pragma once

#include "Graphics/Objects/BasePositionableObject.h"

#include <cstdint>
#include <vector>

class CExplodedTextObject;
class IBasePointers;

// Stand-in: keeps the sequence of objects that pop in one after another and the popping settings; nothing
// is wrapped or animated yet. The objects belong to whoever they are children of.
class CExplodedPoppingObject : public CBasePositionableObject
{
public:
    CExplodedPoppingObject(IBasePointers *pointers, std::int32_t mode, std::int32_t initialState,
                           std::int32_t easingIn, std::int32_t easingOut, float popInTime, float popOutTime);
    ~CExplodedPoppingObject() override;

    // Appends the object to the sequence.
    void AddPoppingChild(CBasePositionableObject *object);
    // Lays out the text and appends each of its letters.
    void AddPoppingText(CExplodedTextObject *text);

    const std::vector<CBasePositionableObject *> &GetSequence() const { return m_sequence; }

    IBasePointers *m_pPointers;
    std::int32_t m_mode;
    std::int32_t m_initialState;
    std::int32_t m_easingIn;
    std::int32_t m_easingOut;
    float m_popInTime;  // seconds
    float m_popOutTime; // seconds

private:
    std::vector<CBasePositionableObject *> m_sequence;
};
