// qvhost's editor command end to end: a real X11 window, the VST 2.4
// editor opcodes, the demo playing, and a screenshot of what was shown.
#include "TestEditorPlug.h"
#include "graphics/IImageResources.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <unistd.h>

using namespace editorplug;

namespace
{
uint32_t RGBAOf(uint32_t rgb)
{
  return ((rgb >> 16) & 0xFF) | (rgb & 0xFF00) | ((rgb & 0xFF) << 16) | 0xFF000000u;
}
} // namespace

TEST(QvhostEditor, ScreenshotShowsTheEditor)
{
  if (!std::getenv("DISPLAY")) GTEST_SKIP() << "no X display";
  // Per process: other build trees may run this test at the same time.
  const std::string shot = testing::TempDir() + "/qv_editor_shot_" + std::to_string(getpid()) + ".png";
  std::remove(shot.c_str());
  const std::string cmd = std::string("'") + QV_QVHOST + "' editor --plugin '" + QV_TEST_EDITOR_MODULE +
                          "' --demo --seconds 0.5 --screenshot '" + shot + "' > /dev/null";
  ASSERT_EQ(std::system(cmd.c_str()), 0);

  std::ifstream f(shot, std::ios::binary);
  ASSERT_TRUE(f);
  const std::vector<unsigned char> bytes((std::istreambuf_iterator<char>(f)), std::istreambuf_iterator<char>());
  std::unique_ptr<IBitmapData> img(DecodePNG(bytes.data(), bytes.size()));
  ASSERT_NE(img, nullptr);
  ASSERT_EQ(img->w, kWidth);
  ASSERT_EQ(img->h, kHeight);
  auto at = [&](int x, int y) { return img->pixels[static_cast<size_t>(y * kWidth + x)]; };
  EXPECT_EQ(at(5, 5), RGBAOf(kBackground));
  // The fader's parameter starts at 1: the handle at the top.
  EXPECT_EQ(at(kFaderX + 2, 2), RGBAOf(kHandle));
  EXPECT_EQ(at(kFaderX + 2, kHandleH + 2), RGBAOf(kBackground));
  std::remove(shot.c_str());
}

TEST(QvhostEditor, WithoutADisplayItFailsCleanly)
{
  const std::string cmd = std::string("env -u DISPLAY '") + QV_QVHOST + "' editor --plugin '" + QV_TEST_EDITOR_MODULE +
                          "' --seconds 0.1 2> /dev/null";
  const int rc = std::system(cmd.c_str());
  ASSERT_TRUE(WIFEXITED(rc));
  EXPECT_EQ(WEXITSTATUS(rc), 1);
}
