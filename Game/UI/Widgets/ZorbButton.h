#pragma once

#include "Game/Match/Waves/RoundInfo.h"
#include "Graphics/Buttons/SpriteButton.h"
#include "Graphics/Objects/DynamicScroller/BaseScrollerItem.h"

#include <boost/shared_ptr.hpp>

#include <cstdint>
#include <string>

class CFont;
class CTextObject;
class CTextureManager;
class CZorb;
class CZorbFactory;
class CZorbWave;
struct SZorbSetInfo;

// The sending panel's set button ("ZorbSet") in the box "tower_thumbs_box": the set's Zorb figure, its
// count, price and income change, and while the set is locked a padlock with the unlock round. The panel
// decides the state each frame and calls the look operations; the parts are children of the button.
class CZorbButton : public CSpriteButton
{
public:
    enum eState : std::int32_t
    {
        eState_Unknown = -1,
        eState_Affordable = 0,
        eState_Unaffordable = 1,
        eState_Locked = 3,
    };

    static constexpr const char *kName = "ZorbSet";
    static constexpr const char *kSheet = "in_game_hud";
    static constexpr const char *kBackground = "tower_thumbs_box";
    static constexpr const char *kPadlock = "zorb_padlock";
    // Holding repeats the send for the types up to "Ceramic".
    static constexpr std::uint32_t kHighestRepeatType = 2048;

    // The figure comes from the Zorb factory (none without one); font A writes the count and unlock round,
    // font B the price and income change.
    CZorbButton(CInput *input, const std::string &name, CTextureManager *textures, const SZorbSetInfo *set,
                CZorbFactory *zorbs, const boost::shared_ptr<CFont> &countFont,
                const boost::shared_ptr<CFont> &priceFont);
    ~CZorbButton() override;

    void Render(bool withChildren) override;
    // Only the frame is stepped: the figure does not animate on the button.
    void ProcessAll(const float &dt) override { Process(dt); }

    void ShowLocked();
    void ShowUnlocked();
    void HideCountAndPrice();
    void SetPriceText(float price);
    void SetIncomeText(float change);
    void SetUnlockText(std::uint32_t round);
    void SetUnlockRoundText(std::uint32_t round) { SetUnlockText(round); }
    // Attaches a figure (owned by the button from now on) and fits it to the frame: one taller than 1.1
    // frames is scaled down and centred.
    void SetFigure(CZorb *figure);
    static std::string FormatPrice(float price);

    const SZorbSetInfo *m_set;
    CZorb *m_preview = nullptr; // the figure
    CSprite *m_lockIcon = nullptr;
    CTextObject *m_countText = nullptr;
    CTextObject *m_priceLabel = nullptr;
    CTextObject *m_incomeText = nullptr;
    CTextObject *m_unlockRoundLabel = nullptr;
    std::int32_t m_state = eState_Locked;
    // A held finger repeats the send.
    bool m_repeat = false;
};

// Fits a Zorb figure into a frame of that size (up to 1.1 times its height, and its width); shared by the send and
// queue buttons.
void FitZorbFigure(CZorb &figure, float frameWidth, float frameHeight);

// One queued wave on the send queue strip ("ZorbWave"): its Zorb figure with the camo or regrowth look and
// its Zorb count. Display only.
class CZorbQueueButton : public CSpriteButton
{
public:
    static constexpr const char *kName = "ZorbWave";

    // The wave is read at once: its id and a copy of what it sends.
    CZorbQueueButton(CInput *input, const std::string &name, std::uint32_t waveId, const SWaveInfo &wave,
                     SSpriteInfo *frame, CTextureManager *textures, CZorbFactory *zorbs,
                     const boost::shared_ptr<CFont> &font);
    ~CZorbQueueButton() override;

    void Render(bool withChildren) override;
    void ProcessAll(const float &dt) override { Process(dt); }

    std::uint32_t m_waveId;
    CZorb *m_figure = nullptr;
    CTextObject *m_countText = nullptr;
    SWaveInfo m_wave;
};

// An item of the sending panel's scroller holding one column's send buttons: drawn clipped to the
// scroller's window, fading over the 15 units past its margin and disabling its buttons from halfway.
class CZorbButtonScrollerItem : public CBaseScrollerItem
{
public:
    static constexpr float kFadeDistance = 15.0f;

    CZorbButtonScrollerItem() = default;
    ~CZorbButtonScrollerItem() override;

    void Render(bool withChildren) override;
    void Process(const float &dt) override;
    // 1 inside the window, falling to 0 over the fade distance past its margin.
    float GetAlpha() const { return m_alpha; }

private:
    float m_alpha = 1.0f;
};
