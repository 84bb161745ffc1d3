// The desktop program's hold on its save folder: checked, locked for one process, cleared of
// what interrupted saves left, and a failed save told in a dialog that answers nothing.

#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "engine/Director.h"
#include "engine/EventDispatcher.h"
#include "engine/Keys.h"
#include "engine/Label.h"
#include "engine/SafeFile.h"
#include "engine/Scene.h"
#include "host/DesktopDialog.h"
#include "host/DesktopHost.h"
#include "host/DesktopSaves.h"
#include "host/HostEvents.h"
#include "support/TempDir.h"

namespace {

namespace fs = std::filesystem;

// Each test points ROLLVEX_DATA_DIR at a path of its own, claims it through
// host::claimDesktopDataFolder and then checks the result, the reason text and what is left on
// disk. The variable, the director and the save problem handler belong to the whole process, so
// SetUp and TearDown put them back around each test.
class DesktopSaves : public ::testing::Test {
  protected:
    void SetUp() override {
        director->reset();
        director->runWithScene(eng::Scene::create());
        host::DesktopHost::getInstance().setFontFile(std::string(ROLLVEX_TEST_DATA) +
                                                     "/dialog_font.fnt");
    }
    void TearDown() override {
        eng::setSaveProblemHandler(nullptr);
        ::setenv("ROLLVEX_DATA_DIR", previous.c_str(), 1);
        director->reset();
    }
    void useDataFolder(const std::string& path) { ::setenv("ROLLVEX_DATA_DIR", path.c_str(), 1); }

    eng::Director* director = eng::Director::getInstance();
    // Read while the fixture is constructed, before a test can change the variable. It is copied
    // into a string because a later setenv may invalidate the pointer that getenv returned.
    const std::string previous =
        std::getenv("ROLLVEX_DATA_DIR") ? std::getenv("ROLLVEX_DATA_DIR") : "";
    support::TempDir scratch;
};

TEST_F(DesktopSaves, OneProcessHoldsTheFolderAndClearsWhatInterruptedSavesLeft) {
    const std::string data = scratch.path() + "/data";
    // The leftover shares the real save's name and adds a .tmp suffix, so the two checks after the
    // claim show that clearing removes the one and spares the other.
    scratch.write("data/settings.txt.tmp.77.3", "half a save");
    scratch.write("data/settings.txt", "kept");
    useDataFolder(data);
    host::DataFolderLock lock;
    std::string why;
    ASSERT_TRUE(host::claimDesktopDataFolder(lock, why)) << why;
    EXPECT_FALSE(fs::exists(data + "/settings.txt.tmp.77.3"));
    EXPECT_TRUE(fs::exists(data + "/settings.txt"));

    // Both locks live in one process, so the refusal must hold between lock objects too. A lock
    // owned by the process as a whole, such as a POSIX fcntl record lock, would let this second
    // claim through.
    host::DataFolderLock second;  // another copy of the game
    EXPECT_FALSE(host::claimDesktopDataFolder(second, why));
    EXPECT_EQ(why, "the game is already running with the data folder " + data + "/");
    lock.release();
    // A refused claim must leave its lock object fit for another try once the holder lets go.
    EXPECT_TRUE(host::claimDesktopDataFolder(second, why)) << why;
}

TEST_F(DesktopSaves, AFolderThatCannotBeUsedIsToldAtOnce) {
    const std::string file = scratch.write("not-a-folder", "x");
    useDataFolder(file);
    host::DataFolderLock lock;
    std::string why;
    EXPECT_FALSE(host::claimDesktopDataFolder(lock, why));
    // Searching backwards from position 0 can only match at the very start, so this is a prefix
    // test: 0 on a match, npos otherwise.
    EXPECT_EQ(why.rfind("cannot use the data folder " + file, 0), 0u) << why;
    EXPECT_NE(why.find("ROLLVEX_DATA_DIR"), std::string::npos) << why;
    EXPECT_FALSE(lock.isHeld());

    // A folder that could not be made gives the reason it could not, not "No such file".
    const std::string refused = "/sys/rollvex3-desktop-saves-test";
    // Probes whether this system refuses the folder at all. ENOENT means the parent is missing,
    // and its text would be the very "No such file" that the last check forbids.
    if (::mkdir(refused.c_str(), 0700) == 0 || errno == ENOENT) {
        ::rmdir(refused.c_str());
        return;  // this file system takes new folders
    }
    // Taken from the failed probe before another call can overwrite errno, so the expected text
    // follows the system's own reason.
    const std::string reason = std::strerror(errno);
    useDataFolder(refused);
    EXPECT_FALSE(host::claimDesktopDataFolder(lock, why));
    EXPECT_NE(why.find("it cannot be created (" + reason + ")"), std::string::npos) << why;
    EXPECT_EQ(why.find("No such file"), std::string::npos) << why;
}

TEST_F(DesktopSaves, AFailedSaveIsShownInADialogThatAnswersNothing) {
    useDataFolder(scratch.path() + "/data");
    host::DataFolderLock lock;
    std::string why;
    ASSERT_TRUE(host::claimDesktopDataFolder(lock, why)) << why;
    std::vector<std::int32_t> answers;
    const eng::ListenerId id = eng::EventDispatcher::getInstance().addCustomEventListener(
        host::kAlertViewNotification, [&](eng::EventCustom* e) {
            answers.push_back(*static_cast<std::int32_t*>(e->getUserData()));
        });

    host::DesktopHost& desktop = host::DesktopHost::getInstance();
    // The host is shared by the whole process, so panels are counted relative to this value.
    const std::size_t before = desktop.openPanelCount();
    eng::reportSaveProblem("cannot write to /somewhere (No space left on device)");
    // Stops the test here on failure, since the next check dereferences the top panel.
    ASSERT_EQ(desktop.openPanelCount(), before + 1);
    EXPECT_EQ(desktop.topPanel()->getMessageLabel()->getString(),
              "Your progress could not be saved: cannot write to /somewhere (No space left on "
              "device)");
    // The scores failing in the same folder right after add no second notice of the same.
    eng::reportSaveProblem("cannot write to /somewhere (No space left on device)");
    EXPECT_EQ(desktop.openPanelCount(), before + 1);
    // OK closes it; the game's own dialogs hear nothing of it.
    director->queueKeyPressed(eng::kKeyEnter, director->getTime());
    director->queueKeyReleased(eng::kKeyEnter, director->getTime());
    // The key events are only queued until this tick handles them, so the panel count means
    // nothing earlier.
    director->tick();
    EXPECT_EQ(desktop.openPanelCount(), before);
    EXPECT_TRUE(answers.empty());
    // The listener holds a reference to the local answers and must not outlive it.
    eng::EventDispatcher::getInstance().removeEventListener(id);
}

}  // namespace
