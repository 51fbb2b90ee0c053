// Synthesises the game's sound effects from a recipe file and saves each as WAV or OGG,
// by the extension of its name.
// Usage: ZorSoundMaker --out <folder> <recipe.xml>...
//
// A recipe file:
//   <Sounds Folder="GameFolder/Data/Sounds">
//     <Sound Name="Click.wav">
//       <Tone Wave="Sine|Square|Triangle|Saw|Noise" Freq ToFreq Start Length Attack Decay
//             Release Volume/>                      times in ms, Volume 0..1
//     </Sound>
//   </Sounds>
// The tones of a sound are mixed. Every sound name is made once.
#include "AudioSupport.h"

using namespace ZorTools;

namespace {

constexpr const char* kTool = "ZorSoundMaker";

int Run(const TArguments& Args) {
    std::vector<std::unique_ptr<TZorParser>> Parsers;
    std::vector<std::pair<std::string, const TZorXMLTag*>> Files;
    TNameRegistry Names;
    for (const std::string& FileName : Args.Recipes) {
        Parsers.push_back(std::make_unique<TZorParser>());
        const TZorXMLTag& Root = LoadRecipe(*Parsers.back(), FileName, "Sounds");
        for (const auto& Item : Root.Tags) {
            if (Item->Name != "Sound")
                throw ERecipe(FileName + ": unknown element <" + Item->Name + "> (Sound)");
            const std::string Name = Text(*Item, "Name");
            Names.Add(Name, FileName);
            if (!EndsWithNoCase(Name, ".wav") && !EndsWithNoCase(Name, ".ogg"))
                throw ERecipe(FileName + ": \"" + Name + "\" must end in .wav or .ogg");
        }
        Files.emplace_back(FileName, &Root);
    }
    int Made = 0;
    for (const auto& [FileName, Root] : Files) {
        for (const auto& Item : Root->Tags) {
            const std::string Name = Text(*Item, "Name");
            try {
                std::vector<float> Samples;
                TNoise Noise;
                for (const auto& Tone : Item->Tags) {
                    if (Tone->Name != "Tone")
                        throw ERecipe("unknown element <" + Tone->Name + "> (Tone)");
                    AddTone(Samples, ReadTone(*Tone), Noise);
                }
                if (Samples.empty())
                    throw ERecipe("a sound needs at least one <Tone>");
                const std::string Bytes =
                    EndsWithNoCase(Name, ".wav") ? EncodeWav(Samples, 1) : EncodeOgg(Samples, 1);
                WriteOutput(OutputPath(Args.Out, Text(*Root, "Folder"), Name, FileName), Bytes);
                ++Made;
            } catch (const ERecipe& E) {
                throw ERecipe(FileName + ": " + Name + ": " + E.what());
            }
        }
    }
    std::cout << kTool << ": " << Made << " sounds\n";
    return 0;
}

} // namespace

int main(int argc, char** argv) {
    TArguments Args;
    if (!ParseArguments(argc, argv, {}, Args)) {
        std::cerr << "Usage: ZorSoundMaker --out <folder> <recipe.xml>...\n";
        return 2;
    }
    try {
        return Run(Args);
    } catch (const std::exception& E) {
        return Fail(kTool, E.what());
    }
}
