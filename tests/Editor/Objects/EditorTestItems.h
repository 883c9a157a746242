/*
 * Supplies what the editor toolbox tests share: a frame of a chosen size, and a toolbox item that
 * records what reaches it. The item counts each selection change and then hands it on to
 * CToolboxItem, while tool touches end in a log that belongs to the test.
 */
#pragma once

#include "Editor/Objects/ToolboxItem.h"
#include "Graphics/Management/SpriteInfo.h"
#include "Graphics/Management/SpriteInfoBuilders.h"
#include "Math/MathematicTypes/Vec2.h"

#include <memory>
#include <string>
#include <vector>

namespace EditorTestItems
{
// A bare frame of the size (no texture).
inline std::unique_ptr<SSpriteInfo> Frame(float width, float height)
{
    return std::make_unique<SSpriteInfo>(
        MakeSpriteInfo(256, 256, 0.0f, 0.0f, width, height, 1.0f, 1.0f, 0.0f, 0.0f, CVec2(0.0f, 0.0f)));
}

// An item that counts its selections and writes down the tool touches it gets ("began 10,20").
class CRecordingItem : public CToolboxItem
{
public:
    // One frame fills both of the base's frame arguments, so a test needs a single Frame().
    CRecordingItem(CInput *input, SSpriteInfo *frame, std::vector<std::string> *log = nullptr)
        : CToolboxItem(input, frame, frame), m_log(log)
    {
    }
    void Select() override
    {
        ++selects;
        CToolboxItem::Select();
    }
    void Deselect() override
    {
        ++deselects;
        CToolboxItem::Deselect();
    }
    void ToolTouchBegan(const CVec2 &position, const bool &) override { Write("began", position); }
    void ToolTouchMoved(const CVec2 &position, const bool &) override { Write("moved", position); }
    void ToolTouchEnded(const CVec2 &position, const bool &) override { Write("ended", position); }

    int selects = 0;
    int deselects = 0;

private:
    void Write(const char *what, const CVec2 &position)
    {
        // The casts drop the fraction towards zero: "began" at (300.9, 200.2) is logged as "began
        // 300,200". Without a log the touch is dropped.
        if (m_log != nullptr)
            m_log->push_back(std::string(what) + " " + std::to_string(static_cast<int>(position.x)) + "," +
                             std::to_string(static_cast<int>(position.y)));
    }

    // Not owned and may be null; a log that is given must outlive the touches sent to the item.
    std::vector<std::string> *m_log;
};
}
