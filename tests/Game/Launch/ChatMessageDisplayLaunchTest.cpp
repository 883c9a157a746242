/*
 * Launches the game headlessly or with graphics through the UI driver, puts chat bubbles on a bare
 * test popup over the main menu, and checks their colours, header parts, sizes and drawn pixels. A
 * test builds a message with Received, turns it into a bubble with Make or MakeFilled, and hands
 * it to the popup's Add, which places it and registers its texts so the driver can read them back
 * by name. The fixture has to reach a settled menu and an open popup before it signs in the local
 * user, whose id then decides which bubbles count as the player's own. Pictures need graphics, so
 * a run without them accepts an empty picture name and skips the pixel checks.
 */
#include "platform/desktop/UIDriver.h"

#include "BaseApplication/Screens/ScreenManager.h"
#include "Game/App/GameSystemPointers.h"
#include "Game/Social/Guilds/ChatMessage.h"
#include "Game/Social/Guilds/GuildInfo.h"
#include "Game/UI/Widgets/Chat/ChatMessageDisplay.h"
#include "Game/UI/Screens/PopupScreenBase.h"
#include "Game/App/ZorbsXR9Game.h"
#include "Graphics/Font/TextObject.h"
#include "Graphics/Management/TextureManager.h"
#include "Graphics/Objects/ColouredQuad.h"
#include "Networking/QXAPI/Impl/QXMessages.h"
#include "Networking/QXAPI/QXSession.h"
#include "Platform/Shared/ScreenMetrics.h"

#include "Support/LogCapture.h"
#include "Support/UI/ScreenshotPixel.h"
#include "Support/WebAPI/SignedInSession.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstdlib>
#include <ctime>
#include <memory>
#include <string>
#include <vector>

namespace ChatMessageDisplayLaunchDetail
{
// An upper limit on frames for each wait during start-up, so a launch that never gets there fails
// the test instead of hanging it.
constexpr int kBubbleLoadFrames = 100000;
constexpr float kPopupPriority = -10.0f;
// 2026-01-01 09:05:00 UTC, in milliseconds.
constexpr std::uint64_t kNineOhFiveMS = 1767258300000ull;
constexpr const char *kOtherUser = "u-other";

// A popup that draws the bubbles the test gives it on its content root, with the chat font and the clan sheet
// in use.
class CChatBubblesScreen : public CPopupScreenBase
{
public:
    static constexpr const char *kName = "ChatBubblesTestScreen";

    explicit CChatBubblesScreen(CGameSystemPointers *bundle) : CPopupScreenBase(kName, bundle) {}
    void Init(IScreenData *data) override
    {
        // The base set-up comes first, then the font and sheet are put in use for this screen,
        // because bubbles take their glyphs and sprites from them.
        CPopupScreenBase::Init(data);
        StartUsingAsset(CAssetBag::eAssetType_Font, CChatMessageDisplay::kFont);
        StartUsingAsset(CAssetBag::eAssetType_Texture, CChatMessageDisplay::kSheet);
    }
    // Scales everything about the content root.
    void Fit(float scale) { GetContentRoot()->SetScale(scale, scale); }

    // The bubble with its top-left corner at (left, top) of the screen; its texts named "<name>.name", ".time"
    // and ".text".
    void Add(CChatMessageDisplay *bubble, const std::string &name, float left, float top)
    {
        // Bubble positions are centres measured from the content root, while callers give a
        // top-left corner from the screen's own corner. On a 480 wide screen, a bubble 300 wide
        // with left 10 gets x = 10 + 150 - 240 = -80, which puts its left edge at -230, 10 in from
        // the screen's edge at -240.
        const float width = static_cast<float>(GetScreenMetrics()->logicalWidth);
        const float height = static_cast<float>(GetScreenMetrics()->logicalHeight);
        // The open popup's content root sits at the screen's centre.
        bubble->SetPosition(left + bubble->GetHalfWidth() - width * 0.5f, top + bubble->GetHalfHeight() - height * 0.5f);
        GetContentRoot()->AddChild(bubble);
        // A bubble lacks some texts depending on its type, and a missing one is not registered.
        // The header test relies on this: it expects an empty string when it reads such a name.
        if (bubble->GetNameText() != nullptr)
            RegisterText(name + ".name", bubble->GetNameText());
        if (bubble->GetTimeText() != nullptr)
            RegisterText(name + ".time", bubble->GetTimeText());
        if (bubble->GetText() != nullptr)
            RegisterText(name + ".text", bubble->GetText());
    }
};

CChatMessage Received(CChatMessage::eChatMessageType type, const std::string &sender, const std::string &name,
                      std::int32_t rank, const std::string &text)
{
    // The message id is built from the name, so messages with the same name share an id. The time
    // is the same for each message, which is why the header test can expect 09:05 throughout.
    CChatMessage message(type, text, "m-" + name, sender, kNineOhFiveMS, false);
    message.sName = name;
    message.iRank = rank;
    return message;
}

bool SameColour(const CRGBA &a, const CRGBA &b)
{
    // Compares the four channels exactly, alpha included, with no tolerance. The pixel check in
    // the last test allows a small difference instead, since it reads a rendered picture.
    return a.r == b.r && a.g == b.g && a.b == b.b && a.a == b.a;
}

class ChatMessageDisplayLaunch : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Clock texts are local time; the test's is UTC.
        setenv("TZ", "UTC", 1);
        // Makes the C library take up the zone just set; without it a zone read earlier could stay
        // in force and the clock texts would shift by the machine's offset. Both calls come before
        // the launch.
        tzset();
        // A failed assertion here keeps the test body from running, so the tests can use the
        // bundle and the screen without checking them.
        ASSERT_TRUE(m_driver.Launch());
        ASSERT_TRUE(m_driver.RunUntilScreenRunning("MainMenuScreen", kBubbleLoadFrames) &&
                    m_driver.RunUntilMenuSettled(kBubbleLoadFrames));
        m_bundle = m_driver.GetGame().GetSystemPointers();
        m_screen = new CChatBubblesScreen(m_bundle);
        m_driver.GetGame().m_pScreenManager->AddScreen(m_screen, nullptr, 0, kPopupPriority);
        ASSERT_TRUE(m_driver.RunUntilPopupOpen(CChatBubblesScreen::kName, kBubbleLoadFrames));
        // The menu runs offline; the local player is the one signed in.
        StoreSignedInSession("u-local");
        // Read back from the session rather than repeated as a literal, so the sender of a local
        // message matches whatever id the session really holds. It has to follow the sign-in
        // above.
        m_localUser = QXSession::Instance()->GetUserID().qxapiID;
    }
    void TearDown() override { StoreSignedInSession(""); }

    // A picture shows the last frame that ran before the call: the bubbles added since are drawn by one more
    // frame first. Empty without graphics.
    std::string SavePicture(const std::string &fileName)
    {
        // Needed because Add changes the scene without drawing it; calling SaveScreenshot straight
        // after Add would give a picture without the newest bubbles.
        m_driver.RunFrames(1);
        return m_driver.SaveScreenshot(fileName);
    }

    CChatMessageDisplay *Make(const CChatMessage &message) const
    {
        // The bubble comes back without body, header text or card. It belongs to the caller until
        // it is added to the screen, so one that is never added has to be deleted, as the colour
        // test does.
        return new CChatMessageDisplay(message, m_bundle->m_pTextureManager, m_bundle->m_pFontManager);
    }
    // As the chat screen fills each type.
    CChatMessageDisplay *MakeFilled(const CChatMessage &message, float cardHeight = 60.0f) const
    {
        // The type picks the content: a regular message gets wrapped body text, a replay gets a
        // coloured card plus a fixed header, and the rest show their text in the header. A
        // replay's own text, such as "{}", is therefore not displayed. The second argument of
        // SetHeaderText is true just for system messages, the type whose text the header test
        // expects to be centred.
        CChatMessageDisplay *bubble = Make(message);
        if (message.eType == CChatMessage::eRegular)
            bubble->SetBodyText(message.sText);
        else if (message.eType == CChatMessage::eReplay)
        {
            auto *card = new CColouredQuad(0.0f, 0.0f, 300.0f, cardHeight);
            card->SetColourRGBA(40, 40, 60, 255, CColouredQuad::kAllCorners);
            bubble->SetBottomContent(card);
            bubble->SetHeaderText("Shared a Replay:", false);
        }
        else
            bubble->SetHeaderText(message.sText, message.eType == CChatMessage::eSystem);
        return bubble;
    }

    CUIDriver m_driver;
    CGameSystemPointers *m_bundle = nullptr;
    CChatBubblesScreen *m_screen = nullptr;
    std::string m_localUser;
};
} // namespace ChatMessageDisplayLaunchDetail

using namespace ChatMessageDisplayLaunchDetail;

TEST_F(ChatMessageDisplayLaunch, ColoursFollowTheTypeAndWhoWroteIt)
{
    // The local rows below mean nothing unless the sign-in took effect, so this stops the test
    // before misleading colour failures appear.
    ASSERT_EQ(m_localUser, "u-local");
    struct Case
    {
        const char *name;
        CChatMessage::eChatMessageType type;
        bool local;
        CRGBA colour;
    };
    // Who wrote the message changes the colour for regular and replay bubbles. The system row is
    // marked local yet expects its own colour, which shows that the type wins there.
    const Case cases[] = {
        {"regular, local", CChatMessage::eRegular, true, CRGBA(13, 131, 236, 255)},
        {"regular, other", CChatMessage::eRegular, false, CRGBA(24, 116, 198, 255)},
        {"replay, local", CChatMessage::eReplay, true, CRGBA(13, 131, 236, 255)},
        {"replay, other", CChatMessage::eReplay, false, CRGBA(24, 116, 198, 255)},
        {"positive", CChatMessage::ePositiveAnnounce, false, CRGBA(49, 148, 24, 255)},
        {"neutral", CChatMessage::eNeutralAnnounce, false, CRGBA(126, 126, 126, 255)},
        {"negative", CChatMessage::eNegativeAnnounce, false, CRGBA(195, 55, 0, 255)},
        {"basic unlock", CChatMessage::eBasicUnlock, false, CRGBA(242, 217, 2, 255)},
        {"special unlock", CChatMessage::eSpecialUnlock, false, CRGBA(245, 142, 0, 255)},
        {"system", CChatMessage::eSystem, true, CRGBA(123, 158, 189, 255)},
        {"invalid", CChatMessage::eInvalid, false, CRGBA(255, 255, 255, 255)},
    };
    CLogCapture log;
    float top = 10.0f;
    for (const Case &c : cases)
    {
        SCOPED_TRACE(c.name);
        CChatMessageDisplay *bubble = Make(Received(c.type, c.local ? m_localUser : kOtherUser, "Ann", 8, "hi"));
        EXPECT_TRUE(SameColour(bubble->GetBody()->GetColour(0), c.colour));
        EXPECT_TRUE(SameColour(bubble->GetOutline()->GetColour(0), CRGBA(0, 0, 0, 255)));
        // The outline is 2 wider than the bubble in total, so 1 shows on each side when both are
        // centred.
        EXPECT_FLOAT_EQ(bubble->GetOutline()->GetWidth(), bubble->GetWidth() + 2.0f);
        EXPECT_FLOAT_EQ(bubble->GetWidth(), CChatMessageDisplay::kWidth);
        // These are heights before any content is set: 15 is the header line alone, and the other
        // types have 10 more. The content test builds on the same two numbers.
        EXPECT_FLOAT_EQ(bubble->GetHeight(), c.type == CChatMessage::eReplay ? 15.0f : 25.0f);
        if (c.type == CChatMessage::eReplay || c.type == CChatMessage::eInvalid)
        {
            // This bubble was never given to the screen, so the test still owns it and frees it
            // here. Skipping Add also leaves top alone, so the picture has no gap.
            delete bubble;
            continue;
        }
        m_screen->Add(bubble, c.name, 10.0f, top);
        // The step is the empty height of 25 plus a gap of 4. Eight bubbles are added, so top runs
        // from 10 to 242.
        top += 29.0f;
    }
    // Exactly one of the eleven rows has the invalid type, so a second entry would mean that a
    // valid type had also fallen through to the fallback.
    EXPECT_EQ(log.Count("Building chat message for NULL message type!"), 1u);
    EXPECT_FALSE(SavePicture("chat_bubble_colours.png").empty() && m_driver.HasGraphics());
}

TEST_F(ChatMessageDisplayLaunch, TheHeaderShowsNameRankIconAndTimeByType)
{
    // Checks the sheet first, so that a missing icon further down points to the rank rules and not
    // to an absent sprite.
    ASSERT_TRUE(m_bundle->m_pTextureManager->HasSprite(CChatMessageDisplay::kSheet, "clans_leader_icon"));
    struct Case
    {
        const char *name;
        CChatMessage::eChatMessageType type;
        std::int32_t rank;
        bool hasName;
        bool hasIcon;
        const char *time;
    };
    // The rows separate rank from type. A pending or out-of-table rank keeps the name but loses
    // the icon, while special unlock and system carry the leader's rank and still show neither, so
    // a rank alone is not enough. The null time marks the type that has no clock text.
    const Case cases[] = {
        {"leader", CChatMessage::eRegular, NGuild::EPermissions::LEADER, true, true, "09:05"},
        {"member", CChatMessage::eRegular, NGuild::EPermissions::MEMBER, true, true, "09:05"},
        {"applicant", CChatMessage::eRegular, NGuild::EPermissions::PENDING, true, false, "09:05"},
        {"a rank outside the table", CChatMessage::eRegular, 9, true, false, "09:05"},
        {"no rank", CChatMessage::eNeutralAnnounce, -1, true, false, "09:05"},
        {"special unlock", CChatMessage::eSpecialUnlock, NGuild::EPermissions::LEADER, false, false, "09:05"},
        {"system", CChatMessage::eSystem, NGuild::EPermissions::LEADER, false, false, nullptr},
    };
    float top = 10.0f;
    for (const Case &c : cases)
    {
        SCOPED_TRACE(c.name);
        CChatMessageDisplay *bubble = MakeFilled(Received(c.type, kOtherUser, "Ann", c.rank, "Welcome"));
        const std::string name = std::string("header ") + c.name;
        m_screen->Add(bubble, name, 10.0f, top);
        top += bubble->GetHeight() + 4.0f;
        EXPECT_EQ(m_driver.ReadText(CChatBubblesScreen::kName, name + ".name"), c.hasName ? "Ann" : "");
        EXPECT_EQ(bubble->GetRankIcon() != nullptr, c.hasIcon);
        EXPECT_EQ(m_driver.ReadText(CChatBubblesScreen::kName, name + ".time"), c.time != nullptr ? c.time : "");
        EXPECT_EQ(bubble->GetTimeWidth() > 0.0f, c.time != nullptr);
        // Adds up the expected block: a margin of 5, then each part that is present followed by 5.
        // A name 20 wide and an icon 12 wide give 5 + 20 + 5 + 12 + 5 = 47, and with neither the
        // block is just 5.
        float nameBlock = 5.0f;
        if (c.hasName)
            nameBlock += bubble->GetNameText()->GetWidth() + 5.0f;
        if (c.hasIcon)
            nameBlock += bubble->GetRankIcon()->GetWidth() + 5.0f;
        EXPECT_FLOAT_EQ(bubble->GetNameBlockWidth(), nameBlock);
        ASSERT_NE(bubble->GetText(), nullptr);
        EXPECT_EQ(bubble->GetText()->GetHorizontalAlignment(),
                  c.type == CChatMessage::eSystem ? SPRITE_ALIGNMENT_CENTRE : SPRITE_ALIGNMENT_LEFT);
    }
    EXPECT_FALSE(SavePicture("chat_bubble_headers.png").empty() && m_driver.HasGraphics());
}

TEST_F(ChatMessageDisplayLaunch, ContentGrowsTheBubble)
{
    // A shared replay: the header line, the card's height and what the header text has beyond the header line;
    // the card stands below the header and inside the bubble.
    constexpr float kCard = 60.0f;
    CChatMessageDisplay *replay = MakeFilled(Received(CChatMessage::eReplay, kOtherUser, "Ann", 8, "{}"), kCard);
    ASSERT_NE(replay->GetText(), nullptr);
    // The header line is 15 high and a taller text pushes the bubble further. With the card of 60,
    // a text 12 high gives 75 and a text 18 high gives 78.
    EXPECT_FLOAT_EQ(replay->GetHeight(), kCard + std::max(15.0f, replay->GetText()->GetHeight()));
    EXPECT_FLOAT_EQ(replay->GetBottomHolder()->GetWidth(), 310.0f);
    EXPECT_FLOAT_EQ(replay->GetBottomHolder()->GetHeight(), replay->GetHeight() - 15.0f);
    // The header's position is its centre, so half of its 15 height below the bubble's top edge
    // puts it flush with that edge. Y grows downwards here.
    EXPECT_FLOAT_EQ(replay->GetHeader()->GetPosition().y, -replay->GetHalfHeight() + 7.5f);
    const float cardMiddle = replay->GetBottomHolder()->GetPosition().y;
    // The card's edges are worked out from the holder's centre, assuming the card is centred in
    // it. The two checks bound it from above by the header line and from below by the bubble's
    // edge.
    EXPECT_GE(cardMiddle - kCard * 0.5f, -replay->GetHalfHeight() + 15.0f) << "the card reaches over the header";
    EXPECT_LE(cardMiddle + kCard * 0.5f, replay->GetHalfHeight()) << "the card reaches past the bubble";
    m_screen->Add(replay, "replay", 10.0f, 10.0f);

    // A member's text wraps at 305 below the header; a format in it is shown as it is.
    const std::string text = "%s %n %d a longer message that has to wrap onto a second line of the bubble body";
    CChatMessageDisplay *regular = MakeFilled(Received(CChatMessage::eRegular, kOtherUser, "Ann", 8, text));
    ASSERT_NE(regular->GetText(), nullptr);
    EXPECT_GT(regular->GetText()->GetLineCount(), 1u);
    EXPECT_LE(regular->GetText()->GetWidth(), 305.0f);
    // The body text comes on top of the empty height of 25, so two lines measuring 24 together
    // would give 49.
    EXPECT_FLOAT_EQ(regular->GetHeight(), 25.0f + regular->GetText()->GetHeight());
    m_screen->Add(regular, "regular", 10.0f, 20.0f + replay->GetHeight());
    // Reading the text back unchanged shows that its percent signs were not used as a format,
    // which would have looked for arguments that do not exist.
    EXPECT_EQ(m_driver.ReadText(CChatBubblesScreen::kName, "regular.text"), text);
    m_driver.RunFrames(2);
}

TEST_F(ChatMessageDisplayLaunch, OneBubbleOfEachType)
{
    const CChatMessage messages[] = {
        Received(CChatMessage::eRegular, m_localUser, "Ann", NGuild::EPermissions::LEADER, "Good game everyone!"),
        Received(CChatMessage::eRegular, kOtherUser, "Bo", NGuild::EPermissions::OFFICER, "Thanks, well played."),
        Received(CChatMessage::ePositiveAnnounce, kOtherUser, "Cy", NGuild::EPermissions::CO_LEADER,
                 "reached the next war chest tier"),
        Received(CChatMessage::eNeutralAnnounce, kOtherUser, "Di", NGuild::EPermissions::MEMBER, "joined the clan"),
        Received(CChatMessage::eNegativeAnnounce, kOtherUser, "Ed", NGuild::EPermissions::MEMBER, "left the clan"),
        Received(CChatMessage::eBasicUnlock, kOtherUser, "Fay", NGuild::EPermissions::MEMBER, "unlocked a tower"),
        Received(CChatMessage::eSpecialUnlock, kOtherUser, "Gus", NGuild::EPermissions::MEMBER, "A special unlock!"),
        Received(CChatMessage::eReplay, m_localUser, "Ann", NGuild::EPermissions::LEADER, "{}"),
        Received(CChatMessage::eSystem, "", "", -1, "Welcome to the clan chat"),
    };
    // Stacks the bubbles by their real heights with a gap of 6, since filled bubbles differ in
    // height. After the loop top holds the whole stack's extent, which decides whether the content
    // root is scaled.
    float top = 6.0f;
    int index = 0;
    std::vector<CChatMessageDisplay *> bubbles;
    for (const CChatMessage &message : messages)
    {
        CChatMessageDisplay *bubble = MakeFilled(message, 40.0f);
        m_screen->Add(bubble, "bubble" + std::to_string(index++), 10.0f, top);
        top += bubble->GetHeight() + 6.0f;
        bubbles.push_back(bubble);
    }
    const float height = static_cast<float>(GetScreenMetrics()->logicalHeight);
    // With a logical height of 320 and a stack of 400 the scale is 0.8. The content root is left
    // alone when the stack is short enough.
    if (top > height)
        m_screen->Fit(height / top);
    const std::string picture = SavePicture("chat_bubbles.png");
    if (!m_driver.HasGraphics())
        return;
    ASSERT_FALSE(picture.empty());
    // Each bubble's fill shows on the picture just inside its right edge, level with its centre (the time and
    // the replay card end further in).
    for (CChatMessageDisplay *bubble : bubbles)
    {
        SCOPED_TRACE(bubble->GetNameText() != nullptr ? bubble->GetNameText()->GetText() : std::string("no name"));
        // The sample point has to follow the content root's scale, as the half width is in
        // unscaled units. A half width of 150 at 0.8 is sampled (150 - 2) * 0.8 = 118.4 right of
        // the centre; the 2 keeps it off the edge.
        const float scale = bubble->GetAccumulatedScale().x;
        const CVec3 centre = bubble->GetWorldPosition();
        const CVec2 inside(centre.x + (bubble->GetHalfWidth() - 2.0f) * scale, centre.y);
        const std::array<int, 3> pixel = ScreenshotPixelAt(picture, inside);
        const CRGBA fill = bubble->GetBody()->GetColour(0);
        // Up to 3 of 255 per channel is allowed for rounding and blending in the rendered picture.
        EXPECT_NEAR(pixel[0], fill.r, 3);
        EXPECT_NEAR(pixel[1], fill.g, 3);
        EXPECT_NEAR(pixel[2], fill.b, 3);
    }
}
