#pragma once

#include "Graphics/Animation/AnimationOwner.h"
#include "Graphics/Sprites/Sprite.h"
#include "Math/MathematicTypes/RGBA.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class CAnimationSystem;
class CEventManager;
struct SCompoundSprite;

// An animated figure built from a stage definition: one part per actor (plain
// sprites and nested compound sprites) under a root object that alignment
// moves, played by a keyframe animation that reports keys, ends and loops as
// events. It draws nothing of its own. An observer of those events may delete
// the sprite; Process then stops at once. Main thread only.
class CCompoundSprite : public CSprite, public IAnimationOwner
{
public:
    // The definition (owned by the texture manager's cache) may be null; the
    // event manager is not owned and may be null (no events).
    CCompoundSprite(const CVec2 &position, SCompoundSprite *definition, CEventManager *events);
    ~CCompoundSprite() override;

    void Render(bool withChildren) override;
    void Process(const float &dt) override;
    void ProcessAll(const float &dt) override;
    // Appends to the root, so that it draws above the parts.
    void AddChildAtFront(CBasePositionableObject *child) override;
    void UpdateWorldMatrix(bool force) override;
    void OnDeleteChildren() override;
    // From the bounds and the compound's own position and scale; alignment is not counted.
    float GetLeft() const override;
    float GetTop() const override;
    float GetRight() const override;
    float GetBottom() const override;
    CVec2 GetTopLeft() const override;
    CVec2 GetBottomRight() const override;
    void SetShaderId(size_t shaderId) override;
    // The corner applies to nothing: parts are tinted as a whole.
    void SetColour(const CRGBA &colour, int corner) override;
    void SetRGB(uint8_t r, uint8_t g, uint8_t b, int corner) override;
    void SetAlphaRecursive(float alpha, int corner) override;
    // Nested compounds get the alpha in their own colour, so it reaches their parts.
    void SetAlphaF(float alpha, int corner) override;
    // Tints the parts only: nested compounds pass nothing on.
    void SetAlpha(uint8_t alpha, int corner) override;
    CRGBA GetColour(int corner) const override;
    float GetAlpha(int corner) const override;
    bool BindSpriteTexture() override;
    void SetColourScaleRecursive(const float scale[4]) override;
    // The texture name of the first part whose frame has a texture; null when none has.
    virtual std::unique_ptr<std::string> GetTextureName() const;

    // Rebuilds from the definition; null changes nothing.
    void SetCompound(SCompoundSprite *definition, const bool &computeBounds, const bool &bakeStatic);
    void ComputeBounds(bool shownOnly);
    // Loops on from t, here and in every nested compound.
    void FreezeAtTime(float t);
    void FreezeChildrenAtTime(float t);
    void SetAnimationTime(const float &t);
    // Parts only: nested compounds are not searched.
    CSprite *FindPartById(const int &id) const;
    // This compound when the definition has the name, else the first part whose
    // frame has it, searching nested compounds in order.
    CBasePositionableObject *FindPartByName(const std::string &name);
    // Null when index is not below the part count.
    CSprite *GetPart(uint32_t index) const;

    uint32_t GetPartCount() const { return m_partCount; }
    CAnimationSystem *GetAnimation() const { return m_animation.get(); }
    SCompoundSprite *GetDefinition() const { return m_definition; }
    CBasePositionableObject *GetRoot() const { return m_root.get(); }
    // Min x, min y, max x, max y in the root's space.
    const float *GetBounds() const { return m_bounds; }
    bool IsLayoutPending() const { return m_layoutPending; }

    // The animation's view of the parts.
    uint32_t GetAnimatedPartCount() const override { return m_partCount; }
    CBasePositionableObject *GetAnimatedPart(uint32_t index) override;
    CAnimationSystem *GetPartAnimation(uint32_t index) override;
    void SetAnimatedPartColour(uint32_t index, const CRGBA &colour) override;
    void OnAnimationKey(const SAnimationEvent &key) override;
    void OnAnimationEnded() override;
    void OnAnimationLooped() override;

private:
    void BuildParts(SCompoundSprite *definition, bool computeBounds, bool bakeStatic);
    void ClearParts();
    // Advances the animation; false when an event's observer deleted this sprite.
    bool UpdateAnimation(const float &dt);
    // Moves the root for the compound's alignment; done once, on the first draw.
    void ApplyLayout();
    // tint := m_colour / 255, then UpdateColour.
    void TintPart(CSprite &part) const;

    std::unique_ptr<CBasePositionableObject> m_root;
    CEventManager *m_events;
    std::vector<std::unique_ptr<CSprite>> m_parts;
    // The parts that are compound sprites (owned through m_parts).
    std::vector<CCompoundSprite *> m_nested;
    std::unique_ptr<CAnimationSystem> m_animation;
    SCompoundSprite *m_definition = nullptr;
    uint32_t m_partCount = 0;
    float m_bounds[4] = {0.0f, 0.0f, 0.0f, 0.0f};
    CRGBA m_colour{255, 255, 255, 255};
    bool m_layoutPending = true;
    std::shared_ptr<char> m_lifeToken = std::make_shared<char>();
};
