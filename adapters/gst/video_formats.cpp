// SPDX-License-Identifier: GPL-3.0-or-later

#include "adapters/gst/video_formats.h"

#include <algorithm>
#include <string>
#include <utility>

namespace {

// Reduces GStreamer caps, whose fields may be single values, lists or ranges, to a flat list of
// concrete formats. formatsFromCaps goes through the caps structures and combines what stringsOf,
// sizesOf and ratesOf read from each; a field of a type they do not handle gives an empty list and
// so no formats for that structure. The two pad functions feed it, one with what a pad could
// deliver and the other with what it has negotiated. Rate holds a frame rate as a fraction, so
// that rates such as 30000/1001 stay exact.
struct Rate {
    int numerator;
    int denominator;
};

constexpr std::pair<int, int> kCommonSizes[] = {{1920, 1080}, {1280, 720}, {800, 600}, {640, 480},
                                                {352, 288},   {320, 240},  {176, 144}, {160, 120}};
constexpr int kCommonRates[] = {60, 30, 25, 20, 15, 10, 5};

// A missing field gives one empty string rather than an empty list, because formatsFromCaps loops
// over the result and would otherwise skip the structure altogether.
std::vector<std::string> stringsOf(const GValue* value) {
    if (!value) {
        return {""};
    }
    if (G_VALUE_HOLDS_STRING(value)) {
        return {g_value_get_string(value)};
    }
    std::vector<std::string> strings;
    if (GST_VALUE_HOLDS_LIST(value)) {
        for (guint i = 0; i < gst_value_list_get_size(value); ++i) {
            const GValue* item = gst_value_list_get_value(value, i);
            if (G_VALUE_HOLDS_STRING(item)) {
                strings.emplace_back(g_value_get_string(item));
            }
        }
    }
    return strings;
}

// Both ends belong to the range, and steps are counted from the minimum. For 32 to 640 in steps of
// 16, 352 fits because 320 is a multiple of 16, while 360 does not.
bool inIntRange(const GValue* range, int value) {
    const int step = std::max(1, gst_value_get_int_range_step(range));
    const int minimum = gst_value_get_int_range_min(range);
    return value >= minimum && value <= gst_value_get_int_range_max(range) &&
           (value - minimum) % step == 0;
}

// Width and height pairs: fixed values and lists combine freely; ranges offer the common
// sizes inside them.
std::vector<std::pair<int, int>> sizesOf(const GstStructure* structure) {
    // Without both dimensions no size can be offered, and the structure adds nothing.
    const GValue* width = gst_structure_get_value(structure, "width");
    const GValue* height = gst_structure_get_value(structure, "height");
    if (!width || !height) {
        return {};
    }
    // Reads a single integer or a list of them; entries of other types in a list are left out.
    auto fixedInts = [](const GValue* value) {
        std::vector<int> ints;
        if (G_VALUE_HOLDS_INT(value)) {
            ints.push_back(g_value_get_int(value));
        } else if (GST_VALUE_HOLDS_LIST(value)) {
            for (guint i = 0; i < gst_value_list_get_size(value); ++i) {
                const GValue* item = gst_value_list_get_value(value, i);
                if (G_VALUE_HOLDS_INT(item)) {
                    ints.push_back(g_value_get_int(item));
                }
            }
        }
        return ints;
    };
    std::vector<std::pair<int, int>> sizes;
    // One range is enough to turn to the common sizes; the other dimension must then contain the
    // common value itself. A fixed width of 640 with heights from 1 to 1080 gives only 640 x 480.
    // A range that holds no common size gives nothing.
    if (GST_VALUE_HOLDS_INT_RANGE(width) || GST_VALUE_HOLDS_INT_RANGE(height)) {
        for (const auto& [w, h] : kCommonSizes) {
            const bool widthFits = GST_VALUE_HOLDS_INT_RANGE(width)
                                       ? inIntRange(width, w)
                                       : std::ranges::count(fixedInts(width), w) > 0;
            const bool heightFits = GST_VALUE_HOLDS_INT_RANGE(height)
                                        ? inIntRange(height, h)
                                        : std::ranges::count(fixedInts(height), h) > 0;
            if (widthFits && heightFits) {
                sizes.emplace_back(w, h);
            }
        }
        return sizes;
    }
    // Each width goes with each height: widths 640 and 320 with heights 480 and 240 give four
    // sizes, 640 x 240 among them.
    for (int w : fixedInts(width)) {
        for (int h : fixedInts(height)) {
            sizes.emplace_back(w, h);
        }
    }
    return sizes;
}

std::vector<Rate> ratesOf(const GstStructure* structure) {
    const GValue* rate = gst_structure_get_value(structure, "framerate");
    if (!rate) {
        // GStreamer writes an unknown or variable rate as 0/1; using it here keeps a structure
        // without a frame rate in the list.
        return {{0, 1}};
    }
    std::vector<Rate> rates;
    auto addFraction = [&rates](const GValue* value) {
        if (GST_VALUE_HOLDS_FRACTION(value)) {
            rates.push_back({gst_value_get_fraction_numerator(value),
                             gst_value_get_fraction_denominator(value)});
        }
    };
    if (GST_VALUE_HOLDS_FRACTION_RANGE(rate)) {
        const GValue* minimum = gst_value_get_fraction_range_min(rate);
        const GValue* maximum = gst_value_get_fraction_range_max(rate);
        for (int common : kCommonRates) {
            GValue candidate = G_VALUE_INIT;
            g_value_init(&candidate, GST_TYPE_FRACTION);
            gst_value_set_fraction(&candidate, common, 1);
            // Both ends are included. From 5/1 to 30000/1001, about 29.97, the rate 30 falls
            // outside and 25 is the first one offered.
            if (gst_value_compare(&candidate, minimum) != GST_VALUE_LESS_THAN &&
                gst_value_compare(&candidate, maximum) != GST_VALUE_GREATER_THAN) {
                rates.push_back({common, 1});
            }
            g_value_unset(&candidate);
        }
    } else if (GST_VALUE_HOLDS_LIST(rate)) {
        for (guint i = 0; i < gst_value_list_get_size(rate); ++i) {
            addFraction(gst_value_list_get_value(rate, i));
        }
    } else {
        addFraction(rate);
    }
    return rates;
}

}  // namespace

// Null or empty caps give an empty list. Within a structure the rate changes fastest, then the
// size, then the pixel format: two pixel formats, three sizes and two rates make twelve entries.
std::vector<VideoFormat> formatsFromCaps(const GstCaps* caps) {
    std::vector<VideoFormat> formats;
    if (!caps) {
        return formats;
    }
    for (guint i = 0; i < gst_caps_get_size(caps); ++i) {
        const GstStructure* structure = gst_caps_get_structure(caps, i);
        const std::string mediaType = gst_structure_get_name(structure);
        // Other media types, such as H.264 streams, are not offered.
        if (mediaType != "video/x-raw" && mediaType != "image/jpeg") {
            continue;
        }
        const std::vector<std::string> pixelFormats =
            mediaType == "image/jpeg" ? std::vector<std::string>{""}
                                      : stringsOf(gst_structure_get_value(structure, "format"));
        for (const std::string& pixelFormat : pixelFormats) {
            for (const auto& [width, height] : sizesOf(structure)) {
                for (const Rate& rate : ratesOf(structure)) {
                    const VideoFormat format{mediaType, pixelFormat,    width,
                                             height,    rate.numerator, rate.denominator};
                    // Structures of the same caps may overlap, for instance when they differ only
                    // in a field not read here. The first occurrence keeps its place.
                    if (std::ranges::find(formats, format) == formats.end()) {
                        formats.push_back(format);
                    }
                }
            }
        }
    }
    return formats;
}

std::vector<VideoFormat> formatsOfPad(GstElement* element, const char* padName,
                                      const char* restriction) {
    GstPad* pad = gst_element_get_static_pad(element, padName);
    if (!pad) {
        return {};
    }
    GstCaps* filter = restriction ? gst_caps_from_string(restriction) : nullptr;
    // The query only borrows the filter and returns caps of its own, so both are released below.
    GstCaps* caps = gst_pad_query_caps(pad, filter);
    std::vector<VideoFormat> formats = formatsFromCaps(caps);
    gst_caps_unref(caps);
    if (filter) {
        gst_caps_unref(filter);
    }
    gst_object_unref(pad);
    return formats;
}

// A null element and a pad that does not exist are answered like a pad not yet negotiated, with a
// default VideoFormat.
VideoFormat currentFormatOfPad(GstElement* element, const char* padName) {
    VideoFormat current;
    GstPad* pad = element ? gst_element_get_static_pad(element, padName) : nullptr;
    if (!pad) {
        return current;
    }
    if (GstCaps* caps = gst_pad_get_current_caps(pad)) {
        const std::vector<VideoFormat> formats = formatsFromCaps(caps);
        if (!formats.empty()) {
            // Negotiated caps are fixed, so there is one format at most; the list is empty for a
            // media type formatsFromCaps skips.
            current = formats.front();
        }
        gst_caps_unref(caps);
    }
    gst_object_unref(pad);
    return current;
}

// VideoPipeline uses this both for the caps it starts the test picture with and for the format it
// reports, so the two agree.
VideoFormat defaultTestPictureFormat() {
    return {"video/x-raw", "BGRx", 160, 120, 15, 1};
}
