/*
 * Derives an accent colour from an icon. `color` scales the image into a 24×24 transparent bitmap,
 * `pixels` reads it, and one of two strategies sums weighted colours in `Sums`. `finished`
 * converts the mean to HSB and raises saturation and brightness to their minimums. The cluster
 * strategy bins colourful pixels into 36 hue bins, picks the window of three neighbouring bins
 * with the most weight, and averages only the pixels within one bin of its centre. When the
 * cluster finds nothing usable, `color` falls back to the average. The method comes from the
 * environment, read once per process.
 */
#include "Kivo/Icons/IconAccentColor.h"

#include <QPainter>
#include <algorithm>
#include <array>
#include <cmath>
#include <cstdlib>
#include <vector>

namespace kivo {

namespace {

// Each bin spans 10 degrees of hue.
constexpr int hueBins = 36;

struct Rgba {
    double red;
    double green;
    double blue;
    double alpha;
};

struct Hsb {
    double hue;  // fraction of the circle; 0 for greys
    double saturation;
    double brightness;
};

// Hue is returned as a fraction of the circle. For example, (1, 0.5, 0) has red as its maximum and
// a delta of 1, so hue = 0.5 / 6 ≈ 0.083 (30°), saturation 1 and brightness 1.
Hsb hsb(double red, double green, double blue) {
    const double max = std::max({red, green, blue});
    const double min = std::min({red, green, blue});
    const double delta = max - min;
    Hsb result{0, max > 0 ? delta / max : 0, max};
    if (delta <= 0) return result;
    double hue = 0;
    if (max == red)
        hue = (green - blue) / delta;
    else if (max == green)
        hue = 2 + (blue - red) / delta;
    else
        hue = 4 + (red - green) / delta;
    hue /= 6;
    // The hue goes negative when red is the maximum and blue exceeds green. For example, (1, 0,
    // 0.5) gives −0.5 / 6, which wraps to about 0.917.
    if (hue < 0) hue += 1;
    result.hue = hue;
    return result;
}

struct Sums {
    double red = 0;
    double green = 0;
    double blue = 0;
    double weight = 0;

    void add(const Rgba& color, double w) {
        red += color.red * w;
        green += color.green * w;
        blue += color.blue * w;
        weight += w;
    }
};

std::optional<QColor> finished(const Sums& sums) {
    // `!(weight > 0)` also rejects a NaN weight.
    if (!(sums.weight > 0)) return std::nullopt;
    const Hsb average = hsb(sums.red / sums.weight, sums.green / sums.weight, sums.blue / sums.weight);
    // The hue comes from the mean RGB, not from averaged hue angles, so reds on either side of the
    // 0/1 seam do not average to cyan.
    return QColor::fromHsvF(static_cast<float>(average.hue),
                            static_cast<float>(std::max(average.saturation, IconAccentColor::minimumSaturation)),
                            static_cast<float>(std::max(average.brightness, IconAccentColor::minimumBrightness)), 1.0f);
}

// Pixels row by row from the top, as unpremultiplied components.
std::vector<Rgba> pixels(const QImage& bitmap) {
    std::vector<Rgba> result;
    result.reserve(static_cast<std::size_t>(bitmap.width() * bitmap.height()));
    for (int y = 0; y < bitmap.height(); ++y)
        for (int x = 0; x < bitmap.width(); ++x) {
            const QColor color = bitmap.pixelColor(x, y);
            result.push_back({color.redF(), color.greenF(), color.blueF(), color.alphaF()});
        }
    return result;
}

std::optional<QColor> legacyAverage(const std::vector<Rgba>& pixels) {
    Sums sums;
    for (const Rgba& pixel : pixels) {
        if (pixel.alpha <= 0.5) continue;
        // Adding 0.05 lets greys still count: a pure grey weighs 0.05 against 1.05 for a fully
        // saturated pixel, about 21 times less.
        sums.add(pixel, hsb(pixel.red, pixel.green, pixel.blue).saturation + 0.05);
    }
    return finished(sums);
}

std::optional<QColor> prominentCluster(const std::vector<Rgba>& pixels) {
    struct Sample {
        Rgba color;
        int bin;
        double weight;
    };
    std::array<double, hueBins> bins{};
    std::vector<Sample> samples;
    std::size_t opaque = 0;
    for (const Rgba& pixel : pixels) {
        if (pixel.alpha <= 0.5) continue;
        ++opaque;
        const Hsb color = hsb(pixel.red, pixel.green, pixel.blue);
        // Pale or dark pixels are left out of the bins but were already counted as opaque, so they
        // still count toward the 1% test below.
        if (color.saturation < 0.2 || color.brightness < 0.15) continue;
        // The `min` keeps a hue that rounds to exactly 1 inside the last bin. A hue of 0.5 lands
        // in bin 18.
        const int bin = std::min(static_cast<int>(color.hue * hueBins), hueBins - 1);
        const double weight = color.saturation * pixel.alpha;
        bins[static_cast<std::size_t>(bin)] += weight;
        samples.push_back({pixel, bin, weight});
    }
    // A few colourful pixels in a grey icon are antialiasing or a badge, not its colour.
    if (samples.empty() || static_cast<double>(samples.size()) < 0.01 * static_cast<double>(opaque))
        return std::nullopt;

    // The index wraps, so bins 35 and 0 count as neighbours.
    const auto at = [&](int i) { return bins[static_cast<std::size_t>((i + hueBins) % hueBins)]; };
    int winner = 0;
    double best = -1;
    for (int i = 0; i < hueBins; ++i) {
        const double score = at(i - 1) + at(i) + at(i + 1);
        // The comparison is strict, so on a tie the lowest index wins.
        if (score > best) {
            best = score;
            winner = i;
        }
    }
    Sums sums;
    for (const Sample& sample : samples) {
        const int distance = std::abs(sample.bin - winner);
        // Distance is measured around the circle: bin 35 against a winner of 0 is 35 apart one way
        // and 1 the other, so it is included.
        if (std::min(distance, hueBins - distance) <= 1) sums.add(sample.color, sample.weight);
    }
    return finished(sums);
}

} // namespace

IconAccentColor::Method IconAccentColor::configuredMethod() {
    // A function-local static is initialised only once, and safely across threads, so the
    // environment is read a single time.
    static const Method configured = [] {
        const char* value = std::getenv("KIVO_ACCENT_METHOD");
        return method(value ? std::optional<std::string_view>(value) : std::nullopt);
    }();
    return configured;
}

IconAccentColor::Method IconAccentColor::method(std::optional<std::string_view> environmentValue) {
    // An empty optional never compares equal, so an unset variable selects the cluster.
    return environmentValue == "legacy" ? Method::legacyAverage : Method::prominentCluster;
}

std::optional<QColor> IconAccentColor::color(const QImage& image, Method method) {
    QImage bitmap(sampleSize, sampleSize, QImage::Format_ARGB32_Premultiplied);
    if (bitmap.isNull()) return std::nullopt;
    bitmap.fill(Qt::transparent);
    {
        QPainter painter(&bitmap);
        if (!painter.isActive()) return std::nullopt;
        painter.setRenderHint(QPainter::SmoothPixmapTransform);
        // The icon is stretched to fill the square whatever its aspect ratio. Smooth transform
        // blends the source pixels that fall into each sample.
        painter.drawImage(QRectF(0, 0, sampleSize, sampleSize), image);
    }
    const std::vector<Rgba> read = pixels(bitmap);
    if (method == Method::legacyAverage) return legacyAverage(read);
    // Falls back to the average when the cluster rejects the icon as too grey.
    if (std::optional<QColor> cluster = prominentCluster(read)) return cluster;
    return legacyAverage(read);
}

} // namespace kivo
