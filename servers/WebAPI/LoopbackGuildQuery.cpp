/*
 * Turns a search string into a tree of nodes and tests one clan at a time against it. Parse splits
 * the text into tokens, and a recursive descent parser builds the tree from them. Matches then
 * walks that tree, asking the caller's function for field values as terms need them. Parse must
 * succeed before Matches can return true, and a parsed tree is only read, so one query can be
 * tested against many clans.
 */
#include "servers/WebAPI/LoopbackGuildQuery.h"

#include <algorithm>
#include <cctype>
#include <vector>

namespace
{
// One character of a term: a wildcard only when it was written unescaped.
struct SPatternChar
{
    char c;
    bool wildcard;
};
using tPattern = std::vector<SPatternChar>;

struct SToken
{
    enum class eKind
    {
        Open,
        Close,
        Word,
        End,
    };
    eKind kind = eKind::End;
    // A word's text with escapes removed, and its characters with their wildcard flags.
    std::string text;
    tPattern pattern;
    bool escaped = false; // any character was escaped: never an operator word
    // Position of the first unescaped ':' in text; npos for none.
    std::size_t colon = std::string::npos;
};

char Lower(char c)
{
    // tolower is undefined for negative values other than EOF, so a char that may be signed goes
    // through unsigned char first.
    return static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
}

std::string LowerText(std::string text)
{
    std::transform(text.begin(), text.end(), text.begin(), Lower);
    return text;
}

// The usual star-backtracking match: at most length x pattern steps.
bool GlobMatch(const tPattern &pattern, std::size_t p, const std::string &text, std::size_t t)
{
    // Only the latest star is remembered: an earlier one never needs to take more text once a
    // later one has been reached.
    std::size_t star = std::string::npos;
    std::size_t resume = 0;
    while (t < text.size())
    {
        if (p < pattern.size() && pattern[p].wildcard && pattern[p].c == '*')
        {
            star = p++;
            resume = t;
        }
        else if (p < pattern.size() &&
                 ((pattern[p].wildcard && pattern[p].c == '?') ||
                  (!pattern[p].wildcard && Lower(pattern[p].c) == Lower(text[t]))))
        {
            ++p;
            ++t;
        }
        else if (star != std::string::npos)
        {
            // On a mismatch the star takes one more character and the rest of the pattern is tried
            // again. With "a*c" on "abcc", the first c matches too early, so resume moves to 3 and
            // the last c ends the match.
            p = star + 1;
            t = ++resume;
        }
        else
            return false;
    }
    // The text is used up, so only stars, which can match nothing, may remain in the pattern.
    while (p < pattern.size() && pattern[p].wildcard && pattern[p].c == '*')
        ++p;
    return p == pattern.size();
}

bool HasWildcard(const tPattern &pattern)
{
    return std::any_of(pattern.begin(), pattern.end(), [](const SPatternChar &c) { return c.wildcard; });
}

std::vector<std::string> Words(const std::string &text)
{
    std::vector<std::string> words;
    std::string word;
    // The added space flushes the last word; runs of spaces yield no empty words.
    for (const char c : text + " ")
    {
        if (c == ' ')
        {
            if (!word.empty())
                words.push_back(word);
            word.clear();
        }
        else
            word += c;
    }
    return words;
}

std::vector<SToken> Tokenise(const std::string &text, bool &ok)
{
    std::vector<SToken> tokens;
    ok = true;
    std::size_t i = 0;
    while (i < text.size())
    {
        const char c = text[i];
        if (c == ' ')
        {
            ++i;
            continue;
        }
        if (c == '(' || c == ')')
        {
            SToken token;
            token.kind = c == '(' ? SToken::eKind::Open : SToken::eKind::Close;
            tokens.push_back(token);
            ++i;
            continue;
        }
        SToken word;
        word.kind = SToken::eKind::Word;
        while (i < text.size() && text[i] != ' ' && text[i] != '(' && text[i] != ')')
        {
            char d = text[i++];
            bool escaped = false;
            if (d == '\\')
            {
                // A backslash at the very end has nothing to escape, so the whole query is
                // refused.
                if (i == text.size())
                {
                    ok = false;
                    return tokens;
                }
                d = text[i++];
                escaped = true;
                word.escaped = true;
            }
            // Only the first unescaped colon counts. Text and pattern grow together, so this index
            // is valid in both: "name:ab*" gives 4, and the term's pattern starts at 5.
            if (!escaped && d == ':' && word.colon == std::string::npos)
                word.colon = word.text.size();
            word.text += d;
            word.pattern.push_back({d, !escaped && (d == '*' || d == '?')});
        }
        tokens.push_back(word);
    }
    // The closing End token lets the parser look at the current token without a bounds check.
    tokens.push_back(SToken());
    return tokens;
}
} // namespace

struct CLoopbackGuildQuery::SNode
{
    enum class eKind
    {
        Term,
        And,
        Or,
        Not,
    };
    eKind kind = eKind::Term;
    std::string field; // "" for the default field
    tPattern pattern;
    std::vector<std::shared_ptr<SNode>> children;

    bool Matches(const tFieldValue &value) const
    {
        switch (kind)
        {
        case eKind::And:
            return std::all_of(children.begin(), children.end(), [&](const auto &child) { return child->Matches(value); });
        case eKind::Or:
            return std::any_of(children.begin(), children.end(), [&](const auto &child) { return child->Matches(value); });
        case eKind::Not:
            // A Not node is built with exactly one child, so the index is valid.
            return !children[0]->Matches(value);
        case eKind::Term:
            break;
        }
        if (field.empty())
        {
            // The whole query "*", or a bare term: any part of the name.
            if (HasWildcard(pattern))
                return GlobMatch(pattern, 0, value("name"), 0);
            std::string literal;
            for (const SPatternChar &c : pattern)
                literal += c.c;
            return LowerText(value("name")).find(LowerText(literal)) != std::string::npos;
        }
        const std::string text = value(field);
        if (GlobMatch(pattern, 0, text, 0))
            return true;
        // Fields other than the name must match as a whole. For the name, "name:red*" also finds
        // "Big Reds" through its second word, while a pattern with an escaped space can match only
        // the whole name.
        if (field != "name")
            return false;
        const std::vector<std::string> words = Words(text);
        return std::any_of(words.begin(), words.end(), [&](const std::string &word) { return GlobMatch(pattern, 0, word, 0); });
    }
};

namespace
{
using tNode = std::shared_ptr<CLoopbackGuildQuery::SNode>;
using eNode = CLoopbackGuildQuery::SNode::eKind;

class CParser
{
public:
    explicit CParser(std::vector<SToken> tokens) : m_tokens(std::move(tokens)) {}

    tNode ParseAll()
    {
        tNode node = Or(std::string());
        // Leftover tokens fail the parse: "a b" has no operator between its terms, and "a)" has a
        // stray parenthesis.
        return node && Peek().kind == SToken::eKind::End ? node : nullptr;
    }

private:
    const SToken &Peek() const { return m_tokens[m_at]; }
    bool IsOperator(const char *word) const
    {
        return Peek().kind == SToken::eKind::Word && !Peek().escaped && Peek().text == word;
    }

    // Parses a chain of one operator into a single node, with next reading each further operand.
    // Without the operator the first operand is returned as it is, so no And or Or node has fewer
    // than two children. A null operand fails the whole chain.
    tNode Join(eNode kind, tNode first, const char *word, tNode (CParser::*next)(const std::string &),
               const std::string &field)
    {
        if (!first || !IsOperator(word))
            return first;
        auto joined = std::make_shared<CLoopbackGuildQuery::SNode>();
        joined->kind = kind;
        joined->children.push_back(first);
        while (IsOperator(word))
        {
            ++m_at;
            tNode child = (this->*next)(field);
            if (!child)
                return nullptr;
            joined->children.push_back(child);
        }
        return joined;
    }

    // Or reads its operands through And, and And through Not, which sets the precedence: "a OR b
    // AND c" becomes a OR (b AND c).
    tNode Or(const std::string &field) { return Join(eNode::Or, And(field), "OR", &CParser::And, field); }
    tNode And(const std::string &field) { return Join(eNode::And, Not(field), "AND", &CParser::Not, field); }

    tNode Not(const std::string &field)
    {
        if (!IsOperator("NOT"))
            return Primary(field);
        ++m_at;
        // NOT chains recurse, so they count towards the same depth limit as parentheses. The
        // failing returns leave the count raised, which is harmless because a null result ends the
        // whole parse.
        if (++m_depth > kMaxDepth)
            return nullptr;
        tNode child = Not(field);
        --m_depth;
        if (!child)
            return nullptr;
        auto node = std::make_shared<CLoopbackGuildQuery::SNode>();
        node->kind = eNode::Not;
        node->children.push_back(child);
        return node;
    }

    tNode Primary(const std::string &field)
    {
        if (++m_depth > kMaxDepth)
            return nullptr;
        tNode node = PrimaryInner(field);
        --m_depth;
        return node;
    }

    tNode PrimaryInner(const std::string &field)
    {
        // The reference stays valid while m_at advances, since the token list is not changed
        // during parsing.
        const SToken &token = Peek();
        if (token.kind == SToken::eKind::Open)
        {
            ++m_at;
            tNode inner = Or(field);
            if (!inner || Peek().kind != SToken::eKind::Close)
                return nullptr;
            ++m_at;
            return inner;
        }
        if (token.kind != SToken::eKind::Word)
            return nullptr;
        ++m_at;
        // Inside a field's scope a colon is ordinary text: "name:(a:b)" looks for "a:b" in the
        // name.
        if (token.colon != std::string::npos && field.empty())
        {
            const std::string named = token.text.substr(0, token.colon);
            if (token.colon + 1 == token.text.size())
                return Primary(named); // "field:(...)" or "field: term"
            auto node = std::make_shared<CLoopbackGuildQuery::SNode>();
            node->field = named;
            node->pattern.assign(token.pattern.begin() + static_cast<std::ptrdiff_t>(token.colon) + 1, token.pattern.end());
            return node;
        }
        auto node = std::make_shared<CLoopbackGuildQuery::SNode>();
        node->field = field;
        node->pattern = token.pattern;
        return node;
    }

    // Bounds the recursion of the parser and, through the tree's depth, that of Matches. Long AND
    // or OR chains are read in a loop and do not add to it.
    static constexpr int kMaxDepth = 64;
    // Must end with an End token, which is never stepped over, so m_at stays in range.
    std::vector<SToken> m_tokens;
    std::size_t m_at = 0;
    int m_depth = 0;
};
} // namespace

bool CLoopbackGuildQuery::Parse(const std::string &text)
{
    // Dropping the previous tree first means a failed parse leaves a query that matches nothing,
    // not the old one.
    m_root = nullptr;
    if (text.size() > kMaxQueryBytes)
        return false;
    bool ok = false;
    std::vector<SToken> tokens = Tokenise(text, ok);
    m_root = ok ? CParser(std::move(tokens)).ParseAll() : nullptr;
    return m_root != nullptr;
}

bool CLoopbackGuildQuery::Matches(const tFieldValue &value) const
{
    return m_root != nullptr && m_root->Matches(value);
}
