// Makes a bitmap font from a TrueType font: writes <FontName>.xml (the font file) and
// <FontName>.png (its glyph picture, named in the font file) into the output folder.
// Usage: ZorFontMaker <font.ttf> <height> <FontName> <out-folder> [--chars <ranges>]
// The characters are printable ASCII and the upper half of the code page, plus the
// ranges given, such as "0x400-0x4FF,U+2026".
#include "platform/fontraster/CharacterSet.h"
#include "platform/fontraster/FontRaster.h"
#include "platform/os/Files.h"
#include "platform/os/Paths.h"

#include <charconv>
#include <iostream>
#include <string>
#include <string_view>

namespace {

constexpr const char* kUsage =
    "Usage: ZorFontMaker <font.ttf> <height> <FontName> <out-folder> [--chars <ranges>]\n";

bool ParseHeight(std::string_view Text, int32_t& Height) {
    const char* End = Text.data() + Text.size();
    const auto Result = std::from_chars(Text.data(), End, Height);
    return !Text.empty() && Result.ec == std::errc() && Result.ptr == End;
}

int Fail(const std::string& Message) {
    std::cerr << "ZorFontMaker: " << Message << "\n";
    return 1;
}

} // namespace

int main(int argc, char** argv) {
    if (argc != 5 && !(argc == 7 && std::string_view(argv[5]) == "--chars")) {
        std::cerr << kUsage;
        return 2;
    }
    TBitmapFontRequest Request;
    Request.FontPath = argv[1];
    Request.FontName = argv[3];
    const std::string Folder = argv[4];
    if (!ParseHeight(argv[2], Request.Height)) {
        return Fail("The height \"" + std::string(argv[2]) + "\" is not a whole number");
    }
    if (!IsBareFileName(Request.FontName)) {
        return Fail("The font name \"" + Request.FontName + "\" must be a plain file name");
    }
    Request.PictureName = Request.FontName + ".png";
    Request.Codes = DefaultCharacterSet();
    std::string Error;
    if (argc == 7 && !AddCharacterRanges(argv[6], Request.Codes, Error)) {
        return Fail(Error);
    }
    TBitmapFont Font;
    if (!MakeBitmapFont(Request, Font, Error)) {
        return Fail(Error);
    }
    const std::string Base = Folder.empty() || Folder.back() == '/' ? Folder : Folder + "/";
    const std::string Picture(Font.Picture.begin(), Font.Picture.end());
    if (!ForceFolders(Folder) || !WriteWholeFile(Base + Request.PictureName, Picture) ||
        !WriteWholeFile(Base + Request.FontName + ".xml", Font.FontFile)) {
        return Fail("Cannot write the font into \"" + Folder + "\"");
    }
    std::cout << Request.FontName << ": " << Font.GlyphCount << " glyphs, picture " << Font.PictureWidth
              << " x " << Font.PictureHeight << "\n";
    return 0;
}
