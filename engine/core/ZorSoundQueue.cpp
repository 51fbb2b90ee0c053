// The sound engine over time: the queue of effects, music changes, the lowering of
// the music under effects, stopping, and the per-frame tick.
#include "engine/core/ZorSound.h"

#include "engine/core/ZorLogEngine.h"
#include "engine/core/ZorSoundHelpers.h"
#include "platform/os/Clock.h"
#include "platform/vcl/TextConvert.h"

#include <algorithm>
#include <charconv>
#include <stdexcept>

using namespace ZorSoundDetail;

namespace {

// A lowering fades the music down over its first second and up over its last.
constexpr int64_t FadeMs = 1000;

// Searches for ".ogg" at each position of the name. The bound is written as I + 4 because size() -
// 4 would wrap round for a name under four characters; such a name skips the loop and gives false.
bool ContainsOggExtension(const std::string& Name) {
    for (size_t I = 0; I + 4 <= Name.size(); ++I) {
        if (SameText(std::string_view(Name).substr(I, 4), ".ogg")) {
            return true;
        }
    }
    return false;
}

// True when FileName is the event's sound or one of its variants.
bool EventOwnsFile(const TZorXMLTag* Tag, const std::string& FileName) {
    if (!Tag) {
        return false;
    }
    // A missing tag or a VerCount that is not an integer owns nothing, so a bad event description
    // can't stop a foreign channel.
    int32_t Count = 0;
    try {
        Count = IntAttribute(*Tag, "VerCount", 0);
    } catch (const std::exception&) {
        return false;
    }
    if (Count == 0) {
        return FileName == Tag->Value;
    }
    // A variant: the event's text without its extension, a number from 1 to the
    // count (1 for a count below 0, as drawn), and ".ogg".
    const std::string Stem = DropLast(Tag->Value, 4);
    // The length test comes first: it leaves at least one character between stem and extension, so
    // reading Digits[0] below is valid.
    if (FileName.size() <= Stem.size() + 4 || FileName.compare(0, Stem.size(), Stem) != 0 ||
        FileName.compare(FileName.size() - 4, 4, ".ogg") != 0) {
        return false;
    }
    const std::string_view Digits(FileName.data() + Stem.size(), FileName.size() - Stem.size() - 4);
    int32_t V = 0;
    const auto [End, Fault] = std::from_chars(Digits.data(), Digits.data() + Digits.size(), V);
    // The whole middle must be the number, without leading zeros. With the text "hit.ogg" and a
    // count of 3, "hit2.ogg" belongs to the event, while "hit02.ogg", "hit2b.ogg" and "hit4.ogg"
    // do not. A number too large for 32 bits sets Fault and is refused.
    return Fault == std::errc() && End == Digits.data() + Digits.size() && Digits[0] != '0' && V >= 1 &&
           V <= std::max(Count, 1);
}

// A file name given as an event's name stands for the event.
std::string EventNameOf(const std::string& Name) {
    return ContainsOggExtension(Name) ? DropLast(Name, 4) : Name;
}

} // namespace

void TZorSoundInterfaceMethods::PlayMusic(const std::string& Name) {
    try {
        if (!Name.empty() && Sound) {
            // The -1 start time makes AddSoundEffect use the current clock, so the sound comes out
            // of a later TickQueue and not out of this call.
            Sound->AddSoundEffect(Name, 100, -1, false, 0, 0, 0, 0, 0, 0);
        }
    } catch (const std::exception&) {
        LogError("TZorSoundInterfaceMethods.PlayMusic (" + Name + ")");
    }
}

void TZorSound::AddSoundEffect(const std::string& AName, int32_t Volume, int64_t StartTime, bool Repeating,
                               int32_t RepeatInterval, int32_t WindowLength, int32_t WindowPause,
                               int32_t ChangeMusicPercent, int32_t ChangeMusicDuration, int32_t Pan) {
    std::string Name = AName;
    try {
        Name = EventNameOf(Name);
        TSoundEffect Effect;
        // The sound file is looked up now, at queueing. Volume, lowering and pan likewise come
        // from the event's attributes, read under the name without its extension.
        GetEventSoundName(Name, Effect.Name);
        Effect.Event = Name;
        const int32_t EventVolume = GetEventSoundVolume(Name, "Volume");
        Effect.ChangeMusicPercent = GetEventSoundVolume(Name, "ChangeMusicPercent");
        Effect.ChangeMusicDuration = GetEventSoundVolume(Name, "ChangeMusicDuration");
        Effect.Pan = GetEventSoundVolume(Name, "Pan");
        Effect.StartTime = StartTime == -1 ? Clock().NowMs() : StartTime;
        Effect.Repeating = Repeating;
        Effect.RepeatInterval = RepeatInterval;
        Effect.WindowLength = WindowLength;
        Effect.WindowPause = WindowPause;
        // The first window opens at the start time itself; TickQueue moves it on from there.
        Effect.WindowStart = Effect.StartTime;
        // An event volume of 80 with SoundVolume 50 is queued as 40. A later change of SoundVolume
        // does not alter this stored value.
        Effect.Volume = RoundToInt(static_cast<double>(EventVolume) * SoundVolume / 100);
        SoundEffects.push_back(std::move(Effect));
    } catch (const std::exception&) {
        LogError("TZorSound.AddSoundEffect (" + Name + ", " + std::to_string(Volume) + ", " +
                 std::to_string(StartTime) + ", " + BoolText(Repeating) + ", " +
                 std::to_string(RepeatInterval) + ", " + std::to_string(WindowLength) + ", " +
                 std::to_string(WindowPause) + ", " + std::to_string(ChangeMusicPercent) + ", " +
                 std::to_string(ChangeMusicDuration) + ", " + std::to_string(Pan) + ")");
    }
}

void TZorSound::ChangeMusic(const std::string& Name, int32_t Delay, int32_t AFadeDuration, int32_t,
                            int32_t ExtraDelay) {
    try {
        // There is one pending change, so a new call replaces an earlier one. Clearing
        // ChangeStarted matters when the earlier change is already fading in: without it
        // TickMusicChange would neither stop the old music nor start the new.
        NextMusic = Name;
        ChangeTime = Clock().NowMs() + Delay + ExtraDelay;
        FadeDuration = AFadeDuration;
        ChangeStarted = false;
    } catch (const std::exception&) {
        LogError("TZorSound.ChangeMusic (" + Name + "...");
    }
}

void TZorSound::StopMusic(bool All, const std::string& Name) {
    try {
        // A name stops its own channels and queued plays and, read as an event name the
        // way AddSoundEffect reads it, those of the event's sounds.
        const std::string EventName = EventNameOf(Name);
        const TZorXMLTag* Event =
            !EventName.empty() && SoundsEvents ? SoundsEvents->FindTagRecursive(EventName) : nullptr;
        for (const TOneMusic& Entry : MusicList) {
            if (Entry.Name == Name || EventOwnsFile(Event, Entry.Name) ||
                (Name.empty() && (All || Entry.IsMusic))) {
                Output().Stop(Entry.Handle);
            }
        }
        // Queued plays are matched by sound file or by event. With an empty name just the entries
        // whose event had no sound file go, so other queued effects still play after the channels
        // are stopped.
        std::erase_if(SoundEffects, [&](const TSoundEffect& Effect) {
            return Effect.Name == Name || (!EventName.empty() && Effect.Event == EventName);
        });
    } catch (const std::exception&) {
        LogError("TZorSound.StopMusic (" + BoolText(All) + ")");
    }
}

int32_t TZorSound::LoweredMusicVolume() const {
    // The whole amount is taken off for as long as a lowering runs, even during its fades;
    // TickLowering adds back the part that is not yet lowered or already restored.
    return DuckStart > 0 ? MusicVolume - DuckAmount : MusicVolume;
}

void TZorSound::SetPlayingMusicVolume(int32_t Volume) {
    SetCurrentMusicVolume(Volume);
}

void TZorSound::SetCurrentMusicVolume(int32_t Volume) {
    const int32_t Index = FindMusicByName(CurrentMusic);
    if (Index >= 0) {
        Output().SetVolume(MusicList[static_cast<size_t>(Index)].Handle, std::clamp(Volume, 0, 100));
    }
}

void TZorSound::FreeExpiredCopies(int64_t Now) {
    for (size_t I = 0; I < MusicList.size();) {
        const TOneMusic& Entry = MusicList[I];
        if (Entry.ExpiryTime > 0 && Entry.ExpiryTime < Now) {
            Output().Free(Entry.Handle);
            MusicList.erase(MusicList.begin() + static_cast<std::ptrdiff_t>(I));
        } else {
            ++I;
        }
    }
}

void TZorSound::TickLowering(int64_t Now) {
    if (DuckStart <= 0 || Now <= DuckStart) {
        return;
    }
    // Read before DuckStart can be cleared below, so the last tick still starts from the lowered
    // volume and ends at the full one.
    const int32_t Lowered = LoweredMusicVolume();
    const int64_t T = Now - DuckStart;
    if (T > 0 && T < FadeMs) {
        // With MusicVolume 80 and an amount of 30, Lowered is 50; 500 ms into the fall this gives
        // 50 + 30 * 0.5 = 65.
        SetCurrentMusicVolume(RoundToInt(Lowered + DuckAmount * (1 - static_cast<double>(T) / FadeMs)));
    }
    const int64_t RiseStart = DuckStart + DuckDuration - FadeMs;
    if (Now > RiseStart) {
        // The cap makes a late tick land on the full volume and not above it. When DuckDuration is
        // 1500 the rise begins at 500 ms, inside the fall; both then set a volume and the rise,
        // coming second, wins.
        const int64_t U = std::min(Now - RiseStart, FadeMs);
        SetCurrentMusicVolume(RoundToInt(Lowered + static_cast<double>(U) * DuckAmount / FadeMs));
    }
    if (Now > DuckStart + DuckDuration) {
        DuckStart = 0;
    }
}

void TZorSound::TickMusicChange(int64_t Now) {
    if (ChangeTime == -1) {
        return;
    }
    const int32_t Volume = LoweredMusicVolume();
    const int64_t Remaining = ChangeTime - Now;
    if (Remaining > 0 && Remaining < FadeMs) {
        // The old music fades out over the last second before the change: with 250 ms left and a
        // volume of 80 it plays at 20. Remaining of 0 or less is left to the branch below.
        Output().SetVolume(GetMusicByName(CurrentMusic),
                           std::clamp(RoundToInt(static_cast<double>(Remaining) * Volume / FadeMs), 0, 100));
    }
    if (Now > ChangeTime) {
        if (!ChangeStarted) {
            // Stopping comes before playing because it stops every channel flagged as music, which
            // would include the new one.
            StopMusic(false, "");
            // A change to no music ends with the silence.
            if (!NextMusic.empty()) {
                PlayMusic(NextMusic, Volume, SoundVolume, true, true);
            }
        }
        // The rise takes the last second of FadeDuration, and the clamp keeps the time before it
        // silent. With a duration of 3000 and a volume of 80, the new music is at 0 until 2000 ms
        // after the change and at 40 at 2500 ms. A duration of 0 gives full volume at once.
        const double Part = 1 - static_cast<double>(ChangeTime + FadeDuration - Now) / FadeMs;
        const int32_t FadeIn = std::min(RoundToInt(Part * Volume), Volume);
        Output().SetVolume(GetMusicByName(NextMusic), std::clamp(FadeIn, 0, 100));
        ChangeStarted = true;
        if (ChangeTime + FadeDuration < Now) {
            ChangeTime = -1;
        }
    }
}

void TZorSound::StartLowering(const TSoundEffect& Effect, int64_t Now) {
    // A lowering that still runs gives its amount back first: MusicVolume itself always
    // holds the full volume, so only the new amount counts from here.
    DuckAmount =
        RoundToInt(static_cast<double>(Effect.ChangeMusicPercent) * std::min(MusicVolume, SoundVolume) / 100);
    SetCurrentMusicVolume(MusicVolume - DuckAmount);
    DuckStart = Now;
    DuckDuration = Effect.ChangeMusicDuration;
}

void TZorSound::TickQueue(int64_t Now) {
    for (size_t I = 0; I < SoundEffects.size();) {
        TSoundEffect& Effect = SoundEffects[I];
        if (Effect.StartTime >= Now) {
            ++I;
            continue;
        }
        // Worked out afresh for each effect, since one handled earlier in this loop may have
        // started a lowering. A queued volume of 40 with MusicVolume 60 lowered by 20 gives 16
        // here.
        const int32_t AsMusic = RoundToInt(static_cast<double>(Effect.Volume) * LoweredMusicVolume() / 100);
        const int32_t AsSound = RoundToInt(static_cast<double>(Effect.Volume) * SoundVolume / 100);
        if (Effect.Repeating && Effect.WindowLength > 0) {
            if (Effect.WindowStart >= Now) {
                // The next window has not begun.
            } else if (Now < Effect.WindowStart + Effect.WindowLength) {
                PlayMusic(Effect.Name, AsMusic, AsSound, false, false);
                Effect.StartTime = Now + Effect.RepeatInterval;
            } else {
                // The window has passed, so it moves on by one length and pause per tick, and
                // StartTime stays so that the next tick looks again. A window from 10000 with
                // length 5000 and pause 2000 next opens at 17000. The sum is widened first so it
                // can't overflow 32 bits.
                Effect.WindowStart += static_cast<int64_t>(Effect.WindowLength) + Effect.WindowPause;
            }
            ++I;
        } else if (Effect.Repeating) {
            PlayMusic(Effect.Name, Effect.Volume, Effect.Volume, false, false);
            Effect.StartTime = Now + Effect.RepeatInterval;
            ++I;
        } else {
            const TSoundEffect Played = Effect;
            PlayMusic(Played.Name, AsMusic, AsSound, false, false);
            // Only effects that play once lower the music; the repeating branches above never
            // start a lowering.
            if (Played.ChangeMusicPercent > 0) {
                StartLowering(Played, Now);
            }
            SoundEffects.erase(SoundEffects.begin() + static_cast<std::ptrdiff_t>(I));
        }
    }
}

// Now must come from the same clock as Clock().NowMs(), which supplies the stored times. The order
// matters: a pending change sets its volume after the lowering and so overrides it on the current
// music, and a lowering started by the queue begins its fade on the next tick. An exception skips
// the remaining steps of this tick.
void TZorSound::TickMusicTimer(int64_t Now) {
    try {
        FreeExpiredCopies(Now);
        TickLowering(Now);
        TickMusicChange(Now);
        TickQueue(Now);
    } catch (const std::exception&) {
        LogError("TZorSound.TickMusicTimer (" + std::to_string(Now) + ")");
    }
}
