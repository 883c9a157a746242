#pragma once

#include "Graphics/Objects/BasePositionableObject.h"

#include <string>

class CFontManager;
class CSprite;
class CTextObject;
class CTextureManager;

// The clan screens' title banner: the title, raised 5, on the middle piece of "clans_sheet" stretched to the
// title's width + 20, between two end pieces (the right one mirrored). It fits itself to the title as it
// processes (the title's width is known once its font has loaded). Its pieces are its children. Main thread only.
class CClanTitleBanner : public CBasePositionableObject
{
public:
    static constexpr float kTitleMargin = 20.0f;

    CClanTitleBanner(CTextureManager *textures, CFontManager *fonts, const std::string &font, const std::string &title);
    ~CClanTitleBanner() override;

    void Process(const float &dt) override;

    CTextObject *GetTitle() const { return m_title; }
    // The middle piece's width once fitted; 0 before.
    float GetMiddleWidth() const { return m_middleWidth; }

private:
    void Fit();

    CSprite *m_middle = nullptr;
    CSprite *m_left = nullptr;
    CSprite *m_right = nullptr;
    CTextObject *m_title = nullptr;
    float m_middleWidth = 0.0f;
};
