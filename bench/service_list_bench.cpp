// What building the Options dialog's service list costs against a real
// systemd with 0, 500 and 5,000 extra unit files: the wall time of one
// build as the dialog makes it (the list, then the watched service), and of
// the whole dialog's opening (on Qt's offscreen platform, in an empty
// folder, so that the file pickers add little), and the CPU that kestrivane,
// systemd and dbus-daemon spend on it together, beside systemd's
// ListUnitFiles, which the list used before. Run through
// bench/service-list, which starts the sandboxed systemd and points the
// system bus at it; the argument is the sandbox's folder.
#include <systemd/sd-bus.h>
#include <time.h>
#include <unistd.h>

#include <QApplication>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "dialogs/frm_options.h"
#include "platform/systemd/service_manager_linux.h"
#include "service/service_list.h"
#include "settings/settings.h"

namespace {

namespace fs = std::filesystem;

std::string FirstLine(const fs::path& file) {
  std::ifstream in(file);
  std::string line;
  std::getline(in, line);
  return line;
}

// CPU microseconds that a cgroup's processes have used.
double CgroupCpuUs(const fs::path& cgroup) {
  std::ifstream in(cgroup / "cpu.stat");
  std::string key;
  double value = 0;
  while (in >> key >> value)
    if (key == "usage_usec") return value;
  return 0;
}

double OwnCpuUs() {
  timespec t{};
  clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
  return t.tv_sec * 1e6 + t.tv_nsec / 1e3;
}

struct Sandbox {
  fs::path folder, cgroup;
  fs::path Units() const { return folder / "units"; }
  std::string Root() const { return "/proc/" + FirstLine(cgroup / "init.scope/cgroup.procs") + "/root"; }
  double SystemdUs() const { return CgroupCpuUs(cgroup / "init.scope"); }
  double DbusUs() const { return CgroupCpuUs(cgroup / "system.slice/dbus.service"); }
};

struct Cost {
  double wallMs, ownMs, systemdMs, dbusMs;
};

// The median wall time of `rounds` runs, and the mean CPU of each process.
Cost Measure(const Sandbox& sandbox, int rounds, const std::function<void()>& work) {
  std::vector<double> walls;
  const double own = OwnCpuUs(), systemd = sandbox.SystemdUs(), dbus = sandbox.DbusUs();
  for (int i = 0; i < rounds; ++i) {
    const auto start = std::chrono::steady_clock::now();
    work();
    walls.push_back(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count());
  }
  std::sort(walls.begin(), walls.end());
  const double n = rounds * 1000.0;
  return {walls[walls.size() / 2], (OwnCpuUs() - own) / n, (sandbox.SystemdUs() - systemd) / n,
          (sandbox.DbusUs() - dbus) / n};
}

bool Call(sd_bus* bus, const char* method, std::uint64_t timeoutUs = 120'000'000) {
  sd_bus_message *call = nullptr, *reply = nullptr;
  sd_bus_error error = SD_BUS_ERROR_NULL;
  sd_bus_message_new_method_call(bus, &call, "org.freedesktop.systemd1", "/org/freedesktop/systemd1",
                                 "org.freedesktop.systemd1.Manager", method);
  const int r = sd_bus_call(bus, call, timeoutUs, &error, &reply);
  sd_bus_message_unref(call);
  sd_bus_message_unref(reply);
  sd_bus_error_free(&error);
  return r >= 0;
}

void SetExtraUnits(const Sandbox& sandbox, sd_bus* bus, int count) {
  for (const auto& entry : fs::directory_iterator(sandbox.Units()))
    if (entry.path().filename().string().starts_with("kv-bench-")) fs::remove(entry.path());
  for (int i = 0; i < count; ++i)
    std::ofstream(sandbox.Units() / ("kv-bench-" + std::to_string(i) + ".service"))
        << "[Unit]\nDescription=Extra unit " << i << "\n\n[Service]\nExecStart=/bin/sleep infinity\n";
  Call(bus, "Reload");
}

void Print(const char* what, int extra, std::size_t listed, const Cost& c) {
  std::printf("%-34s %6d %7zu %10.2f %9.2f %9.2f %9.2f %9.2f\n", what, extra, listed, c.wallMs, c.ownMs,
              c.systemdMs, c.dbusMs, c.ownMs + c.systemdMs + c.dbusMs);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: service_list_bench SANDBOX_FOLDER\n");
    return 2;
  }
  if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication application(argc, argv);
  const fs::path empty = fs::temp_directory_path() / ("kestrivane-bench-" + std::to_string(::getpid()));
  fs::create_directory(empty);
  fs::current_path(empty);
  ServiceName = "kv-sleeper";
  Sandbox sandbox{argv[1], FirstLine(fs::path(argv[1]) / "cgroup")};
  sd_bus* bus = nullptr;
  if (sd_bus_open_system(&bus) < 0) return 1;
  platform::SystemdServiceManager manager({sandbox.Root()});
  std::printf("%-34s %6s %7s %10s %9s %9s %9s %9s\n", "what (per build; ms)", "extra", "listed", "wall", "ours",
              "systemd", "dbus", "CPU sum");
  for (const int extra : {0, 500, 5000}) {
    SetExtraUnits(sandbox, bus, extra);
    std::vector<std::string> names;
    const auto build = [&] {
      names.clear();
      FillServiceList(manager, "", platform::scm::kTypeWin32, platform::scm::kStateAll, names);
      OfferWatchedService(manager, "kv-sleeper", false, names);
    };
    build();  // the connection is made once for the program's life
    Print("the Options list (folders + loaded)", extra, names.size(), Measure(sandbox, 50, build));
    Print("the Options dialog, opened and shown", extra, names.size(), Measure(sandbox, 10, [&] {
      T_frm_options dialog(manager);
      dialog.show();
      QApplication::processEvents();
    }));
    const Cost old = Measure(sandbox, extra >= 5000 ? 1 : 3, [&] { Call(bus, "ListUnitFiles"); });
    Print("ListUnitFiles alone (before)", extra, 0, old);
  }
  SetExtraUnits(sandbox, bus, 0);
  sd_bus_flush_close_unref(bus);
  fs::current_path("/");
  fs::remove_all(empty);
  return 0;
}
