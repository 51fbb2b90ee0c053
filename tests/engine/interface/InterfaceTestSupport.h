#pragma once
#include "engine/core/ZorHandlerTable.h"
#include "engine/core/ZorInterfaces.h"
#include "engine/graphics/ZorFont.h"
#include "engine/graphics/ZorFontEngine.h"
#include "engine/interface/ZorInterfaceEngine.h"
#include "platform/vcl/Streams.h"
#include "support/LogCapture.h"

#include "platform/os/CodePage.h"

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

// A drawing interface that records every call as one line of text, knows the sizes of
// the surfaces a test declares, and finishes each effect after a set number of updates.
class TRecordingGraphic : public IZorGraphic {
public:
    void Draw(const std::string& Src, int32_t X, int32_t Y, const std::string& Dest, uint8_t Alpha,
              const std::optional<TRect>& SrcRect, int32_t TintColor, uint8_t TintAmount) override {
        Record("Draw(" + Src + "," + N(X) + "," + N(Y) + "," + Dest + "," + N(Alpha) + ")");
    }
    void DrawRectangle(const TRect&, bool, const std::string&, int32_t, uint8_t) override {
        Record("DrawRectangle");
    }
    void DrawLine(int32_t, int32_t, int32_t, int32_t, const std::string&, int32_t, uint8_t) override {
        Record("DrawLine");
    }
    // One line per glyph: "Glyph(picture,x,y,tint,amount,alpha,dest)" with the box's left
    // column, so a test reads which character landed where.
    void DrawParts(const std::string& Src, const std::vector<TRect>& Rects, const std::vector<TPoint>& Points,
                   const std::string& Dest, int32_t TintColor, uint8_t TintAmount, uint8_t Alpha) override {
        for (size_t I = 0; I < Rects.size() && I < Points.size(); ++I)
            Record("Glyph(" + Src + "," + N(Rects[I].Left) + "," + N(Points[I].X) + "," + N(Points[I].Y) +
                   "," + N(TintColor) + "," + N(TintAmount) + "," + N(Alpha) +
                   (Dest.empty() ? "" : "," + Dest) + ")");
    }
    void GetSurfaceSize(const std::string& Name, int32_t& Width, int32_t& Height) override {
        const auto Found = Sizes.find(Name);
        Width = Found == Sizes.end() ? 0 : Found->second.X;
        Height = Found == Sizes.end() ? 0 : Found->second.Y;
    }
    void GetScreenSize(int32_t& Width, int32_t& Height) override {
        Width = ScreenW;
        Height = ScreenH;
    }
    bool UpdateEffect(const std::string& EffectName, int32_t Time) override {
        if (EffectName.empty())
            return false;
        Record("UpdateEffect(" + EffectName + "," + N(Time) + ")");
        int& Left = EffectTicksLeft[EffectName];
        if (Left > 0)
            --Left;
        return Left == 0;
    }
    void ReStartEffect(const std::string& EffectName, int32_t Time) override {
        Record("ReStartEffect(" + EffectName + "," + N(Time) + ")");
        EffectTicksLeft[EffectName] = EffectLength;
    }
    void DrawEffect(const std::string& EffectName, int32_t X, int32_t Y) override {
        Record("DrawEffect(" + EffectName + "," + N(X) + "," + N(Y) + ")");
    }
    void DrawCorners(const std::string&, int32_t, int32_t, int32_t, int32_t, const std::string&, uint8_t,
                     int32_t, uint8_t) override {
        Record("DrawCorners");
    }
    void CreateSurface(const std::string& Name, int32_t Width, int32_t Height, const std::string&, int32_t,
                       bool, uint8_t) override {
        Record("CreateSurface(" + Name + "," + N(Width) + "," + N(Height) + ")");
    }
    void DrawWithAlphaChannel(const std::string& Src, const std::string& Dest, int32_t X, int32_t Y,
                              uint8_t Alpha, int32_t, uint8_t) override {
        Record("DrawWithAlphaChannel(" + Src + "," + Dest + "," + N(X) + "," + N(Y) + "," + N(Alpha) + ")");
    }
    void SetResourceForEffect(const std::string& EffectName, const std::string& Key,
                              const std::string& Value) override {
        Record("SetResourceForEffect(" + EffectName + "," + Key + "," + Value + ")");
    }

    // The calls recorded since the last Take, and forgets them.
    std::vector<std::string> Take() { return std::exchange(Calls, {}); }

    std::map<std::string, TPoint> Sizes;
    std::map<std::string, int> EffectTicksLeft;
    int EffectLength = 2; // updates until a restarted effect reports finished
    int32_t ScreenW = 800;
    int32_t ScreenH = 600;
    std::vector<std::string> Calls;

private:
    static std::string N(int64_t V) { return std::to_string(V); }
    void Record(std::string Line) { Calls.push_back(std::move(Line)); }
};

class TRecordingMusic : public IZorMusic {
public:
    void PlayMusic(const std::string& Name) override { Played.push_back(Name); }
    std::vector<std::string> Played;
};

// The game's main form as far as scripts see it: handlers that record their calls.
class TRecordingGame : public IZorHandlerOwner {
public:
    const TZorHandlerTable& Handlers() const override { return Table; }
    TZorHandlerTable Table;
    std::vector<std::string> Called;
};

// One interface engine wired as the game wires it, with the class register, the log,
// a recording drawing interface and sound, a font engine holding the font "Mono" (every
// character 10 pixels wide, blank 5, height 12, glyph picture "MonoPic") and the main
// form's handlers.
class TInterfaceRig {
public:
    TInterfaceRig() {
        InitializeZorBaseClasses();
        RegisterZorFontClasses();
        InitializeZorInterfaceClasses();
        Graphic = std::make_shared<TRecordingGraphic>();
        Music = std::make_shared<TRecordingMusic>();
        Fonts.Graphic = Graphic;
        AddFont("Mono", "32:0:0:0:5:0,65:10:0:0:10:0,66:20:0:0:10:0,67:30:0:0:10:0,68:40:0:0:10:0,"
                        "49:50:0:0:10:0,50:60:0:0:10:0,51:70:0:0:10:0,44:80:0:0:4:0,87:90:0:0:20:0");
        Engine.Graphic = Graphic;
        Engine.Music = Music;
        Engine.FontEngine = &Fonts;
        Engine.GameEngine = &Game;
    }
    ~TInterfaceRig() {
        Engine.Clear();
        Fonts.Clear();
        FinalizeZorBaseClasses();
    }
    TInterfaceRig(const TInterfaceRig&) = delete;
    TInterfaceRig& operator=(const TInterfaceRig&) = delete;

    void AddFont(const std::string& Name, const std::string& Metrics) {
        const int Index = Fonts.AddObject(std::make_unique<TZorFont>());
        TZorObject& Font = *Fonts.Objects[static_cast<size_t>(Index)];
        Font.SetEngine(&Fonts);
        SetPropertyText(Font, "Name", Name);
        SetPropertyText(Font, "Height", "12");
        SetPropertyText(Font, "Picture", Name + "Pic");
        SetPropertyText(Font, "Metrics", Metrics);
    }

    // Loads a window file given as its "o" elements (CR LF added).
    void LoadText(const std::string& Objects) {
        TMemoryStream Stream("<ZorInterface Version=\"1\">\r\n" + Objects + "</ZorInterface>\r\n");
        Engine.LoadFromStream(Stream);
    }

    template <class T> T& Get(const std::string& Name) {
        auto* Object = dynamic_cast<T*>(Engine.GetObjectByName(Name));
        if (!Object)
            throw std::runtime_error("no " + Name);
        return *Object;
    }

    TLogCapture Log;
    std::shared_ptr<TRecordingGraphic> Graphic;
    std::shared_ptr<TRecordingMusic> Music;
    TZorFontEngine Fonts;
    TRecordingGame Game;
    TZorInterfaceEngine Engine;
};

// An "o" element: the class and the properties as name, value pairs.
inline std::string Obj(const std::string& Class,
                       std::initializer_list<std::pair<const char*, std::string>> Props) {
    std::string Text = "<o c=\"" + Class + "\">\r\n";
    for (const auto& [Name, Value] : Props)
        Text += "<p n=\"" + std::string(Name) + "\">" + EncodeXMLEntities(Value) + "</p>\r\n";
    return Text + "</o>\r\n";
}
