#pragma once
// A small HTTP/1.1 server on the loopback interface, on a thread of its own, for the news
// feed's tests. Each path is given a reply; besides plain answers it can misbehave the
// ways a server we do not control may: send only part of a body and close, reset the
// connection, drip a body slowly, send it in pieces, or never answer at all. Each
// connection gets one reply and is closed.

#include <atomic>
#include <cstddef>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <utility>
#include <vector>

namespace feed_test {

struct Reply {
    enum class Mode {
        Whole,     // the body as announced
        Truncate,  // Content-Length of the whole body, then only cutAt bytes and a close
        Reset,     // cutAt bytes of the body, then a connection reset
        Drip,      // one byte every pauseMs milliseconds
        Pieces,    // pieceSize bytes at a time, pauseMs apart
        Silent,    // reads the request and never answers (until the server stops)
    };
    int status = 200;
    std::string body;
    std::vector<std::pair<std::string, std::string>> headers;
    Mode mode = Mode::Whole;
    std::size_t cutAt = 0;
    int pauseMs = 0;
    std::size_t pieceSize = 1;
    // Without Content-Length the body runs until the connection closes.
    bool announceLength = true;

    static Reply ok(std::string body) {
        Reply r;
        r.body = std::move(body);
        return r;
    }
    static Reply error(int code, std::string body = "not here") {
        Reply r;
        r.status = code;
        r.body = std::move(body);
        return r;
    }
    static Reply redirect(const std::string& location, int code = 302) {
        Reply r;
        r.status = code;
        r.headers.emplace_back("Location", location);
        return r;
    }
};

class FeedServer {
  public:
    FeedServer();
    ~FeedServer();
    FeedServer(const FeedServer&) = delete;
    FeedServer& operator=(const FeedServer&) = delete;

    // "http://127.0.0.1:<port>"
    std::string base() const;
    std::string url(const std::string& path) const { return base() + path; }

    void set(const std::string& path, Reply reply);
    // Requests seen for a path so far.
    int hits(const std::string& path) const;
    int totalHits() const;

  private:
    void run();
    void serve(int fd);
    bool sendAll(int fd, const char* data, std::size_t size);

    int listenFd_ = -1;
    int wakeFd_[2] = {-1, -1};
    int port_ = 0;
    std::atomic<bool> stopping_{false};
    mutable std::mutex mutex_;
    std::map<std::string, Reply> replies_;
    std::map<std::string, int> hits_;
    std::thread thread_;
};

}  // namespace feed_test
