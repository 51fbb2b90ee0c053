/*
 * Checks the property classes of ZorProperties.h through their text form, their typed accessors
 * and the messages they log. Most tests are table driven: a row names a kind, Make builds a new
 * object for it behind the TZorProperty interface, the test applies the row's steps and compares
 * the resulting text and the log with the row. Because each row gets its own property and its own
 * TLogCapture, rows don't depend on one another or on their order. Messages are compared as whole
 * strings, so changing the wording of one means changing the rows that expect it.
 */
#include "engine/core/ZorProperties.h"

#include "engine/core/PropertyTestSupport.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>

namespace {

// Selects the class in Make and labels rows in failure traces. The enum is unscoped, which lets
// std::to_string(C.Kind) convert it to a number, so kInt shows as 0 and kStringArray as 5.
enum TKind { kInt, kFloat, kString, kIntArray, kFloatArray, kStringArray };

// Hands out a new object on each call, owned by the caller.
std::unique_ptr<TZorProperty> Make(TKind Kind) {
    switch (Kind) {
    case kInt:
        return std::make_unique<TZorIntProperty>();
    case kFloat:
        return std::make_unique<TZorFloatProperty>();
    case kString:
        return std::make_unique<TZorStringProperty>();
    case kIntArray:
        return std::make_unique<TZorIntArrayProperty>();
    case kFloatArray:
        return std::make_unique<TZorFloatArrayProperty>();
    case kStringArray:
        return std::make_unique<TZorStringArrayProperty>();
    }
    // Reached only for a value without a case above. The tests dereference the result unchecked,
    // so a new enumerator needs its own case.
    return nullptr;
}

// A property set from Before, then from Text: its text form and what was logged.
struct TTextCase {
    TKind Kind;
    // Empty means that no earlier value is set, not that an empty text is applied.
    const char* Before;
    const char* Text;
    const char* Expected;
    // Only what setting Text itself logs; {} demands silence.
    TProblems Logged;
};

// A scalar that refuses its text keeps the old value: 2147483648 is one past the int32_t maximum,
// so 5 stays. A number array is instead rebuilt item by item, dropping bad items with one error
// each. Code is the 1-based position inside the item where reading failed: 3 for the a in "12ab",
// and 10 for 99999999999, whose tenth digit leaves the range. A single trailing blank adds no
// item, but a doubled blank makes an empty one. Empty text leaves a number array as it was, with a
// warning, yet silently clears a string array.
const TTextCase ValueCases[] = {
    {kInt, "", "42", "42", {}},
    {kInt, "", "-7", "-7", {}},
    {kInt, "", "+7", "7", {}},
    {kInt, "5", "abc", "5", {"E TZorIntProperty.SetValueByString abc"}},
    {kInt, "5", "2147483648", "5", {"E TZorIntProperty.SetValueByString 2147483648"}},
    {kInt, "5", "-2147483648", "-2147483648", {}},
    {kInt, "5", "", "5", {"E TZorIntProperty.SetValueByString "}},
    {kFloat, "", "2.5", "2.500000", {}},
    {kFloat, "", "0.1234567", "0.123457", {}},
    {kFloat, "", "-2", "-2.000000", {}},
    {kFloat, "", "1e3", "1000.000000", {}},
    {kFloat, "", "-0.0000001", "0.000000", {}},
    {kFloat, "1", "1,5", "1.000000", {"E TZorFloatProperty.SetValueByString (1,5)"}},
    {kFloat, "1", "nan", "1.000000", {"E TZorFloatProperty.SetValueByString (nan)"}},
    {kFloat, "1", "1e999", "1.000000", {"E TZorFloatProperty.SetValueByString (1e999)"}},
    {kString, "", " any <text> ", " any <text> ", {}},
    {kIntArray, "", "1 2", "1 2 ", {}},
    {kIntArray, "", "3 7 12 ", "3 7 12 ", {}},
    {kIntArray, "", "5", "5 ", {}},
    {kIntArray, "", "1  2", "1 2 ", {"E TZorIntArrayProperty.SetValueByString (1  2) Code=1"}},
    {kIntArray, "9 9", " ", "", {"E TZorIntArrayProperty.SetValueByString ( ) Code=1"}},
    {kIntArray, "", "12ab 3", "3 ", {"E TZorIntArrayProperty.SetValueByString (12ab 3) Code=3"}},
    {kIntArray, "", "1\t2 3", "3 ", {"E TZorIntArrayProperty.SetValueByString (1\t2 3) Code=2"}},
    {kIntArray,
     "",
     "99999999999 1",
     "1 ",
     {"E TZorIntArrayProperty.SetValueByString (99999999999 1) Code=10"}},
    {kIntArray, "4 5", "", "4 5 ", {"W TZorIntArrayProperty.SetValueByString StringValue=''"}},
    {kFloatArray, "", "1.5", "1.500000 ", {}},
    {kFloatArray, "", "-2 0.1234567 ", "-2.000000 0.123457 ", {}},
    {kFloatArray, "", "1.5x 2", "2.000000 ", {"E TZorFloatArrayProperty.SetValueByString (1.5x 2) Code=4"}},
    {kFloatArray, "4", "", "4.000000 ", {"W TZorFloatArrayProperty.SetValueByString StringValue=''"}},
    {kStringArray, "", "a\r\nb\r\n", "a\r\nb\r\n", {}},
    {kStringArray, "", "a\r\n\r\nb", "a\r\n\r\nb\r\n", {}},
    {kStringArray, "", "a\rb\nc", "a\r\nb\r\nc\r\n", {}},
    {kStringArray, "", "\r\n", "\r\n", {}},
    {kStringArray, "a\r\n", "", "", {}},
};

TEST(ZorProperties, ValuesFromTextAndBack) {
    for (const TTextCase& C : ValueCases) {
        SCOPED_TRACE(std::to_string(C.Kind) + " [" + C.Text + "]");
        TLogCapture Log;
        auto Property = Make(C.Kind);
        // A default unlike the initial zero, readable by each kind, so that a SetValueByString
        // that also wrote the default would show up below.
        Property->SetDefaultValueByString("7");
        if (*C.Before != '\0') {
            Property->SetValueByString(C.Before);
        }
        // Read back instead of compared with "7", because the form depends on the kind: a float
        // gives "7.000000" and an integer array "7 ".
        const std::string Default = Property->GetDefaultValueAsString();
        // Marks how much was logged during preparation, so those messages can be cut off later.
        const TProblems Before = Problems(Log);
        Property->SetValueByString(C.Text);
        EXPECT_EQ(Property->GetValueAsString(), C.Expected);
        EXPECT_EQ(Property->GetDefaultValueAsString(), Default);
        TProblems Logged = Problems(Log);
        // Relies on the second list starting with the same entries as the first. With 1 message
        // before and 2 after, only the last one remains. The cast is there because iterator
        // arithmetic takes a signed offset.
        Logged.erase(Logged.begin(), Logged.begin() + static_cast<long>(Before.size()));
        EXPECT_EQ(Logged, C.Logged);
    }
}

// Defaults follow the same reading rules as values. A refused scalar leaves the default at its
// initial zero, while "1 x" keeps the good item 1 and drops x, with Code counted from the start of
// that item.
const TTextCase DefaultCases[] = {
    {kInt, "", "x", "0", {"E TZorIntProperty.SetDefaultValueByString (x)"}},
    {kFloat, "", "1.5.", "0.000000", {"E TZorFloatProperty.SetDefaultValueByString (1.5.)"}},
    {kIntArray, "", "", "", {"W TZorIntArrayProperty.DefaultSetValueByString StringValue=''"}},
    {kIntArray, "", "1 x", "1 ", {"E TZorIntArrayProperty.SetDefaultValueByString (1 x) Code=1"}},
    {kFloatArray, "", "", "", {"W TZorFloatArrayProperty.SetDefaultValueByString StringValue=''"}},
    {kFloatArray,
     "",
     "1.5 2,5",
     "1.500000 ",
     {"E TZorFloatArrayProperty.SetDefaultValueByString (1.5 2,5) Code=2"}},
    {kStringArray, "", "x\r\ny", "x\r\ny\r\n", {}},
};

TEST(ZorProperties, DefaultsFromTextKeepTheValueUntilSetDefault) {
    for (const TTextCase& C : DefaultCases) {
        SCOPED_TRACE(std::to_string(C.Kind) + " [" + C.Text + "]");
        TLogCapture Log;
        auto Property = Make(C.Kind);
        // Taken before the default changes, to prove that setting a default leaves the current
        // value alone.
        const std::string FreshValue = Property->GetValueAsString();
        Property->SetDefaultValueByString(C.Text);
        EXPECT_EQ(Property->GetDefaultValueAsString(), C.Expected);
        EXPECT_EQ(Property->GetValueAsString(), FreshValue);
        EXPECT_EQ(Problems(Log), C.Logged);
        // Comes after the log comparison, so this step is checked only by the value it produces.
        Property->SetDefault();
        EXPECT_EQ(Property->GetValueAsString(), C.Expected);
    }
}

TEST(ZorProperties, NewPropertiesHoldZero) {
    // One text serves for both value and default, as the two start equal. Arrays start without
    // elements, hence "" and not "0 ".
    const std::pair<TKind, const char*> Cases[] = {{kInt, "0"},     {kFloat, "0.000000"}, {kString, ""},
                                                   {kIntArray, ""}, {kFloatArray, ""},    {kStringArray, ""}};
    for (const auto& [Kind, Text] : Cases) {
        auto Property = Make(Kind);
        EXPECT_EQ(Property->GetValueAsString(), Text);
        EXPECT_EQ(Property->GetDefaultValueAsString(), Text);
    }
}

// Typed access on a property: Setup is applied first, then Act, whose result is shown as
// text; the property's text form afterwards and what was logged.
struct TAccessCase {
    const char* Name;
    TKind Kind;
    // Empty skips the text step, leaving the property as constructed.
    const char* Start;
    // Receives the base class, so a row can also call accessors that belong to another kind.
    std::function<std::string(TZorProperty&)> Act;
    // Rows that only write return "". Some reads append "|" so that an empty string read is
    // visible as such.
    const char* Result;
    // Read once Act has finished; for refused calls it equals the text form of Start.
    const char* After;
    TProblems Logged;
};

// The overloads follow the accessor's return type, so a read of the wrong type shows as "-1" from
// GetInteger but "-1.000000" from GetFloat.
std::string Text(int32_t V) {
    return std::to_string(V);
}
// Gives the same six decimals as the text form of a float property, so 2.25 becomes "2.250000".
std::string Text(double V) {
    return FloatToFixed6(V);
}
// Puts a comma after each element, the last included: {1, -2} gives "1,-2," and an empty list
// gives "".
std::string Text(const TIntegers& V) {
    std::string S;
    for (int32_t I : V) {
        S += std::to_string(I) + ",";
    }
    return S;
}

const TAccessCase AccessCases[] = {
    // Each class answers the calls of its own type; Index does not matter to a scalar.
    {"int get", kInt, "8", [](TZorProperty& P) { return Text(P.GetInteger(-1)); }, "8", "8", {}},
    {"int set",
     kInt,
     "8",
     [](TZorProperty& P) {
         P.SetInteger(3, 99);
         return std::string();
     },
     "",
     "3",
     {}},
    {"float set",
     kFloat,
     "1",
     [](TZorProperty& P) {
         P.SetFloat(2.25, -1);
         return Text(P.GetFloat(5));
     },
     "2.250000",
     "2.250000",
     {}},
    {"string set",
     kString,
     "a",
     [](TZorProperty& P) {
         P.SetString("b", -1);
         return P.GetString(0);
     },
     "b",
     "b",
     {}},
    // Calls of another type are silent: nothing changes, the reads give -1, -1.0, "" or [].
    {"string get int", kString, "a", [](TZorProperty& P) { return Text(P.GetInteger(-1)); }, "-1", "a", {}},
    {"float set int",
     kFloat,
     "1.5",
     [](TZorProperty& P) {
         // The value is not converted to 4, and the -1 read back is the answer for a wrong type,
         // neither the index passed in nor a rounded 1.5.
         P.SetInteger(4, -1);
         return Text(P.GetInteger(-1));
     },
     "-1",
     "1.500000",
     {}},
    {"int get float", kInt, "1", [](TZorProperty& P) { return Text(P.GetFloat(-1)); }, "-1.000000", "1", {}},
    {"int get string", kInt, "1", [](TZorProperty& P) { return P.GetString(-1) + "|"; }, "|", "1", {}},
    {"float array get ints",
     kFloatArray,
     "1 2",
     [](TZorProperty& P) { return Text(P.GetIntegerArray()); },
     "",
     "1.000000 2.000000 ",
     {}},
    {"int set array",
     kInt,
     "1",
     [](TZorProperty& P) {
         // Three array calls in a row on a scalar; if one of them took effect or logged, the
         // unchanged "1" or the empty log would fail.
         P.SetIntegerArray({5});
         P.AddElementToArray(0);
         P.DeleteElementFromArray(0);
         return std::string();
     },
     "",
     "1",
     {}},
    // Arrays check the index.
    {"int array get",
     kIntArray,
     "4 5 6",
     [](TZorProperty& P) { return Text(P.GetInteger(2)); },
     "6",
     "4 5 6 ",
     {}},
    {"int array get -1",
     kIntArray,
     "4 5 6",
     [](TZorProperty& P) { return Text(P.GetInteger(-1)); },
     "0",
     "4 5 6 ",
     {"W TZorIntArrayProperty.GetInteger (-1)"}},
    {"int array set",
     kIntArray,
     "4 5 6",
     [](TZorProperty& P) {
         P.SetInteger(9, 1);
         return std::string();
     },
     "",
     "4 9 6 ",
     {}},
    {"int array set 3",
     kIntArray,
     "4 5 6",
     [](TZorProperty& P) {
         // Index 3 equals the element count, the first one out of range; the write is dropped and
         // doesn't extend the array.
         P.SetInteger(9, 3);
         return std::string();
     },
     "",
     "4 5 6 ",
     {"W TZorIntArrayProperty.SetInteger (9, 3) Incorrect Index"}},
    {"int array whole",
     kIntArray,
     "4",
     [](TZorProperty& P) {
         // Replaces the whole content, so the length goes from one element to two.
         P.SetIntegerArray({1, -2});
         return Text(P.GetIntegerArray());
     },
     "1,-2,",
     "1 -2 ",
     {}},
    {"float array set -1",
     kFloatArray,
     "1",
     [](TZorProperty& P) {
         // The warning prints the number as 1.5, not in the six-decimal form used for values.
         P.SetFloat(1.5, -1);
         return std::string();
     },
     "",
     "1.000000 ",
     {"W TZorFloatArrayProperty.SetFloat Index Error 1.5, -1"}},
    {"float array get 5",
     kFloatArray,
     "1",
     [](TZorProperty& P) { return Text(P.GetFloat(5)); },
     "0.000000",
     "1.000000 ",
     {"W TZorFloatArrayProperty.GetFloat Index Error )5)"}},
    {"float array set",
     kFloatArray,
     "1 2",
     [](TZorProperty& P) {
         P.SetFloat(0.5, 1);
         return Text(P.GetFloat(1));
     },
     "0.500000",
     "1.000000 0.500000 ",
     {}},
    {"string array set 2",
     kStringArray,
     "a\nb",
     [](TZorProperty& P) {
         // The lone line feed in Start already separates two elements, so 2 is just past the end.
         P.SetString("x", 2);
         return std::string();
     },
     "",
     "a\r\nb\r\n",
     {"W TZorStringArrayProperty.SetString (x, 2)"}},
    {"string array get -1",
     kStringArray,
     "a",
     [](TZorProperty& P) { return P.GetString(-1) + "|"; },
     "|",
     "a\r\n",
     {"W TZorStringArrayProperty.GetString (-1)"}},
    {"string array whole",
     kStringArray,
     "a",
     [](TZorProperty& P) {
         // The empty middle string counts as an element: it is written as a bare line ending, and
         // "q" stays at index 2.
         P.SetStringArray({"p", "", "q"});
         return P.GetString(2);
     },
     "q",
     "p\r\n\r\nq\r\n",
     {}},
    // Growing doubles the element at a valid index; any other index appends a zero.
    {"add 1",
     kIntArray,
     "4 5 6",
     [](TZorProperty& P) {
         // The copy lands beside its original and 6 moves up to index 3.
         P.AddElementToArray(1);
         return std::string();
     },
     "",
     "4 5 5 6 ",
     {}},
    {"add 2",
     kIntArray,
     "4 5 6",
     [](TZorProperty& P) {
         // The last valid index still doubles its element, here 6; one higher appends a zero.
         P.AddElementToArray(2);
         return std::string();
     },
     "",
     "4 5 6 6 ",
     {}},
    {"add -1",
     kIntArray,
     "4 5 6",
     [](TZorProperty& P) {
         // Unlike reading, writing or deleting, adding at an index outside the array logs nothing.
         P.AddElementToArray(-1);
         return std::string();
     },
     "",
     "4 5 6 0 ",
     {}},
    {"add 3",
     kIntArray,
     "4 5 6",
     [](TZorProperty& P) {
         P.AddElementToArray(3);
         return std::string();
     },
     "",
     "4 5 6 0 ",
     {}},
    {"add float",
     kFloatArray,
     "1",
     [](TZorProperty& P) {
         P.AddElementToArray(9);
         return std::string();
     },
     "",
     "1.000000 0.000000 ",
     {}},
    {"add string",
     kStringArray,
     "a\nb",
     [](TZorProperty& P) {
         P.AddElementToArray(0);
         return std::string();
     },
     "",
     "a\r\na\r\nb\r\n",
     {}},
    // Deleting moves the later elements down; an index outside leaves the array whole.
    {"delete 0",
     kIntArray,
     "4 5 6",
     [](TZorProperty& P) {
         P.DeleteElementFromArray(0);
         return std::string();
     },
     "",
     "5 6 ",
     {}},
    {"delete 2",
     kIntArray,
     "4 5 6",
     [](TZorProperty& P) {
         // Removing the last element leaves nothing to move down; only the length shrinks.
         P.DeleteElementFromArray(2);
         return std::string();
     },
     "",
     "4 5 ",
     {}},
    {"delete 7",
     kIntArray,
     "4 5 6",
     [](TZorProperty& P) {
         P.DeleteElementFromArray(7);
         return std::string();
     },
     "",
     "4 5 6 ",
     {"W TZorIntArrayProperty.DeleteElementFromArray (7) Incorrect index"}},
    {"delete empty",
     kIntArray,
     "",
     [](TZorProperty& P) {
         // An empty array has no valid index, so even 0 is refused. Start is empty too, which
         // keeps the warning about empty text out of this row's log.
         P.DeleteElementFromArray(0);
         return std::string();
     },
     "",
     "",
     {"W TZorIntArrayProperty.DeleteElementFromArray (0) Incorrect index"}},
    {"delete float -1",
     kFloatArray,
     "1 2",
     [](TZorProperty& P) {
         P.DeleteElementFromArray(-1);
         return std::string();
     },
     "",
     "1.000000 2.000000 ",
     {"W TZorFloatArrayProperty.DeleteElementFromArray (-1)"}},
    {"delete string",
     kStringArray,
     "a\nb",
     [](TZorProperty& P) {
         P.DeleteElementFromArray(0);
         return std::string();
     },
     "",
     "b\r\n",
     {}},
    {"delete string 2",
     kStringArray,
     "a\nb",
     [](TZorProperty& P) {
         P.DeleteElementFromArray(2);
         return std::string();
     },
     "",
     "a\r\nb\r\n",
     {"W TZorStringArrayProperty.DeleteElementFromArray (2)"}},
};

TEST(ZorProperties, TypedAccessAndArrayElements) {
    for (const TAccessCase& C : AccessCases) {
        SCOPED_TRACE(C.Name);
        TLogCapture Log;
        auto Property = Make(C.Kind);
        // Setting an empty text would log a warning on number arrays, and the log comparison below
        // covers the whole row, including this step.
        if (*C.Start != '\0') {
            Property->SetValueByString(C.Start);
        }
        // Act has to run before the text form is read, since the next check looks at its effect.
        EXPECT_EQ(C.Act(*Property), C.Result);
        EXPECT_EQ(Property->GetValueAsString(), C.After);
        EXPECT_EQ(Problems(Log), C.Logged);
    }
}

TEST(ZorProperties, ArraysAreCopiedInAndOut) {
    TZorIntArrayProperty Property;
    TIntegers Given = {1, 2};
    Property.SetIntegerArray(Given);
    // If the property still referred to Given, its text would now start with 9.
    Given[0] = 9;
    TIntegers Taken = Property.GetIntegerArray();
    Taken[1] = 9;
    EXPECT_EQ(Property.GetValueAsString(), "1 2 ");

    // SetDefault copies element by element, so later changes do not touch the default.
    Property.SetDefaultValueByString("3 4");
    Property.SetDefault();
    // The value becomes "0 4 "; storage shared with the default would turn that into "0 4 " as
    // well.
    Property.SetInteger(0, 0);
    EXPECT_EQ(Property.GetDefaultValueAsString(), "3 4 ");
}

TEST(ZorProperties, ManyBadItemsLogABoundedNumberOfErrors) {
    TLogCapture Log;
    TZorIntArrayProperty Property;
    std::string Text;
    // Builds "1x 1 12x 1 ...", which is 1000 bad items alternating with 1000 good ones.
    for (int I = 0; I < 1000; ++I) {
        // Neighbouring messages differ (Code=2, Code=3), so the log writes each one.
        Text += (I % 2 == 0 ? "1x" : "12x");
        Text += " 1 ";
    }
    Property.SetValueByString(Text);
    // All the good items arrive, so reading carries on to the end of the text even after errors
    // are no longer logged.
    EXPECT_EQ(Property.GetIntegerArray().size(), 1000u);
    const TProblems Logged = Problems(Log);
    // The 1000 bad items yield 100 messages: the limit cuts the logging, not the parsing.
    EXPECT_EQ(Logged.size(), 100u);
}

} // namespace
