/*
 * Fills the game's shop data from an episode's scene document and later takes single levels out of
 * the same document. LoadEpisod has to succeed first, because LoadLevel looks its level up in the
 * EpisodeTree left behind, until FreeEpisode drops it. Within LoadEpisod the walking graphs come
 * before the zones, since reading a zone can move a graph point. Defaults are often written just
 * before an attribute is read, so the read overrides them and a reload does not inherit the last
 * shop's value. Doubtful data is mostly logged and loading goes on.
 */
#include "engine/core/ZorLogEngine.h"
#include "engine/core/ZorParser.h"
#include "game/simulation/Game.h"
#include "game/simulation/SceneValues.h"

#include <algorithm>
#include <tuple>
#include <utility>

// The scene file of a shop: back picture, doors, lights, walking graphs, zones, static
// pictures, effects, the levels and the ultimate goals. The parsed document is kept for
// the levels and for the editor.

namespace {

// Two places, one for each entry of Level.PosVip. LoadLevel uses them as the starting value and
// again to fill in a second point the scene leaves out.
const char* const DefaultPosVip = "(645,75) (795,75)";
// Written in the form of the scene attribute, so that the same ReadIntegerList call parses the
// default and a value from the file.
const char* const DefaultProp = "50 30 20 45 35 20 50 50";

// The scene's zone type names and their values; any other text is no type.
tZoneTypes SceneZoneType(const std::string& Text) {
    // The comparison is exact, including case: "Kassa" is found, "kassa" gives ztNone. A new zone
    // type needs a row here before a scene can use it.
    static const std::pair<const char*, tZoneTypes> Names[] = {
        {"Begin", ztBegin},     {"Kabinka", ztKabinka},     {"Footwears", ztFootWears}, {"Hats", ztHats},
        {"OutSide", ztOutSide}, {"OutSideIn", ztOutSideIn}, {"InSideOut", ztInSideOut}, {"Kassa", ztKassa},
        {"Picture", ztPicture}, {"Lift", ztLift},           {"Glass", ztGlass},         {"Glove", ztGlove},
        {"Biju", ztBiju},       {"Bags", ztBags},           {"NoPlase", ztNoPlase},
    };
    for (const auto& [Name, Type] : Names) {
        if (Text == Name) {
            return Type;
        }
    }
    return ztNone;
}

// The names of a ";"-list, each given to Find; the answers of 0 or more are appended.
template <class TFind> void AppendFound(const std::string& List, TIntegers& Into, TFind Find) {
    // Adds to the end of Into without clearing it or dropping repeats, so callers must start from
    // an empty list. If the names A, B, C give 4, -1 and 2, the values 4 and 2 are appended.
    for (const std::string& Name : ReadNameList(List)) {
        const int32_t Index = Find(Name);
        if (Index >= 0) {
            Into.push_back(Index);
        }
    }
}

} // namespace

void TGame::LoadEpisod(const std::string& FileName, const std::string& Folder) {
    // Built outside the try block so that the handler at the end can still use it.
    const std::string FailLine = "TGame.LoadEpisod (" + FileName + ")";
    try {
        // Releases the previous document before a new one is opened; if opening fails, the
        // previous episode's document is already gone.
        FreeEpisode();
        EpisodeTree = std::make_unique<TZorParser>();
        if (!OpenDataDocument(*EpisodeTree, FileName, Folder, "TGame.LoadEpisod (")) {
            return;
        }
        // OpenDataDocument also answers true for a file that was found but could not be parsed, so
        // a document without a root tag has to be caught here.
        const TZorXMLTag* Scene = EpisodeTree->GetTag(0);
        if (!Scene) {
            LogError(FailLine);
            return;
        }

        ReadFileNameAttribute(*Scene, "BackPicture", BackPicture, FailLine);
        ReadFileNameAttribute(*Scene, "BackPictureInMap", BackPictureInMap, FailLine);
        // LoadPicture returns at once on an empty name, so pictures the scene leaves out need no
        // check of their own.
        LoadPicture(BackPicture);
        LoadPicture(BackPictureInMap);

        ReadFileNameAttribute(*Scene, "DoorL", DoorL, FailLine);
        ReadFileNameAttribute(*Scene, "DoorR", DoorR, FailLine);
        ReadFileNameAttribute(*Scene, "DoorLClose", DoorLClose, FailLine);
        ReadFileNameAttribute(*Scene, "DoorRClose", DoorRClose, FailLine);
        LoadPicture(DoorLClose);
        LoadPicture(DoorRClose);
        // Zeroed first so that a shop with one leaf, or none, does not take the other leaf's size
        // from the shop before.
        DoorLSize = TPoint{};
        DoorRSize = TPoint{};
        if (!DoorL.empty()) {
            DoorLSize = LoadPicture(DoorL);
        }
        if (!DoorR.empty()) {
            DoorRSize = LoadPicture(DoorR);
        }
        // Both leaves take the larger width and the larger height of the two.
        DoorRSize = TPoint{std::max(DoorLSize.X, DoorRSize.X), std::max(DoorLSize.Y, DoorRSize.Y)};
        // Copied only after the maximum is formed, because DoorLSize is one of its inputs. Leaves
        // of 40x200 and 50x180 both end up as 50x200.
        DoorLSize = DoorRSize;

        DoorsShift = TPoint{};
        DoorRezim = 0;
        ReadAttribute(*Scene, "DoorsPos", DoorsPos);
        ReadAttribute(*Scene, "DoorsShift", DoorsShift);
        ReadAttribute(*Scene, "DoorRezim", DoorRezim);
        LiftExist = false;
        ReadAttribute(*Scene, "LiftExist", LiftExist);
        NotDrawIfOpen = false;
        ReadAttribute(*Scene, "NotDrawIfOpen", NotDrawIfOpen);
        PictureIfOpen.clear();
        PictureIfClose.clear();
        ReadFileNameAttribute(*Scene, "PictureIfOpen", PictureIfOpen, FailLine);
        ReadFileNameAttribute(*Scene, "PictureIfClose", PictureIfClose, FailLine);
        ReadAttribute(*Scene, "PosPictureIfOpen", PosPictureIfOpen);
        ReadAttribute(*Scene, "PosPictureIfClose", PosPictureIfClose);

        // Emptied before the lookup, so a scene without the tag has 0 points and gets the warning
        // below. A wrong count does not stop the loading.
        SofitPos.clear();
        if (const TZorXMLTag* Tag = Scene->FindTag("SofitPos")) {
            SofitPos = ReadPointList(Tag->Value);
        }
        if (SofitPos.size() != 4) {
            LogWarning(FailLine + " SofitPos gives " + std::to_string(SofitPos.size()) +
                       " points for the four ceiling lights");
        }

        ReadAttribute(*Scene, "PosOutfits", PosOutfits);
        ReadAttribute(*Scene, "PosHats", PosHats);
        ReadAttribute(*Scene, "PosFoots", PosFoots);
        ReadAttribute(*Scene, "ShiftOutfits", ShiftOutfits);
        ReadAttribute(*Scene, "ShiftHats", ShiftHats);
        ReadAttribute(*Scene, "ShiftFoots", ShiftFoots);

        if (const TZorXMLTag* Graph = Scene->FindTag("Graph")) {
            const std::pair<const char*, TPoints*> Lists[] = {
                {"JenPoints", &JenPoints},   {"JenLines", &JenLines},   {"SofitPoints", &SofitPoints},
                {"SofitLines", &SofitLines}, {"OutPoints", &OutPoints}, {"OutLines", &OutLines},
                {"InPoints", &InPoints},     {"InLines", &InLines},
            };
            for (const auto& [Name, List] : Lists) {
                if (const TZorXMLTag* Tag = Graph->FindTag(Name)) {
                    *List = ReadPointList(Tag->Value);
                }
            }
        }
        // Needs the points and the lines of all four graphs, so it runs after the whole table has
        // been read. It only reports and changes no list.
        CheckGraphLines(FileName);

        // Has to follow the graph: ReadZone overwrites points of InPoints for the waiting seats,
        // and reading the graph afterwards would undo that.
        LoadZonesFromTag(Scene->FindTag("Zones"), Zones, InPoints);
        LoadPicturesFromTag(Scene->FindTag("Pictures"), Pictures);

        if (const TZorXMLTag* Levels = Scene->FindTag("Levels")) {
            ReadAttribute(*Levels, "SofitPoints", LevelsSofitPoints);
            ReadAttribute(*Levels, "StartZones", StartZones);
            ReadAttribute(*Levels, "Recommendation", Recommendation);
            ReadAttribute(*Levels, "StartJenPos", StartJenPos);
            ReadAttribute(*Levels, "CharLadyPos", CharLadyPos);
            // Counts the child tags of "Levels", the same tags LoadLevel picks from by index. A
            // count above seven is logged but kept as it is.
            LevelCount = static_cast<int32_t>(Levels->Tags.size());
            if (LevelsSofitPoints.size() < 4) {
                LogWarning(FailLine + " Levels gives " + std::to_string(LevelsSofitPoints.size()) +
                           " tour points for the four ceiling lights");
            }
            if (LevelCount > 7) {
                LogWarning(FailLine + " Levels holds " + std::to_string(LevelCount) +
                           " levels, a week has seven");
            }
        }

        if (const TZorXMLTag* Ultimate = Scene->FindTag("Ultimate")) {
            if (const TZorXMLTag* Goals = Ultimate->FindTag("Goals")) {
                UltimateGoals = ReadIntegerList(Goals->Value);
            }
        }

        // Both lists have entries of the same shape, so one loop reads them.
        const std::pair<const char*, std::vector<TSceneEffect>*> EffectLists[] = {
            {"Effects", &Effects},
            {"EffectsInMap", &EffectsInMap},
        };
        for (const auto& [Name, List] : EffectLists) {
            const TZorXMLTag* Tag = Scene->FindTag(Name);
            if (!Tag) {
                continue;
            }
            // Resets every entry as well as the length, so a field missing from the file does not
            // keep the value of an earlier scene.
            List->assign(Tag->Tags.size(), TSceneEffect{});
            for (size_t I = 0; I < Tag->Tags.size(); ++I) {
                const TZorXMLTag& Item = *Tag->Tags[I];
                TSceneEffect& Effect = (*List)[I];
                ReadFileNameAttribute(Item, "FileName", Effect.FileName, FailLine);
                ReadAttribute(Item, "Pos", Effect.Pos);
                ReadAttribute(Item, "Time", Effect.Time);
                ReadAttribute(Item, "List", Effect.List);
            }
        }

        // The shadows of the shop's four lights belong to the episode being played.
        DeleteSurfaceIfAny(Shadows[1]);
        // The names still stored here are those of the shadows loaded before, so the surfaces must
        // be deleted before the names are overwritten below. Empty names are skipped by
        // DeleteSurfaceIfAny.
        DeleteSurfaceIfAny(Shadows[2]);
        DeleteSurfaceIfAny(Shadows[3]);
        DeleteSurfaceIfAny(ShadowsFull);
        // Episode 2 gives Shop2Shadows_1.png to Shop2Shadows_3.png and Shop2Shadows_Full.png. The
        // numbered names are kept from index 1 on, matching the number in the file name.
        const std::string Shop = "Shop" + std::to_string(Player.CurrentEpisod);
        for (int K = 1; K <= 3; ++K) {
            Shadows[K] = Shop + "Shadows_" + std::to_string(K) + ".png";
            LoadPicture(Shadows[K]);
        }
        ShadowsFull = Shop + "Shadows_Full.png";
        LoadPicture(ShadowsFull);
    } catch (const std::exception&) {
        // What was read before the exception stays in place; nothing is rolled back.
        LogError(FailLine);
    }
}

// A graph line is stored as a TPoint whose X and Y are two indices, counted from 0, into the point
// list of the same graph. With five points the line (3,4) is good, while (4,5) is reported because
// index 5 is past the end.
void TGame::CheckGraphLines(const std::string& FileName) {
    const std::tuple<const char*, const TPoints*, const TPoints*> Graphs[] = {
        {"JenLines", &JenLines, &JenPoints},
        {"SofitLines", &SofitLines, &SofitPoints},
        {"OutLines", &OutLines, &OutPoints},
        {"InLines", &InLines, &InPoints},
    };
    for (const auto& Graph : Graphs) {
        const char* Name = std::get<0>(Graph);
        const TPoints* Lines = std::get<1>(Graph);
        const size_t Count = std::get<2>(Graph)->size();
        // The sign is tested first, so the cast to an unsigned type sees only values of 0 or more.
        const auto IsPoint = [Count](int32_t I) { return I >= 0 && static_cast<size_t>(I) < Count; };
        for (size_t I = 0; I < Lines->size(); ++I) {
            const TPoint& Line = (*Lines)[I];
            if (!IsPoint(Line.X) || !IsPoint(Line.Y)) {
                LogWarning("TGame.LoadEpisod (" + FileName + ") " + Name + " line " + std::to_string(I) +
                           " (" + std::to_string(Line.X) + "," + std::to_string(Line.Y) +
                           ") does not join two points of its graph and is never walked");
            }
        }
    }
}

// The parameters hide the members of the same names, which LoadEpisod passes in. Without a tag the
// array is left as it was.
void TGame::LoadZonesFromTag(const TZorXMLTag* Tag, tZonesArr& Zones, TPoints& InPoints) {
    if (!Tag) {
        return;
    }
    try {
        // The array gets its full length before the first zone is read, so a zone's index equals
        // the position of its tag and references to entries stay valid during the loop. If a zone
        // throws, the ones after it keep their default values.
        Zones.assign(Tag->Tags.size(), TZones{});
        for (size_t I = 0; I < Tag->Tags.size(); ++I) {
            ReadZone(*Tag->Tags[I], Zones[I], InPoints);
        }
    } catch (const std::exception&) {
        LogError("TGame.LoadZonesFromTag");
    }
}

// Several attributes fall back on one read earlier: the value is copied first and then overwritten
// if the tag has its own. The order of the reads is therefore part of the result.
void TGame::ReadZone(const TZorXMLTag& Tag, TZones& Zone, TPoints& InPoints) {
    const std::string FailLine = "TGame.LoadZonesFromTag";
    ReadAttribute(Tag, "ID", Zone.ID);
    Zone.Type = ztNone;
    if (const std::string* Type = AttributeText(Tag, "Type")) {
        Zone.Type = SceneZoneType(*Type);
    }
    ReadAttribute(Tag, "UU", Zone.UU);
    ReadAttribute(Tag, "DrawBlackIndex", Zone.DrawBlackIndex);
    ReadAttribute(Tag, "PosPicture", Zone.PosPicture);
    // Stands for "no point" until the tag names one; the seat check below refuses it as an index.
    Zone.PosJen = -1;
    Zone.PosPers = -1;
    ReadAttribute(Tag, "PosJen", Zone.PosJen);
    ReadAttribute(Tag, "PosPers", Zone.PosPers);
    // The inner points start as copies of the outer ones, so this has to come after those are
    // read. A zone with PosPers 7 and no PosPersIn gets 7 for both.
    Zone.PosPersIn = Zone.PosPers;
    Zone.PosJenIn = Zone.PosJen;
    ReadAttribute(Tag, "PosPersIn", Zone.PosPersIn);
    ReadAttribute(Tag, "PosJenIn", Zone.PosJenIn);

    // A zone with a picture takes its clickable rectangle from it, and only a zone without one
    // reads "Rect". A picture of 80x60 at (100,50) gives (100,50)-(180,110). If the picture does
    // not load, its size is zero and the rectangle has no area.
    if (ReadFileNameAttribute(Tag, "Picture", Zone.Picture, FailLine) && !Zone.Picture.empty()) {
        Zone.Size = LoadPicture(Zone.Picture);
        Zone.Rect = TRect{Zone.PosPicture.X, Zone.PosPicture.Y, Zone.PosPicture.X + Zone.Size.X,
                          Zone.PosPicture.Y + Zone.Size.Y};
        // The name depends on the picture alone, so zones with the same picture share one scaled
        // surface; MakeScaledPicture leaves an existing one as it is.
        Zone.ScaledPicture = "S_" + Zone.Picture;
        MakeScaledPicture(Zone.Picture, Zone.ScaledPicture, Zone.Size);
    } else {
        ReadAttribute(Tag, "Rect", Zone.Rect);
    }

    // A waiting seat puts the customer's point of the seat right in front of its picture.
    if (Zone.Type == ztBegin) {
        // The point is changed in the customer graph itself, so paths through it lead to the seat.
        // For the 80x60 picture at (100,50) it becomes (140,100): the middle of the width, 10
        // pixels above the lower edge.
        if (Zone.PosPers >= 0 && static_cast<size_t>(Zone.PosPers) < InPoints.size()) {
            InPoints[static_cast<size_t>(Zone.PosPers)] =
                TPoint{Zone.PosPicture.X + Zone.Size.X / 2, Zone.PosPicture.Y + Zone.Size.Y - 10};
        } else {
            LogWarning("TGame.LoadZonesFromTag zone " + std::to_string(Zone.ID) + ": PosPers " +
                       std::to_string(Zone.PosPers) + " is no point of the customer graph");
        }
    }

    ReadFileNameAttribute(Tag, "Picture2", Zone.Picture2, FailLine);
    LoadPicture(Zone.Picture2);
    // Without a picture of its own the filled zone looks like the plain one.
    Zone.PictureZonaFill = Zone.Picture;
    ReadFileNameAttribute(Tag, "PictureZonaFill", Zone.PictureZonaFill, FailLine);
    LoadPicture(Zone.PictureZonaFill);
    ReadFileNameAttribute(Tag, "PictureZonaFill2", Zone.PictureZonaFill2, FailLine);
    LoadPicture(Zone.PictureZonaFill2);
    ReadFileNameAttribute(Tag, "PictureFrame", Zone.PictureFrame, FailLine);
    LoadPicture(Zone.PictureFrame);
    ReadAttribute(Tag, "FramePos", Zone.FramePos);
    // The start of a chain: PictureHlamM falls back on Picture, and PictureHlamW on PictureHlamM.
    // A zone that names only Picture uses it for all three.
    Zone.PictureHlamM = Zone.Picture;
    ReadFileNameAttribute(Tag, "PictureHlamM", Zone.PictureHlamM, FailLine);
    Zone.SizeHlamM = LoadPicture(Zone.PictureHlamM);
    ReadAttribute(Tag, "PicturePosHlamM", Zone.PicturePosHlamM);
    // Copied after the M position has been read and before the W attribute, so a tag with one
    // position serves both.
    Zone.PicturePosHlamW = Zone.PicturePosHlamM;
    ReadAttribute(Tag, "PicturePosHlamW", Zone.PicturePosHlamW);
    Zone.PictureHlamW = Zone.PictureHlamM;
    ReadFileNameAttribute(Tag, "PictureHlamW", Zone.PictureHlamW, FailLine);
    Zone.SizeHlamW = LoadPicture(Zone.PictureHlamW);

    ReadAttribute(Tag, "Money", Zone.Money);
    // The time used when the tag gives none.
    Zone.PersInZoneTime = 6000;
    ReadAttribute(Tag, "PersInZoneTime", Zone.PersInZoneTime);
    ReadAttribute(Tag, "AfterZone", Zone.AfterZone);
    ReadAttribute(Tag, "UnVisibleIfZone", Zone.UnVisibleIfZone);
    ReadAttribute(Tag, "Buy", Zone.Buy);
    ReadAttribute(Tag, "Cost", Zone.Cost);
    ReadAttribute(Tag, "PaketsPos", Zone.PaketsPos);
    ReadFileNameAttribute(Tag, "PictureKassa", Zone.PictureKassa, FailLine);
    LoadPicture(Zone.PictureKassa);
    ReadAttribute(Tag, "PosKassa", Zone.PosKassa);
    ReadFileNameAttribute(Tag, "PictureKassaFrame", Zone.PictureKassaFrame, FailLine);
    LoadPicture(Zone.PictureKassaFrame);
    ReadAttribute(Tag, "CheckPos", Zone.CheckPos);
    ReadAttribute(Tag, "NoTimeEscape", Zone.NoTimeEscape);
    ReadAttribute(Tag, "PointsAfterGo", Zone.PointsAfterGo);
    ReadAttribute(Tag, "PointsBuzy", Zone.PointsBuzy);

    // Zones further down the list are not read yet: their IDs find nothing.
    for (int32_t ID : Zone.AfterZone) {
        // The index list runs parallel to the ID list: an ID that is not found still takes its
        // place, so entry N of one belongs to entry N of the other. Appending is right here
        // because LoadZonesFromTag has just replaced the zone with an empty one.
        Zone.AfterZoneIndex.push_back(GetZoneByID(ID));
    }
    for (int32_t ID : Zone.UnVisibleIfZone) {
        Zone.UnVisibleIfZoneIndex.push_back(GetZoneByID(ID));
    }
    Zone.ShopCaption.clear();
    ReadAttribute(Tag, "ShopCaption", Zone.ShopCaption);
}

// An entry whose picture does not load stays in the array with the size zero, so indices still
// match the order of the tags. Without a tag the array is not touched.
void TGame::LoadPicturesFromTag(const TZorXMLTag* Tag, PicturesArr& Pictures) {
    if (!Tag) {
        return;
    }
    try {
        Pictures.assign(Tag->Tags.size(), TScenePicture{});
        for (size_t I = 0; I < Tag->Tags.size(); ++I) {
            TScenePicture& Picture = Pictures[I];
            ReadFileNameAttribute(*Tag->Tags[I], "FileName", Picture.FileName, "TGame.LoadPicturesFromTag");
            Picture.Size = LoadPicture(Picture.FileName);
            ReadAttribute(*Tag->Tags[I], "Pos", Picture.Pos);
        }
    } catch (const std::exception&) {
        LogError("TGame.LoadPicturesFromTag");
    }
}

// The running level is cleared before anything is checked, so a false answer leaves no level in
// play. False means that there is no "Levels" tag to read or no level at this index; only the
// second case is logged here.
bool TGame::LoadLevel(int32_t Index) {
    FreeLevel();
    bool Result = false;
    const std::string FailLine = "TGame.LoadLevel (" + std::to_string(Index) + ")";
    try {
        const TZorXMLTag* Scene = EpisodeTree ? EpisodeTree->GetTag(0) : nullptr;
        const TZorXMLTag* Levels = Scene ? Scene->FindTag("Levels") : nullptr;
        if (!Levels) {
            return false;
        }
        const TZorXMLTag* Item = Levels->GetTag(Index);
        if (!Item) {
            LogError(FailLine + " Incorrect index");
            return false;
        }
        // From here on the level counts as found: an exception while its attributes are read is
        // logged, and the answer stays true.
        Result = true;
        const auto FindType = [this](const std::string& Name) { return FindPersTypeByName(Name); };

        ReadFileNameAttribute(*Item, "Music", Level.Music, FailLine);
        // Cleared by hand because AppendFound only adds. Level.PersonTypes, filled further down,
        // has already been emptied by FreeLevel.
        Level.Vip.clear();
        Level.VipTypes.clear();
        if (ReadAttribute(*Item, "Vip", Level.Vip)) {
            AppendFound(Level.Vip, Level.VipTypes, FindType);
        }
        Level.NeedUpgrade = false;
        ReadAttribute(*Item, "NeedUpgrade", Level.NeedUpgrade);
        Level.NotShowShop = false;
        ReadAttribute(*Item, "NotShowShop", Level.NotShowShop);
        // Points missing from "PosVip" come from the default places.
        TPoints PosVip = ReadPointList(DefaultPosVip);
        ReadAttribute(*Item, "PosVip", PosVip);
        const TPoints Defaults = ReadPointList(DefaultPosVip);
        for (int K = 1; K <= 2; ++K) {
            // Level.PosVip counts from 1 and the lists from 0. If the scene gives the single point
            // (600,80), entry 1 is (600,80) and entry 2 is the default (795,75).
            Level.PosVip[K] = static_cast<size_t>(K) <= PosVip.size() ? PosVip[K - 1] : Defaults[K - 1];
        }
        ReadAttribute(*Item, "VipTime", Level.VipTime);

        if (const TZorXMLTag* Params = Item->FindTag("Params")) {
            ReadAttribute(*Params, "LevelTime", Level.LevelTime);
            ReadAttribute(*Params, "AddNewPersOut", Level.AddNewPersOut);
            ReadAttribute(*Params, "AddNewPersInShop", Level.AddNewPersInShop);
            // Set before the read so that PropValues is parsed from the scene's text if there is
            // one and from the default otherwise. A level without "Params" skips all of this.
            Level.Prop = DefaultProp;
            ReadAttribute(*Params, "Prop", Level.Prop);
            Level.PropValues = ReadIntegerList(Level.Prop);
            ReadAttribute(*Params, "Goal", Level.Goal);
            ReadAttribute(*Params, "ExGoal", Level.ExGoal);
            ReadAttribute(*Params, "Persons", Level.Persons);
            AppendFound(Level.Persons, Level.PersonTypes, FindType);
        }
    } catch (const std::exception&) {
        LogError(FailLine);
    }
    return Result;
}

// Drops only the parsed document; zones, pictures and graphs already read from it stay. Tag
// pointers taken from the tree are invalid afterwards, and LoadLevel answers false until another
// episode is loaded. Calling it with no document does nothing.
void TGame::FreeEpisode() {
    try {
        if (EpisodeTree) {
            EpisodeTree.reset();
            LogHint("TGame.FreeEpisod - Done");
        }
    } catch (const std::exception&) {
        LogError("TGame.FreeEpisode");
    }
}

// Empties the customer list and the types the level draws from. Indices into Persons taken before
// this call no longer refer to anybody.
void TGame::FreeLevel() {
    try {
        Level.PersonTypes.clear();
        for (tPerson& Person : Persons) {
            Person.Orders.clear();
        }
        Persons.clear();
    } catch (const std::exception&) {
        LogError("TGame.FreeLevel");
    }
}
