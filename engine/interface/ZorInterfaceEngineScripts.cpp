/*
 * Queues the scripts of interface objects and carries out their commands. AddScript cuts a script
 * into commands and stores them under one entry of ScriptQueue; RunScripts, called after each
 * input event, walks the entries and hands each command to RunCommand, which shows or hides
 * windows, plays sounds, sets properties or calls a game method. A failing command stops the run
 * and empties the queue.
 */
#include "engine/core/ZorHandlerTable.h"
#include "engine/interface/ZorInterfaceEngine.h"
#include "engine/interface/ZorInterfaceUtils.h"

using namespace ZorInterfaceUtils;

namespace {

// The command's attribute of that name; a failure when the command lacks it.
const std::string& Required(const TZorXMLTag& Command, const char* Name) {
    // The result refers into the command, so the command must outlive its use.
    const TZorParserAttribute* Attribute = Command.FindAttribute(Name);
    if (!Attribute)
        throw std::runtime_error(Command.Name + " without " + Name);
    return Attribute->Value;
}

} // namespace

void ExecMethodByName(IZorHandlerOwner* Target, const std::string& MethodName) {
    if (Target)
        Target->Handlers().Call(MethodName);
}

void TZorInterfaceEngine::AddScript(const std::string& SenderName, const std::string& Script) {
    if (Script.empty())
        return;
    ScriptQueue->AddTag("Script", "");
    TZorXMLTag& Entry = *ScriptQueue->LastTag();
    Entry.AddAttribute("Sender", SenderName);
    ScriptSender = GetObjectByName(SenderName);
    bool OutsideQuotes = true;
    std::string Collected;
    for (const char Ch : Script) {
        if (Ch == '"')
            OutsideQuotes = !OutsideQuotes;
        // A semicolon inside quotes is part of the text: X "a;b";Y; gives the commands X "a;b" and
        // Y. A command is stored when its semicolon is reached, so the last one needs it too.
        if (Ch == ';' && OutsideQuotes) {
            Entry.AddTagByString(Collected);
            Collected.clear();
        } else {
            Collected += Ch;
        }
    }
}

void TZorInterfaceEngine::RunCommand(const TZorXMLTag& Command) {
    const std::string& Name = Command.Name;
    const size_t Count = Command.Attributes.size();
    if (Name == "PlaySound") {
        const std::string& Sound = Required(Command, "Sound");
        if (Music)
            Music->PlayMusic(Sound);
    } else if (Name == "ShowModal") {
        ShowModal(Required(Command, "Form"));
    } else if (Name == "HideModal") {
        // Without attributes the top window is meant.
        if (Count == 0)
            HideTopModal();
        else
            HideModal(Required(Command, "Form"));
    } else if (Name == "HideModalList") {
        if (Count == 0)
            HideModalList();
    } else if (Name == "ChangeModal") {
        if (Count >= 2)
            ChangeModal(Required(Command, "HideForm"), Required(Command, "ShowForm"));
        else if (Count == 1)
            ChangeTopModal(Required(Command, "ShowForm"));
    } else if (Name == "ExecMethod") {
        ExecMethodByName(GameEngine, Required(Command, "Method"));
    } else if (Name == "SetProp") {
        const std::string& ObjectName = Required(Command, "Object");
        const std::string& Prop = Required(Command, "Prop");
        const std::string& Value = Required(Command, "Value");
        // An unknown object is ignored, but a missing attribute has already failed above.
        if (TZorObject* Object = GetObjectByName(ObjectName))
            SetPropertyText(*Object, Prop, Value);
    }
}

void TZorInterfaceEngine::RunScripts() {
    // A handler that reaches the input operations while the queue runs only queues.
    if (RunningScripts)
        return;
    RunningScripts = true;
    try {
        // Both counts are taken before their loops, so entries a command adds are not part of this
        // run.
        const size_t Scripts = ScriptQueue->Tags.size();
        for (size_t I = 0; I < Scripts && I < ScriptQueue->Tags.size(); ++I) {
            const size_t Commands = ScriptQueue->Tags[I]->Tags.size();
            for (size_t J = 0; J < Commands; ++J) {
                // Copied: a command may queue scripts, which moves the queue's entries.
                TZorXMLTag Command;
                Command.Assign(ScriptQueue->Tags[I]->GetTag(static_cast<int>(J)));
                RunCommand(Command);
            }
        }
    } catch (...) {
        // The queue is emptied all the same: what already ran (a save, a purchase) never
        // runs twice.
        ScriptQueue->ClearTags();
        // Reset before throwing, or every later call would return at the top and no script would
        // run again.
        RunningScripts = false;
        throw std::runtime_error("Exception error in [TZorInterfaceEngine.RunScripts]");
    }
    ScriptQueue->ClearTags();
    RunningScripts = false;
}
