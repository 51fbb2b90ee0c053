/*
 * Builds input for the drawing tests and reads back their output. A test describes particles as
 * plain plans, groups them into system plans, and MakeEffect turns these into a live effect with
 * matching templates. On the surface side, MakeSolid and SetPixel prepare pixels, and RedMap turns
 * the drawn result into rows of text that a test can compare at a glance. The surface helpers
 * share one pixel layout, computed by At: three bytes per pixel, row after row, with alpha kept
 * out of the pixel bytes.
 */
#pragma once
#include "engine/graphics/ZorFXParticles.h"
#include "engine/graphics/ZorSurfaceEngine.h"

#include <memory>
#include <optional>
#include <string>
#include <vector>

// Effects put together particle by particle, and small surfaces, for the drawing tests.
namespace effect_render {

// The setters return the plan itself, so they chain on a temporary, as in Pt(3,
// 4).WithAlpha(0.5f).WithSize(2, true). Copy the result, for instance into a Particles list: a
// reference kept to such a chain dangles once the full expression ends.
struct TParticlePlan {
    float X = 0;
    float Y = 0;
    float Alpha = 1;
    TZorVector Color{255, 255, 255};
    float ColorValue = 0;
    float Frame = 0;
    float Size = 1;
    bool SizeDriven = false; // a morph drives "Size"
    // Empty means that this particle does not ask for the parameter, which differs from asking for
    // it with the value 0.
    std::optional<float> Rotation;
    std::optional<float> FramePerLine;
    bool NoSmooth = false; // carries "DoNotSmoothTransform"

    TParticlePlan& WithAlpha(float V) {
        Alpha = V;
        return *this;
    }
    TParticlePlan& WithColor(TZorVector V, float Value) {
        Color = V;
        ColorValue = Value;
        return *this;
    }
    TParticlePlan& WithFrame(float V) {
        Frame = V;
        return *this;
    }
    TParticlePlan& WithSize(float V, bool Driven) {
        Size = V;
        SizeDriven = Driven;
        return *this;
    }
    TParticlePlan& WithRotation(float V) {
        Rotation = V;
        return *this;
    }
    // Takes an optional so that a test can loop over values including "no parameter"; passing
    // nullopt also clears an earlier value.
    TParticlePlan& WithFramePerLine(std::optional<float> V) {
        FramePerLine = V;
        return *this;
    }
    TParticlePlan& Rough() {
        NoSmooth = true;
        return *this;
    }
};

// A particle at (X, Y) with the default values.
inline TParticlePlan Pt(float X, float Y) {
    TParticlePlan P;
    P.X = X;
    P.Y = Y;
    return P;
}

// Becomes one template and one system in MakeEffect, so optional parameters used here do not
// spread to the other systems of the effect.
struct TSystemPlan {
    std::string Resource;
    int32_t OutputMode = 0;
    int32_t FrameCount = 0;
    std::vector<TParticlePlan> Particles;
};

// The index is used unchecked, so Name must already be a parameter of the particle's template and
// Params must already have its full size.
inline void SetParam(TZorParticle& Particle, const std::string& Name, float Value) {
    const int32_t Index = Particle.GetParamIndex(Name);
    Particle.Params[static_cast<size_t>(Index)].X = Value;
}

// One template and one system per plan; the optional parameters exist in a system's
// template when one of its particles uses them.
inline std::unique_ptr<TZorParticleEffect>
MakeEffect(const std::string& Name, const std::vector<TSystemPlan>& Systems, float X = 0, float Y = 0) {
    auto Effect = std::make_unique<TZorParticleEffect>();
    Effect->SetName(Name);
    Effect->X = X;
    Effect->Y = Y;
    for (size_t I = 0; I < Systems.size(); ++I) {
        const TSystemPlan& Plan = Systems[I];
        const std::string Suffix = std::to_string(I);
        TZorParticleTemplate* Template = Effect->TemplateLib->GetItem(Effect->AddTemplate("T" + Suffix));
        // This pass over all particles must finish before any particle is built, since Params is
        // sized from the template. If only the third particle has a Rotation, the first two still
        // get a slot for it, left at its default value.
        for (const TParticlePlan& P : Plan.Particles) {
            if (P.Rotation) {
                Template->AddParamType("Rotation", 1);
            }
            if (P.FramePerLine) {
                Template->AddParamType("FramePerLine", 1);
            }
            if (P.NoSmooth) {
                Template->AddParamType("DoNotSmoothTransform", 1);
            }
        }
        TZorParticleSystem* System = Effect->GetSystem(Effect->AddSystem("S" + Suffix, "T" + Suffix));
        System->Resource = Plan.Resource;
        System->OutputMode = Plan.OutputMode;
        System->FrameCount = Plan.FrameCount;
        for (const TParticlePlan& P : Plan.Particles) {
            auto Particle = std::make_unique<TZorParticle>();
            Particle->SetSystem(System);
            // Slots 0 to 5 are filled by fixed position below, so a new template has to start with
            // at least these six parameters. The optional ones are found by name, because their
            // position depends on which were added first.
            Particle->Params.resize(Template->ParamTypes.size());
            Particle->Params[0].X = P.X;
            Particle->Params[0].Y = P.Y;
            Particle->Params[1].X = P.Alpha;
            Particle->Params[2] = {nullptr, P.Color.X, P.Color.Y, P.Color.Z};
            Particle->Params[3].X = P.ColorValue;
            Particle->Params[4].X = P.Frame;
            Particle->Params[5].X = Particle->Params[5].Y = P.Size;
            if (P.SizeDriven) {
                // The particle owns the morph and the slot only points to it. The morph is left as
                // constructed: its presence is what marks the size as driven.
                Particle->Params[5].Morph = Particle->Own(std::make_unique<TZorMorph>());
            }
            if (P.Rotation) {
                SetParam(*Particle, "Rotation", *P.Rotation);
            }
            if (P.FramePerLine) {
                SetParam(*Particle, "FramePerLine", *P.FramePerLine);
            }
            System->Particles.push_back(std::move(Particle));
        }
    }
    return Effect;
}

// Gives the offset of the red byte; green and blue follow it. On a surface 4 wide, (1, 2) gives (2
// * 4 + 1) * 3 = 27. Coordinates are not checked, and a negative one turns into a huge offset.
inline size_t At(const TZorSurface& S, int X, int Y) {
    return (static_cast<size_t>(Y) * static_cast<size_t>(S.Width) + static_cast<size_t>(X)) * 3;
}

// A surface of one colour and one alpha everywhere.
inline TZorSurface& MakeSolid(TZorSurfaceEngine& Engine, const std::string& Name, int W, int H, uint8_t R,
                              uint8_t G, uint8_t B, uint8_t A = 255) {
    // Alpha goes to the surface as a whole here, as the loop below fills only the three colour
    // bytes of each pixel.
    Engine.CreateSurface(Name, W, H, "", 0, true, A);
    TZorSurface& S = *Engine.FindSurface(Name);
    for (size_t I = 0; I < S.Pixels.size(); I += 3) {
        S.Pixels[I] = R;
        S.Pixels[I + 1] = G;
        S.Pixels[I + 2] = B;
    }
    return S;
}

inline void SetPixel(TZorSurface& S, int X, int Y, uint8_t R, uint8_t G, uint8_t B) {
    S.Pixels[At(S, X, Y)] = R;
    S.Pixels[At(S, X, Y) + 1] = G;
    S.Pixels[At(S, X, Y) + 2] = B;
}

// The red bytes of a surface, row by row, as characters: '.' for 0, the letter of the
// legend value within 2 of it (the two forms of the blending loops differ in the lowest
// bits), '?' for any other value.
inline std::vector<std::string> RedMap(const TZorSurface& S,
                                       const std::vector<std::pair<int, char>>& Legend) {
    std::vector<std::string> Rows;
    for (int Y = 0; Y < S.Height; ++Y) {
        std::string Row;
        for (int X = 0; X < S.Width; ++X) {
            const int V = S.Pixels[At(S, X, Y)];
            char C = V == 0 ? '.' : '?';
            // The loop does not stop at a match, so the last fitting entry wins, even over the '.'
            // of a zero. With 100 as 'a' and 103 as 'b', a byte of 101 fits both and shows as 'b';
            // keep legend values at least 5 apart and above 2.
            for (const auto& [Value, Letter] : Legend) {
                if (V >= Value - 2 && V <= Value + 2) {
                    C = Letter;
                }
            }
            Row += C;
        }
        Rows.push_back(Row);
    }
    return Rows;
}

} // namespace effect_render
