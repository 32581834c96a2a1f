#pragma once
// The two small things every screen of the shop, the daily reward and the prize wheel does:
// show or hide an optional object, and play or stop a menu sound (silently nothing in a scene
// without the audio manager, such as a test's).
#include <string>

#include "game/menus/AudioManager.h"
#include "platform/Scene.h"

struct ProgressUi {
    static void Show(const Ref<GameObject>& object, bool shown) {
        if (object) object->SetActive(shown);
    }
    static void Sfx(bool play, const char* name) {
        AudioManager* audio = AudioManager::instance.Get();
        if (!audio) return;
        if (play) audio->PlaySFX(name);
        else audio->StopSFX(name);
    }
};
