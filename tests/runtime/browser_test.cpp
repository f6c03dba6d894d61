// SPDX-FileCopyrightText: The Keyhole developers
// SPDX-License-Identifier: MIT
// Addresses reach the desktop's opener as one argument, and a missing opener is reported.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <thread>
#include <unistd.h>

#include "runtime/browser.h"

namespace kh {
namespace {

namespace fs = std::filesystem;

class Browser : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = fs::temp_directory_path() / ("keyhole-browser-" + std::to_string(::getpid()));
    fs::create_directories(dir_);
    const char* p = std::getenv("PATH");
    path_ = p ? p : "";
  }
  void TearDown() override {
    setenv("PATH", path_.c_str(), 1);
    fs::remove_all(dir_);
  }
  fs::path dir_;
  std::string path_;
};

TEST_F(Browser, TheAddressIsOneArgumentNeverAShellLine) {
  // A stand-in xdg-open that writes each argument on a line of its own.
  fs::path opener = dir_ / "xdg-open", out = dir_ / "args";
  std::ofstream(opener) << "#!/bin/sh\nfor a in \"$@\"; do printf '%s\\n' \"$a\"; done > " << out.string() << "\n";
  fs::permissions(opener, fs::perms::owner_all);
  setenv("PATH", (dir_.string() + ":/usr/bin:/bin").c_str(), 1);
  const std::string url = "https://keyhole.example/rate?a=1;touch${IFS}pwned&b=$(id)";
  std::string err;
  ASSERT_TRUE(openInBrowser(url, err)) << err;
  // SDL does not wait for the opener's own work; give it a moment to write.
  for (int i = 0; i < 200 && !fs::exists(out); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(10));
  std::this_thread::sleep_for(std::chrono::milliseconds(50));
  std::ifstream in(out);
  std::string line, all;
  int lines = 0;
  while (std::getline(in, line)) {
    all = line;
    ++lines;
  }
  EXPECT_EQ(lines, 1);
  EXPECT_EQ(all, url);
  EXPECT_FALSE(fs::exists(fs::current_path() / "pwned"));
}

TEST_F(Browser, AMissingOpenerIsAFailureWithAReason) {
  setenv("PATH", dir_.string().c_str(), 1);
  std::string err;
  EXPECT_FALSE(openInBrowser("https://keyhole.example/rate", err));
  EXPECT_FALSE(err.empty());
  EXPECT_FALSE(openInBrowser("file:///etc/passwd", err));
  EXPECT_NE(err.find("only http:// and https://"), std::string::npos) << err;
}

}  // namespace
}  // namespace kh
