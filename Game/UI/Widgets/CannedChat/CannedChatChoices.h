#pragma once

#include "Graphics/Buttons/ButtonDelegate.h"
#include "Graphics/Objects/BasePositionableObject.h"

#include <cstdint>
#include <memory>

class CColouredQuad;
class CGameSystemPointers;
class CPoppingObject;
class CTextObject;

// The canned-chat picker: a chat button that opens a fan of phrases from one of the player's packs, with
// arrows to switch packs when the player owns two or more. A tapped phrase is posted at once as a
// CCannedChatMessageEvent on the pointers' event manager; the chat button then rests for kCooldownSeconds. An
// open panel closes by itself after kAutoCloseSeconds. Main thread only.
class CCannedChatChoices : public CBasePositionableObject, public IButtonDelegate
{
public:
    static constexpr std::uint32_t kPlacesPerKind = 5;
    static constexpr float kAutoCloseSeconds = 5.0f;
    static constexpr float kCooldownSeconds = 2.0f;
    static constexpr const char *kChatButtonName = "CannedChat_Selection";

    // location: the location bits of the phrases offered (1 lobby, 2 game, 4 rematch).
    CCannedChatChoices(CGameSystemPointers *pointers, std::uint32_t location, bool withBackdrop, bool available);
    ~CCannedChatChoices() override;

    // Rebuilds the phrase panel from the pack at the current position.
    void PopulateChoices();
    // Processes the buttons only while available.
    void HandleInput();
    // Hides the panel; true when it was popping in or shown.
    bool Close();
    // The panel is not hidden.
    bool IsOpen() const;
    void SetAvailable(bool available);
    bool IsAvailable() const { return m_available; }

    void Process(const float &dt) override;
    void ButtonPressed(CBaseButton *button, SButtonCB &info) override;

    CPoppingObject *GetChatButtonPopper() const { return m_buttonPopper; }
    CPoppingObject *GetPanel() const { return m_panel; }
    // Null with fewer than two owned packs.
    CPoppingObject *GetSwitcher() const { return m_switcher; }
    CTextObject *GetPackLabel() const { return m_label; }
    std::size_t GetPackPosition() const { return m_packPosition; }
    float GetAutoCloseTimer() const { return m_autoCloseTimer; }
    float GetCooldownTimer() const { return m_cooldownTimer; }

private:
    void FadeBackdrop(bool in);
    void Pressed(const std::string &name);

    CGameSystemPointers *m_pointers = nullptr;
    CPoppingObject *m_buttonPopper = nullptr;
    CPoppingObject *m_panel = nullptr;
    CPoppingObject *m_switcher = nullptr;
    CTextObject *m_label = nullptr;
    CColouredQuad *m_backdrop = nullptr;
    float m_backdropFrom = 0.0f;
    float m_backdropTo = 0.0f;
    float m_backdropTime = -1.0f;
    std::uint32_t m_location = 0;
    bool m_available = false;
    std::size_t m_packPosition = 0;
    float m_autoCloseTimer = -1.0f;
    float m_cooldownTimer = -1.0f;
};
