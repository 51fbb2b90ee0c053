/*
 * Checks reading and writing object properties by name, and the class descriptions behind it. Each
 * sample class fills a property table in DeclareProperties, linking names to fields or accessors
 * and pulling in its parent's table. SetPropertyText looks a name up there without regard to case,
 * converts the text to the property's kind and stores it, while GetPropertyValue returns a
 * variant. The last test covers the class descriptions themselves: names, parent links, creating
 * objects and keeping them in a list.
 */
#include "platform/vcl/TypeInfo.h"

#include <gtest/gtest.h>

#include <optional>

namespace {

enum class TShade { shLight, shDark, shDeep };
// Indexed by ordinal, so the order must match TShade: shDark is 1 and finds the second name. A new
// enumerator needs its name added at the same place.
constexpr const char* kShadeNames[] = {"shLight", "shDark", "shDeep"};

// One property of every kind, through fields and through accessors.
class TSample : public TPersistent {
    ZOR_DECLARE_CLASS(TSample)
public:
    int32_t Left = 0;
    uint32_t Delay = 0;
    uint8_t Alpha = 255;
    bool Visible = false;
    TShade Shade = TShade::shLight;
    std::string Picture;
    std::u16string Caption;

    const std::string& GetStyle() const { return Style; }
    void SetStyle(const std::string& Value) {
        // Throwing before the assignment is what lets the test see the old style survive a refused
        // write.
        if (Value == "refused")
            throw std::runtime_error("writer refused");
        Style = Value;
    }
    int32_t Written = 0; // how often SetTop ran
    void SetTop(int32_t Value) {
        Top = Value;
        ++Written;
    }
    int32_t Top = 0;

private:
    std::string Style;
};

void TSample::DeclareProperties(TPropertyTable& Table) {
    // Makes the parent's properties reachable through this class; without such a call they would
    // not be found here.
    Table.Inherit<TPersistent>();
    Table.Add("Left", &TSample::Left);
    Table.Add("Delay", &TSample::Delay);
    Table.Add("Alpha", &TSample::Alpha);
    Table.Add("Visible", &TSample::Visible);
    Table.Add("Shade", &TSample::Shade, kShadeNames);
    Table.Add("Picture", &TSample::Picture);
    Table.Add("Caption", &TSample::Caption);
    Table.Add("Style", &TSample::GetStyle, &TSample::SetStyle);
    // Reads take the field directly while writes go through SetTop, so Written counts the writes
    // made by name.
    Table.Add("Top", &TSample::Top, &TSample::SetTop);
}

// Declares "Left" again: its own property is found before the base's.
class TSampleChild : public TSample {
    ZOR_DECLARE_CLASS(TSampleChild)
public:
    int32_t ChildLeft = 0;
};

void TSampleChild::DeclareProperties(TPropertyTable& Table) {
    Table.Inherit<TSample>();
    // Differs from the inherited "Left" in case only, which is enough to hide it because lookup
    // ignores case. It wins although Inherit runs first.
    Table.Add("LEFT", &TSampleChild::ChildLeft);
}

class TAbstractSample : public TPersistent {
    ZOR_DECLARE_CLASS(TAbstractSample)
public:
    // Being pure virtual, this keeps the class from being instantiated, which is the case Create
    // has to answer with null.
    virtual void Draw() = 0;
};
void TAbstractSample::DeclareProperties(TPropertyTable& Table) {
    Table.Inherit<TPersistent>();
}

struct TSetCase {
    const char* Property;
    const char* Text;
    std::optional<TVariant> Read; // what reading gives afterwards; nothing when refused
};

// Numbers are tried at both ends of their range and one step past: 2147483647 is stored,
// 2147483648 refused. The whole text must be a number, so "12a", " 5" and an empty text fail,
// while a leading plus is accepted. Names match in any case but read back as declared, so "SHDEEP"
// gives "shDeep". Caption bytes E9 and 80 become U+00E9 and U+20AC.
const TSetCase SetCases[] = {
    // Signed 32-bit.
    {"Left", "-356", TVariant(-356)},
    {"left", "+7", TVariant(7)},
    {"Left", "2147483647", TVariant(2147483647)},
    {"Left", "-2147483648", TVariant(int64_t{-2147483648LL})},
    {"Left", "2147483648", std::nullopt},
    {"Left", "-2147483649", std::nullopt},
    {"Left", "12a", std::nullopt},
    {"Left", " 5", std::nullopt},
    {"Left", "1.5", std::nullopt},
    {"Left", "", std::nullopt},
    {"Left", "-", std::nullopt},
    {"Left", "99999999999999999999999", std::nullopt},
    // Unsigned 32-bit.
    {"Delay", "4294967295", TVariant(int64_t{4294967295LL})},
    {"Delay", "4294967296", std::nullopt},
    {"Delay", "-1", std::nullopt},
    // Byte.
    {"Alpha", "0", TVariant(0)},
    {"ALPHA", "255", TVariant(255)},
    {"Alpha", "300", std::nullopt},
    {"Alpha", "256", std::nullopt},
    {"Alpha", "-1", std::nullopt},
    // Boolean, by value name in any case.
    {"visible", "true", TVariant("True")},
    {"Visible", "FALSE", TVariant("False")},
    {"Visible", "1", std::nullopt},
    {"Visible", "yes", std::nullopt},
    {"Visible", "", std::nullopt},
    // Enumeration, by value name only.
    {"Shade", "SHDEEP", TVariant("shDeep")},
    {"shade", "shDark", TVariant("shDark")},
    {"Shade", "2", std::nullopt},
    {"Shade", "shNone", std::nullopt},
    // Text unchanged; wide text from the code page.
    {"Picture", " as ;is ", TVariant(" as ;is ")},
    {"Picture", "", TVariant("")},
    {"Caption", "caf\xE9 \x80", TVariant(std::u16string(u"caf\u00E9 \u20AC"))},
    // Through accessors.
    {"Style", "Bold", TVariant("Bold")},
    {"TOP", "-3", TVariant(-3)},
};

TEST(PropertiesByName, SetFromTextByKindAndReadBack) {
    for (const TSetCase& Case : SetCases) {
        SCOPED_TRACE(std::string(Case.Property) + " = '" + Case.Text + "'");
        // A fresh object for each case keeps one entry's write from affecting the next.
        TSample Sample;
        // Kept to prove that a refused text changes nothing: after "300", Alpha must still read
        // 255.
        const TVariant Before = GetPropertyValue(Sample, Case.Property);
        if (Case.Read) {
            EXPECT_NO_THROW(SetPropertyText(Sample, Case.Property, Case.Text));
            EXPECT_EQ(GetPropertyValue(Sample, Case.Property), *Case.Read);
        } else {
            EXPECT_THROW(SetPropertyText(Sample, Case.Property, Case.Text), EPropertyError);
            EXPECT_EQ(GetPropertyValue(Sample, Case.Property), Before);
        }
    }
}

TEST(PropertiesByName, ReadGivesNumbersNamesAndTexts) {
    TSample Sample;
    Sample.Left = -5;
    Sample.Delay = 4000000000u;
    Sample.Shade = TShade::shDark;
    Sample.Caption = u"\u0416";
    EXPECT_EQ(GetPropertyValue(Sample, "Left").Type(), TVariant::TType::Integer);
    // -5 + 255 = 250 holds only if the signed field keeps its sign and the byte is read as a
    // number, not as a character.
    EXPECT_EQ(GetPropertyValue(Sample, "Left").AsInteger() + GetPropertyValue(Sample, "Alpha").AsInteger(),
              250);
    // Above the signed 32-bit maximum, so the value has to be widened to 64 bits without turning
    // negative.
    EXPECT_EQ(GetPropertyValue(Sample, "Delay"), TVariant(int64_t{4000000000LL}));
    EXPECT_EQ(GetPropertyValue(Sample, "Visible"), TVariant("False"));
    EXPECT_EQ(GetPropertyValue(Sample, "Shade"), TVariant("shDark"));
    EXPECT_EQ(GetPropertyValue(Sample, "Caption"), TVariant(std::u16string(u"\u0416")));
    // An ordinal outside the declared names reads back as its number.
    Sample.Shade = static_cast<TShade>(7);
    // Still text, like the named values, and not the integer 7.
    EXPECT_EQ(GetPropertyValue(Sample, "Shade"), TVariant("7"));
}

TEST(PropertiesByName, UnknownPropertiesAndRefusingWritersFail) {
    TSample Sample;
    try {
        SetPropertyText(Sample, "Nope", "1");
        // Without this the test would pass silently when nothing is thrown.
        FAIL() << "no failure";
    } catch (const EPropertyError& Error) {
        EXPECT_STREQ(Error.what(), "TSample has no property \"Nope\"");
    }
    EXPECT_THROW(GetPropertyValue(Sample, "Nope"), EPropertyError);
    try {
        SetPropertyText(Sample, "Alpha", "300");
        FAIL() << "no failure";
    } catch (const EPropertyError& Error) {
        EXPECT_STREQ(Error.what(), "\"300\" is not a valid value for property Alpha");
    }
    // The writer's own failure reaches the caller and the value stays.
    SetPropertyText(Sample, "Style", "Bold");
    EXPECT_THROW(SetPropertyText(Sample, "Style", "refused"), std::runtime_error);
    EXPECT_EQ(Sample.GetStyle(), "Bold");
    // A refused text never reaches the writer.
    EXPECT_THROW(SetPropertyText(Sample, "Top", "x"), EPropertyError);
    EXPECT_EQ(Sample.Written, 0);
}

TEST(PropertiesByName, OwnPropertiesComeBeforeInheritedOnes) {
    TSampleChild Child;
    SetPropertyText(Child, "left", "40");
    EXPECT_EQ(Child.ChildLeft, 40);
    // The inherited field of the same name must stay untouched.
    EXPECT_EQ(Child.Left, 0);
    SetPropertyText(Child, "Alpha", "9");
    EXPECT_EQ(Child.Alpha, 9);
    // The property is found through the object's own class, also behind a base reference.
    TPersistent& AsBase = Child;
    EXPECT_EQ(GetPropertyValue(AsBase, "Left"), TVariant(40));
    EXPECT_EQ(FindProperty(AsBase, "Picture")->Kind, TPropertyKind::String);
    EXPECT_EQ(FindProperty(AsBase, "Shade")->ValueNames.size(), 3u);
    // Lookup alone reports an unknown name with null, whereas reading or writing it throws.
    EXPECT_EQ(FindProperty(TSample(), "Nope"), nullptr);
}

TEST(ClassInfo, NamesParentsAndCreation) {
    const TClassInfo& Child = ClassInfoOf<TSampleChild>();
    EXPECT_EQ(Child.ClassName(), "TSampleChild");
    ASSERT_NE(Child.Parent(), nullptr);
    // Comparing addresses relies on each class having a single description object.
    EXPECT_EQ(Child.Parent(), &ClassInfoOf<TSample>());
    EXPECT_EQ(Child.Parent()->Parent(), &ClassInfoOf<TPersistent>());
    EXPECT_EQ(ClassInfoOf<TPersistent>().Parent(), nullptr);

    std::unique_ptr<TPersistent> Made = Child.Create();
    ASSERT_NE(Made, nullptr);
    EXPECT_EQ(Made->ClassName(), "TSampleChild");
    EXPECT_NE(dynamic_cast<TSampleChild*>(Made.get()), nullptr);
    // An abstract class still has a description, but creating from it yields null, so callers must
    // check the result.
    EXPECT_EQ(ClassInfoOf<TAbstractSample>().Create(), nullptr);

    TClassList List;
    List.Add(ClassInfoOf<TSample>());
    List.Add(Child);
    EXPECT_EQ(List.Count(), 2);
    // The list refers to the registered description itself, not to a copy.
    EXPECT_EQ(&List.Items(1), &Child);
}

} // namespace
