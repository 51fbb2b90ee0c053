// One tick of a crowded level of the first shop (40 persons walking, waiting, being
// served and queueing at the cash desks, the heroine and the charlady at work), and the
// composed play frame of that level (every zone, hearts, pictograms, money and effects),
// each beside a plain copy of the 800 x 600 frame's bytes, the budget of a frame.
#include "BenchGame.h"
#include "CrowdOfForty.h"
#include "game/level/LevelRig.h"
#include "platform/os/Paths.h"

#include <benchmark/benchmark.h>

#include <cstring>
#include <filesystem>
#include <memory>
#include <vector>

namespace {

// Thursday of the first shop with the charlady, confirmed, the lights on and 40 persons
// about: street walkers, customers walking in, seated, served and at the cash desks.
struct TCrowdedLevel {
    TCrowdedLevel() {
        Rig = std::make_unique<TLevelRig>(17);
        TGame& G = Rig->G();
        Rig->LoadLevel(3, {201});
        Rig->Sync();
        G.StartLevel();
        Rig->Form().WBeforeLevel_BOk_MouseUp();
        Rig->RunUntil([&] { return G.SofitTour; }, 60000);
        PropabilityGarbage = 30;
        Crowd = CrowdOfForty(G, Rig->Clock.NowMs());
        G.Persons = Crowd;
        Start = Rig->Clock.NowMs();
    }
    void Reset() {
        Rig->G().Persons = Crowd;
        for (tPerson& P : Rig->G().Persons) {
            P.TimeWalk = Rig->Clock.NowMs();
        }
        Rig->G().LevelStartTime = Rig->Clock.NowMs();
    }
    std::unique_ptr<TLevelRig> Rig;
    tPersonArr Crowd;
    int64_t Start = 0;
};

void BM_TickGameOfACrowdedLevel(benchmark::State& State) {
    TCrowdedLevel Level;
    TGame& G = Level.Rig->G();
    int32_t Frames = 0;
    for (auto _ : State) {
        if (++Frames % 200 == 0) {
            State.PauseTiming();
            Level.Reset();
            State.ResumeTiming();
        }
        Level.Rig->Clock.Advance(20);
        Level.Rig->Sync();
        G.TickGame(Level.Rig->Form().CurrentTime);
    }
    State.counters["persons"] = static_cast<double>(G.Persons.size());
}
BENCHMARK(BM_TickGameOfACrowdedLevel)->Unit(benchmark::kMicrosecond);

TPoint PictureSizeOf(TLevelRig& Rig, const std::string& Name) {
    TPoint Size;
    Rig.Surfaces().GetSurfaceSize(Name, Size);
    return Size;
}

// The play frame composed: back picture, street, doors, every zone in depth order with its
// customers, hearts and pictograms, dirt and cleaning pictograms, tokens, money flying,
// the effect lists, the windows and the clock.
void BM_GamePlayFrameOfACrowdedLevel(benchmark::State& State) {
    TCrowdedLevel Level;
    TGame& G = Level.Rig->G();
    // The level rig reads no pictures; the frame is drawn with the built data's, as the game
    // draws it.
    const std::filesystem::path Pictures = ProgramFolder() + "../GameFolder/Data/Pictures";
    std::error_code Missing;
    for (const auto& Entry : std::filesystem::recursive_directory_iterator(Pictures, Missing)) {
        const std::string Name = Entry.path().filename().string();
        if (Entry.is_regular_file() && Level.Rig->Surfaces().GetSurfaceIndex(Name) < 0) {
            Level.Rig->Surfaces().CreateSurfaceFromFile(Name, Entry.path().string());
        }
    }
    for (TPersonType& Type : G.PersTypes) {
        Type.PictureSize = PictureSizeOf(*Level.Rig, Type.Picture);
        for (int32_t Direction = 1; Direction <= 4; ++Direction) {
            for (TAnimeFrame& Frame : Type.AnimeArray[Direction]) {
                const TPoint Size = PictureSizeOf(*Level.Rig, Frame.Picture);
                Frame.Width = Size.X;
                Frame.Height = Size.Y;
            }
        }
    }
    for (TZones& Zone : G.Zones) {
        if (!Zone.Picture.empty()) {
            Zone.Size = PictureSizeOf(*Level.Rig, Zone.Picture);
            Zone.Rect = {Zone.PosPicture.X, Zone.PosPicture.Y, Zone.PosPicture.X + Zone.Size.X,
                         Zone.PosPicture.Y + Zone.Size.Y};
        }
    }
    G.PersShadowSize = PictureSizeOf(*Level.Rig, "Pers_shadow.png");
    auto Dress = [&] {
        Level.Reset();
        for (size_t I = 0; I < G.Zones.size(); ++I) {
            G.Zones[I].Installed = true;
            G.Zones[I].Dirty = I % 3 == 0 && !G.Zones[I].Busy;
        }
        for (size_t I = 0; I < G.Persons.size(); ++I) {
            tPerson& P = G.Persons[I];
            P.Patience = static_cast<int32_t>(I % 10) * P.AllTime / 10; // every row of hearts
            P.WantZone = I % 2 ? ztKabinka : ztHats;
        }
        G.Player.Discount = 5;
        for (int32_t K = 0; K < 6; ++K) {
            G.CreateMoneyEffect(25 + K, K, 0, {200 + 60 * K, 300});
        }
        Level.Rig->Frame(20); // one tick sets every person's frame
    };
    Dress();
    Level.Rig->Windows().HideModalList();
    Level.Rig->Windows().ShowModal("WGame");
    MousePos = {440, 350};
    int32_t Frames = 0;
    for (auto _ : State) {
        if (++Frames % 200 == 0) {
            State.PauseTiming();
            Dress();
            State.ResumeTiming();
        }
        Level.Rig->Clock.Advance(20);
        Level.Rig->Sync();
        Level.Rig->Form().ExecMethod(static_cast<uint8_t>(TGameAction::DrawMemorySurface));
        benchmark::ClobberMemory();
    }
    State.counters["persons"] = static_cast<double>(G.Persons.size());
    State.counters["zones"] = static_cast<double>(G.Zones.size());
}
BENCHMARK(BM_GamePlayFrameOfACrowdedLevel)->Unit(benchmark::kMicrosecond);

BENCHMARK(BM_PlainCopyOfTheFrame)->Unit(benchmark::kMicrosecond);

} // namespace

BENCHMARK_MAIN();
