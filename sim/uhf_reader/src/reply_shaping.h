// Turns a reply into the pieces the line carries, with the current fault.
#pragma once

#include <string>
#include <vector>

#include "paced_output.h"
#include "sim/uhf_reader_sim.h"

namespace sim {

// Bytes of a flood, repeated without a pause.
inline const std::string kFloodPattern = "0123456789ABCDEF";

std::vector<OutputPiece> shape_reply(const std::string& command, const std::string& reply,
                                     UhfReaderFault fault, const UhfReaderSimOptions& options);

}  // namespace sim
