// SPDX-License-Identifier: GPL-3.0-or-later
// Pictures whose headers claim far more than the file holds: a text chunk of 500 MB or 4 GB in
// a file of a few kilobytes, a size beyond what a picture may take. Each is refused with the
// claim named, before the room it claims is set aside; the same file as it was made loads.
#include <gtest/gtest.h>

#include <QImage>
#include <array>
#include <functional>

#include "files/picture_loading.h"
#include "tests/support/file_bytes.h"
#include "tests/support/sound_fixture.h"
#include "tests/support/temp_folder.h"

namespace {

using Bytes = std::vector<uint8_t>;

// Where the chunk of that type starts (its length), or the end of the bytes.
size_t pngChunkAt(const Bytes& bytes, const char* type) {
    for (size_t at = 8; at + 8 <= bytes.size();) {
        if (std::equal(type, type + 4, bytes.begin() + static_cast<ptrdiff_t>(at) + 4)) return at;
        at += 12 + (size_t{bytes[at]} << 24 | size_t{bytes[at + 1]} << 16 |
                    size_t{bytes[at + 2]} << 8 | bytes[at + 3]);
    }
    return bytes.size();
}

void putBe32(Bytes& bytes, size_t at, uint32_t value) {
    for (int i = 0; i < 4; ++i) bytes[at + i] = static_cast<uint8_t>(value >> (24 - 8 * i));
}

uint32_t crc32(const uint8_t* data, size_t size) {
    uint32_t crc = 0xffffffffu;
    for (size_t i = 0; i < size; ++i) {
        crc ^= data[i];
        for (int bit = 0; bit < 8; ++bit) crc = (crc >> 1) ^ (0xedb88320u & (0u - (crc & 1u)));
    }
    return ~crc;
}

// The header chunk claiming a picture of width x height, its checksum made to match so that
// only the size is wrong.
void claimSize(Bytes& bytes, uint32_t width, uint32_t height) {
    const size_t header = pngChunkAt(bytes, "IHDR");
    putBe32(bytes, header + 8, width);
    putBe32(bytes, header + 12, height);
    putBe32(bytes, header + 8 + 13, crc32(bytes.data() + header + 4, 4 + 13));
}

}  // namespace

TEST(PictureClaims, AChunkOrSizeClaimingMoreThanThereIsIsRefusedWithTheClaimNamed) {
    TempFolder folder;
    QImage made(93, 120, QImage::Format_RGB32);
    made.fill(qRgb(128, 128, 128));
    made.setText("Comment", "a test card");
    const std::string original = folder.file("card.png");
    ASSERT_TRUE(made.save(QString::fromStdString(original)));
    const Bytes bytes = readFileBytes(original);
    ASSERT_LT(pngChunkAt(bytes, "tEXt"), bytes.size());
    const size_t text = pngChunkAt(bytes, "tEXt");

    struct Case {
        const char* name;
        std::function<void(Bytes&)> change;
        std::string reason;  // empty: it loads
    };
    const std::string left = std::to_string(bytes.size() - text - 8);
    const Case cases[] = {
        {"as-made.png", [](Bytes&) {}, ""},
        {"text-500-mb.png", [&](Bytes& b) { putBe32(b, text, 500000000); },
         "its tEXt chunk claims 500000000 bytes; the file holds " + left + " more"},
        {"text-4-gb.png", [&](Bytes& b) { putBe32(b, text, 0xffffffffu); },
         "its tEXt chunk claims 4294967295 bytes"},
        {"unnamed-chunk.png",
         [&](Bytes& b) {
             putBe32(b, text, 500000000);
             b[text + 4] = '?';
         },
         "a chunk claims 500000000 bytes"},
        {"6000-by-6000.png", [](Bytes& b) { claimSize(b, 6000, 6000); },
         "exceeds the current allocation limit of 128 megabytes"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Bytes changed = bytes;
        c.change(changed);
        const std::string path = folder.file(c.name);
        writeFileBytes(path, changed);
        BottomUpImage image;
        std::string error;
        const bool loaded = loadTransmitImage(path, PictureFit::pad, image, error);
        if (c.reason.empty()) {
            EXPECT_TRUE(loaded) << error;
            EXPECT_EQ(image.height, 120);
        } else {
            EXPECT_FALSE(loaded);
            EXPECT_EQ(error.rfind(path + ": cannot read the picture (", 0), 0u) << error;
            EXPECT_NE(error.find(c.reason), std::string::npos) << error;
        }
    }
}
