/*
 * Builds a chat button, a hidden panel of phrase buttons and, for players with several packs, a
 * pack switcher, each under its own popping object. HandleInput processes the buttons, whose
 * clicks arrive in ButtonPressed; it hands the button's name to Pressed, and that name decides
 * whether the panel toggles, a phrase is sent or the pack changes. Process runs the countdowns for
 * auto-close and for the chat button's rest, and steps the backdrop fade; a negative time means
 * idle. PopulateChoices fills the panel for m_packPosition, which is a position in the profile's
 * list of owned packs, not a pack index.
 */
#include "Game/UI/Widgets/CannedChat/CannedChatChoices.h"

#include "Analytics/AnalyticsEventBuilder.h"
#include "Analytics/QFAnalytics.h"
#include "BaseApplication/Screens/ScreenManager.h"
#include "Game/Match/Events/OpponentEvents.h"
#include "Game/Definitions/Factories/CannedChatDataList.h"
#include "Game/App/GameSystemPointers.h"
#include "Game/Profile/PlayerProfileV1.h"
#include "Game/UI/Widgets/PoppingObject.h"
#include "Game/UI/Widgets/SpriteChangeButton.h"
#include "Events/EventManager.h"
#include "Graphics/Buttons/CompoundSpriteButton.h"
#include "Graphics/Buttons/SpriteButton.h"
#include "Graphics/Font/FontManager.h"
#include "Graphics/Font/TextObject.h"
#include "Graphics/Management/TextureManager.h"
#include "Graphics/Objects/ColouredQuad.h"
#include "Input/Input.h"
#include "Math/Transitions/Transition.h"
#include "Platform/Shared/Assert.h"
#include "Platform/Shared/ScreenMetrics.h"
#include "Utilities/Strings/StringHelper.h"

#include <algorithm>
#include <array>
#include <limits>
#include <string>

namespace
{
constexpr const char *kPickerLayoutFolder = "Assets/JSON/UILayout/Canned Chat/";
constexpr const char *kPickerSheet = "chat_sheet";
constexpr const char *kPickerPhraseFont = "verodizu_36";
constexpr const char *kPickerLabelFont = "verodizu_30_grey_stroke";
constexpr float kPickerPopSeconds = 0.2f;
constexpr float kPickerFadeSeconds = 0.15f;
constexpr float kPickerBackdropAlpha = 0.5f;
constexpr std::int32_t kPickerFacePhrase = 1;
// The use count stops one short of the largest value.
constexpr std::uint32_t kPickerMaxUses = std::numeric_limits<std::uint32_t>::max() - 1;

// One slot of the fan, relative to the panel. The mirrored flag flips a bubble vertically, so one
// layout can serve slots on both sides of y = 0.
struct SPhrasePlace
{
    float x;
    float y;
    const char *layout; // text places only
    bool mirrored;
    float angle;
};

// Slots are filled in message order: the first matching text phrase takes the entry at y -44, the
// fifth the one at y 39. The last two entries reuse the layouts of the second and first, flipped.
constexpr std::array<SPhrasePlace, CCannedChatChoices::kPlacesPerKind> kTextPlaces = {{
    {60.0f, -44.0f, "chat_bubble_01", false, 0.0f},
    {70.0f, -22.0f, "chat_bubble_02", false, 0.0f},
    {75.0f, 0.0f, "chat_bubble_03", false, 0.0f},
    {70.0f, 17.0f, "chat_bubble_02", true, 0.0f},
    {60.0f, 39.0f, "chat_bubble_01", true, 0.0f},
}};

constexpr std::array<SPhrasePlace, CCannedChatChoices::kPlacesPerKind> kFacePlaces = {{
    {-30.0f, -55.0f, nullptr, false, 115.0f},
    {-53.0f, -32.0f, nullptr, false, 85.0f},
    {-65.0f, 0.0f, nullptr, false, 55.0f},
    {-53.0f, 32.0f, nullptr, false, 22.5f},
    {-30.0f, 55.0f, nullptr, false, -15.0f},
}};

// Points into the profile instead of copying, and is null without a profile. The callers fetch it
// again on each use and do not store it in a member.
const std::vector<std::int32_t> *OwnedPacks(CGameSystemPointers *pointers)
{
    return pointers != nullptr && pointers->m_pProfile != nullptr ? &pointers->m_pProfile->m_social.ChatPacks : nullptr;
}

std::string PackLabel(std::size_t position)
{
    // Positions count from zero and labels from one, so position 0 reads "Pack 1".
    return "Pack " + std::to_string(position + 1);
}
} // namespace

CCannedChatChoices::CCannedChatChoices(CGameSystemPointers *pointers, std::uint32_t location, bool withBackdrop,
                                       bool available)
    : m_pointers(pointers), m_location(location), m_available(available)
{
    CTextureManager *textures = pointers != nullptr ? pointers->m_pTextureManager : nullptr;
    CInput *input = pointers != nullptr ? pointers->m_pInput : nullptr;
    if (withBackdrop)
    {
        const SScreenMetrics *metrics = GetScreenMetrics();
        m_backdrop = new CColouredQuad(0.0f, 0.0f, 2.0f * static_cast<float>(metrics->logicalWidth),
                                       2.0f * static_cast<float>(metrics->logicalHeight));
        m_backdrop->SetColourRGBA(0, 0, 0, 0, CColouredQuad::kAllCorners);
        m_backdrop->SetParent(this);
    }

    // The starting state has to follow the flag, because SetAvailable returns early when the value
    // does not change and would not show the button afterwards.
    m_buttonPopper = new CPoppingObject(pointers, available ? ePoppingState_Shown : ePoppingState_Hidden,
                                        eTransition_BackOut, eTransition_QuadOut, kPickerPopSeconds);
    m_buttonPopper->SetParent(this);
    auto *chatButton = new CSpriteButton(
        input, kChatButtonName, textures != nullptr ? textures->GetSpriteInfoPtr(kPickerSheet, "chat_icon") : nullptr,
        true, 0.0f, 0.0f);
    chatButton->AddDelegate({0xF, eButtonEvent_Clicked, this});
    AddButton(chatButton);
    chatButton->SetParent(m_buttonPopper);

    m_panel = new CPoppingObject(pointers, ePoppingState_Hidden, eTransition_BackOut, eTransition_QuadOut,
                                 kPickerPopSeconds);
    m_panel->SetParent(this);

    const std::vector<std::int32_t> *owned = OwnedPacks(pointers);
    // Decided once, at construction: a pack gained later brings no arrows to this object. Without
    // the switcher m_label stays null too, which is why later code tests both pointers.
    if (owned != nullptr && owned->size() >= 2)
    {
        m_switcher = new CPoppingObject(pointers, ePoppingState_Hidden, eTransition_BackOut, eTransition_QuadOut,
                                        kPickerPopSeconds);
        m_switcher->SetParent(this);
        SCompoundSprite *plate =
            textures != nullptr ? textures->LoadCompound(kPickerLayoutFolder, "chat_switching.json", true) : nullptr;
        // If the layout is missing, a plain object stands in, so the label and the arrows still
        // have a parent that carries the offset.
        CBasePositionableObject *switching = plate != nullptr
                                                 ? static_cast<CBasePositionableObject *>(new CCompoundSprite(CVec2(), plate, nullptr))
                                                 : new CBasePositionableObject();
        switching->SetPosition(0.0f, 100.0f);
        switching->SetParent(m_switcher);
        const boost::shared_ptr<CFont> font = pointers->m_pFontManager != nullptr
                                                  ? pointers->m_pFontManager->GetFont(kPickerLabelFont)
                                                  : nullptr;
        m_label = new CTextObject(font, PackLabel(0));
        m_label->SetScale(0.9f, 0.9f);
        m_label->SetPosition(0.0f, -5.0f);
        m_label->SetParent(switching);
        SSpriteInfo *arrow = textures != nullptr ? textures->GetSpriteInfoPtr(kPickerSheet, "chat_switch_arrow") : nullptr;
        for (const auto &[name, x] : {std::pair<const char *, float> {"Set_Prev", -30.0f}, {"Set_Next", 30.0f}})
        {
            auto *button = new CSpriteChangeButton(input, name, arrow, "TAP", true, x, 0.0f);
            // Both arrows use the same picture; the one on the positive side is flipped
            // horizontally to point the other way.
            if (x > 0.0f)
                button->SetScaleX(-1.0f);
            button->AddDelegate({0xF, eButtonEvent_Clicked, this});
            AddButton(button);
            button->SetParent(switching);
        }
    }
    // Comes last because it fills m_panel, which must exist by now.
    PopulateChoices();
}

CCannedChatChoices::~CCannedChatChoices()
{
    // The buttons are children; they forget this delegate as they go.
    DeleteChildren();
}

void CCannedChatChoices::PopulateChoices()
{
    const std::vector<std::int32_t> *owned = OwnedPacks(m_pointers);
    CCannedChatDataList *list = m_pointers != nullptr ? m_pointers->m_pCannedChatList : nullptr;
    // The position is checked before it indexes the list, and the stored value before the cast,
    // since -1 would turn into 4294967295.
    const SChatPackInfo *pack = owned != nullptr && list != nullptr && m_packPosition < owned->size() &&
                                        (*owned)[m_packPosition] >= 0
                                    ? list->FindPack(static_cast<std::uint32_t>((*owned)[m_packPosition]))
                                    : nullptr;
    // This test comes before the panel is emptied, so a failed lookup leaves the previous phrases
    // in place.
    if (pack == nullptr)
    {
        QXAssert(false, "Can't find chat pack");
        return;
    }
    m_panel->DeleteChildren();
    CTextureManager *textures = m_pointers->m_pTextureManager;
    CInput *input = m_pointers->m_pInput;
    std::uint32_t texts = 0;
    std::uint32_t faces = 0;
    for (const SChatMessageInfo &message : pack->messages)
    {
        const bool face = message.type == kPickerFacePhrase;
        // A reference to the counter of this message's kind, so texts and faces fill their five
        // slots independently.
        std::uint32_t &shown = face ? faces : texts;
        // A phrase is offered when its location bits overlap m_location: locations 3 against
        // location 2 gives 2 and passes, 1 against 2 gives 0 and is skipped. Skipped phrases use
        // up no slot. A full kind must not end the loop, as the other kind may still have room.
        if (shown >= kPlacesPerKind || (static_cast<std::uint32_t>(message.locations) & m_location) == 0)
            continue;
        const SPhrasePlace &place = face ? kFacePlaces[shown] : kTextPlaces[shown];
        // The name carries the message's own index, not its slot number; Pressed reads it back to
        // know what to send.
        const std::string name = "Message_" + std::to_string(message.messageIndex);
        CBasePositionableObject *drawable = nullptr;
        CBaseButton *button = nullptr;
        if (face)
        {
            auto *sprite = new CSpriteButton(
                input, name, textures != nullptr ? textures->GetSpriteInfoPtr(kPickerSheet, "chat_bubble_circle") : nullptr,
                true, place.x, place.y);
            SCompoundSprite *picture = textures != nullptr
                                           ? textures->LoadCompound(kPickerLayoutFolder, message.messageData + ".json", true)
                                           : nullptr;
            if (picture != nullptr)
            {
                auto *faceLayout = new CCompoundSprite(CVec2(), picture, nullptr);
                // Cancels the turn that the parent button gets at the end of the loop body: in the
                // first slot the bubble turns by 115 degrees and the picture by -115, so the face
                // stays upright.
                faceLayout->SetAngle(-place.angle);
                faceLayout->SetParent(sprite);
            }
            sprite->SetScale(0.5f, 0.5f);
            drawable = sprite;
            button = sprite;
        }
        else
        {
            SCompoundSprite *layout =
                textures != nullptr ? textures->LoadCompound(kPickerLayoutFolder, std::string(place.layout) + ".json", true)
                                    : nullptr;
            auto *bubble = new CCompoundSpriteButton(input, name, layout, true, place.x, place.y);
            const boost::shared_ptr<CFont> font =
                m_pointers->m_pFontManager != nullptr ? m_pointers->m_pFontManager->GetFont(kPickerPhraseFont) : nullptr;
            // The phrase is shown as it is, never used as a format.
            auto *text = new CTextObject(font, message.messageData);
            text->SetPosition(-2.0f, -2.0f);
            // In a mirrored slot the bubble's vertical scale becomes negative further down. The
            // negative scale here cancels it, -0.7 times -0.9 being a positive 0.63, so the phrase
            // is not drawn upside down.
            text->SetScale(0.9f, place.mirrored ? -0.9f : 0.9f);
            text->SetColour(CRGBA(0, 0, 0, 255));
            text->SetParent(bubble);
            bubble->SetScale(0.7f, 0.7f);
            drawable = bubble;
            button = bubble;
        }
        button->AddDelegate({0xF, eButtonEvent_Clicked, this});
        AddButton(button);
        drawable->SetAngle(place.angle);
        // Has to follow the SetScale calls above, which would overwrite the sign. A mirrored text
        // bubble ends up at 0.7 by -0.7.
        if (place.mirrored)
            drawable->SetScaleY(-drawable->GetScale().y);
        drawable->SetParent(m_panel);
        ++shown;
    }
}

void CCannedChatChoices::HandleInput()
{
    // Buttons are still processed while the chat button rests after a phrase; Pressed turns those
    // clicks away by looking at the poppers' states.
    if (m_available)
        ProcessButtons(this);
}

bool CCannedChatChoices::Close()
{
    const std::int32_t state = m_panel->GetState();
    // A panel that is hidden or already popping out is left alone, so repeated calls do not
    // restart the backdrop fade.
    if (state != ePoppingState_PoppingIn && state != ePoppingState_Shown)
        return false;
    m_panel->PopOut();
    if (m_switcher != nullptr)
        m_switcher->PopOut();
    FadeBackdrop(false);
    m_autoCloseTimer = -1.0f;
    return true;
}

bool CCannedChatChoices::IsOpen() const
{
    // This includes the time the panel is still popping out, when Close already returns false.
    return m_panel->GetState() != ePoppingState_Hidden;
}

void CCannedChatChoices::SetAvailable(bool available)
{
    if (available == m_available)
        return;
    m_available = available;
    if (available)
        m_buttonPopper->PopIn();
    else
    {
        m_buttonPopper->PopOut();
        Close();
    }
    m_autoCloseTimer = -1.0f;
    // Without this reset, a rest period still running would make Process pop the button back in
    // after it was made unavailable.
    m_cooldownTimer = -1.0f;
}

void CCannedChatChoices::FadeBackdrop(bool in)
{
    if (m_backdrop == nullptr)
        return;
    // Only prepares the fade; setting the time to zero wakes the step in Process. The start is a
    // fixed end value, not the backdrop's current alpha.
    m_backdropFrom = in ? 0.0f : kPickerBackdropAlpha;
    m_backdropTo = in ? kPickerBackdropAlpha : 0.0f;
    m_backdropTime = 0.0f;
}

void CCannedChatChoices::Process(const float &dt)
{
    CBasePositionableObject::Process(dt);
    if (m_autoCloseTimer > 0.0f)
    {
        m_autoCloseTimer -= dt;
        if (m_autoCloseTimer <= 0.0f)
            Close();
    }
    if (m_cooldownTimer > 0.0f)
    {
        m_cooldownTimer -= dt;
        if (m_cooldownTimer <= 0.0f)
        {
            // Marked idle before the button returns, so that PopIn is called once per rest period.
            m_cooldownTimer = -1.0f;
            m_buttonPopper->PopIn();
        }
    }
    if (m_backdrop != nullptr && m_backdropTime >= 0.0f)
    {
        // Clamping makes t end at exactly 1, so the last step lands on the target alpha. Halfway
        // through a fade in, t is 0.5 and alpha 0.5 * 0.25 = 0.125, which rounds to a byte value
        // of 32.
        m_backdropTime = std::min(m_backdropTime + dt, kPickerFadeSeconds);
        const float t = m_backdropTime / kPickerFadeSeconds;
        // Quadratic ease in.
        const float alpha = m_backdropFrom + (m_backdropTo - m_backdropFrom) * t * t;
        m_backdrop->SetColourRGBA(0, 0, 0, static_cast<std::uint8_t>(alpha * 255.0f + 0.5f), CColouredQuad::kAllCorners);
        if (m_backdropTime >= kPickerFadeSeconds)
            m_backdropTime = -1.0f;
    }
}

void CCannedChatChoices::ButtonPressed(CBaseButton *button, SButtonCB &info)
{
    if (button == nullptr || info.event != eButtonEvent_Clicked)
        return;
    Pressed(button->GetName());
    if (m_pointers != nullptr && m_pointers->m_pInput != nullptr)
        m_pointers->m_pInput->ResetTouches();
}

void CCannedChatChoices::Pressed(const std::string &name)
{
    // The button must be fully shown, so clicks made while it rests or is popping do not toggle
    // the panel.
    if (m_buttonPopper->GetState() == ePoppingState_Shown && name == kChatButtonName)
    {
        // When the panel is popping in or out neither branch applies and the click has no effect.
        if (m_panel->GetState() == ePoppingState_Shown)
            Close();
        else if (m_panel->GetState() == ePoppingState_Hidden)
        {
            m_panel->PopIn();
            if (m_switcher != nullptr)
                m_switcher->PopIn();
            FadeBackdrop(true);
            m_autoCloseTimer = kAutoCloseSeconds;
        }
    }
    // Phrases and arrows act only on a fully shown panel, so taps during its pop animations are
    // ignored.
    if (m_panel->GetState() != ePoppingState_Shown)
        return;
    const std::vector<std::int32_t> *owned = OwnedPacks(m_pointers);
    // Besides guarding the indexing, the empty check keeps the modulo below from dividing by zero.
    if (owned == nullptr || owned->empty())
        return;
    if (name.find("Message_") != std::string::npos)
    {
        const std::size_t underscore = name.find('_');
        // In "Message_12" the underscore is at 7, so the text from 8 on, "12", gives message 12.
        const std::uint32_t message = underscore == std::string::npos ? 0 : StringHelper::StringToUInt(name.substr(underscore + 1));
        const auto pack = static_cast<std::uint32_t>((*owned)[m_packPosition]);
        if (m_pointers->m_pEventManager != nullptr)
            m_pointers->m_pEventManager->SendEvent(new CCannedChatMessageEvent(static_cast<std::int32_t>(pack),
                                                                               static_cast<std::int32_t>(message)));
        std::uint32_t &uses = m_pointers->m_pProfile->m_social.CannedChatEmoteUse;
        // The counter stops at 4294967294 instead of wrapping round to zero.
        if (uses < kPickerMaxUses)
            ++uses;
        const bool duringMatch =
            m_pointers->m_pScreenManager != nullptr && m_pointers->m_pScreenManager->FindScreen("GameScreen") != nullptr;
        QFAnalytics::Instance()->LogEvent(AnalyticsEventBuilder("chatMessage")
                                              .AddAnalyticsString("pack_index", std::to_string(pack))
                                              .AddAnalyticsString("message_index", std::to_string(message))
                                              .AddAnalyticsInt("during_match", duringMatch ? 1 : 0),
                                          true, 0, 2);
        Close();
        // The chat button goes away together with the panel; the timer set next makes Process
        // bring it back.
        m_buttonPopper->PopOut();
        m_cooldownTimer = kCooldownSeconds;
    }
    else if (name.find("Set_") != std::string::npos)
    {
        const std::size_t count = owned->size();
        // Adding count before subtracting keeps the unsigned value from wrapping. With three
        // packs, going back from position 0 gives (0 + 3 - 1) % 3 = 2, and going forward from 2
        // gives 3 % 3 = 0.
        m_packPosition = name == "Set_Prev" ? (m_packPosition + count - 1) % count : (m_packPosition + 1) % count;
        if (m_label != nullptr)
            m_label->SetText(PackLabel(m_packPosition));
        // The arrows hang under m_switcher, so emptying the panel here does not delete the button
        // whose click is being handled.
        PopulateChoices();
        // The panel is shown at this point; it is put back to hidden so that the new phrases pop
        // in from the start.
        m_panel->SetState(ePoppingState_Hidden);
        m_panel->PopIn();
        // Switching packs gives the player the full five seconds again.
        m_autoCloseTimer = kAutoCloseSeconds;
    }
}
