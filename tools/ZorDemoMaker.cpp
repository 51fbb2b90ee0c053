// Writes the demo files of the instructions window: for each demonstration a stream of
// mouse lines (move, press, release, with their times in milliseconds) that fits the
// scripted persons of that demonstration, with the positions of the zones and persons
// taken from the shop's scene and the sizes of their pictures from the picture recipes.
// The same inputs give the same bytes.
//
//   ZorDemoMaker --out FOLDER Scene1.xml Recipe.xml [Recipe.xml ...]
//
// The files land in FOLDER/GameFolder/Data/XMLS/.
#include "ToolSupport.h"
#include "engine/core/ZorTypes.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>

namespace {

struct TSize {
    int32_t W = 0;
    int32_t H = 0;
};

// The scene read for the demos: each zone's picture rectangle and customer point.
struct TDemoScene {
    std::map<int32_t, TRect> ZoneRects;
    std::map<int32_t, TPoint> ZonePersons;
};

std::string ReadText(const std::string& Path) {
    std::ifstream In(Path, std::ios::binary);
    if (!In) {
        throw ZorTools::ERecipe(Path + ": cannot be read");
    }
    std::stringstream Text;
    Text << In.rdbuf();
    return Text.str();
}

// The sizes of the pictures that the recipes draw, by name.
void ReadPictureSizes(const std::string& Path, std::map<std::string, TSize>& Sizes) {
    const std::string Text = ReadText(Path);
    const std::string Key = "<Picture Name=\"";
    for (size_t At = Text.find(Key); At != std::string::npos; At = Text.find(Key, At + 1)) {
        const size_t NameEnd = Text.find('"', At + Key.size());
        const size_t TagEnd = Text.find('>', At);
        if (NameEnd == std::string::npos || TagEnd == std::string::npos) {
            break;
        }
        const std::string Tag = Text.substr(At, TagEnd - At);
        const auto Number = [&](const std::string& Name) {
            const size_t P = Tag.find(Name + "=\"");
            return P == std::string::npos ? 0 : std::atoi(Tag.c_str() + P + Name.size() + 2);
        };
        Sizes[Text.substr(At + Key.size(), NameEnd - At - Key.size())] =
            TSize{Number("Width"), Number("Height")};
    }
}

TPoint ReadPoint(const std::string& Text) {
    TPoint Point;
    std::sscanf(Text.c_str(), "%d,%d", &Point.X, &Point.Y);
    return Point;
}

std::vector<TPoint> ReadPoints(const std::string& Text) {
    std::vector<TPoint> Points;
    for (size_t At = Text.find('('); At != std::string::npos; At = Text.find('(', At + 1)) {
        Points.push_back(ReadPoint(Text.substr(At + 1)));
    }
    return Points;
}

TDemoScene ReadScene(const std::string& Path, const std::map<std::string, TSize>& Sizes) {
    TZorParser Document;
    Document.LoadFromFile(Path);
    const TZorXMLTag* Scene = Document.GetTag(0);
    const TZorXMLTag* Graph = Scene ? Scene->FindTag("Graph") : nullptr;
    const TZorXMLTag* InPoints = Graph ? Graph->FindTag("InPoints") : nullptr;
    const TZorXMLTag* Zones = Scene ? Scene->FindTag("Zones") : nullptr;
    if (!InPoints || !Zones) {
        throw ZorTools::ERecipe(Path + ": no shop-floor graph or no zones");
    }
    const std::vector<TPoint> Points = ReadPoints(InPoints->Value);
    TDemoScene Result;
    for (const auto& Tag : Zones->Tags) {
        const auto Text = [&](const char* Name) {
            const TZorParserAttribute* A = Tag->FindAttribute(Name);
            return A ? A->Value : std::string();
        };
        const int32_t ID = std::atoi(Text("ID").c_str());
        const auto Size = Sizes.find(Text("Picture"));
        if (Size != Sizes.end()) {
            const TPoint At = ReadPoint(Text("PosPicture"));
            Result.ZoneRects[ID] = TRect{At.X, At.Y, At.X + Size->second.W, At.Y + Size->second.H};
        }
        const std::string PosPers = Text("PosPers");
        const int32_t Index = PosPers.empty() ? -1 : std::atoi(PosPers.c_str());
        if (Index >= 0 && static_cast<size_t>(Index) < Points.size()) {
            Result.ZonePersons[ID] = Points[static_cast<size_t>(Index)];
        }
    }
    return Result;
}

// A recorded stream in the making: the cursor glides between the places it visits, a
// move line every 40 ms.
class TDemoStream {
public:
    explicit TDemoStream(TPoint Start) : Cursor(Start) { Line("MouseMove"); }

    void Glide(TPoint To, int32_t Ms) {
        const TPoint From = Cursor;
        for (int32_t T = 40; T <= Ms; T += 40) {
            Time += 40;
            Cursor = TPoint{From.X + (To.X - From.X) * T / Ms, From.Y + (To.Y - From.Y) * T / Ms};
            Line("MouseMove");
        }
        if (Cursor.X != To.X || Cursor.Y != To.Y) {
            Time += 20;
            Cursor = To;
            Line("MouseMove");
        }
    }
    void Wait(int32_t Ms) { Time += Ms; }
    void Press() {
        Time += 40;
        Line("MouseLDown");
    }
    void Release() {
        Time += 60;
        Line("MouseUp");
    }
    void Click(TPoint At, int32_t GlideMs = 700) {
        Glide(At, GlideMs);
        Press();
        Release();
    }
    std::string Text() const { return Lines; }

private:
    void Line(const char* Name) {
        Lines += std::string("<") + Name + " x=\"" + std::to_string(Cursor.X) + "\" y=\"" +
                 std::to_string(Cursor.Y) + "\" time=\"" + std::to_string(Time) + "\" />\r\n";
    }
    TPoint Cursor;
    int64_t Time = 0;
    std::string Lines;
};

TPoint Centre(const TRect& R) {
    return TPoint{(R.Left + R.Right) / 2, (R.Top + R.Bottom) / 2};
}

// The middles of the choice windows' first row of arrows and of their OK button on the
// screen: both windows are 400 by 480 and centred on the 800 by 600 screen (left 200,
// top 60); the outfit window's first row of arrows stands at 110, the hat window's at 150,
// and both OK buttons at 236,404 (140 by 44); an arrow is 44 by 44.
constexpr TPoint kWindowAt{200, 60};
constexpr TPoint kOutfitRight{kWindowAt.X + 332 + 22, kWindowAt.Y + 110 + 22};
constexpr TPoint kHatLeft{kWindowAt.X + 24 + 22, kWindowAt.Y + 150 + 22};
constexpr TPoint kChoiceOk{kWindowAt.X + 236 + 70, kWindowAt.Y + 404 + 22};

} // namespace

int main(int argc, char** argv) {
    try {
        std::string Out;
        std::vector<std::string> Inputs;
        for (int I = 1; I < argc; ++I) {
            const std::string Arg = argv[I];
            if (Arg == "--out" && I + 1 < argc) {
                Out = argv[++I];
            } else {
                Inputs.push_back(Arg);
            }
        }
        if (Out.empty() || Inputs.size() < 2) {
            std::cerr << "usage: ZorDemoMaker --out FOLDER Scene.xml Recipe.xml [Recipe.xml ...]\n";
            return 2;
        }
        std::map<std::string, TSize> Sizes;
        for (size_t I = 1; I < Inputs.size(); ++I) {
            ReadPictureSizes(Inputs[I], Sizes);
        }
        const TDemoScene Scene = ReadScene(Inputs[0], Sizes);
        const auto Zone = [&](int32_t ID) {
            const auto Found = Scene.ZoneRects.find(ID);
            if (Found == Scene.ZoneRects.end()) {
                throw ZorTools::ERecipe(Inputs[0] + ": the demos need zone " + std::to_string(ID) +
                                        " with a picture");
            }
            return Centre(Found->second);
        };
        // A customer of the zone is taken by the middle of its figure.
        const auto Customer = [&](int32_t ID) {
            const auto Found = Scene.ZonePersons.find(ID);
            if (Found == Scene.ZonePersons.end()) {
                throw ZorTools::ERecipe(Inputs[0] + ": the demos need the customer point of zone " +
                                        std::to_string(ID));
            }
            return TPoint{Found->second.X, Found->second.Y - 60};
        };
        const TPoint Start{400, 330};

        // Two seated customers carried together into the fitting rooms.
        const auto CarryTwo = [&](TDemoStream& S) {
            S.Wait(800);
            S.Glide(Customer(1), 900);
            S.Press();
            S.Wait(400);
            S.Glide(Customer(2), 600);
            S.Press();
            S.Wait(400);
            S.Glide(Zone(6), 1200);
            S.Wait(200);
            S.Release();
            S.Wait(3000);
            S.Glide(Start, 900);
            S.Wait(800);
        };
        TDemoStream Demo(Start);
        CarryTwo(Demo);

        // The heroine sent to the fitting room, the outfit chosen in its window; then sent to
        // the hat stand, the hat chosen in its window. Each window is taken while it is open:
        // a press on the shop while a window is open is not heard.
        TDemoStream Demo2(Start);
        Demo2.Wait(600);
        Demo2.Click(Zone(6), 900);
        Demo2.Wait(1500);
        Demo2.Click(kOutfitRight, 800);
        Demo2.Wait(700);
        Demo2.Click(kOutfitRight, 300);
        Demo2.Wait(700);
        Demo2.Click(kChoiceOk, 600);
        Demo2.Wait(1200);
        Demo2.Click(Zone(14), 900);
        Demo2.Wait(3200);
        Demo2.Click(kHatLeft, 800);
        Demo2.Wait(700);
        Demo2.Click(kChoiceOk, 600);
        Demo2.Wait(2500);
        Demo2.Glide(Start, 900);
        Demo2.Wait(800);

        // Cleaning the dirty fitting room, then the footwear customers served in turn.
        TDemoStream Demo3(Start);
        Demo3.Wait(600);
        Demo3.Click(Zone(6), 1000);
        Demo3.Wait(500);
        Demo3.Click(Zone(10), 1000);
        Demo3.Wait(400);
        Demo3.Click(Zone(9), 600);
        Demo3.Wait(7000);

        TDemoStream Demo4(Start);
        CarryTwo(Demo4);

        const std::string Folder = Out + "/GameFolder/Data/XMLS/";
        ForceFolders(Folder);
        const std::pair<const char*, const TDemoStream*> Files[] = {
            {"Demo.dat", &Demo}, {"Demo2.dat", &Demo2}, {"Demo3.dat", &Demo3}, {"Demo4.dat", &Demo4}};
        for (const auto& [Name, Stream] : Files) {
            if (!WriteWholeFile(Folder + Name, Stream->Text())) {
                throw ZorTools::ERecipe(Folder + Name + ": cannot be written");
            }
        }
        return 0;
    } catch (const std::exception& Error) {
        std::cerr << "ZorDemoMaker: " << Error.what() << "\n";
        return 1;
    }
}
