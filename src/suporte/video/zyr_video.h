#pragma once
// Checks a picked clip as a plain ISO base media file (MP4 or QuickTime) before it joins a
// report: one unfragmented movie, up to 32 tracks, at least one video track, timing tables that
// agree and at most 60 seconds. Only the container is read; no sample is decoded.
// Standard C++ only, so fuzzers and benchmarks take it as it is.
#include <cstddef>
#include <cstdint>
#include <span>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace zyr {

// A refused file; what() is the code: "anexo_invalido" (size) or "video_invalido".
class ErroFormato : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

class ZyrVideo {
public:
    static constexpr std::size_t limite = 8'388'608;

    // Collects chunks up to `limite` bytes; a chunk that would pass it fails with
    // "anexo_invalido" before it is copied.
    class Coletor {
    public:
        void acrescentar(std::span<const std::uint8_t> pedaco);
        std::vector<std::uint8_t> tomar() { return std::move(bytes_); }

    private:
        std::vector<std::uint8_t> bytes_;
    };

    // The MIME type by the extension ("video/quicktime" for "mov", "video/mp4" for "mp4"), or
    // ErroFormato. `extensao` is the lower-case text after the name's last point.
    static std::string validar(std::span<const std::uint8_t> bytes, std::string_view extensao);
};

} // namespace zyr
