#pragma once
// The objective dialogue on the HUD's objective panel: each line is typed out character by
// character (the first greets the player by the stored name); skip completes a line at once,
// next steps on, and next after the last line starts the objective. Types in real time, so it
// also runs while the game is paused.
#include <string>
#include <vector>

#include "platform/Routine.h"
#include "platform/Scene.h"
#include "platform/UI.h"

class TypeWriterEffect1 : public Behaviour {
public:
    static Ref<TypeWriterEffect1> Instance;
    static inline bool stoptime = false;   // a line has finished typing

    float _delay = 0.05f;                  // per typed character [s, real time, >= 0]
    std::string currentText;               // the text shown now
    Ref<Text> StoryText;                   // where the text is shown
    Ref<GameObject> _Nextbtn;
    Ref<GameObject> _Skipbtn;
    std::string CharName;                  // line 0's greeting: "Hi! Mr." and the stored name
    int LineNum = 0;                       // the line being shown
    std::vector<std::string> CutSceneLines;   // the current dialogue
    bool skip = false;                     // skip was pressed during the current line
    bool next = false;                     // next was accepted; the following line is typing

    static constexpr const char* Greeting = "Hi! Mr.";

    void Start() override;
    void SetTxt(std::vector<std::string> cutScene);
    void SkipBtn();
    void Next();

    GS_METHODS(TypeWriterEffect1, SkipBtn, Next)
    GS_STATE(TypeWriterEffect1, currentText, CharName, LineNum, CutSceneLines, skip, next)
    GS_FIELDS(TypeWriterEffect1, _delay, StoryText, _Nextbtn, _Skipbtn)

private:
    Routine ShowText();
};
