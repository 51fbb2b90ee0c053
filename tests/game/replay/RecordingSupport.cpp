/*
 * Turns moves on the shop floor into events that reach the harness and the list with the same
 * timing. Send, and Type for characters, read the harness's clock once for both: H.At gets the
 * absolute time, the list gets that time less From. Click and Type then run frames, so the game
 * has moved on when they return. ServeTheFloor reads the game's state, picks a target and goes
 * through Click, so its moves are recorded too.
 */
#include "RecordingSupport.h"

#include "engine/interface/ZorInterfaceEngine.h"

void TRecorder::Send(TInputKind Kind, TPoint At, TShiftState Shift, int64_t Later) {
    TInputEvent Event;
    Event.Kind = Kind;
    Event.X = At.X;
    Event.Y = At.Y;
    Event.Shift = Shift;
    // With From 5000, Elapsed 5400 and Later 20, the harness gets 5420 and the list 420.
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
    // A null from the lookup and an object of another type both give null here, so either ends as
    // (-1, -1).
    const auto* Control = dynamic_cast<const TZorInterfaceObject*>(H.Windows().GetObjectByName(Name));
    if (!Control || !Control->Visible) {
        return {-1, -1};
    }
    const TPoint Pos = Control->GetAbsolutePos();
    return {Pos.X + Control->Width / 2, Pos.Y + Control->Height / 2};
}

bool ServeTheFloor(TGameHarness& H, TRecorder& R, const std::function<bool(TGame&, const tPerson&)>& IsFree) {
    TGame& G = H.GameObject();
    const bool HeroineIdle = !G.Jen.Walking && !G.Jen.InZone && G.JenActionList.empty();
    if (HeroineIdle) {
        // The heroine to a customer waiting for her, at the cash desk or not, then to a
        // dirty zone.
        for (const tPerson& P : G.Persons) {
            if (P.Graph == 1 && !P.Walking && (P.WaitJen || P.WaitKassa)) {
                const int32_t Z = G.GetZoneByID(P.ZoneID);
                if (Z >= 0) {
                    R.Click(Middle(G.Zones[static_cast<size_t>(Z)].Rect));
                    return true;
                }
            }
        }
        // Customers done with their wishes queue at the cash desk.
        for (const tPerson& P : G.Persons) {
            if (P.Graph == 1 && !P.Walking && P.WantZone == ztNone) {
                for (const TZones& Zone : G.Zones) {
                    if (Zone.Installed && Zone.Type == ztKassa) {
                        R.Click(Middle(Zone.Rect));
                        H.RunFrames(20);
                        return true;
                    }
                }
            }
        }
        for (const TZones& Zone : G.Zones) {
            if (Zone.Installed && Zone.Dirty && !Zone.Busy) {
                R.Click(Middle(Zone.Rect));
                return true;
            }
        }
    }
    // A free customer carried to an open zone of her wish.
    for (const tPerson& P : G.Persons) {
        if (!IsFree(G, P)) {
            continue;
        }
        const int32_t Z = OpenZoneFor(G, P.WantZone);
        // Without an open zone for her wish she is left alone, before any click could pick her up,
        // and the next customer is tried.
        if (Z < 0) {
            continue;
        }
        R.Click(SpriteMiddleOf(G, P));
        // The click picked nobody up. It still counts as a move, since Click has run three frames.
        if (G.DragPers[0] < 0) {
            return true;
        }
        const TPoint Over = Middle(G.Zones[static_cast<size_t>(Z)].Rect);
        R.Click({Over.X - 25, Over.Y - 25});
        return true;
    }
    return false;
}
