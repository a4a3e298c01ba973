// SPDX-License-Identifier: GPL-3.0-or-later
// The length of an MPEG audio file that carries no count of its frames, counted from the
// frames themselves, and the file shown to libsndfile so that its decoder reads all of them.
// Given no count, the decoder guesses the length from the file's size and its first frame's
// bitrate, and libsndfile reads no further than that guess: a variable bitrate whose first
// frame is dense loses the end of the sound, one whose first frame is sparse seems cut short.
#pragma once

#include <sndfile.h>

#include <cstdint>
#include <optional>

struct MpegFrames {
    int64_t frames = 0;
    int samplesPerFrame = 0;
    // The first frame's size at its bitrate, which the decoder's guess divides by.
    int64_t firstFrameBytes = 0;
    int64_t samples() const { return frames * samplesPerFrame; }
};

// The frames of an MPEG Layer I, II or III file from its start (after an ID3v2 tag), up to the
// first thing that is no frame (a tag may follow); nothing when the file does not start with
// two frames or its first frame holds a count of them (a Xing, Info or VBRI header), which the
// decoder then uses.
std::optional<MpegFrames> uncountedMpegFrames(int fd);

// The file behind fd as libsndfile's virtual input: read as it is, but with a length, as the
// decoder looks for it from the end, long enough for its guess to cover every frame counted.
// An ID3v1 tag at its end is shown at the shown end, where the decoder looks for one.
class MpegShownLongEnough {
  public:
    MpegShownLongEnough(int fd, int64_t bytes, const MpegFrames& frames);
    SNDFILE* open(SF_INFO& info);
    // Whether the decoder has read all of the file before its end tag.
    bool readToTheEnd() const { return position_ >= bytes_ - endTag_; }

  private:
    static sf_count_t length(void* self);
    static sf_count_t seek(sf_count_t offset, int whence, void* self);
    static sf_count_t read(void* into, sf_count_t count, void* self);
    static sf_count_t write(const void* from, sf_count_t count, void* self);
    static sf_count_t tell(void* self);

    static constexpr int64_t kEndTagBytes = 128;
    int fd_;
    int64_t bytes_;
    int64_t shown_;
    // The ID3v1 tag's bytes at the file's end, or 0.
    int64_t endTag_ = 0;
    int64_t position_ = 0;
};
