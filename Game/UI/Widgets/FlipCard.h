#pragma once

#include "Graphics/Objects/BasePositionableObject.h"

#include <cstdint>
#include <map>
#include <vector>

class CCompoundSprite;
struct SCompoundSprite;

// A card with several faces that turns from one to another with a flip animation: each animation is a
// compound sprite whose part 1 carries the face turning away and part 2 the face turning into view; a table
// says which animation turns one face into another (a missing pair uses animation 0). Faces not in use wait
// hidden under a holder. The animations, faces and holder belong to the object tree.
class CFlipCard : public CBasePositionableObject
{
public:
    using tPairs = std::map<std::uint32_t, std::map<std::uint32_t, std::uint32_t>>;

    // No animation may be null; null entries are skipped.
    CFlipCard(const std::vector<CCompoundSprite *> &animations, const std::vector<CBasePositionableObject *> &sides,
              const tPairs &pairs);
    ~CFlipCard() override;

    void Process(const float &dt) override;

    // Turns to the face; nothing during a flip, for the current face or for an index past the last.
    void FlipTo(std::uint32_t side);
    // Shows the face at once, at the end pose of the pair's animation; a running flip is finished first.
    void SetSide(std::uint32_t side);
    void ReplaceSide(std::uint32_t iSideIndex, CBasePositionableObject *side);
    void SetAnimationCompound(std::uint32_t index, SCompoundSprite *definition);

    std::uint32_t GetCurrent() const { return m_current; }
    std::uint32_t GetTarget() const { return m_target; }
    bool IsFlipping() const { return m_flipping; }
    const tPairs &GetPairs() const { return m_pairs; }
    const std::vector<CCompoundSprite *> &GetAnimations() const { return m_animations; }
    const std::vector<CBasePositionableObject *> &GetSides() const { return m_Sides; }
    CBasePositionableObject *GetHolder() const { return m_holder; }

private:
    std::uint32_t AnimationFor(std::uint32_t from, std::uint32_t to);
    void AttachFaces(CCompoundSprite &animation);
    void FinishFlip();

    CBasePositionableObject *m_holder;
    std::vector<CCompoundSprite *> m_animations;
    std::vector<CBasePositionableObject *> m_Sides;
    tPairs m_pairs;
    std::uint32_t m_current = 0;
    std::uint32_t m_target = 0;
    bool m_flipping = false;
};
