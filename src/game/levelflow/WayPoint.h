#pragma once
// An on-screen marker pointing at a target in the world: an icon over the target's projected
// position with its distance in metres. Off screen or behind the player, the icon sticks to the
// nearest edge and an arrow points outward; near the target the marker fades out.
#include "platform/Event.h"
#include "platform/Scene.h"
#include "platform/UI.h"

class Camera;

class WayPoint : public Behaviour {
public:
    using OnClamp = Event<>;

    float Hide_Range = 5;               // at or below this distance the marker fades out [m, >= 0]
    Ref<Image> UIWayPoint;              // the icon; its position is in screen pixels
    Ref<Text> DistanceTxt;
    Ref<GameObject> cam;                // the player object; the first camera on it or below projects
    Ref<Transform> Player;
    Ref<Transform> target;              // the marked object
    Ref<Transform> Arrow;               // edge arrow
    Ref<GameObject> HideOnClamp;        // shown only while the icon is not at an edge
    Ref<CanvasGroup> Group;             // the whole marker's opacity
    Vector3 offset{0, 0, 0};            // added to the target's position before projection [m]
    OnClamp onClamp;                    // raised every frame while visible, after the edge test
    float ClampDirection = -1;          // edge: 180 left, 0 right, 270 bottom, 90 top, -1 none [deg]
    float Distance = 0;                 // player to target [m]
    bool isHide = false;                // the player is within Hide_Range
    Vector3 pos{0, 0, 0};               // the target's projection [screen px, z = depth]
    float minX = 0, maxX = 0, minY = 0, maxY = 0;   // screen bounds for the icon [px]

    OnClamp& onClick() { return onClamp; }

    void Start() override;
    void OnEnable() override;
    void OnDisable() override;
    void FixedUpdate() override;
    void Update() override;
    void CheckClamp();
    void Clamping();

    GS_METHODS(WayPoint, Clamping)
    GS_STATE(WayPoint, ClampDirection, Distance, isHide, pos, minX, maxX, minY, maxY)
    GS_FIELDS(WayPoint, Hide_Range, UIWayPoint, DistanceTxt, cam, Player, target, Arrow, HideOnClamp, Group, offset)

private:
    Camera* projection_ = nullptr;
    Handle projectionOwner_;
};
