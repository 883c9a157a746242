#pragma once

#include "Events/Observer.h"
#include "Game/Match/Events/RoundEvents.h"
#include "Math/MathematicTypes/Vec2.h"

#include <array>
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

class CBasePositionableObject;
class CCompoundSprite;
class CTextureManager;

// (start time, end time) pairs on the props' animation time line.
typedef std::vector<std::pair<float, float>> tRoundAnimationTimeVec;

// A map side's decorations: one compound-sprite layout whose top-level parts are drawn in layer passes (bits
// 1, 2, 4, 8, 32, and 16 clipped to an animated strip), animated from round to round by the round events.
// Its variables "Layers", "Scale", "AnimationRoundSteps", "AnimationStartRoundSteps" and "ScissorArea" say
// how. It advances on the match step, never on frame time. Main thread only.
class CPropManager : public CObserver<CRoundEndedEvent>, public CObserver<CRoundSetEvent>, public CObserver<CRoundStartedEvent>
{
public:
    static constexpr std::int32_t kClippedLayer = 16;
    // Sub-sprites stand still here.
    static constexpr float kFrozenTime = 0.0001f;

    CPropManager();
    ~CPropManager() override;
    CPropManager(const CPropManager &) = delete;
    CPropManager &operator=(const CPropManager &) = delete;

    // Where layouts come from and where the round events are heard; neither owned.
    void SetSide(CTextureManager *textures, CEventManager *eventManager);

    bool Load(const std::string &folder, const std::string &file, const CVec2 &position);
    bool LoadMap(const std::string &folder, const std::string &file, const CVec2 &position);
    void ExtractPropInfo();
    void ExtractAnimationSteps(const std::string &variable, tRoundAnimationTimeVec &steps);
    void ExtractScissorAnimation();

    // One match step.
    void Update(const float &dt);
    void Draw(int layerMask);
    // The top-level parts a pass of these layers draws, in the sprite's order; none for the clipped layer
    // without clip keys.
    std::vector<CBasePositionableObject *> GetPartsInLayers(int layerMask) const;
    // The clipped strip's left edge and width at the sprite's current time.
    std::pair<float, float> GetClipBand() const;

    void HandleEvent(CRoundEndedEvent *event, bool &stop) override;
    void HandleEvent(CRoundSetEvent *event, bool &stop) override;
    void HandleEvent(CRoundStartedEvent *event, bool &stop) override;

    CCompoundSprite *GetSprite() const { return m_sprite.get(); }
    const tRoundAnimationTimeVec &GetRoundSteps() const { return m_roundSteps; }
    const tRoundAnimationTimeVec &GetStartRoundSteps() const { return m_startRoundSteps; }
    const std::vector<std::array<float, 3>> &GetClipKeys() const { return m_clipKeys; }
    // 0 for a part that is not a top-level part.
    std::int32_t GetPartLayers(const CBasePositionableObject *part) const;

private:
    // Plays pair round modulo the count from its start to its end; nothing without pairs.
    void PlayRoundStep(const tRoundAnimationTimeVec &steps, std::int32_t round);

    CTextureManager *m_textures = nullptr;
    CEventManager *m_eventManager = nullptr;
    std::unique_ptr<CCompoundSprite> m_sprite;
    // Looked up by part, never walked: drawing walks the sprite's own part order.
    std::map<const CBasePositionableObject *, std::int32_t> m_partLayers;
    tRoundAnimationTimeVec m_roundSteps;
    tRoundAnimationTimeVec m_startRoundSteps;
    // (time, a, b)
    std::vector<std::array<float, 3>> m_clipKeys;
};
