// SPDX-License-Identifier: GPL-3.0-or-later

#include "files/mpeg_length.h"

#include <unistd.h>

#include <algorithm>
#include <array>
#include <cstring>
#include <vector>

namespace {

// Bitrates in kbit/s by [MPEG-1 or not][layer - 1][index].
constexpr std::array<std::array<std::array<int, 15>, 3>, 2> kKbps = {{
    {{{0, 32, 48, 56, 64, 80, 96, 112, 128, 144, 160, 176, 192, 224, 256},
      {0, 8, 16, 24, 32, 40, 48, 56, 64, 80, 96, 112, 128, 144, 160},
      {0, 8, 16, 24, 32, 40, 48, 56, 64, 80, 96, 112, 128, 144, 160}}},
    {{{0, 32, 64, 96, 128, 160, 192, 224, 256, 288, 320, 352, 384, 416, 448},
      {0, 32, 48, 56, 64, 80, 96, 112, 128, 160, 192, 224, 256, 320, 384},
      {0, 32, 40, 48, 56, 64, 80, 96, 112, 128, 160, 192, 224, 256, 320}}},
}};
// Sample rates by [version bits][index]: MPEG-2.5, none, MPEG-2, MPEG-1.
constexpr std::array<std::array<int, 3>, 4> kRates = {
    {{11025, 12000, 8000}, {0, 0, 0}, {22050, 24000, 16000}, {44100, 48000, 32000}}};

struct Frame {
    uint32_t header = 0;
    int64_t bytes = 0;
    int samples = 0;
};

// The frame whose header is these four bytes; none for bytes that are no frame header.
std::optional<Frame> frameOf(const uint8_t* at) {
    const uint32_t header =
        uint32_t{at[0]} << 24 | uint32_t{at[1]} << 16 | uint32_t{at[2]} << 8 | at[3];
    const int version = (header >> 19) & 3;
    const int layer = 4 - static_cast<int>((header >> 17) & 3);
    const int bitrate = (header >> 12) & 15;
    const int rateIndex = (header >> 10) & 3;
    if ((header >> 21) != 0x7ff || version == 1 || layer == 4 || bitrate == 0 || bitrate == 15 ||
        rateIndex == 3) {
        return std::nullopt;
    }
    const bool mpeg1 = version == 3;
    const int64_t bitsPerSecond = 1000LL * kKbps[mpeg1][layer - 1][bitrate];
    const int rate = kRates[version][rateIndex];
    const int padding = (header >> 9) & 1;
    Frame frame{header, 0, 0};
    if (layer == 1) {
        frame.bytes = (12 * bitsPerSecond / rate + padding) * 4;
        frame.samples = 384;
    } else {
        const int perSample = layer == 3 && !mpeg1 ? 72 : 144;
        frame.bytes = perSample * bitsPerSecond / rate + padding;
        frame.samples = layer == 3 && !mpeg1 ? 576 : 1152;
    }
    return frame;
}

// Whether the first frame is the header of counts an encoder writes ahead of the sound.
bool holdsACount(const std::vector<uint8_t>& frame) {
    const bool mpeg1 = ((frame[1] >> 3) & 3) == 3;
    const bool mono = ((frame[3] >> 6) & 3) == 3;
    const size_t sideInfo = mpeg1 ? (mono ? 17 : 32) : (mono ? 9 : 17);
    auto at = [&](size_t offset, const char* tag) {
        return offset + 4 <= frame.size() && std::memcmp(frame.data() + offset, tag, 4) == 0;
    };
    return at(4 + sideInfo, "Xing") || at(4 + sideInfo, "Info") || at(4 + 32, "VBRI");
}

// Where the sound starts: after an ID3v2 tag, which holds its size in 7-bit bytes.
int64_t soundStart(int fd) {
    uint8_t tag[10];
    if (pread(fd, tag, sizeof tag, 0) != sizeof tag || std::memcmp(tag, "ID3", 3) != 0) return 0;
    int64_t size = 0;
    for (int i = 6; i < 10; ++i) size = size << 7 | (tag[i] & 0x7f);
    const bool footer = (tag[5] & 0x10) != 0;
    return 10 + size + (footer ? 10 : 0);
}

}  // namespace

std::optional<MpegFrames> uncountedMpegFrames(int fd) {
    MpegFrames counted;
    int64_t at = soundStart(fd);
    // The frames' headers are read in blocks, not one call each: an hour holds tens of
    // thousands.
    std::vector<uint8_t> block(1 << 16);
    int64_t blockAt = -1;
    ssize_t blockBytes = 0;
    uint32_t firstHeader = 0;
    for (;;) {
        if (blockAt < 0 || at < blockAt || at + 4 > blockAt + blockBytes) {
            blockAt = at;
            blockBytes = pread(fd, block.data(), block.size(), at);
            if (blockBytes < 4) break;
        }
        const std::optional<Frame> frame = frameOf(block.data() + (at - blockAt));
        // Every frame of one recording has the first one's version, layer and rate.
        constexpr uint32_t kSameInEvery = 0xfffe0c00;
        if (!frame || (counted.frames > 0 &&
                       (frame->header & kSameInEvery) != (firstHeader & kSameInEvery))) {
            break;
        }
        if (counted.frames == 0) {
            std::vector<uint8_t> first(static_cast<size_t>(frame->bytes));
            if (pread(fd, first.data(), first.size(), at) != static_cast<ssize_t>(first.size()) ||
                holdsACount(first)) {
                return std::nullopt;
            }
            firstHeader = frame->header;
            counted.samplesPerFrame = frame->samples;
            counted.firstFrameBytes = frame->bytes - ((frame->header >> 9) & 1);
        }
        ++counted.frames;
        at += frame->bytes;
    }
    if (counted.frames < 2) return std::nullopt;
    return counted;
}

MpegShownLongEnough::MpegShownLongEnough(int fd, int64_t bytes, const MpegFrames& frames)
    : fd_(fd),
      bytes_(bytes),
      // The guess is the length, less an end tag, over the first frame's size, in frames: more
      // than there are, whatever the first frame's bitrate, and the shown end lies beyond the
      // file's.
      shown_(bytes + kEndTagBytes + (frames.frames + 2) * frames.firstFrameBytes) {
    uint8_t start[3] = {};
    if (bytes_ >= kEndTagBytes && pread(fd_, start, sizeof start, bytes_ - kEndTagBytes) == 3 &&
        std::memcmp(start, "TAG", 3) == 0) {
        endTag_ = kEndTagBytes;
    }
}

SNDFILE* MpegShownLongEnough::open(SF_INFO& info) {
    SF_VIRTUAL_IO io{&length, &seek, &read, &write, &tell};
    return sf_open_virtual(&io, SFM_READ, &info, this);
}

sf_count_t MpegShownLongEnough::length(void* self) {
    return static_cast<MpegShownLongEnough*>(self)->bytes_;
}

sf_count_t MpegShownLongEnough::seek(sf_count_t offset, int whence, void* self) {
    auto* file = static_cast<MpegShownLongEnough*>(self);
    const int64_t from = whence == SEEK_SET   ? 0
                         : whence == SEEK_CUR ? file->position_
                                              : file->shown_;
    if (from + offset < 0) return -1;
    file->position_ = from + offset;
    return file->position_;
}

sf_count_t MpegShownLongEnough::read(void* into, sf_count_t count, void* self) {
    auto* file = static_cast<MpegShownLongEnough*>(self);
    const int64_t tagAt = file->shown_ - kEndTagBytes;
    if (file->position_ >= tagAt) {
        // The last bytes shown, where the decoder looks for an end tag: the file's own, or
        // zeros where it has none.
        const int64_t intoTag = file->position_ - tagAt;
        const sf_count_t given = std::min<sf_count_t>(count, kEndTagBytes - intoTag);
        if (given <= 0) return 0;
        if (file->endTag_ == 0) {
            std::memset(into, 0, static_cast<size_t>(given));
        } else if (pread(file->fd_, into, static_cast<size_t>(given),
                         file->bytes_ - kEndTagBytes + intoTag) != given) {
            return -1;
        }
        file->position_ += given;
        return given;
    }
    // Between the sound and the shown end there is nothing: the sound ends where it ends.
    const int64_t soundEnd = file->bytes_ - file->endTag_;
    if (file->position_ >= soundEnd) return 0;
    const ssize_t got =
        pread(file->fd_, into, static_cast<size_t>(std::min(count, soundEnd - file->position_)),
              file->position_);
    if (got < 0) return -1;
    file->position_ += got;
    return got;
}

sf_count_t MpegShownLongEnough::write(const void*, sf_count_t, void*) {
    return 0;
}

sf_count_t MpegShownLongEnough::tell(void* self) {
    return static_cast<MpegShownLongEnough*>(self)->position_;
}
