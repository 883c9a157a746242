/*
 * Checks the widgets of a room card's entry label: their number, order, texts, positions, scales
 * and colour. Each test fills SEntryLabelInputs, lets ChooseEntryLabel pick the label and
 * BuildEntryLabel turn it into widgets, and then looks at the children in the order they were
 * added. That order matters, as the tests find the text and its companion by index and tell their
 * types apart by dynamic_cast.
 */
#include "Game/UI/Screens/Menu/GettingIntoGame/RoomEntryLabel.h"

#include "Game/UI/Widgets/ValueDisplay.h"
#include "Graphics/Font/TextObject.h"
#include "Graphics/Objects/BasePositionableObject.h"
#include "Graphics/Sprites/Sprite.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace RoomEntryLabelTests
{
using NRoomSelect::eEntryLabel;

// The label's widgets, in the order built.
std::vector<CBasePositionableObject *> LabelParts(CBasePositionableObject *label)
{
    std::vector<CBasePositionableObject *> parts;
    for (CBasePositionableObject &child : label->GetChildren())
        parts.push_back(&child);
    return parts;
}

class RoomEntryLabelTest : public testing::Test
{
protected:
    // Built labels hang on m_parent, so deleting its children here frees them all at once.
    // Pointers taken from LabelParts are valid until then.
    void TearDown() override { m_parent.DeleteChildren(); }
    // The price goes in twice: within the inputs it decides which label is chosen, and as
    // inputs.entryCost it is the figure to draw. A second call in the same test adds another label
    // beside the first and leaves the first one's parts alive.
    CBasePositionableObject *Build(const NRoomSelect::SEntryLabelInputs &inputs, bool watchAd)
    {
        CBasePositionableObject *label = NRoomSelect::BuildEntryLabel(NRoomSelect::ChooseEntryLabel(inputs, nullptr),
                                                                      inputs.entryCost, watchAd, nullptr, nullptr);
        label->SetParent(&m_parent);
        return label;
    }

    CBasePositionableObject m_parent;
};

TEST_F(RoomEntryLabelTest, ShortMedallionsShowGetMoreWithTheCostInRed)
{
    NRoomSelect::SEntryLabelInputs inputs;
    inputs.entryCost = 100;
    inputs.medallions = 40;
    const auto parts = LabelParts(Build(inputs, false));
    ASSERT_EQ(parts.size(), 2u);
    auto *text = dynamic_cast<CTextObject *>(parts[0]);
    ASSERT_NE(text, nullptr);
    EXPECT_EQ(text->GetText(), "Get More");
    auto *cost = dynamic_cast<CValueDisplay *>(parts[1]);
    ASSERT_NE(cost, nullptr);
    // The two lines stand around the label's middle, which its room card puts in the middle of its button.
    EXPECT_FLOAT_EQ(text->GetPosition().y, -14.0f);
    EXPECT_FLOAT_EQ(cost->GetPosition().y, 14.0f);
    EXPECT_FLOAT_EQ(cost->GetScale().x, 1.12f);
    ASSERT_NE(cost->GetText(), nullptr);
    EXPECT_EQ(cost->GetText()->GetColourTop(), CRGBA(233, 0, 0, 255));

    // Just the balance changes, from 40 to 100 against a cost of 100. Meeting the price exactly is
    // enough to pay, so the text changes and the cost is no longer red.
    inputs.medallions = 100;
    const auto paid = LabelParts(Build(inputs, false));
    ASSERT_EQ(paid.size(), 2u);
    EXPECT_EQ(dynamic_cast<CTextObject *>(paid[0])->GetText(), "Entry Cost");
    EXPECT_NE(dynamic_cast<CValueDisplay *>(paid[1])->GetText()->GetColourTop(), CRGBA(233, 0, 0, 255));
}

TEST_F(RoomEntryLabelTest, ATicketShowsTheTokenAndAWatchAdRoomIsDrawnSmaller)
{
    NRoomSelect::SEntryLabelInputs inputs;
    inputs.entryCost = 100;
    // One free entry replaces the price: the second part is a sprite instead of a value display,
    // placed left of the middle at -42 with the text moved right to 30 to make room. The 0.75 for
    // a watch-ad room is set on the label as a whole, while the token has its own scale.
    inputs.freeEntries = 1;
    CBasePositionableObject *label = Build(inputs, true);
    EXPECT_FLOAT_EQ(label->GetScale().x, 0.75f);
    const auto parts = LabelParts(label);
    ASSERT_EQ(parts.size(), 2u);
    EXPECT_EQ(dynamic_cast<CTextObject *>(parts[0])->GetText(), "Use Free\nEntry!");
    EXPECT_FLOAT_EQ(parts[0]->GetPosition().x, 30.0f);
    ASSERT_NE(dynamic_cast<CSprite *>(parts[1]), nullptr);
    EXPECT_FLOAT_EQ(parts[1]->GetPosition().x, -42.0f);
    EXPECT_FLOAT_EQ(parts[1]->GetScale().x, 0.7f);
}

TEST_F(RoomEntryLabelTest, AClubRoomForANonMemberShowsJoinClubAndTheNextFreeEntry)
{
    NRoomSelect::SEntryLabelInputs inputs;
    inputs.clubRoom = true;
    inputs.entryCost = 100;
    // The time is given in milliseconds and written here in whole seconds: 90000 / 1000 = 90.
    inputs.millisecondsToNextClubEntry = 90000;
    const auto parts = LabelParts(Build(inputs, false));
    ASSERT_EQ(parts.size(), 2u);
    EXPECT_EQ(dynamic_cast<CTextObject *>(parts[0])->GetText(), "Join Club");
    EXPECT_EQ(dynamic_cast<CTextObject *>(parts[1])->GetText(), "1 entry in 90");
    EXPECT_FLOAT_EQ(parts[1]->GetScale().x, 0.8f);

    // Default inputs describe a room that costs nothing and is no club room. Its single line
    // stands at height 0, not at -14 as the upper line of a pair does.
    NRoomSelect::SEntryLabelInputs free;
    const auto entered = LabelParts(Build(free, false));
    ASSERT_EQ(entered.size(), 1u);
    EXPECT_EQ(dynamic_cast<CTextObject *>(entered[0])->GetText(), "Enter Battle!");
    EXPECT_FLOAT_EQ(entered[0]->GetPosition().y, 0.0f);
}
} // namespace RoomEntryLabelTests
