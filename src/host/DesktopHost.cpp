/*
 * Shows alerts, notices and score lists as panels stacked on the director's overlay node, and
 * passes scores and links on to the service and the launcher. The show methods build their text
 * and buttons and end in openPanel, which creates the dialog, puts it on top and makes the overlay
 * modal. Keys go from the forwarder to the last panel; a dialog's callback closes its panel first
 * and then, for alerts, sends the answer code. The root node and the panel list are shared by all
 * of these steps, and the root is reused after the last panel has closed.
 */
#include "host/DesktopHost.h"

#include <charconv>

#include "engine/Director.h"
#include "engine/FileUtils.h"
#include "engine/Layer.h"
#include "engine/Node.h"
#include "host/DesktopDialog.h"
#include "host/GameServiceIds.h"
#include "host/HostEvents.h"
#include "host/UrlLauncher.h"

namespace host {

namespace {

// Hands each key to the top panel alone: the director gives a key to every layer, and a
// panel that closes must not let the same key answer the one beneath it.
class KeyForwarder : public eng::Layer {
  public:
    static KeyForwarder* create(std::function<void(int, bool)> forward) {
        auto* k = eng::createAutoreleased<KeyForwarder>();
        k->forward_ = std::move(forward);
        k->setKeyboardEnabled(true);
        return k;
    }
    void onKeyPressed(int keyCode) override { forward_(keyCode, true); }
    void onKeyReleased(int keyCode) override { forward_(keyCode, false); }

  protected:
    KeyForwarder() = default;
    friend struct eng::Creation;

  private:
    std::function<void(int, bool)> forward_;
};

constexpr std::size_t kMaxListedEntries = 10;

// Shortest decimal text that reads back as the same float, whatever the locale: 50 gives "50%",
// 12.5 gives "12.5%". std::to_chars writes no terminator, so the length comes from r.ptr.
std::string percentText(float percent) {
    char buf[32];
    const auto r = std::to_chars(buf, buf + sizeof buf, percent);
    return std::string(buf, r.ptr) + "%";
}

}  // namespace

// The director's overlay while any panel is open: the panels, in opening order, and the
// key forwarder.
struct DesktopHost::Overlay {
    eng::RefPtr<eng::Node> root;
    std::vector<eng::RefPtr<DesktopDialog>> panels;
    int nextZ = 1;
};

DesktopHost& DesktopHost::getInstance() {
    // Never deleted, so the destructor does not run for this instance at exit.
    static DesktopHost* instance = new DesktopHost;  // lives as long as the process
    return *instance;
}

DesktopHost::DesktopHost(std::string serviceFile)
    : overlay_(std::make_unique<Overlay>()),
      service_(serviceFile.empty()
                   ? eng::FileUtils::getInstance().getWritablePath() + "GameService.txt"
                   : std::move(serviceFile)),
      launcher_([](const std::vector<std::string>& argv) { return spawnDetached(argv) > 0; }) {}

DesktopHost::~DesktopHost() {
    eng::Director* director = eng::Director::getInstance();
    // Another node may have become the overlay since; only our own root is taken down.
    if (overlay_->root && director->getOverlayNode() == overlay_->root.get()) {
        director->setOverlayNode(nullptr);
        director->setOverlayModal(false);
    }
}

std::size_t DesktopHost::openPanelCount() const {
    return overlay_->panels.size();
}

DesktopDialog* DesktopHost::topPanel() const {
    return overlay_->panels.empty() ? nullptr : overlay_->panels.back().get();
}

void DesktopHost::openPanel(const std::string& title, const std::string& message,
                            std::vector<std::pair<std::string, std::int32_t>> buttons, bool answers,
                            const AlertKeys& keys) {
    std::vector<DesktopDialog::Button> list;
    for (auto& [label, code] : buttons) list.push_back({std::move(label), code});
    DialogStyle style = style_;
    // Filled in on the copy, so a later setFontFile still reaches dialogs whose style names no
    // font.
    if (style.font.empty()) style.font = fontFile_;
    DesktopDialog* panel =
        DesktopDialog::create(style, title, message, std::move(list),
                              [this, answers](DesktopDialog* d, std::int32_t code) {
                                  // Closing comes before answering: a listener that opens another
                                  // dialog in response finds this one already off the stack. Code
                                  // 0 closes the panel without an answer.
                                  closePanel(d);
                                  if (answers && code != 0) deliverAlertAnswer(code);
                              },
                              {keys.safeFocus, keys.pauseAnswersPositive});
    if (!panel) return;

    Overlay& o = *overlay_;
    eng::Director* director = eng::Director::getInstance();
    // A detached root with an empty list is the normal state after closePanel, so only leftover
    // panels call for the cleanup.
    if (o.root && director->getOverlayNode() != o.root.get() && !o.panels.empty()) {
        // Someone took our overlay down (a director reset) with panels still open: they
        // are gone for the player, so they must not reappear under this one.
        for (const auto& p : o.panels) p->removeFromParent();
        o.panels.clear();
    }
    if (!o.root) {
        o.root = eng::Node::create();
        o.root->addChild(KeyForwarder::create([this](int keyCode, bool pressed) {
            if (!overlay_->panels.empty()) {
                // The copied reference keeps the panel alive during the call, because the key may
                // close it and so drop the list's own reference.
                eng::RefPtr<DesktopDialog> top = overlay_->panels.back();
                if (pressed)
                    top->handleKey(keyCode);
                else
                    top->handleKeyReleased(keyCode);
            }
        }));
    }
    // The counter is never reset, so a new panel gets a higher z than those still open, even after
    // some have closed.
    o.root->addChild(panel, o.nextZ++);
    o.panels.emplace_back(panel);
    if (director->getOverlayNode() != o.root.get()) director->setOverlayNode(o.root.get());
    director->setOverlayModal(true);
}

void DesktopHost::closePanel(eng::Node* panel) {
    Overlay& o = *overlay_;
    // Matches by address at any depth, so a panel below the top can close without disturbing the
    // order of the others.
    std::erase_if(o.panels, [panel](const auto& p) { return p.get() == panel; });
    panel->removeFromParent();
    // With two panels open, closing one leaves the overlay in place and modal for the other.
    if (o.panels.empty()) {
        eng::Director* director = eng::Director::getInstance();
        if (director->getOverlayNode() == o.root.get()) {
            director->setOverlayNode(nullptr);
            director->setOverlayModal(false);
        }
    }
}

void DesktopHost::showAlert(const std::string& title, const std::string& message,
                            const std::string& negative, const std::string& positive,
                            const std::string& neutral) {
    showAlertWithKeys(title, message, negative, positive, neutral, {});
}

void DesktopHost::showAlertWithKeys(const std::string& title, const std::string& message,
                                    const std::string& negative, const std::string& positive,
                                    const std::string& neutral, const AlertKeys& keys) {
    std::vector<std::pair<std::string, std::int32_t>> buttons;
    // The order here is the order in which the dialog receives the buttons. Labels "No", "Yes" and
    // an empty neutral give two buttons, with codes 8 and 2.
    if (!negative.empty()) buttons.emplace_back(negative, kAlertNegative);
    if (!neutral.empty()) buttons.emplace_back(neutral, kAlertNeutral);
    if (!positive.empty()) buttons.emplace_back(positive, kAlertPositive);
    openPanel(title, message, std::move(buttons), true, keys);
}

void DesktopHost::showNotice(const std::string& title, const std::string& message) {
    // The code only has to close the panel: with answers false it is not delivered.
    openPanel(title, message, {{"OK", kAlertPositive}}, false);
}

void DesktopHost::showLeaderboard(const std::string& leaderboardId) {
    std::string lines;
    std::size_t listed = 0, total = 0;
    for (const auto& s : service_.scores()) {
        if (!leaderboardId.empty() && s.id != leaderboardId) continue;
        ++total;
        // Goes on counting past the limit, as the filter leaves the number of matches unknown
        // until the end: 13 matches list 10 and add "... and 3 more".
        if (listed == kMaxListedEntries) continue;
        ++listed;
        if (!lines.empty()) lines += '\n';
        lines += gameServiceName(s.id);
        lines += "  " + std::to_string(s.best);
    }
    if (total > listed) lines += "\n... and " + std::to_string(total - listed) + " more";
    if (total == 0) lines = "No scores yet.";
    std::string title = "Leaderboards";
    if (!leaderboardId.empty()) {
        title = "Leaderboard ";
        title += gameServiceName(leaderboardId);
    }
    openPanel(title, lines, {{"Close", kAlertPositive}}, false);
}

void DesktopHost::showAchievements() {
    std::string lines;
    std::size_t listed = 0;
    const auto& all = service_.achievements();
    for (const auto& a : all) {
        // Can stop here, unlike the leaderboard loop, since nothing is filtered and all.size() is
        // already the total.
        if (listed == kMaxListedEntries) break;
        ++listed;
        if (!lines.empty()) lines += '\n';
        lines += gameServiceName(a.id);
        lines += "  " + percentText(a.percent);
    }
    if (all.size() > listed) lines += "\n... and " + std::to_string(all.size() - listed) + " more";
    if (all.empty()) lines = "No achievements yet.";
    openPanel("Achievements", lines, {{"Close", kAlertPositive}}, false);
}

void DesktopHost::reportScore(int score, const std::string& leaderboardId) {
    service_.reportScore(score, leaderboardId);
}

void DesktopHost::reportAchievement(const std::string& achievementId, float percent) {
    service_.reportAchievement(achievementId, percent);
}

bool DesktopHost::openURL(const std::string& url) {
    // An empty launcher is refused too, since calling an empty std::function throws.
    if (!isOpenableUrl(url) || !launcher_) return false;
    return launcher_({"xdg-open", url});
}

}  // namespace host
