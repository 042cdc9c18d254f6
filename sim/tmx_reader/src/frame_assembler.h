// Finds command frames in the byte stream from the host. Frames carry no
// length: an instruction with a fixed length (or a config write whose values
// are all there) ends the frame at once; any other frame waits for the end
// of its chunk or for the line to go quiet.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace tmx_reader {

class FrameAssembler {
  public:
    using Bytes = std::vector<uint8_t>;
    // Takes bytes; returns the frames they completed.
    std::vector<Bytes> feed(const uint8_t* bytes, size_t count);
    // The chunk or the quiet time ended: a frame begun is complete.
    std::vector<Bytes> flush();
    bool pending() const { return !partial_.empty(); }

  private:
    bool complete() const;
    Bytes partial_;
};

// The length an instruction fixes, 0 when only the line can tell.
size_t fixed_frame_length(const std::vector<uint8_t>& begun);

}  // namespace tmx_reader
