/*
 * Builds the rules card of a room from JSON rule sets and checks where its texts, icons and lists
 * end up. The fixture fills the texture and font managers first, then hands them to one pointer
 * bundle together with the rule set list that the tests refill. A test sets fields of the room,
 * calls Display and reads the parent's children back through helpers that look inside poppers.
 * Displays pile up under the same parent, so a test that builds another one deletes the children
 * first. Positions are relative to the card's centre, with y growing downwards.
 */
#include "Game/Definitions/Factories/RoomDataList.h"

#include "Events/EventManager.h"
#include "Game/Definitions/Factories/LabFactory.h"
#include "Game/Definitions/Factories/PowerFactory.h"
#include "Game/Definitions/Factories/RoundFactory.h"
#include "Game/Definitions/Factories/RuleSetDataList.h"
#include "Game/Definitions/Factories/TowerFactory.h"
#include "Game/Definitions/Factories/UpgradeFactory.h"
#include "Game/Definitions/Factories/WeaponFactory.h"
#include "Game/Definitions/Factories/ZorbFactory.h"
#include "Game/Definitions/Factories/ZorbSetFactory.h"
#include "Game/App/GameSystemPointers.h"
#include "Game/Match/Managers/AircraftManager.h"
#include "Game/Online/GiftingManager.h"
#include "Game/Store/PremiumItemsManager.h"
#include "Game/Match/Managers/ReplayManager.h"
#include "Game/Social/Tournaments/TournamentSearch.h"
#include "Game/Match/Managers/TowerManager.h"
#include "Game/Match/Managers/WeaponTaskManager.h"
#include "Game/Match/Managers/ZorbManager.h"
#include "Game/Match/Side/DisconnectHelper.h"
#include "Game/Match/Side/DisconnectTracker.h"
#include "Game/Match/Maps/Paths/PathManager.h"
#include "Game/Social/Guilds/ChatSystemManager.h"
#include "Game/Profile/PlayerProfileV1.h"
#include "Game/UI/Widgets/ExplodedPoppingObject.h"
#include "Game/Match/Waves/RoundManager.h"
#include "Game/Match/Weapons/ManualWeaponManager.h"
#include "Graphics/Font/ExplodedTextObject.h"
#include "Graphics/Font/Font.h"
#include "Graphics/Font/FontManager.h"
#include "Graphics/Management/TextureManager.h"
#include "Graphics/Objects/UIList/UIList.h"
#include "Graphics/Sprites/Sprite.h"
#include "Loc/Loc.h"
#include "Platform/Desktop/DesktopFileIO.h"
#include "Utilities/JSON/json_spirit/json_spirit_reader.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace
{
constexpr float kCardWidth = 200.0f;
constexpr float kCardHeight = 300.0f;

// A bundle with the texture and font managers, the rule sets and the tower factory the display reads; the
// fonts are the test font, whose line height is fixed.
class CRoomRulesDisplayTest : public testing::Test
{
protected:
    // The managers take pointers to members built before them, so file access, textures and fonts
    // have to stay declared in that order.
    CRoomRulesDisplayTest()
        : m_fileIO(std::make_unique<CDesktopFileIO>("zgtest", std::string(QF_TEST_FIXTURES) + "/fonts")),
          m_textures(nullptr, m_fileIO.get()), m_fonts(&m_textures, m_fileIO.get())
    {
        std::vector<SLocalisedFontInfo> fonts;
        // The three font names share one font, so LineHeight gives the same figure whichever of
        // them a text uses.
        for (const char *name : {"verodizu_20_black_stroke", "info_white_stroke", "info_gold_stroke"})
        {
            SLocalisedFontInfo info;
            info.id = name;
            info.fontName = "test";
            fonts.push_back(info);
        }
        m_fonts.LoadFonts(fonts);
        // Sheets come before frames, because AddFrame looks the sheet's texture up by name.
        for (const char *sheet : {"rule_icons", "shop_towers", "lobby_screen"})
            m_textures.CreateTexture(sheet, std::string(sheet) + ".png", eTextureType_None, eTextureSize_Low, false);
        for (const char *sprite : {"icon_a", "icon_b", "rule_icon_default", "map_locked"})
            AddFrame("rule_icons", sprite, 10.0f, 8.0f);
        // Only icon_a gets a gold variant, and it is 2 wider than the normal frame. The x of the
        // text after the icon therefore tells which of the two was drawn.
        AddFrame("rule_icons", "icon_a_gold", 12.0f, 8.0f);

        IBasePointers base;
        base.m_pTextureManager = &m_textures;
        base.m_pFontManager = &m_fonts;
        base.m_pEventManager = new CEventManager(); // the bundle's own
        // Kept as a plain pointer as well, so that RuleSets can refill the list after the bundle
        // has been given it.
        m_ruleSets = new CRuleSetDataList;
        // Most arguments are heap objects made on the spot. The gifting manager is a fixture
        // member passed by address, and nulls fill the places these tests do without.
        m_bundle = std::make_unique<CGameSystemPointers>(
            base, new CPlayerProfileV1, nullptr, new CZorbManager, new CWeaponTaskManager, new CTowerManager,
            new CRoundManager, new CPathManager, new CAircraftManager, new CManualWeaponManager, nullptr,
            new CTowerFactory, new CWeaponFactory, new CZorbFactory, new CZorbSetFactory, new CPowerFactory,
            new CRoundFactory, new CUpgradeFactory, new CLabFactory, new CRoomDataList, m_ruleSets, nullptr,
            &m_gifting, new CPremiumItemsManager, new CDisconnectTracker, new CDisconnectHelper,
            new CChatSystemManager(nullptr), new Replays::CReplayManager, new CTournamentSearch);
    }
    // The displays go before the members are destroyed, while the fonts, textures and bundle they
    // were built from still exist.
    ~CRoomRulesDisplayTest() override { m_parent.DeleteChildren(); }

    void AddFrame(const char *sheet, const char *name, float width, float height)
    {
        auto frame = std::make_unique<SSpriteInfo>();
        frame->name = name;
        frame->texture = m_textures.GetTexture(sheet);
        frame->width = frame->trimmedWidth = width;
        frame->height = frame->trimmedHeight = height;
        // Ownership of the frame is handed over here, so it has to be filled in completely before
        // this call.
        m_textures.AddSpriteInfoStruct(sheet, name, std::move(frame));
    }
    void RuleSets(const std::string &array)
    {
        json_spirit::mValue value;
        // A failed assertion leaves only this helper, not the calling test, which would go on with
        // the earlier rule sets. The text must hold a JSON array, since get_array throws on other
        // types.
        ASSERT_TRUE(json_spirit::read(array, value));
        m_ruleSets->RebuildCache(value.get_array(), true);
    }
    CExplodedPoppingObject *Display(bool inGame = false, bool plain = false)
    {
        // The display is a child of m_parent, so m_display dangles after DeleteChildren until the
        // next call.
        m_display = m_room.CreateRulesDisplay(m_bundle.get(), &m_parent, inGame, plain, kCardWidth, kCardHeight);
        return m_display;
    }
    // The parent's children of the type, in the order they were added, also those wrapped in a popper.
    template <class Object>
    std::vector<Object *> ChildrenOf()
    {
        std::vector<Object *> found;
        for (CBasePositionableObject &child : m_parent.GetChildren())
        {
            // A direct match is taken as it is and not searched further, while a popper that does
            // not match is opened one level deep. The cast also accepts types derived from Object.
            if (auto *object = dynamic_cast<Object *>(&child))
                found.push_back(object);
            else if (dynamic_cast<CPoppingObject *>(&child) != nullptr)
                for (CBasePositionableObject &wrapped : child.GetChildren())
                    if (auto *inner = dynamic_cast<Object *>(&wrapped))
                        found.push_back(inner);
        }
        return found;
    }
    // Where an object stands in the parent: a wrapped object stands where its popper does.
    static CVec2 PlaceOf(const CBasePositionableObject *object)
    {
        // An object without a parent falls through to its own position, because dynamic_cast on a
        // null pointer gives null.
        const auto *popper = dynamic_cast<const CPoppingObject *>(object->GetParent());
        return popper != nullptr ? popper->GetPosition() : object->GetPosition();
    }
    std::vector<CExplodedTextObject *> Texts() { return ChildrenOf<CExplodedTextObject>(); }
    float LineHeight() const { return m_fonts.GetFont("verodizu_20_black_stroke")->GetLineHeight(); }

    std::unique_ptr<CDesktopFileIO> m_fileIO;
    CTextureManager m_textures;
    CFontManager m_fonts;
    CGiftingManager m_gifting;
    CRuleSetDataList *m_ruleSets = nullptr;
    std::unique_ptr<CGameSystemPointers> m_bundle;
    CBasePositionableObject m_parent;
    RoomInfo m_room;
    CExplodedPoppingObject *m_display = nullptr;
};

// The title's place depends on whether there is a subtitle, whichever source that has. The card's
// top edge is at -150, so a lone title sits 50 below it. With a subtitle the title moves up to 40
// below the edge and the subtitle takes 55.
TEST_F(CRoomRulesDisplayTest, TitleSitsHigherWhenThereIsASubtitle)
{
    RuleSets(R"([{"name": "Bare", "UI": {"DisplayName": "Title"}},
                 {"name": "Full", "UI": {"DisplayName": "Title", "DisplayInfo": "Sub"}}])");
    m_room.ruleSet = "Bare";
    ASSERT_NE(Display(), nullptr);
    ASSERT_EQ(Texts().size(), 1u);
    EXPECT_EQ(Texts()[0]->GetPosition(), CVec2(0.0f, -100.0f));
    EXPECT_EQ(m_display->GetParent(), &m_parent);
    EXPECT_EQ(m_display->GetPoppers().size(), 5u) << "one popping letter per character";
    m_parent.DeleteChildren();

    m_room.ruleSet = "Full";
    Display();
    ASSERT_EQ(Texts().size(), 2u);
    EXPECT_EQ(Texts()[0]->GetPosition(), CVec2(0.0f, -110.0f));
    EXPECT_EQ(Texts()[1]->GetPosition(), CVec2(0.0f, -95.0f));
    m_parent.DeleteChildren();

    // This rule set has no DisplayInfo, so the second text can come only from the room's override,
    // and the title has to move up for it just the same.
    m_room.ruleSet = "Bare";
    m_room.subtitleOverride = "Event";
    Display();
    ASSERT_EQ(Texts().size(), 2u);
    EXPECT_EQ(Texts()[0]->GetPosition(), CVec2(0.0f, -110.0f));
    EXPECT_EQ(Texts()[1]->GetText(), "Event");
}

TEST_F(CRoomRulesDisplayTest, SkippedEntriesLeaveTheCursorWhereItIs)
{
    // Three entries drop out for different reasons: Skip is among the room's additional rules,
    // Extra is not in force, and the room's mode, left at its default, counts as Assault.
    RuleSets(R"([{"name": "R", "UI": {"CardTextInfo": [
        {"Text": "one"},
        {"Text": "hidden", "ignore_rule": "Skip"},
        {"Text": "only with Extra", "explicit_rule": "Extra"},
        {"Text": "not in assault", "ignore_modes": "Assault"},
        {"Text": "two", "offsetX": 5}]}}])");
    m_room.ruleSet = "R";
    m_room.additionalRuleNames = {"Skip"};

    Display();

    const std::vector<CExplodedTextObject *> texts = Texts();
    ASSERT_EQ(texts.size(), 2u);
    // The cursor starts 30 and 35 in from the top left corner: 30 - 100 = -70 across and 35 - 150
    // = -115 down.
    const float x0 = static_cast<float>(static_cast<int>(30.0f - kCardWidth / 2.0f));
    const int y0 = static_cast<int>(35.0f - kCardHeight / 2.0f);
    EXPECT_EQ(texts[0]->GetText(), "one");
    EXPECT_EQ(texts[0]->GetPosition(), CVec2(x0, static_cast<float>(y0)));
    // One line height plus a gap of 3 below the first text; a skipped entry that used up a line
    // would push this further down. The cast cuts towards zero, so a line height of 20.5 would
    // give -91.5 and then -91.
    const int second = static_cast<int>(LineHeight() * 1.0f + static_cast<float>(y0) + 3.0f);
    EXPECT_EQ(texts[1]->GetText(), "two");
    EXPECT_EQ(texts[1]->GetPosition(), CVec2(x0 + 5.0f, static_cast<float>(second)));
    // Two factors of 0.9 multiply to a scale of 0.81.
    EXPECT_FLOAT_EQ(texts[1]->GetScale().x, 0.9f * 0.9f);
}

// An icon's width is added to the x of the text in the same entry, and a tag after the bar changes
// how the icon is placed. The second entry has no text, so one text is expected beside two
// sprites.
TEST_F(CRoomRulesDisplayTest, EntryIconsPushTheirTextRightAndHonourTheirTags)
{
    RuleSets(R"([{"name": "R", "UI": {"CardTextInfo": [
        {"Icon": "icon_a", "Text": "after"},
        {"Icon": "icon_b|CENTER_X"}]}}])");
    m_room.ruleSet = "R";
    // The Club type brings in the gold variant of an icon. No such variant is registered for
    // icon_b, which must still get its sprite.
    m_room.roomTypes = {"Club"};

    Display();

    const std::vector<CSprite *> sprites = ChildrenOf<CSprite>();
    ASSERT_EQ(sprites.size(), 2u);
    const int x0 = static_cast<int>(30.0f - kCardWidth / 2.0f);
    const int y0 = static_cast<int>(35.0f - kCardHeight / 2.0f);
    // The line height is cut to an integer before it is halved, and the halving drops the
    // remainder too: 25.6 would become 25 and then 12.
    const int half = static_cast<int>(LineHeight()) / 2;
    EXPECT_EQ(PlaceOf(sprites[0]), CVec2(static_cast<float>(x0), static_cast<float>(half + y0) - 8.0f));
    EXPECT_EQ(sprites[0]->GetVerticalAlignment(), SPRITE_ALIGNMENT_TOP);
    ASSERT_EQ(Texts().size(), 1u);
    // The gold frame gives -70 + 12 = -58, the normal one further down -70 + 10 = -60.
    EXPECT_EQ(Texts()[0]->GetPosition().x, static_cast<float>(x0 + 12)) << "the club room's gold frame";
    // CENTER_X replaces the cursor's x with the card's middle, so the start at -70 plays no part.
    EXPECT_EQ(PlaceOf(sprites[1]).x, 0.0f);
    EXPECT_EQ(sprites[1]->GetHorizontalAlignment(), SPRITE_ALIGNMENT_CENTRE);
    m_parent.DeleteChildren();

    // Plain style never takes the gold frame.
    Display(false, true);
    ASSERT_EQ(Texts().size(), 1u);
    EXPECT_EQ(Texts()[0]->GetPosition().x, static_cast<float>(x0 + 10));
}

// Four towers still get an icon list, while a fifth swaps the list for one summary text. Both
// stand at y = 150 - 50 = 100.
TEST_F(CRoomRulesDisplayTest, FourRestrictedTowersAreListedAndFiveSummarised)
{
    RuleSets(R"([{"name": "R", "UI": {"RestrictedTowersInfo": [{"Text": "restricted"}]}}])");
    m_room.ruleSet = "R";
    m_room.restrictedTowers = {"IceTower", "GooSprayer", "SniperRaziri", "RaziriAce"};

    Display();
    const std::vector<CUIList *> lists = ChildrenOf<CUIList>();
    ASSERT_EQ(lists.size(), 1u);
    EXPECT_EQ(lists[0]->GetItemCount(), 4);
    EXPECT_EQ(lists[0]->GetPosition(), CVec2(0.0f, kCardHeight / 2.0f - 50.0f));
    EXPECT_EQ(Texts()[0]->GetText(), "restricted");
    m_parent.DeleteChildren();

    // Nothing else in the room changes, so the step from four names to five alone causes the
    // switch.
    m_room.restrictedTowers.insert("ZadiDaviv");
    Display();
    EXPECT_TRUE(ChildrenOf<CUIList>().empty());
    ASSERT_EQ(Texts().size(), 2u);
    EXPECT_EQ(Texts()[1]->GetText(), "Multiple restricted\ntowers");
    // The summary's x is 40 - 100 + 20 = -40.
    EXPECT_EQ(Texts()[1]->GetPosition(), CVec2(40.0f - kCardWidth / 2.0f + 20.0f, kCardHeight / 2.0f - 50.0f));
    m_parent.DeleteChildren();

    // The in-game form leaves out the heading text as well as the list and the summary, although
    // the room still has five restricted towers.
    Display(true);
    EXPECT_TRUE(ChildrenOf<CUIList>().empty());
    EXPECT_EQ(Texts().size(), 0u) << "no in-game entries, no strip";
}

// With no rule set chosen the display is still created and shows what comes from the room itself,
// here one sprite for the map restriction.
TEST_F(CRoomRulesDisplayTest, ARoomWithoutARuleSetShowsNoRuleTexts)
{
    m_room.specificMaps = {"Meadow"};

    ASSERT_NE(Display(), nullptr);

    EXPECT_TRUE(Texts().empty());
    ASSERT_EQ(ChildrenOf<CSprite>().size(), 1u);
    // That is (100 - 25, 15 - 150) = (75, -135), near the top right corner.
    EXPECT_EQ(PlaceOf(ChildrenOf<CSprite>()[0]), CVec2(kCardWidth / 2.0f - 25.0f, 15.0f - kCardHeight / 2.0f));
    // A null bundle yields no display at all, so callers have to expect a null result.
    EXPECT_EQ(m_room.CreateRulesDisplay(nullptr, &m_parent, false, false, 1.0f, 1.0f), nullptr);
}
} // namespace
