// The Windows image lookup: extension first, then the "PNG" resource by
// integer name, at least 8 bytes, decoded with libpng.

#include "platform/win/IGraphicsWin.h"

#include <gtest/gtest.h>

#include <memory>

namespace
{
struct Case
{
  int id;
  const char* name;
  bool found;
  const char* why;
};

// Rows with id 200 ask for one and the same resource, so only the name decides their result; the
// later ids all have a plain .png name, so there only the resource decides.
const Case kCases[] = {
  {200, "resources/img/info_button_n.png", true, "plain"},
  {200, "resources/img/info_button_n.PNG", true, "extension in capitals"},
  {200, "resources/img/info_button_n.pNg", true, "mixed case"},
  {200, "x.jpg.png", true, "only the last extension counts"},
  {200, "png", false, "no full stop, so no extension"},
  {200, "resources/img/info_button_n.png.bak", false, "other extension"},
  {200, "resources/img/info_button_n.jpg", false, "a png resource under another extension"},
  {200, "", false, "empty name"},
  {201, "seven.png", false, "7 bytes count as missing"},
  {202, "truncated.png", false, "undecodable bytes"},
  {203, "rcdata.png", false, "right bytes, wrong resource type"},
  {204, "absent.png", false, "no such resource"},
};
} // namespace

TEST(WinImageLookup, RuleTable)
{
  // Null names the running program, so the resources must be linked into this test itself.
  HINSTANCE self = GetModuleHandleA(nullptr);
  for (const Case& c : kCases)
  {
    // The caller owns the bitmap; null is the normal answer for the rows expected to miss.
    std::unique_ptr<IBitmapData> bmp(LoadPNGResourceWin(self, c.id, c.name));
    EXPECT_EQ(bmp != nullptr, c.found) << c.id << " \"" << c.name << "\": " << c.why;
    if (bmp)
    {
      EXPECT_EQ(bmp->w, 20);
      EXPECT_EQ(bmp->h, 17);
      EXPECT_EQ(bmp->pixels.size(), 20u * 17u);
    }
  }
  // A null name is a case apart from the empty one in the table.
  EXPECT_EQ(LoadPNGResourceWin(self, 200, nullptr), nullptr);
}

TEST(WinImageLookup, EditorReadsTheModuleItWasGiven)
{
  // Given another module, the editor finds nothing there.
  IGraphicsWin editor(nullptr, 550, 370, 0);
  HMODULE kernel = GetModuleHandleA("kernel32.dll");
  ASSERT_NE(kernel, nullptr);
  // The same id and name are asked of both modules, so only the module can explain the different
  // results; asking kernel32 first also shows that a miss is not remembered.
  editor.SetHInstance(kernel);
  EXPECT_EQ(editor.LoadIBitmap(200, "resources/img/info_button_n.png").mData, nullptr);
  editor.SetHInstance(GetModuleHandleA(nullptr));
  IBitmap b = editor.LoadIBitmap(200, "resources/img/info_button_n.png");
  ASSERT_NE(b.mData, nullptr);
  EXPECT_EQ(b.W, 20);
  EXPECT_EQ(b.H, 17);
}
