/*
 * Presses a chat picker's buttons by calling it directly, steps time by hand, and reads back its
 * buttons, panel state, timers and posted events. The fixture launches a game, puts three packs of
 * its own into the game's pointers and gives the game its list back afterwards. Picker writes the
 * owned packs into the profile and builds a picker over them; Open then brings the panel up, after
 * which a phrase or an arrow can be pressed. Time passes through Step, which moves the shared
 * transitions before the picker.
 */
#include "Game/UI/Widgets/CannedChat/CannedChatChoices.h"

#include "Game/UI/Widgets/UIGameRun.h"

#include "Events/EventManager.h"
#include "Events/Observer.h"
#include "Game/Match/Events/OpponentEvents.h"
#include "Game/Definitions/Factories/CannedChatDataList.h"
#include "Game/App/GameSystemPointers.h"
#include "Game/Profile/PlayerProfileV1.h"
#include "Game/UI/Widgets/PoppingObject.h"
#include "Graphics/Buttons/BaseButton.h"
#include "Graphics/Font/TextObject.h"
#include "Math/Transitions/Transitions.h"
#include "Support/DefinitionFolder.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace CannedChatChoicesTests
{
using UIGameRunSupport::CUIGameRun;

// The phrases posted on an event manager, as "pack/message".
class CPostedPhrases : public CObserver<CCannedChatMessageEvent>
{
public:
    explicit CPostedPhrases(CEventManager *events) { Subscribe(events); }
    // Subscribing to null detaches the observer. The manager belongs to the launched game and
    // outlives this local, so it must not keep a pointer to it.
    ~CPostedPhrases() override { Subscribe(nullptr); }
    void HandleEvent(CCannedChatMessageEvent *event, bool &) override
    {
        posted.push_back(std::to_string(event->m_packIndex) + "/" + std::to_string(event->m_messageIndex));
    }
    std::vector<std::string> posted;
};

// Pickers on the launched game's bundle over three packs of its own: pack 0 has a lobby-only phrase between
// six game texts and a face after them; packs 1 and 2 one text each.
class CannedChatChoicesTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_run = std::make_unique<CUIGameRun>();
        // A fatal failure here skips the test body but not TearDown, which then finds m_pointers
        // still null.
        ASSERT_TRUE(m_run->loaded);
        // Buttons are named by the phrase's index in the whole list, lobby phrase included: A is
        // Message_0, L would be Message_1, B to E are Message_2 to Message_5, F would be Message_6
        // and the face is Message_7.
        m_folder.Write(std::string(kChatPackFolder) + "Six.json", R"({"PackName": "Six", "MessageInfo": [
            {"MessageData": "A", "Location": ["Game"]}, {"MessageData": "L", "Location": ["Lobby"]},
            {"MessageData": "B", "Location": ["Game"]}, {"MessageData": "C", "Location": ["Game"]},
            {"MessageData": "D", "Location": ["Game"]}, {"MessageData": "E", "Location": ["Game"]},
            {"MessageData": "F", "Location": ["Game"]},
            {"Type": "Face", "MessageData": "chat_face_happy", "Location": ["Game"]}]})");
        // This pack and the next give no Location, and their phrase is still offered in the picker
        // as Message_0.
        m_folder.Write(std::string(kChatPackFolder) + "One.json",
                       R"({"PackName": "One", "MessageInfo": [{"MessageData": "Hi"}]})");
        m_folder.Write(std::string(kChatPackFolder) + "Two.json",
                       R"({"PackName": "Two", "MessageInfo": [{"MessageData": "GG"}]})");
        // The order of the files gives the pack indices that ChatPacks refers to: Six is 0, One is
        // 1 and Two is 2.
        m_folder.Write(std::string(kChatPackFolder) + "CacheList.json",
                       R"({"Files": ["Six.json", "One.json", "Two.json"]})");
        ASSERT_TRUE(m_packs.BuildFromFolderData(kChatPackFolder, m_folder.FileIO()));
        m_pointers = m_run->game->GetSystemPointers();
        // Kept so that TearDown can put it back. m_packs is a member of the fixture, so the game
        // must not be left pointing at it when it shuts down.
        m_shippedPacks = m_pointers->m_pCannedChatList;
        m_pointers->m_pCannedChatList = &m_packs;
    }
    void TearDown() override
    {
        // The pickers were built on the game's pointers and on m_packs, so they are deleted while
        // both are still there. Leaving them to m_parent's destructor would be too late, because
        // m_run is reset below.
        m_parent.DeleteChildren();
        if (m_pointers != nullptr)
            m_pointers->m_pCannedChatList = m_shippedPacks;
        m_run.reset();
    }
    // The caller gets a plain pointer, but the parent owns the picker and deletes it in TearDown.
    // The owned packs are written first, since the picker offers its phrases and pack label
    // without a frame having run. A second call overwrites the profile's list for the whole game.
    CCannedChatChoices *Picker(const std::vector<std::int32_t> &owned)
    {
        m_pointers->m_pProfile->m_social.ChatPacks = owned;
        auto *picker = new CCannedChatChoices(m_pointers, 2, false, true);
        picker->SetParent(&m_parent);
        return picker;
    }
    // Gives null when the picker has no button of that name, which tests use to check that a
    // phrase is on offer. The list can hold null entries, so each is checked before its name is
    // read.
    static CBaseButton *Button(CCannedChatChoices *picker, const std::string &name)
    {
        for (CBaseButton *button : picker->GetButtons())
            if (button != nullptr && button->GetName() == name)
                return button;
        return nullptr;
    }
    static std::vector<std::string> Phrases(CCannedChatChoices *picker)
    {
        std::vector<std::string> names;
        // A find result of 0 means the name starts with the prefix, which leaves out the chat
        // button and the Set_ arrows. The names keep the order of the picker's list.
        for (CBaseButton *button : picker->GetButtons())
            if (button != nullptr && button->GetName().find("Message_") == 0)
                names.push_back(button->GetName());
        return names;
    }
    static void Press(CCannedChatChoices *picker, const std::string &name)
    {
        CBaseButton *button = Button(picker, name);
        // This ends the helper alone: the failure is recorded and the calling test goes on.
        ASSERT_NE(button, nullptr) << name;
        SButtonCB info;
        info.event = eButtonEvent_Clicked;
        // The click goes straight to the picker, without touch input or a hit test, so a press
        // arrives even while the panel is popping or hidden. Ignoring it is then up to the picker.
        picker->ButtonPressed(button, info);
    }
    // One frame: the bundle's transitions, then the picker with its children.
    void Step(CCannedChatChoices *picker, float dt)
    {
        m_pointers->m_pTransitions->Update(dt);
        picker->ProcessAll(dt);
    }
    // 0.3 s in three frames: long enough for a pop to end and be seen ended.
    void Settle(CCannedChatChoices *picker)
    {
        for (int frame = 0; frame < 3; ++frame)
            Step(picker, 0.1f);
    }
    // Opens the panel and lets it settle.
    void Open(CCannedChatChoices *picker)
    {
        Press(picker, CCannedChatChoices::kChatButtonName);
        Settle(picker);
        ASSERT_EQ(picker->GetPanel()->GetState(), ePoppingState_Shown);
    }

    std::unique_ptr<CUIGameRun> m_run;
    CGameSystemPointers *m_pointers = nullptr;
    CCannedChatDataList *m_shippedPacks = nullptr;
    CDefinitionFolder m_folder;
    CCannedChatDataList m_packs;
    CBasePositionableObject m_parent;
};

TEST_F(CannedChatChoicesTest, ThePanelShowsTheFirstFiveTextsOfTheLocationAndStillTheFacesAfterThem)
{
    CCannedChatChoices *picker = Picker({0});
    // "L" (lobby only) takes no place; "F", the sixth game text, none is left for; the face still shows.
    EXPECT_EQ(Phrases(picker), (std::vector<std::string> {"Message_0", "Message_2", "Message_3", "Message_4",
                                                          "Message_5", "Message_7"}));
    // Places follow the row, not the message index: Message_2 stands in the second row because L
    // takes none, and Message_5 in the fifth. The fourth and fifth rows have a negative y scale,
    // so their buttons are flipped vertically. The face has a place and scale of its own.
    const struct
    {
        const char *name;
        float x;
        float y;
        float scaleY;
    } places[] = {{"Message_0", 60.0f, -44.0f, 0.7f},  {"Message_2", 70.0f, -22.0f, 0.7f},
                  {"Message_4", 70.0f, 17.0f, -0.7f},  {"Message_5", 60.0f, 39.0f, -0.7f},
                  {"Message_7", -30.0f, -55.0f, 0.5f}};
    for (const auto &place : places)
    {
        SCOPED_TRACE(place.name);
        auto *drawable = dynamic_cast<CBasePositionableObject *>(Button(picker, place.name));
        ASSERT_NE(drawable, nullptr);
        EXPECT_FLOAT_EQ(drawable->GetPosition().x, place.x);
        EXPECT_FLOAT_EQ(drawable->GetPosition().y, place.y);
        EXPECT_FLOAT_EQ(drawable->GetScale().y, place.scaleY);
    }
}

TEST_F(CannedChatChoicesTest, OnePackHasNoSwitcherAndTheArrowsWrapWithAOneBasedLabel)
{
    // This picker stays under m_parent beside the next one until TearDown.
    EXPECT_EQ(Picker({0})->GetSwitcher(), nullptr);
    CCannedChatChoices *picker = Picker({0, 1, 2});
    ASSERT_NE(picker->GetPackLabel(), nullptr);
    EXPECT_EQ(picker->GetPackLabel()->GetText(), "Pack 1");
    Open(picker);
    // From position 0, Prev wraps to 2, Next wraps from 2 to 0, and Next again gives 1; the label
    // is the position plus one. Message_7 exists in pack 0 alone, so finding it shows that the
    // first pack's buttons are back.
    const struct
    {
        const char *arrow;
        std::size_t position;
        const char *label;
        const char *phrase;
    } steps[] = {{"Set_Prev", 2, "Pack 3", "Message_0"}, {"Set_Next", 0, "Pack 1", "Message_7"},
                 {"Set_Next", 1, "Pack 2", "Message_0"}};
    for (const auto &step : steps)
    {
        SCOPED_TRACE(step.label);
        Press(picker, step.arrow);
        EXPECT_EQ(picker->GetPackPosition(), step.position);
        EXPECT_EQ(picker->GetPackLabel()->GetText(), step.label);
        EXPECT_NE(Button(picker, step.phrase), nullptr);
        // Changing the pack pops the panel in again. Settling afterwards brings it to rest, so the
        // next round sees a new pop and not the tail of this one.
        EXPECT_EQ(picker->GetPanel()->GetState(), ePoppingState_PoppingIn);
        Settle(picker);
    }
}

TEST_F(CannedChatChoicesTest, TheChatButtonDoesNothingWhileThePanelPops)
{
    CCannedChatChoices *picker = Picker({0});
    Press(picker, CCannedChatChoices::kChatButtonName);
    EXPECT_EQ(picker->GetPanel()->GetState(), ePoppingState_PoppingIn);
    // Had this press counted, the panel would have turned round to popping out. The press during
    // the closing pop below is checked in the same way.
    Press(picker, CCannedChatChoices::kChatButtonName);
    EXPECT_EQ(picker->GetPanel()->GetState(), ePoppingState_PoppingIn);
    Settle(picker);
    Press(picker, CCannedChatChoices::kChatButtonName);
    EXPECT_EQ(picker->GetPanel()->GetState(), ePoppingState_PoppingOut);
    Press(picker, CCannedChatChoices::kChatButtonName);
    EXPECT_EQ(picker->GetPanel()->GetState(), ePoppingState_PoppingOut);
    Settle(picker);
    EXPECT_FALSE(picker->IsOpen());
}

TEST_F(CannedChatChoicesTest, AnOpenPanelClosesAfterFiveSecondsOfNothing)
{
    CCannedChatChoices *picker = Picker({0});
    Open(picker);
    // 0.3 s of opening counted too; 4.7 s are left.
    for (int frame = 0; frame < 280; ++frame)
        Step(picker, 1.0f / 60.0f);
    // 0.3 s plus 280 frames of 1/60 s is about 4.97 s, just under the limit; three more frames
    // make about 5.02 s.
    EXPECT_EQ(picker->GetPanel()->GetState(), ePoppingState_Shown);
    for (int frame = 0; frame < 3; ++frame)
        Step(picker, 1.0f / 60.0f);
    EXPECT_EQ(picker->GetPanel()->GetState(), ePoppingState_PoppingOut);
    // A timer at -1 is not running; the cooldown timer uses the same value.
    EXPECT_FLOAT_EQ(picker->GetAutoCloseTimer(), -1.0f);
}

TEST_F(CannedChatChoicesTest, APhraseIsPostedOnceCountedAndTheChatButtonRestsTwoSeconds)
{
    CPostedPhrases posted(m_pointers->m_pEventManager);
    CCannedChatChoices *picker = Picker({0, 1});
    const std::uint32_t usesBefore = m_pointers->m_pProfile->m_social.CannedChatEmoteUse;
    Open(picker);
    Press(picker, "Set_Next");
    Settle(picker);
    Press(picker, "Message_0");
    // The observer has the phrase as soon as the press returns, with no frame in between. The
    // owned list {0, 1} puts pack 1 at position 1, so one Set_Next leads to it.
    EXPECT_EQ(posted.posted, (std::vector<std::string> {"1/0"}));
    EXPECT_EQ(m_pointers->m_pProfile->m_social.CannedChatEmoteUse, usesBefore + 1);
    EXPECT_EQ(picker->GetPanel()->GetState(), ePoppingState_PoppingOut);
    EXPECT_EQ(picker->GetChatButtonPopper()->GetState(), ePoppingState_PoppingOut);
    // The panel is gone: a second tap on the phrase posts nothing.
    Settle(picker);
    // The button may or may not still exist once the panel has closed, and both are accepted.
    // Press would fail on a missing button, so the click is built by hand.
    if (CBaseButton *again = Button(picker, "Message_0"))
    {
        SButtonCB info;
        info.event = eButtonEvent_Clicked;
        picker->ButtonPressed(again, info);
    }
    EXPECT_EQ(posted.posted.size(), 1u);
    // 0.3 s of closing have passed; the button comes back 1.7 s later.
    for (int frame = 0; frame < 96; ++frame)
        Step(picker, 1.0f / 60.0f);
    // 0.3 s plus 96 frames of 1/60 s is 1.9 s, so the rest is not over; eight more frames make
    // about 2.03 s.
    EXPECT_EQ(picker->GetChatButtonPopper()->GetState(), ePoppingState_Hidden);
    EXPECT_GT(picker->GetCooldownTimer(), 0.0f);
    for (int frame = 0; frame < 8; ++frame)
        Step(picker, 1.0f / 60.0f);
    EXPECT_FLOAT_EQ(picker->GetCooldownTimer(), -1.0f);
    EXPECT_NE(picker->GetChatButtonPopper()->GetState(), ePoppingState_Hidden);
}

TEST_F(CannedChatChoicesTest, UsesStopOneShortOfTheLargestCount)
{
    CCannedChatChoices *picker = Picker({0});
    // This is 2^32 - 2, so one more use would reach the largest 32-bit value. The count is
    // expected to stay put, and so can never wrap to 0.
    m_pointers->m_pProfile->m_social.CannedChatEmoteUse = 4294967294u;
    Open(picker);
    Press(picker, "Message_0");
    EXPECT_EQ(m_pointers->m_pProfile->m_social.CannedChatEmoteUse, 4294967294u);
}
} // namespace CannedChatChoicesTests
