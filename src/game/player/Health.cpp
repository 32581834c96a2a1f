/*
 * SetDamage lowers the hit points at once, while FixedUpdate brings the label, the bar and the
 * defeat check up to date on the next fixed step. Start must run first, as totalhp is the base of
 * the bar and of the one-fifth overlay limit.
 */
#include "game/player/Health.h"

#include <charconv>
#include <string>

#include "game/levelflow/ChaptersScripts.h"
#include "game/levelflow/UIManager.h"

namespace {
// 100 -> "100%", 57.5 -> "57.5%": the shortest decimal text of the number.
std::string PercentText(float v) {
    char buf[32];
    auto r = std::to_chars(buf, buf + sizeof buf, v);
    return std::string(buf, r.ptr) + "%";
}
} // namespace

void Health::Start() {
    totalhp = health;
    ShowHealthText();
    SetBloodOpacity(0);
}

// A dead player loses no more points. With 100 as full health, a hit down to 10 gives an opacity
// of 10 * 0.04 + 0.2 = 0.6.
void Health::SetDamage(int damage) {
    if (health > 0) health -= static_cast<float>(damage);
    // The overlay grows from 0.2 at 20 hit points to full at 0.
    if (health < totalhp / 5) SetBloodOpacity((20 - health) * 0.04f + 0.2f);
}

void Health::FixedUpdate() {
    // Without a level flow (the range, tests) death starts no defeat.
    if (ChaptersScripts::Instance && health <= 0 && !isFail) {
        // Set before the call, so later steps do not start the defeat again.
        isFail = true;
        ChaptersScripts::Instance->GameOver();
    }
    ShowHealthText();
    UIManager* ui = UIManager::Instance.Get();
    if (ui && ui->PlayerHealthFill && totalhp != 0) ui->PlayerHealthFill->fillAmount = health / totalhp;
    if (health > totalhp / 5) SetBloodOpacity(0);
}

void Health::ShowHealthText() {
    UIManager* ui = UIManager::Instance.Get();
    if (!ui || !ui->TextHealth) return;
    float shown = health > 0 ? health : 0;
    if (shown == shownHealth_) return;
    shownHealth_ = shown;
    ui->TextHealth->text = health > 0 ? PercentText(health) : "0%";
}

void Health::SetBloodOpacity(float opacity) {
    UIManager* ui = UIManager::Instance.Get();
    if (ui && ui->Blood) ui->Blood->color = Color(1, 1, 1, opacity);
}
