#include "engine/TextureCache.h"

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <limits>
#include <thread>
#include <vector>

#include "engine/FileUtils.h"
#include "engine/Log.h"

namespace eng {

// One batch of pictures decoded ahead. The job list is fixed when the batch starts; the
// worker fills in each job's result under the mutex, and the calling thread takes a result
// only once its job is done.
struct TextureCache::Preloads {
    struct Job {
        std::string key;
        Image image;
        RefPtr<Texture2D> texture;  // made ahead from image (then emptied) on the cache's thread
        bool missing = false;
        bool done = false;
        bool taken = false;
        // The cache's own texture, named while cached: held here so that the next scene's
        // clearing of the cache (as the menu's) does not make it decode the picture again.
        bool cached = false;
    };
    std::vector<Job> jobs;
    std::unordered_map<std::string, std::size_t> byKey;
    std::mutex mutex;
    std::condition_variable finished;
    bool ended = false;  // the worker has stopped; a job not done by then never will be
    std::atomic<bool> cancelled{false};
    std::thread worker;

    ~Preloads() {
        cancelled = true;
        if (worker.joinable()) worker.join();
    }
};

TextureCache& TextureCache::getInstance() {
    // Never destroyed: textures may outlive static destruction order otherwise.
    static TextureCache* instance = new TextureCache();
    return *instance;
}

TextureCache::TextureCache() : decoder_(std::make_unique<PngImageDecoder>()) {}

TextureCache::~TextureCache() = default;

Image TextureCache::decodeFile(const std::string& key, bool& missing) {
    FileRead read = FileUtils::readFile(key, std::numeric_limits<std::size_t>::max());
    missing = read.bytes.empty();
    if (missing) return {};
    const std::vector<std::uint8_t> bytes(read.bytes.begin(), read.bytes.end());
    read.bytes = std::string();
    std::lock_guard<std::mutex> lock(decodeMutex_);
    return decoder_->decode(bytes, key);
}

std::string TextureCache::keyFor(const std::string& name) const {
    return FileUtils::getInstance().fullPathForFilename(name);
}

Texture2D* TextureCache::addImage(const std::string& filename) {
    if (filename.empty()) return nullptr;
    std::string key = keyFor(filename);
    if (auto it = textures_.find(key); it != textures_.end()) return it->second.get();
    Image image;
    bool missing = false;
    bool preloaded = false;
    if (preloads_) {
        if (auto it = preloads_->byKey.find(key); it != preloads_->byKey.end()) {
            Preloads::Job& job = preloads_->jobs[it->second];
            std::unique_lock<std::mutex> lock(preloads_->mutex);
            preloads_->finished.wait(lock, [&] { return job.done || preloads_->ended; });
            if (job.done && !job.taken && job.texture) {
                job.taken = true;
                RefPtr<Texture2D> tex = std::move(job.texture);
                if (tex->getPixelsWide() == 0) return nullptr;  // short pixel buffer
                textures_[key] = tex;
                return tex.get();
            }
            if (job.done && !job.taken) {
                image = std::move(job.image);
                missing = job.missing;
                job.taken = true;
                preloaded = true;
            }
        }
    }
    if (!preloaded) image = decodeFile(key, missing);
    if (missing) {
        warn("missing picture: %s", filename.c_str());
        return nullptr;
    }
    if (image.empty()) {
        warn("unreadable picture: %s", key.c_str());
        return nullptr;
    }
    return addImage(std::move(image), key);
}

Texture2D* TextureCache::addImage(Image image, const std::string& key) {
    if (image.empty()) return nullptr;
    Texture2D* tex = Texture2D::createWithImage(std::move(image), contentScale_, key);
    // createWithImage answers a short buffer with a 0 x 0 texture, which must not be cached as a
    // good one.
    if (tex->getPixelsWide() == 0) return nullptr;  // short pixel buffer
    textures_[key] = RefPtr<Texture2D>(tex);
    return tex;
}

Texture2D* TextureCache::getTextureForKey(const std::string& key) const {
    if (auto it = textures_.find(key); it != textures_.end()) return it->second.get();
    // The second try resolves the key as addImage does; the first finds images cached under a
    // made-up key.
    if (auto it = textures_.find(keyFor(key)); it != textures_.end()) return it->second.get();
    return nullptr;
}

void TextureCache::removeTexture(Texture2D* texture) {
    if (!texture) return;
    for (auto it = textures_.begin(); it != textures_.end(); ++it) {
        if (it->second == texture) {
            textures_.erase(it);
            return;
        }
    }
}

void TextureCache::removeTextureForKey(const std::string& key) {
    removeTexture(getTextureForKey(key));
}

void TextureCache::removeUnusedTextures() {
    for (auto it = textures_.begin(); it != textures_.end();) {
        // One reference means the map's own, so erasing the entry destroys the texture.
        if (it->second->getReferenceCount() == 1) {
            it = textures_.erase(it);
        } else {
            ++it;
        }
    }
}

void TextureCache::removeAllTextures() {
    // Emptied before the textures go: a texture's destroy hook may look at the cache.
    auto textures = std::move(textures_);
    // A moved-from map has unspecified contents, so it is cleared explicitly; the textures are
    // released when the local map goes.
    textures_.clear();
}

std::vector<RefPtr<Texture2D>> TextureCache::getCachedTextures() const {
    std::vector<RefPtr<Texture2D>> all;
    all.reserve(textures_.size());
    for (const auto& [key, texture] : textures_) all.push_back(texture);
    return all;
}

void TextureCache::setContentScale(float scale) {
    // Textures made ahead carry the scale they were made under.
    if ((scale > 0.f ? scale : 1.f) != contentScale_) dropPreloads();
    contentScale_ = scale > 0.f ? scale : 1.f;
}

void TextureCache::setImageDecoder(std::unique_ptr<ImageDecoder> decoder) {
    dropPreloads();
    decoder_ = decoder ? std::move(decoder) : std::make_unique<PngImageDecoder>();
}

void TextureCache::preloadImages(const std::vector<std::string>& filenames) {
    auto batch = std::make_unique<Preloads>();
    for (const std::string& name : filenames) {
        if (name.empty()) continue;
        std::string key = keyFor(name);
        if (batch->byKey.count(key)) continue;
        if (auto it = textures_.find(key); it != textures_.end()) {
            batch->byKey.emplace(key, batch->jobs.size());
            batch->jobs.push_back({std::move(key), {}, it->second, false, true, false, true});
            continue;
        }
        // Still to be taken from the batch under way: it moves over (once decoded there).
        Image image;
        RefPtr<Texture2D> texture;
        bool missing = false, done = false, cached = false;
        if (preloads_) {
            if (auto it = preloads_->byKey.find(key); it != preloads_->byKey.end()) {
                Preloads::Job& old = preloads_->jobs[it->second];
                std::unique_lock<std::mutex> lock(preloads_->mutex);
                if (old.done && !old.taken) {
                    image = std::move(old.image);
                    texture = std::move(old.texture);
                    missing = old.missing;
                    cached = old.cached;
                    old.taken = true;
                    done = true;
                }
            }
        }
        batch->byKey.emplace(key, batch->jobs.size());
        batch->jobs.push_back(
            {std::move(key), std::move(image), std::move(texture), missing, done, false, cached});
    }
    preloads_.reset();  // cancels the rest of the old batch and waits for its worker
    if (batch->jobs.empty()) return;
    if (std::all_of(batch->jobs.begin(), batch->jobs.end(),
                    [](const Preloads::Job& job) { return job.done; })) {
        batch->ended = true;  // nothing to decode: no worker
        preloads_ = std::move(batch);
        return;
    }
    Preloads* b = batch.get();
    b->worker = std::thread([this, b] {
        for (Preloads::Job& job : b->jobs) {
            if (b->cancelled) break;
            std::string key;
            {
                std::lock_guard<std::mutex> lock(b->mutex);
                if (job.done) continue;
                key = job.key;
            }
            bool missing = false;
            Image image = decodeFile(key, missing);
            std::lock_guard<std::mutex> lock(b->mutex);
            job.image = std::move(image);
            job.missing = missing;
            job.done = true;
            b->finished.notify_all();
        }
        std::lock_guard<std::mutex> lock(b->mutex);
        b->ended = true;
        b->finished.notify_all();
    });
    preloads_ = std::move(batch);
}

int TextureCache::makePreloadedTextures(int limit, const std::function<void(Texture2D*)>& made) {
    if (!preloads_) return 0;
    int count = 0;
    for (Preloads::Job& job : preloads_->jobs) {
        if (count >= limit) break;
        Image image;
        {
            std::lock_guard<std::mutex> lock(preloads_->mutex);
            if (!job.done || job.taken || job.texture || job.image.empty()) continue;
            image = std::move(job.image);
        }
        // The same texture addImage would make now; pictures that do not make one are left
        // for addImage to tell about.
        job.texture =
            RefPtr<Texture2D>(Texture2D::createWithImage(std::move(image), contentScale_, job.key));
        ++count;
        if (made) made(job.texture.get());
    }
    return count;
}

void TextureCache::dropPreloads() {
    preloads_.reset();
}

std::size_t TextureCache::getPreloadCount() const {
    if (!preloads_) return 0;
    std::lock_guard<std::mutex> lock(preloads_->mutex);
    std::size_t n = 0;
    for (const Preloads::Job& job : preloads_->jobs) n += job.taken || job.cached ? 0 : 1;
    return n;
}

}  // namespace eng
