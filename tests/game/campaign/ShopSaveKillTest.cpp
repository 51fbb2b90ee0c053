#include "engine/core/ZorPropertyHolder.h"
#include "game/shell/ZorGameEngine.h"
#include "game/simulation/Game.h"
#include "platform/os/Files.h"

#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <gtest/gtest.h>
#include <string>
#include <sys/wait.h>
#include <unistd.h>

// A purchase of the upgrade shop and a skill learned in the skills room are saved at once;
// a game killed while it writes the players' file leaves the last whole file behind.

namespace {

std::string Template() {
    return std::string(ZOR_FIXTURES) + "/../../data/GameFolder/Data/Scripts/PlayersTemplate.xml";
}

} // namespace

TEST(ShopSaving, APlayersFileSurvivesAKillWhileAPurchaseOrASkillIsSaved) {
    char Pattern[] = "/tmp/zor_shop_kill_XXXXXX";
    ASSERT_NE(::mkdtemp(Pattern), nullptr);
    const std::string Folder = std::string(Pattern) + "/";
    for (const char* Kind : {"purchase", "skill"}) {
        SCOPED_TRACE(Kind);
        const bool Purchase = std::string(Kind) == "purchase";
        std::filesystem::remove(Folder + "Players.dat");
        const pid_t Child = ::fork();
        ASSERT_GE(Child, 0);
        if (Child == 0) {
            // The form's saving of the profile, again and again, each time with one more
            // upgrade or one more skill, until killed.
            auto* Form = new TZorGameEngine();
            ZorGameEngine = Form;
            Form->SaveFolder = Folder;
            Game = new TGame();
            PlayersHolder = new TZorPropertyHolder();
            PlayersHolder->SetByTemplateFromFile(Template());
            PlayersHolder->AddState("Anna");
            for (int32_t I = 0;; ++I) {
                if (Purchase) {
                    Game->Player.Upgrades.push_back(I);
                    Game->Player.CurrentCoins = 100000 - I;
                } else {
                    PlayersHolder->SetInteger("Skills", (I / 11) % 2 == 0 ? 1 : 0, I % 11);
                }
                Form->SavePlayer();
            }
        }
        ::usleep(400000);
        ::kill(Child, SIGKILL);
        int Status = 0;
        ::waitpid(Child, &Status, 0);
        const std::string Text = ReadWholeFile(Folder + "Players.dat").value_or("");
        ASSERT_FALSE(Text.empty());
        EXPECT_NE(Text.find("</Root>"), std::string::npos);
        TZorPropertyHolder Read;
        Read.SetByTemplateFromFile(Template());
        Read.LoadFromFile(Folder + "Players.dat");
        ASSERT_GE(Read.FindStateByName("Anna"), 0);
        Read.SelectStateByName("Anna");
        if (Purchase) {
            TIntegers Upgrades;
            Read.GetIntegerArray("Upgrades", Upgrades);
            ASSERT_FALSE(Upgrades.empty());
            // Whole: the money matches the number of upgrades written with it.
            EXPECT_EQ(Read.GetInteger("CurrentCoins", -1), 100000 - Upgrades.back());
            EXPECT_EQ(static_cast<int32_t>(Upgrades.size()), Upgrades.back() + 1);
        } else {
            for (int32_t N = 0; N < 11; ++N) {
                const int32_t Value = Read.GetInteger("Skills", N);
                EXPECT_TRUE(Value == 0 || Value == 1) << N;
            }
        }
    }
    std::error_code Ignored;
    std::filesystem::remove_all(Folder, Ignored);
}
