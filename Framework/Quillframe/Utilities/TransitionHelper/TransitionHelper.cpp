/*
 * Plays timed changes of alpha, position, scale, angle, text, animation and visibility, bundled in
 * groups with a number. The Add methods store cells that describe a change; starting a group gives
 * its cells a transition in the shared CTransitions, which supplies delay and eased value. Process
 * then has to be called regularly: it reads those values, writes them to the targets, and reports
 * groups whose last cell is done. Repeating or removing an ended group waits for the following
 * Process call. Targets are used without a check, so they must stay alive while their cells can
 * run.
 */
#include "Utilities/TransitionHelper/TransitionHelper.h"

#include "Platform/Shared/GameTime.h"
#include "Graphics/Animation/AnimationSystem.h"
#include "Graphics/Animation/CompoundSprite.h"
#include "Graphics/Font/TextObject.h"
#include "Graphics/Objects/Disableable.h"
#include "Graphics/Objects/BasePositionableObject.h"
#include "Graphics/Objects/ColouredQuad.h"
#include "Graphics/Sprites/Sprite.h"
#include "Math/Transitions/Transitions.h"
#include "Platform/Shared/DebugStream.h"

#include <utility>

namespace
{
// This id is refused throughout: nothing is found, created or started for it.
constexpr int kNoGroup = -1;
constexpr uint32_t kDelayInSeconds = 1;
constexpr int kAllCorners = 4;

// Value 0 gives the start and 1 the end: from 100 to 200, a value of 0.25 gives 125. There is no
// clamping, so an easing that goes beyond 1 overshoots the end.
CVec2 Lerp(const STransitionCell &cell, float value)
{
    return {cell.fromVector[0] * (1.0f - value) + cell.toVector[0] * value,
            cell.fromVector[1] * (1.0f - value) + cell.toVector[1] * value};
}

// Sets what all contents share. The caller still has to fill in the target that belongs to the
// content, since the Apply methods use it unchecked.
std::unique_ptr<STransitionCell> MakeCell(eTransitionCellContent content, TRANSITION_TYPE easing, bool applyAtStart,
                                          float duration, float delay, float from, float to)
{
    auto cell = std::make_unique<STransitionCell>();
    cell->content = content;
    cell->easing = easing;
    cell->applyAtStart = applyAtStart;
    cell->duration = duration;
    cell->delay = delay;
    cell->from = from;
    cell->to = to;
    return cell;
}

std::unique_ptr<STransitionCell> MakeVectorCell(eTransitionCellContent content, CBasePositionableObject *object,
                                                TRANSITION_TYPE easing, bool applyAtStart, float duration, float delay,
                                                float fromX, float fromY, float toX, float toY)
{
    // The transition runs from 0 to 1 as a mixing fraction for Lerp, so one transition drives both
    // axes; the real ends are kept in the vectors.
    auto cell = MakeCell(content, easing, applyAtStart, duration, delay, 0.0f, 1.0f);
    cell->objectTarget = object;
    cell->fromVector[0] = fromX;
    cell->fromVector[1] = fromY;
    cell->toVector[0] = toX;
    cell->toVector[1] = toY;
    return cell;
}
}

// The transitions object has to outlive this helper, as the destructor still hands transitions
// back to it. The event manager may be null.
CTransitionHelper::CTransitionHelper(CTransitions *transitions, const std::string &name, CEventManager *eventManager)
    : m_name(name), m_transitions(transitions), m_eventManager(eventManager)
{
}

CTransitionHelper::~CTransitionHelper()
{
    // Transitions live in the shared CTransitions and would stay there if the cells were merely
    // freed.
    for (auto &group : m_groups)
        DeleteCells(*group);
}

STransitionGroup *CTransitionHelper::FindGroup(int group) const
{
    if (group == kNoGroup)
        return nullptr;
    // FindOrCreateGroup adds an id only when it is not there yet, so searching from the newest end
    // does not change which group is found.
    for (auto it = m_groups.rbegin(); it != m_groups.rend(); ++it)
    {
        if ((*it)->id == group)
            return it->get();
    }
    return nullptr;
}

STransitionGroup *CTransitionHelper::FindOrCreateGroup(int group)
{
    if (group == kNoGroup)
        return nullptr;
    if (STransitionGroup *found = FindGroup(group))
        return found;
    // Groups are held by pointer, so the address returned here stays valid when the vector grows.
    m_groups.push_back(std::make_unique<STransitionGroup>(group));
    return m_groups.back().get();
}

// Takes over the cell and returns its index within the group. For the refused id the cell is
// destroyed and 0 returned, which is also the index of a first cell. A cell added while its group
// runs has no transition yet and waits for the next start.
int CTransitionHelper::AddCell(int group, std::unique_ptr<STransitionCell> cell)
{
    STransitionGroup *target = FindOrCreateGroup(group);
    if (!target)
        return 0;
    cell->group = group;
    target->cells.push_back(std::move(cell));
    return static_cast<int>(target->cells.size()) - 1;
}

int CTransitionHelper::AddWait(int group, float duration, float delay)
{
    // Touches no target; it keeps the group from ending before its delay and duration have passed.
    return AddCell(group, MakeCell(eCellWait, 0, false, duration, delay, 0.0f, 0.0f));
}

int CTransitionHelper::AddFade(int group, CSprite *sprite, bool includeChildren, TRANSITION_TYPE easing,
                               bool applyAtStart, float duration, float delay, float from, float to)
{
    auto cell = MakeCell(eCellSpriteAlpha, easing, applyAtStart, duration, delay, from, to);
    cell->spriteTarget = sprite;
    cell->includeChildren = includeChildren;
    return AddCell(group, std::move(cell));
}

int CTransitionHelper::AddFadeIn(int group, CSprite *sprite, bool includeChildren, TRANSITION_TYPE easing,
                                 bool applyAtStart, float duration, float delay)
{
    // Alpha runs from 0 to 1. With applyAtStart the sprite turns transparent at the start of the
    // group, even while the delay still runs.
    return AddFade(group, sprite, includeChildren, easing, applyAtStart, duration, delay, 0.0f, 1.0f);
}

int CTransitionHelper::AddFadeOut(int group, CSprite *sprite, bool includeChildren, TRANSITION_TYPE easing,
                                  bool applyAtStart, float duration, float delay)
{
    return AddFade(group, sprite, includeChildren, easing, applyAtStart, duration, delay, 1.0f, 0.0f);
}

int CTransitionHelper::AddQuadAlpha(int group, CColouredQuad *quad, TRANSITION_TYPE easing, float duration,
                                    float delay, float from, float to)
{
    // applyAtStart is fixed to true, so the quad takes the from value when the group starts and
    // not when the delay is over.
    auto cell = MakeCell(eCellQuadAlpha, easing, true, duration, delay, from, to);
    cell->quadTarget = quad;
    return AddCell(group, std::move(cell));
}

int CTransitionHelper::AddTextFadeIn(int group, CTextObject *text, TRANSITION_TYPE easing, bool applyAtStart,
                                     float duration, float delay)
{
    auto cell = MakeCell(eCellTextAlpha, easing, applyAtStart, duration, delay, 0.0f, 1.0f);
    cell->textTarget = text;
    return AddCell(group, std::move(cell));
}

int CTransitionHelper::AddTextFadeOut(int group, CTextObject *text, TRANSITION_TYPE easing, bool applyAtStart,
                                      float duration, float delay)
{
    auto cell = MakeCell(eCellTextAlpha, easing, applyAtStart, duration, delay, 1.0f, 0.0f);
    cell->textTarget = text;
    return AddCell(group, std::move(cell));
}

int CTransitionHelper::AddSetText(int group, CTextObject *textObject, const std::string &text, float delay)
{
    auto cell = MakeCell(eCellSetText, 0, true, 0.0f, delay, 0.0f, 0.0f);
    cell->textTarget = textObject;
    cell->text = text;
    return AddCell(group, std::move(cell));
}

int CTransitionHelper::AddPlayAnimation(int group, CCompoundSprite *compound, bool loop, float delay)
{
    // With no duration the cell is done once its delay is over, and ApplyWhenDone then starts the
    // animation. ApplyAtStart does nothing for this content, so the true flag has no effect.
    auto cell = MakeCell(eCellPlayAnimation, 0, true, 0.0f, delay, 0.0f, 0.0f);
    cell->animationTarget = compound;
    cell->loop = loop;
    return AddCell(group, std::move(cell));
}

int CTransitionHelper::AddMove(int group, CBasePositionableObject *object, TRANSITION_TYPE easing, bool applyAtStart,
                               float duration, float delay, float fromX, float fromY, float toX, float toY)
{
    return AddCell(group, MakeVectorCell(eCellPosition, object, easing, applyAtStart, duration, delay, fromX, fromY,
                                         toX, toY));
}

int CTransitionHelper::AddFloat(int group, float *target, TRANSITION_TYPE easing, float from, float to,
                                float duration, float delay)
{
    // The float is written at the start and again on each Process call while the cell is active,
    // so changes made to it elsewhere are overwritten.
    auto cell = MakeCell(eCellFloat, easing, true, duration, delay, from, to);
    cell->floatTarget = target;
    return AddCell(group, std::move(cell));
}

int CTransitionHelper::AddEnableButtonAtEnd(int group, IDisableable *button, float delay)
{
    auto cell = MakeCell(eCellEnableButton, 0, true, 0.0f, delay, 0.0f, 0.0f);
    cell->buttonTarget = button;
    return AddCell(group, std::move(cell));
}

int CTransitionHelper::AddDisableButtonAtEnd(int group, IDisableable *button, float delay)
{
    auto cell = MakeCell(eCellDisableButton, 0, true, 0.0f, delay, 0.0f, 0.0f);
    cell->buttonTarget = button;
    return AddCell(group, std::move(cell));
}

int CTransitionHelper::AddScale(int group, CBasePositionableObject *object, TRANSITION_TYPE easing, bool applyAtStart,
                                float duration, float delay, float fromX, float fromY, float toX, float toY)
{
    return AddCell(group, MakeVectorCell(eCellScale, object, easing, applyAtStart, duration, delay, fromX, fromY, toX,
                                         toY));
}

int CTransitionHelper::AddRotation(int group, CBasePositionableObject *object, TRANSITION_TYPE easing, float duration,
                                   float delay, float fromAngle, float toAngle)
{
    // The angle is a plain number with no wrap-around: from 350 to 10 it runs down through the
    // values between, not up across 360.
    auto cell = MakeCell(eCellAngle, easing, true, duration, delay, fromAngle, toAngle);
    cell->objectTarget = object;
    return AddCell(group, std::move(cell));
}

int CTransitionHelper::AddShowAtEnd(int group, CBasePositionableObject *object, float delay)
{
    // Visibility stays as it is until the delay is over; ApplyWhenDone then shows the object.
    auto cell = MakeCell(eCellShow, 0, true, 0.0f, delay, 0.0f, 0.0f);
    cell->objectTarget = object;
    return AddCell(group, std::move(cell));
}

int CTransitionHelper::AddHideAtEnd(int group, CBasePositionableObject *object, float delay)
{
    auto cell = MakeCell(eCellHide, 0, true, 0.0f, delay, 0.0f, 0.0f);
    cell->objectTarget = object;
    return AddCell(group, std::move(cell));
}

void CTransitionHelper::Start(int group, float durationScale, bool)
{
    if (group == kNoGroup)
        return;
    for (auto &candidate : m_groups)
    {
        if (candidate->id == group)
            StartGroup(*candidate, durationScale);
    }
}

void CTransitionHelper::StartGroup(STransitionGroup &group, float durationScale)
{
    // Counted afresh because both branches below add one per cell. After the loop it equals the
    // number of cells, which ProcessCells counts down to find the end.
    group.runningCells = 0;
    group.running = true;
    for (auto &cell : group.cells)
    {
        // A cell still running from the previous start keeps its transition.
        if (!cell->hasTransition)
        {
            cell->transition = m_transitions->AddTransition(cell->easing, 0, true, cell->from, cell->to,
                                                            cell->duration * durationScale);
            // Marks that the cell owns a transition: it is processed from now on, and the
            // transition must be deleted exactly once.
            cell->hasTransition = true;
            m_transitions->SetDelay(cell->transition, kDelayInSeconds, cell->delay * durationScale);
            ++group.runningCells;
            // Without this the target keeps its present look until the delay is over and then
            // jumps to the from value.
            if (cell->applyAtStart)
                ApplyAtStart(*cell);
        }
        else
        {
            ++group.runningCells;
        }
    }
}

// The flag is set after the start, which is early enough because Process is what reads it. The
// group is then removed together with its cells once it has ended.
void CTransitionHelper::StartOnce(int group, float durationScale)
{
    Start(group, durationScale);
    if (STransitionGroup *found = FindGroup(group))
        found->clearWhenEnded = true;
}

// Used for the start value and for the running values, so both reach the same set of sprites.
void CTransitionHelper::ApplySpriteAlpha(const STransitionCell &cell, float alpha)
{
    if (cell.includeChildren)
        cell.spriteTarget->SetAlphaRecursive(alpha, kAllCorners);
    else
        cell.spriteTarget->SetAlphaF(alpha, kAllCorners);
}

// Called by StartGroup for cells with applyAtStart, before their delay has begun to count down.
void CTransitionHelper::ApplyAtStart(const STransitionCell &cell)
{
    switch (cell.content)
    {
    // These have no start state to set: they either wait or act when the cell is done.
    case eCellWait:
    case eCellPlayAnimation:
    case eCellShow:
    case eCellHide:
        break;
    case eCellSpriteAlpha:
        ApplySpriteAlpha(cell, cell.from);
        break;
    case eCellQuadAlpha:
        cell.quadTarget->SetAlphaF(cell.from, kAllCorners);
        break;
    case eCellTextAlpha:
        cell.textTarget->SetAlpha(cell.from);
        break;
    case eCellSetText:
        cell.textTarget->SetText(cell.text);
        break;
    case eCellPosition:
        // For vector cells cell.from is just the fraction 0, so the start is taken from
        // fromVector.
        cell.objectTarget->SetPosition(cell.fromVector[0], cell.fromVector[1]);
        break;
    case eCellFloat:
        *cell.floatTarget = cell.from;
        break;
    case eCellEnableButton:
        cell.buttonTarget->SetDisabled(false);
        break;
    case eCellDisableButton:
        cell.buttonTarget->SetDisabled(true);
        break;
    case eCellScale:
        cell.objectTarget->SetScale(cell.fromVector[0], cell.fromVector[1]);
        break;
    case eCellAngle:
        cell.objectTarget->SetAngle(cell.from);
        break;
    default:
        CDebugStream::Instance()->Print(__FILE__, "void CTransitionHelper::Start(int, float, bool)", __LINE__,
                                        "Unhandled transition cell content type: %d.", static_cast<int>(cell.content));
        break;
    }
}

// Contents that act when done must not get here, or the default branch reports them on each call;
// ProcessCells holds them back. A new content needs a case here or a place in that list.
void CTransitionHelper::ApplyEachFrame(const STransitionCell &cell, float value)
{
    switch (cell.content)
    {
    case eCellWait:
        break;
    case eCellSpriteAlpha:
        ApplySpriteAlpha(cell, value);
        break;
    case eCellQuadAlpha:
        cell.quadTarget->SetAlphaF(value, kAllCorners);
        break;
    case eCellTextAlpha:
        cell.textTarget->SetAlpha(value);
        break;
    case eCellPosition:
        // The value is the fraction between the two vectors here, while for alpha, float and angle
        // cells it is the number to set.
        cell.objectTarget->SetPosition(Lerp(cell, value));
        break;
    case eCellFloat:
        *cell.floatTarget = value;
        break;
    case eCellEnableButton:
        cell.buttonTarget->SetDisabled(false);
        break;
    case eCellDisableButton:
        cell.buttonTarget->SetDisabled(true);
        break;
    case eCellScale:
        cell.objectTarget->SetScale(Lerp(cell, value));
        break;
    case eCellAngle:
        cell.objectTarget->SetAngle(value);
        break;
    default:
        CDebugStream::Instance()->Print(__FILE__, "void CTransitionHelper::Process(const GameTime &)", __LINE__,
                                        "Unhandled content type: %d.", static_cast<int>(cell.content));
        break;
    }
}

// Contents that follow a value fall through to the silent default, as ApplyEachFrame has just
// given them their last value.
void CTransitionHelper::ApplyWhenDone(const STransitionCell &cell)
{
    switch (cell.content)
    {
    case eCellSetText:
        cell.textTarget->SetText(cell.text);
        break;
    case eCellPlayAnimation:
    {
        // Shown before the animation is looked up, so a compound without one still becomes
        // visible.
        cell.animationTarget->SetShown(true);
        CAnimationSystem *animation = cell.animationTarget->GetAnimation();
        if (!animation)
            break;
        if (cell.loop)
        {
            animation->Loop(true);
        }
        else
        {
            // Back to time 0 first, as the animation may stand at its end from an earlier run.
            animation->SetTime(0.0f, false);
            animation->PlayToEnd(true);
        }
        break;
    }
    case eCellShow:
        cell.objectTarget->SetShown(true);
        break;
    case eCellHide:
        cell.objectTarget->SetShown(false);
        break;
    default:
        break;
    }
}

// Moves the cells of a running group one step and returns whether the group has ended. It relies
// on Process having reset the ended flag, or an old end would be reported again.
bool CTransitionHelper::ProcessCells(STransitionGroup &group)
{
    // A started group without cells has nothing to wait for: it ends now.
    if (group.cells.empty())
    {
        group.ended = true;
        group.running = false;
        return true;
    }
    for (auto &cell : group.cells)
    {
        // Skips cells already done in this run as well as those whose delay still counts.
        if (!cell->hasTransition || m_transitions->IsDelayed(cell->transition))
            continue;
        const float value = m_transitions->GetValue(cell->transition);
        const bool done = m_transitions->IsEnding(cell->transition) || m_transitions->IsFinished(cell->transition);
        if (done)
        {
            // Runs once per cell and start, since hasTransition is cleared below. If two of three
            // cells are done in one call the count falls to 1 and the group goes on; the third
            // brings it to 0.
            --group.runningCells;
            if (group.runningCells <= 0)
                group.ended = true;
        }
        else if (!m_transitions->IsActive(cell->transition))
        {
            // Neither done nor active: the target stays untouched and the transition is kept for a
            // later call.
            continue;
        }
        const bool onlyWhenDone = cell->content == eCellSetText || cell->content == eCellPlayAnimation ||
                                  cell->content == eCellShow || cell->content == eCellHide;
        // Also runs for a cell that is done, so the target gets the last value before the
        // transition goes away.
        if (!onlyWhenDone)
            ApplyEachFrame(*cell, value);
        if (done)
        {
            ApplyWhenDone(*cell);
            // Comes after the value was read and applied. Clearing the flag with it lets the next
            // StartGroup give the cell a new transition.
            m_transitions->DeleteTransition(cell->transition);
            cell->hasTransition = false;
        }
    }
    if (group.ended)
        group.running = false;
    return group.ended;
}

// Does not use the time passed in: CTransitions has to be advanced elsewhere, or no group gets
// further.
void CTransitionHelper::Process(const GameTime &)
{
    // Handlers may start or clear groups, so events go out after the walk.
    std::vector<int> endedGroups;
    // The index moves on at the end of the body, so that after an erase the group that slid into
    // the gap is not skipped.
    for (size_t i = 0; i < m_groups.size();)
    {
        STransitionGroup &group = *m_groups[i];
        if (group.ended)
        {
            // Checked before the repeat limit, so a group started with StartOnce is removed even
            // if it has a repeat count.
            if (group.clearWhenEnded)
            {
                DeleteCells(group);
                m_groups.erase(m_groups.begin() + static_cast<std::ptrdiff_t>(i));
                continue;
            }
            if (group.repeatLimit == -1)
            {
                // Repeats run at scale 1.0, whatever scale the first start was given.
                StartGroup(group, 1.0f);
            }
            else
            {
                // The limit counts runs in total. With 3 and a counter at 0, the ends of the first
                // two runs raise it to 1 and 2 and start the group again; the third makes it 3 and
                // the group rests.
                ++group.repeatCounter;
                if (group.repeatLimit > group.repeatCounter)
                    StartGroup(group, 1.0f);
            }
            // Must be cleared after a restart too, because ProcessCells returns this flag and
            // would report the new run as ended at once.
            group.ended = false;
        }
        // A group restarted above is already processed in this same call. Ends of repeated runs
        // are reported like the first.
        if (group.running && ProcessCells(group))
            endedGroups.push_back(group.id);
        ++i;
    }
    // Without a manager the groups still play, repeat and clear; their ends are just not reported.
    if (!m_eventManager)
        return;
    // A handler may delete this helper: the rest of the ends are then dropped, as they would name it.
    CEventManager *events = m_eventManager;
    // The manager pointer and this weak pointer are locals, so both can still be used after a
    // handler has destroyed the helper and its token.
    const std::weak_ptr<char> alive = m_lifeToken;
    for (int id : endedGroups)
    {
        events->SendEvent(new CTransitionHelperEvent_TransitionEnded(this, id));
        if (alive.expired())
            return;
    }
}

// Ignored for an unknown group, so add a cell first. The limit is the total number of runs, and -1
// repeats without end.
void CTransitionHelper::SetRepeatCount(int group, int limit)
{
    if (STransitionGroup *found = FindGroup(group))
        found->repeatLimit = limit;
}

void CTransitionHelper::DeleteCells(STransitionGroup &group)
{
    for (auto &cell : group.cells)
    {
        // Cells that are done gave their transition back in ProcessCells; deleting it again here
        // would use an id that is no longer theirs.
        if (cell->hasTransition)
            m_transitions->DeleteTransition(cell->transition);
    }
    group.cells.clear();
}

// Stops the group where it is: targets keep their last value and no end is reported. The repeat
// settings go with the group, and adding to the same id later creates a new one.
void CTransitionHelper::ClearGroup(int group)
{
    STransitionGroup *found = FindGroup(group);
    if (!found)
        return;
    DeleteCells(*found);
    for (auto it = m_groups.begin(); it != m_groups.end(); ++it)
    {
        if (it->get() == found)
        {
            // The erase invalidates the iterator, so the loop must not go on.
            m_groups.erase(it);
            return;
        }
    }
}

// False for an unknown group. A repeating group also reads as not running between the end of one
// run and the next Process call, which includes its end event.
bool CTransitionHelper::IsGroupRunning(int group) const
{
    const STransitionGroup *found = FindGroup(group);
    return found && found->running;
}

// True when there are no groups at all, and also in the gap before a repeating group starts again.
bool CTransitionHelper::IsIdle() const
{
    for (const auto &group : m_groups)
    {
        if (group->running)
            return false;
    }
    return true;
}
