#pragma once
// The host when the process has no Java VM: the desktop. Dialogs are drawn by the engine
// as a modal overlay above the running scene (see DesktopDialog.h) and answer through the
// usual "AlertViewNotification"; adverts do nothing and are never available; the game
// service keeps scores and achievements in the writable folder and shows them in an
// overlay; links go to xdg-open.

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "host/DesktopDialog.h"
#include "host/HostBackend.h"
#include "host/LocalGameService.h"

namespace eng {
class Node;
}

namespace host {

class DesktopHost : public HostBackend {
  public:
    // Starts a program with exactly these arguments; true when it started.
    using Launcher = std::function<bool(const std::vector<std::string>& argv)>;

    static DesktopHost& getInstance();

    // serviceFile: where scores and achievements are kept (default "GameService.txt" in the
    // writable folder).
    explicit DesktopHost(std::string serviceFile = {});
    ~DesktopHost() override;

    // The bitmap font of dialog and overlay texts (searched in the search paths) where the
    // dialog style names none.
    void setFontFile(std::string fntFile) { fontFile_ = std::move(fntFile); }
    const std::string& getFontFile() const { return fontFile_; }
    // The look of the dialogs opened from now on (the application hands over its theme's);
    // the default style is the plain one.
    void setDialogStyle(DialogStyle style) { style_ = std::move(style); }
    const DialogStyle& getDialogStyle() const { return style_; }
    // Replaces the way links are handed to the browser (tests).
    void setLauncher(Launcher launcher) { launcher_ = std::move(launcher); }

    LocalGameService& gameService() { return service_; }
    // Dialogs and panels open at the moment, bottom first (the top one takes input).
    std::size_t openPanelCount() const;
    // The open panel on top (the one that takes input), or nullptr.
    DesktopDialog* topPanel() const;

    void showAlert(const std::string& title, const std::string& message,
                   const std::string& negative, const std::string& positive,
                   const std::string& neutral) override;
    void showAlertWithKeys(const std::string& title, const std::string& message,
                           const std::string& negative, const std::string& positive,
                           const std::string& neutral, const AlertKeys& keys) override;

    // A message with a single "OK" button that answers nothing: the game's own dialogs
    // never hear of it (used for what the host itself must tell the player).
    void showNotice(const std::string& title, const std::string& message);

    void initAds() override {}
    void setBannerVisible(bool) override {}
    void showVideo() override {}
    void showPrivacyPolicy() override {}
    bool isRewardedVideoAvailable() override { return false; }
    bool isOfferWallAvailable() override { return false; }
    void showRewardedVideo() override {}
    void showOfferWall() override {}

    void signInUser() override {}
    void showAchievements() override;
    void showLeaderboard(const std::string& leaderboardId) override;
    void reportScore(int score, const std::string& leaderboardId) override;
    void reportAchievement(const std::string& achievementId, float percent) override;

    bool openURL(const std::string& url) override;

  private:
    struct Overlay;
    void openPanel(const std::string& title, const std::string& message,
                   std::vector<std::pair<std::string, std::int32_t>> buttons, bool answers,
                   const AlertKeys& keys = {});
    void closePanel(eng::Node* panel);

    std::unique_ptr<Overlay> overlay_;
    LocalGameService service_;
    std::string fontFile_ = "CartoonGameFont.fnt";
    DialogStyle style_;
    Launcher launcher_;
};

}  // namespace host
