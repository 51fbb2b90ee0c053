#pragma once
// An interface engine wired with a drawing interface that measures every surface as
// 64 x 32 and draws nothing, and a font "Mono", for the fuzz targets of the toolkit. One
// rig serves the whole run: the classes and the font are made once, and each input
// starts from an engine without windows and leaves none behind (what an input makes it
// also frees, so the fuzzer finds no growth to look into for leaks).
#include "engine/core/ZorHandlerTable.h"
#include "engine/graphics/ZorFont.h"
#include "engine/graphics/ZorFontEngine.h"
#include "engine/interface/ZorInterfaceEngine.h"
#include "platform/vcl/Streams.h"

#include <memory>
#include <string>

class TNullGraphic : public IZorGraphic {
public:
    void Draw(const std::string&, int32_t, int32_t, const std::string&, uint8_t, const std::optional<TRect>&,
              int32_t, uint8_t) override {}
    void DrawRectangle(const TRect&, bool, const std::string&, int32_t, uint8_t) override {}
    void DrawLine(int32_t, int32_t, int32_t, int32_t, const std::string&, int32_t, uint8_t) override {}
    void DrawParts(const std::string&, const std::vector<TRect>&, const std::vector<TPoint>&,
                   const std::string&, int32_t, uint8_t, uint8_t) override {}
    void GetSurfaceSize(const std::string& Name, int32_t& Width, int32_t& Height) override {
        Width = Name.empty() ? 0 : 64;
        Height = Name.empty() ? 0 : 32;
    }
    void GetScreenSize(int32_t& Width, int32_t& Height) override {
        Width = 800;
        Height = 600;
    }
    bool UpdateEffect(const std::string&, int32_t Time) override { return Time % 3 == 0; }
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

class TNullMusic : public IZorMusic {
public:
    void PlayMusic(const std::string&) override {}
};

class TNullGame : public IZorHandlerOwner {
public:
    TNullGame() {
        Table.Add("Handler", [] {});
    }
    const TZorHandlerTable& Handlers() const override { return Table; }
    TZorHandlerTable Table;
};

struct TFuzzRig {
    TFuzzRig() {
        InitializeZorBaseClasses();
        RegisterZorFontClasses();
        InitializeZorInterfaceClasses();
        auto Graphic = std::make_shared<TNullGraphic>();
        Fonts.Graphic = Graphic;
        const int Index = Fonts.AddObject(std::make_unique<TZorFont>());
        TZorObject& Font = *Fonts.Objects[static_cast<size_t>(Index)];
        Font.SetEngine(&Fonts);
        SetPropertyText(Font, "Name", "Mono");
        SetPropertyText(Font, "Height", "12");
        SetPropertyText(Font, "Picture", "MonoPic");
        SetPropertyText(Font, "Metrics", "32:0:0:0:5:0,65:10:0:0:10:0,66:20:0:-3:10:1");
        Engine.Graphic = Graphic;
        Engine.Music = std::make_shared<TNullMusic>();
        Engine.FontEngine = &Fonts;
        Engine.GameEngine = &Game;
    }
    ~TFuzzRig() {
        Engine.Clear();
        Fonts.Clear();
        FinalizeZorBaseClasses();
    }
    TFuzzRig(const TFuzzRig&) = delete;
    TFuzzRig& operator=(const TFuzzRig&) = delete;

    // The run's rig, made on first use.
    static TFuzzRig& Shared() {
        static TFuzzRig Rig;
        return Rig;
    }

    // Shows every window, ticks, draws and sends a few events; failures the engine
    // raises by design are caught.
    void Exercise() {
        std::vector<std::string> Windows;
        for (const auto& Object : Engine.Objects)
            if (dynamic_cast<TZorForm*>(Object.get()))
                Windows.push_back(Object->Name());
        try {
            Engine.ResizeScreen();
            Engine.GetPictureList();
            Engine.GetFontList();
            for (const std::string& Name : Windows)
                Engine.ShowModal(Name);
            for (int32_t Time = 1; Time < 5; ++Time) {
                Engine.Tick(Time);
                Engine.DrawInterface();
            }
            uint16_t Key = 13;
            Engine.KeyDown(nullptr, Key, {});
            Key = 9;
            Engine.KeyDown(nullptr, Key, {});
            char Ch = 'a';
            Engine.KeyPress(nullptr, Ch);
            Engine.MouseMove(nullptr, {}, 20, 20);
            Engine.MouseDown(nullptr, TMouseButton::Left, {TShiftFlag::Left}, 20, 20);
            Engine.MouseMove(nullptr, {TShiftFlag::Left}, 300, 200);
            Engine.MouseUp(nullptr, TMouseButton::Left, {}, 20, 20);
            bool Handled = false;
            Engine.MouseWheel(nullptr, {}, 120, {20, 20}, Handled);
            Engine.HideModalList();
            Engine.Tick(9);
            Engine.DrawInterface();
        } catch (const std::exception&) {
        }
        if (!Windows.empty())
            try {
                Engine.DeleteObject(Windows.front());
            } catch (const std::exception&) {
            }
    }

    TZorFontEngine Fonts;
    TNullGame Game;
    TZorInterfaceEngine Engine;
};

// One input's hold on the run's rig: the engine is without windows from its start to its
// end.
class TFuzzInput {
public:
    TFuzzInput() : Rig(TFuzzRig::Shared()) { Rig.Engine.Clear(); }
    ~TFuzzInput() { Rig.Engine.Clear(); }
    TFuzzInput(const TFuzzInput&) = delete;
    TFuzzInput& operator=(const TFuzzInput&) = delete;

    TFuzzRig& Rig;
};
