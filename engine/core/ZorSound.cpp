/*
 * Keeps a list of loaded effects and music and plays them by name through an audio output. Init
 * has to supply that output first, because loading and playing go through Output(), which throws
 * without one. File names come from an events document, a folder or an archive; the loaders append
 * entries to MusicList, and PlayMusic looks names up there, adding a temporary copy when an effect
 * has already advanced past its start. Failures while loading or playing are caught here, so a
 * caller gets a missing entry or silence instead of an exception.
 */
#include "engine/core/ZorSound.h"

#include "engine/core/FileFolder.h"
#include "engine/core/ZorLogEngine.h"
#include "engine/core/ZorSoundHelpers.h"
#include "platform/os/Clock.h"
#include "platform/os/Files.h"
#include "platform/os/Random.h"
#include "platform/vcl/TextConvert.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <stdexcept>

using namespace ZorSoundDetail;

TZorSound* Sounds = nullptr;
int32_t MusicVolume = 100;
int32_t SoundVolume = 100;
// Name of the music PlayMusic last started; playing an effect leaves it unchanged.
std::string CurrentMusic;

namespace ZorSoundDetail {

std::string BoolText(bool Value) {
    return Value ? "-1" : "0";
}

int32_t RoundToInt(double Value) {
    const double R = std::nearbyint(Value);
    // Written as a negated comparison so that NaN, for which every comparison is false, also ends
    // here instead of reaching the cast, which would be undefined. In the default rounding mode
    // ties go to the even number: 2.5 gives 2 and 3.5 gives 4.
    if (!(R >= std::numeric_limits<int32_t>::min())) {
        return std::numeric_limits<int32_t>::min();
    }
    if (R > std::numeric_limits<int32_t>::max()) {
        return std::numeric_limits<int32_t>::max();
    }
    return static_cast<int32_t>(R);
}

int32_t StrToInt(std::string_view Text) {
    const std::optional<int64_t> Value = ParseDecimalInteger(Text);
    // The text is parsed as 64 bits first, so that a number such as 3000000000 is recognised as
    // too large and refused instead of being cut down to 32 bits.
    if (!Value || *Value < std::numeric_limits<int32_t>::min() ||
        *Value > std::numeric_limits<int32_t>::max()) {
        throw std::invalid_argument("'" + std::string(Text) + "' is not a valid integer value");
    }
    return static_cast<int32_t>(*Value);
}

int32_t IntAttribute(const TZorXMLTag& Tag, const std::string& Name, int32_t Default) {
    const TZorParserAttribute* Attribute = Tag.FindAttribute(Name);
    // Only a missing attribute gives Default; one that is present but not a valid number throws,
    // and the calling method has to catch that.
    return Attribute ? StrToInt(Attribute->Value) : Default;
}

std::string DropLast(const std::string& Text, size_t Count) {
    return Text.size() > Count ? Text.substr(0, Text.size() - Count) : std::string();
}

std::string VariantName(const std::string& Text, int32_t V) {
    // The last four characters are taken to be a dot and extension, and the result is an ogg name
    // whatever the original was: "step.wav" with V = 2 gives "step2.ogg". Loading and event lookup
    // both build names here, so they agree.
    return DropLast(Text, 4) + std::to_string(V) + ".ogg";
}

} // namespace ZorSoundDetail

namespace {

// The last three characters of a name in lower case: the kind of file it is.
std::string Extension(const std::string& Name) {
    // The dot is not looked at, and a name of three characters or fewer is used whole, which also
    // keeps the subtraction from wrapping around.
    return LowerCaseAscii(Name.size() > 3 ? std::string_view(Name).substr(Name.size() - 3) : Name);
}

bool IsSoundFile(const std::string& Name) {
    const std::string Ext = Extension(Name);
    return Ext == "ogg" || Ext == "wav";
}

bool IsMusicFile(const std::string& Name) {
    return Extension(Name) == "mo3";
}

// A name read from the sound-events file stays inside the sounds folder: it may hold
// sub-folders, but it is not absolute and never climbs out with "..".
bool StaysInFolder(const std::string& Name) {
    // A colon is refused anywhere in the name, which rules out drive prefixes such as "C:".
    if ((!Name.empty() && (Name[0] == '/' || Name[0] == '\\')) || Name.find(':') != std::string::npos) {
        return false;
    }
    size_t Start = 0;
    while (Start <= Name.size()) {
        size_t End = Name.find_first_of("/\\", Start);
        if (End == std::string::npos) {
            End = Name.size();
        }
        // Whole path parts are compared, so "a/../b" is refused while "a/..b" passes. Both kinds
        // of slash separate parts on every platform. An empty name has one empty part and passes.
        if (Name.compare(Start, End - Start, "..") == 0) {
            return false;
        }
        Start = End + 1;
    }
    return true;
}

void RequireInFolder(const std::string& Name) {
    if (!StaysInFolder(Name)) {
        throw std::invalid_argument("file name leaves the sounds folder");
    }
}

// The whole file as bytes the channel may share; throws when it cannot be read.
TAudioBytes ReadBuffer(const std::string& Path) {
    std::optional<std::string> Bytes = ReadWholeFile(Path);
    if (!Bytes) {
        throw std::runtime_error("cannot read " + Path);
    }
    return std::make_shared<const std::string>(std::move(*Bytes));
}

// The bytes of an archive entry as last loaded, owned together with the entry.
TAudioBytes EntryBytes(const TFileFolder& Folder, int Index) {
    const std::shared_ptr<TMemoryStream>& Stream = Folder.MemFiles().at(static_cast<size_t>(Index)).MStream;
    // The aliasing constructor of shared_ptr points at the string inside the stream but shares
    // ownership of the stream itself, so the bytes stay alive without a copy even if the archive
    // lets go of its entry.
    return TAudioBytes(Stream, &Stream->Bytes());
}

// Turns a null archive into an exception, so each caller reports it through the same catch block
// as its other failures.
TFileFolder& Require(TFileFolder* Folder) {
    if (!Folder) {
        throw std::invalid_argument("no archive");
    }
    return *Folder;
}

constexpr int64_t TemporaryCopyLife = 5000;

} // namespace

TZorSound::TZorSound() : InterfaceMethods(std::make_shared<TZorSoundInterfaceMethods>()) {
    // The methods object is shared and may outlive this one, so it holds a plain back pointer that
    // the destructor sets to null.
    InterfaceMethods->Sound = this;
    LogHint("TZorSound Created!");
}

TZorSound::~TZorSound() {
    InterfaceMethods->Sound = nullptr;
}

IAudio& TZorSound::Output() {
    if (!Audio) {
        throw std::logic_error("sound output not opened");
    }
    return *Audio;
}

void TZorSound::Init(intptr_t WindowHandle, std::unique_ptr<IAudio> AOutput) {
    try {
        ChangeTime = -1;
        // A caller may hand in its own output; otherwise one is opened. When opening throws, the
        // assignment does not take place and Audio keeps what it held before.
        Audio = AOutput ? std::move(AOutput) : OpenAudio(44100);
    } catch (const std::exception&) {
        LogError("TZorSound.Init (" + std::to_string(WindowHandle) + ")");
    }
}

void TZorSound::Pause() {
    // The flag is set even when there is no output yet; only the call on the device needs one.
    Paused = true;
    if (Audio) {
        Audio->Pause();
    }
}

void TZorSound::Resume() {
    Paused = false;
    if (Audio) {
        Audio->Start();
    }
}

void TZorSound::SetVolume(int32_t, int32_t, int32_t) {}

void TZorSound::LoadSoundsEventsFromFile(const std::string& FileName, const std::string& Folder,
                                         bool LoadSounds) {
    try {
        if (!FileExists(Folder + FileName)) {
            LogWarning("TZorSound.LoadSoundsEventsFromFile (" + FileName + ", " + Folder +
                       ") File not found");
            return;
        }
        // The previous events are dropped before the new document is parsed, so a failed parse
        // does not bring them back.
        SoundsEvents = std::make_unique<TZorParser>();
        SoundsEvents->LoadFromFile(Folder + FileName);
        if (LoadSounds) {
            // With false as the first argument the archive is not used; each name is read from
            // Folder instead.
            LoadSoundsFormSoundsEvents(false, FileFolder, Folder);
        }
    } catch (const std::exception&) {
        LogWarning("TZorSound.LoadSoundsEventsFromFile (" + FileName + ", " + Folder + ")");
    }
}

void TZorSound::LoadSoundsEventsFromFileFolder(const std::string& FileName, TFileFolder* Folder,
                                               bool LoadSounds) {
    try {
        TFileFolder& Archive = Require(Folder);
        if (Archive.IndexOf(FileName) < 0) {
            LogWarning("TZorSound.LoadSoundsEventsFromFileFolder (" + FileName + ", ...) File not found");
            return;
        }
        SoundsEvents = std::make_unique<TZorParser>();
        SoundsEvents->LoadFromStream(*Archive.GetFile(FileName));
        if (LoadSounds) {
            LoadSoundsFormSoundsEvents(true, Folder, "");
        }
    } catch (const std::exception&) {
        LogWarning("TZorSound.LoadSoundsEventsFromFileFolder (" + FileName + ", ...)");
    }
}

// Loads the file of each direct child of the document element, through the folder or archive
// loader. Those loaders catch their own failures, so one bad file does not stop the rest, but a
// malformed VerCount throws here and ends the loop.
void TZorSound::LoadSoundsFormSoundsEvents(bool FromFolder, TFileFolder* Folder, const std::string& Dir) {
    const auto Load = [&](const std::string& Name) {
        if (FromFolder) {
            LoadSoundsOrMusicFromFolder(Name, Folder);
        } else {
            LoadSoundsOrMusicFromDir(Name, Dir);
        }
    };
    try {
        const TZorXMLTag* Root = SoundsEvents ? SoundsEvents->GetTag(0) : nullptr;
        if (!Root) {
            throw std::runtime_error("no document element");
        }
        for (const std::unique_ptr<TZorXMLTag>& Event : Root->Tags) {
            // Without VerCount, or with 0, the value is itself the file name. With VerCount 3,
            // "hit.wav" stands for hit1.ogg, hit2.ogg and hit3.ogg, and the plain name is not
            // loaded. A negative count loads nothing.
            const int32_t Count = IntAttribute(*Event, "VerCount", 0);
            if (Count == 0) {
                Load(Event->Value);
            }
            for (int32_t V = 1; V <= Count; ++V) {
                Load(VariantName(Event->Value, V));
            }
        }
    } catch (const std::exception&) {
        LogError("TZorSound.LoadSoundsFormSoundsEvents");
    }
}

void TZorSound::LoadSoundsOrMusicFromDir(const std::string& FileName, const std::string& Dir) {
    try {
        RequireInFolder(FileName);
        // Dir and the name are joined as they stand, so Dir has to end with a separator unless it
        // is empty.
        if (!FileExists(Dir + FileName)) {
            LogWarning("TZorSound.LoadSoundsOrMusicFromDir (" + FileName + ", " + Dir + ") File not found");
            return;
        }
        if (IsSoundFile(FileName)) {
            AddEmptyMusic(FileName);
            const size_t Index = MusicList.size() - 1;
            // The output opens the file by path, so unlike the entries made by LoadMusicFromStream
            // this one gets no Bytes or Size here. When the result is 0 the entry still stays in
            // the list and will be found by name.
            MusicList[Index].Handle = Output().CreateStreamFromFile(Dir + FileName);
            MusicList[Index].IsMusic = false;
            if (MusicList[Index].Handle == 0) {
                LogError("LoadSoundsOrMusicFromDir (" + FileName + ", " + Dir + ")" +
                         "MusicList[idx].Handle=0");
            }
        } else if (IsMusicFile(FileName)) {
            TAudioBytes Bytes;
            // Bytes read ahead by PrepareMusicFromDir are matched by the joined path, so both
            // calls need the same Dir spelling. They are moved out and the record is erased, so a
            // later load of the same file reads it from disk.
            const auto Prepared =
                std::find_if(PreparedMusic.begin(), PreparedMusic.end(),
                             [&](const auto& Music) { return Music.first == Dir + FileName; });
            if (Prepared != PreparedMusic.end()) {
                Bytes = std::move(Prepared->second);
                PreparedMusic.erase(Prepared);
            } else {
                Bytes = ReadBuffer(Dir + FileName);
            }
            LoadMusicFromStream(std::move(Bytes), FileName, 1);
        }
    } catch (const std::exception&) {
        LogError("TZorSound.LoadSoundsOrMusicFromDir (" + FileName + ", " + Dir + ")");
    }
}

void TZorSound::PrepareMusicFromDir(const std::string& FileName, const std::string& Dir) {
    try {
        // Unsuitable names are passed over without a log entry, since the load that follows
        // reports them.
        if (!StaysInFolder(FileName) || !IsMusicFile(FileName) || !FileExists(Dir + FileName)) {
            return;
        }
        // The bytes read now are the ones the load takes; the module is read from them on a
        // worker while the rest of the start goes on.
        TAudioBytes Bytes = ReadBuffer(Dir + FileName);
        // The two flags equal those LoadMusicFromStream gives to LoadModule, and the same buffer
        // is passed on both occasions. If this call throws, nothing is recorded for the load to
        // pick up.
        Output().PrepareModule(Bytes, true, true);
        PreparedMusic.emplace_back(Dir + FileName, std::move(Bytes));
    } catch (const std::exception&) {
        // Nothing is lost: the load reads the file itself and reports what fails.
    }
}

void TZorSound::LoadSoundsOrMusicFromFolder(const std::string& FileName, TFileFolder* Folder) {
    try {
        TFileFolder& Archive = Require(Folder);
        if (Archive.IndexOf(FileName) < 0) {
            LogWarning("TZorSound.LoadSoundsOrMusicFromFolder (" + FileName + ", ...) File not found");
            return;
        }
        // The bytes are copied here, so the entry does not depend on the archive's own stream, in
        // contrast to LoadAllSoundsAndMusicFromFileFilder, which shares it.
        auto Buffer = std::make_shared<const std::string>(Archive.GetFile(FileName)->Bytes());
        if (IsSoundFile(FileName)) {
            LoadMusicFromStream(std::move(Buffer), FileName, 0);
        } else if (IsMusicFile(FileName)) {
            LoadMusicFromStream(std::move(Buffer), FileName, 1);
        }
    } catch (const std::exception&) {
        LogError("TZorSound.LoadSoundsOrMusicFromFolder (" + FileName + ", ...)");
    }
}

void TZorSound::LoadAllSoundsAndMusicFromDir(const std::string& Dir, bool LoadSounds, bool LoadMusic) {
    try {
        if (!DirectoryExists(Dir)) {
            LogWarning("TZorSound.LoadAllSoundsFromDir (" + Dir + ") Directory not Exist");
            return;
        }
        for (const TFolderEntry& Entry : ListFolder(Dir, "*.*")) {
            // A file already loaded (through the sound events) is not loaded again.
            if (Entry.IsFolder || FindMusicByName(Entry.Name) != -1) {
                continue;
            }
            if (LoadSounds && IsSoundFile(Entry.Name)) {
                // A file that cannot be read throws out of ReadBuffer and ends the whole listing,
                // while a failure inside LoadMusicFromStream is caught there and the loop goes on.
                LoadMusicFromStream(ReadBuffer(Dir + Entry.Name), Entry.Name, 0);
            } else if (LoadMusic && IsMusicFile(Entry.Name)) {
                LoadMusicFromStream(ReadBuffer(Dir + Entry.Name), Entry.Name, 1);
            }
        }
    } catch (const std::exception&) {
        LogError("TZorSound.LoadAllSoundsAndMusicFromDir (" + Dir + ", " + BoolText(LoadSounds) + ", " +
                 BoolText(LoadMusic) + ")");
    }
}

void TZorSound::LoadAllSoundsAndMusicFromFileFilder(TFileFolder* Folder, bool LoadSounds, bool LoadMusic) {
    try {
        TFileFolder& Archive = Require(Folder);
        for (const TOneFile& Entry : Archive.Dir()) {
            const bool Sound = LoadSounds && IsSoundFile(Entry.Name);
            const bool Music = LoadMusic && IsMusicFile(Entry.Name);
            if ((!Sound && !Music) || FindMusicByName(Entry.Name) != -1) {
                continue;
            }
            // The channel plays straight from the archive's bytes of the entry.
            Archive.LoadFile(Entry.Name);
            LoadMusicFromStream(EntryBytes(Archive, Archive.IndexOf(Entry.Name)), Entry.Name, Music ? 1 : 0);
        }
    } catch (const std::exception&) {
        LogError("TZorSound.LoadAllSoundsAndMusicFromFileFilder (..., " + BoolText(LoadSounds) + ", " +
                 BoolText(LoadMusic) + ")");
    }
}

// Appends an entry and gives it a channel made from memory: Kind 0 creates a stream for an effect,
// Kind 1 a module for music. The entry is added first, so it remains in the list even when
// creating the channel throws.
void TZorSound::LoadMusicFromStream(TAudioBytes Buffer, const std::string& Name, int Kind) {
    try {
        AddEmptyMusic(Name);
        TOneMusic& Entry = MusicList.back();
        if (Kind == 0) {
            Entry.Handle = Output().CreateStream(Buffer);
            Entry.IsMusic = false;
        } else if (Kind == 1) {
            Entry.Handle = Output().LoadModule(Buffer, true, true);
            Entry.IsMusic = true;
        }
        const size_t Size = Buffer ? Buffer->size() : 0;
        // Capped because Size has 32 bits; a null buffer counts as 0.
        Entry.Size = static_cast<int32_t>(std::min<size_t>(Size, std::numeric_limits<int32_t>::max()));
        // Moved last, since the calls above still use Buffer. From here the entry shares
        // ownership, so the bytes live at least as long as it does.
        Entry.Bytes = std::move(Buffer);
    } catch (const std::exception&) {
        LogError("TZorSound.LoadMusicFromStream (..., " + Name + ", ...)");
    }
}

void TZorSound::AddEmptyMusic(const std::string& Name) {
    try {
        TOneMusic Entry;
        Entry.Name = Name;
        MusicList.push_back(std::move(Entry));
    } catch (const std::exception&) {
        LogError("TZorSound.AddEmptyMusic (" + Name + ")");
    }
}

int32_t TZorSound::FindMusicByName(const std::string& Name) {
    // The first exact match wins, with case significant. Temporary copies carry the same name but
    // are appended behind their original, so a lookup finds the original.
    for (size_t I = 0; I < MusicList.size(); ++I) {
        if (MusicList[I].Name == Name) {
            return static_cast<int32_t>(I);
        }
    }
    return -1;
}

TAudioHandle TZorSound::GetMusicByName(const std::string& Name) {
    const int32_t Index = FindMusicByName(Name);
    // 0 stands for an unknown name as well as for an entry whose channel could not be created.
    return Index < 0 ? 0 : MusicList[static_cast<size_t>(Index)].Handle;
}

void TZorSound::GetEventSoundName(const std::string& Event, std::string& FileName) {
    try {
        // Cleared first, so that an unknown event, absent events or a failure leave an empty name.
        FileName.clear();
        if (!SoundsEvents) {
            return;
        }
        const TZorXMLTag* Tag = SoundsEvents->FindTagRecursive(Event);
        if (!Tag) {
            LogWarning("TZorSound.GetEventSoundName (" + Event + ") Not found sound event");
            return;
        }
        const int32_t Count = IntAttribute(*Tag, "VerCount", 0);
        // One of the variants is drawn at random; adding 1 fits the numbering, which starts at 1
        // as in the loading loop.
        FileName = Count != 0 ? VariantName(Tag->Value, RandomInt(Count) + 1) : Tag->Value;
    } catch (const std::exception&) {
        LogError("TZorSound.GetEventSoundName (" + Event + ")");
    }
}

int32_t TZorSound::GetEventSoundVolume(const std::string& Event, const std::string& Attribute) {
    // The fallback depends on the attribute: full volume for "Volume", 0 for others. It is
    // returned for an unknown event, a missing attribute and, after a log entry, a value that is
    // not a number.
    int32_t Result = Attribute == "Volume" ? 100 : 0;
    try {
        if (!SoundsEvents) {
            return Result;
        }
        const TZorXMLTag* Tag = SoundsEvents->FindTagRecursive(Event);
        if (!Tag) {
            LogWarning("TZorSound.GetEventSoundVolume (" + Event + ", " + Attribute +
                       ") Not found sound event");
            return Result;
        }
        Result = IntAttribute(*Tag, Attribute, Result);
    } catch (const std::exception&) {
        LogError("TZorSound.GetEventSoundVolume (" + Event + ", " + Attribute + ")");
    }
    return Result;
}

// Appends a second entry for an effect and returns its index, so that two runs can overlap. The
// sounds folder is tried first and the archive only when the file is not there. When no copy is
// made, Index comes back unchanged, with Restart set if a read or load was attempted or no source
// applied.
int32_t TZorSound::MakeTemporaryCopy(int32_t Index, bool& Restart) {
    const TOneMusic& Original = MusicList[static_cast<size_t>(Index)];
    // These values are copied out because appending to MusicList may move its elements, after
    // which Original would no longer be valid.
    const std::string Name = Original.Name;
    const bool IsMusic = Original.IsMusic;
    const int32_t Size = Original.Size;
    const size_t Count = MusicList.size();
    if (!SoundsDir.empty() && StaysInFolder(Name) && FileExists(SoundsDir + Name)) {
        std::optional<std::string> Bytes = ReadWholeFile(SoundsDir + Name);
        if (Bytes) {
            LoadMusicFromStream(std::make_shared<const std::string>(std::move(*Bytes)), Name, 0);
        }
    } else if (FromFileFolder) {
        const int Entry = FileFolder ? FileFolder->IndexOf(Name) : -1;
        if (Entry < 0) {
            return Index; // played as it is
        }
        LoadMusicFromStream(EntryBytes(*FileFolder, Entry),
                            FileFolder->Dir()[static_cast<size_t>(Entry)].Name, 0);
    }
    // The loader catches its own exceptions, so an unchanged list length is how a copy that was
    // never added shows up.
    if (MusicList.size() == Count) {
        // No copy could be read: the effect starts again from its beginning.
        Restart = true;
        return Index;
    }
    TOneMusic& Copy = MusicList.back();
    Copy.Name = Name;
    Copy.IsMusic = IsMusic;
    // Replaces the size the loader just stored with the original's, so both entries report the
    // same.
    Copy.Size = Size;
    // Marks the entry as temporary: with the clock at 12000 the copy expires at 17000. Entries
    // appended by the ordinary loads get no expiry time.
    Copy.ExpiryTime = Clock().NowMs() + TemporaryCopyLife;
    return static_cast<int32_t>(MusicList.size() - 1);
}

void TZorSound::PlayMusic(const std::string& Name, int32_t MusicVol, int32_t SoundVol, bool IsMusic,
                          bool Loop) {
    const std::string Arguments = Name + ", " + std::to_string(MusicVol) + ", " + std::to_string(SoundVol);
    try {
        int32_t Index = FindMusicByName(Name);
        if (Index < 0) {
            LogWarning("TZorSound.PlayMusic (" + Arguments + ", ) Music not found");
            return;
        }
        // Effects never loop, whatever the caller asked for.
        if (!IsMusic) {
            Loop = false;
        }
        // Looped music is started with the restart flag; other sounds get it only if
        // MakeTemporaryCopy sets it.
        bool Restart = Loop;
        const TOneMusic& Found = MusicList[static_cast<size_t>(Index)];
        // The flag stored in the entry decides here, not the IsMusic argument. A position of 0
        // means the original is unused and can be played directly.
        if (!Found.IsMusic && Output().Position(Found.Handle) > 0) {
            // The effect is playing or has played: a fresh copy plays beside it.
            Index = MakeTemporaryCopy(Index, Restart);
        }
        // Looked up afresh because MakeTemporaryCopy may have changed Index and moved the list's
        // elements; Found must not be used after that call.
        TOneMusic& Entry = MusicList[static_cast<size_t>(Index)];
        if (Entry.Handle == 0) {
            LogError("PlayMusic (" + Name + ")" + "MusicList[idx].Handle=0");
        }
        if (Loop) {
            Output().SetLoop(Entry.Handle, true);
        }
        // The caller's choice overwrites the kind set at load, so it also decides whether the next
        // call may make a copy of this entry.
        Entry.IsMusic = IsMusic;
        if (IsMusic) {
            Output().SetVolume(Entry.Handle, MusicVol);
            CurrentMusic = Name;
        } else {
            Output().SetVolume(Entry.Handle, SoundVol);
        }
        Output().Play(Entry.Handle, Restart);
    } catch (const std::exception&) {
        LogError("TZorSound.PlayMusic (" + Arguments + ", )");
    }
}
