// The first shop on the built data: every picture, sound and tune its files name is there
// in the size the scene expects, walk frames move, and a still of the shop and a sheet of
// every person frame are saved under build/golden/ for looking at.
#include "game/simulation/FirstShopData.h"
#include "game/simulation/SimulationRig.h"
#include "platform/os/Files.h"
#include "platform/vcl/Streams.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace {

// The built data folder, beside the program folder.
std::string DataFolder() {
    // Ends in a slash, so callers append the rest of a path directly.
    return TGameHarness::ProgramFolder() + "../GameFolder/";
}

// Rig is a member, so it exists before SetUp loads anything into the global Game and lasts until
// the test has ended.
class FirstShopPicturesTest : public ::testing::Test {
protected:
    void SetUp() override {
        std::string Why;
        if (!LoadFirstShop(Why)) {
            // GTEST_SKIP returns from SetUp, so the loop below does not run without data, and
            // GoogleTest then leaves out the test body.
            GTEST_SKIP() << Why;
        }
        // The catalogue load does not fill the walk frames of every type, as CatalogueTest shows,
        // and the tests below index AnimeArray for several types.
        for (int32_t Type = 0; Type < static_cast<int32_t>(Game->PersTypes.size()); ++Type) {
            Game->LoadPersPicture(Type);
        }
    }

    TPoint SizeOf(const std::string& Name) {
        TPoint Size;
        Rig.Surfaces().GetSurfaceSize(Name, Size);
        return Size;
    }

    // The colour plane of a surface, for comparing pictures.
    std::vector<uint8_t> PixelsOf(const std::string& Name) {
        // A missing surface gives an empty vector instead of a null access. Two missing pictures
        // then compare equal, which fails the checks that expect a difference.
        const TZorSurface* Surface = Rig.Surfaces().FindSurface(Name);
        return Surface ? Surface->Pixels : std::vector<uint8_t>{};
    }

    // The folder is created before the write. An empty stream gives false at once, and no file is
    // written.
    bool SavePng(const std::string& Surface, const std::string& Name) {
        TMemoryStream Stream;
        Rig.Surfaces().SaveSurfaceAsPNGToStream(Surface, Stream);
        const std::string Folder = TGameHarness::ProgramFolder() + "../golden/";
        ForceFolders(Folder);
        return Stream.Size() > 0 && WriteWholeFile(Folder + Name, Stream.Bytes());
    }

    // An unknown ID gives -1, which the cast turns into a huge index, so at() throws and the test
    // fails instead of reading outside the vector. The reference holds only while PersTypes is not
    // resized.
    const TPersonType& Type(const std::string& ID) {
        return Game->PersTypes.at(static_cast<size_t>(Game->FindPersTypeByName(ID)));
    }

    TSimulationRig Rig;
};

TEST_F(FirstShopPicturesTest, EveryNamedFileIsThereInItsSize) {
    // LoadLevel refills Game->Level, so a level's music has to be looked up here, before the next
    // level is loaded.
    for (int32_t Level = 0; Level < Game->LevelCount; ++Level) {
        ASSERT_TRUE(Game->LoadLevel(Level)) << Level;
        std::string Path;
        EXPECT_TRUE(ZorGameEngine->FindFileInFolder(DataFolder() + "Data/Music/", Game->Level.Music, Path))
            << Game->Level.Music;
    }
    // Read after the catalogues, the scene and all levels are loaded, so a complaint from any of
    // them shows here.
    EXPECT_EQ(Rig.Complaints(), std::vector<std::string>{});

    struct TCase {
        const char* Picture;
        int32_t Width, Height;
    };
    // Sizes are pinned because positions are laid out for them: the right door, for example, is
    // placed one left door's width, 40, further on.
    const TCase Cases[] = {
        {"Shop1.jpg", 800, 600},
        {"Shop1_DoorL.png", 40, 75},
        {"Shop1_DoorRClose.png", 40, 75},
        {"Shop1Shadows_Full.png", 800, 600},
        {"Shop1Shadows_3.png", 800, 600},
        {"Shop1_Shelf.png", 160, 90},
        {"Shop1_Plant.png", 40, 80},
        {"Shop1_Mirror.png", 50, 110},
        {"Shop1_Seat.png", 60, 70},
        {"Shop1_Kabinka.png", 90, 150},
        {"Shop1_Bench.png", 80, 50},
        {"Shop1_HatStand.png", 70, 130},
        {"Shop1_Kassa.png", 140, 80},
        {"Shop1_KassaTill.png", 40, 30},
        {"Shop1_KassaTill_Frame.png", 40, 30},
        {"Girl.png", 50, 120},
        {"Men.png", 55, 125},
        {"CharladyOO.png", 55, 115},
        {"Girl_L3.png", 50, 120},
        {"Girl2_E2.png", 40, 40},
        {"OldW_EB3.png", 120, 120},
        {"Men_SitH2.png", 60, 104},
        {"Girl_SitF1.png", 60, 100},
        {"SiluetW.png", 160, 300},
        {"SiluetHandM.png", 60, 60},
        {"HandG_W.png", 60, 60},
        {"OutfitW1_Top3.png", 150, 202},
        {"OutfitM1_Bottom1.png", 150, 216},
        {"HatM1_4.png", 100, 70},
        {"FootW1_2.png", 90, 40},
    };
    // EXPECT lets the loop go on, so one run names all pictures with a wrong size.
    for (const TCase& Case : Cases) {
        const TPoint Size = SizeOf(Case.Picture);
        EXPECT_EQ(Size.X, Case.Width) << Case.Picture;
        EXPECT_EQ(Size.Y, Case.Height) << Case.Picture;
    }
    // The variants of a zone lie over its picture, so they share its size.
    for (const TZones& Zone : Game->Zones) {
        // A zone without a picture has no size to hold the variants against.
        if (Zone.Picture.empty()) {
            continue;
        }
        for (const std::string& Variant : {Zone.Picture2, Zone.PictureZonaFill, Zone.PictureFrame}) {
            const TPoint Size = SizeOf(Variant);
            EXPECT_TRUE(Size.X == Zone.Size.X && Size.Y == Zone.Size.Y) << Variant;
        }
        // These pictures have their own offset inside the zone and need not match its size, so a
        // width above 0 is enough to show they were found.
        EXPECT_GT(Zone.SizeHlamM.X, 0) << Zone.PictureHlamM;
        EXPECT_GT(Zone.SizeHlamW.X, 0) << Zone.PictureHlamW;
    }
    // Each person type's sounds are events of the sound list whose files are there.
    const std::string Sounds = ReadWholeFile(DataFolder() + "Data/Sounds/Sounds.xml").value_or("");
    for (const TPersonType& Person : Game->PersTypes) {
        for (const std::string& Event : {Person.Thanks, Person.Leave, Person.Luck, Person.Normal, Person.Bad,
                                         Person.MinusHeart, Person.StartDrag, Person.EndDrag}) {
            // A person type may leave an event unnamed.
            if (Event.empty()) {
                continue;
            }
            // The space after the name keeps a longer element name from matching: "<Bad " is not
            // found in "<BadLuck ". It also means the element must carry something after its name,
            // such as an attribute.
            const size_t Open = Sounds.find("<" + Event + " ");
            ASSERT_NE(Open, std::string::npos) << Event;
            // The file name is the element's text. In <A v="1">x.wav</A> From points at the x, and
            // the length runs up to the next '<', giving x.wav.
            const size_t From = Sounds.find('>', Open) + 1;
            const std::string File = Sounds.substr(From, Sounds.find('<', From) - From);
            EXPECT_TRUE(FileExists(DataFolder() + "Data/Sounds/" + File)) << Event << ": " << File;
        }
    }
}

TEST_F(FirstShopPicturesTest, WalkFramesMoveAndRightFramesMirrorLeftOnes) {
    for (const TPersonType& Person : Game->PersTypes) {
        for (int32_t Direction = 1; Direction <= 4; ++Direction) {
            const std::vector<TAnimeFrame>& Frames = Person.AnimeArray[Direction];
            // The first shop's persons walk in four frames; the later shops' in seven or eight.
            ASSERT_GE(Frames.size(), 4u) << Person.ID << " " << Direction;
            // A stride, a pass and the other stride all look different.
            for (size_t I = 1; I < 3; ++I) {
                // Compares frames 0 with 1 and 1 with 2; the size check above makes these indices
                // valid.
                EXPECT_NE(PixelsOf(Frames[I - 1].Picture), PixelsOf(Frames[I].Picture))
                    << Frames[I - 1].Picture << " and " << Frames[I].Picture;
            }
        }
        // The right-walk frames face the other way from the left-walk ones.
        EXPECT_NE(PixelsOf(Person.AnimeArray[1][0].Picture), PixelsOf(Person.AnimeArray[2][0].Picture))
            << Person.ID;
    }
}

TEST_F(FirstShopPicturesTest, ComposesAStillOfTheShopAndASheetOfThePersons) {
    TZorSurfaceEngine& S = Rig.Surfaces();
    S.CreateSurface("Still", 800, 600, "", 0, true, 255);
    // The background goes first, since whatever is drawn later covers it: doors, then loose
    // pictures, then zones and persons in depth order.
    S.DrawFlat(Game->BackPicture, "Still", 0, 0);
    S.Draw(Game->DoorL, "Still", Game->DoorsPos.X, Game->DoorsPos.Y, 255);
    S.Draw(Game->DoorR, "Still", Game->DoorsPos.X + Game->DoorLSize.X, Game->DoorsPos.Y, 255);
    for (const auto& Picture : Game->Pictures) {
        S.Draw(Picture.FileName, "Still", Picture.Pos.X, Picture.Pos.Y, 255);
    }

    // Persons at zone points, by picture and bottom centre; a seated one belongs to its zone.
    struct TPlaced {
        std::string Picture;
        TPoint At;
        int32_t ZoneID = -1;
    };
    // at() throws on a point number the scene does not have, so a changed scene file fails the
    // test instead of reading stray memory.
    const auto InPoint = [](int32_t I) { return Game->InPoints.at(static_cast<size_t>(I)); };
    const auto JenPoint = [](int32_t I) { return Game->JenPoints.at(static_cast<size_t>(I)); };
    const auto ZoneOf = [](int32_t ID) -> const TZones& {
        // GetZoneByID returns an index into Zones, not the zone itself, and a bad index ends in an
        // exception here as well.
        return Game->Zones.at(static_cast<size_t>(Game->GetZoneByID(ID)));
    };
    TPoint SeatGirl = InPoint(ZoneOf(1).PosPers);
    SeatGirl.X += 8;
    SeatGirl.Y += 10;
    // The last value ties a person to a zone, which makes that zone count as occupied; -1 leaves
    // the person standing free.
    std::vector<TPlaced> Placed = {
        {Type("Girl").Picture, SeatGirl, 1},
        {Type("OldW").Picture, InPoint(ZoneOf(2).PosPers), 2},
        {Type("Girl2").Picture, InPoint(ZoneOf(6).PosPersIn), 6},
        {Type("Men").PictureFootWear.Pictures.at(1), InPoint(ZoneOf(9).PosPersIn), 9},
        {Type("Girl2").PictureHat.Pictures.at(0), InPoint(ZoneOf(14).PosPersIn), 14},
        {Type("Men").Picture, InPoint(ZoneOf(17).PosPers), -1},
        {Type("OldW").AnimeArray[4][1].Picture, InPoint(40), -1},
        {Type("Girl").AnimeArray[1][0].Picture, InPoint(47), -1},
        {Type("Girl2").AnimeArray[3][0].Picture, Game->OutPoints.at(static_cast<size_t>(ZoneOf(20).PosPers)),
         -1},
        {Type("Men").AnimeArray[2][2].Picture, TPoint{Game->OutPoints.at(0).X + 240, Game->OutPoints.at(0).Y},
         -1},
        {Type("Dadiz").Picture, JenPoint(ZoneOf(Game->StartJenPos).PosJen), -1},
        {Type("CharladyO").PictureGarbage.Pictures.at(0), JenPoint(ZoneOf(9).PosJen), -1},
    };
    const auto DrawPerson = [&](const TPlaced& P) {
        // At is the bottom centre, while Draw takes the top left corner. A 50 by 120 picture at
        // (200,400) is drawn at (175,280).
        const TPoint Size = SizeOf(P.Picture);
        S.Draw(P.Picture, "Still", P.At.X - Size.X / 2, P.At.Y - Size.Y, 255);
    };
    // Depth order as in play: zones by their foot line, persons by their position.
    struct TItem {
        int32_t Key;
        const TZones* Zone;
        const TPlaced* Person;
    };
    // Items keep pointers into Game->Zones and Placed, so neither may grow or shrink until the
    // drawing is done.
    std::vector<TItem> Items;
    for (const TZones& Zone : Game->Zones) {
        if (Zone.Picture.empty()) {
            continue;
        }
        // The lift moves a zone back in the order, so that a person standing inside its outline
        // comes out in front. A 130 high hat stand at Y 200 has its foot at 330 but sorts at 280,
        // behind a person at 300.
        const int32_t Lift = Zone.Type == ztBegin       ? 20
                             : Zone.Type == ztKabinka   ? 40
                             : Zone.Type == ztFootWears ? 85
                             : Zone.Type == ztHats      ? 50
                             : Zone.Type == ztKassa     ? 30
                                                        : 0;
        Items.push_back({Zone.PosPicture.Y + Zone.Size.Y - Lift, &Zone, nullptr});
    }
    for (const TPlaced& P : Placed) {
        // A person in a ztKabinka zone gets no item of its own, because it is drawn together with
        // the zone. The others keep their place in the depth order.
        if (P.ZoneID < 0 || ZoneOf(P.ZoneID).Type != ztKabinka) {
            Items.push_back({P.At.Y, nullptr, &P});
        }
    }
    // Zones were added before persons, and a stable sort keeps that order for equal keys, so a
    // person level with a zone is drawn over it.
    std::stable_sort(Items.begin(), Items.end(),
                     [](const TItem& A, const TItem& B) { return A.Key < B.Key; });
    for (const TItem& Item : Items) {
        if (Item.Person) {
            DrawPerson(*Item.Person);
            continue;
        }
        const TZones& Zone = *Item.Zone;
        // Finds the first person tied to this zone; free persons have -1 and do not match.
        const auto Seated =
            std::find_if(Placed.begin(), Placed.end(), [&](const TPlaced& P) { return P.ZoneID == Zone.ID; });
        const bool Busy = Seated != Placed.end();
        S.Draw(Busy ? Zone.PictureZonaFill : Zone.Picture, "Still", Zone.PosPicture.X, Zone.PosPicture.Y,
               255);
        if (!Zone.PictureKassa.empty()) {
            // PosKassa is relative to the zone's picture, so the picture's own position is added.
            S.Draw(Zone.PictureKassa, "Still", Zone.PosPicture.X + Zone.PosKassa.X,
                   Zone.PosPicture.Y + Zone.PosKassa.Y, 255);
        }
        if (Zone.ID == 10) { // one dirty zone, hovered
            S.Draw(Zone.PictureFrame, "Still", Zone.PosPicture.X, Zone.PosPicture.Y, 255);
            S.Draw(Zone.PictureHlamW, "Still", Zone.PosPicture.X + Zone.PicturePosHlamW.X,
                   Zone.PosPicture.Y + Zone.PicturePosHlamW.Y, 255);
        }
        // The occupant goes on top of the filled picture. Picture2 is laid over the zone only when
        // nobody is in it.
        if (Busy) {
            DrawPerson(*Seated);
        } else if (!Zone.Picture2.empty()) {
            S.Draw(Zone.Picture2, "Still", Zone.PosPicture.X, Zone.PosPicture.Y, 255);
        }
    }
    // Saved before the pixel check below, so the picture is there to look at even if that check
    // fails.
    EXPECT_TRUE(SavePng("Still", "Shop1Still.png"));
    // A person stands out from the floor behind it.
    const std::vector<uint8_t> Still = PixelsOf("Still");
    const std::vector<uint8_t> Back = PixelsOf(Game->BackPicture);
    const TPoint Dadiz = JenPoint(ZoneOf(Game->StartJenPos).PosJen);
    // Samples 60 rows above the feet, in the person's middle column. With 800 pixels a row and
    // three bytes each, feet at (400,300) give (240 * 800 + 400) * 3 = 577200. Both pictures must
    // be 800 wide for the offset to mean the same spot.
    const size_t At = (static_cast<size_t>(Dadiz.Y - 60) * 800 + static_cast<size_t>(Dadiz.X)) * 3;
    // One differing colour byte of the three is enough.
    EXPECT_FALSE(std::equal(Still.begin() + static_cast<ptrdiff_t>(At),
                            Still.begin() + static_cast<ptrdiff_t>(At) + 3,
                            Back.begin() + static_cast<ptrdiff_t>(At)));

    // The sheet: a row per person type (standing, right, left, down, up, then its other
    // sets), and the big faces below.
    S.CreateSurface("Sheet", 1500, 1220, "", 0, true, 255);
    S.FillSurfaceByValue("Sheet", 235);
    int32_t Y = 8;
    for (const TPersonType& Person : Game->PersTypes) {
        std::vector<std::string> Row = {Person.Picture};
        for (int32_t Direction = 1; Direction <= 4; ++Direction) {
            for (const TAnimeFrame& Frame : Person.AnimeArray[Direction]) {
                Row.push_back(Frame.Picture);
            }
        }
        for (const AnimePictures* Set :
             {&Person.PictureFootWear, &Person.PictureHat, &Person.PictureStay, &Person.PictureGarbage}) {
            Row.insert(Row.end(), Set->Pictures.begin(), Set->Pictures.end());
        }
        for (int32_t Mood = 1; Mood <= 3; ++Mood) {
            if (!Person.Emotions[Mood].Picture.empty()) {
                Row.push_back(Person.Emotions[Mood].Picture);
            }
        }
        int32_t X = 8;
        for (const std::string& Picture : Row) {
            const TPoint Size = SizeOf(Picture);
            S.Draw(Picture, "Sheet", X, Y + 128 - Size.Y, 255);
            X += Size.X + 6;
        }
        Y += 136;
    }
    // Y still holds the end of the last row, which puts the big faces below all the persons.
    int32_t X = 8;
    for (const TPersonType& Person : Game->PersTypes) {
        for (int32_t Mood = 1; Mood <= 3; ++Mood) {
            if (!Person.EmotionsBig[Mood].Picture.empty()) {
                S.Draw(Person.EmotionsBig[Mood].Picture, "Sheet", X, Y, 255);
                // Big faces are 120 wide, so this leaves a gap of 4.
                X += 124;
            }
        }
    }
    EXPECT_TRUE(SavePng("Sheet", "Shop1Persons.png"));

    // The goods as the choice windows show them, and each zone with its variants.
    S.CreateSurface("Goods", 1200, 1100, "", 0, true, 255);
    S.FillSurfaceByValue("Goods", 235);
    S.Draw(Game->SiluetW, "Goods", 8, 8, 255);
    // 8 + 160 for the first silhouette + 8 gives 176; a second one of that width brings the goods
    // to 344.
    S.Draw(Game->SiluetM, "Goods", 176, 8, 255);
    X = 344;
    Y = 8;
    for (const TKostum& Kostum : Game->Kostums) {
        for (const TKostumPart& Part : Kostum.Parts) {
            for (const std::string& Picture : Part.Pictures) {
                const TPoint Size = SizeOf(Picture);
                // Keeps a margin of 8 in the 1200 wide sheet. A 150 wide picture at X 1060 would
                // end at 1210, so it moves to the next line, back at 344 to stay clear of the
                // silhouettes.
                if (X + Size.X > 1192) {
                    X = 344;
                    Y += 146;
                }
                S.Draw(Picture, "Goods", X, Y, 255);
                X += Size.X + 8;
            }
        }
    }
    X = 8;
    // The silhouettes are 300 high and start at 8, so the hands begin 12 below them. Four steps of
    // 70 end left of 344 and do not reach the goods.
    Y = 320;
    for (const std::string& Picture :
         {Game->SiluetHandW, Game->SiluetHandM, std::string("HandG_W.png"), std::string("HandG_M.png")}) {
        S.Draw(Picture, "Goods", X, Y, 255);
        X += 70;
    }
    X = 8;
    Y = 760;
    for (const char* Base : {"Shop1_Seat", "Shop1_Kabinka", "Shop1_Bench", "Shop1_HatStand", "Shop1_Kassa"}) {
        for (const char* Variant :
             {".png", "_Over.png", "_Busy.png", "_Frame.png", "_DirtM.png", "_DirtW.png"}) {
            const std::string Picture = std::string(Base) + Variant;
            const TPoint Size = SizeOf(Picture);
            if (X + Size.X > 1192) {
                X = 8;
                Y += 160;
            }
            // Variants are aligned at the bottom of a 150 high line, which the Kabinka fills
            // exactly; a 70 high seat on the first line starts at 760 + 150 - 70 = 840.
            S.Draw(Picture, "Goods", X, Y + 150 - Size.Y, 255);
            X += Size.X + 6;
        }
    }
    EXPECT_TRUE(SavePng("Goods", "Shop1Goods.png"));
    // Checked last, so that a complaint logged while composing any of the three sheets fails the
    // test.
    EXPECT_EQ(Rig.Complaints(), std::vector<std::string>{});
}

} // namespace
