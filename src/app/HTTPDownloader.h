#pragma once
// A thin wrapper over one libcurl easy handle, for the news feed's update worker: one
// downloader serves every transfer of an update, one after the other.
//
// The server is not ours and the link is plain HTTP, so every transfer is fenced in: http
// and https only (redirects too, at most 5), a connect time-out, a low-speed limit and an
// overall time-out, a cap on the bytes received (counted as they arrive, whatever the
// server announced; per transfer and for all transfers of the downloader together), and only
// an HTTP 200 counts as success. A cancel flag, checked by
// libcurl's progress call-back, ends a transfer early (the program is quitting).
//
// curl_global_init must have run on the main thread before the first downloader is made:
// HTTPDownloader::GlobalInit() does that once.

#include <atomic>
#include <cstddef>
#include <cstdio>
#include <string>
#include <vector>

class HTTPDownloader {
  public:
    static constexpr std::size_t kMaxFeedBytes = 256 * 1024;
    static constexpr std::size_t kMaxPictureBytes = 4 * 1024 * 1024;
    static constexpr std::size_t kMaxUpdateBytes = 64 * 1024 * 1024;
    static constexpr long kMaxRedirects = 5;

    struct Limits {
        long connectTimeoutSeconds = 15;
        // Slower than this many bytes a second for lowSpeedSeconds ends the transfer.
        long lowSpeedBytesPerSecond = 100;
        long lowSpeedSeconds = 30;
        long totalTimeoutSeconds = 180;
        std::size_t maxFeedBytes = kMaxFeedBytes;
        std::size_t maxPictureBytes = kMaxPictureBytes;
        // All transfers of one downloader together (one update): a feed of many entries
        // cannot fill the disk with pictures that are never deleted.
        std::size_t maxTotalBytes = kMaxUpdateBytes;
    };

    // Once, on the main thread, before any transfer; later calls do nothing. libcurl is
    // loaded here, not linked: without it (a developer warning says so) every transfer
    // fails at once and the game goes on without its feed.
    static void GlobalInit();
    // Whether libcurl loads from the first of `names` that opens and has every function
    // the downloader calls, warning as GlobalInit does when none does. The library the
    // downloader uses is not changed.
    static bool LoadsLibcurlFrom(const std::vector<const char*>& names);

    HTTPDownloader();
    ~HTTPDownloader();
    HTTPDownloader(const HTTPDownloader&) = delete;
    HTTPDownloader& operator=(const HTTPDownloader&) = delete;

    void setLimits(const Limits& limits) { limits_ = limits; }
    // Bytes received by every transfer so far, counted against maxTotalBytes.
    std::size_t getTotalReceived() const { return totalReceived_; }
    // While *cancel is true, transfers stop at the next progress call-back.
    void setCancelFlag(const std::atomic<bool>* cancel) { cancel_ = cancel; }

    // The response body (also the part received before a failure); ok tells whether the
    // transfer succeeded.
    std::string download(const std::string& url);
    // The body goes to a temporary file beside path ("." + name + ".part"), which is
    // renamed to path only when the transfer succeeded and the file is complete on disk; a
    // failed transfer leaves no file behind and nothing at path changed. A temporary file
    // that cannot be created counts as a failure, and nothing is transferred.
    void downloadfile(const std::string& url, const std::string& path);

    bool isOk() const { return ok; }

    // libcurl write call-backs. Each counts what arrives against the transfer's cap and
    // refuses the piece (ending the transfer) when it would pass it.
    // write_data appends to the text being collected and reports every byte consumed.
    static std::size_t write_data(void* data, std::size_t size, std::size_t count, void* sink);
    // write_bytes writes to the open file and reports how many bytes were written.
    static std::size_t write_bytes(void* data, std::size_t size, std::size_t count, void* file);

    // Outcome of the last transfer.
    bool ok = false;

  private:
    struct Sink;
    // False when the handle cannot be fenced in: then nothing is transferred.
    bool prepare(const std::string& url, Sink& sink, bool toFile);
    std::size_t allowance(std::size_t cap) const;
    bool perform(const Sink& sink);

    void* curl_ = nullptr;  // CURL*
    Limits limits_;
    const std::atomic<bool>* cancel_ = nullptr;
    std::size_t totalReceived_ = 0;
};
