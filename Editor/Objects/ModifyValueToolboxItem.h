#pragma once

#include "Editor/Objects/ToolboxItem.h"
#include "Graphics/Font/TextObject.h"

#include <boost/shared_ptr.hpp>

#include <memory>
#include <sstream>
#include <type_traits>
#include <string>
#include <vector>

class CFont;

// An item that steps a target value through a fixed list of texts on every selection, showing the current one
// as its label (T: int or float). The item keeps one look. Without a target it only shows " ".
template <class T>
class CModifyValueToolboxItem : public CToolboxItem
{
public:
    static constexpr float kLabelScale = 0.75f;

    CModifyValueToolboxItem(CInput *input, SSpriteInfo *frame, const boost::shared_ptr<CFont> &font, T *target,
                            const std::vector<std::string> &values)
        : CToolboxItem(input, frame, frame), m_font(font), m_values(values), m_target(target)
    {
        SetLabel(target != nullptr ? ValueToString(*target) : std::string(" "));
    }
    ~CModifyValueToolboxItem() override = default;

    void Select() override
    {
        CToolboxItem::Select();
        if (m_target == nullptr || m_values.empty())
            return;
        m_index = (m_index + 1) % static_cast<int>(m_values.size());
        const std::string &value = m_values[static_cast<size_t>(m_index)];
        SetLabel(value);
        *m_target = StringToValue(value);
    }

    void DrawOverlay() override
    {
        if (m_label)
            m_label->Render(true);
    }

    // Default stream formatting: 10.0 is "10", 2.5 is "2.5".
    static std::string ValueToString(const T &value)
    {
        std::ostringstream stream;
        stream << value;
        return stream.str();
    }
    // 0 for a text that does not read as a number (an unsigned one for the int form).
    static T StringToValue(const std::string &text)
    {
        std::istringstream stream(text);
        if constexpr (std::is_integral_v<T>)
        {
            unsigned long value = 0;
            if (text.find('-') != std::string::npos || !(stream >> value))
                return T();
            return static_cast<T>(value);
        }
        else
        {
            T value = T();
            if (!(stream >> value))
                return T();
            return value;
        }
    }

    const std::string &GetLabelText() const { return m_labelText; }
    int GetIndex() const { return m_index; }
    CTextObject *GetLabel() const { return m_label.get(); }

private:
    void SetLabel(const std::string &text)
    {
        m_labelText = text;
        ReplaceLabel(m_label, m_font, text, kLabelScale);
    }

    boost::shared_ptr<CFont> m_font;
    std::unique_ptr<CTextObject> m_label;
    std::string m_labelText;
    int m_index = 0;
    std::vector<std::string> m_values;
    T *m_target;
};
