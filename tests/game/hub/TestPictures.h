#pragma once
// Small PNG and JPEG files made in the test, and Base64 text of any bytes.
#include <string>

namespace gg::hubtest {

// A w x h picture, red on the left half and blue on the right.
std::string MakePng(int w, int h);
std::string MakeJpeg(int w, int h);
std::string Base64(const std::string& bytes);

}  // namespace gg::hubtest
