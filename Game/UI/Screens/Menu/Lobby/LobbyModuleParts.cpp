/*
 * Builds, animates and removes the small widgets that lobby steps share, keeping no state between
 * calls: results live in the caller's SCornerButton, in the module data passed in, or in the
 * returned object. A corner button goes through Build, then Place for a new screen size, then
 * Destroy, which also takes it off the lobby screen's button list. The popper helpers are meant to
 * be called frame after frame until the answer is true, and they accept a null object, so a step
 * need not check for widgets that were never made.
 */
#include "Game/UI/Screens/Menu/Lobby/LobbyModuleParts.h"

#include "Math/Transitions/Transitions.h"

#include "Game/App/GameSystemPointers.h"
#include "Game/UI/Widgets/CannedChat/CannedChatMessageDisplay.h"
#include "Game/UI/Widgets/FlashingButton.h"
#include "Game/UI/Widgets/ParticleEmitterObject.h"
#include "Game/UI/Widgets/PoppingObject.h"
#include "Game/UI/Screens/Menu/Lobby/LobbyData.h"
#include "Game/UI/Screens/Menu/Lobby/LobbyModule.h"
#include "Game/UI/Screens/Menu/Lobby/LobbyScreenServices.h"
#include "Game/UI/Screens/Menu/PopupParts.h"
#include "Graphics/Font/TextObject.h"
#include "Graphics/Management/TextureManager.h"
#include "Graphics/Particles/FadeWithGrav.h"
#include "Graphics/Particles/ParticleEmitter.h"
#include "Platform/Shared/ScreenMetrics.h"

#include <numbers>

namespace LobbyModuleParts
{
namespace
{
constexpr float kEdgeGap = 5.0f;
constexpr float kBottomGap = 2.0f;
// Hit box insets (left, right, top, bottom) of the corner buttons.
constexpr float kCornerHitInsets[4] = {0.0f, 0.0f, 10.0f, 15.0f};
constexpr float kMapPanelY = 70.0f;
constexpr float kPanelPopSeconds = 0.2f;
constexpr std::uint32_t kSparkleParticles = 40;
// Y grows downwards on the screen, so minus a quarter turn points up.
constexpr float kSparkleDirection = -std::numbers::pi_v<float> / 2.0f;
constexpr float kSparkleSpread = std::numbers::pi_v<float>;
constexpr float kSparkleLifetime = 0.5f;
constexpr float kSparkleLifetimeSpread = 0.2f;
constexpr float kSparkleSpeed = 150.0f;
constexpr float kSparkleSpeedSpread = 30.0f;
constexpr float kSparkleGravityShare = 0.1f; // of the screen height
} // namespace

// The group is what a step slides, and the button keeps its anchored place inside it, so both
// movements stay independent. Without pointers or a lobby screen the group is still made but stays
// empty; Place and Destroy allow for the null button.
void SCornerButton::Build(const SLobbyModuleData &data, CBasePositionableObject *layer, float hiddenX,
                          const char *layout, const std::string &name, const std::string &label,
                          std::uint8_t anchorFlags, bool rightSide, const char *folder)
{
    if (layer == nullptr)
        return;
    group = new CBasePositionableObject();
    group->SetX(hiddenX);
    layer->AddChild(group);
    CGameSystemPointers *pointers = data.pointers;
    if (pointers == nullptr || data.lobbyScreen == nullptr)
        return;
    button = PopupParts::MakeFlashingButton(pointers->m_pInput, pointers->m_pTextureManager, folder, layout, name,
                                            data.lobbyScreen->GetButtonDelegate());
    button->SetHitRect(kCornerHitInsets);
    const float w = button->GetScaledWidth() * 0.5f;
    const float h = button->GetScaledHeight() * 0.5f;
    // The anchor is the button's centre, so half its size is added to the gap. A scaled size of 80
    // by 40 gives x = 45 from the left edge or -45 from the right one, and y = 2 - 20 = -18 from
    // the bottom edge, before snapping.
    const float x = rightSide ? -kEdgeGap - w : w + kEdgeGap;
    anchor = SAnchoredPosition(anchorFlags, CVec2(PopupParts::Snap(x), PopupParts::Snap(kBottomGap - h)));
    group->AddChild(button);
    Place();
    CTextObject *text = PopupParts::MakeText(pointers->m_pFontManager, PopupParts::kTitleFont, label,
                                             SPRITE_ALIGNMENT_CENTRE, SPRITE_ALIGNMENT_CENTRE);
    button->AddChild(text);
    labelText = text;
    data.lobbyScreen->AddModuleButton(button);
}

void SCornerButton::Place() const
{
    if (button != nullptr)
        button->SetPosition(anchor.Resolve());
}

// The lobby screen has to drop the button before it is deleted, or its list would keep a dangling
// pointer. The button and label go with the group; clearing all three pointers makes a second call
// harmless.
void SCornerButton::Destroy(const SLobbyModuleData &data)
{
    if (button != nullptr && data.lobbyScreen != nullptr)
        data.lobbyScreen->RemoveModuleButton(button);
    DeleteWidget(group);
    group = nullptr;
    button = nullptr;
    labelText = nullptr;
}

CParticleEmitterObject *MakeSparkle(CGameSystemPointers *pointers)
{
    SSpriteInfo *frame = pointers != nullptr && pointers->m_pTextureManager != nullptr
                             ? pointers->m_pTextureManager->GetSpriteInfoPtr("shared_sheet", "sparkle_shared")
                             : nullptr;
    auto *emitter = new PARTICLES::CParticleEmitter(CVec2(0.0f, 0.0f), frame, nullptr);
    // Nothing is spawned until the caller starts the burst.
    emitter->m_emitting = false;
    emitter->m_particlesPerSpawn = kSparkleParticles;
    emitter->m_direction = kSparkleDirection;
    emitter->m_directionSpread = kSparkleSpread;
    emitter->m_lifetime = kSparkleLifetime;
    emitter->m_lifetimeSpread = kSparkleLifetimeSpread;
    emitter->m_speed = kSparkleSpeed;
    emitter->m_speedSpread = kSparkleSpeedSpread;
    emitter->m_fixedDirection = true;
    const SScreenMetrics *metrics = GetScreenMetrics();
    // The pull scales with the screen: a logical height of 320 gives 320 * 0.1 = 32.
    const float height = metrics != nullptr ? static_cast<float>(metrics->logicalHeight) : 320.0f;
    auto *gravity = new PARTICLES::CFadeWithGrav(CVec2(0.0f, height * kSparkleGravityShare));
    auto *sparkle = new CParticleEmitterObject(emitter, gravity);
    sparkle->m_burstTint = CRGBA {255, 255, 255, 255};
    return sparkle;
}

float ScreenWidth()
{
    const SScreenMetrics *metrics = GetScreenMetrics();
    return metrics != nullptr ? static_cast<float>(metrics->fullLogicalWidth) : 480.0f;
}

// The caller has to step the slide with Update each frame and read m_value until m_endReached is
// set.
std::unique_ptr<CTransition> MakeSlide(float from, float to, float seconds)
{
    auto slide = std::make_unique<CTransition>(0u, true);
    slide->Reset(1, eTransition_QuadInOut, 0u, true, from, to, seconds);
    return slide;
}

float ScreenHeight()
{
    const SScreenMetrics *metrics = GetScreenMetrics();
    return metrics != nullptr ? static_cast<float>(metrics->fullLogicalHeight) : 320.0f;
}

// The panel is written into the data passed in, so only modules built from that data afterwards
// see it. A panel that is already there is kept, which makes repeated calls harmless.
void EnsureMapPanel(SLobbyModuleData &data)
{
    if (data.mapPanel != nullptr || data.topLayer == nullptr)
        return;
    auto *panel = new CPoppingObject(data.pointers, ePoppingState_Hidden, eTransition_BackOut, eTransition_QuadOut,
                                     kPanelPopSeconds);
    panel->SetPosition(ScreenWidth() * 0.5f, kMapPanelY);
    data.topLayer->AddChild(panel);
    data.mapPanel = panel;
}

// A null object or one that is no popper answers true at once, so a step that waits for it does
// not hang.
bool PopInUntilShown(CBasePositionableObject *object)
{
    auto *popper = dynamic_cast<CPoppingObject *>(object);
    if (popper == nullptr)
        return true;
    // A negative transition index means the popper has nothing to animate with, so the state is
    // set directly; otherwise the wait for Shown could never end.
    if (popper->GetTransition() < 0 && popper->GetState() != ePoppingState_Shown)
        popper->SetState(ePoppingState_Shown);
    popper->PopIn();
    return popper->GetState() == ePoppingState_Shown;
}

void PopOut(CBasePositionableObject *object)
{
    auto *popper = dynamic_cast<CPoppingObject *>(object);
    if (popper == nullptr)
        return;
    if (popper->GetTransition() < 0)
        popper->SetState(ePoppingState_Hidden);
    else
        popper->PopOut();
}

void SetTextOf(CBasePositionableObject *object, const std::string &text)
{
    if (auto *textObject = dynamic_cast<CTextObject *>(object))
        textObject->SetText(text);
}

// Detaching comes first so that the parent's child list never holds a deleted object. Pointers to
// the object or its children kept elsewhere are not cleared; that is left to the caller.
void DeleteWidget(CBasePositionableObject *object)
{
    if (object == nullptr)
        return;
    if (object->GetParent() != nullptr)
        object->GetParent()->RemoveChild(object);
    object->DeleteChildren();
    delete object;
}

void ShowPendingChat(SLobbyData *lobby, const std::array<CCannedChatMessageDisplay *, 2> &bubbles)
{
    if (lobby == nullptr)
        return;
    for (std::int32_t player = 0; player < 2; ++player)
    {
        if (!lobby->GetHasPendingPlayerCannedChatMessage(player))
            continue;
        const auto [pack, message] = lobby->GetPendingPlayerCannedChatMessage(player);
        if (CCannedChatMessageDisplay *bubble = bubbles[static_cast<std::size_t>(player)])
            bubble->ShowMessage(pack, message);
    }
    // Cleared only after both players were looked at, and even when a bubble was missing, so a
    // message is not shown again in the next frame.
    lobby->ClearPendingPlayerCannedChatMessages();
}
} // namespace LobbyModuleParts
