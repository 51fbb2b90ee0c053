/*
 * Builds the world the sound tests run in: small generated sounds and modules, an events file, an
 * audio output that notes each call before or after passing it to a silent one, and the fixture.
 * SetUp puts the test clock in place, resets the shared volumes, writes the files and builds an
 * engine. NewEngine replaces the engine and its output together, and TickAt moves clock and engine
 * in step.
 */
#include "ZorSoundTestSupport.h"

#include "platform/os/Files.h"
#include "platform/os/Random.h"

#include <cmath>
#include <cstring>
#include <numbers>

namespace {

// Appends the low byte first: 8000, or 0x1F40, in four bytes gives 40 1F 00 00. Bytes must not
// exceed 4, as a shift by 32 would be undefined.
void PutLe(std::string& Out, uint32_t Value, int Bytes) {
    for (int I = 0; I < Bytes; ++I) {
        Out += static_cast<char>((Value >> (8 * I)) & 0xFF);
    }
}

} // namespace

// Eight frames of two bytes for each millisecond after a 44 byte header: 100 ms gives 1600 + 44 =
// 1644 bytes.
std::string MakeToneWav(int Ms) {
    const int Rate = 8000;
    const int Frames = Rate * Ms / 1000;
    std::string Data;
    for (int I = 0; I < Frames; ++I) {
        const double V = 0.25 * std::sin(2 * std::numbers::pi * 440 * I / Rate);
        PutLe(Data, static_cast<uint16_t>(static_cast<int16_t>(std::lround(V * 32767))), 2);
    }
    std::string Wav = "RIFF";
    // The RIFF size leaves out the first eight bytes of the file, so it is 44 - 8 = 36 plus the
    // data.
    PutLe(Wav, static_cast<uint32_t>(36 + Data.size()), 4);
    Wav += "WAVEfmt ";
    PutLe(Wav, 16, 4);
    PutLe(Wav, 1, 2); // PCM
    PutLe(Wav, 1, 2); // mono
    PutLe(Wav, Rate, 4);
    PutLe(Wav, Rate * 2, 4);
    PutLe(Wav, 2, 2);
    PutLe(Wav, 16, 2);
    Wav += "data";
    PutLe(Wav, static_cast<uint32_t>(Data.size()), 4);
    return Wav + Data;
}

// A four channel MOD: 1084 header bytes, one pattern of 1024 and 64 bytes of sample. Lengths in
// the header are big-endian counts of two byte words, so 32 stands for 64 bytes.
std::string MakeTinyModule() {
    std::string Mod(1084, '\0');
    std::memcpy(Mod.data(), "tiny", 4);
    const size_t Sample = 20; // sample 1: 64 bytes, full volume, looped whole
    Mod[Sample + 23] = 32;
    Mod[Sample + 25] = 64;
    Mod[Sample + 29] = 32;
    Mod[950] = 1; // one position, playing pattern 0
    Mod[951] = 127;
    std::memcpy(Mod.data() + 1080, "M.K.", 4);
    std::string Pattern(64 * 4 * 4, '\0'); // row 0, channel 1: sample 1 at period 428
    // The period 428 is 0x1AC, split between the low half of byte 0 and byte 1; the high half of
    // byte 2 holds the sample number.
    Pattern[0] = 0x01;
    Pattern[1] = static_cast<char>(0xAC);
    Pattern[2] = 0x10;
    Mod += Pattern;
    Mod += std::string(32, static_cast<char>(0x40));
    Mod += std::string(32, static_cast<char>(0xC0));
    return Mod;
}

TRecordingAudio::TRecordingAudio() : Inner(OpenSilentAudio(44100)) {}

TAudioHandle TRecordingAudio::LoadModule(TAudioBytes Bytes, bool Loop, bool Ramp) {
    const TAudioHandle Handle = Inner->LoadModule(std::move(Bytes), Loop, Ramp);
    // A failed load returns 0 and must not be noted as looped.
    if (Handle != 0 && Loop) {
        Looped.insert(Handle);
    }
    return Handle;
}

void TRecordingAudio::Free(TAudioHandle Handle) {
    Freed.insert(Handle);
    Inner->Free(Handle);
}

bool TRecordingAudio::Play(TAudioHandle Handle, bool Restart) {
    // Notes the volume set at the moment of the play, or -1 if none was, because Volumes is
    // overwritten by later changes.
    const auto Set = Volumes.find(Handle);
    Plays.push_back({Handle, Restart, Set == Volumes.end() ? -1 : Set->second});
    return Inner->Play(Handle, Restart);
}

void TRecordingAudio::SetVolume(TAudioHandle Handle, int Volume) {
    Volumes[Handle] = Volume;
    Inner->SetVolume(Handle, Volume);
}

void TRecordingAudio::SetLoop(TAudioHandle Handle, bool Loop) {
    if (Loop) {
        Looped.insert(Handle);
    } else {
        Looped.erase(Handle);
    }
    Inner->SetLoop(Handle, Loop);
}

// Each line serves a case: variants, a WAV event, lowered music, a value that isn't a number, a
// nested event, a missing file and two names that leave the folder.
std::string SoundsXml() {
    const char* const Lines[] = {
        "<?xml version=\"1.0\"?>",
        "<Sounds>",
        "\t<Click VerCount=\"3\">Click.ogg</Click>",
        "\t<Door VerCount=\"2\">Door.wav</Door>",
        "\t<Bell Volume=\"80\">Bell.ogg</Bell>",
        "\t<Rain VerCount=\"2\">Rain.ogg</Rain>",
        "\t<Duck ChangeMusicPercent=\"50\" ChangeMusicDuration=\"4000\">Duck.ogg</Duck>",
        "\t<Hush ChangeMusicPercent=\"25\" ChangeMusicDuration=\"4000\" Pan=\"-20\">Hush.ogg</Hush>",
        "\t<Odd Volume=\"loud\">Odd.ogg</Odd>",
        "\t<Group>",
        "\t\t<Deep>Deep.ogg</Deep>",
        "\t</Group>",
        "\t<Missing>Missing.ogg</Missing>",
        "\t<Escape>..\\Escape.ogg</Escape>",
        "\t<Rooted>\\Rooted.ogg</Rooted>",
        "</Sounds>",
    };
    std::string Text;
    for (const char* Line : Lines) {
        Text += std::string(Line) + "\r\n";
    }
    return Text;
}

void SoundFixture::SetUp() {
    ReplaceClockForTests(&Time);
    SetRandSeed(7);
    // These values outlive a test, so each one has to start from the same state.
    MusicVolume = 100;
    SoundVolume = 100;
    CurrentMusic.clear();
    Folder = Log.Path() + "sounds/";
    ASSERT_TRUE(ForceFolders(Folder));
    ASSERT_TRUE(WriteWholeFile(Folder + "Sounds.xml", SoundsXml()));
    for (const char* Name : {"Click1.ogg", "Click2.ogg", "Click3.ogg", "Door1.ogg", "Door2.ogg", "Bell.ogg",
                             "Rain1.ogg", "Rain2.ogg", "Duck.ogg", "Hush.ogg", "Odd.ogg", "Deep.ogg"}) {
        ASSERT_TRUE(WriteWholeFile(Folder + Name, MakeToneWav(500)));
    }
    ASSERT_TRUE(WriteWholeFile(Folder + "Old.mo3", MakeTinyModule()));
    ASSERT_TRUE(WriteWholeFile(Folder + "New.mo3", MakeTinyModule()));
    ASSERT_TRUE(WriteWholeFile(Log.Path() + "Escape.ogg", MakeToneWav(500)));
    NewEngine();
}

void SoundFixture::NewEngine() {
    Sound = std::make_unique<TZorSound>();
    auto Output = std::make_unique<TRecordingAudio>();
    // The engine takes over the output on the next line. Audio only points to it and is valid
    // until the engine is replaced or destroyed.
    Audio = Output.get();
    Sound->Init(0, std::move(Output));
}

void SoundFixture::TearDown() {
    // The engine goes before the test clock is taken away, so it can't outlive the clock it was
    // built with.
    Sound.reset();
    ReplaceClockForTests(nullptr);
}

std::vector<std::string> SoundFixture::Names() const {
    std::vector<std::string> Result;
    for (const TOneMusic& Entry : Sound->MusicList) {
        Result.push_back(Entry.Name);
    }
    return Result;
}

int SoundFixture::VolumeOf(TAudioHandle Handle) const {
    const auto Found = Audio->Volumes.find(Handle);
    return Found == Audio->Volumes.end() ? -1 : Found->second;
}

void SoundFixture::TickAt(int64_t Ms) {
    // The clock is set first so that the engine and the audio output see the same time during the
    // tick. Nothing runs for the time skipped since the last one.
    Time.Set(Start + Ms);
    Sound->TickMusicTimer(Start + Ms);
}
