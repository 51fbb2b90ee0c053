#include "engine/core/ZorLogEngine.h"
#include "engine/graphics/ZorSurfaceEngine.h"
#include "game/shell/ZorGameEngine.h"
#include "platform/os/Files.h"
#include "platform/os/Paths.h"
#include "platform/vcl/TextConvert.h"

#include <set>
#include <string>

// Pictures with words drawn into them come in one version per language. The default
// version lies with the other pictures; a language's own version lies in the program
// folder's lng folder beside the language's texts, named after the default with "_" and
// the language code before the extension (title.jpg: title_DEU.jpg).

namespace {

bool IsPictureName(const std::string& Name) {
    const std::string Upper = UpperCaseAscii(Name);
    return Upper.ends_with(".PNG") || Upper.ends_with(".JPG");
}

// "title_DEU.jpg" gives "title.jpg"; a name without a code of three letters gives "".
std::string DefaultPictureName(const std::string& Name) {
    const size_t Dot = Name.rfind('.');
    if (Dot == std::string::npos || Dot < 5 || Name[Dot - 4] != '_') {
        return {};
    }
    for (size_t I = Dot - 3; I < Dot; ++I) {
        const char Ch = Name[I];
        if (!((Ch >= 'A' && Ch <= 'Z') || (Ch >= 'a' && Ch <= 'z'))) {
            return {};
        }
    }
    return Name.substr(0, Dot - 4) + Name.substr(Dot);
}

} // namespace

std::string TZorGameEngine::LanguagePicturePath(const std::string& FileName) {
    const size_t Dot = FileName.rfind('.');
    if (LanguageCode.empty() || Dot == std::string::npos || !IsPictureName(FileName) ||
        !IsBareFileName(FileName)) {
        return {};
    }
    const std::string Own =
        FileName.substr(0, Dot) + "_" + UpperCaseAscii(LanguageCode.substr(0, 3)) + FileName.substr(Dot);
    // Looked up in the index of the folder (asked for every picture the game loads); only
    // the lng folder itself counts, not a folder below it.
    const std::string Folder = ProgramFolder + "lng\\";
    std::string Path;
    if (!FindFileInFolder(Folder, Own, Path) || ExtractFilePath(Path) != NativePath(Folder)) {
        return {};
    }
    return Path;
}

void TZorGameEngine::UseLanguagePictures(bool RestoreDefaults) {
    try {
        const std::string Folder = ProgramFolder + "lng\\";
        if (!SurfaceEngine || !DirectoryExists(Folder)) {
            return;
        }
        std::set<std::string> Defaults;
        for (const TFolderEntry& Entry : ListFolder(Folder)) {
            const std::string Default = DefaultPictureName(Entry.Name);
            if (!Entry.IsFolder && !Default.empty() && IsPictureName(Default)) {
                Defaults.insert(Default);
            }
        }
        for (const std::string& Default : Defaults) {
            // The link buttons keep their pictures under lower-case names.
            for (const std::string& Name : std::set<std::string>{Default, LowerCaseAscii(Default)}) {
                if (SurfaceEngine->GetSurfaceIndex(Name) >= 0) {
                    ReloadLanguagePicture(Name, Default, RestoreDefaults);
                }
            }
        }
    } catch (const std::exception&) {
        LogError("TZorGameEngine.UseLanguagePictures");
    }
}

void TZorGameEngine::ReloadLanguagePicture(const std::string& Name, const std::string& Default,
                                           bool RestoreDefaults) {
    std::string Path = LanguagePicturePath(Default);
    if (Path.empty() && !RestoreDefaults) {
        return;
    }
    if (Path.empty()) {
        // The default version: a link picture lies in the program folder, the rest in the data.
        if (FileExists(ProgramFolder + Default)) {
            Path = ProgramFolder + Default;
        } else if (FileExists(ProgramFolder + LowerCaseAscii(Default))) {
            Path = ProgramFolder + LowerCaseAscii(Default);
        } else if (!FindFileInFolder(DataFolder(), Default, Path)) {
            return;
        }
    }
    DeleteSurf(Name);
    SurfaceEngine->CreateSurfaceFromFile(Name, NativePath(Path));
}
