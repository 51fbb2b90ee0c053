// Morphs, rotators and the reader of the "Morph" element.
#include "engine/graphics/ZorFXBase.h"

#include "engine/core/ZorParser.h"
#include "platform/os/Random.h"

#include <algorithm>

namespace {
// ParamIndex is a one-based component of the vector given to SetParams; an item with 0 keeps the
// angle it was added with.
bool IsParameterised(const TZorRotationItem& Item) {
    return Item.ParamIndex >= 1 && Item.ParamIndex <= 3;
}

bool IsAxisLetter(char C) {
    return C == 'X' || C == 'Y' || C == 'Z' || C == 'x' || C == 'y' || C == 'z';
}
} // namespace

// ---- Rotator ----

bool TZorRotator::Assign(const TZorBaseObject* Source) {
    if (!TZorBaseObject::Assign(Source)) {
        return false;
    }
    const auto* Other = dynamic_cast<const TZorRotator*>(Source);
    if (Other == nullptr) {
        return false;
    }
    // NextParam holds positions in Items, so the links stay valid only because the whole list is
    // copied in order.
    Items = Other->Items;
    FinalMatrix = Other->FinalMatrix;
    return true;
}

// FinalMatrix keeps its value until the next AddItem, which sets it anew for the first item.
void TZorRotator::Clear() {
    Items.clear();
}

// Appends one rotation and keeps the products that SetParams relies on. Matrix holds a running
// product, which starts again at a fixed item that follows a driven one. That way a run of fixed
// items can be reused unchanged when a driven angle before it changes. Throws on a bad axis or a
// full list, before anything is changed.
void TZorRotator::AddItem(char Axis, uint8_t ParamIndex, float Angle, float Cx, float Cy, float Cz) {
    if (!IsAxisLetter(Axis)) {
        throw EZorEffectError(std::string("[TZorRotator.AddItem]: Invalid base axis value \"") + Axis + "\"");
    }
    if (GetItemCount() >= ZorMaxRotatorItems) {
        throw EZorEffectError("[TZorRotator.AddItem]: Too many rotation items");
    }
    TZorRotationItem Item;
    Item.Axis = Axis;
    Item.Angle = Angle;
    Item.ParamIndex = ParamIndex;
    Item.NextParam = NoNextParam;
    // N is the position the new item will get, so the last driven item can be linked to it before
    // the push.
    const int32_t N = GetItemCount();
    if (IsParameterised(Item)) {
        for (int32_t I = N - 1; I >= 0; --I) {
            if (IsParameterised(Items[static_cast<size_t>(I)])) {
                Items[static_cast<size_t>(I)].NextParam = N;
                break;
            }
        }
    }
    const TZorMatrix M = AxisMatrix(Axis, Angle, Cx, Cy, Cz);
    Item.Matrix = M;
    if (N == 0) {
        // A rotator of one item rotates by that item.
        FinalMatrix = M;
        Items.push_back(Item);
        return;
    }
    const TZorRotationItem& Previous = Items.back();
    if (!IsParameterised(Item) && IsParameterised(Previous)) {
        // A fixed item after a driven one starts a new running product.
        FinalMatrix = MatMul4(Previous.Matrix, M, 4);
        Items.push_back(Item);
        return;
    }
    Item.Matrix = MatMul4(Previous.Matrix, M, 4);
    int32_t LastDriven = -1;
    for (int32_t I = 0; I < N; ++I) {
        if (IsParameterised(Items[static_cast<size_t>(I)])) {
            LastDriven = I;
        }
    }
    // A second or later fixed item in a run after a driven one. With X driven and Y and Z fixed,
    // the Z item holds My*Mz, and the total is Mx*(My*Mz).
    if (!IsParameterised(Item) && !IsParameterised(Previous) && LastDriven >= 0) {
        FinalMatrix = MatMul4(Items[static_cast<size_t>(LastDriven)].Matrix, Item.Matrix, 4);
    } else {
        FinalMatrix = Item.Matrix;
    }
    Items.push_back(Item);
}

// Sets the driven angles and rebuilds what depends on them. The first driven item is computed here
// because it has no driven item before it; Update then follows the links from there. With no
// driven item the call changes nothing.
void TZorRotator::SetParams(const TZorVector& Values) {
    int32_t First = -1;
    for (int32_t I = 0; I < GetItemCount(); ++I) {
        if (IsParameterised(Items[static_cast<size_t>(I)])) {
            First = I;
            break;
        }
    }
    if (First < 0) {
        return;
    }
    TZorRotationItem& Item = Items[static_cast<size_t>(First)];
    Item.Angle = Values[Item.ParamIndex - 1];
    // The centre is read from row 3 of the old matrix, so it has to be used before that matrix is
    // replaced.
    const auto& Centre = Item.Matrix[3];
    Item.Matrix = AxisMatrix(Item.Axis, Item.Angle, Centre[0], Centre[1], Centre[2]);
    // The items before the first driven one are all fixed, so the matrix just before it already
    // holds their whole product.
    if (First > 0) {
        Item.Matrix = MatMul4(Items[static_cast<size_t>(First) - 1].Matrix, Item.Matrix, 4);
    }
    // Later driven items get only their angle here; Update computes their matrices, and needs the
    // angles to be in place.
    for (size_t I = static_cast<size_t>(First) + 1; I < Items.size(); ++I) {
        if (IsParameterised(Items[I])) {
            Items[I].Angle = Values[Items[I].ParamIndex - 1];
        }
    }
    Update(First);
}

// Walks from one driven item to the next and carries the product along. The matrix at First must
// already be current. Fixed items are never recomputed.
void TZorRotator::Update(int32_t First) {
    if (First < 0 || First >= GetItemCount()) {
        return;
    }
    int32_t P = First;
    for (;;) {
        const int32_t Q = Items[static_cast<size_t>(P)].NextParam;
        // Links must point forward and stay inside the list; anything else ends the walk, so it
        // cannot run in circles.
        if (Q <= P || Q >= GetItemCount()) {
            break;
        }
        const TZorMatrix& PM = Items[static_cast<size_t>(P)].Matrix;
        // Gathers what precedes Q. With driven items at 0 and 3 and fixed ones at 1 and 2, item 2
        // holds the product of both fixed ones, so one multiplication covers the gap.
        const TZorMatrix Before = Q == P + 1 ? PM : MatMul4(PM, Items[static_cast<size_t>(Q) - 1].Matrix, 4);
        TZorRotationItem& Item = Items[static_cast<size_t>(Q)];
        const auto Centre = Item.Matrix[3];
        Item.Matrix = MatMul4(Before, AxisMatrix(Item.Axis, Item.Angle, Centre[0], Centre[1], Centre[2]), 4);
        P = Q;
    }
    const TZorMatrix& Last = Items.back().Matrix;
    // P is now the last driven item. Fixed items after it form one run, whose product is in the
    // last item.
    FinalMatrix = P == GetItemCount() - 1 ? Last : MatMul4(Items[static_cast<size_t>(P)].Matrix, Last, 4);
}

// Reads parts separated by ';'. A part with '(' sets the centre for the items after it, "X[1]" is
// driven by the first parameter and "Y=0.5" is fixed at that angle. "X[1]; Y=0.5; Z[3]" thus takes
// X from Values[0] and Z from Values[2]. The old items are cleared first, so an error part way
// leaves just the items read before it.
void TZorRotator::SetRotationPattern(std::string_view Text) {
    Clear();
    std::string S(Text);
    for (char& C : S) {
        if (C == '\r' || C == '\n' || C == '\t') {
            C = ' ';
        }
    }
    TZorVector Centre;
    size_t Start = 0;
    while (Start <= S.size()) {
        const size_t Semi = S.find(';', Start);
        const size_t End = Semi == std::string::npos ? S.size() : Semi;
        const std::string_view Part = TrimText(std::string_view(S).substr(Start, End - Start));
        // For the last part End is S.size(), so Start passes the end and the loop stops. Empty
        // parts, as after a closing ';', are skipped.
        Start = End + 1;
        if (Part.empty()) {
            continue;
        }
        if (Part.find('(') != std::string_view::npos) {
            Centre = StrToVect(Part);
            continue;
        }
        uint8_t ParamIndex = 0;
        float Angle = 0;
        const size_t Open = Part.find('[');
        // The bracket needs an axis letter before it. Without a ']' the rest of the part is read
        // as the index.
        if (Open != std::string_view::npos && Open >= 1) {
            const size_t Close = Part.find(']', Open + 1);
            const int32_t Index = ZorStrToInt(Part.substr(
                Open + 1, Close == std::string_view::npos ? std::string_view::npos : Close - Open - 1));
            if (Index < 1 || Index > 3) {
                throw EZorEffectError(
                    "[TZorRotator.SetRotationPattern]: Invalid rotation pattern parameter index");
            }
            ParamIndex = static_cast<uint8_t>(Index);
        }
        const size_t Equals = Part.find('=');
        if (Equals != std::string_view::npos && Equals >= 1) {
            Angle = ZorStrToSingle(Part.substr(Equals + 1));
        }
        // Only the first character names the axis; AddItem rejects one that is not an axis letter.
        AddItem(Part[0], ParamIndex, Angle, Centre.X, Centre.Y, Centre.Z);
    }
}

// ---- Morph ----

TZorMorph::TZorMorph() : FunctionLib(GlobalFunctionLib), MorphLib(GlobalMorphLib) {
    SetDefaultName();
    RotationMatrix = Identity4();
    Rotator = std::make_unique<TZorRotator>();
}

void TZorMorph::CreateNamed(std::string_view AName, int32_t ADim) {
    SetName(AName);
    SetDim(ADim);
}

// A dimension outside 1 to 3, or the present one, is ignored. Changing to 3 replaces the rotator's
// items with X, Y and Z driven by parameters 1, 2 and 3, so a custom pattern must be set
// afterwards.
void TZorMorph::SetDim(int32_t ADim) {
    if (ADim < 1 || ADim > 3 || ADim == Dim) {
        return;
    }
    Dim = static_cast<uint8_t>(ADim);
    if (Dim == 3) {
        Rotator->Clear();
        Rotator->AddItem('X', 1, 0, 0, 0, 0);
        Rotator->AddItem('Y', 2, 0, 0, 0, 0);
        Rotator->AddItem('Z', 3, 0, 0, 0, 0);
        RotationMatrix = Rotator->FinalMatrix;
    }
}

// Passes the time down the whole tree. Children are library morphs held by pointer, so another
// parent of the same child sees the change too. The recursion ends because AddChildMorph refuses
// loops.
void TZorMorph::SetStartTime(uint32_t Time) {
    StartTime = Time;
    for (const TChildMorph& Child : ChildMorphs) {
        Child.Morph->SetStartTime(Time);
    }
}

void TZorMorph::SetTimeOffset(int32_t Ms) {
    TimeOffset = Ms;
    for (const TChildMorph& Child : ChildMorphs) {
        Child.Morph->SetTimeOffset(Ms);
    }
}

// The flag makes the evaluation add the position; without it that step is skipped. Scale and
// rotation work the same way.
void TZorMorph::SetPosition(const TZorVector& V) {
    Position = V;
    HasPosition = true;
}

void TZorMorph::SetScale(const TZorVector& V) {
    Scale = V;
    HasScale = true;
}

void TZorMorph::SetRotation(const TZorVector& V) {
    HasRotation = true;
    if (Dim == 3) {
        Rotator->SetParams(V);
        RotationMatrix = Rotator->FinalMatrix;
    } else {
        // One and two dimensions have a single angle, so only X is used.
        Angle = V.X;
    }
}

void TZorMorph::SetRotationPattern(std::string_view Text) {
    if (Dim != 3) {
        return;
    }
    Rotator->SetRotationPattern(Text);
    // A pattern without items switches the rotation off.
    HasRotation = Rotator->GetItemCount() > 0;
}

// Stores the pointer without taking ownership, so the function must outlive its use here. Returns
// its position, which dynamic parameters keep as FuncIndex, or -1 for null, another dimension or a
// full list.
int32_t TZorMorph::AddFunction(TZorMorphFunc* F) {
    if (F == nullptr || F->Dim != Dim || GetFunctionCount() >= ZorMaxMorphFunctions) {
        return -1;
    }
    Functions.push_back(F);
    return GetFunctionCount() - 1;
}

// Gives the morph its own copy, so that its weight and parameters can change without touching the
// library's function. The copy belongs to Made until AddFunction accepts it; a refused copy is
// destroyed on return.
int32_t TZorMorph::AddFunctionClone(const TZorMorphFunc* F) {
    if (F == nullptr) {
        return -1;
    }
    std::unique_ptr<TZorBaseObject> Made = F->NewInstance();
    auto* Copy = dynamic_cast<TZorMorphFunc*>(Made.get());
    if (Copy == nullptr || !Copy->Assign(F)) {
        return -1;
    }
    // Assign reads this mark to decide whether a copied morph clones the function again or shares
    // it.
    Copy->Cloned = true;
    const int32_t Index = AddFunction(Copy);
    if (Index >= 0) {
        Made.release();
        OwnedFunctions.emplace_back(Copy);
    }
    return Index;
}

int32_t TZorMorph::AddFunctionByName(std::string_view FuncName) {
    if (FunctionLib == nullptr) {
        return -1;
    }
    return AddFunction(FunctionLib->GetItem(FunctionLib->IndexOfName(FuncName)));
}

int32_t TZorMorph::AddFunctionCloneByName(std::string_view FuncName) {
    if (FunctionLib == nullptr) {
        return -1;
    }
    return AddFunctionClone(FunctionLib->GetItem(FunctionLib->IndexOfName(FuncName)));
}

int32_t TZorMorph::IndexOfFunction(std::string_view FuncName) const {
    for (size_t I = 0; I < Functions.size(); ++I) {
        if (SameText(Functions[I]->Name, FuncName)) {
            return static_cast<int32_t>(I);
        }
    }
    return -1;
}

TZorMorphFunc* TZorMorph::GetFunction(int32_t Index) const {
    return Index >= 0 && Index < GetFunctionCount() ? Functions[static_cast<size_t>(Index)] : nullptr;
}

// Counts the morphs one evaluation would visit, this one included, and sets Meets when Target is
// among them. A child reached by two paths counts twice, because it is evaluated twice. The walk
// stops once the count passes Limit; the result is then above Limit, so a Target not yet met does
// not matter to a caller that refuses such a count.
int32_t TZorMorph::Reach(const TZorMorph* Target, int32_t Limit, bool& Meets) const {
    if (this == Target) {
        Meets = true;
    }
    int32_t Count = 1;
    for (const TChildMorph& Child : ChildMorphs) {
        if (Count > Limit) {
            break;
        }
        Count += Child.Morph->Reach(Target, Limit - Count, Meets);
    }
    return Count;
}

// Links a library morph as a child and returns its position, or -1 when the link is refused. A
// name already linked gives the existing position, so several parameters can share one child and
// one evaluation per update.
int32_t TZorMorph::AddChildMorph(std::string_view MorphName) {
    if (MorphName.empty()) {
        return -1;
    }
    const int32_t Existing = IndexOfChildMorph(MorphName);
    if (Existing >= 0) {
        return Existing;
    }
    if (MorphLib == nullptr) {
        return -1;
    }
    TZorMorph* Child = MorphLib->GetItem(MorphLib->IndexOfName(MorphName));
    if (Child == nullptr) {
        return -1;
    }
    // A link that would close a loop, or make one value evaluate too many morphs, is refused.
    bool Loops = false;
    const int32_t Own = Reach(nullptr, ZorMaxMorphReach, Loops);
    // Meeting this morph below Child, or Child being this morph itself, means the link would close
    // a loop.
    const int32_t Added = Child->Reach(this, ZorMaxMorphReach, Loops);
    if (Loops || Own + Added > ZorMaxMorphReach) {
        return -1;
    }
    ChildMorphs.push_back(TChildMorph{Child, TZorVector{}});
    return static_cast<int32_t>(ChildMorphs.size()) - 1;
}

int32_t TZorMorph::IndexOfChildMorph(std::string_view MorphName) const {
    for (size_t I = 0; I < ChildMorphs.size(); ++I) {
        if (SameText(ChildMorphs[I].Morph->Name, MorphName)) {
            return static_cast<int32_t>(I);
        }
    }
    return -1;
}

// Lists children before their parent, so values a morph depends on come first. Children are left
// out when no parameter reads them, just as evaluation then skips them. A morph reached by two
// paths appears twice.
void TZorMorph::CollectInto(std::vector<TZorMorph*>& List) {
    if (ChildParamCount != 0) {
        for (const TChildMorph& Child : ChildMorphs) {
            Child.Morph->CollectInto(List);
        }
    }
    List.push_back(this);
}

std::vector<TZorMorph*> TZorMorph::CollectMorphs() {
    std::vector<TZorMorph*> List;
    CollectInto(List);
    return List;
}

// Type, function and parameter position together form the key. Callers pass -1 for the last two
// when the property belongs to the morph itself.
int32_t TZorMorph::FindDynamicParam(int32_t ParamType, int32_t FuncIndex, int32_t ParamIndex) const {
    for (size_t I = 0; I < DynamicParams.size(); ++I) {
        const TZorDynamicParam& P = DynamicParams[I];
        if (P.ParamType == ParamType && P.FuncIndex == FuncIndex && P.ParamIndex == ParamIndex) {
            return static_cast<int32_t>(I);
        }
    }
    return -1;
}

// Registers a property whose value is set by Init or by a child. The first registration for a key
// wins; a repeat returns its position and leaves its range alone. Returns -1 when the list is
// full.
int32_t TZorMorph::AddDynamicParam(int32_t ParamType, const TZorVector& A, const TZorVector& B,
                                   std::string_view ChildName, int32_t FuncIndex, int32_t ParamIndex) {
    const int32_t Existing = FindDynamicParam(ParamType, FuncIndex, ParamIndex);
    if (Existing >= 0) {
        return Existing;
    }
    if (DynamicParamCount() >= ZorMaxDynamicParams) {
        return -1;
    }
    TZorDynamicParam P;
    P.ParamType = ParamType;
    P.FuncIndex = FuncIndex;
    P.ParamIndex = ParamIndex;
    P.Min = A;
    P.Max = B;
    // Source 0 uses Min, 1 picks between Min and Max, and 2 takes a child's value. Only the first
    // Dim components count: in one dimension 2 to 5 has a squared distance of 9 and is a range,
    // while 2 to 2 is fixed.
    P.Source = VectSqrLength(VectSub(B, A, Dim), Dim) < 1e-12f ? 0 : 1;
    if (!ChildName.empty()) {
        const int32_t Child = AddChildMorph(ChildName);
        // A child that cannot be linked leaves the source chosen above.
        if (Child >= 0) {
            P.ChildIndex = Child;
            P.Source = 2;
            // Counts parameters, not children: two parameters fed by one child add 2. At zero the
            // evaluation skips the children altogether.
            ++ChildParamCount;
        }
    }
    DynamicParams.push_back(P);
    return DynamicParamCount() - 1;
}

// Maps a type to its setter: 0 position, 1 rotation, 2 scale, 3 time offset, 4 function parameter.
// Other types do nothing.
void TZorMorph::ApplyByType(int32_t ParamType, const TZorVector& Value, int32_t FuncIndex,
                            int32_t ParamIndex) {
    switch (ParamType) {
    case 0:
        SetPosition(Value);
        break;
    case 1:
        SetRotation(Value);
        break;
    case 2:
        SetScale(Value);
        break;
    case 3:
        // The value is in seconds and the offset in milliseconds, so 1.5 becomes 1500. The setter
        // also passes it on to the children.
        SetTimeOffset(ZorRound(static_cast<double>(Value.X) * 1000.0));
        break;
    case 4:
        // A parameter of a function the morph does not have is skipped.
        if (TZorMorphFunc* F = GetFunction(FuncIndex)) {
            F->SetParam(ParamIndex, Value);
        }
        break;
    default:
        break;
    }
}

// Target has two meanings. From 0 up it is a position in DynamicParams, whose own function and
// parameter positions are used in place of the arguments. A negative one encodes the type directly
// as -type - 1, so -1 is position and -3 is scale.
void TZorMorph::ApplyParam(int32_t Target, const TZorVector& Value, int32_t FuncIndex, int32_t ParamIndex) {
    if (Target >= 0) {
        if (Target < DynamicParamCount()) {
            const TZorDynamicParam& P = DynamicParams[static_cast<size_t>(Target)];
            ApplyByType(P.ParamType, Value, P.FuncIndex, P.ParamIndex);
        }
        return;
    }
    if (Target >= ZorApplyFuncParam) {
        ApplyByType(-Target - 1, Value, FuncIndex, ParamIndex);
    }
}

uint32_t TZorMorph::Clock(uint32_t Time) const {
    // Unsigned arithmetic wraps, so a negative offset still subtracts: Time 1000, StartTime 400,
    // TimeOffset -100 and Delay 0 give 500. A result below zero wraps to a very large time
    // instead.
    return Time - StartTime + static_cast<uint32_t>(TimeOffset) + static_cast<uint32_t>(Delay);
}

// Adds the functions' values at one shared clock time, each multiplied by its own weight.
TZorVector TZorMorph::SumFunctions(uint32_t Time) const {
    const uint32_t T = Clock(Time);
    TZorVector Sum;
    for (const TZorMorphFunc* F : Functions) {
        const TZorVector V = F->GetValue(T);
        for (int K = 0; K < 3; ++K) {
            Sum[K] += V[K] * F->Weight;
        }
    }
    return Sum;
}

// Children are updated first because their values may set the scale, angle, position or time
// offset used below. Scale, rotation and position then apply in that order, so the position itself
// is neither scaled nor rotated.
float TZorMorph::GetValue1D(uint32_t Time) {
    if (ChildParamCount != 0) {
        UpdateChildParams(Time);
    }
    float V = SumFunctions(Time).X;
    if (HasScale) {
        V *= Scale.X;
    }
    if (HasRotation) {
        // In one dimension a rotation keeps just the part along the axis, hence the cosine.
        V *= static_cast<float>(ZorCos(Angle));
    }
    if (HasPosition) {
        V += Position.X;
    }
    return V;
}

void TZorMorph::GetValue2D(uint32_t Time, float& X, float& Y) {
    if (ChildParamCount != 0) {
        UpdateChildParams(Time);
    }
    const TZorVector Sum = SumFunctions(Time);
    // The third component is dropped before the rotation in the plane.
    TZorVector V{Sum.X, Sum.Y, 0};
    if (HasScale) {
        V.X *= Scale.X;
        V.Y *= Scale.Y;
    }
    if (HasRotation) {
        V = RotateVect(V, TZorVector{}, 2, Angle);
    }
    if (HasPosition) {
        V.X += Position.X;
        V.Y += Position.Y;
    }
    X = V.X;
    Y = V.Y;
}

// Follows the same order as the other dimensions, with the matrix that SetRotation takes from the
// rotator.
TZorVector TZorMorph::GetValue3D(uint32_t Time) {
    if (ChildParamCount != 0) {
        UpdateChildParams(Time);
    }
    TZorVector V = SumFunctions(Time);
    if (HasScale) {
        for (int K = 0; K < 3; ++K) {
            V[K] *= Scale[K];
        }
    }
    if (HasRotation) {
        V = TransformPoint(V, RotationMatrix);
    }
    if (HasPosition) {
        V = VectAdd(V, Position, 3);
    }
    return V;
}

void TZorMorph::GetValueProjected(uint32_t Time, float& X, float& Y) {
    ProjectPoint(GetValue3D(Time), HalfWidth, HalfHeight, CameraDistance, X, Y);
}

// Lets a parent read a child of any dimension as a vector; components beyond the child's dimension
// keep their defaults.
TZorVector TZorMorph::GetValueByDim(uint32_t Time) {
    TZorVector V;
    if (Dim == 1) {
        V.X = GetValue1D(Time);
    } else if (Dim == 2) {
        GetValue2D(Time, V.X, V.Y);
    } else {
        V = GetValue3D(Time);
    }
    return V;
}

// Refreshes the parameters fed by children at each evaluation. Fixed and random ones are left as
// Init set them.
void TZorMorph::UpdateChildParams(uint32_t Time) {
    // All children are evaluated before any parameter is applied. A time offset parameter changes
    // the children too, so applying it between them would give the later ones a different clock.
    for (TChildMorph& Child : ChildMorphs) {
        Child.Value = Child.Morph->GetValueByDim(Time);
    }
    for (const TZorDynamicParam& P : DynamicParams) {
        if (P.Source == 2 && P.ChildIndex >= 0 && P.ChildIndex < static_cast<int32_t>(ChildMorphs.size())) {
            ApplyByType(P.ParamType, ChildMorphs[static_cast<size_t>(P.ChildIndex)].Value, P.FuncIndex,
                        P.ParamIndex);
        }
    }
}

void TZorMorph::StoreInitValue(const TZorDynamicParam& P, const TZorVector& Value) {
    switch (P.ParamType) {
    case 0:
        Position = Value;
        break;
    case 1:
        SetRotation(Value);
        break;
    case 2:
        Scale = Value;
        break;
    case 3:
        // Changes this morph alone, whereas ApplyByType would also change the children, which Init
        // has already evaluated.
        TimeOffset = ZorRound(static_cast<double>(Value.X) * 1000.0);
        break;
    default:
        ApplyByType(P.ParamType, Value, P.FuncIndex, P.ParamIndex);
        break;
    }
}

// Prepares the children, then gives each dynamic parameter its starting value. A child must be
// initialised before it is evaluated, and evaluated before a parameter reads it. If a child fails,
// the method returns false before any parameter of this morph is set.
bool TZorMorph::Init() {
    if (!TZorBaseObject::Init()) {
        return false;
    }
    // Taken before the parameters are stored, so a time offset set below does not move the moment
    // at which the children are read.
    const uint32_t At = StartTime + static_cast<uint32_t>(TimeOffset) + static_cast<uint32_t>(Delay);
    for (TChildMorph& Child : ChildMorphs) {
        if (!Child.Morph->Init()) {
            return false;
        }
        Child.Value = Child.Morph->GetValueByDim(At);
    }
    for (const TZorDynamicParam& P : DynamicParams) {
        TZorVector Value = P.Min;
        if (P.Source == 1) {
            for (int K = 0; K < Dim; ++K) {
                // Each component gets its own random number: with Min 2, Max 6 and a draw of 0.25
                // the value is 3. Components beyond Dim keep Min.
                Value[K] = P.Min[K] + static_cast<float>(RandomReal()) * (P.Max[K] - P.Min[K]);
            }
        } else if (P.Source == 2) {
            if (P.ChildIndex < 0 || P.ChildIndex >= static_cast<int32_t>(ChildMorphs.size())) {
                continue;
            }
            Value = ChildMorphs[static_cast<size_t>(P.ChildIndex)].Value;
        }
        StoreInitValue(P, Value);
    }
    return true;
}

void TZorMorph::ClearContents() {
    // Functions may point into OwnedFunctions, so the pointers go before the objects they refer
    // to.
    Functions.clear();
    OwnedFunctions.clear();
    DynamicParams.clear();
    ChildMorphs.clear();
    // Must be reset along with DynamicParams, because evaluation trusts this count.
    ChildParamCount = 0;
}

bool TZorMorph::Assign(const TZorBaseObject* Source) {
    if (!TZorBaseObject::Assign(Source)) {
        return false;
    }
    const auto* Other = dynamic_cast<const TZorMorph*>(Source);
    if (Other == nullptr) {
        return false;
    }
    // Without this check ClearContents would empty the source before it is copied.
    if (Other == this) {
        return true;
    }
    ClearContents();
    // Set directly, since SetDim would rebuild the rotator. It must come before the functions and
    // parameters, because AddFunction compares dimensions and AddDynamicParam measures ranges with
    // Dim.
    Dim = Other->Dim;
    StartTime = Other->StartTime;
    TimeOffset = Other->TimeOffset;
    Delay = Other->Delay;
    HalfWidth = Other->HalfWidth;
    HalfHeight = Other->HalfHeight;
    CameraDistance = Other->CameraDistance;
    Position = Other->Position;
    HasPosition = Other->HasPosition;
    Angle = Other->Angle;
    RotationMatrix = Other->RotationMatrix;
    Rotator->Assign(Other->Rotator.get());
    HasRotation = Other->HasRotation;
    Scale = Other->Scale;
    HasScale = Other->HasScale;
    // Functions and child morphs are found by name in this morph's own libraries.
    for (const TZorMorphFunc* F : Other->Functions) {
        if (F->Cloned) {
            AddFunctionCloneByName(F->Name);
        } else {
            AddFunctionByName(F->Name);
        }
    }
    for (const TZorDynamicParam& P : Other->DynamicParams) {
        std::string ChildName;
        if (P.Source == 2 && P.ChildIndex >= 0 &&
            P.ChildIndex < static_cast<int32_t>(Other->ChildMorphs.size())) {
            ChildName = Other->ChildMorphs[static_cast<size_t>(P.ChildIndex)].Morph->Name;
        }
        // Links the child by name and rebuilds ChildIndex and ChildParamCount for this morph. A
        // child that no parameter uses is not carried over.
        AddDynamicParam(P.ParamType, P.Min, P.Max, ChildName, P.FuncIndex, P.ParamIndex);
    }
    return true;
}

bool TZorMorph::AssignWithLibs(const TZorMorph* Source, TZorMorphFuncLib* AFunctionLib,
                               TZorMorphLib* AMorphLib) {
    if (Source == nullptr) {
        return false;
    }
    // The libraries must be in place before Assign, which looks up names in them. A null source
    // leaves them unchanged.
    FunctionLib = AFunctionLib;
    MorphLib = AMorphLib;
    return Assign(Source);
}

// Grows with what a copy has to rebuild. Two functions, one parameter and three rotator items cost
// 4 + 3 + 3 = 10, and each owned clone adds its own cost; a shared function counts only as one
// entry.
int64_t TZorMorph::CopyCost() const {
    int64_t Cost = 4 + static_cast<int64_t>(Functions.size() + DynamicParams.size() + ChildMorphs.size()) +
                   Rotator->GetItemCount();
    for (const auto& F : OwnedFunctions) {
        Cost += F->CopyCost();
    }
    return Cost;
}

// ---- Reading morphs ----

namespace {
// The returned reference points into the tag, so it is valid only as long as the tag's attribute.
const std::string& RequiredAttribute(const TZorXMLTag* Tag, const char* AttrName, const std::string& Prefix) {
    const TZorParserAttribute* Attr = Tag->FindAttribute(AttrName);
    if (Attr == nullptr) {
        throw EZorEffectError(Prefix + "has no \"" + AttrName + "\" attribute");
    }
    return Attr->Value;
}
} // namespace

void TZorMorph::AddFuncByTag(const TZorXMLTag* Tag) {
    if (Tag == nullptr) {
        return;
    }
    if (Tag->Name != "Function") {
        throw EZorEffectError("[TZorMorph.AddFuncByTag]: <Functions> tag contains invalid child tag <" +
                              Tag->Name + ">");
    }
    // The name is cut to the same length as the function part of a property name in AddParamByTag,
    // so the two still match.
    const std::string FuncName = RequiredAttribute(Tag, "Name", "[TZorMorph.AddFuncByTag]: <Function> tag ")
                                     .substr(0, ZorMaxNameLength);
    const TZorParserAttribute* Clone = Tag->FindAttribute("Clone");
    const int32_t Index =
        Clone && Clone->Value == "true" ? AddFunctionCloneByName(FuncName) : AddFunctionByName(FuncName);
    const TZorParserAttribute* WeightAttr = Tag->FindAttribute("Weight");
    // A function that was not added is passed over and its weight is not read. Without
    // Clone="true" the weight is written to the library's function and affects other morphs that
    // share it.
    if (Index >= 0 && WeightAttr != nullptr) {
        Functions[static_cast<size_t>(Index)]->Weight = ZorStrToSingle(WeightAttr->Value);
    }
}

// Tries three readings in turn: the name of a known morph, a range, a plain value. The first two
// become dynamic parameters; a plain value is applied at once through Code.
void TZorMorph::ReadPropertyValue(std::string_view Text, int32_t ParamType, int32_t Code, int32_t ParamIndex,
                                  int32_t FuncIndex) {
    if (MorphLib != nullptr && MorphLib->IndexOfName(Text) >= 0) {
        AddDynamicParam(ParamType, TZorVector{}, TZorVector{}, Text, FuncIndex, ParamIndex);
        return;
    }
    const size_t Dots = Text.find("..");
    // The start of a range needs at least three characters: in "1.0..2.5" the dots are at 3, so it
    // is split there.
    if (Dots != std::string_view::npos && Dots >= 3) {
        const TZorVector A = StrToVect(Text.substr(0, Dots));
        const TZorVector B = StrToVect(Text.substr(Dots + 2));
        AddDynamicParam(ParamType, A, B, "", FuncIndex, ParamIndex);
        return;
    }
    const TZorVector V = StrToVect(Text);
    // A zero position or rotation is not applied, so its flag stays unset and evaluation skips the
    // step.
    if (VectSqrLength(V, Dim) > 1e-12f) {
        ApplyParam(Code, V, FuncIndex, ParamIndex);
    }
}

void TZorMorph::AddParamByTag(const TZorXMLTag* Tag) {
    if (Tag == nullptr) {
        return;
    }
    if (Tag->Name != "Property") {
        throw EZorEffectError("[TZorMorph.AddParamByTag]: Morph + \"" + Name +
                              "\" <Properties> tag contains invalid tag \"" + Tag->Name + "\"");
    }
    const std::string& PropName =
        RequiredAttribute(Tag, "Name", "[TZorMorph.AddParamByTag]: <Property> tag ");
    const std::string& Text = Tag->Value;
    if (PropName == "Position") {
        ReadPropertyValue(Text, 0, ZorApplyPosition, -1, -1);
    } else if (PropName == "Rotation") {
        ReadPropertyValue(Text, 1, ZorApplyRotation, -1, -1);
    } else if (PropName == "Scale") {
        ReadPropertyValue(Text, 2, ZorApplyScale, -1, -1);
    } else if (PropName == "StartTime") {
        // This property feeds the time offset in seconds; the StartTime attribute of the morph tag
        // sets the start time itself.
        ReadPropertyValue(Text, 3, ZorApplyTimeOffset, -1, -1);
    } else if (PropName == "RotationPattern") {
        SetRotationPattern(Text);
    } else if (PropName == "ViewportWidth") {
        // Integer division drops an odd remainder: 801 gives 400.
        HalfWidth = ZorStrToInt(Text) / 2;
    } else if (PropName == "ViewportHeight") {
        HalfHeight = ZorStrToInt(Text) / 2;
    } else if (PropName == "CameraDistance") {
        CameraDistance = ZorStrToSingle(Text);
    } else {
        // What remains is a function's parameter, split at the first dot, so "Wave.Speed" means
        // Speed of the function Wave. The function must already be in the morph, so the functions
        // have to be read before such properties.
        const size_t Dot = PropName.find('.');
        if (Dot == std::string::npos || Dot < 1) {
            throw EZorEffectError(
                "[TZorMorph.AddParamByTag]: <Property> tag \"Name\" attribute has invalid value \"" +
                PropName + "\"");
        }
        const std::string FuncName = PropName.substr(0, std::min(Dot, ZorMaxNameLength));
        const int32_t FuncIndex = IndexOfFunction(FuncName);
        if (FuncIndex < 0) {
            throw EZorEffectError("[TZorMorph.AddParamByTag]: <Property> tag \"Name\" attribute value "
                                  "contains unknown Function name \"" +
                                  FuncName + "\"");
        }
        const int32_t ParamIndex =
            Functions[static_cast<size_t>(FuncIndex)]->GetParamIdx(PropName.substr(Dot + 1));
        ReadPropertyValue(Text, 4, ZorApplyFuncParam, ParamIndex, FuncIndex);
    }
}

std::unique_ptr<TZorMorph> CreateMorph(std::string_view Name, int32_t Dim, uint32_t StartTime,
                                       TZorMorphLib* AMorphLib, TZorMorphFuncLib* AFunctionLib,
                                       std::string_view Pattern) {
    // Null libraries keep the global ones chosen by the constructor. The pattern comes after the
    // dimension, because SetRotationPattern ignores morphs that are not three-dimensional and
    // SetDim would overwrite it.
    auto Morph = std::make_unique<TZorMorph>();
    Morph->CreateNamed(Name, Dim);
    Morph->SetStartTime(StartTime);
    if (AMorphLib != nullptr) {
        Morph->MorphLib = AMorphLib;
    }
    if (AFunctionLib != nullptr) {
        Morph->FunctionLib = AFunctionLib;
    }
    if (!Pattern.empty()) {
        Morph->SetRotationPattern(Pattern);
    }
    return Morph;
}

// Returns null for a null tag or another name, but throws when a required attribute is missing.
// The libraries are set before the contents are read, since functions and children are looked up
// by name.
std::unique_ptr<TZorMorph> CreateMorphByTag(const TZorXMLTag* Tag, TZorMorphFuncLib* AFunctionLib,
                                            TZorMorphLib* AMorphLib) {
    if (Tag == nullptr || Tag->Name != "Morph") {
        return nullptr;
    }
    const std::string Prefix = "[CreateMorphByTag]: <Morph> tag ";
    const std::string& MorphName = RequiredAttribute(Tag, "Name", Prefix);
    const int32_t Dim = ZorStrToInt(RequiredAttribute(Tag, "Dim", Prefix));
    uint32_t StartTime = 0;
    if (const TZorParserAttribute* Start = Tag->FindAttribute("StartTime")) {
        StartTime = static_cast<uint32_t>(ZorStrToInt(Start->Value));
    }
    std::unique_ptr<TZorMorph> Morph = CreateMorph(MorphName, Dim, StartTime, AMorphLib, AFunctionLib, "");
    // Sections are read in the order they stand in the tag, and other child tags are ignored. An
    // error leaves nothing behind, because the unfinished morph is still owned here.
    for (const auto& Child : Tag->Tags) {
        if (Child->Name == "Functions") {
            for (const auto& Item : Child->Tags) {
                Morph->AddFuncByTag(Item.get());
            }
        } else if (Child->Name == "Properties") {
            for (const auto& Item : Child->Tags) {
                Morph->AddParamByTag(Item.get());
            }
        }
    }
    return Morph;
}

// Hands the morph to the library and returns its position. When the name is taken, the existing
// morph stays and the new one is destroyed on return, so callers must go on with the library's
// item.
int32_t AddMorphToLib(TZorMorphLib* Library, std::unique_ptr<TZorMorph> Morph) {
    if (Library == nullptr) {
        throw EZorEffectError("[AddMorphToLib]: Library reference is invalid");
    }
    if (!Morph) {
        throw EZorEffectError("[AddMorphToLib]: Morph reference is invalid");
    }
    const int32_t Existing = Library->IndexOfName(Morph->Name);
    if (Existing >= 0) {
        return Existing;
    }
    return Library->Add(std::move(Morph));
}
