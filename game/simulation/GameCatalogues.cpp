/*
 * Fills the game's lookup tables from data documents and then uses two of them to decide a
 * customer's next wish. The four loaders each replace or fill one table, and a std::exception
 * raised while the data is read ends in the log, leaving whatever was filled so far. LoadPersons
 * has to run before LoadKostums, because outfits turn person names into indexes into PersTypes.
 * GeneratePersTabl picks a category from 1 to 3 by table or by weight, and ShopGood translates it
 * into a zone type through the row that LoadZonesInShop filled for the current episode.
 */
#include "engine/core/FileFolder.h"
#include "engine/core/SFunctions.h"
#include "engine/core/ZorLogEngine.h"
#include "engine/core/ZorParser.h"
#include "game/shell/ZorGameEngine.h"
#include "game/simulation/Game.h"
#include "game/simulation/SceneValues.h"
#include "platform/os/Files.h"
#include "platform/os/Paths.h"

#include <limits>

// The catalogues read once at start-up: person types, outfits and silhouettes, the goods
// of each shop and the wishes of the ultimate mode; and the choice of what a customer
// wants next.

namespace {

// Walk frame counts beyond this are taken for broken data.
constexpr int32_t MaxWalkFrames = 256;

// The helpers and the charlady grades walk but are never customers.
bool IsCustomerType(const std::string& ID) {
    // The answer only decides whether LoadPersons warns about a missing Timers or Anime element.
    // The entry is loaded in the same way whichever answer comes back.
    return ID != "Dadiz" && ID != "Charlady" && ID != "CharladyO" && ID != "CharladyOO";
}

// Value must already hold its default on entry. A missing attribute leaves it alone, and a count
// outside 0..256 is logged and dropped: with 7 preset, a document value of 300 leaves 7, while 12
// replaces it.
void ReadFrameCount(const TZorXMLTag& Tag, const std::string& Name, int32_t& Value,
                    const std::string& Where) {
    // The attribute is read into a copy, so a rejected number never reaches Value and the warning
    // can still print the count that was kept.
    int32_t Count = Value;
    if (ReadAttribute(Tag, Name, Count)) {
        if (Count < 0 || Count > MaxWalkFrames) {
            LogWarning(Where + " " + Name + " " + std::to_string(Count) + " outside 0.." +
                       std::to_string(MaxWalkFrames) + ", " + std::to_string(Value) + " kept");
            return;
        }
        Value = Count;
    }
}

} // namespace

// Rebuilds PersTypes from the children of the root element. An exception on one entry stops the
// whole loop: earlier entries stay filled, later ones keep their constructed values, and the steps
// after the catch block, LoadPersPicture among them, are skipped.
void TGame::LoadPersons(const std::string& FileName, const std::string& Folder) {
    const std::string FailLine = "TGame.LoadPersons(" + FileName + ", " + Folder + ")";
    TZorParser Document;
    if (!OpenDataDocument(Document, FileName, Folder, "TGame.LoadPersons (")) {
        return;
    }
    try {
        const TZorXMLTag* Root = Document.GetTag(0);
        if (!Root) {
            return;
        }
        // The list gets its full size before anything is read, so a type's index equals its
        // position in the document. Persons and outfits refer to types by that index, so
        // reordering the document changes what an index means.
        PersTypes.assign(Root->Tags.size(), TPersonType{});
        for (size_t I = 0; I < Root->Tags.size(); ++I) {
            const TZorXMLTag& Item = *Root->Tags[I];
            TPersonType& Type = PersTypes[I];
            ReadAttribute(Item, "ID", Type.ID);
            Type.Picture = CheckedFileName(Type.ID + ".png", FailLine);
            Type.PictureSize = LoadPicture(Type.Picture);
            // These three counts are set before the search for Anime, so they hold even for a type
            // without that element. The speed defaults further down are different: they are given
            // only when Anime exists.
            Type.LengthAnime_U = 7;
            Type.LengthAnime_R = 8;
            Type.LengthAnime_D = 8;
            const std::string Where = "TGame.LoadPersons (" + FileName + ") " + Type.ID;

            const TZorXMLTag* Anime = Item.FindTagRecursive("Anime");
            if (Anime) {
                ReadFrameCount(*Anime, "LengthAnime_U", Type.LengthAnime_U, Where);
                ReadFrameCount(*Anime, "LengthAnime_R", Type.LengthAnime_R, Where);
                ReadFrameCount(*Anime, "LengthAnime_D", Type.LengthAnime_D, Where);
                Type.Speed = 150;
                Type.SpeedAnimeV = 8;
                Type.SpeedAnimeH = 9;
                Type.SpeedAnimeDrag = 9;
                ReadAttribute(*Anime, "Speed", Type.Speed);
                ReadAttribute(*Anime, "SpeedAnimeV", Type.SpeedAnimeV);
                ReadAttribute(*Anime, "SpeedAnimeH", Type.SpeedAnimeH);
                ReadAttribute(*Anime, "SpeedAnimeDrag", Type.SpeedAnimeDrag);
            }

            // Shared by the three emotion elements. Slots are numbered from 1 while the name
            // arrays start at 0, hence K - 1. A position is read even when its picture attribute
            // is absent, and a picture is loaded only when its name was given.
            const auto ReadEmotions = [&](const TZorXMLTag& Tag, TIndexedArray<TEmotion, 1, 3>& Emotions) {
                const char* const Pictures[] = {"E1", "E2", "E3"};
                const char* const Places[] = {"PosE1", "PosE2", "PosE3"};
                for (int K = 1; K <= 3; ++K) {
                    if (ReadFileNameAttribute(Tag, Pictures[K - 1], Emotions[K].Picture, FailLine)) {
                        LoadPicture(Emotions[K].Picture);
                    }
                    ReadAttribute(Tag, Places[K - 1], Emotions[K].Pos);
                }
            };
            if (const TZorXMLTag* Tag = Item.FindTagRecursive("Emotions")) {
                ReadEmotions(*Tag, Type.Emotions);
                ReadAttribute(*Tag, "NumE", Type.NumE);
            }
            if (const TZorXMLTag* Tag = Item.FindTagRecursive("EmotionsBig")) {
                ReadEmotions(*Tag, Type.EmotionsBig);
                ReadAttribute(*Tag, "PosEmotionsHand", Type.PosEmotionsHand);
                ReadAttribute(*Tag, "NumE", Type.NumEBig);
            }
            if (const TZorXMLTag* Tag = Item.FindTagRecursive("EmotionsBig_O")) {
                ReadEmotions(*Tag, Type.EmotionsBig_O);
            } else {
                // A type without its own variant takes a copy of the big emotions. This has to
                // come after EmotionsBig was read, or the copy would hold nothing but constructed
                // values.
                Type.EmotionsBig_O = Type.EmotionsBig;
            }

            if (const TZorXMLTag* Sets = Item.FindTagRecursive("Pictures")) {
                const std::pair<const char*, AnimePictures*> Named[] = {
                    {"PictureFootWear", &Type.PictureFootWear}, {"PictureHat", &Type.PictureHat},
                    {"PictureGlove", &Type.PictureGlove},       {"PictureGlass", &Type.PictureGlass},
                    {"PictureBiju", &Type.PictureBiju},         {"PictureBags", &Type.PictureBags},
                    {"PictureStay", &Type.PictureStay},         {"PictureGarbage", &Type.PictureGarbage},
                };
                // A picture set whose child element is missing is passed on as a null tag, which
                // LoadAnimePicturesByTag accepts by leaving the set as it is. A type therefore
                // lists only the sets it has.
                for (const auto& [Name, Set] : Named) {
                    LoadAnimePicturesByTag(*Set, Sets->FindTag(Name));
                }
            }

            const TZorXMLTag* Timers = Item.FindTagRecursive("Timers");
            if (Timers) {
                // The document gives seconds and the field holds milliseconds. A Timers element
                // without AllTime means 60, stored as 60000. The product is formed in 64 bits so
                // that it can be range-checked before narrowing: 2147483 seconds still fits,
                // 2147484 throws and ends the loading of all further types.
                int32_t Seconds = 60;
                ReadAttribute(*Timers, "AllTime", Seconds);
                const int64_t Ms = int64_t{Seconds} * 1000;
                if (Ms < std::numeric_limits<int32_t>::min() || Ms > std::numeric_limits<int32_t>::max()) {
                    throw ESceneValueError("AllTime out of range");
                }
                Type.AllTime = static_cast<int32_t>(Ms);
            }

            if (const TZorXMLTag* Sounds = Item.FindTagRecursive("Sounds")) {
                const std::pair<const char*, std::string*> Events[] = {
                    {"Thanks", &Type.Thanks},
                    {"Leave", &Type.Leave},
                    {"Luck", &Type.Luck},
                    {"Normal", &Type.Normal},
                    {"Bad", &Type.Bad},
                    {"MinusHeart", &Type.MinusHeart},
                    {"StartDrag", &Type.StartDrag},
                    {"EndDrag", &Type.EndDrag},
                };
                for (const auto& [Name, Event] : Events) {
                    ReadAttribute(*Sounds, Name, *Event);
                }
            }

            if (const TZorXMLTag* Shifts = Item.FindTagRecursive("Shifts")) {
                ReadAttribute(*Shifts, "ShiftHeartsSit", Type.ShiftHeartsSit);
                ReadAttribute(*Shifts, "ShiftHeartsStand", Type.ShiftHeartsStand);
                ReadAttribute(*Shifts, "ShiftIconSit", Type.ShiftIconSit);
                ReadAttribute(*Shifts, "ShiftIconStand", Type.ShiftIconStand);
                ReadAttribute(*Shifts, "DeltaBetweenHeart", Type.DeltaBetweenHeart);
            }
            // The standing shifts serve both postures.
            Type.ShiftHeartsSit = Type.ShiftHeartsStand;
            // With both sitting offsets set from the standing ones, DrawPersons gets equal offsets
            // from its two branches for ztBegin and for other places. The copies are made even
            // when the type has no Shifts element.
            Type.ShiftIconSit = Type.ShiftIconStand;

            if (IsCustomerType(Type.ID)) {
                if (!Timers) {
                    LogWarning(Where + " has no Timers: its patience limit is 0");
                }
                if (!Anime) {
                    LogWarning(Where + " has no Anime: its speed is 0 and it cannot walk");
                }
            }
        }
    } catch (const std::exception&) {
        LogError(FailLine);
        return;
    }
    // Only the two LoadSceneTimerProc calls depend on the engine object. LoadPersPicture between
    // them runs either way, and it comes after the loop so that it finds the complete type list.
    if (ZorGameEngine) {
        LoadSceneTimerProc(80, 592, 352);
    }
    LoadPersPicture(0);
    if (ZorGameEngine) {
        LoadSceneTimerProc(90, 592, 352);
    }
}

// Has its own try block, so a bad picture list costs one set and does not stop LoadPersons, which
// calls this for eight sets per type. Pictures and Sizes are filled in step: the size at an index
// belongs to the picture at the same index.
void TGame::LoadAnimePicturesByTag(AnimePictures& Set, const TZorXMLTag* Tag) {
    if (!Tag) {
        return;
    }
    try {
        // The interval goes back to 2000 whenever the element exists, even if it names no
        // pictures. The old picture list, in contrast, is cleared only when a Pictures attribute
        // is there to replace it.
        Set.ChangeTime = 2000;
        ReadAttribute(*Tag, "ChangeTime", Set.ChangeTime);
        if (const std::string* Names = AttributeText(*Tag, "Pictures")) {
            Set.Pictures.clear();
            Set.Sizes.clear();
            for (const std::string& Name : ReadNameList(*Names)) {
                Set.Pictures.push_back(CheckedFileName(Name, "TGame.LoadAnimePicturesByTag"));
                Set.Sizes.push_back(LoadPicture(Set.Pictures.back()));
            }
        }
    } catch (const std::exception&) {
        LogError("TGame.LoadAnimePicturesByTag");
    }
}

// Rebuilds Kostums, one entry per child of the root, while the root's own attributes supply the
// silhouettes and their positions. PersTypes must already be loaded, since the Pers names are
// resolved here once and not looked up again later in this method.
void TGame::LoadKostums(const std::string& FileName, const std::string& Folder) {
    const std::string FailLine = "TGame.LoadKostums(" + FileName + ", " + Folder + ")";
    TZorParser Document;
    if (!OpenDataDocument(Document, FileName, Folder, "TGame.LoadKostums (")) {
        return;
    }
    try {
        const TZorXMLTag* Root = Document.GetTag(0);
        if (!Root) {
            return;
        }
        Kostums.assign(Root->Tags.size(), TKostum{});
        ReadFileNameAttribute(*Root, "SiluetM", SiluetM, FailLine);
        ReadFileNameAttribute(*Root, "SiluetW", SiluetW, FailLine);
        ReadFileNameAttribute(*Root, "SiluetHandM", SiluetHandM, FailLine);
        ReadFileNameAttribute(*Root, "SiluetHandW", SiluetHandW, FailLine);
        ReadAttribute(*Root, "SiluetMPos", SiluetMPos);
        ReadAttribute(*Root, "SiluetWPos", SiluetWPos);
        ReadAttribute(*Root, "SiluetMPosVip", SiluetMPosVip);
        ReadAttribute(*Root, "SiluetWPosVip", SiluetWPosVip);
        ReadAttribute(*Root, "SiluetHandMPos", SiluetHandMPos);
        ReadAttribute(*Root, "SiluetHandWPos", SiluetHandWPos);
        for (const std::string* Name : {&SiluetM, &SiluetW, &SiluetHandM, &SiluetHandW}) {
            LoadPicture(*Name);
        }
        LoadPicture("HandG_W.png");
        LoadPicture("HandG_M.png");

        for (size_t I = 0; I < Root->Tags.size(); ++I) {
            const TZorXMLTag& Item = *Root->Tags[I];
            TKostum& Kostum = Kostums[I];
            ReadAttribute(Item, "ID", Kostum.ID);
            ReadAttribute(Item, "Type", Kostum.Type);
            if (ReadAttribute(Item, "Pers", Kostum.Pers)) {
                for (const std::string& ID : ReadNameList(Kostum.Pers)) {
                    // A name that matches no person type is left out of PersIndices without a
                    // message. Kostum.Pers still holds the text as read, so the two can differ in
                    // length.
                    const int32_t Index = FindPersTypeByName(ID);
                    if (Index >= 0) {
                        Kostum.PersIndices.push_back(Index);
                    }
                }
            }
            // The default names all seven shops and is set before the attribute is read, so an
            // outfit without a Shops attribute belongs to each of them.
            Kostum.Shops = ReadIntegerList("1 2 3 4 5 6 7");
            ReadAttribute(Item, "Shops", Kostum.Shops);

            // Reads one list of parts, used for the normal and for the small pictures. If the
            // element is missing the list stays empty, and DrawPersons relies on an empty
            // PartsSmall to fall back to the normal parts.
            const auto ReadParts = [&](const char* Element, std::vector<TKostumPart>& Parts) {
                const TZorXMLTag* Tag = Item.FindTagRecursive(Element);
                if (!Tag) {
                    return;
                }
                Parts.assign(Tag->Tags.size(), TKostumPart{});
                for (size_t K = 0; K < Tag->Tags.size(); ++K) {
                    TKostumPart& Part = Parts[K];
                    if (const std::string* Names = AttributeText(*Tag->Tags[K], "Pict")) {
                        for (const std::string& Name : ReadNameList(*Names)) {
                            Part.Pictures.push_back(CheckedFileName(Name, FailLine));
                            Part.Sizes.push_back(LoadPicture(Part.Pictures.back()));
                        }
                    }
                    ReadAttribute(*Tag->Tags[K], "Pos", Part.Pos);
                    // Positions are matched to pictures by index, so a short list is padded: three
                    // pictures with two positions get a third one at (0,0). Surplus positions are
                    // kept and do no harm to the matching.
                    if (Part.Pos.size() < Part.Pictures.size()) {
                        LogWarning("TGame.LoadKostums (" + FileName + ") " + Kostum.ID + " " + Element +
                                   " part " + std::to_string(K) + ": " + std::to_string(Part.Pos.size()) +
                                   " positions for " + std::to_string(Part.Pictures.size()) +
                                   " pictures, the rest at (0,0)");
                        Part.Pos.resize(Part.Pictures.size());
                    }
                }
            };
            ReadParts("Pictures", Kostum.Parts);
            // Counts the normal parts only. It is taken right after they are read, and the small
            // list that follows may have a different length.
            Kostum.PartCount = static_cast<int32_t>(Kostum.Parts.size());
            ReadParts("PicturesSmall", Kostum.PartsSmall);
        }
    } catch (const std::exception&) {
        LogError(FailLine);
    }
}

// Fills ShopGoods by document order: the second shop's third category lands in ShopGoods[2][3]. A
// name that is not in the list below leaves its cell unchanged, and so does a shop or category the
// document does not have.
void TGame::LoadZonesInShop(const std::string& FileName, const std::string& Folder) {
    TZorParser Document;
    if (!OpenDataDocument(Document, FileName, Folder, "TGame.LoadZonesInShop (")) {
        return;
    }
    try {
        static const std::pair<const char*, tZoneTypes> Goods[] = {
            {"ztKabinka", ztKabinka}, {"ztHats", ztHats}, {"ztFootWears", ztFootWears}, {"ztGlove", ztGlove},
            {"ztGlass", ztGlass},     {"ztBiju", ztBiju}, {"ztBags", ztBags},
        };
        const TZorXMLTag* Root = Document.GetTag(0);
        const size_t ShopCount = Root ? Root->Tags.size() : 0;
        // Shops past the seventh and categories past the third have no place in the table.
        for (size_t S = 0; S < ShopCount && S < 7; ++S) {
            const TZorXMLTag& Shop = *Root->Tags[S];
            for (size_t K = 0; K < Shop.Tags.size() && K < 3; ++K) {
                std::string Name;
                ReadAttribute(*Shop.Tags[K], "ZType", Name);
                for (const auto& [Text, Type] : Goods) {
                    if (Name == Text) {
                        ShopGoods[static_cast<int>(S) + 1][static_cast<int>(K) + 1] = Type;
                    }
                }
            }
        }
    } catch (const std::exception&) {
        LogError("TGame.LoadZonesInShop (" + FileName + ", " + Folder + ")");
    }
}

// Reads one row of three wishes per text line, from the archive when the engine works from one and
// otherwise from the folder on disk. The table is emptied first, so after a failed read it has no
// rows and GeneratePersTabl then gives no wish in the ultimate mode.
void TGame::LoadUltimatePers() {
    try {
        UltPersTable.clear();
        std::string Text;
        if (ZorGameEngine && ZorGameEngine->FromFileFolder == 1 && ZorGameEngine->FileFolder) {
            TFileFolder& Archive = *ZorGameEngine->FileFolder;
            TMemoryStream* Entry =
                Archive.IndexOf("PersUltimate.txt") >= 0 ? Archive.GetFile("PersUltimate.txt") : nullptr;
            if (!Entry) {
                LogError("TGame.LoadUltimatePers - not exist file PersUltimate.txt in GameFolder");
                return;
            }
            Text = Entry->ReadRest();
        } else {
            const std::string Program = ZorGameEngine ? ZorGameEngine->ProgramFolder : ProgramFolder();
            const std::optional<std::string> File =
                ReadWholeFile(Program + "..\\GameFolder\\" + "Data\\XMLS\\PersUltimate.txt");
            if (!File) {
                LogError("TGame.LoadUltimatePers - not exist file PersUltimate.txt");
                return;
            }
            Text = *File;
        }
        TStringList Lines;
        Lines.SetText(Text);
        for (int L = 0; L < Lines.Count(); ++L) {
            const std::string& Line = Lines.Strings(L);
            TIndexedArray<uint8_t, 1, 3> Row;
            // The wishes stand at the first, third and fifth character.
            for (int K = 1; K <= 3; ++K) {
                // Gives the offsets 0, 2 and 4. The line "3 1 4" becomes the row 3, 1, 4, and the
                // two-character line "2 " becomes 2, 0, 0, because places past the end count as
                // '0'.
                const size_t At = static_cast<size_t>(2 * K - 2);
                const char C = At < Line.size() ? Line[At] : '0';
                // Anything but a digit becomes 0, which means no wish. Digits from 5 to 9 are
                // stored as they are, and GeneratePersTabl treats them as no wish too.
                Row[K] = C >= '0' && C <= '9' ? static_cast<uint8_t>(C - '0') : 0;
            }
            UltPersTable.push_back(Row);
        }
    } catch (const std::exception&) {
        LogError("TGame.LoadUltimatePers");
    }
}

// Compares exactly, including case, and returns the first match, so the earlier of two entries
// with the same ID wins. The result is -1 when there is none, and callers must test for it before
// indexing.
int32_t TGame::FindPersTypeByName(const std::string& ID) {
    try {
        for (size_t I = 0; I < PersTypes.size(); ++I) {
            if (PersTypes[I].ID == ID) {
                return static_cast<int32_t>(I);
            }
        }
    } catch (const std::exception&) {
        LogError("TGame.FindPersTypeByName (" + ID + ")");
    }
    return -1;
}

int32_t TGame::FindKostumsTypeByName(const std::string& ID) {
    try {
        for (size_t I = 0; I < Kostums.size(); ++I) {
            if (Kostums[I].ID == ID) {
                return static_cast<int32_t>(I);
            }
        }
    } catch (const std::exception&) {
        LogError("TGame.FindKostumsTypeByName (" + ID + ")");
    }
    return -1;
}

// Category must be 1 to 3, and the current episode must have a row in the table. Callers check the
// category before they ask.
tZoneTypes TGame::ShopGood(int32_t Category) const {
    return ShopGoods[Player.CurrentEpisod][Category];
}

// Sets WantZone for the next wish, with ztNone standing for nothing more. Ordinary play weighs
// what is already in Orders. The ultimate mode follows a fixed row and returns early, so neither
// the VIP rule nor the hint steps touch its result.
void TGame::GeneratePersTabl(tPerson& Person, bool NewPerson) {
    try {
        Person.WantZone = ztNone;
        if (UltimateMode) {
            if (NewPerson) {
                // New customers take the rows in turn and start again at the top: a table of three
                // rows hands out 0, 1, 2, 0. With an empty table the counter falls back to 0 each
                // time, and the bounds test below prevents the read.
                Person.UltPersRow = UltPersNext;
                Person.UltPersStep = 1;
                ++UltPersNext;
                if (static_cast<size_t>(UltPersNext) >= UltPersTable.size()) {
                    UltPersNext = 0;
                }
            }
            // No table, a row past its end or a fourth wish: nothing more.
            int32_t Wish = 0;
            if (Person.UltPersRow >= 0 && static_cast<size_t>(Person.UltPersRow) < UltPersTable.size() &&
                TIndexedArray<uint8_t, 1, 3>::InRange(Person.UltPersStep)) {
                Wish = UltPersTable[static_cast<size_t>(Person.UltPersRow)][Person.UltPersStep];
            }
            if (Wish >= 1 && Wish <= 3) {
                Person.WantZone = ShopGood(Wish);
            } else if (Wish == 4) {
                Person.WantZone = ztAny;
            }
            // Advances even when the row gave no wish, so each call uses up one place. The fourth
            // call for a customer finds step 4, outside 1..3, and yields ztNone.
            ++Person.UltPersStep;
            return;
        }

        bool Outfit = false;
        bool Hat = false;
        bool Foot = false;
        for (tZoneTypes Order : Person.Orders) {
            Outfit = Outfit || Order == ztKabinka;
            Hat = Hat || Order == ztHats;
            Foot = Foot || Order == ztFootWears;
        }
        // A weight the level's "Prop" does not give counts as 0.
        const auto P = [this](size_t I) { return I < Level.PropValues.size() ? Level.PropValues[I] : 0; };
        // The index is the outcome: 0 for nothing more, 1 to 3 for a shop category, 4 for ztAny.
        // An entry left at 0 carries no weight.
        TIntegers W(5, 0);
        if (!Outfit && !Hat && !Foot) {
            W[1] = P(0);
            W[2] = P(1);
            W[3] = P(2);
            W[4] = P(8);
        } else if (Outfit && !Hat && !Foot) {
            W[2] = P(3);
            W[3] = P(4);
        } else if (Hat && !Foot) {
            // Reached with a hat ordered and no footwear, whether or not an outfit was ordered
            // too, and only the third category can follow. Once footwear is among the orders no
            // branch applies and all weights stay 0.
            W[3] = P(6);
        }
        // W[0] is still 0 at this point and must be: set earlier, the weight for stopping would
        // hide that no category is left. Returning here keeps ztNone and also bypasses the VIP and
        // hint rules below. The sum is made in 64 bits so that large weights cannot overflow it.
        if (int64_t{W[0]} + W[1] + W[2] + W[3] == 0) {
            return;
        }
        if (!Person.Orders.empty()) {
            // Only a customer who has ordered something can be drawn to stop. With "Prop" starting
            // 50 20 10 40 30 and an outfit ordered, the weights become 50, 0, 40, 30, 0.
            W[0] = P(0);
        } else if (ZorGameEngine && ZorGameEngine->DebugMode == 913) {
            LogMessage("GeneratePersTabl " + std::to_string(W[0]) + " " + std::to_string(W[1]) + " " +
                       std::to_string(W[2]) + " " + std::to_string(W[3]) + " " + std::to_string(W[4]));
        }
        const int32_t Choice = RandomWeightedIndex(W);
        if (Choice >= 1 && Choice <= 3) {
            Person.WantZone = ShopGood(Choice);
        } else if (Choice == 4) {
            Person.WantZone = ztAny;
        }

        // The rules from here on overwrite the drawn choice, and the later one wins. A VIP's first
        // wish is the first category, while later wishes of the same VIP keep the weighted result.
        if (Person.Vip && Person.Orders.empty()) {
            Person.WantZone = ShopGood(1);
        }
        // Steps 100 and 502 move on by one as they are used, so each of them fixes the wish of a
        // single call. The range 700 to 719 is not advanced here and applies to each call made
        // while it lasts.
        if (HintStep == 100) {
            Person.WantZone = ShopGood(1);
            HintStep = 101;
        }
        if (HintStep >= 700 && HintStep <= 719) {
            Person.WantZone = ShopGood(1);
        }
        if (HintStep == 502) {
            Person.WantZone = ztAny;
            HintStep = 503;
        }
    } catch (const std::exception&) {
        LogError("TGame.GeneratePersTabl (Pers)");
    }
}
