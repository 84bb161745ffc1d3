// The desktop host through the headless director: dialogs drawn over the running scene
// and answered by mouse and keys, the local game service and its overlay, opening links.

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>
#include <string>

#include "app/AlertView.h"
#include "app/QAdManager.h"
#include "app/QLeaderBoard.h"
#include "engine/Director.h"
#include "engine/EventDispatcher.h"
#include "engine/FileUtils.h"
#include "engine/Keys.h"
#include "engine/Label.h"
#include "engine/Layer.h"
#include "engine/Renderer.h"
#include "engine/Scene.h"
#include "engine/SpriteFrameCache.h"
#include "host/DesktopDialog.h"
#include "host/DesktopHost.h"
#include "host/GameServiceIds.h"
#include "host/HostEvents.h"
#include "host/UrlLauncher.h"
#include "support/TempDir.h"

namespace {

namespace fs = std::filesystem;

// The macro is wrapped in std::string because two plain literals or pointers cannot be joined with
// +. Dialogs without a style are measured and drawn with this font.
const std::string kFont = std::string(ROLLVEX_TEST_DATA) + "/dialog_font.fnt";

// The scene's own input layer: what reaches it while a dialog is up is a fault.
class SceneInput : public eng::Layer {
  public:
    // Both kinds of input are switched on here so that a count of 0 under a dialog means the
    // dialog kept the input, not that the layer never listened.
    static SceneInput* create() {
        auto* l = eng::createAutoreleased<SceneInput>();
        l->setTouchEnabled(true);
        l->setKeyboardEnabled(true);
        return l;
    }
    // Counts calls, not fingers: a batch with two touches adds one.
    void onTouchesBegan(const std::vector<eng::Touch*>&, eng::Event*) override { ++touches; }
    void onTouchesEnded(const std::vector<eng::Touch*>&, eng::Event*) override { ++touchEnds; }
    void onKeyPressed(int) override { ++keys; }
    void onKeyReleased(int) override { ++releases; }
    // The fixture makes a new layer for each test, but nothing sets the counters back between the
    // cases of one test, so a check after a loop covers the whole loop.
    int touches = 0;
    int touchEnds = 0;
    int keys = 0;
    int releases = 0;

  protected:
    // Hidden so that outside code goes through create(); eng::Creation is a friend because it
    // needs the constructor.
    SceneInput() = default;
    friend struct eng::Creation;
};

// Each test runs on the shared director with a fresh scene, host and scratch folder. Dialogs are
// opened through AlertView or the host, input is queued on the director and delivered by a tick,
// and the codes that come back as custom events gather in answers.
class DesktopDialogs : public ::testing::Test {
  protected:
    void SetUp() override {
        dir = scratch.path();
        // The director is one object for the whole program, so what an earlier test left in it
        // goes before the new scene is built.
        director->reset();
        auto* scene = eng::Scene::create();
        input = SceneInput::create();
        scene->addChild(input);
        director->runWithScene(scene);
        // The service file lies in this test's own scratch folder, so scores reported in one test
        // cannot turn up in another.
        desktop = std::make_unique<host::DesktopHost>((dir / "GameService.txt").string());
        desktop->setFontFile(kFont);
        // The backend is given as a raw pointer; the fixture stays the owner and has to take it
        // back before the host dies.
        host::setBackend(desktop.get());
        // The listener captures the fixture, so it must not be called after the fixture is gone;
        // the director is reset in TearDown, before that.
        eng::EventDispatcher::getInstance().addCustomEventListener(
            host::kAlertViewNotification, [this](eng::EventCustom* e) {
                // The event carries a pointer to the code, so the number is copied out while the
                // event is being handled.
                answers.push_back(*static_cast<std::int32_t*>(e->getUserData()));
                // The code is recorded first, so a hook that opens another dialog finds answers
                // already up to date.
                if (onAnswer) onAnswer(answers.back());
            });
    }
    void TearDown() override {
        // The order matters: the backend pointer is cleared while the host still exists, otherwise
        // it would dangle between the two lines.
        host::setBackend(nullptr);
        desktop.reset();
        director->reset();
    }

    // Goes the way the game does, through AlertView and the backend, so SetUp must have installed
    // the host. An empty label leaves that button out. It is static so that a lambda without
    // captures can call it.
    static void show(const std::string& negative, const std::string& neutral,
                     const std::string& positive, const std::string& title = "Paused!",
                     const std::string& message = "Are you sure?") {
        AlertView* a = AlertView::create();
        a->setTitle(title);
        a->setMessage(message);
        a->setNegative(negative);
        a->setNeutral(neutral);
        a->setPositive(positive);
        a->show();
    }

    // Press and release are queued together and one tick delivers both, so a dialog opened by the
    // press may still see the release of the same key.
    void key(int code) {
        director->queueKeyPressed(code, director->getTime());
        director->queueKeyReleased(code, director->getTime());
        director->tick();
    }
    // A mouse click: press at one point, release at another (design units).
    void click(eng::Vec2 down, eng::Vec2 up) {
        // Both events carry finger id 1, which makes them one click. With two different points it
        // is a press on one place dragged to another before letting go.
        director->queueTouches(eng::TouchPhase::Began, {{1, director->convertToUI(down)}},
                               director->getTime());
        director->queueTouches(eng::TouchPhase::Ended, {{1, director->convertToUI(up)}},
                               director->getTime());
        director->tick();
    }
    void click(eng::Vec2 at) { click(at, at); }
    // Asks the top panel at the moment of the call, so a dialog must be open; the pointer is not
    // checked here.
    eng::Vec2 buttonCentre(std::size_t i) const {
        const eng::Rect r = desktop->topPanel()->getButtonRect(i);
        return {r.getMidX(), r.getMidY()};
    }
    // Draws into a new renderer each time, so the count is of this one drawing and two counts can
    // be compared.
    std::size_t drawnCommands() {
        eng::Renderer renderer;
        director->drawScene(renderer);
        return renderer.getCommands().size();
    }

    eng::Director* director = eng::Director::getInstance();
    // Declared before the host, so it is destroyed after it: the folder outlives whatever uses the
    // file inside.
    support::TempDir scratch;
    fs::path dir;
    std::unique_ptr<host::DesktopHost> desktop;
    // Not owned here. It points into the running scene, so a test that resets the director has to
    // set it to a new layer.
    SceneInput* input = nullptr;
    std::vector<std::int32_t> answers;
    // Optional hook, run inside the event that brings the answer; left empty, answers are only
    // recorded.
    std::function<void(std::int32_t)> onAnswer;
};

// The answers are stored as functions because the button positions can be asked for only once the
// dialog of that case is up.
TEST_F(DesktopDialogs, ADialogIsDrawnAboveTheSceneAndEachWayOfAnsweringGivesItsCode) {
    struct Case {
        const char* how;
        std::function<void()> answer;
        std::int32_t code;
    };
    // Buttons left to right: negative, neutral, positive.
    const Case cases[] = {
        {"Enter", [this] { key(eng::kKeyEnter); }, host::kAlertPositive},
        {"Escape / back", [this] { key(eng::kKeyBack); }, host::kAlertNegative},
        {"click negative", [this] { click(buttonCentre(0)); }, host::kAlertNegative},
        {"click neutral", [this] { click(buttonCentre(1)); }, host::kAlertNeutral},
        {"click positive", [this] { click(buttonCentre(2)); }, host::kAlertPositive},
    };
    // The baseline is taken before the first dialog; coming back to exactly this number later
    // shows that nothing of a dialog is left on screen.
    const std::size_t sceneOnly = drawnCommands();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.how);
        answers.clear();
        director->pause();  // as the game does while its pause menu is open
        show("Exit Game", "Use Token", "Resume Game");
        ASSERT_EQ(desktop->openPanelCount(), 1u);
        EXPECT_TRUE(director->isOverlayModal());
        // More than three extra commands, so four at least: one for each of the parts named in the
        // message. The exact number is left open.
        EXPECT_GT(drawnCommands(), sceneOnly + 3) << "dim, box, buttons and texts";
        // Time passes with no input, which would bring out a dialog that answers by itself.
        director->tick(3);
        EXPECT_TRUE(answers.empty()) << "no answer before the player gives one";
        // Delivers the input with a single tick, so the answer, the closing and the removal of the
        // overlay must all be done when it returns.
        c.answer();
        EXPECT_EQ(answers, std::vector<std::int32_t>{c.code});
        EXPECT_EQ(desktop->openPanelCount(), 0u);
        EXPECT_EQ(director->getOverlayNode(), nullptr);
        EXPECT_EQ(drawnCommands(), sceneOnly);
        EXPECT_TRUE(director->isPaused()) << "answering leaves pausing to the game";
        // The director has to be running again, or the next case's pause() would change nothing.
        director->resume();
    }
    // Totals over all five cases, three of them clicks: none of that input went through to the
    // scene.
    EXPECT_EQ(input->touches, 0);
    EXPECT_EQ(input->keys, 0);
    // The same kinds of input as before, now without a dialog. This also proves that the counters
    // work, so the zeros above mean something.
    key(eng::kKeyEnter);
    click({10.f, 10.f});
    EXPECT_EQ(input->keys, 1) << "with the dialog gone the scene has its input back";
    EXPECT_EQ(input->touches, 1);
    // Still the one answer of the last case, as answers is cleared only at the start of a case.
    EXPECT_EQ(answers.size(), 1u);
}

// Three buttons, with the focus opening on the positive one, index 2. Moves go round: Right from 2
// gives 0, Left from 2 gives 1.
TEST_F(DesktopDialogs, KeysAndThePadMoveTheFocusAndAnswerTheFocusedButton) {
    // Space and pad A arrive as the desktop sends them: a finger at the centre and the key.
    auto space = [this] {
        const eng::Vec2 centre = director->convertToUI(
            {director->getWinSize().width / 2, director->getWinSize().height / 2});
        // The true marks a finger that stands for a key. Finger and key go down, then both come
        // up, all within one tick, so the dialog has to tell the two apart and answer once.
        director->queueTouches(eng::TouchPhase::Began, {{1, centre, true}}, director->getTime());
        director->queueKeyPressed(eng::kKeySpace, director->getTime());
        director->queueTouches(eng::TouchPhase::Ended, {{1, centre, true}}, director->getTime());
        director->queueKeyReleased(eng::kKeySpace, director->getTime());
        director->tick();
    };
    auto enter = [this] { key(eng::kKeyEnter); };
    struct Case {
        const char* how;
        std::vector<int> moves;  // keys pressed and let go before answering
        std::function<void()> answer;
        // Index after the moves. Tab, Tab, Shift+Tab runs 2, 0, 1, 0 and so expects 0.
        std::size_t focused;  // before answering
        std::int32_t code;
    };
    // Buttons left to right: "Exit Game" (negative), "Use Token", "Resume Game" (positive).
    const Case cases[] = {
        {"Enter at once", {}, enter, 2, host::kAlertPositive},
        {"Space at once", {}, space, 2, host::kAlertPositive},
        {"Left, Enter", {eng::kKeyLeft}, enter, 1, host::kAlertNeutral},
        {"Left, Left, Space", {eng::kKeyLeft, eng::kKeyLeft}, space, 0, host::kAlertNegative},
        {"Right wraps round", {eng::kKeyRight}, enter, 0, host::kAlertNegative},
        {"Tab wraps round, Shift+Tab goes back",
         {eng::kKeyTab, eng::kKeyTab, eng::kKeyBackTab},
         space,
         0,
         host::kAlertNegative},
        {"Shift+Tab", {eng::kKeyBackTab}, enter, 1, host::kAlertNeutral},
        {"Escape stays the negative button",
         {eng::kKeyLeft},
         [this] { key(eng::kKeyBack); },
         1,
         host::kAlertNegative},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.how);
        answers.clear();
        director->pause();
        show("Exit Game", "Use Token", "Resume Game");
        // Used only up to the answer, which closes the dialog; the rectangles below are copies
        // taken before that.
        host::DesktopDialog* dialog = desktop->topPanel();
        ASSERT_NE(dialog, nullptr);
        for (int k : c.moves) key(k);
        EXPECT_TRUE(answers.empty());
        // Asserted rather than expected, since the frame is then compared with the button at this
        // very index.
        ASSERT_EQ(dialog->getFocusedButton(), c.focused);
        const eng::Rect frame = dialog->getFocusFrameRect();
        const eng::Rect button = dialog->getButtonRect(c.focused);
        EXPECT_LT(frame.getMinX(), button.getMinX()) << "the frame shows round the button";
        EXPECT_GT(frame.getMaxX(), button.getMaxX());
        EXPECT_LT(frame.getMinY(), button.getMinY());
        EXPECT_GT(frame.getMaxY(), button.getMaxY());
        c.answer();
        EXPECT_EQ(answers, std::vector<std::int32_t>{c.code});
        EXPECT_EQ(desktop->openPanelCount(), 0u);
        director->resume();
    }
    EXPECT_EQ(input->touches, 0);
    EXPECT_EQ(input->keys, 0);
    EXPECT_EQ(input->touchEnds, 0) << "Space's finger is let go while the dialog is up";
    EXPECT_EQ(input->releases, 0) << "the answering key's release stays with the dialog";
}

// The finger Space and pad A stand for lands at the window's centre, which in a pause menu
// without a message lies on its middle button: it clicks nothing, the key answers the
// focused button. A finger of no key (W, Up) answers nothing; a notice still closes at
// Space.
TEST_F(DesktopDialogs, TheFingerOfAKeyClicksNoButtonWhereverItLands) {
    // Like space above, but at a chosen point and with the key optional: a code of 0 sends the
    // finger alone.
    auto keyFinger = [this](eng::Vec2 at, int keyCode) {
        const eng::Vec2 ui = director->convertToUI(at);
        director->queueTouches(eng::TouchPhase::Began, {{1, ui, true}}, director->getTime());
        if (keyCode) director->queueKeyPressed(keyCode, director->getTime());
        director->queueTouches(eng::TouchPhase::Ended, {{1, ui, true}}, director->getTime());
        if (keyCode) director->queueKeyReleased(keyCode, director->getTime());
        director->tick();
    };
    struct Case {
        const char* what;
        int keyCode;
        std::vector<std::int32_t> answers;
    };
    const Case cases[] = {
        {"Space: the focused Resume Game", eng::kKeySpace, {host::kAlertPositive}},
        {"W: nothing", eng::kKeyNone, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        answers.clear();
        show("Exit Game", "Use Token", "Resume Game", "Paused!", "");
        ASSERT_NE(desktop->topPanel(), nullptr);
        ASSERT_EQ(desktop->topPanel()->getFocusedButton(), 2u);
        // The finger lands on button 1 while the focus is on 2, so the result tells which of them
        // acted: neutral would mean the finger clicked, positive that the key answered the focus.
        keyFinger(buttonCentre(1), c.keyCode);
        // Compared before the dialog is cleared away, because after the W case it is still open
        // and the back key that closes it adds an answer of its own.
        EXPECT_EQ(answers, c.answers);
        while (desktop->topPanel()) key(eng::kKeyBack);
    }
    // A notice comes straight from the host, not through AlertView. The finger is at the window's
    // centre and Space has to close it all the same.
    desktop->showNotice("Note", "Nothing to answer.");
    ASSERT_EQ(desktop->openPanelCount(), 1u);
    keyFinger(eng::Vec2(director->getWinSize().width / 2, director->getWinSize().height / 2),
              eng::kKeySpace);
    EXPECT_EQ(desktop->openPanelCount(), 0u);
    EXPECT_EQ(input->touches, 0);
    EXPECT_EQ(input->touchEnds, 0);
}

// A guarded question opens on its negative answer; the pause key answers only a dialog that
// takes it (the pause menu), and there the positive button whatever has the focus.
TEST_F(DesktopDialogs, GuardedQuestionsOpenOnNoAndThePauseKeyResumesOnlyWhereAsked) {
    // With two buttons, index 0 is No and 1 is Yes. The guarded flag decides where the focus
    // starts: Enter at once gives No, while Down first moves from 0 to 1 and Enter then gives Yes.
    struct Case {
        const char* what;
        bool guarded, pauseAnswers;
        std::size_t focused;  // when the dialog opens
        std::vector<int> keys;
        std::vector<std::int32_t> answers;
    };
    // Buttons left to right: "No" (negative), "Yes" (positive).
    const Case cases[] = {
        {"plain: on Yes", false, false, 1, {eng::kKeyEnter}, {host::kAlertPositive}},
        {"guarded: on No", true, false, 0, {eng::kKeyEnter}, {host::kAlertNegative}},
        {"guarded, Down moves to Yes",
         true,
         false,
         0,
         {eng::kKeyDown, eng::kKeyEnter},
         {host::kAlertPositive}},
        {"the pause key does nothing unasked", false, false, 1, {eng::kKeyPause}, {}},
        {"the pause key answers Yes where asked",
         true,
         true,
         0,
         {eng::kKeyPause},
         {host::kAlertPositive}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        answers.clear();
        AlertView* a = AlertView::create();
        a->setTitle("Confirmation!");
        a->setNegative("No");
        a->setPositive("Yes");
        // Both flags are set before show(), because the dialog already has its starting focus when
        // the test next looks at it.
        a->setGuarded(c.guarded);
        a->setPauseAnswersPositive(c.pauseAnswers);
        a->show();
        ASSERT_NE(desktop->topPanel(), nullptr);
        EXPECT_EQ(desktop->topPanel()->getFocusedButton(), c.focused);
        for (int k : c.keys) key(k);
        EXPECT_EQ(answers, c.answers);
        // Only the unasked pause key leaves its dialog open. Back closes it here, after the
        // answers were compared, as it would add a negative one.
        if (desktop->topPanel()) key(eng::kKeyBack);
        EXPECT_EQ(desktop->openPanelCount(), 0u);
    }
}

// With a style, the dialog wears its pictures and font; a picture that is not there gives
// the plain box, and the dialog answers the same either way.
TEST_F(DesktopDialogs, AStyleDressesTheDialogAndAMissingPictureFallsBackToThePlainOne) {
    eng::FileUtils& files = eng::FileUtils::getInstance();
    // The file utilities are shared by the whole program, so the root is remembered here and put
    // back at the end.
    const std::string root = files.getResourceRoot();
    files.setResourceRoot(ROLLVEX_ASSETS);
    files.setSearchPaths({"Graphics/SD"});
    host::DialogStyle style;
    style.font = "RetroMenuFont.fnt";
    style.titleScale = style.messageScale = style.buttonScale = 0.5f;
    style.sheet = "RetroMenu.plist";
    style.panelFrame = "Menu_BackgroundTemplate.png";
    style.buttonFrame = "Menu_Button_1.png";
    // The case with pictures must run first: the other one overwrites panelFrame in the same style
    // object.
    for (bool missing : {false, true}) {
        SCOPED_TRACE(missing ? "missing picture" : "pictures");
        answers.clear();
        if (missing) style.panelFrame = "NoSuchFrame.png";
        // Handed over before show(), so the dialog opened next is built with it.
        desktop->setDialogStyle(style);
        show("No", "", "Yes", "Confirmation!", "Do you really want to quit Rollvex 3?");
        host::DesktopDialog* d = desktop->topPanel();
        ASSERT_NE(d, nullptr);
        EXPECT_EQ(d->isPictured(), !missing);
        EXPECT_FLOAT_EQ(d->getTitleLabel()->getScale(), 0.5f);
        EXPECT_GT(d->getTitleLabel()->getContentSize().width, 0.f) << "the style's font is read";
        const eng::Rect panel = d->getPanelRect();
        // Two opposite corners inside the panel are enough, as both shapes are upright rectangles:
        // the whole button is then inside.
        for (std::size_t i = 0; i < d->getButtons().size(); ++i) {
            EXPECT_TRUE(panel.containsPoint(
                {d->getButtonRect(i).getMinX(), d->getButtonRect(i).getMinY()}));
            EXPECT_TRUE(panel.containsPoint(
                {d->getButtonRect(i).getMaxX(), d->getButtonRect(i).getMaxY()}));
        }
        click(buttonCentre(0));
        EXPECT_EQ(answers, std::vector<std::int32_t>{host::kAlertNegative});
    }
    files.setSearchPaths({});
    files.setResourceRoot(root);
    // The sprite frames are kept in a shared cache, so those this test brought in are dropped for
    // the tests that follow.
    eng::SpriteFrameCache::getInstance().removeSpriteFrames();
}

// The press is delivered while no dialog is up and the release only after one has opened. A
// release alone must not answer; a full press and release afterwards must.
TEST_F(DesktopDialogs, AKeyHeldFromBeforeTheDialogDoesNotAnswerIt) {
    for (int code : {eng::kKeyEnter, eng::kKeySpace, eng::kKeyBack}) {
        SCOPED_TRACE(code);
        answers.clear();
        director->queueKeyPressed(code, director->getTime());
        director->tick();
        show("No", "", "Yes");
        director->queueKeyReleased(code, director->getTime());
        director->tick();
        EXPECT_TRUE(answers.empty());
        ASSERT_EQ(desktop->openPanelCount(), 1u);
        key(code);
        EXPECT_EQ(answers.size(), 1u);
        EXPECT_EQ(desktop->openPanelCount(), 0u);
    }
}

TEST_F(DesktopDialogs, ClicksOffTheButtonsAndKeysWithoutTheirButtonDoNotAnswer) {
    show("No", "", "");  // a negative button only, so Enter has nothing to answer
    host::DesktopDialog* dialog = desktop->topPanel();
    ASSERT_NE(dialog, nullptr);
    ASSERT_EQ(dialog->getButtons().size(), 1u);
    const eng::Rect panel = dialog->getPanelRect();
    // Y grows upwards in design units, so two below the top edge is just inside the box and well
    // above the row of buttons.
    click({panel.getMidX(), panel.getMaxY() - 2.f});                   // on the box, not a button
    click({2.f, 2.f});                                                 // on the dimmed scene
    click(buttonCentre(0), {panel.getMidX(), panel.getMaxY() - 2.f});  // dragged off
    // With a single button Tab has nowhere else to go, so the focus is still on it for the Enter
    // below.
    key(eng::kKeyTab);
    EXPECT_TRUE(answers.empty());
    EXPECT_EQ(desktop->openPanelCount(), 1u);
    key(eng::kKeyEnter);  // the only button answers Enter too
    EXPECT_EQ(answers, std::vector<std::int32_t>{host::kAlertNegative});
    EXPECT_EQ(input->touches, 0);
}

// The codes are written as numbers here, which pins their values: 8 negative, 4 neutral, 2
// positive. "Cancel", "OfferWall" and no positive label therefore give 8, 4.
TEST_F(DesktopDialogs, ButtonsFollowTheLabelsGiven) {
    struct Case {
        std::string negative, neutral, positive;
        std::vector<std::int32_t> codes;
        int backAnswers;  // code Escape gives, 0: none
    };
    const Case cases[] = {
        {"No", "", "Yes", {8, 2}, 8},
        {"", "", "Ok", {2}, 2},  // an information box: Escape dismisses it
        {"Cancel", "OfferWall", "", {8, 4}, 8},
        {"", "", "", {}, 0},  // no button: closes without an answer
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.negative + "/" + c.neutral + "/" + c.positive);
        answers.clear();
        show(c.negative, c.neutral, c.positive);
        std::vector<std::int32_t> codes;
        // Collected in the order the dialog keeps its buttons, so the comparison checks the order
        // as well as the choice.
        for (const auto& b : desktop->topPanel()->getButtons()) codes.push_back(b.code);
        EXPECT_EQ(codes, c.codes);
        // Back closes the dialog in all four cases, even with no button; only the answer differs.
        // With "Ok" alone it gives 2, the code of the sole button.
        key(eng::kKeyBack);
        EXPECT_EQ(desktop->openPanelCount(), 0u);
        EXPECT_EQ(answers, c.backAnswers ? std::vector<std::int32_t>{c.backAnswers}
                                         : std::vector<std::int32_t>{});
    }
}

TEST_F(DesktopDialogs, AnAnswerThatOpensTheNextDialogGetsItOnTop) {
    // "No" in a confirmation opens the pause menu again, from inside the answer.
    onAnswer = [](std::int32_t code) {
        // Only the negative code opens another dialog, so Enter in the pause menu, which gives 2,
        // ends the chain.
        if (code == host::kAlertNegative) show("Exit Game", "", "Resume Game", "Paused!");
    };
    show("No", "", "Yes", "Exit Game Confirmation!");
    key(eng::kKeyBack);
    // The answered confirmation is gone and the new menu stays: closing the first must not take
    // down the one opened from inside its answer.
    ASSERT_EQ(desktop->openPanelCount(), 1u);
    EXPECT_EQ(desktop->topPanel()->getTitleLabel()->getString(), "Paused!");
    // The release of the back key comes after the menu has opened, in the same tick, and must not
    // count as a second answer.
    EXPECT_EQ(answers, std::vector<std::int32_t>{8}) << "one key, one answer";
    key(eng::kKeyEnter);
    EXPECT_EQ(answers, (std::vector<std::int32_t>{8, 2}));
    EXPECT_EQ(director->getOverlayNode(), nullptr);
}

TEST_F(DesktopDialogs, ADialogTheDirectorDroppedDoesNotComeBackWithTheNextOne) {
    // A reset takes the overlay down with the dialog still open and unanswered.
    show("No", "", "Yes", "dropped");
    // Only the director is reset; the host lives on, so anything it still remembered of the lost
    // dialog would show when the next one opens.
    director->reset();
    auto* scene = eng::Scene::create();
    // The old layer belonged to the scene that went with the reset, so input has to point at a new
    // one before it is read again.
    input = SceneInput::create();
    scene->addChild(input);
    director->runWithScene(scene);
    // Registered again because the reset took the fixture's listener too. Were both present, the
    // single Enter below would record two answers.
    eng::EventDispatcher::getInstance().addCustomEventListener(
        host::kAlertViewNotification, [this](eng::EventCustom* e) {
            answers.push_back(*static_cast<std::int32_t*>(e->getUserData()));
        });

    show("No", "", "Yes", "fresh");
    // One and not two: the dropped dialog is no longer counted.
    ASSERT_EQ(desktop->openPanelCount(), 1u);
    EXPECT_EQ(desktop->topPanel()->getTitleLabel()->getString(), "fresh");
    key(eng::kKeyEnter);
    EXPECT_EQ(answers, std::vector<std::int32_t>{host::kAlertPositive});
    EXPECT_EQ(director->getOverlayNode(), nullptr) << "nothing left open over the scene";
    click({10.f, 10.f});
    EXPECT_EQ(input->touches, 1);
}

TEST_F(DesktopDialogs, StackedDialogsAnswerTopFirstOneAtATime) {
    show("No", "", "Yes", "first");
    show("No", "", "Yes", "second");
    ASSERT_EQ(desktop->openPanelCount(), 2u);
    // One Enter reaches only the upper dialog and gives 2; the lower one must not take the same
    // key. It then becomes the top, and its button 0 gives 8.
    key(eng::kKeyEnter);
    EXPECT_EQ(answers, std::vector<std::int32_t>{2});
    ASSERT_EQ(desktop->openPanelCount(), 1u);
    EXPECT_EQ(desktop->topPanel()->getTitleLabel()->getString(), "first");
    click(buttonCentre(0));
    EXPECT_EQ(answers, (std::vector<std::int32_t>{2, 8}));
    EXPECT_EQ(desktop->openPanelCount(), 0u);
}

TEST_F(DesktopDialogs, TheLayoutKeepsTextsAndButtonsInsideTheBox) {
    for (const float width : {480.f, 568.f}) {
        SCOPED_TRACE(width);
        // Set before the dialog opens, as the box is laid out for the window: its middle is
        // expected at 240 for width 480 and at 284 for 568.
        director->setDesignResolutionSize(width, 320.f);
        show("Exit Game", "Use Token", "Resume Game", "Use Token Confirmation!",
             "You are going to use a token to skip the current level. Are you sure?");
        host::DesktopDialog* d = desktop->topPanel();
        const eng::Rect panel = d->getPanelRect();
        EXPECT_NEAR(panel.getMidX(), width / 2, 0.5f);
        // Makes sure the long text really takes several lines; with a single line the spacing
        // checks below would show little.
        EXPECT_GT(d->getMessageLabel()->getStringNumLines(), 1) << "the message wraps";
        // Label positions are their middles, so half the height leads to an edge. The order
        // checked from top to bottom is title, message, buttons.
        const float titleBottom =
            d->getTitleLabel()->getPositionY() - d->getTitleLabel()->getContentSize().height / 2;
        const float messageTop = d->getMessageLabel()->getPositionY() +
                                 d->getMessageLabel()->getContentSize().height / 2;
        const float messageBottom = d->getMessageLabel()->getPositionY() -
                                    d->getMessageLabel()->getContentSize().height / 2;
        EXPECT_LE(d->getTitleLabel()->getPositionY(), panel.getMaxY());
        EXPECT_LE(messageTop, titleBottom);
        for (std::size_t i = 0; i < 3; ++i) {
            const eng::Rect b = d->getButtonRect(i);
            EXPECT_GE(b.getMinX(), panel.getMinX());
            EXPECT_LE(b.getMaxX(), panel.getMaxX());
            EXPECT_GE(b.getMinY(), panel.getMinY());
            EXPECT_LE(b.getMaxY(), messageBottom);
            // The first button has no neighbour on its left; from the second on, a clear gap is
            // required.
            if (i > 0) {
                EXPECT_LT(d->getButtonRect(i - 1).getMaxX(), b.getMinX());
            }
        }
        key(eng::kKeyEnter);
    }
}

TEST_F(DesktopDialogs, ScoresAndAchievementsAreKeptAndShownWithoutAnAnswer) {
    QLeaderBoard* board = QLeaderBoard::getInstance();
    board->ReportScore(120, "L1");
    board->ReportScore(90, "L1");  // lower: the best stays
    board->ReportScore(300, "L5");
    board->ReportAchievement("CgkIreached100", 100.f);
    // Reported last but expected first in the list below: achievements are not shown in the order
    // they came in.
    board->ReportAchievement("CgkIhalfway", 50.f);

    struct Case {
        std::function<void()> show;
        std::string title, lines;
    };
    // An empty name lists every board kept, a known one only its own best score, and one without
    // scores gives a line saying so instead of an empty box.
    const Case cases[] = {
        {[board] { board->ShowLeaderboard(""); }, "Leaderboards", "L1  120\nL5  300"},
        {[board] { board->ShowLeaderboard("L5"); }, "Leaderboard L5", "L5  300"},
        {[board] { board->ShowLeaderboard("L3"); }, "Leaderboard L3", "No scores yet."},
        {[board] { board->ShowAchievements(); }, "Achievements",
         "CgkIhalfway  50%\nCgkIreached100  100%"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.title);
        c.show();
        ASSERT_EQ(desktop->openPanelCount(), 1u);
        EXPECT_EQ(desktop->topPanel()->getTitleLabel()->getString(), c.title);
        EXPECT_EQ(desktop->topPanel()->getMessageLabel()->getString(), c.lines);
        key(eng::kKeyEnter);
        EXPECT_EQ(desktop->openPanelCount(), 0u);
    }
    EXPECT_TRUE(answers.empty()) << "the overlays are not the game's dialogs";

    // Kept in the file: a new host reads them back.
    host::DesktopHost again((dir / "GameService.txt").string());
    // The first host is still alive at this point, so the scores must have been written when they
    // were reported and not when it is destroyed.
    EXPECT_EQ(again.gameService().scores(),
              (std::vector<host::LocalGameService::Score>{{"L1", 120}, {"L5", 300}}));
}

TEST_F(DesktopDialogs, TheGamesIdentifiersAreShownByTheirNames) {
    // Every configured identifier has the service's length and a name of its own.
    std::set<std::string> ids, names;
    // One counter runs through both lists: achievements first, then leaderboards with the
    // achievement count taken off. With 15 and 5 of them, n = 16 is leaderboard 1 and n = 20 is
    // leaderboard 5.
    for (int n = 1; n <= host::kAchievementCount + host::kLeaderboardCount; ++n) {
        const std::string id(n <= host::kAchievementCount
                                 ? host::achievementId(n)
                                 : host::leaderboardId(n - host::kAchievementCount));
        EXPECT_EQ(id.size(), host::kGameServiceIdLength) << n;
        ids.insert(id);
        names.insert(host::gameServiceName(id));
    }
    // A set drops duplicates, so a full 20 in each shows that no two entries share an identifier
    // or a name.
    EXPECT_EQ(ids.size(), 20u);
    EXPECT_EQ(names.size(), 20u);
    // Numbering starts at 1; a number outside the range gives an empty identifier.
    EXPECT_TRUE(host::achievementId(0).empty());
    EXPECT_TRUE(host::achievementId(16).empty());
    EXPECT_TRUE(host::leaderboardId(6).empty());

    QLeaderBoard* board = QLeaderBoard::getInstance();
    board->ReportScore(1234, std::string(host::leaderboardId(5)));
    board->ReportAchievement(std::string(host::achievementId(15)), 100.f);
    // An identifier outside the configured lists is still kept, and is shown as it stands for want
    // of a name.
    board->ReportAchievement("SomeOtherId", 100.f);
    board->ShowLeaderboard(std::string(host::leaderboardId(5)));
    EXPECT_EQ(desktop->topPanel()->getTitleLabel()->getString(), "Leaderboard Levels: Novice");
    EXPECT_EQ(desktop->topPanel()->getMessageLabel()->getString(), "Levels: Novice  1234");
    key(eng::kKeyEnter);
    board->ShowAchievements();
    EXPECT_EQ(desktop->topPanel()->getMessageLabel()->getString(),
              "Token Earner  100%\nSomeOtherId  100%");
    key(eng::kKeyEnter);
}

// The calls must all return without opening a panel or leaving an overlay, and both availability
// questions must say no, so the game has nothing to offer or wait for.
TEST_F(DesktopDialogs, AdvertsAreQuietAndNeverAvailable) {
    QAdManager* ads = QAdManager::getInstance();
    ads->Init();
    ads->setBannerVisible(true);
    ads->showVideo();
    ads->showRewardedVideo();
    ads->showOfferWall();
    ads->showPrivacyPolicy();
    EXPECT_FALSE(ads->isRewardedVideoAvailable());
    EXPECT_FALSE(ads->isOfferWallAvailable());
    EXPECT_EQ(desktop->openPanelCount(), 0u);
    EXPECT_EQ(director->getOverlayNode(), nullptr);
}

TEST(DesktopLinks, OnlyHttpAndHttpsLinksGoToXdgOpenAsOneArgument) {
    struct Case {
        std::string url;
        bool opened;
    };
    const Case cases[] = {
        {"https://www.example.com/news?id=3&x=y", true},
        {"http://example.com", true},
        {"HTTPS://Example.com/Path", true},
        {"https://example.com/$(reboot);`id`|cat>x", true},  // harmless: no shell
        {"https://", false},
        {"https:///etc/passwd", false},
        {"file:///etc/passwd", false},
        {"javascript:alert(1)", false},
        {"ftp://example.com/", false},
        {"--help", false},
        {" https://example.com", false},
        {"https://example.com/a b", false},
        {"https://example.com/\n--new-window", false},
        {"", false},
    };
    host::DesktopHost desktop("/nonexistent/GameService.txt");
    std::vector<std::vector<std::string>> launched;
    // Stands in for starting a program: it records the argument list and reports success, so
    // openURL's result depends on the link alone.
    desktop.setLauncher([&](const std::vector<std::string>& argv) {
        launched.push_back(argv);
        return true;
    });
    for (const Case& c : cases) {
        SCOPED_TRACE(c.url);
        launched.clear();
        EXPECT_EQ(host::isOpenableUrl(c.url), c.opened);
        EXPECT_EQ(desktop.openURL(c.url), c.opened);
        // An accepted link gives exactly one launch with the address as a single, unchanged
        // argument; a refused one must not reach the launcher at all.
        const std::vector<std::vector<std::string>> expected =
            c.opened ? std::vector<std::vector<std::string>>{{"xdg-open", c.url}}
                     : std::vector<std::vector<std::string>>{};
        EXPECT_EQ(launched, expected);
    }
}

TEST(DesktopLinks, TheLinkReachesTheProgramLiterally) {
    // A stand-in xdg-open that writes down its arguments.
    const support::TempDir scratch;
    const fs::path dir = scratch.path();
    const fs::path script = dir / "xdg-open";
    {
        // The inner block closes the stream, so the script is completely written before it is run.
        std::ofstream out(script);
        // The script writes the number of its arguments and then each on a line of its own; the
        // quotes round $@ keep an argument whole.
        out << "#!/bin/sh\nprintf '%s\\n' \"$#\" \"$@\" > \"" << (dir / "args").string() << "\"\n";
    }
    fs::permissions(script, fs::perms::owner_all);
    const std::string oldPath = std::getenv("PATH") ? std::getenv("PATH") : "";
    ::setenv("PATH", (dir.string() + ":" + oldPath).c_str(), 1);

    // Holds command substitutions, a semicolon, both quotes and an ampersand, which a shell would
    // act on, but no blank, so it still counts as an openable link.
    const std::string url = "https://example.com/?q=$(touch${IFS}pwned);x='1'\"&y=`id`";
    host::DesktopHost desktop("/nonexistent/GameService.txt");
    EXPECT_TRUE(desktop.openURL(url));
    int status = 0;
    // Waits for a child of this process, so the script has finished writing before its file is
    // read.
    ASSERT_GT(::waitpid(-1, &status, 0), 0);
    ::setenv("PATH", oldPath.c_str(), 1);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);

    std::ifstream in(dir / "args");
    std::stringstream got;
    got << in.rdbuf();
    // The leading 1 is the argument count, followed by the link character for character.
    EXPECT_EQ(got.str(), "1\n" + url + "\n");
    // The name is relative, so this looks in the working directory, where a shell that ran the
    // touch in the link would have left the file.
    EXPECT_FALSE(fs::exists("pwned"));
    // A program that cannot be found is reported to the caller as -1, not only inside the child.
    EXPECT_EQ(host::spawnDetached({"rollvex-no-such-program"}), -1);
}

}  // namespace
