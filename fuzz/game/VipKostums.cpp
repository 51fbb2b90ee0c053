// Reads arbitrary bytes as the VIP outfit sets over a small person and outfit catalogue,
// then chooses sets, fills and steps the selectors and scores for every VIP type.
#include "FuzzFolder.h"
#include "game/simulation/Game.h"
#include "platform/os/Files.h"

#include <cstddef>
#include <cstdint>
#include <string>

namespace {

// These IDs are the ones that the Pers lists of the outfits below refer to.
const char* const Persons =
    "<?xml version=\"1.0\"?>\r\n<Persons>\r\n"
    "<Person ID=\"VipWoman1\"/>\r\n<Person ID=\"VipMen1\"/>\r\n<Person ID=\"Girl\"/>\r\n"
    "</Persons>\r\n";
// The picture lists differ in length on purpose of coverage: three hats, two bottoms, one top and
// two pairs of shoes. Plain, of type 1, belongs to Girl alone.
const char* const Outfits =
    "<?xml version=\"1.0\"?>\r\n<Kostums>\r\n"
    "<Kostum ID=\"VipHatW\" Type=\"10\" Pers=\"VipWoman1;\" Shops=\"1 2\"><Pictures>"
    "<Hat Pict=\"H1.png;H2.png;H3.png;\" Pos=\"(1,1) (2,2) (3,3)\"/></Pictures></Kostum>\r\n"
    "<Kostum ID=\"VipOutfitW\" Type=\"13\" Pers=\"VipWoman1;VipMen1;\"><Pictures>"
    "<Bottom Pict=\"B1.png;B2.png;\" Pos=\"(1,1) (2,2)\"/><Top Pict=\"T1.png;\" "
    "Pos=\"(0,0)\"/></Pictures></Kostum>\r\n"
    "<Kostum ID=\"VipFootW\" Type=\"11\" Pers=\"VipWoman1;VipMen1;\"><Pictures>"
    "<Shoes Pict=\"S1.png;S2.png;\" Pos=\"(1,1) (2,2)\"/></Pictures></Kostum>\r\n"
    "<Kostum ID=\"Plain\" Type=\"1\" Pers=\"Girl;\"><Pictures><Top Pict=\"P.png;\"/></Pictures></Kostum>\r\n"
    "</Kostums>\r\n";

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* Data, size_t Size) {
    const std::string& Folder = FuzzFolder();
    // The catalogue does not depend on the input, so a static initialiser writes it once per
    // process; only the VIP file is rewritten in each run.
    static const bool Written = [&Folder] {
        WriteFuzzInput(Folder + "Pers.xml", Persons);
        WriteFuzzInput(Folder + "Kostums.xml", Outfits);
        return true;
    }();
    (void)Written;
    WriteFuzzInput(Folder + "VipKostums.xml", std::string_view(reinterpret_cast<const char*>(Data), Size));

    Game = new TGame();
    TGame& G = *Game;
    // Persons and outfits are loaded first, so the fuzzed sets are read with a catalogue in place.
    G.LoadPersons("Pers.xml", Folder);
    G.LoadKostums("Kostums.xml", Folder);
    G.LoadVipKostums("VipKostums.xml", Folder);
    for (int32_t Episode = 0; Episode <= 3; ++Episode) {
        G.Player.CurrentEpisod = Episode;
        // Both ends are overstepped by one: with three entries in PersTypes, Type would run from
        // -1 to 3.
        for (int32_t Type = -1; Type <= static_cast<int32_t>(G.PersTypes.size()); ++Type) {
            G.Level.VipTypes = {Type};
            G.FillVipKostums(false);
            for (int32_t Number = -1; Number <= 5; ++Number) {
                G.StepVipSelector(Number, -1);
                G.StepVipSelector(Number, 1);
                (void)G.VipSelectorMatches(Number);
            }
            G.ChangeSelectVip();
            G.VipDone();
            // Both times return to zero, so that nothing left in them carries over to the next
            // type.
            G.VipDoneTime = 0;
            G.VipNextTime = 0;
        }
    }
    // The global is rebuilt in each run, so no state passes from one input to the next.
    delete Game;
    Game = nullptr;
    return 0;
}
