/*
 * Assembles in memory what a HUD widget looks up while it is built and processed, and hands it
 * over as one match side. A test creates a widget with Side(), changes m_profile or m_rules
 * directly or sends events, and calls Frame to let time pass. Nothing advances by itself, so
 * timings in the tests are exact sums of the steps they pass in.
 */
#pragma once

#include "Events/EventManager.h"
#include "Game/Definitions/Factories/GameRules.h"
#include "Game/Profile/GameProfile.h"
#include "Graphics/Font/Font.h"
#include "Graphics/Font/FontManager.h"
#include "Loc/Loc.h"
#include "Graphics/Management/TextureManager.h"
#include "Math/Transitions/Transitions.h"
#include "Platform/Desktop/DesktopFileIO.h"
#include "Platform/Shared/BasePointers.h"
#include "Support/MatchSide.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

// One side of a match for the HUD widgets: its bundle with a match profile, the default rules, a transition
// pool, the test font under the HUD's font names and the HUD's sprites at fixed sizes. The HUD's own event
// manager is separate from the side's.
class CHudWidgetFixture : public testing::Test
{
protected:
    // Members are initialised in the order they are declared, not in the order of this list. The
    // file access has to come before the textures, and both before the fonts, as each is passed on
    // by pointer.
    CHudWidgetFixture()
        : m_fileIO(std::make_unique<CDesktopFileIO>("zgtest", std::string(QF_TEST_FIXTURES) + "/fonts")),
          m_textures(nullptr, m_fileIO.get()), m_fonts(&m_textures, m_fileIO.get()), m_profile(SGameProfileSide()),
          m_rules(SGameRulesInfo())
    {
        std::vector<SLocalisedFontInfo> fonts;
        // These names all lead to the same test font. A widget that asks for another name needs it
        // added here.
        for (const char *name : {"verodizu_20_black_stroke", "verodizu_22_black_stroke", "verodizu_24",
                                 "verodizu_30_black_stroke", "verodizu_44", "verodizu_30_yellow_grey_stroke"})
        {
            SLocalisedFontInfo info;
            info.id = name;
            info.fontName = "test";
            fonts.push_back(info);
        }
        m_fonts.LoadFonts(fonts);
        // The sheets come first, because AddFrame looks up its texture by sheet name.
        for (const char *sheet : {"in_game_hud", "InGame", "battle_cards"})
            m_textures.CreateTexture(sheet, std::string(sheet) + ".png", eTextureType_None, eTextureSize_Low, false);
        for (const char *sprite : {"cash_icon", "cash_bonus_arrow", "cash_bonus_arrow_red", "lives_icon", "icon_views",
                                   "icon_likes", "zorb_padlock", "energy_bar_highlight", "energy_bar_lightning"})
            AddFrame("in_game_hud", sprite, 10.0f, 10.0f);
        AddFrame("in_game_hud", "energy_bar_bg", 100.0f, 14.0f);
        AddFrame("in_game_hud", "tower_thumbs_box", 36.0f, 36.0f);
        AddFrame("in_game_hud", "tower_thumbs_box_red", 36.0f, 36.0f);
        AddFrame("InGame", "tax", 20.0f, 20.0f);
        // The side receives pointers to the fixture's own members, so it must not outlive them.
        IBasePointers engine;
        engine.m_pTextureManager = &m_textures;
        engine.m_pFontManager = &m_fonts;
        engine.m_pTransitions = &m_transitions;
        m_side = std::make_unique<CTestMatchSide>(engine);
        (*m_side)->m_pGameProfile = &m_profile;
        (*m_side)->m_pGameRules = &m_rules;
    }
    // Profile and rules are members of the fixture, not objects the side may own. They are
    // detached here because the side is destroyed after this body and must not reach them during
    // its teardown.
    ~CHudWidgetFixture() override
    {
        (*m_side)->m_pGameProfile = nullptr;
        (*m_side)->m_pGameRules = nullptr;
    }

    void AddFrame(const char *sheet, const char *name, float width, float height)
    {
        auto frame = std::make_unique<SSpriteInfo>();
        frame->name = name;
        frame->texture = m_textures.GetTexture(sheet);
        // The trimmed size equals the full size, so these frames have no cut-off border that could
        // shift a layout.
        frame->width = frame->trimmedWidth = width;
        frame->height = frame->trimmedHeight = height;
        m_textures.AddSpriteInfoStruct(sheet, name, std::move(frame));
    }
    CGameSystemPointers *Side() const { return m_side->get(); }
    CEventManager *SideEvents() const { return (*m_side)->m_pEventManager; }
    // One frame: the pool first, as the application steps it, then the widget tree.
    void Frame(CBasePositionableObject &widget, float dt)
    {
        // Because the pool moves first, the widget sees this frame's values: an effect of 0.2 s
        // stands halfway after one frame of 0.1 s. A dt of 0 still gives the widget a full pass
        // without moving time.
        m_transitions.Update(dt);
        widget.ProcessAll(dt);
    }

    std::unique_ptr<CDesktopFileIO> m_fileIO;
    CTextureManager m_textures;
    CFontManager m_fonts;
    CTransitions m_transitions;
    CGameProfile m_profile;
    CGameRules m_rules;
    CEventManager m_hudEvents;
    // Declared last and so destroyed first, while the managers it points to still exist.
    std::unique_ptr<CTestMatchSide> m_side;
};
