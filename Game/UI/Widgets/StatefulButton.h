#pragma once

#include "Graphics/Buttons/SpriteButton.h"
#include "Math/MathematicTypes/Vec2.h"

#include <array>
#include <cstdint>
#include <map>
#include <memory>
#include <string>

class CInput;
struct SSpriteInfo;

// A sprite button with four looks, numbered pressed + 2 x selected: normal, pressed, selected and
// selected-pressed, each with its own frame and an optional layer of extra objects. The button owns its
// layers and keeps at most the current state's layer in the tree. No press scale. Main thread only.
class CStatefulButton : public CSpriteButton
{
public:
    enum eState : std::int32_t
    {
        eState_Normal = 0,
        eState_Pressed = 1,
        eState_Selected = 2,
        eState_SelectedPressed = 3,
    };

    // A null pressed or selected frame becomes the normal one; a null selected-pressed frame the pressed one
    // given, or the normal one when that is null too.
    CStatefulButton(CInput *input, const std::string &name, const CVec2 &position, SSpriteInfo *normal,
                    SSpriteInfo *pressed, SSpriteInfo *selected, SSpriteInfo *selectedPressed);
    ~CStatefulButton() override;

    using CSpriteButton::Process;
    void ShowPressed() override;
    void ShowReleased() override;
    // Without a frame only the children are drawn.
    void Render(bool withChildren) override;
    // A button that lost its touches returns to its released look.
    void Process(const float &dt) override;
    // Deletes the contents of every layer and forgets the layers.
    void OnDeleteChildren() override;

    void SetSelected(bool selected);
    // Created empty on first request; callers put extra objects into it.
    CBasePositionableObject *GetStateLayer(std::int32_t state);

    bool IsSelected() const { return m_selected; }
    bool IsPressed() const { return m_pressed; }
    std::int32_t GetState() const { return m_state; }
    SSpriteInfo *GetStateSprite(std::int32_t state) const { return m_sprites[static_cast<size_t>(state & 3)]; }

private:
    void Refresh();
    void DeleteLayers();

    std::array<SSpriteInfo *, 4> m_sprites;
    bool m_pressed = false;
    bool m_selected = false;
    std::int32_t m_state = eState_Normal;
    // A child of the sprite; held here, so the tree never deletes it.
    std::unique_ptr<CBasePositionableObject> m_layerHolder;
    std::map<std::int32_t, std::unique_ptr<CBasePositionableObject>> m_layers;
};
