// Particle templates with their parameter reader, particles, and particle systems.
#include "engine/graphics/ZorFXParticles.h"

#include "engine/core/ZorParser.h"
#include "platform/os/Random.h"

#include <algorithm>
#include <limits>
#include <map>

namespace {
// Errors from ReadInitMorphs and ReadInitProperty carry this prefix too, since they also go
// through RaiseParam.
const std::string ParamPrefix = "[TZorParticleTemplate.AddParamTypeByTag]: ";

[[noreturn]] void RaiseParam(const std::string& Rest) {
    throw EZorEffectError(ParamPrefix + Rest);
}

// Returns a reference into the tag, so it is valid only while the tag's attributes live. A missing
// attribute does not come back from RaiseParam, which is why Attr can be used without a further
// test.
const std::string& RequiredAttribute(const TZorXMLTag* Tag, const char* AttrName, const char* TagText) {
    const TZorParserAttribute* Attr = Tag->FindAttribute(AttrName);
    if (Attr == nullptr) {
        RaiseParam(std::string(TagText) + " tag has no \"" + AttrName + "\" attribute");
    }
    return Attr->Value;
}

// Gives the position of the first morph with that name, so a later one of the same name cannot be
// reached.
int32_t IndexIn(const std::vector<TZorMorph*>& List, std::string_view Name) {
    for (size_t I = 0; I < List.size(); ++I) {
        if (SameText(List[I]->Name, Name)) {
            return static_cast<int32_t>(I);
        }
    }
    return -1;
}

// The value a parameter without a morph starts with, by its index.
TZorParticleParam DefaultParam(size_t Index) {
    TZorParticleParam P;
    switch (Index) {
    case 1:
        P.X = 1;
        break;
    case 2:
        P.X = P.Y = P.Z = 255;
        break;
    case 5:
        P.X = P.Y = P.Z = 1;
        break;
    default:
        break;
    }
    return P;
}
} // namespace

// ---- Template ----

TZorParticleTemplate::TZorParticleTemplate() {
    SetDefaultName();
    AddParamType("Position", 2);
    AddParamType("Alpha", 1);
    AddParamType("Color", 3);
    AddParamType("ColorValue", 1);
    AddParamType("Frame", 1);
    AddParamType("Size", 2);
}

int32_t TZorParticleTemplate::IndexOfParamType(std::string_view TypeName) const {
    for (size_t I = 0; I < ParamTypes.size(); ++I) {
        if (SameText(ParamTypes[I].Name, TypeName)) {
            return static_cast<int32_t>(I);
        }
    }
    return -1;
}

// A known name is set up again under its old index, so the order that DefaultParam relies on does
// not shift. A new type can make the vector reallocate, so references to other types must not be
// held across this call.
int32_t TZorParticleTemplate::AddParamType(std::string_view TypeName, int32_t Dim) {
    int32_t Index = IndexOfParamType(TypeName);
    if (Index < 0) {
        ParamTypes.emplace_back();
        ParamTypes.back().Name = std::string(TypeName.substr(0, ZorMaxNameLength));
        Index = static_cast<int32_t>(ParamTypes.size()) - 1;
    }
    TZorParticleParamType& Type = ParamTypes[static_cast<size_t>(Index)];
    // Keeps Dim within the three components of a vector. AddParamTypeByTag has refused other
    // values before it gets here, so the clamp matters for direct callers.
    Type.Dim = static_cast<uint8_t>(std::clamp(Dim, 1, 3));
    Type.MorphIndex = -1;
    Type.ClonedMorph = false;
    Type.HasLiveRange = false;
    Type.LiveMin = TZorVector{};
    Type.LiveMax = TZorVector{};
    return Index;
}

// Gives null without an effect; callers use null as the sign that a parameter has no morph.
TZorMorph* TZorParticleTemplate::EffectMorph(int32_t Index) const {
    return Effect != nullptr ? Effect->GetMorph(Index) : nullptr;
}

// Init morphs own their copies through unique pointers, so they are rebuilt one by one against the
// libraries of this template's effect. Morph indexes are taken over as numbers and then refer to
// this effect's morphs. The order stays the same, as properties may point to earlier init morphs
// by position.
bool TZorParticleTemplate::Assign(const TZorBaseObject* Source) {
    if (!TZorBaseObject::Assign(Source)) {
        return false;
    }
    const auto* Other = dynamic_cast<const TZorParticleTemplate*>(Source);
    if (Other == nullptr) {
        return false;
    }
    // Without this test, clearing ParamTypes would destroy the source as well.
    if (Other == this) {
        return true;
    }
    TZorMorphFuncLib* Functions = Effect ? Effect->FunctionLib.get() : nullptr;
    TZorMorphLib* Morphs = Effect ? Effect->MorphLib.get() : nullptr;
    ParamTypes.clear();
    for (const TZorParticleParamType& From : Other->ParamTypes) {
        TZorParticleParamType& To = ParamTypes.emplace_back();
        To.Name = From.Name;
        To.Dim = From.Dim;
        To.MorphIndex = From.MorphIndex;
        To.ClonedMorph = From.ClonedMorph;
        To.HasLiveRange = From.HasLiveRange;
        To.LiveMin = From.LiveMin;
        To.LiveMax = From.LiveMax;
        for (const TMorphInit& Init : From.InitMorphs) {
            TMorphInit& Copy = To.InitMorphs.emplace_back();
            Copy.MorphIndex = Init.MorphIndex;
            Copy.IsLocal = Init.IsLocal;
            Copy.InitProperties = Init.InitProperties;
            if (!Init.IsLocal && Init.Copy) {
                Copy.Copy = std::make_unique<TZorMorph>();
                Copy.Copy->AssignWithLibs(Init.Copy.get(), Functions, Morphs);
            }
        }
    }
    return true;
}

// Reads one Parameter tag: its attributes, then its children, then the order of its init morphs.
// Effect has to be set first if morphs are named, because without it no name is found. Bad input
// throws, and the type may already be in the list by then.
void TZorParticleTemplate::AddParamTypeByTag(const TZorXMLTag* Tag) {
    if (Tag == nullptr) {
        return;
    }
    if (Tag->Name != "Parameter") {
        RaiseParam("<Particle> tag contains invalid tag \"" + Tag->Name + "\"");
    }
    // The name is cut before the lookup because stored names are cut too; a long name would
    // otherwise not find its own entry again.
    const std::string TypeName = RequiredAttribute(Tag, "Name", "<Parameter>").substr(0, ZorMaxNameLength);
    const std::string& DimText = RequiredAttribute(Tag, "Dim", "<Parameter>");
    const int32_t Dim = ZorStrToInt(DimText);
    // A parameter carries one to three components.
    if (Dim < 1 || Dim > 3) {
        RaiseParam("<Parameter> tag \"Dim\" attribute has invalid value \"" + DimText + "\"");
    }
    TZorParticleParamType& Type = ParamTypes[static_cast<size_t>(AddParamType(TypeName, Dim))];
    std::vector<TZorMorph*> Own;
    if (const TZorParserAttribute* MorphAttr = Tag->FindAttribute("Morph")) {
        const int32_t Index = Effect ? Effect->GetMorphIndex(MorphAttr->Value) : -1;
        if (Index < 0) {
            RaiseParam("<Parameter> tag \"Morph\" attribute contains unknown Morph name \"" +
                       MorphAttr->Value + "\"");
        }
        Type.MorphIndex = Index;
        // The morph's own parts are what init morphs can address as local. Without a Morph
        // attribute the list stays empty and names are looked up in the effect alone.
        Own = EffectMorph(Index)->CollectMorphs();
    }
    if (const TZorParserAttribute* Cloned = Tag->FindAttribute("ClonedMorph")) {
        Type.ClonedMorph = TrimText(Cloned->Value) == "true";
    }
    for (const auto& Child : Tag->Tags) {
        if (Child->Name == "InitMorphs") {
            ReadInitMorphs(Type, Child.get(), Own);
        } else if (Child->Name == "LiveValue") {
            const std::string& Text = Child->Value;
            const size_t At = Text.find(")-(");
            if (At == std::string::npos || At < 1) {
                RaiseParam("<LiveValue> tag value \"" + Text + "\" has invalid syntax");
            }
            Type.HasLiveRange = true;
            // In "(0,0)-(100,50)" the match is at 4, so the first five characters give "(0,0)" and
            // the text from 6 gives "(100,50)". Both parentheses of the separator thus stay with
            // their vectors.
            Type.LiveMin = StrToVect(Text.substr(0, At + 1));
            Type.LiveMax = StrToVect(Text.substr(At + 2));
        } else {
            RaiseParam("<Parameter> tag contains invalid tag <" + Child->Name + ">");
        }
    }
    // Has to wait until the children are read, since an init morph may refer to one further down.
    OrderInitMorphs(Type);
}

// A name is looked up among the parameter's own parts first, so a part hides an effect morph of
// the same name. A local entry stores just the index and is resolved for each particle, while an
// effect morph gets a copy that belongs to the template.
void TZorParticleTemplate::ReadInitMorphs(TZorParticleParamType& Type, const TZorXMLTag* Tag,
                                          const std::vector<TZorMorph*>& Own) {
    for (const auto& Child : Tag->Tags) {
        if (Child->Name != "InitMorph") {
            RaiseParam("<InitMorphs> tag contains invalid tag \"" + Child->Name + "\"");
        }
        const std::string& MorphName = RequiredAttribute(Child.get(), "Name", "<InitMorph>");
        TMorphInit Init;
        TZorMorph* Source = nullptr;
        const int32_t Local = IndexIn(Own, MorphName);
        if (Local >= 0) {
            Init.IsLocal = true;
            Init.MorphIndex = Local;
            Source = Own[static_cast<size_t>(Local)];
        } else {
            Init.MorphIndex = Effect ? Effect->GetMorphIndex(MorphName) : -1;
            Source = EffectMorph(Init.MorphIndex);
            if (Source == nullptr) {
                RaiseParam("<InitMorph> tag \"Name\" attribute contains unknown Morph name \"" + MorphName +
                           "\"");
            }
        }
        // The limit counts all init morphs of the parameter, also from several InitMorphs tags,
        // and is checked before the copy is made.
        if (static_cast<int32_t>(Type.InitMorphs.size()) >= ZorMaxInitMorphs) {
            RaiseParam("<InitMorphs> tag holds more than " + std::to_string(ZorMaxInitMorphs) +
                       " init morphs");
        }
        // Effect cannot be null here: a non-local Source was found through it. The copy is charged
        // to the effect's load cost, which ties the work of loading to the size of the morphs
        // copied.
        if (!Init.IsLocal) {
            Init.Copy = std::make_unique<TZorMorph>();
            Init.Copy->AssignWithLibs(Source, Effect->FunctionLib.get(), Effect->MorphLib.get());
            Effect->ChargeLoadCost(Init.Copy->CopyCost());
        }
        for (const auto& Property : Child->Tags) {
            if (Property->Name != "Property") {
                RaiseParam("<InitMorph> tag contains invalid tag <" + Property->Name + ">");
            }
            const std::string& PropName = RequiredAttribute(Property.get(), "Name", "<Property>");
            ReadInitProperty(Init, Source, PropName, Property->Value, Own);
        }
        Type.InitMorphs.push_back(std::move(Init));
    }
}

// Turns one Property into a target, which says where to write, and a source, which says where the
// value comes from. Source is used for looking up functions and parameters; values are written
// later, in SpawnParticle.
void TZorParticleTemplate::ReadInitProperty(TMorphInit& Init, TZorMorph* Source, const std::string& PropName,
                                            const std::string& Value, const std::vector<TZorMorph*>& Own) {
    TZorInitProperty P;
    const char* const Kinds[4] = {"Position", "Rotation", "Scale", "StartTime"};
    int32_t Kind = -1;
    for (int32_t K = 0; K < 4; ++K) {
        if (PropName == Kinds[K]) {
            Kind = K;
        }
    }
    if (Kind >= 0) {
        P.Target = Source->FindDynamicParam(Kind, -1, -1);
        // Without a dynamic parameter the target becomes a negative code: -1 for Position, -2 for
        // Rotation, -3 for Scale and -4 for StartTime. Codes from 0 upwards stay free for dynamic
        // parameters.
        if (P.Target < 0) {
            P.Target = -1 - Kind;
        }
        // A start time of "T" stands for the time of the particle's birth, which is not known
        // until SpawnParticle, so a flag is stored in place of a value.
        if (Kind == 3 && TrimText(Value) == "T") {
            P.FollowBirth = true;
            Init.InitProperties.push_back(P);
            return;
        }
    } else {
        // The first dot parts function and parameter: "Way.Point[2]" asks function "Way" for
        // "Point[2]", which a piecewise function answers with vertex 2. Parameter indexes start at
        // 1, so lower ones are refused.
        const size_t Dot = PropName.find('.');
        if (Dot == std::string::npos || Dot < 1) {
            RaiseParam("<Property> tag \"Name\" attribute has invalid value \"" + PropName + "\"");
        }
        P.FuncIndex = Source->IndexOfFunction(PropName.substr(0, std::min(Dot, ZorMaxNameLength)));
        if (P.FuncIndex < 0) {
            RaiseParam("<Property> tag \"Name\" attribute value \"" + PropName +
                       "\" contains unknown Function name");
        }
        P.ParamIndex = Source->GetFunction(P.FuncIndex)->GetParamIdx(PropName.substr(Dot + 1));
        if (P.ParamIndex < 1) {
            RaiseParam("<Property> tag \"Name\" attribute value \"" + PropName +
                       "\" contains unknown parameter name");
        }
        P.Target = Source->FindDynamicParam(4, P.FuncIndex, P.ParamIndex);
        if (P.Target < 0) {
            P.Target = ZorApplyFuncParam;
        }
    }
    // The text is tried as an own part, an effect morph, a range and then a constant, in that
    // order. A morph whose name looks like a value would therefore win over the value.
    const int32_t Local = IndexIn(Own, Value);
    const int32_t Library = Effect ? Effect->GetMorphIndex(Value) : -1;
    const size_t Dots = Value.find("..");
    if (Local >= 0) {
        P.Source = 2;
        P.MorphList = 0;
        P.MorphIndex = Local;
    } else if (Library >= 0) {
        P.Source = 2;
        P.MorphList = 1;
        P.MorphIndex = Library;
    } else if (Dots != std::string::npos && Dots >= 3) {
        P.Source = 1;
        P.Min = StrToVect(Value.substr(0, Dots));
        P.Max = StrToVect(Value.substr(Dots + 2));
    } else {
        P.Source = 0;
        P.Min = StrToVect(Value);
    }
    Init.InitProperties.push_back(P);
}

// SpawnParticle fills init morphs from first to last, so one that supplies a value has to come
// before those that read it. If A reads B and stands first, the order becomes B, A, and A's
// property then reads list 2 at index 0, the filled copy of B.
void TZorParticleTemplate::OrderInitMorphs(TZorParticleParamType& Type) {
    TMorphInits& Inits = Type.InitMorphs;
    const size_t N = Inits.size();
    // The first non-local init morph of each effect morph.
    std::map<int32_t, size_t> FirstOf;
    for (size_t I = 0; I < N; ++I) {
        if (!Inits[I].IsLocal) {
            // emplace keeps an existing entry, so when one effect morph is listed twice the first
            // one supplies the value.
            FirstOf.emplace(Inits[I].MorphIndex, I);
        }
    }
    std::vector<std::vector<size_t>> Needs(N);
    for (size_t I = 0; I < N; ++I) {
        for (const TZorInitProperty& P : Inits[I].InitProperties) {
            const auto It = P.Source == 2 && P.MorphList == 1 ? FirstOf.find(P.MorphIndex) : FirstOf.end();
            // An init morph that reads its own effect morph is not made to wait for itself; that
            // would look like a loop.
            if (It != FirstOf.end() && It->second != I) {
                Needs[I].push_back(It->second);
            }
        }
    }
    // Each init morph after those it reads from; those in a loop keep their order.
    std::vector<bool> Placed(N, false);
    std::vector<size_t> Order;
    while (Order.size() < N) {
        size_t Pick = N;
        // Each search starts again from the front, so entries that do not depend on each other
        // keep the order of the file.
        for (size_t I = 0; I < N && Pick == N; ++I) {
            if (!Placed[I] &&
                std::all_of(Needs[I].begin(), Needs[I].end(), [&](size_t J) { return Placed[J]; })) {
                Pick = I;
            }
        }
        // Reached when the remaining entries all wait on a loop. Taking the first unplaced one
        // lets the outer loop go on, so Pick is below N when it is used.
        for (size_t I = 0; I < N && Pick == N; ++I) {
            if (!Placed[I]) {
                Pick = I;
            }
        }
        Placed[Pick] = true;
        Order.push_back(Pick);
    }
    TMorphInits Sorted;
    Sorted.reserve(N);
    for (size_t I : Order) {
        Sorted.push_back(std::move(Inits[I]));
    }
    Inits = std::move(Sorted);
    // A property reading an effect morph reads the earlier init morph's copy of it.
    std::map<int32_t, int32_t> FirstAt;
    for (size_t I = 0; I < N; ++I) {
        if (!Inits[I].IsLocal) {
            FirstAt.emplace(Inits[I].MorphIndex, static_cast<int32_t>(I));
        }
    }
    for (size_t I = 0; I < N; ++I) {
        for (TZorInitProperty& P : Inits[I].InitProperties) {
            const auto It = P.Source == 2 && P.MorphList == 1 ? FirstAt.find(P.MorphIndex) : FirstAt.end();
            // Only an earlier copy has been filled when this one is read. In a loop the first
            // entry therefore keeps reading the effect's morph, and later ones read the copy.
            if (It != FirstAt.end() && It->second < static_cast<int32_t>(I)) {
                P.MorphList = 2;
                P.MorphIndex = It->second;
            }
        }
    }
}

// Counts one for the particle, one for each parameter, and the copy cost of each cloned morph. Six
// parameters without morphs cost 7. ThrowParticles checks this figure against the effect's limit
// before it spawns.
int64_t TZorParticleTemplate::SpawnCost() const {
    int64_t Cost = 1;
    for (const TZorParticleParamType& Type : ParamTypes) {
        const TZorMorph* Morph = EffectMorph(Type.MorphIndex);
        Cost += 1 + (Type.ClonedMorph && Morph ? Morph->CopyCost() : 0);
    }
    return Cost;
}

// Builds the parameters in the order of ParamTypes, one entry for each type, because TypeOf later
// matches them by index. Each morph is cloned or shared first, and then its init properties are
// applied in the order OrderInitMorphs has set.
std::unique_ptr<TZorParticle> TZorParticleTemplate::SpawnParticle(uint32_t Time, TZorParticleSystem* System) {
    auto Particle = std::make_unique<TZorParticle>();
    Particle->SetSystem(System);
    Particle->Cost = SpawnCost();
    TZorMorphFuncLib* Functions = Effect ? Effect->FunctionLib.get() : nullptr;
    TZorMorphLib* Morphs = Effect ? Effect->MorphLib.get() : nullptr;
    for (size_t I = 0; I < ParamTypes.size(); ++I) {
        TZorParticleParamType& Type = ParamTypes[I];
        TZorMorph* LibraryMorph = EffectMorph(Type.MorphIndex);
        if (LibraryMorph == nullptr) {
            Particle->Params.push_back(DefaultParam(I));
            continue;
        }
        TZorParticleParam Param;
        if (Type.ClonedMorph) {
            auto Copy = std::make_unique<TZorMorph>();
            Copy->AssignWithLibs(LibraryMorph, Functions, Morphs);
            Copy->SetStartTime(Time);
            Copy->Init();
            Param.Morph = Particle->Own(std::move(Copy));
        } else {
            // A shared morph belongs to the effect and is used by other particles too.
            // TZorParticle::Update therefore sets its start time again before each reading.
            Param.Morph = LibraryMorph;
        }
        Particle->Params.push_back(Param);
        if (Type.InitMorphs.empty()) {
            continue;
        }
        const std::vector<TZorMorph*> Own = Param.Morph->CollectMorphs();
        // Resolves the three lists a property can name: 0 for the parts of this particle's morph,
        // 1 for the effect's morphs, 2 for the template's init copies. The result may be null, and
        // the loops below then skip the entry.
        auto Pick = [&](uint8_t List, int32_t Index) -> TZorMorph* {
            if (List == 0) {
                return Index >= 0 && Index < static_cast<int32_t>(Own.size())
                           ? Own[static_cast<size_t>(Index)]
                           : nullptr;
            }
            if (List == 1) {
                return EffectMorph(Index);
            }
            return Index >= 0 && Index < static_cast<int32_t>(Type.InitMorphs.size())
                       ? Type.InitMorphs[static_cast<size_t>(Index)].Copy.get()
                       : nullptr;
        };
        for (TMorphInit& Init : Type.InitMorphs) {
            // Init copies belong to the template and are written anew at each spawn, so they hold
            // the values of the latest particle. Local targets are parts of the morph this
            // particle uses.
            TZorMorph* Target = Init.IsLocal ? Pick(0, Init.MorphIndex) : Init.Copy.get();
            if (Target == nullptr) {
                continue;
            }
            for (const TZorInitProperty& P : Init.InitProperties) {
                if (P.FollowBirth) {
                    Target->StartTime = Time;
                    continue;
                }
                TZorVector Value = P.Min;
                if (P.Source == 2) {
                    TZorMorph* From = Pick(P.MorphList, P.MorphIndex);
                    if (From == nullptr) {
                        continue;
                    }
                    // The source morph is evaluated at the birth time, so the particle gets a
                    // fixed starting value, not a lasting link to that morph.
                    Value = From->GetValueByDim(Time);
                } else if (P.Source == 1) {
                    // Each component is drawn on its own: with Min 10, Max 20 and a draw of 0.25
                    // the result is 12.5. Components beyond the parameter's dimension keep Min.
                    for (int K = 0; K < Type.Dim; ++K) {
                        Value[K] = P.Min[K] + static_cast<float>(RandomReal()) * (P.Max[K] - P.Min[K]);
                    }
                }
                Target->ApplyParam(P.Target, Value, P.FuncIndex, P.ParamIndex);
            }
        }
    }
    Particle->SetBirth(Time);
    return Particle;
}

// ---- Particle ----

TZorMorph* TZorParticle::Own(std::unique_ptr<TZorMorph> Morph) {
    OwnedMorphs.push_back(std::move(Morph));
    return OwnedMorphs.back().get();
}

// Looks into the system's present template, so indexes fit only while that template is the one the
// particle was made from. SetTemplate clears the particles for this reason.
const TZorParticleParamType* TZorParticle::TypeOf(size_t Index) const {
    if (System == nullptr || System->Template == nullptr || Index >= System->Template->ParamTypes.size()) {
        return nullptr;
    }
    return &System->Template->ParamTypes[Index];
}

void TZorParticle::SetBirth(uint32_t Time) {
    BirthTime = CurrentTime = Time;
    for (const auto& Morph : OwnedMorphs) {
        Morph->SetStartTime(Time);
    }
}

// The delay applies to parameter 0 alone. It is written to the morph at once only if the particle
// has its own clone; on a shared morph it would affect other particles, so Update sets it just
// before reading.
void TZorParticle::SetDelay(int32_t Ms) {
    Delay = Ms;
    const TZorParticleParamType* Type = TypeOf(0);
    if (Type && Type->ClonedMorph && !Params.empty() && Params[0].Morph) {
        Params[0].Morph->Delay = Ms;
    }
}

// Reads each morph at Time and stores the result in the parameter; parameters without a morph keep
// their value. The order within the loop matters: prepare a shared morph, evaluate, test the live
// range, then add the system's position.
void TZorParticle::Update(uint32_t Time) {
    CurrentTime = Time;
    if (System == nullptr) {
        return;
    }
    for (size_t I = 0; I < Params.size(); ++I) {
        TZorParticleParam& Param = Params[I];
        const TZorParticleParamType* Type = TypeOf(I);
        if (Param.Morph == nullptr || Type == nullptr) {
            continue;
        }
        if (!Type->ClonedMorph) {
            // Another particle may have used this morph last and left its own birth time there.
            Param.Morph->StartTime = BirthTime;
            if (I == 0) {
                Param.Morph->Delay = Delay;
            }
        }
        TZorVector V;
        if (Type->Dim == 1) {
            V.X = Param.Morph->GetValue1D(CurrentTime);
        } else if (Type->Dim == 2) {
            // A morph with three dimensions behind a two-dimensional parameter is projected, so
            // depth still influences where the point lands.
            if (Param.Morph->Dim == 3) {
                Param.Morph->GetValueProjected(CurrentTime, V.X, V.Y);
            } else {
                Param.Morph->GetValue2D(CurrentTime, V.X, V.Y);
            }
        } else {
            V = Param.Morph->GetValue3D(CurrentTime);
        }
        // Tested before the system's position is added, so the limits are relative to the system.
        // Values equal to a limit are still alive.
        if (Type->HasLiveRange) {
            for (int K = 0; K < Type->Dim; ++K) {
                if (V[K] < Type->LiveMin[K] || V[K] > Type->LiveMax[K]) {
                    Param.X = V.X;
                    Param.Y = V.Y;
                    Param.Z = V.Z;
                    // The value that left the range is stored, and the parameters after this one
                    // keep what they had. The system removes the particle later, in its own
                    // Update.
                    Dead = true;
                    return;
                }
            }
        }
        if (I == 0) {
            V = VectAdd(V, System->Position, Type->Dim);
        }
        Param.X = V.X;
        Param.Y = V.Y;
        Param.Z = V.Z;
    }
}

// SetSystem has to be called first: the parameter types and the effect come from this particle's
// system. Without one just the plain values are taken over and the morph pointers stay null.
bool TZorParticle::Assign(const TZorBaseObject* Source) {
    if (!TZorBaseObject::Assign(Source)) {
        return false;
    }
    const auto* Other = dynamic_cast<const TZorParticle*>(Source);
    if (Other == nullptr) {
        return false;
    }
    if (Other == this) {
        return true;
    }
    BirthTime = Other->BirthTime;
    CurrentTime = Other->CurrentTime;
    Delay = Other->Delay;
    Dead = Other->Dead;
    Cost = Other->Cost;
    OwnedMorphs.clear();
    Params.clear();
    // Copies live in this particle's own effect, so the copy outlives its original.
    const TZorParticleEffect* Effect = System ? System->Effect : nullptr;
    TZorMorphFuncLib* Functions = Effect ? Effect->FunctionLib.get() : nullptr;
    TZorMorphLib* Morphs = Effect ? Effect->MorphLib.get() : nullptr;
    for (size_t I = 0; I < Other->Params.size(); ++I) {
        const TZorParticleParam& From = Other->Params[I];
        TZorParticleParam To{nullptr, From.X, From.Y, From.Z};
        const TZorParticleParamType* Type = TypeOf(I);
        if (Type && From.Morph) {
            if (Type->ClonedMorph) {
                auto Copy = std::make_unique<TZorMorph>();
                Copy->AssignWithLibs(From.Morph, Functions, Morphs);
                To.Morph = Own(std::move(Copy));
            } else if (Effect) {
                // A shared morph is looked up again by index in this effect, so the copy does not
                // point into the effect of the source.
                To.Morph = Effect->GetMorph(Type->MorphIndex);
            }
        }
        Params.push_back(To);
    }
    return true;
}

const TZorParticleParam* TZorParticle::GetParam(int32_t Index) const {
    return Index >= 0 && Index < static_cast<int32_t>(Params.size()) ? &Params[static_cast<size_t>(Index)]
                                                                     : nullptr;
}

int32_t TZorParticle::GetParamIndex(std::string_view TypeName) const {
    if (System == nullptr || System->Template == nullptr) {
        return -1;
    }
    return System->Template->IndexOfParamType(TypeName);
}

TZorVector TZorParticle::ParamVector(int32_t Index) const {
    const TZorParticleParam* P = GetParam(Index);
    return P ? TZorVector{P->X, P->Y, P->Z} : TZorVector{};
}

// ---- System ----

void TZorParticleSystem::SetTemplate(TZorParticleTemplate* ATemplate) {
    Template = ATemplate;
    ClearParticles();
}

TZorParticle* TZorParticleSystem::GetParticle(int32_t Index) const {
    return Index >= 0 && Index < GetParticleCount() ? Particles[static_cast<size_t>(Index)].get() : nullptr;
}

// Sums the costs stored at spawning, so a later change to a morph does not alter what living
// particles count for.
int64_t TZorParticleSystem::ParticleCost() const {
    int64_t Cost = 0;
    for (const auto& P : Particles) {
        Cost += P->Cost;
    }
    return Cost;
}

// Spawns up to Count particles and stops early at the effect's limits for number and cost. With
// Spread, particle K is delayed by K times InitInterval: an interval of 200 gives 0, 200, 400 and
// so on.
void TZorParticleSystem::ThrowParticles(int32_t Count, bool Spread) {
    if (Effect == nullptr) {
        return;
    }
    if (Template != nullptr && Count > 0) {
        // No effect holds more particles, or more copies, than its limits.
        const int64_t Each = Template->SpawnCost();
        // Both totals cover the whole effect, not just this system. They are read once and then
        // counted along, which saves going through all particles for each new one.
        int64_t Live = Effect->LiveParticleCount();
        int64_t Cost = Effect->LiveParticleCost();
        for (int32_t K = 0; K < Count && Live < ZorMaxEffectParticles && Cost + Each <= ZorMaxEffectCost;
             ++K) {
            std::unique_ptr<TZorParticle> P = Template->SpawnParticle(Effect->CurrentTime, this);
            P->SetName(Template->Name + std::to_string(Particles.size()));
            P->SetSystem(this);
            // Multiplied in 64 bits and then clamped, so a large count with a long interval cannot
            // overflow the delay.
            const int64_t Delay = Spread ? static_cast<int64_t>(K) * InitInterval : 0;
            P->SetDelay(static_cast<int32_t>(std::clamp<int64_t>(Delay, std::numeric_limits<int32_t>::min(),
                                                                 std::numeric_limits<int32_t>::max())));
            // Gives the new particle its values for the current time before it joins the list, so
            // it can be read without waiting for the next update.
            P->Update(Effect->CurrentTime);
            Particles.push_back(std::move(P));
            ++Live;
            Cost += Each;
        }
    }
    // The throw time moves on even if a limit let nothing through, so the next attempt waits a
    // full interval.
    LastThrowTime = Effect->CurrentTime;
}

// Throws the initial particles. With InitIntervalByPath their spacing comes from the first
// piecewise function of the Position morph, so the path must be loaded beforehand. A path of 3000
// ms and a divider of 10 give 300 ms, which spreads ten particles along the whole path.
bool TZorParticleSystem::Init() {
    if (!TZorBaseObject::Init()) {
        return false;
    }
    if (InitParticles == 0) {
        return true;
    }
    if (InitIntervalByPath && Template != nullptr && Effect != nullptr) {
        const int32_t Type = Template->IndexOfParamType("Position");
        const TZorMorph* Morph =
            Type >= 0 ? Effect->GetMorph(Template->ParamTypes[static_cast<size_t>(Type)].MorphIndex)
                      : nullptr;
        const TZorPiecewiseFunc* Path = nullptr;
        for (int32_t I = 0; Morph != nullptr && Path == nullptr && I < Morph->GetFunctionCount(); ++I) {
            Path = dynamic_cast<const TZorPiecewiseFunc*>(Morph->GetFunction(I));
        }
        // Without a path the interval stays; a divider of 0 or less spreads nothing.
        if (Path != nullptr) {
            InitInterval = InitDivider <= 0
                               ? 0
                               : static_cast<int32_t>(std::min<int64_t>(
                                     Path->TotalDuration / static_cast<uint32_t>(InitDivider), INT32_MAX));
        }
    }
    ThrowParticles(InitParticles, InitInterval != 0);
    return true;
}

// Moves and removes particles first and throws new ones afterwards, so places that have just
// become free count for this update's throw.
void TZorParticleSystem::Update(uint32_t Time) {
    for (size_t I = 0; I < Particles.size();) {
        TZorParticle& P = *Particles[I];
        if (!P.Dead) {
            P.Update(Time);
        }
        const bool TooOld = MaxLifetime != 0 && P.GetAge() > MaxLifetime;
        // Removal stops at MinParticles, so dead or old particles may stay. A dead one is no
        // longer updated and keeps its last values.
        if ((P.Dead || TooOld) && static_cast<int64_t>(Particles.size()) > MinParticles) {
            // The next particle moves into this place, so the index must not advance here.
            Particles.erase(Particles.begin() + static_cast<std::ptrdiff_t>(I));
        } else {
            ++I;
        }
    }
    // Counts are 64-bit so that the default maximum cannot overflow.
    const bool Room = static_cast<int64_t>(Particles.size()) + ParticlesPerThrow <= MaxParticles;
    if (EmissionInterval != 0) {
        // The pause is measured from the last throw of the previous burst, since LastEmissionTime
        // is set when the burst ends. Within a burst ThrowInterval spaces the throws.
        if (!Emitting && Time - LastEmissionTime >= EmissionInterval) {
            Emitting = true;
            ThrowsInEmission = 0;
        }
        if (Emitting && ThrowInterval != 0 && Time - LastThrowTime >= ThrowInterval && Room) {
            ThrowParticles(ParticlesPerThrow, false);
            if (++ThrowsInEmission == ThrowsPerEmission) {
                Emitting = false;
                LastEmissionTime = Time;
            }
        }
    } else if (ThrowInterval != 0 && Time - LastThrowTime >= ThrowInterval && Room) {
        ThrowParticles(ParticlesPerThrow, false);
    }
}

// Copies settings, timing state and particles, but does not set Template or Effect here. Both
// should be in place before the call, because the copied particles take their types and morphs
// from them, and a later SetTemplate would clear the particles again.
bool TZorParticleSystem::Assign(const TZorBaseObject* Source) {
    if (!TZorBaseObject::Assign(Source)) {
        return false;
    }
    const auto* Other = dynamic_cast<const TZorParticleSystem*>(Source);
    if (Other == nullptr) {
        return false;
    }
    if (Other == this) {
        return true;
    }
    InitParticles = Other->InitParticles;
    InitInterval = Other->InitInterval;
    InitIntervalByPath = Other->InitIntervalByPath;
    InitDivider = Other->InitDivider;
    MinParticles = Other->MinParticles;
    MaxParticles = Other->MaxParticles;
    MaxLifetime = Other->MaxLifetime;
    ThrowInterval = Other->ThrowInterval;
    ParticlesPerThrow = Other->ParticlesPerThrow;
    EmissionInterval = Other->EmissionInterval;
    ThrowsPerEmission = Other->ThrowsPerEmission;
    FrameCount = Other->FrameCount;
    Resource = Other->Resource;
    OutputMode = Other->OutputMode;
    LastThrowTime = Other->LastThrowTime;
    LastEmissionTime = Other->LastEmissionTime;
    Emitting = Other->Emitting;
    ThrowsInEmission = Other->ThrowsInEmission;
    Position = Other->Position;
    ClearParticles();
    for (const auto& From : Other->Particles) {
        auto P = std::make_unique<TZorParticle>();
        // Must come before Assign, which finds the parameter types and the effect through the
        // system.
        P->SetSystem(this);
        P->Assign(From.get());
        Particles.push_back(std::move(P));
    }
    return true;
}

// Stops at the first system that fails, leaving those after it uninitialised. Items of another
// type are passed over, and an empty library succeeds.
bool TZorParticleSystemLib::Init() {
    bool Result = true;
    for (const auto& Item : Items) {
        auto* System = dynamic_cast<TZorParticleSystem*>(Item.get());
        if (System != nullptr && !(Result = System->Init())) {
            break;
        }
    }
    return Result;
}
