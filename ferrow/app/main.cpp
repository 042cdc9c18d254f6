/*
 * Constructs the application and returns run()'s result as exit code.
 */
#include "ferrow_app.h"

int main(int argc, char** argv) {
    CFerrowApp theApp(argc, argv);
    return theApp.run();
}
