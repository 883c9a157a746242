/*
 * Shows the achievements as a scrolling deck of flip cards over a black backdrop that fades with
 * the screen's slide. Init refreshes the profile's achievements, reads the list from JSON and
 * builds one card per known entry, with LookOf turning a progress value into the lock state, bar
 * fill and percentage that MakeFace draws. Process then advances the frame, keeps the backdrop in
 * step with the slide and closes the screen once it has slid out. The card records point into the
 * deck's objects, so they are dropped when the screen is torn down.
 */
#include "Game/UI/Screens/Menu/Account/AchievementScreen.h"

#include "Events/EventManager.h"
#include "Game/App/GameSystemPointers.h"
#include "Game/Profile/PlayerProfileV1.h"
#include "Game/UI/Widgets/Deck/Deck.h"
#include "Game/UI/Widgets/FlashingButton.h"
#include "Game/UI/Widgets/FlipCard.h"
#include "Game/UI/Widgets/Match/HudTexts.h"
#include "Graphics/Animation/CompoundSprite.h"
#include "Graphics/Font/TextObject.h"
#include "Graphics/Management/TextureManager.h"
#include "Graphics/Objects/ColouredQuad.h"
#include "Graphics/Objects/DynamicScroller/BaseScrollerItem.h"
#include "Graphics/Render/RenderSystem.h"
#include "Graphics/Sprites/Sprite.h"
#include "Input/Input.h"
#include "IO/File/BaseFileIO.h"
#include "Loc/Loc.h"
#include "Loc/LocFormat.h"
#include "Platform/Shared/DebugStream.h"
#include "Platform/Shared/ScreenMetrics.h"
#include "Utilities/JSON/JSONWrapper.h"

#include <algorithm>
#include <cmath>

namespace AchievementScreenParts
{
constexpr const char *kSheet = "basic_avatars";
constexpr const char *kBarSheet = "lobby_screen";
constexpr const char *kPercentKey = "LOC_ACHIEVEMENT_PERCENT";
constexpr const char *kCardFolder = "Assets/JSON/UILayout/Towers and Zorbs/";

// Throws when the member is missing, and get_str throws when it is not a string. ReadList catches
// both, so call this only where an exception is handled. The reference points into the object and
// lives no longer than it does.
const std::string &Member(const json_spirit::mObject &object, const char *name)
{
    const auto found = object.find(name);
    if (found == object.end())
        throw std::runtime_error(std::string("no member ") + name);
    return found->second.get_str();
}

CTextObject *Text(CFontManager *fonts, const char *font, const std::string &text, float wrap)
{
    auto *object = new CTextObject(NHudText::Font(fonts, font), text);
    object->SetAlignment(SPRITE_ALIGNMENT_CENTRE, SPRITE_ALIGNMENT_CENTRE);
    object->SetWrapWidth(true, wrap);
    return object;
}
} // namespace AchievementScreenParts

namespace AParts = AchievementScreenParts;

CAchievementScreen::CAchievementScreen(CGameSystemPointers *bundle) : CMenuDeckScreen(kName, bundle)
{
    AddFlags(eFlag_BlocksInput);
}

CAchievementScreen::~CAchievementScreen() = default;

// Returns what could be read up to the first error. If the third of five items has no "Icon", the
// result holds the known achievements among the first two, and items four and five are never
// looked at. An unreadable file or a missing "Items" gives an empty list.
std::vector<CAchievementScreen::SEntry> CAchievementScreen::ReadList(CBaseFileIO *fileIO)
{
    std::vector<SEntry> entries;
    if (fileIO == nullptr)
        return entries;
    try
    {
        CJSONWrapper wrapper(fileIO);
        const json_spirit::mValue document = wrapper.ReadValue(kListFile, fileIO->m_assetPolicy);
        const json_spirit::mObject &root = document.get_obj();
        const auto items = root.find("Items");
        if (items == root.end())
            throw std::runtime_error("no member Items");
        for (const json_spirit::mValue &item : items->second.get_array())
        {
            const json_spirit::mObject &object = item.get_obj();
            SEntry entry;
            entry.name = AParts::Member(object, "Name");
            entry.description = AParts::Member(object, "Description");
            entry.descriptionComplete = AParts::Member(object, "DescriptionComplete");
            entry.icon = AParts::Member(object, "Icon");
            entry.id = AParts::Member(object, "ID");
            // An ID the profile code does not know is skipped without a log line and does not end
            // the reading.
            if (CPlayerProfileV1::IsKnownAchievement(entry.id))
                entries.push_back(std::move(entry));
        }
    }
    catch (const std::exception &error)
    {
        QX_PRINT("Achievements list %s stops here: %s", kListFile, error.what());
    }
    return entries;
}

// Progress is in percent. 99.9 gives an incomplete look with fill 0.999 and "99%", since the text
// is cut rather than rounded and so never shows 100% early. 250 gives a complete look with fill 1
// but the text "250%". NaN and infinity count as 0.
CAchievementScreen::SLook CAchievementScreen::LookOf(float progress)
{
    SLook look;
    const float value = std::isfinite(progress) ? progress : 0.0f;
    look.complete = value >= 100.0f;
    look.fill = std::clamp(value / 100.0f, 0.0f, 1.0f);
    // The clamp keeps the value within the range of int32, so the cast below is well defined even
    // for huge progress.
    const double whole = std::trunc(std::clamp(static_cast<double>(value), -1e9, 1e9));
    look.percent = LocFormat::FormatArguments("%d%%", {static_cast<std::int32_t>(whole)});
    return look;
}

void CAchievementScreen::Init(IScreenData *data)
{
    CZorbsBaseScreen::Init(data);
    CPlayerProfileV1 *profile = m_pSystemPointers != nullptr ? m_pSystemPointers->m_pProfile : nullptr;
    // Comes before the card loop, which reads each achievement's progress from the same profile.
    if (profile != nullptr)
        profile->UpdateAchievements(m_pSystemPointers->m_pGameCenterInterface, nullptr);
    for (const char *font : {"verodizu_24", "verodizu_30_yellow_grey_stroke", "verodizu_30_grey_stroke"})
        StartUsingAsset(CAssetBag::eAssetType_Font, font);
    // "shop_currency" holds the card layout's sprites.
    for (const char *sheet : {"shared_sheet", "lobby_screen", AParts::kSheet, "shop_currency"})
        StartUsingAsset(CAssetBag::eAssetType_Texture, sheet);
    const SScreenMetrics *metrics = GetScreenMetrics();
    const float width = static_cast<float>(metrics->logicalWidth);
    const float height = static_cast<float>(metrics->logicalHeight);
    // At least as wide as a 16:9 picture of this height, and wider where the full screen is. A
    // height of 720 gives 1280, so a full width of 1560 wins while one of 960 does not.
    const float backdropWidth = std::max(height * 16.0f / 9.0f, static_cast<float>(metrics->fullLogicalWidth));
    m_backdrop = std::make_unique<CColouredQuad>(width / 2.0f, height / 2.0f, backdropWidth, height);
    // Starts fully transparent; Process raises the alpha while the screen slides in.
    m_backdrop->SetColourRGBA(0, 0, 0, 0, CColouredQuad::kAllCorners);

    CDeck *deck = BuildFrame(backdropWidth, kCardStep);
    m_entries = ReadList(m_pSystemPointers != nullptr ? m_pSystemPointers->m_pFileIO : nullptr);
    // MakeFace appends one record to m_cards per entry, so m_cards and m_entries share their
    // indices.
    for (const SEntry &entry : m_entries)
    {
        const float progress = profile != nullptr ? profile->GetAchievementProgress(entry.id) : 0.0f;
        std::vector<CCompoundSprite *> animations;
        // If the flip animation cannot be loaded the list stays empty and the card is still built.
        if (m_pTextureManager != nullptr)
            if (SCompoundSprite *definition =
                    m_pTextureManager->LoadCompound(AParts::kCardFolder, "blue_card_back_to_front.json", true))
                animations.push_back(new CCompoundSprite(CVec2(), definition, nullptr));
        // The second side is an empty object, so all content sits on side 0, which is selected
        // below.
        auto *card = new CFlipCard(animations, {MakeFace(entry, progress), new CBasePositionableObject()}, {});
        card->SetScale(1.1f, 1.1f);
        card->SetSide(0);
        auto *item = new CBaseScrollerItem();
        item->AddChild(card);
        deck->AddItem(item);
    }
    // Set before this screen becomes a delegate, so the initial positioning is not reported to it.
    deck->SetScrollPosition(0.0f);
    deck->AddDelegate(this);
}

// Builds the visible side of a card and records the parts in m_cards. The caller takes the
// returned object, and everything created here hangs below it. The progress bar is made of a left
// end, a stretched middle and a mirrored right end, laid out from the centre of the recess.
CBasePositionableObject *CAchievementScreen::MakeFace(const SEntry &entry, float progress)
{
    const SLook look = LookOf(progress);
    auto sprite = [this](const char *sheet, const std::string &name)
    { return new CSprite(m_pTextureManager != nullptr ? m_pTextureManager->GetSpriteInfoPtr(sheet, name) : nullptr); };
    SCard card;
    card.locked = !look.complete;
    auto *face = new CBasePositionableObject();
    CSprite *background = sprite(AParts::kSheet, "achievement_bg");
    background->SetPosition(0.0f, -54.0f);
    face->AddChild(background);
    // The entry's own icon appears only at completion; until then each card shows the same lock
    // icon.
    CSprite *icon = sprite(AParts::kSheet, look.complete ? entry.icon : std::string("locked_icon"));
    card.icon = icon;
    background->AddChild(icon);
    CTextObject *name = AParts::Text(m_pFontManager, "verodizu_30_yellow_grey_stroke", entry.name, 150.0f);
    name->SetPosition(0.0f, 5.0f);
    face->AddChild(name);
    auto *descriptionHolder = new CBasePositionableObject();
    descriptionHolder->SetPosition(0.0f, 45.0f);
    CTextObject *description = AParts::Text(m_pFontManager, "verodizu_24",
                                            look.complete ? entry.descriptionComplete : entry.description, 150.0f);
    description->SetScale(0.8f, 0.8f);
    card.description = description;
    descriptionHolder->AddChild(description);
    face->AddChild(descriptionHolder);

    auto *bar = new CBasePositionableObject();
    bar->SetPosition(0.0f, 78.0f);
    face->AddChild(bar);
    CSprite *recess = sprite(AParts::kBarSheet, "unlock_progress_bar_recess");
    bar->AddChild(recess);
    // Half the recess as drawn, scale included. The bar's x positions are measured from its
    // centre, so its left edge is at -half.
    const float half = recess->GetHalfWidth() * recess->GetScale().x;
    CSprite *left = sprite(AParts::kBarSheet, "unlock_progress_bar_end");
    const float end = left->GetHalfWidth() * 2.0f * left->GetScale().x;
    left->SetAlignment(SPRITE_ALIGNMENT_LEFT, SPRITE_ALIGNMENT_CENTRE);
    left->SetPosition(-half, 0.0f);
    bar->AddChild(left);
    // The two ends keep their size and only the middle grows. With half = 100, end = 10 and fill =
    // 0.5, span is (200 - 20) * 0.5 = 90, so the middle runs from -90 to 0.
    const float span = (2.0f * half - 2.0f * end) * look.fill;
    CSprite *fill = sprite(AParts::kBarSheet, "unlock_progress_bar_mid");
    fill->SetAlignment(SPRITE_ALIGNMENT_LEFT, SPRITE_ALIGNMENT_CENTRE);
    fill->SetPosition(end - half, 0.0f);
    const float own = fill->GetHalfWidth() * 2.0f;
    // Stretches the sprite from its own width to span: 90 over a width of 30 gives a scale of 3. A
    // sprite without width gets scale 0 instead of a division by zero.
    fill->SetScale(own > 0.0f ? span / own : 0.0f, 1.0f);
    card.fill = fill;
    bar->AddChild(fill);
    CSprite *right = sprite(AParts::kBarSheet, "unlock_progress_bar_end");
    // The same end sprite flipped horizontally. Being flipped, it is aligned right so that it
    // extends to the right of its position.
    right->SetScale(-1.0f, 1.0f);
    right->SetAlignment(SPRITE_ALIGNMENT_RIGHT, SPRITE_ALIGNMENT_CENTRE);
    // Where the middle stops: 90 - 100 + 10 = 0 in the example above. A full bar has span 180 and
    // puts it at 90, so the end's 10 units reach the recess edge at 100. At fill 0 the two ends
    // meet at -90.
    right->SetPosition(span - half + end, 0.0f);
    bar->AddChild(right);
    const std::string pattern = m_pLoc != nullptr ? m_pLoc->GetText(AParts::kPercentKey) : std::string();
    const std::int32_t whole = static_cast<std::int32_t>(std::trunc(std::clamp(progress, -1e9f, 1e9f)));
    // An empty pattern, which is also what a null m_pLoc yields, selects the built-in "%d%%" text,
    // so m_pLoc is used only when it exists.
    const std::string percentText =
        pattern.empty() ? look.percent : m_pLoc->FormatChecked(AParts::kPercentKey, pattern,
                                                                  std::vector<LocFormat::SArgument> {whole});
    CTextObject *percent = AParts::Text(m_pFontManager, "verodizu_30_grey_stroke", percentText, 0.0f);
    // The Text helper switches wrapping on, so it is switched off again for this single-line
    // number.
    percent->SetWrapWidth(false, 0.0f);
    percent->SetAlignment(SPRITE_ALIGNMENT_RIGHT, SPRITE_ALIGNMENT_BOTTOM);
    percent->SetPosition(std::round(half - 10.0f), 2.0f);
    card.percent = percent;
    bar->AddChild(percent);
    m_cards.push_back(card);
    return face;
}

void CAchievementScreen::Uninit()
{
    CMenuDeckScreen::Uninit();
    m_backdrop.reset();
    // These records hold raw pointers to parts of the card faces and must not outlive the deck's
    // contents.
    m_cards.clear();
}

void CAchievementScreen::Process(const GameTime &time)
{
    // Read before ProcessFrame, which may change the state, so the frame that ends a slide still
    // writes the final backdrop alpha.
    const bool moving = m_state == eEntering || m_state == eLeaving;
    const bool ended = ProcessFrame(static_cast<float>(time.elapsed));
    // The alpha follows the shown share of the slide: 0.5 gives 127.5, rounded to 128. Outside a
    // slide the last value stays.
    if (moving && m_backdrop)
        m_backdrop->SetColourRGBA(0, 0, 0, static_cast<std::uint8_t>(std::lround(255.0f * SlideShown())),
                                  CColouredQuad::kAllCorners);
    // The end of the entering slide must not close the screen, hence the test on the state as
    // well.
    if (ended && m_state == eLeaving)
    {
        // Drops the current touches before closing, so that a finger still down is not carried
        // over to the next screen.
        if (m_pInput != nullptr)
            m_pInput->ResetTouches();
        MarkForClose(this);
    }
}

void CAchievementScreen::Draw()
{
    // Drawn first, so it lies behind the deck, and before the scissor is set, so that rectangle
    // does not cut it.
    if (m_backdrop)
        m_backdrop->Render(true);
    const SScreenMetrics *metrics = GetScreenMetrics();
    const int full = metrics->fullLogicalWidth;
    // Widens the clip area to the full screen, centred on the logical one. A full width of 1200
    // over a logical 1000 starts at -100 and is 1200 wide, so cards stay visible in the side
    // margins. The push needs the matching pop below.
    PushScissorRect(static_cast<float>(-((full - metrics->logicalWidth) / 2)), 0.0f, static_cast<float>(full),
                    static_cast<float>(metrics->fullLogicalHeight));
    m_root.Render(true);
    PopScissorRect();
}
