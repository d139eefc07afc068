#pragma once
// A Python HTTP server on loopback for the tests that fetch from the network. Its script is run
// with the file to write its port into, then the arguments given; it writes the port once it
// listens and shuts down when asked for /quit, which the destructor does.
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "host/net/Http.h"
#include "testkit/ScratchDir.h"

class LoopbackHttpServer {
 public:
  explicit LoopbackHttpServer(const std::string& tag) : dir_(tag) {}
  ~LoopbackHttpServer() {
    if (port_ > 0) {
      host::HttpExchange quit;
      const std::string url = Url("/quit");
      quit.url = url.c_str();
      host::PerformHttpExchange(quit);
    }
  }
  LoopbackHttpServer(const LoopbackHttpServer&) = delete;
  LoopbackHttpServer& operator=(const LoopbackHttpServer&) = delete;

  // The server's own folder: its script, port file and log.
  const testkit::ScratchDir& dir() const { return dir_; }

  // Runs `script` in the background and waits up to 30 seconds for its port (0 when it does not come up).
  void Start(const char* script, const std::vector<std::string>& arguments = {}) {
    const std::string path = dir_.File("server.py");
    const std::string portFile = dir_.File("port");
    std::ofstream(path) << script;
    // The system's interpreter when there is one: a wrapper script in front of it can take seconds
    // to start on a busy machine.
    const std::string python = std::filesystem::exists("/usr/bin/python3") ? "/usr/bin/python3" : "python3";
    std::string command = python + " '" + path + "' '" + portFile + "'";
    for (const std::string& a : arguments) command += " '" + a + "'";
    std::system((command + " >'" + dir_.File("log") + "' 2>&1 &").c_str());
    for (int i = 0; i < 1200 && !std::filesystem::exists(portFile); ++i) {
      std::this_thread::sleep_for(std::chrono::milliseconds(25));
    }
    std::ifstream in(portFile);
    in >> port_;
  }

  int port() const { return port_; }
  std::string Url(const std::string& path) const { return "http://127.0.0.1:" + std::to_string(port_) + path; }

 private:
  testkit::ScratchDir dir_;
  int port_ = 0;
};
