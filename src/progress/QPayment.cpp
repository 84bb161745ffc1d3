/*
 * Reads and sets ownership flags in the settings store; SetItemPurchased marks and then flushes,
 * while a caller of markItemPurchased has to see to the flush later.
 */
#include "progress/QPayment.h"

#include "engine/UserDefault.h"

QPayment* QPayment::getInstance() {
    static QPayment instance;
    return &instance;
}

bool QPayment::GetItemPurchased(const std::string& id) const {
    return eng::UserDefault::getInstance().getBoolForKey(id + "Purchased");
}

void QPayment::SetItemPurchased(const std::string& id) {
    markItemPurchased(id);
    eng::UserDefault::getInstance().flush();
}

void QPayment::markItemPurchased(const std::string& id) {
    eng::UserDefault::getInstance().setBoolForKey(id + "Purchased", true);
}
