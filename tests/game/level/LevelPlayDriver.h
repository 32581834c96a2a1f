#pragma once
// Plays a level of the real level scene the way a steady player would, for tests: taps the
// dialogue's buttons on the HUD, walks the player towards the open destination between waves,
// and puts down every enemy once it has been out a moment (through its hit zone, as a bullet
// does). The bot plays through the touch controls; this driver keeps tests short and certain.
#include <algorithm>
#include <utility>
#include <vector>

#include <SDL_events.h>

#include "engine/core/Engine.h"
#include "engine/input/InputService.h"
#include "engine/ui/UIService.h"
#include "game/enemies/EnemyDamage.h"
#include "game/enemies/EnemyHealth.h"
#include "game/level/EnemyInstiate.h"
#include "game/level/LvLManager.h"
#include "game/levelflow/GameManager.h"
#include "game/levelflow/UIManager.h"
#include "game/menus/TypeWriterEffect1.h"
#include "platform/Input.h"
#include "platform/Math.h"
#include "platform/UI.h"

class LevelPlayDriver {
public:
    float walkSpeed = 5;      // towards the destination, between waves [m/s]
    float killAfter = 1.5f;   // an enemy is shot this long after it first shows [s]
    int kills = 0;            // enemies this driver put down

    // One step of play before a frame of `dt` seconds.
    void Act(float dt) {
        clock += dt;
        if (TapDialogue()) return;
        KillEnemies();
        Walk(dt);
    }

    // A tap on the centre of a shown HUD widget by finger 0, handled at the next frame.
    static bool Tap(GameObject* widget) {
        UIService* ui = UIService::Current();
        if (!ui || !widget || !widget->activeInHierarchy()) return false;
        auto* rect = widget->GetComponent<RectTransform>();
        if (!rect) return false;
        Vector2 c = rect->screenRect().center();
        ui->PointerDown(0, c);
        ui->PointerUp(0, c);
        return true;
    }

    // A finger put down (or lifted) on the screen at a point normalised to [0, 1] with a top-left
    // origin, as the window hands it on: to the UI (the widget under it) and to the touch
    // controls (the region under it). Finger 0 of both.
    static void Finger(Vector2 at, bool down) {
        if (UIService* ui = UIService::Current()) {
            Vector2 size = ui->screenSize();
            Vector2 px(at.x * size.x, (1 - at.y) * size.y);
            if (down) ui->PointerDown(0, px);
            else ui->PointerUp(0, px);
        }
        if (auto* input = Engine::Current().GetService<InputService>()) {
            SDL_Event e{};
            e.type = down ? SDL_FINGERDOWN : SDL_FINGERUP;
            e.tfinger.fingerId = 0;
            e.tfinger.x = at.x;
            e.tfinger.y = at.y;
            input->HandleEvent(e);
        }
    }
    // The centre of a touch-control region by its name ("Heal", "Weapon1"), normalised, top-left
    // origin; (-1, -1) when the layout in force has no such region.
    static Vector2 RegionCentre(const char* name) {
        for (const TouchRegion& r : TouchControlsLayout::Current().regions)
            if (r.name == name) return r.center;
        return {-1, -1};
    }

    static bool DialogueOpen() {
        UIManager* ui = UIManager::Instance.Get();
        return ui && ui->ObjectivePanel && ui->ObjectivePanel->activeInHierarchy();
    }
    // The victory routine has run to its end (the level badge shows last).
    static bool Won() {
        UIManager* ui = UIManager::Instance.Get();
        return ui && ui->LevelLogo && ui->LevelLogo->activeInHierarchy();
    }
    static bool Lost() {
        UIManager* ui = UIManager::Instance.Get();
        return ui && ui->GameOverPanel && ui->GameOverPanel->activeInHierarchy();
    }

private:
    float clock = 0;
    float nextTap = 0;
    std::vector<std::pair<Ref<GameObject>, float>> seen;   // an enemy, when it was first seen [s]

    bool TapDialogue() {
        TypeWriterEffect1* dialogue = TypeWriterEffect1::Instance.Get();
        if (!DialogueOpen() || !dialogue) return false;
        if (clock < nextTap) return true;
        // Skip the typing, then next: a tap every fifth of a second, as a quick reader.
        if (Tap(dialogue->_Skipbtn.Get()) || Tap(dialogue->_Nextbtn.Get())) nextTap = clock + 0.2f;
        return true;
    }

    float FirstSeen(GameObject* enemy) {
        for (auto& [e, t] : seen)
            if (e.Get() == enemy) return t;
        seen.push_back({Ref<GameObject>(enemy), clock});
        return clock;
    }

    void KillEnemies() {
        EnemyInstiate* spawner = EnemyInstiate::Instance.Get();
        if (!spawner) return;
        for (auto& ref : spawner->ActiveEnemies) {
            GameObject* enemy = ref.Get();
            if (!enemy || !enemy->activeInHierarchy()) continue;
            auto* zone = enemy->GetComponentInChildren<EnemyDamage>();
            if (!zone || !zone->Health || zone->Health->health <= 0) continue;
            if (clock - FirstSeen(enemy) < killAfter) continue;
            zone->SetDamage(100000);
            ++kills;
        }
    }

    void Walk(float dt) {
        LvLManager* lvl = LvLManager::Instance.Get();
        GameManager* gm = GameManager::Instance.Get();
        if (!lvl || !gm || !gm->FPP_Player || !lvl->isDestType() || lvl->Called) return;
        const int i = lvl->DestinationIndex;
        if (i < 0 || i >= static_cast<int>(lvl->Destination.size()) || !lvl->Destination[static_cast<size_t>(i)]) return;
        GameObject* dest = lvl->Destination[static_cast<size_t>(i)].Get();
        if (!dest->activeInHierarchy()) return;
        Transform& player = gm->FPP_Player->transform();
        Vector3 target = dest->transform().position();
        target.y = player.position().y;
        float d = Math::Distance(player.position(), target);
        if (d < 0.05f) return;
        float step = std::min(d, walkSpeed * dt);
        player.SetPosition(player.position() + (target - player.position()) / d * step);
    }
};
