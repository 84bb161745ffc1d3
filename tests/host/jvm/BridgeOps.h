/*
 * Builds one table that pairs each bridge operation with the Java call and the deleted local
 * references it should cause. A test takes the table, runs an entry and compares what the Java
 * side recorded with the entry's expected call. The operations go through the shared bridge
 * objects, which are fetched when an entry runs and not when the table is built. An entry can be
 * run any number of times.
 */
#pragma once
// Every native operation of the bridges, with the call the host's Java class should see
// and the local references it should delete ('S' string, 'C' class), in that order.

#include <functional>
#include <string>
#include <vector>

#include "JvmHarness.h"
#include "app/AlertView.h"
#include "app/QAdManager.h"
#include "app/QLeaderBoard.h"

namespace jvmtest {

// The alert shows how the fields fit together: it passes five texts, so it deletes five strings
// and then the class, "SSSSSC". A call without text deletes just the class, "C".
struct BridgeOp {
    std::string name;
    std::function<bool()> run;  // the query's answer; false for the others
    Call expected;
    std::string deletions;
};

inline std::vector<BridgeOp> allBridgeOps() {
    using namespace std::string_literals;
    auto ads = [] { return QAdManager::getInstance(); };
    auto board = [] { return QLeaderBoard::getInstance(); };
    // Wraps an operation that returns nothing so that it fits the same bool signature as the
    // queries. A test can then run all entries in the same way.
    auto none = [](auto f) {
        return [f] {
            f();
            return false;
        };
    };
    // The s suffix keeps the text after the NUL, which a plain char pointer would cut off. The
    // lambda below copies the string, so it outlives this function.
    const std::string nulText = "ach\0ievement"s;
    // Expected arguments are written as the Java side records them, all as text: a float of 100
    // becomes "100.0" and not "100". Numbers and flags need no local reference, so a score deletes
    // only the string for its board and the class.
    return {
        {"alert",
         none([] {
             // A new dialog for each run. It is held by the autorelease pool, so a caller that
             // runs this entry often has to clear the pool from time to time. The neutral text is
             // left unset and still crosses as an empty string.
             AlertView* a = AlertView::create();
             a->setTitle("Grüße");
             a->setMessage("日本語 😀 ok");
             a->setNegative("No");
             a->setPositive("Yes");
             a->show();
         }),
         {"show", {"Grüße", "日本語 😀 ok", "No", "Yes", ""}},
         "SSSSSC"},
        {"Init", none([ads] { ads()->Init(); }), {"Init", {}}, "C"},
        {"banner on",
         none([ads] { ads()->setBannerVisible(true); }),
         {"SetBannerVisible", {"true"}},
         "C"},
        {"banner off",
         none([ads] { ads()->setBannerVisible(false); }),
         {"SetBannerVisible", {"false"}},
         "C"},
        {"video", none([ads] { ads()->showVideo(); }), {"ShowVideo", {}}, "C"},
        {"privacy", none([ads] { ads()->showPrivacyPolicy(); }), {"ShowPrivacyPolicy", {}}, "C"},
        {"rewarded available",
         [ads] { return ads()->isRewardedVideoAvailable(); },
         {"GetRewardedVideoAvailable", {}},
         "C"},
        {"offer wall available",
         [ads] { return ads()->isOfferWallAvailable(); },
         {"GetOfferWallAvailable", {}},
         "C"},
        {"rewarded video",
         none([ads] { ads()->showRewardedVideo(); }),
         {"ShowRewardedVideo", {}},
         "C"},
        {"offer wall", none([ads] { ads()->showOfferWall(); }), {"ShowOfferWall", {}}, "C"},
        {"sign in", none([board] { board()->SignInUser(); }), {"SignInUser", {}}, "C"},
        {"achievements",
         none([board] { board()->ShowAchievements(); }),
         {"ShowAchievements", {}},
         "C"},
        {"all leaderboards",
         none([board] { board()->ShowLeaderboard(""); }),
         {"ShowLeaderboard", {""}},
         "SC"},
        {"one leaderboard",
         none([board] { board()->ShowLeaderboard("CgkI_Läufer"); }),
         {"ShowLeaderboard", {"CgkI_Läufer"}},
         "SC"},
        {"score",
         none([board] { board()->ReportScore(-12345, "board 😀"); }),
         {"ReportScore", {"-12345", "board 😀"}},
         "SC"},
        {"achievement",
         none([board, nulText] { board()->ReportAchievement(nulText, 100.f); }),
         {"ReportAchievement", {nulText, "100.0"}},
         "SC"},
        {"part achievement",
         none([board] { board()->ReportAchievement("half", 12.5f); }),
         {"ReportAchievement", {"half", "12.5"}},
         "SC"},
    };
}

}  // namespace jvmtest
