#pragma once
#include "uninstall/UiHost.h"

#include <string>
#include <vector>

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

// Starts FileName with Args in Dir and does not wait, as the desktop would open it: a
// program is started directly, another file with the desktop's program for it (the
// arguments then have no meaning). True when a process was started.
bool ShellOpen(const std::string& FileName, const std::vector<std::string>& Args, const std::string& Dir);
