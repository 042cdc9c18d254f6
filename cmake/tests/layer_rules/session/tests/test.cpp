#include "gui/services.h"
int g = std::system("true");
