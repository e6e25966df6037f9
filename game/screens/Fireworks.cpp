#include "game/screens/Fireworks.h"

#include <algorithm>

#include "game/frame/MathRoutines.h"
#include "game/frame/ScreenLayout.h"
#include "game/screens/ScreenEngine.h"
#include "game/ui/Sprites.h"
#include "game/ui/Viewport.h"
#include "graphics/Graphics.h"

namespace gild {

std::uint32_t sparkState = 0;

namespace {
// The hash runs on unsigned 32-bit words so that its wrapping is defined; every shift below is
// followed by a mask that clears the bits where an arithmetic and a logical shift differ.
constexpr std::uint32_t kHashKey = 0x36728AE2u;
constexpr std::uint32_t kHashStep = 138805u;
constexpr std::uint32_t kMixFactor = 612124363u;
constexpr std::uint32_t kStreamA = 152855u;
constexpr std::uint32_t kStreamB = 1298577u;
constexpr std::uint32_t kStreamBFactor = 1739u;
constexpr std::int32_t kBurstMargin = 96;
constexpr std::int32_t kPeriodUnits = 256;
constexpr std::int32_t kLastPhase = 1024;
constexpr std::int32_t kFlashPhases = 256;
constexpr std::int32_t kSparkLife = 767;
constexpr std::int32_t kSinkPixels = 48;

std::uint32_t next(std::uint32_t s) { return (s + kHashStep) ^ kHashKey; }
std::uint32_t mix(std::uint32_t s) { return s * kMixFactor + 11u; }

// Where the burst of a visible phase stands and how it is drawn; the remainders need a viewport
// wider than 96 pixels and more than 192 high, and a smaller one shows no burst.
void paintStreamBurst(const Ref<Graphics>& g, std::uint32_t s0, std::int32_t phase) {
    std::int32_t spanX = viewportWidth - kBurstMargin;
    std::int32_t spanY = viewportHeight / 2 - kBurstMargin;
    if (spanX <= 0 || spanY <= 0) return;
    std::uint32_t s1 = next(s0);
    std::int32_t x = static_cast<std::int32_t>(((mix(s1) >> 3) & 0x0FFFFFFFu) % static_cast<std::uint32_t>(spanX));
    std::uint32_t s2 = next(s1);
    std::int32_t y = static_cast<std::int32_t>(((mix(s2) >> 3) & 0x0FFFFFFFu) % static_cast<std::uint32_t>(spanY));
    std::uint32_t s3 = next(s2);
    sparkState = s3;
    std::int32_t c = static_cast<std::int32_t>(((s3 * 11u + 11u) >> 4) & 3u);
    if (phase < kFlashPhases && burstColours) paintBurstFlash(g, phase, burstColours->data[c]);
    paintBurst(g, x + kBurstMargin / 2, y + kBurstMargin / 2, c, phase);
}

bool visible(std::int32_t phase) { return phase >= 1 && phase <= kLastPhase; }
}  // namespace

void paintFireworks(Ref<Graphics> g) {
    std::int32_t t = screenElapsed() >> 3;  // units of 8 ms; a burst period is 256 of them

    std::uint32_t a = (static_cast<std::uint32_t>(t >> 8) + kStreamA) ^ kHashKey;
    std::int32_t delayA = static_cast<std::int32_t>((mix(a) >> 3) & 0x3FFu);
    std::int32_t phaseA = (t & 0xFF) * 8 - delayA;
    if (visible(phaseA)) paintStreamBurst(g, a, phaseA);

    // The second stream runs half a period behind, with a delay of its own.
    std::int32_t tb = t + kPeriodUnits / 2;
    std::uint32_t b = (static_cast<std::uint32_t>(tb >> 8) + kStreamB) ^ kHashKey;
    sparkState = b;
    std::int32_t delayB = static_cast<std::int32_t>(((b * kStreamBFactor + 11u) >> 3) & 0x3FFu);
    std::int32_t phaseB = (tb & 0xFF) * 8 - delayB;
    if (visible(phaseB)) paintStreamBurst(g, b, phaseB);
}

void paintBurstFlash(Ref<Graphics> g, std::int32_t phase, std::int32_t colour) {
    std::int32_t alpha = phase < 129 ? phase : kFlashPhases - phase;
    fillTranslucent(std::move(g), viewportWidth, viewportHeight,
                    static_cast<std::int32_t>((static_cast<std::uint32_t>(alpha & 0xFF) << 24) |
                                              (static_cast<std::uint32_t>(colour) & 0xFFFFFFu)));
}

void paintBurst(Ref<Graphics> g, std::int32_t x, std::int32_t y, std::int32_t colourIndex, std::int32_t phase) {
    if (phase < kFlashPhases) {
        std::int32_t d = (kFlashPhases - phase) * kBurstMargin / kFlashPhases + 1;
        setColor(g, 0xFFFFFF);
        fillEllipse(g, x - d / 2, y - d / 2, d, d);
    }
    std::int32_t sink = phase * kSinkPixels / 768;
    for (std::int32_t i = 0; i < kSparksPerBurst; ++i) {
        std::uint32_t s = next(sparkState);
        std::int32_t age = static_cast<std::int32_t>((11u - s * 53u) & 0x7Fu) + phase;
        // The generator moves on for a hidden spark too, so the later sparks keep their places.
        sparkState = next(s);
        if (age < 1 || age > kSparkLife) continue;
        std::int32_t angle = static_cast<std::int32_t>((mix(sparkState) >> 4) & 0x07FFFFFFu);
        std::int32_t grown = age * 128 / 768;
        std::int32_t radius = mulSin(std::min(grown, 128), 96);
        std::int32_t dx = mulSin(angle, radius);
        std::int32_t dy = mulSin(angle + 128, radius);
        drawSprite(g, kSparkSprite, x + dx, y + dy + sink, colourIndex);
    }
}

}  // namespace gild
