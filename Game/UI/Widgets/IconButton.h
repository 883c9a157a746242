#pragma once

#include "Graphics/Buttons/SpriteButton.h"

#include <cstdint>
#include <string>
#include <vector>

class CInput;
class CSprite;
struct SSpriteInfo;

// A round sprite button with an icon over its face, a shine over the icon and a flash shown only while it is
// held. A completed click may step through its icons: icons 0 .. n-1, then the first icon dimmed (the "none"
// state, index n), then icon 0 again; with one icon it is an on/off toggle. The click sound plays for a completed
// click only. Icon frames belong to the texture manager. Main thread only.
class CIconButton : public CSpriteButton
{
public:
    static constexpr float kDimmedAlpha = 0.2f;

    // Null shine or flash frames give no such sprite; an empty icon list or a null first icon gives no icon.
    CIconButton(CInput *input, const std::string &name, SSpriteInfo *face, const std::vector<SSpriteInfo *> &icons,
                SSpriteInfo *shine, SSpriteInfo *flash, bool cyclesIcons, float x, float y,
                const std::string &clickSound);
    ~CIconButton() override;

    void OnClicked() override;
    void ShowPressed() override;
    void ShowReleased() override;

    // An index below 0 or above the number of icons becomes 0; the number of icons itself is the dimmed state.
    // Returns the index now shown. Without an icon sprite only the index changes.
    std::int32_t SetIcon(std::int32_t index);
    std::int32_t GetIcon() const { return m_iconIndex; }
    std::size_t GetIconCount() const { return m_icons.size(); }

    CSprite *GetIconSprite() const { return m_iconSprite; }
    CSprite *GetFlashSprite() const { return m_flashSprite; }
    CSprite *GetShineSprite() const { return m_shineSprite; }
    // -1 for a silent button.
    std::int32_t GetClickSound() const { return m_clickSound; }

    bool m_cyclesIcons;

private:
    std::int32_t m_iconIndex = 0;
    CSprite *m_flashSprite = nullptr;
    CSprite *m_shineSprite = nullptr;
    CSprite *m_iconSprite = nullptr;
    std::vector<SSpriteInfo *> m_icons;
    std::int32_t m_clickSound = -1;
};
