#pragma once
#include "engine/core/FileFolder.h"
#include "game/campaign/DialogEngine.h"
#include "platform/os/Clock.h"

#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

// A program folder with its data folder's dialog folder in a fresh temporary folder, and
// an archive made from the same scripts.
class TScriptFolder {
public:
    TScriptFolder();
    ~TScriptFolder();
    TScriptFolder(const TScriptFolder&) = delete;
    TScriptFolder& operator=(const TScriptFolder&) = delete;

    // Writes the script into the dialog folder and enters it into the archive.
    void Write(const std::string& Name, const std::string& Text);
    // The archive of the scripts written so far.
    TFileFolder& Archive();

    std::string ProgramFolder; // ends in "/"

private:
    std::string Root;
    std::vector<std::pair<std::string, std::string>> Scripts;
    std::unique_ptr<TFileFolder> Packed;
};

// The folder the starters name below the program folder.
inline const char* const kDialogSubFolder = "..\\GameFolder\\\\Data\\Dialogs\\";

// Records what the player asks of the engines, and answers from a small model of them:
// controls with their properties, surfaces and effect lists.
class TRecordingServices : public IDialogServices {
public:
    TRecordingServices() { ReplaceDialogServicesForTests(this); }
    ~TRecordingServices() override { ReplaceDialogServicesForTests(nullptr); }
    TRecordingServices(const TRecordingServices&) = delete;
    TRecordingServices& operator=(const TRecordingServices&) = delete;

    // A control with its "ParentName", "Left", "Top", "Width" and "Height".
    void AddControl(const std::string& Name, const std::string& Parent, int Left, int Top, int Width,
                    int Height);
    // Calls whose text starts with Prefix, in order.
    std::vector<std::string> CallsStartingWith(const std::string& Prefix) const;
    bool Called(const std::string& Text) const;

    void LoadPicture(const std::string& FileName, const std::string& SurfaceName) override;
    bool SurfaceExists(const std::string& Name) override { return Surfaces.count(Name) > 0; }
    void DeleteSurface(const std::string& Name) override;
    void CopySurface(const std::string& Name, const std::string& Source) override;
    void ConvertToNormalMap(const std::string& Name) override;
    void Draw(const std::string& Source, const std::string& Dest, int32_t X, int32_t Y,
              uint8_t Alpha) override;
    void DrawFlatTile(const std::string& Source, const std::string& Dest, int32_t DX, int32_t DY) override;
    void DrawBumpFlat(const std::string& Bump, const std::string& Light, const std::string& Dest,
                      int32_t LightX, int32_t LightY) override;
    bool EffectListExists(const std::string& List) override { return Lists.count(List) > 0; }
    void AddEffectList(const std::string& List) override;
    void DeleteEffectList(const std::string& List) override;
    void AddEffectToList(const std::string& Effect, const std::string& List, const std::string& Template,
                         int64_t Time, int32_t X, int32_t Y) override;
    void UpdateEffectList(const std::string& List, int64_t Time) override;
    void DrawEffectList(const std::string& List, const std::string& Dest, int64_t Time) override;
    int32_t EffectSystemCount(const std::string& Effect, const std::string& List) override;
    void ClearEffectSystem(const std::string& Effect, const std::string& List, int32_t Index) override;
    void RestartEffect(const std::string& Effect, const std::string& List, int64_t Time) override;
    bool ControlExists(const std::string& Name) override { return Controls.count(Name) > 0; }
    void SetProperty(const std::string& Name, const std::string& Prop, const std::string& Value) override;
    std::string GetProperty(const std::string& Name, const std::string& Prop) override;
    bool TypingLabelEnd(const std::string& Name, int64_t Now, uint32_t& End) override;
    void InterfaceMouseDown(TMouseButton Button, TShiftState Shift, int32_t X, int32_t Y) override;
    void InterfaceMouseUp(TMouseButton Button, TShiftState Shift, int32_t X, int32_t Y) override;
    void PlaySoundEvent(const std::string& Name, bool Repeating, int32_t RepeatInterval) override;
    void StopSound(const std::string& Name) override;
    void ChangeMusic(const std::string& Name) override;
    std::string CurrentMusic() override { return Music; }
    void ShowMrak() override;
    void CalcFrameFactor() override;
    void HideAllWindows() override;
    void ShowWindow(const std::string& Name) override;
    void FillSurface(const std::string& Name, uint8_t Value) override;
    void LoadingScreen(int32_t Percent, int32_t X, int32_t Y) override;

    std::vector<std::string> Calls;
    std::map<std::string, std::map<std::string, std::string>> Controls;
    std::set<std::string> Surfaces;
    std::set<std::string> Lists;
    // Typing labels answer this end, in the labels' 32-bit time.
    std::set<std::string> TypingLabels;
    uint32_t TypingEnd = 0;
    // Playing effects have this many particle systems; the one numbered FailingSystem
    // refuses to be cleared.
    int32_t SystemCount = 2;
    int32_t FailingSystem = -1;
    std::string Music = "Title.mo3";
};
