#include "RecordingSupport.h"

#include "engine/interface/ZorInterfaceEngine.h"

void TRecorder::Send(TInputKind Kind, TPoint At, TShiftState Shift, int64_t Later) {
    TInputEvent Event;
    Event.Kind = Kind;
    Event.X = At.X;
    Event.Y = At.Y;
    Event.Shift = Shift;
    const int64_t Ms = H.Elapsed() + Later;
    H.At(Ms, Event);
    Writer.Write({Ms - From, Event});
}

void TRecorder::Click(TPoint At) {
    Send(TInputKind::MouseMove, At, {}, 0);
    Send(TInputKind::MouseDown, At, {TShiftFlag::Left}, 0);
    Send(TInputKind::MouseUp, At, {}, 20);
    H.RunFrames(3);
}

bool TRecorder::ClickControl(const std::string& Name) {
    const TPoint At = ControlMiddle(H, Name);
    if (At.X < 0) {
        return false;
    }
    Click(At);
    return true;
}

void TRecorder::Type(const std::string& Text) {
    for (char Ch : Text) {
        TInputEvent Press;
        Press.Kind = TInputKind::KeyPress;
        Press.Char = Ch;
        const int64_t Ms = H.Elapsed();
        H.At(Ms, Press);
        Writer.Write({Ms - From, Press});
    }
    H.RunFrames(3);
}

TPoint Middle(const TRect& R) {
    return {(R.Left + R.Right) / 2, (R.Top + R.Bottom) / 2};
}

TPoint ControlMiddle(const TGameHarness& H, const std::string& Name) {
    const auto* Control = dynamic_cast<const TZorInterfaceObject*>(H.Windows().GetObjectByName(Name));
    if (!Control || !Control->Visible) {
        return {-1, -1};
    }
    const TPoint Pos = Control->GetAbsolutePos();
    return {Pos.X + Control->Width / 2, Pos.Y + Control->Height / 2};
}
