/*
 * Drives the sound engine through time: queued and repeating effects, temporary copies, music
 * changes, lowered music, stopping and pausing. The fixture loads the events and modules, a test
 * queues or plays something, and TickAt then moves the test clock and runs one engine tick.
 * Results are read from the recording audio output and from the engine's own lists. Times count in
 * milliseconds from Start, and an effect falls due only on a tick later than its start time, which
 * is why many tests tick at 1 rather than 0.
 */
#include "ZorSoundTestSupport.h"

#include "engine/core/FileFolder.h"
#include "engine/core/FileFolderWriter.h"
#include "platform/os/Files.h"

#include <gtest/gtest.h>

#include <functional>

namespace {

// The engine with every sound of the events file and the two modules loaded.
class Timed : public SoundFixture {
protected:
    void SetUp() override {
        SoundFixture::SetUp();
        Load();
    }
    // Kept apart from SetUp because NewEngine gives an empty engine: a test that builds one for
    // each case must load again before it plays anything.
    void Load() {
        Sound->LoadSoundsEventsFromFile("Sounds.xml", Folder, true);
        Sound->LoadSoundsOrMusicFromDir("Old.mo3", Folder);
        Sound->LoadSoundsOrMusicFromDir("New.mo3", Folder);
    }
    // The channel the last play went to.
    TAudioHandle LastPlayed() const { return Audio->Plays.empty() ? 0 : Audio->Plays.back().Handle; }
};

// The first play of an effect uses the loaded channel. A second play gets a temporary copy if the
// file or archive entry can be read again; otherwise the same channel plays, restarted or resumed
// depending on what was missing.
TEST_F(Timed, TemporaryCopiesOfAnEffectThatHasPlayed) {
    ASSERT_TRUE(WriteWholeFile(Folder + "game.zxc", BuildArchive({{"Bell.ogg", MakeToneWav(300)}})));
    TFileFolder Archive(Folder + "game.zxc");
    ASSERT_TRUE(WriteWholeFile(Folder + "other.zxc", BuildArchive({{"Other.ogg", MakeToneWav(300)}})));
    TFileFolder Other(Folder + "other.zxc");
    enum class TOutcome { Copy, Restart, Resume };
    struct TCase {
        const char* What;
        std::function<void(TZorSound&)> Arrange;
        TOutcome Outcome;
    };
    const TCase Cases[] = {
        {"a copy read from the sounds folder", [&](TZorSound& S) { S.SoundsDir = Folder; }, TOutcome::Copy},
        {"a copy sharing the archive's bytes",
         [&](TZorSound& S) {
             // The Bell.ogg read from the folder must go first, so that the only entry is the one
             // that shares the archive's bytes.
             S.MusicList.clear();
             S.LoadSoundsOrMusicFromFolder("Bell.ogg", &Archive);
             S.FileFolder = &Archive;
             S.FromFileFolder = true;
         },
         TOutcome::Copy},
        {"the archive lacks the entry: played as it is",
         [&](TZorSound& S) {
             S.FileFolder = &Other;
             S.FromFileFolder = true;
         },
         TOutcome::Resume},
        {"no folder and no archive: starts again", [](TZorSound&) {}, TOutcome::Restart},
        {"the file has gone: starts again",
         [&](TZorSound& S) {
             S.SoundsDir = Folder;
             ASSERT_TRUE(DeleteFile(Folder + "Bell.ogg"));
         },
         TOutcome::Restart},
    };
    for (const TCase& C : Cases) {
        SCOPED_TRACE(C.What);
        Time.Set(Start);
        NewEngine();
        // Written anew for each case, so that the case which deletes the file can't affect one
        // placed after it.
        ASSERT_TRUE(WriteWholeFile(Folder + "Bell.ogg", MakeToneWav(500)));
        Sound->LoadSoundsOrMusicFromDir("Bell.ogg", Folder);
        C.Arrange(*Sound);
        // Looked up after Arrange, which may have replaced the entry and with it the channel.
        const TAudioHandle Original = HandleOf("Bell.ogg");
        Sound->PlayMusic("Bell.ogg", 100, 100, false, false);
        EXPECT_EQ(LastPlayed(), Original) << "the first play uses the channel itself";
        Time.Advance(100);
        Sound->PlayMusic("Bell.ogg", 100, 90, false, false);

        if (C.Outcome != TOutcome::Copy) {
            ASSERT_EQ(Sound->MusicList.size(), 1u);
            EXPECT_EQ(LastPlayed(), Original);
            EXPECT_EQ(Audio->Plays.back().Restart, C.Outcome == TOutcome::Restart);
            continue;
        }
        ASSERT_EQ(Sound->MusicList.size(), 2u);
        const TOneMusic& Copy = Sound->MusicList[1];
        EXPECT_EQ(Copy.Name, "Bell.ogg");
        // The copy lives 5000 ms from the second play at 100, so it expires at 5100. The tick at
        // exactly 5100 keeps it and the one at 5101 removes it.
        EXPECT_EQ(Copy.ExpiryTime, Start + 100 + 5000);
        EXPECT_NE(Copy.Handle, 0u);
        EXPECT_NE(Copy.Handle, Original);
        EXPECT_EQ(LastPlayed(), Copy.Handle);
        EXPECT_EQ(VolumeOf(Copy.Handle), 90);
        // A lookup by name must keep finding the original and not the copy of the same name behind
        // it.
        EXPECT_EQ(Sound->FindMusicByName("Bell.ogg"), 0);
        if (Sound->FromFileFolder) {
            EXPECT_EQ(Copy.Bytes.get(), &Archive.MemFiles()[0].MStream->Bytes());
        }
        // The handle and a weak pointer are taken now because the tick at 5101 removes the entry
        // that Copy refers to. The weak pointer doesn't keep the bytes alive, so it shows whether
        // the copy was their last owner.
        const std::weak_ptr<const std::string> Bytes = Copy.Bytes;
        const TAudioHandle CopyHandle = Copy.Handle;

        TickAt(5100);
        EXPECT_EQ(Sound->MusicList.size(), 2u) << "alive until after its expiry tick";
        TickAt(5101);
        ASSERT_EQ(Sound->MusicList.size(), 1u);
        EXPECT_EQ(Sound->MusicList[0].Handle, Original);
        EXPECT_TRUE(Audio->Freed.count(CopyHandle));
        EXPECT_EQ(Bytes.expired(), !Sound->FromFileFolder) << "the archive keeps its own bytes";
    }
}

// For a known event the caller's volume 7 and the three trailing 9s are ignored in favour of the
// event's attributes, with 0 for a missing one. A start time of -1 means now, and an event is also
// found by its file name in another case.
TEST_F(Timed, QueuedEffectsTakeTheEventsValues) {
    SoundVolume = 50;
    Sound->AddSoundEffect("Bell", 7, -1, false, 0, 0, 0, 9, 9, 9);
    Sound->AddSoundEffect("Bell.OGG", 100, -1, true, 250, 0, 0, 0, 0, 0);
    Sound->AddSoundEffect("Hush", 100, Start + 500, false, 0, 0, 0, 0, 0, 0);
    ASSERT_EQ(Sound->SoundEffects.size(), 3u);
    for (const TSoundEffect& E : Sound->SoundEffects) {
        EXPECT_EQ(E.WindowStart, E.StartTime);
    }
    // These references hold only until the first tick, which removes Once from the queue.
    const TSoundEffect& Once = Sound->SoundEffects[0];
    const TSoundEffect& Again = Sound->SoundEffects[1];
    const TSoundEffect& Later = Sound->SoundEffects[2];
    EXPECT_EQ(Once.Name, "Bell.ogg");
    EXPECT_EQ(Again.Name, "Bell.ogg");
    EXPECT_EQ(Once.StartTime, Start);
    EXPECT_EQ(Once.Volume, 40) << "the event's 80 at SoundVolume 50";
    EXPECT_EQ(Once.ChangeMusicPercent, 0);
    EXPECT_EQ(Once.Pan, 0);
    EXPECT_EQ(Later.Name, "Hush.ogg");
    EXPECT_EQ(Later.Volume, 50);
    EXPECT_EQ(Later.ChangeMusicPercent, 25);
    EXPECT_EQ(Later.ChangeMusicDuration, 4000);
    EXPECT_EQ(Later.Pan, -20);

    // The one-shot effect sounds at 40 x 50 / 100, the repeating one at its own 40.
    TickAt(1);
    ASSERT_EQ(Audio->Plays.size(), 2u);
    EXPECT_EQ(Audio->Plays[0].Volume, 20);
    EXPECT_EQ(Audio->Plays[1].Volume, 40);
    EXPECT_EQ(Sound->SoundEffects.size(), 2u);

    const TAudioHandle Hush = HandleOf("Hush.ogg");
    // The repeating Bell played at 1 and is due again only after more than 250 ms, so 251 is too
    // early and 499 plays it. It therefore can't sound at 501, where Hush, due at 500, must be the
    // last play.
    for (const int64_t Ms : {251, 499, 500, 501}) {
        TickAt(Ms);
        const bool HushPlayed = LastPlayed() == Hush;
        EXPECT_EQ(HushPlayed, Ms == 501) << Ms;
    }
    EXPECT_EQ(Sound->SoundEffects.size(), 1u);
}

// The effect repeats after more than 300 ms, inside windows of 1000 ms with pauses of 2000 ms
// between them. With ticks every 100 ms, a play at 100 is followed by 500, since 400 is exactly
// 300 later and doesn't count. After 900 the next play waits for the window that opens at 3000 and
// comes at 3100.
TEST_F(Timed, RepeatingEffectPlaysInsideItsWindowsUntilStoppedByItsEvent) {
    Sound->AddSoundEffect("Rain", 100, -1, true, 300, 1000, 2000, 0, 0, 0);
    std::vector<int64_t> Played;
    for (int64_t Ms = 0; Ms <= 7000; Ms += 100) {
        const size_t Before = Audio->Plays.size();
        TickAt(Ms);
        if (Audio->Plays.size() > Before) {
            Played.push_back(Ms);
        }
    }
    EXPECT_EQ(Played, (std::vector<int64_t>{100, 500, 900, 3100, 3500, 3900, 6100, 6500, 6900}));

    // Stopped by the event's name, though the queue holds one of its variants.
    Sound->StopMusic(false, "Rain");
    EXPECT_TRUE(Sound->SoundEffects.empty());
    for (const TOneMusic& Entry : Sound->MusicList) {
        EXPECT_FALSE(Audio->IsPlaying(Entry.Handle)) << Entry.Name;
    }
    const size_t Plays = Audio->Plays.size();
    // These ticks reach into the window that would open at 9000, so an effect still in the queue
    // would show up as new plays.
    for (int64_t Ms = 7100; Ms <= 10000; Ms += 100) {
        TickAt(Ms);
    }
    EXPECT_EQ(Audio->Plays.size(), Plays);
}

// An unknown event is still queued, with an empty name, and the play fails when it falls due. The
// second tick shows that the entry has left the queue and doesn't warn again.
TEST_F(Timed, AnEventNotFoundWarnsOnceWhenDue) {
    Sound->AddSoundEffect("Nope", 100, -1, false, 0, 0, 0, 0, 0, 0);
    ASSERT_EQ(Sound->SoundEffects.size(), 1u);
    EXPECT_EQ(Sound->SoundEffects[0].Name, "");
    TickAt(1);
    TickAt(2);
    EXPECT_TRUE(Sound->SoundEffects.empty());
    EXPECT_EQ(Log.Count("Warning! TZorSound.PlayMusic (, 100, 100, ) Music not found"), 1);
    EXPECT_TRUE(Log.Contains("Warning! TZorSound.GetEventSoundName (Nope) Not found sound event"));
}

struct TVolumeStep {
    int64_t Ms;
    int Old; // -1: never set
    int New;
};

// The old music fades over the first 1000 ms: 80 x 750 / 1000 = 60 at 250. It still plays,
// silently, at 1000; the tick at 1001 stops it and starts the new one, which reaches 80 x 500 /
// 1000 = 40 at 1500. Only the channels' volumes move, MusicVolume stays at 80, and ChangeTime goes
// back to -1 when the change is over.
TEST_F(Timed, ChangeMusicFadesTheOldOutAndTheNewIn) {
    MusicVolume = 80;
    Sound->PlayMusic("Old.mo3", 80, 100, true, true);
    Sound->ChangeMusic("New.mo3", 1000, 1000, 0, 0);
    const TAudioHandle Old = HandleOf("Old.mo3");
    const TAudioHandle New = HandleOf("New.mo3");
    const TVolumeStep Steps[] = {
        {0, 80, -1},  {250, 60, -1}, {500, 40, -1}, {999, 0, -1},  {1000, 0, -1},
        {1001, 0, 0}, {1500, 0, 40}, {2000, 0, 80}, {2001, 0, 80}, {3000, 0, 80},
    };
    for (const TVolumeStep& S : Steps) {
        TickAt(S.Ms);
        EXPECT_EQ(VolumeOf(Old), S.Old) << S.Ms;
        EXPECT_EQ(VolumeOf(New), S.New) << S.Ms;
        EXPECT_EQ(Audio->IsPlaying(Old), S.Ms <= 1000) << S.Ms;
        EXPECT_EQ(Audio->IsPlaying(New), S.Ms > 1000) << S.Ms;
    }
    EXPECT_EQ(CurrentMusic, "New.mo3");
    EXPECT_TRUE(Audio->Looped.count(New));
    EXPECT_EQ(Sound->ChangeTime, -1);
    EXPECT_EQ(MusicVolume, 80);
}

// With no new music named, the fade-out runs as usual, but nothing is played and no missing music
// is reported.
TEST_F(Timed, AChangeToNoMusicFadesTheOldOutAndPlaysNothing) {
    MusicVolume = 80;
    Sound->PlayMusic("Old.mo3", 80, 100, true, true);
    const size_t Plays = Audio->Plays.size();
    Sound->ChangeMusic("", 1000, 1000, 0, 0);
    const TAudioHandle Old = HandleOf("Old.mo3");
    const TVolumeStep Steps[] = {{0, 80, -1}, {500, 40, -1}, {999, 0, -1}, {1001, 0, -1}, {3000, 0, -1}};
    for (const TVolumeStep& S : Steps) {
        TickAt(S.Ms);
        EXPECT_EQ(VolumeOf(Old), S.Old) << S.Ms;
        EXPECT_EQ(Audio->IsPlaying(Old), S.Ms <= 1000) << S.Ms;
    }
    EXPECT_EQ(Audio->Plays.size(), Plays);
    EXPECT_EQ(Sound->ChangeTime, -1);
    EXPECT_FALSE(Log.Contains("Music not found"));
}

TEST_F(Timed, ChangeMusicWithoutMusicAndALateTick) {
    MusicVolume = 70;
    Sound->ChangeMusic("New.mo3", 1000, 1000, 0, 0);
    TickAt(500);
    EXPECT_TRUE(Audio->Plays.empty());
    // The first tick after the fade-out comes 4000 ms into a fade-in of 1000 ms. Without a limit
    // the volume would be 70 x 4000 / 1000 = 280, so it has to stop at 70, and the same tick must
    // end the change.
    TickAt(5000);
    const TAudioHandle New = HandleOf("New.mo3");
    EXPECT_TRUE(Audio->IsPlaying(New));
    EXPECT_EQ(VolumeOf(New), 70) << "never above MusicVolume";
    EXPECT_EQ(Sound->ChangeTime, -1);
}

// The amount taken off is the event's percentage scaled by SoundVolume: 50 x 60 / 100 = 30 for
// Duck, so 80 drops to 50, and 25 x 60 / 100 = 15 for Hush. It comes off whole on the tick that
// plays the effect, then follows a ramp from the next tick: down over 1000 ms, held, and back up
// over the last 1000 of the 4000 ms. When Hush takes over at 1501 the volume is 80 - 15 = 65, not
// 50 - 15 = 35.
TEST_F(Timed, AnEffectLowersTheMusicWithoutTouchingMusicVolume) {
    struct TCase {
        const char* What;
        std::vector<std::pair<int64_t, const char*>> Effects; // added at these times
        std::vector<std::pair<int64_t, int>> Volumes;         // music volume after these ticks
    };
    const TCase Cases[] = {
        {"one lowering",
         {{0, "Duck"}},
         {{1, 50},
          {2, 80},
          {251, 72},
          {501, 65},
          {1000, 50},
          {2000, 50},
          {3001, 50},
          {3501, 65},
          {4001, 80},
          {4002, 80},
          {6000, 80}}},
        {"a second lowering gives the first amount back",
         {{0, "Duck"}, {1500, "Hush"}},
         {{1, 50}, {1000, 50}, {1501, 65}, {2001, 72}, {2500, 65}, {5502, 80}, {6000, 80}}},
        {"a late tick ends at the full volume", {{0, "Duck"}}, {{1, 50}, {10000, 80}}},
    };
    for (const TCase& C : Cases) {
        SCOPED_TRACE(C.What);
        Time.Set(Start);
        NewEngine();
        Load();
        MusicVolume = 80;
        SoundVolume = 60;
        Sound->PlayMusic("Old.mo3", 80, 60, true, true);
        const TAudioHandle Old = HandleOf("Old.mo3");
        auto Effect = C.Effects.begin();
        for (const auto& [Ms, Volume] : C.Volumes) {
            // Effects are added with the clock at their own time, because a start time of -1 takes
            // the current one. The strict comparison puts each effect in the queue before the
            // first tick at which it is due.
            for (; Effect != C.Effects.end() && Effect->first < Ms; ++Effect) {
                Time.Set(Start + Effect->first);
                Sound->AddSoundEffect(Effect->second, 100, -1, false, 0, 0, 0, 0, 0, 0);
            }
            TickAt(Ms);
            EXPECT_EQ(VolumeOf(Old), Volume) << Ms;
            EXPECT_EQ(MusicVolume, 80) << Ms;
        }
        EXPECT_EQ(Sound->DuckStart, 0);
    }
    // The lowering effect itself sounds at 100 x 60 / 100 x 60 / 100.
    EXPECT_EQ(VolumeOf(HandleOf("Duck.ogg")), 36);
}

// Without a name, All chooses between stopping the music alone and stopping every channel, and the
// repeating Rain stays queued either way. With a name, All has no effect: only that sound stops,
// and the event's name or its file name also reaches the drawn variant and its queue entry.
TEST_F(Timed, StopMusicByKindOrByName) {
    struct TCase {
        bool All;
        const char* Name;
        bool OldPlays, BellPlays, RainPlays;
        bool RainQueued, NopeQueued;
    };
    const TCase Cases[] = {
        {false, "", false, true, true, true, false},
        {true, "", false, false, false, true, false},
        {false, "Rain", true, true, false, false, true},
        {false, "Rain.ogg", true, true, false, false, true},
        {false, "Bell.ogg", true, false, true, true, true},
        {true, "Other", true, true, true, true, true},
    };
    for (const TCase& C : Cases) {
        SCOPED_TRACE(testing::Message() << C.All << " '" << C.Name << "'");
        Time.Set(Start);
        NewEngine();
        Load();
        Sound->PlayMusic("Old.mo3", 100, 100, true, true);
        Sound->PlayMusic("Bell.ogg", 100, 100, false, false);
        // With 60000 ms between plays, Rain sounds once at the first tick and is still queued when
        // StopMusic runs, as is Nope, which isn't due yet.
        Sound->AddSoundEffect("Rain", 100, -1, true, 60000, 0, 0, 0, 0, 0);
        Sound->AddSoundEffect("Nope", 100, Start + 60000, false, 0, 0, 0, 0, 0, 0);
        TickAt(1);
        // The variant is drawn at random, so its channel is known only from the play itself.
        const TAudioHandle Rain = LastPlayed();

        Sound->StopMusic(C.All, C.Name);
        EXPECT_EQ(Audio->IsPlaying(HandleOf("Old.mo3")), C.OldPlays);
        EXPECT_EQ(Audio->IsPlaying(HandleOf("Bell.ogg")), C.BellPlays);
        EXPECT_EQ(Audio->IsPlaying(Rain), C.RainPlays);
        bool RainQueued = false;
        bool NopeQueued = false;
        for (const TSoundEffect& E : Sound->SoundEffects) {
            RainQueued |= E.Event == "Rain";
            NopeQueued |= E.Event == "Nope";
        }
        EXPECT_EQ(RainQueued, C.RainQueued);
        EXPECT_EQ(NopeQueued, C.NopeQueued);
    }
}

// The tone lasts 500 ms and only 200 ms of it run outside the pause, so it can't end by itself and
// spoil the position checks.
TEST_F(Timed, PauseHoldsEveryChannelUntilResume) {
    Sound->PlayMusic("Bell.ogg", 100, 100, false, false);
    const TAudioHandle Bell = HandleOf("Bell.ogg");
    Time.Advance(100);
    const uint64_t Before = Audio->Position(Bell);
    EXPECT_GT(Before, 0u);
    Sound->Pause();
    EXPECT_TRUE(Sound->Paused);
    Time.Advance(300);
    EXPECT_EQ(Audio->Position(Bell), Before);
    Sound->Resume();
    EXPECT_FALSE(Sound->Paused);
    Time.Advance(100);
    EXPECT_GT(Audio->Position(Bell), Before);
}

TEST_F(Timed, TheSoundInterfacePlaysNamedEventsNow) {
    std::shared_ptr<IZorMusic> Music = Sound->InterfaceMethods;
    Music->PlayMusic("");
    EXPECT_TRUE(Sound->SoundEffects.empty());
    Music->PlayMusic("Bell");
    ASSERT_EQ(Sound->SoundEffects.size(), 1u);
    EXPECT_EQ(Sound->SoundEffects[0].StartTime, Start);
    TickAt(1);
    EXPECT_EQ(LastPlayed(), HandleOf("Bell.ogg"));
    EXPECT_EQ(Audio->Plays.back().Volume, 80);

    // The toolkit may hold the interface longer than the engine lives.
    Sound.reset();
    // The interface must notice that the engine is gone and do nothing. Audio must not be used
    // from here on either, because the engine owned that output.
    Music->PlayMusic("Bell");
}

} // namespace
