/*
 * Checks the console in three steps: splitting a line into arguments, running one line with
 * Console::ExecuteLine, and holding text from Console::AddInput until Console::Update runs it.
 * Results are read from variable values, from captured log lines, or from s_recorded, which the
 * test.record command fills. These statics are shared by the tests, so the fixture resets the
 * values they change before each one. The order of the command list is not reset and depends on
 * what ran last.
 */
#include "Console/Console.h"

#include "Support/LogCapture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

namespace
{
ConsoleVariable s_x("x", "Test variable", "0");

std::vector<std::string> s_recorded;
// argv[0] is the command name, so the first real argument is argv[1]. A call without one records
// an empty string and so still counts as a run.
void record_f(const CommandArgs &args)
{
    s_recorded.push_back(args.argc > 1 ? args.argv[1] : "");
}
ConsoleCommand s_record("test.record", "Records its first argument", record_f);
ConsoleCommand s_other("test.other", "Does nothing", [](const CommandArgs &) {});

std::vector<std::string> Args(const CommandArgs &args)
{
    return std::vector<std::string>(args.argv, args.argv + args.argc);
}

class ConsoleTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // These statics outlive a test: a leftover "set x abc" would break the list_var test,
        // which expects "0".
        s_recorded.clear();
        s_x.Set("0");
        g_RenderNoBatch.Set("0");
    }

    // The message part of each logged line (after the located prefix).
    std::vector<std::string> Messages() const
    {
        std::vector<std::string> messages;
        for (const std::string &line : output.Lines())
        {
            // Cuts at the first ") ", so a later one inside the message survives; a line without
            // it is kept whole.
            const size_t end = line.find(") ");
            messages.push_back(end == std::string::npos ? line : line.substr(end + 2));
        }
        return messages;
    }

    CLogCapture output;
};
}

TEST(CommandArgsTest, Tokenize_SplitsAtWhiteSpaceAndQuotes)
{
    struct Case
    {
        const char *line;
        std::vector<std::string> args;
    };
    // A quote opens a quoted argument only at the start of an argument, and the closing quote ends
    // it even without a space: "a b"c d gives a b, c and d. Inside a word it is an ordinary
    // character. Without a closing quote the argument runs to the end of the line, so a lone quote
    // gives one empty argument.
    const Case cases[] = {
        {"set render.no_batch 1", {"set", "render.no_batch", "1"}},
        {"  a \t b\v\fc  ", {"a", "b", "c"}},
        {"", {}},
        {" \t ", {}},
        {"set x \"a b\"", {"set", "x", "a b"}},
        {"\"a b\"c d", {"a b", "c", "d"}},
        {"a\"b c\"", {"a\"b", "c\""}},
        {"say \"no end  here", {"say", "no end  here"}},
        {"\"\" x", {"", "x"}},
        {"\"", {""}},
        {"tail\"", {"tail\""}},
    };
    for (const Case &c : cases)
    {
        SCOPED_TRACE(c.line);
        CommandArgs args;
        args.Tokenize(c.line, std::strlen(c.line));
        EXPECT_EQ(Args(args), c.args);
    }
}

TEST(CommandArgsTest, Tokenize_KeepsAtMost32Arguments)
{
    // Of the words w0 to w39, w31 fills the last slot; the rest are dropped, not joined onto it.
    std::string line;
    for (int i = 0; i < 40; ++i)
        line += "w" + std::to_string(i) + " ";
    CommandArgs args;
    args.Tokenize(line.data(), line.size());
    ASSERT_EQ(args.argc, CommandArgs::kMaxArgs);
    EXPECT_STREQ(args.argv[31], "w31");
}

TEST(CommandArgsTest, Tokenize_CutsLongLinesAndStopsAtZeroByte)
{
    const std::string longWord(5000, 'x');
    CommandArgs args;
    args.Tokenize(longWord.data(), longWord.size());
    ASSERT_EQ(args.argc, 1);
    EXPECT_EQ(std::string(args.argv[0]), std::string(CommandArgs::kMaxLineLength, 'x'));

    // The opening quote uses up one character of the line limit but is not part of the argument,
    // hence the - 1. Reusing args also shows that a new call replaces the earlier arguments.
    const std::string quoted = "\"" + std::string(4000, ' ');
    args.Tokenize(quoted.data(), quoted.size());
    ASSERT_EQ(args.argc, 1);
    EXPECT_EQ(std::string(args.argv[0]).size(), CommandArgs::kMaxLineLength - 1);

    // The length passed is 7, but the zero byte at index 3 ends the line before c and d.
    const char withZero[] = {'a', ' ', 'b', '\0', 'c', ' ', 'd'};
    args.Tokenize(withZero, sizeof(withZero));
    EXPECT_EQ(Args(args), (std::vector<std::string> {"a", "b"}));
}

TEST_F(ConsoleTest, Set_StoresTextFloatAndInteger)
{
    Console::ExecuteLine("set render.no_batch 1");
    EXPECT_EQ(g_RenderNoBatch.GetString(), "1");
    EXPECT_EQ(g_RenderNoBatch.GetFloat(), 1.0f);
    EXPECT_EQ(g_RenderNoBatch.GetInt(), 1);

    // The integer form drops the fraction, 2.75 to 2. Text that is not a number is kept as text
    // and reads as 0 in both numeric forms.
    Console::ExecuteLine("set x 2.75");
    EXPECT_EQ(s_x.GetFloat(), 2.75f);
    EXPECT_EQ(s_x.GetInt(), 2);
    Console::ExecuteLine("set x abc");
    EXPECT_EQ(s_x.GetString(), "abc");
    EXPECT_EQ(s_x.GetFloat(), 0.0f);
    EXPECT_EQ(s_x.GetInt(), 0);
    EXPECT_TRUE(output.Empty());
}

TEST_F(ConsoleTest, Set_QuotedValueKeepsItsSpaces)
{
    Console::ExecuteLine("set x \"a b\"");
    EXPECT_EQ(s_x.GetString(), "a b");
}

TEST_F(ConsoleTest, BuiltInCommands_ReportWrongUseAndUnknownNames)
{
    struct Case
    {
        const char *line;
        std::vector<std::string> messages;
    };
    const Case cases[] = {
        {"set render.no_batch", {"usage: set <VAR_NAME> <VALUE>"}},
        {"set render.no_batch 1 2", {"usage: set <VAR_NAME> <VALUE>"}},
        {"set nope 1", {"variable \"nope\" doesn't exist"}},
        {"print", {"usage: print <VAR_NAME>"}},
        {"print nope", {"variable \"nope\" doesn't exist"}},
        {"print render.no_batch", {"render.no_batch = \"0\""}},
        {"help", {"usage: help <NAME>"}},
        {"help nope", {"No command or variable found with name \"nope\""}},
        {"help set", {"set: Sets a ConsoleVariable value"}},
        {"help x", {"x: Test variable"}},
        {"unknown_command a b", {}},
        {"", {}},
    };
    for (const Case &c : cases)
    {
        SCOPED_TRACE(c.line);
        output.Clear();
        Console::ExecuteLine(c.line);
        EXPECT_EQ(Messages(), c.messages);
    }
    // SetUp stored "0", so this shows that the set line with too many arguments did not store its
    // 1.
    EXPECT_EQ(g_RenderNoBatch.GetString(), "0");
}

TEST_F(ConsoleTest, Lists_NameEveryCommandAndVariable)
{
    Console::ExecuteLine("list_cmd");
    for (const char *name : {"help", "print", "set", "list_cmd", "list_var", "test.record"})
    {
        SCOPED_TRACE(name);
        EXPECT_NE(Console::FindCommand(name), nullptr);
        // The ") " that ends the log prefix ties the name to the start of a message, so the text
        // cannot match halfway through one.
        const std::string expected = std::string(name) + ": ";
        EXPECT_EQ(output.Count(") " + expected), 1u);
    }

    output.Clear();
    Console::ExecuteLine("list_var");
    // SetUp does not reset button.geometry_outlines or velo.session.logging, so a test that
    // changes either must put "0" back.
    for (const char *name : {"button.geometry_outlines", "render.no_batch", "velo.session.logging", "x"})
    {
        SCOPED_TRACE(name);
        ASSERT_NE(Console::FindVariable(name), nullptr);
        EXPECT_EQ(Console::FindVariable(name)->GetString(), "0");
        EXPECT_EQ(output.Count(") " + std::string(name) + " = \"0\""), 1u);
    }
}

TEST_F(ConsoleTest, Find_MatchesWholeNamesOnly)
{
    EXPECT_EQ(Console::FindVariable("render.no_batc"), nullptr);
    EXPECT_EQ(Console::FindVariable("render.no_batch "), nullptr);
    EXPECT_EQ(Console::FindCommand("se"), nullptr);
    EXPECT_EQ(Console::FindCommand("sett"), nullptr);
    EXPECT_EQ(Console::FindCommand(""), nullptr);
}

TEST_F(ConsoleTest, Execute_MovesTheCommandToTheFront)
{
    Console::ExecuteLine("test.other");
    EXPECT_EQ(ConsoleCommand::GetHead(), Console::FindCommand("test.other"));
    Console::ExecuteLine("test.record a");
    EXPECT_EQ(ConsoleCommand::GetHead(), Console::FindCommand("test.record"));
    EXPECT_EQ(ConsoleCommand::GetHead()->GetNext(), Console::FindCommand("test.other"));

    // Every command is still reachable exactly once.
    int count = 0;
    for (const ConsoleCommand *c = ConsoleCommand::GetHead(); c != nullptr; c = c->GetNext())
        ++count;
    // Five built-in commands plus test.record and test.other; registering another command in this
    // test program changes the number.
    EXPECT_EQ(count, 7);
}

TEST_F(ConsoleTest, Update_RunsWaitingLinesInOrder)
{
    struct Case
    {
        const char *input;
        std::vector<std::string> recorded;
    };
    // Carriage return and line feed each end a line, so "\r\n" adds an empty line, which runs
    // nothing. The last line needs no line end.
    const Case cases[] = {
        {"test.record one\rtest.record two", {"one", "two"}},
        {"test.record one\r\ntest.record two\n", {"one", "two"}},
        {"\n\n\r", {}},
        {"test.record \"a b\"\n\ntest.record c", {"a b", "c"}},
        {"", {}},
    };
    for (const Case &c : cases)
    {
        SCOPED_TRACE(c.input);
        s_recorded.clear();
        ASSERT_TRUE(Console::AddInput(c.input));
        Console::Update();
        EXPECT_EQ(s_recorded, c.recorded);
        Console::Update();
        EXPECT_EQ(s_recorded, c.recorded);
    }
}

TEST_F(ConsoleTest, AddInput_RefusesWhatDoesNotFit)
{
    // The 12 characters of "test.record ", kInputCapacity - 13 of y and one line feed make exactly
    // kInputCapacity. One character more is refused as a whole: the full line still fits right
    // after, so nothing of the refused text stayed behind.
    const std::string line = "test.record " + std::string(Console::kInputCapacity - 13, 'y') + "\n";
    ASSERT_EQ(line.size(), Console::kInputCapacity);
    EXPECT_FALSE(Console::AddInput(line + "z"));
    EXPECT_TRUE(Console::AddInput(line));
    EXPECT_FALSE(Console::AddInput("x"));
    Console::Update();
    ASSERT_EQ(s_recorded.size(), 1u);
    // The argument is cut with the line at the tokeniser's limit.
    EXPECT_EQ(s_recorded[0].size(), CommandArgs::kMaxLineLength - 12);
    EXPECT_TRUE(Console::AddInput("test.record last"));
    Console::Update();
    EXPECT_EQ(s_recorded.back(), "last");
}

TEST_F(ConsoleTest, AddInput_FromAnotherThreadRunsOnUpdate)
{
    // AddInput returns false while the buffer is full, so the feeder retries until Update has made
    // room. s_recorded needs no lock, because the commands run inside Update on the main thread.
    std::thread feeder([] {
        for (int i = 0; i < 100; ++i)
            while (!Console::AddInput("test.record " + std::to_string(i) + "\n"))
                std::this_thread::yield();
    });
    while (s_recorded.size() < 100)
    {
        Console::Update();
        std::this_thread::yield();
    }
    feeder.join();
    for (int i = 0; i < 100; ++i)
        EXPECT_EQ(s_recorded[static_cast<size_t>(i)], std::to_string(i));
}
