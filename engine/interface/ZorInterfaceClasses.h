#pragma once
#include "engine/core/ZorBaseClasses.h"
#include "engine/core/ZorHash.h"
#include "engine/core/ZorTypes.h"
#include "platform/display/Input.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

// The windows and controls of the interface toolkit: the object base every window and
// control shares, focusable controls, windows and tab pages, labels and the tables of
// resource strings. Window files create them by class name and set their properties by
// name; the interface engine owns them all.

class IZorGraphic;
class TZorFont;
class TZorInterfaceEngine;
class TZorForm;

enum class THAlignType : uint8_t { haNone, haLeft, haCenter, haRight, haJustify };
enum class TVAlignType : uint8_t { vaNone, vaTop, vaCenter, vaBottom, vaJustify };
enum class TPictureHAlignType : uint8_t { phaLeft, phaCenter, phaRight };
enum class TPictureVAlignType : uint8_t { pvaTop, pvaCenter, pvaBottom };
enum class TAutoSizeType : uint8_t { asNone, asPicture, asCaption };

// One hot key: Key 0 matches any key; Stop asks the window to offer the key no further.
struct THotKey {
    uint16_t Key = 0;
    bool Stop = false;
    friend bool operator==(const THotKey&, const THotKey&) = default;
};
using THotKeys = std::vector<THotKey>;

// The object that raised a form event; handed on unchanged and never looked into.
using TSender = const void*;

// True when the object's class is exactly T (not a descendant of it).
template <class T> bool IsExactly(const TPersistent* Object) {
    return Object && &Object->ClassType() == &ClassInfoOf<T>();
}

// The base of every window and control: geometry aligned against the parent window (or
// the screen), one picture, visibility, the event scripts and sounds kept as text, the
// hot keys, and the virtual operations windows and controls override.
class TZorInterfaceObject : public TZorObject {
    ZOR_DECLARE_CLASS(TZorInterfaceObject)
public:
    TZorInterfaceObject();
    // Leaves no window's child or focus list, nor the engine, pointing at the object.
    ~TZorInterfaceObject() override;

    // Copies the engine, Tag, geometry, picture, visibility and the event texts; not the
    // names, Style, picture shifts, OnDblClick, OnMouseGetOut or the hot keys.
    void Assign(const TZorObject& Source) override;

    virtual void SetLeft(int32_t Value);
    virtual void SetTop(int32_t Value);
    virtual void SetWidth(int32_t Value);
    virtual void SetHeight(int32_t Value);
    virtual void SetPicture(const std::string& Value);
    virtual void CalcPicturePos();
    virtual void SetAutoSize(TAutoSizeType Value);
    virtual void SetVisible(bool Value);
    // Names joined by CR LF.
    virtual std::string GetPictureList() const;
    virtual std::string GetFontList() const;
    virtual void AutoSizeFromPicture();
    virtual void CalcAbsolutePos();
    virtual void Refresh();

    // The form events, with the arguments of the form's own events; X and Y are screen
    // coordinates of the interface.
    virtual void KeyDown(TSender Sender, uint16_t& Key, TShiftState Shift);
    virtual void KeyPress(TSender Sender, char& Key);
    virtual void KeyUp(TSender Sender, uint16_t& Key, TShiftState Shift);
    virtual void MouseDown(TSender Sender, TMouseButton Button, TShiftState Shift, int32_t X, int32_t Y);
    virtual void MouseMove(TSender Sender, TShiftState Shift, int32_t X, int32_t Y);
    virtual void MouseUp(TSender Sender, TMouseButton Button, TShiftState Shift, int32_t X, int32_t Y);
    virtual void MouseWheel(TSender Sender, TShiftState Shift, int32_t WheelDelta, TPoint MousePos,
                            bool& Handled);
    // Draws on the surface Dest, or on the current target surface when it is empty.
    virtual void Draw(const std::string& Dest);

    // Hooks for widgets that a window ticks or treats apart. A window's first tick pass
    // calls TickAnimation of every child and its second pass TickTimers; a child that
    // answers DrawnWhenHidden is drawn by its window also while not Visible; a window that
    // is hidden calls WindowHidden of every child. The base does nothing.
    virtual void TickAnimation(int32_t Time) {}
    virtual void TickTimers(int32_t Time) {}
    virtual bool DrawnWhenHidden() const { return false; }
    virtual void WindowHidden() {}
    // The pointer no longer reaches the object (its window was hidden or covered by
    // another): hover and press end without a script, so nothing stays lit.
    virtual void PointerLeft() {}

    void MoveTo(int32_t X, int32_t Y);
    TPoint GetAbsolutePos() const { return {AbsX, AbsY}; }
    void ApplyAlign();
    void SetPictureAlpha(uint8_t Value) { PictureAlpha = Value; }

    // The interface engine that owns the object; null when it is owned by none.
    TZorInterfaceEngine* InterfaceEngine() const;
    // The engine's drawing interface; null when there is none.
    IZorGraphic* Graphic() const;
    // The parent as an interface object, and as a window; null when it is neither.
    TZorInterfaceObject* ParentObject() const;
    TZorForm* ParentForm() const;
    // Whether the screen point lies in the object: AbsX <= X < AbsX + Width, likewise Y.
    bool IsInside(int32_t X, int32_t Y) const;
    // The surface's size, 0 x 0 when it does not exist or nothing can measure it.
    void SurfaceSize(const std::string& Name, int32_t& W, int32_t& H) const;
    // Queues the event's script, behind a PlaySound command when the sound is set.
    void QueueEventScript(const std::string& Script, const std::string& Sound);

    std::string GetOnMouseUpHotKey() const;
    void SetOnMouseUpHotKey(const std::string& Value);
    void SetPictureHAlign(TPictureHAlignType Value);
    void SetPictureVAlign(TPictureVAlignType Value);
    void SetPictureShiftLeft(int32_t Value);
    void SetPictureShiftTop(int32_t Value);
    void SetHAlign(THAlignType Value);
    void SetVAlign(TVAlignType Value);
    void SetShiftLeft(int32_t Value);
    void SetShiftTop(int32_t Value);

    int32_t SavedX = 0;
    int32_t SavedY = 0;
    TRect Bounds;
    std::string Style;
    int32_t Left = 0;
    int32_t Top = 0;
    int32_t AbsX = 0;
    int32_t AbsY = 0;
    TAutoSizeType AutoSize = TAutoSizeType::asNone;
    std::string Picture;
    TPictureHAlignType PictureHAlign = TPictureHAlignType::phaLeft;
    TPictureVAlignType PictureVAlign = TPictureVAlignType::pvaTop;
    int32_t PictureX = 0;
    int32_t PictureY = 0;
    int32_t PictureShiftLeft = 0;
    int32_t PictureShiftTop = 0;
    int32_t PictureWidth = 0;
    int32_t PictureHeight = 0;
    uint8_t PictureAlpha = 255;
    int32_t Width = 0;
    int32_t Height = 0;
    THAlignType HAlign = THAlignType::haNone;
    TVAlignType VAlign = TVAlignType::vaNone;
    int32_t ShiftLeft = 0;
    int32_t ShiftTop = 0;
    bool Visible = false;
    std::string OnKeyDown, OnKeyPress, OnKeyUp, OnMouseDown, OnMouseMove, OnMouseUp, OnMouseWheel;
    std::string SoundKeyDown, SoundKeyPress, SoundKeyUp, SoundMouseDown, SoundMouseMove, SoundMouseUp,
        SoundMouseWheel;
    std::string OnDblClick;
    THotKeys HotKeys;
    std::string OnMouseGetOut;
    bool MouseInside = false;

protected:
    // Places one picture of size (W, H) inside the object as PictureX, PictureY are placed.
    void PlacePicture(int32_t W, int32_t H, int32_t& X, int32_t& Y) const;
};

// The base of the controls that take the keyboard focus.
class TZorFocusedObject : public TZorInterfaceObject {
    ZOR_DECLARE_CLASS(TZorFocusedObject)
public:
    // Leaves its window's focus list.
    ~TZorFocusedObject() override;

    void MouseDown(TSender Sender, TMouseButton Button, TShiftState Shift, int32_t X, int32_t Y) override;
    virtual void SetFocused(bool Value) { Focused = Value; }
    // Moves the control to place N of its window's focus list (clamped); gives N.
    int32_t ChangeTabOrder(int32_t NewOrder);
    void SetTabOrder(int32_t Value);

    bool Pressed = false;
    bool Focused = false;
    int32_t TabOrder = 0;
};

// A window: its children are the objects naming it as their ParentName. It draws its
// picture and children, hands input on to them, cycles focus with TAB, can be dragged by
// its head line and plays an opening and a closing effect through its window surface.
class TZorForm : public TZorInterfaceObject {
    ZOR_DECLARE_CLASS(TZorForm)
public:
    TZorForm() = default;
    // Leaves the engine's stack, effect window and forms tree.
    ~TZorForm() override;

    void Assign(const TZorObject& Source) override;
    void SetName(const std::string& Value) override;
    void SetVisible(bool Value) override;
    std::string GetPictureList() const override;
    void CalcAbsolutePos() override;
    void KeyDown(TSender Sender, uint16_t& Key, TShiftState Shift) override;
    void KeyPress(TSender Sender, char& Key) override;
    void KeyUp(TSender Sender, uint16_t& Key, TShiftState Shift) override;
    void MouseDown(TSender Sender, TMouseButton Button, TShiftState Shift, int32_t X, int32_t Y) override;
    void MouseMove(TSender Sender, TShiftState Shift, int32_t X, int32_t Y) override;
    void MouseUp(TSender Sender, TMouseButton Button, TShiftState Shift, int32_t X, int32_t Y) override;
    void MouseWheel(TSender Sender, TShiftState Shift, int32_t WheelDelta, TPoint MousePos,
                    bool& Handled) override;
    void Draw(const std::string& Dest) override;
    void PointerLeft() override;

    void RebuildChildren();
    void BuildFocusList();
    // Gives the keyboard to the first text field of the tab order when no control holds it.
    void FocusFirstTextField();
    void InsertFocused(int32_t Index, TZorFocusedObject* Control);
    void RemoveFocused(int32_t Index);
    void FocusNext();
    void FocusPrev();
    void RefreshChildren();
    void ShiftChildren(int32_t DX, int32_t DY);
    void RemoveChild(const std::string& ChildName);
    void DeleteAllChildren();
    std::string GetChildrenPictureList() const;
    std::string GetChildrenFontList() const;
    void StartOpeningEffect(int32_t Time);
    void StartClosingEffect(int32_t Time);
    void EffectTick(int32_t Time);
    void TickChildren(int32_t Time);
    void DrawPictureToSurface();
    void DrawChildren(const std::string& Dest);
    void DrawChildrenAt(const std::string& Dest, int32_t OriginX, int32_t OriginY);
    void DrawOutsideOpaqueRects();
    void DrawChildrenOutsideOpaqueRects();
    // The window surface: the window's Name followed by "_Surface".
    std::string SurfaceName() const { return Name() + "_Surface"; }

    std::string GetHeadLine() const;
    void SetHeadLine(const std::string& Value);
    std::string GetOpaqueRect() const;
    void SetOpaqueRect(const std::string& Value);
    void SetOpeningEffectName(const std::string& Value);
    void SetClosingEffectName(const std::string& Value);

    bool UseOpaqueRect = false;
    int32_t DragStartX = 0;
    int32_t DragStartY = 0;
    bool Dragging = false;
    bool ClimbOut = false;
    bool HotKeyStop = false;
    std::string OpeningEffectName;
    bool OpeningRunning = false;
    std::string ClosingEffectName;
    bool ClosingRunning = false;
    bool OpeningPending = false;
    bool ClosingPending = false;
    bool Ticked = false;
    TRect OpaqueBox;
    TRect HeadLineBox;
    std::vector<TZorInterfaceObject*> Children; // not owned
    std::vector<TZorFocusedObject*> FocusList;  // not owned; may hold empty entries

private:
    void SaveChildrenPositions();
    void Drag(int32_t X, int32_t Y);
};

// A window nested in another; showing one page hides the other pages of its TabGroup.
class TZorTabForm : public TZorForm {
    ZOR_DECLARE_CLASS(TZorTabForm)
public:
    void Assign(const TZorObject& Source) override;
    void SetVisible(bool Value) override;

    int32_t TabGroup = 0;
};

enum class TTextAlignment : uint8_t { taLeft, taCenter, taRight, taJustify };
enum class TTextLayout : uint8_t { tlTop, tlCenter, tlBottom };
// Which colour a justified line takes.
enum class TColorMode : uint8_t { Normal, MouseOver, Checked };

// One laid-out line of text.
struct TTextBlock {
    std::u16string Text;
    int32_t Left = 0;
    int32_t Top = 0;
    int32_t Color = 0;
    int32_t MouseOverColor = 0;
    int32_t DisabledColor = 0;
    int32_t CheckedColor = 0;
    uint8_t Alpha = 0;
    std::string FontName;
    int32_t Width = 0;
    int32_t Blanks = 0;
    int32_t Spacing = 0;
    bool Shortened = false;
};
using TTextBlocks = std::vector<TTextBlock>;

// The text label and picture button: a picture that follows the pointer's state and a
// word-wrapped, aligned text drawn with a bitmap font; its caption can be built from the
// captions of other labels. An enabled label queues its event scripts.
class TZorLabel : public TZorInterfaceObject {
    ZOR_DECLARE_CLASS(TZorLabel)
public:
    TZorLabel();
    // Leaves no source or destination pointing at the label.
    ~TZorLabel() override;

    void Assign(const TZorObject& Source) override;
    void SetWidth(int32_t Value) override;
    void SetPicture(const std::string& Value) override;
    void CalcPicturePos() override;
    std::string GetPictureList() const override;
    std::string GetFontList() const override;
    void Refresh() override;
    void KeyDown(TSender Sender, uint16_t& Key, TShiftState Shift) override;
    void MouseDown(TSender Sender, TMouseButton Button, TShiftState Shift, int32_t X, int32_t Y) override;
    void MouseMove(TSender Sender, TShiftState Shift, int32_t X, int32_t Y) override;
    void MouseUp(TSender Sender, TMouseButton Button, TShiftState Shift, int32_t X, int32_t Y) override;
    void Draw(const std::string& Dest) override;
    void PointerLeft() override;

    virtual void LayoutText();
    virtual void ApplyTextColors();
    virtual void SetAlpha(uint8_t Value) { Alpha = Value; }
    virtual int32_t TextAreaWidth() const { return Width; }
    virtual void SetFontName(const std::string& Value);
    virtual void SetCaption(const std::string& Value);

    void RecalcTextPos();
    void ApplyDelimiter();
    void DrawTextBlock(const TTextBlock& Block, int32_t AvailWidth, int32_t ShiftX, int32_t ShiftY,
                       TColorMode Mode, const std::string& Dest);
    void SetSourceName(const std::string& Value);
    void Update();
    void SetFormatCaption(const std::string& Value);
    void AddDestination(TZorLabel* Label);
    void UpdateDestination();

    std::string GetCaption() const;
    std::string GetFormatCaption() const;
    std::string GetHint() const;
    void SetHint(const std::string& Value);
    void SetMouseOverPicture(const std::string& Value);
    void SetAlignment(TTextAlignment Value);
    void SetLayout(TTextLayout Value);
    void SetTextShiftLeft(int32_t Value);
    void SetTextShiftTop(int32_t Value);
    void SetLineSpace(int32_t Value);
    void SetLetterSpace(int32_t Value);
    void SetFloating(bool Value);
    void SetDelimiter(const std::string& Value);
    uint8_t GetAlpha() const { return Alpha; }

    int32_t MouseOverPictureX = 0;
    int32_t MouseOverPictureY = 0;
    bool Floating = false;
    TZorFont* Font = nullptr; // not owned
    bool Pressed = false;
    TTextBlocks Blocks;
    std::string MouseOverPicture, MouseDownPicture, FontName = "ZorUnicode";
    std::u16string Text;
    std::u16string FormatText;
    uint8_t Alpha = 255;
    int32_t Color = 0;
    int32_t MouseOverColor = 0;
    TTextAlignment Alignment = TTextAlignment::taLeft;
    TTextLayout Layout = TTextLayout::tlTop;
    int32_t TextShiftLeft = 0, TextShiftTop = 0, LineSpace = 0, TextDownShiftLeft = 0, TextDownShiftTop = 0,
            CharShiftAngle = 0;
    std::string SourcesList;
    std::vector<TZorLabel*> Sources; // not owned
    bool Enabled = true;
    int32_t DisabledColor = 8421504;
    std::string DisabledPicture, Delimiter;
    std::u16string PlainCaption;
    std::u16string HintText;
    uint8_t ColorPower = 255;
    int32_t LetterSpace = 0;
    bool Shadow = false;
    uint8_t ShadowAlpha = 255;
    int32_t ShadowColor = 0, ShadowShiftY = 1, ShadowShiftX = 1;
    std::vector<TZorLabel*> Destinations; // not owned
    bool MouseOver = false;

protected:
    // The font named FontName in the engine's font engine, or null.
    TZorFont* FindFont() const;
    // The caption with its format placeholders filled from the sources.
    std::u16string FormattedCaption() const;

private:
    void DrawSlanted(const TTextBlock& Block, int32_t ShiftX, int32_t ShiftY, int32_t TextColor,
                     const std::string& Dest);
    int32_t CharWidth(char16_t Ch) const;
    bool Updating = false; // guards a cycle of caption sources
};

struct TZorResourceString {
    std::string Key;
    std::string Value;
};

// A table of text pairs that window files fill and language files translate through the
// one property AddString ("Key~Value"). Neither drawn, ticked nor given input.
class TZorResourceStrings : public TZorObject {
    ZOR_DECLARE_CLASS(TZorResourceStrings)
public:
    TZorResourceStrings() = default;
    ~TZorResourceStrings() override;

    // Copies what a named object copies; not the pairs.
    void Assign(const TZorObject& Source) override { TZorObject::Assign(Source); }
    void SetAddString(const std::string& Value);
    // Every pair as Key~Value, joined by CR LF.
    std::string GetAddString() const;
    int32_t IndexOfKey(const std::string& Key) const;

    std::vector<TZorResourceString> Strings;
    TZorHash KeyIndex;
};

// The wide text without its trailing characters below code 33.
std::u16string WideTrimRight(std::u16string_view S);
// The first position P >= Offset (from 1) whose one-character text equals SubStr; 0 when
// there is none, SubStr is not one character or Offset lies beyond S.
int32_t WidePosFromOffset(std::u16string_view SubStr, std::u16string_view S, int32_t Offset);

// Enters the toolkit's classes into ClassReg (which must exist); a class already entered
// is not entered again.
void InitializeZorInterfaceClasses();
#include "engine/interface/ZorInterfaceClassesIndicators.h"
#include "engine/interface/ZorInterfaceClassesInput.h"
