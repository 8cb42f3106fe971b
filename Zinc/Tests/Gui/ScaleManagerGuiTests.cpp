// Scale manager on a virtual display: full screen, an application window, and a plug-in editor
// on a 900-pixel-high display (run in a child process of this binary on a display of its own,
// since JUCE keeps the display it connected to first).
#include "ChildRunTestSupport.h"
#include "ScaleManagerTestSupport.h"

#include "Layout/ScaleManager.h"

#include "MessageLoop.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

namespace
{
using Orn::Test::ProgramKind;
using Orn::Test::RecordingScaleListener;
using Orn::Test::TestEditor;
using Orn::Test::TestProcessor;
using Orn::Zinc::ScaleManager;

constexpr int kWidth = 1140;
constexpr int kHeight = 700;

void Configure(ScaleManager& manager)
{
    manager.SetDefaultSize(kWidth, kHeight, 1.0f);
    manager.SetMinimumScale(0.8f);
    manager.SetMaximumScale(3.0f);
}

// Starts Xvfb with the given screen on a free display number; returns its pid and sets display
// (":N"), or returns -1.
pid_t StartXvfb(const char* screen, std::string& display)
{
    int fds[2];
    if (::pipe2(fds, O_CLOEXEC) != 0)
        return -1;
    // Keep the write end off fd 3, so that the dup2 below clears its close-on-exec flag.
    const int writeEnd = ::fcntl(fds[1], F_DUPFD_CLOEXEC, 10);
    ::close(fds[1]);
    fds[1] = writeEnd;
    if (writeEnd < 0)
    {
        ::close(fds[0]);
        return -1;
    }

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // The server writes its display number to fd 3 once it accepts clients.
    posix_spawn_file_actions_adddup2(&actions, fds[1], 3);
    posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);

    std::vector<std::string> args = {"Xvfb", "-displayfd", "3", "-screen", "0", screen, "-nolisten", "tcp"};
    std::vector<char*> argv;
    for (auto& arg : args)
        argv.push_back(arg.data());
    argv.push_back(nullptr);

    pid_t pid = -1;
    const int spawned = ::posix_spawnp(&pid, "Xvfb", &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    ::close(fds[1]);
    if (spawned != 0)
    {
        ::close(fds[0]);
        return -1;
    }

    std::string number;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (std::chrono::steady_clock::now() < deadline)
    {
        pollfd p{fds[0], POLLIN, 0};
        if (::poll(&p, 1, 100) <= 0)
            continue;
        char c = 0;
        if (::read(fds[0], &c, 1) != 1)
            break; // the server exited
        if (c == '\n')
        {
            display = ":" + number;
            ::close(fds[0]);
            return pid;
        }
        number += c;
    }
    ::close(fds[0]);
    Orn::Test::ReapProcess(pid, SIGTERM);
    return -1;
}

struct Limits
{
    int minWidth, minHeight, maxWidth, maxHeight;
    bool operator==(const Limits& o) const
    {
        return minWidth == o.minWidth && minHeight == o.minHeight && maxWidth == o.maxWidth && maxHeight == o.maxHeight;
    }
};

Limits LimitsOf(const ScaleManager& manager)
{
    return {manager.getMinimumWidth(), manager.getMinimumHeight(), manager.getMaximumWidth(),
            manager.getMaximumHeight()};
}

// ---------------------------------------------------------------------------------------------

TEST(ScaleManagerOnADisplay, FullScreenKeepsTheAspectWithBarsAboveAndBelow)
{
    const auto* display = juce::Desktop::getInstance().getDisplays().getPrimaryDisplay();
    ASSERT_NE(display, nullptr);
    const auto area = display->totalArea;
    ASSERT_EQ(area.getWidth(), 1280);
    ASSERT_EQ(area.getHeight(), 1024);

    for (const auto kind : {ProgramKind::plugin, ProgramKind::application})
    {
        SCOPED_TRACE(kind == ProgramKind::plugin ? "plug-in" : "application");
        const ProgramKind programKind(kind);
        ScaleManager manager;
        Configure(manager);
        RecordingScaleListener listener;
        manager.AddListener(&listener);
        juce::Component content, main;
        main.setBounds(0, 0, kWidth, kHeight);
        manager.SetPluginEditor(&content);
        manager.SetMainComponent(&main);

        main.setBounds(area);
        ASSERT_TRUE(manager.IsFullScreen(&main));
        // 1280 / (1140 / 700) = 785.96: content 1280 x 786, bars of 119 above and below.
        EXPECT_FLOAT_EQ(manager.GetWidthRatio(), 1280.0f / kWidth);
        EXPECT_FLOAT_EQ(manager.GetHeightRatio(), 786.0f / kHeight);
        EXPECT_EQ(content.getTransform(),
                  juce::AffineTransform::scale(1280.0f / kWidth, 786.0f / kHeight).translated(0.0f, 119.0f));
        ASSERT_FALSE(listener.scales.empty());
        EXPECT_EQ(listener.scales.back(), std::make_pair(1280.0f / kWidth, 786.0f / kHeight));

        manager.SetMainComponent(nullptr);
        manager.RemoveListener(&listener);
    }
}

TEST(ScaleManagerOnADisplay, ApplicationWindowTakesTheConstrainerAndTheRatioSize)
{
    const ProgramKind kind(ProgramKind::application);
    ScaleManager manager;
    Configure(manager);
    manager.RestoreWidthHeightRatios(1.2f, 1.2f);
    juce::Component content, main;
    main.setSize(300, 200);
    manager.SetPluginEditor(&content);
    manager.SetMainComponent(&main);

    {
        juce::DocumentWindow window("Scale", juce::Colours::black, juce::DocumentWindow::allButtons, true);
        // As the application does: the window follows its content's size.
        window.setContentNonOwned(&main, true);
        EXPECT_EQ(window.getConstrainer(), &manager);
        EXPECT_EQ(main.getWidth(), 1368);
        EXPECT_EQ(main.getHeight(), 840);
        EXPECT_EQ(content.getTransform(), juce::AffineTransform::scale(1.2f, 1.2f));
        window.clearContentComponent();
    }
    manager.SetMainComponent(nullptr);
}

TEST(ScaleManagerOnA900PixelDisplay, PluginEditorStaysWithin800Pixels)
{
    if (!Orn::Test::IsChildRun())
    {
        std::string display;
        const pid_t server = StartXvfb("1280x900x24", display);
        ASSERT_GT(server, 0) << "could not start Xvfb";
        const int status = Orn::Test::RunCurrentTestInChild({{"DISPLAY", display}});
        Orn::Test::ReapProcess(server, SIGTERM);
        ASSERT_EQ(status, 0) << "the checks failed on the 900-pixel display (see the child's output above)";
        return;
    }

    const auto* display = juce::Desktop::getInstance().getDisplays().getPrimaryDisplay();
    ASSERT_NE(display, nullptr);
    ASSERT_EQ(display->userArea.getHeight(), 900);

    const ProgramKind kind(ProgramKind::plugin);
    TestProcessor processor;
    ScaleManager manager;
    Configure(manager);
    RecordingScaleListener listener;
    manager.AddListener(&listener);
    juce::Component content;
    TestEditor editor(processor);
    editor.addAndMakeVisible(content);
    editor.setTopLeftPosition(20, 20);
    manager.SetPluginEditor(&content);
    manager.SetMainComponent(&editor);
    editor.addToDesktop(0);
    editor.setVisible(true);
    Orn::Test::RunMessageLoopFor(100);
    ASSERT_EQ(editor.getHeight(), kHeight);

    // Ratios kept from a larger display come back reduced to 800 pixels, the width following.
    const float reducedWidth = 1303.0f / kWidth; // 800 * 1140 / 700 = 1302.86
    const float reducedHeight = 800.0f / kHeight;
    manager.RestoreWidthHeightRatios(2.0f, 2.0f);
    EXPECT_FLOAT_EQ(manager.GetWidthRatio(), reducedWidth);
    EXPECT_FLOAT_EQ(manager.GetHeightRatio(), reducedHeight);
    ASSERT_FALSE(listener.scales.empty());
    EXPECT_EQ(listener.scales.back(), std::make_pair(reducedWidth, reducedHeight));
    const Limits reduced = LimitsOf(manager);
    EXPECT_EQ(reduced.maxWidth, 1303);
    EXPECT_EQ(reduced.maxHeight, 800);

    // Moving the window changes no limit (recomputing them now would lift the reduced maximum).
    manager.setBoundsForComponent(&editor, editor.getBounds().translated(150, 40), false, false, false, false);
    editor.setTopLeftPosition(60, 10);
    Orn::Test::RunMessageLoopFor(100);
    EXPECT_EQ(LimitsOf(manager), reduced);
    EXPECT_FLOAT_EQ(manager.GetHeightRatio(), reducedHeight);

    // A new editor session opens at the reduced size.
    manager.SetMainComponent(&editor);
    EXPECT_EQ(editor.getWidth(), 1303);
    EXPECT_EQ(editor.getHeight(), 800);

    // Dragging the corner far beyond the display stops at 800 pixels high.
    manager.setBoundsForComponent(&editor, editor.getBounds().withSize(1800, 1100), false, false, true, true);
    EXPECT_EQ(editor.getHeight(), 800);
    EXPECT_EQ(editor.getWidth(), 1303);
    EXPECT_FLOAT_EQ(manager.GetWidthRatio(), reducedWidth);
    EXPECT_FLOAT_EQ(manager.GetHeightRatio(), reducedHeight);

    // Within the display the editor follows the drag.
    manager.setBoundsForComponent(&editor, editor.getBounds().withSize(1240, 762), false, false, true, true);
    EXPECT_EQ(editor.getHeight(), 762);
    EXPECT_EQ(editor.getWidth(), 1241);

    manager.SetMainComponent(nullptr);
    manager.SetPluginEditor(nullptr);
    manager.RemoveListener(&listener);
    editor.removeFromDesktop();
}
} // namespace
