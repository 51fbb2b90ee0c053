#pragma once
#include <cstdint>
#include <string>

// Raw file access, names and folders, and deletion of files of the uninstaller. Every
// name here is a name of the installation log, led to this system by LocalPath.

constexpr int InvalidFileHandle = -1;

enum : uint32_t { FileAccessRead = 1, FileAccessWrite = 2 };
enum class TFileDisposition { OpenExisting, OpenAlways };

// Opens a file for reading and/or writing; OpenAlways creates a missing file.
// InvalidFileHandle on failure.
int FileOpenRaw(const std::string& FileName, uint32_t Access, TFileDisposition Disposition);
void FileCloseRaw(int& Handle); // sets Handle to InvalidFileHandle
bool FileAtEof(int Handle);
// The next line from the current position. A line ends at CR LF, at LF alone or at CR
// alone; the position is then just behind that end. Eol, when given, receives the end
// met ("" for a last line without one).
std::string FileReadLine(int Handle, std::string* Eol = nullptr);
bool FileWriteLine(int Handle, const std::string& Text); // Text and CR LF

std::string AddBackslash(const std::string& Path);
std::string RemoveBackslash(const std::string& Path);
bool DirExists(const std::string& Path);
// Creates a folder with every missing parent; a drive ("C:") is never created. True
// when the folder exists afterwards.
bool ForceDirs(const std::string& Dir);
// The short form of a path; this system has none, so the path itself.
std::string GetShortName(const std::string& Path);
// A name of eight base-32 digits from the local date and time, with Prefix before and
// Ext after it, that names nothing in Folder yet.
std::string MakeUniqueFileName(const std::string& Folder, const std::string& Prefix, const std::string& Ext,
                               bool ShortPrefix);
// Makes the file writable and deletes it; False when it cannot.
bool ForceDeleteFile(const std::string& FileName);
// Records the file for deletion at the next start of the system: on NT in the pending
// operations of the session manager, on 9x in the section "[Rename]" of "wininit.ini".
// False when the file does not exist or the record cannot be written.
bool DeleteFileAtReboot(const std::string& FileName);

// The name with a folder for the file: a name with a drive or an absolute name stays,
// a relative one is taken from the base folder.
std::string ExpandFileName(const std::string& FileName);
