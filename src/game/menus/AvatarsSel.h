#pragma once
// The player's profile on the menu: the name and the picture. On the very first launch it opens
// the name box before the main panel; the profile's edit button opens it again later.
#include <string>
#include <vector>

#include "platform/Scene.h"
#include "platform/UI.h"

class AvatarsSel : public Behaviour {
public:
    static inline int selectedAvatar = 0;        // the picture chosen in the name box

    Ref<GameObject> ChangenameBox;               // the name box
    std::vector<Asset<Sprite>> Avatars;          // the pictures to choose from
    std::vector<Ref<GameObject>> avatarBorders;  // selection frame per picture, same order
    Ref<InputField> NameInput;
    std::string playerName;                      // as loaded from the store
    Ref<Image> profileImage1;                    // the profile on the main panel
    Ref<Image> profileImage2;                    // the picture in the name box
    Ref<Text> nameText1;                         // the name on the main panel

    static constexpr const char* DefaultName = "Guest";   // what an empty name is saved as
    static constexpr int MaxNameLength = 16;              // [characters]; longer names are cut

    void Awake() override;
    void SelectAvatar(int id);   // a picture button
    void SaveName();             // the name box's OK button: saves, then closes the box
    void ChangeName();           // the profile's edit button

    GS_METHODS(AvatarsSel, SelectAvatar, SaveName, ChangeName)
    GS_STATE(AvatarsSel, playerName)
    GS_FIELDS(AvatarsSel, ChangenameBox, Avatars, avatarBorders, NameInput, profileImage1, profileImage2, nameText1)

    // What a typed name is stored as: control characters dropped, spaces at the ends trimmed,
    // at most MaxNameLength characters (whole UTF-8 characters), "Guest" when nothing is left.
    static std::string CleanName(const std::string& typed);

private:
    bool restoreMainPanel_ = false;   // the box hid the main panel and shows it again when it closes

    void Load();
    void ShowPicture(const Ref<Image>& image, int id) const;
};
