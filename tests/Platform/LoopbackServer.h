#pragma once
// A cpp-httplib server on 127.0.0.1 and an ephemeral port, served from its own thread for one
// test. Routes are added before start(); the server stops when the object goes away.
#include "Platform/Url.h"

#include <httplib.h>

#include <chrono>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <stdexcept>
#include <string>
#include <thread>

namespace kivo::test {

// Holds a handler until the test lets it go (or a bounded time passes), and tells when it was reached.
class Gate {
public:
    void arriveAndWait(std::chrono::milliseconds limit) {
        std::unique_lock lock(mutex_);
        arrived_ = true;
        changed_.notify_all();
        changed_.wait_for(lock, limit, [this] { return released_; });
    }
    bool waitUntilArrived(std::chrono::milliseconds limit) {
        std::unique_lock lock(mutex_);
        return changed_.wait_for(lock, limit, [this] { return arrived_; });
    }
    void release() {
        std::lock_guard lock(mutex_);
        released_ = true;
        changed_.notify_all();
    }

private:
    std::mutex mutex_;
    std::condition_variable changed_;
    bool arrived_ = false;
    bool released_ = false;
};

class LoopbackServer {
public:
    // A plain HTTP server.
    LoopbackServer() : server_(std::make_unique<httplib::Server>()) {}
    // An HTTPS server presenting this certificate.
    LoopbackServer(const std::string& certificate, const std::string& key)
        : server_(std::make_unique<httplib::SSLServer>(certificate.c_str(), key.c_str())) {
        if (!server_->is_valid()) throw std::runtime_error("the test server rejected its certificate");
    }
    ~LoopbackServer() {
        gate.release();
        server_->stop();
        if (thread_.joinable()) thread_.join();
    }
    LoopbackServer(const LoopbackServer&) = delete;
    LoopbackServer& operator=(const LoopbackServer&) = delete;

    httplib::Server& routes() { return *server_; }

    void start() {
        port_ = server_->bind_to_any_port("127.0.0.1");
        if (port_ <= 0) throw std::runtime_error("could not bind the test server");
        thread_ = std::thread([this] { server_->listen_after_bind(); });
        // stop() is ignored until the accept loop runs, so a server stopped sooner would never end.
        auto limit = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        while (!server_->is_running()) {
            if (std::chrono::steady_clock::now() > limit) throw std::runtime_error("the test server did not start");
            std::this_thread::yield();
        }
    }

    Url url(const std::string& path, const std::string& scheme = "https", const std::string& host = "127.0.0.1") const {
        return *Url::parse(scheme + "://" + host + ":" + std::to_string(port_) + path);
    }

    Gate gate;

private:
    std::unique_ptr<httplib::Server> server_;
    std::thread thread_;
    int port_ = 0;
};

} // namespace kivo::test
