#pragma once
#include <string>

// Paths as the game writes them ("..\GameFolder\Data\") turned into paths of this
// system. Nothing here depends on the process's current folder.

// The folder of the running program, with a trailing "/".
std::string ProgramFolder();

// "\" becomes "/"; where the path does not exist as written, each part is resolved
// without regard to case, as the original file system would. Parts that match
// nothing stay as written, so the result also names files that are yet to be made.
std::string NativePath(const std::string& Path);

// True for a plain file name meant to stay inside a folder: not empty, no "/" or "\",
// not "." or "..", not absolute.
bool IsBareFileName(const std::string& Name);

// The folder part of a path (up to and including its last separator) and the rest.
std::string ExtractFilePath(const std::string& Path);
std::string ExtractFileName(const std::string& Path);
