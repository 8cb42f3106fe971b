// The per-user single-instance lock against other processes (the probe program): refused while
// another process holds it, free again once that process has ended or been killed, and
// independent between lock folders; and the folder it is kept in.

#include "Common/Platform/SingleInstanceLock.h"
#include "TemporaryUserFolders.h"

#include <juce_core/juce_core.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <optional>

namespace
{
using Orn::Products::VOR4::Common::Platform::SingleInstanceLock;

const juce::String kFileName{"VOR 4 Analysis.lock"};

// A probe process on the lock file `folder`/kFileName.
class Probe
{
public:
    Probe(const juce::File& folder, const char* mode)
    {
        started = process.start(juce::StringArray{ORN_LOCK_PROBE, folder.getFullPathName(), kFileName, mode},
                                juce::ChildProcess::wantStdOut);
    }
    // A probe still holding (a failed test) does not outlive the test.
    ~Probe()
    {
        if (process.isRunning())
            process.kill();
    }

    // The probe's first line ("held", "busy" or "failed"); empty when the probe ended without one.
    juce::String FirstLine()
    {
        while (!output.containsChar('\n'))
        {
            // One byte at a time: a longer read waits for the whole count while the probe holds.
            char byte = 0;
            if (process.readProcessOutput(&byte, 1) != 1)
                break;
            output += juce::String::charToString(byte);
        }
        return output.upToFirstOccurrenceOf("\n", false, false);
    }

    bool started = false;
    juce::ChildProcess process;

private:
    juce::String output;
};

// A lock folder of the test's own.
juce::File Folder(const juce::String& name)
{
    auto folder = Orn::Test::TemporaryUserFolders::GetHome().getChildFile("locks").getChildFile(name);
    folder.deleteRecursively();
    EXPECT_TRUE(folder.createDirectory());
    return folder;
}

// Tries the lock until it is taken or 20 s pass (the system lets go of a dead process's lock as
// the process is reaped).
std::unique_ptr<SingleInstanceLock> TakeWithin20s(const juce::File& folder)
{
    const auto deadline = juce::Time::getMillisecondCounter() + 20000;
    for (;;)
    {
        auto lock = std::make_unique<SingleInstanceLock>(folder, kFileName);
        if (lock->IsHeld() || juce::Time::getMillisecondCounter() > deadline)
            return lock;
        juce::Thread::yield();
    }
}

TEST(SingleInstanceLock, AnotherProcessIsRefusedWhileThisOneHoldsIt)
{
    const auto folder = Folder("refused");
    SingleInstanceLock lock(folder, kFileName);
    ASSERT_TRUE(lock.IsHeld());
    EXPECT_FALSE(lock.IsHeldElsewhere());
    EXPECT_EQ(lock.GetFile(), folder.getChildFile(kFileName));
    EXPECT_TRUE(lock.GetFile().existsAsFile());

    Probe probe(folder, "exit");
    ASSERT_TRUE(probe.started);
    EXPECT_EQ(probe.FirstLine(), "busy");
    EXPECT_TRUE(probe.process.waitForProcessToFinish(20000));
}

TEST(SingleInstanceLock, ThisProcessIsRefusedWhileAnotherHoldsItAndTakesItOnceThatEnds)
{
    struct Case
    {
        const char* name;
        const char* mode;
        bool kill; // ended by SIGKILL, else by returning from main
    };
    for (const auto& c : {Case{"killed", "hold", true}, Case{"exited", "exit", false}})
    {
        SCOPED_TRACE(c.name);
        const auto folder = Folder(c.name);
        Probe probe(folder, c.mode);
        ASSERT_TRUE(probe.started);
        ASSERT_EQ(probe.FirstLine(), "held");
        if (c.kill)
        {
            SingleInstanceLock refused(folder, kFileName);
            EXPECT_FALSE(refused.IsHeld());
            EXPECT_TRUE(refused.IsHeldElsewhere());
            EXPECT_TRUE(probe.process.kill());
        }
        EXPECT_TRUE(probe.process.waitForProcessToFinish(20000));

        const auto lock = TakeWithin20s(folder);
        EXPECT_TRUE(lock->IsHeld());
        EXPECT_FALSE(lock->IsHeldElsewhere());
    }
}

TEST(SingleInstanceLock, AnotherFolderIsAnotherLock)
{
    const auto first = Folder("first");
    const auto second = Folder("second");
    Probe probe(first, "hold");
    ASSERT_TRUE(probe.started);
    ASSERT_EQ(probe.FirstLine(), "held");

    SingleInstanceLock lock(second, kFileName);
    EXPECT_TRUE(lock.IsHeld());
    SingleInstanceLock refused(first, kFileName);
    EXPECT_TRUE(refused.IsHeldElsewhere());
}

TEST(SingleInstanceLock, AFolderThatCannotBeMadeHoldsNothingAndBlocksNothing)
{
    const auto file = Orn::Test::TemporaryUserFolders::GetHome().getChildFile("plain-file");
    ASSERT_TRUE(file.replaceWithText("x"));
    SingleInstanceLock lock(file.getChildFile("sub"), kFileName);
    EXPECT_FALSE(lock.IsHeld());
    EXPECT_FALSE(lock.IsHeldElsewhere());
}

// Sets or clears an environment variable for the object's life.
class ScopedEnvironment
{
public:
    ScopedEnvironment(const char* name, const char* value) : mName(name)
    {
        if (const char* old = std::getenv(name))
            mOld = old;
        if (value != nullptr)
            ::setenv(name, value, 1);
        else
            ::unsetenv(name);
    }
    ~ScopedEnvironment()
    {
        if (mOld)
            ::setenv(mName, mOld->toRawUTF8(), 1);
        else
            ::unsetenv(mName);
    }

private:
    const char* mName;
    std::optional<juce::String> mOld;
};

TEST(SingleInstanceLock, DefaultFolderIsTheRuntimeFolderElseTheUsersCache)
{
    const auto runtime = Folder("runtime");
    const auto cache = juce::File::getSpecialLocation(juce::File::userHomeDirectory).getChildFile(".cache/Ornwell");
    struct Case
    {
        const char* name;
        std::optional<juce::String> runtimeDir;
        juce::File expected;
    };
    const Case cases[] = {
        {"set", runtime.getFullPathName(), runtime},
        {"unset", std::nullopt, cache},
        {"empty", juce::String(), cache},
        {"relative", juce::String("run/user"), cache},
        {"missing", runtime.getChildFile("gone").getFullPathName(), cache},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        ScopedEnvironment environment("XDG_RUNTIME_DIR", c.runtimeDir ? c.runtimeDir->toRawUTF8() : nullptr);
        EXPECT_EQ(SingleInstanceLock::GetDefaultFolder(), c.expected);
    }

    // The cache folder is made when the lock is taken there.
    ScopedEnvironment environment("XDG_RUNTIME_DIR", nullptr);
    cache.deleteRecursively();
    SingleInstanceLock lock(SingleInstanceLock::GetDefaultFolder(), kFileName);
    EXPECT_TRUE(lock.IsHeld());
    EXPECT_TRUE(cache.getChildFile(kFileName).existsAsFile());
}
} // namespace
