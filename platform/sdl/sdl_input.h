// sdl_input.h -- the keyboard, the mouse and the pads as SDL reports them, turned into the game's keys, clicks and stick.
#pragma once

#include <cstdint>
#include <map>
#include <set>

#include "platform/pad_state.h"

union SDL_Event;

namespace platform {

// Pads come through SDL's game controller layer, so any pad SDL knows has the same buttons. Its events
// reach the game only while the window has the focus (SDL's own rule).
class SdlInput {
public:
    SdlInput() = default;
    ~SdlInput() { closePads(); }
    SdlInput(const SdlInput&) = delete;
    SdlInput& operator=(const SdlInput&) = delete;

    // Starts SDL's game controller layer. Pads are a bonus: without it the game plays on with the keyboard
    // and mouse. SDL reports the pads already plugged in as arrivals, through the same events as later ones.
    void openPads();
    // Closes every pad and the game controller layer.
    void closePads();
    // Takes a key, mouse or pad event; other events are left alone.
    void handle(const SDL_Event& event);
    // Keys released while another window has the focus never report their release: everything held is
    // let go (the presses already counted stay counted).
    void letGo();

    int takeKeyHits(int code);
    // Counts one press of the key, unless one is already waiting to be taken.
    void hitOnce(int code);
    bool keyHeld(int code) const;
    int takeMouseHits();
    // The pointer's last place in the window's pixels.
    int windowMouseX() const { return mouseX_; }
    int windowMouseY() const { return mouseY_; }
    void setWindowMouse(int x, int y);
    Stick stick() const { return padState_.stick(); }
    int padCount() const { return static_cast<int>(controllers_.size()); }

private:
    void openPad(int deviceIndex);
    void closePad(std::int32_t instance);

    std::map<int, int> hits_;
    std::set<int> held_;
    int mouseHits_ = 0;
    int mouseX_ = 0, mouseY_ = 0;
    bool padsUp_ = false;  // the game controller subsystem
    std::map<std::int32_t, void*> controllers_;  // SDL's open game controllers, by joystick instance
    PadState padState_;
};

}  // namespace platform
