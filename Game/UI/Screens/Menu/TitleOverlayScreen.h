#pragma once

#include "Events/Observer.h"
#include "Game/UI/Screens/Menu/MainMenuScreen.h"
#include "Game/UI/Screens/ZorbsBaseScreen.h"
#include "Graphics/Objects/BasePositionableObject.h"

#include <functional>
#include <memory>
#include <string>

class CCompoundSprite;
class CSprite;
class CTextObject;
class CTransitionHelper;
class CTransitions;

// The title over the main menu ("TitleOverlayScreen"): the logo popping in with the notice line under it, and
// popping out when a menu page needs the room. It starts hidden; show and hide events play the animations,
// a repeated event is ignored and the other kind interrupts the running one from its start. The notice keeps
// clear of the buttons the other screens show: where a page's button lies over its place it moves up or down
// to the nearest free row, and it is hidden on a page that leaves none.
class CTitleOverlayScreen : public CZorbsBaseScreen,
                            public CObserver<CShowTitleEvent>,
                            public CObserver<CHideTitleEvent>
{
public:
    static constexpr const char *kName = "TitleOverlayScreen";
    static constexpr const char *kLayoutFolder = "Assets/JSON/UILayout/Main Menu/";
    static constexpr const char *kPopInLayout = "title_logo_pop_in.json";
    static constexpr const char *kPopOutLayout = "title_logo_pop_out.json";
    static constexpr const char *kNoticeFont = "verodizu_24_black_stroke";
    static constexpr const char *kNoticeMark = "copyright_notice";
    static constexpr const char *kNoticeText = "Notice";
    static constexpr float kFadeSeconds = 0.25f;

    explicit CTitleOverlayScreen(CGameSystemPointers *bundle);
    ~CTitleOverlayScreen() override;

    void RequestAssets() override;
    void Init(IScreenData *data) override;
    void Uninit() override;
    void Process(const GameTime &time) override;
    void Draw() override;
    void HandleEvent(CShowTitleEvent *event, bool &stop) override;
    void HandleEvent(CHideTitleEvent *event, bool &stop) override;

    void Show();
    void Hide();
    // Rebuilds the notice while shown; flags as the notice text takes them.
    void UpdateNotice(int flags);
    // Where the notice text comes from; the game's version label by default.
    void SetNoticeSource(std::function<std::string(int flags)> source) { m_noticeSource = std::move(source); }

    bool IsTitleShown() const { return m_shown; }
    int GetShowGroup() const { return m_showGroup; }
    int GetHideGroup() const { return m_hideGroup; }
    // How often each group was started, and the notice rebuilt.
    int GetShowStarts() const { return m_showStarts; }
    int GetHideStarts() const { return m_hideStarts; }
    int GetNoticeBuilds() const { return m_noticeBuilds; }
    CTransitionHelper *GetTransitionHelper() const { return m_helper.get(); }
    CCompoundSprite *GetPopIn() const { return m_popIn; }
    CCompoundSprite *GetPopOut() const { return m_popOut; }
    CTextObject *GetNotice() const { return m_notice; }
    // Where the notice stands when nothing is in its way (its bottom centre, logical units).
    CVec2 GetNoticeHome() const { return m_noticeHome; }

private:
    void BuildShowGroup();
    void BuildHideGroup();
    CSprite *NoticeMark() const;
    void PlaceNoticeMark();
    // Moves the notice (with its mark) off the other screens' buttons, or hides it where no row is free.
    void KeepNoticeClear();

    CBasePositionableObject m_root;
    bool m_shown = false;
    CCompoundSprite *m_popIn = nullptr;
    CCompoundSprite *m_popOut = nullptr;
    CTextObject *m_notice = nullptr;
    CVec2 m_noticeHome;
    std::unique_ptr<CTransitions> m_transitions;
    std::unique_ptr<CTransitionHelper> m_helper;
    int m_showGroup = -1;
    int m_hideGroup = -1;
    int m_groupCounter = -1;
    int m_showStarts = 0;
    int m_hideStarts = 0;
    int m_noticeBuilds = 0;
    std::function<std::string(int flags)> m_noticeSource;
};
