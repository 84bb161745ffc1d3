#pragma once
// A native dialog of the host: title, message and up to three buttons (a button for each
// non-empty label). Create one per dialog, set the texts it needs and show it; keep no
// reference. The answer arrives later as "AlertViewNotification" carrying the button's
// code (2 positive, 4 neutral, 8 negative) and nothing about which dialog it was.

#include <string>

#include "engine/Ref.h"
#include "host/HostBackend.h"

class AlertView : public eng::Ref {
  public:
    // Never null.
    static AlertView* create() { return eng::createAutoreleased<AlertView>(); }

    AlertView() = default;
    ~AlertView() override;

    virtual std::string getTitle() const;
    virtual void setTitle(std::string title);
    virtual std::string getMessage() const;
    virtual void setMessage(std::string message);
    virtual std::string getNegative() const;
    virtual void setNegative(std::string negative);
    virtual std::string getPositive() const;
    virtual void setPositive(std::string positive);
    virtual std::string getNeutral() const;
    virtual void setNeutral(std::string neutral);
    virtual bool init();
    virtual void show();
    // Dialogs drawn by the desktop host wear this theme's look from now on: its menu panel
    // and buttons (from "<Theme>Menu.plist") and its menu font. Other hosts draw their own.
    static void useTheme(const std::string& theme);
    // A question guarding something (its positive answer leaves, spends or discards): where
    // the host draws a focus, it starts on the negative answer.
    void setGuarded(bool guarded) { keys_.safeFocus = guarded; }
    // The pause key (gamepad Start) answers the positive button: a pause menu's resume.
    void setPauseAnswersPositive(bool answers) { keys_.pauseAnswersPositive = answers; }

  private:
    std::string title_;
    std::string message_;
    std::string negative_;
    std::string positive_;
    std::string neutral_;
    host::HostBackend::AlertKeys keys_;
};
