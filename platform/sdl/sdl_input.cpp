// sdl_input.cpp -- SDL's key, mouse and game controller events in the game's terms: key codes, held keys, clicks, and the pads fed to the shared pad rules.
#include "platform/sdl/sdl_input.h"

#include <SDL.h>

#include <utility>

namespace platform {

namespace {

// The game's key numbering: letters as upper-case ASCII, digits and the few control keys as ASCII.
int gameKeyCode(SDL_Keycode key) {
    // SDL's letter and digit keycodes run in order, so an offset maps them: SDLK_c is two past
    // SDLK_a and gives 'A' + 2 = 'C'.
    if (key >= SDLK_a && key <= SDLK_z) return 'A' + (key - SDLK_a);
    if (key >= SDLK_0 && key <= SDLK_9) return '0' + (key - SDLK_0);
    switch (key) {
        case SDLK_ESCAPE: return KeyEscape;
        case SDLK_TAB: return KeyTab;
        case SDLK_SPACE: return KeySpace;
        // Return gives 13, ASCII carriage return, as a bare number rather than a named constant
        // like the other keys.
        case SDLK_RETURN: return 13;
        case SDLK_LEFT: return KeyLeft;
        case SDLK_RIGHT: return KeyRight;
        // Any other key gives -1, which handle drops, so such keys are neither counted as hits nor
        // held.
        default: return -1;
    }
}

// SDL's face buttons are mapped by position: A is South, B East, X West, Y North. Any button not
// listed becomes Other rather than being dropped.
PadButton padButton(Uint8 button) {
    switch (button) {
        case SDL_CONTROLLER_BUTTON_A: return PadButton::South;
        case SDL_CONTROLLER_BUTTON_B: return PadButton::East;
        case SDL_CONTROLLER_BUTTON_X: return PadButton::West;
        case SDL_CONTROLLER_BUTTON_Y: return PadButton::North;
        case SDL_CONTROLLER_BUTTON_BACK: return PadButton::Back;
        case SDL_CONTROLLER_BUTTON_GUIDE: return PadButton::Guide;
        case SDL_CONTROLLER_BUTTON_START: return PadButton::Start;
        case SDL_CONTROLLER_BUTTON_LEFTSTICK: return PadButton::LeftStick;
        case SDL_CONTROLLER_BUTTON_RIGHTSTICK: return PadButton::RightStick;
        case SDL_CONTROLLER_BUTTON_LEFTSHOULDER: return PadButton::LeftShoulder;
        case SDL_CONTROLLER_BUTTON_RIGHTSHOULDER: return PadButton::RightShoulder;
        case SDL_CONTROLLER_BUTTON_DPAD_UP: return PadButton::DpadUp;
        case SDL_CONTROLLER_BUTTON_DPAD_DOWN: return PadButton::DpadDown;
        case SDL_CONTROLLER_BUTTON_DPAD_LEFT: return PadButton::DpadLeft;
        case SDL_CONTROLLER_BUTTON_DPAD_RIGHT: return PadButton::DpadRight;
        default: return PadButton::Other;
    }
}

// SDL's game controllers report the triggers as 0 .. 32767 already, the sticks as -32768 .. 32767.
bool padAxis(Uint8 axis, PadAxis& out) {
    // On false, out is left untouched, so the caller must not read it.
    switch (axis) {
        case SDL_CONTROLLER_AXIS_LEFTX: out = PadAxis::LeftX; return true;
        case SDL_CONTROLLER_AXIS_LEFTY: out = PadAxis::LeftY; return true;
        case SDL_CONTROLLER_AXIS_RIGHTX: out = PadAxis::RightX; return true;
        case SDL_CONTROLLER_AXIS_RIGHTY: out = PadAxis::RightY; return true;
        case SDL_CONTROLLER_AXIS_TRIGGERLEFT: out = PadAxis::LeftTrigger; return true;
        case SDL_CONTROLLER_AXIS_TRIGGERRIGHT: out = PadAxis::RightTrigger; return true;
        default: return false;
    }
}

}  // namespace

// closePad erases each entry, so this loop ends once the map is empty. The subsystem is quit only
// if it was started, so a second call (the destructor after an explicit close) finds nothing to
// do.
void SdlInput::closePads() {
    while (!controllers_.empty()) closePad(controllers_.begin()->first);
    if (padsUp_) SDL_QuitSubSystem(SDL_INIT_GAMECONTROLLER);
    padsUp_ = false;
}

void SdlInput::openPads() {
    // A failed start leaves padsUp_ false, so a later call tries again. Once it is up, further
    // calls do nothing.
    if (!padsUp_) padsUp_ = SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) == 0;
}

void SdlInput::handle(const SDL_Event& event) {
    switch (event.type) {
        case SDL_KEYDOWN: {
            const int code = gameKeyCode(event.key.keysym.sym);
            if (code < 0) break;
            // Only the first press counts as a hit; auto-repeats keep the key held but add
            // nothing. Holding A for a second gives one hit.
            if (event.key.repeat == 0) ++hits_[code];
            held_.insert(code);
            break;
        }
        case SDL_KEYUP: {
            const int code = gameKeyCode(event.key.keysym.sym);
            if (code >= 0) held_.erase(code);
            break;
        }
        case SDL_MOUSEMOTION: setWindowMouse(event.motion.x, event.motion.y); break;
        case SDL_MOUSEBUTTONDOWN:
            setWindowMouse(event.button.x, event.button.y);
            // Any button press moves the pointer, but only the left button counts as a click.
            if (event.button.button == SDL_BUTTON_LEFT) ++mouseHits_;
            break;
        case SDL_CONTROLLERDEVICEADDED: openPad(event.cdevice.which); break;
        case SDL_CONTROLLERDEVICEREMOVED: closePad(event.cdevice.which); break;
        case SDL_CONTROLLERBUTTONDOWN:
        case SDL_CONTROLLERBUTTONUP:
            // Events from pads not in controllers_ are ignored. These are pads SDL could not open,
            // or pads already closed.
            if (controllers_.contains(event.cbutton.which)) {
                padState_.button(event.cbutton.which, padButton(event.cbutton.button),
                                 event.type == SDL_CONTROLLERBUTTONDOWN);
            }
            break;
        case SDL_CONTROLLERAXISMOTION: {
            PadAxis axis;
            // An axis padAxis does not know is skipped before its value reaches padState_.
            if (controllers_.contains(event.caxis.which) && padAxis(event.caxis.axis, axis)) {
                padState_.axis(event.caxis.which, axis, event.caxis.value);
            }
            break;
        }
        default: break;
    }
}

void SdlInput::letGo() {
    held_.clear();
    padState_.letGo();
}

void SdlInput::openPad(int deviceIndex) {
    // SDL may report a pad once at start-up and again as it is opened: one entry per pad.
    const SDL_JoystickID instance = SDL_JoystickGetDeviceInstanceID(deviceIndex);
    // A negative instance means SDL gave no ID for that index.
    if (instance < 0 || controllers_.contains(instance)) return;
    SDL_GameController* controller = SDL_GameControllerOpen(deviceIndex);
    if (controller == nullptr) return;  // a device SDL cannot map: left alone
    // The controller is kept as void*; closePad casts it back to SDL_GameController* before
    // closing it.
    controllers_[instance] = controller;
}

void SdlInput::closePad(std::int32_t instance) {
    const auto found = controllers_.find(instance);
    if (found == controllers_.end()) return;
    SDL_GameControllerClose(static_cast<SDL_GameController*>(found->second));
    controllers_.erase(found);
    padState_.remove(instance);
}

int SdlInput::takeKeyHits(int code) {
    // Pad presses and keyboard presses of the same code add up. With two key presses and one pad
    // press, the result is 3. The keyboard count is erased, so it is counted once.
    int count = padState_.takeHits(code);
    const auto it = hits_.find(code);
    if (it != hits_.end()) {
        count += it->second;
        hits_.erase(it);
    }
    return count;
}

void SdlInput::hitOnce(int code) {
    // hitOnce only checks hits_, not pad hits. A pending count of 2 stays 2 rather than becoming
    // 3.
    if (!hits_.contains(code)) hits_[code] = 1;
}

bool SdlInput::keyHeld(int code) const { return held_.contains(code) || padState_.held(code); }

// Returns the clicks since the last call and resets the count to zero.
int SdlInput::takeMouseHits() { return std::exchange(mouseHits_, 0); }

void SdlInput::setWindowMouse(int x, int y) {
    mouseX_ = x;
    mouseY_ = y;
}

}  // namespace platform
