#pragma once
#include "game/campaign/GameDemo.h"
#include "game/level/LevelRig.h"

#include <string>
#include <vector>

// The first shop's level rig with the instructions window and the editor's panel loaded,
// and demo files written into its data folder.
class TDemoRig : public TLevelRig {
public:
    TDemoRig() {
        // The level's windows again, now joined with the instructions and editor fragment.
        std::string Joined;
        for (const std::string& Path :
             {Source() + "windows/000_Defaults.zw", std::string(ZOR_FIXTURES) + "/level/LevelWindows.zw",
              Source() + "windows/230_Level.zw", Source() + "windows/250_Instructions.zw"}) {
            const std::string Text = ReadWholeFile(Path).value_or("");
            const size_t Begin = Joined.empty() ? 0 : Text.find("<o ");
            const size_t End = Text.rfind("</ZorInterface>");
            if (Begin != std::string::npos && End != std::string::npos) {
                Joined += Text.substr(Begin, End - Begin);
            }
        }
        WriteWholeFile(Folder + "Windows.zw", Joined + "</ZorInterface>\r\n");
        Windows().Clear();
        Windows().LoadFromFile(Folder + "Windows.zw");
        Form().InitGameParams();
        // Effects that the demos start but other parts of the game own: the click star
        // stands in for those not in the data yet.
        const std::string Star = Source() + "GameFolder/Data/Effects/efClickStar.xml";
        for (const char* Template :
             {"efSparkleFrame.xml", "efCombo2.xml", "efPictogramComeToMe.xml", "efPictogramCleaning.xml"}) {
            if (Surfaces().GetEffectIndex(Template) < 0) {
                Surfaces().LoadEffectFromFile(Template, Star);
            }
        }
    }

    std::string DataFolder() const { return Folder + "GameFolder/Data/XMLS/"; }

    // Writes a demo file of these lines, joined by End.
    void WriteDemo(const std::string& Name, const std::vector<std::string>& Lines,
                   const std::string& End = "\r\n") {
        std::string Text;
        for (const std::string& Line : Lines) {
            Text += Line + End;
        }
        WriteWholeFile(DataFolder() + Name, Text);
    }
    // A demo file that only moves the cursor, long enough never to restart in a test.
    void WriteQuietDemo(const std::string& Name) {
        WriteDemo(Name, {Move(0, 0, 0), Move(1, 1, 0), Move(2, 2, 900000)});
    }
    static std::string Line(const char* Tag, int32_t X, int32_t Y, int64_t Time) {
        return std::string("<") + Tag + " x=\"" + std::to_string(X) + "\" y=\"" + std::to_string(Y) +
               "\" time=\"" + std::to_string(Time) + "\" />";
    }
    static std::string Move(int32_t X, int32_t Y, int64_t Time) { return Line("MouseMove", X, Y, Time); }

    // The demo window open in the state PlayDemo with the demo File started.
    void StartDemo(const std::string& File) {
        WriteQuietDemo(File);
        Windows().HideModalList();
        Windows().ShowModal("WInstructions");
        G().State = TGameState::PlayDemo;
        Sync();
        G().RunDemo(File);
    }
    int32_t DemoZone(int32_t ID) {
        for (size_t I = 0; I < G().ZonesDemo.size(); ++I) {
            if (G().ZonesDemo[I].ID == ID) {
                return static_cast<int32_t>(I);
            }
        }
        return -1;
    }
    TZones& ZoneOf(int32_t ID) { return G().ZonesDemo.at(static_cast<size_t>(DemoZone(ID))); }
    void PressAt(TPoint At) {
        DemoMousePos = At;
        G().LeftMouseDownInDemo();
    }
    void ReleaseAt(TPoint At) {
        DemoMousePos = At;
        G().LeftMouseUpInDemo();
    }
};
