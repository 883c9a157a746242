/*
 * Keeps two owned lists of state changes and plays them into the render system around the drawing
 * of the children. Render sends the start list, draws the subtree, then sends the end list, both
 * through SetStates. That method sorts each entry by what it carries: a matrix first, then a
 * shader parameter, and otherwise a plain pair of state and value.
 */
#include "Graphics/Objects/StateObject.h"

#include "Graphics/Render/RenderSystem.h"
#include "Platform/Shared/DebugStream.h"

#include <cstdlib>
#include <cstring>

CStateObject::CSetState::CSetState(uint32_t state, uint32_t value) : m_state(state), m_value(value) {}

CStateObject::CSetState::CSetState(uint32_t state, std::unique_ptr<CMatrix44> matrix)
    : m_state(state), m_matrix(std::move(matrix))
{
}

CStateObject::CSetState::CSetState(std::unique_ptr<SShaderParameter> parameter) : m_parameter(std::move(parameter))
{
}

CStateObject::CSetState::~CSetState() = default;

// A parameter built as a plain CSetState has no value to send, so SetStates skips it;
// CSetStateSpecific overrides both getters.
const void *CStateObject::CSetState::GetValue() const
{
    return nullptr;
}

uint32_t CStateObject::CSetState::GetValueSize() const
{
    return 0;
}

CStateObject::~CStateObject()
{
    ClearStartStates();
    ClearEndStates();
}

void CStateObject::AddStartState(uint32_t state, uint32_t value)
{
    m_startStates.push_back(std::make_unique<CSetState>(state, value));
}

void CStateObject::AddEndState(uint32_t state, uint32_t value)
{
    m_endStates.push_back(std::make_unique<CSetState>(state, value));
}

void CStateObject::AddStartState(std::unique_ptr<CSetState> state)
{
    // SetStates dereferences the entries unchecked, so null ones are dropped here.
    if (state != nullptr)
        m_startStates.push_back(std::move(state));
}

void CStateObject::AddEndState(std::unique_ptr<CSetState> state)
{
    if (state != nullptr)
        m_endStates.push_back(std::move(state));
}

void CStateObject::ClearStartStates()
{
    m_startStates.clear();
}

void CStateObject::ClearEndStates()
{
    m_endStates.clear();
}

void CStateObject::SetStates(tVectorCSetState &states)
{
    for (const std::unique_ptr<CSetState> &state : states)
    {
        if (state->m_matrix != nullptr)
        {
            // Only state 13 accepts a matrix; other matrix entries are logged and dropped, and the
            // loop goes on.
            if (state->m_state == kChangeState_LoadProjectionMatrix)
                LoadProjectionMatrix(state->m_matrix->m);
            else
                QX_PRINT("Unhandled eChangeState '%d' for state with matrix.", static_cast<int>(state->m_state));
        }
        else if (state->m_parameter != nullptr)
        {
            const void *value = state->GetValue();
            if (value == nullptr)
                continue;
            const SShaderParameter &parameter = *state->m_parameter;
            // A record claiming more bytes than the value holds would read past it.
            if (parameter.size > state->GetValueSize())
            {
                QX_PRINT("Shader parameter '%s' wants %u bytes from a value of %u bytes.", parameter.name.c_str(),
                         parameter.size, state->GetValueSize());
                continue;
            }
            // The queue gets a heap copy, since the value can change through its shared pointer
            // after this call. The block is not freed here.
            void *block = std::malloc(parameter.size);
            if (block == nullptr)
                continue;
            std::memcpy(block, value, parameter.size);
            QueueShaderParameterByHash(parameter.shaderId, parameter.nameHash, block, parameter.size,
                                       parameter.type);
        }
        else
        {
            SetRenderState(state->m_state, state->m_value);
        }
    }
}

void CStateObject::Render(bool withChildren)
{
    (void)withChildren;
    // Leaving before the start list keeps both lists paired: a hidden object changes no state at
    // all.
    if (!m_shown)
        return;
    SetStates(m_startStates);
    CBasePositionableObject::Render(true);
    SetStates(m_endStates);
}
