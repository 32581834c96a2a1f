/*
 * Each fixed step measures the player's distance to the target, projects the target onto the
 * screen and eases the icon toward that point, kept near the bounds Start takes from the icon and
 * screen sizes. Update reads the resulting isHide flag to fade the group, and while the marker is
 * visible it raises onClamp through CheckClamp. Clamping listens to that event from OnEnable to
 * OnDisable and shows either the arrow or HideOnClamp.
 */
#include "game/levelflow/WayPoint.h"

#include <algorithm>
#include <cmath>

#include "game/levelflow/GameManager.h"
#include "platform/Render.h"
#include "platform/Time.h"

void WayPoint::OnEnable() { onClamp.AddListener(this, &WayPoint::Clamping); }

void WayPoint::OnDisable() { onClamp.RemoveListener(this, &WayPoint::Clamping); }

void WayPoint::Start() {
    if (GameManager::Instance && GameManager::Instance->FPP_Player) {
        cam = GameManager::Instance->FPP_Player;
        Player = &cam->transform();
    }
    if (UIWayPoint) {
        UIRect r = UIWayPoint->gameObject().GetComponent<RectTransform>()->screenRect();
        // An icon 100 px wide on a 1920 px screen gives minX 100 and maxX 1820.
        minX = r.width;
        maxX = static_cast<float>(Screen::width) - r.width;
        minY = r.height;
        maxY = static_cast<float>(Screen::height) - r.height;
    }
}

void WayPoint::FixedUpdate() {
    if (!target) return;
    isHide = Player && Math::Distance(Player->position(), target->position()) <= Hide_Range;
    if (!Player) return;
    Camera* camera = cam ? cam->GetComponentInChildren<Camera>(true) : nullptr;
    if (!camera || !UIWayPoint) return;
    pos = camera->WorldToScreenPoint(target->position() + offset);
    // A target behind the player is shown on the opposite side.
    if (glm::dot(target->position() - Player->position(), Player->forward()) < 0)
        pos.x = pos.x < static_cast<float>(Screen::width / 2) ? maxX + 2 : minX - 2;
    // The goal may pass a bound by 2 px, so an icon held at an edge ends beyond it and the strict
    // tests in CheckClamp notice: with maxX 1820 it heads for 1822.
    Vector3 goal(std::clamp(pos.x, minX - 2, maxX + 2), std::clamp(pos.y, minY - 2, maxY + 2), 0);
    RectTransform* rt = UIWayPoint->gameObject().GetComponent<RectTransform>();
    Vector2 now = rt->screenPosition();
    // A 0.02 s step covers 0.8 of the remaining way; the clamp stops a long step from
    // overshooting.
    float k = std::clamp(Time::deltaTime * 40, 0.0f, 1.0f);
    rt->SetScreenPosition(Vector2(now.x + (goal.x - now.x) * k, now.y + (goal.y - now.y) * k));
    Distance = Math::Distance(Player->position(), target->position());
    if (DistanceTxt) DistanceTxt->text = std::to_string(static_cast<int>(std::lround(Distance))) + "m";
}

void WayPoint::Update() {
    if (!Group) return;
    if (isHide) {
        Group->alpha += (0 - Group->alpha) * std::clamp(Time::deltaTime * 8, 0.0f, 1.0f);
        return;
    }
    if (Group->alpha < 0.9f) Group->alpha += (1 - Group->alpha) * std::clamp(Time::deltaTime * 3, 0.0f, 1.0f);
    CheckClamp();
}

void WayPoint::CheckClamp() {
    if (UIWayPoint) {
        Vector2 p = UIWayPoint->gameObject().GetComponent<RectTransform>()->screenPosition();
        // Left and right are tested first, so a corner gets a sideways arrow.
        if (p.x < minX) ClampDirection = 180;
        else if (p.x > maxX) ClampDirection = 0;
        else if (p.y < minY) ClampDirection = 270;
        else if (p.y > maxY) ClampDirection = 90;
        else ClampDirection = -1;
    }
    onClamp.Invoke();
}

void WayPoint::Clamping() {
    if (ClampDirection == -1) {
        if (Arrow) Arrow->gameObject().SetActive(false);
        if (HideOnClamp) HideOnClamp->SetActive(true);
        return;
    }
    if (Arrow) {
        Arrow->gameObject().SetActive(true);
        Arrow->SetRotation(Math::Euler(0, 0, ClampDirection));
    }
    if (HideOnClamp) HideOnClamp->SetActive(false);
}
