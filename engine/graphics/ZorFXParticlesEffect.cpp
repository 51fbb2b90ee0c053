// The particle effect: reading effect files, its clock, the finished rule and the deep copy.
#include "engine/graphics/ZorFXParticles.h"

#include "engine/core/ZorParser.h"
#include "platform/os/Files.h"
#include "platform/vcl/Streams.h"

// All four libraries exist from construction on, so the adding and loading code below uses them
// without a null check. The effect owns them alone, and Assign replaces them with new ones.
TZorParticleEffect::TZorParticleEffect()
    : FunctionLib(std::make_unique<TZorMorphFuncLib>()), MorphLib(std::make_unique<TZorMorphLib>()),
      TemplateLib(std::make_unique<TZorParticleTemplateLib>()),
      SystemLib(std::make_unique<TZorParticleSystemLib>()) {
    SetDefaultName();
}

// Goes through FreeLibraries so that the order of release does not depend on the order in which
// the members are declared.
TZorParticleEffect::~TZorParticleEffect() {
    FreeLibraries();
}

void TZorParticleEffect::FreeLibraries() {
    // Users go before what they use: systems, templates, morphs, functions.
    SystemLib.reset();
    TemplateLib.reset();
    MorphLib.reset();
    FunctionLib.reset();
}

// Adds to a running total that nothing here resets, so a second load into the same effect counts
// on top of the first. A total of exactly ZorMaxEffectCost still passes. The cost stays charged
// when this throws, and the exception ends the load.
void TZorParticleEffect::ChargeLoadCost(int64_t Cost) {
    LoadCost += Cost;
    if (LoadCost > ZorMaxEffectCost) {
        throw EZorEffectError("[TZorParticleEffect.AnalyzeXML]: Effect \"" + Name + "\" is too large");
    }
}

// Asks every system for its present count, while ParticleCount holds the total that the last
// Update or Assign stored. Empty slots in the library are skipped.
int32_t TZorParticleEffect::LiveParticleCount() const {
    int32_t Count = 0;
    for (int32_t I = 0; I < GetSystemCount(); ++I) {
        if (const TZorParticleSystem* System = GetSystem(I)) {
            Count += System->GetParticleCount();
        }
    }
    return Count;
}

// The cost counterpart of LiveParticleCount, summed in 64 bits.
int64_t TZorParticleEffect::LiveParticleCost() const {
    int64_t Cost = 0;
    for (int32_t I = 0; I < GetSystemCount(); ++I) {
        if (const TZorParticleSystem* System = GetSystem(I)) {
            Cost += System->ParticleCost();
        }
    }
    return Cost;
}

// Takes ownership of F. AnalyzeXML hands on whatever the tag produced, so F can be null here.
int32_t TZorParticleEffect::AddFunction(std::unique_ptr<TZorMorphFunc> F) {
    return AddFuncToLib(FunctionLib.get(), std::move(F));
}

int32_t TZorParticleEffect::AddMorph(std::unique_ptr<TZorMorph> M) {
    return AddMorphToLib(MorphLib.get(), std::move(M));
}

// A name is added once: a known name returns the index of the existing template. A second
// <Particle> element of the same name therefore adds its parameter types to the first template
// instead of making another.
int32_t TZorParticleEffect::AddTemplate(std::string_view TemplateName) {
    const int32_t Existing = TemplateLib->IndexOfName(TemplateName);
    if (Existing >= 0) {
        return Existing;
    }
    auto Template = std::make_unique<TZorParticleTemplate>();
    Template->SetName(TemplateName);
    Template->Effect = this;
    return TemplateLib->Add(std::move(Template));
}

// For a known name the existing system is returned and TemplateName is not looked at. For a new
// one the template is looked up by name at once, so templates have to be in TemplateLib before the
// systems that use them.
int32_t TZorParticleEffect::AddSystem(std::string_view SystemName, std::string_view TemplateName) {
    const int32_t Existing = SystemLib->IndexOfName(SystemName);
    if (Existing >= 0) {
        return Existing;
    }
    auto System = std::make_unique<TZorParticleSystem>();
    System->SetName(SystemName);
    System->Effect = this;
    System->SetTemplate(TemplateLib->GetItem(TemplateLib->IndexOfName(TemplateName)));
    return SystemLib->Add(std::move(System));
}

namespace {
const std::string AnalyzePrefix = "[TZorParticleEffect.AnalyzeXML]: ";

// Makes a section mandatory: its absence throws, while a section that is present but has no child
// tags passes and simply adds nothing.
const TZorXMLTag* Section(const TZorXMLTag* Root, const char* SectionName, const std::string& EffectName) {
    const TZorXMLTag* Tag = Root->FindTag(SectionName);
    if (Tag == nullptr) {
        throw EZorEffectError(AnalyzePrefix + "Effect \"" + EffectName + "\" XML description has no <" +
                              SectionName + "> tag");
    }
    return Tag;
}

// Returns a reference into the parsed tree, so it may be used only while the tree lives. Prefix
// names the place for the error message.
const std::string& Required(const TZorXMLTag* Tag, const char* AttrName, const std::string& Prefix) {
    const TZorParserAttribute* Attr = Tag->FindAttribute(AttrName);
    if (Attr == nullptr) {
        throw EZorEffectError(Prefix + "has no \"" + AttrName + "\" attribute");
    }
    return Attr->Value;
}
} // namespace

// The sections are read in order of dependence: functions, then morphs that use them, then
// templates, then systems that name a template. The order of the sections in the file does not
// matter, as each is found by name. A throw halfway leaves in the effect what was added before it.
void TZorParticleEffect::AnalyzeXML(const TZorXMLTag* Document) {
    const TZorXMLTag* Root = Document ? Document->FindTag("ParticleEffect") : nullptr;
    if (Root == nullptr) {
        throw EZorEffectError(AnalyzePrefix + "Effect \"" + Name +
                              "\" XML description has no <ParticleEffect> tag");
    }
    // Set before the sections are read, so that later error messages carry the name from the file.
    SetName(Required(Root, "Name", AnalyzePrefix + "Tag <ParticleEffect> "));
    // The flag is kept apart from the value so that a missing attribute differs from a limit of 0:
    // without it, time never finishes the effect. MinParticles below works the same way.
    if (const TZorParserAttribute* Attr = Root->FindAttribute("Lifetime")) {
        Lifetime = ZorSecondsToMs(Attr->Value);
        HasLifetime = true;
    }
    if (const TZorParserAttribute* Attr = Root->FindAttribute("MinParticles")) {
        MinParticles = ZorStrToInt(Attr->Value);
        HasMinParticles = true;
    }
    for (const auto& Tag : Section(Root, "Functions", Name)->Tags) {
        std::unique_ptr<TZorMorphFunc> F = CreateMorphFuncByTag(Tag.get());
        // Charged before the function is added: when the limit is passed, the throw frees F and
        // the library never receives it. Morphs are handled alike.
        ChargeLoadCost(F ? F->CopyCost() : 0);
        AddFunction(std::move(F));
    }
    for (const auto& Tag : Section(Root, "Morphs", Name)->Tags) {
        // MorphLib is passed along with the functions because a morph may refer to morphs that
        // stand before it in the file.
        std::unique_ptr<TZorMorph> M = CreateMorphByTag(Tag.get(), FunctionLib.get(), MorphLib.get());
        ChargeLoadCost(M ? M->CopyCost() : 0);
        AddMorph(std::move(M));
    }
    for (const auto& Tag : Section(Root, "Particles", Name)->Tags) {
        AddParticleByTag(Tag.get());
    }
    for (const auto& Tag : Section(Root, "ParticleSystems", Name)->Tags) {
        AddParticleSystemByTag(Tag.get());
    }
}

void TZorParticleEffect::AddParticleByTag(const TZorXMLTag* Tag) {
    if (Tag == nullptr || Tag->Name != "Particle") {
        return;
    }
    const std::string& TemplateName =
        Required(Tag, "Name", "[TZorParticleEffect.AddParticleByTag]: <Particle> tag ");
    // Names are cut to ZorMaxNameLength, so two names that differ only beyond that length mean the
    // same template. AddParticleSystemByTag cuts its template reference equally, which keeps long
    // names matching.
    TZorParticleTemplate* Template =
        TemplateLib->GetItem(AddTemplate(TemplateName.substr(0, ZorMaxNameLength)));
    for (const auto& Child : Tag->Tags) {
        Template->AddParamTypeByTag(Child.get());
        ChargeLoadCost(1);
    }
}

// Each child tag is optional, and a missing one leaves the system's field as it was. When a system
// name comes twice, the second element changes only the fields it lists and the system keeps its
// first template, though the Template attribute is still required.
void TZorParticleEffect::AddParticleSystemByTag(const TZorXMLTag* Tag) {
    if (Tag == nullptr || Tag->Name != "ParticleSystem") {
        return;
    }
    const std::string Prefix = "[TZorParticleEffect.AddParticleSystemByTag]: <ParticleSystem> tag ";
    const std::string SystemName = Required(Tag, "Name", Prefix).substr(0, ZorMaxNameLength);
    const std::string TemplateName = Required(Tag, "Template", Prefix).substr(0, ZorMaxNameLength);
    ChargeLoadCost(1);
    TZorParticleSystem* System = SystemLib->GetItem(AddSystem(SystemName, TemplateName));
    // Null means that the child tag is absent, which differs from a tag with empty text. The
    // pointer refers into the tag tree and is not kept.
    auto Text = [&](const char* ChildName) -> const std::string* {
        const TZorXMLTag* Child = Tag->FindTag(ChildName);
        return Child ? &Child->Value : nullptr;
    };
    if (const std::string* T = Text("Position")) {
        System->Position = StrToVect(*T);
    }
    if (const std::string* T = Text("InitParticles")) {
        System->InitParticles = ZorStrToInt(*T);
    }
    if (const std::string* T = Text("InitInterval")) {
        // Two notations share this tag. "/4" sets InitIntervalByPath and an InitDivider of 4,
        // while text without the slash is a time that goes to InitInterval. Blank text changes
        // neither.
        const std::string_view Interval = TrimText(*T);
        if (!Interval.empty() && Interval[0] == '/') {
            System->InitIntervalByPath = true;
            System->InitDivider = ZorStrToInt(Interval.substr(1));
        } else if (!Interval.empty()) {
            System->InitIntervalByPath = false;
            System->InitInterval = ZorSecondsToMs(Interval);
        }
    }
    if (const std::string* T = Text("MinParticles")) {
        System->MinParticles = ZorStrToInt(*T);
    }
    if (const std::string* T = Text("MaxParticles")) {
        System->MaxParticles = ZorStrToInt(*T);
    }
    if (const std::string* T = Text("ThrowInterval")) {
        System->ThrowInterval = static_cast<uint32_t>(ZorSecondsToMs(*T));
    }
    if (const std::string* T = Text("ParticlesPerThrow")) {
        System->ParticlesPerThrow = ZorStrToInt(*T);
    }
    if (const std::string* T = Text("EmissionInterval")) {
        System->EmissionInterval = static_cast<uint32_t>(ZorSecondsToMs(*T));
    }
    if (const std::string* T = Text("ThrowsPerEmission")) {
        System->ThrowsPerEmission = ZorStrToInt(*T);
    }
    if (const std::string* T = Text("MaxLifetime")) {
        System->MaxLifetime = static_cast<uint32_t>(ZorSecondsToMs(*T));
    }
    if (const std::string* T = Text("FrameCount")) {
        System->FrameCount = ZorStrToInt(*T);
    }
    if (const std::string* T = Text("Resource")) {
        // Trimmed before it is cut, so that leading blanks do not use up the allowed length.
        System->Resource = std::string(TrimText(*T).substr(0, ZorMaxNameLength));
    }
    if (const std::string* T = Text("OutputMode")) {
        System->OutputMode = ZorStrToInt(*T);
    }
}

void TZorParticleEffect::LoadFromFile(const std::string& Path) {
    if (!FileExists(Path)) {
        throw EZorEffectError("[TZorParticleEffect.LoadFromFile]: Invalid effect \"" + Name +
                              "\" XML file name \"" + Path + "\"");
    }
    TZorParser Parser;
    Parser.LoadFromFile(Path);
    // The tag tree belongs to the local Parser and ends with this call, so whatever the effect
    // keeps from it has to be a copy. The same holds for LoadFromStream.
    AnalyzeXML(&Parser);
}

void TZorParticleEffect::LoadFromStream(TStream* Stream) {
    if (Stream == nullptr || Stream->Size() == 0) {
        throw EZorEffectError("[TZorParticleEffect.LoadFromStream]: Invalid effect \"" + Name +
                              "\" XML stream");
    }
    TZorParser Parser;
    Parser.LoadFromStream(*Stream);
    AnalyzeXML(&Parser);
}

// Moves the effect's clock and its start together, so no time has elapsed afterwards, and gives
// the morphs the same start so that they run in step with the effect.
void TZorParticleEffect::SetStartTime(uint32_t Time) {
    StartTime = CurrentTime = Time;
    for (int32_t I = 0; I < MorphLib->Count(); ++I) {
        if (TZorMorph* M = MorphLib->GetItem(I)) {
            M->SetStartTime(Time);
        }
    }
}

// The systems' throw and emission state is cleared before Init and Update, because Update works on
// that state. The closing Update can set Finished again at once, for instance when the particle
// count is not above MinParticles.
void TZorParticleEffect::Restart(uint32_t Time) {
    SetStartTime(Time);
    Finished = false;
    ParticleCount = 0;
    for (int32_t I = 0; I < GetSystemCount(); ++I) {
        if (TZorParticleSystem* System = GetSystem(I)) {
            // As a fresh copy of its template has them.
            System->LastThrowTime = 0;
            System->LastEmissionTime = 0;
            System->Emitting = false;
            System->ThrowsInEmission = 0;
        }
    }
    Init();
    Update(Time);
}

// The systems are initialised only if the base part succeeds.
bool TZorParticleEffect::Init() {
    return TZorBaseObject::Init() && SystemLib->Init();
}

void TZorParticleEffect::Update(uint32_t Time) {
    // A time before the start changes nothing, Finished included. The check also keeps the
    // unsigned subtraction below from wrapping around.
    if (Time < StartTime) {
        return;
    }
    CurrentTime = Time;
    ParticleCount = 0;
    for (int32_t I = 0; I < GetSystemCount(); ++I) {
        if (TZorParticleSystem* System = GetSystem(I)) {
            System->Update(CurrentTime);
            ParticleCount += System->GetParticleCount();
        }
    }
    // Worked out afresh on each update, so it can turn false again when particles come back. Both
    // limits are inclusive: with StartTime 1000 and Lifetime 500, time 1499 is not finished and
    // 1500 is; with MinParticles 0 the effect finishes once no particle is left.
    Finished = (HasLifetime && static_cast<int64_t>(CurrentTime - StartTime) >= Lifetime) ||
               (HasMinParticles && ParticleCount <= MinParticles);
}

// Makes a deep copy whose libraries belong to this effect alone. False means that the base
// refused, the source is no effect or the functions could not be copied; in the last case the
// other libraries stay empty.
bool TZorParticleEffect::Assign(const TZorBaseObject* Source) {
    if (!TZorBaseObject::Assign(Source)) {
        return false;
    }
    const auto* Other = dynamic_cast<const TZorParticleEffect*>(Source);
    if (Other == nullptr) {
        return false;
    }
    // Has to come before FreeLibraries, which would otherwise destroy the very libraries to be
    // copied.
    if (Other == this) {
        return true;
    }
    StartTime = Other->StartTime;
    CurrentTime = Other->StartTime + Other->GetElapsedTime();
    ParticleCount = Other->ParticleCount;
    HasLifetime = Other->HasLifetime;
    Lifetime = Other->Lifetime;
    HasMinParticles = Other->HasMinParticles;
    MinParticles = Other->MinParticles;
    Finished = Other->Finished;
    X = Other->X;
    Y = Other->Y;
    // Takes the source's own Original, not the source, so a copy of a copy keeps the same one.
    Original = Other->Original;
    // Carried over rather than charged again, since the Add methods used below do not charge.
    LoadCost = Other->LoadCost;

    FreeLibraries();
    SystemLib = std::make_unique<TZorParticleSystemLib>();
    TemplateLib = std::make_unique<TZorParticleTemplateLib>();
    MorphLib = std::make_unique<TZorMorphLib>();
    FunctionLib = std::make_unique<TZorMorphFuncLib>();
    if (!FunctionLib->Assign(Other->FunctionLib.get())) {
        return false;
    }
    // Each morph finds its functions and earlier morphs by name in the new libraries.
    for (int32_t I = 0; I < Other->MorphLib->Count(); ++I) {
        const TZorMorph* From = Other->MorphLib->GetItem(I);
        if (From == nullptr) {
            continue;
        }
        std::unique_ptr<TZorMorph> M =
            CreateMorph(From->Name, From->Dim, From->StartTime, MorphLib.get(), FunctionLib.get(), "");
        // Remembered because M is empty after the move. Made is used only if the library holds
        // this very object at the returned index; otherwise it may already be gone, so it is
        // compared and not followed.
        TZorMorph* Made = M.get();
        if (MorphLib->GetItem(AddMorph(std::move(M))) == Made) {
            Made->Assign(From);
        }
    }
    for (int32_t I = 0; I < Other->TemplateLib->Count(); ++I) {
        if (const TZorParticleTemplate* From = Other->TemplateLib->GetItem(I)) {
            TemplateLib->GetItem(AddTemplate(From->Name))->Assign(From);
        }
    }
    for (int32_t I = 0; I < Other->SystemLib->Count(); ++I) {
        if (const TZorParticleSystem* From = Other->SystemLib->GetItem(I)) {
            // The template is passed by name so that AddSystem finds this effect's own copy, which
            // is why the templates are copied first.
            const std::string TemplateName = From->Template ? From->Template->Name : std::string();
            SystemLib->GetItem(AddSystem(From->Name, TemplateName))->Assign(From);
        }
    }
    return true;
}
