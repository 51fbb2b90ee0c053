// Reads arbitrary bytes as a font file, then measures, draws and wraps texts taken from
// the same bytes in every font that was added.
#include "engine/core/ZorInterfaces.h"
#include "engine/graphics/ZorFont.h"
#include "engine/graphics/ZorFontEngine.h"
#include "platform/os/CodePage.h"
#include "platform/vcl/Streams.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <exception>
#include <memory>
#include <string>

namespace {

// Draws nothing; checks that every text arrives as boxes paired with positions.
class TCheckingGraphic : public IZorGraphic {
public:
    void DrawParts(const std::string&, const std::vector<TRect>& Rects, const std::vector<TPoint>& Points,
                   const std::string&, int32_t, uint8_t, uint8_t) override {
        if (Rects.size() != Points.size()) {
            std::abort();
        }
    }
    void Draw(const std::string&, int32_t, int32_t, const std::string&, uint8_t, const std::optional<TRect>&,
              int32_t, uint8_t) override {}
    void DrawRectangle(const TRect&, bool, const std::string&, int32_t, uint8_t) override {}
    void DrawLine(int32_t, int32_t, int32_t, int32_t, const std::string&, int32_t, uint8_t) override {}
    void GetSurfaceSize(const std::string&, int32_t& Width, int32_t& Height) override { Width = Height = 0; }
    void GetScreenSize(int32_t& Width, int32_t& Height) override { Width = Height = 0; }
    bool UpdateEffect(const std::string&, int32_t) override { return false; }
    void ReStartEffect(const std::string&, int32_t) override {}
    void DrawEffect(const std::string&, int32_t, int32_t) override {}
    void DrawCorners(const std::string&, int32_t, int32_t, int32_t, int32_t, const std::string&, uint8_t,
                     int32_t, uint8_t) override {}
    void CreateSurface(const std::string&, int32_t, int32_t, const std::string&, int32_t, bool,
                       uint8_t) override {}
    void DrawWithAlphaChannel(const std::string&, const std::string&, int32_t, int32_t, uint8_t, int32_t,
                              uint8_t) override {}
    void SetResourceForEffect(const std::string&, const std::string&, const std::string&) override {}
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* Data, size_t Size) {
    const std::string Bytes(reinterpret_cast<const char*>(Data), Size);
    TZorFontEngine Engine;
    Engine.Graphic = std::make_shared<TCheckingGraphic>();
    TMemoryStream Input(Bytes);
    try {
        Engine.LoadFromStream(Input);
    } catch (const std::exception&) {
        // A file that fails may still leave its font behind; it must work as far as it got.
    }
    // The last bytes double as the text, read both ways, and as the width.
    const std::string Tail = Bytes.substr(Bytes.size() > 96 ? Bytes.size() - 96 : 0);
    const std::u16string Texts[] = {CodePageToWide(Tail), Utf8ToWide(Tail), u"A A", u" "};
    const int32_t MaxWidth = static_cast<int32_t>(Size % 300) - 20;
    for (const auto& Object : Engine.Objects) {
        auto& Font = dynamic_cast<TZorFont&>(*Object);
        for (const std::u16string& Text : Texts) {
            Font.TextWidth(Text);
            Font.HasFirstChar(Text);
            Font.DrawText(0, 0, 0, 255, Text, "", MaxWidth, 0, static_cast<int32_t>(Size % 5));
            std::u16string Lines;
            Engine.WrapText(Font.Name(), MaxWidth, Text, Lines);
        }
    }
    Engine.GetPicturesList();
    return 0;
}
