/*
 * Serves prepared HTTP replies on a loopback port from one background thread, so tests can watch a
 * client meet whole, cut, reset, slow or silent answers. Tests store a reply per path with set,
 * run accepts connections, and serve reads the request, counts the hit and plays the reply. mutex_
 * guards the replies and counts shared with the test's thread, while stopping_ and a wake pipe end
 * the loop. Connections are served one after another, so a slow reply holds up the next client.
 */
#include "FeedServer.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <fcntl.h>

#include <algorithm>
#include <chrono>
#include <cstring>

namespace feed_test {

namespace {

const char* reason(int status) {
    switch (status) {
        case 200:
            return "OK";
        case 301:
            return "Moved Permanently";
        case 302:
            return "Found";
        case 404:
            return "Not Found";
        case 500:
            return "Internal Server Error";
        default:
            return "Status";
    }
}

}  // namespace

FeedServer::FeedServer() {
    listenFd_ = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    int yes = 1;
    ::setsockopt(listenFd_, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof yes);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    // Port 0 lets the system pick a free one, so servers running side by side do not collide;
    // getsockname below tells which it was.
    addr.sin_port = 0;
    ::bind(listenFd_, reinterpret_cast<sockaddr*>(&addr), sizeof addr);
    ::listen(listenFd_, 16);
    socklen_t len = sizeof addr;
    ::getsockname(listenFd_, reinterpret_cast<sockaddr*>(&addr), &len);
    port_ = ntohs(addr.sin_port);
    // poll ignores negative descriptors, so without the pipe the loop still ends, at its next
    // time-out of at most a second.
    if (::pipe2(wakeFd_, O_CLOEXEC) != 0) wakeFd_[0] = wakeFd_[1] = -1;
    thread_ = std::thread([this] { run(); });
}

FeedServer::~FeedServer() {
    // The flag goes up before the wake byte, so waits inside serve end too. The join must come
    // before the closes, because the thread uses these descriptors until it returns.
    stopping_.store(true);
    if (wakeFd_[1] >= 0) {
        const char c = 'x';
        [[maybe_unused]] ssize_t n = ::write(wakeFd_[1], &c, 1);
    }
    thread_.join();
    ::close(listenFd_);
    ::close(wakeFd_[0]);
    ::close(wakeFd_[1]);
}

std::string FeedServer::base() const {
    return "http://127.0.0.1:" + std::to_string(port_);
}

void FeedServer::set(const std::string& path, Reply reply) {
    std::lock_guard<std::mutex> lock(mutex_);
    replies_[path] = std::move(reply);
}

int FeedServer::hits(const std::string& path) const {
    std::lock_guard<std::mutex> lock(mutex_);
    auto it = hits_.find(path);
    return it == hits_.end() ? 0 : it->second;
}

int FeedServer::totalHits() const {
    std::lock_guard<std::mutex> lock(mutex_);
    int n = 0;
    for (const auto& [path, count] : hits_) n += count;
    return n;
}

void FeedServer::run() {
    while (!stopping_.load()) {
        pollfd fds[2] = {{listenFd_, POLLIN, 0}, {wakeFd_[0], POLLIN, 0}};
        if (::poll(fds, 2, 1000) <= 0) continue;
        if (fds[1].revents) break;
        const int fd = ::accept4(listenFd_, nullptr, nullptr, SOCK_CLOEXEC);
        if (fd < 0) continue;
        serve(fd);
    }
}

// send may take only part of the data, hence the loop. MSG_NOSIGNAL makes a client that hung up an
// error result here instead of a SIGPIPE that would end the test process.
bool FeedServer::sendAll(int fd, const char* data, std::size_t size) {
    while (size > 0) {
        const ssize_t n = ::send(fd, data, size, MSG_NOSIGNAL);
        if (n <= 0) return false;
        data += n;
        size -= static_cast<std::size_t>(n);
    }
    return true;
}

void FeedServer::serve(int fd) {
    // The request head; its body (there is none for GET) is not read.
    std::string request;
    char buf[4096];
    // Reading stops at the blank line after the headers, at 64 KB, after 5 s of silence or when
    // the client closes; whatever has arrived is still parsed.
    while (request.find("\r\n\r\n") == std::string::npos && request.size() < 65536) {
        pollfd p{fd, POLLIN, 0};
        if (::poll(&p, 1, 5000) <= 0) break;
        const ssize_t n = ::recv(fd, buf, sizeof buf, 0);
        if (n <= 0) break;
        request.append(buf, static_cast<std::size_t>(n));
    }
    std::string path;
    // The path lies between the first two spaces: "GET /Ads.xml HTTP/1.1" gives "/Ads.xml". A
    // request without a space leaves it empty.
    if (auto sp = request.find(' '); sp != std::string::npos) {
        auto end = request.find(' ', sp + 1);
        path = request.substr(sp + 1, end == std::string::npos ? std::string::npos : end - sp - 1);
    }
    Reply reply = Reply::error(404);
    {
        std::lock_guard<std::mutex> lock(mutex_);
        // Counted before anything is sent, so a client holding its answer is already in hits;
        // unknown paths count too. The reply is copied so that the lock is not held during a slow
        // send.
        ++hits_[path];
        if (auto it = replies_.find(path); it != replies_.end()) reply = it->second;
    }

    auto pause = [this](int ms) {
        // In small steps, so stopping the server is never held up.
        for (int waited = 0; waited < ms && !stopping_.load(); waited += 5)
            std::this_thread::sleep_for(std::chrono::milliseconds(std::min(5, ms - waited)));
    };

    if (reply.mode == Reply::Mode::Silent) {
        while (!stopping_.load()) {
            pollfd p{fd, POLLIN, 0};
            // Input is read and dropped; only the client closing or the server stopping ends the
            // silence.
            if (::poll(&p, 1, 20) > 0 && ::recv(fd, buf, sizeof buf, 0) <= 0) break;
        }
        ::close(fd);
        return;
    }

    std::string head = "HTTP/1.1 " + std::to_string(reply.status) + " " + reason(reply.status) +
                       "\r\nConnection: close\r\n";
    // The length is that of the full body even when less is sent: 100 announced with cutAt 40
    // leaves the client 60 bytes short.
    if (reply.announceLength)
        head += "Content-Length: " + std::to_string(reply.body.size()) + "\r\n";
    for (const auto& [name, value] : reply.headers) head += name + ": " + value + "\r\n";
    head += "\r\n";
    bool good = sendAll(fd, head.data(), head.size());
    const std::string& body = reply.body;
    switch (reply.mode) {
        case Reply::Mode::Whole:
            if (good) sendAll(fd, body.data(), body.size());
            break;
        case Reply::Mode::Truncate:
            if (good) sendAll(fd, body.data(), std::min(reply.cutAt, body.size()));
            break;
        case Reply::Mode::Reset: {
            if (good) sendAll(fd, body.data(), std::min(reply.cutAt, body.size()));
            // Lingering switched on with zero seconds makes close reset the connection instead of
            // ending it in order.
            linger hard{1, 0};
            ::setsockopt(fd, SOL_SOCKET, SO_LINGER, &hard, sizeof hard);
            break;
        }
        case Reply::Mode::Drip:
        case Reply::Mode::Pieces: {
            const std::size_t step = reply.mode == Reply::Mode::Drip ? 1 : reply.pieceSize;
            // A body of 10 bytes in pieces of 4 goes out as 4, 4 and 2, with a pause after the
            // first two only.
            for (std::size_t at = 0; good && at < body.size() && !stopping_.load(); at += step) {
                good = sendAll(fd, body.data() + at, std::min(step, body.size() - at));
                if (good && at + step < body.size()) pause(reply.pauseMs);
            }
            break;
        }
        case Reply::Mode::Silent:
            break;
    }
    ::close(fd);
}

}  // namespace feed_test
