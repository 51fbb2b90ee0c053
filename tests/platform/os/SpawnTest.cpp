/*
 * Checks how a command line is split into arguments, and how programs are started, polled for
 * their exit code and looked up on the path.
 */
#include "platform/os/Spawn.h"

#include <gtest/gtest.h>

#include <unistd.h>

namespace {

TEST(Spawn, SplitsCommandLinesByTheWindowsRules) {
    struct TCase {
        const char* Line;
        std::vector<std::string> Args;
    };
    // Backslashes count as escapes just before a quote: two and a quote give one backslash and
    // open a quoted part, one and a quote give a plain quote. Elsewhere they stay as written.
    // Shell signs such as ; have no meaning.
    const TCase Cases[] = {
        {"a b\tc", {"a", "b", "c"}},
        {"\"C:\\Program Files\\x.exe\" /s", {"C:\\Program Files\\x.exe", "/s"}},
        {"a\\\\\"b c\"", {"a\\b c"}},
        {"a\\\"b", {"a\"b"}},
        {"a\\\\b", {"a\\\\b"}},
        {"\"a\"\"b\"", {"a\"b"}},
        {"\"\"", {""}},
        {"  ", {}},
        {"x;rm -rf /", {"x;rm", "-rf", "/"}},
    };
    for (const TCase& C : Cases) {
        EXPECT_EQ(SplitCommandLine(C.Line), C.Args) << C.Line;
    }
}

// Polls once a millisecond without a time limit, so a child that never ends hangs the test.
int WaitFor(pid_t Pid) {
    for (;;) {
        if (const std::optional<int> Code = ProcessExitCode(Pid)) {
            return *Code;
        }
        ::usleep(1000);
    }
}

TEST(Spawn, StartsProgramsWithoutAShellAndReadsTheirExitCode) {
    const std::optional<pid_t> Ok = SpawnProcess({"sh", "-c", "exit 3"});
    ASSERT_TRUE(Ok);
    EXPECT_EQ(WaitFor(*Ok), 3);
    // The argument reaches the program as one word, not as shell text.
    const std::optional<pid_t> Literal = SpawnProcess({"test", "a;false", "=", "a;false"});
    ASSERT_TRUE(Literal);
    EXPECT_EQ(WaitFor(*Literal), 0);
    EXPECT_FALSE(SpawnProcess({"/nonexistent/program"}));
    EXPECT_FALSE(SpawnProcess({"true"}, "/nonexistent/folder"));
    EXPECT_TRUE(ProgramOnPath("sh"));
    EXPECT_FALSE(ProgramOnPath("no-such-program-here"));
}

} // namespace
