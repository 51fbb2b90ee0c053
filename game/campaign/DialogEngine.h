#pragma once
#include "engine/core/ZorTypes.h"
#include "platform/display/Input.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

// Story and tutorial dialogs: a script of timed elements read from an XML file, and the
// player that runs it frame by frame, keeping its pictures, controls, buttons, bump pairs
// and effects moving, fading and drawn.

class TFileFolder;
class TZorParser;
class TZorXMLTag;

// One frame of a picture's animation.
struct TOneAnime {
    std::string Picture;
    int32_t Duration = 0; // ms
};
using TAnime = std::vector<TOneAnime>;

// One element of a script. Unset fields stay zero, empty or false.
struct TDialogList {
    uint8_t Code = 0;
    std::string ID;
    int32_t Time = 0; // ms from the section's start
    std::string FileName;
    std::string BlikName;
    std::string Pattern;
    TPoint Pos;
    uint8_t Alpha = 0;
    bool Visible = false;
    bool Enabled = false;
    std::string PictureOutputMode;
    TPoint PosFrom;
    TPoint PosTo;
    TPoint Size; // width, height
    int32_t Width = 0;
    int32_t TextShiftLeft = 0;
    uint8_t AlphaFrom = 0;
    uint8_t AlphaTo = 0;
    int32_t Duration = 0; // ms
    std::string InterfaceObject;
    std::vector<TMouseButton> Mouse;
    TIntegers KeyDown;
    TRect MouseDownRect{0, 0, 800, 600};
    std::string Caption;
    int32_t Color = 0;
    int32_t MouseOverColor = 0;
    bool HasVisible = false;
    bool HasCaption = false;
    bool HasFileName = false;
    bool HasColor = false;
    bool HasMouseOverColor = false;
    bool HasTextShiftLeft = false;
    bool HasEnabled = false;
    int32_t SelectOnFish = -1;
    bool PrintPause = false;
    std::string AnimeFiles;
    std::string Type;
    std::string Corner;
};

// The element codes.
enum TDialogCode : uint8_t {
    dcNone = 0,
    dcCreatePicture = 1,
    dcChangePicture = 2,
    dcPlaySound = 3,
    dcStopSound = 4,
    dcPlayMusic = 5,
    dcStopMusic = 6,
    dcCreateEffect = 7,
    dcDeleteEffect = 8,
    dcChangeInterfaceObject = 9,
    dcPause = 10,
    dcCreateButton = 11,
    dcSendMessage = 13,
    dcCreateBump = 14,
    dcDeleteBump = 15,
};

// The kinds of live object.
enum TDialogObjectKind : uint8_t {
    okPicture = 0,
    okInterface = 1,
    okButton = 2,
    okBump = 3,
    okEffect = 4,
};

// One live object of a playing script.
struct TDialogObject {
    uint8_t Kind = okPicture;
    std::string ID;
    std::string Picture;
    std::string LightPicture;
    TPoint Pos;
    double PosX = 0;
    double PosY = 0;
    double AlphaValue = 0;
    uint8_t Alpha = 0;
    uint8_t FadeFrom = 0;
    uint8_t FadeTo = 0;
    bool Visible = false;
    bool Moving = false;
    bool Fading = false;
    TPoint MoveFrom;
    TPoint MoveTo;
    int32_t TimeOffset = 0; // ms
    int64_t MoveStart = 0;  // tick
    int32_t Duration = 0;   // ms
    int64_t MoveEnd = 0;    // tick
    int64_t FadeStart = 0;  // tick
    int64_t FadeEnd = 0;    // tick
    double SpeedX = 0;      // pixels per second
    double SpeedY = 0;
    double AlphaSpeed = 0; // alpha units per second
    std::string InterfaceObject;
    TRect ClickRect;
    std::string AnimeFiles;
    int64_t NextFrameTime = 0; // tick
    int32_t FrameIndex = 0;
    TAnime Frames;
    int64_t ShowTime = 0; // tick; 0 at once
};

// What the player asks of the engines: pictures and effects of the surface engine, the
// controls of the interface engine and the sound engine. The game's own implementation
// goes to the main form's engines; tests put a recording one in its place.
class IDialogServices {
public:
    virtual ~IDialogServices() = default;

    // ---- Pictures ----
    // Loads the picture file once, under SurfaceName (its own name when empty).
    virtual void LoadPicture(const std::string& FileName, const std::string& SurfaceName = "") = 0;
    virtual bool SurfaceExists(const std::string& Name) = 0;
    virtual void DeleteSurface(const std::string& Name) = 0;
    virtual void CopySurface(const std::string& Name, const std::string& Source) = 0;
    virtual void ConvertToNormalMap(const std::string& Name) = 0;
    virtual void Draw(const std::string& Source, const std::string& Dest, int32_t X, int32_t Y,
                      uint8_t Alpha) = 0;
    virtual void DrawFlatTile(const std::string& Source, const std::string& Dest, int32_t DX, int32_t DY) = 0;
    virtual void DrawBumpFlat(const std::string& Bump, const std::string& Light, const std::string& Dest,
                              int32_t LightX, int32_t LightY) = 0;

    // ---- Effect lists; Time is a tick ----
    virtual bool EffectListExists(const std::string& List) = 0;
    virtual void AddEffectList(const std::string& List) = 0;
    virtual void DeleteEffectList(const std::string& List) = 0;
    virtual void AddEffectToList(const std::string& Effect, const std::string& List,
                                 const std::string& Template, int64_t Time, int32_t X, int32_t Y) = 0;
    virtual void UpdateEffectList(const std::string& List, int64_t Time) = 0;
    virtual void DrawEffectList(const std::string& List, const std::string& Dest, int64_t Time) = 0;
    // The particle systems of a playing effect: their count (-1 without the effect), the
    // clearing of one, and the restart of the whole effect at Time.
    virtual int32_t EffectSystemCount(const std::string& Effect, const std::string& List) = 0;
    virtual void ClearEffectSystem(const std::string& Effect, const std::string& List, int32_t Index) = 0;
    virtual void RestartEffect(const std::string& Effect, const std::string& List, int64_t Time) = 0;

    // ---- Controls ----
    virtual bool ControlExists(const std::string& Name) = 0;
    virtual void SetProperty(const std::string& Name, const std::string& Prop, const std::string& Value) = 0;
    // The value as text; empty for an unknown control.
    virtual std::string GetProperty(const std::string& Name, const std::string& Prop) = 0;
    // True for a visible typing label; End is then the moment its letter-by-letter output
    // ends, in the label's own 32-bit time, when it starts typing at Now.
    virtual bool TypingLabelEnd(const std::string& Name, int64_t Now, uint32_t& End) = 0;
    virtual void InterfaceMouseDown(TMouseButton Button, TShiftState Shift, int32_t X, int32_t Y) = 0;
    virtual void InterfaceMouseUp(TMouseButton Button, TShiftState Shift, int32_t X, int32_t Y) = 0;

    // ---- Sound ----
    virtual void PlaySoundEvent(const std::string& Name, bool Repeating, int32_t RepeatInterval) = 0;
    virtual void StopSound(const std::string& Name) = 0;
    virtual void ChangeMusic(const std::string& Name) = 0;
    virtual std::string CurrentMusic() = 0;

    // ---- The form ----
    virtual void ShowMrak() = 0;
    virtual void CalcFrameFactor() = 0;
    virtual void HideAllWindows() = 0;
    virtual void ShowWindow(const std::string& Name) = 0;
    virtual void FillSurface(const std::string& Name, uint8_t Value) = 0;
    // The loading screen with Percent of its bags around (X, Y), shown at once.
    virtual void LoadingScreen(int32_t Percent, int32_t X, int32_t Y) = 0;
};

// The services the player uses: the game's own unless tests put others in place.
IDialogServices& DialogServices();
void ReplaceDialogServicesForTests(IDialogServices* Services); // nullptr: the game's own

// The most a script may grow to once its templates are expanded: elements, and bytes of
// names and values. The longest script of the game expands to about a hundred elements.
inline constexpr size_t kMaxExpandedElements = 20000;
inline constexpr size_t kMaxExpandedBytes = 4u << 20;

// Copies the script's elements onto Dest with each pattern replaced by its template's
// elements; false, with Dest partly filled, as soon as the copy passes a cap.
bool ExpandTemplates(const TZorXMLTag& Script, TZorXMLTag& Dest);

class TDialog {
public:
    // ---- Loading ----
    bool LoadDialog(const std::string& AFileName, bool FromFileFolder, TFileFolder* Folder,
                    const std::string& ProgramFolder, const std::string& SubFolder);
    // Replaces the document by its copy with the templates expanded; a script whose
    // expansion passes the caps below is logged and refused (the document becomes null).
    void CreatePatterns(TZorParser*& Document);
    void GetDialogList(const TZorXMLTag* Tag, int32_t Index);
    int32_t FindObject(const std::string& AID) const;

    // ---- Playing; Now is the frame's time ----
    void Start(int64_t StartTime);
    void TickTimer(int64_t Now);
    void CreateEvent();
    void ChangePicture(int32_t ObjectIndex, int32_t CommandIndex);
    void StartMove(int32_t ObjectIndex, TPoint PosFrom, int32_t ADuration, TPoint PosTo);
    void StartFade(int32_t ObjectIndex, uint8_t AlphaFrom, int32_t ADuration, uint8_t AlphaTo);
    void TickObject(int64_t Now);
    void Draw(const std::string& Surface, int64_t Now);
    bool MouseDown(const void* Sender, TMouseButton Button, TShiftState Shift, int32_t X, int32_t Y);

    // Moves play to the skip point, counting its section from Time.
    void Skip(int64_t Time);

    std::vector<TDialogList> Commands;
    std::vector<TDialogObject> Objects;
    int32_t Current = 0;
    int64_t TimeBase = 0; // tick
    int32_t SkipIndex = 0;
    std::string SavedMusic;
    std::string DialogName;
    std::string FileName;
    uint8_t Kind = 0;
    bool MouseToInterface = false;

private:
    // The element at Index, or null outside the list.
    const TDialogList* Command(int64_t Index) const;
    bool IsPause(int64_t Index) const;
    void ApplyAttribute(TDialogList& Item, const std::string& Name, const std::string& Value);
    void ChangeInterfaceControl(const TDialogList& Item);
    void SendMessage(const TDialogList& Item);
    void TickOneObject(TDialogObject& Object, int64_t Now, int64_t Step);
    void DrawOneObject(const TDialogObject& Object, const std::string& Surface, int64_t Now);

    int64_t Now = 0;          // the frame time of the running call
    int64_t LastTickTime = 0; // the frame time of the previous tick
};

// A frame time of the 32-bit clock of the typing labels, read as the tick nearest Now.
int64_t LabelTimeToTick(uint32_t LabelTime, int64_t Now);
