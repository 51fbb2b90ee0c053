// One frame of the VIP round (the screen, the waiting line, the bump-lit order card, the
// clock, the stars and the money) beside a plain copy of the 800 x 600 frame's bytes.
#include "BenchGame.h"
#include "game/vip/VipRig.h"

#include <benchmark/benchmark.h>

#include <cstring>
#include <memory>
#include <vector>

namespace {

// A round of three VIPs just scored, with the pictures the frame draws made in memory.
struct TVipScene {
    TVipScene() {
        Rig = std::make_unique<TVipRig>(5);
        TGame& G = Rig->G();
        TZorSurfaceEngine& S = Rig->Surfaces();
        const auto Solid = [&](const std::string& Name, int32_t W, int32_t H, uint32_t Color) {
            S.DeleteSurface(Name);
            S.CreateSurface(Name, W, H, "", 0, true, 255);
            const TRect Whole{0, 0, W, H};
            S.DrawRectangle(Name, &Whole, Color, 255);
        };
        Solid("VipScreen.jpg", 800, 600, 0x00402030);
        Solid("BackGround", 800, 600, 0x00402030);
        for (const char* Type : {"VipWoman1.png", "VipWoman2.png", "VipMen1.png"}) {
            Solid(Type, 50, 120, 0x0080C0FF);
        }
        for (int K = 1; K <= 12; ++K) {
            Solid("VIPClock" + std::to_string(K) + ".png", 100, 100, 0x0040C0F0);
        }
        Solid("VipStar.png", 48, 48, 0x0000D0FF);
        Solid("VipCross.png", 48, 48, 0x000000C0);
        Solid("VipFlash.png", 80, 80, 0x00FFFFFF);
        // A height pattern of stripes for the card's light.
        Solid("BasicBump", 106, 270, 0);
        for (int32_t Y = 0; Y < 270; Y += 12) {
            const TRect Stripe{0, Y, 106, Y + 6};
            S.DrawRectangle("BasicBump", &Stripe, 0x00FF0000, 255);
        }
        S.ConvertSurfaceToNormalMap("BasicBump");
        G.Player.CurrentEpisod = 1;
        G.Player.CurrentLevel = 5;
        for (const char* ID : {"VipWoman1", "VipMen1", "VipWoman2"}) {
            G.Level.VipTypes.push_back(G.FindPersTypeByName(ID));
        }
        G.Level.VipSatisfied = G.Level.VipTypes;
        G.Level.PosVip[1] = {560, 95};
        G.Level.PosVip[2] = {790, 95};
        Rig->Sync();
        G.ShowVip();
        G.CreateModelSurf(false);
        Rig->Frame(600);
        Rig->Form().WVip_BDone_MouseUp();
        Rig->Frame(700); // the stars are in
    }
    std::unique_ptr<TVipRig> Rig;
};

void BM_VipFrame(benchmark::State& State) {
    TVipScene Scene;
    TZorGameEngine& Form = Scene.Rig->Form();
    for (auto _ : State) {
        Scene.Rig->Clock.Advance(1);
        Form.CurrentTime = Scene.Rig->Clock.NowMs();
        Form.ExecMethod(static_cast<uint8_t>(TGameAction::DrawMemorySurface));
    }
}
BENCHMARK(BM_VipFrame)->Unit(benchmark::kMicrosecond);

BENCHMARK(BM_PlainCopyOfTheFrame)->Unit(benchmark::kMicrosecond);

} // namespace

BENCHMARK_MAIN();
