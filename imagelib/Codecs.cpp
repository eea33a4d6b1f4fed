// Placeholder until the format readers and writers land: every file is refused.
#include "imagelib/ImageRecord.h"

namespace marlevo {

bool OpenDib(ImageRecord& result, const std::string& fileName) {
  // Clears the record first, because the assignment would also wipe an error text set before it.
  result = ImageRecord();
  result.error = "Picture formats are not available in this build yet";
  return false;
}

bool SaveDib(const ImageRecord& picture, const std::string& fileName, int code, std::string* error) {
  // `error` may be null; the caller then learns of the refusal from the return value alone.
  if (error) *error = "Picture formats are not available in this build yet";
  return false;
}

// Gives no reason for the empty result, unlike OpenDib.
void DIBHalftoneDIB(ImageRecord& result, const ImageRecord& picture) { result = ImageRecord(); }
void DIBHalftoneDIBXY(ImageRecord& result, const ImageRecord& picture, int width, int height) {
  result = ImageRecord();
}
std::string GetDIBOpenFilter() { return ""; }

}  // namespace marlevo
