/*
 * Checks that running a program gives its exit code and that the folder question goes to the
 * recording dialogs.
 */
#include "uninstall/SystemLayer.h"
#include "uninstall/qxShell.h"

#include "UninstallSupport.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sys/stat.h>

namespace {

TEST(Shell, RunAndWaitGivesTheExitCodeOrMinusOne) {
    TTempDrives Drives;
    const std::string Script = Drives.Root + "c/tools/job";
    ForceTestFolder(Drives.Root + "c/tools");
    {
        std::ofstream Out(Script);
        Out << "#!/bin/sh\nexit $1\n";
    }
    ::chmod(Script.c_str(), 0755);
    TRecordingUi Ui;
    struct TCase {
        const char* File;
        const char* Params;
        int Code;
    };
    // Case and quotes in the path make no difference, a program that cannot be started gives -1,
    // and "sh" works without a path.
    const TCase Cases[] = {
        {"C:\\TOOLS\\JOB", "5", 5},
        {"\"C:\\tools\\job\"", "0", 0},
        {"C:\\tools\\missing.exe", "", -1},
        {"sh", "-c \"exit 4\"", 4},
    };
    for (const TCase& C : Cases) {
        EXPECT_EQ(RunAndWait(0, C.File, C.Params, 1, "C:\\tools"), C.Code) << C.File;
    }
}

TEST(Shell, BrowseForFolderGoesThroughTheDialogLayer) {
    TRecordingUi Ui;
    std::string Folder = "C:\\Old";
    EXPECT_FALSE(BrowseForFolder(0, "Browse", "Pick", Folder));
    EXPECT_EQ(Folder, "C:\\Old");
    // The trailing backslash is cut from the answer. With no answer set, the call above returned
    // false and left Folder alone.
    Ui.BrowseAnswer = "D:\\Setup\\";
    EXPECT_TRUE(BrowseForFolder(0, "Browse", "Pick", Folder));
    EXPECT_EQ(Folder, "D:\\Setup");
    ASSERT_EQ(Ui.Calls.size(), 2u);
    EXPECT_EQ(Ui.Calls[0], "browse Browse|Pick|C:\\Old");
}

} // namespace
