#pragma once

#include "Game/UI/Widgets/PoppingObject.h"
#include "Math/MathematicTypes/Vec2.h"

#include <cstdint>
#include <vector>

class CExplodedTextObject;

enum eExplodeMode : std::int32_t
{
    eExplodeMode_Random = 0,
    eExplodeMode_Outward = 1,
    eExplodeMode_InOrder = 2,
};

// Pops a sequence of poppers one after another over the spread time: in list order, in a random order (the list
// keeps the order drawn) or outward from a centre point; a text can be exploded into letters that pop one by
// one. Its own scale stays 1, and its state follows its poppers'. The poppers live in the object tree; the
// list does not own them.
class CExplodedPoppingObject : public CPoppingObject
{
public:
    CExplodedPoppingObject(CGameSystemPointers *bundle, std::int32_t mode, std::int32_t initialState,
                           TRANSITION_TYPE easingIn, TRANSITION_TYPE easingOut, float spread, float duration);
    CExplodedPoppingObject(CTransitions *transitions, std::int32_t mode, std::int32_t initialState,
                           TRANSITION_TYPE easingIn, TRANSITION_TYPE easingOut, float spread, float duration);
    ~CExplodedPoppingObject() override;

    void Process(const float &dt) override;
    void PopIn(float delay) override;
    using CPoppingObject::PopIn;
    void PopOut(float delay) override;
    using CPoppingObject::PopOut;
    void SetState(std::int32_t state) override;

    // Wraps the object in a popper of this object's settings, at the object's place.
    void AddPoppingChild(CBasePositionableObject *object);
    void AddChildPopper(CPoppingObject *popper);
    // Lays the text out into letters and wraps each, in order.
    void AddExplodedText(CExplodedTextObject *text);
    // Deletes the object's popper with its children (the object among them).
    void RemovePoppingChild(CBasePositionableObject *object);
    void DeleteAllPoppers();
    // Drops the object's popper from the list; nothing is deleted.
    void ForgetObject(CBasePositionableObject *object);
    void ForgetPopper(CPoppingObject *popper);

    void SetCentre(const CVec2 &centre) { m_centre = centre; }
    const std::vector<CPoppingObject *> &GetPoppers() const { return m_poppers; }
    std::int32_t GetMode() const { return m_mode; }
    float GetSpread() const { return m_spread; }

private:
    // Its own scale stays 1 whatever its transition does.
    void Settle(std::int32_t initialState);
    void Pop(bool in, float delay);

    std::int32_t m_mode;
    float m_spread;
    CVec2 m_centre;
    std::vector<CPoppingObject *> m_poppers;
};
