/*
 * Stands in for the game in tests of the online score exchange. The code under test asks for
 * everything through the IOnlineScoreHost calls, and the answers come from public fields which the
 * test sets beforehand. The two property holders are handed out by reference, so whatever the
 * exchange writes there can be read back by the test. Saved options and news replies are only
 * counted.
 */
#pragma once
#include "engine/core/ZorParser.h"
#include "engine/core/ZorPropertyHolder.h"
#include "game/shell/ZorIntHighScores.h"

#include <functional>
#include <string>

// A game for the exchange to talk to: options, profiles, a high-score table and the
// player, all set by the test.
class TFakeScoreHost : public IOnlineScoreHost {
public:
    // The properties are declared before SetDefault puts their default texts in force. Copy_n and
    // Player_id start at -1, and Version 3 turns up in requests as b="3".
    TFakeScoreHost() {
        OptionsHolder.AddProperty("Copy_n", ptInteger, "-1");
        OptionsHolder.AddProperty("Version", ptInteger, "3");
        PlayersHolder.AddProperty("Player_id", ptInteger, "-1");
        PlayersHolder.AddProperty("Submit", ptInteger, "0");
        PlayersHolder.AddProperty("ShowInHighScores", ptInteger, "1");
        OptionsHolder.SetDefault();
        PlayersHolder.SetDefault();
    }

    // A profile named Name (UTF-8) with its id, made current.
    void AddPlayer(const std::string& Name, int32_t Id) {
        PlayersHolder.AddState(Name);
        PlayersHolder.SelectStateByName(Name);
        PlayersHolder.SetInteger("Player_id", Id, -1);
        PlayersHolder.SaveCurrentState();
    }

    std::string GameName() const override { return Game; }
    std::string LanguageCode() const override { return Language; }
    bool InDebugMode() const override { return Debug; }
    std::string SaveFolder() const override { return Folder; }
    TZorPropertyHolder& Options() override { return OptionsHolder; }
    void SaveOptions() override { ++OptionsSaved; }
    TIntegers HeldNewsNumbers() const override { return Held; }
    void FromParserToNewsArray(const TZorParser& Document) override {
        ++NewsReplies;
        // An empty std::function throws when called, so a test that only counts replies can leave
        // OnNews unset.
        if (OnNews) {
            OnNews(Document);
        }
    }
    const THighScores& HighScores() const override { return Table; }
    int32_t HighScoreMode() const override { return Mode; }
    std::string PlayerName() const override { return Name; }
    int32_t PlayerId() const override { return Id; }
    std::string SubmitName() const override { return Submit; }
    std::string SubmitComment() const override { return Comment; }
    TZorPropertyHolder& Players() override { return PlayersHolder; }

    std::string Game = "Zelmora";
    std::string Language = "ENU";
    bool Debug = false;
    std::string Folder;
    TZorPropertyHolder OptionsHolder;
    TZorPropertyHolder PlayersHolder;
    int OptionsSaved = 0;
    TIntegers Held;
    int NewsReplies = 0;
    std::function<void(const TZorParser&)> OnNews;
    THighScores Table;
    int32_t Mode = 0;
    // AddPlayer fills only PlayersHolder. A test sets Name and Id itself to say who is playing.
    std::string Name;
    int32_t Id = -1;
    std::string Submit;
    std::string Comment;
};
