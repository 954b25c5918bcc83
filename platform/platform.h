// platform.h -- the narrow contract between the game and the machine: window, drawing, pictures, sound, input, time, random.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <span>
#include <stdexcept>
#include <string>
#include <string_view>
#include <unordered_map>

#include "platform/canvas.h"
#include "platform/frame_timer.h"
#include "platform/picture.h"
#include "platform/random.h"
#include "platform/wave.h"

namespace platform {

// Key codes in the game's numbering: letters (upper case), digits and the few control keys as ASCII, keys
// without a character from 256 on.
inline constexpr int KeyTab = 9;
inline constexpr int KeyEscape = 27;
inline constexpr int KeySpace = 32;
inline constexpr int KeyA = 65;
inline constexpr int KeyD = 68;
inline constexpr int KeyM = 77;
inline constexpr int KeyS = 83;
inline constexpr int KeyLeft = 256;   // the arrow keys
inline constexpr int KeyRight = 257;

// A stick's deflection: each axis -32768 (left, up) .. 32767 (right, down), as game controllers report it.
struct Stick {
    int x = 0;
    int y = 0;
    bool operator==(const Stick&) const = default;
};
inline constexpr int StickMin = -32768;
inline constexpr int StickMax = 32767;
// A stick within this distance of its centre (a tenth of its reach) is at rest: worn sticks never quite centre.
inline constexpr int StickDeadZone = 3277;
// Whether a stick is pushed out of its rest zone.
bool stickPushed(Stick stick);

// What a game waits for between two of its steps (see Platform::runLoop).
enum class LoopWait {
    Tick,    // the frame timer's next tick
    Events,  // anything new from the window system
    Ended,   // nothing: the game is over
};

// A failure the game cannot play on from: the message is shown to the player as it stands.
struct Fatal : std::runtime_error {
    using std::runtime_error::runtime_error;
};

// A decoded sound effect: 16-bit mono PCM.
struct Sound {
    std::string name;    // the address it was loaded from, without "incbin::"
    int rate = 0;        // samples a second
    int sampleCount = 0;
    void* backendData = nullptr;  // the backend's own copy (SDL's mixer chunk, the page's clip); owned by it
};

// A started sound. The number alone is not enough: the mixer reuses numbers, so a handle
// also carries the generation of its channel and goes stale once the channel is reused.
struct Channel {
    int number = -1;  // -1: no channel (nothing kept yet)
    std::uint32_t generation = 0;
    bool empty() const { return number < 0; }
};

// The backends (SDL, headless, the browser's) share everything but the window, the speaker, the input
// devices and the clock.
class Platform {
public:
    Platform();
    virtual ~Platform();
    Platform(const Platform&) = delete;
    Platform& operator=(const Platform&) = delete;

    // --- Window -----------------------------------------------------------------
    // Opens the 240 x 320 window and resets the drawing state (origin, viewport, mask colour
    // black, automatic mid-handles off, default load options masked and filtered).
    // Throws Fatal("Unable to set graphics mode") when no window can be had.
    void openWindow(int width, int height, int refreshHz);
    virtual void closeWindow() = 0;
    // Shows the frame drawn into the canvas, at once: the frame loop keeps the 60 Hz rate by waiting
    // for the tick before it reads the input and draws.
    virtual void present() = 0;
    Canvas& canvas() { return canvas_; }
    const Canvas& canvas() const { return canvas_; }

    // --- Embedded files -----------------------------------------------------------
    // Registers bytes under a name; they must outlive the platform (the game's are static).
    void registerFile(std::string_view name, const unsigned char* bytes, std::size_t size);
    // Opens "incbin::" + name. Throws AssetError naming the address if it was never registered.
    std::span<const unsigned char> openFile(std::string_view address) const;

    // --- Pictures -----------------------------------------------------------------
    void setMaskColour(Rgb colour) { maskColour_ = colour; }
    void setAutoMidHandle(bool on) { autoMidHandle_ = on; }
    // Loads a whole picture. options: LoadMasked | LoadFiltered, or LoadDefault.
    // Throws AssetError naming the address when the bytes do not decode (lazily loaded: when the header
    // does not, and at the first drawing when the pixels do not).
    std::shared_ptr<Picture> loadPicture(std::string_view address, unsigned options = LoadDefault);
    // Whole pictures loaded from now on keep their pixels packed until first drawn (Picture::unpack): the
    // page's backend turns this on, so its start decodes only what the first frame shows. Strips are
    // always loaded at once.
    void setLazyPictures(bool on) { lazyPictures_ = on; }
    // Loads count cells of cellWidth x cellHeight starting at cell first, row by row.
    // Asking for more cells than the image holds gives no picture (nullptr).
    std::shared_ptr<Picture> loadStrip(std::string_view address, int cellWidth, int cellHeight,
                                       int first, int count, unsigned options = LoadDefault);
    static void setHandle(Picture& picture, float x, float y);
    static int width(const Picture& picture) { return picture.cellWidth; }

    // --- Sound --------------------------------------------------------------------
    // Decodes a RIFF WAVE of 16-bit mono PCM. Throws AssetError naming the address.
    std::shared_ptr<Sound> loadSound(std::string_view address);
    // Starts a sound once on a new channel.
    virtual Channel playSound(const Sound& sound) = 0;
    // Pauses a channel; a stale or empty handle does nothing.
    virtual void pauseChannel(Channel channel) = 0;

    // --- Input (every query first takes in pending window events) --------------------
    // Presses of a key since the previous hit query of that key; resets the count.
    virtual int keyHits(int code) = 0;
    virtual bool keyHeld(int code) = 0;
    // Presses of the left mouse button since the previous query; resets the count.
    virtual int mouseHits() = 0;
    // Mouse position in the game's 240 x 320 pixels (may lie outside over the letterbox).
    virtual int mouseX() = 0;
    virtual int mouseY() = 0;
    virtual void showPointer(bool visible) = 0;
    // Gamepads, any number, plugged in and pulled out at any time, press the game's keys: A (south) and the
    // right trigger as Space, Start as Tab, Back and Y (north) as S, the D-pad's left and right as the
    // arrows (held while held). A trigger is one press each time it goes past half way (let go below a
    // quarter). A pad pulled out lets go of everything it held.
    // The stick (left or right, of any pad) that most recently left its rest zone, as it is now; (0, 0)
    // when none has, or when its pad has gone.
    virtual Stick stick() = 0;
    // Blocks until the window system has something new (used by the pause, so it does not spin).
    virtual void waitForEvents() = 0;

    // --- Time ---------------------------------------------------------------------
    // A millisecond clock, read once at start-up to seed the tower. The SDL and browser backends count
    // from outside the process (wallClockMilliseconds), so launches a moment apart get different seeds.
    virtual std::uint32_t milliseconds() = 0;
    // Starts the frame timer: ticksPerSecond ticks a second from now.
    virtual void startTimer(int ticksPerSecond) = 0;
    // Returns at the next tick, or at once if ticks were missed (they are absorbed).
    virtual void waitTimer() = 0;
    // Runs a game step by step until a step says it has ended; the first runs at once, and each returns
    // what to wait for before the next. This one waits here (waitTimer, waitForEvents) and returns when
    // the game has ended. A backend whose host needs its thread back between frames (the browser)
    // returns at once and calls the steps from the host's frames: step then owns whatever the game
    // needs, this backend too, and is let go once it has ended.
    virtual void runLoop(std::function<LoopWait()> step);

    // --- Random -------------------------------------------------------------------
    void seedRandom(std::uint32_t seed) { random_.seed(seed); }
    // Uniform in the closed range [a, b], no modulo bias.
    std::int32_t randomInt(std::int32_t a, std::int32_t b) { return random_.uniform(a, b); }

    // --- Diagnostics --------------------------------------------------------------
    virtual void log(std::string_view line) = 0;

protected:
    virtual void openWindowBackend(int width, int height, int refreshHz) = 0;
    // Hands a checked sound to the backend: the whole file, and the format and samples found in it (the
    // backend's to keep).
    virtual void prepareSound(Sound& sound, std::span<const unsigned char> file, Wave wave) = 0;

    Canvas canvas_;

private:
    std::unordered_map<std::string, std::span<const unsigned char>> files_;
    Rgb maskColour_{0, 0, 0};
    bool autoMidHandle_ = false;
    bool lazyPictures_ = false;
    unsigned defaultOptions_ = LoadMasked | LoadFiltered;
    Random random_;
};

// The wall clock in milliseconds (since the epoch, wrapped to 32 bits): the windowed backends' clock.
// The game seeds its tower from it at start-up, and time counted from the program's own start would
// land in a narrow range at every launch and build the same few towers.
std::uint32_t wallClockMilliseconds();

// Maths in degrees, as the game counts angles.
float sinDegrees(float degrees);
float cosDegrees(float degrees);
float atan2Degrees(float y, float x);  // y first; -180 .. 180
float floatRemainder(float x, float y);

// The last n characters of text, padded on the left with blanks when shorter.
std::string rightField(std::string_view text, int n);

}  // namespace platform
