/*
 * Holds the vector, matrix, quaternion and Bezier arithmetic of the effect model, and the time
 * functions that turn a clock in milliseconds into up to three components. A function element runs
 * through CreateMorphFuncByTag, which checks its attributes, has CreateMorphFunc make an object of
 * the right class and fills it from the child elements; AddFuncToLib then hands it to a library.
 * Later changes arrive by parameter name or index through SetParam, and GetValue computes from the
 * stored fields without changing them. The two global libraries exist from StartZorFXBase until
 * StopZorFXBase.
 */
#include "engine/graphics/ZorFXBase.h"

#include "engine/core/ZorParser.h"

#include <algorithm>
#include <cmath>

TZorMorphFuncLib* GlobalFunctionLib = nullptr;
TZorMorphLib* GlobalMorphLib = nullptr;

// A second call keeps the libraries already made, so pointers to them stay valid.
void StartZorFXBase() {
    if (GlobalFunctionLib == nullptr) {
        GlobalFunctionLib = new TZorMorphFuncLib();
        GlobalFunctionLib->SetName("GlobalFunctionsLibrary");
    }
    if (GlobalMorphLib == nullptr) {
        GlobalMorphLib = new TZorMorphLib();
        GlobalMorphLib->SetName("GlobalMorphsLibrary");
    }
}

// Morphs hold plain pointers to library functions, so the morph library goes first, while those
// functions still exist. Setting the pointers to null makes a repeated stop harmless and lets a
// later start build new libraries.
void StopZorFXBase() {
    delete GlobalMorphLib;
    GlobalMorphLib = nullptr;
    delete GlobalFunctionLib;
    GlobalFunctionLib = nullptr;
}

// ---- Vectors and matrices ----

namespace {
// The vector's index operator answers Z for every index above 1. Without this bound a length taken
// with N = 5 would add the square of Z three times.
int Clamp3(int N) {
    return N < 0 ? 0 : (N > 3 ? 3 : N);
}
} // namespace

// std::sin of an infinity gives NaN, which would spread through each sum it enters; 0 keeps the
// result finite.
double ZorSin(double A) {
    return std::isfinite(A) && std::fabs(A) < 9.2e18 ? std::sin(A) : 0.0;
}

// A refused angle gives 0 here too, not 1, so sine and cosine are then both 0 and no longer
// describe a rotation.
double ZorCos(double A) {
    return std::isfinite(A) && std::fabs(A) < 9.2e18 ? std::cos(A) : 0.0;
}

TZorVector MakeVect(float X, float Y, float Z) {
    return TZorVector{X, Y, Z};
}

float VectSqrLength(const TZorVector& V, int N) {
    float Sum = 0;
    for (int K = 0; K < Clamp3(N); ++K) {
        Sum += V[K] * V[K];
    }
    return Sum;
}

float VectLength(const TZorVector& V, int N) {
    return std::sqrt(VectSqrLength(V, N));
}

// (3,4) with N = 2 has length 5 and becomes (0.6,0.8). The negated comparison also catches a NaN
// length, so vectors that are too short or not numbers give the zero vector instead of a huge or
// undefined one.
TZorVector VectNormalize(const TZorVector& V, int N) {
    const float Length = VectLength(V, N);
    if (!(Length >= 1e-6f)) {
        return TZorVector{};
    }
    return VectScale(V, N, 1.0f / Length);
}

// Here, as in the subtraction, scaling and blend below, components from N on come out as 0 and are
// not copied from the inputs.
TZorVector VectAdd(const TZorVector& A, const TZorVector& B, int N) {
    TZorVector R;
    for (int K = 0; K < Clamp3(N); ++K) {
        R[K] = A[K] + B[K];
    }
    return R;
}

TZorVector VectSub(const TZorVector& A, const TZorVector& B, int N) {
    TZorVector R;
    for (int K = 0; K < Clamp3(N); ++K) {
        R[K] = A[K] - B[K];
    }
    return R;
}

TZorVector VectScale(const TZorVector& V, int N, float F) {
    TZorVector R;
    for (int K = 0; K < Clamp3(N); ++K) {
        R[K] = V[K] * F;
    }
    return R;
}

float VectDot(const TZorVector& A, const TZorVector& B, int N) {
    float Sum = 0;
    for (int K = 0; K < Clamp3(N); ++K) {
        Sum += A[K] * B[K];
    }
    return Sum;
}

// T is not limited to 0..1; values outside it extend the line beyond A or B.
TZorVector VectLerp(const TZorVector& A, const TZorVector& B, int N, float T) {
    TZorVector R;
    for (int K = 0; K < Clamp3(N); ++K) {
        R[K] = A[K] + T * (B[K] - A[K]);
    }
    return R;
}

// The order of the operands matters: X cross Y gives (0,0,1), Y cross X gives (0,0,-1).
TZorVector VectCross(const TZorVector& A, const TZorVector& B) {
    return TZorVector{A.Y * B.Z - A.Z * B.Y, A.Z * B.X - A.X * B.Z, A.X * B.Y - A.Y * B.X};
}

TZorVector MatVect3(const TZorVector& V, const TZorMatrix3& M, int N) {
    TZorVector R;
    const int Count = Clamp3(N);
    for (int I = 0; I < Count; ++I) {
        float Sum = 0;
        for (int J = 0; J < Count; ++J) {
            Sum += M[I][J] * V[J];
        }
        R[I] = Sum;
    }
    return R;
}

// Treats P as a row with an implied fourth component of 1, so row 3 of M is the translation. The
// fourth column is not read.
TZorVector TransformPoint(const TZorVector& P, const TZorMatrix& M) {
    TZorVector R;
    for (int J = 0; J < 3; ++J) {
        R[J] = P.X * M[0][J] + P.Y * M[1][J] + P.Z * M[2][J] + M[3][J];
    }
    return R;
}

// With half sizes 400 and 300 and a camera distance of 720, the point (100,50,720) has D = 720 /
// 1440 = 0.5 and lands at (450,275). At Z = 0 the factor is 1 and sizes are kept. P.Z must differ
// from -CameraDistance, where the divisor is 0.
void ProjectPoint(const TZorVector& P, int32_t HalfWidth, int32_t HalfHeight, float CameraDistance,
                  float& OutX, float& OutY) {
    const float D = CameraDistance / (P.Z + CameraDistance);
    OutX = P.X * D + static_cast<float>(HalfWidth);
    OutY = static_cast<float>(HalfHeight) - P.Y * D;
}

// Under TransformPoint's row convention the product applies A first and then B. Cells outside the
// N by N corner are 0, the last diagonal one included, so matrices with a translation need N = 4.
TZorMatrix MatMul4(const TZorMatrix& A, const TZorMatrix& B, int N) {
    TZorMatrix R{};
    const int Count = N < 0 ? 0 : (N > 4 ? 4 : N);
    for (int I = 0; I < Count; ++I) {
        for (int J = 0; J < Count; ++J) {
            float Sum = 0;
            for (int K = 0; K < Count; ++K) {
                Sum += A[I][K] * B[K][J];
            }
            R[I][J] = Sum;
        }
    }
    return R;
}

TZorMatrix3 Identity3() {
    return TZorMatrix3{{{1, 0, 0}, {0, 1, 0}, {0, 0, 1}}};
}

TZorMatrix Identity4() {
    return TZorMatrix{{{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}, {0, 0, 0, 1}}};
}

// A zero axis normalizes to the zero vector, which leaves only the w part; QuatToMatrix turns that
// into the identity, so such a rotation does nothing.
TZorQuaternion AxisAngleToQuat(const TZorVector& Axis, float Angle) {
    const TZorVector A = VectNormalize(Axis, 3);
    const float S = static_cast<float>(ZorSin(Angle / 2.0));
    return TZorQuaternion{A.X * S, A.Y * S, A.Z * S, static_cast<float>(ZorCos(Angle / 2.0))};
}

// Expects a unit quaternion; the terms are not divided by its length. The result is meant for
// column vectors, as MatVect3 multiplies them.
TZorMatrix3 QuatToMatrix(const TZorQuaternion& Q) {
    const float X = Q[0], Y = Q[1], Z = Q[2], W = Q[3];
    return TZorMatrix3{{{1 - 2 * (Y * Y + Z * Z), 2 * (X * Y - Z * W), 2 * (X * Z + Y * W)},
                        {2 * (X * Y + Z * W), 1 - 2 * (Z * Z + X * X), 2 * (Y * Z - X * W)},
                        {2 * (X * Z - Y * W), 2 * (Y * Z + X * W), 1 - 2 * (X * X + Y * Y)}}};
}

// The axis counts only for three components. The planar case turns (1,0) by a quarter turn to
// (0,-1), while three components about +Z turn (1,0,0) to (0,1,0). An N outside 1..3 returns V
// unchanged.
TZorVector RotateVect(const TZorVector& V, const TZorVector& Axis, int N, float Angle) {
    const float C = static_cast<float>(ZorCos(Angle));
    const float S = static_cast<float>(ZorSin(Angle));
    switch (N) {
    case 1:
        return TZorVector{C * V.X, 0, 0};
    case 2:
        return TZorVector{V.X * C + V.Y * S, -V.X * S + V.Y * C, 0};
    case 3:
        return MatVect3(V, QuatToMatrix(AxisAngleToQuat(Axis, Angle)), 3);
    default:
        return V;
    }
}

// Laid out for row vectors, as TransformPoint uses them: a quarter turn about Z takes (1,0,0) to
// (0,1,0). An unknown letter means no rotation.
TZorMatrix3 AxisRotation3(char Axis, float Angle) {
    const float C = static_cast<float>(ZorCos(Angle));
    const float S = static_cast<float>(ZorSin(Angle));
    switch (Axis) {
    case 'X':
    case 'x':
        return TZorMatrix3{{{1, 0, 0}, {0, C, S}, {0, -S, C}}};
    case 'Y':
    case 'y':
        return TZorMatrix3{{{C, 0, -S}, {0, 1, 0}, {S, 0, C}}};
    case 'Z':
    case 'z':
        return TZorMatrix3{{{C, S, 0}, {-S, C, 0}, {0, 0, 1}}};
    default:
        return Identity3();
    }
}

// The point is turned about the origin first and then moved by (Cx,Cy,Cz). With a quarter turn
// about Z and the offset (10,0,0), TransformPoint takes (1,0,0) to (10,1,0).
TZorMatrix AxisMatrix(char Axis, float Angle, float Cx, float Cy, float Cz) {
    TZorMatrix M = Identity4();
    const TZorMatrix3 R = AxisRotation3(Axis, Angle);
    for (int I = 0; I < 3; ++I) {
        for (int J = 0; J < 3; ++J) {
            M[I][J] = R[I][J];
        }
    }
    M[3] = {Cx, Cy, Cz, 1};
    return M;
}

// Halves the curve by repeated midpoints. Control values 0, 0, 1, 1 give 0, 0, 0.25, 0.5 on the
// left and 0.5, 0.75, 1, 1 on the right; both halves share Mid, so no gap opens. Left must not be
// the same object as P, because P[3] is read after Left is written.
void SplitBezier(const TZorBezierPoints& P, int N, TZorBezierPoints& Left, TZorBezierPoints& Right) {
    const TZorVector P01 = VectLerp(P[0], P[1], N, 0.5f);
    const TZorVector P12 = VectLerp(P[1], P[2], N, 0.5f);
    const TZorVector P23 = VectLerp(P[2], P[3], N, 0.5f);
    const TZorVector A = VectLerp(P01, P12, N, 0.5f);
    const TZorVector B = VectLerp(P12, P23, N, 0.5f);
    const TZorVector Mid = VectLerp(A, B, N, 0.5f);
    Left = {P[0], P01, A, Mid};
    Right = {Mid, B, P23, P[3]};
}

namespace {
// The curve is at least as long as its chord and at most as long as its control polygon, so a
// small difference between the two bounds the error, and the polygon is taken as the length. The
// negated test also ends at once on NaN lengths, which would otherwise halve down to the depth
// bound, up to 65536 parts.
float BezierLengthAt(const TZorBezierPoints& P, int N, float Tolerance, int Depth) {
    const float Polygon = VectLength(VectSub(P[1], P[0], N), N) + VectLength(VectSub(P[2], P[1], N), N) +
                          VectLength(VectSub(P[3], P[2], N), N);
    const float Chord = VectLength(VectSub(P[3], P[0], N), N);
    // The depth bound ends the halving where single precision cannot come closer.
    if (!(std::fabs(Polygon - Chord) > Tolerance) || Depth >= ZorMaxBezierDepth) {
        return Polygon;
    }
    TZorBezierPoints Left, Right;
    SplitBezier(P, N, Left, Right);
    return BezierLengthAt(Left, N, Tolerance, Depth + 1) + BezierLengthAt(Right, N, Tolerance, Depth + 1);
}
} // namespace

// Tolerance applies to each accepted part and not to the whole, so the errors of several parts can
// add up.
float BezierLength(const TZorBezierPoints& P, int N, float Tolerance) {
    return BezierLengthAt(P, N, Tolerance, 0);
}

TZorVector StrToVect(std::string_view Text) {
    TZorVector Result;
    const std::vector<std::string> Pieces = SplitText(TrimText(Text), ",", true);
    if (Pieces.empty() || Pieces.size() > 3) {
        throw EZorEffectError("[StrToVect]: \"" + std::string(Text) +
                              "\" string-to-vector convertation failed");
    }
    // Components without a piece stay 0, so "(1,2)" gives (1,2,0). An empty piece is kept by the
    // split and fails here as a number: "(1,,3)" raises EZorConvertError.
    for (size_t K = 0; K < Pieces.size(); ++K) {
        Result[static_cast<int>(K)] = ZorStrToSingle(Pieces[K]);
    }
    return Result;
}

// ---- Time functions ----

bool TZorMorphFunc::Assign(const TZorBaseObject* Source) {
    // Each override runs its parent's Assign first and then checks for its own class. A source of
    // another class is therefore noticed late: the name, and in derived classes also Dim, Cloned
    // and Weight, may already be taken when the result is false.
    if (!TZorBaseObject::Assign(Source)) {
        return false;
    }
    const auto* Other = dynamic_cast<const TZorMorphFunc*>(Source);
    if (Other == nullptr) {
        return false;
    }
    Dim = Other->Dim;
    Cloned = Other->Cloned;
    Weight = Other->Weight;
    return true;
}

// End of the lookup chain: derived classes try their own names, numbered from 1, and pass the rest
// up, so index 0 means the weight throughout. Names must match in case.
int32_t TZorMorphFunc::GetParamIdx(std::string_view ParamName) const {
    if (ParamName == "Weight") {
        return 0;
    }
    throw EZorEffectError(std::string("[TZorMorphFunc.GetParamIdx]: Invalid ") + ClassName() +
                          " function \"" + Name + "\" parameter \"" + std::string(ParamName) + "\"");
}

void TZorMorphFunc::RaiseBadIndex(int32_t Index) const {
    throw EZorEffectError(std::string("[TZorMorpFunc.SetParam]: Invalid ") + ClassName() + " function \"" +
                          Name + "\" parameter index " + std::to_string(Index));
}

// Derived classes pass on what they don't handle, including their own indices when Values is
// empty, so both end in the exception here. RaiseBadIndex doesn't return, which keeps Values[0]
// from being read in an empty span.
void TZorMorphFunc::SetParam(int32_t Index, std::span<const float> Values) {
    if (Index != 0 || Values.empty()) {
        RaiseBadIndex(Index);
    }
    Weight = Values[0];
}

// Passes all three components to the virtual overload, so the object's own class decides how many
// it uses; a weight takes X.
void TZorMorphFunc::SetParam(int32_t Index, const TZorVector& Value) {
    const float Values[3] = {Value.X, Value.Y, Value.Z};
    SetParam(Index, std::span<const float>(Values));
}

// An unknown name throws during the lookup, before anything is changed.
void TZorMorphFunc::SetParamByName(std::string_view ParamName, std::span<const float> Values) {
    SetParam(GetParamIdx(ParamName), Values);
}

namespace {
// The first Dim components of Target from as many values as there are.
void SetComponents(TZorVector& Target, int Dim, std::span<const float> Values) {
    // Components without a value keep what they had: with Dim 3 and two values, Z is left alone.
    const int Count = std::min<int>(Dim, static_cast<int>(Values.size()));
    for (int K = 0; K < Count && K < 3; ++K) {
        Target[K] = Values[static_cast<size_t>(K)];
    }
}
} // namespace

bool TZorConstantFunc::Assign(const TZorBaseObject* Source) {
    if (!TZorMorphFunc::Assign(Source)) {
        return false;
    }
    const auto* Other = dynamic_cast<const TZorConstantFunc*>(Source);
    if (Other == nullptr) {
        return false;
    }
    Value = Other->Value;
    return true;
}

int32_t TZorConstantFunc::GetParamIdx(std::string_view ParamName) const {
    return ParamName == "Value" ? 1 : TZorMorphFunc::GetParamIdx(ParamName);
}

void TZorConstantFunc::SetParam(int32_t Index, std::span<const float> Values) {
    if (Index == 1 && !Values.empty()) {
        SetComponents(Value, Components(), Values);
        return;
    }
    TZorMorphFunc::SetParam(Index, Values);
}

// X and Y start as plain sin(t), matching the default Dim of 2. Z keeps amplitude 0 and so yields
// 0 until it is set, even if Dim is raised to 3.
TZorPeriodicFunc::TZorPeriodicFunc() {
    SetDefaultName();
    for (int K = 0; K < 2; ++K) {
        Axes[static_cast<size_t>(K)].G1 = 1;
        Axes[static_cast<size_t>(K)].A1 = 1;
    }
}

bool TZorPeriodicFunc::Assign(const TZorBaseObject* Source) {
    if (!TZorMorphFunc::Assign(Source)) {
        return false;
    }
    const auto* Other = dynamic_cast<const TZorPeriodicFunc*>(Source);
    if (Other == nullptr) {
        return false;
    }
    Axes = Other->Axes;
    return true;
}

namespace {
// The position in this table plus 1 is the parameter index, so the order must match the cases of
// PeriodicField; "a2" stands at position 3 and is case 4.
const char* const PeriodicParamNames[9] = {"g1", "a1", "b1", "a2", "b2", "g3", "a3", "b3", "c"};

// Any index not listed lands on C, so callers must check for 1..9 first, as SetParam does.
float& PeriodicField(TZorPeriodicAxis& Axis, int32_t Index) {
    switch (Index) {
    case 1:
        return Axis.G1;
    case 2:
        return Axis.A1;
    case 3:
        return Axis.B1;
    case 4:
        return Axis.A2;
    case 5:
        return Axis.B2;
    case 6:
        return Axis.G3;
    case 7:
        return Axis.A3;
    case 8:
        return Axis.B3;
    default:
        return Axis.C;
    }
}
} // namespace

int32_t TZorPeriodicFunc::GetParamIdx(std::string_view ParamName) const {
    for (int32_t I = 0; I < 9; ++I) {
        if (ParamName == PeriodicParamNames[I]) {
            return I + 1;
        }
    }
    return TZorMorphFunc::GetParamIdx(ParamName);
}

// One parameter is set across the axes, one value for each: index 1 with the values 2 and 5 makes
// G1 2 for X and 5 for Y. HasInner and HasFactor aren't touched, so g3, a3, b3 and a2, b2 show in
// the value only where those flags are already set.
void TZorPeriodicFunc::SetParam(int32_t Index, std::span<const float> Values) {
    if (Index >= 1 && Index <= 9 && !Values.empty()) {
        const int Count = std::min<int>(Components(), static_cast<int>(Values.size()));
        for (int K = 0; K < Count; ++K) {
            PeriodicField(Axes[static_cast<size_t>(K)], Index) = Values[static_cast<size_t>(K)];
        }
        return;
    }
    TZorMorphFunc::SetParam(Index, Values);
}

// The sum is kept in double and narrowed once at the end, which holds the phase steady at large
// times. A new function at Time 500 gives sin(0.5), about 0.479, in X and Y; components beyond Dim
// stay 0.
TZorVector TZorPeriodicFunc::GetValue(uint32_t Time) const {
    const double T = Time * 0.001;
    TZorVector Result;
    for (int K = 0; K < Components(); ++K) {
        const TZorPeriodicAxis& A = Axes[static_cast<size_t>(K)];
        double Inner = static_cast<double>(A.A1) * T;
        if (A.HasInner) {
            // The inner sine shifts the phase, so it must be added before the outer sine is taken;
            // the factor below scales the finished sine, and C is added last, unscaled.
            Inner += A.G3 * ZorSin(A.A3 * T + A.B3);
        }
        const double S = ZorSin(Inner + A.B1);
        double Value = A.G1 * S;
        if (A.HasFactor) {
            Value *= ZorSin(A.A2 * T + A.B2);
        }
        Result[K] = static_cast<float>(Value + A.C);
    }
    return Result;
}

bool TZorParabolicFunc::Assign(const TZorBaseObject* Source) {
    if (!TZorMorphFunc::Assign(Source)) {
        return false;
    }
    const auto* Other = dynamic_cast<const TZorParabolicFunc*>(Source);
    if (Other == nullptr) {
        return false;
    }
    StartPosition = Other->StartPosition;
    StartVelocity = Other->StartVelocity;
    Acceleration = Other->Acceleration;
    return true;
}

int32_t TZorParabolicFunc::GetParamIdx(std::string_view ParamName) const {
    if (ParamName == "StartPosition") {
        return 1;
    }
    if (ParamName == "StartVelocity") {
        return 2;
    }
    if (ParamName == "Acceleration") {
        return 3;
    }
    return TZorMorphFunc::GetParamIdx(ParamName);
}

void TZorParabolicFunc::SetParam(int32_t Index, std::span<const float> Values) {
    if (Index >= 1 && Index <= 3 && !Values.empty()) {
        // These indices must agree with the numbers GetParamIdx returns for the same names.
        TZorVector& Target = Index == 1 ? StartPosition : (Index == 2 ? StartVelocity : Acceleration);
        SetComponents(Target, Components(), Values);
        return;
    }
    TZorMorphFunc::SetParam(Index, Values);
}

// Acceleration multiplies the squared time as it stands, without a factor of one half. Starting at
// 0 with velocity 10 and acceleration -5, the value is 5 after one second and back at 0 after two.
TZorVector TZorParabolicFunc::GetValue(uint32_t Time) const {
    const double T = Time * 0.001;
    TZorVector Result;
    for (int K = 0; K < Components(); ++K) {
        Result[K] = static_cast<float>(StartPosition[K] + T * (StartVelocity[K] + Acceleration[K] * T));
    }
    return Result;
}

// ---- Creating and reading functions ----

std::unique_ptr<TZorMorphFunc> CreateMorphFunc(TZorFuncKind Kind, std::string_view Name, int32_t Dim) {
    // Checked before the cast to uint8_t below, which would otherwise wrap: 257 would become 1.
    if (Dim < 1 || Dim > 3) {
        throw EZorEffectError("[CreateMorphFunc]: Invalid function dimension " + std::to_string(Dim));
    }
    std::unique_ptr<TZorMorphFunc> F;
    // A new kind needs a case here, since F is used right after the switch, and also a type name
    // and a reading branch in CreateMorphFuncByTag.
    switch (Kind) {
    case TZorFuncKind::Constant:
        F = std::make_unique<TZorConstantFunc>();
        break;
    case TZorFuncKind::Piecewise:
        F = std::make_unique<TZorPiecewiseFunc>();
        break;
    case TZorFuncKind::Periodic:
        F = std::make_unique<TZorPeriodicFunc>();
        break;
    case TZorFuncKind::Parabolic:
        F = std::make_unique<TZorParabolicFunc>();
        break;
    }
    F->SetName(Name);
    F->Dim = static_cast<uint8_t>(Dim);
    return F;
}

namespace {
// Returns the child element itself; callers test it for null and then read its Value.
const TZorXMLTag* ChildText(const TZorXMLTag* Tag, const char* ChildName) {
    return Tag->FindTag(ChildName);
}
} // namespace

// Type names are matched exactly, in lower case. Missing child elements are no error and leave the
// new object's defaults, but a missing Dim or Type throws. If reading a child throws, the
// half-filled function is freed with F.
std::unique_ptr<TZorMorphFunc> CreateMorphFuncByTag(const TZorXMLTag* Tag) {
    if (Tag == nullptr || Tag->Name != "Function") {
        return nullptr;
    }
    const TZorParserAttribute* NameAttr = Tag->FindAttribute("Name");
    const TZorParserAttribute* DimAttr = Tag->FindAttribute("Dim");
    if (DimAttr == nullptr) {
        throw EZorEffectError("[CreateMorphFuncByTag]: <Function> tag has no \"Dim\" attribute");
    }
    // A Dim that isn't an integer raises EZorConvertError here, not the EZorEffectError used for
    // one out of range.
    const int32_t Dim = ZorStrToInt(DimAttr->Value);
    const TZorParserAttribute* TypeAttr = Tag->FindAttribute("Type");
    if (TypeAttr == nullptr) {
        throw EZorEffectError("[CreateMorphFuncByTag]: <Function> tag has no \"Type\" attribute");
    }
    TZorFuncKind Kind;
    if (TypeAttr->Value == "constant") {
        Kind = TZorFuncKind::Constant;
    } else if (TypeAttr->Value == "piecewise") {
        Kind = TZorFuncKind::Piecewise;
    } else if (TypeAttr->Value == "periodic") {
        Kind = TZorFuncKind::Periodic;
    } else if (TypeAttr->Value == "parabolic") {
        Kind = TZorFuncKind::Parabolic;
    } else {
        throw EZorEffectError("[CreateMorphFuncByTag]: Invalid <Function> tag \"Type\" attribute value");
    }
    // A dimension the functions cannot hold fails the load.
    if (Dim < 1 || Dim > 3) {
        throw EZorEffectError("[CreateMorphFuncByTag]: Invalid <Function> tag \"Dim\" attribute value");
    }
    std::unique_ptr<TZorMorphFunc> F = CreateMorphFunc(Kind, NameAttr ? NameAttr->Value : "", Dim);
    if (auto* Constant = dynamic_cast<TZorConstantFunc*>(F.get())) {
        if (const TZorXMLTag* Child = ChildText(Tag, "Value")) {
            // All the components given are stored whatever Dim says, and a constant returns them
            // all, whereas periodic and parabolic functions compute just the first Dim.
            Constant->Value = StrToVect(Child->Value);
        }
    } else if (auto* Path = dynamic_cast<TZorPiecewiseFunc*>(F.get())) {
        if (const TZorXMLTag* Child = ChildText(Tag, "Script")) {
            Path->SetScript(Child->Value);
        }
    } else if (auto* Periodic = dynamic_cast<TZorPeriodicFunc*>(F.get())) {
        // The place in this list picks the axis. All three are read even when Dim is smaller;
        // GetValue then ignores the extra ones.
        const char* const Names[3] = {"XParam", "YParam", "ZParam"};
        for (size_t K = 0; K < 3; ++K) {
            if (const TZorXMLTag* Child = ChildText(Tag, Names[K])) {
                TZorPeriodicFunc::ParseExpression(Child->Value, Periodic->Axes[K]);
            }
        }
    } else if (auto* Parabolic = dynamic_cast<TZorParabolicFunc*>(F.get())) {
        if (const TZorXMLTag* Child = ChildText(Tag, "StartPosition")) {
            Parabolic->StartPosition = StrToVect(Child->Value);
        }
        if (const TZorXMLTag* Child = ChildText(Tag, "StartVelocity")) {
            Parabolic->StartVelocity = StrToVect(Child->Value);
        }
        if (const TZorXMLTag* Child = ChildText(Tag, "Acceleration")) {
            Parabolic->Acceleration = StrToVect(Child->Value);
        }
    }
    return F;
}

// Takes ownership in every case, so the caller must go on with the returned index and not with a
// pointer kept from before.
int32_t AddFuncToLib(TZorMorphFuncLib* Library, std::unique_ptr<TZorMorphFunc> Function) {
    if (Library == nullptr) {
        throw EZorEffectError("[AddFuncToLib]: Library reference is invalid");
    }
    if (!Function) {
        throw EZorEffectError("[AddFuncToLib]: Function reference is invalid");
    }
    // The comparison ignores case: adding "wave" to a library that holds "Wave" returns the index
    // of "Wave", whose contents stay as they are.
    const int32_t Existing = Library->IndexOfName(Function->Name);
    if (Existing >= 0) {
        return Existing;
    }
    // New functions start with Cloned true; clearing it marks this one as the library's own and
    // not a copy.
    Function->Cloned = false;
    return Library->Add(std::move(Function));
}
