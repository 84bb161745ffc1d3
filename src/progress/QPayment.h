#pragma once
// Which store items the player owns. An item sold once ("PurchaseAndSelect") is owned when
// the settings store holds true under its id + "Purchased". No state of its own: the flags
// live in the settings store.

#include <string>

class QPayment {
  public:
    static QPayment* getInstance();

    bool GetItemPurchased(const std::string& id) const;
    // Sets the flag and flushes the store.
    void SetItemPurchased(const std::string& id);
    // Sets the flag in memory only, for a purchase that flushes the stars it spent and the
    // item it grants together.
    void markItemPurchased(const std::string& id);

  private:
    QPayment() = default;
};
