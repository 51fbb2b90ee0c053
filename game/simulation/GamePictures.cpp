#include "engine/core/FileFolder.h"
#include "engine/core/ZorLogEngine.h"
#include "engine/core/ZorParser.h"
#include "engine/graphics/ZorSurfaceEngine.h"
#include "game/shell/ZorGameEngine.h"
#include "game/simulation/Game.h"
#include "platform/os/Files.h"
#include "platform/os/Paths.h"

// What the loaders take from the main form: data files from the archive or the data
// folder, pictures loaded once under their names, and the surfaces made from them.
// Without a main form (tools that only read data) no picture is loaded and data files
// come from the folder.

namespace {

TZorSurfaceEngine* Surfaces() {
    return ZorGameEngine ? ZorGameEngine->SurfaceEngine.get() : nullptr;
}

bool FromArchive() {
    return ZorGameEngine && ZorGameEngine->FromFileFolder == 1 && ZorGameEngine->FileFolder;
}

} // namespace

TPoint TGame::LoadPicture(const std::string& Name) {
    TPoint Size;
    if (Name.empty() || !ZorGameEngine) {
        return Size;
    }
    ZorGameEngine->LoadSurfFromFileOrFileFolder(Name, "");
    // A picture that did not load keeps the size zero; asking for its size anyway writes
    // the warning that names it, which is worth building only for a running log.
    if (TZorSurfaceEngine* Engine = Surfaces(); Engine && (LogEngine != nullptr || SurfaceExists(Name))) {
        Engine->GetSurfaceSize(Name, Size);
    }
    return Size;
}

bool TGame::SurfaceExists(const std::string& Name) const {
    const TZorSurfaceEngine* Engine = Surfaces();
    return Engine && Engine->HasSurface(Name);
}

void TGame::DeleteSurfaceIfAny(const std::string& Name) {
    if (TZorSurfaceEngine* Engine = Surfaces(); Engine && !Name.empty()) {
        Engine->DeleteSurface(Name);
    }
}

void TGame::MakeScaledPicture(const std::string& Picture, const std::string& Scaled, const TPoint& Size) {
    TZorSurfaceEngine* Engine = Surfaces();
    // A picture that did not load has been reported by the picture loader; there is
    // nothing to scale.
    if (!Engine || Size.X <= 0 || Size.Y <= 0 || SurfaceExists(Scaled)) {
        return;
    }
    Engine->CreateSurface(Scaled, Size.X, Size.Y, "", 0, true, 0);
    Engine->RotoZoomSurface(Picture, Scaled, 0, 0.8, true, true);
}

void TGame::MakeMirroredPicture(const std::string& FileName, const std::string& Mirrored) {
    if (!ZorGameEngine || SurfaceExists(Mirrored)) {
        return;
    }
    ZorGameEngine->LoadSurfFromFileOrFileFolder(FileName, Mirrored);
    if (SurfaceExists(Mirrored)) {
        Surfaces()->FlipHorizontal(Mirrored);
    }
}

bool TGame::OpenDataDocument(TZorParser& Document, const std::string& FileName, const std::string& Folder,
                             const std::string& Prefix) {
    if (FromArchive()) {
        TFileFolder& Archive = *ZorGameEngine->FileFolder;
        TMemoryStream* Entry = Archive.IndexOf(FileName) >= 0 ? Archive.GetFile(FileName) : nullptr;
        if (!Entry) {
            LogError(Prefix + FileName + ")  File not found in FileFolder");
            return false;
        }
        try {
            Document.LoadFromStream(*Entry);
        } catch (const std::exception&) {
            LogError(Prefix + FileName + ", " + Folder + ") Incorrect file");
        }
        return true;
    }
    if (!FileExists(Folder + FileName)) {
        LogError(Prefix + FileName + ", " + Folder + ")  File not found");
        return false;
    }
    try {
        Document.LoadFromFile(Folder + FileName);
    } catch (const std::exception&) {
        LogError(Prefix + FileName + ", " + Folder + ") Incorrect file");
    }
    return true;
}

void TGame::LoadPersPicture(int32_t TypeIndex) {
    try {
        if (TypeIndex < 0 || static_cast<size_t>(TypeIndex) >= PersTypes.size()) {
            return;
        }
        TPersonType& Type = PersTypes[static_cast<size_t>(TypeIndex)];
        if (!IsBareFileName(Type.ID + ".png")) {
            LogError("TGame.LoadPersPicture");
            return;
        }
        const auto Frame = [this](const std::string& Name) {
            TAnimeFrame Result{Name, 0, 0};
            if (SurfaceExists(Name)) {
                TPoint Size;
                Surfaces()->GetSurfaceSize(Name, Size);
                Result.Width = Size.X;
                Result.Height = Size.Y;
            }
            return Result;
        };
        const auto Count = [](int32_t N) { return static_cast<size_t>(std::max(N, 0)); };

        // Walking right is walking left mirrored, unless a right-hand picture of that
        // name is already there.
        Type.AnimeArray[1].assign(Count(Type.LengthAnime_R), {});
        Type.AnimeArray[2].assign(Count(Type.LengthAnime_R), {});
        for (size_t N = 1; N <= Count(Type.LengthAnime_R); ++N) {
            const std::string Left = Type.ID + "_R" + std::to_string(N) + ".png";
            const std::string Right = Type.ID + "_L" + std::to_string(N) + ".png";
            LoadPicture(Left);
            // A left-hand picture that was not found is not searched for again.
            if (SurfaceExists(Left)) {
                MakeMirroredPicture(Left, Right);
            }
            Type.AnimeArray[2][N - 1] = Frame(Left);
            Type.AnimeArray[1][N - 1] = Frame(Right);
        }
        const auto LoadList = [&](int Direction, int32_t Length, const char* Suffix) {
            Type.AnimeArray[Direction].assign(Count(Length), {});
            for (size_t N = 1; N <= Count(Length); ++N) {
                const std::string Name = Type.ID + Suffix + std::to_string(N) + ".png";
                LoadPicture(Name);
                Type.AnimeArray[Direction][N - 1] = Frame(Name);
            }
        };
        LoadList(3, Type.LengthAnime_D, "_D");
        LoadList(4, Type.LengthAnime_U, "_U");
        Type.Picture = Type.ID + ".png";
        Type.PictureSize = LoadPicture(Type.Picture);
    } catch (const std::exception&) {
        LogError("TGame.LoadPersPicture");
    }
}
