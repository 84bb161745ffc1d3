#pragma once
// The advert and news feed. At launch LoadLocalData reads the cached copy ("Ads.xml" in the
// cache folder "Ads" of the writable folder) into the news list, the advert count and the
// unseen-news flag; Start then checks whether the copy is due for an update and, if so,
// runs one detached worker (PerformUpdate) that downloads the feed and its missing
// pictures and replaces the cached copy. A fresh feed takes effect at the next launch: the
// worker never touches what the main thread reads, only files and the busy flag.
//
// The feed comes over plain HTTP from a server we do not control, so the cached copy and
// the worker trust none of it:
// - "File" and "NewsFile" must be plain names (letters, digits, '_', '.', '-', at most 64
//   characters, not starting with a dot, never "Ads.xml" in any case); an entry naming anything
//   else is skipped everywhere, so nothing is ever written outside the cache folder.
// - An advert needs "AppId", "File" and "URL"; other entries are not adverts (they may
//   still be news). Only the first kMaxEntries entries of a feed are looked at.
// - Pictures arrive under a temporary name and take their own only when complete; the new
//   "Ads.xml" is written beside the old one, synced and renamed over it.
// - A picture that is missing, does not decode or is larger than kMaxPictureSide on a side
//   gives the default sprite, never nothing. The size is read from the file's header before
//   anything is decoded (PNG, JPEG, GIF, BMP; other formats are not shown), since a small
//   file can announce an image that would take gigabytes to decode.
// - A "LastUpdateTime" in the future counts as due (the clock was set back).
// - The cache is bounded: pictures stay only for a feed that was accepted whole (those an
//   update brought go again when it fails), an accepted update removes every file that
//   neither it nor the running session's feed names, an update that would take the folder
//   past kCacheBudgetBytes is not accepted, and a folder found past it at launch is
//   emptied. The folder itself is never a link: one found there is replaced by a real one.
//
// Main thread only, except PerformUpdate and the busy flag.

#include <tinyxml2.h>

#include <atomic>
#include <cstdint>
#include <functional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "app/HTTPDownloader.h"
#include "app/NewsItem.h"

namespace eng {
class Sprite;
}

class QNewsManager {
  public:
    static constexpr int kDefaultUpdateInterval = 96;
    static constexpr int kMaxEntries = 256;
    static constexpr int kMaxPictureSide = 2048;
    static constexpr std::size_t kMaxFileNameLength = 64;
    static constexpr const char* kCacheFolderName = "Ads";
    static constexpr const char* kCachedFeedName = "Ads.xml";
    static constexpr const char* kDefaultAdvertImage = "AdvertImage_Android.png";
    static constexpr const char* kPanelTemplate = "Menu_BackgroundTemplate.png";
    static constexpr const char* kMaxNewsIdKey = "MaxNewsId";
    // The whole cache folder: the copy and every picture together. An update that would
    // pass it is not accepted; a cache found larger at launch is emptied.
    static constexpr std::uintmax_t kCacheBudgetBytes = 16u << 20;

    // Where the cache folder is ("Ads" in the writable folder), without a trailing '/'.
    static std::string CacheRoot();

    static QNewsManager* getInstance();

    // Set at launch, before LoadLocalData and Start; never changed while a worker runs.
    void setApplicationId(const std::string& id) { applicationId = id; }
    const std::string& getApplicationId() const { return applicationId; }
    // An empty URL means there is no feed: Start does nothing.
    void setFeedURL(const std::string& url) { feedURL = url; }
    const std::string& getFeedURL() const { return feedURL; }

    void LoadLocalData();
    void Start();
    // The update worker's entry; ignores its argument.
    static void* PerformUpdate(void*);

    // A sprite for the start-up advert: a cached advert picture, drawn at random, or the
    // game's own image.
    eng::Sprite* GetAdSprite();
    // The cached picture of that name, or the panel template when there is none.
    eng::Sprite* GetImageFileSprite(const std::string& fileName);

    const std::vector<NewsItem>& getNewsList() const { return newsList; }
    bool hasUnseenNews() const { return unseenNews; }
    int getUpdateInterval() const { return updateInterval; }
    int getOtherAppCount() const { return otherAppCount; }
    // The cache folder, without a trailing '/' (set by LoadLocalData).
    const std::string& getCacheFolder() const { return cacheFolder; }
    bool isBusy() const { return busy.load(); }

    // The program is quitting: a running worker abandons its transfer at libcurl's next
    // progress call and ends without touching the cached copy. Waits at most maxSeconds for
    // that (so the process does not tear down libraries under it), never for the network.
    void RequestStop(double maxSeconds = 1.5);

    static bool IsPlainFileName(std::string_view name);
    // Which advert a draw u of 0..99 shows among count adverts: u - count, reduced below
    // count; negative (the game's own image) when u was below count.
    static int AdvertIndexForDraw(int u, int count);

  private:
    // tests/app: a fresh manager, a fake clock, quick time-outs, waiting for the worker.
    friend class QNewsManagerTesting;
    QNewsManager() = default;
    // True when no worker runs (any more) within the time.
    bool waitUntilIdle(double seconds) const;
    std::int64_t now() const;
    bool isOwn(const tinyxml2::XMLElement* entry) const;
    // Skipped everywhere: its own app, a bad file name, or past kMaxEntries.
    template <class Fn>
    void forEachEntry(const tinyxml2::XMLElement* root, Fn&& fn) const;
    static bool isAdvert(const tinyxml2::XMLElement* entry);
    static bool hasBadFileName(const tinyxml2::XMLElement* entry);
    // The picture files the feed's entries name ("File" and "NewsFile").
    std::set<std::string> pictureNames(const tinyxml2::XMLElement* root) const;
    void runUpdate();

    int updateInterval = kDefaultUpdateInterval;
    tinyxml2::XMLDocument document{true, tinyxml2::PRESERVE_WHITESPACE};
    int otherAppCount = 0;
    std::string cacheFolder;
    std::string feedURL;
    std::string applicationId;
    std::atomic<bool> busy{false};
    bool unseenNews = false;
    std::vector<NewsItem> newsList;

    // The pictures the feed read at launch names; set by Start, read by the worker only.
    std::set<std::string> sessionPictures_;
    std::atomic<bool> stop_{false};
    // Seconds since the epoch; the system clock when empty.
    std::function<std::int64_t()> clock_;
    HTTPDownloader::Limits limits_;
};
