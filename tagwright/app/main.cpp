#include "tagwright_app.h"

int main(int argc, char** argv) {
    CTagwrightApp theApp(argc, argv);
    return theApp.run();
}
