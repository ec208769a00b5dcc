#pragma once

#include <set>
#include <string>
#include <vector>

namespace platform {

// What the unit folders of systemd's manager say about its services, read
// straight from the folders (its UnitPath) at the cost of one directory
// read per folder and one readlink per symlink: systemd's ListUnitFiles
// takes seconds over a few thousand files. Names keep their ".service".
struct SystemdUnitFiles {
  // Services with a unit file under their own name (an instance too, with
  // a file or a link to its template of its own); aliases (symlinks to
  // another name) and masked units are not among them.
  std::set<std::string> services;
  // Templates ("name@.service") that are not masked.
  std::set<std::string> templates;
  // Instances ("name@instance.service") enabled through a .wants,
  // .requires or .upholds link. Whether their template exists is for the
  // caller to check.
  std::set<std::string> instances;
  // Names masked where they are first found (a symlink to /dev/null or an
  // empty file), which hides every later file of that name.
  std::set<std::string> masked;
};

// Reads `folders` in the manager's order, the first file of a name winning
// as it does for systemd. `root` is put before each folder: "" on the
// system that runs the manager; a test reads a sandboxed manager's folders
// through its /proc/<pid>/root. Folders that cannot be read are passed over.
SystemdUnitFiles ReadSystemdUnitFiles(const std::vector<std::string>& folders, const std::string& root = "");

}  // namespace platform
