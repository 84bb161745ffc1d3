#pragma once
// A modal panel drawn by the engine: a dimmed window, a box with a title, a message and a
// row of buttons (left to right in the order given). It takes every touch that reaches it,
// so nothing gets to the layers below, and it works while the director is paused (input
// is delivered then too). Keys come through handleKey from its owner, which gives them to
// the top panel only: the director hands a key to every layer.
//
// Answers: a click (press and release on the same button) answers that button's code.
// One button has the focus, drawn with a bright frame: the positive one when the panel
// opens (else the leftmost); Left / Right and Tab / Shift+Tab move it, wrapping round.
// Enter and Space (gamepad A) answer the focused button, the back key (Escape, Backspace,
// gamepad B) the negative one; where that is missing and the panel has exactly one button,
// back answers that one (an "Ok" box is dismissed either way). A panel without buttons
// closes on any click, Enter, Space or back with code 0. Answering keys act when let go,
// and only if they went down while this panel was on top: the release then cannot reach
// the game beneath, and a key held from before cannot answer. The panel answers once;
// what closing means is the owner's business (see DesktopHost).

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "engine/Layer.h"
#include "engine/Types.h"

namespace eng {
class Label;
class LayerColor;
}  // namespace eng

namespace host {

class DesktopDialog : public eng::Layer {
  public:
    struct Button {
        std::string label;
        std::int32_t code = 0;
    };
    using AnswerHandler = std::function<void(DesktopDialog* dialog, std::int32_t code)>;

    // A font that cannot be loaded leaves the texts empty; the buttons still work.
    static DesktopDialog* create(const std::string& fontFile, const std::string& title,
                                 const std::string& message, std::vector<Button> buttons,
                                 AnswerHandler onAnswer);

    const std::vector<Button>& getButtons() const { return buttons_; }
    // A button's box in the window (design units).
    eng::Rect getButtonRect(std::size_t index) const;
    // The box holding title, message and buttons (design units).
    const eng::Rect& getPanelRect() const { return panelRect_; }
    eng::Label* getTitleLabel() const { return title_; }
    eng::Label* getMessageLabel() const { return message_; }
    bool isAnswered() const { return answered_; }
    // The focused button's index (0 without buttons) and the frame drawn around it.
    std::size_t getFocusedButton() const { return focused_; }
    eng::Rect getFocusFrameRect() const;

    // Answers as if that code's button were clicked (once; later calls do nothing).
    void answer(std::int32_t code);

    void onTouchesBegan(const std::vector<eng::Touch*>& touches, eng::Event* event) override;
    void onTouchesMoved(const std::vector<eng::Touch*>& touches, eng::Event* event) override;
    void onTouchesEnded(const std::vector<eng::Touch*>& touches, eng::Event* event) override;
    void onTouchesCancelled(const std::vector<eng::Touch*>& touches, eng::Event* event) override;
    // True when the key is one the panel acts on: a press moves the focus or readies an
    // answer, the release of a readied key answers.
    bool handleKey(int keyCode);
    bool handleKeyReleased(int keyCode);

  protected:
    DesktopDialog() = default;
    friend struct eng::Creation;

  private:
    bool build(const std::string& fontFile, const std::string& title, const std::string& message,
               std::vector<Button> buttons, AnswerHandler onAnswer);
    int buttonAt(const eng::Vec2& point) const;
    // The button a key answers, or -1.
    int buttonForKey(std::int32_t wantedCode) const;
    void setFocus(std::size_t index);

    std::vector<Button> buttons_;
    std::vector<eng::Rect> buttonRects_;
    eng::Rect panelRect_;
    eng::Label* title_ = nullptr;  // children
    eng::Label* message_ = nullptr;
    eng::LayerColor* focusFrame_ = nullptr;
    AnswerHandler onAnswer_;
    int pressedTouch_ = -1;  // id of the touch that went down on a button
    int pressedButton_ = -1;
    std::size_t focused_ = 0;
    int readiedKey_ = 0;  // an answering key that went down here, until it is let go
    bool answered_ = false;
};

}  // namespace host
