#pragma once

#include "Game/UI/Screens/PopupScreenBase.h"

#include <string>

class CPowerFactory;
class CSpriteButton;
struct SPowerInfo;

// What the power-info popup shows: a power's definition, read while the popup lives and not owned.
struct SPowerInfoPopupData : public IScreenData
{
    SPowerInfoPopupData() = default;
    explicit SPowerInfoPopupData(const SPowerInfo *powerInfo) : power(powerInfo) {}

    const SPowerInfo *power = nullptr;
};

// A small popup explaining one power: its icon in a recess, its type name in capitals, its description, and a
// round "Close" button. Without a power it shows the frame, "INVALID" and no text. Main thread only.
class CPowerInfoPopup : public CPopupScreenBase
{
public:
    static constexpr const char *kName = "PowerInfoPopup";
    static constexpr float kDescriptionWrap = 176.0f;

    explicit CPowerInfoPopup(CGameSystemPointers *bundle);
    ~CPowerInfoPopup() override;

    void Init(IScreenData *data) override;
    void Uninit() override;
    void Process(const GameTime &time) override;
    void HandleInput(const GameTime &time) override;
    // Only while open: starts closing.
    bool HandleBackButton() override;
    void ButtonPressed(CBaseButton *button, SButtonCB &info) override;

    // The title of a power type: its name in the power factory's type table in capitals, "INVALID" without one.
    static std::string TitleOf(const CPowerFactory *powers, const SPowerInfo *power);

    CSpriteButton *GetCloseButton() const { return m_closeButton; }

private:
    CSpriteButton *m_closeButton = nullptr; // in the content tree
};
