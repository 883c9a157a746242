/*
 * Pairs two value displays that count in opposite directions over the same duration, so a gain
 * seems to drain into a total. Create and ShowGain only prepare held counts; StartCountAfter
 * releases both, and Process hides the gain when it has run out. The gain is a child of the total
 * and moves with it.
 */
#include "Game/UI/Widgets/XPDisplayObject.h"

#include "Game/UI/Widgets/ValueDisplay.h"

namespace
{
constexpr float kGainGap = 5.0f;
// A right-aligned total moves left to make room for the gain.
constexpr float kRightAlignedShift = 12.0f;
} // namespace

CXPDisplayObject *CXPDisplayObject::Create(std::int64_t total, std::int64_t gain, std::int32_t type,
                                           std::int32_t alignment, const char *prefix,
                                           const boost::shared_ptr<CFont> &font, CGameSystemPointers *pointers,
                                           float duration)
{
    auto *display = new CXPDisplayObject();
    display->m_duration = duration;
    // A std::string must not be built from a null pointer, so a missing prefix becomes an empty
    // one.
    const std::string prefixText = prefix != nullptr ? prefix : "";
    display->m_total = new CValueDisplay(total, font, pointers, alignment, CValueDisplay::kIconKeepsPlace, type,
                                         prefixText, "", false);
    // Not started, and with a delay of 0, so it waits for StartCountAfter. With total 100 and gain
    // 50 this one runs from 100 to 150 and the other from 50 to 0.
    display->m_total->AnimateToValue(total + gain, false, duration, 0.0f);
    display->AddChild(display->m_total);
    display->m_gain =
        new CValueDisplay(gain, font, pointers, alignment, CValueDisplay::kIconKeepsPlace, type, "+", "", false);
    display->m_gain->AnimateToValue(0, false, duration, 0.0f);

    CValueDisplay &totalDisplay = *display->m_total;
    CValueDisplay &gainDisplay = *display->m_gain;
    // The gain's offset is relative to the total and measured with the starting values; it is not
    // updated as the digits change.
    switch (alignment)
    {
    case CValueDisplay::kAlignCentre:
        gainDisplay.SetX(totalDisplay.GetHalfWidth() * totalDisplay.GetScale().x + kGainGap);
        break;
    case CValueDisplay::kAlignLeft:
        gainDisplay.SetX(totalDisplay.GetScaledWidth() + kGainGap);
        break;
    case CValueDisplay::kAlignRight:
        gainDisplay.SetX(gainDisplay.GetScaledWidth());
        totalDisplay.SetX(totalDisplay.GetPosition().x - kRightAlignedShift);
        break;
    default:
        break;
    }
    totalDisplay.AddChild(&gainDisplay);
    gainDisplay.SetShown(gain > 0);
    return display;
}

CXPDisplayObject::~CXPDisplayObject() = default;

void CXPDisplayObject::Process(const float &dt)
{
    CBasePositionableObject::Process(dt);
    // Checked after the base has processed the children, so the gain goes in the same step that
    // brings it to 0.
    if (m_gain != nullptr && m_gain->GetValue() == 0)
        m_gain->SetShown(false);
}

void CXPDisplayObject::StartCountAfter(float delay)
{
    m_total->StartCountAfter(delay);
    m_gain->StartCountAfter(delay);
}

void CXPDisplayObject::ShowGain(std::int64_t gain)
{
    const std::int64_t total = m_total->GetValue();
    // Set first, because a count starts from the value shown.
    m_gain->SetValue(gain);
    m_gain->AnimateToValue(0, false, m_duration, 0.0f);
    m_total->AnimateToValue(static_cast<std::int64_t>(static_cast<float>(total + gain)), false, m_duration, 0.0f);
    // Needed for a second gain, since Process hid the display when the previous count reached 0.
    m_gain->SetShown(gain > 0);
}
