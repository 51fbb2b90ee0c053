/*
 * Maps lower-case file names to line numbers, so that repeated look-ups need no scan of the list.
 * Find checks the remembered list and count first, then compares the line it found with the list
 * itself before returning it.
 */
#include "game/shell/FileListKey.h"

#include "platform/os/Paths.h"
#include "platform/vcl/StringList.h"
#include "platform/vcl/TextConvert.h"

std::string TFileListKey::Find(const TStringList& List, const std::string& FileName) {
    if (Made != &List || MadeCount != List.Count()) {
        Build(List);
    }
    const auto Found = FirstPlace.find(LowerCaseAscii(FileName));
    if (Found == FirstPlace.end()) {
        return {};
    }
    // In range, since the count still equals the one the key was built with.
    const std::string& Path = List.Strings(Found->second);
    // A line changed in place since the key was made: the key is made again.
    if (!SameText(ExtractFileName(Path), FileName)) {
        Build(List);
        const auto Again = FirstPlace.find(LowerCaseAscii(FileName));
        return Again == FirstPlace.end() ? std::string() : List.Strings(Again->second);
    }
    return Path;
}

void TFileListKey::Forget() {
    // No list has a null address, so the next Find builds the key anew.
    Made = nullptr;
    MadeCount = -1;
    FirstPlace.clear();
}

void TFileListKey::Build(const TStringList& List) {
    FirstPlace.clear();
    FirstPlace.reserve(static_cast<size_t>(List.Count()));
    for (int I = 0; I < List.Count(); ++I) {
        FirstPlace.try_emplace(LowerCaseAscii(ExtractFileName(List.Strings(I))), I); // the first stays
    }
    Made = &List;
    MadeCount = List.Count();
}
