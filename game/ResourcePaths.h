#pragma once
// Every resource path the game code names, in one table. The code uses these constants instead of string
// literals; `voltikon-sim --check-content` (and the tools that pre-render sounds) walk namedResources(), so a
// path the code can ask for and the content lacks is found before a player reaches it.
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace voltikon::game {
struct LevelSlot;
}

namespace voltikon::game::res {

enum class Kind { Sound, Picture, Material, Clip, Scene, Prefab };

// X(kind, constant, path). Sounds and songs are both Kind::Sound (Resources::audioClip).
#define VOLTIKON_RESOURCE_PATHS(X)                                                                           \
    X(Sound, kSongMainMenu, "Musics/voltikon_mainmenu")                                                      \
    X(Sound, kSongInGame, "Musics/voltikon_ingame_01")                                                       \
    X(Sound, kSound2StateSwitchPhase0, "Sounds/2state_switch_phase0")                                        \
    X(Sound, kSoundHeroMissed, "Sounds/HeroMissed")                                                          \
    X(Sound, kSoundSuccess, "Sounds/Success")                                                                \
    X(Sound, kSoundButton01, "Sounds/button_01")                                                             \
    X(Sound, kSoundButton02, "Sounds/button_02")                                                             \
    X(Sound, kSoundButton03, "Sounds/button_03")                                                             \
    X(Sound, kSoundButton04, "Sounds/button_04")                                                             \
    X(Sound, kSoundButton97, "Sounds/button_97")                                                             \
    X(Sound, kSoundButton98, "Sounds/button_98")                                                             \
    X(Sound, kSoundButton99, "Sounds/button_99")                                                             \
    X(Sound, kSoundButtonNope02, "Sounds/button_nope_02")                                                    \
    X(Sound, kSoundButtonNope04, "Sounds/button_nope_04")                                                    \
    X(Sound, kSoundCounter01, "Sounds/counter_01")                                                           \
    X(Sound, kSoundJingleNegative01, "Sounds/jingle_negative_01")                                            \
    X(Sound, kSoundKnob02, "Sounds/knob_02")                                                                 \
    X(Sound, kSoundNewRecordStamp, "Sounds/new_record_stamp")                                                \
    X(Sound, kSoundSwitch01, "Sounds/switch_01")                                                             \
    X(Sound, kSoundSwitchDown, "Sounds/switch_down")                                                         \
    X(Sound, kSoundSwitchOnOff, "Sounds/switch_on_off")                                                      \
    X(Sound, kSoundSwitchUp, "Sounds/switch_up")                                                             \
    X(Sound, kSoundWellDone, "Sounds/well_done")                                                             \
    X(Sound, kSoundWellDone1Star, "Sounds/well_done_1_star")                                                 \
    X(Sound, kSoundWellDone2Stars, "Sounds/well_done_2_stars")                                               \
    X(Sound, kSoundWellDone3Stars, "Sounds/well_done_3_stars")                                               \
    X(Material, kMaterialLed01On, "Materials/Led01OnMaterial")                                               \
    X(Material, kMaterialLed01Off, "Materials/Led01OffMaterial")                                             \
    X(Material, kMaterialLed02On, "Materials/Led02OnMaterial")                                               \
    X(Material, kMaterialLed02Off, "Materials/Led02OffMaterial")                                             \
    X(Material, kMaterialLed03On, "Materials/Led03OnMaterial")                                               \
    X(Material, kMaterialLed03Off, "Materials/Led03OffMaterial")                                             \
    X(Material, kMaterialLed04On, "Materials/Led04OnMaterial")                                               \
    X(Material, kMaterialLed04Off, "Materials/Led04OffMaterial")                                             \
    X(Material, kMaterialLed0302Mat2, "Materials/Led0302_mat2")                                              \
    X(Material, kMaterialLed0302Mat3, "Materials/Led0302_mat3")                                              \
    X(Material, kMaterialLed0302Mat4, "Materials/Led0302_mat4")                                              \
    X(Material, kMaterialLed0302Mat5, "Materials/Led0302_mat5")                                              \
    X(Material, kMaterialLight021On, "Materials/Light021OnMaterial")                                         \
    X(Material, kMaterialLight021Off, "Materials/Light021OffMaterial")                                       \
    X(Material, kMaterialLight022On, "Materials/Light022OnMaterial")                                         \
    X(Material, kMaterialLight022Off, "Materials/Light022OffMaterial")                                       \
    X(Scene, kSceneMenu, "Menu")                                                                             \
    X(Scene, kSceneLevelSelector, "LevelSelector")                                                           \
    X(Scene, kSceneSettings, "Settings")                                                                     \
    X(Scene, kSceneRateFollow, "RateFollow")                                                                 \
    X(Scene, kSceneTheEnd, "TheEnd")                                                                         \
    X(Scene, kSceneTheEnd02, "TheEnd02")                                                                     \
    X(Scene, kSceneTheEnd03, "TheEnd03")                                                                     \
    X(Prefab, kPrefabPersistent, "Persistent")

#define VOLTIKON_DECLARE_RESOURCE_PATH(kind, name, path) inline constexpr char name[] = path;
VOLTIKON_RESOURCE_PATHS(VOLTIKON_DECLARE_RESOURCE_PATH)
#undef VOLTIKON_DECLARE_RESOURCE_PATH

// Families named by pattern. Pictures drawn in the player's language: "GUI/" + code + suffix.
inline constexpr char kWellDone[] = "_welldone";
inline constexpr char kNewRecord[] = "_newrecord";
inline constexpr char kFlag[] = "_flag";
inline constexpr char kOptionsOff[] = "_options_off";
inline constexpr char kOptionsOn[] = "_options_on";
inline constexpr char kQuitOff[] = "_quit_off";
inline constexpr char kQuitOn[] = "_quit_on";
inline constexpr char kMoreGadgetsOff[] = "_moregadgets_off";
inline constexpr char kMoreGadgetsOn[] = "_moregadgets_on";
inline constexpr char kResetGameOff[] = "_resetgame_off";
inline constexpr char kResetGameOn[] = "_resetgame_on";
inline constexpr const char* kLanguagePictureSuffixes[] = {
    kWellDone, kNewRecord,      kFlag,          kOptionsOff,   kOptionsOn,   kQuitOff,
    kQuitOn,   kMoreGadgetsOff, kMoreGadgetsOn, kResetGameOff, kResetGameOn,
};
std::string languagePicture(std::string_view languageCode, std::string_view suffix);

// A level's hint picture, named after the level's four digits ("Level0107" -> "GUI/hint0107"). A shorter
// scene name gives a path without them, which the loader reports as the missing picture it is.
std::string hintPicture(std::string_view levelScene);
// The level's machine for its cutscene, dark and switched on ("Level0107" -> "GUI/machine0107" and
// "GUI/machine0107_lit"), named the same way.
std::string machinePicture(std::string_view levelScene);
std::string machineLitPicture(std::string_view levelScene);

struct Entry {
    Kind kind;
    std::string path;
};
// The fixed entries above, then the families expanded over the level table (level scenes, their hint
// pictures and closing clips) and the game's languages.
std::vector<Entry> namedResources();
// The same over another level table (that of another content folder).
std::vector<Entry> namedResources(std::span<const LevelSlot> levels);
const char* kindName(Kind kind);

} // namespace voltikon::game::res
