#include "host/DesktopHost.h"

#include "engine/FileUtils.h"
#include "host/UrlLauncher.h"

namespace host {

struct DesktopHost::Overlay {};

DesktopHost& DesktopHost::getInstance() {
    static DesktopHost* instance = new DesktopHost;  // lives as long as the process
    return *instance;
}

DesktopHost::DesktopHost(std::string serviceFile)
    : overlay_(std::make_unique<Overlay>()),
      service_(serviceFile.empty()
                   ? eng::FileUtils::getInstance().getWritablePath() + "GameService.txt"
                   : std::move(serviceFile)),
      launcher_([](const std::vector<std::string>& argv) { return spawnDetached(argv) > 0; }) {}

DesktopHost::~DesktopHost() = default;

std::size_t DesktopHost::openPanelCount() const {
    return 0;
}
eng::Node* DesktopHost::topPanel() const {
    return nullptr;
}

void DesktopHost::showAlert(const std::string&, const std::string&, const std::string&,
                            const std::string&, const std::string&) {}

void DesktopHost::showAchievements() {}
void DesktopHost::showLeaderboard(const std::string&) {}

void DesktopHost::reportScore(int score, const std::string& leaderboardId) {
    service_.reportScore(score, leaderboardId);
}

void DesktopHost::reportAchievement(const std::string& achievementId, float percent) {
    service_.reportAchievement(achievementId, percent);
}

bool DesktopHost::openURL(const std::string& url) {
    if (!isOpenableUrl(url) || !launcher_) return false;
    return launcher_({"xdg-open", url});
}

}  // namespace host
