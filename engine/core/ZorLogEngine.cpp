/*
 * Writes the program's text log. A message passes from the free functions through LogEngine to the
 * default TLogFile, whose WriteMessage counts it, filters it by kind, folds repeats into a number
 * and then writes one line. Header, footer and line start are templates: ApplyTemplate cuts out
 * the placeholders and GetConstantText fills them from the file's counters, its last message, the
 * clocks and the system texts. LastMessage must therefore be up to date before a line is expanded.
 * Messages sent before StartLogEngine or after StopLogEngine go nowhere, and StopLogEngine writes
 * the footers before it frees the engine.
 */
#include "engine/core/ZorLogEngine.h"

#include "engine/core/CPUInfo.h"
#include "platform/os/Clock.h"
#include "platform/os/Files.h"
#include "platform/os/Paths.h"
#include "platform/os/SystemFacts.h"
#include "platform/os/WallClock.h"

#include <charconv>
#include <optional>

TZorLogEngine* LogEngine = nullptr;

namespace {

// Owns the engine that LogEngine points to. StartLogEngine and StopLogEngine have to change the
// two together, because the Log functions test just the plain pointer.
std::unique_ptr<TZorLogEngine> OwnedLogEngine;

const std::string kLineEnd = "\r\n";

std::string DefaultHeader() {
    // The widths make the title line as wide as the rules: "Log: " takes 5 characters, then 5, 25
    // and 45 make 80. The longest mode text, "[Errors, Warnings, Hints]", fills its 25 exactly, so
    // a longer one would be cut.
    return std::string(80, '=') + kLineEnd + "Log: %LogVersion|5;%DetalizationMode|25|[|];%DateTime|45;" +
           kLineEnd + kLineEnd + "System Information:" + kLineEnd + "  Processor     : %Processor;" +
           kLineEnd + "  Total Memory  : %TotalMemory;" + kLineEnd + "  Free HD Space : %FreeHDSpace;" +
           kLineEnd + "  OS            : %OS;" + kLineEnd + std::string(80, '-');
}

std::string DefaultFooter() {
    const std::string Blank(80, ' ');
    // The last blank line has no line end of its own, since WriteLine adds one after the expanded
    // footer.
    return std::string(80, '-') + kLineEnd +
           "[ Errors : %ErrorsCount; ,  Warnings : %WarningsCount; ,  Hints : %HintsCount; ]" + kLineEnd +
           Blank + kLineEnd + Blank + kLineEnd + Blank;
}

// ---- Dates -------------------------------------------------------------------------

// Days since 1970-01-01 of a date of the proleptic Gregorian calendar.
int64_t DaysFromCivil(int64_t Year, int64_t Month, int64_t Day) {
    // January and February count as the end of the year before, so that a leap day is the last day
    // of its year and shifts no later month.
    Year -= Month <= 2 ? 1 : 0;
    // Division in C++ rounds toward zero, so negative years are moved down first: -1 gives era -1
    // and year 399 of it, where plain division would give era 0 and a negative year.
    const int64_t Era = (Year >= 0 ? Year : Year - 399) / 400;
    const int64_t YearOfEra = Year - Era * 400;
    // Days before the month, counted from March: (153 * M + 2) / 5 gives 0 for March, 31 for April
    // and 61 for May, which follows the pattern of 31 and 30 day months.
    const int64_t DayOfYear = (153 * (Month > 2 ? Month - 3 : Month + 9) + 2) / 5 + Day - 1;
    const int64_t DayOfEra = YearOfEra * 365 + YearOfEra / 4 - YearOfEra / 100 + DayOfYear;
    // An era of 400 years has 146097 days, and 719468 moves day zero from 1 March of year 0 to
    // 1970-01-01. For that date the sum is 4 * 146097 + 135080 - 719468 = 0.
    return Era * 146097 + DayOfEra - 719468;
}

void CivilFromDays(int64_t Days, TLocalDateTime& Date) {
    Days += 719468;
    // Rounds down for negative day numbers too, so that DayOfEra stays within 0 to 146096.
    const int64_t Era = (Days >= 0 ? Days : Days - 146096) / 146097;
    const int64_t DayOfEra = Days - Era * 146097;
    // Takes the leap days out before dividing by 365. On the last day of an era, 146096 - 100 + 4
    // - 1 = 145999 gives year 399; without the corrections it would give 400.
    const int64_t YearOfEra = (DayOfEra - DayOfEra / 1460 + DayOfEra / 36524 - DayOfEra / 146096) / 365;
    const int64_t DayOfYear = DayOfEra - (365 * YearOfEra + YearOfEra / 4 - YearOfEra / 100);
    // Reverses the month formula of DaysFromCivil: day 306 of the March-based year gives (1530 +
    // 2) / 153 = 10, which is January, and the next line makes it day 1.
    const int64_t MonthIndex = (5 * DayOfYear + 2) / 153;
    Date.Day = static_cast<int32_t>(DayOfYear - (153 * MonthIndex + 2) / 5 + 1);
    Date.Month = static_cast<int32_t>(MonthIndex < 10 ? MonthIndex + 3 : MonthIndex - 9);
    // Needs Date.Month set already: January and February belong to the next calendar year, undoing
    // the shift made in DaysFromCivil.
    Date.Year = static_cast<int32_t>(YearOfEra + Era * 400 + (Date.Month <= 2 ? 1 : 0));
}

std::string TwoDigits(int32_t Value) {
    return std::string(1, static_cast<char>('0' + Value / 10 % 10)) + static_cast<char>('0' + Value % 10);
}

std::string WeekdayName(const TLocalDateTime& Date) {
    static const char* const Names[] = {"Sunday",   "Monday", "Tuesday", "Wednesday",
                                        "Thursday", "Friday", "Saturday"};
    const int64_t Days = DaysFromCivil(Date.Year, Date.Month, Date.Day);
    // The remainder is negative for dates before 1970, from -6 up, and adding 11 makes it positive
    // before the second remainder. Day 0 gives 11 % 7 = 4, Thursday, and day -1 gives 3,
    // Wednesday.
    return Names[((Days % 7) + 11) % 7]; // 1970-01-01 was a Thursday
}

std::string MonthName(const TLocalDateTime& Date) {
    static const char* const Names[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                        "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
    // A month outside 1 to 12 gives an empty text instead of reading past the table.
    return Date.Month >= 1 && Date.Month <= 12 ? Names[Date.Month - 1] : "";
}

// "dddd" weekday, "d" day, "mmm" month name, "yyyy" year, "hh", "nn", "ss" and "zzz"
// the time of day; any other character is copied.
std::string FormatDateTime(const std::string& Format, const TLocalDateTime& Date) {
    std::string Out;
    size_t I = 0;
    const auto At = [&](const char* Code) {
        // compare clamps the length to what is left of Format, so a code cut short by the end of
        // the text does not match and nothing past the end is read.
        return Format.compare(I, std::char_traits<char>::length(Code), Code) == 0;
    };
    while (I < Format.size()) {
        // Has to be tested before the single "d", which would otherwise take the weekday code as
        // four day numbers.
        if (At("dddd")) {
            Out += WeekdayName(Date), I += 4;
        } else if (At("yyyy")) {
            Out += std::to_string(Date.Year), I += 4;
        } else if (At("mmm")) {
            Out += MonthName(Date), I += 3;
        } else if (At("zzz")) {
            // Three digits with leading zeros: 7 becomes "0" and "07", so "007".
            Out += std::to_string(Date.Millisecond / 100 % 10) + TwoDigits(Date.Millisecond % 100), I += 3;
        } else if (At("hh")) {
            Out += TwoDigits(Date.Hour), I += 2;
        } else if (At("nn")) {
            Out += TwoDigits(Date.Minute), I += 2;
        } else if (At("ss")) {
            Out += TwoDigits(Date.Second), I += 2;
        } else if (At("d")) {
            Out += std::to_string(Date.Day), I += 1;
        } else {
            Out += Format[I++];
        }
    }
    return Out;
}

// Milliseconds since start as a time of day; whole days move the date on from
// 30 December 1899, day zero of the date values that the formats show.
TLocalDateTime ElapsedAsDateTime(int64_t Ms) {
    constexpr int64_t kMsPerDay = 86400000;
    // A clock reading earlier than the start counts as zero, which keeps the remainders below from
    // going negative.
    Ms = Ms < 0 ? 0 : Ms;
    TLocalDateTime Moment;
    CivilFromDays(DaysFromCivil(1899, 12, 30) + Ms / kMsPerDay, Moment);
    // What is left after whole days: 90061001 ms is one day and 3661001 ms, shown as 01:01:01:001
    // on 31 December 1899.
    const int64_t OfDay = Ms % kMsPerDay;
    Moment.Hour = static_cast<int32_t>(OfDay / 3600000);
    Moment.Minute = static_cast<int32_t>(OfDay / 60000 % 60);
    Moment.Second = static_cast<int32_t>(OfDay / 1000 % 60);
    Moment.Millisecond = static_cast<int32_t>(OfDay % 1000);
    return Moment;
}

// ---- Placeholders ------------------------------------------------------------------

// A width is a decimal number with an optional sign; anything else counts as none.
std::optional<int32_t> ParseWidth(const std::string& Text) {
    const char* Begin = Text.data();
    const char* End = Text.data() + Text.size();
    // from_chars takes a minus sign but no plus sign, so a plus is stepped over here.
    if (Begin != End && *Begin == '+') {
        ++Begin;
    }
    int32_t Value = 0;
    const auto [Stop, Error] = std::from_chars(Begin, End, Value);
    // Empty text, trailing characters such as "12x" and numbers too large for 32 bits all give no
    // width, which leaves the text at its own length.
    if (Begin == End || Error != std::errc() || Stop != End) {
        return std::nullopt;
    }
    // A negative width becomes 0, and that is not the same as none: both justifying functions then
    // return an empty text.
    return Value < 0 ? 0 : Value;
}

// Blanks appended and the first Width characters kept.
std::string LeftJustified(std::string Text, std::optional<int32_t> Width) {
    if (Width) {
        // resize does both jobs: it pads a short text with blanks and cuts a long one at the end.
        Text.resize(static_cast<size_t>(*Width), ' ');
    }
    return Text;
}

// Blanks put in front and the last Width characters kept.
std::string RightJustified(const std::string& Text, std::optional<int32_t> Width) {
    if (!Width) {
        return Text;
    }
    const size_t W = static_cast<size_t>(*Width);
    // With width 3, "7" becomes "  7" and "12345" becomes "345", so a number that is too wide
    // loses its leading digits.
    return Text.size() >= W ? Text.substr(Text.size() - W) : std::string(W - Text.size(), ' ') + Text;
}

std::string ModeText(uint8_t Mode) {
    // Names the kinds that pass the filter in WriteMessage, where a kind passes if its number is
    // not above the mode. The two have to change together. Mode 0 and modes above 3 give no text.
    switch (Mode) {
    case 1:
        return "Errors";
    case 2:
        return "Errors, Warnings";
    case 3:
        return "Errors, Warnings, Hints";
    default:
        return {};
    }
}

// Blanks and control characters cut from both ends.
std::string Trimmed(const std::string& Text) {
    size_t First = 0;
    size_t Last = Text.size();
    // The cast matters where char is signed: bytes from 128 up, as in UTF-8 text, would be
    // negative there and be cut as if they were blanks.
    while (First < Last && static_cast<unsigned char>(Text[First]) <= ' ') {
        ++First;
    }
    while (Last > First && static_cast<unsigned char>(Text[Last - 1]) <= ' ') {
        --Last;
    }
    return Text.substr(First, Last - First);
}

// The brand text followed by the instruction-set extensions in brackets.
std::string ProcessorText(const std::string& Brand, uint8_t Features) {
    std::string Text = Trimmed(Brand);
    if (Features == 0) {
        return Text;
    }
    static const struct {
        uint8_t Flag;
        const char* Name;
    } Extensions[] = {{CPU_MMX, "MMX "},   {CPU_SSE, "SSE "},     {CPU_SSE2, "SSE2 "},
                      {CPU_MMX2, "MMX2 "}, {CPU_3DNOW, "3DNow "}, {CPU_3DNOW2, "3DNow2 "}};
    Text += " (";
    for (const auto& Extension : Extensions) {
        if ((Features & Extension.Flag) != 0) {
            Text += Extension.Name;
        }
    }
    // Each extension name ends in a blank that separates it from the next, and trimming drops the
    // last one before the bracket closes.
    return Trimmed(Text) + ")";
}

std::string MegabytesText(uint64_t Bytes) {
    // A shift by 20 divides by 1048576 and rounds down, so anything below one megabyte shows as 0.
    return std::to_string(Bytes >> 20) + " Mb";
}

} // namespace

// ---- TLogFile ----------------------------------------------------------------------

TLogFile::TLogFile(const std::string& Path)
    : Header(DefaultHeader()), Footer(DefaultFooter()), FileName(ExtractFileName(Path)),
      FilePath(ExtractFilePath(Path)) {}

void TLogFile::WriteMessage(const std::string& Text, TMessageType Kind) noexcept {
    try {
        // Counted before any filter, so the footer's figures include every message.
        switch (Kind) {
        case TMessageType::Error:
            ++ErrorsCount;
            break;
        case TMessageType::Warning:
            ++WarningsCount;
            break;
        case TMessageType::Hint:
            ++HintsCount;
            break;
        default:
            break;
        }
        // Plain messages are kind 0 and so pass at every level. With level 1 errors pass too,
        // while warnings (2) and hints (3) stop here, already counted.
        if (static_cast<uint8_t>(Kind) > DetalizationMode || Disabled) {
            return;
        }
        // A repeated message is counted, not written again.
        if (Text == LastMessage.Text && Kind == LastMessage.MessageType) {
            // The repeats reach the file later as one line, when a different message arrives or
            // the footer is written.
            ++LastMessage.Count;
            return;
        }
        OpenLogFile();
        // Must come before LastMessage is replaced, as the template takes its count and kind from
        // there. After "A" and three more "A", a message "B" first writes "A" again with "*3" and
        // then its own line.
        if (LastMessage.Count > 0) {
            WriteMessageLine(LastMessage.Text);
            LastMessage.Count = 0;
        }
        // Set before the line is written, because the kind shown by the template is read from
        // LastMessage and not passed along.
        LastMessage.Text = Text;
        LastMessage.MessageType = Kind;
        WriteMessageLine(Text);
    } catch (...) {
        // The log never fails its caller; what could not be written is dropped.
    }
}

void TLogFile::OpenLogFile() {
    // The file stays open between lines; one that was moved or removed meanwhile is
    // started again at its path. The path is looked at once in each millisecond of the
    // program's clock, not for every line of a burst.
    const int64_t Now = Clock().NowMs();
    if (Opened && Out && Now == PathSeenMs) {
        return;
    }
    const std::string Path = FullPath();
    // Without an open handle, lines are appended by path, so it is enough that a file exists
    // there. With one, the path must still name that same file.
    if (Opened && (Out ? Out->IsAt(Path) : FileExists(Path))) {
        PathSeenMs = Now;
        return;
    }
    PathSeenMs = Now;
    // Stays true for the rest of the run. WriteFooter tests it, so a file that never got as far as
    // being started receives no footer.
    Opened = true;
    const std::string HeaderLine = ApplyTemplate(Header) + kLineEnd;
    // Rewrite is not cleared after the first start, so a file found at the path after the open one
    // was moved away is replaced as well, not appended to.
    if (Rewrite || !FileExists(Path)) {
        WriteWholeFile(Path, HeaderLine);
    } else {
        AppendToFile(Path, HeaderLine);
    }
    if (!Out) {
        Out = std::make_shared<TAppendFile>();
    }
    if (!Out->Open(Path)) {
        // With no handle, WriteBuffer falls back to appending each line by path, and the next
        // OpenLogFile goes by the file's existence.
        Out.reset();
    }
}

void TLogFile::WriteLine(const std::string& Line) {
    LineBuffer.assign(Line).append(kLineEnd);
    WriteBuffer();
}

void TLogFile::WriteBuffer() {
    if (Out && Out->IsOpen()) {
        Out->Append(LineBuffer);
    } else {
        AppendToFile(FullPath(), LineBuffer);
    }
}

void TLogFile::WriteMessageLine(const std::string& Text) {
    // The message follows the expanded line template as it stands, so a "%" in a name or
    // a server's text is written as it is. The line and its end are put together in one
    // buffer, kept between lines, and go to the file in one write.
    LineBuffer = ApplyTemplate(LineTemplate);
    LineBuffer.append(Text).append(kLineEnd);
    WriteBuffer();
}

void TLogFile::WriteRepeatedMessage() {
    // Count is left as it is, unlike in WriteMessage, so a second call would write the repeat line
    // again.
    if (LastMessage.Count > 0) {
        WriteMessageLine(LastMessage.Text);
    }
}

void TLogFile::WriteFooter() noexcept {
    try {
        if (Disabled || !Opened) {
            return;
        }
        // Looks at the path again, so if the file has been moved or removed, the footer follows a
        // new header. The pending repeat goes next, which keeps the footer last.
        OpenLogFile();
        WriteRepeatedMessage();
        WriteLine(ApplyTemplate(Footer));
    } catch (...) {
        // As for messages: a footer that cannot be written is dropped.
    }
}

std::string TLogFile::ApplyTemplate(const std::string& Template) const {
    std::string Out;
    size_t I = 0;
    while (I < Template.size()) {
        // A "%" that ends the template is copied, as no name can follow it.
        if (Template[I] != '%' || I + 1 == Template.size()) {
            Out += Template[I++];
            continue;
        }
        const size_t End = Template.find(';', I + 1);
        // A placeholder with no ";" runs to the end of the template. A ";" cannot be part of a
        // field, because the first one found closes the placeholder.
        const size_t BodyEnd = End == std::string::npos ? Template.size() : End;
        std::string Fields[4];
        size_t Field = 0;
        for (size_t J = I + 1; J < BodyEnd; ++J) {
            // "%TimeFromStart||hh:nn:ss:zzz;" gives the name, an empty width, the format as third
            // field and an empty fourth. Text after a fourth "|" is dropped.
            if (Template[J] == '|') {
                ++Field;
            } else if (Field < 4) {
                Fields[Field] += Template[J];
            }
        }
        Out += GetConstantText(Fields[0], Fields[1], Fields[2], Fields[3]);
        I = End == std::string::npos ? Template.size() : End + 1;
    }
    return Out;
}

const TConstant* TLogFile::FindConstant(const std::string& Name) const {
    for (const TConstant& Constant : Constants) {
        if (Constant.Name == Name) {
            return &Constant;
        }
    }
    return nullptr;
}

std::string TLogFile::GetConstantText(const std::string& Name, const std::string& Width,
                                      const std::string& Third, const std::string& Fourth) const {
    // A name has to be in Constants before its branch below is reached, so a new computed
    // placeholder needs both an entry in AddLogFile and a branch here. Names without a branch
    // return their stored value, and their width is ignored.
    if (Name.empty()) {
        return {};
    }
    const TConstant* Constant = FindConstant(Name);
    if (!Constant) {
        // An unknown placeholder is written back, without its closing ";".
        std::string Text = "%" + Name;
        for (const std::string* Part : {&Width, &Third, &Fourth}) {
            if (!Part->empty()) {
                Text += "|" + *Part;
            }
        }
        return Text;
    }
    const std::optional<int32_t> W = ParseWidth(Width);
    const int32_t Count = LastMessage.Count;
    if (Name == "LogVersion") {
        return LeftJustified(Constant->Value, W);
    }
    if (Name == "DetalizationMode") {
        // The brackets are added before justifying, so the width covers them as well.
        return LeftJustified(Third + ModeText(DetalizationMode) + Fourth, W);
    }
    if (Name == "DateTime") {
        return RightJustified(FormatDateTime(Third.empty() ? DateTimeFormat : Third, WallClock().Now()), W);
    }
    if (Name == "TimeFromStart") {
        // Lines come in bursts: the text is made once for each millisecond.
        const int64_t Elapsed = Engine ? Clock().NowMs() - Engine->StartTick : 0;
        const std::string& Format = Third.empty() ? TimeFromStartFormat : Third;
        TTimeText& Made = TimeText;
        // The text is reused while all three inputs are the same. The test for an empty text
        // covers first use, when the stored time of 0 could match by chance.
        if (Made.Text.empty() || Made.Elapsed != Elapsed || Made.Width != W || Made.Format != Format) {
            Made.Text = RightJustified(FormatDateTime(Format, ElapsedAsDateTime(Elapsed)), W);
            Made.Elapsed = Elapsed;
            Made.Width = W;
            Made.Format = Format;
        }
        return Made.Text;
    }
    if (Name == "MessagesCount") {
        // A single repeat shows no count. With a width, blanks of equal length take its place so
        // that columns line up: width 3 and prefix "*" give "*  2" or four blanks.
        if (Count > 1) {
            return Third + RightJustified(std::to_string(Count), W) + Fourth;
        }
        return W ? std::string(static_cast<size_t>(*W) + Third.size() + Fourth.size(), ' ') : std::string();
    }
    if (Name == "MessageType") {
        const TMessageType Kind = LastMessage.MessageType;
        if (Kind == TMessageType::Error || Kind == TMessageType::Warning) {
            // The prefix marks the first writing of a message; a repeat line gets blanks of the
            // same length, so the kind stays in its column.
            const std::string Prefix = Count == 0 ? Third : std::string(Third.size(), ' ');
            return Prefix + KindTexts[static_cast<size_t>(Kind)];
        }
        return Kind == TMessageType::Hint ? KindTexts[3] : std::string();
    }
    if (Name == "ErrorsCount") {
        return RightJustified(std::to_string(ErrorsCount), W);
    }
    if (Name == "WarningsCount") {
        return RightJustified(std::to_string(WarningsCount), W);
    }
    if (Name == "HintsCount") {
        return RightJustified(std::to_string(HintsCount), W);
    }
    return Constant->Value; // the system texts
}

// ---- TZorLogEngine -----------------------------------------------------------------

TZorLogEngine::TZorLogEngine() : StartTick(Clock().NowMs()) {
    // Has to run before AddLogFile, which copies the system texts into the file's constants. Later
    // changes to them would not reach a file already registered.
    LookSysInfo();
    DefaultLogFile = AddLogFile(ProgramFolder() + "Log.txt");
}

TLogFile* TZorLogEngine::AddLogFile(const std::string& Path) noexcept {
    try {
        const std::string Name = ExtractFileName(Path);
        // Files are told apart by name without folder, so the same name in another folder returns
        // the file registered first and the new path is not used.
        if (TLogFile* Existing = FindLogFile(Name)) {
            AddWarning("TZorLogEngine.AddLogFile(" + Name + ")" + " - Log file already exists!");
            return Existing;
        }
        auto File = std::make_unique<TLogFile>(Path);
        // The file reads StartTick through this pointer for the time since start. The engine owns
        // the file and so outlives it.
        File->Engine = this;
        File->Constants = {{"LogVersion", "1.00"},
                           {"Processor", Processor},
                           {"TotalMemory", TotalMemory},
                           {"OS", OS},
                           {"FreeHDSpace", FreeHDSpace},
                           {"DetalizationMode", ""},
                           {"DateTime", ""},
                           {"TimeFromStart", ""},
                           {"MessagesCount", ""},
                           {"MessageType", ""},
                           {"ErrorsCount", ""},
                           {"WarningsCount", ""},
                           {"HintsCount", ""}};
        LogFiles.push_back(std::move(File));
        // The list holds pointers, so the returned address stays valid when the list grows.
        return LogFiles.back().get();
    } catch (...) {
        // The constructor may therefore be left with a null DefaultLogFile, which is why the four
        // Add functions test it.
        return nullptr;
    }
}

TLogFile* TZorLogEngine::FindLogFile(const std::string& Name) const {
    for (const auto& File : LogFiles) {
        if (File->FileName == Name) {
            return File.get();
        }
    }
    return nullptr;
}

void TZorLogEngine::AddToLogFile(const std::string& Text, TMessageType Kind,
                                 const std::string& FileName) noexcept {
    // A name that is not registered drops the message without counting it anywhere.
    if (TLogFile* File = FindLogFile(FileName)) {
        File->WriteMessage(Text, Kind);
    }
}

void TZorLogEngine::AddMessage(const std::string& Text) noexcept {
    if (DefaultLogFile) {
        AddToLogFile(Text, TMessageType::Message, DefaultLogFile->FileName);
    }
}

void TZorLogEngine::AddError(const std::string& Text) noexcept {
    if (DefaultLogFile) {
        AddToLogFile(Text, TMessageType::Error, DefaultLogFile->FileName);
    }
}

void TZorLogEngine::AddWarning(const std::string& Text) noexcept {
    if (DefaultLogFile) {
        AddToLogFile(Text, TMessageType::Warning, DefaultLogFile->FileName);
    }
}

void TZorLogEngine::AddHint(const std::string& Text) noexcept {
    if (DefaultLogFile) {
        AddToLogFile(Text, TMessageType::Hint, DefaultLogFile->FileName);
    }
}

void TZorLogEngine::WriteFooters() noexcept {
    for (const auto& File : LogFiles) {
        File->WriteFooter();
    }
}

void TZorLogEngine::LookSysInfo() noexcept {
    // Whatever cannot be learned stays empty; the engine starts all the same.
    try {
        TCPUInfo Info;
        GetCPUInfo(Info);
        // The fields are filled in order, so a throw keeps those already set and leaves the rest
        // empty: if the OS text fails, processor and memory remain.
        Processor = ProcessorText(GetProcessorName(), Info.Features);
        TotalMemory = MegabytesText(SystemFacts().TotalMemoryBytes());
        OS = SystemFacts().OsText();
        const std::optional<uint64_t> Free = SystemFacts().FreeDiskBytes(ProgramFolder());
        // An unknown figure leaves the text empty instead of showing "0 Mb".
        if (Free) {
            FreeHDSpace = MegabytesText(*Free);
        }
    } catch (...) {
    }
}

// ---- The program's log -------------------------------------------------------------

void StartLogEngine() {
    // A second call keeps the running engine with its counters and start time.
    if (!OwnedLogEngine) {
        OwnedLogEngine = std::make_unique<TZorLogEngine>();
    }
    LogEngine = OwnedLogEngine.get();
}

void StopLogEngine() {
    if (OwnedLogEngine) {
        // Done explicitly, because the engine's destructor writes no footers.
        OwnedLogEngine->WriteFooters();
    }
    // Cleared before the engine is destroyed, so a Log call made during its destruction finds null
    // and does nothing.
    LogEngine = nullptr;
    OwnedLogEngine.reset();
}

void LogError(const std::string& Text) noexcept {
    if (LogEngine) {
        LogEngine->AddError(Text);
    }
}

void LogWarning(const std::string& Text) noexcept {
    if (LogEngine) {
        LogEngine->AddWarning(Text);
    }
}

void LogHint(const std::string& Text) noexcept {
    if (LogEngine) {
        LogEngine->AddHint(Text);
    }
}

void LogMessage(const std::string& Text) noexcept {
    if (LogEngine) {
        LogEngine->AddMessage(Text);
    }
}
