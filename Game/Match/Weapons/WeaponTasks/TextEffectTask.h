#pragma once

#include "Game/Match/Weapons/WeaponTasks/WeaponTask.h"
#include "Math/MathematicTypes/RGBA.h"

#include <boost/shared_ptr.hpp>

#include <memory>
#include <string>

class CFont;
class CSprite;
class CTextObject;
class CZorb;

// "TextEffect": a line of text, optionally with an icon, moved by its movement. "%time%" in the text shows
// the whole number of seconds its creator hands it. Shows only: it changes nothing in play.
class CTextEffectTask : public CWeaponTask
{
public:
    static constexpr std::uint32_t kTextLayer = 16;

    CTextEffectTask();
    ~CTextEffectTask() override;

    CWeaponTask *Clone() const override;
    void FireAt(CZorb *target, CVec2 position, CVec2 direction) override;
    void Process(const float &dt) override;
    // The seconds "%time%" shows, truncated to a whole number (negative values give 0).
    void SetValue(float value) override;
    void Draw() override;

    // The text as shown: the template with every "%time%" replaced. The template is never a format.
    std::string GetDisplayedText() const;
    void SetText(const std::string &text);
    // Replaces the text object (none without a font) and the template.
    void SetFontAndColour(const boost::shared_ptr<CFont> &font, const std::string &text, const CRGBA &colour);
    // An icon from the side's textures, right-aligned where the centred text begins.
    void SetIcon(const std::string &sheet, const std::string &name);
    float GetInformedSeconds() const { return m_informedSeconds; }
    const CSprite *GetIcon() const { return m_pIcon.get(); }
    const CTextObject *GetTextObject() const { return m_pTextObject.get(); }

    std::string m_text; // the template, "%time%" not yet replaced
    std::string m_font; // the side's font of that name is looked up when first drawn
    CRGBA m_colour {255, 255, 255, 255};

protected:
    CTextEffectTask(const CTextEffectTask &other);

private:
    void PlaceIcon();
    // The text object of the named font, once: a name the side's fonts lack is logged by them once.
    void MakeTextObject();

    float m_informedSeconds = 0.0f;
    bool m_fontLooked = false;
    std::unique_ptr<CTextObject> m_pTextObject;
    std::unique_ptr<CSprite> m_pIcon;
};
