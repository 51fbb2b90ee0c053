#pragma once
#include "engine/core/ZorBaseClasses.h"
#include "engine/core/ZorInterfaces.h"
#include "engine/core/ZorParser.h"
#include "engine/core/ZorTypes.h"
#include "engine/interface/ZorInterfaceClasses.h"

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

// The interface engine: owns every window and control, creates them from the window
// file, applies and restores language files, keeps the stack of shown windows, routes
// input to the top window, ticks and draws the shown windows and runs the event scripts
// the controls queue.

class IZorHandlerOwner;
class TFileFolder;
class TMemoryStream;
class TZorFontEngine;

// One window of the forms tree and the tab pages nested in it.
class TListForm {
public:
    explicit TListForm(TZorForm* AForm) : Form(AForm) {}
    TListForm* AddForm(TZorForm* Window);
    // Depth first: each entry, then its nested entries, before the next entry.
    TListForm* FindForm(const TZorForm* Window);
    int Count() const { return static_cast<int>(Forms.size()); }
    TListForm* Items(int Index) const { return Forms.at(static_cast<size_t>(Index)).get(); }

    TZorForm* Form; // not owned
    std::vector<std::unique_ptr<TListForm>> Forms;
};

class TFormsList {
public:
    TListForm* AddForm(TZorForm* Window);
    TListForm* FindForm(const TZorForm* Window);
    int Count() const { return static_cast<int>(Forms.size()); }
    TListForm* Items(int Index) const { return Forms.at(static_cast<size_t>(Index)).get(); }
    void Clear() { Forms.clear(); }
    // Drops every entry of the window, with what is nested in it.
    void Remove(const TZorForm* Window);

    std::vector<std::unique_ptr<TListForm>> Forms;
};

class TZorInterfaceEngine : public TZorEngine {
    ZOR_DECLARE_CLASS(TZorInterfaceEngine)
public:
    TZorInterfaceEngine();
    // Frees every object while the engine is whole, then the rest.
    ~TZorInterfaceEngine() override;

    // ---- objects, files and lists ----
    // Frees every object, then empties the script queue, the saved values and the stack.
    void Clear() override;
    // Deletes an object keeping windows, children and label sources consistent.
    void DeleteObject(const std::string& Name) override;
    using TZorEngine::DeleteObject;

    void LoadFromFile(const std::string& FileName);
    void LoadFromStream(TMemoryStream& Stream);
    void LoadFromFileFolder(const std::string& FileName, TFileFolder& Folder);
    void LoadModificator(const std::string& FileName);
    void RestoreModProps();
    std::string GetPictureList() const;
    std::string GetFontList() const;
    void RefreshForms();
    void ResizeScreen();
    void UpdateScreenSize();
    void CreateFormSurfaces();
    void RebuildFormChildren();
    void BuildFocusLists();
    void BuildFormsTree();
    // Class, Prop and Value, each followed by CR LF; empty when a ";" is missing.
    std::string DefLinePars(const std::string& Line) const;
    void ApplyDefaultLine(const std::string& Line);
    void CreateInterfaceObjects();
    void SetPropByTag(bool IsModificator);
    bool SaveModProp(const std::string& ObjectName, const std::string& PropName, const std::string& OldValue);
    void SetXmlHeader();

    // ---- the stack of shown windows ----
    void ShowModal(const std::string& Name);
    void HideModal(const std::string& Name);
    void HideTopModal();
    void HideModalList();
    void ChangeModal(const std::string& HideName, const std::string& ShowName);
    void ChangeTopModal(const std::string& ShowName);
    TZorForm* GetTopModal() const;
    bool IsInModalList(const std::string& Name) const;
    bool CheckInModalList(const std::string& Name) const;
    void SetEffectForm(TZorForm* Window, bool Opening);
    bool IsCoveredByOpaqueRect(const TRect& R) const;

    // ---- input, ticking and drawing ----
    void KeyDown(TSender Sender, uint16_t& Key, TShiftState Shift);
    void KeyPress(TSender Sender, char& Key);
    void MouseDown(TSender Sender, TMouseButton Button, TShiftState Shift, int32_t X, int32_t Y);
    void MouseMove(TSender Sender, TShiftState Shift, int32_t X, int32_t Y);
    void MouseUp(TSender Sender, TMouseButton Button, TShiftState Shift, int32_t X, int32_t Y);
    void MouseWheel(TSender Sender, TShiftState Shift, int32_t WheelDelta, TPoint MousePos, bool& Handled);
    void Tick(int32_t Time);
    void DrawInterface();
    // Lets what is drawn below the windows before DrawInterface leave out the part of the
    // target that the largest fully opaque window picture will paint over; EndCover ends it.
    void BeginCover();
    void EndCover();

    // ---- event scripts ----
    void AddScript(const std::string& SenderName, const std::string& Script);
    void RunScripts();

    // Called by the objects as they are destroyed: nothing of the engine keeps pointing
    // at them.
    void ForgetObject(const TZorObject* Object);
    void ForgetForm(const TZorForm* Window);
    void ForgetFocused(const TZorFocusedObject* Control);

    int32_t ScreenWidth = 800;
    int32_t ScreenHeight = 600;
    // The window surfaces made so far and their sizes: a remake after a resize leaves a
    // surface of the right size as it is.
    std::map<std::string, TPoint> FormSurfaces;
    std::unique_ptr<TZorXMLTag> ModProps;
    TZorForm* EffectForm = nullptr; // not owned
    bool EffectTickDone = false;
    bool EffectDrawDone = false;
    bool EffectOpening = false;
    std::unique_ptr<TZorXMLTag> ScriptQueue;
    std::vector<TZorForm*> ModalList; // bottom first; not owned
    std::vector<TRect> OpaqueRects;
    std::unique_ptr<TZorParser> Document;
    std::string ObjectsState;
    TZorObject* ScriptSender = nullptr;     // not owned
    IZorHandlerOwner* GameEngine = nullptr; // not owned
    void* ApplicationHandle = nullptr;      // not owned
    std::shared_ptr<IZorGraphic> Graphic;
    std::shared_ptr<IZorMusic> Music;
    TZorFontEngine* FontEngine = nullptr; // not owned
    TFormsList FormsList;

private:
    void LoadDocument(const std::string& Operation);
    void RunCommand(const TZorXMLTag& Command);
    // Frees one object by its place in the engine; nothing when it is no longer there.
    void FreeObject(const TZorObject* Object);
    void RestoreProperty(TZorObject& Object, const std::string& PropName, const std::string& Value);
    bool RunningScripts = false;

    friend class TZorForm;
};

// BeginCover until End or the end of its life, so that the cover ends however the drawing
// below the windows ends.
class TCoveredDrawing {
public:
    explicit TCoveredDrawing(TZorInterfaceEngine& AEngine) : Engine(AEngine) { Engine.BeginCover(); }
    ~TCoveredDrawing() { Engine.EndCover(); }
    void End() { Engine.EndCover(); }
    TCoveredDrawing(const TCoveredDrawing&) = delete;
    TCoveredDrawing& operator=(const TCoveredDrawing&) = delete;

private:
    TZorInterfaceEngine& Engine;
};

// Calls the routine of that name (ASCII case ignored, the first 255 characters count)
// among those Target offers; nothing when there is none or no target.
void ExecMethodByName(IZorHandlerOwner* Target, const std::string& MethodName);
