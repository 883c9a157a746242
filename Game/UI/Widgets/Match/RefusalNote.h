#pragma once

#include "Graphics/Objects/BasePositionableObject.h"
#include "Math/MathematicTypes/Vec2.h"

#include <boost/shared_ptr.hpp>

#include <array>
#include <string>

class CColouredQuad;
class CFont;
class CTextObject;

// A short word in the refusals' red on why the player's action was refused (a tower dropped where it cannot
// stand): shown near the point for a moment, kept inside the given area, then faded out. A new word replaces
// the one on show.
class CRefusalNote : public CBasePositionableObject
{
public:
    static constexpr float kShownSeconds = 2.0f;
    static constexpr float kFadeSeconds = 0.3f;
    // How far above the point the word stands, clear of the finger that made it.
    static constexpr float kLift = 30.0f;
    // Around the word on its plate.
    static constexpr float kPlateMargin = 4.0f;
    static constexpr float kPlateAlpha = 0.8f;

    explicit CRefusalNote(const boost::shared_ptr<CFont> &font);
    // Its plate and word go with it.
    ~CRefusalNote() override;

    // area: left, right, top, bottom on the display, the word's whole extent kept inside it.
    void Show(const std::string &text, const CVec2 &at, const std::array<float, 4> &area);
    void Process(const float &dt) override;

    bool IsOnShow() const { return m_left > 0.0f; }
    // The word on show; empty once it has faded.
    const std::string &GetText() const { return m_shown; }
    CTextObject *GetTextObject() const { return m_text; }

private:
    // Children, owned by the tree: a dark plate under the word, so it reads on any board.
    CColouredQuad *m_plate = nullptr;
    CTextObject *m_text = nullptr;
    std::string m_shown;
    float m_left = 0.0f;
};
