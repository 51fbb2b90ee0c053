/*
 * Checks how sounds and music get into the engine's list from a folder, an events file or an
 * archive, and how events are looked up and single channels played. Each test starts with an empty
 * engine from the fixture, calls a loader, then compares the list's names, sizes and handles and
 * the log. A size of 0 marks a sound played from its file, while one held in memory has its byte
 * count. Failures don't throw to the caller; they show as log messages and as missing entries or
 * zero handles.
 */
#include "ZorSoundTestSupport.h"

#include "engine/core/FileFolder.h"
#include "engine/core/FileFolderWriter.h"
#include "platform/os/Files.h"
#include "platform/os/Random.h"

#include <gtest/gtest.h>

#include <functional>
#include <map>

namespace {

using Loading = SoundFixture;

// In the order of the events file, which is also the load order that the tests compare. Door is
// listed as a WAV file in the events, yet its variants load as OGG.
const std::vector<std::string> EventSounds = {"Click1.ogg", "Click2.ogg", "Click3.ogg", "Door1.ogg",
                                              "Door2.ogg",  "Bell.ogg",   "Rain1.ogg",  "Rain2.ogg",
                                              "Duck.ogg",   "Hush.ogg",   "Odd.ogg"};

TEST_F(Loading, EventsFromAFolderLoadTheirSoundsAndVariants) {
    Sound->LoadSoundsEventsFromFile("Sounds.xml", Folder, true);

    // Variants replace the event's own file, WAV events included; the nested event,
    // the missing file and the names that leave the folder load nothing.
    EXPECT_EQ(Names(), EventSounds);
    for (const TOneMusic& Entry : Sound->MusicList) {
        SCOPED_TRACE(Entry.Name);
        EXPECT_NE(Entry.Handle, 0u);
        EXPECT_FALSE(Entry.IsMusic);
        EXPECT_EQ(Entry.Size, 0); // played from the file
        EXPECT_EQ(Entry.ExpiryTime, 0);
    }
    EXPECT_TRUE(Log.Contains("Warning! TZorSound.LoadSoundsOrMusicFromDir (Missing.ogg, " + Folder +
                             ") File not found"));
    // The fixture does write Escape.ogg one level above Folder, so this error comes from refusing
    // the name and not from a missing file.
    EXPECT_TRUE(
        Log.Contains("ERROR !!! TZorSound.LoadSoundsOrMusicFromDir (..\\Escape.ogg, " + Folder + ")"));
    EXPECT_TRUE(Log.Contains("ERROR !!! TZorSound.LoadSoundsOrMusicFromDir (\\Rooted.ogg, " + Folder + ")"));
    EXPECT_FALSE(Log.Contains("Deep.ogg"));
}

// Sounds reached through the events come first and keep their order. Loading everything then adds
// only what is new, Extra.wav and Theme.mo3, and leaves out the text file. The second call must
// change nothing.
TEST_F(Loading, EventsFromAnArchiveCopyOrShareTheEntriesBytes) {
    std::vector<TPackEntry> Entries = {{"Sounds.xml", SoundsXml()},
                                       {"Extra.wav", MakeToneWav(200)},
                                       {"Theme.mo3", MakeTinyModule()},
                                       {"Notes.txt", "not a sound"}};
    for (const std::string& Name : EventSounds) {
        Entries.push_back({Name, MakeToneWav(100)});
    }
    ASSERT_TRUE(WriteWholeFile(Folder + "game.zxc", BuildArchive(Entries)));
    TFileFolder Archive(Folder + "game.zxc");

    Sound->LoadSoundsEventsFromFileFolder("Sounds.xml", &Archive, true);
    EXPECT_EQ(Names(), EventSounds);
    for (const TOneMusic& Entry : Sound->MusicList) {
        SCOPED_TRACE(Entry.Name);
        EXPECT_NE(Entry.Handle, 0u);
        EXPECT_EQ(Entry.Size, static_cast<int32_t>(MakeToneWav(100).size()));
    }
    EXPECT_TRUE(
        Log.Contains("Warning! TZorSound.LoadSoundsOrMusicFromFolder (Missing.ogg, ...) File not found"));

    // Sounds and music already loaded are skipped; the others play straight from the
    // archive's bytes.
    Sound->LoadAllSoundsAndMusicFromFileFilder(&Archive, true, true);
    Sound->LoadAllSoundsAndMusicFromFileFilder(&Archive, true, true);
    std::vector<std::string> Expected = EventSounds;
    Expected.insert(Expected.end(), {"Extra.wav", "Theme.mo3"});
    EXPECT_EQ(Names(), Expected);
    for (const char* Name : {"Extra.wav", "Theme.mo3"}) {
        SCOPED_TRACE(Name);
        const TOneMusic& Entry = Sound->MusicList[static_cast<size_t>(Sound->FindMusicByName(Name))];
        const auto& Stream = Archive.MemFiles()[static_cast<size_t>(Archive.IndexOf(Name))].MStream;
        EXPECT_NE(Entry.Handle, 0u);
        EXPECT_EQ(Entry.IsMusic, std::string(Name) == "Theme.mo3");
        // Equal addresses show that the entry shares the archive's memory instead of holding a
        // copy.
        EXPECT_EQ(Entry.Bytes.get(), &Stream->Bytes());
        // A later read of the entry leaves the playing bytes as they are.
        const std::string Before = *Entry.Bytes;
        Archive.GetFile(Name)->SetSize(0);
        EXPECT_EQ(*Entry.Bytes, Before);
    }
    EXPECT_TRUE(Audio->Looped.count(HandleOf("Theme.mo3")));
}

// Messages are matched by their exact spelling, and the method name in the text may differ from
// the method called, as LoadAllSoundsFromDir does for a missing folder.
TEST_F(Loading, FailuresAreLoggedWithTheirMessages) {
    ASSERT_TRUE(WriteWholeFile(Folder + "Empty.xml", ""));
    ASSERT_TRUE(WriteWholeFile(Folder + "BadCount.xml",
                               "<Sounds>\r\n<A VerCount=\"two\">A.ogg</A>\r\n</Sounds>\r\n"));
    ASSERT_TRUE(WriteWholeFile(Folder + "Junk.ogg", "not a sound at all"));
    ASSERT_TRUE(WriteWholeFile(Folder + "game.zxc", BuildArchive({{"Other.xml", "<a/>"}})));
    TFileFolder Archive(Folder + "game.zxc");
    // The last 100 bytes belong to the tone's data, so the archive still opens but its entry can't
    // be read in full.
    const std::string Cut = BuildArchive({{"A.wav", MakeToneWav(100)}});
    ASSERT_TRUE(WriteWholeFile(Folder + "cut.zxc", Cut.substr(0, Cut.size() - 100)));
    TFileFolder CutArchive(Folder + "cut.zxc");
    struct TCase {
        const char* What;
        std::function<void(TZorSound&)> Act;
        std::string Message;
        size_t Entries;
    };
    // In the message for the cut archive, -1 and 0 are the two flags as logged, true and false. A
    // file that isn't a sound still leaves an entry, with a zero handle, while the other failures
    // add none.
    const TCase Cases[] = {
        {"events file missing", [&](TZorSound& S) { S.LoadSoundsEventsFromFile("Nope.xml", Folder, true); },
         "Warning! TZorSound.LoadSoundsEventsFromFile (Nope.xml, " + Folder + ") File not found", 0},
        {"events file unreadable",
         [&](TZorSound& S) { S.LoadSoundsEventsFromFile("Empty.xml", Folder, true); },
         "Warning! TZorSound.LoadSoundsEventsFromFile (Empty.xml, " + Folder + ")", 0},
        {"variant count not a number",
         [&](TZorSound& S) { S.LoadSoundsEventsFromFile("BadCount.xml", Folder, true); },
         "ERROR !!! TZorSound.LoadSoundsFormSoundsEvents", 0},
        {"archive entry missing",
         [&](TZorSound& S) { S.LoadSoundsEventsFromFileFolder("Sounds.xml", &Archive, true); },
         "Warning! TZorSound.LoadSoundsEventsFromFileFolder (Sounds.xml, ...) File not found", 0},
        {"folder missing",
         [&](TZorSound& S) { S.LoadAllSoundsAndMusicFromDir(Folder + "none/", true, true); },
         "Warning! TZorSound.LoadAllSoundsFromDir (" + Folder + "none/) Directory not Exist", 0},
        {"archive cut short",
         [&](TZorSound& S) { S.LoadAllSoundsAndMusicFromFileFilder(&CutArchive, true, false); },
         "ERROR !!! TZorSound.LoadAllSoundsAndMusicFromFileFilder (..., -1, 0)", 0},
        {"file that is not a sound", [&](TZorSound& S) { S.LoadSoundsOrMusicFromDir("Junk.ogg", Folder); },
         "ERROR !!! LoadSoundsOrMusicFromDir (Junk.ogg, " + Folder + ")MusicList[idx].Handle=0", 1},
        {"no output opened",
         [&](TZorSound&) {
             // This engine has had no Init call and so has no output to load into.
             TZorSound Unopened;
             Unopened.LoadMusicFromStream(std::make_shared<const std::string>(MakeToneWav(10)), "A.wav", 0);
         },
         "ERROR !!! TZorSound.LoadMusicFromStream (..., A.wav, ...)", 0},
    };
    for (const TCase& C : Cases) {
        SCOPED_TRACE(C.What);
        Sound->MusicList.clear();
        C.Act(*Sound);
        EXPECT_TRUE(Log.Contains(C.Message));
        EXPECT_EQ(Sound->MusicList.size(), C.Entries);
    }
    EXPECT_EQ(Sound->MusicList[0].Handle, 0u);
}

TEST_F(Loading, AllFilesOfAFolderKeepTheirSpelling) {
    const std::string Dir = Folder + "all/";
    // A folder named like a sound file: the loader has to skip it, or the lists below would hold
    // Sub.ogg.
    ASSERT_TRUE(ForceFolders(Dir + "Sub.ogg"));
    ASSERT_TRUE(WriteWholeFile(Dir + "X.OGG", MakeToneWav(100)));
    ASSERT_TRUE(WriteWholeFile(Dir + "Theme.mo3", MakeTinyModule()));
    ASSERT_TRUE(WriteWholeFile(Dir + "Notes.txt", "text"));
    struct TCase {
        bool Sounds, Music;
        std::vector<std::string> Names;
    };
    // Extensions match in either case, so X.OGG counts as a sound, but the entry keeps the file's
    // spelling. The lookup is case sensitive, which is why x.ogg isn't found further down.
    const TCase Cases[] = {{true, false, {"X.OGG"}}, {false, true, {"Theme.mo3"}}, {false, false, {}}};
    for (const TCase& C : Cases) {
        SCOPED_TRACE(testing::Message() << C.Sounds << C.Music);
        Sound->MusicList.clear();
        Sound->LoadAllSoundsAndMusicFromDir(Dir, C.Sounds, C.Music);
        EXPECT_EQ(Names(), C.Names);
    }
    // Files already loaded are not loaded again.
    Sound->MusicList.clear();
    Sound->LoadAllSoundsAndMusicFromDir(Dir, true, true);
    Sound->LoadAllSoundsAndMusicFromDir(Dir, true, true);
    EXPECT_EQ(Sound->MusicList.size(), 2u);
    EXPECT_EQ(Sound->FindMusicByName("x.ogg"), -1);
    const TOneMusic& Sfx = Sound->MusicList[static_cast<size_t>(Sound->FindMusicByName("X.OGG"))];
    const TOneMusic& Theme = Sound->MusicList[static_cast<size_t>(Sound->FindMusicByName("Theme.mo3"))];
    EXPECT_FALSE(Sfx.IsMusic);
    // Loading a whole folder keeps the bytes in memory, so the size is the file's, unlike the 0 of
    // sounds loaded through the events file.
    EXPECT_EQ(Sfx.Size, static_cast<int32_t>(MakeToneWav(100).size()));
    EXPECT_TRUE(Theme.IsMusic);
    EXPECT_NE(Theme.Handle, 0u);
    EXPECT_FALSE(Log.Contains("ERROR"));
}

TEST_F(Loading, EventLookupsDrawVariantsAndReadAttributes) {
    // With false, only the events are read and no sound is loaded, yet the lookups below still
    // work.
    Sound->LoadSoundsEventsFromFile("Sounds.xml", Folder, false);
    EXPECT_TRUE(Sound->MusicList.empty());

    std::map<std::string, int> Drawn;
    // Sixty draws give about 20 for each Click and 30 for each Door, so more than 5 is an easy
    // bound. The fixture's fixed seed makes the draws the same on each run.
    for (int I = 0; I < 60; ++I) {
        std::string Name;
        Sound->GetEventSoundName("Click", Name);
        ++Drawn[Name];
        Sound->GetEventSoundName("Door", Name);
        ++Drawn[Name];
    }
    // The number of names has to be checked before the loop below, since indexing the map would
    // add a name that was never drawn.
    EXPECT_EQ(Drawn.size(), 5u) << "Click1-3.ogg and Door1-2.ogg, nothing else";
    for (const char* Name : {"Click1.ogg", "Click2.ogg", "Click3.ogg", "Door1.ogg", "Door2.ogg"}) {
        EXPECT_GT(Drawn[Name], 5) << Name;
    }

    struct TCase {
        const char* Event;
        const char* File;
    };
    // Deep is found here although loading skips nested events. The stale text shows that the
    // result is overwritten even when the event isn't found.
    for (const TCase& C : {TCase{"Bell", "Bell.ogg"}, TCase{"Deep", "Deep.ogg"}, TCase{"Nope", ""}}) {
        std::string Name = "stale";
        Sound->GetEventSoundName(C.Event, Name);
        EXPECT_EQ(Name, C.File) << C.Event;
    }
    EXPECT_TRUE(Log.Contains("Warning! TZorSound.GetEventSoundName (Nope) Not found sound event"));

    struct TVolumeCase {
        const char* Event;
        const char* Attribute;
        int32_t Value;
    };
    // A missing event or attribute gives 100 for Volume and 0 for Pan. A value that isn't a
    // number, such as Odd's, also falls back to the default but is logged as an error.
    const TVolumeCase Volumes[] = {
        {"Bell", "Volume", 80},
        {"Click", "Volume", 100},
        {"Click", "Pan", 0},
        {"Hush", "Pan", -20},
        {"Duck", "ChangeMusicPercent", 50},
        {"Nope", "Volume", 100},
        {"Nope", "Pan", 0},
        {"Odd", "Volume", 100},
    };
    for (const TVolumeCase& C : Volumes) {
        EXPECT_EQ(Sound->GetEventSoundVolume(C.Event, C.Attribute), C.Value) << C.Event << " " << C.Attribute;
    }
    EXPECT_TRUE(Log.Contains("Warning! TZorSound.GetEventSoundVolume (Nope, Volume) Not found sound event"));
    EXPECT_TRUE(Log.Contains("ERROR !!! TZorSound.GetEventSoundVolume (Odd, Volume)"));
}

// The flag before Loop decides how a channel plays. As an effect it takes the second volume, 30,
// and leaves CurrentMusic alone; as music it takes the first, 70, starts from the beginning and
// becomes CurrentMusic. The same Bell channel is played both ways, and its entry turns into music.
TEST_F(Loading, PlayingAChannelAsMusicOrAsAnEffect) {
    Sound->LoadSoundsOrMusicFromDir("Bell.ogg", Folder);
    Sound->LoadSoundsOrMusicFromDir("Old.mo3", Folder);
    Sound->AddEmptyMusic("Empty.ogg");
    const TAudioHandle Bell = HandleOf("Bell.ogg");
    const TAudioHandle Old = HandleOf("Old.mo3");

    Sound->PlayMusic("Bell.ogg", 70, 30, false, true);
    EXPECT_EQ(VolumeOf(Bell), 30);
    EXPECT_FALSE(Audio->Looped.count(Bell)) << "an effect never loops";
    EXPECT_FALSE(Audio->Plays.back().Restart);
    EXPECT_EQ(CurrentMusic, "");

    // A module loops even when played without Loop.
    Sound->PlayMusic("Old.mo3", 70, 30, true, false);
    EXPECT_EQ(VolumeOf(Old), 70);
    EXPECT_TRUE(Audio->Looped.count(Old));
    EXPECT_EQ(CurrentMusic, "Old.mo3");
    EXPECT_TRUE(Audio->IsPlaying(Old));

    Sound->PlayMusic("Bell.ogg", 70, 30, true, true);
    EXPECT_TRUE(Audio->Looped.count(Bell));
    EXPECT_TRUE(Audio->Plays.back().Restart);
    EXPECT_EQ(CurrentMusic, "Bell.ogg");
    EXPECT_TRUE(Sound->MusicList[0].IsMusic);

    Sound->SetVolume(5, 5, 0);
    EXPECT_EQ(VolumeOf(Bell), 70);

    // A name that isn't in the list gives a warning, while an entry without a channel gives an
    // error, so the two cases can be told apart in the log.
    Sound->PlayMusic("Nope.ogg", 70, 30, false, false);
    EXPECT_TRUE(Log.Contains("Warning! TZorSound.PlayMusic (Nope.ogg, 70, 30, ) Music not found"));
    Sound->PlayMusic("Empty.ogg", 70, 30, false, false);
    EXPECT_TRUE(Log.Contains("ERROR !!! PlayMusic (Empty.ogg)MusicList[idx].Handle=0"));
}

} // namespace
