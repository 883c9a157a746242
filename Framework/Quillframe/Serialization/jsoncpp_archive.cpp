/*
 * Reads and writes jsoncpp documents for the archive templates in the header. Reading keeps a
 * stack of nodes, each with an iterator to its current child; walkers push and pop containers,
 * while plain values are taken straight from the node on top. Writing keeps a stack of unfinished
 * values: Begin pushes a container, and Commit folds the top value into its parent, leaving the
 * root in place for ToString.
 */
#include "Serialization/jsoncpp_archive.h"

#include <memory>

namespace
{
const Json::Value &NullValue()
{
    // Static, because CurrentChild hands out its address.
    static const Json::Value null;
    return null;
}
}

jsoncpp_archive::trie_ptr::trie_ptr(const Json::Value *value) : node(value), position(value->begin()) {}

const Json::Value *jsoncpp_archive::trie_ptr::CurrentChild() const
{
    if (!node->isArray() && !node->isObject())
    {
        QXAssert(false, "Couldn't retrive child of node as node is not an array or object");
        return &NullValue();
    }
    if (position == node->end())
        return nullptr;
    return &*position;
}

const Json::Value *jsoncpp_archive::trie_ptr::Next()
{
    if (position == node->end())
        return nullptr;
    ++position;
    return position == node->end() ? nullptr : &*position;
}

const Json::Value *jsoncpp_archive::trie_ptr::FindChild(const std::string &name)
{
    // Leaves the position on the match, where the plain read that follows picks it up: in
    // {"a":1,"b":2}, finding "b" makes TakeCurrent return 2.
    for (position = node->begin(); position != node->end(); ++position)
    {
        if (position.name() == name)
            return &*position;
    }
    return nullptr;
}

jsoncpp_archive::trie_walker::trie_walker(std::stack<trie_ptr> &stack) : m_stack(stack)
{
    if (!QXAssert(!stack.empty(), "stack is empty"))
        return;
    Enter(stack.top().CurrentChild());
}

// The child must be the current one of the node on top, since the destructor steps that node. In a
// named read FindChild has just put the position there.
jsoncpp_archive::trie_walker::trie_walker(std::stack<trie_ptr> &stack, const Json::Value *child) : m_stack(stack)
{
    Enter(child);
}

void jsoncpp_archive::trie_walker::Enter(const Json::Value *child)
{
    if (child != nullptr && (child->isObject() || child->isArray()))
    {
        m_stack.push(trie_ptr(child));
        m_entered = true;
    }
}

jsoncpp_archive::trie_walker::~trie_walker()
{
    // A plain value was not pushed, and TakeCurrent has already stepped past it; stepping here as
    // well would skip its sibling.
    if (!m_entered)
        return;
    // Runs during unwinding too, so a read that throws inside a container still leaves the stack
    // balanced.
    m_stack.pop();
    if (!m_stack.empty())
        m_stack.top().Next();
}

bool jsoncpp_archive::Parse(const std::string &text, Json::Value &root) const
{
    Json::CharReaderBuilder builder;
    builder["collectComments"] = true;
    const std::unique_ptr<Json::CharReader> reader(builder.newCharReader());
    std::string errors;
    bool parsed = false;
    try
    {
        parsed = reader->parse(text.data(), text.data() + text.size(), &root, &errors);
    }
    catch (const std::exception &error)
    {
        // jsoncpp throws for documents nested deeper than its stack limit.
        errors = error.what();
    }
    if (!parsed)
        QX_PRINT("json_cpp parse failure: %s", errors.c_str());
    return parsed;
}

const Json::Value &jsoncpp_archive::TakeCurrent() const
{
    if (m_readStack.empty())
        throw std::runtime_error("Nothing is being read");
    trie_ptr &top = m_readStack.top();
    const Json::Value *child = top.CurrentChild();
    if (child == nullptr)
        throw std::out_of_range("No element at the current position");
    // Steps before the caller converts the value, so a failed conversion still leaves the position
    // after this element. The child pointer stays valid, as it points into the document.
    top.Next();
    return *child;
}

// Named reads come here only with no StrictScope open; inside one they throw instead.
void jsoncpp_archive::ReportMissing(const std::string &name) const
{
    const std::string message = name + " not found!";
    QXAssert(false, message.c_str());
}

const jsoncpp_archive &jsoncpp_archive::operator>>(bool &out) const
{
    out = TakeCurrent().asBool();
    return *this;
}

const jsoncpp_archive &jsoncpp_archive::operator>>(int &out) const
{
    out = static_cast<int>(TakeCurrent().asInt64());
    return *this;
}

const jsoncpp_archive &jsoncpp_archive::operator>>(unsigned int &out) const
{
    out = static_cast<unsigned int>(TakeCurrent().asUInt64());
    return *this;
}

const jsoncpp_archive &jsoncpp_archive::operator>>(long &out) const
{
    out = static_cast<long>(TakeCurrent().asInt64());
    return *this;
}

const jsoncpp_archive &jsoncpp_archive::operator>>(unsigned long &out) const
{
    out = static_cast<unsigned long>(TakeCurrent().asUInt64());
    return *this;
}

const jsoncpp_archive &jsoncpp_archive::operator>>(long long &out) const
{
    out = static_cast<long long>(TakeCurrent().asInt64());
    return *this;
}

const jsoncpp_archive &jsoncpp_archive::operator>>(unsigned long long &out) const
{
    out = static_cast<unsigned long long>(TakeCurrent().asUInt64());
    return *this;
}

const jsoncpp_archive &jsoncpp_archive::operator>>(std::string &out) const
{
    // jsoncpp also turns numbers and booleans into text, so 12 is read as "12"; an array or object
    // throws.
    out = TakeCurrent().asString();
    return *this;
}

void jsoncpp_archive::Begin(Json::ValueType type)
{
    m_writeStack.push_back({Json::Value(type), m_pendingKey});
    // The entry now holds the key; left pending, it would also name the first unnamed value
    // written inside.
    m_pendingKey.clear();
}

jsoncpp_archive &jsoncpp_archive::PushTyped(Json::Value value)
{
    m_writeStack.push_back({std::move(value), m_pendingKey});
    m_pendingKey.clear();
    Commit();
    return *this;
}

void jsoncpp_archive::Commit()
{
    // The root has no parent to join and stays on the stack.
    if (m_writeStack.size() <= 1)
        return;
    SWriteEntry entry = std::move(m_writeStack.back());
    m_writeStack.pop_back();
    Json::Value &parent = m_writeStack.back().value;
    // Streaming 1 and then 2 without names into a fresh object gives [1,2]: the first turns {}
    // into [], and the second finds an array and is appended.
    if (entry.key.empty() && parent.isObject())
    {
        if (!parent.empty())
        {
            QXAssert(false, "Can't commit a value without a name into an object that has members; value dropped");
            return;
        }
        // Unnamed values written into a fresh object make it a list.
        parent = Json::Value(Json::arrayValue);
    }
    if (parent.isObject())
        parent[entry.key] = std::move(entry.value);
    else if (parent.isArray())
        parent.append(std::move(entry.value));
    else
        QXAssert(false, "Can't commit object to non value/array type!");
}

std::string jsoncpp_archive::ToString(bool styled) const
{
    if (m_writeStack.empty())
        return std::string();
    // This is the root only once each nested Begin has had its Commit. StyledWriter ends its text
    // with a line feed and writeString does not, so Serialize adds one to compact text.
    const Json::Value &top = m_writeStack.back().value;
    if (styled)
        return Json::StyledWriter().write(top);
    Json::StreamWriterBuilder builder;
    builder["indentation"] = "";
    return Json::writeString(builder, top);
}
