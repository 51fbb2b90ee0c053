#pragma once
#include "engine/graphics/Base.h"

#include <array>
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

// The effect model's values over time: vectors and matrices, time functions (constant,
// periodic, parabolic and path), their libraries, morphs that add weighted functions up
// and scale, rotate and move the sum, and rotators.

class TZorXMLTag;

// Limits that keep any effect file or script within bounded time and memory.
inline constexpr int32_t ZorMaxPathPieces = 256;    // pieces of one path function
inline constexpr int32_t ZorMaxMorphFunctions = 32; // functions one morph adds up
inline constexpr int32_t ZorMaxDynamicParams = 64;  // dynamic parameters of one morph
inline constexpr int32_t ZorMaxRotatorItems = 64;   // axis rotations of one rotator
inline constexpr int32_t ZorMaxMorphReach = 64;     // morphs evaluated for one morph's value
inline constexpr int32_t ZorMaxBezierDepth = 16;    // halvings when measuring a curve

struct TZorVector {
    float X = 0;
    float Y = 0;
    float Z = 0;

    float& operator[](int I) { return I == 0 ? X : (I == 1 ? Y : Z); }
    float operator[](int I) const { return I == 0 ? X : (I == 1 ? Y : Z); }
    friend bool operator==(const TZorVector&, const TZorVector&) = default;
};

using TZorMatrix = std::array<std::array<float, 4>, 4>;
using TZorMatrix3 = std::array<std::array<float, 3>, 3>;
using TZorQuaternion = std::array<float, 4>; // x, y, z, w

// Sine and cosine that give 0 where the argument cannot be reduced.
double ZorSin(double A);
double ZorCos(double A);

TZorVector MakeVect(float X, float Y, float Z);
float VectLength(const TZorVector& V, int N);
float VectSqrLength(const TZorVector& V, int N);
TZorVector VectNormalize(const TZorVector& V, int N);
TZorVector VectAdd(const TZorVector& A, const TZorVector& B, int N);
TZorVector VectSub(const TZorVector& A, const TZorVector& B, int N);
TZorVector VectScale(const TZorVector& V, int N, float F);
float VectDot(const TZorVector& A, const TZorVector& B, int N);
TZorVector VectLerp(const TZorVector& A, const TZorVector& B, int N, float T);
TZorVector VectCross(const TZorVector& A, const TZorVector& B);
TZorVector MatVect3(const TZorVector& V, const TZorMatrix3& M, int N);
TZorVector TransformPoint(const TZorVector& P, const TZorMatrix& M);
// A 3-D point seen from a camera CameraDistance in front of the screen centre, Y up.
void ProjectPoint(const TZorVector& P, int32_t HalfWidth, int32_t HalfHeight, float CameraDistance,
                  float& OutX, float& OutY);
TZorMatrix MatMul4(const TZorMatrix& A, const TZorMatrix& B, int N);
TZorMatrix3 Identity3();
TZorMatrix Identity4();
TZorQuaternion AxisAngleToQuat(const TZorVector& Axis, float Angle);
TZorMatrix3 QuatToMatrix(const TZorQuaternion& Q);
TZorVector RotateVect(const TZorVector& V, const TZorVector& Axis, int N, float Angle);
TZorMatrix3 AxisRotation3(char Axis, float Angle);
TZorMatrix AxisMatrix(char Axis, float Angle, float Cx, float Cy, float Cz);
using TZorBezierPoints = std::array<TZorVector, 4>;
void SplitBezier(const TZorBezierPoints& P, int N, TZorBezierPoints& Left, TZorBezierPoints& Right);
float BezierLength(const TZorBezierPoints& P, int N, float Tolerance);

// "(x,y,z)" with one to three numbers; EZorEffectError when there are none or more than
// three, EZorConvertError for a piece that is not a number.
TZorVector StrToVect(std::string_view Text);

// A value of Dim components over a time in milliseconds of the function's own clock.
class TZorMorphFunc : public TZorBaseObject {
public:
    TZorMorphFunc() { SetDefaultName(); }
    const char* ClassName() const override { return "TZorMorphFunc"; }
    bool Assign(const TZorBaseObject* Source) override;

    virtual int32_t GetParamIdx(std::string_view ParamName) const;
    // Sets a parameter from up to three values; only the values given are used.
    virtual void SetParam(int32_t Index, std::span<const float> Values);
    void SetParam(int32_t Index, const TZorVector& Value);
    void SetParamByName(std::string_view ParamName, std::span<const float> Values);
    virtual TZorVector GetValue(uint32_t Time) const = 0;
    // Roughly how much memory a copy takes, in units of a path piece.
    virtual int64_t CopyCost() const { return 1; }

    uint8_t Dim = 2;
    bool Cloned = true;
    float Weight = 1.0f;

protected:
    [[noreturn]] void RaiseBadIndex(int32_t Index) const;
    int Components() const { return Dim > 3 ? 3 : Dim; }
};

class TZorConstantFunc : public TZorMorphFunc {
public:
    TZorConstantFunc() { SetDefaultName(); }
    const char* ClassName() const override { return "TZorConstantFunc"; }
    std::unique_ptr<TZorBaseObject> NewInstance() const override {
        return std::make_unique<TZorConstantFunc>();
    }
    bool Assign(const TZorBaseObject* Source) override;
    int32_t GetParamIdx(std::string_view ParamName) const override;
    void SetParam(int32_t Index, std::span<const float> Values) override;
    using TZorMorphFunc::SetParam;
    TZorVector GetValue(uint32_t Time) const override { return Value; }

    TZorVector Value;
};

// One component of a periodic function:
// G1 * sin(A1*t + B1 [+ G3*sin(A3*t + B3)]) [* sin(A2*t + B2)] + C, t in seconds.
struct TZorPeriodicAxis {
    bool HasFactor = false;
    bool HasInner = false;
    float G1 = 0, A1 = 0, B1 = 0, A2 = 0, B2 = 0, G3 = 0, A3 = 0, B3 = 0, C = 0;
};

class TZorPeriodicFunc : public TZorMorphFunc {
public:
    TZorPeriodicFunc();
    const char* ClassName() const override { return "TZorPeriodicFunc"; }
    std::unique_ptr<TZorBaseObject> NewInstance() const override {
        return std::make_unique<TZorPeriodicFunc>();
    }
    bool Assign(const TZorBaseObject* Source) override;
    int32_t GetParamIdx(std::string_view ParamName) const override;
    void SetParam(int32_t Index, std::span<const float> Values) override;
    using TZorMorphFunc::SetParam;
    TZorVector GetValue(uint32_t Time) const override;

    // Reads an expression such as "2*sin(3*t+1)*cos(t)+5" into Axis.
    static void ParseExpression(std::string_view Text, TZorPeriodicAxis& Axis);

    std::array<TZorPeriodicAxis, 3> Axes;
};

class TZorParabolicFunc : public TZorMorphFunc {
public:
    TZorParabolicFunc() { SetDefaultName(); }
    const char* ClassName() const override { return "TZorParabolicFunc"; }
    std::unique_ptr<TZorBaseObject> NewInstance() const override {
        return std::make_unique<TZorParabolicFunc>();
    }
    bool Assign(const TZorBaseObject* Source) override;
    int32_t GetParamIdx(std::string_view ParamName) const override;
    void SetParam(int32_t Index, std::span<const float> Values) override;
    using TZorMorphFunc::SetParam;
    TZorVector GetValue(uint32_t Time) const override;

    TZorVector StartPosition;
    TZorVector StartVelocity;
    TZorVector Acceleration;
};

// Expression pieces of the periodic kind, public for their tests.
// The text between Open found at or after Offset and the Close that balances it;
// CloseAt receives the position of that Close.
std::string BracketContent(std::string_view Text, char Open, char Close, size_t Offset, size_t& CloseAt);
// A text such as "3*t+1" as A*t + B.
void ParseLinearTerm(std::string_view Text, float& A, float& B);
float ParseCoefficient(std::string_view Text);

enum TZorPathEnding : uint8_t { peStop = 0, peLoop = 1, peReverseStop = 2, peReverse = 3 };
enum TZorPieceKind : uint8_t { pkLinear = 0, pkBezier = 1 };

struct TZorPiece {
    int32_t Duration = 0;
    float Length = 0;
    uint8_t Kind = pkBezier;
    TZorBezierPoints Points; // P0 (start), P1, P2, P3 (end)
};
using TZorPieces = std::vector<TZorPiece>;

// One point of a path script with the settings of the piece that starts there.
struct TParserNode {
    float PieceTiming = 1.0f; // seconds; negative: minus a speed in length per ms
    float FirstAngle = 0;
    float SecondAngle = 0;
    float PosCorrectionFirst = 1.0f;
    float PosCorrectionSecond = 1.0f;
    TZorVector Point;
    bool Bezier = true;
};
using TParserNodes = std::vector<TParserNode>;

// A chain of straight and Bezier pieces read from a path script.
class TZorPiecewiseFunc : public TZorMorphFunc {
public:
    TZorPiecewiseFunc();
    const char* ClassName() const override { return "TZorPiecewiseFunc"; }
    std::unique_ptr<TZorBaseObject> NewInstance() const override {
        return std::make_unique<TZorPiecewiseFunc>();
    }
    bool Assign(const TZorBaseObject* Source) override;
    // "Name[v]" is vertex v; "Weight" is 0.
    int32_t GetParamIdx(std::string_view ParamName) const override;
    // Index 0 sets the weight; v >= 1 moves vertex v and smooths it.
    void SetParam(int32_t Index, std::span<const float> Values) override;
    using TZorMorphFunc::SetParam;
    TZorVector GetValue(uint32_t Time) const override;
    int64_t CopyCost() const override { return 1 + static_cast<int64_t>(Pieces.size()); }

    void Clear();
    // Appends the pieces of a script; a blank text changes nothing.
    void SetScript(std::string_view Text);
    TParserNodes ParseScript(std::string_view Text);
    void BuildPieces(const TParserNodes& Nodes);
    void AddPiece(const TParserNode& From, const TParserNode& To);
    void UpdatePieceLength(int32_t Index);

    enum class TVertexRole { Start, Joint, End };
    // The piece and role of vertex V (from 1); false when the path has no such vertex.
    bool FindVertex(int32_t V, TVertexRole& Role, int32_t& Piece) const;
    void SmoothVertex(int32_t V, float FactorIn, float FactorOut, float AngleIn, float AngleOut);
    // The piece at Time and the fraction within it; false past the end or without pieces.
    bool FindPiece(uint32_t Time, int32_t& Piece, float& Fraction, bool& PastEnd) const;

    TZorPieces Pieces;
    uint32_t TotalDuration = 0;
    float TotalLength = 0;
    int32_t VertexCount = 0;
    TZorVector StopPoint;
    uint8_t Ending = peStop;
    TParserNode Settings;

private:
    bool SamePoint(const TZorVector& A, const TZorVector& B) const;
    int32_t Predecessor(TVertexRole Role, int32_t Piece) const;
    void RecountTotals();
};

// Owning libraries of the effect model.
class TZorMorphFuncLib : public TZorTypedLib<TZorMorphFunc> {
public:
    TZorMorphFuncLib() { SetDefaultName(); }
    const char* ClassName() const override { return "TZorMorphFuncLib"; }
    std::unique_ptr<TZorBaseObject> NewInstance() const override {
        return std::make_unique<TZorMorphFuncLib>();
    }
};

class TZorMorph;
class TZorMorphLib : public TZorTypedLib<TZorMorph> {
public:
    TZorMorphLib() { SetDefaultName(); }
    const char* ClassName() const override { return "TZorMorphLib"; }
    std::unique_ptr<TZorBaseObject> NewInstance() const override { return std::make_unique<TZorMorphLib>(); }
};

// The two libraries a new morph refers to until its effect gives it its own. Made by
// StartZorFXBase and freed by StopZorFXBase; nothing adds to them.
extern TZorMorphFuncLib* GlobalFunctionLib;
extern TZorMorphLib* GlobalMorphLib;
void StartZorFXBase();
void StopZorFXBase();

// Kinds of time function by class name, for CreateMorphFunc.
enum class TZorFuncKind { Constant, Piecewise, Periodic, Parabolic };
std::unique_ptr<TZorMorphFunc> CreateMorphFunc(TZorFuncKind Kind, std::string_view Name, int32_t Dim);
// Reads a "Function" element; null for none or another element.
std::unique_ptr<TZorMorphFunc> CreateMorphFuncByTag(const TZorXMLTag* Tag);
// Adds Function unless the library holds one of its name (then that one's index is
// returned and Function is freed).
int32_t AddFuncToLib(TZorMorphFuncLib* Library, std::unique_ptr<TZorMorphFunc> Function);

struct TZorRotationItem {
    char Axis = 'X';
    float Angle = 0;
    uint8_t ParamIndex = 0; // 0 a fixed angle; 1..3 a component of the rotation
    int32_t NextParam = 0;
    TZorMatrix Matrix{};
};
using TZorRotationItems = std::vector<TZorRotationItem>;

// A chain of axis rotations, some fixed and some driven by the components of a rotation.
class TZorRotator : public TZorBaseObject {
public:
    static constexpr int32_t NoNextParam = 0x7FFFFFFF;

    TZorRotator() { SetDefaultName(); }
    const char* ClassName() const override { return "TZorRotator"; }
    std::unique_ptr<TZorBaseObject> NewInstance() const override { return std::make_unique<TZorRotator>(); }
    bool Assign(const TZorBaseObject* Source) override;

    void AddItem(char Axis, uint8_t ParamIndex, float Angle, float Cx, float Cy, float Cz);
    // "(cx,cy,cz);X[1];Y=0.5;Z[3]"
    void SetRotationPattern(std::string_view Text);
    void SetParams(const TZorVector& Values);
    void Update(int32_t First);
    void Clear();
    int32_t GetItemCount() const { return static_cast<int32_t>(Items.size()); }

    TZorRotationItems Items;
    TZorMatrix FinalMatrix{};
};

struct TZorDynamicParam {
    int32_t ParamType = 0; // 0 position, 1 rotation, 2 scale, 3 time offset, 4 function parameter
    int32_t FuncIndex = -1;
    int32_t ParamIndex = -1;
    uint8_t Source = 0; // 0 constant, 1 random range, 2 child morph
    int32_t ChildIndex = -1;
    TZorVector Min;
    TZorVector Max;
};
using TZorDynamicParams = std::vector<TZorDynamicParam>;

struct TChildMorph {
    TZorMorph* Morph = nullptr; // belongs to the morph library
    TZorVector Value;
};
using TChildMorphs = std::vector<TChildMorph>;

// Targets of TZorMorph::ApplyParam below 0.
enum : int32_t {
    ZorApplyPosition = -1,
    ZorApplyRotation = -2,
    ZorApplyScale = -3,
    ZorApplyTimeOffset = -4,
    ZorApplyFuncParam = -5
};

// The weighted sum of time functions, scaled, rotated and moved, over the morph's clock.
class TZorMorph : public TZorBaseObject {
public:
    TZorMorph();
    const char* ClassName() const override { return "TZorMorph"; }
    std::unique_ptr<TZorBaseObject> NewInstance() const override { return std::make_unique<TZorMorph>(); }
    bool Assign(const TZorBaseObject* Source) override;
    bool AssignWithLibs(const TZorMorph* Source, TZorMorphFuncLib* AFunctionLib, TZorMorphLib* AMorphLib);
    bool Init() override;

    void CreateNamed(std::string_view AName, int32_t ADim);
    void SetDim(int32_t ADim);
    void SetStartTime(uint32_t Time);
    void SetTimeOffset(int32_t Ms);
    void SetPosition(const TZorVector& V);
    void SetRotation(const TZorVector& V);
    void SetScale(const TZorVector& V);
    void SetRotationPattern(std::string_view Text);

    int32_t AddFunction(TZorMorphFunc* F);
    int32_t AddFunctionClone(const TZorMorphFunc* F);
    int32_t AddFunctionByName(std::string_view FuncName);
    int32_t AddFunctionCloneByName(std::string_view FuncName);
    int32_t IndexOfFunction(std::string_view FuncName) const;
    int32_t GetFunctionCount() const { return static_cast<int32_t>(Functions.size()); }
    TZorMorphFunc* GetFunction(int32_t Index) const;

    int32_t AddChildMorph(std::string_view MorphName);
    int32_t IndexOfChildMorph(std::string_view MorphName) const;
    // The morphs reachable through child links, each link's own first, then this one.
    std::vector<TZorMorph*> CollectMorphs();

    int32_t AddDynamicParam(int32_t ParamType, const TZorVector& A, const TZorVector& B,
                            std::string_view ChildName, int32_t FuncIndex, int32_t ParamIndex);
    int32_t FindDynamicParam(int32_t ParamType, int32_t FuncIndex, int32_t ParamIndex) const;
    void ApplyParam(int32_t Target, const TZorVector& Value, int32_t FuncIndex, int32_t ParamIndex);

    float GetValue1D(uint32_t Time);
    void GetValue2D(uint32_t Time, float& X, float& Y);
    TZorVector GetValue3D(uint32_t Time);
    void GetValueProjected(uint32_t Time, float& X, float& Y);
    // This morph's value by its own dimension into a vector.
    TZorVector GetValueByDim(uint32_t Time);

    void UpdateChildParams(uint32_t Time);
    void AddFuncByTag(const TZorXMLTag* Tag);
    void AddParamByTag(const TZorXMLTag* Tag);
    void ReadPropertyValue(std::string_view Text, int32_t ParamType, int32_t Code, int32_t ParamIndex,
                           int32_t FuncIndex);
    int64_t CopyCost() const;

    uint8_t Dim = 2;
    uint32_t StartTime = 0;
    int32_t TimeOffset = 0;
    int32_t Delay = 0;
    TZorMorphFuncLib* FunctionLib = nullptr;
    std::vector<TZorMorphFunc*> Functions; // library functions, or copies owned below
    int32_t HalfWidth = 400;
    int32_t HalfHeight = 300;
    float CameraDistance = 720.0f;
    TZorVector Scale{1, 1, 1};
    TZorVector Position;
    float Angle = 0;
    TZorMatrix RotationMatrix{};
    std::unique_ptr<TZorRotator> Rotator;
    TZorDynamicParams DynamicParams;
    int32_t ChildParamCount = 0;
    TZorMorphLib* MorphLib = nullptr;
    TChildMorphs ChildMorphs;
    bool HasScale = false;
    bool HasRotation = false;
    bool HasPosition = false;

    int32_t DynamicParamCount() const { return static_cast<int32_t>(DynamicParams.size()); }

private:
    uint32_t Clock(uint32_t Time) const;
    TZorVector SumFunctions(uint32_t Time) const;
    void ClearContents();
    void StoreInitValue(const TZorDynamicParam& Param, const TZorVector& Value);
    void ApplyByType(int32_t ParamType, const TZorVector& Value, int32_t FuncIndex, int32_t ParamIndex);
    // How many morphs one value evaluates, counting repeats; stops above Limit. Meets
    // is set when Target lies among them.
    int32_t Reach(const TZorMorph* Target, int32_t Limit, bool& Meets) const;
    void CollectInto(std::vector<TZorMorph*>& List);

    std::vector<std::unique_ptr<TZorMorphFunc>> OwnedFunctions;
};

std::unique_ptr<TZorMorph> CreateMorph(std::string_view Name, int32_t Dim, uint32_t StartTime,
                                       TZorMorphLib* AMorphLib, TZorMorphFuncLib* AFunctionLib,
                                       std::string_view Pattern);
// Reads a "Morph" element; null for none or another element.
std::unique_ptr<TZorMorph> CreateMorphByTag(const TZorXMLTag* Tag, TZorMorphFuncLib* AFunctionLib,
                                            TZorMorphLib* AMorphLib);
int32_t AddMorphToLib(TZorMorphLib* Library, std::unique_ptr<TZorMorph> Morph);
