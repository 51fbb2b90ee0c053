#pragma once
#include "engine/graphics/ZorFXBase.h"

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

// Particle templates, particles and particle systems, and the particle effect read from
// an effect file that owns them with its functions and morphs.

class TStream;
class TZorParticle;
class TZorParticleEffect;
class TZorParticleSystem;

// Limits on what one effect may make, so that no effect file exhausts memory.
inline constexpr int32_t ZorMaxInitMorphs = 64;         // init morphs of one parameter type
inline constexpr int32_t ZorMaxEffectParticles = 10000; // live particles of one effect
// Copies made for one effect while it loads, and by its live particles, in units of
// roughly one path piece.
inline constexpr int64_t ZorMaxEffectCost = 500000;

// A property set on a morph at each particle's birth.
struct TZorInitProperty {
    int32_t Target = -1; // a dynamic parameter of the source morph, or one of ZorApply*
    int32_t FuncIndex = -1;
    int32_t ParamIndex = -1;
    uint8_t Source = 0; // 0 constant (Min), 1 random range (Min..Max), 2 a morph's value
    int32_t MorphIndex = -1;
    uint8_t MorphList = 0; // for Source 2: 0 the parameter's own morphs, 1 the effect's, 2 the init morphs
    TZorVector Min;
    TZorVector Max;
    bool FollowBirth = false; // the target's clock restarts at each birth
};

// A morph whose properties are set at each particle's birth.
struct TMorphInit {
    int32_t MorphIndex = -1;
    bool IsLocal = false;            // an index into the parameter's own morph list
    std::unique_ptr<TZorMorph> Copy; // the template's own copy of a non-local morph
    std::vector<TZorInitProperty> InitProperties;
};
using TMorphInits = std::vector<TMorphInit>;

struct TZorParticleParamType {
    std::string Name;
    uint8_t Dim = 1;
    int32_t MorphIndex = -1;
    bool ClonedMorph = false;
    TMorphInits InitMorphs;
    bool HasLiveRange = false;
    TZorVector LiveMin;
    TZorVector LiveMax;
};
using TZorParticleParamTypes = std::vector<TZorParticleParamType>;

class TZorParticleTemplate : public TZorBaseObject {
public:
    TZorParticleTemplate();
    const char* ClassName() const override { return "TZorParticleTemplate"; }
    std::unique_ptr<TZorBaseObject> NewInstance() const override {
        return std::make_unique<TZorParticleTemplate>();
    }
    bool Assign(const TZorBaseObject* Source) override;

    // Adds a type, or resets the one of that name (its init morphs stay); its index.
    int32_t AddParamType(std::string_view TypeName, int32_t Dim);
    int32_t IndexOfParamType(std::string_view TypeName) const;
    // Reads a "Parameter" child of a "Particle" element.
    void AddParamTypeByTag(const TZorXMLTag* Tag);
    std::unique_ptr<TZorParticle> SpawnParticle(uint32_t Time, TZorParticleSystem* System);
    // What one particle of this template costs against the effect's limit.
    int64_t SpawnCost() const;

    TZorParticleEffect* Effect = nullptr;
    TZorParticleParamTypes ParamTypes;

private:
    TZorMorph* EffectMorph(int32_t Index) const;
    void ReadInitMorphs(TZorParticleParamType& Type, const TZorXMLTag* Tag,
                        const std::vector<TZorMorph*>& Own);
    void ReadInitProperty(TMorphInit& Init, TZorMorph* Source, const std::string& PropName,
                          const std::string& Value, const std::vector<TZorMorph*>& Own);
    static void OrderInitMorphs(TZorParticleParamType& Type);
};

struct TZorParticleParam {
    TZorMorph* Morph = nullptr; // the particle's own copy, the shared library morph, or none
    float X = 0;
    float Y = 0;
    float Z = 0;
};
using TZorParticleParams = std::vector<TZorParticleParam>;

class TZorParticle : public TZorBaseObject {
public:
    TZorParticle() { SetDefaultName(); }
    const char* ClassName() const override { return "TZorParticle"; }
    std::unique_ptr<TZorBaseObject> NewInstance() const override { return std::make_unique<TZorParticle>(); }
    // Copies the times and values; morph copies are made in this particle's own effect.
    // Its system must be set first.
    bool Assign(const TZorBaseObject* Source) override;
    virtual void Update(uint32_t Time);

    void SetBirth(uint32_t Time);
    void SetDelay(int32_t Ms);
    void SetSystem(TZorParticleSystem* ASystem) { System = ASystem; }
    // Takes a morph copy that one of the parameters uses.
    TZorMorph* Own(std::unique_ptr<TZorMorph> Morph);

    const TZorParticleParam* GetParam(int32_t Index) const;
    int32_t GetParamIndex(std::string_view TypeName) const;
    uint32_t GetAge() const { return CurrentTime - BirthTime; }
    TZorVector GetPosition() const { return ParamVector(0); }
    float GetAlpha() const { return ParamVector(1).X; }
    TZorVector GetColor() const { return ParamVector(2); }
    float GetColorValue() const { return ParamVector(3).X; }
    int32_t GetFrame() const { return ZorRound(ParamVector(4).X); }
    TZorVector GetSize() const { return ParamVector(5); }

    TZorParticleSystem* System = nullptr;
    TZorParticleParams Params;
    uint32_t BirthTime = 0;
    uint32_t CurrentTime = 0;
    int32_t Delay = 0;
    bool Dead = false;
    int64_t Cost = 1;

private:
    TZorVector ParamVector(int32_t Index) const;
    const TZorParticleParamType* TypeOf(size_t Index) const;

    std::vector<std::unique_ptr<TZorMorph>> OwnedMorphs;
};

class TZorParticleSystem : public TZorBaseObject {
public:
    TZorParticleSystem() { SetDefaultName(); }
    const char* ClassName() const override { return "TZorParticleSystem"; }
    std::unique_ptr<TZorBaseObject> NewInstance() const override {
        return std::make_unique<TZorParticleSystem>();
    }
    // Copies the settings, the emission state and the particles (the template stays).
    bool Assign(const TZorBaseObject* Source) override;
    // Throws the initial particles, spread along the first pass of a path when asked.
    bool Init() override;

    void SetTemplate(TZorParticleTemplate* ATemplate);
    int32_t GetParticleCount() const { return static_cast<int32_t>(Particles.size()); }
    TZorParticle* GetParticle(int32_t Index) const;
    void ClearParticles() { Particles.clear(); }
    void ThrowParticles(int32_t Count, bool Spread);
    // Updates, removes the dead and the old, and emits.
    void Update(uint32_t Time);
    int64_t ParticleCost() const;

    TZorParticleEffect* Effect = nullptr;
    TZorParticleTemplate* Template = nullptr;
    std::vector<std::unique_ptr<TZorParticle>> Particles;
    int32_t InitParticles = 0;
    int32_t InitInterval = 0;
    bool InitIntervalByPath = false;
    int32_t InitDivider = 0;
    int32_t MinParticles = 0;
    int32_t MaxParticles = 0x7FFFFFFF;
    uint32_t MaxLifetime = 0;
    uint32_t ThrowInterval = 0;
    int32_t ParticlesPerThrow = 0;
    uint32_t EmissionInterval = 0;
    int32_t ThrowsPerEmission = 0;
    int32_t FrameCount = 0;
    std::string Resource;
    int32_t OutputMode = 0;
    uint32_t LastThrowTime = 0;
    uint32_t LastEmissionTime = 0;
    bool Emitting = false;
    int32_t ThrowsInEmission = 0;
    TZorVector Position;
};

class TZorParticleTemplateLib : public TZorTypedLib<TZorParticleTemplate> {
public:
    TZorParticleTemplateLib() { SetDefaultName(); }
    const char* ClassName() const override { return "TZorParticleTemplateLib"; }
    std::unique_ptr<TZorBaseObject> NewInstance() const override {
        return std::make_unique<TZorParticleTemplateLib>();
    }
};

class TZorParticleSystemLib : public TZorTypedLib<TZorParticleSystem> {
public:
    TZorParticleSystemLib() { SetDefaultName(); }
    const char* ClassName() const override { return "TZorParticleSystemLib"; }
    std::unique_ptr<TZorBaseObject> NewInstance() const override {
        return std::make_unique<TZorParticleSystemLib>();
    }
    // Init of every system in order, stopping at the first that fails.
    bool Init() override;
};

// One playable effect: the functions, morphs, templates and systems of one effect file,
// its clock and when it is finished.
class TZorParticleEffect : public TZorBaseObject {
public:
    TZorParticleEffect();
    ~TZorParticleEffect() override;
    const char* ClassName() const override { return "TZorParticleEffect"; }
    std::unique_ptr<TZorBaseObject> NewInstance() const override {
        return std::make_unique<TZorParticleEffect>();
    }
    // The deep copy that makes a playing effect from a template.
    bool Assign(const TZorBaseObject* Source) override;
    bool Init() override;

    void LoadFromFile(const std::string& Path);
    void LoadFromStream(TStream* Stream);
    void AnalyzeXML(const TZorXMLTag* Document);
    void AddParticleByTag(const TZorXMLTag* Tag);
    void AddParticleSystemByTag(const TZorXMLTag* Tag);

    void SetStartTime(uint32_t Time);
    // Plays the effect again from Time: its clock, its systems' emission and its initial
    // particles start over (the particles still alive stay unless cleared first).
    void Restart(uint32_t Time);
    void Update(uint32_t Time);
    uint32_t GetElapsedTime() const { return CurrentTime - StartTime; }

    int32_t GetFunctionIndex(std::string_view FuncName) const { return FunctionLib->IndexOfName(FuncName); }
    int32_t GetMorphIndex(std::string_view MorphName) const { return MorphLib->IndexOfName(MorphName); }
    TZorMorphFunc* GetFunction(int32_t Index) const { return FunctionLib->GetItem(Index); }
    TZorMorph* GetMorph(int32_t Index) const { return MorphLib->GetItem(Index); }
    TZorParticleSystem* GetSystem(int32_t Index) const { return SystemLib->GetItem(Index); }
    int32_t GetSystemCount() const { return SystemLib->Count(); }

    int32_t AddFunction(std::unique_ptr<TZorMorphFunc> F);
    int32_t AddMorph(std::unique_ptr<TZorMorph> M);
    int32_t AddTemplate(std::string_view TemplateName);
    int32_t AddSystem(std::string_view SystemName, std::string_view TemplateName);

    // Counts a copy made while loading against the effect's limit; raises past it.
    void ChargeLoadCost(int64_t Cost);
    int32_t LiveParticleCount() const;
    int64_t LiveParticleCost() const;

    uint32_t StartTime = 0;
    uint32_t CurrentTime = 0;
    int32_t ParticleCount = 0;
    bool HasLifetime = false;
    int32_t Lifetime = -1;
    bool HasMinParticles = false;
    int32_t MinParticles = 0;
    bool Finished = false;
    std::unique_ptr<TZorMorphFuncLib> FunctionLib;
    std::unique_ptr<TZorMorphLib> MorphLib;
    std::unique_ptr<TZorParticleTemplateLib> TemplateLib;
    std::unique_ptr<TZorParticleSystemLib> SystemLib;
    float X = 0;
    float Y = 0;
    const TZorParticleEffect* Original = nullptr;
    int64_t LoadCost = 0;

private:
    void FreeLibraries();
};
