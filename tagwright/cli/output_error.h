// The first failed write to the output, so the program can end the way a
// closed pipe would have ended it.
#pragma once

namespace tagwright::cli {

// The errno of the first failed write to the output, 0 while none failed.
void note_output_error(int error);
int output_error();

}  // namespace tagwright::cli
