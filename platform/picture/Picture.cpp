/*
 * Decides whether a picture's size is acceptable and how many bytes its pixels take. The sides are
 * checked first, since the overflow test divides by the height; Bytes is written only on success.
 */
#include "platform/picture/Picture.h"

#include <limits>

bool CheckPictureSize(int64_t Width, int64_t Height, int32_t Channels, int32_t MaxSide, size_t& Bytes,
                      std::string& Error) {
    const int64_t Cap = MaxSide < kMaxPictureSide ? MaxSide : kMaxPictureSide;
    if (Width <= 0 || Height <= 0) {
        Error = "Picture has no pixels";
        return false;
    }
    if (Width > Cap || Height > Cap) {
        Error = "Picture is larger than " + std::to_string(Cap) + " pixels a side";
        return false;
    }
    if (Channels <= 0) {
        Error = "Picture has no channels";
        return false;
    }
    const size_t Limit = std::numeric_limits<size_t>::max();
    const size_t W = static_cast<size_t>(Width);
    const size_t H = static_cast<size_t>(Height);
    const size_t C = static_cast<size_t>(Channels);
    // Dividing tests each product without computing one that overflows. A 100 x 50 picture with 3
    // channels passes and gives 15000.
    if (W > Limit / H || W * H > Limit / C) {
        Error = "Picture is too large for memory";
        return false;
    }
    Bytes = W * H * C;
    return true;
}
