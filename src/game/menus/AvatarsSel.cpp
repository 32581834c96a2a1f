/*
 * Keeps the player's name and picture in Prefs and mirrors them in the menu's labels and images.
 * Awake loads the stored profile and, on a first launch, opens the name box over a hidden main
 * panel. Choosing a picture changes just the selection and its preview; SaveName writes both
 * values, reloads them through Load and closes the box.
 */
#include "game/menus/AvatarsSel.h"

#include "game/ads/AdsManager1.h"
#include "game/menus/MainMenuController.h"
#include "game/progress/PrefKeys.h"
#include "platform/Prefs.h"

namespace {
void ShowProfilePart(const Ref<GameObject>& o, bool show) {
    if (o) o->SetActive(show);
}
} // namespace

void AvatarsSel::Awake() {
    Load();
    // The mark is saved as soon as the box opens, not when a name is confirmed, so the box opens
    // by itself just once.
    if (Prefs::GetInt(PrefKeys::FirstTime, 0) > 0) return;
    Prefs::SetInt(PrefKeys::FirstTime, 2);
    Prefs::Save();
    ShowPicture(profileImage2, 0);
    ShowProfilePart(ChangenameBox, true);
    if (MainMenuController* menu = MainMenuController::Instance.Get()) {
        // A panel that replaced the main panel already (the daily reward) stays after the box.
        restoreMainPanel_ = menu->MainPanel && menu->MainPanel->activeSelf();
        // Nothing of the menu shows through the box: the main panel and its buttons beside it go.
        menu->ShowMainPanel(false);
    } else Debug::LogError("AvatarsSel: no MainMenuController; the main panel stays under the name box");
}

void AvatarsSel::Load() {
    selectedAvatar = Prefs::GetInt(PrefKeys::SelectedAvatar, 0);
    // With no pictures configured the upper bound is not tested, so a stored choice of 3 is kept;
    // ShowPicture then draws nothing.
    if (selectedAvatar < 0 || (!Avatars.empty() && selectedAvatar >= static_cast<int>(Avatars.size()))) {
        Debug::LogWarning("AvatarsSel: stored picture " + std::to_string(selectedAvatar) + " is not one of the " +
                          std::to_string(Avatars.size()) + " pictures; showing the first");
        selectedAvatar = 0;
    }
    SelectAvatar(selectedAvatar);
    ShowPicture(profileImage1, selectedAvatar);
    ShowPicture(profileImage2, selectedAvatar);
    playerName = Prefs::GetString(PrefKeys::PlayerName, "");
    if (nameText1) nameText1->text = playerName;
}

void AvatarsSel::SelectAvatar(int id) {
    selectedAvatar = id;
    for (size_t i = 0; i < avatarBorders.size(); ++i) ShowProfilePart(avatarBorders[i], static_cast<int>(i) == id);
    // The name box's own picture follows the choice before it is saved.
    ShowPicture(profileImage2, id);
}

void AvatarsSel::SaveName() {
    std::string name = CleanName(NameInput ? NameInput->text : std::string());
    if (NameInput) NameInput->SetTextWithoutNotify(name);
    Prefs::SetInt(PrefKeys::SelectedAvatar, selectedAvatar);
    Prefs::Save();
    Prefs::SetString(PrefKeys::PlayerName, name);
    Prefs::Save();
    // Reloading refreshes playerName, the label and both pictures from what was just stored.
    Load();
    if (AdsManager1* ads = AdsManager1::instance.Get()) ads->ShowVanta();
    ShowProfilePart(ChangenameBox, false);
    if (restoreMainPanel_ && MainMenuController::Instance) MainMenuController::Instance->ShowMainPanel(true);
    // Cleared so that a later visit through ChangeName, which hides no panel, does not bring the
    // main panel up.
    restoreMainPanel_ = false;
}

void AvatarsSel::ChangeName() {
    if (NameInput) NameInput->SetTextWithoutNotify(playerName);
    SelectAvatar(selectedAvatar);
    ShowProfilePart(ChangenameBox, true);
}

void AvatarsSel::ShowPicture(const Ref<Image>& image, int id) const {
    if (!image || id < 0 || id >= static_cast<int>(Avatars.size())) return;
    image->sprite = Avatars[static_cast<size_t>(id)];
}

std::string AvatarsSel::CleanName(const std::string& typed) {
    std::string kept;
    // Bytes are read as unsigned because UTF-8 bytes from 0x80 up could be negative as plain char
    // and would be dropped as control characters.
    for (unsigned char c : typed)
        if (c >= 0x20 && c != 0x7f) kept += static_cast<char>(c);
    const size_t first = kept.find_first_not_of(' ');
    if (first == std::string::npos) return DefaultName;
    kept = kept.substr(first, kept.find_last_not_of(' ') - first + 1);
    // Cut after MaxNameLength characters, never inside one.
    int characters = 0;
    for (size_t i = 0; i < kept.size(); ++i) {
        // Bytes of the form 10xxxxxx continue a UTF-8 character and are not counted, so a two-byte
        // letter counts once.
        if ((static_cast<unsigned char>(kept[i]) & 0xC0) == 0x80) continue;
        // The count is compared before it goes up, so this is true at the first byte of the 17th
        // character and the resize keeps exactly 16. The cut may leave a space at the end, which
        // the loop below removes.
        if (characters++ == MaxNameLength) {
            kept.resize(i);
            break;
        }
    }
    while (!kept.empty() && kept.back() == ' ') kept.pop_back();
    return kept;
}
