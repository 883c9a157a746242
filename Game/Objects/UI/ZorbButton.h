#pragma once

#include "Graphics/Buttons/SpriteButton.h"

#include <boost/shared_ptr.hpp>

#include <cstdint>
#include <string>

class CFont;
class CTextObject;
class CTextureManager;
class CZorb;
struct SZorbSetInfo;

// Least form of the sending panel's set button ("ZorbSet"): the box of "in_game_hud" with the set's preview
// Zorb, its price label below, and a padlock with the unlock round while the set is locked. The panel sets
// its state and background; the children are owned by the object tree.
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

    // The preview (may be null) becomes a child of the button.
    CZorbButton(CInput *input, CTextureManager *textures, const boost::shared_ptr<CFont> &font,
                const SZorbSetInfo *set, CZorb *preview);
    ~CZorbButton() override;

    void ShowLocked();
    void ShowUnlocked();
    void SetPriceText(float price);
    void SetUnlockRoundText(std::uint32_t round);
    // "$%d", or "$%.1fK" of the price in thousands above 999.
    static std::string FormatPrice(float price);

    const SZorbSetInfo *m_set;
    CZorb *m_preview;
    CTextObject *m_priceLabel = nullptr;
    CSprite *m_lockIcon = nullptr;
    CTextObject *m_unlockRoundLabel = nullptr;
    std::int32_t m_state = eState_Unknown;
    // A held finger repeats the send.
    bool m_repeat = true;
};
