#pragma once

// Runs the current test again in a child process of this test binary with a changed environment
// (another X display, or none): JUCE keeps the display it connected to first, so a test that
// needs a different one runs its checks in a fresh process.

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace Orn::Test
{
inline constexpr const char* kChildRunMarker = "ORN_ZINC_TEST_CHILD_RUN";

// True inside the child process started by RunCurrentTestInChild.
inline bool IsChildRun()
{
    return std::getenv(kChildRunMarker) != nullptr;
}

// Kills (when still running) and reaps a process the test started.
inline void ReapProcess(pid_t pid, int signal)
{
    if (pid <= 0)
        return;
    ::kill(pid, signal);
    int status = 0;
    ::waitpid(pid, &status, 0);
}

// Runs the current test in a child process with the given variables set (an empty value
// removes the variable); returns the child's exit status, or -1 when it could not run. The
// child's output goes to this process's output.
inline int RunCurrentTestInChild(const std::vector<std::pair<std::string, std::string>>& variables)
{
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    std::string self = "/proc/self/exe";
    std::string filter = std::string("--gtest_filter=") + info->test_suite_name() + "." + info->name();

    std::vector<std::string> env;
    for (char** e = environ; *e != nullptr; ++e)
    {
        bool replaced = false;
        for (const auto& [name, value] : variables)
            replaced = replaced || std::strncmp(*e, (name + "=").c_str(), name.size() + 1) == 0;
        if (!replaced)
            env.emplace_back(*e);
    }
    for (const auto& [name, value] : variables)
        if (!value.empty())
            env.push_back(name + "=" + value);
    env.push_back(std::string(kChildRunMarker) + "=1");

    std::vector<char*> envp;
    for (auto& e : env)
        envp.push_back(e.data());
    envp.push_back(nullptr);
    std::vector<char*> argv = {self.data(), filter.data(), nullptr};

    pid_t child = -1;
    if (::posix_spawn(&child, self.c_str(), nullptr, nullptr, argv.data(), envp.data()) != 0)
        return -1;

    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(300);
    int status = 0;
    pid_t done = 0;
    while ((done = ::waitpid(child, &status, WNOHANG)) == 0 && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    if (done != child)
    {
        ReapProcess(child, SIGKILL);
        return -1;
    }
    return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}
} // namespace Orn::Test
