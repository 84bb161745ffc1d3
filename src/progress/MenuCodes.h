#pragma once
// The codes the menu scene and the screens it shows share, named once: which screen a
// screen change builds, and which dialog a host answer is for. The menu scene takes these
// names as its own (it derives from MenuCodes); the store and level screens pass them
// through MenuScreenHost.

struct MenuCodes {
    // Screen changes (what the menu's tap handling builds).
    enum Transition : int {
        kToGameType = 1,
        kToCredits = 2,
        kToSettings = 3,
        kSettingsToMain = 4,
        kToStoreCategories = 5,
        kStoreToMain = 6,
        kToCategory = 7,
        kCategoryToStore = 8,
        kToNews = 9,
        kNewsToMain = 10,
        kGameTypeToMain = 11,
        kToLevelSelection = 12,
        kLevelSelectionToGameType = 13,
        kToLevelPacks = 14,
        kToOriginalsPacks = 15,
    };
    // Dialog kinds (what an answer is taken for); kAlertNone: an answer does nothing.
    enum AlertKind : int {
        kAlertNone = -1,
        kAlertFreeStarsInfo = 0,
        kAlertPrivacy = 1,
        kAlertStoreInfo = 2,
        kAlertBuy = 3,
        kAlertScores = 4,
        kAlertQuit = 5,
        kAlertFreeStars = 6,
    };
};
