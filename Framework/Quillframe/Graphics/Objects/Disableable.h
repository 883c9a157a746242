#pragma once

// Something that can be switched off and on again, such as a button; transition groups do so at a cell's end
// without depending on the input side.
class IDisableable
{
public:
    virtual ~IDisableable() = default;
    virtual void SetDisabled(bool disabled) = 0;
};
