#pragma once
// The rewarded-ad grants that belong to managers of other subsystems: the doubled level prize
// (GameManager), the extra first-aid kit (UIManager) and a watched ad toward a weapon unlock
// (WeaponSelectionManager). Each one calls its manager through the class-level Instance; a
// scene without that manager grants nothing and says so in an error line.
class RewardGrants {
public:
    static void Reward2x();          // GameManager.Instance.Reward2x()
    static void GiveHealToPlayer();  // UIManager.Instance.GiveHealToPlayer()
    static void UnlockWithAd();      // WeaponSelectionManager.Instance.UnlockWithAd()
};
