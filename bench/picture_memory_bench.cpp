// links: marlevo_project marlevo_imagelib marlevo_platform
// Writes the pictures of the picture memory benchmark (run by
// bench/picture_memory_bench.sh):
//   picture_memory_bench DIR KIND COUNT
// KIND "claims": COUNT small files whose headers claim 65000 x 65000 pixels,
// JPEG and PNG in turn (a reader that trusts them would decode gigabytes);
// KIND "large": COUNT PNG pictures of 9000 x 9000 pixels (81 million, just
// under the limit a picture may have), each decoded whole. Files are
// DIR/picNN.jpg or DIR/picNN.png, NN from 01.
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>

#include "imagelib/ImageRecord.h"
#include "tests/support/PictureMaker.h"

using namespace marlevo;

int main(int argc, char** argv) {
  if (argc != 4) {
    std::fprintf(stderr, "usage: %s DIR claims|large COUNT\n", argv[0]);
    return 2;
  }
  const std::string dir = argv[1], kind = argv[2];
  const int count = std::atoi(argv[3]);
  std::string png, jpeg;
  if (kind == "claims") {
    EncodeDib(test::Quarters(64, 48), kSavePng, png);
    jpeg = test::JpegOf(test::Quarters(64, 48));
    png = test::WithDeclaredSize(png, 65000, 65000);
    jpeg = test::WithDeclaredSize(jpeg, 65000, 65000);
  } else if (kind == "large") {
    EncodeDib(test::Quarters(9000, 9000), kSavePng, png);
  } else {
    return 2;
  }
  for (int i = 1; i <= count; ++i) {
    char name[32];
    const bool asJpeg = kind == "claims" && i % 2 == 1;
    std::snprintf(name, sizeof name, "/pic%02d.%s", i, asJpeg ? "jpg" : "png");
    std::ofstream(dir + name, std::ios::binary) << (asJpeg ? jpeg : png);
  }
  return 0;
}
