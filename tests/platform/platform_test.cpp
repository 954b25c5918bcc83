// platform_test.cpp -- what both backends share: opening the window, embedded files, picture and sound loading.
#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <random>
#include <span>
#include <string>
#include <vector>

#include "picture_fixtures.h"
#include "platform/platform.h"

namespace {

using platform::AssetError;
using platform::Channel;
using platform::LoadDefault;
using platform::LoadFiltered;
using platform::LoadMasked;
using platform::Picture;
using platform::Rgb;
using platform::Sound;

// The least a backend must be: no window, no speaker; it records what the shared code asks of it.
class BarePlatform : public platform::Platform {
public:
    // When set, the backend's window opening throws Fatal, so a test can check that openWindow
    // lets the backend's own message reach the caller.
    bool refuseWindow = false;
    // Counts only windows the backend actually opened: the increment comes after the refusal
    // check. The reset test expects 2, one from SetUp and one from its own reopen.
    int windowsOpened = 0;
    // Names passed to prepareSound, in call order. Tests check that each accepted sound appears
    // here and that a refused one never does.
    std::vector<std::string> prepared;  // names of sounds handed over
    // Byte count of the last span handed to prepareSound. It is compared with the registered
    // file's size to show the backend gets the whole file, not just its data chunk.
    std::size_t lastPreparedSize = 0;

    // The remaining overrides do nothing and return zero or empty values, so the shared Platform
    // code can run with no window, input, sound or clock.
    void closeWindow() override {}
    void present() override {}
    Channel playSound(const Sound&) override { return {}; }
    void pauseChannel(Channel) override {}
    int keyHits(int) override { return 0; }
    bool keyHeld(int) override { return false; }
    int mouseHits() override { return 0; }
    int mouseX() override { return 0; }
    int mouseY() override { return 0; }
    platform::Stick stick() override { return {}; }
    void showPointer(bool) override {}
    void waitForEvents() override {}
    std::uint32_t milliseconds() override { return 0; }
    void startTimer(int) override {}
    void waitTimer() override {}
    void log(std::string_view) override {}

protected:
    // Reached through openWindow. It throws before counting, so a refused window leaves
    // windowsOpened unchanged.
    void openWindowBackend(int, int, int) override {
        if (refuseWindow) throw platform::Fatal("Unable to set graphics mode");
        ++windowsOpened;
    }
    // Records the sound's name and the file size only. The wave argument is ignored, since these
    // tests check what reaches the backend, not how it plays.
    void prepareSound(Sound& sound, std::span<const unsigned char> file, platform::Wave) override {
        prepared.push_back(sound.name);
        lastPreparedSize = file.size();
    }
};


// A platform with an open window and some files registered; the byte vectors outlive it.
struct PlatformLoad : ::testing::Test {
    // Each test gets a fresh platform, so the mask colour, mid-handle setting and registered files
    // never carry over between tests.
    BarePlatform p;
    // Owns the registered bytes, because registerFile keeps only a pointer and a size. Moving an
    // inner vector when the outer one grows carries its buffer along, so pointers registered
    // earlier keep pointing at live bytes.
    std::vector<std::vector<unsigned char>> files;

    // Opens the window before every test with the same size the reset test reopens with, so
    // windowsOpened starts at 1.
    void SetUp() override { p.openWindow(240, 320, 60); }

    // The bytes are stored first and files.back() is registered, so the pointer refers to the kept
    // copy rather than the parameter, which dies at return. Tests that register a name again
    // expect later loads to see the newest bytes.
    void add(const std::string& name, std::vector<unsigned char> bytes) {
        files.push_back(std::move(bytes));
        p.registerFile(name, files.back().data(), files.back().size());
    }
    // A w x h picture filled with colour, with pure black, pure cyan and near-black pixels in its top row.
    void addPicture(const std::string& name, int w, int h, std::uint32_t colour = 0x4080C0) {
        // Pixel 0 is black, the default mask colour. Pixel 1 is cyan, the colour the mask tests
        // switch to. Pixel 2 is one unit off black and must never be masked. The width guards keep
        // one- and two-pixel-wide pictures in bounds.
        std::vector<std::uint32_t> px(static_cast<std::size_t>(w) * h, colour);
        px[0] = 0x000000;
        if (w > 1) px[1] = 0x00FFFF;
        if (w > 2) px[2] = 0x010000;
        add(name, fixtures::encodeRgbPng(w, h, px));
    }
};

// --- Window ----------------------------------------------------------------------------------

TEST_F(PlatformLoad, OpeningTheWindowResetsDrawingAndLoadingState) {
    // Changes every kind of state openWindow is expected to reset: the mask colour, mid-handles,
    // and the canvas origin, viewport and colour.
    addPicture("graphics/a.png", 5, 3);
    p.setMaskColour(Rgb{0, 255, 255});
    p.setAutoMidHandle(true);
    p.canvas().setOrigin(3, 4);
    p.canvas().setViewport(10, 10, 5, 5);
    p.canvas().setColour(Rgb{1, 2, 3});

    p.openWindow(240, 320, 60);
    EXPECT_EQ(p.canvas().originX(), 0.0f);
    EXPECT_EQ(p.canvas().originY(), 0.0f);
    EXPECT_EQ(p.canvas().viewportWidth(), 240);
    EXPECT_EQ(p.canvas().viewportHeight(), 320);
    EXPECT_EQ(p.canvas().colour(), (Rgb{255, 255, 255}));
    const auto pic = p.loadPicture("incbin::graphics/a.png");
    ASSERT_TRUE(pic);
    // After the reopen the picture is masked by black again rather than cyan, and pixel 1, the
    // cyan one, stays opaque.
    EXPECT_EQ(pic->cells[0][0] >> 24, 0u) << "black is the mask colour again";
    EXPECT_EQ(pic->cells[0][1] >> 24, 0xFFu);
    // With mid-handles still on, this 5 x 3 picture would get a handle of 2.5, so 0 shows the
    // setting was switched off.
    EXPECT_EQ(pic->handleX, 0.0f) << "mid-handles are off again";
    EXPECT_TRUE(pic->filtered);
    EXPECT_EQ(p.windowsOpened, 2);
}

// Uses a bare platform without the fixture, so the refused openWindow is the first one made.
TEST(PlatformWindow, ABackendThatCannotOpenAWindowStopsTheProgram) {
    BarePlatform p;
    p.refuseWindow = true;
    try {
        p.openWindow(240, 320, 60);
        FAIL() << "openWindow returned";
    } catch (const platform::Fatal& e) {
        EXPECT_STREQ(e.what(), "Unable to set graphics mode");
    }
}

// --- Embedded files ------------------------------------------------------------------------

TEST_F(PlatformLoad, RegisteredFilesOpenUnderThePrefixOnly) {
    // Four bytes that are not a picture are enough here, because openFile only hands back the
    // registered bytes.
    add("graphics/a.png", {1, 2, 3, 4});
    const auto bytes = p.openFile("incbin::graphics/a.png");
    EXPECT_EQ(bytes.data(), files.back().data()) << "the registered bytes themselves, not a copy";
    EXPECT_EQ(bytes.size(), 4u);

    // Addresses without the exact "incbin::" prefix fail even when the rest names a registered
    // file. So do an empty name after the prefix and an unregistered name. Each gets the same
    // exact message.
    for (const std::string address : {"graphics/a.png", "incbin::graphics/nope.png", "incbin::", "incbin:graphics/a.png"}) {
        EXPECT_EQ(fixtures::assetErrorOf([&] { p.openFile(address); }), address + ": no such embedded file");
    }
}

// --- Pictures --------------------------------------------------------------------------------

TEST_F(PlatformLoad, LoadOptionsDecideMaskingAndFiltering) {
    addPicture("graphics/a.png", 4, 2);
    struct Case {
        unsigned options;
        bool masked, filtered;
    };
    // Expected results: LoadDefault behaves as masked and filtered together, and 0 gives neither.
    // The option bits act independently of each other.
    const Case cases[] = {
        {LoadDefault, true, true},
        {0, false, false},
        {LoadMasked, true, false},
        {LoadFiltered, false, true},
        {LoadMasked | LoadFiltered, true, true},
    };
    for (const auto& k : cases) {
        const auto pic = p.loadPicture("incbin::graphics/a.png", k.options);
        ASSERT_TRUE(pic);
        EXPECT_EQ(pic->cells[0][0] >> 24, k.masked ? 0u : 0xFFu) << "options " << k.options;
        // Pixel 2, at 0x010000, checks that masking needs an exact colour match.
        EXPECT_EQ(pic->cells[0][2] >> 24, 0xFFu) << "one unit off black is never masked";
        EXPECT_EQ(pic->filtered, k.filtered) << "options " << k.options;
    }
}

TEST_F(PlatformLoad, TheMaskColourAppliesToLaterLoads) {
    // The first load uses the default black mask. The mask colour is then changed between loads of
    // the same file.
    addPicture("graphics/welcome.png", 6, 4);
    const auto before = p.loadPicture("incbin::graphics/welcome.png", LoadMasked);
    p.setMaskColour(Rgb{0, 255, 255});
    const auto after = p.loadPicture("incbin::graphics/welcome.png", LoadMasked);
    EXPECT_EQ(before->cells[0][0] >> 24, 0u);
    EXPECT_EQ(before->cells[0][1] >> 24, 0xFFu);
    // The earlier picture keeps its black mask, so the mask is applied when a picture is loaded.
    EXPECT_EQ(after->cells[0][0] >> 24, 0xFFu) << "black is opaque under a cyan mask";
    EXPECT_EQ(after->cells[0][1] >> 24, 0u) << "cyan is transparent";
    // LoadMasked alone leaves filtering off.
    EXPECT_FALSE(after->filtered);
}

TEST_F(PlatformLoad, HandlesAreTheCornerUntilMidHandlesAreSwitchedOn) {
    struct Case {
        int width, height, cellWidth, cellHeight;  // cellWidth 0: load as a whole picture
        float handleX, handleY;
    };
    // The handle is half the picture's size, as a float: 190 x 191 gives 95 and 95.5. For a strip,
    // half the cell is used, so an 80 x 16 strip with 16 x 16 cells gives 8, 8.
    const Case cases[] = {
        {196, 40, 0, 0, 98.0f, 20.0f},
        {190, 191, 0, 0, 95.0f, 95.5f},  // odd sizes give a half pixel
        {81, 41, 0, 0, 40.5f, 20.5f},
        {80, 16, 16, 16, 8.0f, 8.0f},    // a strip is handled by its cell, not the image
        {256, 64, 32, 32, 16.0f, 16.0f},
    };
    for (const auto& k : cases) {
        // The same name is registered again each round, so each case loads its own size.
        addPicture("graphics/x.png", k.width, k.height);
        // The setting is read at load time, so the two loads in each round, one after each change,
        // give the corner and the mid handle.
        p.setAutoMidHandle(false);
        const auto corner = k.cellWidth ? p.loadStrip("incbin::graphics/x.png", k.cellWidth, k.cellHeight, 0, 1)
                                        : p.loadPicture("incbin::graphics/x.png");
        p.setAutoMidHandle(true);
        const auto mid = k.cellWidth ? p.loadStrip("incbin::graphics/x.png", k.cellWidth, k.cellHeight, 0, 1)
                                     : p.loadPicture("incbin::graphics/x.png");
        ASSERT_TRUE(corner && mid);
        EXPECT_EQ(corner->handleX, 0.0f);
        EXPECT_EQ(corner->handleY, 0.0f);
        EXPECT_EQ(mid->handleX, k.handleX) << k.width << "x" << k.height;
        EXPECT_EQ(mid->handleY, k.handleY) << k.width << "x" << k.height;
    }
}

TEST_F(PlatformLoad, SetHandleMovesWhereThePictureLands) {
    addPicture("graphics/angles.png", 81, 41, 0xFF0000);
    const auto dial = p.loadPicture("incbin::graphics/angles.png");
    ASSERT_TRUE(dial);
    // width returns an int, so 81 / 2 - 1 is 40 - 1 = 39.
    platform::Platform::setHandle(*dial, static_cast<float>(platform::Platform::width(*dial) / 2 - 1), 0.0f);
    EXPECT_EQ(dial->handleX, 39.0f);
    EXPECT_EQ(dial->handleY, 0.0f);
    p.canvas().clear();
    // Drawn at x 120 with handle 39, the left edge lands at 81. Across 81 pixels the picture
    // covers x 81 to 161, and 162 is clear again. A handleY of 0 puts its top at y 250.
    p.canvas().drawPicture(*dial, 0, 120.0f, 250.0f);
    // Colours come back with their alpha byte set, so red reads 0xFFFF0000 and the cleared canvas
    // 0xFF000000.
    EXPECT_EQ(p.canvas().pixel(81 + 5, 250 + 5), 0xFFFF0000u);
    EXPECT_EQ(p.canvas().pixel(80, 260), 0xFF000000u) << "left of the picture: still the clear colour";
    EXPECT_EQ(p.canvas().pixel(81, 260), 0xFFFF0000u);
    EXPECT_EQ(p.canvas().pixel(161, 260), 0xFFFF0000u);
    EXPECT_EQ(p.canvas().pixel(162, 260), 0xFF000000u);
}

TEST_F(PlatformLoad, StripsYieldTheCellsAskedForOrNothing) {
    // Three across, two down, cells of 4 x 2; cell i is filled with colour 0x10 * (i + 1).
    std::vector<std::uint32_t> px(12 * 4);
    for (int y = 0; y < 4; ++y) {
        for (int x = 0; x < 12; ++x) {
            // Cell index is (y / 2) * 3 + x / 4 for 4 x 2 cells three across. Pixel (5, 3), for
            // example, is in cell 4 and gets colour 0x50.
            px[static_cast<std::size_t>(y * 12 + x)] = static_cast<std::uint32_t>(0x10 * ((y / 2) * 3 + x / 4 + 1));
        }
    }
    add("graphics/sheet.png", fixtures::encodeRgbPng(12, 4, px));
    // Starts at cell 1, so frame n holds cell n + 1, with colour 0x10 * (n + 2).
    const auto strip = p.loadStrip("incbin::graphics/sheet.png", 4, 2, 1, 5);
    ASSERT_TRUE(strip);
    ASSERT_EQ(strip->cellCount(), 5);
    for (int n = 0; n < 5; ++n) {
        const auto want = platform::OpaqueAlpha | static_cast<std::uint32_t>(0x10 * (n + 2));
        EXPECT_EQ(strip->cells[static_cast<std::size_t>(n)][0], want)
            << "frame " << n;
    }
    // A strip's width is its cell width, not the sheet's 12.
    EXPECT_EQ(platform::Platform::width(*strip), 4);
    // A strip that asks for more cells than the sheet has returns nullptr instead of throwing.
    // Starting at 1 with 6 cells would need a seventh cell.
    EXPECT_EQ(p.loadStrip("incbin::graphics/sheet.png", 4, 2, 1, 6), nullptr) << "one cell too many";
    EXPECT_EQ(p.loadStrip("incbin::graphics/sheet.png", 4, 2, 0, 7), nullptr);
    EXPECT_TRUE(p.loadStrip("incbin::graphics/sheet.png", 4, 2, 0, 6));
}

TEST_F(PlatformLoad, PicturesThatDoNotDecodeNameTheirAddress) {
    add("graphics/garbage.png", std::vector<unsigned char>(100, 0x42));
    auto good = fixtures::encodeRgbPng(8, 8, std::vector<std::uint32_t>(64, 0x123456));
    // Forty bytes keep the signature and header chunk but cut off the image data.
    add("graphics/cut.png", std::vector<unsigned char>(good.begin(), good.begin() + 40));
    // Garbage, a cut file and a missing file all throw AssetError with the address first, through
    // both loadPicture and loadStrip.
    for (const std::string address :
         {"incbin::graphics/garbage.png", "incbin::graphics/cut.png", "incbin::graphics/absent.png"}) {
        for (const bool strip : {false, true}) {
            const std::string message = fixtures::assetErrorOf([&] {
                if (strip) {
                    p.loadStrip(address, 4, 4, 0, 1);
                } else {
                    p.loadPicture(address);
                }
            });
            EXPECT_EQ(message.rfind(address + ": ", 0), 0u) << "\"" << message << "\"";
        }
    }
}

// A picture kept packed until first drawn (the page's way) is the picture loading at once gives: the same
// size, handle and filter before it is drawn, and, drawn each way the canvas draws, the same pixels. The
// mask is the one set when it was loaded, not when it is first drawn.
TEST_F(PlatformLoad, PicturesKeptPackedUntilDrawnDrawAsThoseLoadedAtOnce) {
    std::vector<std::uint32_t> px(9 * 7);
    // Every fifth pixel is cyan, the mask colour used below, so masking changes the drawn result.
    // The other pixels vary with i % 7.
    for (std::size_t i = 0; i < px.size(); ++i) px[i] = (i % 5 == 0) ? 0x00FFFF : static_cast<std::uint32_t>(0x102030 * (i % 7));
    add("graphics/a.png", fixtures::encodeRgbPng(9, 7, px));
    enum class Draw { Picture, Tiled, Layers };
    struct Case {
        unsigned options;
        bool midHandle;
        Draw draw;
    };
    const Case cases[] = {
        {LoadDefault, false, Draw::Picture}, {LoadMasked, true, Draw::Picture}, {0, false, Draw::Picture},
        {LoadFiltered, true, Draw::Tiled},   {LoadMasked, false, Draw::Tiled},  {LoadDefault, false, Draw::Layers},
        {LoadMasked | LoadFiltered, true, Draw::Layers},
    };
    for (const auto& k : cases) {
        // A fresh platform for each case, with only lazy pictures switched on, so nothing decoded
        // in an earlier case can be reused.
        BarePlatform q;
        q.openWindow(240, 320, 60);
        // Registers the fixture's stored bytes for q, without copying them.
        q.registerFile("graphics/a.png", files.back().data(), files.back().size());
        q.setLazyPictures(true);
        for (auto* platform : {static_cast<platform::Platform*>(&p), static_cast<platform::Platform*>(&q)}) {
            platform->setMaskColour(Rgb{0, 255, 255});
            platform->setAutoMidHandle(k.midHandle);
        }
        const auto atOnce = p.loadPicture("incbin::graphics/a.png", k.options);
        const auto packed = q.loadPicture("incbin::graphics/a.png", k.options);
        // A black mask set after loading must not affect the packed picture. Some of its pixels
        // are 0x102030 * 0, pure black, which would be masked if the mask were read when it is
        // drawn.
        q.setMaskColour(Rgb{0, 0, 0});  // too late for the picture already loaded
        ASSERT_TRUE(atOnce && packed);
        // The size, handle and filter are checked before any drawing, because the packed picture
        // has no cells until it is first drawn.
        EXPECT_TRUE(packed->cells.empty()) << "decoded before it was drawn";
        EXPECT_EQ(packed->cellWidth, 9);
        EXPECT_EQ(packed->cellHeight, 7);
        EXPECT_EQ(packed->handleX, atOnce->handleX);
        EXPECT_EQ(packed->handleY, atOnce->handleY);
        EXPECT_EQ(packed->filtered, atOnce->filtered);
        for (auto* platform : {static_cast<platform::Platform*>(&p), static_cast<platform::Platform*>(&q)}) {
            const Picture& picture = platform == &p ? *atOnce : *packed;
            platform::Canvas& canvas = platform->canvas();
            canvas.clear();
            // Fractional positions are used so the comparison also covers placement between
            // pixels.
            if (k.draw == Draw::Picture) canvas.drawPicture(picture, 0, 100.25f, 50.5f);
            if (k.draw == Draw::Tiled) canvas.tilePicture(picture, 0, 3.5f, 1.0f);
            if (k.draw == Draw::Layers) {
                const platform::Canvas::TileLayer layer{&picture, 0, 2.0f, 0.0f};
                canvas.tileLayers(std::span(&layer, 1));
            }
        }
        // After drawing, the packed picture has been decoded, and its cells must match the ones
        // decoded at once.
        EXPECT_EQ(packed->cells, atOnce->cells) << "options " << k.options;
        EXPECT_EQ(q.canvas().hash(), p.canvas().hash()) << "options " << k.options << ", draw " << static_cast<int>(k.draw);
    }
}

// A packed picture's header is read when it is loaded, its pixels when it is first drawn: each refusal names
// the address, and a picture that failed once draws nothing after, without trying again.
TEST_F(PlatformLoad, PicturesKeptPackedUntilDrawnNameTheirAddressWhenTheyDoNotDecode) {
    // With lazy pictures switched on, the file is still checked at load time. Garbage and a cut
    // file are refused by loadPicture itself.
    p.setLazyPictures(true);
    add("graphics/garbage.png", std::vector<unsigned char>(100, 0x42));
    const auto good = fixtures::encodeRgbPng(8, 8, std::vector<std::uint32_t>(64, 0x123456));
    add("graphics/cut.png", std::vector<unsigned char>(good.begin(), good.begin() + 40));
    for (const std::string address : {"incbin::graphics/garbage.png", "incbin::graphics/cut.png"}) {
        const std::string message = fixtures::assetErrorOf([&] { p.loadPicture(address); });
        EXPECT_EQ(message.rfind(address + ": ", 0), 0u) << "\"" << message << "\"";
    }
    // The header whole, a byte of the compressed pixels changed: libpng finds out only when it reads them.
    auto damaged = good;
    // Twenty bytes from the end lies before the 12-byte IEND chunk and the 4-byte checksum of the
    // data chunk. The change is inside the compressed pixels, which are only read when the picture
    // is drawn.
    damaged[damaged.size() - 20] ^= 0xFF;
    add("graphics/damaged.png", damaged);
    const auto picture = p.loadPicture("incbin::graphics/damaged.png");
    ASSERT_TRUE(picture);
    EXPECT_EQ(picture->cellWidth, 8);
    // Decoding happens on the first draw, so that draw is where the error is thrown, still
    // prefixed with the address.
    const std::string message = fixtures::assetErrorOf([&] { p.canvas().drawPicture(*picture, 0, 0.0f, 0.0f); });
    EXPECT_EQ(message.rfind("incbin::graphics/damaged.png: ", 0), 0u) << "\"" << message << "\"";
    p.canvas().clear();
    const auto before = p.canvas().hash();
    // A picture that already failed draws nothing and throws nothing: the hash matches the cleared
    // canvas.
    p.canvas().drawPicture(*picture, 0, 0.0f, 0.0f);
    EXPECT_EQ(p.canvas().hash(), before);
}

// --- Sounds ----------------------------------------------------------------------------------

struct WavShape {
    // The defaults are 16-bit mono PCM, the form the loader accepts. Each test changes only the
    // field it is probing.
    int rate = 22050;
    int bits = 16;
    int channels = 1;
    int formatTag = 1;         // 1 = PCM, 3 = floating point
    int samples = 306;         // per channel
    int listBytes = 0;         // size of an extra LIST chunk between the format and the data, 0 for none
};

// Builds a RIFF/WAVE file from a 16-byte fmt chunk, an optional LIST chunk and a data chunk. With
// the defaults, the block is 1 * 16 / 8 = 2 bytes and the data is 306 * 2 = 612 bytes.
std::vector<unsigned char> makeWav(const WavShape& s) {
    std::vector<unsigned char> out;
    const auto put = [&](const char* tag) { out.insert(out.end(), tag, tag + 4); };
    const auto le = [&](std::uint32_t v, int n) {
        for (int i = 0; i < n; ++i) out.push_back(static_cast<unsigned char>(v >> (8 * i)));
    };
    const int block = s.channels * s.bits / 8;
    const std::uint32_t dataBytes = static_cast<std::uint32_t>(s.samples * block);
    put("RIFF");
    // Placeholder for the RIFF size, which is written once the file's length is known.
    le(0, 4);  // filled in at the end
    put("WAVE");
    put("fmt ");
    le(16, 4);
    le(static_cast<std::uint32_t>(s.formatTag), 2);
    le(static_cast<std::uint32_t>(s.channels), 2);
    le(static_cast<std::uint32_t>(s.rate), 4);
    // Byte rate is rate times block size, for example 22050 * 2 = 44100.
    le(static_cast<std::uint32_t>(s.rate * block), 4);
    le(static_cast<std::uint32_t>(block), 2);
    le(static_cast<std::uint32_t>(s.bits), 2);
    if (s.listBytes > 0) {
        put("LIST");
        le(static_cast<std::uint32_t>(s.listBytes), 4);
        for (int i = 0; i < s.listBytes; ++i) out.push_back(static_cast<unsigned char>('a' + i % 26));
        // RIFF chunks of odd length are followed by a pad byte that their size field does not
        // count. The reader must skip it to find the data chunk.
        if (s.listBytes & 1) out.push_back(0);
    }
    put("data");
    le(dataBytes, 4);
    // Sample bytes follow i * 37, kept to its low byte, so they are not all the same.
    for (std::uint32_t i = 0; i < dataBytes; ++i) out.push_back(static_cast<unsigned char>(i * 37));
    // The RIFF size counts everything after the "RIFF" tag and its own 4-byte size field.
    const auto riffSize = static_cast<std::uint32_t>(out.size() - 8);
    for (int i = 0; i < 4; ++i) out[static_cast<std::size_t>(4 + i)] = static_cast<unsigned char>(riffSize >> (8 * i));
    return out;
}

TEST_F(PlatformLoad, SixteenBitMonoSoundsLoadPastExtraChunks) {
    struct Case {
        int rate, samples, listBytes;
    };
    // List sizes cover an even chunk, no chunk at all, and an odd chunk with its pad byte.
    const Case cases[] = {{22050, 8409, 26}, {8000, 1587, 0}, {44100, 1878, 5}};  // an odd chunk carries a pad byte
    for (const auto& k : cases) {
        add("sounds/fire.wav", makeWav(WavShape{.rate = k.rate, .samples = k.samples, .listBytes = k.listBytes}));
        const auto sound = p.loadSound("incbin::sounds/fire.wav");
        ASSERT_TRUE(sound);
        // The sound's name is the registered name, without the "incbin::" prefix.
        EXPECT_EQ(sound->name, "sounds/fire.wav");
        EXPECT_EQ(sound->rate, k.rate);
        EXPECT_EQ(sound->sampleCount, k.samples);
        ASSERT_FALSE(p.prepared.empty());
        EXPECT_EQ(p.prepared.back(), "sounds/fire.wav") << "the backend is handed every loaded sound";
        EXPECT_EQ(p.lastPreparedSize, files.back().size()) << "with the whole file";
    }
    // One prepareSound per successful load: three cases, three calls.
    EXPECT_EQ(p.prepared.size(), 3u);
}

TEST_F(PlatformLoad, SoundsThatAreNotWhole16BitMonoPcmNameTheirAddress) {
    const auto good = makeWav(WavShape{.listBytes = 12});
    auto noData = good;
    // Drops the 612 sample bytes and the data chunk's 8-byte header, leaving everything before the
    // data chunk.
    noData.resize(good.size() - 306 * 2 - 8);  // everything up to the data chunk
    auto renamedData = good;
    // Overwrites the "data" tag at the same place, so a reader finding the chunk by its tag finds
    // none.
    std::copy_n("dat_", 4, renamedData.end() - 306 * 2 - 8);
    const std::vector<std::pair<std::string, std::vector<unsigned char>>> cases = {
        {"8-bit", makeWav(WavShape{.bits = 8})},
        {"stereo", makeWav(WavShape{.channels = 2})},
        {"floating point", makeWav(WavShape{.bits = 32, .formatTag = 3})},
        {"compressed", makeWav(WavShape{.formatTag = 2})},  // 16 bits claimed, but ADPCM
        {"cut in the samples", std::vector<unsigned char>(good.begin(), good.end() - 100)},
        {"cut in the header", std::vector<unsigned char>(good.begin(), good.begin() + 30)},
        {"no data chunk", noData},
        {"data chunk misnamed", renamedData},
        {"garbage", std::vector<unsigned char>(200, 0x5C)},
        {"empty", {}},
        {"no samples", makeWav(WavShape{.samples = 0})},
    };
    for (const auto& [what, bytes] : cases) {
        add("sounds/bad.wav", bytes);
        const std::string message = fixtures::assetErrorOf([&] { p.loadSound("incbin::sounds/bad.wav"); });
        EXPECT_EQ(message.rfind("incbin::sounds/bad.wav: ", 0), 0u) << what << ": \"" << message << "\"";
        EXPECT_GT(message.size(), std::string("incbin::sounds/bad.wav: ").size()) << what;
    }
    EXPECT_EQ(fixtures::assetErrorOf([&] { p.loadSound("incbin::sounds/absent.wav"); }),
              "incbin::sounds/absent.wav: no such embedded file");
    // The fixture is fresh and every load here is refused, so an empty list shows no refused file
    // reached prepareSound.
    EXPECT_TRUE(p.prepared.empty()) << "nothing unusable reaches the backend";
}

TEST_F(PlatformLoad, DamagedSoundsAreRefusedCleanly) {
    // Random damage either leaves a usable sound or throws AssetError; under the sanitizers this also
    // proves no read strays outside the file.
    const auto good = makeWav(WavShape{.samples = 64, .listBytes = 9});
    // A fixed seed makes the 400 rounds the same on every run.
    std::mt19937 rng(11);
    int refused = 0, loaded = 0;
    for (int round = 0; round < 400; ++round) {
        auto bytes = good;
        const int edits = std::uniform_int_distribution<int>(1, 3)(rng);
        for (int e = 0; e < edits; ++e) {
            // Mostly in the headers, where damage matters.
            const auto at = std::uniform_int_distribution<std::size_t>(0, round % 2 ? 60 : bytes.size() - 1)(rng);
            bytes[at] = static_cast<unsigned char>(rng());
        }
        // Every fourth round also truncates the file to a random length, as short as zero.
        if (round % 4 == 0) bytes.resize(std::uniform_int_distribution<std::size_t>(0, bytes.size())(rng));
        add("sounds/damaged.wav", bytes);
        try {
            const auto sound = p.loadSound("incbin::sounds/damaged.wav");
            EXPECT_GT(sound->sampleCount, 0);
            // Two bytes per 16-bit mono sample, so the counted samples must fit within the file's
            // bytes.
            EXPECT_LE(sound->sampleCount * 2, static_cast<int>(bytes.size()));
            ++loaded;
        } catch (const AssetError& e) {
            EXPECT_EQ(std::string(e.what()).rfind("incbin::sounds/damaged.wav: ", 0), 0u) << e.what();
            ++refused;
        }
    }
    // Both counts must be positive, so the damage both breaks some files and leaves some loadable.
    EXPECT_GT(refused, 0);
    EXPECT_GT(loaded, 0);
}

}  // namespace
