// Links the installed serial link library and makes its link object.
#include <corvel/corvel.h>

#include <cstdio>

int main() {
    CCorvelApp link;
    (void)link;
    std::puts("linked");
    return 0;
}
