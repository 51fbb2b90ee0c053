/*
 * Keeps particle effects ready to be played by name. A loaded effect goes into Effects and an
 * unplayed copy of it into OriginalEffects at the same index, which EffectHash finds by name.
 * Restarting a template, or adding an effect to a list, starts from that copy, so what an earlier
 * run changed is not carried over. Each list owns its effects and has its own hash;
 * UpdateEffectList advances them and drops the finished ones, and DrawEffectList draws them.
 * Deleting moves the last entry into the gap, so names outlast indices. Templates must be added
 * before pictures or lists can refer to them.
 */
#include "engine/core/FileFolder.h"
#include "engine/core/ZorLogEngine.h"
#include "engine/graphics/ZorSurfaceEngine.h"
#include "platform/os/Files.h"
#include "platform/os/Paths.h"
#include "platform/vcl/StringList.h"

#include <exception>
#include <utility>

// Effect templates with their untouched copies, the loading of effect files and of the
// pictures they name, and the named effect lists.

namespace {

// The limit, in bytes, on a picture name that LinkEffectResources writes into a particle system. A
// longer name is cut, not refused: of 40 characters the first 32 are kept.
constexpr size_t kMaxResourceLength = 32;

// Narrows a range from both ends and copies once. Everything up to the space character counts as
// blank, so tabs, line ends and other control bytes go too. Text that is blank throughout leaves
// First equal to Last and gives an empty string.
std::string Trimmed(const std::string& Text) {
    size_t First = 0;
    size_t Last = Text.size();
    // The cast matters for bytes above 127: where char is signed they would be negative, compare
    // as less than a space and be trimmed away as blanks.
    while (First < Last && static_cast<unsigned char>(Text[First]) <= ' ') {
        ++First;
    }
    while (Last > First && static_cast<unsigned char>(Text[Last - 1]) <= ' ') {
        --Last;
    }
    return Text.substr(First, Last - First);
}

// The text after the first ";", or all of it when it has none.
std::string AfterSemicolon(const std::string& Text) {
    const size_t At = Text.find(';');
    return At == std::string::npos ? Text : Text.substr(At + 1);
}

// An empty folder stays empty, so that the path built from it is the bare file name and not one
// that starts at the drive's root. "fx" becomes "fx\", while "fx/" is kept as it is.
std::string WithTrailingBackslash(const std::string& Folder) {
    if (Folder.empty() || Folder.back() == '\\' || Folder.back() == '/') {
        return Folder;
    }
    return Folder + "\\";
}

// The dot is part of the result: "Smoke.PNG" gives ".png", and a name without a dot gives an empty
// string. The search runs over the whole text, so a dot in a folder name would count as well; the
// caller here passes bare file names.
std::string LowerExtension(const std::string& Name) {
    const size_t Dot = Name.rfind('.');
    std::string Ext = Dot == std::string::npos ? std::string() : Name.substr(Dot);
    for (char& C : Ext) {
        if (C >= 'A' && C <= 'Z') {
            C = static_cast<char>(C - 'A' + 'a');
        }
    }
    return Ext;
}

// The lines of a CR LF list; none for a list that is empty after trimming.
std::vector<std::string> ListLines(const std::string& List) {
    std::vector<std::string> Lines;
    // Trimming serves just this test. The lines themselves are handed on with their blanks, and
    // they become both effect names and file names.
    if (Trimmed(List).empty()) {
        return Lines;
    }
    TStringList Strings;
    Strings.SetText(List);
    for (int I = 0; I < Strings.Count(); ++I) {
        Lines.push_back(Strings.Strings(I));
    }
    return Lines;
}

// The key that the hash holds with Value, or "" when none does.
std::string KeyOfValue(const TZorHash& Hash, int32_t Value) {
    // The hash maps names to indices, so going back from an index to its name needs this search by
    // value. It gives a definite answer only while no two keys hold the same index, which the
    // deletion code below takes care to keep true.
    int32_t Bucket = 0;
    int32_t Index = 0;
    if (!Hash.FindByValue(Value, Bucket, Index)) {
        return std::string();
    }
    return Hash.Buckets()[static_cast<size_t>(Bucket)][static_cast<size_t>(Index)].Key;
}

} // namespace

// ---- Templates -------------------------------------------------------------------------

void TZorSurfaceEngine::AddEffect(std::unique_ptr<TZorParticleEffect> Effect, const std::string& Name) {
    if (!Effect) {
        return;
    }
    // On a duplicate name the template already there stays, and the new effect is destroyed on
    // return because this method owns it. A caller must not keep a raw pointer to it.
    if (GetEffectIndex(Name) >= 0) {
        LogWarning("TZorSurfaceEngine.AddEffect(" + Name + ") - Effect with such name already exists!");
        return;
    }
    auto Copy = std::make_unique<TZorParticleEffect>();
    Copy->SetStartTime(0);
    Copy->Assign(Effect.get());
    // Original is a plain pointer to the copy that OriginalEffects is about to own. Moving the
    // unique_ptr below, or a later growth of the vector, does not move the effect itself, so the
    // pointer stays good.
    Effect->Original = Copy.get();
    LinkEffectResources(*Effect, *Copy, std::string(), std::string());
    Effects.push_back(std::move(Effect));
    OriginalEffects.push_back(std::move(Copy));
    // Both vectors have just grown by one, so a single index serves for the two: the first effect
    // gets 0, the next 1. Adding to one without the other would pair templates with the wrong
    // copies.
    EffectHash.Add(Name, static_cast<int32_t>(Effects.size() - 1));
}

int32_t TZorSurfaceEngine::GetEffectIndex(const std::string& Name) const {
    int32_t Index = -1;
    if (Effects.empty() || !EffectHash.Find(Name, Index)) {
        return -1;
    }
    return Index;
}

// The engine keeps ownership of the returned effect. ReStartEffect puts a new object into the slot
// and destroys the old one, so look the effect up again after a restart instead of holding on to
// the pointer.
TZorParticleEffect* TZorSurfaceEngine::FindEffect(const std::string& Name) const {
    const int32_t Index = GetEffectIndex(Name);
    return Index < 0 ? nullptr : Effects[static_cast<size_t>(Index)].get();
}

void TZorSurfaceEngine::LoadEffectFromFile(const std::string& Name, const std::string& FileName) {
    const auto Call = [&] { return "TZorSurfaceEngine.LoadEffectFromFile(" + Name + "," + FileName + ")"; };
    if (!FileExists(FileName)) {
        LogError(Call() + " - File does not exists!");
        return;
    }
    // The name is tested before the file is read, so a duplicate costs no loading and is reported
    // as an error here, not as AddEffect's warning.
    if (GetEffectIndex(Name) >= 0) {
        LogError(Call() + " - Effect with such name already exists!");
        return;
    }
    auto Effect = std::make_unique<TZorParticleEffect>();
    Effect->SetStartTime(0);
    // The effect is still local while it loads. If the loader throws, it is destroyed on return
    // and neither the vectors nor the hash have been touched.
    try {
        Effect->LoadFromFile(FileName);
    } catch (const std::exception&) {
        LogError(Call() + " - Error loading file!");
        return;
    }
    AddEffect(std::move(Effect), Name);
    LogHint(Call() + " - Done");
}

void TZorSurfaceEngine::LoadEffectFromFileFolder(const std::string& Name, const std::string& FileName,
                                                 TFileFolder& FileFolder) {
    const auto Call = [&] { return "TZorSurfaceEngine.LoadEffectFromFileFolder(" + Name + "," + FileName; };
    if (FileFolder.IndexOf(FileName) < 0) {
        LogError(Call() + ") - File do not exists in folder!");
        return;
    }
    if (GetEffectIndex(Name) >= 0) {
        LogError(Call() + ") - Effect with such name already exists!");
        return;
    }
    auto Effect = std::make_unique<TZorParticleEffect>();
    Effect->SetStartTime(0);
    try {
        // The entry's stream comes at position 0.
        Effect->LoadFromStream(FileFolder.GetFile(FileName));
    } catch (const std::exception&) {
        LogError(Call() + ") - Error loading file!");
        return;
    }
    AddEffect(std::move(Effect), Name);
    LogHint(Call() + ",..) - Done");
}

void TZorSurfaceEngine::LoadEffectsFromFiles(const std::string& List, const std::string& Folder) {
    const std::vector<std::string> Lines = ListLines(List);
    if (Lines.empty()) {
        return;
    }
    const std::string Path = WithTrailingBackslash(Folder);
    for (const std::string& Line : Lines) {
        // The line is both the template's name and its file name: "fire.dat" with folder "fx" is
        // read from "fx\fire.dat" and later found as "fire.dat", extension included. A file that
        // fails is logged, and the loop goes on with the next one.
        LoadEffectFromFile(Line, Path + Line);
    }
}

void TZorSurfaceEngine::LoadEffectsFromFileFolder(const std::string& List, TFileFolder& FileFolder) {
    for (const std::string& Line : ListLines(List)) {
        LoadEffectFromFileFolder(Line, Line, FileFolder);
    }
}

// ---- Pictures of the templates ---------------------------------------------------------

void TZorSurfaceEngine::CreateSurfacesForEffectFromFiles(const std::string& Name, const std::string& Folder) {
    const auto Call = [&] {
        return "TZorSurfaceEngine.CreateSurfacesForEffectFromFiles(" + Name + "," + Folder;
    };
    const TZorParticleEffect* Effect = FindEffect(Name);
    if (!Effect) {
        LogWarning(Call() + ") - Effect does not exists!");
        return;
    }
    const std::string Path = WithTrailingBackslash(Folder);
    for (int32_t I = 0; I < Effect->GetSystemCount(); ++I) {
        const TZorParticleSystem* System = Effect->GetSystem(I);
        const std::string R = System->Resource;
        // A picture that is already loaded is not read again, so several systems can share one by
        // naming it alike. A name without a dot is passed over silently, while a missing file is
        // noted in the log.
        if (HasSurface(R) || R.find('.') == std::string::npos) {
            continue;
        }
        // A picture name from an effect file is a bare file name inside Folder.
        if (!IsBareFileName(R) || !FileExists(Path + R)) {
            LogHint(Call() + ") - File \"" + Path + R + "\" does not exists!");
            continue;
        }
        // The extension is lowered just to choose the decoder. The surface is registered under R
        // as written, because the particle system refers to it by that exact text.
        const std::string Ext = LowerExtension(R);
        if (Ext == ".png") {
            CreateSurfaceByPNGFromFile(R, Path + R);
        } else if (Ext == ".jpg") {
            CreateSurfaceByJPGFromFile(R, Path + R);
        }
        if (System->OutputMode == 2) {
            CreateShaderOfSurface(R);
        }
    }
}

void TZorSurfaceEngine::CreateSurfacesForEffectFromFileFolder(const std::string& Name,
                                                              TFileFolder& FileFolder) {
    const TZorParticleEffect* Effect = FindEffect(Name);
    if (!Effect) {
        LogWarning("TZorSurfaceEngine.CreateSurfacesForEffectFromFileFolder(" + Name +
                   ",...) - Effect does not exists!");
        return;
    }
    for (int32_t I = 0; I < Effect->GetSystemCount(); ++I) {
        const TZorParticleSystem* System = Effect->GetSystem(I);
        const std::string R = System->Resource;
        if (HasSurface(R)) {
            continue;
        }
        // R is both the new surface's name and the entry looked for in the folder object. Unlike
        // the method for loose files, this one tests neither dot nor extension itself and leaves
        // the choice of format to the call.
        CreateSurfaceFromFileFolder(R, R, FileFolder);
        if (System->OutputMode == 2) {
            CreateShaderOfSurface(R);
        }
    }
}

void TZorSurfaceEngine::CreateSurfacesForEffectsFromFiles(const std::string& Folder) {
    // The methods for a single effect take a name, so each index is turned back into its key
    // first. AddEffect enters every template in the hash, which is what makes this search succeed.
    for (size_t I = 0; I < Effects.size(); ++I) {
        CreateSurfacesForEffectFromFiles(KeyOfValue(EffectHash, static_cast<int32_t>(I)), Folder);
    }
}

void TZorSurfaceEngine::CreateSurfacesForEffectsFromFileFolder(TFileFolder& FileFolder) {
    for (size_t I = 0; I < Effects.size(); ++I) {
        CreateSurfacesForEffectFromFileFolder(KeyOfValue(EffectHash, static_cast<int32_t>(I)), FileFolder);
    }
}

// ---- Picture links ---------------------------------------------------------------------

std::string TZorSurfaceEngine::ResolveResource(const std::string& Resource, const std::string& Key,
                                               const std::string& Value) {
    // A resource may carry a key in the form "%key;default". With "%skin;smoke.png", key "skin"
    // gives Value, key "ski" gives "smoke.png", and key "hat" gives an empty string, which
    // LinkEffectResources takes as "leave this system alone".
    if (Key.empty() || Resource.find(Key) == std::string::npos) {
        return std::string();
    }
    // This is the default, kept when the key occurs somewhere in the text but is not exactly what
    // stands between "%" and ";".
    std::string Result = AfterSemicolon(Resource);
    const size_t Percent = Resource.find('%');
    if (Percent != std::string::npos) {
        const size_t Semicolon = Resource.find(';', Percent + 1);
        // The first test covers a "%" with no ";" after it, the second an empty key as in
        // "%;smoke.png". Just the first "%" in the text is considered.
        if (Semicolon != std::string::npos && Semicolon > Percent + 1 &&
            Resource.compare(Percent + 1, Semicolon - Percent - 1, Key) == 0) {
            Result = Value;
        }
    }
    return Result;
}

void TZorSurfaceEngine::LinkEffectResources(TZorParticleEffect& Effect, const TZorParticleEffect& Source,
                                            const std::string& Key, const std::string& Value) {
    const int32_t Count = Effect.GetSystemCount();
    // Systems are paired by index, so the two effects must have the same number of them. Otherwise
    // nothing is changed at all, not even the systems that both have.
    if (Count <= 0 || Count != Source.GetSystemCount()) {
        return;
    }
    for (int32_t I = 0; I < Count; ++I) {
        // The text is read from Source, not from Effect. Once a name has been written into Effect
        // its "%key;" part is gone, and a second change could no longer find the key.
        const std::string R = ResolveResource(Source.GetSystem(I)->Resource, Key, Value);
        if (!R.empty()) {
            // The semicolon cut applies to a supplied Value too: "a;b.png" is stored as "b.png".
            // The length limit comes after it, so the part that is cut off does not use up any of
            // the 32 bytes.
            Effect.GetSystem(I)->Resource = AfterSemicolon(R).substr(0, kMaxResourceLength);
        }
    }
}

// ---- Playing templates -----------------------------------------------------------------

void TZorSurfaceEngine::UpdateEffect(const std::string& Name, uint32_t Time) {
    TZorParticleEffect* Effect = FindEffect(Name);
    if (!Effect) {
        LogWarning("TZorSurfaceEngine.UpdateEffect(" + Name + ",..) - Effect does not exists!");
        return;
    }
    Effect->Update(Time);
}

void TZorSurfaceEngine::ReStartEffect(const std::string& Name, uint32_t Time) {
    const int32_t Index = GetEffectIndex(Name);
    if (Index < 0) {
        LogWarning("TZorSurfaceEngine.ReStartEffect(" + Name + ",..) - Effect does not exists!");
        return;
    }
    const size_t Slot = static_cast<size_t>(Index);
    const TZorParticleEffect& Original = *OriginalEffects[Slot];
    // The new effect is whole before it takes the old one's place, so the slot is never empty.
    auto Effect = std::make_unique<TZorParticleEffect>();
    Effect->Assign(&Original);
    Effect->SetStartTime(Time);
    Effect->Init();
    Effect->Update(Time);
    Effect->Original = &Original;
    LinkEffectResources(*Effect, Original, std::string(), std::string());
    // The assignment destroys the previous run of the template. Effects in lists are not affected:
    // their Original points into OriginalEffects, which a restart leaves unchanged.
    Effects[Slot] = std::move(Effect);
}

void TZorSurfaceEngine::DrawEffect(const std::string& Name, const std::string& Surface, int32_t X,
                                   int32_t Y) {
    TZorParticleEffect* Effect = FindEffect(Name);
    if (!Effect) {
        LogWarning("TZorSurfaceEngine.DrawEffect(" + Name + "," + Surface + ") - Effect does not exists!");
        return;
    }
    const int32_t SurfaceIndex = GetSurfaceIndex(Surface);
    if (SurfaceIndex < 0) {
        LogWarning("TZorSurfaceEngine.DrawEffect(" + Name + "," + Surface + ") - Surface does not exists!");
        return;
    }
    DrawEffectToSurface(*Effect, SurfaceIndex, X, Y);
}

// ---- Effect lists ----------------------------------------------------------------------

void TZorSurfaceEngine::AddEffectList(const std::string& Name) {
    if (GetEffectListIndex(Name) >= 0) {
        LogWarning("TZorSurfaceEngine.AddEffectList (" + Name + ") - List alredy exist");
        return;
    }
    TEffectList List;
    // The list keeps its own name besides the hash key, because DeleteEffectList needs it to enter
    // a moved list under its new index.
    List.Name = Name;
    EffectLists.push_back(std::move(List));
    EffectListHash.Add(Name, static_cast<int32_t>(EffectLists.size() - 1));
    LogHint("TZorSurfaceEngine.AddEffectList(" + Name + ") - Done");
}

void TZorSurfaceEngine::DeleteEffectList(const std::string& Name) {
    const int32_t Index = GetEffectListIndex(Name);
    if (Index < 0) {
        LogWarning("TZorSurfaceEngine.DeleteEffectList(" + Name + ") - Effect List does not exists!");
        return;
    }
    try {
        const size_t Slot = static_cast<size_t>(Index);
        const size_t Last = EffectLists.size() - 1;
        EffectLists[Slot].Effects.clear();
        EffectListHash.Remove(Name);
        // The last list fills the gap, so no other index shifts. With A, B, C at 0, 1, 2, deleting
        // A moves C to 0 and enters it again with 0, while B stays at 1. When the deleted list is
        // itself the last, this must be skipped, or it would be moved onto itself and its key
        // entered again just after being removed.
        if (Slot != Last) {
            EffectLists[Slot] = std::move(EffectLists[Last]);
            EffectListHash.Add(EffectLists[Slot].Name, Index);
        }
        EffectLists.pop_back();
        LogHint("TZorSurfaceEngine.DeleteEffectList(" + Name + ") - Done");
    } catch (const std::exception&) {
        LogError("TZorSurfaceEngine.DeleteEffectList (" + Name + ")");
    }
}

int32_t TZorSurfaceEngine::GetEffectListIndex(const std::string& Name) const {
    int32_t Index = -1;
    if (EffectLists.empty() || !EffectListHash.Find(Name, Index)) {
        return -1;
    }
    return Index;
}

int32_t TZorSurfaceEngine::GetEffectIndexInList(const std::string& EffectName, int32_t ListIndex) const {
    // The range test lets callers pass the -1 of a failed GetEffectListIndex straight in; they get
    // -1 back.
    if (ListIndex < 0 || static_cast<size_t>(ListIndex) >= EffectLists.size()) {
        return -1;
    }
    const TEffectList& List = EffectLists[static_cast<size_t>(ListIndex)];
    int32_t Index = -1;
    if (List.Effects.empty() || !List.Hash.Find(EffectName, Index)) {
        return -1;
    }
    return Index;
}

void TZorSurfaceEngine::AddEffectToList(const std::string& EffectName, const std::string& ListName,
                                        const std::string& TemplateName, uint32_t StartTime, int32_t X,
                                        int32_t Y) {
    // The message text is built when a warning needs it, so a successful call joins no strings.
    // The closing part is left to each message.
    const auto Call = [&] {
        return "TZorSurfaceEngine.AddEffectToList(" + EffectName + "," + ListName + "," + TemplateName;
    };
    const int32_t ListIndex = GetEffectListIndex(ListName);
    if (ListIndex < 0) {
        LogWarning(Call() + ",...) - Effect List does not exists!");
        return;
    }
    if (GetEffectIndexInList(EffectName, ListIndex) >= 0) {
        LogWarning(Call() + ",...) - Effect with such name already exists!");
        return;
    }
    const int32_t TemplateIndex = GetEffectIndex(TemplateName);
    if (TemplateIndex < 0) {
        LogWarning(Call() + ",...) - Effect Template does not exists!");
        return;
    }
    // The copy comes from the unplayed original and not from the live template in Effects, which
    // may be in the middle of a run. Several effects made from one template are therefore
    // independent of each other.
    const TZorParticleEffect& Original = *OriginalEffects[static_cast<size_t>(TemplateIndex)];
    auto Effect = std::make_unique<TZorParticleEffect>();
    Effect->Assign(&Original);
    Effect->Original = &Original;
    LinkEffectResources(*Effect, Original, std::string(), std::string());
    // The start time and position are in place before Init and Update, so the first state is
    // computed for StartTime itself. UpdateEffectList then takes over with times later than that.
    Effect->SetStartTime(StartTime);
    Effect->X = static_cast<float>(X);
    Effect->Y = static_cast<float>(Y);
    Effect->Init();
    Effect->Update(StartTime);
    TEffectList& List = EffectLists[static_cast<size_t>(ListIndex)];
    List.Effects.push_back(std::move(Effect));
    List.Hash.Add(EffectName, static_cast<int32_t>(List.Effects.size() - 1));
}

void TZorSurfaceEngine::DeleteEffectFromList(const std::string& EffectName, const std::string& ListName) {
    const auto Call = [&] { return "TZorSurfaceEngine.DeleteEffectFromList(" + EffectName + "," + ListName; };
    const int32_t ListIndex = GetEffectListIndex(ListName);
    if (ListIndex < 0) {
        LogWarning(Call() + ") - Effect List does not exists!");
        return;
    }
    const int32_t Index = GetEffectIndexInList(EffectName, ListIndex);
    if (Index < 0) {
        LogWarning(Call() + ") - Effect does not exists in Effect List!");
        return;
    }
    DeleteEffectFromListByIndex(Index, ListIndex);
}

void TZorSurfaceEngine::DeleteEffectFromListByIndex(int32_t Index, int32_t ListIndex) {
    if (ListIndex < 0 || static_cast<size_t>(ListIndex) >= EffectLists.size()) {
        return;
    }
    TEffectList& List = EffectLists[static_cast<size_t>(ListIndex)];
    if (Index < 0 || static_cast<size_t>(Index) >= List.Effects.size()) {
        return;
    }
    const size_t Slot = static_cast<size_t>(Index);
    // Taken before anything is removed, since it is both the position of the effect that may move
    // and the value under which the hash still holds its name.
    const int32_t Last = static_cast<int32_t>(List.Effects.size()) - 1;
    List.Effects[Slot].reset();
    // The list stores no names beside its effects, so the key is found through its index. It must
    // go before the moved effect is entered with the same index, or two keys would hold one value
    // and the search could return the wrong name.
    List.Hash.Remove(KeyOfValue(List.Hash, Index));
    // The last effect fills the slot; when the freed one was the last, nothing moves.
    if (Index != Last) {
        List.Effects[Slot] = std::move(List.Effects.back());
        // With a, b, c at 0, 1, 2, deleting 0 removes "a", finds "c" by its old index 2 and enters
        // it with 0. The pop_back then drops the emptied last slot, and b keeps index 1.
        List.Hash.Add(KeyOfValue(List.Hash, Last), Index);
    }
    List.Effects.pop_back();
}

void TZorSurfaceEngine::SetPositionForEffectFromList(const std::string& EffectName,
                                                     const std::string& ListName, int32_t X, int32_t Y) {
    const auto Call = [&] {
        return "TZorSurfaceEngine.SetPositionForEffectFromList(" + EffectName + "," + ListName;
    };
    const int32_t ListIndex = GetEffectListIndex(ListName);
    if (ListIndex < 0) {
        LogWarning(Call() + ",...) - Effect List does not exists!");
        return;
    }
    const int32_t Index = GetEffectIndexInList(EffectName, ListIndex);
    if (Index < 0) {
        LogWarning(Call() + ",...) - Effect does not exists in Effect List!");
        return;
    }
    TZorParticleEffect& Effect =
        *EffectLists[static_cast<size_t>(ListIndex)].Effects[static_cast<size_t>(Index)];
    Effect.X = static_cast<float>(X);
    Effect.Y = static_cast<float>(Y);
}

void TZorSurfaceEngine::SetResourceForEffectFromList(const std::string& EffectName,
                                                     const std::string& ListName, const std::string& Key,
                                                     const std::string& Value) {
    const auto Call = [&] {
        return "TZorSurfaceEngine.SetResourceForEffectFromList(" + EffectName + "," + ListName + "," + Key +
               "," + Value;
    };
    const int32_t ListIndex = GetEffectListIndex(ListName);
    if (ListIndex < 0) {
        LogWarning(Call() + ") - Effect List does not exists!");
        return;
    }
    const int32_t Index = GetEffectIndexInList(EffectName, ListIndex);
    if (Index < 0) {
        LogWarning(Call() + ") - Effect does not exists in Effect List!");
        return;
    }
    TZorParticleEffect& Effect =
        *EffectLists[static_cast<size_t>(ListIndex)].Effects[static_cast<size_t>(Index)];
    // Names are resolved from the original each time, so the same key can be set repeatedly:
    // "fire.png" first and "ice.png" later both work. Just the name changes here; no picture is
    // loaded.
    if (Effect.Original) {
        LinkEffectResources(Effect, *Effect.Original, Key, Value);
    }
}

TZorParticleEffect* TZorSurfaceEngine::GetEffectFromList(const std::string& EffectName,
                                                         const std::string& ListName) {
    const int32_t ListIndex = GetEffectListIndex(ListName);
    if (ListIndex < 0) {
        LogWarning("TZorSurfaceEngine.GetEffectFromList(" + EffectName + "," + ListName +
                   ") - Effect List does not exists!");
        return nullptr;
    }
    const int32_t Index = GetEffectIndexInList(EffectName, ListIndex);
    // A missing effect gives null without a warning, unlike a missing list, so callers can use
    // this to ask whether an effect is still playing. The list keeps ownership: the pointer ends
    // with the effect's deletion, which UpdateEffectList also performs once the effect has
    // finished.
    if (Index < 0) {
        return nullptr;
    }
    return EffectLists[static_cast<size_t>(ListIndex)].Effects[static_cast<size_t>(Index)].get();
}

void TZorSurfaceEngine::UpdateEffectList(const std::string& ListName, uint32_t Time) {
    const int32_t ListIndex = GetEffectListIndex(ListName);
    if (ListIndex < 0) {
        LogWarning("TZorSurfaceEngine.UpdateEffectList(" + ListName + ",..) - Effect List does not exists!");
        return;
    }
    TEffectList& List = EffectLists[static_cast<size_t>(ListIndex)];
    // Updating and deleting are separate passes because a deletion shrinks the vector and would
    // upset this range loop. The comparison is strict: an effect with StartTime 1000 is skipped at
    // 1000, a moment AddEffectToList has already computed, and updated from 1001 on.
    for (const auto& Effect : List.Effects) {
        if (Effect->StartTime < Time) {
            Effect->Update(Time);
        }
    }
    // A deletion moves the last effect into the slot, which is then examined in turn.
    for (size_t I = 0; I < List.Effects.size();) {
        if (List.Effects[I]->Finished) {
            DeleteEffectFromListByIndex(static_cast<int32_t>(I), ListIndex);
        } else {
            ++I;
        }
    }
}

void TZorSurfaceEngine::DrawEffectList(const std::string& ListName, const std::string& Surface, uint32_t Time,
                                       int32_t X, int32_t Y) {
    const auto Call = [&] { return "TZorSurfaceEngine.DrawEffectList(" + ListName + "," + Surface; };
    const int32_t ListIndex = GetEffectListIndex(ListName);
    if (ListIndex < 0) {
        LogWarning(Call() + ",...) - Effect List does not exists!");
        return;
    }
    const int32_t SurfaceIndex = GetSurfaceIndex(Surface);
    if (SurfaceIndex < 0) {
        LogWarning(Call() + ",...) - Surface does not exists!");
        return;
    }
    TEffectList& List = EffectLists[static_cast<size_t>(ListIndex)];
    // Effects are drawn in the order they stand in the list, later ones after earlier ones. A
    // deletion moves the last effect forward and so changes that order. The start test is the one
    // UpdateEffectList uses, so an effect that has not begun is neither advanced nor drawn.
    for (const auto& Effect : List.Effects) {
        if (Effect->StartTime < Time) {
            DrawEffectToSurface(*Effect, SurfaceIndex, X, Y);
        }
    }
}
