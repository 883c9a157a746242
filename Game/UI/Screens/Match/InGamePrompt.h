#pragma once

#include "Graphics/Objects/ColouredQuad.h"
#include "Graphics/Font/TextObject.h"

#include <memory>
#include <string>

class IBasePointers;
class CRGBA;

// What the in-game modal prompts draw: the display darkened by a black quad of alpha 38 and a prompt in
// "verodizu_44" at 0.05 of the logical height, centred on x and top-aligned.
class CInGamePrompt
{
public:
    static constexpr const char *kFont = "verodizu_44";
    static constexpr std::uint8_t kShadeAlpha = 38;
    static constexpr float kPromptHeightFraction = 0.05f;

    // An empty text makes the shade alone.
    void Create(const IBasePointers &pointers, const std::string &text, float x, const CRGBA &colour, float scale);
    void Release();
    void Draw()
    {
        DrawShade();
        DrawText();
    }
    void DrawShade();
    void DrawText();
    // Null before Create and after Release.
    CTextObject *GetText() const { return m_text.get(); }

private:
    std::unique_ptr<CColouredQuad> m_shade;
    std::unique_ptr<CTextObject> m_text;
};
