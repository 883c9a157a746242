/*
 * Runs the menu's start in three states: the context switch handed in with the screen data, the
 * start-up tasks, then ready. Process drives the states and moves on only when the current step
 * reports that it is done, while Draw picks what to show from the state and the spinner flag.
 * Status events change the text at any time. Popup requests are served in any state too, and the
 * menu takes over the data of those it opens.
 */
#include "Game/Screens/MainMenuScreen.h"

#include "BaseApplication/Screens/ScreenManager.h"
#include "Events/EventManager.h"
#include "Game/Data/GameValues.h"
#include "Game/GameSystemPointers.h"
#include "Game/Objects/UI/Spinner.h"
#include "Game/Screens/Screens.h"
#include "Game/StartUp/MainMenuLinearTasks.h"
#include "Game/StartUp/UserContextSwitch.h"
#include "Game/Tasks/CompoundTask.h"
#include "Graphics/Font/FontManager.h"
#include "Graphics/Font/TextObject.h"
#include "Graphics/Management/TextureManager.h"
#include "Platform/Shared/DebugStream.h"
#include "Platform/Shared/ScreenMetrics.h"

namespace
{
// Offsets from the screen's centre, with y growing downwards: for a centre at 160 the wheel stands
// at 120 and the status text at 190.
constexpr float kMainMenuSpinnerRise = 40.0f;
constexpr float kMainMenuStatusDrop = 30.0f;
}

CMainMenuScreen::CMainMenuScreen(CGameSystemPointers *bundle) : CZorbsBaseScreen(kName, bundle) {}

CMainMenuScreen::~CMainMenuScreen()
{
    CObserver<DisplaySpinnerStatusTextEvent>::Subscribe(nullptr);
    CObserver<COpenMenuPopupEvent>::Subscribe(nullptr);
}

void CMainMenuScreen::RequestAssets()
{
    StartUsingAsset(CAssetBag::eAssetType_Texture, kSpinnerSheet);
    StartUsingAsset(CAssetBag::eAssetType_Font, kFontName);
}

void CMainMenuScreen::Init(IScreenData *data)
{
    // Null data or another type leaves both members as they were, so the defaults, or values set
    // earlier through the setters, stay in force.
    if (const auto *menuData = dynamic_cast<const SMainMenuScreenData *>(data))
    {
        m_nextSubScreen = menuData->subScreen;
        m_requestedState = menuData->startState;
    }
    CZorbsBaseScreen::Init(data);
    ResetLatencyData();
    CObserver<DisplaySpinnerStatusTextEvent>::Subscribe(m_pEventManager);
    CObserver<COpenMenuPopupEvent>::Subscribe(m_pEventManager);

    boost::shared_ptr<CFont> font;
    if (m_pFontManager != nullptr)
        font = m_pFontManager->GetFont(kFontName);
    // Captures the font by reference, so it must not outlive Init. When no font was found the text
    // object is still made, just without one.
    const auto makeText = [&font](const std::string &text) {
        auto object = std::make_unique<CTextObject>();
        if (font)
            object->SetFont(font);
        object->SetText(text);
        object->SetAlignment(SPRITE_ALIGNMENT_CENTRE, SPRITE_ALIGNMENT_CENTRE);
        return object;
    };
    m_status = makeText("");
    m_ready = makeText("");
    RegisterText(kStatusTextName, m_status.get());
    RegisterText(kReadyTextName, m_ready.get());
    SSpriteInfo *wheel =
        m_pTextureManager != nullptr ? m_pTextureManager->GetSpriteInfoPtr(kSpinnerSheet, kSpinnerSprite) : nullptr;
    m_spinner = std::make_unique<CSpinner>(wheel);
    Place();

    if (auto *record = dynamic_cast<SMainMenuScreenData *>(data))
        m_contextSwitch = record->contextSwitch;
    // Set even when there is no switch to run; the first Process then goes straight on to the
    // start-up.
    m_menuState = eMenu_ContextSwitch;
    if (m_contextSwitch)
        m_contextSwitch->Start();
}

void CMainMenuScreen::Uninit()
{
    CZorbsBaseScreen::Uninit();
    CObserver<DisplaySpinnerStatusTextEvent>::Subscribe(nullptr);
    CObserver<COpenMenuPopupEvent>::Subscribe(nullptr);
    // The texts were registered as raw pointers, so their names are withdrawn before the objects
    // are destroyed.
    UnregisterText(kStatusTextName);
    UnregisterText(kReadyTextName);
    m_status.reset();
    m_ready.reset();
    m_spinner.reset();
}

void CMainMenuScreen::Place()
{
    // Read afresh on each call. Process calls this every time, so the layout follows a change of
    // the logical size.
    const SScreenMetrics *metrics = GetScreenMetrics();
    const float x = static_cast<float>(metrics->logicalWidth / 2);
    const float y = static_cast<float>(metrics->logicalHeight / 2);
    if (m_spinner)
        m_spinner->SetPosition(x, y - kMainMenuSpinnerRise);
    if (m_status)
        m_status->SetPosition(x, y + kMainMenuStatusDrop);
    if (m_ready)
        m_ready->SetPosition(x, y);
}

void CMainMenuScreen::SetStatusText(const std::string &text)
{
    // The text and history are kept even when there is no text object. Repeated texts are added
    // again, and nothing here trims the list.
    m_statusText = text;
    m_statusHistory.push_back(text);
    if (m_status)
        m_status->SetText(text);
}

void CMainMenuScreen::EnterStartUp()
{
    m_menuState = eMenu_StartUp;
    m_spinnerShown = true;
    // Set before the tasks start, so a status sent by a task replaces it instead of being
    // overwritten.
    SetStatusText(kLoadingText);
    if (!m_startUpTasks)
    {
        m_startUpTasks = vital_tasks::BuildStartupTasks(m_pSystemPointers);
        m_startUpTasks->Start();
    }
}

void CMainMenuScreen::Process(const GameTime &time)
{
    Place();
    if (m_menuState == eMenu_ContextSwitch)
    {
        // A missing switch counts as finished. Once it is done, control falls through to the next
        // block, so the start-up gets its first update in the same call.
        if (m_contextSwitch && !m_contextSwitch->Update(time))
            return;
        EnterStartUp();
    }
    if (m_menuState == eMenu_StartUp)
    {
        // Turned before the tasks are checked, because the early return below would otherwise
        // leave the wheel still while they run.
        if (m_spinner)
            m_spinner->Process(time.elapsed);
        if (m_startUpTasks && !m_startUpTasks->Update())
            return;
        // Dropping the tree lets a later EnterStartUp build a new one. The change of state below
        // makes this block run once per start-up.
        m_startUpTasks.reset();
        m_spinnerShown = false;
        m_menuState = eMenu_Ready;
        if (m_ready)
            m_ready->SetText(kReadyText);
        QX_PRINT("The start-up tasks are done");
    }
}

void CMainMenuScreen::Draw()
{
    // On a first start neither branch applies during the context switch, so nothing is drawn until
    // the start-up begins.
    if (m_spinnerShown)
    {
        if (m_spinner)
            m_spinner->Render(true);
        if (m_status)
            m_status->Render(true);
    }
    else if (m_menuState == eMenu_Ready && m_ready)
    {
        m_ready->Render(true);
    }
}

void CMainMenuScreen::HandleEvent(DisplaySpinnerStatusTextEvent *event, bool &)
{
    if (event != nullptr)
        SetStatusText(event->m_text);
}

void CMainMenuScreen::HandleEvent(COpenMenuPopupEvent *event, bool &)
{
    if (event == nullptr || m_pScreenManager == nullptr)
        return;
    // The event's name is turned into the registered one before the search. On this and the other
    // early returns the event keeps its data and deletes it in its destructor.
    if (event->m_onlyIfNotOpen && m_pScreenManager->FindScreen(GetRegisteredScreenName(event->m_screenName)) != nullptr)
        return;
    CZorbsBaseScreen *popup =
        GetScreenForParadigm(event->m_screenName, GetDeviceUserInterfaceParadigm(), m_pSystemPointers);
    if (popup == nullptr)
        return;
    // Ownership moves here, and the event's pointer is cleared so that its destructor doesn't
    // delete the record too. Growth of the vector moves only the owning pointers, so records that
    // earlier popups read stay at the same address. Entries are not removed when a popup closes.
    m_popupData.emplace_back(event->m_data);
    event->m_data = nullptr;
    // A child of the menu: it never outlives the data it reads.
    AddScreen(popup, m_popupData.back().get(), 0, static_cast<float>(event->m_priority));
}
