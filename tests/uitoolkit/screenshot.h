#pragma once
// Pictures that window tests leave beside their output, for people to look at.
#include <cstdint>
#include <string>

namespace qtest {

// Writes a top-down buffer of premultiplied 0xAARRGGBB pixels as a PNG with real
// transparency into the test output folder (environment QUOR_TESTOUT, a Windows
// path; nothing is written without it). `name` is a file name ("field.png").
bool SaveScreenshot(const std::string& name, const uint32_t* pixels, int width, int height);

}  // namespace qtest
