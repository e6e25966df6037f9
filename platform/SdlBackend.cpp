#include "platform/SdlBackend.h"

#include <SDL.h>

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstring>
#include <mutex>
#include <optional>
#include <thread>
#include <vector>

#include "platform/MessageBoxPicture.h"
#include "platform/Messages.h"
#include "platform/Paths.h"
#include "platform/QuitSignals.h"
#include "platform/Shell.h"
#include "platform/TickCount.h"
#include "platform/WaveOut.h"
#include "platform/Window.h"
#include "platform/X11Desktop.h"

namespace ce {

struct SdlBackend::Impl {
    int width = 480;
    int height = 800;
    int depth = 16;
    SDL_Window* window = nullptr;
    SDL_Renderer* renderer = nullptr;
    SDL_Texture* texture = nullptr;
    int textureWidth = 0;
    int textureHeight = 0;
    Uint32 textureFormat = 0;
    std::vector<std::uint8_t> shown;  // the last frame put into the texture, in plain rows
    int shownDepth = 0;
    std::vector<SDL_Rect> bands;  // the rows of the last frame that differed from the one before
    // SDL's own renderer draws into the window's surface, which keeps what it was last shown.
    bool softwareRenderer = false;
    SDL_AudioDeviceID audio = 0;
    bool pointerHeld = false;
    std::function<void(const MessageBoxShown&)> boxWatcher;
    // The event by which another thread ends a wait.
    Uint32 wakeEvent = SDL_USEREVENT;
    // A video driver without a display of its own (dummy, offscreen) has no events to wait on, and
    // SDL would look every millisecond: such a wait sleeps here until a wake or the moment.
    bool noDisplay = false;
    std::mutex wakeLock;
    std::condition_variable wakeChanged;
    bool woken = false;

    // Until SDL's queue holds an event (a wake among them) or the moment has come. A quit signal
    // wakes neither SDL nor the condition, so while they are taken over no wait runs longer than a
    // quarter of a second.
    void waitUntil(const std::optional<std::chrono::steady_clock::time_point>& moment) {
        auto until = moment;
        if (quitSignalsInstalled()) {
            const auto latest = std::chrono::steady_clock::now() + std::chrono::milliseconds(250);
            until = until ? std::min(*until, latest) : latest;
        }
        if (noDisplay) {
            std::unique_lock<std::mutex> hold(wakeLock);
            SDL_PumpEvents();
            if (!woken && SDL_HasEvents(SDL_FIRSTEVENT, SDL_LASTEVENT) == SDL_FALSE) {
                if (until) wakeChanged.wait_until(hold, *until, [&] { return woken; });
                else wakeChanged.wait(hold, [&] { return woken; });
            }
            woken = false;
            return;
        }
        for (;;) {
            int timeout = -1;
            if (until) {
                const auto left = *until - std::chrono::steady_clock::now();
                if (left <= std::chrono::steady_clock::duration::zero()) return;
                const auto whole = std::chrono::duration_cast<std::chrono::milliseconds>(left).count();
                // SDL counts whole milliseconds: the last fraction is slept, so that a frame due at
                // a tick is not run a tick late.
                if (whole == 0) {
                    std::this_thread::sleep_until(*until);
                    return;
                }
                timeout = static_cast<int>(std::min<long long>(whole, 1 << 30));
            }
            if (SDL_WaitEventTimeout(nullptr, timeout) != 0) return;
        }
    }

    // Focus and exposure of the game's window, as the host hears of them.
    void windowEvent(Uint8 event) {
        switch (event) {
            case SDL_WINDOWEVENT_FOCUS_GAINED: hostFocusChanged(true); break;
            case SDL_WINDOWEVENT_FOCUS_LOST: hostFocusChanged(false); break;
            case SDL_WINDOWEVENT_EXPOSED:
            case SDL_WINDOWEVENT_SIZE_CHANGED: redraw(); break;
            default: break;
        }
    }

    // Where the logical screen lies in the window, scaled to fit and centred.
    SDL_Rect viewport() const {
        int ow = 0;
        int oh = 0;
        SDL_GetRendererOutputSize(renderer, &ow, &oh);
        double scale = std::min(static_cast<double>(ow) / width, static_cast<double>(oh) / height);
        int w = std::max(1, static_cast<int>(width * scale));
        int h = std::max(1, static_cast<int>(height * scale));
        return SDL_Rect{(ow - w) / 2, (oh - h) / 2, w, h};
    }

    // The renderer's output may be larger than the window's points (high-density displays).
    double outputScale() const {
        int ww = 0;
        int wh = 0;
        int ow = 0;
        int oh = 0;
        SDL_GetWindowSize(window, &ww, &wh);
        SDL_GetRendererOutputSize(renderer, &ow, &oh);
        return ww > 0 ? static_cast<double>(ow) / ww : 1.0;
    }

    LPARAM pointerPosition(int windowX, int windowY) const {
        SDL_Rect view = viewport();
        double s = outputScale();
        int x = static_cast<int>(((windowX * s) - view.x) * width / view.w);
        int y = static_cast<int>(((windowY * s) - view.y) * height / view.h);
        x = std::clamp(x, 0, width - 1);
        y = std::clamp(y, 0, height - 1);
        return MAKELPARAM(static_cast<WORD>(x), static_cast<WORD>(y));
    }

    // The last frame in its viewport on black, not yet presented.
    void draw() {
        SDL_Rect view = viewport();
        int ow = 0;
        int oh = 0;
        SDL_GetRendererOutputSize(renderer, &ow, &oh);
        // Black only where the frame leaves the window bare.
        if (texture == nullptr || view.x > 0 || view.y > 0 || view.w < ow || view.h < oh) {
            SDL_SetRenderDrawColor(renderer, 0, 0, 0, 255);
            SDL_RenderClear(renderer);
        }
        if (texture != nullptr) SDL_RenderCopy(renderer, texture, nullptr, &view);
    }

    // Whether a frame's changed rows can be copied alone: the window holds the rest of the last
    // frame, pixel for pixel.
    bool drawsInPlace() const {
        if (!softwareRenderer || texture == nullptr) return false;
        int ow = 0;
        int oh = 0;
        SDL_GetRendererOutputSize(renderer, &ow, &oh);
        return ow == textureWidth && oh == textureHeight;
    }

    void redraw() {
        draw();
        SDL_RenderPresent(renderer);
    }

    static void audioCallback(void*, Uint8* stream, int length) {
        renderWaveOut(reinterpret_cast<std::int16_t*>(stream), length / 2);
    }
};

namespace {

// The device's virtual key of a desktop key; 0 for keys the device does not have.
UINT virtualKey(SDL_Keycode key) {
    if (key >= SDLK_a && key <= SDLK_z) return static_cast<UINT>('A' + (key - SDLK_a));
    if (key >= SDLK_F1 && key <= SDLK_F11) return VK_F1 + static_cast<UINT>(key - SDLK_F1);
    if (key >= SDLK_KP_1 && key <= SDLK_KP_9) return VK_NUMPAD0 + 1 + static_cast<UINT>(key - SDLK_KP_1);
    switch (key) {
        case SDLK_RETURN:
        case SDLK_KP_ENTER: return VK_RETURN;
        case SDLK_LEFT: return VK_LEFT;
        case SDLK_UP: return VK_UP;
        case SDLK_RIGHT: return VK_RIGHT;
        case SDLK_DOWN: return VK_DOWN;
        case SDLK_END: return VK_END;
        case SDLK_DELETE: return VK_DELETE;
        case SDLK_PRINTSCREEN: return VK_SNAPSHOT;
        case SDLK_LGUI: return VK_LWIN;
        case SDLK_KP_0: return VK_NUMPAD0;
        case SDLK_KP_MULTIPLY: return VK_MULTIPLY;
        case SDLK_KP_PLUS: return VK_ADD;
        case SDLK_KP_MINUS: return VK_SUBTRACT;
        case SDLK_KP_PERIOD: return VK_DECIMAL;
        case SDLK_KP_DIVIDE: return VK_DIVIDE;
        case SDLK_F12:
        case SDLK_MENU:
        case SDLK_APPLICATION: return VK_APPLICATION_KEY;
        default: return 0;
    }
}

}  // namespace

std::unique_ptr<SdlBackend> SdlBackend::create(std::string* error, int width, int height, int depth) {
    auto fail = [&](const char* what) -> std::unique_ptr<SdlBackend> {
        if (error != nullptr) *error = std::string(what) + ": " + SDL_GetError();
        return nullptr;
    };
    // The quit signals are ours (see QuitSignals.h): SDL's own know neither SIGHUP nor an open box.
    SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
    if (SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) return fail("SDL video");
    const char* driver = SDL_GetCurrentVideoDriver();
    if (driver != nullptr && std::strcmp(driver, "x11") == 0) endOnLostDisplay();
    std::unique_ptr<SdlBackend> made(new SdlBackend());
    made->impl_ = std::make_unique<Impl>();
    Impl& d = *made->impl_;
    d.width = width;
    d.height = height;
    d.depth = depth;
    // The whole screen fits on the desktop: scaled down when the display is smaller.
    int w = width;
    int h = height;
    d.noDisplay = driver != nullptr && (std::strcmp(driver, "dummy") == 0 || std::strcmp(driver, "offscreen") == 0);
    // Without a display there is no desktop to fit, only a stretch on every frame to pay for.
    SDL_Rect usable;
    if (!d.noDisplay && SDL_GetDisplayUsableBounds(0, &usable) == 0 && usable.h > 0 && usable.w > 0) {
        double scale = std::min({1.0, usable.w * 0.9 / width, usable.h * 0.9 / height});
        w = std::max(1, static_cast<int>(width * scale));
        h = std::max(1, static_cast<int>(height * scale));
    }
    d.window = SDL_CreateWindow("Gildmoor Run", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, w, h,
                                SDL_WINDOW_HIDDEN | SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
    if (d.window == nullptr) {
        SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
        return fail("window");
    }
    // The frames are made in software: showing them is one copy into the window, which SDL's own
    // renderer does straight into shared memory. A GL renderer without a graphics card (Xvfb, a
    // remote desktop) costs a fifth of a core for the same copy. The environment may choose another.
    SDL_SetHint(SDL_HINT_RENDER_DRIVER, "software");
    SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
    d.renderer = SDL_CreateRenderer(d.window, -1, 0);
    if (d.renderer == nullptr) {
        SDL_DestroyWindow(d.window);
        SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
        return fail("renderer");
    }
    SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "linear");
    SDL_RendererInfo info{};
    d.softwareRenderer = SDL_GetRendererInfo(d.renderer, &info) == 0 && (info.flags & SDL_RENDERER_SOFTWARE) != 0;
    installQuitSignals();
    if (Uint32 own = SDL_RegisterEvents(1); own != static_cast<Uint32>(-1)) d.wakeEvent = own;
    return made;
}

SdlBackend::~SdlBackend() {
    if (!impl_) return;
    removeQuitSignals();
    closeAudio();
    if (impl_->texture != nullptr) SDL_DestroyTexture(impl_->texture);
    SDL_DestroyRenderer(impl_->renderer);
    SDL_DestroyWindow(impl_->window);
    SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
}

int SdlBackend::screenWidth() const { return impl_->width; }
int SdlBackend::screenHeight() const { return impl_->height; }
int SdlBackend::displayDepth() const { return impl_->depth; }

void SdlBackend::presentFrame(const std::uint8_t* pixels, int width, int height, int pitchBytes, int depth) {
    Impl& d = *impl_;
    if (pixels == nullptr || width <= 0 || height <= 0) return;
    // One texture format whatever the depth, the window's own: the renderer then copies without
    // converting pixel by pixel, which is what made a frame cost milliseconds.
    const Uint32 format = SDL_PIXELFORMAT_RGB888;
    if (d.texture == nullptr || d.textureWidth != width || d.textureHeight != height || d.textureFormat != format) {
        if (d.texture != nullptr) SDL_DestroyTexture(d.texture);
        d.texture = SDL_CreateTexture(d.renderer, format, SDL_TEXTUREACCESS_STREAMING, width, height);
        d.textureWidth = width;
        d.textureHeight = height;
        d.textureFormat = format;
        d.shown.clear();  // the new texture holds nothing yet
        if (d.texture == nullptr) return;
    }
    // The game flushes every tick, also when nothing moved (half the frames of a menu), and mostly
    // only a band of it moves (the menu's clouds): only the rows that changed are converted, put into
    // the texture and copied to the window.
    const std::size_t rowBytes = static_cast<std::size_t>(width) * (depth == 16 ? 2 : 4);
    const std::size_t frameBytes = rowBytes * static_cast<std::size_t>(height);
    const bool whole = d.shown.size() != frameBytes || d.shownDepth != depth;
    if (whole) d.shown.resize(frameBytes);
    d.shownDepth = depth;
    d.bands.clear();
    for (int y = 0; y < height;) {
        auto changed = [&](int row) {
            const std::uint8_t* from = pixels + static_cast<std::ptrdiff_t>(row) * pitchBytes;
            std::uint8_t* kept = d.shown.data() + rowBytes * static_cast<std::size_t>(row);
            if (!whole && std::memcmp(kept, from, rowBytes) == 0) return false;
            std::memcpy(kept, from, rowBytes);
            return true;
        };
        if (!changed(y)) {
            ++y;
            continue;
        }
        const int first = y++;
        while (y < height && changed(y)) ++y;
        d.bands.push_back(SDL_Rect{0, first, width, y - first});
    }
    if (d.bands.empty()) return;
    for (const SDL_Rect& band : d.bands) {
        void* texels = nullptr;
        int texelPitch = 0;
        if (SDL_LockTexture(d.texture, &band, &texels, &texelPitch) != 0) {
            d.shown.clear();  // not shown: the next frame is put in whole
            return;
        }
        SDL_ConvertPixels(width, band.h, depth == 16 ? SDL_PIXELFORMAT_RGB565 : SDL_PIXELFORMAT_RGB888,
                          d.shown.data() + rowBytes * static_cast<std::size_t>(band.y), static_cast<int>(rowBytes), format,
                          texels, texelPitch);
        SDL_UnlockTexture(d.texture);
    }
    if (d.drawsInPlace()) {
        for (const SDL_Rect& band : d.bands) SDL_RenderCopy(d.renderer, d.texture, &band, &band);
        SDL_RenderPresent(d.renderer);
    } else {
        d.redraw();
    }
}

void SdlBackend::pollEvents(bool wait) {
    Impl& d = *impl_;
    // Messages posted by other threads end the wait (wake()).
    if (wait) d.waitUntil(std::nullopt);
    if (takeQuitRequest()) postHostInput(WM_CLOSE, 0, 0);
    SDL_Event e;
    while (SDL_PollEvent(&e) != 0) {
        if (e.type == d.wakeEvent) continue;
        switch (e.type) {
            case SDL_QUIT: postHostInput(WM_CLOSE, 0, 0); break;
            case SDL_KEYDOWN:
            case SDL_KEYUP: {
                bool down = e.type == SDL_KEYDOWN;
                if (e.key.repeat != 0) break;
                if (e.key.keysym.sym == SDLK_r && (e.key.keysym.mod & KMOD_CTRL) != 0) {
                    if (down) rotate();
                    break;
                }
                if (UINT vk = virtualKey(e.key.keysym.sym)) postHostKey(vk, down);
                break;
            }
            case SDL_MOUSEBUTTONDOWN:
                if (e.button.button == SDL_BUTTON_LEFT) {
                    d.pointerHeld = true;
                    postHostInput(WM_LBUTTONDOWN, MK_LBUTTON, d.pointerPosition(e.button.x, e.button.y));
                }
                break;
            case SDL_MOUSEBUTTONUP:
                if (e.button.button == SDL_BUTTON_LEFT && d.pointerHeld) {
                    d.pointerHeld = false;
                    postHostInput(WM_LBUTTONUP, 0, d.pointerPosition(e.button.x, e.button.y));
                }
                break;
            case SDL_MOUSEMOTION:
                // A touch screen knows no hovering.
                if (d.pointerHeld) postHostInput(WM_MOUSEMOVE, MK_LBUTTON, d.pointerPosition(e.motion.x, e.motion.y));
                break;
            case SDL_WINDOWEVENT: d.windowEvent(e.window.event); break;
            default: break;
        }
    }
}

void SdlBackend::waitEvents(std::uint32_t milliseconds) {
    if (milliseconds == 0xFFFFFFFFu) {
        impl_->waitUntil(std::nullopt);
    } else if (milliseconds != 0) {
        // Under a tick source (tests) no real moment belongs to the tick: no waiting then.
        if (auto until = realTickMoment(GetTickCount() + milliseconds)) impl_->waitUntil(until);
    }
    pollEvents(false);
}

void SdlBackend::wake() {
    Impl& d = *impl_;
    if (d.noDisplay) {
        {
            std::lock_guard<std::mutex> hold(d.wakeLock);
            d.woken = true;
        }
        d.wakeChanged.notify_all();
        return;
    }
    SDL_Event e{};
    e.type = d.wakeEvent;
    SDL_PushEvent(&e);
}

void SdlBackend::showWindow(bool shown) {
    if (shown) SDL_ShowWindow(impl_->window);
}

void SdlBackend::raiseWindow() {
    if ((SDL_GetWindowFlags(impl_->window) & SDL_WINDOW_MINIMIZED) != 0) SDL_RestoreWindow(impl_->window);
    SDL_RaiseWindow(impl_->window);
}

void SdlBackend::lowerWindow() { SDL_MinimizeWindow(impl_->window); }

bool SdlBackend::openAudio(int sampleRate, int channels) {
    Impl& d = *impl_;
    if (d.audio != 0) return true;
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) return false;
    SDL_AudioSpec want{};
    want.freq = sampleRate;
    want.format = AUDIO_S16SYS;
    want.channels = static_cast<Uint8>(channels);
    want.samples = 1024;
    want.callback = &Impl::audioCallback;
    SDL_AudioSpec have{};
    d.audio = SDL_OpenAudioDevice(nullptr, 0, &want, &have, 0);
    if (d.audio == 0) {
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return false;
    }
    SDL_PauseAudioDevice(d.audio, 0);
    return true;
}

void SdlBackend::closeAudio() {
    Impl& d = *impl_;
    if (d.audio == 0) return;
    SDL_CloseAudioDevice(d.audio);
    d.audio = 0;
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

void SdlBackend::showMessage(const std::string& caption, const std::string& text, unsigned type) {
    Backend::showMessage(caption, text, type);
    Impl& d = *impl_;
    const bool windowShown = (SDL_GetWindowFlags(d.window) & SDL_WINDOW_SHOWN) != 0;
    MessageBoxShown shown;
    if (windowShown) {
        if (!placeOnScreen(d.window, &shown.over.x, &shown.over.y, &shown.over.width, &shown.over.height)) {
            SDL_GetWindowPosition(d.window, &shown.over.x, &shown.over.y);
            SDL_GetWindowSize(d.window, &shown.over.width, &shown.over.height);
        }
    } else {
        SDL_Rect display{0, 0, d.width, d.height};
        SDL_GetDisplayBounds(std::max(0, SDL_GetWindowDisplayIndex(d.window)), &display);
        shown.over = {display.x, display.y, display.w, display.h};
    }
    const MessageBoxPicture picture = drawMessageBox(fromUtf8(caption), fromUtf8(text), shown.over.width);
    shown.box = {shown.over.x + (shown.over.width - picture.width) / 2, shown.over.y + (shown.over.height - picture.height) / 2,
                 picture.width, picture.height};
    SDL_Window* box = SDL_CreateWindow(caption.c_str(), shown.box.x, shown.box.y, picture.width, picture.height,
                                       SDL_WINDOW_HIDDEN | SDL_WINDOW_SKIP_TASKBAR);
    if (box == nullptr) return;  // standard error has said it
    SDL_Surface* image = SDL_CreateRGBSurfaceWithFormatFrom(const_cast<std::uint32_t*>(picture.pixels.data()), picture.width,
                                                            picture.height, 32, picture.width * 4, SDL_PIXELFORMAT_RGB888);
    auto present = [&] {
        SDL_Surface* surface = SDL_GetWindowSurface(box);
        if (surface == nullptr || image == nullptr) return;
        SDL_BlitSurface(image, nullptr, surface, nullptr);
        SDL_UpdateWindowSurface(box);
    };
    if (windowShown) SDL_SetWindowModalFor(box, d.window);
    SDL_ShowWindow(box);
    SDL_RaiseWindow(box);
    SDL_SetWindowInputFocus(box);
    present();
    if (d.boxWatcher) {
        placeOnScreen(box, &shown.box.x, &shown.box.y, &shown.box.width, &shown.box.height);
        d.boxWatcher(shown);
    }

    const Uint32 boxId = SDL_GetWindowID(box);
    const Uint32 gameId = SDL_GetWindowID(d.window);
    bool open = true;
    bool quit = false;
    SDL_Keycode pressed = SDLK_UNKNOWN;  // a key closes the box on its release, once pressed in it
    bool buttonHeld = false;
    auto handle = [&](const SDL_Event& e) {
        switch (e.type) {
            case SDL_QUIT: quit = true; break;
            case SDL_WINDOWEVENT:
                if (e.window.windowID == boxId) {
                    if (e.window.event == SDL_WINDOWEVENT_CLOSE) open = false;
                    else if (e.window.event == SDL_WINDOWEVENT_EXPOSED || e.window.event == SDL_WINDOWEVENT_SHOWN) present();
                } else if (e.window.windowID == gameId) {
                    // The game hears of its window as it would behind any other window.
                    if (e.window.event == SDL_WINDOWEVENT_CLOSE) quit = true;
                    else d.windowEvent(e.window.event);
                }
                break;
            case SDL_KEYDOWN:
                if (e.key.repeat == 0) pressed = e.key.keysym.sym;
                break;
            case SDL_KEYUP:
                switch (e.key.keysym.sym) {
                    case SDLK_RETURN:
                    case SDLK_KP_ENTER:
                    case SDLK_ESCAPE:
                    case SDLK_SPACE:
                    case SDLK_F1:
                        if (e.key.keysym.sym == pressed) open = false;
                        break;
                    default: break;
                }
                pressed = SDLK_UNKNOWN;
                break;
            case SDL_MOUSEBUTTONDOWN:
                if (e.button.windowID == boxId && e.button.button == SDL_BUTTON_LEFT)
                    buttonHeld = picture.onButton(e.button.x, e.button.y);
                break;
            case SDL_MOUSEBUTTONUP:
                if (e.button.windowID == boxId && e.button.button == SDL_BUTTON_LEFT && buttonHeld &&
                    picture.onButton(e.button.x, e.button.y))
                    open = false;
                buttonHeld = false;
                break;
            default: break;  // the game takes no input while its box is open
        }
    };
    while (open && !quit) {
        if (takeQuitRequest()) {
            quit = true;
            break;
        }
        SDL_Event e;
        // Short waits: a quit signal does not wake SDL.
        if (SDL_WaitEventTimeout(&e, 50) == 0) continue;
        do handle(e);
        while (open && !quit && SDL_PollEvent(&e) != 0);
    }
    SDL_FreeSurface(image);
    SDL_DestroyWindow(box);
    if (quit) postHostInput(WM_CLOSE, 0, 0);
    // The keyboard goes back to the game (without a window manager nobody else would give it).
    if (windowShown) SDL_SetWindowInputFocus(d.window);
}

void SdlBackend::watchMessageBoxes(std::function<void(const MessageBoxShown&)> watcher) {
    impl_->boxWatcher = std::move(watcher);
}

void SdlBackend::rotate() {
    Impl& d = *impl_;
    std::swap(d.width, d.height);
    int w = 0;
    int h = 0;
    SDL_GetWindowSize(d.window, &w, &h);
    SDL_SetWindowSize(d.window, h, w);
    screenSizeChanged();
}

void SdlBackend::pushKey(const std::string& keyName, bool down, bool ctrl) {
    SDL_Event e{};
    e.type = down ? SDL_KEYDOWN : SDL_KEYUP;
    e.key.windowID = SDL_GetWindowID(impl_->window);
    e.key.state = down ? SDL_PRESSED : SDL_RELEASED;
    e.key.keysym.sym = SDL_GetKeyFromName(keyName.c_str());
    e.key.keysym.scancode = SDL_GetScancodeFromKey(e.key.keysym.sym);
    e.key.keysym.mod = ctrl ? KMOD_LCTRL : KMOD_NONE;
    SDL_PushEvent(&e);
    if (impl_->noDisplay) wake();  // without a display nothing else ends a wait for it
}

void SdlBackend::pushPointer(int x, int y, int button) {
    Impl& d = *impl_;
    SDL_Rect view = d.viewport();
    double s = d.outputScale();
    int wx = static_cast<int>((view.x + (x + 0.5) * view.w / d.width) / s);
    int wy = static_cast<int>((view.y + (y + 0.5) * view.h / d.height) / s);
    SDL_Event e{};
    if (button == 0) {
        e.type = SDL_MOUSEMOTION;
        e.motion.windowID = SDL_GetWindowID(d.window);
        e.motion.x = wx;
        e.motion.y = wy;
        e.motion.state = d.pointerHeld ? SDL_BUTTON_LMASK : 0;
    } else {
        e.type = button > 0 ? SDL_MOUSEBUTTONDOWN : SDL_MOUSEBUTTONUP;
        e.button.windowID = SDL_GetWindowID(d.window);
        e.button.button = SDL_BUTTON_LEFT;
        e.button.state = button > 0 ? SDL_PRESSED : SDL_RELEASED;
        e.button.clicks = 1;
        e.button.x = wx;
        e.button.y = wy;
    }
    SDL_PushEvent(&e);
    if (impl_->noDisplay) wake();  // without a display nothing else ends a wait for it
}

void SdlBackend::pushFocus(bool gained) {
    SDL_Event e{};
    e.type = SDL_WINDOWEVENT;
    e.window.windowID = SDL_GetWindowID(impl_->window);
    e.window.event = gained ? SDL_WINDOWEVENT_FOCUS_GAINED : SDL_WINDOWEVENT_FOCUS_LOST;
    SDL_PushEvent(&e);
    if (impl_->noDisplay) wake();  // without a display nothing else ends a wait for it
}

std::uint32_t SdlBackend::windowPixel(int x, int y) {
    Impl& d = *impl_;
    SDL_Rect view = d.viewport();
    // Drawn in place, the window's surface is what it shows; else the frame is drawn again to be read.
    const bool inPlace = d.drawsInPlace();
    if (!inPlace) d.draw();
    SDL_Rect at{view.x + (2 * x + 1) * view.w / (2 * d.width), view.y + (2 * y + 1) * view.h / (2 * d.height), 1, 1};
    Uint32 pixel = 0;
    bool read = SDL_RenderReadPixels(d.renderer, &at, SDL_PIXELFORMAT_RGB888, &pixel, 4) == 0;
    if (!inPlace) SDL_RenderPresent(d.renderer);
    return read ? pixel & 0xFFFFFF : 0xFFFFFFFFu;
}

std::vector<std::uint32_t> SdlBackend::windowImage() {
    Impl& d = *impl_;
    int ow = 0;
    int oh = 0;
    if (SDL_GetRendererOutputSize(d.renderer, &ow, &oh) != 0 || ow <= 0 || oh <= 0) return {};
    SDL_Rect view = d.viewport();
    const bool inPlace = d.drawsInPlace();
    if (!inPlace) d.draw();
    std::vector<Uint32> output(static_cast<std::size_t>(ow) * static_cast<std::size_t>(oh));
    bool read = SDL_RenderReadPixels(d.renderer, nullptr, SDL_PIXELFORMAT_RGB888, output.data(), ow * 4) == 0;
    if (!inPlace) SDL_RenderPresent(d.renderer);
    if (!read) return {};
    // Each logical pixel is sampled at its centre, as windowPixel does.
    std::vector<std::uint32_t> image(static_cast<std::size_t>(d.width) * static_cast<std::size_t>(d.height));
    for (int y = 0; y < d.height; ++y) {
        int oy = std::clamp(view.y + (2 * y + 1) * view.h / (2 * d.height), 0, oh - 1);
        for (int x = 0; x < d.width; ++x) {
            int ox = std::clamp(view.x + (2 * x + 1) * view.w / (2 * d.width), 0, ow - 1);
            image[static_cast<std::size_t>(y) * d.width + x] = output[static_cast<std::size_t>(oy) * ow + ox] & 0xFFFFFF;
        }
    }
    return image;
}

}  // namespace ce
