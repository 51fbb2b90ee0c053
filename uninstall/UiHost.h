#pragma once
#include <cstdint>
#include <string>

// What the utilities need of the dialog layer: message boxes, the folder browser and
// the message pump. The dialog layer installs its host; until then a quiet host
// writes message boxes to the error output and answers OK.
using TWindow = uintptr_t;

class IUiHost {
public:
    virtual ~IUiHost() = default;
    // Shows a message box centred on the work area of the screen; the button pressed.
    virtual int ShowMessageBox(TWindow Owner, const std::string& Caption, const std::string& Text,
                               uint32_t Flags) = 0;
    // The last active pop-up window owned by Owner (Owner itself when it has none).
    virtual TWindow LastActivePopup(TWindow Owner) = 0;
    // The folder browser; on OK, Folder holds the chosen folder without a trailing "\".
    virtual bool BrowseForFolder(TWindow Owner, const std::string& Caption, const std::string& Prompt,
                                 std::string& Folder) = 0;
    // Serves every waiting message of the calling thread.
    virtual void PumpMessages() = 0;
};

IUiHost& UiHost();
void SetUiHost(IUiHost* Host); // nullptr puts the quiet host back
