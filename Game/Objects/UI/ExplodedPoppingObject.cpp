/*
 * Builds the pop-in order as a flat list of borrowed pointers. Single objects are appended as they
 * come and a text is broken into its letters, so list order is the order of the calls.
 */
#include "Game/Objects/UI/ExplodedPoppingObject.h"

#include "Graphics/Font/ExplodedTextObject.h"

CExplodedPoppingObject::CExplodedPoppingObject(IBasePointers *pointers, std::int32_t mode, std::int32_t initialState,
                                               std::int32_t easingIn, std::int32_t easingOut, float popInTime,
                                               float popOutTime)
    : m_pPointers(pointers), m_mode(mode), m_initialState(initialState), m_easingIn(easingIn),
      m_easingOut(easingOut), m_popInTime(popInTime), m_popOutTime(popOutTime)
{
}

CExplodedPoppingObject::~CExplodedPoppingObject() = default;

void CExplodedPoppingObject::AddPoppingChild(CBasePositionableObject *object)
{
    if (object != nullptr)
        m_sequence.push_back(object);
}

void CExplodedPoppingObject::AddPoppingText(CExplodedTextObject *text)
{
    if (text == nullptr)
        return;
    text->RefreshVertices();
    // Letters go through AddPoppingChild, so a null one is skipped; adding the same text twice
    // lists its letters twice.
    for (CTextObject *letter : text->GetCharacters())
        AddPoppingChild(letter);
}
