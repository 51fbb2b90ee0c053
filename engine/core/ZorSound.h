#pragma once
#include "engine/core/ZorInterfaces.h"
#include "engine/core/ZorParser.h"
#include "platform/audio/Audio.h"

#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

// The sound engine: sound events described by an XML document, the loaded sound and
// music channels, a queue of timed effects, music changes with cross-fades and the
// lowering of the music while certain effects play.

class TFileFolder;
class TZorSound;

// One loaded channel, or a temporary copy of an effect.
struct TOneMusic {
    std::string Name;     // the file name it was loaded as
    bool IsMusic = false; // modules at loading, then as last played
    TAudioHandle Handle = 0;
    int32_t Size = 0;       // bytes it was made from; 0 for a stream played from a file
    int64_t ExpiryTime = 0; // tick after which a temporary copy is freed; 0 for others
    TAudioBytes Bytes;      // the memory it plays from; shared with an archive entry
};
using TMusicList = std::vector<TOneMusic>;

// One queued effect.
struct TSoundEffect {
    std::string Name;      // the sound file to play; empty when the event was not found
    std::string Event;     // the event it was queued for
    int64_t StartTime = 0; // plays at the first tick after this one
    bool Repeating = false;
    int32_t RepeatInterval = 0;
    int32_t WindowLength = 0; // above 0: plays only inside windows of this length
    int32_t WindowPause = 0;  // silence between two windows
    int64_t WindowStart = 0;
    int32_t Volume = 0; // the event's volume scaled by SoundVolume
    int32_t ChangeMusicPercent = 0;
    int32_t ChangeMusicDuration = 0;
    int32_t Pan = 0; // stored only
};
using TSoundEffects = std::vector<TSoundEffect>;

// The engine's sound interface for the interface toolkit.
class TZorSoundInterfaceMethods : public IZorMusic {
public:
    // Queues the event to play now; nothing for an empty name.
    void PlayMusic(const std::string& Name) override;

    TZorSound* Sound = nullptr; // not owned; cleared when the engine goes
};

class TZorSound {
public:
    TZorSound();
    ~TZorSound();
    TZorSound(const TZorSound&) = delete;
    TZorSound& operator=(const TZorSound&) = delete;

    // Opens Output, or the default sound device at 44100 Hz when none is given.
    void Init(intptr_t WindowHandle, std::unique_ptr<IAudio> Output = nullptr);
    void Pause();
    void Resume();
    // Changes nothing: volumes reach a channel when it is next played.
    void SetVolume(int32_t AMusicVolume, int32_t ASoundVolume, int32_t Unused);

    void LoadSoundsEventsFromFile(const std::string& FileName, const std::string& Folder, bool LoadSounds);
    void LoadSoundsEventsFromFileFolder(const std::string& FileName, TFileFolder* Folder, bool LoadSounds);
    void LoadSoundsFormSoundsEvents(bool FromFolder, TFileFolder* Folder, const std::string& Dir);
    void LoadSoundsOrMusicFromDir(const std::string& FileName, const std::string& Dir);
    // Starts reading a music file of Dir ahead, for LoadSoundsOrMusicFromDir of the same
    // name and folder later; silent, and nothing when the file is not music or not there.
    void PrepareMusicFromDir(const std::string& FileName, const std::string& Dir);
    void LoadSoundsOrMusicFromFolder(const std::string& FileName, TFileFolder* Folder);
    void LoadAllSoundsAndMusicFromDir(const std::string& Dir, bool LoadSounds, bool LoadMusic);
    void LoadAllSoundsAndMusicFromFileFilder(TFileFolder* Folder, bool LoadSounds, bool LoadMusic);
    // Kind 0 makes a stream, kind 1 a looping music module.
    void LoadMusicFromStream(TAudioBytes Buffer, const std::string& Name, int Kind);
    void AddEmptyMusic(const std::string& Name);

    int32_t FindMusicByName(const std::string& Name);
    TAudioHandle GetMusicByName(const std::string& Name);
    void GetEventSoundName(const std::string& Event, std::string& FileName);
    int32_t GetEventSoundVolume(const std::string& Event, const std::string& Attribute);
    void PlayMusic(const std::string& Name, int32_t MusicVol, int32_t SoundVol, bool IsMusic, bool Loop);

    void AddSoundEffect(const std::string& Name, int32_t Volume, int64_t StartTime, bool Repeating,
                        int32_t RepeatInterval, int32_t WindowLength, int32_t WindowPause,
                        int32_t ChangeMusicPercent, int32_t ChangeMusicDuration, int32_t Pan);
    void ChangeMusic(const std::string& Name, int32_t Delay, int32_t AFadeDuration, int32_t Unused,
                     int32_t ExtraDelay);
    void StopMusic(bool All, const std::string& Name);
    // The channel of the current music plays on at Volume (0 to 100) from now; its
    // frequency and pan stay. Nothing when no current music is loaded.
    void SetPlayingMusicVolume(int32_t Volume);
    void TickMusicTimer(int64_t Now);

    std::shared_ptr<TZorSoundInterfaceMethods> InterfaceMethods;
    TSoundEffects SoundEffects;
    std::unique_ptr<TZorParser> SoundsEvents; // none until one is loaded
    bool Paused = false;
    TMusicList MusicList;
    TFileFolder* FileFolder = nullptr; // not owned
    bool FromFileFolder = false;
    std::string SoundsDir; // ends in a separator; empty when sounds come from the archive

    // The music change.
    std::string NextMusic;
    int64_t ChangeTime = -1; // -1: no change pending
    int32_t FadeDuration = 0;
    bool ChangeStarted = false;

    // The lowering of the music under an effect; DuckStart 0 when none runs.
    int64_t DuckStart = 0;
    int32_t DuckDuration = 0;
    int32_t DuckAmount = 0;

private:
    IAudio& Output();
    // The music volume as lowered by a running lowering.
    int32_t LoweredMusicVolume() const;
    // Makes a temporary copy of entry Index to play; the index to play and whether it
    // must start from the beginning.
    int32_t MakeTemporaryCopy(int32_t Index, bool& Restart);
    void FreeExpiredCopies(int64_t Now);
    void TickLowering(int64_t Now);
    void TickMusicChange(int64_t Now);
    void TickQueue(int64_t Now);
    void StartLowering(const TSoundEffect& Effect, int64_t Now);
    void SetCurrentMusicVolume(int32_t Volume);

    std::unique_ptr<IAudio> Audio;
    // Music files being read ahead, by their paths.
    std::vector<std::pair<std::string, TAudioBytes>> PreparedMusic;
};

// The program's sound engine, made by the game at start-up.
extern TZorSound* Sounds;
// Volumes 0 to 100, set by the game from its options.
extern int32_t MusicVolume;
extern int32_t SoundVolume;
// The channel last played as music; empty at start.
extern std::string CurrentMusic;
