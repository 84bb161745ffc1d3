#include "app/QNewsManager.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <chrono>
#include <cstdio>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <set>
#include <system_error>
#include <thread>
#include <vector>

#include "engine/FileUtils.h"
#include "engine/ImageCodec.h"
#include "engine/Random.h"
#include "engine/SafeFile.h"
#include "engine/Sprite.h"
#include "engine/SpriteFrameCache.h"
#include "engine/TextureCache.h"
#include "engine/UserDefault.h"

using tinyxml2::XMLElement;
namespace fs = std::filesystem;

namespace {

// The feed's cache folder (made real by makeRealFolder). It lives under the cache path, since a
// cache that is lost is fetched again; earlier versions kept it in the save folder, and
// such a folder is moved over once, or, when it cannot be moved (another file system),
// dropped, so that the feed is fetched again.
std::string openCacheFolder() {
    eng::FileUtils& files = eng::FileUtils::getInstance();
    const std::string folder = QNewsManager::CacheRoot();
    const std::string old = files.getWritablePath() + QNewsManager::kCacheFolderName;
    std::error_code ec;
    // A link where the old folder was is not ours to move: it is dropped like a folder
    // that cannot be moved (the link alone, never what it points to).
    if (old != folder && fs::exists(fs::symlink_status(old, ec))) {
        if (fs::is_symlink(fs::symlink_status(old, ec)) || fs::exists(folder, ec))
            ec = std::make_error_code(std::errc::file_exists);
        else
            fs::rename(old, folder, ec);
        if (ec) fs::remove_all(old, ec);
    }
    return folder;
}

const char* attr(const XMLElement* e, const char* name) {
    return e->Attribute(name);
}

bool present(const XMLElement* e, const char* name) {
    const char* v = e->Attribute(name);
    return v && *v;
}

bool pictureFitsOnScreen(const std::string& path) {
    std::error_code ec;
    const std::uintmax_t size = fs::file_size(path, ec);
    // Larger than any picture the feed can bring: not one of its pictures.
    if (ec || size == 0 || size > HTTPDownloader::kMaxPictureBytes) return false;
    std::vector<unsigned char> bytes(static_cast<std::size_t>(size));
    std::ifstream in(path, std::ios::binary);
    if (!in.read(reinterpret_cast<char*>(bytes.data()), static_cast<std::streamsize>(size)))
        return false;
    // The size as the header states it, before anything is decoded (a small file may
    // announce a huge image); formats whose header is not read are not shown.
    std::uint32_t w = 0, h = 0;
    const auto side = static_cast<std::uint32_t>(QNewsManager::kMaxPictureSide);
    return eng::readImageSize(bytes, w, h) && w > 0 && h > 0 && w <= side && h <= side;
}

// A sprite of the picture at path, or nullptr when it is missing, does not decode or is
// too large.
eng::Sprite* pictureSprite(const std::string& path) {
    std::error_code ec;
    if (!fs::is_regular_file(path, ec)) return nullptr;
    if (!pictureFitsOnScreen(path)) return nullptr;
    eng::TextureCache& cache = eng::TextureCache::getInstance();
    eng::Texture2D* texture = cache.addImage(path);
    if (!texture) return nullptr;
    if (texture->getPixelsWide() <= 0 || texture->getPixelsHigh() <= 0 ||
        texture->getPixelsWide() > QNewsManager::kMaxPictureSide ||
        texture->getPixelsHigh() > QNewsManager::kMaxPictureSide) {
        cache.removeTexture(texture);
        return nullptr;
    }
    return eng::Sprite::createWithTexture(texture);
}

// The folder is ours alone: a link (or a file) standing where it goes is removed and a
// real folder made, so nothing the feed brings is ever written through a link to elsewhere.
// False when no real folder could be had.
bool makeRealFolder(const std::string& folder) {
    struct stat st {};
    if (::lstat(folder.c_str(), &st) == 0 && !S_ISDIR(st.st_mode)) ::unlink(folder.c_str());
    ::mkdir(folder.c_str(), 0755);
    return ::lstat(folder.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

// Each file in the folder (links included, never followed) with its size; folders are
// not ours and are left alone.
std::vector<std::pair<std::string, std::uintmax_t>> cacheFiles(const std::string& folder) {
    std::vector<std::pair<std::string, std::uintmax_t>> files;
    std::error_code ec;
    for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
        struct stat st {};
        if (::lstat(it->path().c_str(), &st) != 0 || S_ISDIR(st.st_mode)) continue;
        files.emplace_back(it->path().filename().string(),
                           S_ISREG(st.st_mode) ? static_cast<std::uintmax_t>(st.st_size) : 0);
    }
    return files;
}

// Removes every file of the folder but those named in keep; returns the bytes kept.
std::uintmax_t pruneCache(const std::string& folder, const std::set<std::string>& keep) {
    std::uintmax_t kept = 0;
    for (const auto& [name, size] : cacheFiles(folder)) {
        if (keep.count(name))
            kept += size;
        else
            ::unlink((folder + "/" + name).c_str());
    }
    return kept;
}

}  // namespace

std::string QNewsManager::CacheRoot() {
    return eng::FileUtils::getInstance().getCachePath() + kCacheFolderName;
}

std::set<std::string> QNewsManager::pictureNames(const XMLElement* root) const {
    std::set<std::string> names;
    // Every name an entry gives, fetched or not: a news picture may be in the cache
    // without a link to fetch it from.
    forEachEntry(root, [&](const XMLElement* e) {
        for (const char* name : {"File", "NewsFile"})
            if (present(e, name)) names.insert(attr(e, name));
        return true;
    });
    return names;
}

QNewsManager* QNewsManager::getInstance() {
    // Never destroyed: a worker may still be finishing while the process ends.
    static QNewsManager* instance = new QNewsManager();
    return instance;
}

bool QNewsManager::IsPlainFileName(std::string_view name) {
    if (name.empty() || name.size() > kMaxFileNameLength || name.front() == '.') return false;
    // Case aside too: on a case-blind file system "ADS.XML" is the cached copy.
    const std::string_view feedName = kCachedFeedName;
    if (name.size() == feedName.size() &&
        std::equal(name.begin(), name.end(), feedName.begin(), [](char a, char b) {
            return std::tolower(static_cast<unsigned char>(a)) ==
                   std::tolower(static_cast<unsigned char>(b));
        }))
        return false;
    for (char c : name) {
        const bool ok = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') ||
                        (c >= '0' && c <= '9') || c == '_' || c == '.' || c == '-';
        if (!ok) return false;
    }
    return true;
}

int QNewsManager::AdvertIndexForDraw(int u, int count) {
    if (count < 1) return -1;
    int k = u - count;
    while (k >= count) k -= count;
    return k < 0 ? -1 : k;
}

std::int64_t QNewsManager::now() const {
    if (clock_) return clock_();
    return static_cast<std::int64_t>(std::time(nullptr));
}

bool QNewsManager::isOwn(const XMLElement* entry) const {
    const char* id = attr(entry, "AppId");
    return id && applicationId == id;
}

bool QNewsManager::hasBadFileName(const XMLElement* entry) {
    for (const char* name : {"File", "NewsFile"}) {
        const char* v = attr(entry, name);
        if (v && !IsPlainFileName(v)) return true;
    }
    return false;
}

bool QNewsManager::isAdvert(const XMLElement* entry) {
    return present(entry, "AppId") && present(entry, "File") && present(entry, "URL");
}

template <class Fn>
void QNewsManager::forEachEntry(const XMLElement* root, Fn&& fn) const {
    if (!root) return;
    int seen = 0;
    for (const XMLElement* e = root->FirstChildElement(); e && seen < kMaxEntries;
         e = e->NextSiblingElement(), ++seen) {
        if (isOwn(e) || hasBadFileName(e)) continue;
        if (!fn(e)) return;
    }
}

void QNewsManager::LoadLocalData() {
    unseenNews = false;
    eng::FileUtils& files = eng::FileUtils::getInstance();
    cacheFolder = openCacheFolder();
    if (!makeRealFolder(cacheFolder)) {
        cacheFolder.clear();  // no update either: there is nowhere safe to put it
        return;
    }

    const std::string feedPath = cacheFolder + "/" + kCachedFeedName;
    const std::string text =
        files.isFileExist(feedPath) ? files.getStringFromFile(feedPath) : std::string();
    document.Parse(text.data(), text.size());
    const XMLElement* root = document.Error() ? nullptr : document.RootElement();
    // A cache over its budget (left by an older version, or filled by hand) goes whole;
    // the next update brings back what the feed needs.
    std::uintmax_t total = 0;
    for (const auto& [name, size] : cacheFiles(cacheFolder)) total += size;
    if (total > kCacheBudgetBytes) {
        pruneCache(cacheFolder, {});
        root = nullptr;
    }
    if (!root) {
        document.Clear();
        return;
    }
    updateInterval = root->IntAttribute("UpdateInterval", kDefaultUpdateInterval);

    eng::UserDefault& store = eng::UserDefault::getInstance();
    const int seenUpTo = store.getIntegerForKey(kMaxNewsIdKey, 0);
    forEachEntry(root, [&](const XMLElement* e) {
        if (isAdvert(e)) ++otherAppCount;
        // An empty link is still news: there is just nothing to open.
        if (!attr(e, "DownloadURL")) return true;
        const char* picture = attr(e, "NewsFile");
        newsList.push_back({attr(e, "DownloadURL"), picture ? picture : ""});
        // Only the first newer entry is told; the next launch tells the next one.
        const int id = e->IntAttribute("Id", 0);
        if (!unseenNews && id > seenUpTo) {
            unseenNews = true;
            store.setIntegerForKey(kMaxNewsIdKey, id);
            store.flush();
        }
        return true;
    });
}

void QNewsManager::Start() {
    // Without LoadLocalData there is no cache folder to write into.
    if (busy.load() || feedURL.empty() || cacheFolder.empty()) return;
    const XMLElement* root = document.RootElement();
    const std::int64_t last = root ? root->Int64Attribute("LastUpdateTime", 0) : 0;
    const std::int64_t t = now();
    // A time stamp from the future means the clock went back, one before the epoch is no
    // time at all: do not wait for either (and never subtract what could overflow).
    if (last >= 0 && last <= t && (t - last) / 3600 < updateInterval) return;
    HTTPDownloader::GlobalInit();
    // This run still shows the pictures of the feed it read: the update keeps them.
    sessionPictures_ = pictureNames(root);
    // Set before the worker exists, so a second Start cannot slip in between.
    busy.store(true);
    try {
        std::thread(&QNewsManager::PerformUpdate, nullptr).detach();
    } catch (const std::system_error&) {
        busy.store(false);
    }
}

void* QNewsManager::PerformUpdate(void*) {
    QNewsManager* self = getInstance();
    self->runUpdate();
    // Last: once clear, the worker touches nothing of the manager's any more.
    self->busy.store(false);
    return nullptr;
}

void QNewsManager::runUpdate() {
    HTTPDownloader downloader;
    downloader.setLimits(limits_);
    downloader.setCancelFlag(&stop_);
    const std::string text = downloader.download(feedURL);
    if (!downloader.ok) return;

    tinyxml2::XMLDocument fresh(true, tinyxml2::PRESERVE_WHITESPACE);
    if (fresh.Parse(text.data(), text.size()) != tinyxml2::XML_SUCCESS) return;
    XMLElement* root = fresh.RootElement();
    if (!root || !root->FirstChildElement()) return;

    // The cache after this update holds the new copy, the pictures it names and those this
    // run still shows; what it downloads must fit in the budget beside what stays.
    const fs::path folder(cacheFolder);
    std::set<std::string> keep = pictureNames(root);
    keep.insert(sessionPictures_.begin(), sessionPictures_.end());
    keep.insert(kCachedFeedName);
    std::uintmax_t staying = text.size() + 64;  // the copy gains a time stamp
    for (const auto& [name, size] : cacheFiles(cacheFolder))
        if (keep.count(name) && name != kCachedFeedName) staying += size;
    if (staying > kCacheBudgetBytes) return;
    HTTPDownloader::Limits limits = limits_;
    limits.maxTotalBytes = std::min<std::uintmax_t>(
        limits.maxTotalBytes, downloader.getTotalReceived() + (kCacheBudgetBytes - staying));
    downloader.setLimits(limits);

    // Pictures are kept only for a feed that is accepted whole: those this update brought
    // go again when it fails.
    std::vector<fs::path> brought;
    const auto fetch = [&](const char* url, const fs::path& picture) {
        std::error_code ec;
        if (fs::exists(picture, ec)) return true;
        downloader.downloadfile(url, picture.string());
        if (downloader.ok) brought.push_back(picture);
        return downloader.ok;
    };
    bool complete = true;
    forEachEntry(root, [&](const XMLElement* e) {
        if (isAdvert(e) && !fetch(attr(e, "URL"), folder / attr(e, "File")))
            return complete = false;
        if (present(e, "NewsImage") && present(e, "NewsFile") &&
            !fetch(attr(e, "NewsImage"), folder / attr(e, "NewsFile")))
            return complete = false;
        return !stop_.load();
    });

    bool accepted = complete && !stop_.load();
    if (accepted) {
        root->SetAttribute("LastUpdateTime", std::to_string(now()).c_str());
        tinyxml2::XMLPrinter printer(nullptr, false);
        fresh.Print(&printer);
        const std::size_t size = printer.CStrSize() > 0 ? printer.CStrSize() - 1 : 0;
        accepted = eng::writeFileDurably((folder / kCachedFeedName).string(),
                                         std::string_view(printer.CStr(), size));
    }
    if (!accepted) {
        std::error_code ec;
        for (const fs::path& picture : brought) fs::remove(picture, ec);
        return;
    }
    // Pictures neither feed names any more go now, not at some later launch.
    pruneCache(cacheFolder, keep);
}

eng::Sprite* QNewsManager::GetAdSprite() {
    auto fallback = [] { return eng::Sprite::create(kDefaultAdvertImage); };
    const int count = otherAppCount;
    if (count < 1) return fallback();
    const int k = AdvertIndexForDraw(eng::Random::getInstance().nextInt(0, 99), count);
    if (k < 0) return fallback();
    const XMLElement* chosen = nullptr;
    int index = 0;
    forEachEntry(document.RootElement(), [&](const XMLElement* e) {
        if (!isAdvert(e)) return true;
        if (index++ == k) {
            chosen = e;
            return false;
        }
        return true;
    });
    if (!chosen || cacheFolder.empty()) return fallback();
    eng::Sprite* sprite = pictureSprite(cacheFolder + "/" + attr(chosen, "File"));
    return sprite ? sprite : fallback();
}

eng::Sprite* QNewsManager::GetImageFileSprite(const std::string& fileName) {
    if (!cacheFolder.empty() && IsPlainFileName(fileName)) {
        if (eng::Sprite* sprite = pictureSprite(cacheFolder + "/" + fileName)) return sprite;
    }
    if (eng::SpriteFrameCache::getInstance().getSpriteFrameByName(kPanelTemplate))
        return eng::Sprite::createWithSpriteFrameName(kPanelTemplate);
    return eng::Sprite::create(kPanelTemplate);
}

void QNewsManager::RequestStop(double maxSeconds) {
    stop_.store(true);
    waitUntilIdle(maxSeconds);
}

bool QNewsManager::waitUntilIdle(double seconds) const {
    const auto until = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    while (busy.load()) {
        if (std::chrono::steady_clock::now() >= until) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    return true;
}
