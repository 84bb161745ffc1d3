#include "app/QNewsManager.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <chrono>
#include <cstdio>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <system_error>
#include <thread>
#include <vector>

#include "engine/FileUtils.h"
#include "engine/Random.h"
#include "engine/Sprite.h"
#include "engine/SpriteFrameCache.h"
#include "engine/TextureCache.h"
#include "engine/UserDefault.h"

using tinyxml2::XMLElement;
namespace fs = std::filesystem;

namespace {

// The feed's cache folder, created when missing. It lives under the cache path, since a
// cache that is lost is fetched again; earlier versions kept it in the save folder, and
// such a folder is moved over once, or, when it cannot be moved (another file system),
// dropped, so that the feed is fetched again.
std::string openCacheFolder() {
    eng::FileUtils& files = eng::FileUtils::getInstance();
    const std::string folder = files.getCachePath() + QNewsManager::kCacheFolderName;
    const std::string old = files.getWritablePath() + QNewsManager::kCacheFolderName;
    std::error_code ec;
    if (old != folder && fs::is_directory(old, ec)) {
        if (fs::exists(folder, ec))
            ec = std::make_error_code(std::errc::file_exists);
        else
            fs::rename(old, folder, ec);
        if (ec) fs::remove_all(old, ec);
    }
    files.createDirectory(folder);
    return folder;
}

const char* attr(const XMLElement* e, const char* name) {
    return e->Attribute(name);
}

bool present(const XMLElement* e, const char* name) {
    const char* v = e->Attribute(name);
    return v && *v;
}

// The picture's size as its header states it, so that a picture too large is refused before
// anything is decoded (a small file may announce a huge image). PNG, JPEG, GIF and BMP are
// read; false for anything else, which is then not shown.
bool pictureSize(const std::vector<unsigned char>& b, std::uint32_t& w, std::uint32_t& h) {
    const std::size_t n = b.size();
    auto be16 = [&](std::size_t at) { return std::uint32_t{b[at]} << 8 | b[at + 1]; };
    auto le16 = [&](std::size_t at) { return std::uint32_t{b[at + 1]} << 8 | b[at]; };
    auto be32 = [&](std::size_t at) { return be16(at) << 16 | be16(at + 2); };
    auto le32 = [&](std::size_t at) { return le16(at + 2) << 16 | le16(at); };
    static const unsigned char pngSig[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
    if (n >= 24 && std::equal(pngSig, pngSig + 8, b.begin())) {
        w = be32(16);
        h = be32(20);
        return true;
    }
    if (n >= 4 && b[0] == 0xFF && b[1] == 0xD8) {
        // Segments up to the first frame header (SOF0..SOF15 but DHT, JPG and DAC).
        for (std::size_t at = 2; at + 4 <= n;) {
            if (b[at] != 0xFF) return false;
            const unsigned marker = b[at + 1];
            if (marker == 0xFF) {
                ++at;
                continue;
            }
            if (marker == 0xD8 || marker == 0x01 || (marker >= 0xD0 && marker <= 0xD7)) {
                at += 2;
                continue;
            }
            if (marker == 0xD9 || marker == 0xDA) return false;
            const std::size_t length = be16(at + 2);
            if (marker >= 0xC0 && marker <= 0xCF && marker != 0xC4 && marker != 0xC8 &&
                marker != 0xCC) {
                if (length < 7 || at + 9 > n) return false;
                h = be16(at + 5);
                w = be16(at + 7);
                return true;
            }
            if (length < 2) return false;
            at += 2 + length;
        }
        return false;
    }
    if (n >= 13 && b[0] == 'G' && b[1] == 'I' && b[2] == 'F') {
        // The first image may be larger than the logical screen: both count.
        w = le16(6);
        h = le16(8);
        std::size_t at = 13;
        if (b[10] & 0x80) at += 3u * (2u << (b[10] & 7));
        while (at < n && b[at] == 0x21) {
            at += 2;
            while (at < n && b[at] != 0) at += 1 + b[at];
            ++at;
        }
        if (at + 9 > n || b[at] != 0x2C) return false;
        w = std::max(w, le16(at + 5));
        h = std::max(h, le16(at + 7));
        return true;
    }
    if (n >= 26 && b[0] == 'B' && b[1] == 'M') {
        w = le32(18);
        const std::uint32_t rawH = le32(22);
        // A negative height stands for top-down rows.
        h = rawH & 0x80000000u ? ~rawH + 1 : rawH;
        return true;
    }
    return false;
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
    std::uint32_t w = 0, h = 0;
    const auto side = static_cast<std::uint32_t>(QNewsManager::kMaxPictureSide);
    return pictureSize(bytes, w, h) && w > 0 && h > 0 && w <= side && h <= side;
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

// Writes text to path durably: a temporary file beside it, synced, renamed over it, and
// the folder synced. The old file stays whole until the new one is complete.
bool writeDurably(const fs::path& path, const char* data, std::size_t size) {
    std::string tmpName(1, '.');
    tmpName.append(path.filename().string()).append(".tmp");
    const fs::path tmp = path.parent_path() / tmpName;
    // Never written through a link planted under the temporary name: made afresh.
    ::unlink(tmp.c_str());
    const int fd = ::open(tmp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0644);
    if (fd < 0) return false;
    bool good = true;
    std::size_t done = 0;
    while (good && done < size) {
        const ssize_t n = ::write(fd, data + done, size - done);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0)
            good = false;
        else
            done += static_cast<std::size_t>(n);
    }
    good = good && ::fsync(fd) == 0;
    good = ::close(fd) == 0 && good;
    std::error_code ec;
    if (good) {
        fs::rename(tmp, path, ec);
        good = !ec;
    }
    if (!good) {
        fs::remove(tmp, ec);
        return false;
    }
    const int dir = ::open(path.parent_path().c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dir >= 0) {
        ::fsync(dir);
        ::close(dir);
    }
    return true;
}

}  // namespace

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

    const std::string feedPath = cacheFolder + "/" + kCachedFeedName;
    if (!files.isFileExist(feedPath)) return;
    const std::string text = files.getStringFromFile(feedPath);
    document.Parse(text.data(), text.size());
    const XMLElement* root = document.Error() ? nullptr : document.RootElement();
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

    const fs::path folder(cacheFolder);
    bool complete = true;
    forEachEntry(root, [&](const XMLElement* e) {
        std::error_code ec;
        if (isAdvert(e)) {
            const fs::path picture = folder / attr(e, "File");
            if (!fs::exists(picture, ec)) {
                downloader.downloadfile(attr(e, "URL"), picture.string());
                if (!downloader.ok) return complete = false;
            }
        }
        if (present(e, "NewsImage") && present(e, "NewsFile")) {
            const fs::path picture = folder / attr(e, "NewsFile");
            if (!fs::exists(picture, ec)) {
                downloader.downloadfile(attr(e, "NewsImage"), picture.string());
                if (!downloader.ok) return complete = false;
            }
        }
        return !stop_.load();
    });
    if (!complete || stop_.load()) return;

    root->SetAttribute("LastUpdateTime", std::to_string(now()).c_str());
    tinyxml2::XMLPrinter printer(nullptr, false);
    fresh.Print(&printer);
    const std::size_t size = printer.CStrSize() > 0 ? printer.CStrSize() - 1 : 0;
    writeDurably(folder / kCachedFeedName, printer.CStr(), size);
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
    if (!chosen) return fallback();
    eng::Sprite* sprite = pictureSprite(cacheFolder + "/" + attr(chosen, "File"));
    return sprite ? sprite : fallback();
}

eng::Sprite* QNewsManager::GetImageFileSprite(const std::string& fileName) {
    if (IsPlainFileName(fileName)) {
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
