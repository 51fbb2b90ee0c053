/*
 * Tests how the surface engine loads effect templates, finds the pictures they name, and runs
 * effects built from them in named lists. Fixture files are written to a folder, or packed into an
 * archive, and loaded into Effects, with an untouched copy of each in OriginalEffects at the same
 * index. Adding an effect to a list builds it from that copy; the list is then updated and drawn
 * with times given by the caller. Results are read from the log, the engine's own vectors and a
 * small destination surface, so the exact message texts are part of what is checked.
 */
#include "engine/core/FileFolder.h"
#include "engine/core/FileFolderWriter.h"
#include "engine/graphics/ZorSurfaceEngine.h"
#include "platform/os/Files.h"

#include "EffectRenderSupport.h"
#include "support/LogCapture.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace effect_render;

namespace {

// An effect of one system whose particles sit at the effect's offset.
std::string EffectXml(const std::string& Name, const std::string& Lifetime,
                      const std::vector<std::pair<std::string, int>>& Systems) {
    // An empty Lifetime leaves the attribute out altogether, which gives an effect that does not
    // end by itself. "0.5" stands for 500 ms in the list tests.
    std::string Xml = "<?xml version=\"1.0\"?>\r\n<ParticleEffect Name=\"" + Name + "\"" +
                      (Lifetime.empty() ? "" : " Lifetime=\"" + Lifetime + "\"") +
                      ">\r\n<Functions/>\r\n<Morphs/>\r\n<Particles><Particle Name=\"P\"/></Particles>\r\n"
                      "<ParticleSystems>\r\n";
    // Systems are numbered in the order given (S0, S1, ...), so the tests can address them by the
    // same index through GetSystem. Each starts with one particle, which makes one drawn pixel per
    // system.
    int N = 0;
    for (const auto& [Resource, Mode] : Systems) {
        Xml += "<ParticleSystem Name=\"S" + std::to_string(N++) +
               "\" Template=\"P\"><InitParticles>1</InitParticles><Resource>" + Resource +
               "</Resource><OutputMode>" + std::to_string(Mode) + "</OutputMode></ParticleSystem>\r\n";
    }
    return Xml + "</ParticleSystems>\r\n</ParticleEffect>\r\n";
}

std::string PngOf(int W, int H, uint8_t R, uint8_t G, uint8_t B) {
    // Four channels with alpha 255, so the picture is fully opaque. The encoded bytes are returned
    // as a string because that is what the file list and WriteWholeFile take.
    TPicture Picture{W, H, 4, {}};
    for (int I = 0; I < W * H; ++I) {
        Picture.Bytes.insert(Picture.Bytes.end(), {R, G, B, 255});
    }
    std::vector<uint8_t> Out;
    std::string Error;
    EXPECT_TRUE(EncodePng(Picture, Out, Error)) << Error;
    return {Out.begin(), Out.end()};
}

// The effect files and pictures of these tests, in a folder of the log's own.
struct TEffectFolder {
    // Folder is set first because the body builds every path from it, and the folders have to
    // exist before the files are written.
    explicit TEffectFolder(const TLogCapture& Log) : Folder(Log.Path() + "fx") {
        ForceFolders(Folder + "/sub");
        Files = {
            {"efPlain.xml", EffectXml("Plain", "0.5", {{"Spot", 0}})},
            {"efLinked.xml", EffectXml("Linked", "", {{"%Picture;Spot", 0}, {"Spot", 0}})},
            {"efPictures.xml", EffectXml("Pictures", "",
                                         {{"Red.png", 0},
                                          {"Lens.png", 2},
                                          {"Missing.png", 0},
                                          {"NoDot", 0},
                                          {"sub/Red.png", 0},
                                          {"Spot", 0}})},
            {"efBad.xml", "<ParticleEffect Name=\"Bad\"><Functions/></ParticleEffect>"},
            {"Red.png", PngOf(2, 1, 255, 0, 0)},
            {"Lens.png", PngOf(8, 3, 128, 128, 255)},
        };
        // Files goes both to disk here and into the archive in Pack, so the two ways of loading
        // see the same contents.
        for (const TPackEntry& File : Files) {
            WriteWholeFile(Folder + "/" + File.Name, File.Bytes);
        }
        // Written to disk only, since it is not in Files and so not in the archive. It is 1 pixel
        // wide while the Red.png above is 2, so a width tells which of them was loaded.
        WriteWholeFile(Folder + "/sub/Red.png", PngOf(1, 1, 255, 0, 0));
    }
    // The same files packed into an archive.
    std::string Pack() const {
        const std::string Archive = Folder + "/data.zxc";
        WriteWholeFile(Archive, BuildArchive(Files));
        return Archive;
    }
    // Pack and the tests build their paths from this, so it has no separator at its end.
    std::string Folder;
    std::vector<TPackEntry> Files;
};

TEST(EffectTemplates, LoadFromFilesWithTheirMessages) {
    TLogCapture Log;
    TEffectFolder Fx(Log);
    TZorSurfaceEngine Engine;
    EXPECT_EQ(Engine.GetEffectIndex("efPlain.xml"), -1);

    // A list holding only blanks and line ends must not lead to a single load attempt, not even a
    // failed one.
    Engine.LoadEffectsFromFiles(" \r\n", Fx.Folder);
    EXPECT_EQ(Log.Count("LoadEffect"), 0);

    // One good file, one that does not parse as an effect, one that is absent and one name given
    // twice. A failure must not stop the names after it, and the second efPlain.xml is refused
    // because the first is already loaded.
    Engine.LoadEffectsFromFiles("efPlain.xml\r\nefBad.xml\r\nefNone.xml\r\nefPlain.xml\r\n", Fx.Folder);
    // The expected messages join folder and name with a backslash, although the fixture wrote the
    // files with a forward slash.
    const std::string In = Fx.Folder + "\\";
    EXPECT_TRUE(
        Log.Contains("TZorSurfaceEngine.LoadEffectFromFile(efPlain.xml," + In + "efPlain.xml) - Done"));
    EXPECT_TRUE(Log.Contains("ERROR !!! TZorSurfaceEngine.LoadEffectFromFile(efBad.xml," + In +
                             "efBad.xml) - Error loading file!"));
    EXPECT_TRUE(Log.Contains("ERROR !!! TZorSurfaceEngine.LoadEffectFromFile(efNone.xml," + In +
                             "efNone.xml) - File does not exists!"));
    EXPECT_TRUE(Log.Contains("ERROR !!! TZorSurfaceEngine.LoadEffectFromFile(efPlain.xml," + In +
                             "efPlain.xml) - Effect with such name already exists!"));
    EXPECT_EQ(Engine.GetEffectIndex("efPlain.xml"), 0);
    EXPECT_EQ(Engine.GetEffectIndex("efBad.xml"), -1);
    // Template names are compared with case.
    EXPECT_EQ(Engine.GetEffectIndex("EFPLAIN.XML"), -1);
    // Both vectors hold one entry: the three failures have left nothing behind in either, so the
    // indexes of template and copy still match.
    ASSERT_EQ(Engine.Effects.size(), 1u);
    ASSERT_EQ(Engine.OriginalEffects.size(), 1u);

    // The template refers to its untouched copy, a separate object with the same content.
    const TZorParticleEffect& Template = *Engine.Effects[0];
    // Original is a plain pointer to the object held in OriginalEffects, so that entry has to
    // outlive the template.
    EXPECT_EQ(Template.Original, Engine.OriginalEffects[0].get());
    EXPECT_EQ(Template.Original->GetSystemCount(), 1);
    EXPECT_NE(Template.Original->GetSystem(0), Template.GetSystem(0));
    EXPECT_EQ(Template.Original->GetSystem(0)->Resource, "Spot");
    // The template's own name comes from the XML, whereas lookups use the file name it was loaded
    // under.
    EXPECT_EQ(Template.Name, "Plain");

    // A template taken directly under a name in use is refused and freed.
    Engine.AddEffect(MakeEffect("Other", {{"Spot", 0, 0, {}}}), "efPlain.xml");
    // The count alone would not show a replacement, so the name of the entry is checked as well.
    EXPECT_EQ(Engine.Effects.size(), 1u);
    EXPECT_EQ(Engine.Effects[0]->Name, "Plain");
    EXPECT_TRUE(
        Log.Contains("TZorSurfaceEngine.AddEffect(efPlain.xml) - Effect with such name already exists!"));
}

TEST(EffectTemplates, LoadFromTheArchive) {
    TLogCapture Log;
    TEffectFolder Fx(Log);
    TFileFolder Archive(Fx.Pack());
    TZorSurfaceEngine Engine;
    // The last name has no line end after it and must still be handled, which its refusal as a
    // duplicate proves.
    Engine.LoadEffectsFromFileFolder("efLinked.xml\r\nefGone.xml\r\nefBad.xml\r\nefLinked.xml", Archive);
    EXPECT_TRUE(
        Log.Contains("TZorSurfaceEngine.LoadEffectFromFileFolder(efLinked.xml,efLinked.xml,..) - Done"));
    EXPECT_TRUE(Log.Contains("ERROR !!! TZorSurfaceEngine.LoadEffectFromFileFolder(efGone.xml,efGone.xml) - "
                             "File do not exists in folder!"));
    EXPECT_TRUE(Log.Contains("ERROR !!! TZorSurfaceEngine.LoadEffectFromFileFolder(efBad.xml,efBad.xml) - "
                             "Error loading file!"));
    EXPECT_TRUE(
        Log.Contains("ERROR !!! TZorSurfaceEngine.LoadEffectFromFileFolder(efLinked.xml,efLinked.xml) - "
                     "Effect with such name already exists!"));
    ASSERT_EQ(Engine.Effects.size(), 1u);
    EXPECT_EQ(Engine.Effects[0]->GetSystemCount(), 2);
    // Loading keeps the link text as written. It is resolved only when the effect is linked to a
    // picture.
    EXPECT_EQ(Engine.Effects[0]->GetSystem(0)->Resource, "%Picture;Spot");
}

TEST(EffectTemplates, PicturesTheSystemsName) {
    TLogCapture Log;
    TEffectFolder Fx(Log);
    TZorSurfaceEngine Engine;
    Engine.LoadEffectsFromFiles("efPictures.xml\r\nefPlain.xml", Fx.Folder);
    // Made before the pictures are loaded, so that the value 9 read at the end shows this surface
    // was left as it was.
    MakeSolid(Engine, "Spot", 1, 1, 9, 9, 9);

    // A name that is no loaded template gives a warning and no surfaces.
    Engine.CreateSurfacesForEffectFromFiles("efNone.xml", Fx.Folder);
    EXPECT_TRUE(Log.Contains("Warning! TZorSurfaceEngine.CreateSurfacesForEffectFromFiles(efNone.xml," +
                             Fx.Folder + ") - Effect does not exists!"));

    Engine.CreateSurfacesForEffectsFromFiles(Fx.Folder);
    const TZorSurface* Red = Engine.FindSurface("Red.png");
    const TZorSurface* Lens = Engine.FindSurface("Lens.png");
    ASSERT_TRUE(Red && Lens);
    // Width 2 is the Red.png of the folder itself, not the one of width 1 in the subfolder.
    EXPECT_EQ(Red->Width, 2);
    EXPECT_FALSE(Red->HasShader());
    EXPECT_TRUE(Lens->HasShader()); // its system draws shaded
    const std::string In = Fx.Folder + "\\";
    EXPECT_TRUE(Log.Contains("TZorSurfaceEngine.CreateSurfacesForEffectFromFiles(efPictures.xml," +
                             Fx.Folder + ") - File \"" + In + "Missing.png\" does not exists!"));
    // A picture name is a bare file name in the folder: one with a path is not looked for.
    EXPECT_EQ(Engine.GetSurfaceIndex("sub/Red.png"), -1);
    EXPECT_TRUE(Log.Contains("File \"" + In + "sub/Red.png\" does not exists!"));
    // A resource without a dot is not taken for a file name, so it is passed over without any
    // message. "Spot" is such a name too.
    EXPECT_EQ(Log.Count("NoDot"), 0);
    EXPECT_EQ(Engine.FindSurface("Spot")->Pixels[0], 9);
}

TEST(EffectTemplates, PicturesFromTheArchive) {
    TLogCapture Log;
    TEffectFolder Fx(Log);
    TFileFolder Archive(Fx.Pack());
    TZorSurfaceEngine Engine;
    // The template comes from disk and its pictures from the archive, since the two steps do not
    // depend on each other.
    Engine.LoadEffectFromFile("efPictures.xml", Fx.Folder + "/efPictures.xml");
    Engine.CreateSurfacesForEffectFromFileFolder("efGone.xml", Archive);
    EXPECT_TRUE(
        Log.Contains("Warning! TZorSurfaceEngine.CreateSurfacesForEffectFromFileFolder(efGone.xml,...) - "
                     "Effect does not exists!"));
    Engine.CreateSurfacesForEffectsFromFileFolder(Archive);
    ASSERT_NE(Engine.FindSurface("Red.png"), nullptr);
    ASSERT_NE(Engine.FindSurface("Lens.png"), nullptr);
    EXPECT_TRUE(Engine.FindSurface("Lens.png")->HasShader());
    // A picture absent from the archive leaves no surface of that name behind.
    EXPECT_EQ(Engine.GetSurfaceIndex("Missing.png"), -1);
}

TEST(EffectLinks, ResolveResourceByKey) {
    struct TCase {
        const char* Resource;
        const char* Key;
        const char* Value;
        const char* Result;
    };
    // The value is returned whole only when the key matches the full name between the percent sign
    // and the semicolon. A key that merely occurs in the resource gives the text after the
    // semicolon, and an empty or absent key gives an empty result. With no percent sign, or no
    // semicolon, the resource comes back unchanged.
    const TCase Cases[] = {
        {"%Picture;A.png", "Picture", "%Picture;B", "%Picture;B"},
        {"%Picture;A.png", "Pic", "%Pic;B", "A.png"}, // the key occurs under another key name
        {"%Picture;A.png", "Other", "X", ""},
        {"%Picture;A.png", "", "X", ""},
        {"Plain.png", "Plain", "X", "Plain.png"},
        {"%Picture", "Picture", "X", "%Picture"},
        {"%;A.png", ";", "X", "A.png"},
        {"A.png;%Picture", "Picture", "V", "%Picture"},
    };
    for (const TCase& C : Cases) {
        SCOPED_TRACE(std::string(C.Resource) + " / " + C.Key);
        EXPECT_EQ(TZorSurfaceEngine::ResolveResource(C.Resource, C.Key, C.Value), C.Result);
    }
}

TEST(EffectLinks, LinkSetsThePictureNamesFromTheSource) {
    // The source decides which systems may be linked. Only its first system has the key Picture,
    // so x1 and x2 have to survive every case below, being set against a plain name and against
    // another key.
    auto Source =
        MakeEffect("S", {{"%Picture;A.png", 0, 0, {}}, {"B.png", 0, 0, {}}, {"%Other;C.png", 0, 0, {}}});
    struct TCase {
        const char* Name;
        const char* Key;
        std::string Value;
        std::vector<std::string> Result;
    };
    const std::string Long(40, 'w');
    // Unlike ResolveResource, linking stores only what follows the semicolon of the value:
    // "%Picture;Win_Surface" becomes "Win_Surface". With the partial key "Pic" the source's own
    // "A.png" is stored, and a name of 40 characters is cut to 32.
    const TCase Cases[] = {
        {"key and value", "Picture", "%Picture;Win_Surface", {"Win_Surface", "x1", "x2"}},
        {"value without a semicolon", "Picture", "Plain", {"Plain", "x1", "x2"}},
        {"another key name", "Pic", "%Pic;Z", {"A.png", "x1", "x2"}},
        {"no key", "", "%Picture;Z", {"x0", "x1", "x2"}},
        {"a long value is cut", "Picture", "%Picture;" + Long, {Long.substr(0, 32), "x1", "x2"}},
    };
    for (const TCase& C : Cases) {
        SCOPED_TRACE(C.Name);
        // A new effect for each case, because linking changes the names in place.
        auto Effect = MakeEffect("E", {{"x0", 0, 0, {}}, {"x1", 0, 0, {}}, {"x2", 0, 0, {}}});
        TZorSurfaceEngine::LinkEffectResources(*Effect, *Source, C.Key, C.Value);
        std::vector<std::string> Result;
        for (int I = 0; I < 3; ++I) {
            Result.push_back(Effect->GetSystem(I)->Resource);
        }
        EXPECT_EQ(Result, C.Result);
    }
    // Effects of another shape are left alone.
    auto Two = MakeEffect("E", {{"x0", 0, 0, {}}, {"x1", 0, 0, {}}});
    TZorSurfaceEngine::LinkEffectResources(*Two, *Source, "Picture", "New");
    // Two systems against the source's three: the key would match the first one, yet nothing is
    // written.
    EXPECT_EQ(Two->GetSystem(0)->Resource, "x0");
}

// An engine with the templates "efPlain.xml" (ends after 500 ms) and "efLinked.xml", the
// 1 x 1 picture "Spot" of red 200, the picture "Win_Surface" of red 77 and a black
// destination "D".
struct TListEngine {
    explicit TListEngine(const TLogCapture& Log) : Fx(Log) {
        // The order fixes the indexes that later tests rely on: efPlain.xml is template 0 and
        // efLinked.xml is template 1.
        Engine.LoadEffectsFromFiles("efPlain.xml\r\nefLinked.xml", Fx.Folder);
        // The red values 200 and 77 are the ones TakeRow turns into letters, so both places have
        // to change together.
        MakeSolid(Engine, "Spot", 1, 1, 200, 0, 0);
        MakeSolid(Engine, "Win_Surface", 1, 1, 77, 0, 0);
        MakeSolid(Engine, "D", 8, 4, 0, 0, 0);
    }
    // D's first row: 'S' where "Spot" was drawn, 'W' for "Win_Surface"; D is cleared.
    std::string TakeRow() {
        TZorSurface& D = *Engine.FindSurface("D");
        // Only row 0 is looked at, so the effects in these tests are placed at y = 0. Clearing D
        // afterwards lets the next call show one draw alone.
        const std::string Row = RedMap(D, {{200, 'S'}, {77, 'W'}})[0];
        std::fill(D.Pixels.begin(), D.Pixels.end(), 0);
        return Row;
    }
    // Declared before Engine, so the files are on disk before the constructor's body has the
    // engine load them.
    TEffectFolder Fx;
    TZorSurfaceEngine Engine;
};

TEST(EffectLists, AddingIsRefusedWithWarnings) {
    TLogCapture Log;
    TListEngine L(Log);
    TZorSurfaceEngine& E = L.Engine;
    E.AddEffectList("Title");
    // The arguments are the effect's name, its list, its template, the start time in ms and the
    // position. The effect is added before the list is requested a second time, so that its
    // survival can be checked.
    E.AddEffectToList("Glow", "Title", "efPlain.xml", 1000, 1, 0);
    E.AddEffectList("Title");
    EXPECT_TRUE(Log.Contains("TZorSurfaceEngine.AddEffectList(Title) - Done"));
    EXPECT_TRUE(Log.Contains("Warning! TZorSurfaceEngine.AddEffectList (Title) - List alredy exist"));
    EXPECT_EQ(E.EffectLists.size(), 1u);
    // The repeated AddEffectList must neither add a list nor empty the existing one.
    EXPECT_NE(E.GetEffectFromList("Glow", "Title"), nullptr);

    // Three refusals, each for one reason: an unknown list, a name already used in that list, and
    // an unknown template.
    E.AddEffectToList("Glow", "Nowhere", "efPlain.xml", 1000, 0, 0);
    E.AddEffectToList("Glow", "Title", "efPlain.xml", 1000, 0, 0);
    E.AddEffectToList("Other", "Title", "efNone.xml", 1000, 0, 0);
    EXPECT_TRUE(Log.Contains("Warning! TZorSurfaceEngine.AddEffectToList(Glow,Nowhere,efPlain.xml,...) - "
                             "Effect List does not exists!"));
    EXPECT_TRUE(Log.Contains("Warning! TZorSurfaceEngine.AddEffectToList(Glow,Title,efPlain.xml,...) - "
                             "Effect with such name already exists!"));
    EXPECT_TRUE(Log.Contains("Warning! TZorSurfaceEngine.AddEffectToList(Other,Title,efNone.xml,...) - "
                             "Effect Template does not exists!"));
    EXPECT_EQ(E.EffectLists[0].Effects.size(), 1u);

    // The same name in another list is another effect.
    E.AddEffectList("Coins");
    E.AddEffectToList("Glow", "Coins", "efPlain.xml", 1000, 3, 0);
    EXPECT_NE(E.GetEffectFromList("Glow", "Coins"), E.GetEffectFromList("Glow", "Title"));
    EXPECT_NE(E.GetEffectFromList("Glow", "Coins"), nullptr);

    EXPECT_EQ(E.GetEffectFromList("Glow", "Nowhere"), nullptr);
    EXPECT_TRUE(Log.Contains(
        "Warning! TZorSurfaceEngine.GetEffectFromList(Glow,Nowhere) - Effect List does not exists!"));
    // A missing effect in an existing list returns null without a log line, whereas a missing list
    // is reported.
    const int Before = static_cast<int>(Log.Lines().size());
    EXPECT_EQ(E.GetEffectFromList("Nothing", "Title"), nullptr);
    EXPECT_EQ(static_cast<int>(Log.Lines().size()), Before);
}

TEST(EffectLists, EffectsWaitForTheirStartAndEndWhenFinished) {
    TLogCapture Log;
    TListEngine L(Log);
    TZorSurfaceEngine& E = L.Engine;
    E.AddEffectList("Coins");
    // Starts at 1000, 2000 and 1200 ms and columns 1, 3 and 5 let one row of D show which effects
    // were drawn.
    E.AddEffectToList("Now", "Coins", "efPlain.xml", 1000, 1, 0);
    E.AddEffectToList("Later", "Coins", "efPlain.xml", 2000, 3, 0);
    E.AddEffectToList("Soon", "Coins", "efPlain.xml", 1200, 5, 0);
    const TZorParticleEffect* Now = E.GetEffectFromList("Now", "Coins");
    ASSERT_NE(Now, nullptr);
    EXPECT_EQ(Now->X, 1.0f);
    EXPECT_EQ(Now->StartTime, 1000u);
    // An effect in a list has its first particle at once, whereas a loaded template has none until
    // it is restarted.
    EXPECT_EQ(Now->GetSystem(0)->GetParticleCount(), 1);

    // Drawn and updated only once the list's time is past the start; an offset moves all.
    E.DrawEffectList("Coins", "D", 1200, 1, 0);
    // Column 1 plus the offset 1 gives column 2. Soon starts at exactly 1200 and is not drawn,
    // because the time must be later than the start, not equal to it.
    EXPECT_EQ(L.TakeRow(), "..S.....");
    E.DrawEffectList("Coins", "D", 0xFFFFFFFFu, 0, 0);
    // At the largest 32-bit time every effect has started, and with offset 0 they appear in
    // columns 1, 3 and 5.
    EXPECT_EQ(L.TakeRow(), ".S.S.S..");

    E.UpdateEffectList("Coins", 1200);
    EXPECT_EQ(Now->CurrentTime, 1200u);
    EXPECT_EQ(E.GetEffectFromList("Soon", "Coins")->CurrentTime, 1200u);
    // Not started yet, so its time still equals its start and did not follow the list's 1200.
    EXPECT_EQ(E.GetEffectFromList("Later", "Coins")->CurrentTime, 2000u);

    // 500 ms after its start an effect is finished and leaves the list.
    E.UpdateEffectList("Coins", 1600);
    // Now has run for 600 ms and is gone. Soon has run for 400 ms and Later has not begun, so two
    // remain.
    EXPECT_EQ(E.GetEffectFromList("Now", "Coins"), nullptr);
    EXPECT_EQ(E.EffectLists[0].Effects.size(), 2u);
    E.UpdateEffectList("Coins", 2600);
    EXPECT_TRUE(E.EffectLists[0].Effects.empty());

    E.UpdateEffectList("Gone", 1);
    E.DrawEffectList("Gone", "D", 1, 0, 0);
    // The list exists but is empty by now, and the missing surface must be reported all the same.
    E.DrawEffectList("Coins", "Nowhere", 1, 0, 0);
    EXPECT_TRUE(
        Log.Contains("Warning! TZorSurfaceEngine.UpdateEffectList(Gone,..) - Effect List does not exists!"));
    EXPECT_TRUE(
        Log.Contains("Warning! TZorSurfaceEngine.DrawEffectList(Gone,D,...) - Effect List does not exists!"));
    EXPECT_TRUE(Log.Contains(
        "Warning! TZorSurfaceEngine.DrawEffectList(Coins,Nowhere,...) - Surface does not exists!"));
}

TEST(EffectLists, UpdateRemovesEveryFinishedEffect) {
    TLogCapture Log;
    TListEngine L(Log);
    TZorSurfaceEngine& E = L.Engine;
    E.AddEffectList("Title");
    // Three neighbouring effects end in the same update. Since removal moves the last effect into
    // the freed slot, an update that stepped on after each removal would miss the one just moved
    // there.
    for (const char* Name : {"A", "B", "C"}) {
        E.AddEffectToList(Name, "Title", "efPlain.xml", 100, 0, 0);
    }
    E.AddEffectToList("D", "Title", "efLinked.xml", 100, 0, 0); // never finishes
    E.UpdateEffectList("Title", 700);
    ASSERT_EQ(E.EffectLists[0].Effects.size(), 1u);
    // The survivor was added last and ends up in slot 0.
    EXPECT_EQ(E.GetEffectIndexInList("D", 0), 0);
    for (const char* Name : {"A", "B", "C"}) {
        EXPECT_EQ(E.GetEffectIndexInList(Name, 0), -1);
    }
}

TEST(EffectLists, DeletingMovesTheLastIntoTheFreedSlot) {
    TLogCapture Log;
    TListEngine L(Log);
    TZorSurfaceEngine& E = L.Engine;
    E.AddEffectList("Skills");
    for (const char* Name : {"A", "B", "C", "D"}) {
        E.AddEffectToList(Name, "Skills", "efPlain.xml", 100, 0, 0);
    }
    // Kept to show that the object itself changes slots: a copy would have another address and
    // would leave pointers held elsewhere dangling.
    const TZorParticleEffect* D = E.GetEffectFromList("D", "Skills");
    E.DeleteEffectFromList("A", "Skills");
    // A, B, C, D becomes D, B, C, so an index found before a deletion may name another effect
    // after it.
    EXPECT_EQ(E.GetEffectIndexInList("D", 0), 0);
    EXPECT_EQ(E.EffectLists[0].Effects[0].get(), D);
    EXPECT_EQ(E.GetEffectIndexInList("A", 0), -1);
    // The last one goes without anything moving.
    E.DeleteEffectFromListByIndex(2, 0);
    EXPECT_EQ(E.GetEffectIndexInList("C", 0), -1);
    EXPECT_EQ(E.GetEffectIndexInList("B", 0), 1);
    EXPECT_EQ(E.GetEffectIndexInList("D", 0), 0);
    // The effect's index comes first and the list's second. Either one out of range is ignored,
    // and the count below stays at 2.
    E.DeleteEffectFromListByIndex(5, 0);
    E.DeleteEffectFromListByIndex(0, 3);
    EXPECT_EQ(E.EffectLists[0].Effects.size(), 2u);

    // Deleting by name, unlike deleting by index, logs a warning for an unknown effect or list.
    E.DeleteEffectFromList("A", "Skills");
    E.DeleteEffectFromList("A", "Nowhere");
    EXPECT_TRUE(Log.Contains("Warning! TZorSurfaceEngine.DeleteEffectFromList(A,Skills) - "
                             "Effect does not exists in Effect List!"));
    EXPECT_TRUE(Log.Contains("Warning! TZorSurfaceEngine.DeleteEffectFromList(A,Nowhere) - "
                             "Effect List does not exists!"));

    // Lists move the same way.
    E.AddEffectList("HighScores");
    E.AddEffectList("Title");
    E.DeleteEffectList("Skills");
    EXPECT_TRUE(Log.Contains("TZorSurfaceEngine.DeleteEffectList(Skills) - Done"));
    EXPECT_EQ(E.GetEffectListIndex("Skills"), -1);
    // Skills, HighScores, Title becomes Title, HighScores: the last list takes slot 0 and the
    // middle one stays where it was.
    EXPECT_EQ(E.GetEffectListIndex("Title"), 0);
    EXPECT_EQ(E.GetEffectListIndex("HighScores"), 1);
    E.DeleteEffectList("Title");
    EXPECT_EQ(E.GetEffectListIndex("HighScores"), 0);
    // The second deletion finds no such list and only warns.
    E.DeleteEffectList("Title");
    EXPECT_TRUE(
        Log.Contains("Warning! TZorSurfaceEngine.DeleteEffectList(Title) - Effect List does not exists!"));
}

TEST(EffectLists, MovingAndRelinkingAnEffect) {
    TLogCapture Log;
    TListEngine L(Log);
    TZorSurfaceEngine& E = L.Engine;
    E.AddEffectList("Title");
    // Started at 0 and drawn at 1, the smallest time at which it shows.
    E.AddEffectToList("Card", "Title", "efLinked.xml", 0, 1, 0);
    // Unlinked, the first system names no picture; the second draws "Spot".
    E.DrawEffectList("Title", "D", 1, 0, 0);
    EXPECT_EQ(L.TakeRow(), ".S......");
    EXPECT_TRUE(
        Log.Contains("DrawEffectToSurface Surface not Exist.  Eff.Name-Linked Surface-%Picture;Spot"));

    // The position is replaced, not added to: the effect goes from column 1 to column 4.
    E.SetPositionForEffectFromList("Card", "Title", 4, 0);
    E.SetResourceForEffectFromList("Card", "Title", "Picture", "%Picture;Win_Surface");
    E.DrawEffectList("Title", "D", 1, 0, 0);
    EXPECT_EQ(L.TakeRow(), "....S...");
    // Only the name after the semicolon is stored.
    EXPECT_EQ(E.GetEffectFromList("Card", "Title")->GetSystem(0)->Resource, "Win_Surface");
    // The second system draws over the first at the same place: draw the first alone.
    E.GetEffectFromList("Card", "Title")->GetSystem(1)->Resource.clear();
    E.DrawEffectList("Title", "D", 1, 0, 0);
    // With the second system's resource cleared, the linked picture becomes visible at the same
    // column.
    EXPECT_EQ(L.TakeRow(), "....W...");
    // The template itself is untouched.
    EXPECT_EQ(E.Effects[1]->GetSystem(0)->Resource, "%Picture;Spot");
    EXPECT_EQ(E.Effects[1]->GetSystem(1)->Resource, "Spot");

    // An unknown list and an unknown effect are told apart in the log, for both setters.
    E.SetPositionForEffectFromList("Card", "Nowhere", 0, 0);
    E.SetPositionForEffectFromList("None", "Title", 0, 0);
    E.SetResourceForEffectFromList("None", "Title", "Picture", "V");
    E.SetResourceForEffectFromList("None", "Nowhere", "Picture", "V");
    EXPECT_TRUE(Log.Contains("TZorSurfaceEngine.SetPositionForEffectFromList(Card,Nowhere,...) - "
                             "Effect List does not exists!"));
    EXPECT_TRUE(Log.Contains("TZorSurfaceEngine.SetPositionForEffectFromList(None,Title,...) - "
                             "Effect does not exists in Effect List!"));
    EXPECT_TRUE(Log.Contains("TZorSurfaceEngine.SetResourceForEffectFromList(None,Title,Picture,V) - "
                             "Effect does not exists in Effect List!"));
    EXPECT_TRUE(Log.Contains("TZorSurfaceEngine.SetResourceForEffectFromList(None,Nowhere,Picture,V) - "
                             "Effect List does not exists!"));
}

TEST(EffectLists, RunningEffectsAreBuiltFromTheUntouchedCopy) {
    TLogCapture Log;
    TListEngine L(Log);
    TZorSurfaceEngine& E = L.Engine;
    // A change to a template does not reach the effects of the lists ...
    E.Effects[0]->GetSystem(0)->Resource = "Win_Surface";
    E.AddEffectList("Title");
    E.AddEffectToList("A", "Title", "efPlain.xml", 0, 0, 0);
    // The template now says "Win_Surface", but the new effect still has the name from the copy.
    EXPECT_EQ(E.GetEffectFromList("A", "Title")->GetSystem(0)->Resource, "Spot");
    // The running effect refers to the shared copy and not to the template, so the copy must stay
    // alive as long as the effect does.
    EXPECT_EQ(E.GetEffectFromList("A", "Title")->Original, E.OriginalEffects[0].get());
    // ... and a change to the untouched copy reaches every later one.
    E.OriginalEffects[0]->GetSystem(0)->Resource = "Changed";
    E.AddEffectToList("B", "Title", "efPlain.xml", 0, 0, 0);
    EXPECT_EQ(E.GetEffectFromList("B", "Title")->GetSystem(0)->Resource, "Changed");
}

TEST(EffectTemplates, UpdateRestartAndDraw) {
    TLogCapture Log;
    TListEngine L(Log);
    TZorSurfaceEngine& E = L.Engine;
    // The template's own untouched copy serves as the source, since it still holds the "%Picture;"
    // link that names the system to set.
    TZorSurfaceEngine::LinkEffectResources(*E.Effects[1], *E.OriginalEffects[1], "Picture", "Win_Surface");
    EXPECT_EQ(E.Effects[1]->GetSystem(0)->Resource, "Win_Surface");
    // The loaded template has never been started: it holds no particles until restarted.
    E.DrawEffect("efLinked.xml", "D", 2, 0);
    EXPECT_EQ(L.TakeRow(), "........");

    // A restart rebuilds the template from its copy: the link is gone.
    E.ReStartEffect("efLinked.xml", 5000);
    // Taken only after the restart, so that the reference holds even if rebuilding puts a new
    // object in the slot.
    const TZorParticleEffect& Restarted = *E.Effects[1];
    EXPECT_EQ(Restarted.GetSystem(0)->Resource, "%Picture;Spot");
    EXPECT_EQ(Restarted.Original, E.OriginalEffects[1].get());
    EXPECT_EQ(Restarted.StartTime, 5000u);
    EXPECT_EQ(Restarted.GetSystem(1)->GetParticleCount(), 1);
    E.DrawEffect("efLinked.xml", "D", 2, 0);
    // Only the second system's "Spot" appears, at offset 2, because the first has its unresolved
    // link back.
    EXPECT_EQ(L.TakeRow(), "..S.....");

    E.ReStartEffect("efPlain.xml", 100);
    // 600 ms after the restart, beyond the lifetime of 500. The template is marked finished but
    // stays in Effects, whereas a finished effect leaves its list.
    E.UpdateEffect("efPlain.xml", 700);
    EXPECT_TRUE(E.Effects[0]->Finished);

    // Unknown names must warn and do nothing. For drawing, the effect and the surface each have a
    // message of their own.
    E.UpdateEffect("efNone.xml", 1);
    E.ReStartEffect("efNone.xml", 1);
    E.DrawEffect("efNone.xml", "D", 0, 0);
    E.DrawEffect("efPlain.xml", "Nowhere", 0, 0);
    EXPECT_TRUE(
        Log.Contains("Warning! TZorSurfaceEngine.UpdateEffect(efNone.xml,..) - Effect does not exists!"));
    EXPECT_TRUE(
        Log.Contains("Warning! TZorSurfaceEngine.ReStartEffect(efNone.xml,..) - Effect does not exists!"));
    EXPECT_TRUE(
        Log.Contains("Warning! TZorSurfaceEngine.DrawEffect(efNone.xml,D) - Effect does not exists!"));
    EXPECT_TRUE(Log.Contains(
        "Warning! TZorSurfaceEngine.DrawEffect(efPlain.xml,Nowhere) - Surface does not exists!"));
}

} // namespace
