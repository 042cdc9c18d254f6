// The start-up module's entry, renamed for the tests so that they can run
// the whole start-up sequence inside a test process.
#pragma once

extern "C" int tollan_main(int argc, char** argv);
