/*
 * Loads the assembled campaign through the game's loaders and compares the resulting global Game
 * with what the simulation takes for granted; a second group of tests reads the raw XML instead.
 * The fixture's SetUp fills the catalogues before a test body runs, then LoadShop puts one shop's
 * scene in place and Game->LoadLevel one level of that scene, so the calls must come in that
 * order. Several tests judge by the rig's complaint list as well as by values: they run a loader
 * or the walker and then require that nothing was logged. The last test also draws and writes
 * pictures.
 */
#include "engine/core/ZorParser.h"
#include "game/GameHarness.h"
#include "game/simulation/FirstShopData.h"
#include "game/simulation/SimulationRig.h"
#include "platform/os/Files.h"
#include "platform/vcl/Streams.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <set>
#include <sstream>

// The whole campaign's data as the build assembles it in build/GameFolder/: every file
// parses, every shop loads through the game's own loaders, the conventions the loaders
// rely on without checking hold, and every name a data file gives exists. What the game
// would only log, this test refuses.

namespace {

namespace fs = std::filesystem;

// Shops are numbered from 1, so the loops run from 1 up to and including this value, and ShopGoods
// is indexed with the shop number itself.
constexpr int32_t Shops = 7;

// Ends with a slash because callers append a relative path directly. The forward slashes matter
// too: this path goes to std::filesystem, which outside Windows does not treat a backslash as a
// separator.
std::string DataFolder() {
    return TGameHarness::ProgramFolder() + "../GameFolder/Data/";
}

// The form for the game's loaders, which take the folder and the file name as two arguments. It
// reads ZorGameEngine, so the engine must exist before the call.
std::string XmlsFolder() {
    return ZorGameEngine->ProgramFolder + "..\\GameFolder\\" + "\\Data\\XMLS\\";
}

// The caller owns the document, and the callers here hold it in a local for as long as they read
// its tags. An exception from LoadFromFile passes through to the test.
std::unique_ptr<TZorParser> Parse(const std::string& File) {
    auto Doc = std::make_unique<TZorParser>();
    Doc->LoadFromFile(File);
    return Doc;
}

// The file names found anywhere below a folder.
std::set<std::string> FileNames(const std::string& Folder) {
    // Names are kept without their folder, so two files of the same name in different folders
    // count as one, and a lookup cannot tell which folder a name was found in.
    std::set<std::string> Names;
    for (const auto& Entry : fs::recursive_directory_iterator(Folder)) {
        if (Entry.is_regular_file()) {
            Names.insert(Entry.path().filename().string());
        }
    }
    return Names;
}

// Every attribute of a tag and of all tags below it, as (element, attribute, value).
struct TAttr {
    std::string Element, Name, Value;
};
// Goes depth first, a tag's own attributes before those of its children. It appends to Into
// without clearing it, so the caller starts with an empty vector.
void CollectAttributes(const TZorXMLTag& Tag, std::vector<TAttr>& Into) {
    for (const auto& A : Tag.Attributes) {
        Into.push_back({Tag.Name, A->Name, A->Value});
    }
    for (const auto& Child : Tag.Tags) {
        CollectAttributes(*Child, Into);
    }
}

// Empty pieces are dropped: "Girl;;Men;" gives Girl and Men, and an empty string gives no names.
// Spaces are not trimmed, so "Girl; Men" would give " Men", which matches no plain name.
std::vector<std::string> SplitNames(const std::string& List) {
    std::vector<std::string> Names;
    std::string Name;
    std::istringstream In(List);
    while (std::getline(In, Name, ';')) {
        if (!Name.empty()) {
            Names.push_back(Name);
        }
    }
    return Names;
}

// Compares from the back. The size test must come first, since std::equal reads End.size()
// characters of S without checking its length. The comparison is case-sensitive, so ".PNG" does
// not count as ".png".
bool EndsWith(const std::string& S, const std::string& End) {
    return S.size() >= End.size() && std::equal(End.rbegin(), End.rend(), S.rbegin());
}

// The names of the sound events and of the interface objects the game knows.
std::set<std::string> SoundEvents() {
    std::set<std::string> Events;
    const auto Doc = Parse(DataFolder() + "Sounds/Sounds.xml");
    // The children of the document element are the events, each named by its tag. Without a
    // document element the set stays empty, and every sound the data uses is then reported as
    // missing.
    if (const TZorXMLTag* Root = Doc->GetTag(0)) {
        for (const auto& Tag : Root->Tags) {
            Events.insert(Tag->Name);
        }
    }
    return Events;
}

std::set<std::string> InterfaceObjects() {
    std::set<std::string> Names;
    const std::string File = DataFolder() + "Zelmora.zw";
    const auto Doc = Parse(File);
    // A std::function rather than auto, because the lambda has to call itself by name for the
    // child tags.
    std::function<void(const TZorXMLTag&)> Walk = [&](const TZorXMLTag& Tag) {
        // An object's name is the text of a p tag whose n attribute is "Name"; p tags with another
        // n are passed over, but their children are still walked.
        if (Tag.Name == "p") {
            if (const TZorParserAttribute* N = Tag.FindAttribute("n"); N && N->Value == "Name") {
                Names.insert(Tag.Value);
            }
        }
        for (const auto& Child : Tag.Tags) {
            Walk(*Child);
        }
    };
    Walk(*Doc);
    return Names;
}

// What the last level of a shop must not ask, since the map offers no later day for it:
// VIPs, whose round follows the day, and a skill, which the player would have to learn
// before a day that never comes; empty when it asks neither.
std::string LastLevelFault(const TLevel& Level) {
    // VIPs are tested first, so a level that breaks both rules is reported for its VIPs alone.
    if (!Level.Vip.empty()) {
        return "the last level of a shop plans VIPs";
    }
    if (Level.NeedUpgrade) {
        return "the last level of a shop asks for a skill (NeedUpgrade)";
    }
    return "";
}

// The catalogues and every scene read by the game's loaders on the built data.
class CampaignData : public ::testing::Test {
protected:
    // A skip raised in SetUp keeps the test body from running, so the tests below may rely on
    // loaded catalogues.
    void SetUp() override {
        std::string Why;
        if (!LoadFirstShop(Why)) {
            GTEST_SKIP() << Why;
        }
    }

    // Loads shop e's scene as the map does; false when its file is missing.
    bool LoadShop(int32_t E) {
        Game->Player.CurrentEpisod = E;
        // Cleared before loading so that the count left by the previous shop cannot pass for
        // success when this scene does not load.
        Game->LevelCount = 0;
        Game->LoadEpisod("Scene" + std::to_string(E) + ".xml", XmlsFolder());
        return Game->LevelCount > 0;
    }

    // Gives null for an unknown ID, which lets a test report the ID before using the zone. The
    // pointer leads into Game->Zones, so do not keep it across another LoadShop.
    const TZones* Zone(int32_t ID) const {
        const int32_t Index = Game->GetZoneByID(ID);
        return Index < 0 ? nullptr : &Game->Zones[static_cast<size_t>(Index)];
    }

    // The test framework builds a new fixture object for each test, so the rig is set up anew
    // before SetUp runs.
    TSimulationRig Rig;
};

TEST_F(CampaignData, EveryDataFileParses) {
    int32_t Count = 0;
    for (const auto& Entry : fs::recursive_directory_iterator(DataFolder())) {
        const std::string Path = Entry.path().string();
        if (!Entry.is_regular_file() || !EndsWith(Path, ".xml")) {
            continue;
        }
        SCOPED_TRACE(Path);
        std::unique_ptr<TZorParser> Doc;
        // Doc is declared outside the macro so that it is still null after an exception; the next
        // check tests it before asking for the document element, and the loop goes on to the
        // remaining files.
        EXPECT_NO_THROW(Doc = Parse(Path));
        EXPECT_TRUE(Doc && Doc->GetTag(0)) << "no document element";
        ++Count;
    }
    // A floor on the number of files, since a folder assembled without most of its data would
    // otherwise pass with few or no files looked at.
    EXPECT_GT(Count, 50);
    const auto Upgrades = Parse(DataFolder() + "XMLS/Upgrades.xml");
    ASSERT_NE(Upgrades->GetTag(0), nullptr);
    EXPECT_EQ(Upgrades->GetTag(0)->Name, "Upgrades");
    // The file must be a document element with nothing inside, so adding a tag to Upgrades.xml
    // fails here.
    EXPECT_TRUE(Upgrades->GetTag(0)->Tags.empty());
}

TEST_F(CampaignData, TheCataloguesLoadWithoutComplaint) {
    // Nothing has been loaded by the test itself yet, so this list covers what SetUp's loading
    // logged.
    EXPECT_EQ(Rig.Complaints(), std::vector<std::string>{});
    EXPECT_EQ(Game->UltPersTable.size(), 21u);
    for (const char* Type :
         {"Dadiz", "Charlady", "CharladyO", "CharladyOO", "Men", "Girl", "Girl2", "OldW"}) {
        EXPECT_GE(Game->FindPersTypeByName(Type), 0) << Type;
    }
    // Pins the position in the type table, not just the presence: a type inserted ahead of OldW
    // shifts the index and fails here.
    EXPECT_EQ(Game->FindPersTypeByName("OldW"), 4);
    for (int32_t S = 1; S <= Shops; ++S) {
        // Goods categories count from 1, and the first one must be the same in all shops.
        EXPECT_EQ(Game->ShopGoods[static_cast<size_t>(S)][1], ztKabinka) << "shop " << S;
    }
}

TEST_F(CampaignData, EachShopLoadsItsSevenLevels) {
    // Starting from 0 asks of shop 1 just that its first goal is positive; each later shop must
    // then beat the one before it.
    int32_t PreviousFirstGoal = 0;
    for (int32_t E = 1; E <= Shops; ++E) {
        SCOPED_TRACE("shop " + std::to_string(E));
        ASSERT_TRUE(LoadShop(E));
        ASSERT_EQ(Game->LevelCount, 7);
        EXPECT_EQ(Game->SofitPos.size(), 4u);
        EXPECT_GE(Game->LevelsSofitPoints.size(), 4u);
        EXPECT_GE(Game->UltimateGoals.size(), 3u);
        int32_t FirstGoal = 0;
        for (int32_t L = 0; L < 7; ++L) {
            SCOPED_TRACE("level " + std::to_string(L));
            ASSERT_TRUE(Game->LoadLevel(L));
            EXPECT_FALSE(Game->Level.Music.empty());
            EXPECT_FALSE(Game->Level.PersonTypes.empty());
            // Compares lengths to find names that did not resolve: if Persons is "Girl;Men",
            // PersonTypes must hold two indices. The VIP check below works the same way.
            EXPECT_EQ(Game->Level.PersonTypes.size(), SplitNames(Game->Level.Persons).size())
                << "a customer type of " << Game->Level.Persons << " is unknown";
            EXPECT_EQ(Game->Level.VipTypes.size(), SplitNames(Game->Level.Vip).size())
                << "a VIP type of " << Game->Level.Vip << " is unknown";
            EXPECT_GT(Game->Level.ExGoal, Game->Level.Goal);
            // The bounds on the day's length leave out shop 1.
            if (E > 1) {
                EXPECT_GE(Game->Level.LevelTime, 90);
                EXPECT_LE(Game->Level.LevelTime, 150);
            }
            if (L == 0) {
                FirstGoal = Game->Level.Goal;
            }
        }
        EXPECT_GT(FirstGoal, PreviousFirstGoal) << "the goals grow shop by shop";
        PreviousFirstGoal = FirstGoal;
        EXPECT_EQ(Rig.Complaints(), std::vector<std::string>{});
    }
}

// What the loaders and the level take for granted about a scene.
TEST_F(CampaignData, EveryShopKeepsTheConventionsOfTheFloorPlan) {
    for (int32_t E = 1; E <= Shops; ++E) {
        SCOPED_TRACE("shop " + std::to_string(E));
        ASSERT_TRUE(LoadShop(E));
        const TZones* Door = nullptr;
        const TZones* Street = nullptr;
        const TZones* NoPlace = nullptr;
        const TZones* FirstDesk = nullptr;
        int32_t Outside = 0;
        for (const TZones& Z : Game->Zones) {
            // Keeps the first zone of each type in list order; once the pointer is set, later
            // zones of that type do not replace it.
            Door = !Door && Z.Type == ztInSideOut ? &Z : Door;
            Street = !Street && Z.Type == ztOutSideIn ? &Z : Street;
            NoPlace = !NoPlace && Z.Type == ztNoPlase ? &Z : NoPlace;
            FirstDesk = !FirstDesk && Z.Type == ztKassa ? &Z : FirstDesk;
            Outside += Z.Type == ztOutSide ? 1 : 0;
            if (Z.Type == ztBegin) {
                EXPECT_FALSE(Z.Picture.empty()) << "seat " << Z.ID << " has no picture";
            }
        }
        ASSERT_TRUE(Door && Street && NoPlace && FirstDesk);
        EXPECT_EQ(Door->PosPers, 0);
        EXPECT_EQ(NoPlace->PosPers, 1);
        EXPECT_GE(Outside, 2);
        EXPECT_FALSE(FirstDesk->Picture.empty()) << "the first cash desk is the counter";
        // Also catches a negative position, because the cast turns -1 into a huge unsigned number
        // that fails the comparison.
        ASSERT_LT(static_cast<size_t>(Street->PosPers), Game->OutPoints.size());
        const TPoint OutDoor = Game->OutPoints[static_cast<size_t>(Street->PosPers)];
        const TPoint InDoor = Game->InPoints[static_cast<size_t>(Door->PosPers)];
        // The street and the floor are separate graphs with their own numbering, so the
        // coordinates are compared and not the point indices.
        EXPECT_TRUE(OutDoor.X == InDoor.X && OutDoor.Y == InDoor.Y) << "the street and floor doors part";

        const TZones* Home = Zone(Game->StartJenPos);
        ASSERT_TRUE(Home);
        ASSERT_GE(Home->PosJen, 0);
        // Must hold before element 0 is read two lines down.
        ASSERT_FALSE(Game->SofitPoints.empty());
        const TPoint HomePoint = Game->JenPoints[static_cast<size_t>(Home->PosJen)];
        const bool TourAtHome =
            HomePoint.X == Game->SofitPoints[0].X && HomePoint.Y == Game->SofitPoints[0].Y;
        EXPECT_TRUE(TourAtHome) << "the light tour does not start where the heroine stands";
        EXPECT_NE(Zone(Game->CharLadyPos), nullptr);

        for (int32_t ID : {51, 52, 53, 151, 152, 201, 202, 203}) {
            const TZones* Upgrade = Zone(ID);
            // Stops the test on a missing zone, since the next two checks read through the
            // pointer.
            ASSERT_TRUE(Upgrade) << "upgrade " << ID;
            EXPECT_TRUE(Upgrade->Buy) << "upgrade " << ID;
            EXPECT_GT(Upgrade->Cost, 0) << "upgrade " << ID;
        }
        // The ultimate rounds each bring one new station, round after round without a gap:
        // the game ends at the first round that brings none.
        int32_t Ultimate = 0;
        // Holds the distinct round numbers seen so far. The insert below reports false for a
        // number already present, which is how two zones in one round are found.
        std::set<int32_t> Rounds;
        for (const TZones& Z : Game->Zones) {
            if (Z.UU > 0) {
                ++Ultimate;
                EXPECT_TRUE(Rounds.insert(Z.UU).second) << "two zones come in round " << Z.UU;
                EXPECT_EQ(std::count(Game->StartZones.begin(), Game->StartZones.end(), Z.ID), 0)
                    << "zone " << Z.ID << " is there from the start and comes again in round " << Z.UU;
            }
        }
        // Distinct positive numbers run from 1 without a gap exactly when the largest equals their
        // count. Rounds 1, 2, 3 give 3 and 3; rounds 1 and 3 give 3 against 2 and fail.
        EXPECT_TRUE(Rounds.empty() || *Rounds.rbegin() == static_cast<int32_t>(Rounds.size()))
            << "the rounds of new stations have a gap";
        EXPECT_GT(Ultimate, 0) << "no zone comes in the ultimate rounds";

        // The start zones and the upgrades can be walked to from the door and from the
        // heroine's home; the walker complains when a graph does not join them.
        TIntegers Reached = Game->StartZones;
        for (const TZones& Z : Game->Zones) {
            if (Z.Buy) {
                Reached.push_back(Z.ID);
            }
        }
        // MovePers is run here for its complaints alone. The planned paths are not looked at; the
        // list checked at the end of the shop's pass tells whether a route was missing.
        for (int32_t ID : Reached) {
            const TZones* Z = Zone(ID);
            ASSERT_TRUE(Z) << "start zone " << ID;
            tPerson Person;
            // A zone without a customer point, or of these two types, is left out of the customer
            // walk; the heroine's walk below has its own test.
            if (Z->PosPers >= 0 && Z->Type != ztNone && Z->Type != ztPicture) {
                // The way in has two legs, from the door to the zone's outer point and from there
                // to the inner one, so both must be joined in the graph.
                Game->MovePers(Person, Door->PosPers, Z->PosPers, Z->ID, Game->InPoints, Game->InLines, 1, 10,
                               {});
                Game->MovePers(Person, Z->PosPers, Z->PosPersIn, Z->ID, Game->InPoints, Game->InLines, 1, 6,
                               {});
            }
            if (Z->PosJen >= 0) {
                Game->MovePers(Person, Home->PosJen, Z->PosJen, Z->ID, Game->JenPoints, Game->JenLines, 1, 3,
                               {});
                Game->MovePers(Person, Z->PosJen, Z->PosJenIn, Z->ID, Game->JenPoints, Game->JenLines, 1, 8,
                               {});
            }
        }
        tPerson Heroine;
        // Starts from point 0 of the light tour, shown above to lie at the heroine's home, and
        // goes to the first stop.
        Game->MovePers(Heroine, 0, Game->LevelsSofitPoints[0], 0, Game->SofitPoints, Game->SofitLines, 1, 13,
                       {});
        // Walks between neighbouring stops: with four stops the pairs are 0 to 1, 1 to 2 and 2 to
        // 3.
        for (size_t I = 1; I < Game->LevelsSofitPoints.size(); ++I) {
            Game->MovePers(Heroine, Game->LevelsSofitPoints[I - 1], Game->LevelsSofitPoints[I], 0,
                           Game->SofitPoints, Game->SofitLines, 1, 13, {});
        }
        EXPECT_EQ(Rig.Complaints(), std::vector<std::string>{});
    }
}

// Each goods category of a shop has, for every customer type its levels bring, an
// entry of three or more variants.
TEST_F(CampaignData, EveryShopsGoodsFitItsCustomers) {
    // Translates a zone type into the number a catalogue entry carries as its Type. Goods missing
    // from this table stop the test below, so a new kind of goods needs a row here.
    const std::map<tZoneTypes, int32_t> CatalogueType = {
        {ztKabinka, 1}, {ztHats, 2}, {ztFootWears, 3}, {ztGlass, 5}, {ztGlove, 6}, {ztBags, 7}, {ztBiju, 8},
    };
    for (int32_t E = 1; E <= Shops; ++E) {
        ASSERT_TRUE(LoadShop(E));
        // Gathers the customer types of the shop's seven levels, so a type that comes on a single
        // day must be served as well.
        std::set<int32_t> Customers;
        for (int32_t L = 0; L < 7; ++L) {
            ASSERT_TRUE(Game->LoadLevel(L));
            Customers.insert(Game->Level.PersonTypes.begin(), Game->Level.PersonTypes.end());
        }
        for (int32_t K = 1; K <= 3; ++K) {
            const auto Goods =
                static_cast<tZoneTypes>(Game->ShopGoods[static_cast<size_t>(E)][static_cast<size_t>(K)]);
            ASSERT_TRUE(CatalogueType.count(Goods)) << "shop " << E << " category " << K;
            const int32_t Type = CatalogueType.at(Goods);
            for (int32_t Person : Customers) {
                const auto Fits = [&](const TKostum& Entry) {
                    const bool ForHim = std::find(Entry.PersIndices.begin(), Entry.PersIndices.end(),
                                                  Person) != Entry.PersIndices.end();
                    const bool HereToo =
                        std::find(Entry.Shops.begin(), Entry.Shops.end(), E) != Entry.Shops.end();
                    return Entry.Type == Type && ForHim && HereToo;
                };
                // Takes the first entry in catalogue order that fits type, customer and shop; the
                // variants are counted on that entry and on its first part.
                const auto Entry = std::find_if(Game->Kostums.begin(), Game->Kostums.end(), Fits);
                ASSERT_NE(Entry, Game->Kostums.end())
                    << "shop " << E << " sells type " << Type << " but has nothing for "
                    << Game->PersTypes[static_cast<size_t>(Person)].ID;
                ASSERT_FALSE(Entry->Parts.empty());
                EXPECT_GE(Entry->Parts[0].Pictures.size(), 3u) << Entry->ID;
            }
        }
        // A shop whose zones do not sell its goods leaves customers waiting forever.
        for (int32_t K = 1; K <= 3; ++K) {
            const auto Goods =
                static_cast<tZoneTypes>(Game->ShopGoods[static_cast<size_t>(E)][static_cast<size_t>(K)]);
            // The station must be among the start zones. One that arrives with an upgrade or an
            // ultimate round does not count, as customers may want the goods before then.
            const bool Sold = std::any_of(Game->Zones.begin(), Game->Zones.end(), [&](const TZones& Z) {
                return Z.Type == Goods && std::find(Game->StartZones.begin(), Game->StartZones.end(), Z.ID) !=
                                              Game->StartZones.end();
            });
            EXPECT_TRUE(Sold) << "shop " << E << " has no station of category " << K << " at its start";
        }
    }
}

TEST_F(CampaignData, VipsAndSkillsArePlannedOverTheWeeks) {
    int32_t NeedUpgrade = 0;
    bool FirstShopAsks = false;
    for (int32_t E = 1; E <= Shops; ++E) {
        SCOPED_TRACE("shop " + std::to_string(E));
        ASSERT_TRUE(LoadShop(E));
        int32_t VipLevels = 0;
        for (int32_t L = 0; L < 7; ++L) {
            ASSERT_TRUE(Game->LoadLevel(L));
            // Summed over the levels of all shops, so the exact total at the end changes when a
            // single level gains or loses its demand.
            NeedUpgrade += Game->Level.NeedUpgrade ? 1 : 0;
            FirstShopAsks = FirstShopAsks || (E == 1 && Game->Level.NeedUpgrade);
            VipLevels += Game->Level.Vip.empty() ? 0 : 1;
            if (L == 6) {
                EXPECT_EQ(LastLevelFault(Game->Level), "");
            }
        }
        // Shop 1 is free of the VIP quota; the later shops must plan VIPs on two or three of their
        // seven days.
        if (E > 1) {
            EXPECT_GE(VipLevels, 2);
            EXPECT_LE(VipLevels, 3);
        }
    }
    EXPECT_TRUE(FirstShopAsks) << "the first shop asks for no skill";
    EXPECT_EQ(NeedUpgrade, 11);
}

// A plain TEST without the fixture, so the rule itself is still checked where the data is missing
// and the other tests skip.
TEST(CampaignDataCheck, RefusesALastLevelThatPlansVipsOrAsksForASkill) {
    const struct {
        const char* Vip;
        bool NeedUpgrade;
        const char* Fault;
    } Cases[] = {
        {"", false, ""},
        {"Girl", false, "the last level of a shop plans VIPs"},
        {"", true, "the last level of a shop asks for a skill (NeedUpgrade)"},
    };
    for (const auto& C : Cases) {
        TLevel Level;
        Level.Vip = C.Vip;
        Level.NeedUpgrade = C.NeedUpgrade;
        EXPECT_EQ(LastLevelFault(Level), C.Fault) << C.Vip << " " << C.NeedUpgrade;
    }
}

// A VIP of a level is dressed from a set that serves her type in that shop, and every
// catalogue entry of the set serves her there too.
TEST_F(CampaignData, EveryPlannedVipHasASetInItsShop) {
    // The sets are loaded once, ahead of the shops, because each set lists the shops it serves.
    // Their IDs are used below as indices into Kostums, so the catalogue must already be loaded.
    Game->LoadVipKostums("VipKostums.xml", XmlsFolder());
    ASSERT_FALSE(Game->VipSets.empty());
    const auto Has = [](const TIntegers& List, int32_t Value) {
        return std::find(List.begin(), List.end(), Value) != List.end();
    };
    for (int32_t E = 1; E <= Shops; ++E) {
        ASSERT_TRUE(LoadShop(E));
        for (int32_t L = 0; L < 7; ++L) {
            ASSERT_TRUE(Game->LoadLevel(L));
            for (const int32_t T : Game->Level.VipTypes) {
                SCOPED_TRACE("shop " + std::to_string(E) + " level " + std::to_string(L) + " VIP " +
                             Game->PersTypes.at(static_cast<size_t>(T)).ID);
                // Picks the first set that lists both the type and the shop; the entries of that
                // set are the ones checked below.
                const auto Set =
                    std::find_if(Game->VipSets.begin(), Game->VipSets.end(),
                                 [&](const TVipSet& S) { return Has(S.Pers, T) && Has(S.Shops, E); });
                ASSERT_NE(Set, Game->VipSets.end()) << "no VIP set";
                for (const int32_t K : Set->IDs) {
                    // Checked before the cast, which would turn a negative index into a huge one
                    // and make at() throw instead of giving a readable failure.
                    ASSERT_GE(K, 0);
                    const TKostum& Kostum = Game->Kostums.at(static_cast<size_t>(K));
                    EXPECT_TRUE(Has(Kostum.Shops, E) && Has(Kostum.PersIndices, T)) << Kostum.ID;
                }
            }
        }
    }
}

TEST_F(CampaignData, EveryNameTheDataGivesExists) {
    const std::set<std::string> Files = FileNames(DataFolder());
    const std::set<std::string> Events = SoundEvents();
    const std::set<std::string> Objects = InterfaceObjects();
    // These files, the scenes and the dialogs must be there; the three files added further down
    // are read when they exist.
    std::vector<std::string> Sources = {"XMLS/Pers.xml", "XMLS/Kostums.xml"};
    for (int32_t E = 1; E <= Shops; ++E) {
        Sources.push_back("XMLS/Scene" + std::to_string(E) + ".xml");
    }
    for (const auto& Entry : fs::directory_iterator(DataFolder() + "Dialogs")) {
        Sources.push_back("Dialogs/" + Entry.path().filename().string());
    }
    for (const char* Optional : {"XMLS/VipKostums.xml", "XMLS/MapPoints.xml", "XMLS/Skills.xml"}) {
        if (fs::exists(DataFolder() + Optional)) {
            Sources.push_back(Optional);
        }
    }
    std::vector<std::string> Missing;
    for (const std::string& Source : Sources) {
        const auto Doc = Parse(DataFolder() + Source);
        std::vector<TAttr> All;
        CollectAttributes(*Doc, All);
        for (const TAttr& A : All) {
            // A value may be a list, so "a.png;b.ogg" leads to two lookups. A name without one of
            // the endings below is not taken for a file.
            std::vector<std::string> Names = SplitNames(A.Value);
            for (const std::string& Name : Names) {
                const bool File = EndsWith(Name, ".png") || EndsWith(Name, ".jpg") ||
                                  EndsWith(Name, ".xml") || EndsWith(Name, ".mo3") ||
                                  EndsWith(Name, ".ogg") || EndsWith(Name, ".wav");
                if (File && !Files.count(Name)) {
                    Missing.push_back(Source + ": " + A.Name + " " + Name);
                }
            }
            // In these elements, attributes other than the three exceptions are taken as event
            // names, with the value looked up whole. A new attribute that is not a sound must be
            // added to the exceptions.
            const bool Sound = A.Element == "Sounds" || A.Element == "PlaySound" || A.Element == "StopSound";
            if (Sound && A.Name != "Caption" && A.Name != "ID" && A.Name != "Time" &&
                !Events.count(A.Value)) {
                Missing.push_back(Source + ": sound " + A.Value);
            }
            const bool Text = A.Name == "VText" || A.Name == "ShopCaption" || A.Name == "InterfaceObject";
            if (Text && !Objects.count(A.Value)) {
                Missing.push_back(Source + ": " + A.Name + " " + A.Value);
            }
        }
    }
    // Missing names are collected and compared once, so a single failure lists them all with their
    // source files.
    EXPECT_EQ(Missing, std::vector<std::string>{});
}

TEST_F(CampaignData, EveryDialogCanBeSkipped) {
    int32_t Stories = 0;
    for (const auto& Entry : fs::directory_iterator(DataFolder() + "Dialogs")) {
        const auto Doc = Parse(Entry.path().string());
        const TZorXMLTag* Root = Doc->GetTag(0);
        ASSERT_NE(Root, nullptr) << Entry.path();
        EXPECT_NE(Root->FindTag("EndForSkip"), nullptr) << Entry.path() << " has no EndForSkip";
        // rfind with start position 0 can match at the beginning of the name alone, which makes it
        // a prefix test.
        Stories += Entry.path().filename().string().rfind("Dialog_Story_", 0) == 0 ? 1 : 0;
    }
    // The stories of shops 3 to 7 and the opening one; shop 2's comes with the map.
    EXPECT_GE(Stories, 6);
    for (int32_t E = 3; E <= Shops; ++E) {
        EXPECT_TRUE(fs::exists(DataFolder() + "Dialogs/Dialog_Story_" + std::to_string(E) + ".xml")) << E;
    }
}

// A still of each later shop as a player would see it on a busy day, saved as
// build/golden/Shop<e>Still.png: the back picture, the window or the lift, the doors, the
// static pictures, the stations at the start and a few upgrades, and customers of the new
// types in a seat, at a station and in the queue.
TEST_F(CampaignData, ComposesAStillOfEachLaterShop) {
    // The customers' pictures are needed for the drawing below, so they are loaded once before the
    // shops are gone through.
    for (int32_t Type = 0; Type < static_cast<int32_t>(Game->PersTypes.size()); ++Type) {
        Game->LoadPersPicture(Type);
    }
    TZorSurfaceEngine& S = Rig.Surfaces();
    const auto SizeOf = [&](const std::string& Name) {
        TPoint Size;
        S.GetSurfaceSize(Name, Size);
        return Size;
    };
    // An unknown name gives a negative index, which the cast makes huge, so at() throws rather
    // than reading outside the table.
    const auto Type = [](const std::string& ID) -> const TPersonType& {
        return Game->PersTypes.at(static_cast<size_t>(Game->FindPersTypeByName(ID)));
    };
    for (int32_t E = 2; E <= Shops; ++E) {
        SCOPED_TRACE("shop " + std::to_string(E));
        ASSERT_TRUE(LoadShop(E));
        // One surface name serves all the stills, so the previous shop's picture is removed before
        // a new 800 by 600 surface is made.
        S.DeleteSurface("Still");
        S.CreateSurface("Still", 800, 600, "", 0, true, 255);
        S.DrawFlat(Game->BackPicture, "Still", 0, 0);
        for (const char* Part : {"Shop7_Window.png", "Shop2_lift_dno.png", "Shop2_lift_cabina.png",
                                 "Shop2_lift_doorL.png", "Shop2_lift_doorR.png"}) {
            ZorGameEngine->LoadSurfFromFileOrFileFolder(Part);
        }
        if (E == 7) {
            S.Draw("Shop7_Window.png", "Still", 0, 30, 255);
        }
        // Drawn from back to front: the shaft's bottom, the cabin, then the doors over it.
        if (Game->LiftExist) {
            S.Draw("Shop2_lift_dno.png", "Still", 49, -70, 255);
            S.Draw("Shop2_lift_cabina.png", "Still", 45, 0, 255);
            S.Draw("Shop2_lift_doorL.png", "Still", 81, 35, 255);
            S.Draw("Shop2_lift_doorR.png", "Still", 81, 35, 255);
        }
        S.Draw(Game->DoorL, "Still", Game->DoorsPos.X, Game->DoorsPos.Y, 255);
        // The right door begins where the left one ends, hence the left door's width added to the
        // position.
        S.Draw(Game->DoorR, "Still", Game->DoorsPos.X + Game->DoorLSize.X, Game->DoorsPos.Y, 255);
        for (const auto& Picture : Game->Pictures) {
            S.Draw(Picture.FileName, "Still", Picture.Pos.X, Picture.Pos.Y, 255);
        }
        TIntegers Shown = Game->StartZones;
        for (int32_t ID : {7, 10, 51, 152}) {
            Shown.push_back(ID);
        }
        std::vector<const TZones*> Drawn;
        for (int32_t ID : Shown) {
            const TZones* Z = Zone(ID);
            ASSERT_TRUE(Z) << ID;
            // A zone is left out when a zone listed as hiding it is also shown. This needs the
            // complete Shown list, so it cannot be decided while the list is being filled.
            const bool Replaced =
                std::any_of(Z->UnVisibleIfZone.begin(), Z->UnVisibleIfZone.end(), [&](int32_t R) {
                    return std::find(Shown.begin(), Shown.end(), R) != Shown.end();
                });
            if (!Z->Picture.empty() && !Replaced) {
                Drawn.push_back(Z);
            }
        }
        // Sorts by the lower edge of the picture so that what stands nearer the viewer is drawn
        // later and covers the rest. A picture at Y 100 and 50 high (edge 150) comes before one at
        // Y 120 and 60 high (edge 180); equal edges keep their listed order.
        std::stable_sort(Drawn.begin(), Drawn.end(), [](const TZones* A, const TZones* B) {
            return A->PosPicture.Y + A->Size.Y < B->PosPicture.Y + B->Size.Y;
        });
        const TZones* Station = Zone(14);
        const TPersonType& Lady = Type("Lady");
        // The seated pose must match what station 14 sells in this shop; types other than these
        // three fall back to the hat pose.
        const AnimePictures* Sitting = Station->Type == ztGlove   ? &Lady.PictureGlove
                                       : Station->Type == ztGlass ? &Lady.PictureGlass
                                       : Station->Type == ztBiju  ? &Lady.PictureBiju
                                                                  : &Lady.PictureHat;
        ASSERT_FALSE(Sitting->Pictures.empty());
        // Treats the point as the middle of the feet: a 60 by 120 picture at (300, 400) is drawn
        // from (270, 280).
        const auto DrawAt = [&](const std::string& Picture, TPoint At) {
            const TPoint Size = SizeOf(Picture);
            S.Draw(Picture, "Still", At.X - Size.X / 2, At.Y - Size.Y, 255);
        };
        for (const TZones* Z : Drawn) {
            const bool Busy = Z == Station;
            S.Draw(Busy ? Z->PictureZonaFill : Z->Picture, "Still", Z->PosPicture.X, Z->PosPicture.Y, 255);
            if (!Z->PictureKassa.empty()) {
                S.Draw(Z->PictureKassa, "Still", Z->PosPicture.X + Z->PosKassa.X,
                       Z->PosPicture.Y + Z->PosKassa.Y, 255);
            }
            // Drawn between the station's main picture and its Picture2, so that the second
            // picture lies in front of the customer.
            if (Busy) {
                DrawAt(Sitting->Pictures[0], Game->InPoints.at(static_cast<size_t>(Z->PosPersIn)));
            }
            if (!Z->Picture2.empty()) {
                S.Draw(Z->Picture2, "Still", Z->PosPicture.X, Z->PosPicture.Y, 255);
            }
        }
        // These figures come after the sorted stations and so lie over them. The last one is
        // placed by the heroine's own points, at her home, and not by the customers'.
        DrawAt(Type("Teen").Picture, Game->InPoints.at(static_cast<size_t>(Zone(2)->PosPers)));
        DrawAt(Type("Gent").Picture, Game->InPoints.at(static_cast<size_t>(Zone(17)->PosPers)));
        DrawAt(Type("Dadiz").Picture,
               Game->JenPoints.at(static_cast<size_t>(Zone(Game->StartJenPos)->PosJen)));
        TMemoryStream Stream;
        S.SaveSurfaceAsPNGToStream("Still", Stream);
        const std::string Folder = TGameHarness::ProgramFolder() + "../golden/";
        // The folder must exist before the file is written, and a failed write fails the test.
        ForceFolders(Folder);
        EXPECT_TRUE(WriteWholeFile(Folder + "Shop" + std::to_string(E) + "Still.png", Stream.Bytes()));
    }
    EXPECT_EQ(Rig.Complaints(), std::vector<std::string>{});
}

} // namespace
