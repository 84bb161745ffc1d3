/*
 * Turns each host operation into one call of a static Java method, named by class, method and JNI
 * signature. The operations only pack their arguments; callStatic does the shared work of looking
 * up, converting, calling, clearing exceptions and releasing references. Void operations go
 * through callVoid and drop the result, so their callers do not learn of a failure, while the
 * availability queries go through callBool. openURL calls callStatic itself, after checking the
 * link.
 */
#include "host/JniBackend.h"

#include <array>
#include <initializer_list>
#include <string_view>
#include <variant>

#include "host/JniHelper.h"
#include "host/UrlLauncher.h"

namespace host {

namespace {

using Arg = std::variant<std::string_view, jint, jfloat, jboolean>;
enum class Returns { Void, Boolean };

// showAlert fills all five places. A call with more arguments is given up before it reaches Java,
// so a longer signature needs this raised.
constexpr std::size_t kMaxArgs = 5;

// One call of the common pattern. Texts are converted only once the method is known; the
// strings made for the call are deleted in the order they were made, then the class.
// Returns the method's boolean result (false for void methods and on any failure).
bool callStatic(const char* className, const char* method, const char* signature, Returns returns,
                std::initializer_list<Arg> args) {
    JniMethodInfo m;
    if (!JniHelper::getStaticMethodInfo(m, className, method, signature)) return false;

    // Slots are filled in the order of the signature. The call reads each slot by the type the
    // signature names, so the member written must match it: for "(ILjava/lang/String;)V" slot 0
    // holds i and slot 1 holds l.
    std::array<jvalue, kMaxArgs> values{};
    std::array<jstring, kMaxArgs> strings{};
    // Counted apart from i because only texts make strings: for reportScore the identifier is
    // strings[0] but values[1].
    std::size_t made = 0;
    std::size_t i = 0;
    bool converted = true;
    for (const Arg& arg : args) {
        if (i == kMaxArgs) {
            converted = false;
            break;
        }
        if (const auto* text = std::get_if<std::string_view>(&arg)) {
            jstring s = JniHelper::newString(m.env, *text);
            // Leaves the loop, not the function, so the strings already made and the class are
            // still released below.
            if (!s) {
                converted = false;
                break;
            }
            strings[made++] = s;
            values[i].l = s;
        } else if (const auto* n = std::get_if<jint>(&arg)) {
            values[i].i = *n;
        } else if (const auto* f = std::get_if<jfloat>(&arg)) {
            values[i].f = *f;
        } else {
            values[i].z = std::get<jboolean>(arg);
        }
        ++i;
    }

    bool result = false;
    if (converted) {
        if (returns == Returns::Boolean) {
            const jboolean r =
                m.env->CallStaticBooleanMethodA(m.classID, m.methodID, values.data());
            // The exception is checked first, whatever r holds: after a throw r means nothing, and
            // an exception left pending would spoil the next JNI call.
            result = !JniHelper::clearException(m.env) && r == JNI_TRUE;
        } else {
            m.env->CallStaticVoidMethodA(m.classID, m.methodID, values.data());
            JniHelper::clearException(m.env);
        }
    }
    // Local references otherwise last until native code returns to Java or the thread detaches, so
    // a long native loop would pile them up.
    for (std::size_t k = 0; k < made; ++k) m.env->DeleteLocalRef(strings[k]);
    m.env->DeleteLocalRef(m.classID);
    return result;
}

void callVoid(const char* className, const char* method, const char* signature,
              std::initializer_list<Arg> args = {}) {
    callStatic(className, method, signature, Returns::Void, args);
}

bool callBool(const char* className, const char* method, const char* signature) {
    return callStatic(className, method, signature, Returns::Boolean, {});
}

// Gives Arg its jboolean alternative, so that callStatic fills z, as "Z" in a signature requires.
jboolean jbool(bool b) {
    return b ? JNI_TRUE : JNI_FALSE;
}

}  // namespace

void JniBackend::showAlert(const std::string& title, const std::string& message,
                           const std::string& negative, const std::string& positive,
                           const std::string& neutral) {
    // An empty label goes over as an empty Java string, not as null. The views point into the
    // caller's strings, which outlive the call.
    callVoid(kAlertClass, "show",
             "(Ljava/lang/String;Ljava/lang/String;Ljava/lang/String;Ljava/lang/String;"
             "Ljava/lang/String;)V",
             {std::string_view(title), std::string_view(message), std::string_view(negative),
              std::string_view(positive), std::string_view(neutral)});
}

void JniBackend::initAds() {
    callVoid(kAdManagerClass, "Init", "()V");
}

void JniBackend::setBannerVisible(bool visible) {
    callVoid(kAdManagerClass, "SetBannerVisible", "(Z)V", {jbool(visible)});
}

void JniBackend::showVideo() {
    callVoid(kAdManagerClass, "ShowVideo", "()V");
}

void JniBackend::showPrivacyPolicy() {
    callVoid(kAdManagerClass, "ShowPrivacyPolicy", "()V");
}

bool JniBackend::isRewardedVideoAvailable() {
    return callBool(kAdManagerClass, "GetRewardedVideoAvailable", "()Z");
}

bool JniBackend::isOfferWallAvailable() {
    return callBool(kAdManagerClass, "GetOfferWallAvailable", "()Z");
}

void JniBackend::showRewardedVideo() {
    callVoid(kAdManagerClass, "ShowRewardedVideo", "()V");
}

void JniBackend::showOfferWall() {
    callVoid(kAdManagerClass, "ShowOfferWall", "()V");
}

void JniBackend::signInUser() {
    callVoid(kLeaderBoardClass, "SignInUser", "()V");
}

void JniBackend::showAchievements() {
    callVoid(kLeaderBoardClass, "ShowAchievements", "()V");
}

void JniBackend::showLeaderboard(const std::string& leaderboardId) {
    callVoid(kLeaderBoardClass, "ShowLeaderboard", "(Ljava/lang/String;)V",
             {std::string_view(leaderboardId)});
}

void JniBackend::reportScore(int score, const std::string& leaderboardId) {
    // The list must follow the signature: number then text here, text then number in
    // reportAchievement.
    callVoid(kLeaderBoardClass, "ReportScore", "(ILjava/lang/String;)V",
             {jint(score), std::string_view(leaderboardId)});
}

void JniBackend::reportAchievement(const std::string& achievementId, float percent) {
    callVoid(kLeaderBoardClass, "ReportAchievement", "(Ljava/lang/String;F)V",
             {std::string_view(achievementId), jfloat(percent)});
}

bool JniBackend::openURL(const std::string& url) {
    // Links come from a feed fetched over plain HTTP: only web links go on to the host,
    // never file:, intent: or javascript: ones that could reach into the device.
    if (!isOpenableUrl(url)) return false;
    // True only when Java returned true without throwing.
    return callStatic(kPlatformClass, "openURL", "(Ljava/lang/String;)Z", Returns::Boolean,
                      {std::string_view(url)});
}

}  // namespace host
