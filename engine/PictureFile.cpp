// Checking and measuring PNG and JPEG files without decoding them (see Picture.h).
#include "engine/Picture.h"

namespace eng {

namespace {

// Joins up to four bytes, highest first: 0x01 0x2C reads as 300. There is no bounds check, so the
// caller must know that at + bytes lies within data. The cast to unsigned char keeps bytes above
// 0x7F from being sign-extended.
std::uint32_t BigEndian(std::string_view data, std::size_t at, int bytes) {
    std::uint32_t v = 0;
    for (int i = 0; i < bytes; ++i) {
        v = (v << 8) | static_cast<unsigned char>(data[at + static_cast<std::size_t>(i)]);
    }
    return v;
}

// The size from the header chunk, once every chunk up to the end chunk is whole.
bool MeasurePng(std::string_view file, std::uint32_t& w, std::uint32_t& h, std::string& why) {
    // Starts behind the eight signature bytes that ReadPictureFile has matched.
    std::size_t at = 8;
    bool header = false, data = false;
    while (true) {
        // A chunk takes at least 12 bytes: length, type and checksum, 4 each. The subtraction
        // cannot wrap, because at starts within the file and each step forward has been checked
        // against what is left.
        if (file.size() - at < 12) {
            why = "the PNG file is cut short";
            return false;
        }
        const std::uint32_t length = BigEndian(file, at, 4);
        const std::string_view type = file.substr(at + 4, 4);
        // Compares with the bytes left instead of adding to length, which comes from the file and
        // could overflow a sum. With 30 bytes left, a chunk may hold at most 18 bytes of data.
        if (length > file.size() - at - 12) {
            why = "the PNG file is cut short";
            return false;
        }
        if (!header) {
            // The fixed length of 13 also guarantees that the two reads below stay inside the
            // chunk.
            if (type != "IHDR" || length != 13) {
                why = "the PNG file does not start with its header";
                return false;
            }
            w = BigEndian(file, at + 8, 4);
            h = BigEndian(file, at + 12, 4);
            header = true;
        } else if (type == "IDAT") {
            // Only the presence of image data is noted; neither its contents nor the checksums are
            // looked at.
            data = true;
        } else if (type == "IEND") {
            if (!data) {
                why = "the PNG file has no image data";
                return false;
            }
            return true;
        }
        // Steps over length, type, data and checksum: the header chunk at 8 takes 25 bytes, so the
        // next one starts at 33.
        at += 12 + length;
    }
}

// The size from the frame header, once the segments up to the scan are whole.
bool MeasureJpeg(std::string_view file, std::uint32_t& w, std::uint32_t& h, std::string& why) {
    // Starts behind the two bytes of the start marker; the third signature byte is the 0xFF of the
    // next marker.
    std::size_t at = 2;
    bool frame = false;
    while (true) {
        // A marker: one or more 0xFF bytes and its code.
        if (at >= file.size() || static_cast<unsigned char>(file[at]) != 0xFF) {
            why = "the JPEG file is cut short or broken";
            return false;
        }
        while (at < file.size() && static_cast<unsigned char>(file[at]) == 0xFF) ++at;
        if (at >= file.size()) {
            why = "the JPEG file is cut short";
            return false;
        }
        const unsigned marker = static_cast<unsigned char>(file[at]);
        ++at;
        if (marker == 0x01 || (marker >= 0xD0 && marker <= 0xD7)) continue;  // no length
        // A stuffed zero, a second start or an end marker has no place before the scan. The last
        // test makes sure that the two length bytes can be read.
        if (marker == 0x00 || marker == 0xD8 || marker == 0xD9 || file.size() - at < 2) {
            why = "the JPEG file is cut short or broken";
            return false;
        }
        const std::uint32_t length = BigEndian(file, at, 2);
        // A segment's length counts its own two bytes, so it can't be below 2.
        if (length < 2 || length > file.size() - at) {
            why = "the JPEG file is cut short";
            return false;
        }
        if (marker == 0xC0 || marker == 0xC1 || marker == 0xC2) {
            // Eight bytes cover length, precision, height, width and component count, so both
            // reads below stay inside the segment. Height comes before width.
            if (length < 8) {
                why = "the JPEG file's frame header is broken";
                return false;
            }
            h = BigEndian(file, at + 3, 2);
            w = BigEndian(file, at + 5, 2);
            frame = true;
        } else if ((marker >= 0xC3 && marker <= 0xCF) && marker != 0xC4 && marker != 0xC8 &&
                   marker != 0xCC) {
            why = "the JPEG file is neither baseline nor progressive";
            return false;
        } else if (marker == 0xDA) {
            if (!frame) {
                why = "the JPEG file has no frame header before its image data";
                return false;
            }
            // At least one byte must follow the scan header; the walk ends here and the image data
            // itself is not read.
            if (file.size() - at <= length) {
                why = "the JPEG file is cut short";
                return false;
            }
            return true;
        }
        // As length includes its own two bytes, this lands on the next marker.
        at += length;
    }
}

}  // namespace

bool PictureFileSizeAllowed(std::string_view file, std::string& why) {
    if (file.empty()) {
        why = "the picture is empty";
        return false;
    }
    if (file.size() > kMaxPictureFileBytes) {
        why = "the picture file is larger than " + std::to_string(kMaxPictureFileBytes) + " bytes";
        return false;
    }
    return true;
}

std::optional<Picture> ReadPictureFile(std::string_view file, std::string& why) {
    if (!PictureFileSizeAllowed(file, why)) return std::nullopt;
    std::uint32_t w = 0, h = 0;
    // A matched signature also proves that the file is long enough for the offset at which the
    // measuring function starts.
    if (file.starts_with("\x89PNG\r\n\x1a\n")) {
        if (!MeasurePng(file, w, h, why)) return std::nullopt;
    } else if (file.starts_with("\xFF\xD8\xFF")) {
        if (!MeasureJpeg(file, w, h, why)) return std::nullopt;
    } else {
        why = "the data is neither a PNG nor a JPEG file";
        return std::nullopt;
    }
    // The limit is compared as unsigned because a PNG side can exceed the range of int; after the
    // check the casts below lose nothing.
    const auto side = static_cast<std::uint32_t>(kMaxPictureSide);
    if (w == 0 || h == 0 || w > side || h > side) {
        why = "the picture is " + std::to_string(w) + " x " + std::to_string(h) +
              " pixels; at most " + std::to_string(kMaxPictureSide) + " a side";
        return std::nullopt;
    }
    Picture picture;
    picture.width = static_cast<int>(w);
    picture.height = static_cast<int>(h);
    // The picture gets its own copy, so it does not depend on the caller's buffer; rgba stays
    // empty.
    picture.file = std::string(file);
    return picture;
}

// The browser build fills the picture's file and leaves rgba empty, the native build does the
// reverse, so code using the result has to handle both.
std::optional<Picture> PictureForHost(std::string_view file, std::string& why) {
#ifdef __EMSCRIPTEN__
    return ReadPictureFile(file, why);
#else
    return DecodePicture(file, why);
#endif
}

}  // namespace eng
