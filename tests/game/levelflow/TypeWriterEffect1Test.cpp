// The objective dialogue: the greeting on line 0, character-by-character typing in real time,
// skip, next during typing, and the close that starts the objective.
#include "game/menus/TypeWriterEffect1.h"

#include "game/levelflow/FlowFixture.h"

namespace {

class TypeWriterEffect1Test : public FlowFixture {
protected:
    void SetUp() override {
        StartFlow(1, 1, 1);
        // Next and Skip start inactive. Typed() relies on that, since it takes either button being
        // visible as the sign that a line is under way.
        GameObject* go = Instantiate(Prefab{"tests/dialogue.json", Json::parse(R"({ "name": "Dialogue", "components": [
            { "type": "TypeWriterEffect1", "StoryText": "Story", "_Nextbtn": "Next", "_Skipbtn": "Skip" } ],
            "children": [ { "name": "Story", "components": [ { "type": "Text" } ] },
                          { "name": "Next", "active": false }, { "name": "Skip", "active": false } ] })")});
        dialogue = go->GetComponent<TypeWriterEffect1>();
        Steps(1);
    }
    // The texts shown, one per typing step, until the next button appears.
    std::vector<std::string> Typed() {
        std::vector<std::string> shown;
        // The limit of 500 steps of 0.01 s, 5 s in all, ends the loop when the next button never
        // appears, so a broken dialogue fails a comparison instead of hanging the run.
        for (int i = 0; i < 500 && !dialogue->_Nextbtn->activeSelf(); ++i) {
            Steps(1, 0.01f);
            const bool typing = dialogue->_Skipbtn->activeSelf() || dialogue->_Nextbtn->activeSelf();
            // Text left over from before a line starts is not recorded, and a text that stays for
            // several steps is recorded once. The steps are shorter than the time per character,
            // so no stage is missed.
            if (typing && (shown.empty() || shown.back() != dialogue->currentText)) shown.push_back(dialogue->currentText);
        }
        return shown;
    }
    TypeWriterEffect1* dialogue = nullptr;
};

TEST_F(TypeWriterEffect1Test, LineZeroGreetsThePlayerAndLaterLinesAreTypedCharacterByCharacter) {
    Prefs::SetString(PrefKeys::PlayerName, "Ana");
    dialogue->SetTxt({"abc", "Go!"});
    EXPECT_EQ(Typed(), (std::vector<std::string>{"Hi! Mr.Ana"}));
    dialogue->Next();
    EXPECT_FALSE(dialogue->_Nextbtn->activeSelf());
    std::vector<std::string> second;
    // Steps of 0.05 s, one per typed character; the empty text comes first.
    for (int i = 0; i < 20 && !dialogue->_Nextbtn->activeSelf(); ++i) {
        Steps(1, 0.05f);
        if (second.empty() || second.back() != dialogue->currentText) second.push_back(dialogue->currentText);
    }
    EXPECT_EQ(second, (std::vector<std::string>{"", "G", "Go", "Go!"}));
    EXPECT_TRUE(dialogue->_Nextbtn->activeSelf());
    EXPECT_FALSE(dialogue->_Skipbtn->activeSelf());
}

TEST_F(TypeWriterEffect1Test, SkipShowsTheWholeLineAtTheNextStepAndTypingRunsWhilePaused) {
    dialogue->SetTxt({"x", "a long line of story text"});
    Typed();
    dialogue->Next();
    // With the time scale at zero, scaled time stands still, so any text that appears in the next
    // three steps must come from unscaled time.
    Time::timeScale = 0;
    Steps(3, 0.05f);
    EXPECT_FALSE(dialogue->currentText.empty()) << "typing runs in real time";
    // Skipping does not change the text inside the call; the typing picks it up on its next step.
    // The next button then needs up to two more steps to show.
    dialogue->SkipBtn();
    Steps(1, 0.05f);
    EXPECT_EQ(dialogue->currentText, "a long line of story text");
    Steps(2, 0.05f);
    EXPECT_TRUE(dialogue->_Nextbtn->activeSelf());
}

TEST_F(TypeWriterEffect1Test, NextDuringTypingOnlyHidesTheButton) {
    dialogue->SetTxt({"x", "abcdefghij", "third"});
    Typed();
    dialogue->Next();
    Steps(3, 0.05f);
    dialogue->Next();
    EXPECT_EQ(dialogue->LineNum, 1);
    Steps(20, 0.05f);
    EXPECT_EQ(dialogue->currentText, "abcdefghij");
}

TEST_F(TypeWriterEffect1Test, NextAfterTheLastLineClosesTheDialogueAndSwitchesToTheStoredWeapon) {
    // Both values are needed: weapon 1 is the stored choice, and its Buy entry marks it as owned.
    // They are set after the flow has started, so the switch has to come from closing the
    // dialogue.
    Prefs::SetInt(PrefKeys::Weapon, 1);
    Prefs::SetInt(PrefKeys::Buy(1), 1);
    dialogue->SetTxt({"x"});
    Typed();
    dialogue->Next();
    EXPECT_FALSE(dialogue->gameObject().activeSelf());
    EXPECT_TRUE(Obj("HUD/Controls/Sel1").activeSelf());
    EXPECT_FALSE(Obj("HUD/Controls/Sel0").activeSelf()) << "the stored weapon is switched to in the same frame";
}

} // namespace
