#include "game/menus/CareerModeManager.h"

#include "game/menus/MainMenuController.h"
#include "game/progress/PrefKeys.h"
#include "platform/Prefs.h"

Ref<CareerModeManager> CareerModeManager::Instance;

namespace {
template <class T>
T* EntryAt(const std::vector<Ref<T>>& list, size_t i) {
    return i < list.size() ? list[i].Get() : nullptr;
}
void ShowIfSet(GameObject* o, bool show) {
    if (o) o->SetActive(show);
}
int Entries(const Asset<LevelObjectives>& data) {
    return data ? static_cast<int>(data->LevelsObjects.size()) : 0;
}
} // namespace

void CareerModeManager::Awake() {
    Instance = this;
    // Entering the menu starts a new choice.
    LevelChoice::Current().currentChapter = 0;
    LevelChoice::Current().currentLevel = 0;
}

void CareerModeManager::OnEnable() { ChapterList(); }

int CareerModeManager::LevelCount(int mode, int chapterIndex) const {
    switch (static_cast<GameMode>(mode)) {
        case GameMode::Career:
            if (chapterIndex < 0 || chapterIndex >= static_cast<int>(ChapterLevels.size())) return 0;
            return std::min(Entries(ChapterLevels[static_cast<size_t>(chapterIndex)]), LevelChoice::LevelsPerChapter);
        case GameMode::Flying: return Entries(FlyingLevels);
        case GameMode::Transport: return Entries(TransportLevels);
        case GameMode::FreeMode: return Entries(FreeModeLevels);
        default: return 0;
    }
}

int CareerModeManager::ChapterCount() const {
    int n = 0;
    while (LevelCount(static_cast<int>(GameMode::Career), n) > 0) ++n;
    return n;
}

void CareerModeManager::ChapterList() {
    const int a = Prefs::GetInt(PrefKeys::ChapterAt, 0);
    const int chapters = ChapterCount();
    if (ChapterBtn.size() < static_cast<size_t>(chapters))
        Debug::LogWarning("CareerModeManager: " + std::to_string(chapters) + " chapters but only " +
                          std::to_string(ChapterBtn.size()) + " chapter buttons; the rest cannot be chosen");
    for (size_t i = 0; i < ChapterBtn.size(); ++i) {
        const int c = static_cast<int>(i);
        // A chapter this build has no levels for stays locked whatever the progress says.
        const bool locked = c > a || c >= chapters;
        ShowIfSet(EntryAt(ChapterLockImage, i), locked);
        ShowIfSet(EntryAt(Per_ChapterCompl, i), !locked);
        const int p = Prefs::GetInt(PrefKeys::ChapterCompletePer(c), 0);
        if (Text* t = EntryAt(PercentageChapterCompl, i)) t->text = std::to_string(p) + "%";
        if (Image* fill = EntryAt(ChapterFillBar, i)) fill->fillAmount = std::clamp(p / 100.0f, 0.0f, 1.0f);
    }
}

void CareerModeManager::onClickChapter(int t) {
    const int mode = MainMenuController::currentModeSelect();
    int n = 0;
    switch (static_cast<GameMode>(mode)) {
        case GameMode::Transport: n = Prefs::GetInt(PrefKeys::TransportLevel, 0); break;
        case GameMode::Flying: n = Prefs::GetInt(PrefKeys::FlyLevel, 0); break;
        case GameMode::Career: n = Prefs::GetInt(PrefKeys::LevelAt(t), 0); break;
        default: return;
    }
    const int authored = LevelCount(mode, t);
    for (size_t i = 0; i < LevelButton.size(); ++i) {
        const int level = static_cast<int>(i) + 1;
        Button* b = LevelButton[i].Get();
        if (b) ShowIfSet(&b->gameObject(), level <= authored);
        const bool locked = static_cast<int>(i) > n;
        if (b) b->interactable = !locked;
        ShowIfSet(EntryAt(LevelLockImage, i), locked);
        // Only the career marks the levels already won.
        if (mode == static_cast<int>(GameMode::Career)) ShowIfSet(EntryAt(LevelNextGoImage, i), static_cast<int>(i) < n);
        else ShowIfSet(EntryAt(LevelNextGoImage, i), false);
    }
    if (LevelButton.size() < static_cast<size_t>(authored))
        Debug::LogWarning("CareerModeManager: " + std::to_string(authored) + " levels but only " +
                          std::to_string(LevelButton.size()) + " level buttons; the rest cannot be chosen");
    if (Text* title = LevelListTitle.Get()) {
        switch (static_cast<GameMode>(mode)) {
            case GameMode::Career: title->text = "CHAPTER " + std::to_string(t + 1); break;
            case GameMode::Flying: title->text = "FLYING"; break;
            default: title->text = "TRANSPORT"; break;
        }
    }
}
