#pragma once
// A modal panel drawn by the engine: a dimmed window, a box with a title, a message and a
// row of buttons (left to right in the order given). It takes every touch that reaches it,
// so nothing gets to the layers below, and it works while the director is paused (input
// is delivered then too). Keys come through handleKey from its owner, which gives them to
// the top panel only: the director hands a key to every layer.
//
// Answers: a click (press and release on the same button) answers that button's code; the
// finger a key stands in for (Touch::isFromKey) is taken but clicks nothing.
// One button has the focus, drawn with a bright frame: when the panel opens, the negative
// one for a question that guards something (its positive answer leaves, spends or
// discards), else the positive one (else the leftmost); Left / Right (Up / Down) and Tab /
// Shift+Tab move it, wrapping round. Enter and Space (gamepad A) answer the focused button, the
// back key (Escape, Backspace, gamepad B) the negative one; where that is missing and the panel has
// exactly one button, back answers that one (an "Ok" box is dismissed either way). A panel may let
// the pause key (gamepad Start) answer its positive button (a pause menu's resume).
//
// The look comes from a DialogStyle: the game's panel and button pictures and its font; a
// style without pictures gives plain boxes, one without a font the host's font. A panel without
// buttons closes on any click, Enter, Space or back with code 0. Answering keys act when let go,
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

// How dialogs look: the application sets one from the current theme. Pictures are sprite
// frame names in `sheet` (a sprite sheet .plist, loaded when a frame is missing); a picture
// that cannot be found gives the plain box in its place.
struct DialogStyle {
    std::string font;        // bitmap font of every text (empty: the host's)
    float titleScale = 1.f;  // the font's scale for the title, message and buttons
    float messageScale = 1.f;
    float buttonScale = 1.f;
    std::string sheet;
    std::string panelFrame;     // stretched behind title, message and buttons
    std::string buttonFrame;    // a half button, its round end on the left: a button is
    std::string positiveFrame;  // two halves, the right one mirrored (positive: its own)
    eng::Color3B textColor{255, 255, 255};  // title and message
    eng::Color4B focusColor{250, 214, 90, 255};
    bool operator==(const DialogStyle&) const = default;
};

// Where a dialog's focus starts and what the pause key does (see HostBackend::AlertKeys).
struct DialogKeys {
    bool safeFocus = false;
    bool pauseAnswersPositive = false;
};

class DesktopDialog : public eng::Layer {
  public:
    struct Button {
        std::string label;
        std::int32_t code = 0;
    };
    using AnswerHandler = std::function<void(DesktopDialog* dialog, std::int32_t code)>;

    // Never null: a font that cannot be loaded leaves the texts empty; the buttons still work.
    static DesktopDialog* create(const std::string& fontFile, const std::string& title,
                                 const std::string& message, std::vector<Button> buttons,
                                 AnswerHandler onAnswer);
    static DesktopDialog* create(const DialogStyle& style, const std::string& title,
                                 const std::string& message, std::vector<Button> buttons,
                                 AnswerHandler onAnswer, DialogKeys keys = {});

    const std::vector<Button>& getButtons() const { return buttons_; }
    // A button's box in the window (design units).
    eng::Rect getButtonRect(std::size_t index) const;
    // The box holding title, message and buttons (design units).
    const eng::Rect& getPanelRect() const { return panelRect_; }
    eng::Label* getTitleLabel() const { return title_; }
    eng::Label* getMessageLabel() const { return message_; }
    bool isAnswered() const { return answered_; }
    // Whether the panel and the buttons are the style's pictures (else plain boxes).
    bool isPictured() const { return pictured_; }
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
    bool build(const DialogStyle& style, const std::string& title, const std::string& message,
               std::vector<Button> buttons, AnswerHandler onAnswer, DialogKeys keys);
    // The style's picture `frame` stretched over `r`, or null when there is none.
    eng::Node* picture(const DialogStyle& style, const std::string& frame, const eng::Rect& r,
                       bool button);
    int buttonAt(const eng::Vec2& point) const;
    // The button a key answers, or -1.
    int buttonForKey(std::int32_t wantedCode) const;
    void setFocus(std::size_t index);

    std::vector<Button> buttons_;
    std::vector<eng::Rect> buttonRects_;
    eng::Rect panelRect_;
    eng::Label* title_ = nullptr;  // children
    eng::Label* message_ = nullptr;
    eng::Node* focusFrame_ = nullptr;  // four bars around the focused button
    AnswerHandler onAnswer_;
    int pressedTouch_ = -1;  // id of the touch that went down on a button
    int pressedButton_ = -1;
    std::size_t focused_ = 0;
    int readiedKey_ = 0;  // an answering key that went down here, until it is let go
    bool answered_ = false;
    bool pictured_ = false;
    bool pauseAnswersPositive_ = false;
};

}  // namespace host
