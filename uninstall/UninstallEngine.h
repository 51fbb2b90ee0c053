#pragma once
#include "uninstall/qxIniFile.h"

#include <memory>
#include <string>
#include <vector>

// The uninstall engine: the worker that undoes an installation section by section as
// the installation log lists it, driving the progress page as it goes.

extern std::unique_ptr<TqxIniFile> LogIni;  // the log, read-only, only to count items
extern std::vector<std::string> CurSection; // the lines of the section being undone
extern std::vector<std::string> KeptShared; // lines of SharedFiles whose files stay
extern int StepIndex;                       // 0 to 6: the step shown as running
extern int ItemsDone;
extern int ItemsTotal;

// The worker: 0 when everything ran, 1 when a listed program failed, 2 when an error
// stopped it. It ends by setting PageResult to 102 in every case.
int UninstallThreadProc();
// What stopped the worker's last run, in a sentence; empty when it finished.
const std::string& UninstallFailure();

int GetSectionItemCount(const std::string& Section);
void LoadLogSection(const std::string& Section);
std::string GetLineName(const std::string& Line); // the text before the last "="
// The position (from 1) of the last "\" of Path outside quotes, 0 when there is none.
size_t FindKeyDelimiter(const std::string& Path);
std::string ExtractRegKey(const std::string& Path);
std::string ExtractRegValueName(const std::string& Path);

void SetStatusText(const std::string& Text);
void StepProgress();
void AdvanceStep();

void DeleteFilesByMask(const std::string& Mask);
bool RunLogApp(const std::string& Value);
bool RunAppSection(bool First);

void UndoSharedFiles();
void UndoSharedAssemblies();
void UndoShortcuts();
void UndoAddRegAndCreateKeys();
void UndoAddIni();
void UndoRegFonts();
void UndoRegServers();
void UndoCopyFiles();
void UndoCreateDirs();

// This system keeps no table of loaded fonts to tell; the font files whose registration
// was removed are recorded here instead.
const std::vector<std::string>& RemovedFontResources();
