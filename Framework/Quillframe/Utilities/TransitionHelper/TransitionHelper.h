#pragma once

#include "Events/EventManager.h"
#include "Math/Transitions/Transition.h"

#include <memory>
#include <string>
#include <vector>

class IDisableable;
class CBasePositionableObject;
class CColouredQuad;
class CCompoundSprite;
class CSprite;
class CTextObject;
class CTransitions;
struct GameTime;

// What a transition cell does to its target. The missing numbers are not used.
enum eTransitionCellContent : int
{
    eCellWait = 0,
    eCellSpriteAlpha = 1,
    eCellQuadAlpha = 5,
    eCellPosition = 7,
    eCellTextAlpha = 9,
    eCellSetText = 11,
    eCellPlayAnimation = 12,
    eCellFloat = 15,
    eCellEnableButton = 16,
    eCellDisableButton = 17,
    eCellScale = 18,
    eCellAngle = 19,
    eCellShow = 20,
    eCellHide = 21,
};

// One effect of a group: a transition from the pool applied to a target each frame.
struct STransitionCell
{
    TRANS_ID transition = -1;
    TRANSITION_TYPE easing = 0;
    int group = -1;
    bool hasTransition = false;
    bool includeChildren = false;
    bool loop = false;
    bool applyAtStart = true;
    float duration = 0.0f; // seconds, times the start's duration scale
    float delay = 0.0f;    // seconds, times the same scale
    float from = 0.0f;
    float to = 0.0f;
    float fromVector[4] = {0.0f, 0.0f, 0.0f, 0.0f};
    float toVector[4] = {0.0f, 0.0f, 0.0f, 0.0f};
    eTransitionCellContent content = eCellWait;
    std::string text;
    // Targets are not owned; they must outlive the group.
    CSprite *spriteTarget = nullptr;
    CCompoundSprite *animationTarget = nullptr;
    CTextObject *textTarget = nullptr;
    CBasePositionableObject *objectTarget = nullptr;
    CColouredQuad *quadTarget = nullptr;
    IDisableable *buttonTarget = nullptr;
    float *floatTarget = nullptr;
};

struct STransitionGroup
{
    explicit STransitionGroup(int groupId) : id(groupId) {}

    int id;
    int runningCells = 0;
    bool running = false;
    bool ended = false;         // every cell finished; handled by the next Process
    bool clearWhenEnded = false;
    int repeatCounter = 0;      // completed runs, never reset
    int repeatLimit = 0;        // -1 for ever; 0 and 1 both mean one run
    std::vector<std::unique_ptr<STransitionCell>> cells;
};

class CTransitionHelper;

// Sent when every cell of a group has finished.
class CTransitionHelperEvent_TransitionEnded : public IEvent
{
public:
    CTransitionHelperEvent_TransitionEnded(CTransitionHelper *helper, int group) : m_helper(helper), m_group(group) {}

    CTransitionHelper *m_helper;
    int m_group;
};

// Runs numbered groups of declarative animation cells over a transition pool
// that it does not own. An end handler may delete the helper. Main thread only.
class CTransitionHelper
{
public:
    CTransitionHelper(CTransitions *transitions, const std::string &name, CEventManager *eventManager);
    ~CTransitionHelper();
    CTransitionHelper(const CTransitionHelper &) = delete;
    CTransitionHelper &operator=(const CTransitionHelper &) = delete;

    // Every adder answers the cell's index in its group (0 for group -1, which is never created).
    int AddWait(int group, float duration, float delay);
    int AddFadeIn(int group, CSprite *sprite, bool includeChildren, TRANSITION_TYPE easing, bool applyAtStart,
                  float duration, float delay);
    int AddFadeOut(int group, CSprite *sprite, bool includeChildren, TRANSITION_TYPE easing, bool applyAtStart,
                   float duration, float delay);
    int AddQuadAlpha(int group, CColouredQuad *quad, TRANSITION_TYPE easing, float duration, float delay, float from,
                     float to);
    int AddTextFadeIn(int group, CTextObject *text, TRANSITION_TYPE easing, bool applyAtStart, float duration,
                      float delay);
    int AddTextFadeOut(int group, CTextObject *text, TRANSITION_TYPE easing, bool applyAtStart, float duration,
                       float delay);
    int AddSetText(int group, CTextObject *textObject, const std::string &text, float delay);
    int AddPlayAnimation(int group, CCompoundSprite *compound, bool loop, float delay);
    int AddMove(int group, CBasePositionableObject *object, TRANSITION_TYPE easing, bool applyAtStart, float duration,
                float delay, float fromX, float fromY, float toX, float toY);
    int AddFloat(int group, float *target, TRANSITION_TYPE easing, float from, float to, float duration, float delay);
    int AddEnableButtonAtEnd(int group, IDisableable *button, float delay);
    int AddDisableButtonAtEnd(int group, IDisableable *button, float delay);
    int AddScale(int group, CBasePositionableObject *object, TRANSITION_TYPE easing, bool applyAtStart, float duration,
                 float delay, float fromX, float fromY, float toX, float toY);
    int AddRotation(int group, CBasePositionableObject *object, TRANSITION_TYPE easing, float duration, float delay,
                    float fromAngle, float toAngle);
    int AddShowAtEnd(int group, CBasePositionableObject *object, float delay);
    int AddHideAtEnd(int group, CBasePositionableObject *object, float delay);

    void Start(int group, float durationScale, bool unused = false);
    void StartOnce(int group, float durationScale);
    // The pool's own update advances the cells; the time is not read.
    void Process(const GameTime &time);
    void SetRepeatCount(int group, int limit);
    void ClearGroup(int group);
    bool IsGroupRunning(int group) const;
    bool IsIdle() const;

    const std::string &GetName() const { return m_name; }

private:
    STransitionGroup *FindGroup(int group) const;
    STransitionGroup *FindOrCreateGroup(int group);
    int AddCell(int group, std::unique_ptr<STransitionCell> cell);
    void StartGroup(STransitionGroup &group, float durationScale);
    int AddFade(int group, CSprite *sprite, bool includeChildren, TRANSITION_TYPE easing, bool applyAtStart,
                float duration, float delay, float from, float to);
    void ApplyAtStart(const STransitionCell &cell);
    void ApplySpriteAlpha(const STransitionCell &cell, float alpha);
    void ApplyEachFrame(const STransitionCell &cell, float value);
    void ApplyWhenDone(const STransitionCell &cell);
    void DeleteCells(STransitionGroup &group);
    // Processes one group's cells; true when the group ended in this call.
    bool ProcessCells(STransitionGroup &group);

    std::string m_name;
    CTransitions *m_transitions;
    CEventManager *m_eventManager;
    std::vector<std::unique_ptr<STransitionGroup>> m_groups;
    // Lets Process notice that an end handler deleted the helper.
    std::shared_ptr<char> m_lifeToken = std::make_shared<char>();
};
