// Each call below reaches the system; the ones after "none" do not.
FILE* a = std::fopen("a", "r");
const char* b = getenv("HOME");
int c = ::system("true");
// none: a member, a qualified name, a longer name, prose about a file system (on disk)
int d = x.system();
int e = ops::system(1);
int f = my_system(2);
