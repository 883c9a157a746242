/*
 * Checks the widgets that show numbers: how values become text, which icon and colour a type gets,
 * and how counts, gains and stat rows move over time. The displays hang under a root of the
 * fixture's own, not under a screen, so they advance only when a test calls Run, which steps the
 * transition pool and then that root. This makes the timings exact: a test knows how many seconds
 * have passed at every check. The program is launched headless, just for its loaded sheets, fonts,
 * texts and transition pool.
 */
#include "platform/desktop/UIDriver.h"

#include "BaseApplication/Screens/ScreenManager.h"
#include "Game/App/GameSystemPointers.h"
#include "Game/UI/Widgets/StatCycleDisplay.h"
#include "Game/UI/Widgets/StoreDisplayBuilders.h"
#include "Game/UI/Widgets/ValueDisplay.h"
#include "Game/UI/Widgets/XPDisplayObject.h"
#include "Game/UI/Screens/BlankScreen.h"
#include "Game/App/ZorbsXR9Game.h"
#include "Graphics/Font/FontManager.h"
#include "Graphics/Font/TextObject.h"
#include "Graphics/Management/TextureManager.h"
#include "Graphics/Sprites/Sprite.h"
#include "Loc/Loc.h"
#include "Math/Transitions/Transitions.h"
#include "Support/LiveTransitions.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

namespace NumberWidgetsTestDetail
{
// An upper limit on the frames to wait for a screen, not a fixed wait.
constexpr int kNumbersLoadFrames = 100000;
constexpr float kNumbersStep = 1.0f / 60.0f;

// A blank screen holding the sheets and fonts the number widgets read.
class CNumbersHolderScreen : public CBlankScreen
{
public:
    CNumbersHolderScreen() : CBlankScreen(nullptr) {}
    // The widgets are built straight after SetUp, so whatever sheet or font they look up must be
    // listed here; a new widget test with another sheet has to add it.
    void RequestAssets() override
    {
        for (const char *sheet : {"lobby_screen", "shared_sheet", "clans_sheet", "in_game_hud"})
            StartUsingAsset(CAssetBag::eAssetType_Texture, sheet);
        for (const char *font : {"verodizu_24_black_stroke", "verodizu_24", "verodizu_20",
                                 "verodizu_30_yellow_grey_stroke"})
            StartUsingAsset(CAssetBag::eAssetType_Font, font);
    }
};

class CNumberWidgetsTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The driver is made here through its headless factory, which is why the fixture holds a
        // pointer and not a plain member as a windowed test can.
        m_driver = std::make_unique<CUIDriver>(CUIDriver::Headless());
        ASSERT_TRUE(m_driver->Launch());
        ASSERT_TRUE(m_driver->RunUntilScreenRunning("MainMenuScreen", kNumbersLoadFrames));
        m_holder = new CNumbersHolderScreen();
        m_driver->GetGame().m_pScreenManager->AddScreen(m_holder, nullptr, 0, -10.0f);
        // Past this point no test runs the driver's frames again, so nothing but Run moves the
        // transition pool.
        ASSERT_TRUE(m_driver->RunUntilScreenRunning("BlankScreen", kNumbersLoadFrames));
        m_pointers = m_driver->GetGame().GetSystemPointers();
        ASSERT_NE(m_pointers, nullptr);
        ASSERT_NE(m_pointers->m_pTransitions, nullptr);
    }
    // The displays are deleted while the driver, and with it the transition pool they count with,
    // still exists.
    void TearDown() override { m_root.DeleteChildren(); }

    // Builds a display and hangs it under m_root, which deletes it in TearDown, so tests keep the
    // pointer without freeing it. The defaults give a centred display with its icon on the left
    // and no negative values.
    CValueDisplay *Display(std::int64_t value, std::int32_t type, std::int32_t alignment = CValueDisplay::kAlignCentre,
                           std::int32_t iconSide = CValueDisplay::kIconLeft, const std::string &prefix = "",
                           const std::string &suffix = "", bool allowNegative = false)
    {
        auto *display = new CValueDisplay(value, nullptr, m_pointers, alignment, iconSide, type, prefix, suffix,
                                          allowNegative);
        m_root.AddChild(display);
        return display;
    }
    // Frames as the game runs them: the transition pool, then the object tree.
    void Run(float seconds, float step = kNumbersStep)
    {
        // The small margin keeps rounding in the summed time from adding a frame: Run(0.1f) makes
        // six steps of 1/60 s, and Run(6.0f, 6.0f) makes exactly one.
        for (float t = 0.0f; t < seconds - 1e-4f; t += step)
        {
            // The pool goes first so that the objects see this frame's transition values and not
            // those of the frame before.
            m_pointers->m_pTransitions->Update(step);
            m_root.ProcessAll(step);
        }
    }
    // Gives the sheet's own entry, so comparing it with a sprite's info shows that the sprite uses
    // this very frame.
    SSpriteInfo *Frame(const char *sheet, const char *name)
    {
        return m_driver->GetGame().m_pTextureManager->GetSpriteInfoPtr(sheet, name);
    }
    static std::string TextOf(const CValueDisplay &display) { return display.GetText()->GetText(); }

    std::unique_ptr<CUIDriver> m_driver;
    CNumbersHolderScreen *m_holder = nullptr;
    CGameSystemPointers *m_pointers = nullptr;
    CBasePositionableObject m_root;
};
} // namespace NumberWidgetsTestDetail

using NumberWidgetsTestDetail::CNumberWidgetsTest;

TEST_F(CNumberWidgetsTest, ValueDisplayFormatsByTable)
{
    // Each row sets the switches and expects one text. As the rows show, type 19 gives bare
    // digits, 13 and 1 group by thousands, 14 reads the value as hundredths and 7 puts an x in
    // front.
    struct Case
    {
        const char *name;
        std::int32_t type;
        std::int64_t value;
        bool allowNegative;
        bool thousands;
        bool millions;
        std::int32_t decimals;
        const char *prefix;
        const char *suffix;
        const char *zeroText; // null: zero text off
        const char *expected;
    };
    // With decimals at -1 a value is shortened only when it divides evenly: 1000 gives 1k but 1001
    // stays 1001, while one decimal turns 1001 into 1.0k. Millions are tried before thousands, so
    // 1500000, not a whole million, falls through to 1500k. A negative value that is not allowed
    // becomes a lone minus sign between prefix and suffix.
    const Case cases[] = {
        {"negative not allowed keeps prefix and suffix", 19, -5, false, false, false, -1, "<", ">", nullptr, "<->"},
        {"negative allowed", 19, -5, true, false, false, -1, "", "", nullptr, "-5"},
        {"grouping keeps the sign in front", 13, -1234, true, false, false, -1, "", "", nullptr, "-1,234"},
        {"three digits are not shortened", 19, 999, false, true, false, -1, "", "", nullptr, "999"},
        {"a whole thousand", 19, 1000, false, true, false, -1, "", "", nullptr, "1k"},
        {"thousands with a decimal", 19, 1001, false, true, false, 1, "", "", nullptr, "1.0k"},
        {"thousands without decimals stay whole", 19, 1001, false, true, false, -1, "", "", nullptr, "1001"},
        {"an unshortened value is grouped", 13, 1500, false, true, false, -1, "", "", nullptr, "1,500"},
        {"millions not whole fall to thousands", 19, 1500000, false, true, true, -1, "", "", nullptr, "1500k"},
        {"whole millions", 19, 3000000, false, false, true, -1, "", "", nullptr, "3M"},
        {"millions with two decimals", 19, 3500000, false, false, true, 2, "", "", nullptr, "3.50M"},
        {"hundredths of zero", 14, 0, false, false, false, -1, "", "", nullptr, "0.00"},
        {"hundredths of seven", 14, 7, false, false, false, -1, "", "", nullptr, "0.07"},
        {"hundredths of a hundred", 14, 100, false, false, false, -1, "", "", nullptr, "1.00"},
        {"hundredths of 1234", 14, 1234, false, false, false, -1, "", "", nullptr, "12.34"},
        {"negative hundredths", 14, -5, true, false, false, -1, "", "", nullptr, "-0.05"},
        {"multiplier gets its x", 7, 3, false, false, false, -1, "", "", nullptr, "x3"},
        {"zero text between prefix and suffix", 19, 0, false, false, false, -1, "[", "]", "FREE", "[FREE]"},
        {"a zero text is never a format", 19, 0, false, false, false, -1, "", "", "%s%n", "%s%n"},
        {"medallions are grouped", 1, 1234567, false, false, false, -1, "", "", nullptr, "1,234,567"},
    };
    for (const Case &test : cases)
    {
        SCOPED_TRACE(test.name);
        CValueDisplay *display = Display(test.value, test.type, CValueDisplay::kAlignCentre, CValueDisplay::kIconLeft,
                                         test.prefix, test.suffix, test.allowNegative);
        display->SetAbbreviateThousands(test.thousands);
        display->SetAbbreviateMillions(test.millions);
        display->SetAbbreviationDecimals(test.decimals);
        // The zero text must come out letter by letter: handed to a printf-like call, %s and %n
        // would read arguments that are not there, and %n would write through one.
        if (test.zeroText != nullptr)
            display->SetZeroText(true, test.zeroText, true);
        // No frame runs between the setters and this read, so the text has to be current at once.
        EXPECT_EQ(TextOf(*display), test.expected);
    }
    // Durations read as the texts say them.
    const CLoc &loc = *m_pointers->m_pLoc;
    // The expected texts come from the same CLoc the display uses, so the check does not depend on
    // the wording of the loaded language.
    EXPECT_EQ(TextOf(*Display(3725, eValueDisplayType_Duration)), loc.FormatDuration(3725, true, 3));
    EXPECT_EQ(TextOf(*Display(3725, eValueDisplayType_DurationUnit)), loc.FormatDurationUnit(3725, false));
}

TEST_F(CNumberWidgetsTest, TypesPickColourAndIcon)
{
    // At 0 the multiplier is red; the later checks show it turning white once the value is above
    // 0, over the colour set by hand.
    CValueDisplay *multiplier = Display(0, eValueDisplayType_Multiplier);
    EXPECT_EQ(multiplier->GetShownColour(), CRGBA(233, 0, 0, 255));
    // Whatever colour is set, the multiplier is white above 0.
    multiplier->SetTextColour(CRGBA(1, 2, 3, 255));
    multiplier->SetValue(3);
    EXPECT_EQ(multiplier->GetShownColour(), CRGBA(255, 255, 255, 255));
    EXPECT_EQ(TextOf(*multiplier), "x3");
    EXPECT_EQ(Display(5, eValueDisplayType_BattlePoints)->GetShownColour(), CRGBA(201, 235, 108, 255));
    EXPECT_EQ(Display(5, eValueDisplayType_BattlePoints)->GetIcon()->GetSpriteInfo(),
              Frame("lobby_screen", "points_icon"));
    EXPECT_EQ(Display(5, eValueDisplayType_Plain)->GetIcon(), nullptr);

    struct Case
    {
        std::int64_t level;
        const char *icon;
    };
    // Levels 0, 4 and 11 have icons of their own, while 12, just past them, and -1 both fall back
    // to the icon without a level in its name.
    const Case chests[] = {{0, "clans_chest_level_icon_no_chest"},
                           {4, "clans_chest_level_icon_bronze_silver"},
                           {11, "clans_chest_level_icon_black_diamond_ruby"},
                           {12, "clans_chest_level_icon"},
                           {-1, "clans_chest_level_icon"}};
    for (const Case &test : chests)
    {
        SCOPED_TRACE(test.level);
        CValueDisplay *chest = Display(test.level, eValueDisplayType_ClanChest);
        ASSERT_NE(chest->GetIcon(), nullptr);
        EXPECT_EQ(chest->GetIcon()->GetSpriteInfo(), Frame("clans_sheet", test.icon));
        EXPECT_EQ(chest->GetIcon()->GetHorizontalAlignment(), SPRITE_ALIGNMENT_CENTRE);
        // The chest shows its level by the icon alone: the text is hidden, the icon is centred and
        // the content layer is not shifted to make room for text.
        EXPECT_FALSE(chest->GetText()->IsShown());
        EXPECT_FLOAT_EQ(chest->GetContentLayer()->GetPosition().x, 0.0f);
    }

    // A new type with an icon only swaps the frame: place, scale and alignment stay.
    CValueDisplay *stopwatch = Display(30, eValueDisplayType_Duration, CValueDisplay::kAlignCentre,
                                       CValueDisplay::kIconKeepsPlace);
    // Taken before the type changes, so the comparison below shows that the same sprite was kept
    // and only given another frame.
    CSprite *icon = stopwatch->GetIcon();
    stopwatch->SetType(eValueDisplayType_Medallions, m_pointers);
    EXPECT_EQ(stopwatch->GetIcon(), icon);
    EXPECT_EQ(icon->GetSpriteInfo(), Frame("lobby_screen", "medallion_icon_small"));
    EXPECT_EQ(icon->GetPosition(), CVec2(-7.0f, -3.0f));
    // The value survives the change of type and is shown anew as a plain number, no longer as a
    // duration.
    EXPECT_EQ(TextOf(*stopwatch), "30");
}

TEST_F(CNumberWidgetsTest, CentredDisplayWithTheIconLeftSpansHalfItsWidthEachWay)
{
    CValueDisplay *display = Display(12345, eValueDisplayType_MedallionsWhite);
    display->SetPosition(200.0f, 100.0f);
    const CSprite &icon = *display->GetIcon();
    const CTextObject &text = *display->GetText();
    // Icon and text are placed inside the content layer, and the layer's shift centres the pair.
    // Adding the shift gives places relative to the display itself, so its own position of (200,
    // 100) plays no part.
    const float shift = display->GetContentLayer()->GetPosition().x;
    const float iconLeft = shift + icon.GetPosition().x;
    const float textRight = shift + text.GetPosition().x + text.GetScaledWidth();
    // The span includes the gap of 4 between icon and text, but GetScaledWidth leaves it out: an
    // icon 20 wide and a text 60 wide reach from -42 to 42, while the scaled width reads 80.
    const float width = icon.GetScaledWidth() + text.GetScaledWidth() + 4.0f;
    EXPECT_NEAR(iconLeft, -width / 2.0f, 1.0f);
    EXPECT_NEAR(textRight, width / 2.0f, 1.0f);
    EXPECT_FLOAT_EQ(display->GetScaledWidth(), icon.GetScaledWidth() + text.GetScaledWidth());
}

TEST_F(CNumberWidgetsTest, HeldCountWaitsForItsReleaseAndOneTransitionServesEveryCount)
{
    CTransitions &pool = *m_pointers->m_pTransitions;
    // Counted before the display exists, so the checks below measure just what this display takes
    // from the pool and gives back.
    const int before = CountLiveTransitions(pool);
    CValueDisplay *display = Display(100, eValueDisplayType_Plain);
    // The false holds the count back until StartCountAfter: two seconds pass, twice the count's
    // length, and the text still reads 100.
    display->AnimateToValue(200, false, 1.0f, 0.0f);
    Run(2.0f);
    EXPECT_EQ(TextOf(*display), "100");
    // The count runs from 0.5 s to 1.5 s after this call. The checks fall at 0.45 s, still
    // waiting, at 0.75 s, part of the way, and at 1.75 s, finished.
    display->StartCountAfter(0.5f);
    Run(0.45f);
    EXPECT_EQ(display->GetValue(), 100);
    Run(0.3f);
    EXPECT_GT(display->GetValue(), 100);
    EXPECT_LT(display->GetValue(), 200);
    Run(1.0f);
    EXPECT_EQ(TextOf(*display), "200");

    // A count that starts at once, and a thousand counts after it, hold one transition between them.
    display->AnimateToValue(300, true, 0.5f, 0.0f);
    Run(0.6f);
    EXPECT_EQ(display->GetValue(), 300);
    for (int i = 0; i < 1000; ++i)
        display->AnimateToValue(400 + i, true, 0.5f, 0.0f);
    // Each new count has to take over the display's transition; one left behind per call would
    // make this number grow by a thousand.
    EXPECT_EQ(CountLiveTransitions(pool), before + 1);
    Run(0.6f);
    // The last call wins: its target is 400 + 999.
    EXPECT_EQ(display->GetValue(), 1399);
    // Deleting the display must hand its transition back to the pool, which the next line checks.
    m_root.DeleteChildren();
    EXPECT_EQ(CountLiveTransitions(pool), before);
}

TEST_F(CNumberWidgetsTest, XPDisplayCountsTheGainIntoTheTotal)
{
    CXPDisplayObject *xp = CXPDisplayObject::Create(100, 50, eValueDisplayType_Plain, CValueDisplay::kAlignLeft, "",
                                                    nullptr, m_pointers, 1.0f);
    m_root.AddChild(xp);
    CValueDisplay &total = *xp->GetTotalDisplay();
    CValueDisplay &gain = *xp->GetGainDisplay();
    // The gain is a child of the total, so it moves with it, and its place is measured from the
    // total: 5 beyond the total's width.
    EXPECT_EQ(gain.GetParent(), &total);
    EXPECT_FLOAT_EQ(gain.GetPosition().x, total.GetScaledWidth() + 5.0f);
    // A full count's length passes without a release, so total and gain must both stand still.
    Run(1.0f);
    EXPECT_EQ(TextOf(total), "100");
    EXPECT_EQ(TextOf(gain), "+50");
    EXPECT_TRUE(gain.IsShown());
    xp->StartCountAfter(0.0f);
    // Longer than the count's one second, so it has ended: the total has taken in the gain, and
    // the gain is hidden.
    Run(1.2f);
    EXPECT_EQ(TextOf(total), "150");
    EXPECT_FALSE(gain.IsShown());

    // A second gain builds on the total reached so far, 150 + 25 = 175, not on the 100 given at
    // the start.
    xp->ShowGain(25);
    EXPECT_TRUE(gain.IsShown());
    EXPECT_EQ(TextOf(gain), "+25");
    xp->StartCountAfter(0.0f);
    Run(1.2f);
    EXPECT_EQ(TextOf(total), "175");

    CXPDisplayObject *nothing = CXPDisplayObject::Create(80, 0, eValueDisplayType_Plain, CValueDisplay::kAlignCentre,
                                                         "", nullptr, m_pointers, 1.0f);
    m_root.AddChild(nothing);
    EXPECT_FALSE(nothing->GetGainDisplay()->IsShown());
    // Here the gain sits at the bare 5, without the total's width added.
    EXPECT_FLOAT_EQ(nothing->GetGainDisplay()->GetPosition().x, 5.0f);
}

TEST_F(CNumberWidgetsTest, StatCycleSwitchesEveryFiveSecondsAndPopsItsPartsIn)
{
    auto *stats = new CStatCycleDisplay(m_pointers->m_pTransitions, m_pointers->m_pFontManager->GetFont("verodizu_24"),
                                        m_driver->GetGame().m_pTextureManager);
    m_root.AddChild(stats);
    SPlayerStats record;
    record.Wins = 12;
    record.Losses = 3;
    record.Battlescore = 4567;
    stats->SetStats(record);
    // Two bits are set so that the display has something to switch between; the first shown is the
    // wins and losses.
    stats->SetStatMask(eStatCycleBit_WinsAndLosses | eStatCycleBit_BattleScore);
    EXPECT_EQ(stats->GetCurrentStat(), eStatCycleBit_WinsAndLosses);
    Run(0.1f);
    // The new stats rebuilt the row: two icons and the letters "12" and "3".
    EXPECT_FALSE(stats->IsRebuildPending());
    EXPECT_EQ(stats->GetSprites().size(), 2u);
    EXPECT_EQ(stats->GetAnimatedParts().size(), 5u);
    // Five parts finish 0.05 x 4 + 0.2 s after the build.
    Run(0.25f);
    // The clock stands at about 0.35 s, before the last of the five parts ends at 0.4 s, so at
    // least one must still be off full scale. The next run takes it to about 0.45 s, when all must
    // be at 1.
    bool allSettled = true;
    for (const CBasePositionableObject *part : stats->GetAnimatedParts())
        allSettled = allSettled && std::fabs(part->GetScale().x - 1.0f) < 1e-4f;
    EXPECT_FALSE(allSettled);
    Run(0.1f);
    for (const CBasePositionableObject *part : stats->GetAnimatedParts())
        EXPECT_FLOAT_EQ(part->GetScale().x, 1.0f);

    // The runs so far add up to 0.45 s, so this one ends at 5.05 s, just past the first switch;
    // the five seconds after it end just past the second.
    Run(4.6f);
    EXPECT_EQ(stats->GetCurrentStat(), eStatCycleBit_BattleScore);
    EXPECT_EQ(stats->GetSprites()[0]->GetSpriteInfo(), Frame("lobby_screen", "points_icon"));
    Run(5.0f);
    EXPECT_EQ(stats->GetCurrentStat(), eStatCycleBit_WinsAndLosses);
    // One frame of six seconds switches once.
    Run(6.0f, 6.0f);
    EXPECT_EQ(stats->GetCurrentStat(), eStatCycleBit_BattleScore);

    struct Case
    {
        std::int32_t mask;
        std::int32_t current;
        std::int32_t next;
    };
    // The next stat is the next higher bit set in the mask, wrapping round to the lowest: mask 7
    // goes from 4 to 1, and mask 5 goes from 1 to 4, passing over the unset 2. A single bit
    // follows itself, a current stat of 0 leads to the first bit set, and an empty mask gives 0.
    const Case order[] = {{24, 8, 16}, {24, 16, 8}, {16, 16, 16}, {0, 0, 0}, {7, 4, 1}, {5, 1, 4}, {2, 0, 2}};
    for (const Case &test : order)
    {
        SCOPED_TRACE(test.mask);
        stats->SetStatMask(test.mask);
        EXPECT_EQ(stats->GetNextStat(test.current), test.next);
    }
    // Nothing chosen: nothing shown, and nothing changes.
    stats->SetStatMask(0);
    Run(6.0f, 6.0f);
    EXPECT_EQ(stats->GetCurrentStat(), 0);
    EXPECT_TRUE(stats->GetRow()->GetChildren().empty());
}

TEST_F(CNumberWidgetsTest, AmountDisplayStrikesTheFormerAmountThroughOnlyWhenItGrew)
{
    // The former amount comes first and the new one second, so this is a rise from 500 to 1000.
    CBasePositionableObject *grown = CreateAmountDisplay(eValueDisplayType_MedallionsTight, 500, 1000, m_pointers, false);
    m_root.AddChild(grown);
    std::vector<CValueDisplay *> displays;
    for (CBasePositionableObject &child : grown->GetChildren())
        displays.push_back(dynamic_cast<CValueDisplay *>(&child));
    ASSERT_EQ(displays.size(), 2u);
    // A child that is not a CValueDisplay was stored as null by the cast, so both are checked
    // before use.
    ASSERT_NE(displays[0], nullptr);
    ASSERT_NE(displays[1], nullptr);
    EXPECT_EQ(TextOf(*displays[0]), "1,000");
    EXPECT_EQ(displays[0]->GetIcon()->GetSpriteInfo(), Frame("lobby_screen", "medallion_icon_small"));
    EXPECT_EQ(TextOf(*displays[1]), "500");
    EXPECT_EQ(displays[1]->GetPosition(), CVec2(0.0f, -14.0f));
    // The strike mark lies in the former amount's front layer and not beside it, so it belongs to
    // that display and moves with it.
    const auto &marks = displays[1]->GetFrontLayer()->GetChildren();
    ASSERT_EQ(marks.size(), 1u);
    EXPECT_EQ(dynamic_cast<const CSprite &>(marks.front()).GetSpriteInfo(), Frame("lobby_screen", "crossed_out"));

    struct Case
    {
        std::int64_t former;
        std::int64_t amount;
    };
    // An equal amount and a fallen one both leave a single child: the new amount, with no former
    // one struck through.
    for (const Case &test : {Case {1000, 1000}, Case {1200, 1000}})
    {
        SCOPED_TRACE(test.former);
        CBasePositionableObject *same = CreateAmountDisplay(3, test.former, test.amount, m_pointers, true);
        m_root.AddChild(same);
        EXPECT_EQ(same->GetChildren().size(), 1u);
    }
}
