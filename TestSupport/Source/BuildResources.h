#pragma once

// The build's resource archive unpacked into a folder of the test process and named by the
// machine-wide "ResPath" preference, so that a test can hide or edit a resource. For tests that
// link the toolkit and define ORN_RESOURCE_PAK. Message thread, before any context exists.
#include "Resources/Pak.h"
#include "TemporaryUserFolders.h"

#include <juce_core/juce_core.h>

#include <gtest/gtest.h>

#include <memory>

namespace Orn::Test
{
// The resource folder of this process.
inline juce::File BuildResourceFolder()
{
    return TemporaryUserFolders::GetHome().getChildFile("VOR4Resources");
}

// Unpacks the archive and writes the preference; once per process (the resource path is cached).
inline void UnpackBuildResources()
{
    static bool done = false;
    if (done)
        return;
    done = true;

    const Orn::Zinc::Pak::Ptr pak(new Orn::Zinc::Pak(juce::File(ORN_RESOURCE_PAK)));
    ASSERT_TRUE(pak->Exists()) << ORN_RESOURCE_PAK;
    ASSERT_FALSE(pak->GetFileTable().empty());
    for (const auto& [path, info] : pak->GetFileTable())
    {
        const std::unique_ptr<juce::InputStream> in(pak->GetFile(juce::String::fromUTF8(path.c_str())));
        ASSERT_NE(in, nullptr) << path;
        const auto file = BuildResourceFolder().getChildFile(juce::String::fromUTF8(path.c_str()));
        ASSERT_TRUE(file.getParentDirectory().createDirectory().wasOk());
        juce::FileOutputStream out(file);
        ASSERT_TRUE(out.openedOk()) << file.getFullPathName();
        out.writeFromInputStream(*in, -1);
    }

    WriteBytes(TemporaryUserFolders::GetSystemConfig().getChildFile("com.ornwell.VOR4.conf"),
               "ResPath=" + BuildResourceFolder().getFullPathName().toStdString() + "\n");
}
} // namespace Orn::Test
