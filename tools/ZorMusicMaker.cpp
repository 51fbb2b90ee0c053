// Makes the game's music from a recipe file: each song becomes a four-channel tracker
// module with synthesised samples, written byte by byte, and is saved as that module or,
// for a name ending in ".ogg", rendered through the module player and saved as OGG.
// Usage: ZorMusicMaker --out <folder> <recipe.xml>...
//
// A recipe file:
//   <Music Folder="GameFolder/Data/Music">
//     <Song Name="Title.mo3" Title="..." Tempo="125" Speed="6" Order="0 1">
//       <Instrument Number="1..31" Wave="Sine|Square|Triangle|Saw" [Cycle="32"] Volume="0..64"/>
//       <Instrument Number="..." Drum="Kick|Snare|Hat" Volume="0..64"/>
//       <Pattern>                                   64 rows, four channels in order
//         <Channel Instrument="1" Step="4" [Decay="0..15"] Notes="C-2 --- E-2/3 ^^^ ..."/>
//       </Pattern>
//     </Song>
//   </Music>
// A note is a name, "-" or "#" and an octave 1..3, optionally "/" and an instrument;
// "---" is a rest and "^^^" stops the note. Each token lasts Step rows; on the rows after a
// note the volume slides down by Decay. The game's loaders take a module by the extension
// ".mo3"; what is written is a ProTracker module, which the module player reads by its
// content. Every song name is made once.
#include "AudioSupport.h"

#include <libopenmpt/libopenmpt.h>

#include <array>
#include <sstream>

using namespace ZorTools;

namespace {

constexpr const char* kTool = "ZorMusicMaker";
constexpr int kRows = 64;
constexpr int kChannels = 4;
// Sample rate at which a sample plays for the note C-2 (period 428).
constexpr double kModRate = 8287.0;

// Periods of the notes C-1 to B-3.
constexpr std::array<uint16_t, 36> kPeriods = {856, 808, 762, 720, 678, 640, 604, 570, 538, 508, 480, 453,
                                               428, 404, 381, 360, 339, 320, 302, 285, 269, 254, 240, 226,
                                               214, 202, 190, 180, 170, 160, 151, 143, 135, 127, 120, 113};

struct TSample {
    std::string Name;
    std::vector<int8_t> Data;
    int Volume = 64;
    bool Loop = false;
};

struct TCell {
    int Sample = 0;
    int Period = 0;
    int Effect = 0;
    int Param = 0;
};

using TPattern = std::array<std::array<TCell, kChannels>, kRows>;

std::vector<int8_t> ToBytes(const std::vector<float>& S) {
    std::vector<int8_t> Out(S.size() + (S.size() % 2)); // a sample holds whole words
    for (size_t I = 0; I < S.size(); ++I)
        Out[I] = static_cast<int8_t>(std::lround(std::clamp(S[I], -1.0f, 1.0f) * 127));
    return Out;
}

TSample MakeInstrument(const TZorXMLTag& Tag) {
    TSample S;
    S.Volume = static_cast<int>(Number(Tag, "Volume", 64));
    if (S.Volume < 0 || S.Volume > 64)
        throw ERecipe("<Instrument> Volume must lie in 0..64");
    TNoise Noise;
    std::vector<float> Samples;
    const std::string Drum = Text(Tag, "Drum");
    const auto Add = [&](double Freq, double To, double Ms, double Decay, double Volume, const char* Kind) {
        double Phase = 0;
        const size_t N = static_cast<size_t>(Ms * kModRate / 1000);
        if (Samples.size() < N)
            Samples.resize(N, 0.0f);
        for (size_t I = 0; I < N; ++I) {
            const double T = I * 1000.0 / kModRate;
            Samples[I] += static_cast<float>(Wave(Kind, Phase, Noise) * std::exp(-T / Decay) * Volume);
            Phase += (Freq + (To - Freq) * I / double(N)) / kModRate;
        }
    };
    if (Drum == "Kick") {
        Add(140, 40, 260, 90, 0.95, "Sine");
    } else if (Drum == "Snare") {
        Add(190, 150, 160, 45, 0.45, "Triangle");
        Add(1, 1, 180, 40, 0.55, "Noise");
    } else if (Drum == "Hat") {
        Add(1, 1, 50, 12, 0.5, "Noise");
        for (size_t I = Samples.size(); I-- > 1;) // differencing keeps the hiss, drops the thump
            Samples[I] = (Samples[I] - Samples[I - 1]) * 0.6f;
    } else if (!Drum.empty()) {
        throw ERecipe("<Instrument> Drum=\"" + Drum + "\" is not Kick, Snare or Hat");
    } else {
        // One period of the wave, looped: with a cycle of 32 samples C-2 sounds as C4.
        const int Cycle = static_cast<int>(Number(Tag, "Cycle", 32));
        if (Cycle < 2 || Cycle > 1024 || Cycle % 2 != 0)
            throw ERecipe("<Instrument> Cycle must be an even number in 2..1024");
        const std::string Kind = Text(Tag, "Wave", "Sine");
        for (int I = 0; I < Cycle; ++I)
            Samples.push_back(static_cast<float>(Wave(Kind, I / double(Cycle), Noise) * 0.9));
        S.Loop = true;
    }
    S.Name = Drum.empty() ? Text(Tag, "Wave", "Sine") : Drum;
    S.Data = ToBytes(Samples);
    return S;
}

int NoteIndex(const std::string& Token) {
    static const char* const kNames[] = {"C-", "C#", "D-", "D#", "E-", "F-",
                                         "F#", "G-", "G#", "A-", "A#", "B-"};
    if (Token.size() != 3 || Token[2] < '1' || Token[2] > '3')
        return -1;
    for (int I = 0; I < 12; ++I)
        if (Token.compare(0, 2, kNames[I]) == 0)
            return (Token[2] - '1') * 12 + I;
    return -1;
}

void ReadChannel(const TZorXMLTag& Tag, int Channel, TPattern& Pattern, int SampleCount) {
    const int Instrument = static_cast<int>(Number(Tag, "Instrument", 1));
    const int Step = static_cast<int>(Number(Tag, "Step", 1));
    const int Decay = static_cast<int>(Number(Tag, "Decay", 0));
    if (Step < 1 || Step > kRows || Decay < 0 || Decay > 15)
        throw ERecipe("<Channel> needs a Step of 1..64 and a Decay of 0..15");
    std::istringstream Tokens(Text(Tag, "Notes"));
    std::string Token;
    int Row = 0;
    bool Sounding = false;
    while (Tokens >> Token) {
        if (Row >= kRows)
            throw ERecipe("<Channel> Notes hold more than 64 rows");
        TCell& Cell = Pattern[Row][Channel];
        if (Token == "^^^") {
            Cell.Effect = 0xC; // volume 0
            Sounding = false;
        } else if (Token != "---") {
            const size_t Slash = Token.find('/');
            const int Note = NoteIndex(Token.substr(0, Slash));
            const int Sample = Slash == std::string::npos ? Instrument : std::atoi(Token.c_str() + Slash + 1);
            if (Note < 0 || Sample < 1 || Sample > SampleCount)
                throw ERecipe("<Channel> note \"" + Token +
                              "\" is not a note C-1..B-3 of a defined instrument");
            Cell.Period = kPeriods[static_cast<size_t>(Note)];
            Cell.Sample = Sample;
            Sounding = true;
        }
        for (int R = Row + (Token == "---" ? 0 : 1); R < std::min(kRows, Row + Step); ++R)
            if (Sounding && Decay > 0 && Pattern[R][Channel].Effect == 0) {
                Pattern[R][Channel].Effect = 0xA;
                Pattern[R][Channel].Param = Decay;
            }
        Row += Step;
    }
}

void PutBE16(std::string& Out, int V) {
    Out += static_cast<char>((V >> 8) & 0xFF);
    Out += static_cast<char>(V & 0xFF);
}

void PutText(std::string& Out, const std::string& Text, size_t Size) {
    std::string T = Text.substr(0, Size);
    T.resize(Size, '\0');
    Out += T;
}

std::string MakeModule(const TZorXMLTag& Song) {
    std::vector<TSample> Samples(31);
    int SampleCount = 0;
    std::vector<TPattern> Patterns;
    for (const auto& Item : Song.Tags) {
        if (Item->Name == "Instrument") {
            const int N = static_cast<int>(RequiredNumber(*Item, "Number"));
            if (N < 1 || N > 31 || !Samples[static_cast<size_t>(N - 1)].Data.empty())
                throw ERecipe("<Instrument> Number must be 1..31 and used once");
            Samples[static_cast<size_t>(N - 1)] = MakeInstrument(*Item);
            SampleCount = std::max(SampleCount, N);
        } else if (Item->Name == "Pattern") {
            TPattern Pattern{};
            int Channel = 0;
            for (const auto& C : Item->Tags) {
                if (C->Name != "Channel" || Channel >= kChannels)
                    throw ERecipe("<Pattern> holds up to four <Channel> elements");
                ReadChannel(*C, Channel++, Pattern, SampleCount);
            }
            Patterns.push_back(Pattern);
        } else {
            throw ERecipe("unknown element <" + Item->Name + "> (Instrument or Pattern)");
        }
    }
    std::vector<int> Order;
    std::istringstream OrderText(Text(Song, "Order", "0"));
    for (int P; OrderText >> P;) {
        if (P < 0 || P >= static_cast<int>(Patterns.size()))
            throw ERecipe("Order names a pattern that does not exist");
        Order.push_back(P);
    }
    if (Order.empty() || Order.size() > 128)
        throw ERecipe("Order must list 1..128 patterns");
    // Speed and tempo are set on the first row that plays, in the first two channels.
    const int Speed = static_cast<int>(Number(Song, "Speed", 6));
    const int Tempo = static_cast<int>(Number(Song, "Tempo", 125));
    if (Speed < 1 || Speed > 31 || Tempo < 32 || Tempo > 255)
        throw ERecipe("Speed must lie in 1..31 and Tempo in 32..255");
    Patterns[static_cast<size_t>(Order[0])][0][0].Effect = 0xF;
    Patterns[static_cast<size_t>(Order[0])][0][0].Param = Speed;
    Patterns[static_cast<size_t>(Order[0])][0][1].Effect = 0xF;
    Patterns[static_cast<size_t>(Order[0])][0][1].Param = Tempo;

    std::string Out;
    PutText(Out, Text(Song, "Title", Text(Song, "Name")), 20);
    for (const TSample& S : Samples) {
        PutText(Out, S.Name, 22);
        PutBE16(Out, static_cast<int>(S.Data.size() / 2));
        Out += '\0'; // finetune
        Out += static_cast<char>(S.Volume);
        PutBE16(Out, 0);
        PutBE16(Out, S.Loop ? static_cast<int>(S.Data.size() / 2) : 1);
    }
    Out += static_cast<char>(Order.size());
    Out += static_cast<char>(127);
    for (size_t I = 0; I < 128; ++I)
        Out += static_cast<char>(I < Order.size() ? Order[I] : 0);
    Out += "M.K.";
    for (const TPattern& P : Patterns)
        for (const auto& Row : P)
            for (const TCell& C : Row) {
                Out += static_cast<char>((C.Sample & 0xF0) | ((C.Period >> 8) & 0x0F));
                Out += static_cast<char>(C.Period & 0xFF);
                Out += static_cast<char>(((C.Sample & 0x0F) << 4) | C.Effect);
                Out += static_cast<char>(C.Param);
            }
    for (const TSample& S : Samples)
        Out.append(reinterpret_cast<const char*>(S.Data.data()), S.Data.size());
    return Out;
}

// Plays the module once through the module player and returns it as stereo samples.
std::vector<float> Render(const std::string& Module) {
    int Error = 0;
    openmpt_module* Mod =
        openmpt_module_create_from_memory2(Module.data(), Module.size(), openmpt_log_func_silent, nullptr,
                                           openmpt_error_func_ignore, nullptr, &Error, nullptr, nullptr);
    if (!Mod)
        throw ERecipe("the module player cannot read the made module (error " + std::to_string(Error) + ")");
    openmpt_module_set_repeat_count(Mod, 0);
    openmpt_module_set_render_param(Mod, OPENMPT_MODULE_RENDER_STEREOSEPARATION_PERCENT, 60);
    std::vector<float> Samples;
    std::vector<float> Buffer(2 * 4096);
    size_t Got = 0;
    while ((Got = openmpt_module_read_interleaved_float_stereo(Mod, kSampleRate, 4096, Buffer.data())) > 0)
        Samples.insert(Samples.end(), Buffer.begin(), Buffer.begin() + static_cast<std::ptrdiff_t>(2 * Got));
    openmpt_module_destroy(Mod);
    return Samples;
}

std::string MakeSong(const TZorXMLTag& Song, const std::string& Name) {
    const std::string Module = MakeModule(Song);
    return EndsWithNoCase(Name, ".ogg") ? EncodeOgg(Render(Module), 2) : Module;
}

} // namespace

int main(int argc, char** argv) {
    return ToolMain(argc, argv, kTool, "--out <folder> <recipe.xml>...", {}, [](const TArguments& Args) {
        const TRecipeFiles Files = LoadRecipes(Args.Recipes, "Music", "Song", {".mo3", ".ogg"});
        std::cout << kTool << ": " << MakeAll(Files, Args.Out, MakeSong) << " songs\n";
        return 0;
    });
}
