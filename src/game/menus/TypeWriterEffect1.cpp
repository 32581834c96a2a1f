/*
 * Plays a cutscene's text line by line, then hands over to the level. SetTxt stores the lines and
 * starts ShowText, which types one line and then swaps the skip button for the next button. Next
 * starts ShowText for the following line, and after the last one it hides the fade image and this
 * object, shows the timer, activates the objective and switches to the stored weapon.
 */
#include "game/menus/TypeWriterEffect1.h"

#include "game/level/LvLManager.h"
#include "game/levelflow/UIManager.h"
#include "game/menus/AudioManager.h"
#include "game/progress/PrefKeys.h"
#include "platform/Prefs.h"

Ref<TypeWriterEffect1> TypeWriterEffect1::Instance;

namespace {
void Show(const Ref<GameObject>& o, bool show) {
    if (o) o->SetActive(show);
}
void Sfx(const char* name, bool play) {
    if (AudioManager* audio = AudioManager::instance.Get()) {
        if (play) audio->PlaySFX(name);
        else audio->StopSFX(name);
    }
}
} // namespace

void TypeWriterEffect1::Start() { Instance = this; }

void TypeWriterEffect1::SetTxt(std::vector<std::string> cutScene) {
    if (UIManager::Instance) Show(UIManager::Instance->Fade_Image, true);
    CutSceneLines = std::move(cutScene);
    LineNum = 0;
    if (!CutSceneLines.empty()) StartRoutine(ShowText());
}

Routine TypeWriterEffect1::ShowText() {
    skip = false;
    co_await WaitRealtime(0.05f);
    Sfx("Typing", true);
    Show(_Skipbtn, true);
    // A copy, so the text stays fixed across the waits even if SetTxt replaces the lines.
    const std::string line = LineNum < static_cast<int>(CutSceneLines.size()) ? CutSceneLines[LineNum] : std::string();
    const size_t n = line.size();
    // Line 0 only sets how long the greeting stays; its own text is not shown.
    if (LineNum == 0) CharName = Greeting + Prefs::GetString(PrefKeys::PlayerName, "");
    for (size_t i = 0; i <= n; ++i) {
        // Jumping to n shows the full text and makes this the last pass.
        if (skip) i = n;
        currentText = LineNum == 0 ? CharName : line.substr(0, i);
        if (StoryText) StoryText->text = currentText;
        co_await WaitRealtime(_delay);
    }
    Sfx("Typing", false);
    stoptime = true;
    next = false;
    Show(_Skipbtn, false);
    Show(_Nextbtn, true);
}

void TypeWriterEffect1::SkipBtn() { skip = true; }

void TypeWriterEffect1::Next() {
    Show(_Nextbtn, false);
    if (next) return;   // the following line is still typing
    next = true;
    LineNum += 1;
    if (LineNum < static_cast<int>(CutSceneLines.size())) {
        StartRoutine(ShowText());
        return;
    }
    UIManager* ui = UIManager::Instance.Get();
    if (ui) Show(ui->Fade_Image, false);
    gameObject().SetActive(false);
    if (ui) Show(ui->GameTimer, true);
    if (LvLManager::Instance) LvLManager::Instance->ActivateObj();
    else Debug::LogError("TypeWriterEffect1: no LvLManager; the objective cannot start");
    if (ui) ui->switchGun(Prefs::GetInt(PrefKeys::Weapon, 0));
    Sfx("LetGo", true);
}
