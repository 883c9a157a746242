#pragma once

#include "Math/MathematicTypes/AnchoredPosition.h"

#include <array>
#include <cstdint>
#include <memory>
#include <string>

class CBasePositionableObject;
class CCannedChatMessageDisplay;
class CTransition;
class CFlashingButton;
class CGameSystemPointers;
class CParticleEmitterObject;
class CTextObject;
struct SLobbyData;
struct SLobbyModuleData;

// Pieces several lobby steps build alike. Main thread only.
namespace LobbyModuleParts
{
constexpr const char *kLobbyLayoutFolder = "Assets/JSON/UILayout/Lobby Screen/";
// Analytics "alwaysSend" group and back-end flags.
constexpr int kAnalyticsGroup = 1;
constexpr unsigned kAnalyticsFlags = 2;
// Anchor flags of the corner buttons: left or right screen edge, and the bottom edge.
constexpr std::uint8_t kAnchorBottomLeft = SAnchoredPosition::kLeft | SAnchoredPosition::kHighEdge;
constexpr std::uint8_t kAnchorBottomRight = SAnchoredPosition::kRight | SAnchoredPosition::kHighEdge;
constexpr std::uint8_t kAnchorTopLeft = SAnchoredPosition::kLeft | SAnchoredPosition::kLowEdge;
constexpr std::uint8_t kAnchorTopRight = SAnchoredPosition::kRight | SAnchoredPosition::kLowEdge;

// A corner button in its own sliding group: the group sits on the layer at x = hiddenX, the button at its
// anchored place with its label; the button is registered with the lobby screen.
struct SCornerButton
{
    CBasePositionableObject *group = nullptr; // child of the layer while it lives
    CFlashingButton *button = nullptr;
    CTextObject *labelText = nullptr; // the button's child
    SAnchoredPosition anchor;

    // The group and the button; nothing when the layer was missing.
    void Build(const SLobbyModuleData &data, CBasePositionableObject *layer, float hiddenX, const char *layout,
               const std::string &name, const std::string &label, std::uint8_t anchorFlags, bool rightSide,
               const char *folder = kLobbyLayoutFolder);
    // The anchored place again, for the present screen size.
    void Place() const;
    // Unregisters the button and deletes the group with its children.
    void Destroy(const SLobbyModuleData &data);
};

float ScreenWidth();
float ScreenHeight();
// The lobby steps' slide: from one value to the other over the seconds, eased in and out, running.
std::unique_ptr<CTransition> MakeSlide(float from, float to, float seconds);
// The lobby's map panel (a popper at the top of the top layer, hidden): the setup step makes it; a step that
// needs it first makes it once. Nothing without a top layer.
void EnsureMapPanel(SLobbyModuleData &data);
// Pops the object in (a popper; anything else counts as shown) and answers whether it is shown. A popper
// without a transition pool cannot animate and is shown at once.
bool PopInUntilShown(CBasePositionableObject *object);
void PopOut(CBasePositionableObject *object);
// Sets the text of a text object; anything else is left alone.
void SetTextOf(CBasePositionableObject *object, const std::string &text);
// The sparkles that burst over a settled draw (a map or a bonus tower): white, upwards, falling; the caller
// owns it.
CParticleEmitterObject *MakeSparkle(CGameSystemPointers *pointers);
// Detaches the object from its parent and deletes it with its children.
void DeleteWidget(CBasePositionableObject *object);
// Each player's canned-chat message that waits in the lobby data shows in that player's bubble (by player
// index; a missing bubble drops it); then the waiting messages are cleared.
void ShowPendingChat(SLobbyData *lobby, const std::array<CCannedChatMessageDisplay *, 2> &bubbles);
} // namespace LobbyModuleParts
