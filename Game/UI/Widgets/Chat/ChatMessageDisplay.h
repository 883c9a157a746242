#pragma once

#include "Graphics/Objects/BasePositionableObject.h"

#include <string>

class CChatMessage;
class CColouredQuad;
class CFontManager;
class CTextObject;
class CTextureManager;

// One clan chat bubble: a box 340 wide coloured by the message type (a member's message also by whether the
// local player wrote it), a header line with the sender's name, rank icon and time, and room for the content
// the chat screen hands it (text below the header, text on the header line, or a replay card below). It only
// lays out what it is given. Texts are shown as they are, never used as formats. Every child is owned by the
// bubble and deleted with it. Main thread only.
class CChatMessageDisplay : public CBasePositionableObject
{
public:
    static constexpr float kWidth = 340.0f;
    static constexpr float kHeaderHeight = 15.0f;
    static constexpr float kMargin = 5.0f;
    static constexpr float kBodyWrapWidth = 305.0f;
    static constexpr const char *kFont = "verodizu_20_black_stroke";
    static constexpr const char *kSheet = "clans_sheet";

    CChatMessageDisplay(const CChatMessage &message, CTextureManager *textures, CFontManager *fonts);
    ~CChatMessageDisplay() override;

    void SetSize(float width, float height) override;
    // Grows the bubble by the object's height and puts it below the header against the left edge.
    void SetBottomContent(CBasePositionableObject *content);
    // Grows the bubble by the object's height less the header's and puts it on the header line.
    void SetInlineContent(CBasePositionableObject *content, bool centred);
    void SetBodyText(const std::string &text);
    void SetHeaderText(const std::string &text, bool centred);

    CColouredQuad *GetBody() const { return m_body; }
    CColouredQuad *GetOutline() const { return m_outline; }
    CBasePositionableObject *GetHeader() const { return m_header; }
    CBasePositionableObject *GetInlineHolder() const { return m_inlineHolder; }
    CBasePositionableObject *GetBottomHolder() const { return m_bottomHolder; }
    // The text made by the text setters, or null.
    CTextObject *GetText() const { return m_text; }
    CTextObject *GetNameText() const { return m_name; }
    CTextObject *GetTimeText() const { return m_time; }
    CBasePositionableObject *GetRankIcon() const { return m_rankIcon; }
    float GetNameBlockWidth() const { return m_nameBlockWidth; }
    float GetTimeWidth() const { return m_timeWidth; }

private:
    CTextObject *MakeText(const std::string &text, SPRITE_ALIGNMENT alignment, float wrapWidth) const;
    // A holder of the text's size with the text in it.
    CBasePositionableObject *HoldText(CTextObject *text, bool centred) const;
    void LayoutHolders();
    static void PlaceInHolder(CBasePositionableObject *holder, CBasePositionableObject *content, bool centred);

    CFontManager *m_fonts;
    CColouredQuad *m_body = nullptr;
    CColouredQuad *m_outline = nullptr;
    CBasePositionableObject *m_header = nullptr;
    CBasePositionableObject *m_inlineHolder = nullptr;
    CBasePositionableObject *m_bottomHolder = nullptr;
    CTextObject *m_text = nullptr;
    CTextObject *m_name = nullptr;
    CTextObject *m_time = nullptr;
    CBasePositionableObject *m_rankIcon = nullptr;
    float m_nameBlockWidth = 0.0f;
    float m_timeWidth = 0.0f;
    bool m_hasBottomContent = false;
};
