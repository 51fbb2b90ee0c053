#include "engine/core/ZorParser.h"
#include "game/GameHarness.h"
#include "platform/os/Files.h"
#include "platform/picture/Picture.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <span>
#include <vector>

// Every full-size outfit part of the catalogue, placed at its catalogue point beside the
// silhouette at its own point (the choice window and the VIP round add the same base to
// both), covers the dress form: centred on it, below its head and above its feet.

namespace {

namespace fs = std::filesystem;

struct TBox {
    int32_t Left = 0, Top = 0, Right = -1, Bottom = -1; // inclusive; empty when Right < Left
    bool Empty() const { return Right < Left; }
};

// The box of the clearly opaque pixels of a shipped picture, found in any picture folder.
TBox OpaqueBox(const fs::path& Pictures, const std::string& Name) {
    std::error_code Ignored;
    for (const auto& Entry : fs::recursive_directory_iterator(Pictures, Ignored)) {
        if (!Entry.is_regular_file() || Entry.path().filename().string() != Name) {
            continue;
        }
        const std::string Bytes = ReadWholeFile(Entry.path().string()).value_or("");
        TPicture Picture;
        std::string Error;
        const auto* Data = reinterpret_cast<const uint8_t*>(Bytes.data());
        if (!DecodePng(std::span<const uint8_t>(Data, Bytes.size()), Picture, Error) ||
            Picture.Channels != 4) {
            ADD_FAILURE() << Name << ": " << Error;
            return {};
        }
        TBox Box{Picture.Width, Picture.Height, -1, -1};
        for (int32_t Y = 0; Y < Picture.Height; ++Y) {
            for (int32_t X = 0; X < Picture.Width; ++X) {
                if (Picture.Bytes[(static_cast<size_t>(Y) * Picture.Width + X) * 4 + 3] > 128) {
                    Box.Left = std::min(Box.Left, X);
                    Box.Top = std::min(Box.Top, Y);
                    Box.Right = std::max(Box.Right, X);
                    Box.Bottom = std::max(Box.Bottom, Y);
                }
            }
        }
        return Box;
    }
    ADD_FAILURE() << "no picture " << Name;
    return {};
}

std::pair<int32_t, int32_t> Point(const std::string& Text) {
    int X = 0, Y = 0;
    std::sscanf(Text.c_str(), "%d,%d", &X, &Y);
    return {X, Y};
}

std::vector<std::pair<int32_t, int32_t>> Points(const std::string& Text) {
    std::vector<std::pair<int32_t, int32_t>> Result;
    for (size_t At = Text.find('('); At != std::string::npos; At = Text.find('(', At + 1)) {
        Result.push_back(Point(Text.substr(At + 1)));
    }
    return Result;
}

std::vector<std::string> Names(const std::string& Text) {
    std::vector<std::string> Result;
    size_t Start = 0;
    for (size_t End = Text.find(';'); End != std::string::npos; End = Text.find(';', Start)) {
        Result.push_back(Text.substr(Start, End - Start));
        Start = End + 1;
    }
    return Result;
}

std::string AttributeOf(const TZorXMLTag& Tag, const std::string& Name) {
    const TZorParserAttribute* A = Tag.FindAttribute(Name);
    return A ? A->Value : "";
}

} // namespace

TEST(OutfitFit, EveryOutfitPartSitsOnTheDressForm) {
    SKIP_WITHOUT_DATA();
    const fs::path Data = fs::path(TGameHarness::ProgramFolder()) / ".." / "GameFolder" / "Data";
    TZorParser Document;
    Document.LoadFromFile((Data / "XMLS" / "Kostums.xml").string());
    const TZorXMLTag* Root = Document.GetTag(0);
    ASSERT_NE(Root, nullptr);
    const fs::path Pictures = Data / "Pictures";

    int32_t Checked = 0;
    for (const auto& Kostum : Root->Tags) {
        // The shops' outfits; the VIP round's own garments ("Vip..." entries) are not checked here.
        if (AttributeOf(*Kostum, "Type") != "1" || AttributeOf(*Kostum, "ID").starts_with("Vip")) {
            continue;
        }
        const bool Man = AttributeOf(*Kostum, "Pers").find("Men") != std::string::npos;
        const auto [SX, SY] = Point(AttributeOf(*Root, Man ? "SiluetMPos" : "SiluetWPos"));
        const TBox Form = OpaqueBox(Pictures, AttributeOf(*Root, Man ? "SiluetM" : "SiluetW"));
        ASSERT_FALSE(Form.Empty());
        const int32_t FormCentre = SX + (Form.Left + Form.Right) / 2;
        const TZorXMLTag* Parts = Kostum->FindTag("Pictures");
        ASSERT_NE(Parts, nullptr) << AttributeOf(*Kostum, "ID");
        for (const auto& Part : Parts->Tags) {
            const std::vector<std::string> Pictured = Names(AttributeOf(*Part, "Pict"));
            const auto Placed = Points(AttributeOf(*Part, "Pos"));
            ASSERT_EQ(Pictured.size(), Placed.size()) << AttributeOf(*Kostum, "ID");
            for (size_t I = 0; I < Pictured.size(); ++I) {
                SCOPED_TRACE(Pictured[I]);
                const TBox Garment = OpaqueBox(Pictures, Pictured[I]);
                ASSERT_FALSE(Garment.Empty());
                const auto [PX, PY] = Placed[I];
                const int32_t Centre = PX + (Garment.Left + Garment.Right) / 2;
                EXPECT_LE(std::abs(Centre - FormCentre), 6) << "beside the dress form";
                // The head and neck take the form's first 60 rows; the garment starts below them.
                EXPECT_GE(PY + Garment.Top, SY + Form.Top + 50) << "over the head";
                EXPECT_LE(PY + Garment.Bottom, SY + Form.Bottom) << "below the feet";
                ++Checked;
            }
        }
    }
    EXPECT_GT(Checked, 0);
}
