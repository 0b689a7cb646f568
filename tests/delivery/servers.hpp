/*
 * Gives the delivery tests real HTTP servers to download from, each on a loopback port the kernel
 * picks. A test builds one, hands `address()` to the code it exercises, then asks `Requests()` how
 * often a path was fetched. Nginx runs as a separate process and its counts are read back from its
 * access log; RawServer answers on a thread of its own and counts from a list that thread fills
 * under a mutex. Destroying either object ends its server, so it has to outlive the downloads made
 * from it.
 */
#pragma once
// Test servers on 127.0.0.1: nginx configured from a file written here (own prefix, logs and
// temporary folders, in the foreground as a child process), and a small socket server for the
// answers nginx won't give (a body shorter than its Content-Length).
#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <signal.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <mutex>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "support/child_process.hpp"

namespace lectio::testing {

inline constexpr const char* kNginx = "/usr/sbin/nginx";

// A port nothing listens on right now (bound, read back and released).
inline int FreePort() {
  // `addr` is zeroed and its port left at 0, which makes `bind` choose an unused port.
  // `getsockname` then reads the choice back in network byte order, hence the `ntohs`.
  int fd = socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in addr{};
  addr.sin_family = AF_INET;
  addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr);
  socklen_t len = sizeof addr;
  getsockname(fd, reinterpret_cast<sockaddr*>(&addr), &len);
  close(fd);
  return ntohs(addr.sin_port);
}

// Probes by connecting and hanging up at once, without sending a request. On loopback a port with
// no listener refuses immediately, so this suits a polling loop.
inline bool Accepts(int port) {
  int fd = socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in addr{};
  addr.sin_family = AF_INET;
  addr.sin_port = htons(static_cast<uint16_t>(port));
  addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  const bool ok = connect(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) == 0;
  close(fd);
  return ok;
}

// Owns one nginx process together with the folder holding its configuration and logs. Not
// copyable, since the destructor stops the process.
class Nginx {
 public:
  static bool Available() { return access(kNginx, X_OK) == 0; }

  // Serves `root`; `extra` is added inside the server block (locations, limits, certificates).
  // With `tls` the port speaks HTTPS.
  Nginx(const std::filesystem::path& dir, const std::filesystem::path& root, const std::string& extra = {},
        bool tls = false)
      : dir_(dir), port_(FreePort()), tls_(tls) {
    // nginx creates the last folder of each temporary path at startup but not its parent, so `tmp`
    // must exist first.
    std::filesystem::create_directories(dir_ / "tmp");
    const std::string d = dir_.string();
    // With both daemon and master mode off, the process started below is itself the server, so
    // stopping that one pid leaves no worker behind.
    std::ofstream(dir_ / "nginx.conf") << "daemon off;\nmaster_process off;\nworker_processes 1;\n"
                                       << "pid " << d << "/nginx.pid;\nerror_log " << d << "/error.log;\n"
                                       << "events { worker_connections 64; }\nhttp {\n"
                                       << "  access_log " << d << "/access.log;\n"
                                       << "  client_body_temp_path " << d << "/tmp/body;\n"
                                       << "  proxy_temp_path " << d << "/tmp/proxy;\n"
                                       << "  fastcgi_temp_path " << d << "/tmp/fastcgi;\n"
                                       << "  uwsgi_temp_path " << d << "/tmp/uwsgi;\n"
                                       << "  scgi_temp_path " << d << "/tmp/scgi;\n"
                                       << "  server {\n    listen 127.0.0.1:" << port_ << (tls ? " ssl" : "")
                                       << ";\n    root " << root.string() << ";\n    " << extra << "\n  }\n}\n";
    // Ends with the test process even when that one crashes, and keeps off its output.
    ChildOptions options;
    options.dieWithParent = true;
    // The error log is named here as well as in the file because nginx opens a log before it has
    // read its configuration, and would otherwise try its built-in location.
    nginx_ = std::make_unique<ChildProcess>(
        kNginx, std::vector<std::string>{"-p", d, "-c", d + "/nginx.conf", "-e", d + "/error.log"}, options);
    // The process needs a moment to bind, so the constructor polls every 10 ms and returns on the
    // first accepted connection. After 5 seconds it returns regardless; `running()` tells the two
    // outcomes apart.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    while (!Accepts(port_) && std::chrono::steady_clock::now() < deadline) {
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
  }
  ~Nginx() { nginx_->Stop(); }
  Nginx(const Nginx&) = delete;
  Nginx& operator=(const Nginx&) = delete;

  bool running() const { return nginx_->pid() > 0 && Accepts(port_); }
  std::string address() const { return std::string(tls_ ? "https" : "http") + "://127.0.0.1:" + std::to_string(port_); }
  // How many requests for `path` ("/a.lar") the access log holds.
  int Requests(const std::string& path) const {
    // The opening quote and the trailing space pin down the whole request target: "/a.lar" matches
    // `"GET /a.lar HTTP/1.1"` but not "/a.lar2", "/x/a.lar" or "/a.lar?v=1". Other methods, such
    // as HEAD, are not counted.
    std::ifstream in(dir_ / "access.log");
    int n = 0;
    for (std::string line; std::getline(in, line);) n += line.find("\"GET " + path + " ") != std::string::npos;
    return n;
  }
  int AllRequests() const {
    std::ifstream in(dir_ / "access.log");
    int n = 0;
    for (std::string line; std::getline(in, line);) ++n;
    return n;
  }

 private:
  std::filesystem::path dir_;
  int port_;
  bool tls_;
  std::unique_ptr<ChildProcess> nginx_;
};

// Answers each request with whatever the handler sends on the socket, one connection at a time.
class RawServer {
 public:
  using Handler = std::function<void(const std::string& path, int fd)>;

  explicit RawServer(Handler handler) : handler_(std::move(handler)) {
    listen_ = socket(AF_INET, SOCK_STREAM, 0);
    int on = 1;
    setsockopt(listen_, SOL_SOCKET, SO_REUSEADDR, &on, sizeof on);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    bind(listen_, reinterpret_cast<sockaddr*>(&addr), sizeof addr);
    // Listening starts before the thread does, so a client may connect as soon as the constructor
    // returns; the kernel queues it until `Serve` accepts. The thread comes last because it uses
    // the other members.
    listen(listen_, 16);
    socklen_t len = sizeof addr;
    getsockname(listen_, reinterpret_cast<sockaddr*>(&addr), &len);
    port_ = ntohs(addr.sin_port);
    thread_ = std::thread([this] { Serve(); });
  }
  ~RawServer() {
    // The order matters: the thread polls `listen_` until it sees `stop_`, so the socket is closed
    // only after the join. A handler still running is waited for.
    stop_ = true;
    thread_.join();
    close(listen_);
  }
  RawServer(const RawServer&) = delete;
  RawServer& operator=(const RawServer&) = delete;

  std::string address() const { return "http://127.0.0.1:" + std::to_string(port_); }
  int Requests(const std::string& path) {
    std::lock_guard lock(mutex_);
    int n = 0;
    for (const auto& p : paths_) n += p == path;
    return n;
  }

  static void Send(int fd, const std::string& bytes) {
    // `send` may take only part of the bytes, so the loop continues from what was accepted.
    // MSG_NOSIGNAL turns a client that hung up into an error return instead of a SIGPIPE that
    // would end the test process.
    size_t sent = 0;
    while (sent < bytes.size()) {
      const ssize_t n = send(fd, bytes.data() + sent, bytes.size() - sent, MSG_NOSIGNAL);
      if (n <= 0) return;
      sent += static_cast<size_t>(n);
    }
  }
  // A complete response whose Content-Length claims `claimed` more bytes than are sent.
  static void Respond(int fd, const std::string& body, size_t claimed = 0) {
    // With a 3-byte body and `claimed` 5, the header says 8; the client gets 3 bytes and then the
    // close done by `Serve`, which it sees as a cut-off download.
    Send(fd, "HTTP/1.1 200 OK\r\nContent-Length: " + std::to_string(body.size() + claimed) +
                 "\r\nConnection: close\r\n\r\n" + body);
  }

 private:
  void Serve() {
    while (!stop_) {
      pollfd p{listen_, POLLIN, 0};
      // The 20 ms timeout bounds how long an idle server takes to notice `stop_`.
      if (poll(&p, 1, 20) <= 0) continue;
      const int fd = accept(listen_, nullptr, nullptr);
      if (fd < 0) continue;
      std::string request;
      char buf[4096];
      // A request can arrive in several pieces, so reading goes on to the blank line that ends the
      // headers.
      while (request.find("\r\n\r\n") == std::string::npos) {
        const ssize_t n = recv(fd, buf, sizeof buf, 0);
        if (n <= 0) break;
        request.append(buf, static_cast<size_t>(n));
      }
      std::istringstream first(request);
      std::string method, path;
      first >> method >> path;
      {
        // Recorded before the handler answers, so a test that has received its response already
        // finds the request counted. The lock is released first, leaving `Requests()` usable while
        // a slow handler runs.
        std::lock_guard lock(mutex_);
        paths_.push_back(path);
      }
      handler_(path, fd);
      close(fd);
    }
  }

  Handler handler_;
  int listen_ = -1;
  int port_ = 0;
  std::atomic<bool> stop_{false};
  std::mutex mutex_;
  std::vector<std::string> paths_;
  std::thread thread_;
};

}  // namespace lectio::testing
