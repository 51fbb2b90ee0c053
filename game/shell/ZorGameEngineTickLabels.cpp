/*
 * Runs animated numbers on window labels. AddTickElement queues an element in Game->TickElements,
 * and each TickInterfaceElement call works out its value from the elapsed time, writes the caption
 * and marks the element inactive at its end. StopTickInterfaceElement touches no label: it alters
 * the elements so that the next tick takes them silently to their end value. Ticks must therefore
 * go on after a stop for the final numbers to appear.
 */
#include "engine/core/ZorLogEngine.h"
#include "engine/core/ZorSound.h"
#include "engine/interface/ZorInterfaceEngine.h"
#include "game/shell/ZorGameEngine.h"
#include "game/simulation/Game.h"
#include "platform/os/Random.h"

#include <cmath>

// Count-up labels: a label of a window shows a number that runs from a start value to an
// end value over a given time, shaking while it changes, with a tick sound at a steady
// pace and an optional closing sound.

namespace {

// Empty, non-numeric or out-of-range text gives 0 instead of an exception, so an odd position
// value does not keep AddTickElement from queuing the label.
int32_t ToInteger(const std::string& Text) {
    try {
        return Text.empty() ? 0 : std::stoi(Text);
    } catch (const std::exception&) {
        return 0;
    }
}

// Ticks are kept in 32 bits and compared as the clock's low 32 bits wrap, so a long
// uptime never makes a later tick look earlier. 0 means "at once".
int32_t Ticks32(int64_t Time) {
    return static_cast<int32_t>(static_cast<uint32_t>(Time));
}
// Subtracting as unsigned and reading the result as signed survives the wrap: Then 2147483647 and
// Now -2147483648 give 1. The sign is right only while the two times are less than 2^31 apart.
int64_t Since(int32_t Now, int32_t Then) {
    return static_cast<int32_t>(static_cast<uint32_t>(Now) - static_cast<uint32_t>(Then));
}

// An empty name is silent, which is why clearing TickSound and EndSound is enough to mute an
// element.
void PlayAtOnce(const std::string& Event) {
    if (Sounds && !Event.empty()) {
        Sounds->AddSoundEffect(Event, 100, -1, false, 0, 0, 0, 0, 0, 0);
    }
}

} // namespace

void TZorGameEngine::AddTickElement(const std::string& LabelName, int32_t StartValue, int32_t EndValue,
                                    int32_t Duration, int32_t StartTime, int32_t SoundInterval,
                                    const std::string& Prefix, const std::string& TickSound,
                                    const std::string& EndSound, const TIntegers& ShowObjects, bool AsTime) {
    try {
        TTickElement Element;
        Element.LabelName = LabelName;
        Element.StartTime = StartTime;
        Element.SoundInterval = SoundInterval;
        Element.StartValue = StartValue;
        Element.EndValue = EndValue;
        Element.Value = StartValue;
        Element.Duration = Duration;
        Element.Active = 1;
        Element.TickSound = TickSound;
        Element.Prefix = Prefix;
        Element.EndSound = EndSound;
        Element.AsTime = AsTime ? 1 : 0;
        Element.ObjectsShown = 0;
        Element.ShowObjects = ShowObjects;
        if (InterfaceEngine) {
            // The resting place is read once, here, and the shake is measured from it. The label
            // must be at rest when this is called, or a shifted place becomes its home.
            Element.Left = ToInteger(InterfaceEngine->GetObjectValue(LabelName, "Left").AsString());
            Element.Top = ToInteger(InterfaceEngine->GetObjectValue(LabelName, "Top").AsString());
        }
        // With nothing to count, the element ends silently on its first tick, which still shows
        // its objects and writes the caption.
        if (EndValue == StartValue) {
            Element.Duration = 0;
            Element.TickSound.clear();
            Element.EndSound.clear();
        }
        Game->TickElements.push_back(std::move(Element));
    } catch (const std::exception&) {
        LogError("TZorGameEngine.AddTickElement (" + LabelName + "...)");
    }
}

void TZorGameEngine::TickInterfaceElement(int64_t Time) {
    try {
        if (!Game || !InterfaceEngine) {
            return;
        }
        TZorInterfaceEngine& Windows = *InterfaceEngine;
        const auto Place = [&](const TTickElement& Element, int32_t Left, int32_t Top) {
            Windows.SetObjectProperty(Element.LabelName, "Left", std::to_string(Left));
            Windows.SetObjectProperty(Element.LabelName, "Top", std::to_string(Top));
        };
        const int32_t Now = Ticks32(Time);
        for (TTickElement& Element : Game->TickElements) {
            // A StartTime of 0 counts as the full duration elapsed, so the element finishes on
            // this tick. Otherwise a start still ahead gives a value of 0 or less and the element
            // waits.
            const int64_t Elapsed = Element.StartTime == 0 ? Element.Duration : Since(Now, Element.StartTime);
            if (!Element.Active || (Element.StartTime != 0 && Elapsed <= 0)) {
                continue;
            }
            // 1.
            if (!Element.ObjectsShown) {
                // Set before the loop so the objects are made visible only once; if something
                // hides them later, the count does not bring them back.
                Element.ObjectsShown = 1;
                for (int32_t Index : Element.ShowObjects) {
                    if (Index >= 0 && static_cast<size_t>(Index) < Windows.Objects.size()) {
                        if (auto* Object = dynamic_cast<TZorInterfaceObject*>(Windows.Objects[Index].get())) {
                            Object->SetVisible(true);
                        }
                    }
                }
            }
            // 2.
            int32_t Value = Element.StartValue;
            if (Element.Duration > 0) {
                // A linear ramp, computed in double so the product cannot overflow 32 bits. From
                // 100 to 300 over 2000, at 500 elapsed: 200 * 500 / 2000 + 100 = 150.
                const double Ramp = static_cast<double>(Element.EndValue - Element.StartValue) *
                                        static_cast<double>(Elapsed) / Element.Duration +
                                    Element.StartValue;
                Value = static_cast<int32_t>(std::nearbyint(Ramp));
            }
            // 3. The label shakes while its number changes.
            if (Value != Element.Value) {
                const int32_t R = RandomInt(5);
                const int32_t S = RandomInt(5);
                // Offsets start from the stored place and not the current one, so repeated shakes
                // do not make the label drift.
                Place(Element, Element.Left + R - 2, Element.Top + S - 2);
            }
            // 4, 5.
            Element.Value = Value;
            // The next sound is timed from this tick, not from the planned moment, so a late tick
            // plays one sound and does not catch up on missed ones.
            if (Element.NextSoundTime == 0 || Since(Now, Element.NextSoundTime) > 0) {
                Element.NextSoundTime = Ticks32(Time + Element.SoundInterval);
                PlayAtOnce(Element.TickSound);
            }
            // 6.
            if (Elapsed >= Element.Duration || Element.Value >= Element.EndValue) {
                Element.Value = Element.EndValue;
                Element.Active = 0;
                PlayAtOnce(Element.EndSound);
                Place(Element, Element.Left, Element.Top);
            }
            // 7.
            std::string Text;
            // Shows what is left, not what has passed: with an end value of 90 and a current value
            // of 30, the text is made from 60, and it ends at 0.
            if (Element.AsTime) {
                TimeToText(Element.EndValue - Element.Value, Text);
            } else {
                Text = std::to_string(Element.Value);
            }
            Windows.SetObjectProperty(Element.LabelName, "Caption", Element.Prefix + Text);
        }
    } catch (const std::exception&) {
        LogError("TZorGameEngine.TickInterfaceElement");
    }
}

// Elements that have already finished are changed too, without effect, because the tick skips
// inactive ones.
void TZorGameEngine::StopTickInterfaceElement() {
    try {
        if (!Game) {
            return;
        }
        for (TTickElement& Element : Game->TickElements) {
            // Also cuts short the wait of an element whose start is still ahead, so it completes
            // on the next tick as well.
            Element.StartTime = 0;
            Element.TickSound.clear();
            Element.EndSound.clear();
        }
    } catch (const std::exception&) {
        LogError("TZorGameEngine.StopTickInterfaceElement");
    }
}
