#include "app/AlertView.h"

#include "host/DesktopHost.h"
#include "host/HostBackend.h"
#include "host/HostEvents.h"

AlertView::~AlertView() = default;

std::string AlertView::getTitle() const {
    return title_;
}
void AlertView::setTitle(std::string title) {
    title_ = std::move(title);
}
std::string AlertView::getMessage() const {
    return message_;
}
void AlertView::setMessage(std::string message) {
    message_ = std::move(message);
}
std::string AlertView::getNegative() const {
    return negative_;
}
void AlertView::setNegative(std::string negative) {
    negative_ = std::move(negative);
}
std::string AlertView::getPositive() const {
    return positive_;
}
void AlertView::setPositive(std::string positive) {
    positive_ = std::move(positive);
}
std::string AlertView::getNeutral() const {
    return neutral_;
}
void AlertView::setNeutral(std::string neutral) {
    neutral_ = std::move(neutral);
}

// There is nothing to prepare, so this cannot fail; a subclass may override it.
bool AlertView::init() {
    return true;
}

void AlertView::show() {
    // Through the getters, so that a subclass's texts are the ones shown.
    const std::string title = getTitle();
    const std::string message = getMessage();
    const std::string negative = getNegative();
    const std::string positive = getPositive();
    const std::string neutral = getNeutral();
    host::backend().showAlertWithKeys(title, message, negative, positive, neutral, keys_);
}

void AlertView::useTheme(const std::string& theme) {
    auto* desktop = dynamic_cast<host::DesktopHost*>(&host::backend());
    if (!desktop) return;
    host::DialogStyle style;
    style.font = theme + "MenuFont.fnt";
    // The menu font is drawn for buttons; a dialog's message needs more words to the line.
    style.titleScale = 0.55f;
    style.messageScale = 0.4f;
    style.buttonScale = 0.45f;
    style.sheet = theme + "Menu.plist";
    style.panelFrame = "Menu_BackgroundTemplate.png";
    style.buttonFrame = "Menu_Button_1.png";
    style.positiveFrame = "Menu_Button_2.png";
    if (theme == "Futuristic") {
        style.focusColor = {0, 240, 255, 255};
    } else if (theme == "Doodle") {
        style.focusColor = {40, 70, 200, 255};
    } else if (theme == "Retro") {
        style.focusColor = {255, 255, 255, 255};
    } else {
        style.focusColor = {255, 222, 40, 255};
    }
    desktop->setDialogStyle(std::move(style));
}

// The Android host's entry points; a desktop build without the JNI back end has none.
#if ROLLVEX_JNI
#include <jni.h>

// The buttons of the host's alert class "org/rollvex/engine/AlertView".
extern "C" {

// JNI finds this function by its name, which spells out package, class and method; renaming either
// side breaks the link. The jclass argument means the Java method is static.
JNIEXPORT void JNICALL Java_org_rollvex_engine_AlertView_onNegative(JNIEnv*, jclass) {
    host::deliverAlertAnswer(host::kAlertNegative);
}

JNIEXPORT void JNICALL Java_org_rollvex_engine_AlertView_onNeutral(JNIEnv*, jclass) {
    host::deliverAlertAnswer(host::kAlertNeutral);
}

JNIEXPORT void JNICALL Java_org_rollvex_engine_AlertView_onPositive(JNIEnv*, jclass) {
    host::deliverAlertAnswer(host::kAlertPositive);
}

}  // extern "C"
#endif
