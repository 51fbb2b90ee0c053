/*
 * Gives the dialog tests a temporary program folder with scripts, and a recorder for the calls a
 * dialog makes to the engines. TScriptFolder writes scripts to disk, remembers their text and
 * packs them into an archive on demand. TRecordingServices turns each command it receives into a
 * line of text in Calls. Some commands also change its sets and maps of surfaces, effect lists and
 * controls, from which the queries answer; the queries themselves leave no line in Calls.
 */
#include "DialogTestSupport.h"

#include "engine/core/FileFolderWriter.h"
#include "platform/os/Files.h"

#include <cstdlib>
#include <filesystem>
#include <stdexcept>

TScriptFolder::TScriptFolder() {
    std::string Pattern = (std::filesystem::temp_directory_path() / "zor_dialog_XXXXXX").string();
    // mkdtemp replaces the six X in place and creates the folder, so Pattern must be writable and
    // holds the real path afterwards.
    if (!::mkdtemp(Pattern.data())) {
        throw std::runtime_error("no temporary folder");
    }
    Root = Pattern + "/";
    // The program folder lies beside GameFolder because kDialogSubFolder first goes one level up:
    // from bin to Root, then down to Data and Dialogs. It must also exist before Archive() writes
    // game.zxc into it.
    ProgramFolder = Root + "bin/";
    ForceFolders(ProgramFolder);
    ForceFolders(Root + "GameFolder/Data/Dialogs");
}

TScriptFolder::~TScriptFolder() {
    // The archive object is released before the file it was opened on is deleted.
    Packed.reset();
    std::error_code Ignored;
    // The overload with an error code reports a failed removal instead of throwing, since an
    // exception leaving a destructor would end the test program.
    std::filesystem::remove_all(Root, Ignored);
}

void TScriptFolder::Write(const std::string& Name, const std::string& Text) {
    WriteWholeFile(Root + "GameFolder/Data/Dialogs/" + Name, Text);
    Scripts.emplace_back(Name, Text);
    // An archive packed earlier lacks this script, so it is dropped and the next Archive() packs
    // anew. References handed out before are invalid from here on.
    Packed.reset();
}

// Packs on the first call after a Write and returns the same object until the next one. The
// reference is good until another Write or the end of this TScriptFolder.
TFileFolder& TScriptFolder::Archive() {
    if (!Packed) {
        std::vector<TPackEntry> Entries;
        for (const auto& [Name, Text] : Scripts) {
            Entries.push_back({Name, Text});
        }
        // The file has to be complete before TFileFolder is opened on it in the next step.
        WriteWholeFile(ProgramFolder + "game.zxc", BuildArchive(Entries));
        Packed = std::make_unique<TFileFolder>(ProgramFolder + "game.zxc");
    }
    return *Packed;
}

void TRecordingServices::AddControl(const std::string& Name, const std::string& Parent, int Left, int Top,
                                    int Width, int Height) {
    // Assigning the whole map discards what SetProperty stored for a control of the same name.
    // Numbers are kept as text because GetProperty answers in text.
    Controls[Name] = {{"ParentName", Parent},
                      {"Left", std::to_string(Left)},
                      {"Top", std::to_string(Top)},
                      {"Width", std::to_string(Width)},
                      {"Height", std::to_string(Height)}};
}

std::vector<std::string> TRecordingServices::CallsStartingWith(const std::string& Prefix) const {
    std::vector<std::string> Result;
    for (const std::string& Call : Calls) {
        // Searching backwards from position 0 can match only at the start. The prefix "Draw" also
        // finds DrawFlatTile and DrawEffectList lines; "Draw " with a space finds plain Draw
        // calls.
        if (Call.rfind(Prefix, 0) == 0) {
            Result.push_back(Call);
        }
    }
    return Result;
}

bool TRecordingServices::Called(const std::string& Text) const {
    for (const std::string& Call : Calls) {
        // The whole line must match, arguments included, so a test has to spell the text just as
        // the methods below build it.
        if (Call == Text) {
            return true;
        }
    }
    return false;
}

void TRecordingServices::LoadPicture(const std::string& FileName, const std::string& SurfaceName) {
    // Without a surface name the picture is known by its file name, in the recorded line and for
    // SurfaceExists.
    const std::string Name = SurfaceName.empty() ? FileName : SurfaceName;
    Calls.push_back("LoadPicture " + FileName + " as " + Name);
    Surfaces.insert(Name);
}

void TRecordingServices::DeleteSurface(const std::string& Name) {
    Calls.push_back("DeleteSurface " + Name);
    // Erasing an unknown name does nothing, but the call is recorded all the same.
    Surfaces.erase(Name);
}

void TRecordingServices::CopySurface(const std::string& Name, const std::string& Source) {
    // The source is not checked, so a copy counts as existing even if its source was never loaded.
    Calls.push_back("CopySurface " + Name + " from " + Source);
    Surfaces.insert(Name);
}

void TRecordingServices::ConvertToNormalMap(const std::string& Name) {
    // The recorded word is shorter than the method's name, as it is for AddEffectToList,
    // ClearEffectSystem, SetProperty and PlaySoundEvent. Searches in Calls must use the recorded
    // word.
    Calls.push_back("NormalMap " + Name);
}

void TRecordingServices::Draw(const std::string& Source, const std::string& Dest, int32_t X, int32_t Y,
                              uint8_t Alpha) {
    // to_string widens the 8-bit alpha to int, so it appears as a number such as 255 and not as a
    // character.
    Calls.push_back("Draw " + Source + " on " + Dest + " at " + std::to_string(X) + "," + std::to_string(Y) +
                    " alpha " + std::to_string(Alpha));
}

void TRecordingServices::DrawFlatTile(const std::string& Source, const std::string& Dest, int32_t DX,
                                      int32_t DY) {
    Calls.push_back("DrawFlatTile " + Source + " on " + Dest + " shift " + std::to_string(DX) + "," +
                    std::to_string(DY));
}

void TRecordingServices::DrawBumpFlat(const std::string& Bump, const std::string& Light,
                                      const std::string& Dest, int32_t LightX, int32_t LightY) {
    Calls.push_back("DrawBumpFlat " + Bump + " lit by " + Light + " into " + Dest + " light " +
                    std::to_string(LightX) + "," + std::to_string(LightY));
}

void TRecordingServices::AddEffectList(const std::string& List) {
    Calls.push_back("AddEffectList " + List);
    Lists.insert(List);
}

void TRecordingServices::DeleteEffectList(const std::string& List) {
    Calls.push_back("DeleteEffectList " + List);
    Lists.erase(List);
}

void TRecordingServices::AddEffectToList(const std::string& Effect, const std::string& List,
                                         const std::string& Template, int64_t Time, int32_t X, int32_t Y) {
    // Neither creates the list nor checks for it; EffectListExists depends on AddEffectList alone.
    Calls.push_back("AddEffect " + Effect + " to " + List + " from " + Template + " at " +
                    std::to_string(Time) + " pos " + std::to_string(X) + "," + std::to_string(Y));
}

void TRecordingServices::UpdateEffectList(const std::string& List, int64_t Time) {
    Calls.push_back("UpdateEffectList " + List + " " + std::to_string(Time));
}

void TRecordingServices::DrawEffectList(const std::string& List, const std::string& Dest, int64_t Time) {
    Calls.push_back("DrawEffectList " + List + " on " + Dest + " " + std::to_string(Time));
}

int32_t TRecordingServices::EffectSystemCount(const std::string&, const std::string& List) {
    // An unknown list gives -1. A known one gives SystemCount whatever the effect is called.
    return Lists.count(List) ? SystemCount : -1;
}

void TRecordingServices::ClearEffectSystem(const std::string& Effect, const std::string&, int32_t Index) {
    // Throws before recording, so a refused clear leaves no line in Calls. With FailingSystem at
    // its initial -1, no index from 0 up is refused.
    if (Index == FailingSystem) {
        throw std::runtime_error("system refuses");
    }
    Calls.push_back("ClearSystem " + Effect + " " + std::to_string(Index));
}

void TRecordingServices::RestartEffect(const std::string& Effect, const std::string& List, int64_t Time) {
    Calls.push_back("RestartEffect " + Effect + " in " + List + " at " + std::to_string(Time));
}

void TRecordingServices::SetProperty(const std::string& Name, const std::string& Prop,
                                     const std::string& Value) {
    Calls.push_back("Set " + Name + "." + Prop + " = " + Value);
    // The call is recorded in any case but stored only for a known control. Indexing without this
    // test would create the control and make ControlExists answer true.
    if (Controls.count(Name)) {
        Controls[Name][Prop] = Value;
    }
}

std::string TRecordingServices::GetProperty(const std::string& Name, const std::string& Prop) {
    // Looking up with find keeps a question from adding entries. A missing control and a missing
    // property give the same empty answer.
    const auto Control = Controls.find(Name);
    if (Control == Controls.end()) {
        return {};
    }
    const auto Value = Control->second.find(Prop);
    return Value == Control->second.end() ? std::string() : Value->second;
}

bool TRecordingServices::TypingLabelEnd(const std::string& Name, int64_t, uint32_t& End) {
    // For a name that is not a typing label End stays untouched, so the caller must look at the
    // result first. The labels share one TypingEnd, and the current time is ignored.
    if (!TypingLabels.count(Name)) {
        return false;
    }
    End = TypingEnd;
    return true;
}

void TRecordingServices::InterfaceMouseDown(TMouseButton Button, TShiftState, int32_t X, int32_t Y) {
    // The button appears as its enumeration number, and the shift state is left out of the text.
    Calls.push_back("InterfaceMouseDown " + std::to_string(static_cast<int>(Button)) + " " +
                    std::to_string(X) + "," + std::to_string(Y));
}

void TRecordingServices::InterfaceMouseUp(TMouseButton Button, TShiftState, int32_t X, int32_t Y) {
    Calls.push_back("InterfaceMouseUp " + std::to_string(static_cast<int>(Button)) + " " + std::to_string(X) +
                    "," + std::to_string(Y));
}

void TRecordingServices::PlaySoundEvent(const std::string& Name, bool Repeating, int32_t RepeatInterval) {
    // A repeating sound X with interval 500 is recorded as "PlaySound X repeating 500". The
    // interval is written for a single play too.
    Calls.push_back("PlaySound " + Name + (Repeating ? " repeating " : " once ") +
                    std::to_string(RepeatInterval));
}

void TRecordingServices::StopSound(const std::string& Name) {
    Calls.push_back("StopSound " + Name);
}

void TRecordingServices::ChangeMusic(const std::string& Name) {
    Calls.push_back("ChangeMusic " + Name);
    // CurrentMusic answers with this name from now on, so code that asks after a change sees the
    // new piece.
    Music = Name;
}

void TRecordingServices::ShowMrak() {
    // With no arguments to record, the line's position among the other calls is what a test can
    // check.
    Calls.push_back("ShowMrak");
}

void TRecordingServices::CalcFrameFactor() {
    Calls.push_back("CalcFrameFactor");
}

void TRecordingServices::HideAllWindows() {
    Calls.push_back("HideAllWindows");
}

void TRecordingServices::ShowWindow(const std::string& Name) {
    Calls.push_back("ShowWindow " + Name);
}

void TRecordingServices::FillSurface(const std::string& Name, uint8_t Value) {
    Calls.push_back("FillSurface " + Name + " " + std::to_string(Value));
}

void TRecordingServices::LoadingScreen(int32_t Percent, int32_t X, int32_t Y) {
    Calls.push_back("LoadingScreen " + std::to_string(Percent) + " at " + std::to_string(X) + "," +
                    std::to_string(Y));
}
