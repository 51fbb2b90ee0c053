/*
 * Loads the skills and runs the room where one is chosen. LoadSkills fills Skills and makes a
 * reduced picture of each cup. ShowSkillUpgrade works out in SkillsAvailable what can be learned
 * now, has FillSkillUpgrade set cups, stars and locks from it, then picks a skill at random and
 * passes it to SelectTrophy for the highlight. Skills, SkillsAvailable and SkillRows are parallel
 * lists: one number means the same skill in all three, so their order must agree.
 */
#include "engine/core/SFunctions.h"
#include "engine/core/ZorLogEngine.h"
#include "engine/core/ZorParser.h"
#include "engine/graphics/ZorSurfaceEngine.h"
#include "engine/interface/ZorInterfaceEngine.h"
#include "game/campaign/SkillsTable.h"
#include "game/shell/ZorGameEngine.h"
#include "game/simulation/Game.h"
#include "game/simulation/GameLevelServices.h"
#include "game/simulation/SceneValues.h"

#include <algorithm>
#include <cctype>
#include <stdexcept>

// The skills room on the game object: the skills read at start-up, the opening after a
// level with its learnable cups, the room's cups, stars and locks, and the choice of a cup.

using namespace LevelServices;

namespace {

std::string Control(const char* Name) {
    return std::string("WSkillsUpgrade_") + Name;
}

bool Learned(int32_t Skill) {
    // Only the value 1 counts as learned.
    return LevelServices::Skill(Skill) == 1;
}

bool IsVisible(const std::string& Object) {
    const TZorInterfaceEngine* Engine = ZorGameEngine ? ZorGameEngine->InterfaceEngine.get() : nullptr;
    // A missing engine or control counts as hidden, so callers need no check of their own.
    if (!Engine || !Engine->GetObjectByName(Object)) {
        return false;
    }
    // The text is lowered before the comparison, so "True" and "true" both mean visible.
    std::string Value = Engine->GetObjectValue(Object, "Visible").AsString();
    std::transform(Value.begin(), Value.end(), Value.begin(),
                   [](unsigned char C) { return std::tolower(C); });
    return Value == "true";
}

} // namespace

void TGame::LoadSkills(const std::string& FileName) {
    const std::string Folder =
        ZorGameEngine ? ZorGameEngine->ProgramFolder + "..\\GameFolder\\" + "Data\\XMLS\\" : std::string();
    LoadSkills(FileName, Folder);
}

void TGame::LoadSkills(const std::string& FileName, const std::string& Folder) {
    const std::string FailLine = "TGame.LoadSkills (" + FileName + ", " + Folder + ")";
    TZorParser Document;
    // A document that cannot be opened leaves the present Skills untouched.
    if (!OpenDataDocument(Document, FileName, Folder, "TGame.LoadSkills (")) {
        return;
    }
    try {
        const TZorXMLTag* Root = Document.GetTag(0);
        if (!Root) {
            return;
        }
        // The list gets its full length first, so a skill's number is its tag's position whatever
        // its attributes hold.
        Skills.assign(Root->Tags.size(), TSkill{});
        for (size_t I = 0; I < Root->Tags.size(); ++I) {
            const TZorXMLTag& Tag = *Root->Tags[I];
            TSkill& Skill = Skills[I];
            ReadAttribute(Tag, "ID", Skill.ID);
            ReadAttribute(Tag, "Name", Skill.Name);
            ReadAttribute(Tag, "AfterSkill", Skill.AfterSkill);
            if (ReadFileNameAttribute(Tag, "Picture", Skill.Picture, FailLine) && !Skill.Picture.empty()) {
                const TPoint Size = LoadPicture(Skill.Picture);
                Skill.SmallPicture = "Small" + Skill.Picture;
                // A repeated load must drop the earlier small picture, since the same name is
                // created again below.
                DeleteSurfaceIfAny(Skill.SmallPicture);
                if (TZorSurfaceEngine* Engine = Surfaces(); Engine && Size.X > 0 && Size.Y > 0) {
                    // The surface keeps the full size and only the image shrinks about its centre:
                    // a 100 x 100 cup becomes 80 x 80 with a margin of 10 on each side, so it
                    // stays in line with the full picture.
                    Engine->CreateSurface(Skill.SmallPicture, Size.X, Size.Y, "", 0, true, 0);
                    Engine->RotoZoomSurface(Skill.Picture, Skill.SmallPicture, 0, 0.8, true, true);
                }
            }
            if (ReadFileNameAttribute(Tag, "CaptionPicture", Skill.CaptionPicture, FailLine)) {
                LoadPicture(Skill.CaptionPicture);
            }
        }
    } catch (const std::exception&) {
        // A failure among the tags keeps the skills read so far, and the later ones stay at their
        // defaults.
        LogError(FailLine);
    }
}

void TGame::ShowSkillUpgrade() {
    try {
        // Comes before the frame and highlight effects below, which are started in this same list.
        RenewEffectList("Skills");
        for (const char* Picture : SkillsRoomPictures) {
            LoadPicture(Picture);
        }
        // Skills past the room's eleven have no cup: they are never offered.
        SkillsAvailable.assign(Skills.size(), 0);
        for (size_t N = 0; N < Skills.size() && N < static_cast<size_t>(SkillCount); ++N) {
            const int32_t Number = static_cast<int32_t>(N);
            const TIntegers& Before = Skills[N].AfterSkill;
            // AfterSkill holds skill numbers that must all be learned; an empty list is ready at
            // once.
            const bool Ready =
                std::all_of(Before.begin(), Before.end(), [](int32_t S) { return Learned(S); });
            // The value doubles as the weight of the random choice. Every skill on offer gets the
            // same 100, so none is preferred, and 0 marks one that is learned or not ready.
            SkillsAvailable[N] = !Learned(Number) && Ready ? 100 : 0;
        }
        // Needs SkillsAvailable as just computed, because the locks are set from it.
        FillSkillUpgrade();
        State = TGameState::Upgrade;
        if (ZorGameEngine && ZorGameEngine->InterfaceEngine) {
            ZorGameEngine->InterfaceEngine->HideModalList();
        }
        ShowWindow("WSkillsUpgrade");

        SkillSelect1 = -1;
        SkillSelect2 = -1;
        // The weighted choice is made only when some weight is above zero; otherwise SkillSelect1
        // stays -1, meaning nothing to learn.
        if (std::any_of(SkillsAvailable.begin(), SkillsAvailable.end(), [](int32_t V) { return V > 0; })) {
            SkillSelect1 = RandomWeightedIndex(SkillsAvailable);
        }

        const int64_t Now = FrameTime();
        for (const TSkillRow& Row : SkillRows) {
            SetProp(Control(Row.Area), "SoundMouseMove", "");
            SetProp(Control(Row.Area), "SoundMouseDown", "");
        }
        // Each skill on offer gets its frame and its sounds, not just the one chosen; areas of the
        // other skills stay silent.
        for (size_t N = 0; N < SkillsAvailable.size() && N < SkillRows.size(); ++N) {
            if (SkillsAvailable[N] <= 0) {
                continue;
            }
            const TSkillRow& Row = SkillRows[N];
            StartEffect(Row.FrameEffect, "Skills", Row.FrameEffect, Now, 0, 0);
            // The framed cup is drawn at the size of the cups already won.
            if (N < Skills.size() && !Skills[N].SmallPicture.empty()) {
                SetEffectResource(Row.FrameEffect, "Skills", "Cup", Skills[N].SmallPicture);
            }
            SetProp(Control(Row.Area), "SoundMouseMove", "AvardsOn.ogg");
            SetProp(Control(Row.Area), "SoundMouseDown", "AvardsClick.ogg");
        }

        const bool Selected = SkillSelect1 >= 0;
        // Either BVisit or BContinue shows, never both. This has to come before SelectTrophy,
        // which starts the highlight only while BVisit is visible.
        SetVisible("WSkillsUpgrade_BVisit", Selected);
        SetVisible("WSkillsUpgrade_Label2", Selected);
        SetVisible("WSkillsUpgrade_BContinue", !Selected);
        // With -1 SelectTrophy returns at once and no highlight starts.
        SelectTrophy(SkillSelect1);
        SkillsRoomTime = Now;
        if (Player.CurrentEpisod == 1 && Player.CurrentLevel == 3) {
            HintStep = 130;
        }
    } catch (const std::exception&) {
        LogError("TGame.ShowSkillUpgrade");
    }
}

void TGame::FillSkillUpgrade() {
    try {
        // Every area falls silent here; ShowSkillUpgrade gives the sounds back to the skills on
        // offer after this call.
        for (const TSkillRow& Row : SkillRows) {
            SetProp(Control(Row.Area), "SoundMouseMove", "");
            SetProp(Control(Row.Area), "SoundMouseDown", "");
        }
        LoadPicture("DecorationsBack.jpg");
        ReturnState = TGameState::Upgrade;

        for (int32_t N = 0; N < SkillCount; ++N) {
            const TSkillRow& Row = SkillRows[static_cast<size_t>(N)];
            const bool Has = Learned(N);
            // The cup, both stars and the tab page of a skill appear together, and only once it is
            // learned.
            for (const char* Name : {Row.Cup, Row.Star, Row.SmallStar, Row.TabPage}) {
                SetVisible(Control(Name), Has);
            }
            // The cup shows the skill's small picture, a surface made when the skills were
            // read, which the window file cannot name.
            if (static_cast<size_t>(N) < Skills.size() &&
                !Skills[static_cast<size_t>(N)].SmallPicture.empty()) {
                SetProp(Control(Row.Cup), "Picture", Skills[static_cast<size_t>(N)].SmallPicture);
            }
        }
        for (int32_t N = 0; N < SkillCount; ++N) {
            const TSkillRow& Row = SkillRows[static_cast<size_t>(N)];
            // A row with an empty Lock name has no lock control to show.
            if (*Row.Lock == '\0') {
                continue;
            }
            // A lock marks a skill neither learned nor on offer. While SkillsAvailable does not
            // reach this number, being learned alone decides.
            bool Locked = !Learned(N);
            if (static_cast<size_t>(N) < SkillsAvailable.size()) {
                Locked = SkillsAvailable[static_cast<size_t>(N)] <= 0 && !Learned(N);
            }
            SetVisible(Control(Row.Lock), Locked);
        }
        SetVisible("WSkillsUpgrade_LLockedSkill", false);
        SetVisible("WSkillsUpgrade_LLockedSmallStar1", false);
        SetVisible("WSkillsUpgrade_LAreaLocked", true);
        // The two labels exclude each other: the lock shows until the relations skill is learned,
        // its own label afterwards.
        SetVisible("WSkillsUpgrade_LLocked", !Learned(RelationsSkill));
        SetVisible("WSkillsUpgrade_LPublicRelations", Learned(RelationsSkill));
        for (const char* Page : {"TFClothesBasic", "TFHatBasic", "TFFootwearBasic", "TFAccessoriesBasic",
                                 "TFSpeedBasic", "TFLockedBasic"}) {
            SetVisible(Control(Page), true);
        }
    } catch (const std::exception&) {
        LogError("TGame.FillSkillUpgrade");
    }
}

void TGame::SelectTrophy(int32_t Index) {
    try {
        // An index outside the lists or a skill not on offer is ignored, and the earlier selection
        // with its highlight stays. The test for a negative index must come first, as the casts
        // would turn it into a huge number.
        if (Index < 0 || static_cast<size_t>(Index) >= SkillsAvailable.size() || Index >= SkillCount ||
            SkillsAvailable[static_cast<size_t>(Index)] <= 0) {
            return;
        }
        SkillSelect1 = Index;
        // The highlight runs under one name for all cups, so stopping it first moves it from the
        // old cup to the new.
        StopEffect("SelectTrophy", "Skills");
        if (IsVisible("WSkillsUpgrade_BVisit")) {
            StartEffect("SelectTrophy", "Skills", SkillRows[static_cast<size_t>(Index)].HighlightEffect,
                        FrameTime(), 0, 0);
        }
    } catch (const std::exception&) {
        LogError("TGame.SelectTrophy(Index:integer)");
    }
}
