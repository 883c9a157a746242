#pragma once

#include "platform/desktop/UIDriver.h"

#include "Graphics/Buttons/BaseButton.h"
#include "Graphics/Objects/BasePositionableObject.h"
#include "Graphics/Render/DrawnLayout.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace CaptionLayout
{
// A caption's glyphs may stand this far (logical units) from the middle of its button's face.
constexpr float kOffCentre = 1.5f;

inline float Middle(float low, float high) { return 0.5f * (low + high); }

// Each button's caption in the middle of the button's face as the last frame drew them: the middle of the
// caption's glyphs and of the face (the button's largest drawn part) at most kOffCentre apart both ways, and
// one caption to a button. A face whose right end carries a mark of its own (rightRoom units) centres its caption
// on the rest.
inline void ExpectCaptionsCentred(const std::vector<const CBasePositionableObject *> &buttons, float rightRoom = 0.0f)
{
    const DrawnLayout::SFrame &frame = DrawnLayout::LastFrame();
    for (const CBasePositionableObject *drawable : buttons)
    {
        ASSERT_NE(drawable, nullptr);
        const DrawnLayout::SFace *face = nullptr;
        for (const DrawnLayout::SFace &part : frame.faces)
            if (part.button == drawable &&
                (face == nullptr ||
                 part.visible.Width() * part.visible.Height() > face->visible.Width() * face->visible.Height()))
                face = &part;
        ASSERT_NE(face, nullptr) << "the button drew no face";
        int captions = 0;
        for (const DrawnLayout::SText &text : frame.texts)
        {
            if (text.button != drawable)
                continue;
            ++captions;
            EXPECT_NEAR(Middle(text.rect.left, text.rect.right),
                        Middle(face->visible.left, face->visible.right - rightRoom), kOffCentre)
                << "'" << text.text << "' across";
            EXPECT_NEAR(Middle(text.rect.top, text.rect.bottom), Middle(face->visible.top, face->visible.bottom),
                        kOffCentre)
                << "'" << text.text << "' up and down";
        }
        EXPECT_EQ(captions, 1);
    }
}

// The same for the named buttons of a screen.
inline void ExpectCaptionsCentred(CUIDriver &driver, const std::string &screen, const std::vector<std::string> &names,
                                  float rightRoom = 0.0f)
{
    for (const std::string &name : names)
    {
        SCOPED_TRACE(screen + " " + name);
        ExpectCaptionsCentred({dynamic_cast<const CBasePositionableObject *>(driver.FindButton(screen, name))},
                              rightRoom);
    }
}
} // namespace CaptionLayout
