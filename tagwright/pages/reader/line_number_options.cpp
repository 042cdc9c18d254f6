#include "line_number_options.h"

namespace tagwright::reader {

// Until the options dialog is in the build the settings come back unchanged.
void run_line_number_options(QWidget* /*owner*/, LineNumberSettings& /*settings*/) {}

}  // namespace tagwright::reader
