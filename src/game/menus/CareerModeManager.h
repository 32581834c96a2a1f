#pragma once
// Owns the chosen career chapter and level (or flying or transport level) and lays out the
// chapter and level buttons from the saved progress: locks, completion percentages and fill
// bars, completed marks. The values live in LevelChoice so they stay readable after the menu
// scene is gone.
//
// It also knows which levels this build has: the level data of each chapter and mode (the
// level scene plays entry n - 1 of the same files for level n). A level without data is never
// offered: its button is hidden; a chapter without levels stays locked.
#include <string>
#include <vector>

#include "game/level/LevelObjectives.h"
#include "game/menus/LevelChoice.h"
#include "platform/Scene.h"
#include "platform/UI.h"

class CareerModeManager : public Behaviour {
public:
    static Ref<CareerModeManager> Instance;

    static int& currentChapter() { return LevelChoice::Current().currentChapter; }
    static int& currentLevel() { return LevelChoice::Current().currentLevel; }

    // The chapter list, entry i for chapter index i.
    std::vector<Ref<Button>> ChapterBtn;
    std::vector<Ref<GameObject>> ChapterLockImage;
    std::vector<Ref<GameObject>> Per_ChapterCompl;        // the percentage and its bar
    std::vector<Ref<Text>> PercentageChapterCompl;
    std::vector<Ref<Image>> ChapterFillBar;
    // The level list, entry i for level i + 1.
    std::vector<Ref<Button>> LevelButton;
    std::vector<Ref<GameObject>> LevelLockImage;
    std::vector<Ref<GameObject>> LevelNextGoImage;        // the completed mark (career)
    Ref<Text> LevelListTitle;                             // "CHAPTER 2", "FLYING", ...; optional

    // The levels this build has, by the level data the level scene reads.
    std::vector<Asset<LevelObjectives>> ChapterLevels;    // entry c: career chapter index c
    Asset<LevelObjectives> FlyingLevels;
    Asset<LevelObjectives> TransportLevels;
    Asset<LevelObjectives> FreeModeLevels;                // one entry per free-mode map

    void Awake() override;
    void OnEnable() override;                             // lays out the chapter list
    // Lays out the level buttons for chapter index t (career) or for the flying or transport
    // list, by the mode chosen.
    void onClickChapter(int t);

    // Levels (maps in free mode) the content has for a mode; `chapterIndex` is the career
    // chapter's 0-based index. 0 for a mode without levels.
    int LevelCount(int mode, int chapterIndex = 0) const;
    bool HasLevel(int mode, int chapterIndex, int level) const {
        return level >= 1 && level <= LevelCount(mode, chapterIndex);
    }
    // Chapters with at least one level, counted from the first.
    int ChapterCount() const;

    GS_METHODS(CareerModeManager, onClickChapter)
    GS_FIELDS(CareerModeManager, ChapterBtn, ChapterLockImage, Per_ChapterCompl, PercentageChapterCompl,
              ChapterFillBar, LevelButton, LevelLockImage, LevelNextGoImage, LevelListTitle, ChapterLevels,
              FlyingLevels, TransportLevels, FreeModeLevels)

private:
    void ChapterList();
    // Centres each row of the shown level buttons under the list's middle (a list of three sits
    // in the middle, not at the left), and a single row between the authored rows.
    void CentreLevelGrid(int shown);
    std::vector<Vector2> gridAt_;                          // the holders' authored places
};
