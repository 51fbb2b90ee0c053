#pragma once
#include "uninstall/UiHost.h"

#include <string>

// The folder browser and a program launcher that waits.

// The folder browser with Caption and Prompt, starting at Folder; on OK, Folder := the
// chosen folder without trailing backslash and True; Cancel leaves Folder as it was.
bool BrowseForFolder(TWindow Owner, const std::string& Caption, const std::string& Prompt,
                     std::string& Folder);

// Starts FileName with Params in Dir and waits for it, serving the calling thread's
// messages meanwhile. A program is started directly; another file is opened with the
// desktop's program for it. The exit code, or -1 when no process was started. Show (the
// window state) has no meaning here.
int RunAndWait(TWindow Owner, const std::string& FileName, const std::string& Params, int Show,
               const std::string& Dir);
