#pragma once
#include "uninstall/UiHost.h"

#include <string>
#include <vector>

// A temporary folder that stands for the drives and the registry store for as long as
// the object lives.
struct TTempDrives {
    TTempDrives();
    ~TTempDrives();
    std::string Folder;   // the temporary folder, with "/"
    std::string Root;     // the drives' root: Folder + "drives/"
    std::string Registry; // the registry store's folder: Folder + "registry/"
};

void ForceTestFolder(const std::string& Path);
void WriteTestFile(const std::string& Path, const std::string& Bytes);
std::string ReadTestFile(const std::string& Path);

// A dialog layer that records what it was asked and answers as told.
class TRecordingUi : public IUiHost {
public:
    TRecordingUi();
    ~TRecordingUi() override;
    int ShowMessageBox(TWindow Owner, const std::string& Caption, const std::string& Text,
                       uint32_t Flags) override;
    TWindow LastActivePopup(TWindow Owner) override { return Owner + 1000; }
    bool BrowseForFolder(TWindow Owner, const std::string& Caption, const std::string& Prompt,
                         std::string& Folder) override;
    void PumpMessages() override { ++Pumps; }

    std::vector<std::string> Calls;
    int Answer = 1;
    std::string BrowseAnswer; // empty: Cancel
    int Pumps = 0;
};
