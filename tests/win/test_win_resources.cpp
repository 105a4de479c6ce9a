// The editor's seventeen images as the DLL carries them: type "PNG",
// integer names 150 to 166, language 1033, byte for byte the committed files.

#include "FileBytes.h"

#include <gtest/gtest.h>

#include <windows.h>

#include <cctype>
#include <string>
#include <vector>

namespace
{
struct Image
{
  int id;
  const char* file;
};

// Ascending ids matter: NothingButTheSeventeenImages compares this order with the order of
// enumeration.
const Image kImages[] = {
  {150, "background.png"},
  {151, "logo.png"},
  {152, "in_regler.png"},
  {153, "patterns.png"},
  {154, "soundpattern_slider.png"},
  {155, "verlauf.png"},
  {156, "info_button_r.png"},
  {157, "info_button_n.png"},
  {158, "out_regler.png"},
  {159, "shapes.png"},
  {160, "scala_main_spindpattern.png"},
  {161, "scala_verlauf.png"},
  {162, "soundpattern_frame.png"},
  {163, "pattern_auswahl_a.png"},
  {164, "pattern_auswahl_i.png"},
  {165, "regler_rechts_n.png"},
  {166, "regler_links_n.png"},
};

class Resources : public testing::TestWithParam<const char*>
{
protected:
  void SetUp() override
  {
    // Mapped as data, so DllMain does not run and imports are not resolved; only the resources can
    // be used.
    mModule = LoadLibraryExA(GetParam(), nullptr, LOAD_LIBRARY_AS_DATAFILE);
    ASSERT_NE(mModule, nullptr) << GetParam() << ", error " << GetLastError();
  }
  void TearDown() override
  {
    // TearDown also runs after a failed SetUp, when the handle is null.
    if (mModule) FreeLibrary(mModule);
  }
  HMODULE mModule = nullptr;
};

// Runs once per resource; user carries the address of the caller's vector. A string name is
// recorded as -1, which matches no expected id and so fails the comparison.
BOOL CALLBACK CollectName(HMODULE, LPCSTR, LPSTR name, LONG_PTR user)
{
  auto* names = reinterpret_cast<std::vector<long>*>(user);
  names->push_back(IS_INTRESOURCE(name) ? static_cast<long>(reinterpret_cast<ULONG_PTR>(name)) : -1L);
  return TRUE;
}
} // namespace

TEST_P(Resources, EachImageByIdentifierInLanguage1033)
{
  const WORD lang = MAKELANGID(LANG_ENGLISH, SUBLANG_ENGLISH_US);
  // Primary language 9 plus sublanguage 1 shifted left by 10 bits: 9 + 1024 = 1033.
  ASSERT_EQ(lang, 1033);
  for (const Image& img : kImages)
  {
    // The Ex call takes the type before the name, the reverse of FindResourceA below.
    HRSRC r = FindResourceExA(mModule, "PNG", MAKEINTRESOURCEA(img.id), lang);
    ASSERT_NE(r, nullptr) << img.id;
    const DWORD size = SizeofResource(mModule, r);
    HGLOBAL g = LoadResource(mModule, r);
    ASSERT_NE(g, nullptr) << img.id;
    const auto* data = static_cast<const unsigned char*>(LockResource(g));
    const std::vector<unsigned char> file = ReadFileBytes(std::string(QV_IMAGE_DIR "/") + img.file);
    // An empty or stub file fails here instead of being compared.
    ASSERT_GT(file.size(), 8u) << img.file;
    ASSERT_EQ(size, file.size()) << img.id << " " << img.file;
    EXPECT_EQ(std::vector<unsigned char>(data, data + size), file) << img.id << " " << img.file;
  }
}

TEST_P(Resources, NothingButTheSeventeenImages)
{
  std::vector<long> names;
  // If the enumeration fails, names stays empty and the comparison below reports it.
  EnumResourceNamesA(mModule, "PNG", CollectName, reinterpret_cast<LONG_PTR>(&names));
  std::vector<long> expected;
  for (const Image& img : kImages) expected.push_back(img.id);
  EXPECT_EQ(names, expected);
  EXPECT_EQ(FindResourceA(mModule, MAKEINTRESOURCEA(149), "PNG"), nullptr);
  EXPECT_EQ(FindResourceA(mModule, MAKEINTRESOURCEA(167), "PNG"), nullptr);
}

INSTANTIATE_TEST_SUITE_P(Libraries, Resources, testing::Values(QV_WIN_LIBRARIES),
                         [](const testing::TestParamInfo<const char*>& info) {
                           // "Quorventa_dll", "Quorventa_aaxplugin"
                           std::string name = info.param;
                           // Without a separator find_last_of gives npos, and npos + 1 wraps to 0,
                           // which keeps the whole name.
                           name = name.substr(name.find_last_of("/\\") + 1);
                           for (char& c : name)
                             if (!std::isalnum(static_cast<unsigned char>(c))) c = '_';
                           // GoogleTest needs unique names of letters, digits and underscores, so
                           // two libraries in the list may not share a file name.
                           return name;
                         });
