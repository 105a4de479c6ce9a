// The Linux side of the Windows screenshot comparison: the offscreen
// editor's drawing of each reference state must equal the committed picture
// that the Wine test compares the Windows window with. Run with
// QV_WRITE_WIN_REFERENCES=1 to rewrite the pictures after a deliberate
// change of the artwork or the layout.

#include "EditorReference.h"
#include "FileBytes.h"
#include "Kalvex.h"
#include "graphics/IGraphicsOffscreen.h"
#include "graphics/IImageResources.h"
#include "graphics/png/PNGWrite.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

TEST(WinEditorReference, OffscreenDrawingEqualsTheCommittedPictures)
{
  const bool write = std::getenv("QV_WRITE_WIN_REFERENCES") != nullptr;
  for (const EditorReference& ref : kEditorReferences)
  {
    SCOPED_TRACE(ref.file);
    Kalvex plug{IPlugInstanceInfo()};
    vst2::AEffect* e = plug.GetAEffect();
    e->setParameter(e, kPolarPattern, ref.pattern);
    e->setParameter(e, kOutputGain, ref.gain);
    auto* gui = dynamic_cast<IGraphicsOffscreen*>(plug.GetGUI());
    ASSERT_NE(gui, nullptr);
    gui->RedrawAll();
    const std::string path = std::string(QV_WIN_FIXTURES "/") + ref.file;
    if (write)
    {
      ASSERT_TRUE(WritePNG(path.c_str(), gui->GetBits(), gui->Width(), gui->Height()));
    }

    const std::vector<unsigned char> png = ReadFileBytes(path);
    std::unique_ptr<IBitmapData> expected(DecodePNG(png.data(), png.size()));
    ASSERT_NE(expected, nullptr) << path;
    ASSERT_EQ(expected->w, 550);
    ASSERT_EQ(expected->h, 370);
    int differing = 0;
    for (int y = 0; y < 370; ++y)
      for (int x = 0; x < 550; ++x)
        if (gui->GetPixel(x, y) != expected->pixels[static_cast<size_t>(y) * 550 + x]) ++differing;
    EXPECT_EQ(differing, 0);
  }
}
