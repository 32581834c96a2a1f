/*
 * Counts the levels and chapters the level data holds and combines those counts with saved
 * progress to set up the menu's buttons. The chapter list is laid out on enabling, the level list
 * when onClickChapter runs; that reads the mode from MainMenuController, so the mode has to be set
 * first. Content decides whether a level button is visible, progress whether it is locked.
 * CentreLevelGrid then places the visible buttons, working from positions it recorded before
 * moving them.
 */
#include "game/menus/CareerModeManager.h"

#include <algorithm>
#include <cmath>

#include "game/menus/MainMenuController.h"
#include "game/progress/PrefKeys.h"
#include "platform/Prefs.h"

Ref<CareerModeManager> CareerModeManager::Instance;

namespace {
// The button, lock and text lists can differ in length, so an index past the end gives null, which
// ShowIfSet and the callers skip.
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
            // A chapter with 12 entries still counts as 10, in step with AdvanceToNextLevel, which
            // leaves a chapter after level 10.
            return std::min(Entries(ChapterLevels[static_cast<size_t>(chapterIndex)]), LevelChoice::LevelsPerChapter);
        case GameMode::Flying: return Entries(FlyingLevels);
        case GameMode::Transport: return Entries(TransportLevels);
        case GameMode::FreeMode: return Entries(FreeModeLevels);
        default: return 0;
    }
}

// Stops at the first chapter without levels, so chapters of 10, 0 and 10 levels count as 1.
// LevelCount gives 0 past the end of ChapterLevels, which ends the loop.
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
        // Progress holds the 0-based index of the furthest open chapter: with a = 1 and three
        // chapters, entries 0 and 1 are open and entry 2 is locked.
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
        // Free mode, the shop and no mode have no level list; the buttons keep their last layout.
        default: return;
    }
    const int authored = LevelCount(mode, t);
    for (size_t i = 0; i < LevelButton.size(); ++i) {
        const int level = static_cast<int>(i) + 1;
        Button* b = LevelButton[i].Get();
        if (b) ShowIfSet(&b->gameObject(), level <= authored);
        // The level after the last one won is open too: n = 3 opens levels 1 to 4, and in the
        // career marks 1 to 3 as won.
        const bool locked = static_cast<int>(i) > n;
        if (b) b->interactable = !locked;
        ShowIfSet(EntryAt(LevelLockImage, i), locked);
        // Only the career marks the levels already won.
        if (mode == static_cast<int>(GameMode::Career)) ShowIfSet(EntryAt(LevelNextGoImage, i), static_cast<int>(i) < n);
        else ShowIfSet(EntryAt(LevelNextGoImage, i), false);
    }
    CentreLevelGrid(std::min(authored, static_cast<int>(LevelButton.size())));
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

void CareerModeManager::CentreLevelGrid(int shown) {
    // Each button sits in a holder of its own (the button and its highlight frame): the holders move.
    std::vector<RectTransform*> holders;
    // All holders are collected before the first one moves, so a missing button or holder cannot
    // leave the grid half moved.
    for (const Ref<Button>& b : LevelButton) {
        Transform* parent = b ? b->gameObject().transform().parent() : nullptr;
        RectTransform* rt = parent ? parent->gameObject().GetComponent<RectTransform>() : nullptr;
        if (!rt) return;   // not laid out in holders: leave the authored places alone
        holders.push_back(rt);
    }
    if (holders.empty()) return;
    // Recorded because the last loop overwrites the holders' positions; measuring them again on
    // the next call would take centred places for authored ones.
    if (gridAt_.size() != holders.size()) {
        gridAt_.clear();
        for (RectTransform* rt : holders) gridAt_.push_back(rt->anchoredPosition);
    }
    // The authored grid: rows of equal y, read in order; its columns' spacing and middle.
    std::vector<std::vector<size_t>> rows;
    for (size_t i = 0; i < gridAt_.size(); ++i) {
        if (rows.empty() || std::abs(gridAt_[i].y - gridAt_[rows.back().front()].y) > 0.5f) rows.emplace_back();
        rows.back().push_back(i);
    }
    float minX = gridAt_[0].x, maxX = gridAt_[0].x;
    for (const Vector2& p : gridAt_) minX = std::min(minX, p.x), maxX = std::max(maxX, p.x);
    const size_t columns = rows.front().size();
    // With minX -200, maxX 200 and 5 columns the step is 100. A single column has no spacing and
    // would divide by zero.
    const float step = columns > 1 ? (maxX - minX) / static_cast<float>(columns - 1) : 0;
    const float middle = (minX + maxX) / 2;
    const float topY = gridAt_[rows.front().front()].y, bottomY = gridAt_[rows.back().front()].y;
    const size_t n = static_cast<size_t>(std::max(shown, 0));
    for (size_t i = 0; i < holders.size(); ++i) {
        if (i >= n || columns == 0) {
            holders[i]->anchoredPosition = gridAt_[i];
            continue;
        }
        const size_t row = i / columns, col = i % columns;
        // Since i < n, row * columns stays below n and the subtraction cannot wrap. With 5 columns
        // and 7 shown, the second row holds 2, at middle - step / 2 and middle + step / 2; with 3
        // shown, the one row sits at middle - step, middle and middle + step.
        const size_t inRow = std::min(columns, n - row * columns);
        const bool oneRow = n <= columns;
        const float y = oneRow ? (topY + bottomY) / 2 : gridAt_[row * columns].y;
        const float x = middle + (static_cast<float>(col) - static_cast<float>(inRow - 1) / 2) * step;
        holders[i]->anchoredPosition = {x, y};
    }
}
