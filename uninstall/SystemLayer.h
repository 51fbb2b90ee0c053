#pragma once
#include <functional>
#include <string>

// What the uninstaller needs of the machine besides files: where the paths of an
// installation log lead, which kind of Windows it acts as, and the local time.

// The folder that holds one folder per drive letter ("c/", "d/", ...), with a trailing
// "/": $ZOR_DRIVES_DIR when set, else $XDG_DATA_HOME/Vellicor/drives/ (XDG_DATA_HOME
// defaults to ~/.local/share).
std::string DrivesRoot();

// A path of the installation log as a path of this system: "C:\Program Files\App"
// becomes DrivesRoot() + "c/Program Files/App"; an absolute path stays; a relative path
// is taken from the base folder. "\" becomes "/" and every part is resolved without
// regard to case where the path does not exist as written.
std::string LocalPath(const std::string& Path);

// The folder relative paths start from, with a trailing "/" (the program's folder
// until set).
std::string BaseFolder();
void SetBaseFolder(const std::string& Folder);

// The platform identifier of the version information: 1 Windows 9x, 2 Windows NT (the
// default). It chooses how a file is deleted at the next start and where fonts are
// registered.
int PlatformId();
void SetPlatformId(int Id);

struct TLocalDateTime {
    int Year = 2000, Month = 1, Day = 1;
    int Hour = 0, Minute = 0, Second = 0, Millisecond = 0;
};

// The local date and time; tests replace the source (an empty function puts the real
// one back).
TLocalDateTime LocalNow();
void ReplaceLocalTimeForTests(std::function<TLocalDateTime()> Source);
