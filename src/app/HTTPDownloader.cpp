#include "app/HTTPDownloader.h"

#include <curl/curl.h>
#include <dlfcn.h>
#include <fcntl.h>
#include <unistd.h>

#include "engine/Log.h"

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <mutex>
#include <system_error>
#include <vector>

namespace fs = std::filesystem;

struct HTTPDownloader::Sink {
    std::string* text = nullptr;
    std::FILE* file = nullptr;
    std::size_t received = 0;
    std::size_t limit = 0;
};

namespace {

// libcurl, loaded the first time a feed is fetched rather than linked: with its TLS, name
// and compression libraries it is some thirty libraries, a third of what the program would
// load at every start, also when no feed is configured (as in every build by default).
// Without it nothing is fetched, and the game goes on without its feed.
struct Curl {
    CURLcode (*globalInit)(long) = nullptr;
    CURL* (*easyInit)() = nullptr;
    void (*easyCleanup)(CURL*) = nullptr;
    void (*easyReset)(CURL*) = nullptr;
    CURLcode (*easySetopt)(CURL*, CURLoption, ...) = nullptr;
    CURLcode (*easyPerform)(CURL*) = nullptr;
    CURLcode (*easyGetinfo)(CURL*, CURLINFO, ...) = nullptr;

    bool loaded() const { return easyInit != nullptr; }
};

template <typename F>
bool bind(void* library, const char* name, F& f) {
    f = reinterpret_cast<F>(::dlsym(library, name));
    return f != nullptr;
}

// The first of `names` that loads and has every function used here; none (and a developer
// warning saying why) when none does.
Curl loadCurl(const std::vector<const char*>& names) {
    std::string why;
    for (const char* name : names) {
        void* library = ::dlopen(name, RTLD_NOW | RTLD_LOCAL);
        if (!library) {
            const char* error = ::dlerror();
            why += std::string(why.empty() ? "" : "; ") + (error ? error : name);
            continue;
        }
        Curl all;
        const char* missing = nullptr;
        const auto need = [&](const char* symbol, auto& f) {
            if (!missing && !bind(library, symbol, f)) missing = symbol;
        };
        need("curl_global_init", all.globalInit);
        need("curl_easy_init", all.easyInit);
        need("curl_easy_cleanup", all.easyCleanup);
        need("curl_easy_reset", all.easyReset);
        need("curl_easy_setopt", all.easySetopt);
        need("curl_easy_perform", all.easyPerform);
        need("curl_easy_getinfo", all.easyGetinfo);
        if (!missing) return all;
        why += std::string(why.empty() ? "" : "; ") + name + " has no " + missing;
        ::dlclose(library);
    }
    eng::warn("libcurl could not be loaded (%s): the news feed is not fetched", why.c_str());
    return {};
}

// Loaded once, on the main thread (GlobalInit); kept until the program ends.
const Curl& curl() {
    static const Curl loaded = loadCurl({"libcurl.so.4", "libcurl.so"});
    return loaded;
}

int onProgress(void* clientp, curl_off_t, curl_off_t, curl_off_t, curl_off_t) {
    const auto* cancel = static_cast<const std::atomic<bool>*>(clientp);
    return cancel && cancel->load(std::memory_order_relaxed) ? 1 : 0;
}

// The piece fits under the cap: count it. Otherwise the transfer must end.
bool admit(std::size_t& received, std::size_t limit, std::size_t n) {
    if (n > limit - received) return false;
    received += n;
    return true;
}

}  // namespace

bool HTTPDownloader::LoadsLibcurlFrom(const std::vector<const char*>& names) {
    return loadCurl(names).loaded();
}

void HTTPDownloader::GlobalInit() {
    static std::once_flag once;
    std::call_once(once, [] {
        if (curl().loaded()) curl().globalInit(CURL_GLOBAL_DEFAULT);
    });
}

HTTPDownloader::HTTPDownloader() {
    GlobalInit();
    if (curl().loaded()) curl_ = curl().easyInit();
}

HTTPDownloader::~HTTPDownloader() {
    if (curl_) curl().easyCleanup(static_cast<CURL*>(curl_));
}

std::size_t HTTPDownloader::write_data(void* data, std::size_t size, std::size_t count,
                                       void* sink) {
    auto* s = static_cast<Sink*>(sink);
    const std::size_t n = size * count;
    if (!admit(s->received, s->limit, n)) return 0;
    s->text->append(static_cast<const char*>(data), n);
    return n;
}

std::size_t HTTPDownloader::write_bytes(void* data, std::size_t size, std::size_t count,
                                        void* file) {
    auto* s = static_cast<Sink*>(file);
    const std::size_t n = size * count;
    if (!admit(s->received, s->limit, n)) return 0;
    return std::fwrite(data, 1, n, s->file);
}

bool HTTPDownloader::prepare(const std::string& url, Sink& sink, bool toFile) {
    CURL* c = static_cast<CURL*>(curl_);
    const auto setopt = curl().easySetopt;
    curl().easyReset(c);
    // Without the scheme fence (a libcurl that does not know the option) nothing is fetched.
    // A libcurl built without TLS refuses the name "https": then plain http alone.
    for (CURLoption option : {CURLOPT_PROTOCOLS_STR, CURLOPT_REDIR_PROTOCOLS_STR}) {
        if (setopt(c, option, "http,https") != CURLE_OK && setopt(c, option, "http") != CURLE_OK)
            return false;
    }
    setopt(c, CURLOPT_URL, url.c_str());
    setopt(c, CURLOPT_FOLLOWLOCATION, 1L);
    setopt(c, CURLOPT_MAXREDIRS, kMaxRedirects);
    setopt(c, CURLOPT_NOSIGNAL, 1L);
    setopt(c, CURLOPT_ACCEPT_ENCODING, "deflate");
    setopt(c, CURLOPT_CONNECTTIMEOUT, limits_.connectTimeoutSeconds);
    setopt(c, CURLOPT_LOW_SPEED_LIMIT, limits_.lowSpeedBytesPerSecond);
    setopt(c, CURLOPT_LOW_SPEED_TIME, limits_.lowSpeedSeconds);
    setopt(c, CURLOPT_TIMEOUT, limits_.totalTimeoutSeconds);
    // A body announced as too large is refused before it starts.
    setopt(c, CURLOPT_MAXFILESIZE_LARGE, static_cast<curl_off_t>(sink.limit));
    setopt(c, CURLOPT_NOPROGRESS, 0L);
    setopt(c, CURLOPT_XFERINFOFUNCTION, onProgress);
    setopt(c, CURLOPT_XFERINFODATA, const_cast<std::atomic<bool>*>(cancel_));
    setopt(c, CURLOPT_WRITEFUNCTION, toFile ? write_bytes : write_data);
    setopt(c, CURLOPT_WRITEDATA, &sink);
    return true;
}

// What a transfer may receive: its own cap, or what is left of the downloader's.
std::size_t HTTPDownloader::allowance(std::size_t cap) const {
    const std::size_t left =
        totalReceived_ < limits_.maxTotalBytes ? limits_.maxTotalBytes - totalReceived_ : 0;
    return std::min(cap, left);
}

bool HTTPDownloader::perform(const Sink& sink) {
    CURL* c = static_cast<CURL*>(curl_);
    if (cancel_ && cancel_->load()) return false;
    if (sink.limit == 0) return false;
    const CURLcode result = curl().easyPerform(c);
    totalReceived_ += sink.received;
    if (result != CURLE_OK) return false;
    long status = 0;
    curl().easyGetinfo(c, CURLINFO_RESPONSE_CODE, &status);
    return status == 200;
}

std::string HTTPDownloader::download(const std::string& url) {
    std::string text;
    ok = false;
    if (!curl_) return text;
    Sink sink;
    sink.text = &text;
    sink.limit = allowance(limits_.maxFeedBytes);
    ok = prepare(url, sink, false) && perform(sink);
    return text;
}

void HTTPDownloader::downloadfile(const std::string& url, const std::string& path) {
    ok = false;
    if (!curl_) return;
    const fs::path target(path);
    std::string partName(1, '.');
    partName.append(target.filename().string()).append(".part");
    const fs::path part = target.parent_path() / partName;
    // Whatever stands under the temporary name (a leftover, or a link planted there) is
    // never written through: it goes, and the file is made afresh. A folder there stays and
    // fails the download.
    ::unlink(part.c_str());
    const int fd = ::open(part.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0644);
    if (fd < 0) return;
    std::FILE* file = ::fdopen(fd, "wb");
    if (!file) {
        ::close(fd);
        ::unlink(part.c_str());
        return;
    }
    Sink sink;
    sink.file = file;
    sink.limit = allowance(limits_.maxPictureBytes);
    bool done = prepare(url, sink, true) && perform(sink);
    // Complete on disk before it takes the final name.
    done = std::fflush(file) == 0 && done;
    done = done && ::fsync(fileno(file)) == 0;
    done = std::fclose(file) == 0 && done;
    std::error_code ec;
    if (done) {
        fs::rename(part, target, ec);
        done = !ec;
    }
    if (!done) fs::remove(part, ec);
    ok = done;
}
