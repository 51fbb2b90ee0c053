/*
 * Tests the engine that creates objects by class name, finds them by unique name, reads and writes
 * them through property tables and destroys them. Two classes defined here serve as material: one
 * with properties of several kinds and one that cannot be created. The fixture registers both
 * before a test and finalizes the registry after it. Failures arrive as exceptions, which
 * FailureOf turns into their text. A destroyed TTestControl adds its name to the shared Destroyed
 * list, from which the tests read the order of destruction.
 */
#include "engine/core/ZorBaseClasses.h"
#include "support/LogCapture.h"

#include <gtest/gtest.h>

#include <functional>
#include <optional>

namespace {

enum class THAlign { haNone, haLeft, haCenter };
// Indexed by the value of THAlign, so the order must match the enumeration. A property write
// accepts a name in another letter case but not the number 2.
constexpr const char* kHAlignNames[] = {"haNone", "haLeft", "haCenter"};

// Outlives the single test, which is why SetUp clears it. Plain TZorObject instances leave no
// entry.
std::vector<std::string> Destroyed; // names of destroyed test controls, in order

class TTestControl : public TZorObject {
    ZOR_DECLARE_CLASS(TTestControl)
public:
    // Differs from the 0 of the member initializer, so a test can see that creation by class name
    // runs this constructor.
    TTestControl() { PictureAlpha = 255; }
    // The base part is still alive at this point, so the name can be read.
    ~TTestControl() override { Destroyed.push_back(Name()); }

    bool Visible = false;
    int32_t Top = 0;
    uint8_t PictureAlpha = 0;
    uint32_t Delay = 0;
    THAlign HAlign = THAlign::haNone;
    std::string Picture;
    std::u16string Caption;
};

void TTestControl::DeclareProperties(TPropertyTable& Table) {
    // Without this, base properties such as Name, ParentName and Tag could not be reached on a
    // TTestControl.
    Table.Inherit<TZorObject>();
    // The member's type settles how text is converted and which range is accepted; an enumeration
    // also needs its names.
    Table.Add("Visible", &TTestControl::Visible);
    Table.Add("Top", &TTestControl::Top);
    Table.Add("PictureAlpha", &TTestControl::PictureAlpha);
    Table.Add("Delay", &TTestControl::Delay);
    Table.Add("HAlign", &TTestControl::HAlign, kHAlignNames);
    Table.Add("Picture", &TTestControl::Picture);
    Table.Add("Caption", &TTestControl::Caption);
}

// Registered but cannot be created.
class TAbstractControl : public TZorObject {
    ZOR_DECLARE_CLASS(TAbstractControl)
public:
    virtual void Draw() = 0;
};
void TAbstractControl::DeclareProperties(TPropertyTable& Table) {
    Table.Inherit<TZorObject>();
}

// The failure message of an operation, or nothing when it did not fail.
std::optional<std::string> FailureOf(const std::function<void()>& Operation) {
    try {
        Operation();
    } catch (const std::exception& Error) {
        // Copied, because the text of what() may go away with the exception.
        return std::string(Error.what());
    }
    return std::nullopt;
}

// Follows the order of Objects, so one comparison checks contents, order and duplicates.
std::vector<std::string> NamesOf(const TZorEngine& Engine) {
    std::vector<std::string> Names;
    for (const auto& Object : Engine.Objects)
        Names.push_back(Object->Name());
    return Names;
}

// Engine is a member, so it exists before SetUp and is destroyed after TearDown. Objects still in
// it therefore die once the registry is finalized, and their names reach Destroyed after the test
// body.
class ZorBaseClasses : public testing::Test {
protected:
    void SetUp() override {
        // Has to come first, since the registrations below go through ClassReg.
        InitializeZorBaseClasses();
        ClassReg->RegisterClass<TTestControl>();
        ClassReg->RegisterClass<TAbstractControl>();
        Destroyed.clear();
    }
    void TearDown() override { FinalizeZorBaseClasses(); }
    TZorEngine Engine;
};

TEST_F(ZorBaseClasses, RegistryFindsClassesByExactName) {
    ASSERT_NE(ClassReg->GetClassByName("TZorObject"), nullptr);
    EXPECT_EQ(ClassReg->GetClassByName("TZorObject")->ClassName(), "TZorObject");
    // Compared by address: the registry hands out the same class info that ClassInfoOf returns.
    EXPECT_EQ(ClassReg->GetClassByName("TTestControl"), &ClassInfoOf<TTestControl>());
    EXPECT_EQ(ClassReg->GetClassByName("ttestcontrol"), nullptr);
    EXPECT_EQ(ClassReg->GetClassByName(""), nullptr);
    // The two classes registered by the fixture plus TZorObject.
    EXPECT_EQ(ClassReg->Count(), 3);
}

TEST_F(ZorBaseClasses, AddObjectCreatesByClassName) {
    // The result is the position of the new object in Objects.
    EXPECT_EQ(Engine.AddObject("WMain", "", "TZorObject"), 0);
    EXPECT_EQ(Engine.AddObject("WMain_B1", "WMain", "TTestControl"), 1);
    TZorObject* Button = Engine.GetObjectByName("WMain_B1");
    ASSERT_NE(Button, nullptr);
    EXPECT_EQ(Button->ClassName(), "TTestControl");
    EXPECT_EQ(Button->GetEngine(), &Engine);
    EXPECT_EQ(Button->ParentName, "WMain");
    EXPECT_EQ(Button->Parent, nullptr); // resolved only by SetParents
    EXPECT_EQ(static_cast<TTestControl*>(Button)->PictureAlpha, 255);

    // An unknown class (or a name in another case) creates nothing.
    EXPECT_EQ(Engine.AddObject("X", "", "TUnknown"), -1);
    EXPECT_EQ(Engine.AddObject("X", "", "TTESTCONTROL"), -1);
    EXPECT_EQ(NamesOf(Engine), (std::vector<std::string>{"WMain", "WMain_B1"}));

    // An abstract class cannot be created; nothing is left behind.
    EXPECT_EQ(FailureOf([&] { Engine.AddObject("Y", "", "TAbstractControl"); }),
              "Exception error in [TZorEngine.AddObject (ObjectName: \"Y\") ]");
    EXPECT_EQ(Engine.Objects.size(), 2u);
}

TEST_F(ZorBaseClasses, NamesAreUniqueExceptTheEmptyOnes) {
    EXPECT_EQ(Engine.AddObject("", "", "TTestControl"), 0);
    EXPECT_EQ(Engine.AddObject("", "", "TTestControl"), 1);
    EXPECT_EQ(Engine.AddObject("A", "", "TTestControl"), 2);

    // A second "A" fails, and the refused object is gone before the failure arrives.
    EXPECT_EQ(FailureOf([&] { Engine.AddObject("A", "P", "TTestControl"); }),
              "Exception error in [TZorEngine.AddObject (ObjectName: \"A\") ]");
    EXPECT_EQ(NamesOf(Engine), (std::vector<std::string>{"", "", "A"}));
    // The entry is empty because the refused object never received the name "A".
    EXPECT_EQ(Destroyed, std::vector<std::string>{""});

    TZorObject& First = *Engine.Objects[0];
    EXPECT_EQ(FailureOf([&] { First.SetName("A"); }), "Exception error in [TZorObject.SetName]");
    EXPECT_EQ(First.Name(), "");
    TZorObject& Named = *Engine.Objects[2];
    EXPECT_EQ(FailureOf([&] { Named.SetName("A"); }), std::nullopt); // unchanged name
    EXPECT_EQ(FailureOf([&] { Named.SetName("a"); }), std::nullopt); // names are case-sensitive
    EXPECT_EQ(Engine.GetObjectIndexByName("A"), -1);
    EXPECT_EQ(Engine.GetObjectIndexByName("a"), 2);

    // Without an engine any name is taken as it is.
    TZorObject Loose;
    Loose.SetName("a");
    EXPECT_EQ(Loose.Name(), "a");
}

TEST_F(ZorBaseClasses, SetObjectPropertyConvertsStrictlyByKind) {
    Engine.AddObject("W", "", "TZorObject");
    Engine.AddObject("B1", "W", "TTestControl");
    const std::string Refused = "Exception error in [TZorEngine.SetObjectProperty]";
    struct TCase {
        const char* Object;
        const char* Property;
        const char* Value;
        std::optional<TVariant> Read; // after the write; nothing when the write fails
    };
    // The rows run in order on the same two objects. Numbers must be complete and fit the member:
    // 300 is too much for the 8 bits of PictureAlpha, and 12px is refused instead of being cut to
    // 12. Property names ignore letter case, and reads return the declared spelling, so hacenter
    // comes back as haCenter.
    const TCase Cases[] = {
        {"B1", "visible", "true", TVariant("True")},
        {"B1", "VISIBLE", "False", TVariant("False")},
        {"B1", "Visible", "1", std::nullopt},
        {"B1", "Top", "-356", TVariant(-356)},
        {"B1", "Top", "2147483648", std::nullopt},
        {"B1", "Top", "12px", std::nullopt},
        {"B1", "PictureAlpha", "300", std::nullopt},
        {"B1", "PictureAlpha", "0", TVariant(0)},
        {"B1", "Delay", "4294967295", TVariant(int64_t{4294967295LL})},
        {"B1", "Delay", "-1", std::nullopt},
        {"B1", "HAlign", "hacenter", TVariant("haCenter")},
        {"B1", "HAlign", "2", std::nullopt},
        {"B1", "Picture", "Button.png", TVariant("Button.png")},
        {"B1", "Caption", "Men\xFC", TVariant(std::u16string(u"Men\u00FC"))},
        {"B1", "Tag", "-7", TVariant(-7)},
        {"B1", "ParentName", "Other", TVariant("Other")},
        {"B1", "Unknown", "1", std::nullopt},
        {"B1", "Name", "W", std::nullopt}, // the name is taken
        {"W", "Tag", "3", TVariant(3)},
        {"W", "Visible", "True", std::nullopt}, // not a property of TZorObject
    };
    for (const TCase& Case : Cases) {
        SCOPED_TRACE(std::string(Case.Object) + "." + Case.Property + " = " + Case.Value);
        if (Case.Read) {
            EXPECT_EQ(Engine.SetObjectProperty(Case.Object, Case.Property, Case.Value), true);
            EXPECT_EQ(Engine.GetObjectValue(Case.Object, Case.Property), *Case.Read);
        } else {
            EXPECT_EQ(FailureOf([&] { Engine.SetObjectProperty(Case.Object, Case.Property, Case.Value); }),
                      Refused);
        }
    }
    // The refused rename to "W" left the old name in place.
    EXPECT_EQ(Engine.GetObjectValue("B1", "Name"), TVariant("B1"));
    EXPECT_EQ(Engine.GetObjectValue("B1", "PictureAlpha"), TVariant(0));
}

TEST_F(ZorBaseClasses, MissingObjectsAreAWarningWhenSetAndEmptyWhenRead) {
    TLogCapture Log;
    Engine.AddObject("B1", "", "TTestControl");
    EXPECT_FALSE(Engine.SetObjectProperty("Nobody", "Top", "1"));
    EXPECT_FALSE(Engine.SetObjectProperty("b1", "Top", "1"));
    EXPECT_TRUE(Log.Contains("Warning! TZorEngine.SetObjectProperty Nobody Not Found object"));
    EXPECT_TRUE(Log.Contains("Warning! TZorEngine.SetObjectProperty b1 Not Found object"));
    // Taken after the two warnings, so the successful write below must not log anything either.
    const size_t LinesBefore = Log.Lines().size();
    Engine.SetObjectProperty("B1", "Top", "40");
    EXPECT_TRUE(Engine.GetObjectValue("Nobody", "Top").IsEmpty());
    EXPECT_TRUE(Engine.GetObjectValue("b1", "Top").IsEmpty());
    // A missing property of an existing object is a failure, unlike a missing object, which reads
    // as empty.
    EXPECT_EQ(FailureOf([&] { Engine.GetObjectValue("B1", "Nope"); }),
              "Exception error in [TZorEngine.GetObjectValue]");
    // Integer properties come back as numbers that add as numbers.
    EXPECT_EQ(Engine.GetObjectValue("B1", "Top").AsInteger() + Engine.GetObjectValue("B1", "Tag").AsInteger(),
              40);
    EXPECT_EQ(Engine.GetObjectValue("B1", "Visible").AsString(), "False");
    // Reading never logs.
    EXPECT_EQ(Log.Lines().size(), LinesBefore);
}

TEST_F(ZorBaseClasses, DeleteAndClearDestroyInOrderAndKeepTheRest) {
    // The four objects name "A" as their parent, "A" itself included.
    for (const char* Name : {"A", "B", "C", "D"})
        Engine.AddObject(Name, "A", "TTestControl");
    Engine.SetParents();
    EXPECT_EQ(Engine.Objects[1]->Parent, Engine.Objects[0].get());

    // Positions just outside the list, 4 being its size, and an unknown name are ignored.
    Engine.DeleteObject(-1);
    Engine.DeleteObject(4);
    Engine.DeleteObject("nobody");
    EXPECT_EQ(Engine.Objects.size(), 4u);
    EXPECT_TRUE(Destroyed.empty());

    // The objects behind the gap move up: C goes from position 2 to 1.
    Engine.DeleteObject(1);
    EXPECT_EQ(NamesOf(Engine), (std::vector<std::string>{"A", "C", "D"}));
    Engine.DeleteObject("A");
    EXPECT_EQ(NamesOf(Engine), (std::vector<std::string>{"C", "D"}));
    // The children of the deleted object keep their parent name but no dangling parent.
    EXPECT_EQ(Engine.Objects[0]->Parent, nullptr);
    EXPECT_EQ(Engine.Objects[0]->ParentName, "A");
    EXPECT_EQ(Destroyed, (std::vector<std::string>{"B", "A"}));

    // Clear destroys from the front, so C comes before D, after the two earlier deletions.
    Engine.Clear();
    EXPECT_TRUE(Engine.Objects.empty());
    EXPECT_EQ(Destroyed, (std::vector<std::string>{"B", "A", "C", "D"}));
}

TEST_F(ZorBaseClasses, ParentsResolveByNameAndAssignCopiesTagAndEngine) {
    Engine.AddObject("W", "", "TZorObject");
    Engine.AddObject("B", "W", "TTestControl");
    Engine.AddObject("Orphan", "Missing", "TTestControl");
    // Orphan names a parent that does not exist; its Parent stays null and nothing fails.
    Engine.SetParents();
    EXPECT_EQ(Engine.GetObjectByName("B")->Parent, Engine.GetObjectByName("W"));
    EXPECT_EQ(Engine.GetObjectByName("Orphan")->Parent, nullptr);
    EXPECT_EQ(Engine.GetObjectByName("W")->Parent, nullptr);

    // This object has a parent and another name by now, so the checks below show that Assign
    // leaves name, parent name and parent alone.
    TZorObject& Source = *Engine.GetObjectByName("B");
    Source.Tag = 9;
    TTestControl Copy;
    Copy.SetName("Copy");
    Copy.ParentName = "Mine";
    Copy.Assign(Source);
    EXPECT_EQ(Copy.Tag, 9);
    EXPECT_EQ(Copy.GetEngine(), &Engine);
    EXPECT_EQ(Copy.Name(), "Copy");
    EXPECT_EQ(Copy.ParentName, "Mine");
    EXPECT_EQ(Copy.Parent, nullptr);
}

TEST_F(ZorBaseClasses, AddExistingObjects) {
    auto Object = std::make_unique<TTestControl>();
    Object->SetName("Made");
    // Ownership moves to the engine, and Object is null from here on.
    EXPECT_EQ(Engine.AddObject(std::move(Object)), 0);
    EXPECT_EQ(Engine.GetObjectIndexByName("Made"), 0);
    // This overload reports no object name, and the refused null leaves no empty entry in Objects.
    EXPECT_EQ(FailureOf([&] { Engine.AddObject(nullptr); }), "Exception error in [TZorEngine.AddObject]");
    EXPECT_EQ(Engine.Objects.size(), 1u);
}

} // namespace
