// The least any build of a shop can cost: its files written as they are,
// with nothing composed and nothing read. Reads "SIZE NAME" lines (as
// `find -printf '%s %f\n'` gives them) and creates each NAME in FOLDER with
// SIZE bytes and set times, as the build creates a page or a picture copy.
// Usage: shop_files_floor_bench LIST FOLDER
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <iostream>
#include <string>
#include <vector>

int main(int argc, char** argv) {
  if (argc != 3) {
    std::cerr << "usage: shop_files_floor_bench LIST FOLDER\n";
    return 2;
  }
  std::ifstream list(argv[1]);
  std::vector<std::pair<size_t, std::string>> files;
  size_t size = 0;
  std::string name;
  while (list >> size && std::getline(list >> std::ws, name)) files.emplace_back(size, name);
  std::string bytes;
  const struct timespec times[2] = {{1000000000, 0}, {1000000000, 0}};
  const std::string folder = std::string(argv[2]) + "/";
  for (const auto& [length, file] : files) {
    if (bytes.size() < length) bytes.assign(length, 'x');
    const int fd = ::open((folder + file).c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (fd < 0 || ::write(fd, bytes.data(), length) != static_cast<ssize_t>(length) || ::futimens(fd, times) != 0) {
      std::perror(file.c_str());
      return 1;
    }
    ::close(fd);
  }
  std::cout << files.size() << " files\n";
  return 0;
}
