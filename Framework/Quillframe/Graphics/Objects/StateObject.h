#pragma once

#include "Graphics/Objects/BasePositionableObject.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

// Draws nothing itself: wraps its children in render-state changes. The start
// states are queued before the children are drawn and the end states after, so
// a blend mode, a projection or a shader value applies to exactly that subtree.
// Nothing is remembered between frames: the end states must undo the start
// states. Main thread only.
class CStateObject : public CBasePositionableObject
{
public:
    // The render states of the render layer, plus this one.
    static constexpr uint32_t kChangeState_LoadProjectionMatrix = 13;

    // A prepared shader parameter, sent as render command 10 with the value at
    // render time.
    struct SShaderParameter
    {
        size_t shaderId = 0;
        std::string name;
        uint64_t nameHash = 0;
        uint32_t size = 0; // bytes copied from the value
        uint32_t type = 0;
    };

    // One state change.
    class CSetState
    {
    public:
        CSetState(uint32_t state, uint32_t value);
        // A projection matrix to load (state 13).
        CSetState(uint32_t state, std::unique_ptr<CMatrix44> matrix);
        explicit CSetState(std::unique_ptr<SShaderParameter> parameter);
        virtual ~CSetState();

        // The parameter's current value; null when the state carries none.
        virtual const void *GetValue() const;
        // Bytes readable at GetValue().
        virtual uint32_t GetValueSize() const;

        uint32_t m_state = 0;
        uint32_t m_value = 0;
        std::unique_ptr<CMatrix44> m_matrix;
        std::unique_ptr<SShaderParameter> m_parameter;
    };

    // A parameter state whose value its maker may keep changing through the
    // shared pointer.
    template <typename T>
    class CSetStateSpecific : public CSetState
    {
    public:
        CSetStateSpecific(T value, std::unique_ptr<SShaderParameter> parameter)
            : CSetState(std::move(parameter)), m_data(std::make_shared<T>(value))
        {
        }
        const void *GetValue() const override { return m_data.get(); }
        uint32_t GetValueSize() const override { return sizeof(T); }
        const std::shared_ptr<T> &GetData() const { return m_data; }

    private:
        std::shared_ptr<T> m_data;
    };

    using tVectorCSetState = std::vector<std::unique_ptr<CSetState>>;

    CStateObject() = default;
    ~CStateObject() override;

    void AddStartState(uint32_t state, uint32_t value);
    void AddEndState(uint32_t state, uint32_t value);
    // For states with a matrix or a parameter.
    void AddStartState(std::unique_ptr<CSetState> state);
    void AddEndState(std::unique_ptr<CSetState> state);
    void ClearStartStates();
    void ClearEndStates();
    // Queues every state of the list, in order.
    void SetStates(tVectorCSetState &states);

    // Always draws the children: the states exist for them.
    void Render(bool withChildren) override;

    tVectorCSetState &GetStartStates() { return m_startStates; }
    tVectorCSetState &GetEndStates() { return m_endStates; }

private:
    tVectorCSetState m_startStates;
    tVectorCSetState m_endStates;
};
