// Path functions: path scripts, pieces with their smoothing, and the value at a time.
#include "engine/graphics/ZorFXBase.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace {
// Points nearer than this count as one vertex in SamePoint, and SmoothVertex skips rotations by a
// smaller angle, in radians.
constexpr float Near = 1e-6f;
constexpr float DegreesToRadians = static_cast<float>(std::numbers::pi / 180.0);

// CR LF pairs and tabs count as blanks.
std::string BlanksForBreaks(std::string_view Text) {
    std::string S;
    S.reserve(Text.size());
    for (size_t I = 0; I < Text.size(); ++I) {
        if (Text[I] == '\r' && I + 1 < Text.size() && Text[I + 1] == '\n') {
            S.push_back(' ');
            ++I;
        } else {
            S.push_back(Text[I] == '\t' ? ' ' : Text[I]);
        }
    }
    return S;
}

// "a,b" sets both sides, an empty side leaves its value; "a" sets both.
void ReadPair(std::string_view Text, float& First, float& Second) {
    const size_t Comma = Text.find(',');
    if (Comma == std::string_view::npos) {
        if (!TrimText(Text).empty()) {
            First = Second = ZorTextToSingleOr0(Text);
        }
        return;
    }
    const std::string_view Left = TrimText(Text.substr(0, Comma));
    const std::string_view Right = TrimText(Text.substr(Comma + 1));
    if (!Left.empty()) {
        First = ZorTextToSingleOr0(Left);
    }
    if (!Right.empty()) {
        Second = ZorTextToSingleOr0(Right);
    }
}

// The text between Open and the Close after it; false when either is missing.
bool Between(std::string_view Text, char Open, char Close, std::string_view& Inside) {
    const size_t Start = Text.find(Open);
    if (Start == std::string_view::npos) {
        return false;
    }
    const size_t End = Text.find(Close, Start + 1);
    if (End == std::string_view::npos) {
        return false;
    }
    Inside = Text.substr(Start + 1, End - Start - 1);
    return true;
}

// Up to three comma-separated numbers into the first components of Point.
void ReadComponents(std::string_view Text, TZorVector& Point) {
    int K = 0;
    size_t Start = 0;
    while (K < 3) {
        const size_t Comma = Text.find(',', Start);
        const std::string_view Piece =
            Text.substr(Start, Comma == std::string_view::npos ? std::string_view::npos : Comma - Start);
        Point[K++] = ZorTextToSingleOr0(Piece);
        if (Comma == std::string_view::npos) {
            break;
        }
        Start = Comma + 1;
    }
}

// A timing text: seconds, or with a leading "+" a speed stored negated.
float ReadTiming(std::string_view Text) {
    const std::string_view T = TrimText(Text);
    const float Value = ZorTextToSingleOr0(T);
    return !T.empty() && T[0] == '+' ? -Value : Value;
}
} // namespace

TZorPiecewiseFunc::TZorPiecewiseFunc() {
    SetDefaultName();
    Clear();
}

// SetScript does not call this, so a further script adds to the pieces already there and starts
// from the settings the previous one left. Call it first when a path is to be replaced instead of
// extended.
void TZorPiecewiseFunc::Clear() {
    Pieces.clear();
    TotalDuration = 0;
    TotalLength = 0;
    VertexCount = 0;
    Ending = peStop;
    StopPoint = TZorVector{};
    Settings = TParserNode{};
}

// The base part is assigned before the type is checked, so a false result for another kind of
// function does not mean that nothing changed. Pieces come over with their handles and lengths, so
// no smoothing is run again.
bool TZorPiecewiseFunc::Assign(const TZorBaseObject* Source) {
    if (!TZorMorphFunc::Assign(Source)) {
        return false;
    }
    const auto* Other = dynamic_cast<const TZorPiecewiseFunc*>(Source);
    if (Other == nullptr) {
        return false;
    }
    Pieces = Other->Pieces;
    TotalDuration = Other->TotalDuration;
    TotalLength = Other->TotalLength;
    VertexCount = Other->VertexCount;
    StopPoint = Other->StopPoint;
    Ending = Other->Ending;
    Settings = Other->Settings;
    return true;
}

// The number in brackets is the one-based vertex number that SetParam expects; the name in front
// of it is not checked. "Point[3]" gives 3, and without a closing bracket the rest of the text is
// taken as the number.
int32_t TZorPiecewiseFunc::GetParamIdx(std::string_view ParamName) const {
    const size_t Open = ParamName.find('[');
    if (Open == std::string_view::npos) {
        return TZorMorphFunc::GetParamIdx(ParamName);
    }
    const size_t Close = ParamName.find(']', Open + 1);
    return ZorStrToInt(ParamName.substr(Open + 1, Close == std::string_view::npos ? std::string_view::npos
                                                                                  : Close - Open - 1));
}

// Blank text leaves the present path alone instead of emptying it.
void TZorPiecewiseFunc::SetScript(std::string_view Text) {
    if (TrimText(Text).empty()) {
        return;
    }
    BuildPieces(ParseScript(Text));
}

// Changes Settings, Ending and StopPoint as it reads, and returns the points for BuildPieces. The
// points of several path statements go into one list, so the last point of one statement is joined
// to the first point of the next.
TParserNodes TZorPiecewiseFunc::ParseScript(std::string_view Text) {
    TParserNodes Nodes;
    const std::string S = BlanksForBreaks(Text);
    // A path never holds more pieces than the limit, so more points are not kept.
    const size_t MaxNodes = static_cast<size_t>(ZorMaxPathPieces) + 1;
    size_t Start = 0;
    // A statement counts when a semicolon closes it; text after the last semicolon is ignored.
    for (size_t Semi = S.find(';'); Semi != std::string::npos; Semi = S.find(';', Start)) {
        const std::string_view Statement = TrimText(std::string_view(S).substr(Start, Semi - Start));
        Start = Semi + 1;
        const size_t Blank = Statement.find(' ');
        if (Blank == std::string_view::npos) {
            continue;
        }
        const std::string Keyword = LowerCaseAscii(Statement.substr(0, Blank));
        const std::string_view Rest = TrimText(Statement.substr(Blank + 1));
        if (Keyword == "set") {
            const std::string Lower = LowerCaseAscii(Rest);
            if (Lower == "bezier" || Lower == "linear") {
                Settings.Bezier = Lower == "bezier";
                continue;
            }
            const size_t NameEnd = Rest.find(' ');
            if (NameEnd == std::string_view::npos) {
                continue;
            }
            const std::string SetName = LowerCaseAscii(Rest.substr(0, NameEnd));
            const std::string_view Number = TrimText(Rest.substr(NameEnd + 1));
            if (Number.empty()) {
                continue;
            }
            if (SetName == "timing") {
                // Settings are copied into a node when its path item is read, so a set statement
                // affects the items after it, not those before.
                Settings.PieceTiming = ReadTiming(Number);
            } else if (SetName == "firstangle") {
                Settings.FirstAngle = ZorTextToSingleOr0(Number);
            } else if (SetName == "secondangle") {
                Settings.SecondAngle = ZorTextToSingleOr0(Number);
            } else if (SetName == "poscorrectionfirst") {
                Settings.PosCorrectionFirst = ZorTextToSingleOr0(Number);
            } else if (SetName == "poscorrectionsecond") {
                Settings.PosCorrectionSecond = ZorTextToSingleOr0(Number);
            }
        } else if (Keyword == "ending") {
            const std::string Lower = LowerCaseAscii(Rest);
            if (Lower == "loop") {
                Ending = peLoop;
                continue;
            }
            if (Lower == "reverse") {
                Ending = peReverse;
                continue;
            }
            const size_t WordEnd = Rest.find(' ');
            std::string_view Inside;
            // Unlike loop and reverse, the two stopping modes need a point in parentheses, since
            // GetValue returns it once the path has run out. Without one the statement is skipped
            // and the earlier ending stays.
            if (WordEnd == std::string_view::npos || !Between(Rest.substr(WordEnd + 1), '(', ')', Inside) ||
                TrimText(Inside).empty()) {
                continue;
            }
            ReadComponents(Inside, StopPoint);
            const std::string Mode = LowerCaseAscii(Rest.substr(0, WordEnd));
            if (Mode == "stop") {
                Ending = peStop;
            } else if (Mode == "reversestop") {
                Ending = peReverseStop;
            }
        } else if (Keyword == "path") {
            // Each item runs from a "(" to the next one.
            for (size_t Open = Rest.find('('); Open != std::string_view::npos && Nodes.size() < MaxNodes;) {
                const size_t Next = Rest.find('(', Open + 1);
                const std::string_view Item =
                    Rest.substr(Open, Next == std::string_view::npos ? std::string_view::npos : Next - Open);
                Open = Next;
                TParserNode Node = Settings;
                Node.Point = TZorVector{};
                std::string_view Inside;
                if (Between(Item, '(', ')', Inside)) {
                    ReadComponents(Inside, Node.Point);
                }
                if (Between(Item, '[', ']', Inside)) {
                    ReadPair(Inside, Node.FirstAngle, Node.SecondAngle);
                }
                if (Between(Item, '{', '}', Inside)) {
                    ReadPair(Inside, Node.PosCorrectionFirst, Node.PosCorrectionSecond);
                }
                if (Between(Item, '"', '"', Inside)) {
                    Node.PieceTiming = ReadTiming(Inside);
                }
                // Dots are tested first, so they win over dashes in the same item. With neither,
                // the kind from the last set statement stays.
                if (Item.find("..") != std::string_view::npos) {
                    Node.Bezier = true;
                } else if (Item.find("--") != std::string_view::npos) {
                    Node.Bezier = false;
                }
                Nodes.push_back(Node);
            }
        }
    }
    return Nodes;
}

// Compares by distance over the function's own components, so in a flat path a differing third
// component does not separate two points.
bool TZorPiecewiseFunc::SamePoint(const TZorVector& A, const TZorVector& B) const {
    return VectLength(VectSub(A, B, Components()), Components()) < Near;
}

// The sum runs in 64 bits and is capped, so many long pieces cannot wrap the total round to a
// short one. Negative durations count as zero here just as in FindPiece, which keeps both on the
// same time scale.
void TZorPiecewiseFunc::RecountTotals() {
    int64_t Duration = 0;
    float Length = 0;
    for (const TZorPiece& P : Pieces) {
        Duration += std::max(P.Duration, 0);
        Length += P.Length;
    }
    TotalDuration = static_cast<uint32_t>(std::min<int64_t>(Duration, UINT32_MAX));
    TotalLength = Length;
}

// Has to follow a change to a piece's points, because BuildPieces derives the duration of
// speed-timed pieces from Length. An index out of range is ignored.
void TZorPiecewiseFunc::UpdatePieceLength(int32_t Index) {
    if (Index < 0 || Index >= static_cast<int32_t>(Pieces.size())) {
        return;
    }
    TZorPiece& P = Pieces[static_cast<size_t>(Index)];
    const int N = Components();
    P.Length = P.Kind == pkLinear ? VectLength(VectSub(P.Points[3], P.Points[0], N), N)
                                  : BezierLength(P.Points, N, 1e-6f);
    RecountTotals();
}

// Kind comes from the starting node; the kind of To matters for the piece after this one.
void TZorPiecewiseFunc::AddPiece(const TParserNode& From, const TParserNode& To) {
    TZorPiece P;
    P.Kind = From.Bezier ? pkBezier : pkLinear;
    P.Points[0] = From.Point;
    P.Points[3] = To.Point;
    // Handles at one and two thirds of the chord make a Bezier piece run straight and evenly until
    // SmoothVertex moves them. From 0 to 9 they lie at 3 and 6.
    for (int K = 0; K < 3; ++K) {
        const float Step = (To.Point[K] - From.Point[K]) / 3.0f;
        P.Points[1][K] = From.Point[K] + Step;
        P.Points[2][K] = From.Point[K] + 2.0f * Step;
    }
    P.Duration = 1000;
    // Runs before the new piece is stored, so its ends are compared with earlier pieces only.
    // Points A, B, C give 2 + 1 = 3 vertices; A, B, C, A give 2 + 1 + 0 = 3, since the closing
    // point is known already.
    for (const TZorVector* End : {&P.Points[0], &P.Points[3]}) {
        const bool Known = std::any_of(Pieces.begin(), Pieces.end(), [&](const TZorPiece& Earlier) {
            return SamePoint(*End, Earlier.Points[0]) || SamePoint(*End, Earlier.Points[3]);
        });
        VertexCount += Known ? 0 : 1;
    }
    Pieces.push_back(P);
    UpdatePieceLength(static_cast<int32_t>(Pieces.size()) - 1);
}

// Works in three steps whose order matters: add straight pieces, smooth their vertices, then set
// durations. Pieces from earlier scripts stay, and V0 and K0 mark where the new vertices and
// pieces begin. Fewer than two nodes make no piece.
void TZorPiecewiseFunc::BuildPieces(const TParserNodes& Nodes) {
    const int32_t V0 = VertexCount;
    const size_t K0 = Pieces.size();
    if (Nodes.size() < 2) {
        return;
    }
    for (size_t I = 0; I + 1 < Nodes.size() && Pieces.size() < static_cast<size_t>(ZorMaxPathPieces); ++I) {
        AddPiece(Nodes[I], Nodes[I + 1]);
    }
    auto Smooth = [&](int32_t V) {
        // Vertex numbers start at 1, so vertex V0 + 1 belongs to node 0. A vertex without a node
        // is left unsmoothed.
        const int64_t NodeIndex = static_cast<int64_t>(V) - V0 - 1;
        if (NodeIndex < 0 || NodeIndex >= static_cast<int64_t>(Nodes.size())) {
            return;
        }
        const TParserNode& Node = Nodes[static_cast<size_t>(NodeIndex)];
        SmoothVertex(V, Node.PosCorrectionFirst, Node.PosCorrectionFirst, Node.FirstAngle * DegreesToRadians,
                     Node.SecondAngle * DegreesToRadians);
    };
    // The first vertex comes last because an open start mirrors the handle at the other end of its
    // piece, which must have its final place by then. Going upwards does the same for an open end,
    // whose piece gets its first handle from the joint before it.
    for (int32_t V = V0 + 2; V <= VertexCount; ++V) {
        Smooth(V);
    }
    Smooth(V0 + 1);
    // Smoothing has changed the lengths, so speeds can be turned into durations only now. The last
    // node's timing goes unused, as no piece starts there.
    for (size_t J = K0; J < Pieces.size(); ++J) {
        const TParserNode& Node = Nodes[J - K0];
        TZorPiece& P = Pieces[J];
        if (Node.PieceTiming >= 0) {
            P.Duration = ZorRound(static_cast<double>(Node.PieceTiming) * 1000.0);
        } else {
            // Speed is in length units per millisecond: a piece 100 long with "+0.2" takes 100 /
            // 0.2 = 500 ms. A speed near zero gives no duration instead of a division by almost
            // nothing.
            const double Speed = -static_cast<double>(Node.PieceTiming);
            P.Duration = Speed <= 1e-6 ? 0 : ZorRound(P.Length / Speed);
        }
    }
    RecountTotals();
}

// Walks the pieces and counts vertices, a shared joint once. For an open path A, B, C, vertex 1 is
// the start of piece 0, 2 the joint at the start of piece 1, and 3 the end of piece 1. On false
// the outputs do not describe vertex V.
bool TZorPiecewiseFunc::FindVertex(int32_t V, TVertexRole& Role, int32_t& Piece) const {
    Role = TVertexRole::Start;
    Piece = 0;
    const int32_t Count = static_cast<int32_t>(Pieces.size());
    int32_t J = 0;
    for (int32_t I = 0; I < Count; ++I) {
        Piece = I;
        if (++J == V) {
            return true;
        }
        const int32_t Next = I + 1 < Count ? I + 1 : 0;
        // With a single piece Next equals I, so its end stays a vertex of its own even where it
        // meets its start.
        if (Next != I && SamePoint(Pieces[static_cast<size_t>(I)].Points[3],
                                   Pieces[static_cast<size_t>(Next)].Points[0])) {
            Role = TVertexRole::Joint;
            if (Next == 0) {
                // A closed path: its first vertex is also the last one.
                Piece = 0;
                return false;
            }
            continue;
        }
        Role = TVertexRole::End;
        if (++J == V) {
            return true;
        }
        Role = TVertexRole::Start;
    }
    return false;
}

// Gives the piece that arrives at the vertex, or -1 for none. For the start of piece 0 on a closed
// path that is the last piece, which is piece 0 itself when there is just one.
int32_t TZorPiecewiseFunc::Predecessor(TVertexRole Role, int32_t Piece) const {
    if (Role != TVertexRole::Start) {
        return Piece - 1;
    }
    if (Piece == 0 && !Pieces.empty() && SamePoint(Pieces.back().Points[3], Pieces.front().Points[0])) {
        return static_cast<int32_t>(Pieces.size()) - 1;
    }
    return -1;
}

// Places the Bezier handles next to a vertex and refreshes the lengths of the pieces it changes.
// Factors scale the handle length and angles, in radians, turn the handles. Linear pieces keep
// their points.
void TZorPiecewiseFunc::SmoothVertex(int32_t V, float FactorIn, float FactorOut, float AngleIn,
                                     float AngleOut) {
    TVertexRole Role;
    int32_t BIndex = 0;
    if (Pieces.empty() || !FindVertex(V, Role, BIndex)) {
        return;
    }
    const int N = Components();
    const int32_t EIndex = Predecessor(Role, BIndex);
    TZorPiece& B = Pieces[static_cast<size_t>(BIndex)];
    // The first vertex of a closed path is smoothed as a joint between the last and the first
    // piece. An EIndex of 0 would be the piece itself, so a closed single piece takes the open-end
    // way below.
    if (Role == TVertexRole::Joint || (Role == TVertexRole::Start && EIndex > 0)) {
        if (EIndex < 0) {
            return;
        }
        TZorPiece& E = Pieces[static_cast<size_t>(EIndex)];
        TZorVector A = VectSub(E.Points[0], E.Points[3], N);
        TZorVector C = VectSub(B.Points[3], B.Points[0], N);
        const float LA = VectLength(A, N);
        const float LB = VectLength(C, N);
        // The axis must be taken while A and C are still the two chords. Later they may be
        // opposite directions, whose cross product is zero.
        const TZorVector Axis = N == 3 ? VectNormalize(VectCross(A, C), 3) : TZorVector{};
        bool SetIn = false;
        bool SetOut = false;
        if (E.Kind == pkBezier && B.Kind == pkBezier) {
            const TZorVector D = VectNormalize(VectSub(B.Points[3], E.Points[0], N), N);
            // The shared tangent leans towards the shorter chord; with equal chords it is parallel
            // to the line between the outer points. For (0,0), (10,0), (10,10) it is about
            // (0.71,0.71), so with factor 1 the handles end near (7.17,-2.83) and (12.83,2.83). A
            // and C are kept opposite so that the curve has no corner unless an angle is set.
            if (LA < LB) {
                A = VectNormalize(VectLerp(VectNormalize(A, N), VectScale(D, N, -1), N, LA / LB), N);
                C = VectScale(A, N, -1);
            } else {
                // Two pieces of no length leave the handles on the joint.
                const float Ratio = LA > 0 ? LB / LA : 0;
                C = VectNormalize(VectLerp(VectNormalize(C, N), D, N, Ratio), N);
                A = VectScale(C, N, -1);
            }
            SetIn = SetOut = true;
        } else if (E.Kind == pkBezier) {
            // Next to a straight piece the handle continues that piece's line, so the curve runs
            // into it without a bend.
            A = VectScale(VectNormalize(C, N), N, -1);
            SetIn = true;
        } else if (B.Kind == pkBezier) {
            C = VectScale(VectNormalize(A, N), N, -1);
            SetOut = true;
        }
        if (SetIn) {
            A = VectScale(A, N, FactorIn * LA * 0.4f);
            if (std::fabs(AngleIn) > Near) {
                A = RotateVect(A, Axis, N, AngleIn);
            }
            E.Points[2] = VectAdd(E.Points[3], A, N);
            UpdatePieceLength(EIndex);
        }
        if (SetOut) {
            C = VectScale(C, N, FactorOut * LB * 0.4f);
            if (std::fabs(AngleOut) > Near) {
                C = RotateVect(C, Axis, N, AngleOut);
            }
            B.Points[1] = VectAdd(B.Points[0], C, N);
            UpdatePieceLength(BIndex);
        }
        return;
    }
    if (B.Kind != pkBezier) {
        return;
    }
    // An open end mirrors the handle of the piece's other end across the chord's normal.
    const bool AtEnd = Role == TVertexRole::End;
    const TZorVector C = AtEnd ? VectSub(B.Points[3], B.Points[0], N) : VectSub(B.Points[0], B.Points[3], N);
    const TZorVector D = AtEnd ? VectSub(B.Points[1], B.Points[0], N) : VectSub(B.Points[2], B.Points[3], N);
    const float Factor = AtEnd ? FactorIn : FactorOut;
    const float Angle = AtEnd ? AngleIn : AngleOut;
    const TZorVector Cn = VectNormalize(C, N);
    // Proj is the part of D along the chord. With the chord along X and D = (2,1), Proj is (2,0)
    // and H is (2,1) - (4,0) = (-2,1): the same bulge, pointing back from the other end.
    const TZorVector Proj = VectScale(Cn, N, VectLength(D, N) * VectDot(Cn, VectNormalize(D, N), N));
    TZorVector H = VectScale(VectSub(D, VectScale(Proj, N, 2), N), N, Factor);
    if (std::fabs(Angle) > Near) {
        const TZorVector Axis = N == 3 ? VectNormalize(VectCross(D, Proj), 3) : TZorVector{};
        H = RotateVect(H, Axis, N, Angle);
    }
    if (AtEnd) {
        B.Points[2] = VectAdd(B.Points[3], H, N);
    } else {
        B.Points[1] = VectAdd(B.Points[0], H, N);
    }
    UpdatePieceLength(BIndex);
}

// Moves vertex Index and smooths it afresh; indexes below 1 go to the base class. Components
// without a value stay as they were. Piece durations are not recalculated, so a longer piece is
// passed faster.
void TZorPiecewiseFunc::SetParam(int32_t Index, std::span<const float> Values) {
    if (Index < 1 || Values.empty()) {
        TZorMorphFunc::SetParam(Index, Values);
        return;
    }
    TVertexRole Role;
    int32_t BIndex = 0;
    if (Pieces.empty() || !FindVertex(Index, Role, BIndex)) {
        return;
    }
    // Looked up before the point moves: Predecessor recognises a closed path by its ends meeting,
    // and they would no longer meet once one had been shifted.
    const int32_t EIndex = Predecessor(Role, BIndex);
    TZorPiece& B = Pieces[static_cast<size_t>(BIndex)];
    TZorVector Point = Role == TVertexRole::End ? B.Points[3] : B.Points[0];
    for (int K = 0; K < Components() && K < static_cast<int>(Values.size()); ++K) {
        Point[K] = Values[static_cast<size_t>(K)];
    }
    if (Role == TVertexRole::End) {
        B.Points[3] = Point;
    } else {
        B.Points[0] = Point;
        // The arriving piece shares this point and has to move along, or the path would tear open
        // and the vertex numbers would shift.
        if (EIndex >= 0) {
            Pieces[static_cast<size_t>(EIndex)].Points[3] = Point;
            UpdatePieceLength(EIndex);
        }
    }
    UpdatePieceLength(BIndex);
    SmoothVertex(Index, 1, 1, 0, 0);
}

// Maps Time to a piece and to a fraction from 0 to 1 within it. A false result with PastEnd set
// means the stop point applies; without it there was no piece to choose. The 64-bit values leave
// room for twice the total duration.
bool TZorPiecewiseFunc::FindPiece(uint32_t Time, int32_t& Piece, float& Fraction, bool& PastEnd) const {
    const uint64_t T = TotalDuration;
    uint64_t At = Time;
    PastEnd = false;
    if (At > T) {
        switch (Ending) {
        case peLoop:
            At = T == 0 ? 0 : At % T;
            break;
        case peReverseStop:
            if (At > 2 * T) {
                PastEnd = true;
                return false;
            }
            // The way back is played mirrored: with T = 1000, time 1500 gives 500, and times above
            // 2000 are past the end.
            At = 2 * T - At;
            break;
        case peReverse:
            // Odd rounds run backwards: with T = 1000, time 1300 gives 700 and time 2300 gives
            // 300. A total of zero would divide by zero, hence the test.
            At = T == 0 ? 0 : ((At / T) % 2 == 1 ? T - At % T : At % T);
            break;
        default:
            PastEnd = true;
            return false;
        }
    }
    uint64_t End = 0;
    for (size_t I = 0; I < Pieces.size(); ++I) {
        const uint64_t Start = End;
        const int32_t Duration = std::max(Pieces[I].Duration, 0);
        End += static_cast<uint64_t>(Duration);
        // A boundary belongs to the earlier piece, with fraction 1. A piece without duration is
        // therefore chosen only at time 0 at the very start, where its fraction is 0.
        if (End >= At) {
            Piece = static_cast<int32_t>(I);
            Fraction = Duration == 0 ? 0.0f : static_cast<float>(static_cast<double>(At - Start) / Duration);
            return true;
        }
    }
    return false;
}

TZorVector TZorPiecewiseFunc::GetValue(uint32_t Time) const {
    TZorVector Result;
    int32_t Index = 0;
    float F = 0;
    bool PastEnd = false;
    const int N = Components();
    if (!FindPiece(Time, Index, F, PastEnd)) {
        if (PastEnd) {
            for (int K = 0; K < N; ++K) {
                Result[K] = StopPoint[K];
            }
        }
        return Result;
    }
    const TZorPiece& P = Pieces[static_cast<size_t>(Index)];
    const float G = 1.0f - F;
    for (int K = 0; K < N; ++K) {
        if (P.Kind == pkLinear) {
            Result[K] = P.Points[0][K] + (P.Points[3][K] - P.Points[0][K]) * F;
        } else {
            // The cubic Bezier weights add up to 1; at F = 0.5 they are 0.125, 0.375, 0.375 and
            // 0.125. F is the curve parameter, not the distance covered, so the speed along a
            // curved piece can vary.
            Result[K] = G * G * G * P.Points[0][K] + 3 * F * G * G * P.Points[1][K] +
                        3 * F * F * G * P.Points[2][K] + F * F * F * P.Points[3][K];
        }
    }
    return Result;
}
