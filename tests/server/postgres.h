// SPDX-FileCopyrightText: The Keyhole developers
// SPDX-License-Identifier: MIT
#pragma once
// A real PostgreSQL server for the tests, started in a temporary folder on a Unix socket there
// and removed afterwards. PostgreSQL refuses to run as root, so under root it runs as the
// `postgres` user the server package makes.
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>

namespace khs::test {

class Postgres {
 public:
  Postgres() {
    bin_ = findBin();
    if (bin_.empty()) return;
    std::string tmpl = (std::filesystem::temp_directory_path() / "khs-pg-XXXXXX").string();
    dir_ = mkdtemp(tmpl.data());
    if (::geteuid() == 0) {
      passwd* pw = getpwnam("postgres");
      if (!pw) return;
      if (::chown(dir_.c_str(), pw->pw_uid, pw->pw_gid) != 0) return;
      as_ = "runuser -u postgres -- ";
    }
    ::chmod(dir_.c_str(), 0700);
    port_ = 20000 + static_cast<int>(::getpid() % 20000);
    const std::string data = dir_ + "/data";
    if (!run(bin_ + "/initdb -D " + data + " -U keyhole --auth=trust -E UTF8 >" + dir_ + "/initdb.log 2>&1")) return;
    ready_ = start();
  }
  ~Postgres() {
    if (!dir_.empty()) {
      if (ready_) stop();
      std::error_code ec;
      std::filesystem::remove_all(dir_, ec);
    }
  }
  Postgres(const Postgres&) = delete;
  Postgres& operator=(const Postgres&) = delete;

  // False, with why() saying what, when this machine cannot run one.
  bool ready() const { return ready_; }
  std::string why() const { return bin_.empty() ? "no PostgreSQL server installed (tools/setup.sh installs it)" : "PostgreSQL did not start in " + dir_; }
  // The address keyhole-server --store takes.
  std::string url(const std::string& database = "postgres") const {
    return "postgresql:///" + database + "?host=" + dir_ + "&port=" + std::to_string(port_) + "&user=keyhole";
  }
  bool start() {
    return run(bin_ + "/pg_ctl -D " + dir_ + "/data -l " + dir_ + "/server.log -w -t 30 -o \"-k " + dir_ +
               " -p " + std::to_string(port_) + " -c listen_addresses='' -c fsync=on\" start >/dev/null 2>&1");
  }
  bool stop() { return run(bin_ + "/pg_ctl -D " + dir_ + "/data -m fast -w stop >/dev/null 2>&1"); }
  // A statement run with psql; true when it succeeded.
  bool sql(const std::string& statement, const std::string& database = "postgres") {
    return run("psql -q -X -v ON_ERROR_STOP=1 -h " + dir_ + " -p " + std::to_string(port_) + " -U keyhole " + database +
               " -c \"" + statement + "\" >/dev/null 2>&1");
  }

 private:
  static std::string findBin() {
    for (int v = 17; v >= 12; --v) {
      std::string d = "/usr/lib/postgresql/" + std::to_string(v) + "/bin";
      if (::access((d + "/pg_ctl").c_str(), X_OK) == 0) return d;
    }
    return {};
  }
  bool run(const std::string& command) const {
    const std::string full = as_.empty() ? command : as_ + "sh -c '" + escapeQuotes(command) + "'";
    return std::system(full.c_str()) == 0;
  }
  static std::string escapeQuotes(const std::string& s) {
    std::string out;
    for (char c : s) out += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return out;
  }

  std::string bin_, dir_, as_;
  int port_ = 0;
  bool ready_ = false;
};

}  // namespace khs::test
