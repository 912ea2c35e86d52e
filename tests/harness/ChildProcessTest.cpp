/*
 * Checks how a child's environment is put together, first as plain lists and then in a real
 * process whose printed variables are read back from its log.
 */
#include "support/ChildProcess.h"

#include "support/TempFolder.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace {

using testing_support::ChildProcess;

/// How many lines of `text` begin with `prefix`.
int linesStartingWith(const std::string& text, const std::string& prefix)
{
    int count = 0;
    // A match counts only at the start of the text or after a newline, so "PATH=" inside another
    // variable's line is passed over.
    for (size_t at = text.find(prefix); at != std::string::npos; at = text.find(prefix, at + 1))
        count += at == 0 || text[at - 1] == '\n';
    return count;
}

TEST(ChildProcessTest, ChangesReplaceOrRemoveAVariableInsteadOfAddingACopy)
{
    using List = std::vector<std::string>;
    struct Case {
        const char* name;
        List base;
        List changes;
        List result;
    };
    // Each change drops every entry of its name and, if it has an equals sign, appends itself; a
    // replaced variable therefore moves to the end.
    const Case cases[] = {
        {"replace", {"A=1", "B=2"}, {"A=3"}, {"B=2", "A=3"}},
        {"every copy goes", {"A=1", "A=2", "B=2"}, {"A=3"}, {"B=2", "A=3"}},
        {"add", {"B=2"}, {"A=1"}, {"B=2", "A=1"}},
        {"remove", {"A=1", "B=2"}, {"A"}, {"B=2"}},
        {"remove a missing one", {"B=2"}, {"A"}, {"B=2"}},
        {"a longer name is another variable", {"AB=1"}, {"A=2"}, {"AB=1", "A=2"}},
        {"empty value", {"A=1"}, {"A="}, {"A="}},
        {"in order", {}, {"A=1", "A", "A=2"}, {"A=2"}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ChildProcess::changedEnvironment(c.base, c.changes), c.result) << c.name;
}

TEST(ChildProcessTest, ChildSeesOneValueOfAReplacedVariable)
{
    testing_support::TempFolder folder;
    ChildProcess child("/usr/bin/env", {}, {"PATH=/zv-test", "HOME"}, folder.file("env.log"));
    ASSERT_EQ(child.wait(30), 0);
    const std::string output = folder.read("env.log");
    // The newline in the prefix ties the check to the whole value.
    EXPECT_EQ(linesStartingWith(output, "PATH=/zv-test\n"), 1) << output;
    EXPECT_EQ(linesStartingWith(output, "PATH="), 1) << output;
    EXPECT_EQ(linesStartingWith(output, "HOME="), 0) << output;
}

} // namespace
