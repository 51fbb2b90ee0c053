#include "engine/core/ZorLogEngine.h"
#include "engine/graphics/ZorSurfaceEngine.h"
#include "game/shell/ZorGameEngine.h"
#include "platform/os/Files.h"
#include "platform/os/Paths.h"

#include <set>
#include <string>

// Pictures with words drawn into them come in one version per language. The default
// version lies with the other pictures; a language's own version lies in the program
// folder's lng folder beside the language's texts, named after the default with "_" and
// the language code before the extension (title.jpg: title_DEU.jpg).

namespace {

std::string UpperCaseText(std::string Text) {
    for (char& Ch : Text) {
        if (Ch >= 'a' && Ch <= 'z') {
            Ch = static_cast<char>(Ch - 'a' + 'A');
        }
    }
    return Text;
}

std::string LowerCaseText(std::string Text) {
    for (char& Ch : Text) {
        if (Ch >= 'A' && Ch <= 'Z') {
            Ch = static_cast<char>(Ch - 'A' + 'a');
        }
    }
    return Text;
}

bool IsPictureName(const std::string& Name) {
    const std::string Upper = UpperCaseText(Name);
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

std::string TZorGameEngine::LanguagePicturePath(const std::string& FileName) const {
    const size_t Dot = FileName.rfind('.');
    if (LanguageCode.empty() || Dot == std::string::npos || !IsPictureName(FileName) ||
        !IsBareFileName(FileName)) {
        return {};
    }
    const std::string Path = ProgramFolder + "lng\\" + FileName.substr(0, Dot) + "_" +
                             UpperCaseText(LanguageCode.substr(0, 3)) + FileName.substr(Dot);
    return FileExists(Path) ? Path : std::string();
}

void TZorGameEngine::UseLanguagePictures() {
    try {
        const std::string Folder = ProgramFolder + "lng\\";
        if (!SurfaceEngine || !DirectoryExists(Folder)) {
            return;
        }
        for (const TFolderEntry& Entry : ListFolder(Folder)) {
            const std::string Default = DefaultPictureName(Entry.Name);
            const std::string Own = Default.empty() ? std::string() : LanguagePicturePath(Default);
            if (Entry.IsFolder || Own.empty() ||
                LowerCaseText(Own).find(LowerCaseText(Entry.Name)) == std::string::npos) {
                continue;
            }
            // The link buttons keep their pictures under lower-case names.
            for (const std::string& Name : std::set<std::string>{Default, LowerCaseText(Default)}) {
                if (SurfaceEngine->GetSurfaceIndex(Name) >= 0) {
                    DeleteSurf(Name);
                    SurfaceEngine->CreateSurfaceFromFile(Name, NativePath(Own));
                }
            }
        }
    } catch (const std::exception&) {
        LogError("TZorGameEngine.UseLanguagePictures");
    }
}
