/*
 * Shows the chapter object that fits the current mode at start, and on request records the chapter
 * as reached and hides its object. Chapter numbers count from 1 and Chapters from 0, and the
 * stored ChapterAt links one session to the next.
 */
#include "game/levelflow/CarrersModeScript.h"

#include "game/menus/CareerModeManager.h"
#include "game/menus/MainMenuController.h"
#include "game/progress/PrefKeys.h"
#include "platform/Prefs.h"

Ref<CarrersModeScript> CarrersModeScript::Instance;

namespace {
GameObject* Entry(const std::vector<Ref<GameObject>>& list, int i, const Component& owner) {
    if (i < 0 || i >= static_cast<int>(list.size()) || !list[i]) {
        Debug::LogError("CarrersModeScript on \"" + owner.gameObject().Path() + "\": Chapters has no object " +
                        std::to_string(i));
        return nullptr;
    }
    return list[i].Get();
}
} // namespace

void CarrersModeScript::Awake() { Instance = this; }

void CarrersModeScript::Start() {
    const int mode = MainMenuController::currentModeSelect();
    if (mode < 1 || mode > 4) return;
    // Mode 1 picks by chapter, so chapter 3 shows entry 2; modes 2 to 4 use entry 0.
    const int index = mode == 1 ? CareerModeManager::currentChapter() - 1 : 0;
    if (GameObject* chapter = Entry(Chapters, index, *this)) chapter->SetActive(true);
}

void CarrersModeScript::UnlockNextChapter() {
    const int chapter = CareerModeManager::currentChapter();
    // Moves up one step at a time: with 2 stored, chapter 3 stores 3, while replaying chapter 1
    // changes nothing.
    if (chapter == Prefs::GetInt(PrefKeys::ChapterAt, 0) + 1) Prefs::SetInt(PrefKeys::ChapterAt, chapter);
}

void CarrersModeScript::UpdateChapter() {
    const int chapter = CareerModeManager::currentChapter();
    UnlockNextChapter();
    if (GameObject* c = Entry(Chapters, chapter - 1, *this)) c->SetActive(false);
}
