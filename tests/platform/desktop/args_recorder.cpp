// Writes how many arguments it was started with into args_recorder.txt
// beside itself, for the shell opener's test.
#include <fstream>
#include <string>

#include "platform/files/executable_folder.h"

int main(int argc, char**) {
  std::ofstream(platform::ExecutableFolder() + "args_recorder.txt", std::ios::binary) << argc - 1 << " arguments\n";
  return 0;
}
