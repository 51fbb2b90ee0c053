#pragma once
#include "engine/graphics/ZorSurfaceEngine.h"
#include "game/shell/ZorGameEngine.h"
#include "game/simulation/Game.h"
#include "platform/os/Clock.h"
#include "platform/os/Files.h"
#include "platform/os/Random.h"
#include "platform/picture/Picture.h"
#include "support/LogCapture.h"

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

// A main form with the real surface engine, a program folder of its own in a fresh
// temporary folder (data folder "../GameFolder/" beside it), the manual clock, a seeded
// generator and a fresh game object. Files for the loaders are written into the data
// folder: catalogues and scenes under Data/XMLS/, pictures under Data/Pictures/.
class TSimulationRig {
public:
    explicit TSimulationRig(uint32_t Seed = 20261217) {
        std::string Pattern = (std::filesystem::temp_directory_path() / "zor_game_XXXXXX").string();
        Folder = ::mkdtemp(Pattern.data()) ? Pattern + "/" : std::string();
        ForceFolders(Folder + "bin");
        ForceFolders(Xmls());
        ForceFolders(Folder + "GameFolder/Data/Pictures");
        ReplaceClockForTests(&Clock);
        SetRandSeed(Seed);
        ZorGameEngine = new TZorGameEngine();
        ZorGameEngine->SurfaceEngine = std::make_unique<TZorSurfaceEngine>();
        ZorGameEngine->ProgramFolder = Folder + "bin/";
        ZorGameEngine->FromFileFolder = 0;
        // The loading bar draws its background onto the frame surface.
        Surfaces().CreateSurface("BackGroundProc", 800, 600, "", 0, true, 255);
        Surfaces().CreateSurface("MemorySurface", 800, 600, "", 0, true, 255);
        Game = new TGame();
        // The loading bar's bags, all of one picture.
        Surfaces().CreateSurface("Bag.png", 8, 8, "", 0, true, 255);
        for (TLoadingPaket& Paket : Game->LoadingPakets) {
            Paket.Picture = "Bag.png";
        }
        LoadingPercent = 0;
    }
    ~TSimulationRig() {
        delete ZorGameEngine; // frees the game object too
        ReplaceClockForTests(nullptr);
        std::error_code Ignored;
        std::filesystem::remove_all(Folder, Ignored);
    }
    TSimulationRig(const TSimulationRig&) = delete;
    TSimulationRig& operator=(const TSimulationRig&) = delete;

    TZorSurfaceEngine& Surfaces() { return *ZorGameEngine->SurfaceEngine; }
    std::string Xmls() const { return Folder + "GameFolder/Data/XMLS/"; }

    // Text with its line breaks turned into CR LF.
    void WriteXml(const std::string& Name, const std::string& Text) const {
        std::string Crlf;
        for (char C : Text) {
            Crlf += C == '\n' ? std::string("\r\n") : std::string(1, C);
        }
        WriteWholeFile(Xmls() + Name, Crlf);
    }

    // An opaque PNG of one colour whose left column is white, so that mirroring shows.
    void WritePicture(const std::string& Name, int32_t Width, int32_t Height, uint8_t Red = 200) const {
        TPicture Picture;
        Picture.Width = Width;
        Picture.Height = Height;
        Picture.Channels = 4;
        Picture.Bytes.resize(static_cast<size_t>(Width * Height * 4));
        for (int32_t Y = 0; Y < Height; ++Y) {
            for (int32_t X = 0; X < Width; ++X) {
                uint8_t* P = &Picture.Bytes[static_cast<size_t>((Y * Width + X) * 4)];
                const bool Edge = X == 0;
                P[0] = Edge ? 255 : Red;
                P[1] = Edge ? 255 : 10;
                P[2] = Edge ? 255 : 20;
                P[3] = 255;
            }
        }
        std::vector<uint8_t> Png;
        std::string Error;
        EncodePng(Picture, Png, Error);
        WriteWholeFile(Folder + "GameFolder/Data/Pictures/" + Name,
                       std::string_view(reinterpret_cast<const char*>(Png.data()), Png.size()));
    }

    // The error and warning lines logged so far.
    std::vector<std::string> Complaints() const {
        std::vector<std::string> Result;
        for (const std::string& Line : Log.Lines()) {
            const bool Complaint =
                Line.find("ERROR !!! ") != std::string::npos || Line.find("Warning! ") != std::string::npos;
            if (Complaint) {
                Result.push_back(Line);
            }
        }
        return Result;
    }

    TLogCapture Log; // first made, last gone
    std::string Folder;
    TManualClock Clock{5000000};
};
