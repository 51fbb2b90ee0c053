#pragma once
#include "UninstallSupport.h"

#include <sys/types.h>

#include <string>
#include <vector>

// A sample installation in the temporary drives: the installed files, the registry
// entries, an INI file, recording programs and a component server, with the
// installation log that lists them and its marker file.
class TSampleInstallation {
public:
    explicit TSampleInstallation(TTempDrives& Drives);
    ~TSampleInstallation();
    // Makes the whole sample afresh (the drive C and the registry are emptied first).
    void Build();

    std::string LogPath() const;
    std::string MarkerPath() const;
    std::string UninstallSubKey() const;
    // Every entry under the drives' root, folders with a trailing "/", sorted.
    std::vector<std::string> Tree() const;
    // What the recording programs were started with: the program's name and each
    // argument, joined by "|", one line per start.
    std::vector<std::string> Runs() const;
    bool WaitForRuns(size_t Count) const; // True once that many runs are recorded
    std::string ServerRecord() const;
    // Waits until the self-removal script has done its work and removed itself.
    bool WaitForSelfRemoval() const;
    size_t ScriptsLeft() const;
    // The id of a process that has already ended.
    static pid_t EndedProcess();

    std::string ProgramFile;
    std::string AppId = "{SAMPLE-1}";
    int PreRunExitCode = 0;
    int RunAppExitCode = 0;
    bool SharedStillUsed = false; // other programs still use every shared file

    // A program that records its start and ends with ExitCode.
    void WriteRecorder(const std::string& Path, int ExitCode);

private:
    TTempDrives& Drives;
};

// The log's text for an application identifier.
std::string SampleLogText(const std::string& AppId);
