/*
 * Builds a side's props from a compound sprite and reads its custom variables into layer masks,
 * round time steps and clip keys. Load sets the order: LoadMap creates the sprite and empties the
 * lists, the Extract methods fill them, and the round events are subscribed to last. From then on
 * the sprite's single animation time drives everything: round events move it, Update advances it,
 * and the clip band is computed from it when drawing.
 */
#include "Game/Match/Maps/Props/PropManager.h"

#include "Graphics/Animation/AnimationSystem.h"
#include "Graphics/Animation/CompoundSprite.h"
#include "Graphics/Management/TextureManager.h"
#include "Graphics/Render/RenderSystem.h"
#include "Platform/Shared/DebugStream.h"
#include "Platform/Shared/ScreenMetrics.h"

#include <algorithm>

namespace
{
constexpr std::int32_t kDefaultLayer = 1;

// Stops the nested compounds, and theirs, at kFrozenTime.
void Freeze(CCompoundSprite &sprite)
{
    for (std::uint32_t i = 0; i < sprite.GetPartCount(); ++i)
    {
        auto *nested = dynamic_cast<CCompoundSprite *>(sprite.GetPart(i));
        // A nested compound without an animation is skipped together with whatever is nested
        // inside it.
        if (nested == nullptr || nested->GetAnimation() == nullptr)
            continue;
        nested->SetAnimationTime(CPropManager::kFrozenTime);
        nested->GetAnimation()->Stop();
        Freeze(*nested);
    }
}

// The variable of that name and type, null when absent; logged when of another type.
const SAnimationVariable *Variable(const CCompoundSprite &sprite, const std::string &name, std::int32_t type,
                                   const char *wrongType)
{
    const CAnimationSystem *animation = sprite.GetAnimation();
    const SAnimationVariable *variable = animation != nullptr ? animation->FindCustomVariable(name) : nullptr;
    if (variable == nullptr)
        return nullptr;
    // A wrong type is reported as null, just like a missing variable, so callers need one check
    // before they read the array that belongs to the type they asked for.
    if (variable->type != type)
    {
        QX_PRINT("%s", wrongType);
        return nullptr;
    }
    return variable;
}

// Pair round modulo the count, for any round number; steps is not empty.
const std::pair<float, float> &StepOf(const tRoundAnimationTimeVec &steps, std::int32_t round)
{
    // With 4 pairs, round 5 picks pair 1 and round -1 picks pair 3. An empty list would divide by
    // zero, so both callers test for it first.
    const std::int32_t count = static_cast<std::int32_t>(steps.size());
    return steps[static_cast<std::size_t>(((round % count) + count) % count)];
}

float Clamp(float value, float low, float high)
{
    return std::min(std::max(value, low), high);
}
} // namespace

CPropManager::CPropManager() = default;

// Defined here because the header only declares CCompoundSprite, and the unique_ptr needs the
// complete type to delete it.
CPropManager::~CPropManager() = default;

// Must come before Load: without textures LoadMap refuses, and without an event manager the props
// load but do not follow the rounds.
void CPropManager::SetSide(CTextureManager *textures, CEventManager *eventManager)
{
    m_textures = textures;
    m_eventManager = eventManager;
}

bool CPropManager::Load(const std::string &folder, const std::string &file, const CVec2 &position)
{
    if (!LoadMap(folder, file, position))
        return false;
    ExtractPropInfo();
    ExtractAnimationSteps("AnimationRoundSteps", m_roundSteps);
    ExtractAnimationSteps("AnimationStartRoundSteps", m_startRoundSteps);
    ExtractScissorAnimation();
    if (m_eventManager != nullptr)
    {
        CObserver<CRoundEndedEvent>::Subscribe(m_eventManager);
        CObserver<CRoundSetEvent>::Subscribe(m_eventManager);
        CObserver<CRoundStartedEvent>::Subscribe(m_eventManager);
    }
    return true;
}

bool CPropManager::LoadMap(const std::string &folder, const std::string &file, const CVec2 &position)
{
    if (m_textures == nullptr)
    {
        QX_PRINT("No game system pointers");
        return false;
    }
    SCompoundSprite *layout = m_textures->LoadCompound(folder, file);
    if (layout == nullptr)
        return false;
    // Clearing waits until the layout has loaded, so a failed load keeps the former props intact.
    // The layer map has to be emptied along with the sprite, because its keys are pointers to the
    // old sprite's parts.
    m_partLayers.clear();
    m_roundSteps.clear();
    m_startRoundSteps.clear();
    m_clipKeys.clear();
    m_sprite = std::make_unique<CCompoundSprite>(position, layout, nullptr);
    // Every top-level part gets a layer here, so parts that "Layers" does not mention are still
    // drawn in the pass for bit 1.
    for (std::uint32_t i = 0; i < m_sprite->GetPartCount(); ++i)
        m_partLayers[m_sprite->GetPart(i)] = kDefaultLayer;
    Freeze(*m_sprite);
    return true;
}

void CPropManager::ExtractPropInfo()
{
    if (!m_sprite)
        return;
    if (const SAnimationVariable *layers = Variable(*m_sprite, "Layers", eAnimationVariableType_UIntArray,
                                                    "Prop's layer variable is not uint array"))
    {
        const std::vector<std::uint32_t> &values = layers->uintArray;
        // Values are (part id, layer mask) pairs: {7, 16, 9, 3} puts part 7 in the clipped layer
        // and part 9 in both layers 1 and 2. A leftover last value is ignored, and so is an id
        // without a part.
        for (std::size_t i = 0; i + 1 < values.size(); i += 2)
        {
            if (CSprite *part = m_sprite->FindPartById(static_cast<int>(values[i])))
                m_partLayers[part] = static_cast<std::int32_t>(values[i + 1]);
        }
    }
    if (const SAnimationVariable *scale = Variable(*m_sprite, "Scale", eAnimationVariableType_FloatArray,
                                                   "Prop's Scale variable is not f32 array"))
    {
        if (scale->floatArray.size() != 2)
            QX_PRINT("Prop's Scale variable is not an f32 array of length 2");
        else
            m_sprite->SetScale(scale->floatArray[0], scale->floatArray[1]);
    }
}

// Appends to steps without clearing it, relying on LoadMap to have emptied the list. The values
// {0, 1.5, 1.5, 3} become the pairs (0, 1.5) and (1.5, 3); an odd last value is dropped.
void CPropManager::ExtractAnimationSteps(const std::string &variable, tRoundAnimationTimeVec &steps)
{
    if (!m_sprite)
        return;
    const SAnimationVariable *found = Variable(*m_sprite, variable, eAnimationVariableType_FloatArray,
                                               "Prop's animation round time steps variable is not f32 array");
    if (found == nullptr)
        return;
    const std::vector<float> &values = found->floatArray;
    for (std::size_t i = 0; i + 1 < values.size(); i += 2)
        steps.emplace_back(values[i], values[i + 1]);
}

void CPropManager::ExtractScissorAnimation()
{
    if (!m_sprite)
        return;
    const SAnimationVariable *found = Variable(*m_sprite, "ScissorArea", eAnimationVariableType_FloatArray,
                                               "Prop's scissor animation variable is not f32 array");
    if (found == nullptr)
        return;
    const std::vector<float> &values = found->floatArray;
    // Only whole triples become keys, so 7 values give 2 keys. GetClipBand searches them from the
    // front and therefore expects ascending times.
    for (std::size_t i = 0; i + 2 < values.size(); i += 3)
        m_clipKeys.push_back({values[i], values[i + 1], values[i + 2]});
}

void CPropManager::Update(const float &dt)
{
    if (m_sprite)
        m_sprite->Process(dt);
}

std::int32_t CPropManager::GetPartLayers(const CBasePositionableObject *part) const
{
    const auto found = m_partLayers.find(part);
    return found == m_partLayers.end() ? 0 : found->second;
}

std::vector<CBasePositionableObject *> CPropManager::GetPartsInLayers(int layerMask) const
{
    std::vector<CBasePositionableObject *> parts;
    // A mask containing the clipped bit gives nothing at all without clip keys, even if other bits
    // are set with it.
    if (!m_sprite || ((layerMask & kClippedLayer) != 0 && m_clipKeys.empty()))
        return parts;
    for (std::uint32_t i = 0; i < m_sprite->GetPartCount(); ++i)
    {
        CSprite *part = m_sprite->GetPart(i);
        if ((GetPartLayers(part) & layerMask) != 0)
            parts.push_back(part);
    }
    return parts;
}

std::pair<float, float> CPropManager::GetClipBand() const
{
    if (!m_sprite || m_clipKeys.empty())
        return {0.0f, 0.0f};
    const float t = m_sprite->GetAnimation() != nullptr ? m_sprite->GetAnimation()->GetTime() : 0.0f;
    // The first key at or after t and the one before it, interpolated by time; held outside the keys.
    const auto next = std::find_if(m_clipKeys.begin(), m_clipKeys.end(),
                                   [t](const std::array<float, 3> &key) { return key[0] >= t; });
    // Starting from the last key covers the case where t lies beyond all of them.
    std::array<float, 3> value = m_clipKeys.back();
    if (next == m_clipKeys.begin())
        value = m_clipKeys.front();
    else if (next != m_clipKeys.end())
    {
        const std::array<float, 3> &before = *(next - 1);
        const float span = (*next)[0] - before[0];
        // The earlier key lies before t and the next one at or after it, so f is above 0 and at
        // most 1. Between the keys (0, 0, 100) and (2, 50, 200), t = 1 gives f = 0.5, an offset of
        // 25 and a width of 150; with the props at x = 10 the left edge is 35.
        const float f = span > 0.0f ? (t - before[0]) / span : 1.0f;
        for (int i = 1; i < 3; ++i)
            value[i] = before[i] + ((*next)[i] - before[i]) * f;
    }
    // A left edge relative to the props' position, and a width.
    const float baseWidth = static_cast<float>(GetScreenMetrics()->designWidth);
    return {Clamp(m_sprite->GetPosition().x + value[1], 0.0f, baseWidth), Clamp(value[2], 0.0f, baseWidth)};
}

void CPropManager::Draw(int layerMask)
{
    const std::vector<CBasePositionableObject *> parts = GetPartsInLayers(layerMask);
    // A list with parts in it also proves that m_sprite exists, which the lines below rely on.
    if (parts.empty())
        return;
    // The parts are rendered one by one and not through the sprite, so the matrices above them are
    // brought up to date here first.
    m_sprite->UpdateWorldMatrix(false);
    m_sprite->GetRoot()->UpdateWorldMatrix(false);
    const bool clipped = (layerMask & kClippedLayer) != 0;
    if (clipped)
    {
        const std::pair<float, float> band = GetClipBand();
        PushScissorRect(band.first, 0.0f, band.second, static_cast<float>(GetScreenMetrics()->designHeight));
    }
    for (CBasePositionableObject *part : parts)
        part->Render(true);
    // Must mirror the push above under the same condition, or the scissor rectangle would stay in
    // force for later drawing.
    if (clipped)
        PopScissorRect();
}

void CPropManager::PlayRoundStep(const tRoundAnimationTimeVec &steps, std::int32_t round)
{
    if (steps.empty() || !m_sprite || m_sprite->GetAnimation() == nullptr)
        return;
    const std::pair<float, float> &step = StepOf(steps, round);
    // The jump to the start time makes the step play in full wherever the previous one had got to.
    m_sprite->SetAnimationTime(step.first);
    m_sprite->GetAnimation()->PlayTo(step.second);
}

void CPropManager::HandleEvent(CRoundEndedEvent *event, bool &)
{
    PlayRoundStep(m_roundSteps, event->m_roundNumber);
}

void CPropManager::HandleEvent(CRoundSetEvent *event, bool &)
{
    if (m_roundSteps.empty() || !m_sprite)
        return;
    // A set round jumps straight to the step's end time without playing, so the props look as they
    // do once that round's step has finished.
    m_sprite->SetAnimationTime(StepOf(m_roundSteps, event->m_roundNumber).second);
}

void CPropManager::HandleEvent(CRoundStartedEvent *event, bool &)
{
    // Uses its own list, so a layout can animate at round starts, at round ends, at both or at
    // neither.
    PlayRoundStep(m_startRoundSteps, event->m_roundNumber);
}
