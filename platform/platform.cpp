// platform.cpp -- what the backends share: the window's drawing state, embedded files, picture and sound loading, the sticks' rest zone.
#include "platform/platform.h"

#include <chrono>
#include <climits>
#include <cstring>
#include <string>
#include <utility>

namespace platform {

namespace {

constexpr std::string_view EmbeddedPrefix = "incbin::";

// The handle mid-handles give: the middle of a cell.
void centreHandle(Picture& picture) {
    picture.handleX = static_cast<float>(picture.cellWidth) * 0.5f;
    picture.handleY = static_cast<float>(picture.cellHeight) * 0.5f;
}

// A picture of count cells, or nothing when the image holds fewer.
std::shared_ptr<Picture> cutPicture(DecodedImage image, int cellWidth, int cellHeight, int first, int count,
                                    unsigned options, Rgb maskColour, bool midHandle) {
    auto picture = std::make_shared<Picture>();
    if (!cutCells(std::move(image), cellWidth, cellHeight, first, count, (options & LoadMasked) != 0, maskColour,
                  (options & LoadFiltered) != 0, *picture)) {
        return nullptr;
    }
    if (midHandle) centreHandle(*picture);
    return picture;
}

}  // namespace

Platform::Platform() = default;
Platform::~Platform() = default;

void Platform::runLoop(std::function<LoopWait()> step) {
    for (;;) {
        switch (step()) {
            case LoopWait::Tick: waitTimer(); break;
            case LoopWait::Events: waitForEvents(); break;
            case LoopWait::Ended: return;
        }
    }
}

void Platform::openWindow(int width, int height, int refreshHz) {
    openWindowBackend(width, height, refreshHz);
    canvas_.resetState();
    maskColour_ = Rgb{0, 0, 0};
    autoMidHandle_ = false;
    defaultOptions_ = LoadMasked | LoadFiltered;
}

void Platform::registerFile(std::string_view name, const unsigned char* bytes, std::size_t size) {
    files_[std::string(name)] = std::span<const unsigned char>(bytes, size);
}

std::span<const unsigned char> Platform::openFile(std::string_view address) const {
    if (address.starts_with(EmbeddedPrefix)) {
        const auto found = files_.find(std::string(address.substr(EmbeddedPrefix.size())));
        if (found != files_.end()) return found->second;
    }
    throwAssetError(address, "no such embedded file");
}

std::shared_ptr<Picture> Platform::loadPicture(std::string_view address, unsigned options) {
    const std::span<const unsigned char> bytes = openFile(address);
    const unsigned chosen = options & LoadDefault ? defaultOptions_ : options;
    if (!lazyPictures_) {
        DecodedImage image = decodePicture(bytes, address);
        const int width = image.width, height = image.height;
        return cutPicture(std::move(image), width, height, 0, 1, chosen, maskColour_, autoMidHandle_);
    }
    // Everything but the cells, as cutPicture would set it; the cells are cut from the same bytes, with the
    // mask colour of now, at the first drawing.
    const PictureSize size = pictureSize(bytes, address);
    auto picture = std::make_shared<Picture>();
    picture->cellWidth = size.width;
    picture->cellHeight = size.height;
    picture->filtered = (chosen & LoadFiltered) != 0;
    if (autoMidHandle_) centreHandle(*picture);
    // The decoder reads the same header, so the image is the one cell's size.
    picture->unpack = [bytes, name = std::string(address), chosen, mask = maskColour_](Picture& packed) {
        cutCells(decodePicture(bytes, name), packed.cellWidth, packed.cellHeight, 0, 1, (chosen & LoadMasked) != 0,
                 mask, packed.filtered, packed);
    };
    return picture;
}

std::shared_ptr<Picture> Platform::loadStrip(std::string_view address, int cellWidth, int cellHeight, int first,
                                             int count, unsigned options) {
    return cutPicture(decodePicture(openFile(address), address), cellWidth, cellHeight, first, count,
                      options & LoadDefault ? defaultOptions_ : options, maskColour_, autoMidHandle_);
}

void Platform::setHandle(Picture& picture, float x, float y) {
    picture.handleX = x;
    picture.handleY = y;
}

std::shared_ptr<Sound> Platform::loadSound(std::string_view address) {
    const std::span<const unsigned char> bytes = openFile(address);
    if (bytes.size() > static_cast<std::size_t>(INT_MAX)) throwAssetError(address, "file too large");
    Wave wave;
    if (const std::string problem = readWave(bytes, wave); !problem.empty()) throwAssetError(address, problem);

    auto sound = std::make_shared<Sound>();
    sound->name = std::string(address.substr(EmbeddedPrefix.size()));
    sound->rate = wave.rate;
    sound->sampleCount = static_cast<int>(wave.samples.size() / 2);
    prepareSound(*sound, bytes, std::move(wave));
    return sound;
}

bool stickPushed(Stick stick) {
    // Round: a stick pushed along a diagonal leaves its rest zone as soon as one pushed straight does.
    const std::int64_t x = stick.x, y = stick.y;
    return x * x + y * y > std::int64_t{StickDeadZone} * StickDeadZone;
}

std::uint32_t wallClockMilliseconds() {
    const auto sinceEpoch = std::chrono::system_clock::now().time_since_epoch();
    return static_cast<std::uint32_t>(std::chrono::duration_cast<std::chrono::milliseconds>(sinceEpoch).count());
}

}  // namespace platform
