/*
 * Builds a quit button inside a group on the left layer and moves the whole group horizontally, so
 * the button's own corner position stays independent of the slide. StartSlide creates a
 * transition, and StepSlide must then be called with each time step to turn its value into the
 * group's x. IsHidden and IsIn read that x back rather than keeping a separate state.
 */
#include "Game/UI/Screens/Menu/Lobby/LobbyQuitButton.h"

#include "Game/Match/Events/GameEvents.h"
#include "Game/App/GameSystemPointers.h"
#include "Game/UI/Widgets/FlashingButton.h"
#include "Game/UI/Screens/Menu/Lobby/LobbyModule.h"
#include "Game/UI/Screens/Menu/Lobby/LobbyModuleParts.h"
#include "Game/UI/Screens/Menu/Lobby/LobbyScreenServices.h"
#include "Game/UI/Screens/Menu/PopupParts.h"
#include "Graphics/Font/TextObject.h"
#include "Platform/Shared/ScreenMetrics.h"

namespace
{
constexpr const char *kLobbyLayoutFolder = "Assets/JSON/UILayout/Lobby Screen/";
constexpr const char *kQuitLayout = "quit_button_active.json";
constexpr float kQuitX = 70.0f;
constexpr float kQuitYFromBottom = 40.0f;
} // namespace

CLobbyQuitButton::CLobbyQuitButton(const SLobbyModuleData &data) : m_data(data)
{
    // Without a left layer no group exists, so IsHidden and IsIn both return false.
    if (m_data.leftLayer == nullptr)
        return;
    m_group = new CBasePositionableObject();
    m_group->SetX(HiddenX());
    m_data.leftLayer->AddChild(m_group);
    CGameSystemPointers *pointers = m_data.pointers;
    // The group stays without a button here; it can still slide, and Place does nothing.
    if (pointers == nullptr || m_data.lobbyScreen == nullptr)
        return;
    m_button = PopupParts::MakeFlashingButton(pointers->m_pInput, pointers->m_pTextureManager, kLobbyLayoutFolder,
                                              kQuitLayout, "Quit", m_data.lobbyScreen->GetButtonDelegate());
    Place();
    m_group->AddChild(m_button);
    m_button->AddChild(PopupParts::MakeText(pointers->m_pFontManager, PopupParts::kTitleFont, "QUIT",
                                            SPRITE_ALIGNMENT_CENTRE, SPRITE_ALIGNMENT_CENTRE));
    m_data.lobbyScreen->AddModuleButton(m_button);
    CObserver<ScreenResizedEvent>::Subscribe(pointers->m_pEventManager);
}

CLobbyQuitButton::~CLobbyQuitButton()
{
    CObserver<ScreenResizedEvent>::Subscribe(nullptr);
    // The screen's entry for the button is removed before the group's children are deleted, so it
    // never holds a deleted button.
    if (m_button != nullptr && m_data.lobbyScreen != nullptr)
        m_data.lobbyScreen->RemoveModuleButton(m_button);
    if (m_group != nullptr)
    {
        // Detached first, so the parent keeps no pointer to the deleted group.
        if (m_group->GetParent() != nullptr)
            m_group->GetParent()->RemoveChild(m_group);
        m_group->DeleteChildren();
        delete m_group;
    }
}

float CLobbyQuitButton::HiddenX()
{
    const SScreenMetrics *metrics = GetScreenMetrics();
    return metrics != nullptr ? -static_cast<float>(metrics->fullLogicalWidth) : -480.0f;
}

bool CLobbyQuitButton::IsHidden() const
{
    // Exact comparison works because a slide ending at 1 stores 1 * HiddenX().
    return m_group != nullptr && m_group->GetPosition().x == HiddenX();
}

bool CLobbyQuitButton::IsIn() const
{
    return m_group != nullptr && m_group->GetPosition().x == 0.0f;
}

void CLobbyQuitButton::Place()
{
    // Anchored to the bottom-left corner.
    if (m_button == nullptr)
        return;
    const SScreenMetrics *metrics = GetScreenMetrics();
    const float height = metrics != nullptr ? static_cast<float>(metrics->logicalHeight) : 320.0f;
    // With the fallback height of 320, y is 320 - 40 = 280.
    m_button->SetPosition(kQuitX, height - kQuitYFromBottom);
}

void CLobbyQuitButton::HandleEvent(ScreenResizedEvent *, bool &)
{
    Place();
}

void CLobbyQuitButton::StartSlide(float from, float to)
{
    m_slide = LobbyModuleParts::MakeSlide(from, to, kSlideSeconds);
}

bool CLobbyQuitButton::StepSlide(float dt)
{
    if (!m_slide)
        return false;
    m_slide->Update(dt);
    // The value is a fraction of the hidden offset: at 0.5 with a width of 480, x is -240.
    if (m_group != nullptr)
        m_group->SetX(m_slide->m_value * HiddenX());
    // The end value is already applied, so the finishing step itself returns false.
    if (m_slide->m_endReached)
        m_slide.reset();
    return m_slide != nullptr;
}
