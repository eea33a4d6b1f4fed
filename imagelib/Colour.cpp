// Colour profiles through Little CMS: an embedded profile's colours become
// sRGB, so a picture keeps its look when the profile is dropped.
#include <lcms2.h>

#include "imagelib/DibFormats.h"

namespace marlevo::dib {

bool ConvertToSrgb(ImageRecord& picture, const std::string& profile) {
  if (!picture.Valid() || picture.BitsPerPixel() != 24 || profile.empty()) return false;
  cmsHPROFILE source = cmsOpenProfileFromMem(profile.data(), static_cast<cmsUInt32Number>(profile.size()));
  if (!source) return false;
  bool done = false;
  if (cmsGetColorSpace(source) == cmsSigRgbData) {
    cmsHPROFILE srgb = cmsCreate_sRGBProfile();
    cmsHTRANSFORM t = srgb ? cmsCreateTransform(source, TYPE_BGR_8, srgb, TYPE_BGR_8, INTENT_PERCEPTUAL, 0) : nullptr;
    if (t) {
      const int w = picture.Width();
      for (int y = 0; y < picture.Height(); ++y) {
        uint8_t* row = picture.TopRow(y);
        cmsDoTransform(t, row, row, static_cast<cmsUInt32Number>(w));
      }
      cmsDeleteTransform(t);
      done = true;
    }
    if (srgb) cmsCloseProfile(srgb);
  }
  cmsCloseProfile(source);
  return done;
}

}  // namespace marlevo::dib
