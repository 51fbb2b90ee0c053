/*
 * Gives the uninstall tests their surroundings: temporary drives and a registry folder announced
 * through environment variables, file helpers, and a dialog layer with preset answers. Both
 * classes set process-wide state on construction and clear it on destruction, without restoring an
 * earlier value.
 */
#include "UninstallSupport.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

TTempDrives::TTempDrives() {
    // mkdtemp replaces the X's in place, so Pattern holds the real folder name afterwards.
    std::string Pattern = (std::filesystem::temp_directory_path() / "zor_unin_XXXXXX").string();
    const char* Made = ::mkdtemp(Pattern.data());
    EXPECT_NE(Made, nullptr);
    Folder = Pattern + "/";
    Root = Folder + "drives/";
    Registry = Folder + "registry/";
    std::filesystem::create_directories(Root + "c");
    ::setenv("ZOR_DRIVES_DIR", Root.c_str(), 1);
    ::setenv("ZOR_REGISTRY_DIR", Registry.c_str(), 1);
}

TTempDrives::~TTempDrives() {
    ::unsetenv("ZOR_DRIVES_DIR");
    ::unsetenv("ZOR_REGISTRY_DIR");
    std::error_code Ignored;
    // A folder without write permission would keep its entries from being removed; only the top
    // folder's rights are restored.
    std::filesystem::permissions(Folder, std::filesystem::perms::owner_all, Ignored);
    std::filesystem::remove_all(Folder, Ignored);
}

void ForceTestFolder(const std::string& Path) {
    std::filesystem::create_directories(Path);
}

void WriteTestFile(const std::string& Path, const std::string& Bytes) {
    std::filesystem::create_directories(std::filesystem::path(Path).parent_path());
    std::ofstream Out(Path, std::ios::binary);
    Out << Bytes;
}

std::string ReadTestFile(const std::string& Path) {
    // A file that cannot be opened reads as an empty string.
    std::ifstream In(Path, std::ios::binary);
    std::stringstream Buffer;
    Buffer << In.rdbuf();
    return Buffer.str();
}

TRecordingUi::TRecordingUi() {
    SetUiHost(this);
}

TRecordingUi::~TRecordingUi() {
    SetUiHost(nullptr);
}

int TRecordingUi::ShowMessageBox(TWindow Owner, const std::string& Caption, const std::string& Text,
                                 uint32_t Flags) {
    std::ostringstream Line;
    // Only Flags follows std::hex, so 36 is recorded as "24".
    Line << "box " << Owner << "|" << Caption << "|" << Text << "|" << std::hex << Flags;
    Calls.push_back(Line.str());
    return Answer;
}

bool TRecordingUi::BrowseForFolder(TWindow, const std::string& Caption, const std::string& Prompt,
                                   std::string& Folder) {
    // Recorded before Folder is overwritten, so the entry shows the caller's starting folder.
    Calls.push_back("browse " + Caption + "|" + Prompt + "|" + Folder);
    if (BrowseAnswer.empty()) {
        return false;
    }
    Folder = BrowseAnswer;
    return true;
}
