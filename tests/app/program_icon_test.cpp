// The program's icon in the built kestrivane.exe, read as Explorer and the
// task bar read it: one icon group with a picture of each size they ask for.
#include <windows.h>

#include <gtest/gtest.h>
#include <algorithm>
#include <string>
#include <vector>

namespace {

#pragma pack(push, 2)
struct GroupEntry {  // GRPICONDIRENTRY, as an icon group resource holds it
  BYTE width;
  BYTE height;
  BYTE colourCount;
  BYTE reserved;
  WORD planes;
  WORD bitCount;
  DWORD bytes;
  WORD id;
};
struct GroupHeader {  // GRPICONDIR
  WORD reserved;
  WORD type;
  WORD count;
};
#pragma pack(pop)

int SideOf(const GroupEntry& entry) { return entry.width == 0 ? 256 : entry.width; }

std::wstring ProgramPath() {
  // The build's path on the build machine, which Wine shows as drive Z:.
  std::string path = "Z:" PROGRAM_EXE;
  std::replace(path.begin(), path.end(), '/', '\\');
  return std::wstring(path.begin(), path.end());
}

class ProgramIconTest : public testing::Test {
 protected:
  HMODULE program = LoadLibraryExW(ProgramPath().c_str(), nullptr, LOAD_LIBRARY_AS_DATAFILE);
  ~ProgramIconTest() override {
    if (program) FreeLibrary(program);
  }

  std::vector<GroupEntry> Group() {
    const HRSRC found = FindResourceW(program, L"MAINICON", MAKEINTRESOURCEW(14));  // RT_GROUP_ICON
    if (!found) return {};
    const auto* data = static_cast<const BYTE*>(LockResource(LoadResource(program, found)));
    const auto* header = reinterpret_cast<const GroupHeader*>(data);
    const auto* first = reinterpret_cast<const GroupEntry*>(data + sizeof(GroupHeader));
    return {first, first + header->count};
  }

  std::string Picture(const GroupEntry& entry) {
    const HRSRC found = FindResourceW(program, MAKEINTRESOURCEW(entry.id), MAKEINTRESOURCEW(3));  // RT_ICON
    if (!found) return {};
    return {static_cast<const char*>(LockResource(LoadResource(program, found))), SizeofResource(program, found)};
  }

  void SetUp() override { ASSERT_NE(program, nullptr) << "cannot open " << PROGRAM_EXE; }
};

TEST_F(ProgramIconTest, OneGroupWithEverySizeOfExplorerAndTheTaskBar) {
  std::vector<int> sides;
  for (const GroupEntry& entry : Group()) {
    sides.push_back(SideOf(entry));
    EXPECT_EQ(entry.width, entry.height);
    EXPECT_EQ(entry.bitCount, 32) << SideOf(entry);
  }
  std::sort(sides.begin(), sides.end());
  EXPECT_EQ(sides, (std::vector<int>{16, 20, 24, 32, 40, 48, 64, 256}));
}

// The small ones as the bitmaps that every Windows reads, the 256 one
// compressed as PNG, as Windows stores it since Vista.
TEST_F(ProgramIconTest, SmallSizesAreBitmapsAndTheLargestIsPng) {
  const auto group = Group();
  ASSERT_FALSE(group.empty());
  for (const GroupEntry& entry : group) {
    const int side = SideOf(entry);
    const std::string picture = Picture(entry);
    ASSERT_EQ(picture.size(), entry.bytes) << side;
    if (side == 256) {
      ASSERT_GE(picture.size(), 24u);
      EXPECT_EQ(picture.substr(0, 8), "\x89PNG\r\n\x1a\n");
      const auto bigEndian = [&](std::size_t at) {
        const auto* b = reinterpret_cast<const unsigned char*>(picture.data() + at);
        return (b[0] << 24) | (b[1] << 16) | (b[2] << 8) | b[3];
      };
      EXPECT_EQ(bigEndian(16), 256);  // the header chunk's width and height
      EXPECT_EQ(bigEndian(20), 256);
    } else {
      ASSERT_GE(picture.size(), sizeof(BITMAPINFOHEADER)) << side;
      const auto* header = reinterpret_cast<const BITMAPINFOHEADER*>(picture.data());
      EXPECT_EQ(header->biWidth, side);
      EXPECT_EQ(header->biHeight, 2 * side) << "the colours and the mask";
      EXPECT_EQ(header->biBitCount, 32) << side;
      const std::size_t maskRow = (side + 31) / 32 * 4;
      EXPECT_EQ(picture.size(), sizeof(BITMAPINFOHEADER) + side * side * 4 + maskRow * side) << side;
    }
  }
}

// Loaded as the shell loads it, each size is the drawing: a clear corner
// around an opaque cylinder.
TEST_F(ProgramIconTest, EachSizeLoadsAsTheDrawing) {
  const auto group = Group();
  ASSERT_FALSE(group.empty());
  for (const GroupEntry& entry : group) {
    const int side = SideOf(entry);
    const auto icon = static_cast<HICON>(LoadImageW(program, L"MAINICON", IMAGE_ICON, side, side, 0));
    ASSERT_NE(icon, nullptr) << side;
    ICONINFO info{};
    ASSERT_TRUE(GetIconInfo(icon, &info)) << side;
    BITMAPINFO format{};
    format.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
    format.bmiHeader.biWidth = side;
    format.bmiHeader.biHeight = -side;  // top row first
    format.bmiHeader.biPlanes = 1;
    format.bmiHeader.biBitCount = 32;
    std::vector<DWORD> pixels(side * side);
    const HDC screen = GetDC(nullptr);
    EXPECT_EQ(GetDIBits(screen, info.hbmColor, 0, side, pixels.data(), &format, DIB_RGB_COLORS), side) << side;
    ReleaseDC(nullptr, screen);
    const auto alpha = [&](int x, int y) { return pixels[y * side + x] >> 24; };
    EXPECT_EQ(alpha(0, 0), 0u) << side;
    EXPECT_EQ(alpha(side / 2, side / 2), 255u) << side;
    DeleteObject(info.hbmColor);
    DeleteObject(info.hbmMask);
    DestroyIcon(icon);
  }
}

}  // namespace
