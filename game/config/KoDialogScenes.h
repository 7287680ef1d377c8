/*
 * Maps dialogs to their scenes as data: the class adds scene fields to VoClientConfigFile and
 * leaves loading and validation to that base. KoGameConfig names this file in its DialogScenes
 * reference, and KoGameConfig::Dialogs returns the loaded file, or null after an assert when the
 * reference is empty or cannot be loaded. A caller therefore has to test the result before it
 * reads a scene. The constructors chain towards the three-argument one, which hands everything to
 * the base.
 */
#pragma once
// The scene of every dialog: roll-ups and continue offers of the puzzle,
// the map's dialogs, the shop, events and rewards. File "DialogScenes" in
// the folder "Config", reached through the main config; each dialog state
// reads its entry when it opens. HardPuzzleGoalFlashStart, LevelSelectDialog
// and LoginDevDialog are read by no dialog state.

#include <string>

#include "engine/config/assets/VoSceneAsset.h"
#include "engine/config/files/VoClientConfigFile.h"
#include "engine/config/values/VoField.h"

// Adding a dialog takes one more VO_FIELD here and an entry of the same name in the data file.
class KoDialogScenes : public VoClientConfigFile {
public:
    // The default constructor passes this key and folder on; a change here has to go together with
    // a move of the data file.
    static constexpr const char* DefaultKey = "DialogScenes";
    static constexpr const char* DefaultFolder = "Config";

    // The fields name a type and checks but no built-in scene, unlike text fields such as
    // SpinButtonText in KoGameConfig, which starts as "Spin". A scene that the file leaves out has
    // no substitute here.
    VO_FIELD(VoSceneAsset, PuzzleRollup, VoValidityChecks::Default);
    VO_FIELD(VoSceneAsset, PuzzleOutOfSpins, VoValidityChecks::Default);
    VO_FIELD(VoSceneAsset, StartPuzzleDialog, VoValidityChecks::Default);
    VO_FIELD(VoSceneAsset, StartHardPuzzleDialog, VoValidityChecks::Default);
    VO_FIELD(VoSceneAsset, HardPuzzleGoalFlashStart, VoValidityChecks::Default);
    VO_FIELD(VoSceneAsset, HardPuzzleRollup, VoValidityChecks::Default);
    VO_FIELD(VoSceneAsset, TodoDialog, VoValidityChecks::Default);
    VO_FIELD(VoSceneAsset, ConversationDialog, VoValidityChecks::Default);
    VO_FIELD(VoSceneAsset, OptionsDialog, VoValidityChecks::Default);
    VO_FIELD(VoSceneAsset, ShopDialog, VoValidityChecks::Default);
    VO_FIELD(VoSceneAsset, LivesDialog, VoValidityChecks::Default);
    VO_FIELD(VoSceneAsset, StarsDialog, VoValidityChecks::Default);
    VO_FIELD(VoSceneAsset, NotEnoughStarsDialog, VoValidityChecks::Default);
    VO_FIELD(VoSceneAsset, VariantSelectionDialog, VoValidityChecks::Default);
    VO_FIELD(VoSceneAsset, ComingSoonDialog, VoValidityChecks::Default);
    VO_FIELD(VoSceneAsset, LevelSelectDialog, VoValidityChecks::Default);
    VO_FIELD(VoSceneAsset, BuyPowerupDialog, VoValidityChecks::Default);
    VO_FIELD(VoSceneAsset, ConfirmDialog, VoValidityChecks::Default);
    VO_FIELD(VoSceneAsset, DayCompleteDialog, VoValidityChecks::Default);
    VO_FIELD(VoSceneAsset, MuseumIntroDialog, VoValidityChecks::Default);
    VO_FIELD(VoSceneAsset, DailyBonusDialog, VoValidityChecks::Default);
    VO_FIELD(VoSceneAsset, DownloadFailedDialog, VoValidityChecks::Default);
    VO_FIELD(VoSceneAsset, BoostLockedDialog, VoValidityChecks::Default);
    VO_FIELD(VoSceneAsset, NameEntryDialog, VoValidityChecks::Default);
    VO_FIELD(VoSceneAsset, LumoAdkSelectionDialog, VoValidityChecks::Default);
    VO_FIELD(VoSceneAsset, RelicClaimDialog, VoValidityChecks::Default);
    VO_FIELD(VoSceneAsset, AuthenticationOfferDialog, VoValidityChecks::Default);
    VO_FIELD(VoSceneAsset, VideoRewardDialog, VoValidityChecks::Default);
    VO_FIELD(VoSceneAsset, AuthRewardDialog, VoValidityChecks::Default);
    VO_FIELD(VoSceneAsset, LoginDevDialog, VoValidityChecks::Default);
    VO_FIELD(VoSceneAsset, WaitDialog, VoValidityChecks::Default);
    VO_FIELD(VoSceneAsset, ErrorDialog, VoValidityChecks::Default);
    VO_FIELD(VoSceneAsset, CollectableInfoDialog, VoValidityChecks::Default);
    VO_FIELD(VoSceneAsset, PromoRewardDialog, VoValidityChecks::Default);
    VO_FIELD(VoSceneAsset, EventStartDialog, VoValidityChecks::Default);
    VO_FIELD(VoSceneAsset, EventEndDialog, VoValidityChecks::Default);
    VO_FIELD(VoSceneAsset, EventRewardsDialog, VoValidityChecks::Default);
    VO_FIELD(VoSceneAsset, OutOfLivesRVDialog, VoValidityChecks::Default);
    // Spelt so in every shipped file; the dialog state is KoStateRelicCollectionDialog.
    VO_FIELD(VoSceneAsset, RelicCollecitonDialog, VoValidityChecks::Default);
    VO_FIELD(VoSceneAsset, PromoEntryDialog, VoValidityChecks::Default);

    // These checks apply to the file as a whole and are separate from the checks that each field
    // names for itself.
    KoDialogScenes(const std::string& key, VoValidityChecks checks, const std::string& folderName)
        : VoClientConfigFile(key, checks, folderName) {}
    // Two strings mean key and folder, in that order; swapping them still compiles.
    KoDialogScenes(const std::string& key, const std::string& folderName)
        : KoDialogScenes(key, VoValidityChecks::Default, folderName) {}
    // Ends up as key "DialogScenes", Default checks and folder "Config".
    KoDialogScenes() : KoDialogScenes(DefaultKey, DefaultFolder) {}
};
