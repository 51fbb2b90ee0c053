/*
 * Turns one line of demo text into the kind of cursor event and its integer attributes, using
 * plain substring searches instead of an XML parser. Neither function keeps state or throws on
 * malformed numbers; unknown input gives None or 0.
 */
#include "game/campaign/GameDemo.h"

#include <charconv>
#include <limits>
#include <string>

// A demo file is read as raw text, a line at a time: the kind of event by its tag, and
// the values of its attributes as integers.

TPoint DemoMousePos;

TDemoEvent DemoLineEvent(std::string_view Line) {
    if (Line.find("<MouseMove ") != std::string_view::npos) {
        return TDemoEvent::Move;
    }
    if (Line.find("<MouseLDown ") != std::string_view::npos) {
        return TDemoEvent::Press;
    }
    if (Line.find("<MouseUp ") != std::string_view::npos) {
        return TDemoEvent::Release;
    }
    return TDemoEvent::None;
}

int32_t DemoLineValue(std::string_view Line, std::string_view Name) {
    // The quote in the key stops a name from matching a longer attribute that begins with it: X
    // does not match XY="5".
    const std::string Key = std::string(Name) + "=\"";
    const size_t Start = Line.find(Key);
    if (Start == std::string_view::npos) {
        return 0;
    }
    const size_t First = Start + Key.size();
    const size_t End = Line.find('"', First);
    // A value with no closing quote runs to the end of the line.
    const std::string_view Text = Line.substr(First, End == std::string_view::npos ? Line.npos : End - First);
    int64_t Value = 0;
    const char* Begin = Text.data();
    const char* Stop = Text.data() + Text.size();
    // std::from_chars rejects a leading plus, so it is stepped over first.
    if (Begin != Stop && *Begin == '+') {
        ++Begin;
    }
    const auto [Ptr, Error] = std::from_chars(Begin, Stop, Value);
    // Too big even for 64 bits: Value was not written, so the sign alone picks the limit.
    if (Error == std::errc::result_out_of_range) {
        return Begin != Stop && *Begin == '-' ? std::numeric_limits<int32_t>::min()
                                              : std::numeric_limits<int32_t>::max();
    }
    // Trailing text voids the number, so "12px" gives 0, not 12.
    if (Error != std::errc() || Ptr != Stop) {
        return 0;
    }
    if (Value > std::numeric_limits<int32_t>::max()) {
        return std::numeric_limits<int32_t>::max();
    }
    if (Value < std::numeric_limits<int32_t>::min()) {
        return std::numeric_limits<int32_t>::min();
    }
    return static_cast<int32_t>(Value);
}
