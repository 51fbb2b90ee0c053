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

std::string MakeSound(const TZorXMLTag& Sound, const std::string& Name) {
    std::vector<float> Samples;
    TNoise Noise;
    for (const auto& Tone : Sound.Tags) {
        if (Tone->Name != "Tone")
            throw ERecipe("unknown element <" + Tone->Name + "> (Tone)");
        AddTone(Samples, ReadTone(*Tone), Noise);
    }
    if (Samples.empty())
        throw ERecipe("a sound needs at least one <Tone>");
    return EndsWithNoCase(Name, ".wav") ? EncodeWav(Samples, 1) : EncodeOgg(Samples, 1);
}

} // namespace

int main(int argc, char** argv) {
    return ToolMain(argc, argv, kTool, "--out <folder> <recipe.xml>...", {}, [](const TArguments& Args) {
        const TRecipeFiles Files = LoadRecipes(Args.Recipes, "Sounds", "Sound", {".wav", ".ogg"});
        std::cout << kTool << ": " << MakeAll(Files, Args.Out, MakeSound) << " sounds\n";
        return 0;
    });
}
