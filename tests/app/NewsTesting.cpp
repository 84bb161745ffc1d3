/*
 * Lets a test clear the shared QNewsManager, give it a clock or download limits, and wait a
 * bounded time for its work to end.
 */
#include "AppTesting.h"
#include "app/QNewsManager.h"

void QNewsManagerTesting::reset() {
    QNewsManager* m = QNewsManager::getInstance();
    // The stop flag goes up before the wait and comes down last, once the other fields are
    // cleared.
    m->stop_.store(true);
    m->waitUntilIdle(30.0);
    m->updateInterval = QNewsManager::kDefaultUpdateInterval;
    m->document.Clear();
    m->otherAppCount = 0;
    m->cacheFolder.clear();
    m->feedURL.clear();
    m->applicationId.clear();
    m->unseenNews = false;
    m->newsList.clear();
    m->sessionPictures_.clear();
    m->clock_ = nullptr;
    m->limits_ = HTTPDownloader::Limits{};
    m->stop_.store(false);
}

void QNewsManagerTesting::setClock(std::function<std::int64_t()> clock) {
    QNewsManager::getInstance()->clock_ = std::move(clock);
}

void QNewsManagerTesting::setLimits(const HTTPDownloader::Limits& limits) {
    QNewsManager::getInstance()->limits_ = limits;
}

bool QNewsManagerTesting::waitUntilIdle(double seconds) {
    return QNewsManager::getInstance()->waitUntilIdle(seconds);
}
