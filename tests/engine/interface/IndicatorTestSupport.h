#pragma once
#include "InterfaceTestSupport.h"

#include "platform/os/Clock.h"

#include <string>
#include <vector>

// A recording drawing interface that also writes the source rectangle of a blit and the
// arguments of rectangles, lines and corner frames.
class TDetailGraphic : public TRecordingGraphic {
public:
    void Draw(const std::string& Src, int32_t X, int32_t Y, const std::string& Dest, uint8_t Alpha,
              const std::optional<TRect>& SrcRect, int32_t, uint8_t) override {
        std::string Line = "Draw(" + Src + "," + N(X) + "," + N(Y) + "," + Dest + "," + N(Alpha);
        if (SrcRect)
            Line += ",[" + RectText(*SrcRect) + "]";
        Calls.push_back(Line + ")");
    }
    void DrawRectangle(const TRect& Rect, bool Filled, const std::string& Dest, int32_t Color,
                       uint8_t Alpha) override {
        Calls.push_back("DrawRectangle(" + RectText(Rect) + "," + (Filled ? "filled" : "outline") + "," +
                        Dest + "," + N(Color) + "," + N(Alpha) + ")");
    }
    void DrawLine(int32_t X1, int32_t Y1, int32_t X2, int32_t Y2, const std::string& Dest, int32_t Color,
                  uint8_t Alpha) override {
        Calls.push_back("DrawLine(" + N(X1) + "," + N(Y1) + "," + N(X2) + "," + N(Y2) + "," + Dest + "," +
                        N(Color) + "," + N(Alpha) + ")");
    }
    void DrawCorners(const std::string& Src, int32_t X, int32_t Y, int32_t Width, int32_t Height,
                     const std::string& Dest, uint8_t Alpha, int32_t, uint8_t) override {
        Calls.push_back("DrawCorners(" + Src + "," + N(X) + "," + N(Y) + "," + N(Width) + "," + N(Height) +
                        "," + Dest + "," + N(Alpha) + ")");
    }

    // The recorded calls that begin with Prefix, and forgets every call.
    std::vector<std::string> TakeOnly(const std::string& Prefix) {
        std::vector<std::string> Kept;
        for (std::string& Call : Take())
            if (Call.rfind(Prefix, 0) == 0)
                Kept.push_back(std::move(Call));
        return Kept;
    }

private:
    static std::string N(int64_t V) { return std::to_string(V); }
    static std::string RectText(const TRect& R) {
        return N(R.Left) + "," + N(R.Top) + "," + N(R.Right) + "," + N(R.Bottom);
    }
};

// The interface rig with the detailed drawing interface, a manual system clock and one
// window "W" (400 x 300 at the origin, shown) that holds the objects a test loads.
class TIndicatorRig : public TInterfaceRig {
public:
    TIndicatorRig() {
        Detail = std::make_shared<TDetailGraphic>();
        Graphic = Detail;
        Fonts.Graphic = Detail;
        Engine.Graphic = Detail;
        ReplaceClockForTests(&Time);
    }
    ~TIndicatorRig() { ReplaceClockForTests(nullptr); }
    TIndicatorRig(const TIndicatorRig&) = delete;
    TIndicatorRig& operator=(const TIndicatorRig&) = delete;

    // Loads the window "W" with these children (their "o" elements), refreshes it and
    // shows it.
    void LoadWindow(const std::string& Children) {
        LoadText(Obj("TZorForm", {{"Name", "W"}, {"ParentName", "S"}, {"Width", "400"}, {"Height", "300"}}) +
                 Children);
        Engine.RefreshForms();
        Engine.ShowModal("W");
        Detail->Take();
    }

    // The scripts queued since the last call, as "Sender:Command;... " each, and empties
    // the queue.
    std::string Queued() {
        std::string Text;
        for (const auto& Script : Engine.ScriptQueue->Tags) {
            Text += Script->FindAttribute("Sender")->Value + ":";
            for (const auto& Command : Script->Tags)
                Text += Command->Name + ";";
            Text += " ";
        }
        Engine.ScriptQueue->ClearTags();
        return Text;
    }

    // The calls of one drawing of the object that begin with Prefix.
    std::vector<std::string> DrawnBy(TZorInterfaceObject& Object, const std::string& Prefix) {
        Detail->Take();
        Object.Draw("");
        return Detail->TakeOnly(Prefix);
    }

    std::shared_ptr<TDetailGraphic> Detail;
    TManualClock Time;
};

// A child of the window "W" of class Class and name Name, with these properties.
inline std::string Child(const std::string& Class, const std::string& Name,
                         std::initializer_list<std::pair<const char*, std::string>> Props) {
    std::string Text = "<o c=\"" + Class + "\">\r\n<p n=\"Name\">" + Name +
                       "</p><p n=\"ParentName\">W</p><p n=\"Visible\">True</p>\r\n";
    for (const auto& [PropName, Value] : Props)
        Text += "<p n=\"" + std::string(PropName) + "\">" + EncodeXMLEntities(Value) + "</p>\r\n";
    return Text + "</o>\r\n";
}
