#pragma once
#include "engine/core/ZorBaseClasses.h"
#include "engine/core/ZorInterfaces.h"
#include "engine/core/ZorTypes.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

// The fonts of the game by name: loads font files (root element "ZorFont") from the data
// folder or the archive, lists the glyph pictures they need, and breaks texts into lines
// that fit a width. Labels, edits, grids and the game find a font with GetObjectByName.

class TFileFolder;
class TFolderIndex;
class TMemoryStream;
class TZorFont;
class TZorXMLTag;

// One laid-out glyph: its box in the picture (Right and Bottom included), where the box
// is drawn, and the tint and alpha of the call.
struct TCharsRect {
    TRect Rect;
    int32_t X = 0;
    int32_t Y = 0;
    int32_t TintColor = 0;
    uint8_t TintAmount = 0;
    uint8_t Alpha = 0;
};
using TCharsRects = std::vector<TCharsRect>;

class TZorFontEngine : public TZorEngine {
    ZOR_DECLARE_CLASS(TZorFontEngine)
public:
    // No fonts; the scratch table starts with 3000 entries; DataFolder is the program
    // folder's "../GameFolder/".
    TZorFontEngine();

    // Appends a new font, then sets each attribute of Tag as the font's property of that
    // name, in order. A taken name, an unknown attribute or a value that does not convert
    // is a failure that reaches the caller; the font stays with what was set before it.
    // No tag is a failure too.
    void AddFontByTag(const TZorXMLTag* Tag);
    // Reads the font file and adds its font when the first element is "ZorFont". A
    // relative name is looked for in DataFolder: first as written below it, then, for a
    // bare name, anywhere in its tree. Failures reach the caller.
    void LoadFromFile(const std::string& FileName);
    // Adds the font of the stream's first element, whatever its name.
    void LoadFromStream(TMemoryStream& Stream);
    // Loads the archive entry through LoadFromStream and logs the outcome; only a
    // failure of the archive itself reaches the caller.
    void LoadFromFileFolder(const std::string& FileName, TFileFolder& Folder);
    // Names holds one font name a line; each loads from line + ".xml". A line that is not
    // a bare file name is a failure. Nothing for names that are blank.
    void LoadFontsFromFiles(const std::string& Names);
    void LoadFontsFromFileFolder(const std::string& Names, TFileFolder& Folder);
    // The non-empty glyph picture names of the fonts, in font order, joined by CR LF.
    std::string GetPicturesList() const;
    // Breaks Text at blanks into lines no wider than MaxWidth in the named font, joined by
    // CR LF; a word wider than MaxWidth is cut. Empty for a font that is not loaded.
    void WrapText(const std::string& FontName, int32_t MaxWidth, const std::u16string& Text,
                  std::u16string& Lines) const;

    // The drawing interface of every font; set by the game right after creation.
    std::shared_ptr<IZorGraphic> Graphic;
    // Scratch table in which a font lays out the text it draws; grows with the text.
    TCharsRects CharsRects;
    // The game's data folder, in which font files given by a relative name are found.
    std::string DataFolder;
    // The tree already read that holds a folder (this system's form, with its trailing
    // "/"), or nullptr: a font file is then looked up in it instead of walking the folder.
    std::function<const TFolderIndex*(const std::string& Folder)> ReadTree;

private:
    std::string FindFontFile(const std::string& FileName) const;
};
